/*
 * Runs small JavaScript snippets in the host against one link of the active document and turns the
 * script's last value into an Answer. The link calls go through RunOnLink, which stores the link's
 * ID as a script argument, wraps the caller's statement in a try/catch and runs it; IsInstalled
 * runs a script of its own and needs no link.
 */
#include "QZWordsFlowScripts.h"

#include <string>

#include "HostScripts.h"
#include "ModelLog.h"

namespace QZWordsFlowScripts {

namespace {

const char kClassName[] = "CQZMScriptFacade";

// The link's snippet: `statement` runs on oLink inside the try block and
// closes it; the answer is strResult, or the error caught.
Answer RunOnLink(UID link, const std::string& statement) {
  HostScripts::SetScriptArg("LinkID", std::to_string(link.Get()));
  const std::string script = std::string("var strResult = \"\";try{") + "var oDocument = app.activeDocument;" +
                             "var strLinkId =  app.scriptArgs.getValue('LinkID');" +
                             "var oLink = oDocument.links.itemByID (parseInt(strLinkId));" + statement +
                             "catch (oException){" + "strResult = String(oException);}" + "strResult;";
  const HostScripts::Result result = HostScripts::RunJavaScript(PMString::Verbatim(script));
  Answer answer;
  answer.ran = result.error == kSuccess;
  answer.text = result.value;
  if (!answer.ran) ModelLogError(kClassName, "RunScript", PMString("The script did not run: ") + result.value);
  return answer;
}

// An error caught inside the script comes back as its text with `ran` set, so it counts as false
// here, just like a script that did not run.
bool IsTrue(const Answer& answer) { return answer.ran && answer.text == "true"; }

}  // namespace

bool IsLinkEdited(UID link) { return IsTrue(RunOnLink(link, "strResult = oLink.edited == true ? \"true\":\"false\";}")); }

// Reading textFrames is the whole test: when the access throws, strResult becomes the error text
// and the answer is false.
bool IsLinkStoryReadable(UID link) {
  return IsTrue(RunOnLink(link, "var strType = oLink.parent.textFrames;strResult = \"true\";}"));
}

Answer UpdateLinkedDocument(UID link) { return RunOnLink(link, "oLink.updateLinkedDocument();}"); }

Answer ExportAsWordDocument(UID link, const PMString& path) {
  // Must be stored before RunOnLink, since the statement reads the argument while it runs.
  HostScripts::SetScriptArg("FilePath", path.GetUTF8String());
  return RunOnLink(link,
                   "oLink.parent.exportWithWordsFlow(\"docx\", new File(app.scriptArgs.getValue('FilePath')));}");
}

bool IsInstalled() {
  const HostScripts::Result result = HostScripts::RunJavaScript(
      PMString::Verbatim("var strResult = app.hasOwnProperty (\"wordsflow\") ? 'true' : 'false';strResult;"));
  return result.error == kSuccess && result.value == "true";
}

}  // namespace QZWordsFlowScripts
