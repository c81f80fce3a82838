// The custom metadata rows' date and list editors, and the check of the rows
// before a save. A date shows its stored milliseconds split into day, month,
// year and the 12-hour clock and reads back from those parts; a list shows
// one row per allowed value, checked as the stored text says. The required
// fields are checked by the value widgets' own members (IQZUICMDValidation),
// so the pane and the job-details dialog judge a row alike.
#include "CJobsPanelController.h"

#include <algorithm>
#include <string>

#include "CQZCustomMetaDataValueTO.h"
#include "CQZJobTO.h"
#include "HostWidgets.h"
#include "IDropDownListController.h"
#include "IPanelControlData.h"
#include "IQZUICMDValidation.h"
#include "IQZUtils.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "QZCMDValueText.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

namespace {
constexpr int32 kCJobsPanelControllerCMDDateListWholeTree = 9999;
constexpr int32 kDateRowHeight = 60;
constexpr int32 kListRowHeight = 60;
// A list row: its box, then its name from here; a line's height; the room a
// list's scroll bar takes.
constexpr int32 kListRowNameLeft = 24;
constexpr int32 kListRowLineHeight = 20;
constexpr int32 kListScrollBarRoom = 16;

PMString Decimal(int32 value) {
  PMString text;
  text.AppendNumber(value);
  text.SetTranslatable(kFalse);
  return text;
}

IControlView* Part(IPanelControlData* panel, WidgetID id) { return panel ? panel->FindWidget(id, kCJobsPanelControllerCMDDateListWholeTree) : nullptr; }

PMString TextOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

bool16 IsSelected(IControlView* box) {
  InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
  return state && state->GetState() == ITriStateControlData::kSelected ? kTrue : kFalse;
}
}  // namespace

// --- dates ---

void CJobsPanelController::GetDateValues(int64 value, int32& year, int32& month, int32& day, int32& hour,
                                         int32& minute, int32& second) {
  QZUIUtils::GetDateValues(value, year, month, day, hour, minute, second);
}

void CJobsPanelController::InitializeCustomMetaDataDateEditField(const CQZCustomMetaDataValueTO& value,
                                                                 IControlView* row, bool16 same) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  InterfacePtr<IPanelControlData> date(Part(rowData.get(), kQZUICMDDateTimeWidgetID), IID_IPANELCONTROLDATA);
  if (!date) return;
  const int64 millis = value.GetValueLong();
  // A date of 0 is no date: the parts stay empty for the user to fill.
  const bool show = millis != 0 && same;
  int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (show) GetDateValues(millis, year, month, day, hour, minute, second);
  // Each part offers its numbers (the year is typed).
  QZUIUtils::FillDatePartEntries(Part(date.get(), kQZUICMDDayWidgetID), Part(date.get(), kQZUICMDMonthWidgetID),
                                 Part(date.get(), kQZUICMDHourWidgetID), Part(date.get(), kQZUICMDMinuteWidgetID),
                                 Part(date.get(), kQZUICMDSecondWidgetID));
  const struct {
    WidgetID id;
    int32 part;
  } parts[] = {{kQZUICMDDayWidgetID, day},
               {kQZUICMDMonthWidgetID, month},
               {kQZUICMDYearWidgetID, year},
               {kQZUICMDHourWidgetID, QZCMDValueText::To12Hour(hour)},
               {kQZUICMDMinuteWidgetID, minute},
               {kQZUICMDSecondWidgetID, second}};
  for (const auto& part : parts) SetTextBoxValue(Part(date.get(), part.id), show ? Decimal(part.part) : PMString());
  SetTimePeriod(Part(date.get(), kQZUICMDPeriodWidgetID), hour, show);
  SetWidgetHeight(row, kDateRowHeight);
}

void CJobsPanelController::SetTimePeriod(IControlView* period, int32 hour24, bool show) {
  InterfacePtr<IStringListControlData> list(period, IID_ISTRINGLISTCONTROLDATA);
  InterfacePtr<IDropDownListController> choice(period, IID_IDROPDOWNLISTCONTROLLER);
  if (!list || !choice) return;
  if (!show) {
    choice->Select(-1, kTrue, kFalse);
    return;
  }
  const int32 index = list->GetIndex(PMString(QZCMDValueText::PeriodKey(hour24)));
  if (index >= 0) choice->Select(index, kTrue, kFalse);
}

int32 CJobsPanelController::GetIntTextBoxValue(IControlView* view) {
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  if (!data) return -1;
  PMString text = data->GetString();
  text.StripWhiteSpace();
  if (text.IsEmpty()) return -1;
  const std::string digits = text.GetUTF8String();
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 9) return -1;
  return std::stoi(digits);
}

PMString CJobsPanelController::GetDateValue(IControlView* datePanel) {
  InterfacePtr<IPanelControlData> date(datePanel, IID_IPANELCONTROLDATA);
  const WidgetID ids[] = {kQZUICMDDayWidgetID,    kQZUICMDMonthWidgetID,  kQZUICMDYearWidgetID, kQZUICMDHourWidgetID,
                          kQZUICMDMinuteWidgetID, kQZUICMDSecondWidgetID, kQZUICMDPeriodWidgetID};
  for (WidgetID id : ids)
    if (!Part(date.get(), id)) return PMString();
  return QZCMDValueText::ReadDate(GetIntTextBoxValue(Part(date.get(), kQZUICMDDayWidgetID)),
                                  GetIntTextBoxValue(Part(date.get(), kQZUICMDMonthWidgetID)),
                                  GetIntTextBoxValue(Part(date.get(), kQZUICMDYearWidgetID)),
                                  GetIntTextBoxValue(Part(date.get(), kQZUICMDHourWidgetID)),
                                  GetIntTextBoxValue(Part(date.get(), kQZUICMDMinuteWidgetID)),
                                  GetIntTextBoxValue(Part(date.get(), kQZUICMDSecondWidgetID)),
                                  QZUIUtils::GetDDSelectedName(Part(date.get(), kQZUICMDPeriodWidgetID)));
}

// --- lists of several values ---

void CJobsPanelController::InitializeCustomMetaDataListBoxValues(IControlView* row, const K2Vector<PMString>& allowed,
                                                                 const PMString& current, bool16 same) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  InterfacePtr<IViewListBoxControlData> list(Part(rowData.get(), kQZUICMDListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
  if (!list) return;
  list->Clear();
  const std::vector<bool> selected = QZCMDValueText::SelectedValues(allowed, current);
  SetWidgetHeight(row, kListRowHeight);
  const PMReal room = ListRowNameRoom(Part(rowData.get(), kQZUICMDListWidgetID), int32(allowed.size()));
  for (size_t i = 0; i < allowed.size(); ++i)
    AddListRow(*list, allowed[i],
               !same ? ITriStateControlData::kMixed
                     : selected[i] ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected,
               room);
}

// A list row's name is declared as wide as a dialog's list; the pane's
// value column is narrower, and a row as wide as its name would run past
// the list's right edge. The names take the list's width, less the box
// before them and the scroll bar where the rows overflow the list's height.
PMReal CJobsPanelController::ListRowNameRoom(IControlView* listView, int32 rows) {
  if (!listView) return PMReal(0);
  const PMRect frame = listView->GetFrame();
  PMReal room = frame.Width() - kListRowNameLeft;
  if (PMReal(kListRowLineHeight * rows) > frame.Height()) room -= kListScrollBarRoom;
  return std::max(room, PMReal(1));
}

void CJobsPanelController::AddListRow(IViewListBoxControlData& list, const PMString& name, int16 state,
                                      const PMReal& nameWidth) {
  InterfacePtr<IControlView> listRow(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICMDListRowRsrcID));
  InterfacePtr<IPanelControlData> cells(listRow.get(), IID_IPANELCONTROLDATA);
  if (!cells) return;
  PMString text(name);
  text.SetTranslatable(kFalse);
  SetTextBoxValue(Part(cells.get(), kQZUIListRowNameWidgetID), text);
  // Before the row joins the list: a row is as wide as its parts reach
  // when it is first shown.
  if (nameWidth > PMReal(0)) SetWidgetWidth(Part(cells.get(), kQZUIListRowNameWidgetID), nameWidth);
  InterfacePtr<ITriStateControlData> check(Part(cells.get(), kQZUIMediaTypeCheckWidgetID), IID_ITRISTATECONTROLDATA);
  if (check) check->SetState(state, kFalse, kFalse);
  list.Add(listRow.get());
}

PMString CJobsPanelController::GetSelectedListValues(IControlView* listView) {
  InterfacePtr<IViewListBoxControlData> list(listView, IID_IVIEWLISTBOXCONTROLDATA);
  K2Vector<PMString> chosen;
  for (int32 i = 0; list && i < list->Length(); ++i) {
    InterfacePtr<IPanelControlData> cells(list->Get(i), IID_IPANELCONTROLDATA);
    if (IsSelected(Part(cells.get(), kQZUIMediaTypeCheckWidgetID)))
      chosen.push_back(TextOf(Part(cells.get(), kQZUIListRowNameWidgetID)));
  }
  PMString joined = QZUIUtils::BuildStringFromArray(chosen, PMString(", "));
  joined.SetTranslatable(kFalse);
  return joined;
}

// --- the check before a save ---

bool16 CJobsPanelController::ValidateCMDFields() {
  LogInfo("ValidateCMDFields", PMString());
  if (!IsJobInEditMode()) return kTrue;
  IControlView* container = GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID);
  InterfacePtr<IPanelControlData> rows(container, IID_IPANELCONTROLDATA);
  for (int32 i = 0; rows && i < rows->Length(); ++i)
    if (!ValidateCMDFields(rows->GetWidget(i))) return kFalse;
  return kTrue;
}

bool16 CJobsPanelController::ValidateCMDFields(IControlView* row) {
  InterfacePtr<IPanelControlData> rowData(row, IID_IPANELCONTROLDATA);
  if (!rowData) return kTrue;
  CQZCustomMetaDataValueTO blank;
  const int32 valueType = GetIntTextBoxValue(rowData->FindWidget(kQZUICMDValueTypeWidgetID, kCJobsPanelControllerCMDDateListWholeTree));
  if (valueType >= 0) blank.SetValueType(static_cast<CQZCustomMetaDataValueTO::ValueType>(valueType));
  IControlView* valueWidget = GetCustomMetaDataValueWidget(rowData.get(), blank);
  // A list's check sits on the panel that holds it inside the row.
  for (IControlView* view = valueWidget; view && view != row; view = HostWidgets::GetParentWidget(view)) {
    InterfacePtr<IQZUICMDValidation> check(view, IID_IQZUICMDVALIDATION);
    if (check) return check->IsValid();
  }
  return kTrue;
}
