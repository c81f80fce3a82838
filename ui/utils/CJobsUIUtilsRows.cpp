// The texts and check boxes of the rows in the job dialogs' lists.
#include "CJobsUIUtils.h"
#include "ITextControlData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

// Reads and writes the text cells of a row by widget ID, and collects the texts of ticked rows.
// AddSelectedValue handles one row and reads its text through GetTextControlData, which trims both
// ends and gives an empty string when the panel or the text widget is not there.
PMString CJobsUIUtils::GetTextControlData(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID) {
  if (!panel) return PMString();
  InterfacePtr<ITextControlData> text(panel->FindWidget(widgetID, IPanelControlData::kDefaultSearchDepth),
                                      IID_ITEXTCONTROLDATA);
  if (!text) return PMString();
  PMString value = text->GetString();
  value.StripWhiteSpace(PMString::kStripBoth);
  return value;
}

void CJobsUIUtils::SetTextControlData(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID, PMString text,
                                      int16 flag) {
  if (!panel) return;
  InterfacePtr<ITextControlData> data(panel->FindWidget(widgetID, IPanelControlData::kDefaultSearchDepth),
                                      IID_ITEXTCONTROLDATA);
  if (!data) return;
  text.SetTranslatable(kFalse);
  data->SetString(text, kTrue, kTrue, flag ? kTrue : kFalse);
}

// Adds to the list without clearing it, so one vector can gather several rows; an unticked row
// adds nothing.
void CJobsUIUtils::AddSelectedValue(IControlView* row, K2Vector<PMString>& values) {
  InterfacePtr<IPanelControlData> panel(row, IID_IPANELCONTROLDATA);
  if (!panel || !QZUIUtils::GetCheckBoxValue(panel, kQZUIRowCheckBoxWidgetID)) return;
  values.push_back(GetTextControlData(panel, kQZUIRowTextWidgetID));
}
