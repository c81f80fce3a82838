// The script facade's calls to the Word-document plug-in: the layout's link
// of the job's file, the plug-in's script on it, and for a replacement the
// new Word document checked and the frame's link labelled.
#include <filesystem>
#include <string>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostScripts.h"
#include "IQZMDocumentUtils.h"
#include "IQZMScriptFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZWordsFlowScripts.h"

namespace {

const char kCQZMScriptFacadeClassName[] = "CQZMScriptFacade";

// The two job calls and IsWordsFlowEnabled answer 1 or 0, the link checks kTrue or kFalse, and
// RunScript a string. Problems in the plug-in are logged here and come back to the caller only as
// the negative answer.
class CQZMScriptFacade : public CPMUnknown<IQZMScriptFacade> {
 public:
  explicit CQZMScriptFacade(IPMUnknown* boss) : CPMUnknown<IQZMScriptFacade>(boss) {}

  int16 UpdateWordsFlowJob(const PMString& linkName, IDataBase* db, UID document) override {
    ModelLogInfo(kCQZMScriptFacadeClassName, "UpdateWordsFlowJob", PMString("strLinkName :") + linkName);
    InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
    if (!documentUtils || !db) return 0;
    const UIDRef link = documentUtils->GetMatchingLink(UIDRef(db, document), linkName, 0);
    // A reference without a database means that no link in the document matched the name.
    if (!link.GetDataBase()) return 0;
    const QZWordsFlowScripts::Answer answer = QZWordsFlowScripts::UpdateLinkedDocument(link.GetUID());
    return Succeeded("UpdateWordsFlowJob", answer) ? 1 : 0;
  }

  // Exports the linked story to a Word file, confirms the file, then labels the link. The frame
  // and the link-to ID are read before the export, because afterwards the link is looked up afresh
  // from the frame. Every failure up to the file check returns 0 before any label is written.
  int16 ReplaceWordsFlowJob(const PMString& linkName, IDataBase* db, UID document, const PMString& jobID) override {
    ModelLogInfo(kCQZMScriptFacadeClassName, "ReplaceWordsFlowJob", PMString("strLinkName :") + linkName);
    InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!documentUtils || !utils || !db) return 0;
    const UIDRef doc(db, document);
    const UIDRef link = documentUtils->GetMatchingLink(doc, linkName, 0);
    if (!link.GetDataBase()) return 0;
    const UIDRef frame = documentUtils->GetFrameUIDRefFromLinkID(link);
    const PMString linkToID = documentUtils->GetLabel(link, QZLabelKeys::kLinkToID);
    // Backslashes are turned into forward slashes first, so that GetDocxFileName gets one path
    // form on both platforms.
    PMString path = utils->ReplaceAll(documentUtils->GetLinkPath(doc, link.GetUID()), "\\", "/");
    path = utils->GetDocxFileName(path);
    if (path.IsEmpty()) return 0;
    const QZWordsFlowScripts::Answer answer = QZWordsFlowScripts::ExportAsWordDocument(link.GetUID(), path);
    if (!Succeeded("ReplaceWordsFlowJob", answer)) return 0;
    // An error-free answer from the script is not taken as proof: without the file on disk the
    // labels would describe a document that does not exist.
    if (!FileUtils::DoesFileExist(IDFile(path))) {
      ModelLogError(kCQZMScriptFacadeClassName, "ReplaceWordsFlowJob", PMString("No Word document was exported to ") + path);
      return 0;
    }
    const UIDRef newLink = documentUtils->GetLinkFromItemRef(frame);
    // The file ID is looked up under the job the document itself belongs to, whereas the label
    // written next carries the `jobID` passed in by the caller.
    const PMString fileID = utils->GetFileID(documentUtils->GetItemJobID(doc), linkToID);
    // If the frame yields no link after the export, the labels go on the link found at the start.
    documentUtils->AddScriptTagsForLink(jobID, linkToID, newLink.GetDataBase() ? newLink : link, kFalse, fileID);
    return 1;
  }

  int16 IsWordsFlowEnabled() override { return QZWordsFlowScripts::IsInstalled() ? 1 : 0; }

  bool16 IsLinkModfied(const PMString& linkID) override {
    ModelLogInfo(kCQZMScriptFacadeClassName, "IsLinkModfied", PMString());
    UID link;
    // The order matters: `link` holds a parsed value only once ParseLinkID has returned true, and
    // text that is no link ID never reaches the plug-in.
    return ParseLinkID(linkID, link) && QZWordsFlowScripts::IsLinkEdited(link) ? kTrue : kFalse;
  }

  bool16 IsValidLink(const PMString& linkID) override {
    ModelLogInfo(kCQZMScriptFacadeClassName, "IsValidLink", PMString());
    UID link;
    return ParseLinkID(linkID, link) && QZWordsFlowScripts::IsLinkStoryReadable(link) ? kTrue : kFalse;
  }

  // An empty string stands for a missing file, a script error and an exception alike, and also for
  // a script that returned nothing; the log tells the failures of a started script apart.
  PMString RunScript(const IDFile& script, const K2Vector<KeyValuePair<PMString, PMString>>& args) override {
    ModelLogInfo(kCQZMScriptFacadeClassName, "RunScript", PMString());
    std::error_code ec;
    if (script.IsEmpty() || !std::filesystem::is_regular_file(script.GetPath(), ec)) return PMString();
    // Names and values reach the script as arguments only, never as code.
    HostScripts::ClearScriptArgs();
    // The arguments were cleared just above because they are held outside this call; values left
    // from an earlier script would otherwise be visible to this one.
    for (const auto& pair : args)
      HostScripts::SetScriptArg(pair.Key().GetUTF8String(), pair.Value().GetUTF8String());
    // A script can fail in two ways, by an error code in its result or by an exception, and both
    // are logged and end in the empty string.
    try {
      const HostScripts::Result result = HostScripts::RunScriptFile(script.GetPath(), HostScripts::Output());
      if (result.error == kSuccess) return result.value;
      ModelLogError(kCQZMScriptFacadeClassName, "RunScript", PMString("The script failed: ") + result.value);
    } catch (const std::exception& failure) {
      ModelLogError(kCQZMScriptFacadeClassName, "RunScript", PMString::Verbatim(failure.what()));
    }
    return PMString();
  }

 private:
  // A link's UID written in decimal; anything else names no link.
  static bool ParseLinkID(const PMString& linkID, UID& link) {
    const std::string text = linkID.GetUTF8String();
    // Nine digits at most keeps the number within int32: 999999999 is below 2147483647, so neither
    // stol nor the cast can overflow. "-5", "12a" and empty text are refused, while "0042" gives
    // 42.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    link = UID(static_cast<int32>(std::stol(text)));
    return true;
  }

  // The script's answer is empty when the plug-in's call went through; any
  // text is the error it raised.
  static bool Succeeded(const char* method, const QZWordsFlowScripts::Answer& answer) {
    // Both conditions are needed, as an answer whose script never ran may have empty text as well.
    if (answer.ran && answer.text.IsEmpty()) return true;
    ModelLogError(kCQZMScriptFacadeClassName, method, PMString("The Word-document plug-in failed: ") + answer.text);
    return false;
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZMScriptFacade, kQZMScriptFacadeImpl)
