// The detail pane's required-field checks of custom-metadata rows: real
// row widgets made from declarations, each value widget's boss carrying
// its member, filled through the widgets' data as the pane fills them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ITriStateControlData.h"
#include "QZUIUtils.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IQZUICMDValidation.h"
#include "IQZUI_CMD_EditControl.h"
#include "ITextControlData.h"
#include "IViewListBoxControlData.h"
#include "QZCMDValueRules.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

namespace cmd_row_validation_test {

using HostWidgets::Widget;

// The spec comes in by value, so the copy handed back carries the boss and the caller's own spec
// stays as it was. The boss decides which validation member Check() finds on the widget made from
// it.
WidgetSpec WithBoss(WidgetSpec spec, ClassID boss) {
  spec.boss = boss;
  return spec;
}

// The rows are no dialog's: their widgets are set as the pane sets them.
IControlView* In(IControlView* where, WidgetID id) {
  // A null answer covers both a view that is no panel and an ID that is not in it. SetText() and
  // Tick() turn that null into false, so a missing widget stops a test at its ASSERT_TRUE.
  InterfacePtr<IPanelControlData> panel(where, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(id) : nullptr;
}
// True means only that the widget exists and has text data; whether the text counts as a value is
// left to Check().
bool SetText(IControlView* where, WidgetID id, const char* text) {
  InterfacePtr<ITextControlData> data(In(where, id), IID_ITEXTCONTROLDATA);
  if (data) data->SetString(PMString(text), kTrue, kTrue);
  return data != nullptr;
}
bool Tick(IControlView* where, WidgetID id) {
  InterfacePtr<ITriStateControlData> data(In(where, id), IID_ITRISTATECONTROLDATA);
  if (data) data->SetState(ITriStateControlData::kSelected, kTrue, kTrue);
  return data != nullptr;
}
// The entry is found by its text rather than its position, so the text must be one that the row's
// spec put into the drop-down. A negative index is reported as false.
bool Choose(IControlView* where, WidgetID id, const char* text) {
  IControlView* dropDown = In(where, id);
  const int32 index = QZUIUtils::GetDropDownIndex(PMString(text), dropDown);
  QZUIUtils::SelectIndex(dropDown, index, kTrue);
  return index >= 0;
}

// One case of the table in Kinds(). valueID must equal the ID of the outermost widget that value()
// declares, because Check() looks the member up by it.
struct RowKind {
  const char* label;
  WidgetID valueID;  // the widget whose boss carries the member
  // A factory and not a stored spec: MakeRow() calls it for each row, so no row shares its
  // declaration with another.
  std::function<WidgetSpec()> value;
  // Fills the row as the user would; answers false when it could not.
  std::function<bool(IControlView* row)> fill;
};

// Radio buttons get a cluster as their parent, check boxes a plain panel. The two child IDs are
// the ones the fills in Kinds() tick, so they must change together. Both kinds can use the same
// IDs because a row holds just one value widget.
WidgetSpec Boxes(WidgetID id, ClassID boss, WidgetKind kind) {
  WidgetSpec block = WithBoss(Widget(kind == WidgetKind::kRadioButton ? WidgetKind::kRadioCluster : WidgetKind::kPanel, id),
                              boss);
  block.children = {Widget(kind, 0x1AA1D3, "Early"), Widget(kind, 0x1AA1D4, "Late")};
  return block;
}

WidgetSpec DateBlock() {
  WidgetSpec period = Widget(WidgetKind::kDropDown, kQZUICMDRowPeriodWidgetID);
  // The same keys are looked up by Choose() later, so the entries must be made from them and not
  // from other wording.
  period.strings = {PMString(QZCMDValueRules::kPeriodAMKey), PMString(QZCMDValueRules::kPeriodPMKey)};
  WidgetSpec block = WithBoss(Widget(WidgetKind::kPanel, kQZUICMDRowDateBlockWidgetID), kQZUICMDDateBlockBoss);
  block.children = {Widget(WidgetKind::kEditBox, kQZUICMDRowDayWidgetID),
                    Widget(WidgetKind::kEditBox, kQZUICMDRowMonthWidgetID),
                    Widget(WidgetKind::kEditBox, kQZUICMDRowYearWidgetID),
                    Widget(WidgetKind::kEditBox, kQZUICMDRowHourWidgetID),
                    Widget(WidgetKind::kEditBox, kQZUICMDRowMinuteWidgetID),
                    Widget(WidgetKind::kEditBox, kQZUICMDRowSecondWidgetID),
                    period};
  return block;
}

// Only the day and the period vary. With February 2023 fixed, day "4" exists and day "30" does
// not, as that month has 28 days.
bool TypeDate(IControlView* row, const char* day, bool period) {
  const std::pair<WidgetID, const char*> fields[] = {{kQZUICMDRowYearWidgetID, "2023"},
                                                     {kQZUICMDRowMonthWidgetID, "2"},
                                                     {kQZUICMDRowDayWidgetID, day},
                                                     {kQZUICMDRowHourWidgetID, "7"},
                                                     {kQZUICMDRowMinuteWidgetID, "5"},
                                                     {kQZUICMDRowSecondWidgetID, "9"}};
  for (const auto& field : fields)
    if (!SetText(row, field.first, field.second)) return false;
  // Without a period the drop-down is left untouched and the answer is still true: the six numbers
  // are in, and the row is incomplete on purpose.
  return !period || Choose(row, kQZUICMDRowPeriodWidgetID, QZCMDValueRules::kPeriodPMKey);
}

// The order matters: the date test takes the text kind as entry 1 and the date kind as the last
// one. A new kind belongs between those two.
std::vector<RowKind> Kinds() {
  return {
      {"drop-down", kQZUICMDRowDropDownWidgetID,
       [] {
         WidgetSpec d = WithBoss(Widget(WidgetKind::kDropDown, kQZUICMDRowDropDownWidgetID), kQZUICMDDropDownListBoss);
         d.strings = {PMString("City"), PMString("Sport")};
         return d;
       },
       [](IControlView* row) { return Choose(row, kQZUICMDRowDropDownWidgetID, "Sport"); }},
      {"text", kQZUICMDRowTextEditBoxWidgetID,
       [] { return WithBoss(Widget(WidgetKind::kEditBox, kQZUICMDRowTextEditBoxWidgetID), kQZUICMDTextEditBoxBoss); },
       [](IControlView* row) {
         // The blanks around the word check that a padded text still counts as a value; blanks
         // alone are tried in the date test.
         return SetText(row, kQZUICMDRowTextEditBoxWidgetID, " Ferry ");
       }},
      {"number", kQZUICMDRowRealEditBoxWidgetID,
       [] { return WithBoss(Widget(WidgetKind::kEditBox, kQZUICMDRowRealEditBoxWidgetID), kQZUICMDRealEditBoxBoss); },
       [](IControlView* row) { return SetText(row, kQZUICMDRowRealEditBoxWidgetID, "12"); }},
      {"check boxes", kQZUICMDRowCheckBoxBlockWidgetID,
       [] { return Boxes(kQZUICMDRowCheckBoxBlockWidgetID, kQZUICMDCheckBoxBlockBoss, WidgetKind::kCheckBox); },
       [](IControlView* row) { return Tick(row, 0x1AA1D4); }},
      {"radio buttons", kQZUICMDRowRadioBlockWidgetID,
       [] { return Boxes(kQZUICMDRowRadioBlockWidgetID, kQZUICMDRadioBlockBoss, WidgetKind::kRadioButton); },
       [](IControlView* row) { return Tick(row, 0x1AA1D3); }},
      {"file", kQZUICMDRowFileValueWidgetID,
       [] {
         WidgetSpec file = WithBoss(Widget(WidgetKind::kPanel, kQZUICMDRowFileValueWidgetID), kQZUICMDFileValueBoss);
         file.children = {Widget(WidgetKind::kButton, kQZUICMDChooseFileWidgetID, "Choose")};
         return file;
       },
       // The pane shows the chosen file's name.
       [](IControlView* row) {
         // The search starts at the row because the name stands beside the value panel, not inside
         // it. This fill therefore changes nothing within the widget that carries the member.
         InterfacePtr<IPanelControlData> panel(row, IID_IPANELCONTROLDATA);
         InterfacePtr<ITextControlData> name(panel->FindWidget(kQZUICMDRowFileNameWidgetID), IID_ITEXTCONTROLDATA);
         if (name) name->SetString(PMString("contract.pdf"));
         return name != nullptr;
       }},
      {"list", kQZUICMDRowListWidgetID - 1,
       [] {
         // The member sits on a panel around the list box, under the ID one below the list's. The
         // list box keeps its own ID, by which MakeRow() finds it to add the rows.
         WidgetSpec member = WithBoss(Widget(WidgetKind::kPanel, kQZUICMDRowListWidgetID - 1), kQZUICMDTreeBasedListBoxBoss);
         member.children = {Widget(WidgetKind::kListBox, kQZUICMDRowListWidgetID)};
         return member;
       },
       [](IControlView* row) {
         InterfacePtr<IPanelControlData> panel(row, IID_IPANELCONTROLDATA);
         InterfacePtr<IViewListBoxControlData> rows(panel->FindWidget(kQZUICMDRowListWidgetID),
                                                    IID_IVIEWLISTBOXCONTROLDATA);
         // The count of 2 matches the values "Sea" and "Rail" added by MakeRow(). Index 1 is the
         // second row, "Rail", so a member that looked at the first row alone would fail here.
         return rows && rows->Length() == 2 &&
                Tick(rows->Get(1), kQZUICMDRowListCheckBoxWidgetID);
       }},
      {"date", kQZUICMDRowDateBlockWidgetID, DateBlock, [](IControlView* row) { return TypeDate(row, "4", true); }},
  };
}

// The row: the hidden required text, the file's name (the file row shows
// it beside its button), and the value widget.
IControlView* MakeRow(const RowKind& kind, const char* required) {
  WidgetSpec row = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  WidgetSpec flag = Widget(WidgetKind::kStaticText, kQZUICMDRowRequiredWidgetID, required);
  flag.visible = kFalse;
  row.children = {flag, Widget(WidgetKind::kStaticText, kQZUICMDRowFileNameWidgetID), kind.value()};
  // The caller owns the row: the tests put the returned pointer straight into an InterfacePtr,
  // which releases it.
  IControlView* made = HostWidgets::CreateWidget(row);
  // The list's rows, as the pane makes them.
  InterfacePtr<IPanelControlData> panel(made, IID_IPANELCONTROLDATA);
  // Only the list kind has this widget. For the other kinds the pointer is null and the loop below
  // ends on its first pass.
  InterfacePtr<IViewListBoxControlData> rows(panel ? panel->FindWidget(kQZUICMDRowListWidgetID) : nullptr,
                                             IID_IVIEWLISTBOXCONTROLDATA);
  for (const char* value : {"Sea", "Rail"}) {
    if (!rows) break;
    InterfacePtr<IControlView> listRow(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUI_CMD_ListRowRsrcID));
    InterfacePtr<IPanelControlData> cells(listRow.get(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData> text(cells ? cells->FindWidget(kQZUICMDRowListTextWidgetID) : nullptr,
                                        IID_ITEXTCONTROLDATA);
    if (text) text->SetString(PMString(value));
    rows->Add(listRow.get());
  }
  return made;
}

// A missing member is recorded as a failure as well as answered with kFalse, so an EXPECT_FALSE
// around this call cannot hide it. EXPECT is used because a gtest ASSERT cannot return from a
// function that has a value to give. The call may also change the row, as the corrected day shows.
bool16 Check(IControlView* row, WidgetID valueID) {
  InterfacePtr<IPanelControlData> panel(row, IID_IPANELCONTROLDATA);
  InterfacePtr<IQZUICMDValidation> member(panel ? panel->FindWidget(valueID) : nullptr, IID_IQZUICMDVALIDATION);
  EXPECT_TRUE(member) << valueID;
  return member ? member->IsValid() : kFalse;
}

class CMDRowValidationTest : public qzuitest::UISessionTest {};

// Eight kinds with four flags make 32 rows, each built anew because the fill would otherwise carry
// over to the next flag.
TEST_F(CMDRowValidationTest, ARequiredRowIsValidOnlyOnceFilledAndAnyOtherRowAlways) {
  for (const RowKind& kind : Kinds()) {
    for (const char* required : {"kTrue", "kFalse", "true", ""}) {
      InterfacePtr<IControlView> row(MakeRow(kind, required));
      ASSERT_TRUE(row) << kind.label;
      // Only the exact text "kTrue" makes a row required. With "true" or an empty flag the
      // unfilled row is expected to be valid.
      const bool isRequired = std::string(required) == "kTrue";
      EXPECT_EQ(Check(row.get(), kind.valueID) != 0, !isRequired) << kind.label << " empty, " << required;
      ASSERT_TRUE(kind.fill(row.get())) << kind.label;
      EXPECT_TRUE(Check(row.get(), kind.valueID)) << kind.label << " filled, " << required;
    }
  }
}

TEST_F(CMDRowValidationTest, ARequiredDateNeedsAPeriodAndHasAnImpossibleDayCorrected) {
  const RowKind date = Kinds().back();
  InterfacePtr<IControlView> row(MakeRow(date, "kTrue"));
  // All six numbers are set, with day 30 in February, but no period, so the first check must fail.
  ASSERT_TRUE(TypeDate(row.get(), "30", false));
  EXPECT_FALSE(Check(row.get(), date.valueID)) << "no period";
  ASSERT_TRUE(Choose(row.get(), kQZUICMDRowPeriodWidgetID, QZCMDValueRules::kPeriodAMKey));
  EXPECT_TRUE(Check(row.get(), date.valueID));
  // The check itself rewrites the day field, from "30" to "28". The test does not settle which of
  // the two checks did it, only that it is done once the row is valid.
  EXPECT_EQ(qzuitest::TextOf(kQZUICMDRowDayWidgetID, row.get()), "28") << "30 February lowered";
  // A text of blanks is no value.
  const RowKind text = Kinds()[1];
  InterfacePtr<IControlView> blanks(MakeRow(text, "kTrue"));
  ASSERT_TRUE(SetText(blanks.get(), kQZUICMDRowTextEditBoxWidgetID, "   "));
  EXPECT_FALSE(Check(blanks.get(), text.valueID));
}

}  // namespace cmd_row_validation_test
