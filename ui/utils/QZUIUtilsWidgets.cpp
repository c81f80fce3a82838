// Thin, null-safe wrappers over the host's widget data, so that dialogs and
// panels never repeat the query-and-release sequence.
#include "IControlView.h"
#include "IDropDownListController.h"
#include "IInterfaceFonts.h"
#include "HostSession.h"
#include "IQZUtils.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

void QZUIUtils::ClearDropDownList(IControlView* dropDown) {
  InterfacePtr<IStringListControlData> strings(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (strings) strings->Clear(kTrue, kTrue);
}

void QZUIUtils::SelectIndex(IControlView* dropDown, int32 index, int16 notify) {
  // A negative index leaves the present selection as it is, so this method cannot be used to clear
  // one.
  if (index < 0) return;
  InterfacePtr<IDropDownListController> controller(dropDown, IID_IDROPDOWNLISTCONTROLLER);
  if (controller) controller->Select(index, kTrue, notify ? kTrue : kFalse);
}

int32 QZUIUtils::GetDropDownIndex(PMString name, IControlView* dropDown) {
  InterfacePtr<IStringListControlData> strings(dropDown, IID_ISTRINGLISTCONTROLDATA);
  // An empty name or a widget without string data gives 1 with no search made, so a result of 1
  // does not prove that the name was found.
  if (!strings || name.IsEmpty()) return 1;
  return strings->GetIndex(name);
}

PMString QZUIUtils::GetDDSelectedName(IControlView* dropDown) {
  InterfacePtr<IDropDownListController> controller(dropDown, IID_IDROPDOWNLISTCONTROLLER);
  InterfacePtr<IStringListControlData> strings(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!controller || !strings) return PMString();
  const int32 selected = controller->GetSelected();
  // A negative index means nothing is selected and must not reach GetString. The caller gets the
  // same empty string as for a missing interface, which HandleNotifyAssigneeChkBox takes as no
  // assignee.
  return selected < 0 ? PMString() : strings->GetString(selected);
}

void QZUIUtils::SetDialogTitle(IDialog* dialog, PMString title) {
  if (dialog && !title.IsEmpty()) dialog->SetTitle(title);
}

void QZUIUtils::SetTristateControlData(IControlView* checkBox, ITriStateControlData::TriState state) {
  InterfacePtr<ITriStateControlData> triState(checkBox, IID_ITRISTATECONTROLDATA);
  if (triState) triState->SetState(state, kTrue, kTrue);
}

int16 QZUIUtils::GetCheckBoxValue(InterfacePtr<IPanelControlData>& panel, WidgetID widgetID) {
  if (!panel) return 0;
  // An unknown widget ID leaves checkBox null, and triState with it, so the result is 0, the same
  // as for an unticked box.
  IControlView* checkBox = panel->FindWidget(widgetID, IPanelControlData::kDefaultSearchDepth);
  InterfacePtr<ITriStateControlData> triState(checkBox, IID_ITRISTATECONTROLDATA);
  return triState && triState->IsSelected() ? 1 : 0;
}

void QZUIUtils::SetText(IPMUnknown* widget, WidgetID widgetID, PMString text) {
  InterfacePtr<IPanelControlData> panel(widget, IID_IPANELCONTROLDATA);
  if (!panel) return;
  IControlView* target = panel->FindWidget(widgetID, IPanelControlData::kDefaultSearchDepth);
  InterfacePtr<ITextControlData> textData(target, IID_ITEXTCONTROLDATA);
  // Text data can only come from a widget that was found, so past this check target is not null
  // and the calls on it need no test of their own.
  if (!textData) return;
  textData->SetString(text, kTrue, kTrue);
  // The new text must be visible before control goes back to the event loop.
  target->Invalidate();
  target->ForceRedraw();
}

InterfaceFontInfo QZUIUtils::GetInterfaceFontInfo(IControlView* view) {
  if (!view) return InterfaceFontInfo();
  InterfacePtr<IInterfaceFonts> fonts(GetExecutionContextSession(), IID_IINTERFACEFONTS);
  return fonts ? fonts->GetFontInfo(view->GetFontID()) : InterfaceFontInfo();
}

int32 QZUIUtils::GetFontHeight(IControlView* view, const InterfaceFontInfo& font) {
  if (!view) return 0;
  // Measured in the view's own drawing context: the metrics are what it
  // draws with, and a line is their sum plus one point between lines.
  int16 ascent = 0, descent = 0, leading = 0;
  font.GetMetrics(view, &ascent, &descent, &leading);
  // With ascent 11, descent 3 and leading 2 the height is 17. The extra point is added even when
  // all three metrics are 0, so only a null view gives 0.
  return int32(ascent) + int32(descent) + int32(leading) + 1;
}

// Sets two things apart: the box is enabled for a real assignee, and ticked only if that assignee
// is someone other than the session's user. A nonzero forceOff clears the tick but leaves the box
// enabled, so the person can still tick it.
void QZUIUtils::HandleNotifyAssigneeChkBox(IControlView* assigneeDropDown, IControlView* notifyCheckBox,
                                           int16 forceOff) {
  if (!assigneeDropDown || !notifyCheckBox) return;
  const PMString assignee = GetDDSelectedName(assigneeDropDown);
  InterfacePtr<IQZUtils> utils = UtilsBoss::Query<IQZUtils>(IID_IQZUTILS);
  const PMString userName = utils ? utils->GetSessionInfoTO() : PMString();
  // The unassigned entry is compared as the key the assignee lists hold.
  const bool enabled = !assignee.IsEmpty() && assignee != PMString("0x1aa100kUnassignedUserKey");
  // Without the model there is nobody to ask: no notification is proposed.
  const bool dontNotify = utils ? utils->GetDontNotifyUser() != kFalse : true;
  bool selected = false;
  // The comparison ignores case: assignee "Editor" and user "editor" count as the same person, and
  // the box stays unticked. Because enabled is required here, a disabled box never keeps a tick.
  if (!forceOff && !dontNotify && enabled) selected = !assignee.IsEqual(userName, kFalse);
  SetTristateControlData(notifyCheckBox,
                         selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
  notifyCheckBox->Enable(enabled ? kTrue : kFalse, kTrue);
}

void QZUIUtils::FillDatePartEntries(IControlView* day, IControlView* month, IControlView* hour, IControlView* minute,
                                    IControlView* second) {
  const struct {
    IControlView* box;
    int32 first, last;
  } parts[] = {{day, 1, 31}, {month, 1, 12}, {hour, 1, 12}, {minute, 0, 59}, {second, 0, 59}};
  // Position and value differ where a range starts at 1: minute 7 is at index 7, but day 7 is at
  // index 6. A box without string data is skipped and the others are still filled.
  for (const auto& part : parts) {
    InterfacePtr<IStringListControlData> list(part.box, IID_ISTRINGLISTCONTROLDATA);
    if (!list) continue;
    // Clearing first keeps a second call from doubling the entries. The false flags here and in
    // AddString hold back redraw and change notices while the list is rebuilt, and no entry is
    // selected afterwards.
    list->Clear(kFalse, kFalse);
    for (int32 n = part.first; n <= part.last; ++n) {
      PMString entry;
      entry.AppendNumber(n);
      // Keeps the bare number from being looked up as a string key.
      entry.SetTranslatable(kFalse);
      list->AddString(entry, IStringListControlData::kEnd, kFalse, kFalse);
    }
  }
}
