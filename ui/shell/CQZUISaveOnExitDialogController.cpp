// The save-document prompt's controller (see the header).
#include "CQZUISaveOnExitDialogController.h"

#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IBoolData.h"
#include "IQZUIJobListData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZUIID.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// The message keys are the plug-in's own: shown translated.
PMString Shown(PMString key) {
  key.Translate();
  // Translation has to come first: the flag then marks the result as finished text, so that it is
  // not looked up as a key again.
  key.SetTranslatable(kFalse);
  return key;
}
}  // namespace

void CQZUISaveOnExitDialogController::InitializeDialogFields(IActiveContext*) {
  if (IsSaveOnExit())
    BuildDocumentList();
  else
    SetTextControlData(kQZUISaveOnExitMessageWidgetID, Shown(BuildMessageString()));
}

// There is no entry to refuse here. The jobs' work starts in the observer's Update, when a button
// is pressed, and not in the validate or apply step.
WidgetID CQZUISaveOnExitDialogController::ValidateDialogFields(IActiveContext*) { return kInvalidWidgetID; }

void CQZUISaveOnExitDialogController::ApplyDialogFields(IActiveContext*, const WidgetID&) {}

bool16 CQZUISaveOnExitDialogController::IsSaveOnExit() {
  InterfacePtr<IBoolData> flag(this, IID_IQZUISAVEONEXIT);
  // Without the flag the prompt counts as the close variant. The observer asks this too, to set
  // the buttons' first state and to choose whether a check-in runs at once or is queued.
  return flag ? flag->Get() : kFalse;
}

K2Vector<PMString> CQZUISaveOnExitDialogController::GetModifiedJobs() {
  InterfacePtr<IQZUIJobIDListData> list(this, IID_IQZUIJOBIDLIST);
  // Read afresh on each call, because the observer adds jobs to this same list while the prompt is
  // open.
  return list ? list->Get() : K2Vector<PMString>();
}

PMString CQZUISaveOnExitDialogController::BuildMessageString() {
  PMString key("0x1aa100kQZUISaveOnCloseMsgTextKey");
  const K2Vector<PMString> jobs = GetModifiedJobs();
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  // This test guards jobs[0] below. With no job, utilities or model, the key for a changed file
  // stands.
  if (jobs.empty() || !utils) return key;
  InterfacePtr<IQZJobsModel> model(utils->GetJobsModel(-1));
  if (model && !model->IsWorkFileModified(jobs[0])) key = PMString("0x1aa100kQZUISaveOnCloseUnmodifiedDocMsgTextKey");
  return key;
}

void CQZUISaveOnExitDialogController::BuildDocumentList() {
  SetTextControlData(kQZUISaveOnExitMessageWidgetID, Shown(PMString("0x1aa100kQZUISaveOnExitMsgTextKey")));
  // More than display: the observer takes a visible group to mean that only ticked rows count. If
  // a second document joins a close prompt, its buttons then wait for a tick instead of acting on
  // both jobs.
  ShowOrHideWidget(kQZUISaveOnExitListGroupWidgetID, kTrue);
  InterfacePtr<IViewListBoxControlData> listBox(GetWidgetControlView(kQZUISaveOnExitListBoxWidgetID),
                                                IID_IVIEWLISTBOXCONTROLDATA);
  if (!listBox) return;
  // The observer calls this again when a job joins. Two rows plus a newcomer must give three rows,
  // not the old two followed by three.
  listBox->Clear(kFalse, kFalse);
  for (const PMString& jobID : GetModifiedJobs()) AddJobDetailsRow(listBox.get(), jobID);
  if (InterfacePtr<IControlView> view(listBox.get(), IID_ICONTROLVIEW); view) view->Invalidate();
}

void CQZUISaveOnExitDialogController::AddJobDetailsRow(IViewListBoxControlData* listBox, const PMString& jobID) {
  InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUISaveOnExitRowRsrcID));
  InterfacePtr<IPanelControlData> rowPanel(row.get(), IID_IPANELCONTROLDATA);
  // A row that can't be built is skipped; its job stays in the dialog's list.
  if (!row || !rowPanel) return;
  // The row names the job a person knows from the jobs panel; its working
  // file's name only where the job has none.
  PMString name;
  if (InterfacePtr<IQZJobsModel> model = QZUIWorkspaceObjects::Query<IQZJobsModel>()) name = model->GetJobName(jobID);
  if (name.IsEmpty()) name = GetDocumentName(jobID);
  name.SetTranslatable(kFalse);
  // The observer reads this text back from each ticked row as the job to work on, so it must
  // remain the exact ID, never translated or shortened.
  PMString id(jobID);
  id.SetTranslatable(kFalse);
  if (InterfacePtr<ITextControlData> text(rowPanel->FindWidget(kQZUISaveOnExitRowFileNameWidgetID),
                                          IID_ITEXTCONTROLDATA);
      text)
    text->SetString(name, kTrue, kFalse);
  if (InterfacePtr<ITextControlData> text(rowPanel->FindWidget(kQZUISaveOnExitRowJobIDWidgetID), IID_ITEXTCONTROLDATA);
      text)
    text->SetString(id, kTrue, kFalse);
  listBox->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
  // Rows are created while the dialog runs, so each check box is attached here, under the protocol
  // the observer's Update tests for before it recounts the ticks.
  AttachNodeWidgetToObserver(rowPanel.get(), kQZUISaveOnExitRowCheckBoxWidgetID, IID_ITRISTATECONTROLDATA);
}

PMString CQZUISaveOnExitDialogController::GetDocumentName(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = QZUIWorkspaceObjects::Query<IQZJobsModel>();
  return model ? model->GetTrueFileName(jobID) : PMString();
}

void CQZUISaveOnExitDialogController::AttachNodeWidgetToObserver(IPanelControlData* rowPanel, WidgetID widgetID,
                                                                 PMIID protocol) {
  if (!rowPanel) return;
  InterfacePtr<ISubject> subject(rowPanel->FindWidget(widgetID), IID_ISUBJECT);
  // The observer is found on this same dialog boss.
  InterfacePtr<IObserver> observer(this, IID_IOBSERVER);
  if (!subject || !observer) return;
  // The check keeps a widget from being attached twice under one protocol.
  if (!subject->IsAttached(observer.get(), protocol)) subject->AttachObserver(observer.get(), protocol);
}

IControlView* CQZUISaveOnExitDialogController::GetWidgetControlView(WidgetID widgetID) { return FindWidget(widgetID); }

void CQZUISaveOnExitDialogController::EnableOrDisableWidget(WidgetID widgetID, int16 enable) {
  if (IControlView* view = GetWidgetControlView(widgetID)) view->Enable(enable ? kTrue : kFalse);
}

void CQZUISaveOnExitDialogController::ShowOrHideWidget(WidgetID widgetID, int16 show) {
  IControlView* view = GetWidgetControlView(widgetID);
  if (!view) return;
  if (show)
    view->Show(kTrue);
  else
    view->Hide();
}

bool16 CQZUISaveOnExitDialogController::IsWidgetVisible(WidgetID widgetID) {
  IControlView* view = GetWidgetControlView(widgetID);
  return view ? view->IsVisible() : kFalse;
}

CREATE_PMINTERFACE(CQZUISaveOnExitDialogController, kQZUISaveOnExitDialogControllerImpl)
