// The detail pane's date and list editors, the rows' required-field check,
// the media type editor's read-back, the day correction of a date, and the
// edit buttons' rules, on a jobs panel made from its resource.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "CQZCustomMetaDataValueTO.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "QZCustomMetaDataMerge.h"
#include "QZDetailPaneActions.h"
#include "QZDetailPaneIDs.h"
#include "QZDetailPaneSections.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace detail_pane_editors_test {

// Keeps the order of the items. The tests depend on that twice: whole vectors are compared with
// EXPECT_EQ, and editors filled from List({"A", "B", "C"}) are addressed by index, so 1 is B.
K2Vector<PMString> List(std::vector<const char*> items) {
  K2Vector<PMString> list;
  for (const char* item : items) list.push_back(PMString(item));
  return list;
}

// Gives a UTC time as decimal text, the form in which GetMetaDataEditedValue returns a date, so
// the two compare as strings with no time zone in between.
std::string Millis(int y, int mo, int d, int h, int mi, int s) {
  PMString text;
  text.AppendNumber(qztest::UtcMillis(y, mo, d, h, mi, s));
  return text.GetUTF8String();
}

// Every test gets its own panel from the resource, so rows added by one test are not there for the
// next. The helpers reach widgets by ID below a given view, and AddRow stands in for the pane
// where a test needs a bare row with chosen types.
class DetailPaneEditorsTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    // The cast down from the interface gives the tests the controller's own methods. The temporary
    // InterfacePtr ends with this statement, so the plain pointer is good for as long as panel_
    // holds the panel, and must not be used after that.
    controller_ = static_cast<CJobsPanelController*>(
        InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER).get());
    ASSERT_TRUE(controller_);
  }
  // A row in the pane's rows, of a display type and value type.
  IControlView* AddRow(const char* type, const char* valueType, const char* required) {
    // The row is handed back as a plain pointer while this InterfacePtr ends on return. What keeps
    // the row usable is its place in the rows' panel: once a test removes it there, the pointer
    // must not be touched again.
    InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
    InterfacePtr<IPanelControlData> rows(controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                         IID_IPANELCONTROLDATA);
    QZUIUtils::SetText(row.get(), kQZUICMDTypeWidgetID, PMString(type));
    QZUIUtils::SetText(row.get(), kQZUICMDValueTypeWidgetID, PMString(valueType));
    QZUIUtils::SetText(row.get(), kQZUICMDMandatoryWidgetID, PMString(required));
    // Index -1 appends, which is why tests that clean up remove the widget at Length() - 1 to get
    // rid of the row they added last.
    rows->AddWidget(row.get(), -1, kTrue);
    return row.get();
  }
  // The large depth makes the search go through nested panels, so a widget can be found from the
  // row as well as from its direct parent: the minute box inside the date editor is typed into
  // from either. A null view or an unknown ID gives null.
  IControlView* In(IControlView* where, WidgetID id) {
    InterfacePtr<IPanelControlData> panel(where, IID_IPANELCONTROLDATA);
    return panel ? panel->FindWidget(id, 9999) : nullptr;
  }
  // A missing widget reads as "(none)" and not as empty text, so an expectation of "" fails when
  // the widget is not there at all.
  std::string Text(IControlView* where, WidgetID id) {
    InterfacePtr<ITextControlData> text(In(where, id), IID_ITEXTCONTROLDATA);
    return text ? text->GetString().GetUTF8String() : "(none)";
  }
  // ASSERT_TRUE leaves this helper and not the calling test, which goes on after the failure. The
  // two kTrue arguments ask for a redraw and a change notification, so observers hear of the text
  // as they would of real typing.
  void Type(IControlView* where, WidgetID id, const char* text) {
    InterfacePtr<ITextControlData> data(In(where, id), IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(data) << id;
    data->SetString(PMString(text), kTrue, kTrue);
  }

  InterfacePtr<IControlView> panel_;
  CJobsPanelController* controller_ = nullptr;
};

TEST_F(DetailPaneEditorsTest, ADateShowsItsPartsOnTheTwelveHourClockAndReadsBackTheSameTime) {
  // Type 4 with value type 2 is the date row. It is filled again for each case, so a part left
  // over from the previous time would show up as a mismatch.
  IControlView* row = AddRow("4", "2", "kFalse");
  IControlView* date = In(row, kQZUICMDDateTimeWidgetID);
  struct Case {
    int hour24;
    const char* hour12;
    // The cases sit where the two clocks differ: hour 0 shows as 12 AM, 12 stays 12 but turns PM,
    // 13 becomes 1 PM, and 9 is the plain case. Hour and period have to be read together, since 0
    // and 12 both show "12".
    const char* period;
  } const cases[] = {{0, "12", "AM"}, {12, "12", "PM"}, {13, "1", "PM"}, {9, "9", "AM"}};
  for (const Case& c : cases) {
    CQZCustomMetaDataValueTO value;
    value.SetValueType(CQZCustomMetaDataValueTO::kCMDLong);
    value.SetValueLong(qztest::UtcMillis(2024, 2, 29, c.hour24, 5, 9));
    controller_->InitializeCustomMetaDataDateEditField(value, row, kTrue);
    EXPECT_EQ(Text(date, kQZUICMDDayWidgetID), "29");
    EXPECT_EQ(Text(date, kQZUICMDMonthWidgetID), "2");
    EXPECT_EQ(Text(date, kQZUICMDYearWidgetID), "2024");
    EXPECT_EQ(Text(date, kQZUICMDHourWidgetID), c.hour12) << c.hour24;
    EXPECT_EQ(Text(date, kQZUICMDSecondWidgetID), "9");
    PMString period = QZUIUtils::GetDDSelectedName(In(date, kQZUICMDPeriodWidgetID));
    // The drop-down's name may be a string key, so it is translated before it is compared with the
    // plain "AM" or "PM".
    period.Translate();
    EXPECT_EQ(period.GetUTF8String(), c.period) << c.hour24;
    // The 4 is the display type, passed beside the editor because it tells how the parts are to be
    // read. Here they must join up again to the very millisecond value that filled them.
    EXPECT_EQ(controller_->GetMetaDataEditedValue(date, 4).GetUTF8String(), Millis(2024, 2, 29, c.hour24, 5, 9));
  }
  EXPECT_EQ(row->GetFrame().Height(), 60);
  // No date, or jobs that disagree: nothing shown.
  for (bool same : {true, false}) {
    CQZCustomMetaDataValueTO value;
    // Two ways to the same blank editor: a stored 0 counts as no date even when the jobs share it,
    // and a real date is withheld when they do not. Both passes follow filled ones, so the blanks
    // also prove that old parts are cleared.
    value.SetValueLong(same ? 0 : qztest::UtcMillis(2024, 2, 29, 1, 2, 3));
    controller_->InitializeCustomMetaDataDateEditField(value, row, same);
    EXPECT_EQ(Text(date, kQZUICMDDayWidgetID), "");
    EXPECT_EQ(Text(date, kQZUICMDHourWidgetID), "");
    EXPECT_EQ(QZUIUtils::GetDDSelectedName(In(date, kQZUICMDPeriodWidgetID)).GetUTF8String(), "");
  }
  // Every part but the year offers its numbers, whether or not a date shows.
  const struct {
    WidgetID id;
    int32 count;
    const char* first;
    const char* last;
  } offered[] = {{kQZUICMDDayWidgetID, 31, "1", "31"},    {kQZUICMDMonthWidgetID, 12, "1", "12"},
                 {kQZUICMDHourWidgetID, 12, "1", "12"},   {kQZUICMDMinuteWidgetID, 60, "0", "59"},
                 {kQZUICMDSecondWidgetID, 60, "0", "59"}, {kQZUICMDYearWidgetID, 0, "", ""}};
  for (const auto& part : offered) {
    InterfacePtr<IStringListControlData> list(In(date, part.id), IID_ISTRINGLISTCONTROLDATA);
    // The year may have no list interface or an empty list; either will do. The continue keeps the
    // row with count 0 away from GetString(part.count - 1), which would ask for index -1.
    if (part.count == 0) {
      EXPECT_TRUE(!list || list->Length() == 0) << "the year is typed";
      continue;
    }
    ASSERT_TRUE(list) << part.id;
    ASSERT_EQ(list->Length(), part.count) << part.id;
    EXPECT_EQ(list->GetString(0).GetUTF8String(), part.first);
    EXPECT_EQ(list->GetString(part.count - 1).GetUTF8String(), part.last);
  }
}

TEST_F(DetailPaneEditorsTest, TypedDatePartsReadBackAsTheServerStoresThem) {
  IControlView* row = AddRow("4", "2", "kFalse");
  IControlView* date = In(row, kQZUICMDDateTimeWidgetID);
  struct Case {
    const char *day, *month, *year, *hour, *period;
    std::string text;
  } const cases[] = {
      {"31", "4", "2024", "10", kQZUIPeriodAMKey, Millis(2024, 4, 30, 10, 30, 0)},  // past the month's end
      {"15", "13", "2024", "10", kQZUIPeriodAMKey, ""},                             // no 13th month
      {"1", "6", "2024", "12", kQZUIPeriodAMKey, Millis(2024, 6, 1, 0, 30, 0)},      // 12 AM is midnight
      {"1", "6", "2024", "12", kQZUIPeriodPMKey, Millis(2024, 6, 1, 12, 30, 0)},
      {"1", "6", "2024", "1", kQZUIPeriodPMKey, Millis(2024, 6, 1, 13, 30, 0)},
  };
  // All six parts are set on every pass, so no case inherits anything from the one before. Minutes
  // are always 30: 12 AM therefore reads back as 0:30, 12 PM as 12:30 and 1 PM as 13:30.
  for (const Case& c : cases) {
    Type(date, kQZUICMDDayWidgetID, c.day);
    Type(date, kQZUICMDMonthWidgetID, c.month);
    Type(date, kQZUICMDYearWidgetID, c.year);
    Type(date, kQZUICMDHourWidgetID, c.hour);
    Type(date, kQZUICMDMinuteWidgetID, "30");
    Type(date, kQZUICMDSecondWidgetID, "0");
    // The period is looked up by its key and chosen by index, so the test does not depend on the
    // order of the entries in the drop-down.
    const int32 index = QZUIUtils::GetDropDownIndex(PMString(c.period), In(date, kQZUICMDPeriodWidgetID));
    QZUIUtils::SelectIndex(In(date, kQZUICMDPeriodWidgetID), index, kTrue);
    EXPECT_EQ(controller_->GetMetaDataEditedValue(date, 4).GetUTF8String(), c.text)
        << c.day << "." << c.month << " " << c.hour << " " << c.period;
  }
  // No widget and an empty box both give -1. Zero could not serve for that, as it is a real minute
  // or second.
  EXPECT_EQ(controller_->GetIntTextBoxValue(nullptr), -1);
  Type(date, kQZUICMDDayWidgetID, "");
  EXPECT_EQ(controller_->GetIntTextBoxValue(In(date, kQZUICMDDayWidgetID)), -1);
}

TEST_F(DetailPaneEditorsTest, AListChecksTheStoredValuesAndReadsThemBackWithABlank) {
  // Type 99 with value type 4 is the list row, whose choices carry check marks in rows of their
  // own.
  IControlView* row = AddRow("99", "4", "kFalse");
  IControlView* list = In(row, kQZUICMDListWidgetID);
  struct Case {
    const char* current;
    bool same;
    std::string readBack;
  } const cases[] = {{"A, C", true, "A, C"}, {"A,C", true, "A, C"}, {"", true, ""}, {"A, C", false, ""}};
  // The same list is filled four times with three choices. A length of 3 each time shows that old
  // rows are dropped; if they were kept, the second pass would already count 6.
  for (const Case& c : cases) {
    controller_->InitializeCustomMetaDataListBoxValues(row, List({"A", "B", "C"}), PMString(c.current), c.same);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    ASSERT_EQ(rows->Length(), 3) << "made afresh";
    // With jobs that disagree the stored text "A, C" is not used to check anything: even B, which
    // it does not name, is mixed. Mixed rows are left out of the read-back, hence the empty text
    // expected for this case.
    if (!c.same) {
      InterfacePtr<ITriStateControlData> state(In(rows->Get(1), kQZUIMediaTypeCheckWidgetID), IID_ITRISTATECONTROLDATA);
      EXPECT_EQ(state->GetState(), ITriStateControlData::kMixed);
    }
    EXPECT_EQ(controller_->GetMetaDataEditedValue(list, 99).GetUTF8String(), c.readBack) << c.current << c.same;
  }
  EXPECT_EQ(row->GetFrame().Height(), 60);
}

TEST_F(DetailPaneEditorsTest, ARequiredRowMustBeFilledWhileEditingAndNothingIsCheckedOtherwise) {
  struct Case {
    const char* type;
    const char* valueType;
    WidgetID editor;  // typed into, when filled
  } const cases[] = {{"2", "0", kQZUICMDTextWidgetID}, {"2", "1", kQZUICMDNumberWidgetID},
                     {"5", "3", kQZUICMDFilePathWidgetID}};
  for (const Case& c : cases) {
    for (const char* required : {"kTrue", "kFalse"}) {
      IControlView* row = AddRow(c.type, c.valueType, required);
      // Whether the pane is being edited is told by the Cancel button, so showing or hiding that
      // widget is how this test enters and leaves edit mode. The row is still empty here, and a
      // required one passes nevertheless.
      controller_->ShowOrHideWidget(qzdetail::kCancelMetaDataWidgetID, 0);
      EXPECT_TRUE(controller_->ValidateCMDFields()) << "outside edit mode";
      controller_->ShowOrHideWidget(qzdetail::kCancelMetaDataWidgetID, 1);
      // The outcome turns on the required text alone: an empty row fails when it is "kTrue" and
      // passes when it is "kFalse".
      EXPECT_EQ(controller_->ValidateCMDFields() != 0, std::string(required) != "kTrue") << c.type << required;
      // "12" suits all three editors, being valid as text, as a number and as a path, so one value
      // fills each kind.
      Type(row, c.editor, "12");
      EXPECT_TRUE(controller_->ValidateCMDFields()) << c.type << required << " filled";
      InterfacePtr<IPanelControlData> rows(controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                           IID_IPANELCONTROLDATA);
      // ValidateCMDFields takes no row and looks at what the rows' panel holds, so each pass takes
      // its row out again and the next result belongs to the new row alone.
      rows->RemoveWidget(rows->Length() - 1, kTrue);
    }
  }
  // A required list reads its rows through the panel that holds it.
  IControlView* list = AddRow("99", "4", "kTrue");
  // Edit mode is still on from the last pass of the loop, which the next expectation needs. With
  // nothing stored, no row is checked and the list counts as empty; storing "B" afterwards checks
  // one row, and that is enough.
  controller_->InitializeCustomMetaDataListBoxValues(list, List({"A", "B"}), PMString(), kTrue);
  EXPECT_FALSE(controller_->ValidateCMDFields());
  controller_->InitializeCustomMetaDataListBoxValues(list, List({"A", "B"}), PMString("B"), kTrue);
  EXPECT_TRUE(controller_->ValidateCMDFields());
}

TEST_F(DetailPaneEditorsTest, AChangedRowIsOneThatReadsBackOtherThanWhenItsEditorWasFilled) {
  IControlView* row = AddRow("2", "0", "kFalse");
  Type(row, kQZUICMDTextWidgetID, "North");
  // This widget keeps what the editor read back when it was filled. A change is a difference
  // between it and the present read-back: here "South" against "North", which still does not count
  // until edit mode is on.
  QZUIUtils::SetText(row, qzdetail::kCMDEditStartWidgetID, PMString("South"));
  EXPECT_FALSE(controller_->IsCMDModified(row)) << "no editor open";
  controller_->ShowOrHideWidget(qzdetail::kCancelMetaDataWidgetID, 1);
  QZUIUtils::SetText(row, qzdetail::kCMDEditStartWidgetID, PMString("North"));
  EXPECT_FALSE(controller_->IsCMDModified(row));
  // Without an argument the question goes to all the rows in the panel. There is one row here, so
  // both forms have to agree.
  EXPECT_FALSE(controller_->IsCMDModified());
  Type(row, kQZUICMDTextWidgetID, "South");
  EXPECT_TRUE(controller_->IsCMDModified(row));
  EXPECT_TRUE(controller_->IsCMDModified());
}

// Each kind of editor answers for itself: unchanged, changed, and over jobs
// that disagree (the row shows the multiple-values text) changed only once
// something is chosen. The editors are filled as the product fills them, and
// what they read back then is kept as the product keeps it.
TEST_F(DetailPaneEditorsTest, EachKindOfEditorTellsItsOwnChange) {
  PMString multiple("0x1aa100kQZUIMultipleValuesKey");
  multiple.Translate();
  // Finds the button at an index inside a cluster, or null when the panel is missing or shorter.
  // The buttons follow the choices A, B, C, so index 1 is B.
  auto box = [this](IControlView* row, WidgetID panelID, int32 index) {
    InterfacePtr<IPanelControlData> panel(In(row, panelID), IID_IPANELCONTROLDATA);
    return panel && index < panel->Length() ? panel->GetWidget(index) : nullptr;
  };
  auto choose = [this, &box](IControlView* row, WidgetID panelID, int32 index) {
    // A radio cluster keeps one button selected: the others are let go first.
    InterfacePtr<IPanelControlData> panel(In(row, panelID), IID_IPANELCONTROLDATA);
    for (int32 i = 0; panel && i < panel->Length(); ++i)
      InterfacePtr<ITriStateControlData>(panel->GetWidget(i), IID_ITRISTATECONTROLDATA)->Deselect();
    InterfacePtr<ITriStateControlData>(box(row, panelID, index), IID_ITRISTATECONTROLDATA)->Select();
  };
  // The check mark is a child of the list row and not the row itself, and it has the same widget
  // ID as the marks in the media type list.
  auto checkListRow = [this](IControlView* row, int32 index) {
    InterfacePtr<IViewListBoxControlData> rows(In(row, kQZUICMDListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    InterfacePtr<ITriStateControlData>(In(rows->Get(index), kQZUIMediaTypeCheckWidgetID), IID_ITRISTATECONTROLDATA)
        ->Select();
  };
  using Edit = std::function<void(IControlView* row)>;
  // Type and value type are texts because they go into the row's widgets as they are; fill turns
  // them into numbers for the controller. Each edit must end in a value other than the stored one,
  // such as C over B or 13 over 12, or the row would rightly count as unchanged.
  struct Kind {
    const char* name;
    const char* type;
    const char* valueType;
    const char* stored;
    Edit change;          // over a value the jobs share
    Edit chooseOverMany;  // over jobs that disagree
  } const kinds[] = {
      {"drop-down", "0", "0", "B",
       [&](IControlView* row) {
         IControlView* dd = In(row, kQZUIMetaDataChoiceWidgetID);
         QZUIUtils::SelectIndex(dd, QZUIUtils::GetDropDownIndex(PMString("C"), dd), kTrue);
       },
       [&](IControlView* row) {
         IControlView* dd = In(row, kQZUIMetaDataChoiceWidgetID);
         QZUIUtils::SelectIndex(dd, QZUIUtils::GetDropDownIndex(PMString("A"), dd), kTrue);
       }},
      // Shown "A, C", read back "A,C": unchanged all the same.
      {"check boxes", "1", "0", "A, C",
       [&](IControlView* row) {
         InterfacePtr<ITriStateControlData>(box(row, kQZUICMDCheckBoxesWidgetID, 1), IID_ITRISTATECONTROLDATA)
             ->Select();
       },
       [&](IControlView* row) {
         InterfacePtr<ITriStateControlData>(box(row, kQZUICMDCheckBoxesWidgetID, 0), IID_ITRISTATECONTROLDATA)
             ->Select();
       }},
      {"text", "2", "0", "North", [&](IControlView* row) { Type(row, kQZUICMDTextWidgetID, "South"); },
       [&](IControlView* row) { Type(row, kQZUICMDTextWidgetID, "West"); }},
      {"number", "2", "1", "12", [&](IControlView* row) { Type(row, kQZUICMDNumberWidgetID, "13"); },
       [&](IControlView* row) { Type(row, kQZUICMDNumberWidgetID, "1"); }},
      {"radio buttons", "3", "0", "B", [&](IControlView* row) { choose(row, kQZUICMDRadioButtonsWidgetID, 2); },
       [&](IControlView* row) { choose(row, kQZUICMDRadioButtonsWidgetID, 0); }},
      {"date", "4", "2", "", [&](IControlView* row) { Type(row, kQZUICMDMinuteWidgetID, "31"); },
       // Only the hour picked: no whole date yet, but a change.
       [&](IControlView* row) { Type(row, kQZUICMDHourWidgetID, "3"); }},
      {"file", "5", "3", "/tmp/picture.png",
       [&](IControlView* row) { controller_->SetTextBoxValue(In(row, kQZUICMDFilePathWidgetID), PMString("/tmp/o.png")); },
       [&](IControlView* row) { controller_->SetTextBoxValue(In(row, kQZUICMDFilePathWidgetID), PMString("/tmp/a.png")); }},
      {"list", "99", "4", "A, C", [&](IControlView* row) { checkListRow(row, 1); },
       [&](IControlView* row) { checkListRow(row, 0); }},
  };
  // The date kind takes its value from here, its stored text being empty. The minute is 5, so
  // typing 31 over it is a real change.
  const int64 storedDate = qztest::UtcMillis(2024, 2, 29, 13, 5, 9);
  // A row of that kind filled as the product fills it for an edit.
  auto fill = [&](const Kind& kind, bool same) {
    IControlView* row = AddRow(kind.type, kind.valueType, "kFalse");
    InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
    CQZCustomMetaDataValueTO value;
    value.SetValueType(static_cast<CQZCustomMetaDataValueTO::ValueType>(std::atoi(kind.valueType)));
    if (std::string(kind.type) == "4") value.SetValueLong(storedDate);
    else value.SetValueAsString(PMString(kind.stored));
    QZUIUtils::SetText(row, kQZUICMDValueWidgetID, same ? value.GetValueAsString() : multiple);
    const int32 type = std::atoi(kind.type);
    controller_->InitializeCustomMetaDataEditWidgets(type, value, List({"A", "B", "C"}), row, same);
    IControlView* editor = controller_->GetCustomMetaDataValueWidget(rowData.get(), value);
    // The start is what the editor gives back and not the stored text, because the two can be
    // written differently for the same value.
    QZUIUtils::SetText(row, qzdetail::kCMDEditStartWidgetID, controller_->GetMetaDataEditedValue(editor, type));
    return row;
  };
  controller_->ShowOrHideWidget(qzdetail::kCancelMetaDataWidgetID, 1);
  for (const Kind& kind : kinds) {
    for (bool same : {true, false}) {
      const std::string where = std::string(kind.name) + (same ? " shared" : " over jobs that disagree");
      IControlView* row = fill(kind, same);
      EXPECT_FALSE(controller_->IsCMDModified(row)) << where << ", untouched";
      // This form looks at every row in the panel, so it can be false here because the rows of
      // earlier, edited passes have been removed.
      EXPECT_FALSE(controller_->IsCMDModified()) << where << ", untouched";
      (same ? kind.change : kind.chooseOverMany)(row);
      EXPECT_TRUE(controller_->IsCMDModified(row)) << where << ", edited";
      EXPECT_TRUE(controller_->IsCMDModified()) << where << ", edited";
      InterfacePtr<IPanelControlData> rows(controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                           IID_IPANELCONTROLDATA);
      rows->RemoveWidget(rows->Length() - 1, kTrue);
    }
  }
  // Over dates that disagree, the seconds alone are no change.
  IControlView* date = fill(kinds[5], false);
  Type(date, kQZUICMDSecondWidgetID, "7");
  EXPECT_FALSE(controller_->IsCMDModified(date)) << "only the seconds picked";
  // A kind without an editor of its own never counts, whatever its texts.
  IControlView* other = AddRow("7", "0", "kFalse");
  QZUIUtils::SetText(other, kQZUICMDValueWidgetID, PMString("shown"));
  QZUIUtils::SetText(other, qzdetail::kCMDEditStartWidgetID, PMString("filled"));
  // The row is asked about by itself, since the date row above is still in the panel.
  EXPECT_FALSE(controller_->IsCMDModified(other));
}

TEST_F(DetailPaneEditorsTest, TheMediaTypesReadBackByTheirState) {
  InterfacePtr<IViewListBoxControlData> list(controller_->GetWidgetControlView(qzdetail::kMediaTypeListWidgetID),
                                             IID_IVIEWLISTBOXCONTROLDATA);
  ASSERT_TRUE(list);
  // One row for each state, and a checked one without a name. "App" is cleared, so it must turn up
  // in neither result.
  const std::pair<const char*, int16> rows[] = {{"Print", ITriStateControlData::kSelected},
                                                {"Web", ITriStateControlData::kMixed},
                                                {"App", ITriStateControlData::kUnselected},
                                                {"", ITriStateControlData::kSelected}};
  for (const auto& [name, state] : rows) controller_->AddListRow(*list, PMString(name), state);
  K2Vector<PMString> selected, mixed;
  controller_->BuildMediaTypesWithState(selected, mixed);
  EXPECT_EQ(selected, List({"Print"})) << "a row without a name is skipped";
  EXPECT_EQ(mixed, List({"Web"}));
}

TEST_F(DetailPaneEditorsTest, MediaTypesStartCheckedMixedOrClearedAndKeepTheirStartingState) {
  K2Vector<CQZTargetMediaTO> media;
  for (const char* name : {"Print", "Web", "App"}) {
    CQZTargetMediaTO medium;
    medium.SetName(PMString(name));
    medium.SetUniqueID(PMString("m-") + PMString(name));
    media.push_back(medium);
  }
  // The controller needs the known media before the list is filled, because FillMediaTypeListBox
  // is given the jobs alone. A medium that no job uses, such as App, can get its row from here
  // only.
  controller_->SetTargetMediaTOList(media);
  // Both jobs are in print, one is on the web.
  auto job = [](std::vector<const char*> names) {
    // Allocated with new and owned by the test until ReleaseJobs takes the records back below.
    CQZJobTO* record = new CQZJobTO();
    K2Vector<CQZReferenceTO> refs;
    for (const char* name : names) {
      CQZReferenceTO ref;
      ref.SetReferenceName(PMString(name));
      refs.push_back(ref);
    }
    record->GetTargetMediaRefTOs()->SetReferenceTOs(refs);
    return record;
  };
  K2Vector<CQZJobTO*> jobs;
  jobs.push_back(job({"Print", "Web"}));
  jobs.push_back(job({"Print"}));
  controller_->FillMediaTypeListBox(jobs);
  // The jobs are let go before anything is read, so the states checked from here on have to come
  // from the list itself.
  controller_->ReleaseJobs(jobs);
  K2Vector<PMString> selected, mixed;
  controller_->BuildMediaTypesWithState(selected, mixed);
  EXPECT_EQ(selected, List({"Print"}));
  EXPECT_EQ(mixed, List({"Web"}));
  InterfacePtr<IViewListBoxControlData> list(controller_->GetWidgetControlView(qzdetail::kMediaTypeListWidgetID),
                                             IID_IVIEWLISTBOXCONTROLDATA);
  ASSERT_EQ(list->Length(), 3);
  // The starting states as text, in the order of the media: Print is in 2 of 2 jobs and is
  // checked, "2"; Web is in 1 of 2 and is mixed, "1"; App is in none and is cleared, "0".
  const char* const before[] = {"2", "1", "0"};
  for (int32 i = 0; i < 3; ++i) EXPECT_EQ(Text(list->Get(i), qzdetail::kMediaTypeStateWidgetID), before[i]) << i;
}

TEST_F(DetailPaneEditorsTest, ADayTheMonthDoesNotHaveIsLoweredToItsLast) {
  IControlView* row = AddRow("4", "2", "kFalse");
  IControlView* day = In(In(row, kQZUICMDDateTimeWidgetID), kQZUICMDDayWidgetID);
  struct Case {
    int32 day, month, year;
    const char* shown;
  } const cases[] = {{31, 2, 2023, "28"}, {30, 2, 2024, "29"}, {29, 2, 2024, "keep"}, {31, 4, 2024, "30"},
                     {31, 2, 1900, "keep"}, {32, 1, 2024, "keep"}, {31, 13, 2024, "keep"}};
  for (const Case& c : cases) {
    // The marker tells a box left alone from one written with the same number: 29 February 2024
    // exists, so "keep" must stay where a needless rewrite would show "29". Days or months out of
    // range and the year 1900 leave it alone too.
    controller_->SetTextBoxValue(day, PMString("keep"));
    QZDetailPaneActions::ValidateAndSetDayValue(c.day, c.month, c.year, day);
    EXPECT_EQ(controller_->GetTextBoxValue(day).GetUTF8String(), c.shown) << c.day << "." << c.month << "." << c.year;
  }
}

// One row of each editor, edited, as the pane shows them (the edit road
// test pictures them in a shown panel).
TEST_F(DetailPaneEditorsTest, OneRowOfEachEditorShowsItsEditor) {
  struct Row {
    const char* type;
    const char* valueType;
    const char* label;
    const char* current;
    WidgetID editor;
  } const rows[] = {{"0", "0", "Drop-down", "B", kQZUIMetaDataChoiceWidgetID},
                    {"1", "4", "Check boxes", "A,C", kQZUICMDCheckBoxesWidgetID},
                    {"2", "0", "Text", "Harbour", kQZUICMDTextWidgetID},
                    {"2", "1", "Number", "12.5", kQZUICMDNumberWidgetID},
                    {"3", "0", "Radio buttons", "C", kQZUICMDRadioButtonsWidgetID},
                    {"4", "2", "Date", "", kQZUICMDDateTimeWidgetID},
                    {"5", "3", "File", "/tmp/contract.pdf", kQZUICMDFileWidgetID},
                    {"99", "4", "List", "A, B", kQZUICMDListWidgetID}};
  // The state is set first and then applied by ShowOrHideDetailPanel, so the detail pane is open
  // before the rows go in.
  controller_->SetDetailPanelState(1);
  controller_->ShowOrHideDetailPanel();
  PMReal top = 0;
  for (const Row& r : rows) {
    // The first character is enough to tell the types in this table apart. The text and number
    // rows, both of type 2, are made required.
    IControlView* row = AddRow(r.type, r.valueType, r.type[0] == '2' ? "kTrue" : "kFalse");
    QZUIUtils::SetText(row, kQZUICMDLabelWidgetID, PMString(r.label));
    CQZCustomMetaDataValueTO value;
    value.SetValueType(static_cast<CQZCustomMetaDataValueTO::ValueType>(std::atoi(r.valueType)));
    if (r.type[0] == '4') value.SetValueLong(qztest::UtcMillis(2024, 6, 1, 14, 30, 0));
    else value.SetValueAsString(PMString(r.current));
    controller_->InitializeCustomMetaDataEditWidgets(std::atoi(r.type), value, List({"A", "B", "C"}), row, kTrue);
    InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
    IControlView* editor = controller_->GetCustomMetaDataValueWidget(rowData.get(), value);
    ASSERT_TRUE(editor) << r.label;
    // What comes back is the whole editor: for a file the group around the path box, and for a
    // date the group around its parts.
    EXPECT_EQ(editor->GetWidgetID(), r.editor) << r.label;
    editor->Show(kTrue);
    // Editor and plain value are swapped by hand, as nothing called so far in this loop is relied
    // on to do it.
    In(row, kQZUICMDValueWidgetID)->Hide();
    row->MoveTo(PMPoint(0, top));
    // The next row starts one unit below this one, so a row 60 high at 0 puts the next at 61.
    // After the loop the same number is the height that holds them all.
    top = row->GetFrame().Bottom() + 1;
  }
  IControlView* rows_ = controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  rows_->SetFrame(PMRect(0, 0, rows_->GetFrame().Width(), top));
}

// The pane is as wide as its dock makes it: each custom-metadata row, added
// as the pane adds it, and every editor in it keep within the rows' panel
// as the panel is made narrower and wider again (they ran past the pane's
// right edge, out of reach, at their first width).
TEST_F(DetailPaneEditorsTest, RowsAndTheirEditorsFollowThePanesWidth) {
  controller_->SetDetailPanelState(1);
  controller_->ShowOrHideDetailPanel();
  for (CQZCustomMetaDataValueTO::ValueType type :
       {CQZCustomMetaDataValueTO::kCMDString, CQZCustomMetaDataValueTO::kCMDLong, CQZCustomMetaDataValueTO::kCMDList}) {
    // One row for each of three value types, so that different editors are measured. The rows go
    // in through the controller and not through AddRow, because the layout under test belongs to
    // that road.
    QZCustomMetaDataMerge::Merged merged;
    merged.value.SetValueType(type);
    merged.value.SetValueAsString(PMString("Sea"));
    controller_->AddCustomMetaDataWidget(merged);
  }
  IControlView* container = controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  InterfacePtr<IPanelControlData> rows(container, IID_IPANELCONTROLDATA);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->Length(), 3);
  // Every view under `view` lies within its own panel's width, and what
// shows within its height.
  // (The rows' panel itself is sized by the section, not in this test: its
  // rows are checked by width only.)
  std::function<void(IControlView*, const std::string&)> within = [&](IControlView* view, const std::string& where) {
    InterfacePtr<IPanelControlData> kids(view, IID_IPANELCONTROLDATA);
    for (int32 i = 0; kids && i < kids->Length(); ++i) {
      IControlView* kid = kids->GetWidget(i);
      const std::string name = where + "/" + std::to_string(kid->GetWidgetID());
      // A child's frame is in its parent's coordinates, so its right edge is compared with the
      // parent's width and not with the parent's own right edge. Hidden editors are held to this
      // as well, since they may be shown later. Half a unit is allowed for rounding.
      EXPECT_LE(kid->GetFrame().Right().GetValue(), view->GetFrame().Width().GetValue() + 0.5) << name;
      // What shows keeps within its row's height as well.
      if (view != container && kid->IsVisible()) {
        EXPECT_LE(kid->GetFrame().Bottom().GetValue(), view->GetFrame().Height().GetValue() + 0.5) << name;
      }
      within(kid, name);
    }
  };
  const PMRect first = panel_->GetFrame();
  const double wide = container->GetFrame().Width().GetValue();
  // Wider, narrower again, and narrower than at first: beside the tree the
  // pane keeps the width its rows fit, and a panel made narrower than that
  // takes the rest off the tree (last, as the tree then keeps its place).
  for (double change : {60.0, 20.0, 0.0, -20.0}) {
    SCOPED_TRACE(change);
    // Each width is reckoned from the first frame, so the changes do not add up: the panel goes to
    // 60 over its first width, then 20 over, then back to it, then 20 under.
    panel_->SetFrame(PMRect(first.Left(), first.Top(), first.Right() + change, first.Bottom()));
    const double width = container->GetFrame().Width().GetValue();
    const double least = QZDetailPaneSections::kMinPaneWidth;
    // The pane follows the panel down to its least width and stops there. If it began at 300 with
    // a least of 290, a change of -20 would leave it at 290 and not 280. This is asserted before
    // the rows are measured, since they are compared with this width.
    ASSERT_NEAR(width, std::max(wide + change, least), 0.5) << "the rows' panel follows the panel";
    for (int32 i = 0; i < rows->Length(); ++i)
      EXPECT_NEAR(rows->GetWidget(i)->GetFrame().Width().GetValue(), width, 0.5) << "row " << i;
    within(container, "rows");
  }
}

}  // namespace detail_pane_editors_test
