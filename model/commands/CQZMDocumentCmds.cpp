// The commands that close a document, withdraw one through a copy of its
// file, and check the placed stories of a layout out, from the command queue.
#include <exception>
#include <typeinfo>

#include "CJobFileManager.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "FileUtils.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IInCopyWorkflowUtils.h"
#include "IQZJobsModel.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "ModelLog.h"
#include "QZCommandSupport.h"
#include "QZMDocumentCmdIDs.h"
#include "UtilsBoss.h"

namespace {

bool IsValidDoc(const UIDRef& doc) { return doc.GetDataBase() != nullptr && doc.GetUID() != kInvalidUID; }

// `path` with `insert` put before its first ".indd"; at the end when it has none.
PMString InsertBeforeExtension(const PMString& path, const PMString& insert) {
  std::string text = path.GetUTF8String();
  const std::string::size_type dot = text.find(".indd");
  text.insert(dot == std::string::npos ? text.size() : dot, insert.GetUTF8String());
  PMString result(text.c_str(), PMString::kDontTranslateDuringCall);
  result.SetTranslatable(kFalse);
  return result;
}

}  // namespace

class CQZMCloseDocumentCmd : public Command {
 public:
  explicit CQZMCloseDocumentCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    InterfacePtr<IStringData> pathData(this, IID_IQZMCLOSEDOCPATHDATA);
    InterfacePtr<IUIDData> docData(this, IID_IUIDDATA);
    InterfacePtr<IBoolData> saveData(this, IID_IBOOLDATA);
    InterfacePtr<IBoolData> keepData(this, IID_IQZMKEEPCLOSECONFIRMDATA);
    if (!pathData || !docData || !saveData || !keepData) return;
    const UIDRef doc = docData->GetRef();
    if (!IsValidDoc(doc)) return;
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (!documents) return;
    try {
      const PMString path = pathData->Get();
      bool16 save = saveData->Get();
      if (!keepData->Get()) {
        const PMString jobID = documents->GetItemJobID(doc);
        if (!jobID.IsEmpty() && utils) utils->SetCanConfirmForClose(jobID, kFalse);
      }
      documents->UpdateConvertedDoc(doc, path);
      if (save && documents->GetDocFile(doc).GetPath().empty() && !path.IsEmpty()) {
        documents->SaveDocumentAs(doc, IDFile(path));
        save = kFalse;
      }
      CJobFileManager::CloseDocument(doc, save, K2::kSuppressUI);
    } catch (const std::exception& e) {
      if (utils) utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMCloseDocumentCmd, kQZMCloseDocumentCmdImpl)

class CQZMWithdrawDocumentCmd : public Command {
 public:
  explicit CQZMWithdrawDocumentCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    ModelLogInfo(PMString(typeid(*this).name()), "Do", PMString());
    if (!qzcommands::Workspace()) return;
    if (!qzcommands::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL)) return;
    InterfacePtr<IStringData> docPath(this, IID_IQZMWITHDRAWDOCPATHDATA);
    InterfacePtr<IStringData> localFile(this, IID_IQZMWITHDRAWLOCALFILEDATA);
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (!docPath || !localFile || !utils || !documents) return;
    const PMString suffix("0x1a4f00kWithdrawnSuffix", PMString::kTranslateDuringCall);
    const PMString withdrawn = InsertBeforeExtension(localFile->Get(), suffix);
    PMString target = withdrawn;
    for (int32 n = 1; CJobFileManager::DoesFileExist(target); ++n)
      target = InsertBeforeExtension(withdrawn, PMString(("-" + std::to_string(n)).c_str()));
    if (!FileUtils::CopyFile(IDFile(docPath->Get()), IDFile(target))) {
      Fail(*utils);
      return;
    }
    documents->SetWithdrawnDocumentPath(target);
    UIDRef opened = kInvalidUIDRef;
    // The UI plug-in opens the copy; any answer but kSuccess is a failure.
    if (utils->OpenFile(&opened, target) != kSuccess) {
      Fail(*utils);
      return;
    }
    if (IsValidDoc(opened)) {
      opened.GetDataBase()->BeginTransaction();
      documents->CleanDocument(opened);
      opened.GetDataBase()->EndTransaction();
      documents->SetWithdrawnDocumentPath(PMString());
      CJobFileManager::SaveDocument(opened);
      utils->Broadcast(kQZMDocumentWithdrawnMsg, PMString());
      utils->InvalidateOpenDocs();
    }
  }

 private:
  static constexpr int32 kQZMDocumentWithdrawnMsg = 0x1A4F2E;
  void Fail(IQZUtils& utils) {
    PMString message("0x1a4f00kQZMWithdrawFailedAlertMsgKey", PMString::kTranslateDuringCall);
    message.SetTranslatable(kFalse);
    utils.ShowBackgroundMessage(message, PMString("0x1a4f00kQZMOperationFailedKey"), 40400);
    ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
};

CREATE_PMINTERFACE(CQZMWithdrawDocumentCmd, kQZMWithdrawDocumentCmdImpl)

// Checks out, or gives back, the stories placed in a layout's frames as
// their jobs' check-out states say.
class CQZMIncopyCheckoutCmd : public Command {
 public:
  explicit CQZMIncopyCheckoutCmd(IPMUnknown* boss) : Command(boss) {}

  void Do() override {
    const UIDList* items = GetItemList();
    InterfacePtr<IQZUtils> utils = qzcommands::Utils();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IInCopyWorkflowUtils> workflow(UtilsBoss::Query<IInCopyWorkflowUtils>());
    if (!items || !utils || !documents || !workflow) return;
    InterfacePtr<IQZJobsModel> model = qzcommands::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    const PMString className(typeid(*this).name());
    for (int32 i = 0; i < items->Length(); ++i) {
      ModelLogInfo(className, "ProcessInCopyCheckout", PMString());
      const UIDRef item = items->GetRef(i);
      const PMString jobID = documents->GetFrameJobID(item);
      if (jobID.IsEmpty()) continue;
      const int32 state = model ? model->GetJobCheckedoutState(jobID, kTrue, item) : -1;
      const UIDRef frame = documents->GetOwningFrameRef(item);
      const UIDRef story = documents->GetStoryOfFrame(frame.GetDataBase(), frame.GetUID());
      if (!IsValidDoc(story)) continue;
      const UIDList stories(story);
      ErrorCode result = kSuccess;
      if (state == 2) {
        if (!utils->IsStoryCheckedOut(story)) continue;
        result = workflow->DoCancelCheckOut(stories, 1, 1, 0, 0);
        utils->ClearUndoStack(story);
      } else if (!utils->IsICMLJobCheckedOutByCurrentUser(jobID)) {
        continue;
      } else if (state == 0) {
        result = workflow->DoCheckOut(stories, 1);
        utils->ClearUndoStack(story);
      } else if (state != 1) {
        result = kFailure;
      }
      if (result != kSuccess) utils->LogError(result, className, "ProcessInCopyCheckout");
    }
  }
};

CREATE_PMINTERFACE(CQZMIncopyCheckoutCmd, kQZMIncopyCheckoutCmdImpl)
