// The widget helpers on real host widgets made in code: drop-downs, check
// boxes (written only as 0 or 2), texts and dialog titles, and the proposal
// to notify an assignee.
#include <gtest/gtest.h>

#include "HostWidgets.h"
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IInterfaceFonts.h"
#include "IQZMPrefData.h"
#include "ISubject.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace {

// A small widget tree is built in code and handed to the QZUIUtils helpers, whose effect is then
// read back through the widgets' own interfaces. The IDs here name the widgets in that tree, and
// the fixture looks up the drop-down and the check box by them once. Tests change selection,
// state, text and font on these widgets, and several also pass null or a widget of the wrong kind
// to pin down what the helpers answer then.
constexpr WidgetID kDropDownID = 0x1B5901;
constexpr WidgetID kCheckBoxID = 0x1B5902;
constexpr WidgetID kTextID = 0x1B5903;
constexpr WidgetID kInnerPanelID = 0x1B5904;

using HostWidgets::Widget;

// Counts the changes a widget's subject tells its observers.
class ChangeCounter : public IObserver {
 public:
  // Reference counting does nothing because the counter lives on the test's stack and must not be
  // deleted by a Release.
  void AddRef() const override {}
  void Release() const override {}
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AutoAttach() override {}
  void AutoDetach() override {}
  // The arguments are ignored, so any change told to this observer counts as one.
  void Update(ClassID, ISubject*, PMIID, void*) override { ++count; }
  int count = 0;
};

// A panel holding a drop-down ("Ann", "Bob", the unassigned key), a check
// box and, one panel down, a text.
class WidgetHelpersTest : public qzuitest::UISessionTest {
 protected:
  // The tree is described from the leaves up: push_back copies a spec, so a child added to inner
  // after inner was pushed into root would be lost.
  WidgetHelpersTest() {
    WidgetSpec root = Widget(WidgetKind::kPanel, 0x1B5900);
    WidgetSpec dropDown = Widget(WidgetKind::kDropDown, kDropDownID);
    for (const char* name : {"Ann", "Bob", "0x1aa100kUnassignedUserKey"}) dropDown.strings.push_back(PMString(name));
    root.children.push_back(dropDown);
    root.children.push_back(Widget(WidgetKind::kCheckBox, kCheckBoxID));
    WidgetSpec inner = Widget(WidgetKind::kPanel, kInnerPanelID);
    inner.children.push_back(Widget(WidgetKind::kStaticText, kTextID, "old"));
    root.children.push_back(inner);
    root_ = InterfacePtr<IControlView>(HostWidgets::CreateWidget(root));
    panel_ = InterfacePtr<IPanelControlData>(root_.get(), IID_IPANELCONTROLDATA);
    // These are plain pointers into the tree, with no reference of their own; root_ keeps the
    // widgets alive for them.
    dropDown_ = panel_->FindWidget(kDropDownID);
    checkBox_ = panel_->FindWidget(kCheckBoxID);
  }

  int32 Selected() {
    InterfacePtr<IDropDownListController> controller(dropDown_, IID_IDROPDOWNLISTCONTROLLER);
    return controller->GetSelected();
  }
  int16 State() {
    InterfacePtr<ITriStateControlData> triState(checkBox_, IID_ITRISTATECONTROLDATA);
    return triState->GetState();
  }
  // Puts a session reply into the preferences, giving the current user's name and whether the
  // server asks not to notify. The name goes into the XML unescaped, so it must hold no markup
  // characters.
  void SetSessionUser(const char* userName, bool dontNotify) {
    InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
    ASSERT_TRUE(prefs);
    prefs->SetSessionInfo(std::string("<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>") +
                          userName + "</userName><dontNotifyUser>" + (dontNotify ? "true" : "false") +
                          "</dontNotifyUser></SessionInfoTO></resultList></ServerResponse>");
  }

  InterfacePtr<IControlView> root_;
  InterfacePtr<IPanelControlData> panel_;
  IControlView* dropDown_ = nullptr;
  IControlView* checkBox_ = nullptr;
};

TEST_F(WidgetHelpersTest, DropDownsAreReadAndChosenByIndexAndName) {
  ASSERT_TRUE(dropDown_ && checkBox_);
  EXPECT_TRUE(QZUIUtils::GetDDSelectedName(dropDown_).IsEmpty()) << "nothing chosen yet";
  // -1 means the list was searched and lacks the name. An empty name, a null view or a view
  // without a string list gives 1 instead, which is also Bob's index here, so a 1 alone does not
  // show that a name was found.
  EXPECT_EQ(QZUIUtils::GetDropDownIndex("Bob", dropDown_), 1);
  EXPECT_EQ(QZUIUtils::GetDropDownIndex("Cid", dropDown_), -1);
  EXPECT_EQ(QZUIUtils::GetDropDownIndex("", dropDown_), 1) << "an empty name";
  EXPECT_EQ(QZUIUtils::GetDropDownIndex("Bob", nullptr), 1) << "no drop-down";
  EXPECT_EQ(QZUIUtils::GetDropDownIndex("Bob", checkBox_), 1) << "no string list";

  ChangeCounter observer;
  InterfacePtr<ISubject> subject(dropDown_, IID_ISUBJECT);
  // The observer is attached for the drop-down controller's interface, and the same ID is needed
  // to detach it.
  subject->AttachObserver(&observer, IID_IDROPDOWNLISTCONTROLLER);
  QZUIUtils::SelectIndex(dropDown_, 1, kFalse);
  EXPECT_EQ(QZUIUtils::GetDDSelectedName(dropDown_), PMString("Bob"));
  EXPECT_EQ(observer.count, 0) << "not asked to notify";
  QZUIUtils::SelectIndex(dropDown_, 0, kTrue);
  EXPECT_EQ(observer.count, 1);
  // The lookup of "Cid" gives -1, which goes straight into SelectIndex: index 0 from the call
  // before stays chosen and the count stays at 1.
  QZUIUtils::SelectIndex(dropDown_, QZUIUtils::GetDropDownIndex("Cid", dropDown_), kTrue);
  EXPECT_EQ(Selected(), 0) << "a negative index changes nothing";
  EXPECT_EQ(observer.count, 1) << "and tells nobody";
  // The counter is a local object, so it is detached before the test ends and the subject is left
  // with no pointer to it.
  subject->DetachObserver(&observer, IID_IDROPDOWNLISTCONTROLLER);

  QZUIUtils::ClearDropDownList(dropDown_);
  InterfacePtr<IStringListControlData> strings(dropDown_, IID_ISTRINGLISTCONTROLDATA);
  EXPECT_EQ(strings->Length(), 0);
  EXPECT_TRUE(QZUIUtils::GetDDSelectedName(dropDown_).IsEmpty());
  // Null is accepted by these helpers; for the two that return nothing, coming back at all is the
  // check.
  QZUIUtils::ClearDropDownList(nullptr);
  QZUIUtils::SelectIndex(nullptr, 0, kTrue);
  EXPECT_TRUE(QZUIUtils::GetDDSelectedName(nullptr).IsEmpty());
}

TEST_F(WidgetHelpersTest, CheckBoxesAreReadAsSelectedOnlyInTheSelectedState) {
  const struct {
    int16 state;
    int16 value;
  } cases[] = {{ITriStateControlData::kSelected, 1}, {ITriStateControlData::kUnselected, 0},
               {ITriStateControlData::kMixed, 0}};
  // A mixed box reads as 0, the same as an unselected one, so callers cannot tell the two apart by
  // this value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    InterfacePtr<ITriStateControlData>(checkBox_, IID_ITRISTATECONTROLDATA)->SetState(c.state);
    EXPECT_EQ(QZUIUtils::GetCheckBoxValue(panel_, kCheckBoxID), c.value);
  }
  EXPECT_EQ(QZUIUtils::GetCheckBoxValue(panel_, kTextID), 0) << "a text has no tri-state data";
  EXPECT_EQ(QZUIUtils::GetCheckBoxValue(panel_, 0x1B59FF), 0) << "no such widget";
  InterfacePtr<IPanelControlData> none;
  EXPECT_EQ(QZUIUtils::GetCheckBoxValue(none, kCheckBoxID), 0);

  QZUIUtils::SetTristateControlData(checkBox_, ITriStateControlData::kSelected);
  // The literal 2 is the stored state, while GetCheckBoxValue reports 1 for that same state; the
  // two scales must not be mixed.
  EXPECT_EQ(State(), 2);
  QZUIUtils::SetTristateControlData(checkBox_, ITriStateControlData::kUnselected);
  EXPECT_EQ(State(), 0);
  QZUIUtils::SetTristateControlData(nullptr, ITriStateControlData::kSelected);
}

TEST_F(WidgetHelpersTest, SetTextFindsTheWidgetAtAnyDepthBelowTheGivenPanel) {
  // The text sits in the inner panel, not directly under root_, so a search of the first level
  // would miss it. The angle brackets must come out as typed.
  QZUIUtils::SetText(root_.get(), kTextID, PMString::Verbatim("<b>new</b>"));
  InterfacePtr<ITextControlData> text(panel_->FindWidget(kTextID), IID_ITEXTCONTROLDATA);
  EXPECT_EQ(text->GetShownString(), PMString("<b>new</b>"));
  // From a widget that is no panel nothing is set.
  QZUIUtils::SetText(checkBox_, kTextID, "other");
  EXPECT_EQ(text->GetString(), PMString("<b>new</b>"));
  QZUIUtils::SetText(nullptr, kTextID, "other");
}

TEST_F(WidgetHelpersTest, NotifyingTheAssigneeIsProposedForSomebodyElseOnly) {
  // Choosing a named person enables the box; ticking it also needs that person not to be the
  // session user, no forceOff and no wish of the server against it. So "Bob" chosen by user "bob"
  // gives an enabled but empty box, while the unassigned entry and no choice disable it.
  const struct {
    const char* name;
    int32 chosen;  // index in the drop-down, -1 none
    const char* user;
    bool dontNotify;
    int16 forceOff;
    int16 state;
    bool enabled;
  } cases[] = {
      {"another user", 0, "bob", false, 0, 2, true},
      {"the user, in another letter case", 1, "bob", false, 0, 0, true},
      {"the unassigned entry", 2, "bob", false, 0, 0, false},
      {"nobody chosen", -1, "bob", false, 0, 0, false},
      {"forced off", 0, "bob", false, 1, 0, true},
      {"the server says not to notify", 0, "bob", true, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The session is set anew for each case and before the helper runs, as the answer depends on
    // the user's name and the server's flag.
    SetSessionUser(c.user, c.dontNotify);
    InterfacePtr<IDropDownListController>(dropDown_, IID_IDROPDOWNLISTCONTROLLER)->Select(c.chosen);
    // The box starts in the other state, so the helper must write it.
    QZUIUtils::SetTristateControlData(
        checkBox_, c.state == 0 ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
    QZUIUtils::HandleNotifyAssigneeChkBox(dropDown_, checkBox_, c.forceOff);
    EXPECT_EQ(State(), c.state);
    // The enabled state carries over between cases: "nobody chosen" leaves the box disabled, so
    // "forced off" passes only if the helper enables it again.
    EXPECT_EQ(bool(checkBox_->IsEnabled()), c.enabled);
  }
}

// A line is ascent + descent + leading + 1 of the view's own interface font,
// not the font's nominal size.
TEST_F(WidgetHelpersTest, TheFontHeightIsTheSumOfTheFontsMetricsPlusOne) {
  ASSERT_TRUE(checkBox_);
  // The first row gives 9 + 3 + 2 + 1 = 15 although the font's nominal size is 12. Metrics of zero
  // still give 1.
  const struct {
    int16 ascent, descent, leading;
    int32 height;
  } cases[] = {{9, 3, 2, 15}, {10, 3, 1, 15}, {0, 0, 0, 1}};
  for (const auto& c : cases) {
    const InterfaceFontInfo font(PMString("Sans"), 12, c.ascent, c.descent, c.leading);
    EXPECT_EQ(QZUIUtils::GetFontHeight(checkBox_, font), c.height) << c.ascent << "+" << c.descent << "+" << c.leading;
  }
  // A null view gives 0 even with usable metrics, which sets it apart from the 1 of a font whose
  // metrics are all zero.
  EXPECT_EQ(QZUIUtils::GetFontHeight(nullptr, InterfaceFontInfo(PMString("Sans"), 12, 9, 3, 2)), 0) << "no view";

  // The view's font follows its font ID; an unknown ID or no view gives the
  // empty info.
  checkBox_->SetFontID(IInterfaceFonts::kPaletteFont);
  InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), IID_IINTERFACEFONTS);
  ASSERT_TRUE(fonts);
  // The expected font is fetched directly from the session's font interface, to be compared with
  // what the helper finds through the view.
  const InterfaceFontInfo palette = fonts->GetFontInfo(IInterfaceFonts::kPaletteFont);
  const InterfaceFontInfo got = QZUIUtils::GetInterfaceFontInfo(checkBox_);
  EXPECT_EQ(got.GetFontName(), palette.GetFontName());
  EXPECT_EQ(got.GetFontHeight(), palette.GetFontHeight());
  int16 a = 0, d = 0, l = 0;
  palette.GetMetrics(&a, &d, &l);
  EXPECT_EQ(QZUIUtils::GetFontHeight(checkBox_, got), a + d + l + 1);
  // This keeps the previous check meaningful: the palette font's metrics sum and its nominal size
  // must differ, or a helper returning the nominal size would pass as well.
  EXPECT_NE(QZUIUtils::GetFontHeight(checkBox_, got), palette.GetFontHeight()) << "not the nominal size";
  checkBox_->SetFontID(4711);
  EXPECT_FALSE(QZUIUtils::GetInterfaceFontInfo(checkBox_).IsValid());
  EXPECT_FALSE(QZUIUtils::GetInterfaceFontInfo(nullptr).IsValid());
}

}  // namespace
