// The observer of one jobs panel, on the panel's boss: while the panel is
// shown it listens to the panel's jobs model, the session's workspace (the
// model's broadcasts), the panel itself, its widgets and the host's
// selection, and hands each notification to QZPaletteObserverLogic, which it
// answers from the panel's boss.
#include "QZUIJobsPaletteObserver.h"

#include <memory>
#include <utility>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostSelection.h"
#include "HostUI.h"
#include "ITreeViewHierarchyAdapter.h"
#include "IControlView.h"
#include "IIntData.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQuzaraFilterData.h"
#include "IQZTransferData.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "QZDetailPaneIDs.h"
#include "QZMID.h"
#include "QZDetailPaneActions.h"
#include "QZJobSelection.h"
#include "QZJobsTONodeID.h"
#include "QZJobsTreeObserverLogic.h"
#include "QZPaletteObserverLogic.h"
#include "CJobsUIUtils.h"
#include "IQZJobsController.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPanelHeader.h"
#include "QZUIPreviewStrip.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "WidgetIDs.h"
#include "QZMNotificationIDs.h"
#include "QZMReportCommandIDs.h"
#include "QZMWorkspaceStateIDs.h"

namespace {
// Opens every row of a search's result that has rows under it: the server
// lists the hits with the jobs above them, and a hit inside a closed row is
// a hit nobody sees. Only what the result holds is walked (nothing is
// fetched); the depth bound keeps a looped parent chain from running away.
// Each hit's row is made here, once, and handed on to be selected: a search
// of a big list hits thousands, and a list of their paths beside the rows
// made of them would hold each path twice.
void QZUIJobsPaletteObserverOpenRowsAbove(IQZJobsModel* model, ITreeViewMgr* tree, const PMString& jobID,
                                          const PMString& nodePath, int32 depth, const PMString& searched,
                                          std::vector<NodeID>* hits) {
  // A top-level row comes in at depth 0, so rows down to depth 64 are walked. A row at depth 65 is
  // neither opened nor matched, and its children are not looked at.
  if (depth > 64) return;
  // The match is tested before the child count, so a hit without children is still recorded.
  // Parents are pushed before their children, which leaves the hits in the tree's order from top
  // to bottom. An empty search text matches nothing here.
  if (!searched.IsEmpty() && QZJobSelection::NameMatches(model->GetJobName(jobID), searched))
    hits->push_back(QZJobsTONodeID::Create(nodePath));
  const int32 children = model->GetJobCount(jobID, kFalse);
  if (children <= 0) return;
  // A row is opened before its children are walked, so a child's own ExpandNode comes when its
  // parent is already open. Rows with children are opened whether or not a hit lies below them.
  tree->ExpandNode(QZJobsTONodeID::Create(nodePath), kTrue);
  for (int32 i = 0; i < children; ++i) {
    const PMString child = model->GetJobID(i, jobID);
    if (child.IsEmpty()) continue;
    // The path runs from the row up to the top, joined by "@". Job 7 under top-level job 3 gets
    // "7@3", and job 9 under that gets "9@7@3". The same job under two parents therefore has two
    // distinct rows.
    PMString childPath = child;
    childPath += "@";
    childPath += nodePath;
    QZUIJobsPaletteObserverOpenRowsAbove(model, tree, child, childPath, depth + 1, searched, hits);
  }
}
}  // namespace

namespace {

// One ID plays two parts: it is the interface queried for the tree's selection, and the protocol
// under which selection changes are broadcast. ChangeTreeSubject sends under it and TreeWatch
// listens for it, so the two must stay the same.
constexpr PMIID kTreeViewProtocol{IID_ITREEVIEWCONTROLLER};

InterfacePtr<ISubject> QueryWorkspaceSubject() { return QueryWorkspaceData<ISubject>(IID_ISUBJECT); }

// The logic's hooks answered from the panel's boss.
class PanelObserverLogic : public QZPaletteObserverLogic {
 public:
  // The callback lets the pane report a pending save to the base logic. It captures this, so the
  // object must keep its address for as long as the pane lives; the observer holds it through a
  // unique_ptr.
  explicit PanelObserverLogic(IPMUnknown* boss)
      : boss_(boss), pane_(boss, [this](bool pending) { SetSavePending(pending); }) {}

 protected:
  // The interface is queried again at each call and no pointer to it is kept. The hooks below test
  // the result, so on a boss without a controller they do nothing or return a neutral value such
  // as false or an empty list.
  InterfacePtr<IJobsPanelController> Controller() const {
    return InterfacePtr<IJobsPanelController>(boss_, IID_IJOBSPANELCONTROLLER);
  }
  InterfacePtr<IQZJobsModel> Model() const { return InterfacePtr<IQZJobsModel>(boss_, IID_IQZJOBSMODEL); }
  InterfacePtr<IQZUtils> Utils() const { return QZServices::Utils(); }
  InterfacePtr<IPanelControlData> PanelData() const {
    return InterfacePtr<IPanelControlData>(boss_, IID_IPANELCONTROLDATA);
  }
  // Gives null when the boss has no panel data. The result is a plain pointer that the caller does
  // not release.
  IControlView* Widget(WidgetID id) const {
    InterfacePtr<IPanelControlData> data = PanelData();
    return data ? data->FindWidget(id, 9999) : nullptr;
  }

  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("QZUIJobsPaletteObserver"), PMString(method), text);
  }
  bool HandleException(const std::exception& error) override { return QZUIUtils::HandleException(error) != kFalse; }
  bool HasController() override { return Controller() != nullptr; }
  bool HasJobsModel() override { return Model() != nullptr; }
  // The panel is recognised by the widget ID of the boss's own view. A boss without a view counts
  // as an ordinary panel.
  bool IsActiveDocumentPanel() override {
    InterfacePtr<IControlView> view(boss_, IID_ICONTROLVIEW);
    return view && view->GetWidgetID() == kQZUIActiveDocumentPanelWidgetID;
  }
  // Without a controller the caller gets an empty list, the same answer as a refresh that brought
  // no jobs.
  K2Vector<CQZJobTO> HandleRefreshPanelAction(bool automatic, int32 messageID) override {
    InterfacePtr<IJobsPanelController> c = Controller();
    return c ? c->HandleRefreshPanelAction(automatic ? 1 : 0, messageID) : K2Vector<CQZJobTO>();
  }
  bool IsJobInEditMode() override {
    InterfacePtr<IJobsPanelController> c = Controller();
    return c && c->IsJobInEditMode();
  }
  bool IsNoteInEditMode() override {
    InterfacePtr<IJobsPanelController> c = Controller();
    return c && c->IsNoteInEditMode();
  }
  bool IsWidgetVisible(WidgetID id) override {
    InterfacePtr<IJobsPanelController> c = Controller();
    return c && c->IsWidgetVisible(id);
  }
  void ShowOrHideWidget(WidgetID id, bool show) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->ShowOrHideWidget(id, show ? 1 : 0);
  }
  void EnableOrDisableWidget(WidgetID id, bool enable) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->EnableOrDisableWidget(id, enable ? 1 : 0);
  }
  void HandleJobLock(bool lock) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->HandleJobLock(lock ? 1 : 0);
  }
  void ToggleNameEditMode(bool on) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->ToggleNameEditMode(on ? 1 : 0);
  }
  void ToggleStandardMetaDataEditMode(bool on) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->ToggleStandardMetaDataEditMode(on ? 1 : 0);
  }
  void DeSelectAllJobs() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->DeSelectAllJobs(0);
  }
  void ClearJobsDetailPanel() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->ClearJobsDetailPanel();
  }
  void RemoveControllerCustomMetaData() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->RemoveCustomMetaData();
  }
  void SetMetaData() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->SetMetaData();
  }
  void SetJobName() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->SetJobName();
  }
  void SelectJobIDs(const K2Vector<PMString>& ids) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->SelectJobs(ids, 1);
  }
  void ShowBreadcrumb() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->ShowBreadcrumb();
  }
  void ShowBreadcrumbWithText(const PMString& text) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->ShowBreadcrumbWithText(text);
  }
  void ShowOutcomeLine(const PMString& text) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->ShowOutcomeLine(text);
  }
  void DoSimpleRefresh() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->DoSimpleRefresh();
  }
  void RefreshPanel() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->RefreshPanel();
  }
  void SetSearchString(const PMString& text) override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->SetSearchString(text);
  }
  void CollapseNoteSection() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->CollapseNoteSection();
  }
  int64 GetAssigneeLastResultTime() override {
    InterfacePtr<IQZJobsModel> m = Model();
    return m ? m->GetAssigneeLastResultTime() : 0;
  }
  void SetAssigneeLastResultTime(int64 time) override {
    if (InterfacePtr<IQZJobsModel> m = Model()) m->SetAssigneeLastResultTime(time);
  }
  PMString FilterID() override {
    InterfacePtr<IQZJobsModel> m = Model();
    return m ? m->GetFilterID() : PMString();
  }
  void ClearModel() override {
    if (InterfacePtr<IQZJobsModel> m = Model()) m->Clear();
  }
  bool CanAutoRefresh() override {
    InterfacePtr<IQZJobsModel> m = Model();
    return m && m->CanAutoRefresh();
  }
  // A missing model counts as no filter selected. This is the reverse of CanAutoRefresh above,
  // where a missing model answers false; in both cases the answer is the one that says there is
  // nothing to load.
  bool IsNoFilterSelected() override {
    InterfacePtr<IQZJobsModel> m = Model();
    return !m || m->IsNoFilterSelected();
  }
  K2Vector<CQZJobTO> NewJobAssignments() override {
    InterfacePtr<IQZJobsModel> m = Model();
    return m ? m->GetNewJobAssignments() : K2Vector<CQZJobTO>();
  }
  void UpdateJobFromWorkSpace(const PMString& jobID) override {
    if (InterfacePtr<IQZJobsModel> m = Model()) m->UpdateJobFromWorkSpace(jobID);
  }
  bool IsLoggedIn() override {
    InterfacePtr<IQZUtils> u = Utils();
    return u && u->IsLoggedIn();
  }
  PMString TenantSwitchingTo() override { return QZUIUtils::GetTenantSwitchingTo(); }
  bool IsModalDialogOpen() override {
    InterfacePtr<IQZUtils> u = Utils();
    return u && u->IsModalDialogOpen();
  }
  void ResetAutoRefreshTimer() override {
    if (InterfacePtr<IQZUtils> u = Utils()) u->ResetAutoRefreshTimer();
  }
  void UpdatePlacedICMLState() override {
    if (InterfacePtr<IQZUtils> u = Utils()) u->UpdatePlacedICMLState();
  }
  void InvalidateOpenDocs() override {
    if (InterfacePtr<IQZUtils> u = Utils()) u->InvalidateOpenDocs();
  }
  PMString FrontDocJobID() override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs ? docs->GetFrontDocJobID() : PMString();
  }
  UIDRef FrontDocument() override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs ? docs->GetFrontDocRef() : UIDRef();
  }
  void ShowNewJobAssignmentsPopup(const K2Vector<CQZJobTO>& jobs) override {
    QZUIUtils::ShowNewJobAssignmentsPopup(jobs);
  }
  PMString BroadcastText() override {
    InterfacePtr<IStringData> text = QueryWorkspaceData<IStringData>(IID_IQZMBROADCASTTEXT);
    return text ? text->Get() : PMString();
  }
  // The found flag separates two cases that both give an empty string: no transfer data on the
  // workspace (false), and transfer data whose progress text is empty (true).
  PMString TransferProgressText(bool& found) override {
    InterfacePtr<IQZTransferData> transfer = QueryWorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
    found = transfer != nullptr;
    return transfer ? transfer->GetProgressText() : PMString();
  }
  // Rebuilds the rows, drops selected jobs that are gone, then opens and selects the hits if a
  // search is on. The order matters: the selection is checked against the rebuilt tree, and the
  // hits are selected last so that the dropping step does not have to deal with them.
  void RefreshTree() override {
    IControlView* tree = Widget(kQZUIJobsTreeWidgetID);
    if (!Controller() || !tree) return;
    InterfacePtr<ITreeViewMgr> rows(tree, IID_ITREEVIEWMGR);
    if (!rows) return;
    rows->ChangeRoot(kFalse);
    DropSelectionLeftOut(tree);
    // A search's list holds its hits and the jobs above them, the rows
    // made anew closed: they open, so that the hits show.
    InterfacePtr<IQZJobsModel> model = Model();
    // A null model gives an empty search text and so leaves at the next test. The code after that
    // test can use model without checking it again.
    const PMString searched = model ? model->GetSearchString() : PMString();
    if (searched.IsEmpty()) {
      // Forgetting the last search makes a repeated one count as new. Searching "ad", clearing the
      // box and searching "ad" again selects the hits both times, provided a refresh ran while the
      // box was empty.
      selectedHitsOf_ = PMString();
      return;
    }
    // The empty parent ID asks for the top level of the list; GetJobID below takes the same empty
    // parent.
    const int32 topLevel = model->GetJobCount(PMString(), kFalse);
    std::vector<NodeID> hits;
    for (int32 i = 0; i < topLevel; ++i) {
      const PMString jobID = model->GetJobID(i, PMString());
      // A top-level row has no parent to add, so its path is its bare job ID, and the ID is passed
      // twice. The rows are opened on every refresh of a search, because ChangeRoot has just made
      // them anew, even if the selection is then left alone.
      if (!jobID.IsEmpty()) QZUIJobsPaletteObserverOpenRowsAbove(model.get(), rows.get(), jobID, jobID, 0, searched, &hits);
    }
    // A new search selects its hits (the breadcrumb and the pane name them);
    // the same search refreshed leaves the person's own selection alone.
    // (A refresh before the search's list came finds no hits: the list's
    // own refresh selects them.)
    InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
    if (searched == selectedHitsOf_ || hits.empty() || !selection) return;
    // Recorded before the nodes are selected, so a RefreshTree that ran from inside the selection
    // change would find the search already dealt with and return above. It is not recorded when
    // there were no hits, which leaves the search open for a later refresh.
    selectedHitsOf_ = searched;
    QZJobSelection::SelectNodes(*selection, std::move(hits), true);
  }
  // What left the list (assigned away, deleted, filtered or searched out)
  // leaves the selection: the breadcrumb and the pane name only jobs the
  // tree shows.
  static void DropSelectionLeftOut(IControlView* tree) {
    // Works on the tree as it stands now, so RefreshTree must call it after ChangeRoot. If the
    // tree lacks either interface, the selection is left as it was.
    InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
    InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, IID_ITREEVIEWHIERARCHYADAPTER);
    if (!selection || !adapter) return;
    std::vector<NodeID> kept;
    bool dropped = false;
    for (const NodeID& node : selection->GetSelectedItems()) {
      // The path is just an output the helper needs. What counts is whether the node can still be
      // traced through the hierarchy: with rows A, B and C selected and B gone, kept ends as A and
      // C and dropped is true.
      std::vector<int32> path;
      if (HostUI::TreeRowPath(*adapter, node, &path)) kept.push_back(node);
      else dropped = true;
    }
    // With nothing dropped the selection is not touched at all, so an ordinary refresh does not
    // make the detail pane load again.
    if (!dropped) return;
    // When no selected row is left there is nothing to select again, so this one call ends the
    // work.
    if (kept.empty()) {
      selection->DeselectAll(kTrue);
      return;
    }
    // The old selection is cleared before the kept rows are selected, so the rows that left the
    // tree do not stay in it beside them.
    selection->DeselectAll(kFalse);
    selection->SelectNodes(std::move(kept), kTrue);
  }
  // Sends a change through the tree's own subject. TreeWatch is attached there under the same
  // protocol, so this is how a request from the palette logic reaches PanelTreeLogic, with the
  // change number and the text handed over as they are.
  void ChangeTreeSubject(uint32 change, const PMString* data) override {
    IControlView* tree = Widget(kQZUIJobsTreeWidgetID);
    InterfacePtr<ISubject> subject(tree, IID_ISUBJECT);
    // The text stays the caller's: observers read it during the call.
    if (subject) subject->Change(ClassID(change), kTreeViewProtocol, const_cast<PMString*>(data));
  }
  // The count is asked for by the panel's widget ID, with -1 standing in when the boss has no
  // view.
  void CountJobs() override {
    InterfacePtr<IControlView> view(boss_, IID_ICONTROLVIEW);
    CJobsPanelUtils::CountJobs(view ? view->GetWidgetID() : -1);
  }
  void HandleInitializeHeader() override { QZUIPanelHeader::Initialize(boss_); }
  void EnableOrDisableSearchBox() override { pane_.EnableOrDisableSearchBox(); }
  void EnableOrDisableToolBarWidgets() override { pane_.EnableOrDisableToolBarWidgets(); }
  void AddRouteArticlesDynamicMenu() override { QZUIUtils::AddRouteArticlesDynamicMenu(UIDRef()); }
  void RefreshPreviews() override { QZUIPreviewStrip::RefreshPreviews(boss_); }
  void MagnifyFocusedPreview() override {
    InterfacePtr<IJobsPanelController> c = Controller();
    if (!c) return;
    c->MagnifyPreviewWidget(c->FindFocusedPreviewWidget(), 1);
    QZUIPreviewStrip::NotifyPreviewPanel(boss_, false);
  }
  void SaveEdit() override { pane_.SaveEdit(); }
  void FollowFrontDocument() override {
    InterfacePtr<IControlView> view(boss_, IID_ICONTROLVIEW);
    CJobsPanelUtils::SetActiveDocFilterID(view);
    CJobsPanelUtils::SetActiveDocumentFilterMenuAndPaletteName();
  }
  PMString SearchedText() override {
    InterfacePtr<IQZJobsModel> model = Model();
    return model ? model->GetSearchString() : PMString();
  }
  // False means the panel has no count data, and count is then left as the caller set it. A count
  // of zero is reported with true.
  bool JobsCount(int32& count) override {
    InterfacePtr<IIntData> data(boss_, IID_IQZUIJOBSCOUNTDATA);
    if (!data) return false;
    count = data->Get();
    return true;
  }
  PMString GetWidgetText(WidgetID id) override {
    InterfacePtr<ITextControlData> text(Widget(id), IID_ITEXTCONTROLDATA);
    return text ? text->GetString() : PMString();
  }
  void SetWidgetText(WidgetID id, const PMString& text) override {
    InterfacePtr<ITextControlData> data(Widget(id), IID_ITEXTCONTROLDATA);
    if (!data) return;
    // A copy is needed because the parameter is const and SetTranslatable changes the string.
    // Marking it not translatable keeps a job's text from being looked up as a string key, so it
    // shows as it was given.
    PMString shown = text;
    shown.SetTranslatable(kFalse);
    data->SetString(shown);
  }
  // True says that the saved filters were there and the call was made, not that the filter had a
  // panel name to clear.
  bool ClearSavedFilterPanel(const PMString& filterID) override {
    InterfacePtr<IQuzaraFilterData> filters = QueryWorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS);
    if (!filters) return false;
    filters->ClearPanelName(filterID);
    return true;
  }
  void SetNoFilterTitle() override {
    InterfacePtr<IControlView> view(boss_, IID_ICONTROLVIEW);
    CJobsPanelUtils::SetPanelTitleAndMenuName(view, HostStrings::Translate(PMString("0x1aa100kFilterMenuKey")));
  }
  void RemoveColumnCustomMetaData() override {
    InterfacePtr<IQZJobGridColumnInfo> columns(boss_, IID_IQZGRIDCOLUMNINFO);
    // The panel's own column info goes before the workspace's. When the panel has its own, the
    // workspace's columns keep their custom metadata.
    if (!columns) columns = QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
    if (columns) columns->RemoveCustomMetaData();
  }
  void NotifyPanelPreferencesChanged() override {
    // The subject is the boss's own when it has a jobs model, otherwise the workspace's. That is
    // the rule Attach follows too, so the notice goes out where this panel's observer listens. It
    // carries no data.
    InterfacePtr<ISubject> subject = QueryModelSubject(boss_);
    if (subject) subject->Change(kQZMNotificationChange, PMIID(kPanelPreferencesProtocol), nullptr);
  }
  void LoadCustomMetadata() override { pane_.LoadCustomMetadata(); }

 public:
  // An open metadata edit kept across a hide and show of the panel.
  void SaveEditState() { pane_.SaveEditState(savedEditJobs_); }
  const K2Vector<CQZJobTO>& SavedEditJobs() const { return savedEditJobs_; }

 private:
  // Filled by SaveEditState as the panel hides and read back in AutoAttach once the pane has been
  // cleared. It belongs to the logic object, which lives on while the panel is hidden.
  K2Vector<CQZJobTO> savedEditJobs_;

 protected:
  // Update sets lastWidget_ before it calls into the logic and clears it afterwards. A call that
  // comes by another way, such as a lazy update or a selection change, finds it null and does
  // nothing here.
  void HandleWidgetEvents(ClassID theChange, PMIID protocol) override {
    if (!lastWidget_) return;
    // The notification names a subject, while the handlers work by widget ID, so the subject's
    // control view is queried. The view may be null if the subject is not a widget, hence the test
    // before GetWidgetID below.
    InterfacePtr<IControlView> widget(lastWidget_, IID_ICONTROLVIEW);
    // The detail pane's buttons and editors.
    if (pane_.HandleWidget(widget.get(), protocol)) return;
    // The toolbar's refresh button reloads the workspace's own job list
    // first (the My-jobs panels copy theirs from it), then refreshes the
    // panel as the menu does.
    if (protocol != IID_IBOOLEANCONTROLDATA) return;
    if (widget && widget->GetWidgetID() == qzpalette::kRefreshPanelWidgetID) {
      // The outcome line of the previous action is ended before the list is loaded, so it does not
      // stand over the refreshed panel.
      if (InterfacePtr<IJobsPanelController> c = Controller()) c->EndOutcomeLine();
      if (InterfacePtr<IQZUtils> utils(QZServices::Utils()); utils) utils->ListJobs();
      // False marks a refresh the user asked for, not an automatic one. The returned list is not
      // needed here.
      HandleRefreshPanelAction(false, -1);
    }
    (void)theChange;
  }

 public:
  // The subject whose widget told the notification being handled.
  ISubject* lastWidget_ = nullptr;
  void ClearAndDisableSections() { pane_.ClearAndDisableSections(); }

 private:
  // A plain pointer without a reference count. The logic is owned by the observer, which itself
  // sits on this boss, so the boss must outlive it.
  IPMUnknown* boss_;
  QZDetailPaneActions pane_;
  PMString selectedHitsOf_;  // the search whose hits were last selected
};


// The tree's changes answered from the panel's boss.
class PanelTreeLogic : public QZJobsTreeObserverLogic {
 public:
  explicit PanelTreeLogic(IPMUnknown* boss) : boss_(boss) {}

 protected:
  InterfacePtr<IJobsPanelController> Controller() const {
    return InterfacePtr<IJobsPanelController>(boss_, IID_IJOBSPANELCONTROLLER);
  }
  // The panel's own jobs controller is preferred and the workspace's is the fallback. The result
  // can still be null, which callers that use it directly have to test.
  InterfacePtr<IQZJobsController> JobsController() const {
    InterfacePtr<IQZJobsController> own(boss_, IID_IQZJOBSCONTROLLER);
    return own ? own : QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  }
  // The task is posted to the host's main loop and not called here, so it runs after the
  // notification that asked for it has returned. Whatever it captures must still be valid then.
  void Defer(std::function<void()> task) override { HostMainLoop::PostTask(std::move(task)); }
  bool HasController() override { return Controller() != nullptr; }
  bool IsLoggedIn() override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    return utils && utils->IsLoggedIn();
  }
  void InvalidateWidget(WidgetID id) override {
    if (auto c = Controller()) c->InvalidateWidget(id);
  }
  PMString WidgetText(WidgetID id) override {
    auto c = Controller();
    InterfacePtr<ITextControlData> text(c ? c->GetWidgetControlView(id) : nullptr, IID_ITEXTCONTROLDATA);
    return text ? text->GetString() : PMString();
  }
  bool IsWidgetVisible(WidgetID id) override {
    auto c = Controller();
    return c && c->IsWidgetVisible(id);
  }
  // There are three outcomes: false when no record was found, true with deleted set for a job that
  // is gone, and true with deleted clear for a usable one. The deleted flag is written in each
  // case. The fetched record belongs to this method, and the unique_ptr frees it on return.
  bool FetchJob(const PMString& jobID, bool& deleted) override {
    InterfacePtr<IQZJobsController> jobs = JobsController();
    std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(jobID, jobs.get()));
    deleted = job && job->IsJobDeleted();
    return job != nullptr;
  }
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    return QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID) != kFalse;
  }
  void ToggleNoteEditMode(bool on) override {
    if (auto c = Controller()) c->ToggleNoteEditMode(on ? 1 : 0);
  }
  void FocusNoteEditor() override {
    if (auto c = Controller()) CJobsPanelUtils::SetFocus(c->GetWidgetControlView(qzpalette::kNoteEditWidgetID));
  }
  bool IsJobInEditMode() override {
    auto c = Controller();
    return c && c->IsJobInEditMode();
  }
  void ManageEditControlWidgets(bool show) override {
    if (auto c = Controller()) c->ManageEditControlWidgets(show ? 1 : 0);
  }
  void ManageNameEditControlWidgets() override {
    if (auto c = Controller()) c->ManageNameEditControlWidgets();
  }
  void HandleJobLock(bool lock) override {
    if (auto c = Controller()) c->HandleJobLock(lock ? 1 : 0);
  }
  void ToggleNameEditMode(bool on) override {
    if (auto c = Controller()) c->ToggleNameEditMode(on ? 1 : 0);
  }
  void ToggleStandardMetaDataEditMode(bool on) override {
    if (auto c = Controller()) c->ToggleStandardMetaDataEditMode(on ? 1 : 0);
  }
  void ClearCustomMetaData() override {
    if (auto c = Controller()) c->ClearCustomMetaData();
  }
  void SelectJobsByNodeIDs(const K2Vector<PMString>& ids) override {
    if (auto c = Controller()) c->SelectJobsByNodeIDs(ids, 0);
  }
  // The second argument chooses the form of the result. With 0 it gives the rows' node paths, as
  // wanted here; SetJobDetails and Records pass 1 to get job IDs. Mixing them up would hand a path
  // such as "7@3" to a lookup by job ID.
  K2Vector<PMString> SelectedNodes() override {
    auto c = Controller();
    return c ? c->GetSelectedJobs(0, 0) : K2Vector<PMString>();
  }
  bool AnyNodeSelected() override {
    auto c = Controller();
    return c && c->AnyJobSelected();
  }
  void EnableOrDisableToolBarWidgets(bool anySelected) override {
    // The new-job button: logged in, and no job selected or exactly one that
    // may have children.
    auto c = Controller();
    if (!c) return;
    // The login is tested first, so nobody logged out has the button enabled, and the selection is
    // then not looked at. Logged in with nothing selected, the button stays enabled for a new
    // top-level job.
    bool enable = IsLoggedIn();
    if (enable && anySelected) {
      // Two jobs are enough to tell one from several, so a large selection is not collected in
      // full. With five jobs selected this returns two, the size is not 1, and the button is
      // disabled.
      const K2Vector<PMString> jobs = c->GetFirstSelectedJobs(2);
      InterfacePtr<IQZJobsController> jobsController = JobsController();
      // The size test comes first and guards jobs[0]. An empty list, which can come if the
      // selection changed meanwhile, disables the button too. CanHaveNewChildren returns a number,
      // and zero or a negative value counts as no.
      enable = jobs.size() == 1 && jobsController && jobsController->CanHaveNewChildren(jobs[0]) > 0;
    }
    c->EnableOrDisableWidget(kQZUINewJobWidgetID, enable ? 1 : 0);
  }
  void NotifyRefreshPreviews() override {
    if (auto c = Controller()) c->NotifyRefreshPreviews();
  }
  void ShowBreadcrumb() override {
    if (auto c = Controller()) c->ShowBreadcrumb();
  }
  void SetJobDetails(const K2Vector<PMString>& nodes) override {
    auto c = Controller();
    if (!c) return;
    // The records are fetched once and used for the notes. They belong to this method until
    // ReleaseJobs at the end, so a return added in between must release them as well.
    const K2Vector<CQZJobTO*> records = Records();
    // Both ID texts are written before SetJobName and SetMetaData run. Those calls are not told
    // which jobs are meant, so the texts should already name the new selection when they start.
    SetText(qzdetail::kSelectedJobIDsWidgetID, c->GetSelectedJobs(0, 1));
    SetText(kQZUISelectedNodeIDsWidgetID, nodes);
    c->SetJobName();
    c->SetMetaData();
    c->SetNotes(records);
    c->ReleaseJobs(records);
  }
  // The passed nodes are ignored: the notes follow the selection as the controller reports it at
  // this moment.
  void SetNotes(const K2Vector<PMString>&) override {
    auto c = Controller();
    if (!c) return;
    const K2Vector<CQZJobTO*> records = Records();
    // The first record decides. If it is missing, the notes shown stay as they are, and records
    // found for other selected jobs are still released before leaving.
    if (records.empty() || !records[0]) {
      CJobsUIUtils::ReleaseJobs(records);
      return;
    }
    c->SetNotes(records);
    c->ReleaseJobs(records);
  }
  void ClearJobsDetailPanel() override {
    if (auto c = Controller()) c->ClearJobsDetailPanel();
  }
  void DisableSectionWidgets() override {
    if (auto c = Controller()) c->DisableSectionWidgets();
  }
  void NotifyDetailPaneScrollEvent() override {
    if (auto c = Controller()) c->NotifyDetailPaneScrollEvent(c->GetWidgetControlView(kQZUIDetailPaneScrollWidgetID));
  }
  void ProcessSubJobs(const PMString& jobID) override {
    if (auto c = Controller()) c->ProcessSubJobs(jobID);
  }
  void RefreshTreeNode(const PMString& nodePath) override {
    auto c = Controller();
    InterfacePtr<ITreeViewMgr> rows(c ? c->GetWidgetControlView(kQZUIJobsTreeWidgetID) : nullptr, IID_ITREEVIEWMGR);
    // Builds the row's node from its path and reports that single row as changed, so the rest of
    // the tree keeps its rows, open state and selection.
    if (rows) rows->NodeChanged(QZJobsTONodeID::Create(nodePath), 1);
  }
  bool IsJobSelected(const PMString& nodePath) override {
    auto c = Controller();
    return c && c->IsJobSelected(nodePath);
  }
  void SelectNode(const PMString& nodePath) override {
    if (auto c = Controller()) c->SelectJob(nodePath, 1, 1);
  }
  void CountJobs() override {
    InterfacePtr<IControlView> view(boss_, IID_ICONTROLVIEW);
    CJobsPanelUtils::CountJobs(view ? view->GetWidgetID() : -1);
  }

 private:
  // The selected jobs' records, nil for a job no lookup finds; the caller
  // releases them.
  K2Vector<CQZJobTO*> Records() {
    K2Vector<CQZJobTO*> records;
    auto c = Controller();
    InterfacePtr<IQZJobsController> jobs = JobsController();
    if (!c) return records;
    // A job without a record keeps its place as a null entry, so positions match the selection.
    // With 4, 5 and 6 selected and 5 not found, the result is record 4, null, record 6. Users of
    // the list must test each entry.
    for (const PMString& id : c->GetSelectedJobs(0, 1)) records.push_back(CJobsUIUtils::FetchJobDetails(id, jobs.get()));
    return records;
  }
  void SetText(WidgetID id, const K2Vector<PMString>& items) {
    auto c = Controller();
    InterfacePtr<ITextControlData> text(c ? c->GetWidgetControlView(id) : nullptr, IID_ITEXTCONTROLDATA);
    if (!text) return;
    // The items are joined by commas without spaces, the comma coming before each item but the
    // first: 12 and 15 give "12,15". An empty list gives an empty string, which clears the text
    // left from the last selection.
    PMString joined;
    for (size_t i = 0; i < items.size(); ++i) {
      if (i) joined.Append(PMString(","));
      joined.Append(items[i]);
    }
    joined.SetTranslatable(kFalse);
    text->SetString(joined);
  }

  IPMUnknown* boss_;
};

// Hears the panel's tree: its selection, the palette observer's detail
// requests, and rows expanded and collapsed.
class TreeWatch : public CObserver {
 public:
  // The watch has its own logic object on the same boss. It shares no members with the panel
  // logic; the two meet through the tree's subject and the panel controller.
  explicit TreeWatch(IPMUnknown* boss) : logic_(boss) {}
  void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
    try {
      // The protocol decides what changedBy points to. Here it is passed on unread, because its
      // meaning depends on the change; under the other protocol it is taken to be a node.
      if (protocol == kTreeViewProtocol) {
        logic_.Update(theChange.Get(), changedBy);
      } else if (protocol == PMIID(IID_ITREEVIEWMGR) && changedBy) {
        // The static_cast relies on the tree sending a NodeID under this protocol, since a void
        // pointer cannot be checked. The dynamic_cast after it does check, and a node of another
        // class is left alone.
        const auto* node = static_cast<const NodeID*>(changedBy);
        const auto* path = dynamic_cast<const QZJobsTONodeID*>(node->Get());
        if (!path) return;
        if (theChange == kNodeExpandedMessage) logic_.NodeExpanded(path->GetJobID(kTrue), path->GetJobID(kFalse));
        else if (theChange == kNodeCollapsedMessage) logic_.NodeCollapsed(path->GetJobID(kTrue), path->GetJobID(kFalse));
      }
    } catch (const std::exception& error) {
      // The failure is reported here so that it does not travel back through the subject into the
      // host's broadcast and stop other observers from hearing the change.
      QZUIUtils::HandleException(error);
    }
  }

 private:
  PanelTreeLogic logic_;
};

// The observer on the panel's boss. AutoAttach and AutoDetach bracket the time the panel is shown;
// between them Update and LazyUpdate pass notifications to the palette logic, TreeWatch takes the
// tree's changes, and SelectionWatch the host's selection. State that has to last across a hide
// lives in the logic object, not in the attachments.
class QZUIJobsPaletteObserver : public CPMUnknown<IObserver> {
 public:
  explicit QZUIJobsPaletteObserver(IPMUnknown* boss)
      : CPMUnknown<IObserver>(boss),
        logic_(std::make_unique<PanelObserverLogic>(boss)),
        tree_(std::make_unique<TreeWatch>(boss)),
        selection_(this) {}
  ~QZUIJobsPaletteObserver() override = default;

  void AutoAttach() override;
  void AutoDetach() override;
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
  void LazyUpdate(ISubject* theSubject, PMIID protocol, const LazyNotificationData* data) override;

 private:
  // The host's selection, heard through the host's selection observer.
  class SelectionWatch : public ActiveSelectionObserver {
   public:
    explicit SelectionWatch(QZUIJobsPaletteObserver* owner) : owner_(owner) {}
    // The kind of selection is not looked at: any change is handed on, and the logic works out
    // what it means for the panel.
    void HandleSelectionChanged(HostSelection::Kind) override { owner_->logic_->HandleSelectionChanged(); }

   private:
    QZUIJobsPaletteObserver* owner_;
  };

  // Members are destroyed in reverse order, so selection_ goes before logic_, which it reaches
  // through its owner. Keep logic_ declared above it.
  std::unique_ptr<PanelObserverLogic> logic_;
  std::unique_ptr<TreeWatch> tree_;
  SelectionWatch selection_;
  // Attaches the tree watch to the panel's tree while the panel is shown.
  void WatchTree(bool attach);
};

void QZUIJobsPaletteObserver::WatchTree(bool attach) {
  InterfacePtr<IPanelControlData> data(this, IID_IPANELCONTROLDATA);
  // The tree is looked up at each call and not remembered. If the panel has no tree, neither
  // attaching nor detaching does anything.
  InterfacePtr<ISubject> tree(data ? data->FindWidget(kQZUIJobsTreeWidgetID, 9999) : nullptr, IID_ISUBJECT);
  if (!tree) return;
  for (PMIID protocol : {kTreeViewProtocol, PMIID(IID_ITREEVIEWMGR)}) {
    // The IsAttached test keeps a second AutoAttach without a hide between from registering the
    // watch twice, which would make it answer each tree change twice.
    if (attach && !tree->IsAttached(tree_.get(), protocol)) tree->AttachObserver(tree_.get(), protocol);
    if (!attach) tree->DetachObserver(tree_.get(), protocol);
  }
}

void QZUIJobsPaletteObserver::AutoAttach() {
  // The observer passes itself twice, as the boss to query and as the observer to attach. The
  // attachments come first, so that notifications sent by the calls further down already reach
  // Update.
  QZPaletteObserverAttachments::Attach(this, this);
  WatchTree(true);
  QZUIPreviewStrip::WatchStrip(this, true);
  selection_.AttachToSelection();
  // A panel that shows has just been given the front document's job.
  logic_->RememberFrontDocument();
  // Showing a panel never fails the host's show: a failure is reported.
  try {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    CJobsPanelUtils::CountJobs(view ? view->GetWidgetID() : -1);
    // This must come before SetMetaDataDuringAutoAttach below. The other way round, it would wipe
    // the edit that was just brought back.
    logic_->ClearAndDisableSections();
    InterfacePtr<IJobsPanelController> controller(this, IID_IJOBSPANELCONTROLLER);
    if (controller) controller->ShowBreadcrumb();
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils && utils->IsLoggedIn()) {
      // The column titles come with the panel preferences of the log-in,
      // which a panel hidden then did not hear: shown later (from the
      // Window menu), its header names its columns as any shown panel's.
      // (A panel the log-in itself shows has no filter yet: its header
      // comes with the preferences, as they arrive.)
      InterfacePtr<IQZJobsModel> model(this, IID_IQZJOBSMODEL);
      if (model && !model->GetFilterID().IsEmpty() && !model->IsNoFilterSelected())
        QZUIPanelHeader::InitializeIfBlank(this);
      if (controller) {
        controller->NotifyRefreshPreviews();
        // The pane was emptied above: an edit open when the panel was hidden
        // shows its values again.
        controller->SetMetaDataDuringAutoAttach(logic_->SavedEditJobs());
      }
    } else {
      // Without a login there are no jobs to show, so the panel gives up its name and goes through
      // a refresh that leaves it in its logged-out state.
      logic_->ClearPanelName();
      logic_->ProcessRefresh(-1);
      // Says at once, not after the count runs, how to fill the panel.
      logic_->SetJobsCount();
    }
    // Both branches come here, so automatic refresh is dealt with whether or not someone is logged
    // in. If an earlier step throws, this one is skipped and the failure reported; the attachments
    // made above stay in place.
    logic_->HandleAutoRefreshPanel();
  } catch (const std::exception& error) {
    QZUIUtils::HandleException(error);
  }
}

void QZUIJobsPaletteObserver::AutoDetach() {
  try {
    // The edit is saved before anything is detached or emptied, since Detach clears text in the
    // pane. It has its own try block, so a failed save does not keep the observer attached to a
    // hidden panel.
    logic_->SaveEditState();
  } catch (const std::exception& error) {
    QZUIUtils::HandleException(error);
  }
  selection_.DetachFromSelection();
  WatchTree(false);
  QZPaletteObserverAttachments::Detach(this, this);
  // A hidden panel keeps no previews (their files and decoded pictures).
  QZUIPreviewStrip::WatchStrip(this, false);
  // The strip is no longer watched by the time its previews are cleared, so the clearing is not
  // answered as if it were a change to a visible panel.
  QZUIPreviewStrip::ClearPreview(this);
}

void QZUIJobsPaletteObserver::LazyUpdate(ISubject*, PMIID protocol, const LazyNotificationData* data) {
  // The model's broadcasts that piled up since the last lazy update, in the
  // data's order; a failure the user retries runs the whole list again.
  if (!data || protocol != kQZMLazyBroadcastMsg) return;
  // The changed items arrive as ClassIDs and are turned into the plain message numbers the logic
  // takes. They go over as one list, so the logic can treat several broadcasts together, and an
  // empty list starts no work.
  K2Vector<int32> ids;
  for (ClassID id : data->GetChangedItems()) ids.push_back(static_cast<int32>(id.Get()));
  if (!ids.empty()) logic_->HandleBroadcastList(ids);
}

void QZUIJobsPaletteObserver::Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) {
  // Lends the subject to the logic for the length of this call. HandleWidgetEvents needs it to
  // find which widget was used, since the logic's own method is not given the subject.
  logic_->lastWidget_ = theSubject;
  logic_->HandleSelectionUpdate(theChange, protocol, changedBy);
  logic_->lastWidget_ = nullptr;
}

}  // namespace

// --- the attachments ---

InterfacePtr<ISubject> QueryModelSubject(IPMUnknown* boss) {
  // A boss with its own jobs model broadcasts the model's changes through its own subject. A boss
  // without one listens to the workspace's. Attach and Detach both ask here, so the boss must give
  // the same answer on both occasions.
  InterfacePtr<IQZJobsModel> model(boss, IID_IQZJOBSMODEL);
  if (model) return InterfacePtr<ISubject>(boss, IID_ISUBJECT);
  return QueryWorkspaceSubject();
}

// The list is built at the first call and then shared. Attach and Detach both run through it, so a
// protocol added here is also detached again. The same holds for the three lists below.
const std::vector<PMIID>& QZPaletteObserverAttachments::ModelProtocols() {
  static const std::vector<PMIID> protocols = {PMIID(IQZJobsModel::kJobsModelChangedMsg),
                                               kQZMTransferProgressMsg,
                                               kQZMPanelNotificationMsg,
                                               kQZMPanelPreferencesChangedMsg,
                                               kQZMSelectJobsMsg,
                                               PMIID(kQZMNewJobAssignmentsMsg),
                                               PMIID(QZPaletteObserverLogic::kRefreshDocumentPanelProtocol)};
  return protocols;
}

const std::vector<PMIID>& QZPaletteObserverAttachments::WorkspaceProtocols() {
  // Transfer progress and panel notifications stand in the model's list as well, because they can
  // be sent from the panel's own subject or from the workspace's.
  static const std::vector<PMIID> protocols = {kQZMTransferProgressMsg, kQZMPanelNotificationMsg, kQZMAutoRefreshMsg,
                                               kQZMSaveJobEditMsg};
  return protocols;
}

const std::vector<PMIID>& QZPaletteObserverAttachments::LazyWorkspaceProtocols() {
  // Kept apart from the list above because these are attached with AttachLazyObserver. They arrive
  // gathered in LazyUpdate, not one by one in Update.
  static const std::vector<PMIID> protocols = {kQZMLazyBroadcastMsg};
  return protocols;
}

// Pairs each widget with the protocol its kind reports under: boolean data for buttons, text data
// for the day, month and year fields, the list controller for dropdowns, and their own protocols
// for the check box and the splitter. A widget listed with the wrong protocol is attached without
// error but its changes never reach this observer.
const std::vector<std::pair<WidgetID, PMIID>>& QZPaletteObserverAttachments::WidgetProtocols() {
  static const std::vector<std::pair<WidgetID, PMIID>> widgets = {
      {kQZUIPanelQuietButton1WidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUIPanelQuietButton2WidgetID, IID_IBOOLEANCONTROLDATA}, {kQZUIClearSearchWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUIPanelQuietButton3WidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUIPanelQuietButton4WidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUIExpandPreviewsWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUICollapsePreviewsWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUIExpandMetaDataWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUICollapseMetaDataWidgetID, IID_IBOOLEANCONTROLDATA}, {kQZUIExpandNotesWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUICollapseNotesWidgetID, IID_IBOOLEANCONTROLDATA}, {kQZUICancelNoteWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUIAddNoteWidgetID, IID_IBOOLEANCONTROLDATA}, {qzdetail::kEditMetaDataWidgetID, IID_IBOOLEANCONTROLDATA},
      {qzdetail::kSaveMetaDataWidgetID, IID_IBOOLEANCONTROLDATA},
      {qzdetail::kCancelMetaDataWidgetID, IID_IBOOLEANCONTROLDATA},
      {qzdetail::kChooseWorkingFileWidgetID, IID_IBOOLEANCONTROLDATA},
      {qzpalette::kRefreshPanelWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUICMDChooseFileWidgetID, IID_IBOOLEANCONTROLDATA}, {kQZUICMDDayWidgetID, IID_ITEXTCONTROLDATA},
      {kQZUICMDMonthWidgetID, IID_ITEXTCONTROLDATA}, {kQZUICMDYearWidgetID, IID_ITEXTCONTROLDATA},
      {kQZUIPanelQuietButton5WidgetID, IID_IBOOLEANCONTROLDATA},
      {qzdetail::kAssigneeWidgetID, IID_IDROPDOWNLISTCONTROLLER},
      {kQZUIMetaDataChoiceWidgetID, IID_IDROPDOWNLISTCONTROLLER},
      {qzdetail::kStatusWidgetID, IID_IDROPDOWNLISTCONTROLLER},
      {kQZUIMediaTypeCheckWidgetID, IID_ITRISTATECONTROLDATA}, {qzdetail::kEditNameWidgetID, IID_IBOOLEANCONTROLDATA},
      {qzdetail::kSaveNameWidgetID, IID_IBOOLEANCONTROLDATA},
      {qzdetail::kCancelNameWidgetID, IID_IBOOLEANCONTROLDATA}, {kQZUINewJobWidgetID, IID_IBOOLEANCONTROLDATA},
      {kQZUIDetailSplitterWidgetID, IID_ISPLITTERPANELCONTROLDATA}};
  return widgets;
}

// Attaches to the model first, then the widgets, the panel and the workspace. Each missing part
// ends the work, so a boss without panel data hears its model and nothing else. Detach follows the
// same order with the same exits, and the two must be changed together.
void QZPaletteObserverAttachments::Attach(IPMUnknown* boss, IObserver* observer) {
  InterfacePtr<ISubject> model = QueryModelSubject(boss);
  if (!model) return;
  for (PMIID protocol : ModelProtocols()) model->AttachObserver(observer, protocol);
  InterfacePtr<IPanelControlData> data(boss, IID_IPANELCONTROLDATA);
  if (!data) return;
  for (const auto& [id, protocol] : WidgetProtocols()) {
    InterfacePtr<ISubject> subject(data->FindWidget(id, 9999), IID_ISUBJECT);
    // Widgets the panel does not have give a null subject and are passed over, so one list can
    // serve panels with different contents. The IsAttached test prevents a double attachment,
    // which would run a button's action twice for one click.
    if (subject && !subject->IsAttached(observer, protocol)) subject->AttachObserver(observer, protocol);
  }
  // For a boss with its own jobs model this is the same subject that the model's protocols were
  // attached to above. The protocols differ, so each has to be attached and detached separately.
  InterfacePtr<ISubject> panel(boss, IID_ISUBJECT);
  if (!panel) return;
  panel->AttachObserver(observer, kQZUIControlViewProtocol);
  panel->AttachObserver(observer, kQZUIJobsPanelProtocol);
  // The panel controller tells a collapse of the notes under the host's
  // widget protocol.
  panel->AttachObserver(observer, PMIID(QZPaletteObserverLogic::kPanelChangeProtocol));
  InterfacePtr<ISubject> workspace = QueryWorkspaceSubject();
  if (!workspace) return;
  for (PMIID protocol : WorkspaceProtocols()) workspace->AttachObserver(observer, protocol);
  for (PMIID protocol : LazyWorkspaceProtocols()) workspace->AttachLazyObserver(observer, protocol);
}

void QZPaletteObserverAttachments::Detach(IPMUnknown* boss, IObserver* observer) {
  InterfacePtr<ISubject> model = QueryModelSubject(boss);
  if (!model) return;
  for (PMIID protocol : ModelProtocols()) model->DetachObserver(observer, protocol);
  InterfacePtr<IPanelControlData> data(boss, IID_IPANELCONTROLDATA);
  if (!data) return;
  for (const auto& [id, protocol] : WidgetProtocols()) {
    InterfacePtr<ISubject> subject(data->FindWidget(id, 9999), IID_ISUBJECT);
    if (subject) subject->DetachObserver(observer, protocol);
  }
  InterfacePtr<ISubject> panel(boss, IID_ISUBJECT);
  if (!panel) return;
  panel->DetachObserver(observer, kQZUIControlViewProtocol);
  panel->DetachObserver(observer, kQZUIJobsPanelProtocol);
  panel->DetachObserver(observer, PMIID(QZPaletteObserverLogic::kPanelChangeProtocol));
  // Unlike in Attach, a missing workspace does not end the method, because the texts below still
  // have to be emptied.
  if (InterfacePtr<ISubject> workspace = QueryWorkspaceSubject()) {
    for (PMIID protocol : WorkspaceProtocols()) workspace->DetachObserver(observer, protocol);
    for (PMIID protocol : LazyWorkspaceProtocols()) workspace->DetachLazyObserver(observer, protocol);
  }
  // The count, the note being typed and the breadcrumb are emptied as the panel hides, so the next
  // show does not start with old text. AutoAttach asks for the count and the breadcrumb again.
  for (WidgetID id : {qzpalette::kJobsCountWidgetID, qzpalette::kNoteEditWidgetID, qzpalette::kBreadcrumbWidgetID}) {
    InterfacePtr<ITextControlData> text(data->FindWidget(id, 9999), IID_ITEXTCONTROLDATA);
    if (text) text->SetString(PMString());
  }
}

// Ties the class to its implementation ID, by which the host creates it on the panel's boss. The
// class is in an unnamed namespace, so this line has to stay in the same file.
CREATE_PMINTERFACE(QZUIJobsPaletteObserver, kQZUIJobsPaletteObserverImpl)
