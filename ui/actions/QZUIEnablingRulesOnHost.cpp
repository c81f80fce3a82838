// The enabling rules answered through the host: the invoking panel's
// controller and models, the model's utilities and queues, and the front
// document's labels. Nothing here asks the user anything; a job record is
// taken from the model and fetched only when the model does not hold it.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "CJobFileManager.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "HostSelection.h"
#include "IActionComponent.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMScriptFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIEnablingRules.h"
#include "QZUIID.h"
#include "QZUISelectionHold.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"

namespace {

// Answers the hooks of the enabling rules for a single update of the menus. The constructor
// gathers the panel's interfaces, a jobs controller and the front document. The base class then
// walks the list and calls back into the overrides, which put the questions to those objects.
// Answers are kept in maps that are never cleared, so an instance must serve one update and then
// go, as QZUpdatePluginActionStates has it. Where the panel, the controller or the document
// utilities are absent, hooks such as PanelAnswer, JobsAnswer and DocFactOf answer zero or false,
// which a rule reads as "not possible".
class HostEnablingRules : public QZUIEnablingRules {
 public:
  HostEnablingRules(IControlView* panelView, IPMUnknown* widget, IActiveContext* context, GSysPoint point)
      : widget_(widget), context_(context), point_(point), utils_(QZServices::Utils()),
        docs_(QZServices::DocumentUtils()) {
    // Without a panel, panel_ and panelModel_ stay null, so PanelAnswer gives 0 and the selection
    // is empty.
    if (panelView) {
      panel_ = InterfacePtr<IJobsPanelController>(panelView, IID_IJOBSPANELCONTROLLER);
      panelModel_ = InterfacePtr<IQZJobsModel>(panelView, IID_IQZJOBSMODEL);
      controller_ = InterfacePtr<IQZJobsController>(panelView, IID_IQZJOBSCONTROLLER);
    }
    // The fallback also serves a panel that has no controller of its own. It lets JobsAnswer work
    // from the main menu, where there is no panel to ask.
    if (!controller_) controller_ = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    // Must follow the fallback: the model is taken from whichever controller was chosen, so the
    // two belong to the same object.
    if (controller_) controllerModel_ = InterfacePtr<IQZJobsModel>(controller_.get(), IID_IQZJOBSMODEL);
    // Taken once, so the document facts of one update all concern the same document. It stays
    // kInvalidUIDRef when there are no document utilities.
    if (docs_) front_ = docs_->GetFrontDocRef();
  }

 protected:
  // The front document's route-articles menu, rebuilt as the actions update.
  void RebuildRouteArticlesMenu() override { QZUIUtils::AddRouteArticlesDynamicMenu(UIDRef()); }
  bool IsLoggedIn() override { return utils_ && utils_->IsLoggedIn(); }
  bool RunningInCopy() override { return QZUIUtils::IsIncopyApplication() != kFalse; }
  bool RunningInDesign() override {
    // Lowered before the search, so that "InDesign" is found as "indesign". The cast to unsigned
    // char is needed because std::tolower is undefined for negative values, which a non-ASCII byte
    // of the UTF-8 name can be where char is signed.
    std::string name = CJobFileManager::GetApplicationName().GetUTF8String();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name.find("indesign") != std::string::npos;
  }
  bool HasPanelController() override { return panel_ != nullptr; }
  bool HasJobsController() override { return controller_ != nullptr; }
  bool HasPanelJobsModel() override { return panelModel_ != nullptr; }
  bool HasWidget() override { return widget_ != nullptr; }
  // Read once per update: the panel holds its selection while the rules run
  // (see QZUpdatePluginActionStates), for them and for its own guards.
  K2Vector<PMString> PanelSelection() override {
    // Logged out, the selection reads as empty whatever the panel shows, so rules built on it find
    // no job to act on.
    if (!panel_ || !IsLoggedIn()) return K2Vector<PMString>();
    return panel_->GetSelectedJobs(0, 1);
  }
  K2Vector<PMString> TopLevelSelection() override {
    return panel_ ? panel_->GetTopLevelSelectedJobs() : K2Vector<PMString>();
  }
  // The rules of one update ask the same questions again and again; the
  // answers cannot change while the update runs on the main thread, so each
  // is worked out once per update.
  int32 PanelAnswer(PanelCount what, const PMString& id) override {
    // The key leaves out the job ID because AskPanel ignores it too: the panel controller answers
    // for its own selection. Asking the same question with another ID returns the same number.
    const auto key = static_cast<int>(what);
    const auto found = panelAnswers_.find(key);
    if (found != panelAnswers_.end()) return found->second;
    // The right side is evaluated first, so if AskPanel throws, no entry with a default 0 is left
    // behind.
    return panelAnswers_[key] = AskPanel(what, id);
  }
  int32 AskPanel(PanelCount what, const PMString&) {
    // The switch below has no default, so a compiler can warn when a new PanelCount value is not
    // handled; such a value would fall through to 0.
    if (!panel_) return 0;
    switch (what) {
      case PanelCount::kCheckout: return panel_->CanCheckout();
      case PanelCount::kAbortCheckout: return panel_->CanAbortCheckout();
      case PanelCount::kCheckIn: return panel_->CanCheckIn();
      case PanelCount::kSaveVersion: return panel_->CanSaveVersion();
      case PanelCount::kPlace: return panel_->CanPlace();
      case PanelCount::kOpenWorkingFile: return panel_->CanOpenWorkingFile();
      case PanelCount::kAssign: return panel_->CanAssign();
      case PanelCount::kLocked: return panel_->IsAnyJobLocked();
      case PanelCount::kEdit: return panel_->CanEdit();
    }
    return 0;
  }
  JobHold HoldOf(const PMString& id) override {
    // Outside a panel (the menu bar) the jobs controller's model knows the
    // job: the story in front's.
    return QZUIHoldOf(panelModel_ ? panelModel_.get() : controllerModel_.get(), utils_.get(), id);
  }
  bool PanelWidgetVisible(WidgetID widgetID) override { return panel_ && panel_->IsWidgetVisible(widgetID); }
  int32 JobsAnswer(JobsQuery what, const K2Vector<PMString>& ids) override {
    // The key is the question's number followed by the IDs in their order: kCheckIn (1) for jobs
    // "12" and "15" gives "1,12,15". An empty list gives "1", while a list holding one empty ID
    // gives "1,". The same jobs in another order are simply asked again.
    std::string key = std::to_string(static_cast<int>(what));
    for (const PMString& id : ids) key += "," + id.GetUTF8String();
    const auto found = jobsAnswers_.find(key);
    if (found != jobsAnswers_.end()) return found->second;
    return jobsAnswers_[key] = AskJobs(what, ids);
  }
  int32 AskJobs(JobsQuery what, const K2Vector<PMString>& ids) {
    // These two questions go to the models and not to the controller, so they come before the test
    // for a controller. kMoveToRoot needs the panel's own model and is 0 from the main menu.
    switch (what) {
      case JobsQuery::kDelete:
        return controllerModel_ && controllerModel_->CanDeleteJobs(ids) ? 1 : 0;
      case JobsQuery::kMoveToRoot:
        return panelModel_ && panelModel_->CanMoveToRoot(ids) ? 1 : 0;
      default:
        break;
    }
    if (!controller_) return 0;
    // Used only by the two working file questions at the end of the switch; 0 stands for no front
    // document.
    const int64 front = front_ == kInvalidUIDRef ? 0 : static_cast<int64>(front_.GetUID().Get());
    switch (what) {
      case JobsQuery::kCheckout: return controller_->CanCheckout(ids);
      case JobsQuery::kCheckIn: return controller_->CanCheckIn(ids);
      case JobsQuery::kAbortCheckout: return controller_->CanAbortCheckout(ids);
      case JobsQuery::kSaveVersion: return controller_->CanSaveVersion(ids);
      case JobsQuery::kOpenReadOnly: return controller_->CanOpenReadOnly(ids);
      case JobsQuery::kConvertFileName: return controller_->CanConvertFileName(ids);
      // From here on the controller's yes or no is folded to 1 or 0, while the cases above pass
      // its own number through. A caller can test either kind against zero.
      case JobsQuery::kUpdateJobs: return controller_->CanUpdateJobs(ids) ? 1 : 0;
      case JobsQuery::kEdit: return controller_->CanEdit(ids) ? 1 : 0;
      case JobsQuery::kUpdateWF: return controller_->CanUpdateWFJob(ids, front, 0) ? 1 : 0;
      case JobsQuery::kReplaceWF: return controller_->CanReplaceWFJob(ids, front, 0) ? 1 : 0;
      default: return 0;
    }
  }
  bool JobAnswer(JobQuery what, const PMString& id) override {
    // Unlike the panel's answers, these are kept per job, since a rule may put the same question
    // to several jobs in turn.
    const auto key = std::make_pair(static_cast<int>(what), id.GetUTF8String());
    const auto found = jobAnswers_.find(key);
    if (found != jobAnswers_.end()) return found->second;
    return jobAnswers_[key] = AskJob(what, id);
  }
  bool AskJob(JobQuery what, const PMString& id) {
    switch (what) {
      case JobQuery::kRevertToPrevious: return controller_ && controller_->CanRevertToPrevious(id);
      case JobQuery::kManageVersions: return controller_ && controller_->CanManageVersions(id);
      case JobQuery::kHaveNewChildren: return controller_ && controller_->CanHaveNewChildren(id) > 0;
      // Asks the workspace's model, whichever panel invoked the menu. The braces are required:
      // without them the later case labels would jump over the initialisation of workspaceModel.
      case JobQuery::kCheckoutChildren: {
        InterfacePtr<IQZJobsModel> workspaceModel = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
        return workspaceModel && workspaceModel->CanCheckoutChildren(id);
      }
      case JobQuery::kSetProfile: return panel_ && panel_->CanSetProfile(id);
      case JobQuery::kVornithTextComponent:
        // With a panel its answer is final, even when it is false; the controller's model is asked
        // only when there is no panel.
        if (panel_) return panel_->IsVornithTextComponentType(id);
        return controllerModel_ && controllerModel_->IsVornithTextComponentType(id);
      // Judged on the job's status, not on its ID. Finding the status may reach the server, which
      // the map in JobAnswer limits to once per job and update.
      case JobQuery::kDuplicate: return utils_ && utils_->CanDuplicate(StatusOf(id));
      case JobQuery::kCheckinInProcess: return utils_ && utils_->IsCheckinInProcess(id);
      case JobQuery::kCheckoutInProcess: return utils_ && utils_->IsCheckoutInProcess(id);
      case JobQuery::kPlaced: return utils_ && utils_->IsJobPlacedInActiveDocument(id);
      case JobQuery::kTextJob: return utils_ && utils_->IsTextJob(id);
      case JobQuery::kTxtJob: return utils_ && utils_->IsTxtJob(id);
      case JobQuery::kInEditModeInAnyPanel: return CJobsPanelUtils::IsJobInEditModeInAnyPanel(id) != kFalse;
      case JobQuery::kHasParent: return panelModel_ && panelModel_->HasParent(id);
    }
    return false;
  }
  // The job's status from the record a model here holds; the server is
  // asked (through the workspace) only for a job none of them holds.
  PMString StatusOf(const PMString& id) {
    // The panel's model comes first, and the first model that holds the job decides. The record
    // still belongs to that model, so it is only read here and not deleted.
    for (IQZJobsModel* model : {panelModel_.get(), controllerModel_.get()}) {
      if (!model) continue;
      if (const CQZJobTO* job = model->PeekJob(id)) return job->GetStatusTORefID();
    }
    return utils_ ? utils_->GetStatusTORefID(id) : PMString();
  }
  PMString WorkFile(const PMString& id, bool panelModel) override {
    IQZJobsModel* model = panelModel ? panelModel_.get() : controllerModel_.get();
    return model ? model->GetWorkFile(id) : PMString();
  }
  bool IsHavingChildren(const K2Vector<PMString>& ids) override {
    return controllerModel_ && controllerModel_->IsHavingChildren(ids);
  }
  PMString FetchedTrueFileName(const PMString& id) override {
    // The fetched record is owned here, unlike one from PeekJob, and is freed on return. The name
    // is copied out before that. Nothing is remembered, so each call fetches again.
    std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(id, controller_.get()));
    return job ? job->GetTrueFileName() : PMString();
  }
  bool CanRenameWorkingFile(const PMString& id, bool& found) override {
    std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(id, controller_.get()));
    // Lets the caller tell a job without a record from one whose record forbids the renaming; both
    // return false.
    found = job != nullptr;
    return job && job->CanRenameWorkingFile();
  }
  bool DocFactOf(DocFact fact) override {
    const bool exists = !(front_ == kInvalidUIDRef);
    // Answered before the test below, because the existence of a document does not depend on the
    // utilities. Every other fact is false when no document is in front.
    if (fact == DocFact::kExists) return exists;
    if (!exists || !docs_) return false;
    switch (fact) {
      case DocFact::kJobIDLabel: return docs_->HasJobIDTag(front_);
      case DocFact::kReadOnly: return docs_->HasReadOnlyTag(front_);
      case DocFact::kReadOnlyPrevVersion: return docs_->HasReadOnlyPrevVersionTag(front_);
      case DocFact::kManagedICML: return docs_->IsQuzaraManagedICML(front_);
      case DocFact::kManagedLinks: return docs_->HasManagedLinks(front_);
      // The database is tested first because a reference may come without one.
      case DocFact::kUnsaved: return front_.GetDataBase() && front_.GetDataBase()->IsModified();
      default: return false;
    }
  }
  PMString FrontDocJobID() override { return docs_ ? docs_->GetFrontDocJobID() : PMString(); }
  PMString FrontDocPathJobID() override {
    if (!docs_ || front_ == kInvalidUIDRef) return PMString();
    return CJobFileManager::GetJobIDFromFile(docs_->GetDocFile(front_));
  }
  bool CanCheckInJob(const PMString& id) override { return CJobsUIUtils::CanCheckIn(id) != kFalse; }
  bool CanInsertAtTextSelection() override { return QZUIUtils::CanInsertText() != kFalse; }
  K2Vector<PMString> SelectedItemJobIDs() override {
    K2Vector<PMString> ids;
    const UIDList items = QZUIUtils::GetSelectedItems();
    // An entry is added even when there are no document utilities, so the length of the result
    // always equals the number of selected items.
    for (int32 i = 0; i < items.Length(); ++i) ids.push_back(docs_ ? docs_->GetFrameJobID(items.GetRef(i)) : PMString());
    return ids;
  }
  bool IsSelectedItemTextFrame() override {
    const UIDList items = QZUIUtils::GetSelectedItems();
    // Exactly one item must be selected: two text frames give false, as does an empty selection.
    return docs_ && items.Length() == 1 && docs_->IsTextFrame(items.GetRef(0));
  }
  // Asked by two rules; the model answers it by running a script.
  bool IsWordsFlowEnabled() override {
    // The optional tells "not asked yet" from "asked, and the answer was no", so a false answer is
    // kept too and the script runs at most once per update.
    if (!wordsFlowEnabled_) {
      InterfacePtr<IQZMScriptFacade> scripts(QZServices::ScriptFacade());
      wordsFlowEnabled_ = scripts && scripts->IsWordsFlowEnabled();
    }
    return *wordsFlowEnabled_;
  }
  K2Vector<PMString> ActiveInCopyJobIDs() override { return QZUIUtils::GetActiveIncopyJobID(kInvalidUIDRef); }
  bool HasPlacedStories(PlacedStories which) override {
    if (!docs_ || front_ == kInvalidUIDRef) return false;
    // Each call builds the whole list only to see whether it is empty, and the result is not kept.
    switch (which) {
      case PlacedStories::kForCheckOut: return !docs_->GetPlacedICMLJobsForCheckOut(front_).empty();
      case PlacedStories::kForCheckIn: return !docs_->GetPlacedICMLJobsForCheckIn(front_).empty();
      case PlacedStories::kForSaveVersion: return !docs_->GetPlacedICMLJobsForSaveVersion(front_).empty();
    }
    return false;
  }
  bool HasSelectedTextFramesWithLinks() override { return QZUIUtils::GetSelectedTextFramesWithLinks().Length() > 0; }
  bool CanChangeJobData() override { return utils_ && utils_->CanChangeJobData(); }
  int32 TenantCount() override { return utils_ ? static_cast<int32>(utils_->GetTenantList().size()) : 0; }
  bool CanShowOtherUsersJobs() override { return utils_ && utils_->CanShowOtherUsersJobs(); }
  // No job ID among the active story's: in the companion editor the list
  // holds one entry for an open document even when that entry is empty.
  bool IsNonQuzaraManagedItem() override {
    // Logged out, everything counts as unmanaged. Otherwise one non-empty ID is enough to decide:
    // a list of "" gives true, a list of "" and "42" gives false.
    if (!IsLoggedIn()) return true;
    for (const PMString& id : ActiveInCopyJobIDs())
      if (!id.IsEmpty()) return false;
    return true;
  }
  PMString ActiveDocumentPanelName() override { return CJobsPanelUtils::GetActiveDocumentFilterPanelName(); }
  bool IsActiveDocumentPanelShown() override { return CJobsPanelUtils::IsActiveDocumentPanelOpen() != kFalse; }
  PMString Translate(const char* key) override { return HostStrings::Translate(PMString(key)); }
  void PassToHost(ClassID componentClass, IActionStateList* list) override {
    // A fresh component is created for each call and released on return. It receives the context,
    // point and widget of this update unchanged, so it judges the same situation. If it cannot be
    // created, the list stays as it was.
    InterfacePtr<IActionComponent> host(CreateObject2<IActionComponent>(componentClass, IID_IACTIONCOMPONENT));
    if (host) host->UpdateActionStates(context_, list, point_, widget_);
  }
  void DeferException(const PMString& text) override {
    // Only announces the text to whoever listens for this message; nothing is shown while the menu
    // is being updated.
    if (utils_) utils_->Broadcast(kQZMDeferredExceptionMsg, text);
  }

 private:
  // The widget and the context are borrowed from the caller and not reference-counted here, so
  // they must stay valid until the update ends.
  IPMUnknown* widget_;
  IActiveContext* context_;
  GSysPoint point_;
  InterfacePtr<IQZUtils> utils_;
  InterfacePtr<IQZMDocumentUtils> docs_;
  InterfacePtr<IJobsPanelController> panel_;
  InterfacePtr<IQZJobsModel> panelModel_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZJobsModel> controllerModel_;
  UIDRef front_ = kInvalidUIDRef;
  std::map<int, int32> panelAnswers_;
  std::map<std::string, int32> jobsAnswers_;
  std::map<std::pair<int, std::string>, bool> jobAnswers_;
  std::optional<bool> wordsFlowEnabled_;
};

}  // namespace

// Builds the rules for this one update, holds the panel's selection, then judges the list. The
// panel's controller is queried again here because the one inside the rules is private to them;
// for the main menu it is null, and so is the pointer given to the hold.
void QZUpdatePluginActionStates(IControlView* panelView, IActiveContext* context, IActionStateList* list,
                                GSysPoint point, IPMUnknown* widget) {
  HostEnablingRules rules(panelView, widget, context, point);
  InterfacePtr<IJobsPanelController> panel =
      panelView ? InterfacePtr<IJobsPanelController>(panelView, IID_IJOBSPANELCONTROLLER)
                : InterfacePtr<IJobsPanelController>();
  // Must be a named object made before the update starts: a temporary would end at once, and the
  // selection could then differ between one rule and the next. It is released when the function is
  // left, also by an exception.
  const QZUISelectionHold held(panel.get());
  rules.UpdateActionStates(list);
}
