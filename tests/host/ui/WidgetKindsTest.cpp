// The widget kinds of the palette and the job dialogs, the widget tree's
// services and the events of hosted widgets, driven through the scripted
// user inside an open dialog. The same cases run headless and with the Qt
// back end offscreen (where every event goes through Qt's input first).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "CPanorama.h"
#include "ComponentModel.h"
#include "HostMenuCustomization.h"
#include "HostSaveCommands.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "CDialogController.h"
#include "DVControlView.h"
#include "IActionManager.h"
#include "IActiveContext.h"
#include "IColumnHeaderData.h"
#include "IDialogMgr.h"
#include "IEventHandler.h"
#include "IHostApplication.h"
#include "IInterfaceFonts.h"
#include "IMouseRollOver.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "IScrollBarControlData.h"
#include "ISplitterPanelControlData.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITip.h"
#include "ITriStateControlData.h"
#include "IListBoxController.h"
#include "IViewListBoxControlData.h"
#include "IWidgetParent.h"
#include "IWidgetUtils.h"
#include "InterfacePtr.h"
#include "UITestPlugIn.h"
#include "UtilsBoss.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace widget_kinds_test {

namespace {

using Log = std::vector<std::string>;
using HostWidgets::Widget;
using UITest::Hex;

constexpr int32 kKindsRsrc = 9100;
constexpr int32 kRowRsrc = 9101;
constexpr WidgetID kRoot = 0x1C0001;
constexpr WidgetID kList = 0x1C0002;
constexpr WidgetID kRowCheck = 0x1C0003;
constexpr WidgetID kRowName = 0x1C0004;
constexpr WidgetID kCluster = 0x1C0005;
constexpr WidgetID kRadioA = 0x1C0006;
constexpr WidgetID kRadioB = 0x1C0007;
constexpr WidgetID kNotes = 0x1C0008;
constexpr WidgetID kPicture = 0x1C0009;
constexpr WidgetID kSplit = 0x1C000A;
constexpr WidgetID kPaneA = 0x1C000B;
constexpr WidgetID kPaneB = 0x1C000C;
constexpr WidgetID kScroller = 0x1C000D;
constexpr WidgetID kScrollBar = 0x1C000E;
constexpr WidgetID kHeader = 0x1C000F;
constexpr WidgetID kFile = 0x1C0010;
constexpr WidgetID kSearch = 0x1C0011;
constexpr WidgetID kJobRow = 0x1C0012;
constexpr WidgetID kRowIcon = 0x1C0013;
constexpr WidgetID kLongContent = 0x1C0014;
constexpr WidgetID kRowLabel = 0x1C0015;
constexpr WidgetID kCombo = 0x1C0016;

// What the dialog's boss carries for its widgets to find (the way a jobs
// panel carries its controller): any interface will do.
constexpr PMIID IID_ITESTPANELDATA{0x7E0F00};

constexpr ClassID kKindsDialogBoss{0x7E0101};
constexpr ClassID kSearchBoxBoss{0x7E0102};
constexpr ClassID kJobRowBoss{0x7E0103};
constexpr ClassID kRowIconBoss{0x7E0104};
constexpr ClassID kLogObserverBoss{0x7E0105};
constexpr ImplementationID kSearchHandlerImpl{0x7E0110};
constexpr ImplementationID kRowHandlerImpl{0x7E0111};
constexpr ImplementationID kRowRollOverImpl{0x7E0112};
constexpr ImplementationID kRowTipImpl{0x7E0113};
constexpr ImplementationID kIconHandlerImpl{0x7E0114};
constexpr ImplementationID kLogObserverImpl{0x7E0115};
constexpr ClassID kRowMenuActionsBoss{0x7E0106};
constexpr ImplementationID kRowMenuActionsImpl{0x7E0116};
constexpr ImplementationID kKindsControllerImpl{0x7E0117};
constexpr ImplementationID kKindsPanelViewImpl{0x7E0118};
constexpr ActionID kCheckOutAction = 0x1C0100;
constexpr ActionID kExportAction = 0x1C0101;
const char* const kRowMenu = "TestRowMenu";

Log& Events() {
  static Log log;
  return log;
}

std::string At(IEvent* e) {
  return std::to_string(static_cast<int>(e->GetWhere().X().GetValue())) + "," +
         std::to_string(static_cast<int>(e->GetWhere().Y().GetValue()));
}

PMString TextOf(const IPMUnknown* widget) {
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString("(none)");
}

// A search box as a jobs panel has one: Return searches (handled), Escape
// clears (not handled), other keys type as the host's edit box does; key up
// reports whether the clear button would show.
class SearchHandler : public CIDEditBoxEventHandler {
 public:
  using CIDEditBoxEventHandler::CIDEditBoxEventHandler;
  bool16 KeyDown(IEvent* e) override {
    if (e->GetVirtualKey() == kVirtualReturnKey || e->GetVirtualKey() == kVirtualEnterKey) {
      Events().push_back("search " + TextOf(this).GetUTF8String());
      return kTrue;
    }
    if (e->GetVirtualKey() == kVirtualEscapeKey) {
      Events().push_back("clear");
      return kFalse;
    }
    return CIDEditBoxEventHandler::KeyDown(e);
  }
  bool16 KeyUp(IEvent*) override {
    Events().push_back(TextOf(this).IsEmpty() ? "clear button hidden" : "clear button shown");
    return kFalse;
  }
};
CREATE_PMINTERFACE(SearchHandler, kSearchHandlerImpl)

// A job row: double click and right click handled, the wheel left to the
// host (the list scrolls), the row's own panel found by walking up.
class RowHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 ButtonDblClk(IEvent* e) override { return Note("double click", e, kTrue); }
  bool16 RButtonDn(IEvent* e) override {
    Note("right click", e, kTrue);
    // As a jobs row does: the row's menu, at the event, this handler as its context.
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    if (menus) menus->PopUpMenu(PMString(kRowMenu), e->GetWhere(), this, 1);
    return kTrue;
  }
  bool16 LButtonDn(IEvent* e) override {
    Note("click", e, kTrue);
    // As a menu choice that rebuilds the rows: the row leaves the window on
    // the press, its last holder gone with it.
    if (TakenAwayOnPress()) {
      InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
      InterfacePtr<IPanelControlData> parent(HostWidgets::GetParentWidget(self.get()), IID_IPANELCONTROLDATA);
      if (parent) parent->RemoveWidget(parent->GetIndex(self.get()));
    }
    return kTrue;
  }
  bool16 LButtonUp(IEvent* e) override { return TakenAwayOnPress() ? Note("release", e, kTrue) : kFalse; }
  bool16 MouseWheel(IEvent* e) override { return Note("wheel", e, kFalse); }
  static bool& TakenAwayOnPress() {
    static bool taken = false;
    return taken;
  }

 private:
  bool16 Note(const char* what, IEvent* e, bool16 handled) {
    InterfacePtr<IStringData> panel(HostWidgets::QueryParentFor<IStringData>(this, IID_ITESTPANELDATA));
    Events().push_back(std::string(what) + " at " + At(e) + " in " + (panel ? panel->Get().GetUTF8String() : "?"));
    return handled;
  }
};
CREATE_PMINTERFACE(RowHandler, kRowHandlerImpl)

// The row's menu icon: its clicks act on the row (passed up, unhandled).
class IconHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 LButtonDn(IEvent* e) override {
    e->PassToParent();
    return kFalse;
  }
  bool16 WantsTabKeyFocus() override { return kFalse; }
};
CREATE_PMINTERFACE(IconHandler, kIconHandlerImpl)

class RowRollOver : public CPMUnknown<IMouseRollOver> {
 public:
  using CPMUnknown::CPMUnknown;
  void MouseEnter(const PMPoint&) override { Events().push_back("enter " + Hex(Id())); }
  void MouseLeave(const PMPoint&) override { Events().push_back("leave " + Hex(Id())); }
  void MouseOver(const PMPoint&) override {}
  bool16 IsMouseOver() const override { return kFalse; }
  PMPoint GetMouseOverPosition() const override { return PMPoint(); }

 private:
  int32 Id() const {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    return view->GetWidgetID();
  }
};
CREATE_PMINTERFACE(RowRollOver, kRowRollOverImpl)

class RowTip : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  PMString GetTipText(const PMPoint&) override { return PMString::Verbatim("Spring cover\nchecked out to ana"); }
};
CREATE_PMINTERFACE(RowTip, kRowTipImpl)

// The row menu's actions: Check Out enabled, Export (in a sub-menu) not.
class RowMenuActions : public CActionComponent {
 public:
  using CActionComponent::CActionComponent;
  void UpdateActionStates(IActiveContext*, IActionStateList* list, GSysPoint, IPMUnknown*) override {
    for (int32 i = 0; i < list->Length(); ++i)
      list->SetNthActionState(i, list->GetNthAction(i) == kCheckOutAction ? IActionStateList::kEnabledAction
                                                                            : IActionStateList::kDisabled_Unselected);
  }
  void DoAction(IActiveContext* context, ActionID actionID, GSysPoint, IPMUnknown* widget) override {
    InterfacePtr<IControlView> view(widget, IID_ICONTROLVIEW);
    Events().push_back("do " + Hex(actionID) + " on " + Hex(view ? view->GetWidgetID() : 0) + " in context of " +
                       Hex(context && context->GetContextView() ? context->GetContextView()->GetWidgetID() : 0));
  }
};
CREATE_PMINTERFACE(RowMenuActions, kRowMenuActionsImpl)

// A panel that limits its size as a jobs panel does: at least 300 by 200,
// its height 72 plus whole rows of 22.
class KindsPanelView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;
  PMPoint ConstrainDimensions(const PMPoint& size) const override {
    const int32 w = std::max(static_cast<int32>(size.X().GetValue()), 300);
    const int32 h = std::max(static_cast<int32>(size.Y().GetValue()), 200);
    return PMPoint(w, (h - 72) / 22 * 22 + 72);
  }
  void Resize(const PMPoint& size, bool16 invalidate) override {
    CIDErasablePanelView::Resize(size, invalidate);
    Events().push_back("resized to " + std::to_string(static_cast<int>(GetFrame().Width().GetValue())) + "x" +
                       std::to_string(static_cast<int>(GetFrame().Height().GetValue())));
  }
  void DoPostCreate() override { Events().push_back("made with " + std::to_string(Children()) + " children"); }

 private:
  int32 Children() const {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    return panel ? panel->Length() : -1;
  }
};
CREATE_PMINTERFACE(KindsPanelView, kKindsPanelViewImpl)

// Notes the context each step of the dialog's life is given.
class KindsController : public CDialogController {
 public:
  using CDialogController::CDialogController;
  void InitializeDialogFields(IActiveContext* context) override {
    Events().push_back(std::string("init with ") + (context ? Hex(context->GetContextView()->GetWidgetID()) : "no context"));
  }
};
CREATE_PMINTERFACE(KindsController, kKindsControllerImpl)

// Writes every change it hears: "<change> <widget> <protocol>".
class LogObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown::CPMUnknown;
  void Update(ClassID change, ISubject* subject, PMIID protocol, void* changedBy) override {
    InterfacePtr<IControlView> view(subject, IID_ICONTROLVIEW);
    std::string line = Hex(static_cast<int32>(change.Get())) + " " + Hex(view ? view->GetWidgetID() : 0) + " " +
                       Hex(static_cast<int32>(protocol.Get()));
    if (change == kColumnMovedMessage) {
      const auto* fromTo = static_cast<const int32*>(changedBy);
      line += " " + std::to_string(fromTo[0]) + "->" + std::to_string(fromTo[1]);
    } else if (protocol == IID_ICOLUMNHEADERCLICK) {
      line += " column " + std::to_string(*static_cast<const int32*>(changedBy));
    }
    Events().push_back(line);
  }
};
CREATE_PMINTERFACE(LogObserver, kLogObserverImpl)

const bool gTable = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  ComponentRegistry::RegisterBossTable(
      "UITestKinds",
      {{kKindsDialogBoss,
        "kKindsDialogBoss",
        {{IID_ICONTROLVIEW, kKindsPanelViewImpl}, subject, panel, {IID_ITESTPANELDATA, kStringDataImpl},
         {IID_IDIALOGCONTROLLER, kKindsControllerImpl}}},
       {kRowMenuActionsBoss, "kRowMenuActionsBoss", {{IID_IACTIONCOMPONENT, kRowMenuActionsImpl}}},
       {kSearchBoxBoss,
        "kSearchBoxBoss",
        {view, subject, {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_IEVENTHANDLER, kSearchHandlerImpl}}},
       // The row lists no IWidgetParent: the host's lookup works for it all the same.
       {kJobRowBoss,
        "kJobRowBoss",
        {view, subject, panel, {IID_IEVENTHANDLER, kRowHandlerImpl}, {IID_IMOUSEROLLOVER, kRowRollOverImpl},
         {IID_ITIP, kRowTipImpl}}},
       {kRowIconBoss,
        "kRowIconBoss",
        {view, subject, {IID_ISYSFILEDATA, kWidgetFileDataImpl}, {IID_IEVENTHANDLER, kIconHandlerImpl},
         {IID_IMOUSEROLLOVER, kRowRollOverImpl}}},
       {kLogObserverBoss, "kLogObserverBoss", {{IID_IOBSERVER, kLogObserverImpl}}}});
  return true;
}();

WidgetSpec Framed(WidgetKind kind, WidgetID id, PMRect frame, const char* text = "") {
  WidgetSpec spec = Widget(kind, id, text);
  spec.frame = frame;
  return spec;
}

// Entries offered, any number typed: an hour of a date.
WidgetSpec Combo() {
  WidgetSpec combo = Framed(WidgetKind::kComboBox, kCombo, PMRect(10, 240, 90, 262));
  combo.strings = {PMString::Verbatim("1"), PMString::Verbatim("2"), PMString::Verbatim("12")};
  combo.placeholder = PMString::Verbatim("Hour");
  return combo;
}

WidgetSpec Picture() {
  WidgetSpec picture = Framed(WidgetKind::kImage, kPicture, PMRect(420, 120, 452, 152));
  picture.iconRsrcID = 77;
  return picture;
}

void DeclareKinds() {
  ViewResource row;
  row.plugInID = UITest::kPlugIn;
  row.rsrcID = kRowRsrc;
  row.root = Widget(WidgetKind::kPanel, 0x1C00F0);
  row.root.horizontal = kTrue;
  row.root.children = {Widget(WidgetKind::kCheckBox, kRowCheck), Widget(WidgetKind::kStaticText, kRowName)};
  HostWidgets::RegisterViewResource(row);

  ViewResource dialog;
  dialog.plugInID = UITest::kPlugIn;
  dialog.rsrcID = kKindsRsrc;
  dialog.title = PMString::Verbatim("Widget kinds");
  dialog.root = Widget(WidgetKind::kPanel, kRoot);
  dialog.root.boss = kKindsDialogBoss;

  WidgetSpec cluster = Framed(WidgetKind::kRadioCluster, kCluster, PMRect(10, 130, 210, 170));
  cluster.children = {Framed(WidgetKind::kRadioButton, kRadioA, PMRect(0, 0, 200, 20), "Keep local copy"),
                      Framed(WidgetKind::kRadioButton, kRadioB, PMRect(0, 20, 200, 40), "Download again")};
  WidgetSpec split = Framed(WidgetKind::kSplitter, kSplit, PMRect(220, 10, 520, 110));
  split.children = {Widget(WidgetKind::kPanel, kPaneA), Widget(WidgetKind::kPanel, kPaneB)};
  WidgetSpec scroller = Framed(WidgetKind::kScrollPanel, kScroller, PMRect(220, 120, 400, 170));
  scroller.children = {Framed(WidgetKind::kStaticText, kLongContent, PMRect(0, 0, 180, 200), "a tall text")};
  WidgetSpec header = Framed(WidgetKind::kColumnHeader, kHeader, PMRect(10, 180, 310, 200));
  header.children = {Framed(WidgetKind::kStaticText, 0x1C0020, PMRect(0, 0, 100, 20), "Name"),
                     Framed(WidgetKind::kStaticText, 0x1C0021, PMRect(0, 0, 80, 20), "Status"),
                     Framed(WidgetKind::kStaticText, 0x1C0022, PMRect(0, 0, 60, 20), "Due")};
  WidgetSpec search = Framed(WidgetKind::kEditBox, kSearch, PMRect(320, 180, 520, 200));
  search.boss = kSearchBoxBoss;
  WidgetSpec jobRow = Framed(WidgetKind::kPanel, kJobRow, PMRect(10, 210, 310, 232));
  jobRow.boss = kJobRowBoss;
  WidgetSpec icon = Framed(WidgetKind::kImage, kRowIcon, PMRect(280, 2, 298, 20));
  icon.boss = kRowIconBoss;
  jobRow.children = {Framed(WidgetKind::kStaticText, kRowLabel, PMRect(0, 0, 270, 22), "Spring cover"), icon};

  dialog.root.children = {
      Framed(WidgetKind::kListBox, kList, PMRect(10, 10, 210, 70)),
      Framed(WidgetKind::kMultiLineEdit, kNotes, PMRect(10, 75, 210, 125)),
      cluster,
      split,
      scroller,
      Framed(WidgetKind::kScrollBar, kScrollBar, PMRect(402, 120, 414, 170)),
      Picture(),
      header,
      search,
      jobRow,
      Framed(WidgetKind::kFileChooser, kFile, PMRect(320, 210, 520, 232)),
      Combo(),
      Framed(WidgetKind::kButton, kCancelButtonWidgetID, PMRect(440, 240, 520, 262), "Cancel"),
  };
  HostWidgets::RegisterViewResource(dialog);
}

class WidgetKindsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeclareKinds();
    HostUIUser::Reset();
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
    actions->AddAction(kRowMenuActionsBoss, kCheckOutAction, PMString::Verbatim("Check Out"), PMString("KBSCE Other"));
    actions->AddAction(kRowMenuActionsBoss, kExportAction, PMString::Verbatim("Export"), PMString("KBSCE Other"));
    menus->AddMenuItem(kCheckOutAction, PMString(std::string(kRowMenu) + ":Check Out"), PMReal(1));
    menus->AddMenuItem(kExportAction, PMString(std::string(kRowMenu) + ":Tools:Export"), PMReal(2));
    Events().clear();
  }
  void TearDown() override { HostUIUser::Reset(); }

  // Runs `actions` while the dialog is open and frontmost, then cancels it.
  void InDialog(const std::function<void(IControlView* root)>& actions) {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, UITest::kPlugIn, 0x56494557, kKindsRsrc}));
    ASSERT_TRUE(dialog);
    IControlView* root = dialog->GetDialogPanel();
    InterfacePtr<IStringData> panelData(root, IID_ITESTPANELDATA);
    panelData->Set(PMString::Verbatim("the dialog"));
    bool ran = false;
    HostUIUser::QueueTurn({kKindsRsrc, [&] {
                             ran = true;
                             // What the test's own actions cause, apart from the dialog's opening.
                             while (!Events().empty() && (Events().front().rfind("init", 0) == 0 ||
                                                          Events().front().rfind("made", 0) == 0))
                               Events().erase(Events().begin());
                             actions(root);
                           },
                           kCancelButtonWidgetID});
    dialog->Open();
    EXPECT_TRUE(ran);
  }

  static IControlView* Find(IControlView* root, WidgetID id) {
    InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
    return panel ? panel->FindWidget(id) : nullptr;
  }
  // A log observer attached to these widgets' subjects under `protocol`,
  // for as long as the returned pointer lives.
  struct Listening {
    InterfacePtr<IObserver> observer;
    std::vector<std::pair<InterfacePtr<ISubject>, PMIID>> subjects;
    ~Listening() {
      for (auto& [subject, protocol] : subjects) subject->DetachObserver(observer.get(), protocol);
    }
  };
  static std::unique_ptr<Listening> Listen(std::vector<std::pair<IControlView*, PMIID>> widgets) {
    auto listening = std::make_unique<Listening>();
    listening->observer = InterfacePtr<IObserver>(CreateObject2<IObserver>(kLogObserverBoss, IID_IOBSERVER));
    for (auto& [view, protocol] : widgets) {
      InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
      subject->AttachObserver(listening->observer.get(), protocol);
      listening->subjects.emplace_back(subject, protocol);
    }
    return listening;
  }
  static IControlView* NewRow(const char* name) {
    IControlView* row = HostWidgets::CreateViewFromResource(UITest::kPlugIn, kRowRsrc);
    InterfacePtr<ITextControlData> text(Find(row, kRowName), IID_ITEXTCONTROLDATA);
    text->SetString(PMString::Verbatim(name), kTrue, kFalse);
    return row;
  }

  ScopedHostSession session_;
};

TEST_F(WidgetKindsTest, WidgetsFindTheirParentsAndTheNearestAncestorCarryingAnInterface) {
  InDialog([&](IControlView* root) {
    IControlView* list = Find(root, kList);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    InterfacePtr<IControlView> row(NewRow("Print"));
    IControlView* check = Find(row.get(), kRowCheck);

    // A row not yet in the list reaches nothing above it.
    EXPECT_EQ(HostWidgets::GetParentWidget(row.get()), nullptr);
    EXPECT_EQ(HostWidgets::QueryParentFor(check, IID_ITESTPANELDATA), nullptr);

    rows->Add(row.get());
    InterfacePtr<IWidgetParent> parent(check, IID_IWIDGETPARENT);
    ASSERT_TRUE(parent) << "host widget bosses carry the widget-parent interface";
    EXPECT_EQ(parent->GetParent(), row.get());
    EXPECT_EQ(HostWidgets::GetParentWidget(row.get()), list);
    EXPECT_EQ(HostWidgets::GetParentWidget(list), root);
    InterfacePtr<IStringData> found(static_cast<IStringData*>(parent->QueryParentFor(IID_ITESTPANELDATA)));
    ASSERT_TRUE(found) << "three levels up, on the dialog's boss";
    EXPECT_EQ(found->Get(), PMString::Verbatim("the dialog"));
    // Never the widget itself: the dialog's panel has no parent to ask.
    EXPECT_EQ(HostWidgets::QueryParentFor(root, IID_ITESTPANELDATA), nullptr);
    // The nearest wins: the row's panel data, not the dialog's.
    InterfacePtr<IPanelControlData> nearest(HostWidgets::QueryParentFor<IPanelControlData>(check));
    EXPECT_EQ(InterfacePtr<IControlView>(nearest.get(), IID_ICONTROLVIEW).get(), row.get());

    // Related widgets: from inside the row, the scroll bar beside the list.
    InterfacePtr<IWidgetUtils> utils(UtilsBoss::Query<IWidgetUtils>());
    ASSERT_TRUE(utils);
    InterfacePtr<IControlView> bar(static_cast<IControlView*>(utils->QueryRelatedWidget(check, kScrollBar)));
    EXPECT_EQ(bar.get(), Find(root, kScrollBar));
    EXPECT_EQ(utils->QueryRelatedWidget(check, 0x1CFFFF), nullptr);

    // Out of the list again, and the list emptied: nobody is its parent.
    rows->Remove(0);
    EXPECT_EQ(HostWidgets::GetParentWidget(row.get()), nullptr);
    EXPECT_EQ(HostWidgets::QueryParentFor(check, IID_ITESTPANELDATA), nullptr);

    // The active context names the widget, the session's workspace.
    IActiveContext* context = HostUI::GetActiveContext(list);
    EXPECT_EQ(context->GetContextView(), list);
    EXPECT_NE(context->GetContextWorkspace(), nullptr);
  });
}

TEST_F(WidgetKindsTest, ListBoxRowsAreReadInOrderAndTheirChecksTellTheirObservers) {
  InDialog([&](IControlView* root) {
    IControlView* list = Find(root, kList);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    auto listening = Listen({{list, IID_IVIEWLISTBOXCONTROLDATA}});
    // Built as the media type list is: quietly, then shown once.
    rows->Clear(kFalse, kFalse);
    for (const char* name : {"Print", "Web", "Tablet"}) {
      InterfacePtr<IControlView> row(NewRow(name));
      rows->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
    }
    EXPECT_TRUE(Events().empty()) << "rows added without notification tell nobody";
    ASSERT_EQ(rows->Length(), 3);

    std::vector<std::pair<IControlView*, PMIID>> checks;
    for (int32 i = 0; i < rows->Length(); ++i) checks.push_back({Find(rows->Get(i), kRowCheck), IID_ITRISTATECONTROLDATA});
    auto checksHeard = Listen(checks);
    // The user ticks the third row, then the first: each box tells its own.
    EXPECT_TRUE(HostUIUser::Tick(kRowCheck, kTrue, rows->Get(2)));
    EXPECT_TRUE(HostUIUser::Tick(kRowCheck, kTrue, rows->Get(0)));
    InterfacePtr<ITriStateControlData> web(Find(rows->Get(1), kRowCheck), IID_ITRISTATECONTROLDATA);
    web->SetState(ITriStateControlData::kMixed, kTrue, kFalse);

    std::vector<std::string> ticked;
    for (int32 i = 0; i < rows->Length(); ++i) {
      InterfacePtr<ITriStateControlData> state(Find(rows->Get(i), kRowCheck), IID_ITRISTATECONTROLDATA);
      if (state->GetState() == ITriStateControlData::kSelected) ticked.push_back(TextOf(Find(rows->Get(i), kRowName)).GetUTF8String());
    }
    EXPECT_EQ(ticked, (std::vector<std::string>{"Print", "Tablet"}));
    EXPECT_EQ(Events(), (Log{"0x76A 0x1C0003 0x62B", "0x76A 0x1C0003 0x62B"}));

    // Rows removed with notification: the list tells once per change.
    Events().clear();
    rows->Remove(1);
    rows->Clear();
    EXPECT_EQ(rows->Length(), 0);
    EXPECT_EQ(Events(), (Log{"0x770 0x1C0002 0x604", "0x770 0x1C0002 0x604"}));
  });
}

TEST_F(WidgetKindsTest, ARadioClusterHoldsOneChoiceAndTellsTheClearedButtonFirst) {
  InDialog([&](IControlView* root) {
    auto listening = Listen({{Find(root, kRadioA), IID_ITRISTATECONTROLDATA}, {Find(root, kRadioB), IID_ITRISTATECONTROLDATA}});
    InterfacePtr<ITriStateControlData> a(Find(root, kRadioA), IID_ITRISTATECONTROLDATA);
    InterfacePtr<ITriStateControlData> b(Find(root, kRadioB), IID_ITRISTATECONTROLDATA);
    EXPECT_TRUE(HostUIUser::ChooseRadio(kRadioA));
    EXPECT_TRUE(HostUIUser::ChooseRadio(kRadioB));
    EXPECT_EQ(a->GetState(), ITriStateControlData::kUnselected);
    EXPECT_EQ(b->GetState(), ITriStateControlData::kSelected);
    // Choosing the chosen one again keeps it chosen and tells nobody.
    EXPECT_TRUE(HostUIUser::ChooseRadio(kRadioB));
    EXPECT_EQ(b->GetState(), ITriStateControlData::kSelected);
    EXPECT_EQ(Events(), (Log{"0x76A 0x1C0006 0x62B", "0x76A 0x1C0006 0x62B", "0x76A 0x1C0007 0x62B"}));
    // A check box is not a radio button.
    EXPECT_FALSE(HostUIUser::ChooseRadio(kRowCheck));
  });
}

TEST_F(WidgetKindsTest, KeysGoToTheHandlerAndUnhandledOnesTypeAsTheEditBoxDoes) {
  InDialog([&](IControlView* root) {
    struct Case {
      const char* name;
      std::function<bool16()> keys;
      bool16 handled;
      const char* text;
      Log events;
    };
    const Case cases[] = {
        {"typing shows the clear button",
         [] { return HostUIUser::TypeKeys(kSearch, PMString::Verbatim("ab")); },
         kTrue,
         "ab",
         {"clear button shown", "clear button shown"}},
        {"Return searches for the text and is handled",
         [] { return HostUIUser::PressKey(kSearch, kVirtualReturnKey); },
         kTrue,
         "ab",
         {"search ab", "clear button shown"}},
        {"Enter does the same",
         [] { return HostUIUser::PressKey(kSearch, kVirtualEnterKey); },
         kTrue,
         "ab",
         {"search ab", "clear button shown"}},
        {"Backspace twice empties the box and hides the button",
         [] {
           HostUIUser::PressKey(kSearch, kVirtualBackspaceKey);
           return HostUIUser::PressKey(kSearch, kVirtualBackspaceKey);
         },
         kTrue,
         "",
         {"clear button shown", "clear button hidden"}},
    };
    for (const Case& c : cases) {
      Events().clear();
      EXPECT_EQ(c.keys(), c.handled) << c.name;
      EXPECT_EQ(TextOf(Find(root, kSearch)).GetUTF8String(), c.text) << c.name;
      EXPECT_EQ(Events(), c.events) << c.name;
    }
    // A text editor keeps its lines; Return in it starts a new one.
    EXPECT_TRUE(HostUIUser::SetText(kNotes, PMString::Verbatim("first line\nsecond")));
    HostUIUser::PressKey(kNotes, kVirtualReturnKey);
    HostUIUser::TypeKeys(kNotes, PMString::Verbatim("x"));
    EXPECT_EQ(TextOf(Find(root, kNotes)), PMString::Verbatim("first line\nsecond\nx"));
    // Escape is left unhandled: it goes on to the window (where a dialog's
    // window takes it as Cancel), so it comes last.
    HostUIUser::TypeKeys(kSearch, PMString::Verbatim("ab"));
    Events().clear();
    EXPECT_FALSE(HostUIUser::PressKey(kSearch, kVirtualEscapeKey));
    EXPECT_EQ(TextOf(Find(root, kSearch)).GetUTF8String(), "ab");
    ASSERT_FALSE(Events().empty());
    EXPECT_EQ(Events().front(), "clear");
  });
}

TEST_F(WidgetKindsTest, ARightClickPopsUpTheRowsMenuAndTheChosenActionRunsOnTheRow) {
  struct Case {
    const char* name;
    const char* choice;  // nullptr: nothing queued
    const char* chosen;
    Log events;
  };
  const Case cases[] = {
      {"an enabled item runs its action with the row as its widget and context", "Check Out", "Check Out",
       {"right click at 4,4 in the dialog", "do 0x1C0100 on 0x1C0012 in context of 0x1C0012"}},
      {"a disabled item in a sub-menu does nothing", "Tools:Export", "", {"right click at 4,4 in the dialog"}},
      {"an unknown item does nothing", "Archive", "", {"right click at 4,4 in the dialog"}},
      {"nothing queued: the menu is dismissed", nullptr, "", {"right click at 4,4 in the dialog"}},
  };
  for (const Case& c : cases) {
    InDialog([&](IControlView*) {
      HostUIUser::Reset();
      Events().clear();
      if (c.choice) HostUIUser::QueueMenuChoice(PMString::Verbatim(c.choice));
      EXPECT_TRUE(HostUIUser::RightClick(kJobRow, nullptr, PMPoint(4, 4))) << c.name;
      EXPECT_EQ(Events(), c.events) << c.name;
      const auto popped = HostUIUser::GetPoppedMenus();
      ASSERT_EQ(popped.size(), 1u) << c.name;
      EXPECT_EQ(popped[0].path, PMString(kRowMenu));
      EXPECT_EQ(popped[0].kind, 1);
      EXPECT_EQ(popped[0].items, (std::vector<PMString>{PMString::Verbatim("Check Out"), PMString::Verbatim("Tools:Export")}));
      EXPECT_EQ(popped[0].enabled, (std::vector<bool16>{kTrue, kFalse}));
      EXPECT_EQ(popped[0].chosen, PMString::Verbatim(c.chosen)) << c.name;
    });
  }
}

// A press that takes the row out of the window ends the click there: the
// release a person makes lands on whatever took the row's place, never on
// the row that went.
TEST_F(WidgetKindsTest, AClickWhosePressTakesTheRowAwaySendsItNoRelease) {
  InDialog([&](IControlView*) {
    RowHandler::TakenAwayOnPress() = true;
    EXPECT_TRUE(HostUIUser::Click(kJobRow, nullptr, PMPoint(4, 4)));
    RowHandler::TakenAwayOnPress() = false;
    EXPECT_EQ(Events(), (Log{"click at 4,4 in the dialog"}));
  });
}

TEST_F(WidgetKindsTest, AClickOnALabelReachesItsRowAndADisabledSubMenuShowsItsItemsDisabled) {
  InDialog([&](IControlView*) {
    HostUIUser::Reset();
    Events().clear();
    // The row's label has no handler: the double click goes on to the row's.
    EXPECT_TRUE(HostUIUser::DoubleClick(kRowLabel, nullptr, PMPoint(4, 4)));
    bool doubleClicked = false;
    for (const std::string& event : Events()) doubleClicked |= event.rfind("double click", 0) == 0;
    EXPECT_TRUE(doubleClicked);
    // The workspace's menu customisation makes the row menu's items unavailable.
    HostMenuCustomization::SetSubMenuEnabled(PMString(kRowMenu), kFalse);
    EXPECT_TRUE(HostUIUser::RightClick(kJobRow, nullptr, PMPoint(4, 4)));
    const auto popped = HostUIUser::GetPoppedMenus();
    ASSERT_EQ(popped.size(), 1u);
    EXPECT_EQ(popped[0].enabled, (std::vector<bool16>{kFalse, kFalse}));
    HostUIUser::Reset();
    EXPECT_TRUE(HostMenuCustomization::IsSubMenuEnabled(PMString(kRowMenu))) << "a reset makes it available again";
  });
}

TEST_F(WidgetKindsTest, APanelResizedByAPersonTakesTheSizeItsViewAllows) {
  Events().clear();
  InterfacePtr<IControlView> made(HostWidgets::CreateViewFromResource(UITest::kPlugIn, kKindsRsrc));
  EXPECT_EQ(Events(), (Log{"made with 13 children"})) << "after its children, once";
  InDialog([&](IControlView* root) {
    Events().clear();
    struct Case {
      PMPoint asked;
      PMPoint took;
    };
    const Case cases[] = {{PMPoint(640, 300), PMPoint(640, 292)}, {PMPoint(100, 100), PMPoint(300, 182)},
                          {PMPoint(500, 204), PMPoint(500, 204)}};
    for (const Case& c : cases) {
      PMPoint took;
      EXPECT_TRUE(HostUIUser::ResizeWidget(kRoot, c.asked, root, &took));
      EXPECT_EQ(took, c.took);
      EXPECT_EQ(root->GetFrame().Width(), c.took.X());
      EXPECT_EQ(root->GetFrame().Height(), c.took.Y());
    }
    EXPECT_EQ(Events(), (Log{"resized to 640x292", "resized to 300x182", "resized to 500x204"}));
  });
}

TEST_F(WidgetKindsTest, TheDialogsControllerIsGivenTheActiveContext) {
  std::string init;
  HostUIUser::QueueTurn({kKindsRsrc, [&] { init = Events().empty() ? "" : Events().front(); }, kCancelButtonWidgetID});
  Events().clear();
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, UITest::kPlugIn, 0x56494557, kKindsRsrc}));
  Events().clear();
  dialog->Open();
  EXPECT_EQ(init, "init with 0x1C0001");
}

TEST_F(WidgetKindsTest, MouseGesturesReachTheRowsHandlerAndPassUpFromItsIcon) {
  InDialog([&](IControlView* root) {
    Events().clear();
    EXPECT_TRUE(HostUIUser::DoubleClick(kJobRow, nullptr, PMPoint(5, 6)));
    EXPECT_TRUE(HostUIUser::RightClick(kJobRow, nullptr, PMPoint(7, 8)));  // its menu dismissed
    // The icon passes its click up: the row hears it in its own coordinates.
    EXPECT_TRUE(HostUIUser::Click(kRowIcon, nullptr, PMPoint(3, 4)));
    EXPECT_EQ(Events(), (Log{"click at 5,6 in the dialog", "double click at 5,6 in the dialog",
                             "right click at 7,8 in the dialog", "click at 283,6 in the dialog"}));

    // The row leaves the wheel to the host: the nearest scrolling panel
    // scrolls. This row is in none, so nothing scrolls and nobody handled it.
    Events().clear();
    EXPECT_FALSE(HostUIUser::Wheel(kJobRow, -1));
    EXPECT_EQ(Events(), (Log{"wheel at 1,1 in the dialog"}));
    // Over the scrolling panel's content the wheel scrolls it, a step a turn.
    InterfacePtr<IPanorama> panorama(Find(root, kScroller), IID_IPANORAMA);
    ASSERT_TRUE(panorama);
    EXPECT_TRUE(HostUIUser::Wheel(kLongContent, -3));
    EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(0, 30));
    EXPECT_TRUE(HostUIUser::Wheel(kLongContent, 1));
    EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(0, 20));
    // Accelerated: a page (the panel's height) a turn, never past the end.
    EXPECT_TRUE(HostUIUser::Wheel(kLongContent, -5, nullptr, kTrue));
    EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(0, 150));
  });
}

TEST_F(WidgetKindsTest, RollOverEntersAndLeavesInOrderAndTheTipIsTheRowsOwn) {
  InDialog([&](IControlView*) {
    PMString tip;
    EXPECT_TRUE(HostUIUser::Hover(kJobRow, nullptr, &tip));
    EXPECT_EQ(tip, PMString::Verbatim("Spring cover\nchecked out to ana"));
    // Onto the icon inside the row: the row stays entered.
    EXPECT_TRUE(HostUIUser::Hover(kRowIcon, nullptr, &tip));
    EXPECT_TRUE(tip.IsEmpty()) << "the icon has no tip of its own";
    HostUIUser::Unhover();
    EXPECT_EQ(Events(), (Log{"enter 0x1C0012", "enter 0x1C0013", "leave 0x1C0013", "leave 0x1C0012"}));
  });
}

TEST_F(WidgetKindsTest, SplittersScrollBarsAndHeadersPlaceTheirPartsAndTellWhatTheUserDid) {
  InDialog([&](IControlView* root) {
    IControlView* split = Find(root, kSplit);
    InterfacePtr<ISplitterPanelControlData> splitData(split, IID_ISPLITTERPANELCONTROLDATA);
    // Made above and below, halved; dragged to 30 beside: the panes follow.
    EXPECT_EQ(Find(root, kPaneA)->GetFrame(), PMRect(0, 0, 300, 50));
    splitData->SetOrientation(kTrue);
    {
      auto moves = Listen({{split, IID_ISPLITTERPANELCONTROLDATA}});
      EXPECT_TRUE(HostUIUser::DragSplitter(kSplit, 30));
      EXPECT_EQ(Events(), (Log{"0x771 0x1C000A 0x69F"})) << "one notice for the whole drag";
      Events().clear();
    }
    EXPECT_EQ(Find(root, kPaneA)->GetFrame(), PMRect(0, 0, 30, 100));
    EXPECT_EQ(Find(root, kPaneB)->GetFrame(), PMRect(36, 0, 300, 100));
    // Never past the far edge; a hidden second pane leaves the first all.
    EXPECT_TRUE(HostUIUser::DragSplitter(kSplit, 5000));
    EXPECT_EQ(splitData->GetSplitterPosition(), 294);
    splitData->HideSecondPane();
    InterfacePtr<ISplitterControl> splitter(split, IID_ISPLITTERCONTROL);
    splitter->Layout(kTrue, kFalse);
    EXPECT_EQ(Find(root, kPaneA)->GetFrame(), PMRect(0, 0, 300, 100));
    EXPECT_FALSE(Find(root, kPaneB)->IsVisible());

    // A scroll bar coupled to the scrolling panel moves it, and follows it.
    InterfacePtr<IPanoramaSyncer> syncer(CreateObject2<IPanoramaSyncer>(kPanoramaSyncerBoss, IID_IPANORAMASYNCER));
    InterfacePtr<IPanorama> panorama(Find(root, kScroller), IID_IPANORAMA);
    InterfacePtr<IScrollBarControlData> bar(Find(root, kScrollBar), IID_ISCROLLBARCONTROLDATA);
    syncer->Init(nullptr, Find(root, kScrollBar), panorama.get());
    EXPECT_EQ(bar->GetMaximum(), 150) << "content 200 high in a panel 50 high";
    EXPECT_TRUE(HostUIUser::ScrollTo(kScrollBar, 60));
    EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(0, 60));
    panorama->ScrollBy(PMPoint(0, 500));
    EXPECT_EQ(bar->GetValue(), 150);
    syncer->Init(nullptr, nullptr, nullptr);

    // Column header: resize, drag, click, each told with what it needs.
    IControlView* header = Find(root, kHeader);
    InterfacePtr<IColumnHeaderData> columns(header, IID_ICOLUMNHEADERDATA);
    auto listening = Listen({{header, IID_ICOLUMNHEADERDATA}, {header, IID_ICOLUMNHEADERCLICK}});
    EXPECT_EQ(columns->GetColumnWidths(), (std::vector<int32>{100, 80, 60}));
    EXPECT_EQ(columns->GetColumnAt(PMPoint(150, 5)), 1);
    EXPECT_EQ(columns->GetColumnAt(PMPoint(300, 5)), -1);
    EXPECT_TRUE(HostUIUser::ResizeHeaderColumn(kHeader, 0, 60));
    EXPECT_TRUE(HostUIUser::DragHeaderColumn(kHeader, 0, 2));
    EXPECT_TRUE(HostUIUser::DragHeaderColumn(kHeader, 1, 1));
    EXPECT_TRUE(HostUIUser::ClickHeaderColumn(kHeader, 1));
    EXPECT_FALSE(HostUIUser::DragHeaderColumn(kHeader, 0, 3));
    EXPECT_EQ(columns->GetColumnWidths(), (std::vector<int32>{80, 60, 60}));
    InterfacePtr<IPanelControlData> order(header, IID_IPANELCONTROLDATA);
    EXPECT_EQ(order->GetWidget(2)->GetWidgetID(), 0x1C0020) << "the name column went last";
    // Laid out a gutter apart, as a tree's row keeps its cells; a point in
    // the gutter is the column's on its left.
    EXPECT_EQ(order->GetWidget(1)->GetFrame(), PMRect(88, 0, 148, 20));
    EXPECT_EQ(columns->GetColumnAt(PMPoint(84, 5)), 0);
    // A click on what sits in a column is the header's click on that column;
    // one past the columns is a click on none.
    EXPECT_TRUE(HostUIUser::Click(0x1C0022, nullptr, PMPoint(5, 5))) << "the header took it";
    EXPECT_TRUE(HostUIUser::ClickHeaderColumn(kHeader, -1));
    EXPECT_EQ(Events(), (Log{"0x6FD 0x1C000F 0x6B8", "0x6FE 0x1C000F 0x6B8 0->2", "0x6FE 0x1C000F 0x6B8 1->1",
                             "0x6FF 0x1C000F 0x6BB column 1",
                             "0x6FF 0x1C000F 0x6BB column 1", "0x6FF 0x1C000F 0x6BB column -1"}));
    columns->SetSortIndicator(2, kTrue);
    EXPECT_EQ(columns->GetSortColumn(), 2);
    columns->SetSortIndicator(7, kFalse);
    EXPECT_EQ(columns->GetSortColumn(), IColumnHeaderData::kNoSortColumn);
  });
}

TEST_F(WidgetKindsTest, AScrollBarSyncerOutlivingItsWidgetsLetsThemGo) {
  // An observer that keeps its syncer past the panel's going (a palette
  // closed before its observer detached) must not reach for the panel.
  InterfacePtr<IPanoramaSyncer> syncer(CreateObject2<IPanoramaSyncer>(kPanoramaSyncerBoss, IID_IPANORAMASYNCER));
  {
    InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(Framed(WidgetKind::kScrollPanel, kScroller, PMRect(0, 0, 100, 50))));
    InterfacePtr<IControlView> bar(HostWidgets::CreateWidget(Framed(WidgetKind::kScrollBar, kScrollBar, PMRect(0, 0, 10, 50))));
    InterfacePtr<IPanorama> panorama(panel.get(), IID_IPANORAMA);
    syncer->Init(nullptr, bar.get(), panorama.get());
  }
  syncer->Sync();  // nothing left to sync
  syncer->Init(nullptr, nullptr, nullptr);
}

TEST_F(WidgetKindsTest, ASyncerReleasedWhileCoupledLeavesNothingForItsWidgetsToCall) {
  // The syncer's observer goes before the syncer when their boss goes: the
  // detach must still find what it attached, or the panorama and the bar
  // call a freed observer on their next change.
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(Framed(WidgetKind::kScrollPanel, kScroller, PMRect(0, 0, 100, 50))));
  InterfacePtr<IControlView> bar(HostWidgets::CreateWidget(Framed(WidgetKind::kScrollBar, kScrollBar, PMRect(0, 0, 10, 50))));
  InterfacePtr<IPanorama> panorama(panel.get(), IID_IPANORAMA);
  {
    InterfacePtr<IPanoramaSyncer> syncer(CreateObject2<IPanoramaSyncer>(kPanoramaSyncerBoss, IID_IPANORAMASYNCER));
    syncer->Init(nullptr, bar.get(), panorama.get());
  }
  InterfacePtr<ISubject> panoramaSubject(panorama.get(), IID_ISUBJECT);
  panoramaSubject->Change(kPanoramaChangedMessage, IID_IPANORAMA, nullptr);
  panorama->ScrollBy(PMPoint(0, 10));
  InterfacePtr<ISubject> barSubject(bar.get(), IID_ISUBJECT);
  barSubject->Change(kInvalidClass, IID_ISCROLLBARCONTROLDATA, nullptr);
}

TEST_F(WidgetKindsTest, AFileChooserTakesThePathTheFileDialogAnswersAndKeepsItsTextWhenCancelled) {
  InDialog([&](IControlView* root) {
    HostUIUser::QueueFileChoice("/home/ana/cover.indd");
    HostUIUser::QueueFileChoice("");  // the person cancels
    EXPECT_TRUE(HostUIUser::ChooseFile(kFile));
    EXPECT_FALSE(HostUIUser::ChooseFile(kFile));
    EXPECT_EQ(TextOf(Find(root, kFile)), PMString::Verbatim("/home/ana/cover.indd"));
    EXPECT_FALSE(TextOf(Find(root, kFile)).GetTranslatable()) << "a path is never a string key";
    EXPECT_FALSE(HostUIUser::ChooseFile(kFile)) << "nothing queued and nobody to ask";
  });
}

TEST_F(WidgetKindsTest, TextsAreMeasuredInTheInterfaceFont) {
  InDialog([&](IControlView* root) {
    InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), IID_IINTERFACEFONTS);
    ASSERT_TRUE(fonts);
    const InterfaceFontInfo font = fonts->GetFontInfo(Find(root, kNotes)->GetFontID());
    EXPECT_FALSE(font.GetFontName().IsEmpty());
    int16 ascent = 0, descent = 0, leading = 0;
    font.GetMetrics(&ascent, &descent, &leading);
    EXPECT_GT(ascent + descent + leading + 1, font.GetFontHeight() - 1);
    EXPECT_FALSE(fonts->GetFontInfo(99).IsValid());

    InterfacePtr<ITextMeasure> measure(Find(root, kNotes), IID_ITEXTMEASURE);
    ASSERT_TRUE(measure);
    const PMString shortText = PMString::Verbatim("Due Friday");
    EXPECT_EQ(measure->CountLines(shortText, font, 200), 1);
    EXPECT_EQ(measure->CountLines(PMString::Verbatim("one\ntwo\nthree"), font, 200), 3);
    std::string words;
    for (int i = 0; i < 40; ++i) words += "remark ";
    const int32 lines = measure->CountLines(PMString::Verbatim(words), font, 200);
    EXPECT_GT(lines, 3);
    EXPECT_LT(lines, 40) << "words share lines";
    // A word longer than the line breaks rather than running past it.
    EXPECT_GT(measure->CountLines(PMString::Verbatim(std::string(300, 'x')), font, 200), 2);
  });
}

TEST_F(WidgetKindsTest, TheDumpShowsEveryKindWithItsValue) {
  const qztest::TempDir temp;
  const std::string png = (temp / "kinds-icon.png").string();
  HostWidgets::RegisterIconResource(UITest::kPlugIn, 77, png);
  InDialog([&](IControlView* root) {
    InterfacePtr<IViewListBoxControlData> rows(Find(root, kList), IID_IVIEWLISTBOXCONTROLDATA);
    InterfacePtr<IControlView> row(NewRow("Print"));
    rows->Add(row.get());
    HostUIUser::ChooseRadio(kRadioB);
    HostUIUser::SetText(kNotes, PMString::Verbatim("two\nlines"));
    InterfacePtr<IColumnHeaderData>(Find(root, kHeader), IID_ICOLUMNHEADERDATA)->SetSortIndicator(1, kTrue);
    const std::string dump = HostUIUser::Dump();
    for (const std::string& line : {
             std::string("0x1C0002 ListBox rows 1 @10,10 200x60 enabled visible"),
             std::string("0x1C0004 StaticText \"Print\""),
             std::string("0x1C0006 RadioButton [ ] \"Keep local copy\" @0,0 200x20"),
             std::string("0x1C0007 RadioButton [x] \"Download again\""),
             std::string("0x1C0005 RadioCluster @10,130 200x40"),
             std::string("0x1C0008 MultiLineEdit \"two\\nlines\" @10,75 200x50"),
             std::string("0x1C0009 Image file \"" + png + "\" @420,120 32x32"),
             std::string("0x1C000A Splitter above at 50 @220,10 300x100"),
             std::string("0x1C000D ScrollPanel scrolled 0,0 of 180x200 @220,120 180x50"),
             std::string("0x1C000E ScrollBar =0 [0..0] @402,120 12x50"),
             std::string("0x1C000F ColumnHeader widths {100,80,60} sort 1 down @10,180 300x20"),
             std::string("0x1C0010 FileChooser \"\" @320,210 200x22"),
         })
      EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
  });
}


// A combo box's value is its text: an entry chosen puts that entry there, a
// typed text stays as typed, and text set by code is what it shows.
TEST_F(WidgetKindsTest, AComboBoxsTextIsTheEntryChosenOrWhatWasTyped) {
  InDialog([&](IControlView* root) {
    IControlView* combo = Find(root, kCombo);
    ASSERT_TRUE(combo);
    EXPECT_EQ(combo->GetWidgetKind(), WidgetKind::kComboBox);
    InterfacePtr<ITextControlData> text(combo, IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(text);
    auto listening = Listen({{combo, IID_ITEXTCONTROLDATA}});
    ASSERT_TRUE(HostUIUser::Choose(kCombo, 2));
    EXPECT_EQ(text->GetString().GetUTF8String(), "12");
    ASSERT_TRUE(HostUIUser::SetText(kCombo, PMString::Verbatim("7")));
    EXPECT_EQ(text->GetString().GetUTF8String(), "7") << "a value no entry holds";
    EXPECT_FALSE(Events().empty()) << "each change is told";
    text->SetString(PMString::Verbatim("2"), kTrue, kFalse);
    EXPECT_NE(HostUIUser::Dump().find("0x1C0016 ComboBox \"2\""), std::string::npos) << HostUIUser::Dump();
    EXPECT_TRUE(HostUIUser::Choose(kCombo, PMString::Verbatim("1")));
    EXPECT_EQ(text->GetString().GetUTF8String(), "1");
  });
}

// A list box keeps one selected row, tells its observers when the user picks
// another, and forgets a row that is gone.
TEST_F(WidgetKindsTest, AListBoxKeepsTheRowPickedUntilItIsGone) {
  InDialog([&](IControlView* root) {
    IControlView* list = Find(root, kList);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    InterfacePtr<IListBoxController> selection(list, IID_ILISTBOXCONTROLLER);
    ASSERT_TRUE(rows && selection);
    rows->Clear(kFalse, kFalse);
    for (const char* name : {"v3", "v2", "v1"}) {
      InterfacePtr<IControlView> row(NewRow(name));
      rows->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
    }
    EXPECT_EQ(selection->GetSelected(), -1) << "nothing picked yet";
    auto listening = Listen({{list, IID_IVIEWLISTBOXCONTROLDATA}});
    EXPECT_TRUE(HostUIUser::ChooseListRow(kList, 2, root));
    EXPECT_EQ(selection->GetSelected(), 2);
    EXPECT_EQ(Events(), (Log{"0x773 0x1C0002 0x604"}));
    EXPECT_FALSE(HostUIUser::ChooseListRow(kList, 3, root)) << "no such row";
    EXPECT_EQ(selection->GetSelected(), 2);
    // The picked row removed: another row in its place is not picked.
    rows->Remove(2, kFalse, kFalse);
    EXPECT_EQ(selection->GetSelected(), -1);
    selection->Select(0, kFalse, kFalse);
    rows->Clear(kFalse, kFalse);
    InterfacePtr<IControlView> again(NewRow("v9"));
    rows->Add(again.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
    EXPECT_EQ(selection->GetSelected(), -1);
  });
}

// A view that notes each resize it is given.
constexpr ClassID kBoundViewBoss{0x7E0160};
constexpr ImplementationID kBoundViewImpl{0x7E0161};
class BoundView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  void Resize(const PMPoint& size, bool16 invalidate) override {
    DVControlView::Resize(size, invalidate);
    Events().push_back("bound resized to " + std::to_string(static_cast<int>(GetFrame().Width().GetValue())) + "x" +
                       std::to_string(static_cast<int>(GetFrame().Height().GetValue())));
  }
};
CREATE_PMINTERFACE(BoundView, kBoundViewImpl)
const bool gBoundTable = [] {
  ComponentRegistry::RegisterBossTable(
      "UITestKindsBound", {{kBoundViewBoss,
                            "kBoundViewBoss",
                            {{IID_ICONTROLVIEW, kBoundViewImpl},
                             {IID_ISUBJECT, kSubjectImpl},
                             {IID_IWIDGETPARENT, kWidgetParentImpl}}}});
  return true;
}();

// A panel's children keep their distances to the edges they are bound to
// as the panel is resized; a bound splitter lays its panes out again.
TEST_F(WidgetKindsTest, BoundChildrenFollowTheirPanelsResizeAndTheirViewsHearIt) {
  constexpr WidgetID kStretch = 0x1C0160, kMover = 0x1C0161, kDowner = 0x1C0162, kTall = 0x1C0163,
                     kStill = 0x1C0164, kSplit = 0x1C0165, kPaneA = 0x1C0166, kPaneB = 0x1C0167;
  WidgetSpec root = Framed(WidgetKind::kPanel, 0x1C015F, PMRect(0, 0, 200, 100));
  WidgetSpec stretch = Framed(WidgetKind::kPanel, kStretch, PMRect(10, 10, 190, 30));
  stretch.boss = kBoundViewBoss;
  stretch.binding = kBindLeft | kBindRight;
  WidgetSpec mover = Framed(WidgetKind::kButton, kMover, PMRect(150, 40, 190, 60), "Go");
  mover.binding = kBindRight;
  WidgetSpec downer = Framed(WidgetKind::kStaticText, kDowner, PMRect(10, 70, 50, 90), "Down");
  downer.binding = kBindBottom;
  WidgetSpec tall = Framed(WidgetKind::kPanel, kTall, PMRect(60, 40, 80, 90));
  tall.binding = kBindTop | kBindBottom;
  WidgetSpec split = Framed(WidgetKind::kSplitter, kSplit, PMRect(100, 40, 140, 90));
  split.binding = kBindAll;
  split.children = {Widget(WidgetKind::kPanel, kPaneA), Widget(WidgetKind::kPanel, kPaneB)};
  root.children = {stretch, mover, downer, tall, Framed(WidgetKind::kStaticText, kStill, PMRect(90, 10, 95, 20)),
                   split};
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(root));
  ASSERT_TRUE(panel);
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  const auto frame = [&](WidgetID id) { return children->FindWidget(id)->GetFrame(); };
  EXPECT_EQ(HostWidgets::GetFrameBinding(children->FindWidget(kMover)), int32(kBindRight));
  Events().clear();

  panel->Resize(PMPoint(260, 130));
  EXPECT_EQ(frame(kStretch), PMRect(10, 10, 250, 30)) << "stretched with the width";
  EXPECT_EQ(frame(kMover), PMRect(210, 40, 250, 60)) << "moved with the right edge";
  EXPECT_EQ(frame(kDowner), PMRect(10, 100, 50, 120)) << "moved with the bottom edge";
  EXPECT_EQ(frame(kTall), PMRect(60, 40, 80, 120)) << "stretched with the height";
  EXPECT_EQ(frame(kStill), PMRect(90, 10, 95, 20)) << "unbound: where it was";
  EXPECT_EQ(frame(kSplit), PMRect(100, 40, 200, 120));
  EXPECT_EQ(Events(), (Log{"bound resized to 240x20"})) << "the view's own Resize heard it";
  // The splitter's panes fill its new frame.
  InterfacePtr<IPanelControlData> panes(children->FindWidget(kSplit), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(panes);
  const PMRect a = panes->FindWidget(kPaneA)->GetFrame(), b = panes->FindWidget(kPaneB)->GetFrame();
  EXPECT_EQ(a.Right(), 100) << "the panes reach the splitter's new edges";
  EXPECT_EQ(b.Right(), 100);
  EXPECT_EQ(b.Bottom(), 80);

  // Back: everything where the resource put it.
  panel->Resize(PMPoint(200, 100));
  EXPECT_EQ(frame(kStretch), PMRect(10, 10, 190, 30));
  EXPECT_EQ(frame(kMover), PMRect(150, 40, 190, 60));
  EXPECT_EQ(frame(kDowner), PMRect(10, 70, 50, 90));

  // A panel laid out for the first time (it had no size) moves nothing.
  WidgetSpec unsized = Widget(WidgetKind::kPanel, 0x1C0168);
  WidgetSpec child = Framed(WidgetKind::kButton, 0x1C0169, PMRect(5, 5, 45, 25), "Go");
  child.binding = kBindRight;
  unsized.children = {child};
  InterfacePtr<IControlView> fresh(HostWidgets::CreateWidget(unsized));
  fresh->SetFrame(PMRect(0, 0, 300, 200));
  InterfacePtr<IPanelControlData> freshChildren(fresh.get(), IID_IPANELCONTROLDATA);
  EXPECT_EQ(freshChildren->FindWidget(0x1C0169)->GetFrame(), PMRect(5, 5, 45, 25));
}

// A pane whose view allows it no less than 120 across.
constexpr ClassID kLeastPaneBoss{0x7E0162};
constexpr ImplementationID kLeastPaneViewImpl{0x7E0163};
class LeastPaneView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  PMPoint ConstrainDimensions(const PMPoint& size) const override {
    return PMPoint(std::max(size.X().GetValue(), 120.0), size.Y());
  }
};
CREATE_PMINTERFACE(LeastPaneView, kLeastPaneViewImpl)
const bool gLeastPaneTable = [] {
  ComponentRegistry::RegisterBossTable(
      "UITestKindsLeastPane", {{kLeastPaneBoss,
                                "kLeastPaneBoss",
                                {{IID_ICONTROLVIEW, kLeastPaneViewImpl},
                                 {IID_ISUBJECT, kSubjectImpl},
                                 {IID_IWIDGETPARENT, kWidgetParentImpl},
                                 {IID_IPANELCONTROLDATA, kPanelControlDataImpl}}}});
  return true;
}();

// The divider moved towards a pane whose view has a least width (as a drag
// moves it, step by step) stops where the pane keeps it, on either side, and
// the splitter made narrower takes the rest off the other pane. Its least
// width counts only beside the other pane and while it shows.
TEST_F(WidgetKindsTest, TheDividerLeavesEachPaneTheLeastItsViewAllows) {
  constexpr WidgetID kSplit = 0x1C0170, kPaneA = 0x1C0171, kPaneB = 0x1C0172;
  const struct {
    const char* name;
    bool leastFirst;  // the first pane has the least width (else the second)
    bool beside;
    bool leastShown;
    int32 movedTo;
    int32 stops;
  } cases[] = {
      {"towards the second pane", false, true, true, 5000, 300 - 6 - 120},
      {"towards the first pane", true, true, true, 0, 120},
      {"above and below, where its width does not count", false, false, true, 5000, 200 - 6},
      {"the pane hidden", false, true, false, 5000, 300 - 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WidgetSpec root = Framed(WidgetKind::kPanel, 0x1C016F, PMRect(0, 0, 300, 200));
    WidgetSpec split = Framed(WidgetKind::kSplitter, kSplit, PMRect(0, 0, 300, 200));
    split.children = {Widget(WidgetKind::kPanel, kPaneA), Widget(WidgetKind::kPanel, kPaneB)};
    WidgetSpec& least = split.children[c.leastFirst ? 0 : 1];
    least.boss = kLeastPaneBoss;
    least.visible = c.leastShown ? kTrue : kFalse;
    root.children = {split};
    InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(root));
    ASSERT_TRUE(panel);
    InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
    IControlView* splitter = children->FindWidget(kSplit);
    InterfacePtr<ISplitterPanelControlData> data(splitter, IID_ISPLITTERPANELCONTROLDATA);
    InterfacePtr<ISplitterControl> control(splitter, IID_ISPLITTERCONTROL);
    ASSERT_TRUE(data && control);
    data->SetOrientation(c.beside ? kTrue : kFalse);
    control->SetSplitterPosition(150);
    control->Layout(kTrue, kFalse);
    control->SetSplitterPosition(c.movedTo);
    control->Layout(kTrue, kFalse);
    EXPECT_EQ(data->GetSplitterPosition(), c.stops);
  }

  // Narrowed with the second pane at its least, the first gives way.
  WidgetSpec root = Framed(WidgetKind::kPanel, 0x1C016F, PMRect(0, 0, 300, 200));
  WidgetSpec split = Framed(WidgetKind::kSplitter, kSplit, PMRect(0, 0, 300, 200));
  split.binding = kBindAll;
  split.children = {Widget(WidgetKind::kPanel, kPaneA), Widget(WidgetKind::kPanel, kPaneB)};
  split.children[1].boss = kLeastPaneBoss;
  root.children = {split};
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(root));
  ASSERT_TRUE(panel);
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ISplitterPanelControlData> data(children->FindWidget(kSplit), IID_ISPLITTERPANELCONTROLDATA);
  InterfacePtr<ISplitterControl> control(children->FindWidget(kSplit), IID_ISPLITTERCONTROL);
  ASSERT_TRUE(data && control);
  data->SetOrientation(kTrue);
  control->SetSplitterPosition(5000);
  control->Layout(kTrue, kFalse);
  panel->Resize(PMPoint(250, 200));
  EXPECT_EQ(data->GetSplitterPosition(), 250 - 6 - 120);
  EXPECT_EQ(children->FindWidget(kPaneB)->GetFrame().Width(), 120);
}

// A panel made narrower (lower) for a moment than its stretched children
// can give up, then given its size again: every child is where it was, the
// stretched ones as wide (high) as before and their own bound children with
// them. A frame the code sets in between starts afresh.
TEST_F(WidgetKindsTest, StretchedChildrenGetBackWhatTheirPanelCutOffWhenItGrowsAgain) {
  constexpr WidgetID kRow = 0x1C016A, kBox = 0x1C016B, kClear = 0x1C016C, kButton = 0x1C016D, kColumn = 0x1C016E;
  WidgetSpec root = Framed(WidgetKind::kPanel, 0x1C016F, PMRect(0, 0, 485, 293));
  // A row with a box and its clear button, a button at the right, a column
  // stretched downwards.
  WidgetSpec row = Framed(WidgetKind::kPanel, kRow, PMRect(0, 0, 300, 20));
  row.binding = kBindLeft | kBindRight;
  WidgetSpec box = Framed(WidgetKind::kEditBox, kBox, PMRect(0, 0, 278, 20));
  box.binding = kBindLeft | kBindRight;
  WidgetSpec clear = Framed(WidgetKind::kButton, kClear, PMRect(280, 2, 298, 18), "x");
  clear.binding = kBindRight;
  row.children = {box, clear};
  WidgetSpec button = Framed(WidgetKind::kButton, kButton, PMRect(396, 0, 485, 20), "New");
  button.binding = kBindRight;
  WidgetSpec column = Framed(WidgetKind::kPanel, kColumn, PMRect(0, 54, 100, 293));
  column.binding = kBindTop | kBindBottom;
  root.children = {row, button, column};
  InterfacePtr<IControlView> panel(HostWidgets::CreateWidget(root));
  ASSERT_TRUE(panel);
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  const auto frame = [&](WidgetID id) { return children->FindWidget(id, 9999)->GetFrame(); };

  struct Step {
    PMPoint size;
    PMRect row, box, clear, button, column;
  } const steps[] = {
      // Narrower than the row: it stops at nothing, so do its box and button.
      {PMPoint(119, 40), PMRect(0, 0, 0, 20), PMRect(0, 0, 0, 20), PMRect(-20, 2, -2, 18), PMRect(30, 0, 119, 20),
       PMRect(0, 54, 100, 54)},
      // Wider, but not yet by what was cut off.
      {PMPoint(200, 60), PMRect(0, 0, 15, 20), PMRect(0, 0, 0, 20), PMRect(-5, 2, 13, 18), PMRect(111, 0, 200, 20),
       PMRect(0, 54, 100, 60)},
      // Its size again: everything as the resource put it.
      {PMPoint(485, 293), PMRect(0, 0, 300, 20), PMRect(0, 0, 278, 20), PMRect(280, 2, 298, 18),
       PMRect(396, 0, 485, 20), PMRect(0, 54, 100, 293)},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.size.X().GetValue());
    panel->Resize(step.size);
    EXPECT_EQ(frame(kRow), step.row);
    EXPECT_EQ(frame(kBox), step.box);
    EXPECT_EQ(frame(kClear), step.clear);
    EXPECT_EQ(frame(kButton), step.button);
    EXPECT_EQ(frame(kColumn), step.column);
  }

  // Cut off again, then given a frame by the code: it grows from there.
  panel->Resize(PMPoint(100, 293));
  children->FindWidget(kRow)->SetFrame(PMRect(0, 0, 50, 20));
  panel->Resize(PMPoint(485, 293));
  EXPECT_EQ(frame(kRow), PMRect(0, 0, 435, 20));
}

}  // namespace

}  // namespace widget_kinds_test
