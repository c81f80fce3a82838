// The custom metadata of the detail pane: which fields several selected jobs
// show and with which text (a table over the plain merge), and the rows a real
// jobs panel builds from the jobs' records, each describing its field in
// hidden texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZCustomMetaDataValueTO.h"
#include "CQZJobTO.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IQZConfigurationData.h"
#include "IQZJobGridColumnInfo.h"
#include "ITextControlData.h"
#include "QZCustomMetaDataMerge.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace custom_meta_data_rows_test {

namespace {

using ValueList = QZCustomMetaDataMerge::ValueList;

// Makes a value that names its field twice: by its own name and by a reference whose ID is "id-"
// plus that name. SetUp gives the configuration's fields the same IDs, so a value made here and a
// configured field agree on both ID and name.
CQZCustomMetaDataValueTO Value(const std::string& name, const std::string& text,
                               CQZCustomMetaDataValueTO::ValueType type = CQZCustomMetaDataValueTO::kCMDString) {
  CQZCustomMetaDataValueTO value;
  value.SetName(PMString(name.c_str()));
  value.SetValueAsString(PMString(text.c_str()));
  value.SetValueType(type);
  CQZCustomMetaDataFieldRef ref;
  ref.SetID(PMString(("id-" + name).c_str()));
  ref.SetName(PMString(name.c_str()));
  value.SetCustomMetaDataFieldRef(ref);
  return value;
}

// Keeps the pairs in the order given, which lets a case hand the merge unsorted fields. The type
// argument is left out, so these values are strings.
ValueList Values(std::vector<std::pair<std::string, std::string>> pairs) {
  ValueList list;
  for (const auto& p : pairs) list.push_back(Value(p.first, p.second));
  return list;
}

// "name=text" per merged field, in order; "*" marks the multiple-values text.
std::string Shown(const std::vector<QZCustomMetaDataMerge::Merged>& merged) {
  // An empty merge gives an empty string, which is what the "no common field" case expects. With A
  // agreeing on "1" and B disagreeing the result is "A=1 B=*".
  std::string out;
  for (const auto& m : merged) {
    if (!out.empty()) out += " ";
    out += m.value.GetName().GetUTF8String() + "=" + (m.same ? m.value.GetValueAsString().GetUTF8String() : "*");
  }
  return out;
}

// Each case runs Intersect and then Sort before comparing, so the expected strings state the
// sorted order and say nothing of the order Intersect itself returns.
TEST(CustomMetaDataMergeTest, FieldsEveryJobHasWithTheirCommonTextOrTheMultipleValuesText) {
  struct Case {
    const char* what;
    std::vector<ValueList> jobs;
    std::string shown;  // sorted
  } const cases[] = {
      {"one job: its own values", {Values({{"B", "2"}, {"A", "1"}})}, "A=1 B=2"},
      {"{A,B} and {A,B,C}: the common fields", {Values({{"A", "1"}, {"B", "2"}}), Values({{"A", "1"}, {"B", "2"}, {"C", "3"}})},
       "A=1 B=2"},
      {"{A,B,C} first", {Values({{"A", "1"}, {"B", "2"}, {"C", "3"}}), Values({{"A", "1"}, {"B", "2"}})}, "A=1 B=2"},
      {"values differing in case only disagree", {Values({{"A", "x"}}), Values({{"A", "X"}})}, "A=*"},
      {"three jobs, the last disagreeing", {Values({{"A", "1"}}), Values({{"A", "1"}}), Values({{"A", "2"}})}, "A=*"},
      {"a field missing from the middle job", {Values({{"A", "1"}, {"B", "2"}}), Values({{"A", "1"}}),
                                                Values({{"A", "1"}, {"B", "2"}})}, "A=1"},
      {"sorted by lower-cased name", {Values({{"gamma", "g"}, {"beta", "b"}, {"Alpha", "a"}})},
       "Alpha=a beta=b gamma=g"},
      {"no common field", {Values({{"A", "1"}}), Values({{"B", "1"}})}, ""},
  };
  const PMString multiple("(multiple)");
  for (const Case& c : cases) {
    std::vector<QZCustomMetaDataMerge::Merged> merged = QZCustomMetaDataMerge::Intersect(c.jobs, multiple);
    QZCustomMetaDataMerge::Sort(merged);
    // The case's description is added to the failure text, because one loop runs the whole table.
    EXPECT_EQ(Shown(merged), c.shown) << c.what;
    for (const auto& m : merged) {
      if (!m.same) {
        // Shown prints "*" for a disagreeing field whatever its text is, so the text handed to
        // Intersect has to be checked here.
        EXPECT_EQ(m.value.GetValueAsString(), multiple) << c.what;
      }
    }
    // The plain questions agree with the merge.
    for (const auto& m : merged) {
      if (m.same) {
        // A field merged as the same in the jobs must also be the same when asked about alone. For
        // "{A,B,C} first" this asks about A=1 and B=2, but not C, which the merge dropped.
        EXPECT_TRUE(QZCustomMetaDataMerge::IsSameMetaData(m.value, c.jobs)) << c.what;
      }
    }
  }
}

// The jobs have 2, 1 and 1 values. The jobs at index 1 and 2 tie for the shortest, and the lower
// index wins, hence 1.
TEST(CustomMetaDataMergeTest, TheBaseJobIsTheEarliestOfTheShortest) {
  const std::vector<ValueList> jobs = {Values({{"A", "1"}, {"B", "1"}}), Values({{"B", "1"}}), Values({{"A", "1"}})};
  EXPECT_EQ(QZCustomMetaDataMerge::LeastMetaDataJob(jobs), 1u);
  // The value asked for has an empty text while the jobs hold B=1, so being found does not depend
  // on the text. The first two jobs have B; the third has only A, so the next line, asking all
  // three, expects false.
  EXPECT_TRUE(QZCustomMetaDataMerge::IsCustomMetaDataFound(Value("B", ""), {jobs[0], jobs[1]}));
  EXPECT_FALSE(QZCustomMetaDataMerge::IsCustomMetaDataFound(Value("B", ""), jobs));
  // The two empty inputs give opposite answers. A single job without values does not have A=1, so
  // the answer is false; with no jobs at all there is none to disagree, so it is true.
  EXPECT_FALSE(QZCustomMetaDataMerge::IsSameMetaData(Value("A", "1"), ValueList()));
  EXPECT_TRUE(QZCustomMetaDataMerge::IsSameMetaData(Value("A", "1"), std::vector<ValueList>()));
}

// A missing widget, or one without text data, reads as "(no text)" and not as an empty string. An
// expectation of "" therefore fails when the widget is not there.
std::string Text(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(widgetID, 9999) : nullptr, IID_ITEXTCONTROLDATA);
  return text ? text->GetString().GetUTF8String() : "(no text)";
}

// A widget that cannot be found counts as not visible, so a false result does not tell a hidden
// widget from an absent one.
bool Visible(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  IControlView* widget = panel ? panel->FindWidget(widgetID, 9999) : nullptr;
  return widget && widget->IsVisible();
}

// The job carries only custom metadata and gets no ID or name; the values keep their order in the
// list.
CQZJobTO Job(const ValueList& values) {
  CQZCustomMetaDataValueListTO list;
  for (const CQZCustomMetaDataValueTO& v : values) list.Add(v);
  CQZJobTO job;
  job.SetCustomMetaDataValue(list);
  return job;
}

class CustomMetaDataRowsTest : public qzuitest::UISessionTest {
 protected:
  // A failed ASSERT here ends SetUp and googletest then skips the test body, so the tests use
  // controller_ and rows_ without checking them again.
  void SetUp() override {
    // The configuration's fields: "Hidden" is not shown, "Notes" may be empty.
    K2Vector<CQZCustomMetaDataFieldTO> fields;
    for (const char* name : {"beta", "Alpha", "gamma", "Hidden", "Loose"}) {
      CQZCustomMetaDataFieldTO field;
      field.SetID(PMString((std::string("id-") + name).c_str()));
      field.SetName(PMString(name));
      field.SetIsVisibleFlag(std::string(name) != "Hidden");
      // Only beta may be empty. This is why its row alone expects "kFalse" as the mandatory text
      // and no asterisk in edit mode.
      field.SetIsNullableFlag(std::string(name) == "beta");
      fields.push_back(field);
    }
    InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA));
    ASSERT_TRUE(configuration);
    configuration->SetCustomMetaDataFields(fields);

    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    // The temporary interface pointer is gone after this statement, so controller_ is a plain
    // pointer that stays valid only while panel_ holds the panel.
    controller_ = static_cast<CJobsPanelController*>(
        InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER).get());
    // The panel's columns know the display types of all fields but "Loose".
    InterfacePtr<IQZJobGridColumnInfo> columns(panel_.get(), IID_IQZJOBGRIDCOLUMNINFO);
    ASSERT_TRUE(controller_ && columns);
    // Types are numbered in the order of the fields: beta 1, Alpha 2, gamma 3, Hidden 4. The tests
    // expect these numbers in the rows, so reordering the names above changes the expected types
    // and editors.
    int32 uiType = 1;
    for (const CQZCustomMetaDataFieldTO& field : fields) {
      if (field.GetName() == PMString("Loose")) continue;
      // The type is set on a copy, so the fields given to the configuration carry none and the
      // columns are the only place where this set-up states a type.
      CQZCustomMetaDataFieldTO typed(field);
      typed.SetUIType(uiType++);
      columns->AddColumn(field.GetName(), 80, 0, 0, 1, 0, kTrue, kFalse, kTrue, kTrue, &typed);
    }
    rows_ = InterfacePtr<IPanelControlData>(controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                            IID_IPANELCONTROLDATA);
    ASSERT_TRUE(rows_);
  }

  // Declared before rows_, so it is released after it when the fixture is destroyed.
  InterfacePtr<IControlView> panel_;
  CJobsPanelController* controller_ = nullptr;
  InterfacePtr<IPanelControlData> rows_;
};

TEST_F(CustomMetaDataRowsTest, RowsForTheCommonVisibleFieldsSortedAndDescribedInHiddenTexts) {
  K2Vector<CQZJobTO> jobs;
  // The two jobs list their fields in different orders, so the expected row order can only come
  // from sorting. They disagree on beta alone.
  jobs.push_back(Job({Value("gamma", "g"), Value("beta", "b1"), Value("Alpha", "a"), Value("Hidden", "h"),
                      Value("Loose", "l", CQZCustomMetaDataValueTO::kCMDLong)}));
  jobs.push_back(Job({Value("Alpha", "a"), Value("beta", "b2"), Value("gamma", "g"), Value("Hidden", "h"),
                      Value("Loose", "l", CQZCustomMetaDataValueTO::kCMDLong)}));
  controller_->BuildCustomMetaData(jobs[0], jobs);
  // Five common fields less Hidden leave four. The check is fatal because the loop below reads
  // rows 0 to 3.
  ASSERT_EQ(rows_->Length(), 4) << "the invisible field has no row";

  // Row 1 is beta, the field the jobs disagree on. Its wording is not fixed here, only that there
  // is some.
  const std::string multiple = Text(rows_->GetWidget(1), kQZUICMDMultipleValuesWidgetID);
  EXPECT_FALSE(multiple.empty());
  struct Row {
    const char* label;
    const char* value;  // nullptr: the multiple-values text shows
    const char* type;
    const char* mandatory;
    const char* valueType;
  } const expected[] = {
      {"Alpha", "a", "2", "kTrue", "0"},
      {"beta", nullptr, "1", "kFalse", "0"},
      {"gamma", "g", "3", "kTrue", "0"},
      {"Loose", "l", "-1", "kTrue", "2"},  // not in the panel's columns
  };
  for (int32 i = 0; i < 4; ++i) {
    const Row& r = expected[i];
    IControlView* row = rows_->GetWidget(i);
    SCOPED_TRACE(r.label);
    EXPECT_EQ(Text(row, kQZUICMDLabelWidgetID), r.label);
    // The hidden name text holds the field's ID, "id-Alpha" for example, while the label holds the
    // readable name.
    EXPECT_EQ(Text(row, kQZUICMDNameWidgetID), std::string("id-") + r.label);
    EXPECT_EQ(Text(row, kQZUICMDTypeWidgetID), r.type);
    EXPECT_EQ(Text(row, kQZUICMDMandatoryWidgetID), r.mandatory);
    EXPECT_EQ(Text(row, kQZUICMDValueTypeWidgetID), r.valueType);
    // Exactly one of the two texts may show in a row: the common value or the multiple-values
    // text.
    EXPECT_EQ(Visible(row, kQZUICMDValueWidgetID), r.value != nullptr);
    EXPECT_EQ(Visible(row, kQZUICMDMultipleValuesWidgetID), r.value == nullptr);
    if (r.value) {
      EXPECT_EQ(Text(row, kQZUICMDValueWidgetID), r.value);
    }
    // Freshly built rows stand without a gap, at 0, 18, 36 and 54. Restacking further down puts 1
    // between them.
    EXPECT_EQ(row->GetFrame().Top(), 18 * i);
    InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
    // The controller must give back the number kept in the row's hidden type text, including -1
    // for a field the columns do not know.
    EXPECT_EQ(controller_->GetCustomMetaDataType(rowData.get()), std::stoi(r.type));
  }

  // The container holds its rows; the notes follow the metadata section.
  controller_->ResizeCustomMetaDataSection();
  IControlView* container = controller_->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  EXPECT_EQ(container->GetFrame().Height(), 18 * 4);
  EXPECT_TRUE(container->IsVisible());
  IControlView* section = controller_->GetWidgetControlView(kQZUIMetaDataSectionWidgetID);
  EXPECT_EQ(controller_->GetWidgetControlView(kQZUINoteSectionBoxWidgetID)->GetFrame().Top(),
            section->GetFrame().Bottom());

  // Restacked in edit mode a row keeps its height; outside it becomes 18.
  rows_->GetWidget(0)->SetFrame(PMRect(0, 0, 300, 40));
  // The first row keeps its 40 and the other three have 18, each followed by a gap of 1: 21 + 41 +
  // 57 = 119.
  EXPECT_EQ(controller_->ResizeCustomMetadataWidgets(1), 21 + (40 + 1) + 3 * (18 + 1));
  EXPECT_EQ(rows_->GetWidget(1)->GetFrame().Top(), 41);
  controller_->ResizeCustomMetaDataSection(0);
  // Outside edit mode the first row is back from 40 to 18, so the second starts at 18 + 1 = 19.
  EXPECT_EQ(rows_->GetWidget(1)->GetFrame().Top(), 19);
  // 21 + 76 + 1 = 98, against the 72 of the freshly built rows.
  EXPECT_EQ(container->GetFrame().Height(), 21 + 4 * 19 + 1);

  controller_->ClearCustomMetaData();
  EXPECT_EQ(rows_->Length(), 0);
  controller_->ResizeCustomMetaDataSection();
  EXPECT_FALSE(container->IsVisible()) << "an empty container is hidden";
}

// The same rows are taken into edit mode and out again. The first half checks editors, heights and
// widths, the second that heights, positions and texts return.
TEST_F(CustomMetaDataRowsTest, EditModeShowsEachRowsEditorFilledAndLeavingItShowsTheValuesAgain) {
  // The columns give beta check boxes, Alpha a text box and gamma radio
  // buttons; Loose has no editor.
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(Job({Value("Alpha", "typed"), Value("beta", "b1"), Value("gamma", "g"), Value("Loose", "l")}));
  jobs.push_back(Job({Value("Alpha", "typed"), Value("beta", "b2"), Value("gamma", "g"), Value("Loose", "l")}));
  controller_->BuildCustomMetaData(jobs[0], jobs);
  ASSERT_EQ(rows_->Length(), 4);
  std::vector<QZCustomMetaDataMerge::ValueList> lists;
  for (const CQZJobTO& job : jobs) lists.push_back(job.GetCustomMetaDataValue().GetCustomMetaData());
  std::vector<QZCustomMetaDataMerge::Merged> merged = QZCustomMetaDataMerge::Intersect(lists, PMString("*"));
  // Sorting puts the merged fields in the order of the rows: Alpha, beta, gamma, Loose.
  QZCustomMetaDataMerge::Sort(merged);
  controller_->ShowOrHideWidget(kQZUIDetailPaneWidgetID, 1);
  // Starts the pane at 400, below the 460 expected while editing, so that a widening of 60 can be
  // measured. The panel's width is read only after this step.
  controller_->SetWidgetWidth(controller_->GetWidgetControlView(kQZUIDetailPaneWidgetID), PMReal(400));
  const PMReal panelWidth = panel_->GetFrame().Width();

  controller_->PoupulateCustomMetaDataEditWidgets(merged, 1, kTrue);
  struct Row {
    WidgetID editor;  // shown while editing
    // The check box and radio button heights are a height per choice times the number of choices;
    // with no allowed values both rows shrink to 0.
    int32 height;
  } const editing[] = {
      {kQZUICMDTextWidgetID, 18},            // Alpha
      {kQZUICMDCheckBoxesWidgetID, 19 * 0},  // beta: no allowed values in the columns
      {kQZUICMDRadioButtonsWidgetID, 18 * 0},
      {kQZUICMDValueWidgetID, 18},           // Loose: no editor, and its value text hidden too
  };
  for (int32 i = 0; i < 4; ++i) {
    IControlView* row = rows_->GetWidget(i);
    SCOPED_TRACE(i);
    EXPECT_FALSE(Visible(row, kQZUICMDMultipleValuesWidgetID));
    // Loose uses the value widget as a marker for "no editor", so there is no editor to look for
    // in its row.
    if (editing[i].editor != kQZUICMDValueWidgetID) {
      EXPECT_TRUE(Visible(row, editing[i].editor));
    }
    EXPECT_FALSE(Visible(row, kQZUICMDValueWidgetID));
    EXPECT_EQ(row->GetFrame().Height(), editing[i].height);
    EXPECT_EQ(Visible(row, kQZUICMDAsteriskWidgetID), i != 1) << "beta may be empty";
  }
  // Both jobs agree on Alpha, so its text box opens with the common value.
  EXPECT_EQ(Text(rows_->GetWidget(0), kQZUICMDTextWidgetID), "typed");
  // At least 460 wide; the panel widened by as much, its splitter laying
  // the pane out over the width it gained.
  EXPECT_GE(controller_->GetWidgetControlView(kQZUIDetailPaneWidgetID)->GetFrame().Width(), 460);
  EXPECT_EQ(panel_->GetFrame().Width(), panelWidth + 60);

  controller_->PoupulateCustomMetaDataEditWidgets(merged, 0, kTrue);
  for (int32 i = 0; i < 4; ++i) {
    IControlView* row = rows_->GetWidget(i);
    SCOPED_TRACE(i);
    // This includes beta and gamma, whose rows had a height of 0 while editing.
    EXPECT_EQ(row->GetFrame().Height(), 18);
    EXPECT_EQ(row->GetFrame().Top(), 19 * i);
    EXPECT_FALSE(Visible(row, kQZUICMDAsteriskWidgetID));
    EXPECT_EQ(Visible(row, kQZUICMDValueWidgetID), i != 1);
    EXPECT_EQ(Visible(row, kQZUICMDMultipleValuesWidgetID), i == 1) << "beta's jobs disagree";
  }
}

// With a single job nothing can disagree, so no row shows the multiple-values text. The job has
// two of the configured fields and gets two rows: a field it lacks gets none.
TEST_F(CustomMetaDataRowsTest, OneJobShowsEachOfItsVisibleValues) {
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(Job({Value("beta", "b"), Value("Alpha", "")}));
  controller_->BuildCustomMetaData(jobs[0], jobs);
  ASSERT_EQ(rows_->Length(), 2);
  for (int32 i = 0; i < 2; ++i) {
    EXPECT_TRUE(Visible(rows_->GetWidget(i), kQZUICMDValueWidgetID));
    EXPECT_FALSE(Visible(rows_->GetWidget(i), kQZUICMDMultipleValuesWidgetID));
  }
  // Alpha sorts first. Its empty value still has a row with a visible, empty text.
  EXPECT_EQ(Text(rows_->GetWidget(0), kQZUICMDValueWidgetID), "");
  EXPECT_EQ(Text(rows_->GetWidget(1), kQZUICMDValueWidgetID), "b");
}

}  // namespace

}  // namespace custom_meta_data_rows_test
