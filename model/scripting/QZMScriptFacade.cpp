/*
 * Runs JavaScript text and script files through HostScripts and turns each result into plain text
 * or an error code. Both RunScript overloads replace the host's argument store first, so arguments
 * of an earlier run never leak in. RunPlaceJobOnPageScript hands back page items instead.
 */
#include "QZMScriptFacade.h"

#include <filesystem>

#include "HostScripts.h"
#include "ModelLog.h"
#include "QZServices.h"

namespace {

const PMString& Class() {
  static const PMString name = PMString::Verbatim("16CQZMScriptFacade");
  return name;
}
void FacadeInfo(const char* method, const PMString& message = PMString()) {
  ModelLogInfo(Class(), PMString::Verbatim(method), message);
}

void SetArgs(const QZMScriptFacade::Args& args) {
  HostScripts::ClearScriptArgs();
  for (const auto& pair : args) HostScripts::SetScriptArg(pair.Key().GetUTF8String(), pair.Value().GetUTF8String());
}

}  // namespace

namespace QZMScriptFacade {

PMString RunScript(const PMString& script, const Args& args) {
  FacadeInfo("RunScript");
  SetArgs(args);
  const HostScripts::Result result = HostScripts::RunJavaScript(script);
  return result.error == kSuccess ? result.value : PMString();
}

PMString RunScript(const IDFile& file, const Args& args) {
  FacadeInfo("RunScript");
  std::error_code ec;
  // The file is checked before SetArgs, so a missing or unreadable file leaves the argument store
  // untouched.
  if (file.IsEmpty() || !std::filesystem::is_regular_file(file.GetPath(), ec)) return PMString();
  SetArgs(args);
  try {
    const HostScripts::Result result = HostScripts::RunScriptFile(file.GetPath(), HostScripts::Output());
    return result.error == kSuccess ? result.value : PMString();
  } catch (const std::exception&) {
    return PMString();
  }
}

ErrorCode RunPlaceJobOnPageScript(const PMString& script, std::vector<IScript*>& placed) {
  FacadeInfo("RunPlaceJobOnPageScript");
  // The argument store is not set here: whatever it holds when this is called is what the script
  // sees.
  const HostScripts::Result result = HostScripts::RunJavaScript(script);
  if (result.error != kSuccess) return result.error;
  result.data.GetObjectList(placed);
  return kSuccess;
}

}  // namespace QZMScriptFacade
