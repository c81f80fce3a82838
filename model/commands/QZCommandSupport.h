#pragma once
// What the model's commands share: the session workspace and the utility
// service, reached through the host.
#include "IQZUtils.h"
#include "ISession.h"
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

using QZServices::Utils;

}  // namespace qzcommands
