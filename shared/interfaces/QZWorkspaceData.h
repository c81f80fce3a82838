#pragma once
// Reaching the model's data interfaces on the session workspace.
#include "ISession.h"
#include "InterfacePtr.h"

// The interface `iid` of the current session's workspace; null without a
// session, a workspace or that interface.
template <class T>
InterfacePtr<T> QueryWorkspaceData(PMIID iid = PMIID(T::kDefaultIID)) {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<T>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  if (!workspace) return InterfacePtr<T>();
  return InterfacePtr<T>(workspace.get(), iid);
}
