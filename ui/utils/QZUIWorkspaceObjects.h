#pragma once
// The session workspace's objects as the job operations take them: the
// given controller when there is one, else the workspace's, each with a
// reference of the call's own so the caller's pointer is never changed.
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

namespace QZUIWorkspaceObjects {

template <class T>
InterfacePtr<T> Query() {
  ISession* session = GetExecutionContextSession();
  if (!session) return InterfacePtr<T>();
  InterfacePtr<IWorkspace> workspace(session->QueryWorkspace());
  return workspace ? InterfacePtr<T>(workspace.get(), PMIID(T::kDefaultIID)) : InterfacePtr<T>();
}

inline InterfacePtr<IQZJobsController> Controller(IQZJobsController* given) {
  if (given) {
    given->AddRef();
    return InterfacePtr<IQZJobsController>(given);
  }
  return Query<IQZJobsController>();
}

inline InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

}  // namespace QZUIWorkspaceObjects
