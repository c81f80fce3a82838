// Editing custom metadata in the detail pane: the texts the editors show and
// read back (dates, the 12-hour clock, several values in one text), and a
// real row's drop-down and check boxes filled and read back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "CQZCustomMetaDataValueTO.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZCMDValueText.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace custom_meta_data_edit_test {

namespace {

// Takes plain strings so that the cases can be written as braced lists. The order is kept, which
// matters because the selection flags and the generated boxes and buttons are matched to the
// allowed values by index.
K2Vector<PMString> List(std::vector<std::string> items) {
  K2Vector<PMString> list;
  for (const std::string& item : items) list.push_back(PMString(item.c_str()));
  return list;
}

// The flags stand in the order of the allowed values, not of the stored text: "z,x,y" marks both
// "x,y" and "z", though they are stored the other way round. Where a whole value and its pieces
// are all allowed, the whole one wins: "a,b" selects only the third value, while "b,a" matches no
// whole value and selects "a" and "b".
TEST(CustomMetaDataValueTextTest, AStoredTextSelectsWholeAllowedValues) {
  struct Case {
    std::vector<std::string> allowed;
    const char* stored;
    std::vector<bool> selected;
  } const cases[] = {
      {{"A", "B", "C"}, "A,C", {true, false, true}},
      {{"A", "B", "C"}, "A, C", {true, false, true}},
      {{"A", "B", "C"}, "", {false, false, false}},
      {{"A", "B", "C"}, "D", {false, false, false}},
      // A value holding "," is one value, not two.
      {{"x,y", "z"}, "x,y", {true, false}},
      {{"x,y", "z"}, "z,x,y", {true, true}},
      {{"a", "b", "a,b"}, "a,b", {false, false, true}},
      {{"a", "b", "a,b"}, "b,a", {true, true, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QZCMDValueText::SelectedValues(List(c.allowed), PMString(c.stored)), c.selected) << c.stored;
}

// The cases sit where the two clocks part: hour 0 is 12 AM and hour 12 is 12 PM, so 12 can't
// simply be treated as one more hour after 11 in the same half of the day.
TEST(CustomMetaDataValueTextTest, TwelveHourClock) {
  struct Case {
    int32 hour24, hour12;
    const char* period;
  } const cases[] = {{0, 12, QZCMDValueText::kPeriodAMKey},  {1, 1, QZCMDValueText::kPeriodAMKey},
                     {11, 11, QZCMDValueText::kPeriodAMKey}, {12, 12, QZCMDValueText::kPeriodPMKey},
                     {13, 1, QZCMDValueText::kPeriodPMKey},  {23, 11, QZCMDValueText::kPeriodPMKey}};
  for (const Case& c : cases) {
    EXPECT_EQ(QZCMDValueText::To12Hour(c.hour24), c.hour12) << c.hour24;
    // Compares the keys' text, since comparing the pointers would tie the test to one copy of each
    // key.
    EXPECT_STREQ(QZCMDValueText::PeriodKey(c.hour24), c.period) << c.hour24;
    // The way back needs the period as well as the hour: 12 gives 0 with AM and 12 with PM, and 1
    // gives 13 only with PM.
    EXPECT_EQ(QZCMDValueText::To24Hour(c.hour12, PMString(c.period)), c.hour24) << c.hour24;
  }
  // An hour already past noon with PM (typed as 13) reads as the dialogs read
  // it, not as 25.
  EXPECT_EQ(QZCMDValueText::To24Hour(13, PMString(QZCMDValueText::kPeriodPMKey)), 13);
}

// Two kinds of bad input part here. A day past the month's end is pulled back to its last day, so
// 29 February 2023 at 1 PM becomes the 28th at 13:00, but a month of 13 or a minute of 75 makes
// the whole date read as empty text.
TEST(CustomMetaDataValueTextTest, DatesReadBackAsMillisecondsOrNothing) {
  const char* am = QZCMDValueText::kPeriodAMKey;
  const char* pm = QZCMDValueText::kPeriodPMKey;
  // The expected value is text rather than a number because a date that can't be read has no
  // number to stand for it. It takes the year first and a 24-hour hour.
  auto ms = [](int y, int mo, int d, int h, int mi, int s) {
    PMString text;
    text.AppendNumber(qztest::UtcMillis(y, mo, d, h, mi, s));
    return text.GetUTF8String();
  };
  // The fields run day, month, year with a 12-hour hour, the order ReadDate takes them in and the
  // reverse of ms above.
  struct Case {
    int32 day, month, year, hour, minute, second;
    const char* period;
    std::string text;
  } const cases[] = {
      {31, 4, 2024, 10, 30, 0, am, ms(2024, 4, 30, 10, 30, 0)},  // past the month's end
      {29, 2, 2023, 1, 0, 0, pm, ms(2023, 2, 28, 13, 0, 0)},
      {29, 2, 2024, 12, 5, 9, am, ms(2024, 2, 29, 0, 5, 9)},     // 12 AM is midnight
      {1, 1, 1970, 12, 0, 0, pm, ms(1970, 1, 1, 12, 0, 0)},
      {15, 13, 2024, 10, 0, 0, am, ""},                          // no 13th month
      {15, 6, 2024, 10, 75, 0, am, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QZCMDValueText::ReadDate(c.day, c.month, c.year, c.hour, c.minute, c.second, PMString(c.period))
                  .GetUTF8String(),
              c.text)
        << c.day << "." << c.month << "." << c.year << " " << c.hour << ":" << c.minute;
}

// Panel and row are two separate views: the controller comes from the panel, the widgets it works
// on from the row, and each test hands the row or one of its widgets to the controller itself.
class CustomMetaDataEditTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    row_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
    // A failed assertion here also keeps the test body from running, so the tests use these
    // members without checking them again.
    ASSERT_TRUE(panel_ && row_);
    // controller_ holds no reference of its own. The temporary gives its one up at the end of the
    // statement, so the pointer is good only as long as panel_ keeps the panel alive. The cast is
    // unchecked and relies on the panel's resource naming this very implementation.
    controller_ = static_cast<CJobsPanelController*>(
        InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER).get());
    rowData_ = InterfacePtr<IPanelControlData>(row_.get(), IID_IPANELCONTROLDATA);
    ASSERT_TRUE(controller_ && rowData_);
  }
  // The display type is read from the row's own text, so a test sets it there before it asks for
  // the value's widget.
  void SetType(const char* type) {
    InterfacePtr<ITextControlData> text(rowData_->FindWidget(kQZUICMDTypeWidgetID, 9999), IID_ITEXTCONTROLDATA);
    text->SetString(PMString(type));
  }
  // Gives a plain pointer to a widget inside the row, to be used only while row_ lives.
  IControlView* Widget(WidgetID id) { return rowData_->FindWidget(id, 9999); }

  InterfacePtr<IControlView> panel_;
  InterfacePtr<IControlView> row_;
  CJobsPanelController* controller_ = nullptr;
  InterfacePtr<IPanelControlData> rowData_;
};

// The display type decides first; the value type tells widgets apart only for "2", where a string
// gets the text box and a double or long the number box. Types without an editor here, such as
// "-1" and "7", fall back to the plain value widget.
TEST_F(CustomMetaDataEditTest, EachDisplayTypeEditsInItsOwnWidget) {
  struct Case {
    const char* type;
    CQZCustomMetaDataValueTO::ValueType valueType;
    WidgetID widget;
  } const cases[] = {
      {"0", CQZCustomMetaDataValueTO::kCMDString, kQZUIMetaDataChoiceWidgetID},
      {"1", CQZCustomMetaDataValueTO::kCMDString, kQZUICMDCheckBoxesWidgetID},
      {"2", CQZCustomMetaDataValueTO::kCMDString, kQZUICMDTextWidgetID},
      {"2", CQZCustomMetaDataValueTO::kCMDDouble, kQZUICMDNumberWidgetID},
      {"2", CQZCustomMetaDataValueTO::kCMDLong, kQZUICMDNumberWidgetID},
      {"3", CQZCustomMetaDataValueTO::kCMDString, kQZUICMDRadioButtonsWidgetID},
      {"4", CQZCustomMetaDataValueTO::kCMDLong, kQZUICMDDateTimeWidgetID},
      {"5", CQZCustomMetaDataValueTO::kCMDReferenceTO, kQZUICMDFileWidgetID},
      {"99", CQZCustomMetaDataValueTO::kCMDList, kQZUICMDListWidgetID},
      {"-1", CQZCustomMetaDataValueTO::kCMDString, kQZUICMDValueWidgetID},
      {"7", CQZCustomMetaDataValueTO::kCMDString, kQZUICMDValueWidgetID},
  };
  for (const Case& c : cases) {
    SetType(c.type);
    CQZCustomMetaDataValueTO value;
    value.SetValueType(c.valueType);
    IControlView* widget = controller_->GetCustomMetaDataValueWidget(rowData_.get(), value);
    ASSERT_TRUE(widget) << c.type;
    EXPECT_EQ(widget->GetWidgetID(), c.widget) << c.type << " " << int(c.valueType);
  }
}

// A stored value that isn't allowed reads back as "A", the first entry, unlike an empty one, which
// selects nothing. Disagreement outweighs a valid value: "B" with same false reads back empty.
TEST_F(CustomMetaDataEditTest, DropDownSelectsTheStoredValueAndNothingForAnEmptyOneOrDisagreement) {
  IControlView* dropDown = Widget(kQZUIMetaDataChoiceWidgetID);
  struct Case {
    const char* current;
    bool same;
    std::string readBack;
  } const cases[] = {{"B", true, "B"}, {"", true, ""}, {"B", false, ""}, {"unknown", true, "A"}};
  for (const Case& c : cases) {
    // The same drop-down is filled again for each case, so the empty second case also shows that
    // the "B" chosen before it is gone.
    controller_->InitializeCustomMetaDataDDValues(dropDown, List({"A", "B", "C"}), PMString(c.current), c.same);
    EXPECT_EQ(controller_->GetMetaDataEditedValue(dropDown, 0).GetUTF8String(), c.readBack)
        << c.current << " " << c.same;
  }
}

TEST_F(CustomMetaDataEditTest, CheckBoxesReadBackTheirLabelsWhateverTheirIDs) {
  // 21 allowed values: the generated boxes' IDs run past the row's hour and
  // minute widgets' IDs.
  std::vector<std::string> many;
  for (int i = 0; i < 21; ++i) many.push_back("v" + std::to_string(i));
  // With this label the stored text below has five pieces between commas but only four values, and
  // the read-back must still match it whole.
  many[19] = "with,comma";
  IControlView* boxes = Widget(kQZUICMDCheckBoxesWidgetID);
  struct Case {
    std::vector<std::string> allowed;
    const char* current;
    bool same;
    std::string readBack;
  } const cases[] = {
      {{"A", "B", "C"}, "A, C", true, "A,C"},
      {many, "v0,v18,with,comma,v20", true, "v0,v18,with,comma,v20"},
      {{"A", "B", "C"}, "A", false, ""},  // all mixed: nothing selected
  };
  for (const Case& c : cases) {
    controller_->PopulateCustomMetaDataCheckBoxes(row_.get(), List(c.allowed), PMString(c.current), c.same);
    InterfacePtr<IPanelControlData> panel(boxes, IID_IPANELCONTROLDATA);
    // The cases go from 3 boxes to 21 and back to 3, so an exact count shows that the earlier
    // boxes are removed on each filling.
    ASSERT_EQ(panel->Length(), int32(c.allowed.size()));
    // Boxes are stacked 19 apart and both cluster and row grow to fit: 21 values make 399, with
    // the last box's top at 380.
    EXPECT_EQ(boxes->GetFrame().Height(), 19 * int32(c.allowed.size()));
    EXPECT_EQ(row_->GetFrame().Height(), 19 * int32(c.allowed.size()));
    EXPECT_EQ(panel->GetWidget(int32(c.allowed.size()) - 1)->GetFrame().Top(), 19 * (int32(c.allowed.size()) - 1));
    if (!c.same) {
      InterfacePtr<ITriStateControlData> state(panel->GetWidget(0), IID_ITRISTATECONTROLDATA);
      EXPECT_EQ(state->GetState(), ITriStateControlData::kMixed);
    }
    EXPECT_EQ(controller_->GetMetaDataEditedValue(boxes, 1).GetUTF8String(), c.readBack) << c.current;
  }
}

// A single choice is never split at its comma, so "a,b" selects the third button. An empty value
// and disagreement both leave every button off.
TEST_F(CustomMetaDataEditTest, RadioButtonsSelectTheCurrentValueWhenTheJobsAgree) {
  IControlView* cluster = Widget(kQZUICMDRadioButtonsWidgetID);
  struct Case {
    const char* current;
    bool same;
    std::string readBack;
  } const cases[] = {{"B", true, "B"}, {"B", false, ""}, {"", true, ""}, {"a,b", true, "a,b"}};
  for (const Case& c : cases) {
    controller_->PopulateCustomMetaDataRadioButtons(row_.get(), List({"A", "B", "a,b"}), PMString(c.current), c.same);
    InterfacePtr<IPanelControlData> panel(cluster, IID_IPANELCONTROLDATA);
    ASSERT_EQ(panel->Length(), 3) << "made afresh, not added to";
    // Buttons are 18 apart and start 1 down, which puts the third at 37 in a row 54 high.
    EXPECT_EQ(panel->GetWidget(2)->GetFrame().Top(), 2 * 18 + 1);
    EXPECT_EQ(row_->GetFrame().Height(), 3 * 18);
    EXPECT_EQ(controller_->GetMetaDataEditedValue(cluster, 3).GetUTF8String(), c.readBack) << c.current;
  }
}

TEST_F(CustomMetaDataEditTest, TextAndFileValuesAreTheirWidgetsText) {
  IControlView* text = Widget(kQZUICMDTextWidgetID);
  controller_->SetTextBoxValue(text, PMString("typed, with a comma"));
  EXPECT_EQ(controller_->GetMetaDataEditedValue(text, 2).GetUTF8String(), "typed, with a comma");
  // Without a widget the text reads as empty, so a caller needs no check of its own.
  EXPECT_EQ(controller_->GetTextBoxValue(nullptr).GetUTF8String(), "");
  IControlView* file = Widget(kQZUICMDFileWidgetID);
  // The path is written to the inner path widget but read back through the file widget around it,
  // which is the one the display type "5" leads to.
  controller_->SetTextBoxValue(Widget(kQZUICMDFilePathWidgetID), PMString("/tmp/picture.png"));
  EXPECT_EQ(controller_->GetMetaDataEditedValue(file, 5).GetUTF8String(), "/tmp/picture.png");
}

}  // namespace

}  // namespace custom_meta_data_edit_test
