// The job actions of the panel selection answered through the host: the
// invoking panel's controller, its jobs controller (else the workspace's),
// the model's utilities and the plug-in's dialogs.
#include <memory>
#include <string>

#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIRouteArticlesMenuData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZJobActions.h"
#include "QZMessageText.h"
#include "QZServices.h"
#include "QZUIActionHandlers.h"
#include "QZWorkspaceData.h"
#include "QZUIID.h"
#include "QZUITextReplace.h"
#include "QZUIUtils.h"

namespace {

// Each override turns one hook of QZJobActions into host calls. Where an interface may be missing,
// the hook mostly answers with a neutral value (false, 0, an empty string or list) or does
// nothing. Objects are built as temporaries for a single action, so nothing held here carries over
// to the next one.
class HostJobActions : public QZJobActions {
 public:
  explicit HostJobActions(IControlView* panelView)
      : view_(panelView),
        panel_(panelView ? static_cast<IJobsPanelController*>(panelView->QueryInterface(IID_IJOBSPANELCONTROLLER))
                         : nullptr),
        utils_(QZServices::Utils()) {
    // The panel's own controller has priority. The workspace's is queried only when there is no
    // panel or the panel's view offers none, so swapping these two lines would make panel actions
    // work on the workspace's jobs.
    if (panelView) controller_ = InterfacePtr<IQZJobsController>(panelView, IID_IQZJOBSCONTROLLER);
    if (!controller_) controller_ = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  }

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("QZUIActionComponent"), PMString(method), text);
  }
  bool HasPanelController() override { return panel_ != nullptr; }
  bool HasPanelView() override { return view_ != nullptr; }
  // Asks the view itself and not controller_, because OpenReadOnly takes its model from the same
  // place. True here therefore means that OpenReadOnly will find a model.
  bool HasPanelJobsModel() override {
    return view_ && InterfacePtr<IQZJobsModel>(view_, IID_IQZJOBSMODEL) != nullptr;
  }
  bool HasJobsController() override { return controller_ != nullptr; }
  K2Vector<PMString> Selection() override { return panel_ ? panel_->GetSelectedJobs(0, 1) : K2Vector<PMString>(); }
  // 0 also stands for "no panel controller", so a caller that must tell the two apart has to ask
  // HasPanelController first. The other panel calls that return a number follow the same rule.
  int32 PanelCheckout(int16 includeChildren) override { return panel_ ? panel_->Checkout(includeChildren) : 0; }
  int32 PanelAbortCheckout() override { return panel_ ? panel_->AbortCheckout() : 0; }
  int32 PanelSaveVersion() override { return panel_ ? panel_->SaveVersion() : 0; }
  void PanelCheckIn() override {
    if (panel_) panel_->CheckIn();
  }
  int32 PanelPlace() override { return panel_ ? panel_->Place() : 0; }
  void PanelRevertToPrevious() override {
    if (panel_) panel_->RevertToPrevious();
  }
  void PanelOpenFiles(const K2Vector<PMString>& ids) override {
    if (panel_) panel_->OpenFiles(ids, 1, K2::kSuppressUI);
  }
  bool PanelIsJobInEditMode() override { return panel_ && panel_->IsJobInEditMode(); }
  void PanelToggleFromEditMode() override {
    if (panel_) panel_->ToggleFromEditMode();
  }
  bool KeepsWritingNote() override { return CJobsPanelUtils::ValidateNoteEdit(panel_, kQZUIPanelNotesWidgetID) != kFalse; }
  bool CanProcessCheckout() override { return QZUIUtils::CanProcessCheckout() != kFalse; }
  bool CanProcessCancelCheckout() override { return QZUIUtils::CanProcessCancelCheckout() != kFalse; }
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  bool IsInCopy() override { return QZUIUtils::IsIncopyApplication() != kFalse; }
  PMString FrontDocJobID() override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs ? docs->GetFrontDocJobID() : PMString();
  }
  // Lists what the open document places, then looks for the given jobs one by one and stops at the
  // first hit. With A and B placed and C, B asked for, C misses, B matches and the answer is true.
  // An empty ids gives false.
  bool IsAnyJobPlacedOnDoc(const PMString& docJobID, const K2Vector<PMString>& ids) override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (!docs || !utils_) return false;
    const UIDRef doc = docs->GetJobDocRef(docJobID, kTrue);
    // A layout without an open document has nothing to compare with, so it counts as having none
    // of the jobs placed.
    if (doc == kInvalidUIDRef) return false;
    const K2Vector<PMString> placed = docs->GetPlacedQZJobs(doc);
    for (const PMString& id : ids)
      if (utils_->IsStringInList(placed, id)) return true;
    return false;
  }
  // The utilities choose which jobs take part and return full records, of which only the IDs are
  // kept. Do not assume that the result matches ids in length or order.
  K2Vector<PMString> JobsForCheckIn(const K2Vector<PMString>& ids) override {
    K2Vector<PMString> found;
    if (!utils_) return found;
    for (const CQZJobTO& job : utils_->GetJobsForCheckIn(ids, 1)) found.push_back(job.GetJobID());
    return found;
  }
  bool CanCheckForUpdates(const PMString& layoutJobID) override {
    return QZUIUtils::CanCheckForUpdates(layoutJobID) != kFalse;
  }
  // Reports two separate outcomes: the return value says whether something was updated, cancelled
  // whether the update was skipped. Without a controller cancelled is not written at all, so
  // callers must initialise it.
  bool CheckForUpdates(const PMString& layoutJobID, bool& cancelled) override {
    if (!controller_) return false;
    // The host call writes a bool16, which cannot bind to the caller's bool, so a local takes the
    // value and is converted afterwards.
    bool16 skipped = kFalse;
    const bool16 updated = QZUIUtils::CheckForUpdates(layoutJobID, controller_, kFalse, skipped);
    cancelled = skipped != kFalse;
    return updated != kFalse;
  }
  PMString LinkedJobForCheckoutContext(const PMString& jobID) override {
    return utils_ ? utils_->GetLinkedJobForCheckoutContext(jobID, controller_.get()) : PMString();
  }
  void ClearCurrentJob() override {
    if (controller_) controller_->ClearCurrentJob();
  }
  void UpdateLayoutBeforeSave(const PMString& layoutJobID) override {
    InterfacePtr<IQZJobsModel> model(controller_.get(), IID_IQZJOBSMODEL);
    if (!controller_ || !model) return;
    // FindJob hands over its record, which is freed when this method ends. A null record means the
    // model does not know the layout, and then neither the update nor the link check runs.
    std::unique_ptr<CQZJobTO> layout(model->FindJob(layoutJobID));
    if (!layout) return;
    // Needed only as an output argument. The outcome is not looked at, so the check for deleted
    // links runs even after a skipped update. That check comes second so that it sees the document
    // as the update left it.
    bool cancelled = false;
    CheckForUpdates(layoutJobID, cancelled);
    CheckForDeletedLinks(*layout, model.get());
  }
  K2Vector<PMString> NewLinkIDs() override { return controller_ ? controller_->GetNewLinkIDs() : K2Vector<PMString>(); }
  void UpdateCurrentJobLinks(const PMString& layoutJobID, const K2Vector<PMString>& ids) override {
    if (controller_) controller_->UpdateCurrentJobLinks(layoutJobID, ids);
  }
  // Reads from the controller of the layout whose update was cancelled, which is looked up
  // separately from controller_. On false ids keeps its old content; true only says that such a
  // controller exists, and the list may still be empty.
  bool CancelledLayoutNewLinkIDs(K2Vector<PMString>& ids) override {
    if (!utils_) return false;
    InterfacePtr<IQZJobsController> cancelled(utils_->GetJobsControllerOfCancelledUpdatedLayout());
    if (!cancelled) return false;
    ids = cancelled->GetNewLinkIDs();
    return true;
  }
  K2Vector<PMString> JobNames(const K2Vector<PMString>& ids) override {
    return utils_ ? utils_->GetJobNames(ids) : K2Vector<PMString>();
  }
  PMString Translate(const char* key) override { return HostStrings::Translate(PMString(key)); }
  // The model comes from GetValidJobModel and not from controller_, so this works even when
  // neither the panel nor the workspace gave a controller.
  void CheckinDeletedJobsInCancelledUpdatedLayout(const K2Vector<PMString>& ids) override {
    InterfacePtr<IQZJobsModel> model;
    CJobsUIUtils::GetValidJobModel(model);
    // The copy keeps the caller's const list apart from whatever the check-in does with its
    // argument.
    K2Vector<PMString> jobs = ids;
    if (model) model->CheckInForeground(jobs, -1);
  }
  PMString ParentJobID(const PMString& id) override { return utils_ ? utils_->GetParentJobID(id) : PMString(); }
  int16 OpenJobDetailsDlg(int32 function, const PMString& id, const PMString& parentID) override {
    return CJobsUIUtils::OpenJobDetailsDlg(function, nullptr, id, parentID, kInvalidUIDRef, PMString());
  }
  // The host call takes a list, so the single ID is wrapped in one of length one. UnLock does the
  // same with the same controller, which keeps the two a matching pair.
  bool Lock(const PMString& id) override {
    K2Vector<PMString> one;
    one.push_back(id);
    return CJobsUIUtils::Lock(one, controller_) != kFalse;
  }
  void UnLock(const PMString& id) override {
    K2Vector<PMString> one;
    one.push_back(id);
    CJobsUIUtils::UnLock(one, controller_);
  }
  void InsertText(const PMString& id) override { CJobsUIUtils::InsertTextAtCursorPosition(id); }
  // The untouched WorkingFile is the answer for a job whose details cannot be fetched. Its other
  // flags mean something only once found is true, so callers must test that first.
  WorkingFile FetchWorkingFile(const PMString& id) override {
    WorkingFile file;
    std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(id, controller_.get()));
    if (!job) return file;
    file.found = true;
    // Both file type checks go by the true file name from the job's record, not by the job's
    // display name.
    const PMString name = job->GetTrueFileName();
    file.inCopyStory = CJobFileManager::IsInCopyFile(name) != kFalse;
    file.canCheckout = job->CanCheckout() != kFalse;
    file.nativeHere = CJobFileManager::IsNativeFile(name) != kFalse;
    return file;
  }
  // Read-only access is decided by the job's status, so the job ID is first turned into its status
  // ID. Without the utilities access is refused.
  bool CanAccessReadOnly(const PMString& id) override {
    return utils_ && utils_->CanAccessReadOnly(utils_->GetStatusTORefID(id));
  }
  bool IsJobDeleted(const PMString& id) override { return utils_ && utils_->IsJobDeleted(id); }
  // Builds one sentence from two translated parts: the template is looked up first, then its
  // placeholder is replaced by the translated name of the action. Replacing before translating
  // would change the key and the lookup would miss.
  void ShowAccessDenied(const char* actionKey) override {
    PMString text = QZUIReplaceEvery(HostStrings::Translate(PMString("0x1aa100kQZUIAccessDeniedMultipleJobskey")),
                                     PMString("%ActionBeingPerformed%"), HostStrings::Translate(PMString(actionKey)));
    // The text is finished at this point. With the flag left on, the dialog would treat the
    // sentence as a string key and look it up again.
    text.SetTranslatable(kFalse);
    QZUIUtils::ShowMessageDialog(PMString(), text, kMessageDialog);
  }
  void ShowAlert(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    if (!utils_) return;
    // Callers pass either a string key or a composed text, and the translatable flag tells them
    // apart. A key with the flag set is looked up; a text whose flag was cleared goes through
    // unchanged.
    PMString text = message.GetTranslatable() ? HostStrings::Translate(message) : message;
    text.SetTranslatable(kFalse);
    utils_->ShowAlert(title, text, dialogRsrcID);
  }
  void Broadcast(int32 messageID, const PMString& text) override {
    if (utils_) utils_->Broadcast(messageID, text);
  }
  void OpenReadOnly(const K2Vector<PMString>& ids) override {
    InterfacePtr<IQZJobsModel> model(view_, IID_IQZJOBSMODEL);
    if (model) model->OpenReadOnly(ids);
  }
  void ConvertFileName(const K2Vector<PMString>& ids) override {
    if (controller_) controller_->ConvertFileName(ids);
  }

 private:
  // Tells the user, in one alert, which stories the layout's record still
  // links that its open document no longer places; nothing when the layout
  // is not open.
  void CheckForDeletedLinks(CQZJobTO& layoutJob, IQZJobsModel* jobsModel) {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    // Missing document utilities end up as the same invalid reference as a layout that is not
    // open, so the next line covers both cases with one test.
    const UIDRef doc = docs ? docs->GetJobDocRef(layoutJob.GetJobID(), kTrue) : kInvalidUIDRef;
    if (doc == kInvalidUIDRef || !utils_ || !jobsModel) return;
    // Has to run before the list is read on the next line, since it works out the deleted links
    // against the open document and stores them in the record.
    layoutJob.CreateDeletedLinkList(doc);
    const K2Vector<PMString> gone = layoutJob.GetDeletedLinksJobsList();
    if (gone.empty()) return;
    PMString message = HostStrings::Translate(PMString("0x1aa100kQZUIICMLStateChangeMsgKey"));
    // The names are joined with line breaks under the translated message. Two lost stories named
    // Intro and Sidebar give two lines in one alert instead of two alerts.
    qzmessage::AppendParagraph(message, utils_->BuildStringFromList(jobsModel->GetJobNames(gone), PMString("\n")));
    message.SetTranslatable(kFalse);
    utils_->ShowAlert(PMString("0x1aa100kQZUIICMLStateChangeMsgTitle"), message, kMessageDialog);
  }

  // A plain pointer that is neither retained nor released here. The view must outlive this object,
  // which holds as long as the object is a temporary inside one call.
  IControlView* view_;
  InterfacePtr<IJobsPanelController> panel_;
  // May still be null after the constructor, when neither the panel nor the workspace has a
  // controller.
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZUtils> utils_;
};

}  // namespace

// Maps action names to functions that each build a new HostJobActions for the panel of that call.
// Panel and controller are thus looked up when the action runs, not when the table is made.
const QZUIActionHandlers& QZJobActionHandlers() {
  using Call = QZUIActionCall;
  // Built once, on the first call, and kept until the program ends, so the returned reference
  // stays valid. The lambdas capture nothing, which is why all panels can share one table.
  static const QZUIActionHandlers table = {
      {"HandleCheckout", [](const Call& c) { HostJobActions(c.panelView).HandleCheckout(false); }},
      {"HandleCheckoutWithChildren", [](const Call& c) { HostJobActions(c.panelView).HandleCheckout(true); }},
      {"HandleAbortCheckout", [](const Call& c) { HostJobActions(c.panelView).HandleAbortCheckout(); }},
      {"HandleSaveVersion", [](const Call& c) { HostJobActions(c.panelView).HandleSaveVersion(); }},
      {"HandleCheckIn", [](const Call& c) { HostJobActions(c.panelView).HandleCheckIn(); }},
      {"HandleSingleJobCheckIn", [](const Call& c) { HostJobActions(c.panelView).HandleSingleJobCheckIn(); }},
      {"EditJob", [](const Call& c) { HostJobActions(c.panelView).EditJob(); }},
      {"HandlePlace", [](const Call& c) { HostJobActions(c.panelView).HandlePlace(); }},
      {"HandleInsertText", [](const Call& c) { HostJobActions(c.panelView).HandleInsertText(); }},
      {"RevertToPrevious", [](const Call& c) { HostJobActions(c.panelView).RevertToPrevious(); }},
      {"HandleOpenWorkingFileAction", [](const Call& c) { HostJobActions(c.panelView).HandleOpenWorkingFileAction(); }},
      {"HandleOpenReadOnly", [](const Call& c) { HostJobActions(c.panelView).HandleOpenReadOnly(); }},
      {"HandleConvertFileNameAction", [](const Call& c) { HostJobActions(c.panelView).HandleConvertFileNameAction(); }},
  };
  return table;
}

// A null panelView is allowed here and in the two functions below; the constructor then falls back
// to the workspace's controller and the panel hooks give their neutral answers.
bool QZCanProcessCheckin(const PMString& jobID, IControlView* panelView) {
  return HostJobActions(panelView).CanProcessCheckin(jobID);
}

bool QZCanProcessSaveVersion(const PMString& jobID, IControlView* panelView) {
  return HostJobActions(panelView).CanProcessSaveVersion(jobID);
}

K2Vector<PMString> QZUpdateBeforeSave(const K2Vector<PMString>& jobIDs, IControlView* panelView) {
  return HostJobActions(panelView).UpdateBeforeSave(jobIDs);
}

void QZRunRouteArticle(ActionID actionID, IQZUIRouteArticlesMenuData* menuData, IControlView* panelView,
                       IPMUnknown* widget) {
  QZUIUtils::LogInfo(PMString("QZUIActionComponent"), PMString("HandleRouteArticle"), PMString());
  // The single-article item and route-all stand for every article job the
  // menu recorded; an item of the sub-menu for its own job only.
  K2Vector<PMString> jobIDs = menuData ? menuData->GetArticleJobs() : K2Vector<PMString>();
  // Clearing the lowest bit lets two neighbouring IDs pass as the whole-list items. If the
  // constant were 100, both 100 and 101 would become 100 and keep the full list, while 102 would
  // stay 102 and be narrowed to one job. This works only while the constant is even.
  if (!jobIDs.empty() && (actionID & ~ActionID(1)) != kQZUIRouteArticleActionID) {
    // menuData cannot be null here, because a list that is not empty can only have come from it.
    const PMString jobID = menuData->GetJobIDForActionID(actionID);
    jobIDs.clear();
    jobIDs.push_back(jobID);
  }
  // Runs once before the first dialog, and also when there is no article to route.
  HostJobActions(panelView).HandleDeletedJobsOnLayout();
  IControlView* parent = nullptr;
  if (widget) parent = InterfacePtr<IControlView>(widget, IID_ICONTROLVIEW).get();  // borrowed: the widget outlives the action
  for (const PMString& jobID : jobIDs) {
    // The lookup by action ID may yield an empty ID, for which no dialog should open.
    if (jobID.IsEmpty()) continue;
    // Modal: each dialog ends before the next article's opens.
    CJobsUIUtils::OpenJobDetailsDlg(QZJobActions::kCheckInFunction, parent, jobID, PMString(), kInvalidUIDRef,
                                    PMString());
  }
}
