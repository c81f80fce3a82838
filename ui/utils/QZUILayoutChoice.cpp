// Alerts, the layout choice of a story placed in several layouts, and the
// layout windows of jobs' documents.
#include "QZUILayoutChoice.h"

#include "CJobsUIUtils.h"
#include "HostLayoutView.h"
#include "IBoolData.h"
#include "IDocumentList.h"
#include "IStringData.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace {
// This host keeps one layout window for each open layout document (its
// view); story documents have none.
bool16 HasLayoutWindow(const UIDRef& document) {
  // The database is tested first, so a null reference never reaches HasView.
  return document.GetDataBase() && HostLayoutView::HasView(document) ? kTrue : kFalse;
}
}  // namespace

bool16 QZUILayoutChoice::ShowAlert(const PMString& title, const PMString& message, int32 dialogID) {
  return QZUIUtils::ShowMessageDialog(title, message, dialogID);
}

PMString QZUILayoutChoice::SelectLayout(const PMString& titleText, const PMString& jobID, int16& openAll) {
  // Set before any return, so the caller has a defined answer even when the dialog cannot be
  // created.
  openAll = kFalse;
  InterfacePtr<IDialog> dialog(CJobsUIUtils::CreateNewDialog(kQZUISelectLayoutDialogRsrcID, 0));
  IControlView* panel = dialog ? dialog->GetDialogPanel() : nullptr;
  InterfacePtr<IStringData> value(panel, IID_IQZUIJOBIDDATA);
  if (!value) return PMString();
  // The same field carries the story's ID in and the chosen layout's ID out. No button is checked
  // after the dialog, so an empty answer for a cancel has to be written into this field while the
  // dialog is open.
  value->Set(jobID);
  PMString title("0x1aa100kQZUISelectLayoutDialogTitleKey", PMString::kTranslateDuringCall);
  title.Append(titleText);
  // The title now holds the translated key plus a name, so it must not be looked up as a key
  // again.
  title.SetTranslatable(kFalse);
  QZUIUtils::SetDialogTitle(dialog.get(), title);
  dialog->Open(nullptr, kTrue);
  InterfacePtr<IBoolData> openOthers(panel, IID_IQZUIOPENOTHERLAYOUTS);
  openAll = openOthers && openOthers->Get() ? kTrue : kFalse;
  PMString chosen = value->Get();
  chosen.SetTranslatable(kFalse);
  return chosen;
}

void QZUILayoutChoice::BringLayoutToFront(const PMString& jobID) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  const UIDRef document = documents ? documents->GetJobDocRef(jobID, kTrue) : UIDRef();
  // Without the document utilities the reference is a default one, which fails this test too.
  if (!HasLayoutWindow(document)) return;
  if (InterfacePtr<IDocumentList> list = QueryDocumentList()) list->SetFrontDoc(document);
}

// Uses the same test as BringLayoutToFront, so the two agree on which documents can come to the
// front.
bool16 QZUILayoutChoice::IsDocumentVisible(const UIDRef& document) { return HasLayoutWindow(document); }
