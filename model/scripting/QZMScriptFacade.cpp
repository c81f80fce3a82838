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
void Info(const char* method, const PMString& message = PMString()) {
  ModelLogInfo(Class(), PMString::Verbatim(method), message);
}

void SetArgs(const QZMScriptFacade::Args& args) {
  HostScripts::ClearScriptArgs();
  for (const auto& pair : args) HostScripts::SetScriptArg(pair.Key().GetUTF8String(), pair.Value().GetUTF8String());
}

// The frame of the link scripts: the link comes in as the "LinkID" argument.
PMString LinkScript(const char* body) {
  return PMString::Verbatim(std::string("var strResult = \"\";try{var oDocument = app.activeDocument;"
                                        "var strLinkId =  app.scriptArgs.getValue('LinkID');"
                                        "var oLink = oDocument.links.itemByID (parseInt(strLinkId));") +
                            body + "catch (oException){strResult = oException;}strResult;");
}

QZMScriptFacade::Args LinkArgs(const PMString& linkID) {
  QZMScriptFacade::Args args;
  args.push_back(KeyValuePair<PMString, PMString>(PMString::Verbatim("LinkID"), linkID));
  return args;
}

}  // namespace

namespace QZMScriptFacade {

PMString RunScript(const PMString& script, const Args& args) {
  Info("RunScript");
  SetArgs(args);
  const HostScripts::Result result = HostScripts::RunJavaScript(script);
  return result.error == kSuccess ? result.value : PMString();
}

PMString RunScript(const IDFile& file, const Args& args) {
  Info("RunScript");
  std::error_code ec;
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
  Info("RunPlaceJobOnPageScript");
  const HostScripts::Result result = HostScripts::RunJavaScript(script);
  if (result.error != kSuccess) return result.error;
  result.data.GetObjectList(placed);
  return kSuccess;
}

bool16 IsWordsFlowEnabled() {
  Info("IsWordsFlowEnabled");
  const PMString result = RunScript(
      PMString::Verbatim("var strResult = app.hasOwnProperty (\"wordsflow\") ? 'true' : 'false';strResult;"), Args());
  PMString line = PMString::Verbatim("strResult : ");
  line.Append(result);
  Info("IsWordsFlowEnabled", line);
  return result.Contains(PMString::Verbatim("true"));
}

bool16 IsLinkModfied(const PMString& linkID) {
  Info("IsLinkModfied");
  return RunScript(LinkScript("strResult = oLink.edited == true ? \"true\":\"false\";}"), LinkArgs(linkID))
      .Contains(PMString::Verbatim("true"));
}

bool16 IsValidLink(const PMString& linkID) {
  Info("IsValidLink");
  return RunScript(LinkScript("var strType = oLink.parent.textFrames;strResult = \"true\";}"), LinkArgs(linkID))
      .Contains(PMString::Verbatim("true"));
}

bool16 UpdateWordsFlowJob(const PMString& linkName, const UIDRef& document) {
  PMString line = PMString::Verbatim("strLinkName :");
  line.Append(linkName);
  Info("UpdateWordsFlowJob", line);
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  const UIDRef link = docs ? docs->GetMatchingLink(document, linkName, kFalse) : UIDRef();
  const PMString linkID = PMString::Verbatim(std::to_string(link.GetDataBase() ? link.GetUID().Get() : 0));
  // The answer is the script's: an update that failed, or a link that is
  // not there, is not reported as done.
  return RunScript(LinkScript("oLink.updateLinkedDocument();strResult = \"true\";}"), LinkArgs(linkID)) ==
                 PMString::Verbatim("true")
             ? kTrue
             : kFalse;
}

}  // namespace QZMScriptFacade
