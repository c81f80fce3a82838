#pragma once
// The one place the model runs scripts on the host's engine: texts and files
// with named arguments, the placement script, and the small link scripts.
// Names, paths and IDs always travel as script arguments (app.scriptArgs),
// never inside the script's text, so no name can break a script or run as
// code.
#include <vector>

#include "HostScriptProvider.h"
#include "IDFile.h"
#include "K2Vector.h"
#include "KeyValuePair.h"
#include "PMString.h"
#include "UIDRef.h"

namespace QZMScriptFacade {

using Args = K2Vector<KeyValuePair<PMString, PMString>>;

// The script's value as text; empty when it failed or gave none. The
// argument store is cleared and set first.
PMString RunScript(const PMString& script, const Args& args);
// A file; empty also when the file cannot be read. Nothing it throws passes.
PMString RunScript(const IDFile& file, const Args& args);
// 0 with the page items the script returned (new references the caller
// releases), or the script's error code.
ErrorCode RunPlaceJobOnPageScript(const PMString& script, std::vector<IScript*>& placed);

// The Word-document plug-in's link scripts are the document area's
// (IQZMScriptFacade and the document utilities' link questions).

}  // namespace QZMScriptFacade
