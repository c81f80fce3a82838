#pragma once
// What the model's commands share: the session workspace and the utility
// service, reached through the host, and the one way they tell the
// workspace's observers.
#include "ComponentModel.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"

namespace qzcommands {

inline InterfacePtr<IWorkspace> Workspace() {
  ISession* session = GetExecutionContextSession();
  return session ? InterfacePtr<IWorkspace>(session->QueryWorkspace()) : InterfacePtr<IWorkspace>();
}

template <class T>
InterfacePtr<T> WorkspaceData(PMIID iid = PMIID(T::kDefaultIID)) {
  InterfacePtr<IWorkspace> workspace(Workspace());
  return workspace ? InterfacePtr<T>(workspace.get(), iid) : InterfacePtr<T>();
}

// Tells the observers of the workspace's subject under `protocol`, the
// change being the workspace's class. `changedBy` stays the caller's: it has
// to live only until the call returns, however many observers there are
// (none included), and an observer copies what it keeps and frees nothing.
// False when nothing was told (no workspace or no subject).
inline bool NotifyWorkspace(PMIID protocol, void* changedBy) {
  InterfacePtr<IWorkspace> workspace(Workspace());
  if (!workspace) return false;
  InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
  if (!subject) return false;
  subject->Change(GetBossClass(workspace.get()), protocol, changedBy);
  return true;
}

using QZServices::Utils;

}  // namespace qzcommands
