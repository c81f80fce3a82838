// The UI plug-in's action component: the host hands it every menu, context
// menu and shortcut action of the plug-in and the host actions the workflow
// takes over, with the invoking widget. The dispatch itself lives in
// QZUIActionDispatch; the component answers its hooks through the host and
// the model's interfaces.
#include <string>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "HostLayoutView.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IDataBase.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIRouteArticlesMenuData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZActiveDocumentActions.h"
#include "QZCopyWithoutLink.h"
#include "QZHostPassThrough.h"
#include "QZJobActions.h"
#include "QZLayoutUpdates.h"
#include "QZPanelActions.h"
#include "QZSessionActions.h"
#include "QZStoryActions.h"
#include "QZUIActionHandlers.h"
#include "QZUIEnablingRules.h"
#include "QZServices.h"
#include "QZUIActionDispatch.h"
#include "QZUIActionIDs.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

constexpr PMIID kPanelControllerIID{IID_IJOBSPANELCONTROLLER};
constexpr int32 kRenameWorkingFileDialogRsrcID = kQZUIRenameWorkingFileDialogRsrcID;
const char* const kDocumentationURL = "https://www.quzara.com/documentation";

// The route-articles menu record of the host's front document; empty without
// a front document.
InterfacePtr<IQZUIRouteArticlesMenuData> FrontRouteArticlesMenuData() {
  InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>();
  if (!layout) return InterfacePtr<IQZUIRouteArticlesMenuData>();
  const UIDRef front = layout->GetFrontDocument();
  if (!front.GetDataBase()) return InterfacePtr<IQZUIRouteArticlesMenuData>();
  return InstantiateInterface<IQZUIRouteArticlesMenuData>(front);
}

}  // namespace

const QZUIActionHandlers& QZComponentActionHandlers() {
  using Call = QZUIActionCall;
  static const QZUIActionHandlers table = {
      {"ShowDocumentation", [](const Call&) { QZUIUtils::ShowURL(PMString(kDocumentationURL)); }},
      {"ShowAboutDialog",
       [](const Call&) {
         CJobsUIUtils::ShowDialog(kQZUIAboutDialogRsrcID, static_cast<IControlView*>(nullptr), PMString(), 0);
       }},
      {"ShowChangePasswordDialog",
       [](const Call&) {
         CJobsUIUtils::ShowDialog(kQZUIChangePasswordDialogRsrcID, static_cast<IControlView*>(nullptr), PMString(), 0);
       }},
      {"ShowSendLogDialog",
       [](const Call&) {
         CJobsUIUtils::ShowDialog(kQZUISendLogDialogRsrcID, static_cast<IControlView*>(nullptr), PMString(), 0);
       }},
      {"ShowRenameWorkingFileDialog",
       [](const Call& c) { CJobsUIUtils::ShowDialog(kRenameWorkingFileDialogRsrcID, c.panelView, PMString(), 0); }},
      {"ShowManageFilters",
       [](const Call&) {
         InterfacePtr<IQZUtils> utils(QZServices::Utils());
         if (utils) QZUIUtils::ShowURL(utils->GetManageFiltersURL());
       }},
      {"ShowOrHideActiveDocumentFilterPanel",
       [](const Call&) { CJobsPanelUtils::ShowOrHideActiveDocumentFilterPanel(); }},
      {"HandleRouteArticle",
       [](const Call& c) { QZRunRouteArticle(c.actionID, FrontRouteArticlesMenuData(), c.panelView, c.widget); }},
      {"CopyWithoutLink", [](const Call&) { QZRunCopyWithoutLink(); }},
  };
  return table;
}

namespace {

class QZUIActionComponent : public CActionComponent {
 public:
  explicit QZUIActionComponent(IPMUnknown* boss) : CActionComponent(boss) {}

  void UpdateActionStates(IActiveContext* context, IActionStateList* list, GSysPoint point,
                          IPMUnknown* widget) override {
    fPanelView = GetPanelControllView(widget);
    QZUpdatePluginActionStates(fPanelView, context, list, point, widget);
  }

  void DoAction(IActiveContext* context, ActionID actionID, GSysPoint, IPMUnknown* widget) override;

  // The widget's own view when it carries the panel controller, else the
  // nearest enclosing widget that does; borrowed, nullptr when none does.
  static IControlView* GetPanelControllView(IPMUnknown* widget) {
    if (!widget) return nullptr;
    InterfacePtr<IJobsPanelController> own(widget, kPanelControllerIID);
    if (own) return InterfacePtr<IControlView>(widget, IID_ICONTROLVIEW).get();
    InterfacePtr<IPMUnknown> above(HostWidgets::QueryParentFor(widget, kPanelControllerIID));
    if (!above) return nullptr;
    return InterfacePtr<IControlView>(above.get(), IID_ICONTROLVIEW).get();
  }
  IControlView* GetValidPanelControllView() const { return fPanelView; }

 private:
  IControlView* fPanelView = nullptr;  // borrowed: the panel outlives the action
};

// The dispatch's hooks, answered through the host and the model.
class HostActionDispatch : public QZUIActionDispatch {
 public:
  HostActionDispatch(QZUIActionComponent* component, IActiveContext* context)
      : fComponent(component), fContext(context) {}

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    QZUIUtils::LogInfo(PMString("QZUIActionComponent"), PMString(method), text);
  }
  bool IsLoggedIn() override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    return utils && utils->IsLoggedIn();
  }
  bool HasFrontDocument() override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs && !(docs->GetFrontDocRef() == kInvalidUIDRef);
  }
  PMString GetFrontDocJobID() override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs ? docs->GetFrontDocJobID() : PMString();
  }
  PMString GetFrontDocLabel(const PMString& key) override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return docs ? docs->GetScriptTagValue(docs->GetFrontDocRef(), key) : PMString();
  }
  bool IsFrontDocReadOnly() override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (!docs) return false;
    const UIDRef front = docs->GetFrontDocRef();
    return !(front == kInvalidUIDRef) && (docs->IsReadOnlyDocument(front) || docs->HasReadOnlyTag(front));
  }
  PMString GetActiveInCopyJobID() override {
    const K2Vector<PMString> jobs = QZUIUtils::GetActiveIncopyJobID(kInvalidUIDRef);
    return jobs.empty() ? PMString() : jobs[0];
  }
  // An article item of the front layout's route-articles menu: the layout
  // recorded a job under the action when it built the menu.
  bool IsRouteArticleMenuAction(ActionID actionID) override {
    InterfacePtr<IQZUIRouteArticlesMenuData> data(FrontRouteArticlesMenuData());
    return data && !data->GetJobIDForActionID(actionID).IsEmpty();
  }
  void DoActualAction(ClassID classID, ActionID actionID) override {
    if (IsLoggedIn()) LogInfo("DoActualAction", PMString());
    InterfacePtr<IActionComponent> host(CreateObject2<IActionComponent>(classID, IID_IACTIONCOMPONENT));
    if (host) host->DoAction(fContext, actionID, GSysPoint(), nullptr);
  }
  void DoPerformAction(ClassID classID, ActionID actionID) override {
    QZPerformWithPDFStyle(classID, fContext, actionID);
  }
  void SetOutputInProgress(bool running) override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (docs) docs->SetOutputInProgress(running ? kTrue : kFalse);
  }
  bool DownloadPlacedAssets(const PMString& jobID, int32 option) override {
    return CJobsUIUtils::DownloadPlacedAssets(jobID, option) != 0;
  }
  bool AskDownloadPlacedJob(int32 option) override { return CJobsUIUtils::GetUserOption(option) != kFalse; }
  bool CanDownloadPlacedJob(IPMUnknown*) override {
    // A jobs controller with a model, exactly one selected page item, and a
    // job placed in it.
    InterfacePtr<IQZJobsController> controller;
    if (IControlView* view = fComponent->GetValidPanelControllView())
      controller = InterfacePtr<IQZJobsController>(view, IID_IQZJOBSCONTROLLER);
    if (!controller) controller = QueryWorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    if (!controller || !InterfacePtr<IQZJobsModel>(controller.get(), IID_IQZJOBSMODEL)) return false;
    const UIDList items = QZUIUtils::GetSelectedItems();
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return items.Length() == 1 && docs && !docs->GetFrameJobID(items.GetRef(0)).IsEmpty();
  }
  void ConvertWebLinksToLocal() override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (docs) docs->CovertWebLinkToLocalLinks();
  }
  void ConvertToWebLinks(const PMString& jobID) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->ConvertToWebLinks(jobID);
  }
  void WithdrawDocument() override { QZWithdrawFrontDocument(); }
  void UpdateModifiedLinks() override { QZUpdateModifiedLinksOfFrontDocument(); }
  void CloseFrontDocumentWithoutSaving() override { QZCloseFrontDocumentWithoutSaving(); }
  // The UI's handling: an expired session offers the renew-login dialog and
  // answers true once the user logged in again, so the action runs again.
  // (The model's own handling only reports, later, and never repeats.)
  bool HandleException(const std::exception& error) override { return QZUIUtils::HandleException(error) != kFalse; }
  void RefreshPanels() override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils) utils->RefreshPanels();
  }
  int32 ValidateNoteEdit() override {
    // Non-zero when the user keeps writing a note in the panel.
    InterfacePtr<IJobsPanelController> panel(PanelController());
    return CJobsPanelUtils::ValidateNoteEdit(panel, kQZUIPanelNotesWidgetID) ? 1 : 0;
  }
  void RunHandler(const char* handler, ActionID actionID, IPMUnknown* widget) override {
    const QZUIActionCall call{actionID, fComponent->GetValidPanelControllView(), widget};
    // Every handler of the dispatch table is in the table of handlers (a
    // test holds them to it): a name that is not is a fault of the tables.
    if (!QZUIRunActionHandler(QZUIAllActionHandlers(), handler, call))
      QZUIUtils::LogError(PMString("QZUIActionComponent"), PMString(handler), PMString("no such handler"));
  }

 private:
  IJobsPanelController* PanelController() const {
    IControlView* view = fComponent->GetValidPanelControllView();
    return view ? static_cast<IJobsPanelController*>(view->QueryInterface(kPanelControllerIID)) : nullptr;
  }

  QZUIActionComponent* fComponent;
  IActiveContext* fContext;
};

void QZUIActionComponent::DoAction(IActiveContext* context, ActionID actionID, GSysPoint, IPMUnknown* widget) {
  fPanelView = GetPanelControllView(widget);
  HostActionDispatch dispatch(this, context);
  dispatch.DoAction(actionID, widget);
}

}  // namespace

CREATE_PMINTERFACE(QZUIActionComponent, kQZUIActionComponentImpl)
