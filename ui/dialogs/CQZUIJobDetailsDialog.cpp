// The job-details dialog's frame: its creator and panel creators, the panel
// switcher (the links panel only while there are links to show), the panel
// list's rows, the observer that closes the dialog on the close-dialog
// notification, the controller that confirms it, and the entry points that
// open it.
#include <exception>

#include "QZCloseDialogWatch.h"
#include "CGenericJobDialogController.h"
#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "CQZUIJobDetailsDlgData.h"
#include "CTreeViewWidgetMgr.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IBoolData.h"
#include "IDialogMgr.h"
#include "IDocumentCommands.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "IResponder.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "IWidgetParent.h"
#include "ListTreeViewAdapter.h"
#include "QZJobDetailsConfirmation.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialogIDs.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
// Create gets the dialog from the registered creator, writes type, job, parent, frame and working
// file into the dialog's data and then has the switcher show the metadata panel; Run opens it and
// returns whether it was confirmed. A dialog opened by the job operations is filled by the writer
// registered near the end instead. The data on the dialog's boss is the shared state: switcher and
// panel list read its links, the controller its type and working file. On OK the controller passes
// itself to QZJobDetailsConfirmation as the set of steps to call back.
constexpr const char* kControllerName = "CQZUIJobDetailsDialogController";

// The dialog's data found from any widget of the dialog (borrowed through
// the returned pointer), nil outside one.
InterfacePtr<IQZUIJobDetailsDlgData> DataAbove(const IPMUnknown* widget) {
  // The widget's own boss is asked first and its parents only after that, so the same call serves
  // the dialog panel and a widget deep inside it.
  InterfacePtr<IQZUIJobDetailsDlgData> own(const_cast<IPMUnknown*>(widget), IID_IQZUIJOBDETAILSDLGDATA);
  if (own) return own;
  // QueryParentFor hands over a counted reference; the InterfacePtr takes it and releases it
  // later.
  return InterfacePtr<IQZUIJobDetailsDlgData>(
      HostWidgets::QueryParentFor<IQZUIJobDetailsDlgData>(widget, IID_IQZUIJOBDETAILSDLGDATA));
}

// --- creators ---------------------------------------------------------------

class CQZUIJobDetailsDialogService : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("job details dialog"); }
  // Create asks the registry for a provider under this same service ID. If the two differ, no
  // creator is found and Create returns null.
  ServiceID GetServiceID() const override { return kDialogCreatorService; }
};
CREATE_PMINTERFACE(CQZUIJobDetailsDialogService, kQZUIJobDetailsDialogServiceImpl)

class CQZUIJobDlgPanelService : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("job details panels"); }
  // Create gives this ID to the switcher through SetDialogServiceID; it ties the two panel
  // creators to this dialog, so both places must change together.
  ServiceID GetServiceID() const override { return kQZUIJobDetailsPanelService; }
};
CREATE_PMINTERFACE(CQZUIJobDlgPanelService, kQZUIJobDlgPanelServiceImpl)

class CQZUIJobDetailsDialogCreator : public CDialogCreator {
 public:
  using CDialogCreator::CDialogCreator;
  // Null when there is no dialog manager. Create then finds no data and returns the null, for
  // which Run answers kFalse.
  IDialog* CreateDialog() override {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    return mgr ? mgr->CreateNewDialog(RsrcSpec{0, kQZUIPluginID, 0x56494557, kQZUIJobDetailsDialogRsrcID}) : nullptr;
  }
  int32 GetOrderedPanelsRsrcID() const override { return kQZUIJobDetailsPanelOrderRsrcID; }
  // The plug-in's ordered panel list: the dialog's bosses lie outside the
  // range the host reads a class's plug-in from.
  K2Vector<ClassID> GetOrderedPanelIDs() const override {
    K2Vector<ClassID> order;
    // The metadata panel has to stay first: SwitchDialogPanel falls back to index 0 while the
    // links panel is disabled, and with the order reversed it would show the very panel it means
    // to avoid.
    order.push_back(kQZUIJobDlgMetaDataPanelCreatorBoss);
    order.push_back(kQZUIJobDlgLinksPanelCreatorBoss);
    return order;
  }
};
CREATE_PMINTERFACE(CQZUIJobDetailsDialogCreator, kQZUIJobDetailsDialogCreatorImpl)

class CQZUIJobDlgMetaDataPanelCreator : public CPanelCreator {
 public:
  using CPanelCreator::CPanelCreator;
  int32 GetPanelRsrcID() const override { return kQZUIJobDlgMetaDataPanelRsrcID; }
  PluginID GetPanelPluginID() const override { return kQZUIPluginID; }
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataPanelCreator, kQZUIJobDlgMetaDataPanelCreatorImpl)

class CQZUIJobDlgLinksPanelCreator : public CPanelCreator {
 public:
  using CPanelCreator::CPanelCreator;
  int32 GetPanelRsrcID() const override { return kQZUIJobDlgLinksPanelRsrcID; }
  PluginID GetPanelPluginID() const override { return kQZUIPluginID; }
};
CREATE_PMINTERFACE(CQZUIJobDlgLinksPanelCreator, kQZUIJobDlgLinksPanelCreatorImpl)

// --- switcher, panel list ------------------------------------------------

class CQZUIJobDetailsDialogSwitcher : public CSelectableDialogSwitcher {
 public:
  using CSelectableDialogSwitcher::CSelectableDialogSwitcher;
  // While the working file has no unmanaged links every switch shows the
  // metadata panel.
  void SwitchDialogPanel(int32 index, bool16 selectRow, bool16 notify) override {
    // With no unmanaged links a request for index 1 becomes 0. The test below therefore asks the
    // base for the current index and does not trust the one passed in.
    CSelectableDialogSwitcher::SwitchDialogPanel(IsLinkPanelDisabled() ? 0 : index, selectRow, notify);
    // A panel is filled as it shows: the links panel from the links the
    // dialog knows now.
    if (GetPanelWidgetID(GetCurrentPanelIndex()) != kQZUIJobDlgLinksPanelWidgetID) return;
    // This happens at every switch to the links panel, not just the first, and with a null
    // context, so that panel's controller must cope without one.
    InterfacePtr<IDialogController> links(GetDialogPanel(GetCurrentPanelIndex()), IID_IDIALOGCONTROLLER);
    if (links) links->InitializeDialogFields(nullptr);
  }
  void SwitchDialogPanelByID(WidgetID panelWidgetID) override {
    const int32 index = GetPanelIndex(panelWidgetID);
    // A panel that is not among the loaded ones has a negative index and leads to the first panel.
    // The row is selected too, so that the list agrees with the panel shown.
    SwitchDialogPanel(index < 0 ? 0 : index, kTrue, kFalse);
  }
  // The panels' rows come from the list's tree-view adapter; the string
  // operations only keep the count of rows added and removed.
  void LoadDialogPanels() override {
    if (fPanelsLoaded) {
      CSelectableDialogSwitcher::LoadDialogPanels();
      return;
    }
    // Set before the base call, so that a call coming back in during loading takes the short path
    // above and does not start a second first load.
    fPanelsLoaded = true;
    CSelectableDialogSwitcher::LoadDialogPanels();
    // Has to follow the load: the list's adapter counts the switcher's panels, and before the load
    // there would be none to count.
    RebuildList();
  }
  void SelectionWidgetAddString(const PMString&, int32, bool16, bool16) override { ++fRowCount; }
  void SelectionWidgetRemoveString(int32, bool16, bool16) override {
    if (fRowCount > 0) --fRowCount;
  }
  int32 SelectionWidgetLength() override { return fRowCount; }
  // A cleared list has no rows: the count starts again with the rows added.
  void SelectionWidgetClear(bool16, bool16) override {
    // Reset before the tree is touched, so that the rows added afterwards are counted from 0 and
    // not on top of the old ones.
    fRowCount = 0;
    if (InterfacePtr<ITreeViewMgr> rows(FindDialogWidget(kSelectableDialogListWidgetID), IID_ITREEVIEWMGR); rows)
      rows->ClearTree(kTrue);
    RebuildList();
  }
  PMString SelectionWidgetGetString(int32 index) override {
    // A widget ID of 0 marks an index that has no panel; the name is then empty.
    IControlView* panel = GetPanelWidgetID(index) != 0 ? GetDialogPanel(index) : nullptr;
    InterfacePtr<ITextControlData> name(panel, IID_ITEXTCONTROLDATA);
    PMString text = name ? name->GetString() : PMString();
    // The panel's text may be a string key, so it is translated in this copy, which leaves the
    // panel's own text as it is.
    text.Translate();
    return text;
  }

  // The links panel is InDesign's: the text editor never shows it.
  bool IsLinkPanelDisabled() const {
    if (!CJobFileManager::GetApplicationName().Contains("indesign")) return true;
    InterfacePtr<IQZUIJobDetailsDlgData> data = DataAbove(this);
    // Only a known and empty set of links disables the panel here; when no data is found the
    // answer is false.
    return data && data->GetUnManagedLinks().empty();
  }
 private:
  void RebuildList() {
    // ChangeRoot makes the tree ask its adapter for the items again, so the rows follow the panels
    // the switcher has at that moment.
    if (InterfacePtr<ITreeViewMgr> rows(FindDialogWidget(kSelectableDialogListWidgetID), IID_ITREEVIEWMGR); rows)
      rows->ChangeRoot(kFalse);
  }
  // Rows added less rows removed since the last clear, kept from going below 0: two added and one
  // removed give 1. SelectionWidgetLength reports this number, not the tree's own.
  int32 fRowCount = 0;
  bool fPanelsLoaded = false;
};
CREATE_PMINTERFACE(CQZUIJobDetailsDialogSwitcher, kQZUIJobDetailsDialogSwitcherImpl)

ISelectableDialogSwitcher* SwitcherOf(const IPMUnknown* widget) {
  InterfacePtr<IControlView> view(const_cast<IPMUnknown*>(widget), IID_ICONTROLVIEW);
  IControlView* root = view.get();
  // Climbs until a view has no parent, so that FindSwitcher starts at the top wherever in the
  // dialog the widget sits. A widget without a control view gives null.
  while (root) {
    IControlView* parent = HostWidgets::GetParentWidget(root);
    if (!parent) break;
    root = parent;
  }
  return root ? HostSelectableDialogs::FindSwitcher(root) : nullptr;
}

// Gives the list one row per loaded panel, so that a row's number is also its panel's index;
// ApplyDataToWidget depends on that. Without a switcher the list is empty.
class CQZUIJobDetailsDlgTreeViewAdapter : public ListTreeViewAdapter {
 public:
  using ListTreeViewAdapter::ListTreeViewAdapter;
  int32 GetNumListItems() const override {
    ISelectableDialogSwitcher* switcher = SwitcherOf(this);
    return switcher ? switcher->GetNumDialogPanels() : 0;
  }
};
CREATE_PMINTERFACE(CQZUIJobDetailsDlgTreeViewAdapter, kQZUIJobDetailsDlgTreeViewAdapterImpl)

class CQZUIJobDetailsDlgTreeViewWidgetMgr : public CTreeViewWidgetMgr {
 public:
  explicit CQZUIJobDetailsDlgTreeViewWidgetMgr(IPMUnknown* boss) : CTreeViewWidgetMgr(boss, 0) {}
  void RegisterStyles() override {
    RegisterStyleWidget(kQZUIJobDetailsListRowRsrcID, kQZUIJobDetailsListRowRsrcID, kQZUIPluginID);
  }
  // The list is flat, so no row is indented.
  PMReal GetIndentForNode(const NodeID&) const override { return 0; }
  bool16 ApplyDataToWidget(const NodeID& node, IPanelControlData* row, int32) const override {
    // The node's number is the panel index: node 0 asks the switcher for panel 0 and shows that
    // panel's text as the row's name.
    const auto* item = NodeIDCast<IntNodeID>(node);
    ISelectableDialogSwitcher* switcher = SwitcherOf(this);
    // The answer is kTrue even when nothing could be filled in; the row is then left as it was.
    if (!item || !switcher || !row) return kTrue;
    const WidgetID panelID = switcher->GetPanelWidgetID(item->Get());
    if (panelID == 0) return kTrue;
    InterfacePtr<ITextControlData> name(switcher->GetDialogPanel(item->Get()), IID_ITEXTCONTROLDATA);
    SetNodeName(row, HostUI::ShownText(name ? name->GetString() : PMString()), kQZUIJobDetailsListRowNameWidgetID);
    // The links row is hidden or greyed only here, while its data is applied. After the set of
    // links changes, the row keeps its old state until the tree applies the data again.
    if (panelID == kQZUIJobDlgLinksPanelWidgetID) ProcessLinksPanel(row);
    return kTrue;
  }

 private:
  // The links row: only in InDesign, and enabled only while there are links.
  void ProcessLinksPanel(IPanelControlData* row) const {
    InterfacePtr<IControlView> view(row, IID_ICONTROLVIEW);
    if (!view) return;
    // Outside InDesign the row is disabled as well as hidden, and the links are not looked at.
    if (!CJobFileManager::GetApplicationName().Contains("indesign")) {
      view->Hide();
      view->Disable();
      return;
    }
    view->Show();
    InterfacePtr<IQZUIJobDetailsDlgData> data = DataAbove(this);
    // Missing data counts as no links, so the row stays disabled until the data is there and lists
    // at least one.
    const bool links = data && !data->GetUnManagedLinks().empty();
    if (links) view->Enable(); else view->Disable();
  }
};
CREATE_PMINTERFACE(CQZUIJobDetailsDlgTreeViewWidgetMgr, kQZUIJobDetailsDlgTreeViewWidgetMgrImpl)

// --- observer ---------------------------------------------------------------

class CQZUIJobDetailsDialogObserver : public CSelectableDialogObserver {
 public:
  using CSelectableDialogObserver::CSelectableDialogObserver;
  void AutoAttach() override {
    CSelectableDialogObserver::AutoAttach();
    // Needs its counterpart in AutoDetach: a watch still attached after the dialog is gone would
    // notify an observer that no longer exists.
    fCloseWatch.Attach(this);
  }
  void AutoDetach() override {
    CSelectableDialogObserver::AutoDetach();
    fCloseWatch.Detach(this);
  }
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    // Tested before the base class sees the message; a close notification ends here and is not
    // handled as a widget change.
    if (QZCloseDialogWatch::IsClose(protocol)) {
      CloseDialog(kFalse);
      return;
    }
    CSelectableDialogObserver::Update(theChange, theSubject, protocol, changedBy);
  }

 private:
  QZCloseDialogWatch fCloseWatch;
};
CREATE_PMINTERFACE(CQZUIJobDetailsDialogObserver, kQZUIJobDetailsDialogObserverImpl)

// --- the generic job dialog controller, by itself ---------------------------

class CQZUIGenericJobDialogController : public CGenericJobDialogController {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;
};
// The subclass adds nothing. It gives the shared controller an implementation ID, so that a boss
// can use the base behaviour alone.
CREATE_PMINTERFACE(CQZUIGenericJobDialogController, kQZUIGenericJobDialogControllerImpl)

// --- controller -------------------------------------------------------------

const char* JobDetailsDialogDefaultButtonKey(const IQZUIJobDetailsDlgData* data) {
  // Check-in is tested before new job, and whatever is neither gets the save label. The pointer is
  // used unchecked, so the caller must make sure there is data, as InitializeDialogFields does.
  if (data->IsCheckInFunctionType()) return "0x1aa100kQZUIJobDetailsCheckInButtonKey";
  if (data->IsNewJobFunctionType()) return "0x1aa100kQZUIJobDetailsCreateButtonKey";
  return "0x1aa100kQZUIJobDetailsSaveButtonKey";
}

// Plays two parts: the host's controller for the dialog and, through private inheritance, the
// steps the confirmation calls back. Being private, the conversion to QZJobDetailsSteps works only
// inside this class, as in ValidateDialogFields.
class CQZUIJobDetailsDialogController : public CGenericJobDialogController, private QZJobDetailsSteps {
 public:
  using CGenericJobDialogController::CGenericJobDialogController;

  void InitializeDialogFields(IActiveContext*) override {
    QZUIUtils::LogInfo(kControllerName, "InitializeDialogFields", "");
    // Run returns this flag after the dialog closes. Clearing it at opening keeps a confirmation
    // from an earlier showing from being reported again after a cancel.
    SetFlag(IID_IQZUIDIALOGAPPLIEDDATA, kFalse);
    // The default button names what it does with the job, not "OK".
    InterfacePtr<IQZUIJobDetailsDlgData> data(this, IID_IQZUIJOBDETAILSDLGDATA);
    if (data) SetTextControlData(kOKButtonWidgetID, PMString(JobDetailsDialogDefaultButtonKey(data.get()), PMString::kTranslateDuringCall));
  }
  WidgetID ValidateDialogFields(IActiveContext* context) override {
    // Kept before the confirmation starts, because ValidatePanel and ApplyPanel are called back
    // without a context and pass this one on to the panels.
    fContext = context;
    return QZJobDetailsConfirmation::Validate(*this);
  }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override {
    QZUIUtils::LogInfo(kControllerName, "ApplyDialogFields", "");
    // Only records that the dialog was confirmed. The panels are not applied from here; that goes
    // through ApplyPanel, one of the steps offered to the confirmation.
    SetFlag(IID_IQZUIDIALOGAPPLIEDDATA, kTrue);
  }
  void UserCancelled() override { SetFlag(IID_IQZUIDIALOGCANCELLEDDATA, kTrue); }

 private:
  void SetFlag(PMIID iid, bool16 value) {
    InterfacePtr<IBoolData> flag(this, iid);
    if (flag) flag->Set(value);
  }
  ISelectableDialogSwitcher* Switcher() const {
    InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
    // No climb as in SwitcherOf: the controller sits on the dialog panel itself, the view from
    // which Create starts its search too.
    return panel ? HostSelectableDialogs::FindSwitcher(panel.get()) : nullptr;
  }
  IDialogController* PanelController(int32 index) const {
    // Null has three causes: no switcher, no panel at this index, or a panel without a controller.
    // The callers below treat them alike.
    ISelectableDialogSwitcher* switcher = Switcher();
    IControlView* panel = switcher ? switcher->GetDialogPanel(index) : nullptr;
    InterfacePtr<IDialogController> controller(panel, IID_IDIALOGCONTROLLER);
    return controller.get();  // borrowed: the panel's boss keeps it
  }

  // QZJobDetailsSteps
  int32 PanelCount() override {
    ISelectableDialogSwitcher* switcher = Switcher();
    return switcher ? switcher->GetNumDialogPanels() : 0;
  }
  WidgetID PanelWidgetID(int32 index) override {
    ISelectableDialogSwitcher* switcher = Switcher();
    return switcher ? switcher->GetPanelWidgetID(index) : kInvalidWidgetID;
  }
  // The host initialises every panel it loaded when the dialog opens.
  bool16 PanelInitialized(int32 index) override { return PanelController(index) != nullptr; }
  WidgetID ValidatePanel(int32 index) override {
    IDialogController* controller = PanelController(index);
    // A panel without a controller has nothing to object to, and kInvalidWidgetID says just that;
    // any other ID names the widget at fault.
    return controller ? controller->ValidateDialogFields(fContext) : kInvalidWidgetID;
  }
  void ApplyPanel(int32 index) override {
    // The panel is told that OK was pressed, as if it were a dialog of its own.
    if (IDialogController* controller = PanelController(index))
      controller->ApplyDialogFields(fContext, kOKButtonWidgetID);
  }
  IQZUIJobDetailsDlgData* Data() override {
    InterfacePtr<IQZUIJobDetailsDlgData> data(this, IID_IQZUIJOBDETAILSDLGDATA);
    return data.get();  // borrowed: the dialog's boss keeps it
  }
  bool16 CanShowLinkWarning() override { return QZUIUtils::CanShowLinkWarning(); }
  // The answer is a widget ID: the custom message dialog's observer keeps the ID of the pressed
  // button, but keeps nothing for Cancel, which is heard as 0.
  int32 ShowLinksWarning() override {
    return QZUIUtils::ShowCustomMessageDialog(kQZUIJobDlgLinksWarningRsrcID, PMString(),
                                              PMString("0x1aa100kQZUIJobDlgLinkPanelAlertMessage"));
  }
  void ShowLinksPanel() override {
    ISelectableDialogSwitcher* switcher = Switcher();
    if (!switcher) return;
    // The switch initialises the links panel as it shows it.
    switcher->SwitchDialogPanelByID(kQZUIJobDlgLinksPanelWidgetID);
  }
  // True only if the front document is the working file and is not tied to a job yet. If the paths
  // match and there is no job tag the answer is kTrue; the same document with a tag gives kFalse.
  bool16 IsJobOfFrontDocument() override {
    IQZUIJobDetailsDlgData* data = Data();
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    if (!data || !documents || data->GetWorkingFile().IsEmpty()) return kFalse;
    const UIDRef front = documents->GetFrontDocRef();
    // With no document open there is no valid reference, so this has to come before the calls that
    // look into the document.
    if (front.GetUID() == kInvalidUID || !front.GetDataBase()) return kFalse;
    // The paths are compared as text, so the working file must be stored in the form GetPath
    // returns; another spelling of the same path does not match.
    if (documents->GetDocFile(front).GetPath() != data->GetWorkingFile().GetUTF8String()) return kFalse;
    if (documents->HasJobIDTag(front)) return kFalse;
    // Applies in InCopy only: there a document that is already a managed ICML file is ruled out
    // even without a job tag.
    if (QZUIUtils::IsIncopyApplication() && documents->IsQuzaraManagedICML(front)) return kFalse;
    return kTrue;
  }
  // Saves whichever document is in front at the moment and does not itself check that it is the
  // working file; IsJobOfFrontDocument is the test for that.
  ErrorCode SaveFrontDocument() override {
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    // A missing service is reported as a failure, so that the caller cannot take the document for
    // saved.
    if (!documents || !files) return kFailure;
    const UIDRef front = documents->GetFrontDocRef();
    documents->ManageMissingDocFile(front);
    return files->Save(front, 0);
  }
  void CloseFrontDocument() override {
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
    if (!documents || !files) return;
    // The front document is looked up again and not remembered from the save, so another document
    // brought forward in between would be the one closed.
    const UIDRef front = documents->GetFrontDocRef();
    documents->ManageMissingDocFile(front);
    files->CloseDocument(front, kTrue, 0, kFalse, 1);
  }
  void ShowSaveError() override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return;
    PMString message = utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA);
    // Without a server message nothing is shown, and the stored response is left alone.
    if (message.IsEmpty()) return;
    message.SetTranslatable(kFalse);
    // The text has already been copied into message, so the response can be cleared before the
    // dialog opens and is not reported a second time.
    utils->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
    QZUIUtils::ShowMessageDialog(PMString(), message, kQZUIMessageDialogRsrcID);
  }
  bool16 HandleException(const std::exception& failure, int32 attempt) override {
    return QZUIUtils::HandleExceptionOnce(failure, attempt);
  }

  // Null until ValidateDialogFields has run; borrowed from the host and not released here.
  IActiveContext* fContext = nullptr;
};
CREATE_PMINTERFACE(CQZUIJobDetailsDialogController, kQZUIJobDetailsDialogControllerImpl)

// The job operations open the dialog (CJobsUIUtils::OpenJobDetailsDlg) and
// hand its data over through this writer: what the dialog is for, the job,
// its parent, the frame and the working file, or an attempt the server
// refused.
const bool gDataWriter = [] {
  // Registered during static initialisation, so the writer is in place before the first dialog is
  // opened. The lambda captures nothing and depends only on its two arguments.
  CJobsUIUtils::SetJobDetailsDlgDataWriter(
      [](IControlView* dialogPanel, const CJobsUIUtils::JobDetailsDlgSetup& setup) -> bool {
        InterfacePtr<IQZUIJobDetailsDlgData> data(dialogPanel, IID_IQZUIJOBDETAILSDLGDATA);
        // The type arrives as a plain number and is cast below, so a value outside the enumeration
        // is refused before anything is written. A new type placed before the first or after the
        // last name tested here would be refused too.
        if (!data || setup.functionType < IQZUIJobDetailsDlgData::kNewJobFunction ||
            setup.functionType > IQZUIJobDetailsDlgData::kCheckInFailedFunction)
          return false;
        // The type first: what the panels load depends on it.
        data->SetFunctionType(static_cast<IQZUIJobDetailsDlgData::FunctionType>(setup.functionType));
        // Prepared data replaces the details as a whole; the single job, parent, frame and file
        // fields of the setup are then not read.
        if (setup.preparedData) {
          data->ResetJobDetails(*setup.preparedData);
          return true;
        }
        data->SetJobID(setup.jobID);
        data->SetParentJobID(setup.parentJobID);
        data->SetFrameUIDRef(setup.frame);
        data->SetWorkingFile(setup.workFile);
        return true;
      });
  return true;
}();

}  // namespace

// --- entry points -----------------------------------------------------------

namespace QZUIJobDetailsDialog {

IDialog* Create(IQZUIJobDetailsDlgData::FunctionType type, const PMString& jobID, const PMString& parentJobID,
                const UIDRef& frame, const PMString& workingFile) {
  InterfacePtr<IServiceRegistry> registry(QueryHostApplication<IServiceRegistry>());
  InterfacePtr<IPMUnknown> provider(
      registry ? registry->QueryServiceProviderByClassID(kDialogCreatorService, kQZUIJobDetailsDialogCreatorBoss)
               : nullptr);
  InterfacePtr<IDialogCreator> creator(provider.get(), IID_IDIALOGCREATOR);
  if (!creator) return nullptr;
  IDialog* dialog = creator->CreateDialog();
  IQZUIJobDetailsDlgData* data = GetData(dialog);
  // A dialog without data is returned unfilled and with no panel chosen, and a null dialog stays
  // null, so callers have to test the result.
  if (!data) return dialog;
  // The type first: what the panels load depends on it.
  data->SetFunctionType(type);
  data->SetJobID(jobID);
  data->SetParentJobID(parentJobID);
  data->SetFrameUIDRef(frame);
  data->SetWorkingFile(workingFile);
  if (ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(dialog->GetDialogPanel())) {
    // Service and widgets are set before the switch below, which looks the panel up among those of
    // this service and shows it in these widgets.
    switcher->SetDialogServiceID(kQZUIJobDetailsPanelService);
    switcher->SetSwitchWidgets(kSelectableDialogGroupWidgetID, kSelectableDialogListWidgetID,
                               kSelectableDialogTitleWidgetID);
    switcher->SwitchDialogPanelByID(kQZUIJobDlgMetaDataPanelWidgetID);
  }
  return dialog;
}

// Accepts a null dialog and returns null for it, which Create relies on. The pointer must not be
// used once the dialog is gone.
IQZUIJobDetailsDlgData* GetData(IDialog* dialog) {
  InterfacePtr<IQZUIJobDetailsDlgData> data(dialog ? dialog->GetDialogPanel() : nullptr, IID_IQZUIJOBDETAILSDLGDATA);
  return data.get();  // borrowed: the dialog's boss keeps it
}

bool16 Run(IDialog* dialog, IControlView* parentView, const PMString& title) {
  if (!dialog) return kFalse;
  // An empty title leaves the dialog with the one it already has.
  if (!title.IsEmpty()) dialog->SetTitle(title);
  dialog->Open(parentView, kTrue);
  // Read after Open returns, so the result depends on Open not returning before the dialog closes.
  // Opening clears the flag and only ApplyDialogFields sets it, so a cancelled dialog yields
  // kFalse.
  InterfacePtr<IBoolData> applied(dialog->GetDialogPanel(), IID_IQZUIDIALOGAPPLIEDDATA);
  return applied ? applied->Get() : kFalse;
}

}  // namespace QZUIJobDetailsDialog
