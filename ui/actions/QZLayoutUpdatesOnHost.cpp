// The layout updates answered through the host: the panel view's jobs
// controller (else the workspace's) and its model, the model's utilities,
// the open documents and the host's link and file services.
#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IControlView.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZLayoutUpdates.h"
#include "QZServices.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

// Answers the hooks of QZLayoutUpdates from two sources: the update steps use the controller found
// for the panel and its model, while withdrawing always goes to the workspace's model. A missing
// interface gives an empty or false answer.
class HostLayoutUpdates : public QZLayoutUpdates {
 public:
  explicit HostLayoutUpdates(IControlView* panelView)
      : utils_(QZServices::Utils()), docs_(QZServices::DocumentUtils()) {
    if (panelView) controller_ = InterfacePtr<IQZJobsController>(panelView, IID_IQZJOBSCONTROLLER);
    if (!controller_) controller_ = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    // Must come after the fallback above. The model is taken from whichever controller won, so
    // both describe the same set of jobs.
    if (controller_) model_ = InterfacePtr<IQZJobsModel>(controller_.get(), IID_IQZJOBSMODEL);
  }

 protected:
  bool HasJobsController() override { return controller_ != nullptr; }
  bool VerifyDocumentJob(const PMString& jobID) override { return utils_ && utils_->VerifyDocumentJob(jobID); }
  K2Vector<CQZJobTO> OtherOpenLayoutJobs(const PMString& jobID) override {
    return model_ ? model_->GetOpenLayoutJobs(jobID) : K2Vector<CQZJobTO>();
  }
  K2Vector<CQZJobTO> FetchModifiedJobs(const PMString& jobID) override {
    return controller_ ? controller_->FetchModfiedJobs(jobID) : K2Vector<CQZJobTO>();
  }
  // Without a model nothing is taken out of jobs, so every fetched job remains marked for
  // updating.
  K2Vector<CQZJobTO> RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs) override {
    return model_ ? model_->RemoveUpToDateJobs(jobs) : K2Vector<CQZJobTO>();
  }
  void ShowMessage(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID);
  }
  void ProcessUpdateLinks(const PMString& jobID, const K2Vector<CQZJobTO>& toUpdate,
                          const K2Vector<CQZJobTO>& upToDate) override {
    CJobsUIUtils::ProcessUpdateLinks(jobID, toUpdate, upToDate, controller_, 0);
  }
  // The document is looked up again by job ID, since the hook receives no reference.
  // UpdateActiveDoc calls this only after links were processed.
  void ClearUndoStackOfJobDocument(const PMString& jobID) override {
    if (docs_) QZUIUtils::ClearUndoStack(docs_->GetJobDocRef(jobID, kTrue));
  }
  void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override {
    if (utils_) utils_->ResetCheckForUpdateJobsTimestamp(jobs);
  }
  // Returns a snapshot by value. The index loop over the host's list has ended before the caller
  // starts any update, so changes to the list during updates cannot upset it.
  K2Vector<OpenDocument> OpenDocuments() override {
    K2Vector<OpenDocument> open;
    InterfacePtr<IDocumentList> list = QueryDocumentList();
    if (!list || !docs_) return open;
    for (int32 i = 0; i < list->GetDocCount(); ++i) {
      OpenDocument doc;
      doc.ref = list->GetNthDoc(i);
      doc.readOnly = docs_->HasReadOnlyTag(doc.ref) != kFalse;
      doc.jobID = docs_->GetItemJobID(doc.ref);
      open.push_back(doc);
    }
    return open;
  }
  UIDRef FrontDocRef() override { return docs_ ? docs_->GetFrontDocRef() : kInvalidUIDRef; }
  bool HasReadOnlyTag(const UIDRef& doc) override { return docs_ && docs_->HasReadOnlyTag(doc); }
  bool HasReadOnlyPrevVersionTag(const UIDRef& doc) override {
    return docs_ && docs_->HasReadOnlyPrevVersionTag(doc);
  }
  // Queries the workspace and not model_, because Withdraw below takes its model from there too.
  // Testing model_ could give a different answer when a panel supplied the controller.
  bool HasWorkspaceJobsModel() override {
    return InterfacePtr<IQZJobsModel>(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL)) != nullptr;
  }
  void SaveDocumentSilently(const UIDRef& doc) override {
    InterfacePtr<IDocFileHandler> handler = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    // A document that the handler cannot save is passed over without a message, and
    // WithdrawDocument carries on regardless.
    if (handler && handler->CanSave(doc)) handler->Save(doc, K2::kSuppressUI);
  }
  PMString DocJobID(const UIDRef& doc) override { return docs_ ? docs_->GetItemJobID(doc) : PMString(); }
  void Withdraw(const UIDRef& doc, const PMString& jobID, bool readOnly, bool readOnlyPrev) override {
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    // The reference is split into database and UID, and the flags become 1 or 0. An invalid
    // reference is passed on as it is, because WithdrawDocument calls this without a front
    // document as well.
    if (model)
      model->WithdrawDocument(doc.GetDataBase(), doc.GetUID(), jobID, readOnly ? 1 : 0, readOnlyPrev ? 1 : 0, 0, 0,
                              0);
  }
  bool IsJobInEditModeInAnyPanel(const PMString& jobID) override {
    return CJobsPanelUtils::IsJobInEditModeInAnyPanel(jobID) != kFalse;
  }
  void SaveJob(const PMString& jobID) override { QZUIUtils::SaveJob(jobID); }

 private:
  InterfacePtr<IQZUtils> utils_;
  InterfacePtr<IQZMDocumentUtils> docs_;
  InterfacePtr<IQZJobsController> controller_;
  // Null whenever controller_ is null. The hooks that read it then return empty lists.
  InterfacePtr<IQZJobsModel> model_;
};

}  // namespace

void QZUpdateActiveDoc(const PMString& jobID, IControlView* panelView) {
  HostLayoutUpdates(panelView).UpdateActiveDoc(jobID);
}

// One object serves all the documents of the run, so each of them is updated through the same
// controller and model.
void QZUpdatePlacedItemsForAllOpenDocuments(IControlView* panelView) {
  HostLayoutUpdates(panelView).UpdatePlacedItemsForAllOpenDocuments();
}

// No panel is involved in withdrawing, so the null view sends the constructor straight to the
// workspace.
void QZWithdrawFrontDocument() { HostLayoutUpdates(nullptr).WithdrawDocument(); }

void QZSaveEditedJobs(const K2Vector<PMString>& jobIDs) { HostLayoutUpdates(nullptr).SaveEditedJobs(jobIDs); }

void QZUpdateModifiedLinksOfFrontDocument() {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  InterfacePtr<ILinkFacade> links = UtilsBoss::Query<ILinkFacade>(IID_ILINKFACADE);
  if (!docs || !links) return;
  const UIDRef front = docs->GetFrontDocRef();
  if (front == kInvalidUIDRef) return;
  // Only the links whose file changed since the document last knew it; a
  // missing file needs a relink, not an update.
  const UIDList all = docs->GetDocLinkUIDList(front);
  // A UID has meaning only within its database, so the new list is tied to the front document's
  // database before UIDs from the full list are added.
  UIDList modified(front.GetDataBase());
  // Of three links that are current, out of date and missing, only the second is added to the
  // list.
  for (int32 i = 0; i < all.Length(); ++i)
    if (links->QueryLinkState(all.GetRef(i), kTrue) == ILink::kOutOfDate) modified.Append(all[i]);
  // With no changed link the facade is not called at all. Otherwise all changed links go into one
  // call, with the host's dialogs suppressed.
  if (modified.Length() > 0) links->UpdateLinks(modified, kFalse, K2::kSuppressUI);
}

void QZCloseFrontDocumentWithoutSaving() {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!docs) return;
  const UIDRef front = docs->GetFrontDocRef();
  // Without an open document the front reference is invalid and there is nothing to close.
  if (!(front == kInvalidUIDRef)) CJobFileManager::CloseDocument(front, kFalse, K2::kSuppressUI);
}
