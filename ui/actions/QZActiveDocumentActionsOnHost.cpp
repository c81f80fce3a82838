// The active-document actions answered through the host: the invoking
// panel's controller, its jobs controller (else the workspace's), the
// model's utilities, the front document and the plug-in's dialogs.
#include <memory>
#include <string>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IControlView.h"
#include "IDocumentCommands.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZActiveDocumentActions.h"
#include "QZJobActions.h"
#include "QZLayoutUpdates.h"
#include "QZServices.h"
#include "QZUIActionHandlers.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

// Each handler in the table at the end builds one of these as a temporary, runs a single action of
// the base class on it and drops it at the end of the statement. Nothing is therefore kept between
// two actions, and the interfaces are looked up afresh for each. A null interface is an ordinary
// state here: JobsForCheckIn without utilities, for example, answers an empty list rather than
// failing.
class HostActiveDocumentActions : public QZActiveDocumentActions {
 public:
  HostActiveDocumentActions(IControlView* panelView, IPMUnknown* widget)
      : view_(panelView),
        widget_(widget),
        panel_(panelView ? static_cast<IJobsPanelController*>(panelView->QueryInterface(IID_IJOBSPANELCONTROLLER))
                         : nullptr),
        utils_(QZServices::Utils()),
        docs_(QZServices::DocumentUtils()) {
    // The panel's own controller goes first, so that an action started from a panel works on that
    // panel's jobs. The workspace's is taken when there is no panel view or the view carries no
    // controller.
    if (panelView) controller_ = InterfacePtr<IQZJobsController>(panelView, IID_IQZJOBSCONTROLLER);
    if (!controller_) controller_ = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    // The model is asked of whichever controller was chosen above, so the two belong together.
    // This line must stay after both lookups, and without a controller model_ stays null.
    if (controller_) model_ = InterfacePtr<IQZJobsModel>(controller_.get(), IID_IQZJOBSMODEL);
  }

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("QZUIActionComponent"), PMString(method), text);
  }
  bool IsAnyJobBeingEdited() override { return QZUIUtils::IsAnyJobBeingEdited() != kFalse; }
  bool Ask(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  bool HasPanelController() override { return panel_ != nullptr; }
  bool CheckForJobInEditMode() override { return panel_ && panel_->CheckForJobInEditMode(); }
  bool HasJobsController() override { return controller_ != nullptr; }
  K2Vector<PMString> Selection() override { return panel_ ? panel_->GetSelectedJobs(0, 1) : K2Vector<PMString>(); }
  PMString FrontDocJobID() override { return docs_ ? docs_->GetFrontDocJobID() : PMString(); }
  // The read-only tags are asked only of a valid document. With no document utilities or no front
  // document the caller gets the FrontDocument defaults, with no tag looked up.
  FrontDocument FrontDoc() override {
    FrontDocument front;
    if (!docs_) return front;
    front.ref = docs_->GetFrontDocRef();
    if (front.ref == kInvalidUIDRef) return front;
    front.readOnly = docs_->HasReadOnlyTag(front.ref) != kFalse;
    front.readOnlyPrevVersion = docs_->HasReadOnlyPrevVersionTag(front.ref) != kFalse;
    return front;
  }
  // The length is tested before index 0 is read, so an empty selection gives kInvalidUIDRef. With
  // several items selected the rest are ignored.
  UIDRef FirstSelectedItem() override {
    const UIDList items = QZUIUtils::GetSelectedItems();
    return items.Length() > 0 ? items.GetRef(0) : kInvalidUIDRef;
  }
  PMString FrameJobID(const UIDRef& item) override { return docs_ ? docs_->GetFrameJobID(item) : PMString(); }
  bool IsInCopy() override { return QZUIUtils::IsIncopyApplication() != kFalse; }
  K2Vector<PMString> ActiveInCopyJobIDs() override { return QZUIUtils::GetActiveIncopyJobID(kInvalidUIDRef); }
  K2Vector<PMString> PlacedICMLJobs() override {
    K2Vector<PMString> jobs;
    if (docs_) docs_->AddPlacedICMLJobs(jobs);
    return jobs;
  }
  bool CanProcessCheckin(const PMString& jobID) override { return QZCanProcessCheckin(jobID, view_); }
  bool CanProcessSaveVersion(const PMString& jobID) override { return QZCanProcessSaveVersion(jobID, view_); }
  K2Vector<PMString> UpdateBeforeSave(const K2Vector<PMString>& jobIDs) override {
    return QZUpdateBeforeSave(jobIDs, view_);
  }
  void UpdateActiveDoc(const PMString& jobID) override { QZUpdateActiveDoc(jobID, nullptr); }
  // `cancelled` goes both ways: its incoming value is handed to the helper and the helper's answer
  // is written back. Without a controller the result is false and `cancelled` keeps the value it
  // came with, so the caller must set it beforehand.
  bool CheckForUpdates(const PMString& jobID, bool& cancelled, bool showNone) override {
    if (!controller_) return false;
    // A bool cannot be bound to a bool16 reference, so the flag travels in a local of the host's
    // type and is converted back after the call.
    bool16 skipped = cancelled ? kTrue : kFalse;
    const bool16 updated = QZUIUtils::CheckForUpdates(jobID, controller_, showNone ? kTrue : kFalse, skipped);
    cancelled = skipped != kFalse;
    return updated != kFalse;
  }
  // The IDs are read from the records that come back, not copied from `ids`. The result can differ
  // in length from the request, so callers should go on with the returned list and not pair the
  // two by position.
  K2Vector<PMString> JobsForCheckIn(const K2Vector<PMString>& ids) override {
    K2Vector<PMString> found;
    if (!utils_) return found;
    for (const CQZJobTO& job : utils_->GetJobsForCheckIn(ids, 1)) found.push_back(job.GetJobID());
    return found;
  }
  PMString ParentJobID(const PMString& id) override { return utils_ ? utils_->GetParentJobID(id) : PMString(); }
  void DiscardJobEdits(const K2Vector<PMString>& ids) override { CJobsPanelUtils::DiscardJobEdits(ids); }
  int16 OpenJobDetailsDlg(int32 function, const PMString& id, const PMString& parentID, const UIDRef& frame,
                          bool overInvokingWidget) override {
    // The panel's view is the parent unless the caller asks for the invoking widget. A widget that
    // has no control view of its own falls back to the panel's view.
    IControlView* parent = view_;
    if (overInvokingWidget) {
      InterfacePtr<IControlView> own(widget_, IID_ICONTROLVIEW);
      parent = own ? own.get() : view_;
    }
    return CJobsUIUtils::OpenJobDetailsDlg(function, parent, id, parentID, frame, PMString());
  }
  bool Lock(const K2Vector<PMString>& ids) override { return CJobsUIUtils::Lock(ids, controller_) != kFalse; }
  void UnLock(const K2Vector<PMString>& ids) override { CJobsUIUtils::UnLock(ids, controller_); }
  // Without a controller nothing is saved and the caller is not told, as there is no result;
  // HasJobsController is the way to ask first.
  void SaveVersion(const K2Vector<PMString>& ids) override {
    if (controller_) controller_->SaveVersion(ids, CJobsPanelUtils::GetQuzaraPanelID(), 1);
  }
  void AbortCheckout(const K2Vector<PMString>& ids) override {
    if (controller_) controller_->AbortCheckout(ids);
  }
  K2Vector<PMString> DocJobsToUpdate(const K2Vector<PMString>& ids) override {
    return controller_ ? controller_->GetDocJobsToUpdate(ids) : K2Vector<PMString>();
  }
  // Answers an empty list unless there is a controller and the front document belongs to a job.
  // The children are those of `jobID`; the front document's own ID is only tested for being there.
  K2Vector<PMString> ChildJobsToCheckout(const PMString& jobID) override {
    K2Vector<PMString> children;
    if (!controller_ || !docs_ || docs_->GetItemJobID(docs_->GetFrontDocRef()).IsEmpty()) return children;
    for (const PMString& child : controller_->GetChildrenJobIDs(jobID)) {
      // The fetched record is owned here and freed at the end of each round. A child whose record
      // cannot be fetched is left out like one that may not be checked out: of three children, one
      // not fetched and one refused, a single ID is returned. Each child costs one fetch.
      std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(child, controller_.get()));
      if (job && job->CanDoCheckoutChildren()) children.push_back(job->GetJobID());
    }
    return children;
  }
  void Checkout(const K2Vector<PMString>& ids) override {
    CJobsUIUtils::Checkout(ids, CJobsPanelUtils::GetQuzaraPanelID(), controller_.get());
  }
  bool HasJobsModel() override { return controller_ && model_; }
  // Only whether a record came back is of interest; the record itself is owned by the local
  // pointer and freed on return.
  bool FindJob(const PMString& jobID) override {
    std::unique_ptr<CQZJobTO> job(model_ ? model_->FindJob(jobID) : nullptr);
    return job != nullptr;
  }
  K2Vector<PMString> PlacedAssetsToDownload(const PMString& jobID) override {
    return CJobsUIUtils::GetPlacedAssetsToDownload(jobID);
  }
  K2Vector<PMString> PlacedJobsToUpdate(const K2Vector<PMString>& ids) override {
    return model_ ? model_->GetPlacedJobsToUpdate(ids) : K2Vector<PMString>();
  }
  void DownloadBackground(const K2Vector<PMString>& ids) override {
    if (model_) model_->DownloadBackground(ids, CJobsPanelUtils::GetQuzaraPanelID(), 1);
  }
  // Asks for the workspace's model and not for model_, because WithdrawDocument below works
  // through the workspace's. HasJobsModel can answer differently, since its model may come from
  // the panel's controller.
  bool HasWorkspaceJobsModel() override {
    return InterfacePtr<IQZJobsModel>(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL)) != nullptr;
  }
  void SaveDocumentSilently(const UIDRef& doc) override {
    InterfacePtr<IDocFileHandler> handler = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    // CanSave is asked first, and a document that cannot be saved is passed over without a word.
    // The result of the save is not handed on either, so a caller must not take the return as
    // proof that the file was written.
    if (handler && handler->CanSave(doc)) handler->Save(doc, K2::kSuppressUI);
  }
  // An invalid reference is answered with an empty ID before the utilities are asked, so callers
  // may pass a front document that does not exist.
  PMString DocJobID(const UIDRef& doc) override {
    return docs_ && !(doc == kInvalidUIDRef) ? docs_->GetItemJobID(doc) : PMString();
  }
  void WithdrawDocument(const UIDRef& doc, const PMString& jobID, bool readOnly, bool readOnlyPrev) override {
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    if (model)
      model->WithdrawDocument(doc.GetDataBase(), doc.GetUID(), jobID, readOnly ? 1 : 0, readOnlyPrev ? 1 : 0, 1, 1,
                              1);
  }
  // False without the utilities, which tells the caller that the error has not been dealt with.
  bool HandleException(const std::exception& error) override {
    return utils_ && utils_->HandleException(error);
  }
  bool ReportCheckInNotMade(const std::exception& error, const PMString& jobID, int32 attempt) override {
    PMString name = utils_ ? utils_->GetJobName(jobID) : PMString();
    // A job without a known name is called by its ID, so that the note still says which job was
    // meant.
    if (name.IsEmpty()) name = jobID;
    PMString note =
        QZUIUtils::TextReplace(HostStrings::Translate("0x1aa100kQZUICheckInNotMadeMsgKey"), "%job%", name);
    // The text is translated already and holds a job's name; it must not be taken for a key and
    // translated again.
    note.SetTranslatable(kFalse);
    // Told at once, in the failure's own message: the model's report of it
    // would come from the command queue, after the note is gone.
    const QZUIUtils::UnsentWorkScope unsent(note);
    // The scope object is a named local, so it lives until this call has returned its answer. An
    // unnamed temporary would end on its own line, before the failure is told.
    return QZUIUtils::HandleExceptionOnce(error, attempt) != kFalse;
  }

 private:
  // The view and the widget are borrowed from the action call and not released here. That holds
  // only because the object does not outlive the call.
  IControlView* view_;
  IPMUnknown* widget_;
  // Members are initialised in the order of these declarations, whatever the order in the
  // constructor's list. The controller and the model start out null and are filled in the
  // constructor's body; on destruction the model is let go before its controller.
  InterfacePtr<IJobsPanelController> panel_;
  InterfacePtr<IQZUtils> utils_;
  InterfacePtr<IQZMDocumentUtils> docs_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

}  // namespace

// The table is built on the first call and the same one is returned by reference from then on. A
// handler captures nothing and takes the panel view and the widget from the call it is given, so
// one table serves every panel. A new action needs its entry here, under the exact name it is
// looked up by.
const QZUIActionHandlers& QZActiveDocumentActionHandlers() {
  using Call = QZUIActionCall;
  static const QZUIActionHandlers table = {
      {"CheckInActiveDocument", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).CheckInActiveDocument(); }},
      {"SaveVersionActiveDocument", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).SaveVersionActiveDocument(); }},
      {"CancelCheckoutActiveDocument", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).CancelCheckoutActiveDocument(); }},
      {"EditActiveLayoutJob", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).EditActiveLayoutJob(); }},
      {"CreateNewChildJob", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).CreateNewChildJob(); }},
      {"CreateNewChildJobForPageItem", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).CreateNewChildJobForPageItem(); }},
      {"HandleWithdrawDocument", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).HandleWithdrawDocument(); }},
      {"UpdateSelectedJobsActiveDocuments", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).UpdateSelectedJobsActiveDocuments(); }},
      {"CheckForSelectedJobUpdates", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).CheckForSelectedJobUpdates(); }},
      {"CheckForPlacedItemsUpdates", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).CheckForPlacedItemsUpdates(); }},
      {"UpdatePlacedItemsForActiveQuzaraDoc", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).UpdatePlacedItemsForActiveQuzaraDoc(); }},
      {"CheckoutAllChildren", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).CheckoutAllChildren(); }},
      {"DownloadAllPlacedImages", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).DownloadAllPlacedImages(); }},
      {"DownloadPlacedJob", [](const Call& c) { HostActiveDocumentActions(c.panelView, c.widget).DownloadPlacedJob(); }},
  };
  return table;
}
