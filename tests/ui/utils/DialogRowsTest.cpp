// The rows of the job dialogs' lists: a check box and a text each; the texts
// of the selected rows are what the dialog hands on.
#include <gtest/gtest.h>

#include "CJobsUIUtils.h"
#include "HostWidgets.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZUIID.h"
#include "UITestSupport.h"

namespace {

WidgetSpec Spec(WidgetKind kind, WidgetID id, const char* text = "") {
  WidgetSpec spec;
  spec.kind = kind;
  spec.widgetID = id;
  spec.text = PMString::Verbatim(text);
  return spec;
}

// A row as the dialogs build them: its own panel with the two widgets, the
// text one level further down.
InterfacePtr<IControlView> Row(int16 state, const char* text, bool withText = true) {
  WidgetSpec row = Spec(WidgetKind::kPanel, 0x1B5A00);
  row.children.push_back(Spec(WidgetKind::kCheckBox, kQZUIRowCheckBoxWidgetID));
  if (withText) {
    WidgetSpec inner = Spec(WidgetKind::kPanel, 0x1B5A01);
    inner.children.push_back(Spec(WidgetKind::kStaticText, kQZUIRowTextWidgetID, text));
    row.children.push_back(inner);
  }
  InterfacePtr<IControlView> view(HostWidgets::CreateWidget(row));
  InterfacePtr<IPanelControlData> panel(view.get(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITriStateControlData>(panel->FindWidget(kQZUIRowCheckBoxWidgetID), IID_ITRISTATECONTROLDATA)
      ->SetState(state);
  return view;
}

TEST(DialogRowsTest, OnlySelectedRowsGiveTheirTrimmedText) {
  const struct {
    const char* name;
    int16 state;
    const char* text;
    bool withText;
    std::vector<std::string> added;
  } cases[] = {
      {"selected", ITriStateControlData::kSelected, "  Front page ", true, {"Front page"}},
      {"mixed", ITriStateControlData::kMixed, "Back", true, {}},
      {"unselected", ITriStateControlData::kUnselected, "Back", true, {}},
      {"selected without a text", ITriStateControlData::kSelected, "", false, {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    K2Vector<PMString> values;
    CJobsUIUtils::AddSelectedValue(Row(c.state, c.text, c.withText).get(), values);
    EXPECT_EQ(qztest::ToStrings(values), c.added);
  }
  K2Vector<PMString> values;
  CJobsUIUtils::AddSelectedValue(nullptr, values);
  EXPECT_TRUE(values.empty());
}

TEST(DialogRowsTest, RowTextsAreSetAsTheyStandAndReadTrimmed) {
  qzuitest::RegisterUIStrings();  // so that a text taken as a key would be translated
  InterfacePtr<IControlView> row = Row(ITriStateControlData::kSelected, "");
  InterfacePtr<IPanelControlData> panel(row.get(), IID_IPANELCONTROLDATA);
  CJobsUIUtils::SetTextControlData(panel, kQZUIRowTextWidgetID, " 0x1aa100kQZUIPeriodAM_Key ", 0);
  InterfacePtr<ITextControlData> text(panel->FindWidget(kQZUIRowTextWidgetID), IID_ITEXTCONTROLDATA);
  EXPECT_EQ(text->GetShownString(), PMString(" 0x1aa100kQZUIPeriodAM_Key ")) << "not translatable, not trimmed";
  EXPECT_EQ(CJobsUIUtils::GetTextControlData(panel, kQZUIRowTextWidgetID), PMString("0x1aa100kQZUIPeriodAM_Key"));
  EXPECT_TRUE(CJobsUIUtils::GetTextControlData(panel, 0x1B5AFF).IsEmpty()) << "a missing widget";
  InterfacePtr<IPanelControlData> none;
  EXPECT_TRUE(CJobsUIUtils::GetTextControlData(none, kQZUIRowTextWidgetID).IsEmpty());
  CJobsUIUtils::SetTextControlData(none, kQZUIRowTextWidgetID, "x", 0);
}

}  // namespace
