// Selectable dialogs driven by the scripted user: a plug-in's dialog made by
// its dialog creator with panels from its panel creators in the order the
// creator gives, switched by choosing rows of the panel list, each panel's
// controller run with the dialog's life cycle; and the host's preferences
// dialog hosting a plug-in's panel. Headless and with Qt offscreen.
#include <gtest/gtest.h>

#include "CDialogController.h"
#include "CTreeViewWidgetMgr.h"
#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IResponder.h"
#include "IServiceRegistry.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "InterfacePtr.h"
#include "ListTreeViewAdapter.h"
#include "SelectableDialogs.h"

// Compiled in one batch with other test files: its names stay its own.
namespace selectable_dialog_test {

namespace {

constexpr PluginID kPlugIn = 0x7F1000;
constexpr ServiceID kDetailsPanels = 0x7F1000;  // the dialog's panels serve the plug-in's ID
constexpr int32 kDialogRsrc = 62000;
constexpr int32 kOrderRsrc = 62200;
constexpr int32 kMetaRsrc = 62400;
constexpr int32 kLinksRsrc = 62600;
constexpr int32 kPrefsRsrc = 850;
constexpr WidgetID kMetaPanel = 0x7F1101;
constexpr WidgetID kLinksPanel = 0x7F1102;
constexpr WidgetID kPrefsPanel = 0x7F1103;
constexpr WidgetID kJobName = 0x7F1110;
constexpr WidgetID kAddNow = 0x7F1111;
constexpr WidgetID kShowTips = 0x7F1112;
constexpr WidgetID kResetPrefs = 0x7F1113;
constexpr WidgetID kSwitcherWidget = 0x7F1120;

constexpr ClassID kLinksCreatorBoss{0x7F1001};  // declared before the metadata one
constexpr ClassID kMetaCreatorBoss{0x7F1002};
constexpr ClassID kDetailsCreatorBoss{0x7F1003};
constexpr ClassID kPrefsCreatorBoss{0x7F1004};
constexpr ClassID kDetailsDialogBoss{0x7F1005};
constexpr ClassID kSwitcherBoss{0x7F1006};
constexpr ClassID kListBoss{0x7F1007};
constexpr ClassID kPanelBoss{0x7F1008};
constexpr ClassID kPrefsPanelBoss{0x7F1009};
constexpr ImplementationID kCreatorServiceImpl{0x7F1030};
constexpr ImplementationID kMetaCreatorImpl{0x7F1031};
constexpr ImplementationID kLinksCreatorImpl{0x7F1032};
constexpr ImplementationID kDetailsCreatorImpl{0x7F1033};
constexpr ImplementationID kDialogServiceImpl{0x7F1034};
constexpr ImplementationID kPrefsServiceImpl{0x7F1035};
constexpr ImplementationID kPrefsCreatorImpl{0x7F1036};
constexpr ImplementationID kPanelControllerImpl{0x7F1037};
constexpr ImplementationID kPrefsControllerImpl{0x7F1038};
constexpr ImplementationID kPrefsObserverImpl{0x7F1039};

// The steps the controllers and the preferences observer record, in call order. The list lives as
// long as the program, so SetUp clears it, and so does each pass of the preferences loop.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}
// Stands in for the stored preference. PrefsController copies it to the tick box when the panel's
// fields are initialized and writes it back only on apply. It is global, so a test must set its
// own starting value.
bool gShowTips = true;

class PanelsService : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("details panels"); }
  // Both panel creator bosses carry this provider. The test hands the same ID to the switcher with
  // SetDialogServiceID, which is what links the dialog to these two panels.
  ServiceID GetServiceID() const override { return kDetailsPanels; }
};
CREATE_PMINTERFACE(PanelsService, kCreatorServiceImpl)

class DialogService : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("details dialog"); }
  // The test finds the creator by this service together with kDetailsCreatorBoss, so the two must
  // stay paired in the boss table.
  ServiceID GetServiceID() const override { return kDialogCreatorService; }
};
CREATE_PMINTERFACE(DialogService, kDialogServiceImpl)

class PrefsService : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("preferences panel"); }
  // The preferences test passes only the panel's widget ID to the host, never a creator. This
  // service ID is what marks kPrefsCreatorBoss as offering a preferences panel.
  ServiceID GetServiceID() const override { return kPreferencesPanelService; }
};
CREATE_PMINTERFACE(PrefsService, kPrefsServiceImpl)

template <int32 rsrc>
class Creator : public CPanelCreator {
 public:
  using CPanelCreator::CPanelCreator;
  // The resource ID is a template argument, so every panel gets its own class to register while
  // the code is written once.
  int32 GetPanelRsrcID() const override { return rsrc; }
};
using MetaCreator = Creator<kMetaRsrc>;
using LinksCreator = Creator<kLinksRsrc>;
using PrefsCreator = Creator<kPrefsRsrc>;
// Each alias is bound to its own implementation ID, which the boss table then lists under
// IID_IPANELCREATOR.
CREATE_PMINTERFACE(MetaCreator, kMetaCreatorImpl)
CREATE_PMINTERFACE(LinksCreator, kLinksCreatorImpl)
CREATE_PMINTERFACE(PrefsCreator, kPrefsCreatorImpl)

class DetailsCreator : public CDialogCreator {
 public:
  using CDialogCreator::CDialogCreator;
  // Makes the dialog without opening it, so the caller can set up the switcher first. Gives null
  // when the host has no dialog manager.
  IDialog* CreateDialog() override {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    return mgr ? mgr->CreateNewDialog(RsrcSpec{0, kPlugIn, 0x56494557, kDialogRsrc}) : nullptr;
  }
  // Names the list DeclareResources gives to RegisterOrderedPanels. The two must use the same ID,
  // or the creator would point at an order nobody registered.
  int32 GetOrderedPanelsRsrcID() const override { return kOrderRsrc; }
};
CREATE_PMINTERFACE(DetailsCreator, kDetailsCreatorImpl)

// Logs its steps by the panel's name; the metadata panel refuses an empty
// job name.
class PanelController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  void InitializeDialogFields(IActiveContext*) override { Log().push_back("init " + Name()); }
  // Logs before it decides, so a refusal leaves its entry too. Returning a widget's ID refuses and
  // names the widget to go back to; kInvalidWidgetID accepts. The panel name is tested first
  // because only the metadata panel has a job name box to read.
  WidgetID ValidateDialogFields(IActiveContext*) override {
    Log().push_back("validate " + Name());
    return Name() == "Metadata" && GetTextControlData(kJobName).IsEmpty() ? kJobName : kInvalidWidgetID;
  }
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override { Log().push_back("apply " + Name()); }
  void UserCancelled() override { Log().push_back("cancel " + Name()); }

 private:
  // Reads the text of the panel this controller sits on, which is the name NamedPanel gave it. The
  // boss must therefore carry IID_ITEXTCONTROLDATA beside the controller, as kPanelBoss does.
  std::string Name() const {
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    return text->GetString().GetUTF8String();
  }
};
CREATE_PMINTERFACE(PanelController, kPanelControllerImpl)

class PrefsController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  // Fills the box from the stored value at each opening, so a change that was cancelled earlier
  // does not show up again.
  void InitializeDialogFields(IActiveContext*) override { SetTriStateControlData(kShowTips, gShowTips, kFalse); }
  WidgetID ValidateDialogFields(IActiveContext*) override { return kInvalidWidgetID; }
  // The only place the dialog changes the stored value. Unticking the box and pressing Cancel
  // never gets here, so the old value stays.
  void ApplyDialogFields(IActiveContext*, const WidgetID&) override { gShowTips = GetTriStateControlData(kShowTips); }
};
CREATE_PMINTERFACE(PrefsController, kPrefsControllerImpl)

class PrefsObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  // Attaches to the reset button alone. Ticking the tooltips box in the same dialog therefore adds
  // nothing to the log.
  void AutoAttach() override { AttachToWidget(kResetPrefs, IID_IBOOLEANCONTROLDATA); }
  // Takes only the button's change to true, so one press gives one entry whatever other messages
  // its subject sends.
  void Update(ClassID change, ISubject* subject, PMIID, void*) override {
    if (change == kTrueStateMessage && WidgetOf(subject) == kResetPrefs) Log().push_back("reset pressed");
  }
};
CREATE_PMINTERFACE(PrefsObserver, kPrefsObserverImpl)

const bool gTable = [] {
  // This lambda runs while the program's globals are initialized, so the bosses are registered
  // before a test body asks for one. The entries named here are shared by several bosses below.
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  const BossInterfaceEntry service{IID_IK2SERVICEPROVIDER, kCreatorServiceImpl};
  // The links creator comes before the metadata creator on purpose: the ordered list has them the
  // other way round, so the test can tell which of the two orders the switcher follows.
  ComponentRegistry::RegisterBossTable(
      "SelectableDialogTest",
      {{kLinksCreatorBoss, "kLinksCreatorBoss", {service, {IID_IPANELCREATOR, kLinksCreatorImpl}}},
       {kMetaCreatorBoss, "kMetaCreatorBoss", {service, {IID_IPANELCREATOR, kMetaCreatorImpl}}},
       {kDetailsCreatorBoss,
        "kDetailsCreatorBoss",
        {{IID_IK2SERVICEPROVIDER, kDialogServiceImpl}, {IID_IDIALOGCREATOR, kDetailsCreatorImpl}}},
       {kPrefsCreatorBoss,
        "kPrefsCreatorBoss",
        {{IID_IK2SERVICEPROVIDER, kPrefsServiceImpl}, {IID_IPANELCREATOR, kPrefsCreatorImpl}}},
       {kDetailsDialogBoss, "kDetailsDialogBoss", {view, subject, panel, parent, {IID_IOBSERVER, kSelectableDialogObserverImpl}}},
       {kSwitcherBoss, "kSwitcherBoss", {view, subject, parent, {IID_ISELECTABLEDIALOGSWITCHER, kSelectableDialogSwitcherImpl}}},
       {kListBoss,
        "kListBoss",
        {view, subject, panel, parent, {IID_ITREEVIEWCONTROLLER, kTreeViewControllerImpl},
         {IID_ITREEVIEWMGR, kTreeViewMgrImpl}, {IID_ITREEVIEWHIERARCHYADAPTER, kListTreeViewAdapterImpl},
         {IID_ITREEVIEWWIDGETMGR, kSelectableListWidgetMgrImpl}}},
       {kPanelBoss, "kPanelBoss", {view, subject, panel, parent, text, {IID_IDIALOGCONTROLLER, kPanelControllerImpl}}},
       {kPrefsPanelBoss,
        "kPrefsPanelBoss",
        {view, subject, panel, parent, text, {IID_IDIALOGCONTROLLER, kPrefsControllerImpl}, {IID_IOBSERVER, kPrefsObserverImpl}}}});
  // The value is not used; it only gives the global something to be initialized with, so that the
  // lambda runs.
  return true;
}();

// The name does several jobs: the controller logs it, and the tests expect it as the panel's row
// in the list and as the dialog's title text while the panel is shown.
WidgetSpec NamedPanel(WidgetID id, ClassID boss, const char* name, std::vector<WidgetSpec> children) {
  WidgetSpec panel = HostWidgets::Widget(WidgetKind::kPanel, id, name);
  panel.boss = boss;
  panel.children = std::move(children);
  return panel;
}

void DeclareResources() {
  using HostWidgets::Widget;
  // Every resource belongs to kPlugIn, so the resource ID alone tells them apart.
  auto declare = [](int32 rsrc, WidgetSpec root) {
    ViewResource resource;
    resource.plugInID = kPlugIn;
    resource.rsrcID = rsrc;
    resource.root = std::move(root);
    HostWidgets::RegisterViewResource(resource);
  };
  // The list, title and group carry the host's own widget IDs, the same three the test passes to
  // SetSwitchWidgets.
  WidgetSpec list = Widget(WidgetKind::kTreeView, kSelectableDialogListWidgetID);
  list.boss = kListBoss;
  list.frame = PMRect(0, 0, 160, 200);
  // Holds no widgets of its own. It is in the dialog for its boss, which carries the switcher
  // interface that FindSwitcher returns.
  WidgetSpec switcher = Widget(WidgetKind::kPanel, kSwitcherWidget);
  switcher.boss = kSwitcherBoss;
  WidgetSpec dialog = NamedPanel(0x7F1100, kDetailsDialogBoss, "",
                                 {list, Widget(WidgetKind::kStaticText, kSelectableDialogTitleWidgetID), switcher,
                                  Widget(WidgetKind::kPanel, kSelectableDialogGroupWidgetID),
                                  Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK"),
                                  Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")});
  declare(kDialogRsrc, dialog);
  // The box is declared without text, so the first OK in the test meets a job name that is still
  // missing.
  declare(kMetaRsrc, NamedPanel(kMetaPanel, kPanelBoss, "Metadata", {Widget(WidgetKind::kEditBox, kJobName)}));
  declare(kLinksRsrc, NamedPanel(kLinksPanel, kPanelBoss, "Links", {Widget(WidgetKind::kCheckBox, kAddNow, "Add now")}));
  declare(kPrefsRsrc, NamedPanel(kPrefsPanel, kPrefsPanelBoss, "Quzara",
                                 {Widget(WidgetKind::kCheckBox, kShowTips, "Show job tooltips"),
                                  Widget(WidgetKind::kButton, kResetPrefs, "Reset preferences")}));
  // Metadata first, then links, given by the creators' class IDs and not by the panels' widget
  // IDs.
  HostSelectableDialogs::RegisterOrderedPanels(kPlugIn, kOrderRsrc, {kMetaCreatorBoss, kLinksCreatorBoss});
}

class SelectableDialogTest : public ::testing::Test {
 protected:
  // Runs after session_ is constructed, so the resources are declared and the scripted user is
  // reset inside a live session.
  void SetUp() override {
    DeclareResources();
    HostUIUser::Reset();
    Log().clear();
  }
  void TearDown() override { HostUIUser::Reset(); }

  // Gives the indices of all visible panels, a space, then the title: "0 Metadata". With both
  // panels visible it would start with "01", so one comparison checks that exactly the right panel
  // is shown and that the title followed it.
  static std::string ShownPanels(IControlView* dialog) {
    ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(dialog);
    std::string shown;
    for (int32 i = 0; i < switcher->GetNumDialogPanels(); ++i)
      if (switcher->GetDialogPanel(i)->IsVisible()) shown += std::to_string(i);
    InterfacePtr<IPanelControlData> panel(dialog, IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> title(panel->FindWidget(kSelectableDialogTitleWidgetID), IID_ITEXTCONTROLDATA);
    return shown + " " + title->GetString().GetUTF8String();
  }
  // The rows' nodes are numbered from zero in panel order. A row without its parts or its name
  // widget gives "(no row)", so the comparison fails with a readable text instead of following a
  // null pointer.
  static std::string RowName(IControlView* dialog, int32 index) {
    IControlView* row = HostUIUser::RowWidget(kSelectableDialogListWidgetID, IntNodeID::Create(index), dialog);
    InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> name(parts ? parts->FindWidget(kTreeNodeNameWidgetID) : nullptr, IID_ITEXTCONTROLDATA);
    return name ? name->GetString().GetUTF8String() : "(no row)";
  }

  // A member, so each test has its own session, which begins before SetUp and ends after TearDown.
  ScopedHostSession session_;
};

TEST_F(SelectableDialogTest, TheDetailsDialogSwitchesPanelsAndRunsEachPanelsControllerWithTheDialog) {
  InterfacePtr<IServiceRegistry> registry(QueryHostApplication<IServiceRegistry>());
  // Asks for this one creator by class as well as by service, so other dialog creators registered
  // in the same program cannot be picked up instead.
  InterfacePtr<IPMUnknown> provider(registry->QueryServiceProviderByClassID(kDialogCreatorService, kDetailsCreatorBoss));
  InterfacePtr<IDialogCreator> creator(provider.get(), IID_IDIALOGCREATOR);
  ASSERT_TRUE(creator);
  InterfacePtr<IDialog> dialog(creator->CreateDialog());
  ASSERT_TRUE(dialog);
  IControlView* root = dialog->GetDialogPanel();
  ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(root);
  ASSERT_TRUE(switcher);
  // The switcher is told whose panels to use and which widgets to drive before the first switch,
  // since that switch needs both. The panels are counted only after it.
  switcher->SetDialogServiceID(kDetailsPanels);
  switcher->SetSwitchWidgets(kSelectableDialogGroupWidgetID, kSelectableDialogListWidgetID, kSelectableDialogTitleWidgetID);
  switcher->SwitchDialogPanelByID(kMetaPanel);
  ASSERT_EQ(switcher->GetNumDialogPanels(), 2);
  EXPECT_EQ(switcher->GetPanelWidgetID(0), kMetaPanel) << "the creator's order, not the declaration's";
  EXPECT_EQ(switcher->GetPanelWidgetID(1), kLinksPanel);
  // There are two panels, so index 2 is one past the end and gives 0 rather than failing.
  EXPECT_EQ(switcher->GetPanelWidgetID(2), 0);

  // The turn has to be queued before Open, because the dialog has already closed when Open
  // returns. It names no closing widget, yet the dialog is expected to end with OK, and that is
  // the second validation in the log.
  HostUIUser::QueueTurn({kDialogRsrc, [&] {
    IControlView* front = dialog->GetDialogPanel();
    EXPECT_EQ(ShownPanels(front), "0 Metadata");
    EXPECT_EQ(RowName(front, 0), "Metadata");
    EXPECT_EQ(RowName(front, 1), "Links");
    EXPECT_TRUE(HostUIUser::ChoosePanel(kLinksPanel));
    EXPECT_EQ(ShownPanels(front), "1 Links");
    EXPECT_TRUE(HostUIUser::Tick(kAddNow)) << "the shown panel's widgets take input";
    EXPECT_FALSE(HostUIUser::SetText(kJobName, PMString("hidden"))) << "a hidden panel's do not";
    EXPECT_FALSE(HostUIUser::ChoosePanel(0x7F1199)) << "no such panel";
    // OK with no job name: the metadata panel refuses and is shown again.
    EXPECT_TRUE(HostUIUser::PressOK());
    // The links panel was showing when OK was pressed. The refusal has to bring back the metadata
    // panel and select the box whose ID the controller returned, or the person could not see what
    // to correct.
    EXPECT_TRUE(dialog->IsOpen());
    EXPECT_EQ(ShownPanels(front), "0 Metadata");
    EXPECT_EQ(dialog->GetSelectedWidget(), kJobName);
    EXPECT_TRUE(HostUIUser::SetText(kJobName, PMString("Spring issue")));
  }});
  dialog->Open();
  EXPECT_EQ(dialog->GetResult(), IDialog::kClosedOK);
  // Both panels are initialized though only one shows. The first OK stops at the metadata refusal,
  // so links is not asked. The second asks both, and applying starts only after both accept. No
  // cancel entry appears.
  EXPECT_EQ(Log(), (std::vector<std::string>{"init Metadata", "init Links", "validate Metadata", "validate Metadata",
                                             "validate Links", "apply Metadata", "apply Links"}));
}

TEST_F(SelectableDialogTest, ThePreferencesDialogHostsAPlugInPanelWithItsControllerAndObserver) {
  // Set here because the global may hold whatever an earlier test left.
  gShowTips = true;
  // The cases run in order, each starting from the value the last one stored. From true, unticking
  // with Cancel leaves true; unticking with OK stores false; ticking with OK then brings back
  // true.
  struct Case {
    bool tick;
    WidgetID end;
    IDialog::Result result;
    bool stored;
  } cases[] = {
      {false, kCancelButtonWidgetID, IDialog::kClosedCancelled, true},
      {false, kOKButtonWidgetID, IDialog::kClosedOK, false},
      {true, kOKButtonWidgetID, IDialog::kClosedOK, true},
  };
  for (const Case& c : cases) {
    // Each pass expects exactly one entry, so the press logged by the pass before must go.
    Log().clear();
    // Declared outside the turn because the dialog is gone once ShowPreferences returns; the turn
    // fills it in while the dialog is open.
    std::string shown;
    HostUIUser::QueueTurn({HostSelectableDialogs::kPreferencesDialogRsrcID,
                           [&] {
                             // ShowPreferences makes the dialog itself and returns only the
                             // result, so the turn has to ask the manager for the frontmost one.
                             InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
                             IControlView* front = mgr->GetFrontmostDialog()->GetDialogPanel();
                             shown = ShownPanels(front);
                             // The list's row names its panel, and the name has room: a
                             // row is drawn part by part at the parts' frames, so a name
                             // of no size showed an empty row under Qt.
                             EXPECT_EQ(RowName(front, 0), "Quzara");
                             IControlView* row = HostUIUser::RowWidget(kSelectableDialogListWidgetID,
                                                                       IntNodeID::Create(0), front);
                             InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
                             IControlView* name = parts ? parts->FindWidget(kTreeNodeNameWidgetID) : nullptr;
                             // A failure here leaves only the lambda, not the test; the checks
                             // after ShowPreferences still run.
                             ASSERT_NE(name, nullptr);
                             EXPECT_GE(name->GetFrame().Width(), 100.0);
                             EXPECT_GE(name->GetFrame().Height(), 16.0);
                             // Passes the state wanted rather than toggling, so the outcome does
                             // not depend on what the box showed when the dialog opened.
                             EXPECT_TRUE(HostUIUser::Tick(kShowTips, c.tick ? kTrue : kFalse));
                             EXPECT_TRUE(HostUIUser::Press(kResetPrefs));
                           },
                           c.end});
    EXPECT_EQ(HostSelectableDialogs::ShowPreferences(kPrefsPanel), c.result);
    EXPECT_EQ(shown, "0 Quzara");
    EXPECT_EQ(gShowTips, c.stored);
    // The log is compared whole: a missing entry means the observer was not attached in this
    // opening, and a second one would mean it heard the press twice.
    EXPECT_EQ(Log(), std::vector<std::string>{"reset pressed"}) << "the panel's observer is attached while open";
  }
  const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
  // Stops the test here if nothing was recorded, since calling back() on an empty vector is
  // undefined.
  ASSERT_FALSE(record.empty());
  // The tick box's label in the last opening's dump shows that the plug-in's own widgets were
  // inside the host's dialog when it opened.
  EXPECT_NE(record.back().dumpWhenOpened.find("Show job tooltips"), std::string::npos) << record.back().dumpWhenOpened;
}

}  // namespace

}  // namespace selectable_dialog_test
