#pragma once
// The one way code reaches the services on the host's utilities boss and the
// UI plug-in's facade on the session workspace. Each call queries afresh and
// the caller's pointer releases the interface, so nothing outlives a session.
// Each answers null when its service is absent (the model plug-in not loaded,
// or no UI plug-in, session or workspace for the UI facade); callers cope.
#include "IQZMDocumentUtils.h"
#include "IQZMScriptFacade.h"
#include "IQZServerFacade.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "IQZZipUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace QZServices {

inline InterfacePtr<IQZUtils> Utils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

inline InterfacePtr<IQZServerFacade> ServerFacade() {
  return UtilsBoss::Query<IQZServerFacade>(IID_IQZSERVERFACADE);
}

inline InterfacePtr<IQZMDocumentUtils> DocumentUtils() {
  return UtilsBoss::Query<IQZMDocumentUtils>(IID_IQZMDOCUMENTUTILS);
}

inline InterfacePtr<IQZMScriptFacade> ScriptFacade() {
  return UtilsBoss::Query<IQZMScriptFacade>(IID_IQZMSCRIPTFACADE);
}

inline InterfacePtr<IQZZipUtils> ZipUtils() { return UtilsBoss::Query<IQZZipUtils>(IID_IQZZIPUTILS); }

inline InterfacePtr<IQZUIFacade> UIFacade() { return QueryWorkspaceData<IQZUIFacade>(IID_IQZUIFACADE); }

}  // namespace QZServices
