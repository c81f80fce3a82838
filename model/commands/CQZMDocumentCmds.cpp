// The commands that close a document and check the placed stories of a
// layout out, from the command queue (the withdraw command has its own file).
#include <exception>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CmdUtils.h"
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

// A placed job's check-out state codes, as the job record answers them.
constexpr int32 kEditableHere = 0;
constexpr int32 kCheckedOutElsewhere = 1;
constexpr int32 kNotCheckedOut = 2;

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
        // Written before the close: the save-as runs from the queue.
        if (documents->SaveDocumentAs(doc, IDFile(path))) CmdUtils::ProcessScheduledCmds(ICommand::kNormalPriority);
        save = kFalse;
      }
      CJobFileManager::CloseDocument(doc, save, K2::kSuppressUI);
    } catch (const std::exception& e) {
      if (utils) utils->HandleException(e);
    }
  }
};

CREATE_PMINTERFACE(CQZMCloseDocumentCmd, kQZMCloseDocumentCmdImpl)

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
      if (state == kNotCheckedOut) {
        if (!utils->IsStoryCheckedOut(story)) continue;
        result = workflow->DoCancelCheckOut(stories, 1, 1, 0, 0);
        utils->ClearUndoStack(story);
      } else if (!utils->IsICMLJobCheckedOutByCurrentUser(jobID)) {
        // Another user's story: the layout shows the text of its file.
        workflow->DoUpdate(stories, 1, 0, 0);
        continue;
      } else {
        if (state == kEditableHere) {
          result = workflow->DoCheckOut(stories, 1);
          utils->ClearUndoStack(story);
        } else if (state != kCheckedOutElsewhere) {
          // Deleted, being checked in or out, or out of reach: nothing to
          // bring in line here.
          result = kFailure;
        }
        // The user's story held for another layout is only brought up to
        // date here: giving back a host check-out of it here could throw
        // edits away.
        if (result == kSuccess) result = workflow->DoUpdate(stories, 0, 0, 0);
      }
      if (result != kSuccess) utils->LogError(result, className, "ProcessInCopyCheckout");
    }
  }
};

CREATE_PMINTERFACE(CQZMIncopyCheckoutCmd, kQZMIncopyCheckoutCmdImpl)
