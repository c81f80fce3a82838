// The remarks panel's list, modes and changes (see QZRemarksPalette.h).
#include "QZRemarksPalette.h"

#include <algorithm>
#include <string>

#include "CJobsPanelUtils.h"
#include "HostUI.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDropDownListController.h"
#include "IInterfaceFonts.h"
#include "IPanelControlData.h"
#include "IQZMDocumentUtils.h"
#include "IQZRemarksUtil.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIRemarksIDs.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {

constexpr int32 kQZRemarksPaletteSearchDepth = 9999;
constexpr int32 kMessageDialog = kQZUIMessageDialogRsrcID;
constexpr int32 kQuestionDialog = kQZUIConfirmationDialogRsrcID;
constexpr double kReplyGap = 10.0;

// A page reference without a database is not instantiated; the caller gets an empty pointer and
// has to test it.
InterfacePtr<IQZPageRemarksData> RemarksDataOf(const UIDRef& page) {
  return page.GetDataBase() ? InstantiateInterface<IQZPageRemarksData>(page) : InterfacePtr<IQZPageRemarksData>();
}

InterfacePtr<IQZRemarksUtil> RemarksUtil() { return UtilsBoss::Query<IQZRemarksUtil>(IID_IQZREMARKSUTIL); }

// Without the document service this is the invalid reference, which callers recognise by its
// missing database.
UIDRef FrontDocument() {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  return docs ? docs->GetFrontDocRef() : kInvalidUIDRef;
}

PMString FrontDocJobID() {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  return docs ? docs->GetFrontDocJobID() : PMString();
}

bool16 IsLoggedIn() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->IsLoggedIn();
}

// Uses `utils` unchecked, so a caller must have tested it first.
PMString Now(IQZUtils* utils) { return utils->ConvertInt64ToString(utils->GetCurrentTimeInMilliseconds()); }

PMString DateText(const PMString& milliseconds) {
  InterfacePtr<IQZRemarksUtil> remarks(RemarksUtil());
  return remarks ? remarks->GetDateAsString(milliseconds) : PMString();
}


}  // namespace

// Puts the oldest first. The times are text and are turned into numbers because as text "1000"
// would sort before "999". Without the service no entry counts as less than another, which
// std::sort still accepts as an ordering.
bool QZRemarksPalette::RemarkCreateCompare(const CQZRemarksTO& a, const CQZRemarksTO& b) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return false;
  return utils->ConvertStringToInt64(a.GetCreated()) < utils->ConvertStringToInt64(b.GetCreated());
}

// --- widgets ---

IControlView* QZRemarksPalette::FindWidget(WidgetID widgetID) const {
  InterfacePtr<IPanelControlData> panel(fPanel, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(widgetID, kQZRemarksPaletteSearchDepth) : nullptr;
}

// A widget that cannot be found is passed over, so callers switch widgets without testing for
// them.
void QZRemarksPalette::EnableOrDisableWidget(WidgetID widgetID, bool16 enable) {
  IControlView* widget = FindWidget(widgetID);
  if (!widget) return;
  if (enable)
    widget->Enable(kTrue, kTrue);
  else
    widget->Disable(kTrue);
}

void QZRemarksPalette::ShowWidget(WidgetID widgetID, bool16 show) {
  if (IControlView* widget = FindWidget(widgetID)) widget->Show(show);
}

void QZRemarksPalette::SetText(WidgetID widgetID, const PMString& text) {
  PMString shown(text);
  // Texts of remarks are the users' own, never string keys.
  shown.SetTranslatable(kFalse);
  QZUIUtils::SetText(fPanel, widgetID, shown);
}

PMString QZRemarksPalette::GetTextControlData(WidgetID widgetID) const {
  IControlView* widget = HostWidgets::FindRelatedWidget(fPanel, widgetID);
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

// Stripping changes the returned copy, not the field. Saving a new remark and sending a reply ask
// for stripped text, so that an entry of blanks counts as empty.
PMString QZRemarksPalette::GetEntryText(bool16 strip) const {
  PMString text = GetTextControlData(kQZUIRemarkEntryWidgetID);
  if (strip) text.StripWhiteSpace();
  return text;
}

void QZRemarksPalette::FocusEntry() {
  IControlView* entry = FindWidget(kQZUIRemarkEntryWidgetID);
  if (!entry) return;
  if (HostUIBackend* backend = HostUI::GetBackend()) backend->WidgetChanged(entry, WidgetAspect::kFocus);
}

// Gives -1 when the list cannot be reached, which keeps that case apart from index 0, the first
// choice.
int32 QZRemarksPalette::GetSelectedDropDownIndex() {
  InterfacePtr<IDropDownListController> list(FindWidget(kQZUIRemarkStatusWidgetID), IID_IDROPDOWNLISTCONTROLLER);
  return list ? list->GetSelected() : -1;
}

// --- the target page ---

InterfacePtr<IQZPageRemarksData> QZRemarksPalette::TargetData() { return RemarksDataOf(fTargetPage); }

// More than a question: it drops fTargetPage when the page is stale. SetPanelData relies on this
// and calls it before looking at fTargetPage itself.
bool16 QZRemarksPalette::IsExistingRemark() {
  if (!fTargetPage.GetDataBase()) return kFalse;
  const UIDRef front = FrontDocument();
  // A page of a document that went, or is no longer in front, is no target.
  if (front.GetDataBase() != fTargetPage.GetDataBase() ||
      !fTargetPage.GetDataBase()->IsValidUID(fTargetPage.GetUID())) {
    fTargetPage = kInvalidUIDRef;
    return kFalse;
  }
  InterfacePtr<IQZPageRemarksData> data(TargetData());
  return data ? data->IsExistingRemark() : kFalse;
}

bool16 QZRemarksPalette::IsNewRemarkPending() {
  InterfacePtr<IQZPageRemarksData> data(TargetData());
  return data ? data->IsNewRemark() : kFalse;
}

CQZRemarksTO QZRemarksPalette::GetExistingRemark() {
  InterfacePtr<IQZPageRemarksData> data(TargetData());
  return data ? data->GetRemark() : CQZRemarksTO();
}

// By unique identifier anywhere in the list first, then by client UUID, then
// by page and whole position: a remark at the same place as another must not
// be taken for it while its own ID is in the list.
int32 QZRemarksPalette::GetRemarkIndex(const CQZRemarksTO& remark) const {
  // An empty ID or UUID skips its loop below; otherwise it would match the first entry that has
  // none either.
  const PMString id = remark.GetUniqueIdentifier(), uuid = remark.GetClientGeneratedUUID();
  // Cuts off the fraction, so 12.1 and 12.9 both count as 12 and small differences in a stored
  // position do not prevent a match.
  const auto whole = [](const PMReal& value) { return static_cast<int32>(static_cast<double>(value)); };
  for (size_t i = 0; !id.IsEmpty() && i < fRemarks.size(); ++i)
    if (id.IsEqual(fRemarks[i].GetUniqueIdentifier(), kTrue)) return static_cast<int32>(i);
  for (size_t i = 0; !uuid.IsEmpty() && i < fRemarks.size(); ++i)
    if (uuid.IsEqual(fRemarks[i].GetClientGeneratedUUID(), kTrue)) return static_cast<int32>(i);
  for (size_t i = 0; i < fRemarks.size(); ++i) {
    const CQZRemarksTO& entry = fRemarks[i];
    if (remark.GetPageNumber() == entry.GetPageNumber() && whole(remark.GetXCoordinate()) == whole(entry.GetXCoordinate()) &&
        whole(remark.GetYCoordinate()) == whole(entry.GetYCoordinate()))
      return static_cast<int32>(i);
  }
  // Nothing matched: the first entry stands in, so a result of 0 is no proof that the remark is in
  // the list.
  return 0;
}

// --- messages ---

void QZRemarksPalette::HandleUpdateRemarksPanel(const UIDRef& page) {
  // Stored first, because IsExistingRemark and SetPanelData both work from fTargetPage.
  fTargetPage = page;
  if (IsExistingRemark()) fIndex = GetExistingRemarksIndex();
  SetPanelData();
}

void QZRemarksPalette::HandleRefreshRemarksPanel() {
  // Without a target page the panel goes back to showing an entry of the list. The current remark
  // is handed on so that it can be found again in the newly read list.
  fTargetPage = kInvalidUIDRef;
  ReloadRemarks(CurrentRemark());
}

void QZRemarksPalette::HandleWidget(WidgetID widgetID) {
  switch (widgetID) {
    case kQZUIRemarkReplyButtonWidgetID: PrepareForReply(); break;
    case kQZUIRemarkCancelButtonWidgetID:
    // Both Cancel buttons end here; CancelRemarks tells the cases apart by whether a new remark is
    // pending on the target page.
    case kQZUIRemarkCancelReplyButtonWidgetID: CancelRemarks(); break;
    case kQZUIRemarkSaveButtonWidgetID: SaveRemarks(); break;
    case kQZUIRemarkDeleteButtonWidgetID: ProcessDeleteRemarks(); break;
    case kQZUIRemarkNextButtonWidgetID: Navigate(1); break;
    case kQZUIRemarkPreviousButtonWidgetID: Navigate(-1); break;
    // Choosing a status stores nothing yet; it makes Save available, and UpdateRemark or NewRemark
    // reads the choice later.
    case kQZUIRemarkStatusWidgetID: EnableForSave(); break;
    case kQZUIRemarkSendReplyButtonWidgetID: ProcessReplyRemarks(); break;
    default: break;
  }
}

void QZRemarksPalette::Navigate(int32 step) {
  // A target page would win over the list in InitializeRemarksPanel, so it is dropped before
  // stepping.
  fTargetPage = kInvalidUIDRef;
  // The step is not clamped here. EnableOrDisableNavigateWidgets keeps it in range by disabling
  // Previous on the first entry and Next on the last.
  fIndex += step;
  InitializeRemarksPanel(kFalse);
  // Comes after InitializeRemarksPanel, which empties the entry field; for a remark without a
  // unique identifier this puts its text back there.
  EnableForEditing(CurrentRemark());
}

// --- the list and its display ---

void QZRemarksPalette::ReloadRemarks(const CQZRemarksTO& keep) {
  const UIDRef document = FrontDocument();
  if (document.GetDataBase()) {
    InterfacePtr<IQZRemarksUtil> remarks(RemarksUtil());
    fRemarks = remarks ? remarks->GetRemarks(document.GetDataBase(), document.GetUID(), kTrue)
                       : K2Vector<CQZRemarksTO>();
    // Sorted before any index is looked up, since fIndex and the Previous and Next buttons count
    // in this order.
    std::sort(fRemarks.begin(), fRemarks.end(), RemarkCreateCompare);
  }
  // All three conditions are needed to show a list. Someone who is not logged in gets an empty
  // panel even if remarks were read above.
  if (IsLoggedIn() && document.GetDataBase() && !fRemarks.empty()) {
    // A remark with neither identifier is not looked up, as its position alone could match an
    // unrelated entry; the first remark is shown instead.
    const bool16 noID = keep.GetUniqueIdentifier().IsEmpty() && keep.GetClientGeneratedUUID().IsEmpty();
    fIndex = noID ? 0 : GetRemarkIndex(keep);
    // Dropped before SetPanelData, which would otherwise take the page's own remark and move
    // fIndex away from the entry just found.
    fTargetPage = kInvalidUIDRef;
    SetPanelData();
    ToggleSaveOrReplyWidgets(kFalse);
  } else {
    fRemarks.clear();
    SetPanelData();
    // Has to follow SetPanelData, which switches the status list on again.
    DisableRemarksWidget();
  }
  QZUIUtils::InvalidateOpenDocs();
}

// The order matters. IsExistingRemark may drop a stale page, so the pending test comes after it;
// fIndex is set before the widgets because CanReply reads it. InitializeRemarksPanel runs after
// EnableOrDisablePanelWidgets because it overrides some of those states, such as Save and Delete.
void QZRemarksPalette::SetPanelData() {
  const bool16 existing = IsExistingRemark();
  if (existing) fIndex = GetExistingRemarksIndex();
  const bool16 newRemark = fTargetPage.GetDataBase() ? IsNewRemarkPending() : kFalse;
  EnableOrDisablePanelWidgets(existing, newRemark);
  InitializeRemarksPanel(newRemark);
  if (existing || newRemark) FocusEntry();
}

void QZRemarksPalette::EnableOrDisablePanelWidgets(bool16 existing, bool16 newRemark) {
  EnableOrDisableWidget(kQZUIRemarkStatusWidgetID, kTrue);
  ToggleSaveOrReplyWidgets(kFalse);
  // A first setting only: unless a new remark is pending, EnableOrDisableNavigateWidgets sets
  // Delete again by whether fIndex lies in the list.
  EnableOrDisableWidget(kQZUIRemarkDeleteButtonWidgetID, existing);
  EnableOrDisableWidget(kQZUIRemarkEntryWidgetID, newRemark);
  EnableOrDisableWidget(kQZUIRemarkSendReplyButtonWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkCancelReplyButtonWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkSaveButtonWidgetID, newRemark);
  EnableOrDisableWidget(kQZUIRemarkCancelButtonWidgetID, newRemark);
}

// Swaps the Save and Cancel pair for the Send and Cancel Reply pair, or back. The reply pair is
// both enabled and shown here, whereas Save and Cancel are just shown or hidden, so their enabled
// state is left to the caller.
void QZRemarksPalette::ToggleSaveOrReplyWidgets(bool16 reply) {
  EnableOrDisableWidget(kQZUIRemarkCancelReplyButtonWidgetID, reply);
  EnableOrDisableWidget(kQZUIRemarkSendReplyButtonWidgetID, reply);
  EnableOrDisableWidget(kQZUIRemarkReplyButtonWidgetID, !reply && CanReply());
  ShowWidget(kQZUIRemarkSaveButtonWidgetID, !reply);
  ShowWidget(kQZUIRemarkSendReplyButtonWidgetID, reply);
  ShowWidget(kQZUIRemarkCancelButtonWidgetID, !reply);
  ShowWidget(kQZUIRemarkCancelReplyButtonWidgetID, reply);
}

bool16 QZRemarksPalette::CanReply() {
  if (fTargetPage.GetDataBase() && IsNewRemarkPending()) return kFalse;
  // Guards the access to fRemarks[fIndex] below.
  if (!IndexInList()) return kFalse;
  // A reply refers to its remark by unique identifier, so a remark that has none yet cannot be
  // answered.
  return fRemarks[fIndex].GetUniqueIdentifier().IsEmpty() ? kFalse : kTrue;
}

// Leaves the displayed text, author and date alone. Both callers run SetPanelData first, which
// refreshes those, and then disable the controls with this.
void QZRemarksPalette::DisableRemarksWidget() {
  SetText(kQZUIRemarkEntryWidgetID, PMString());
  for (WidgetID id : {kQZUIRemarkCancelReplyButtonWidgetID, kQZUIRemarkSendReplyButtonWidgetID,
                      kQZUIRemarkSaveButtonWidgetID, kQZUIRemarkCancelButtonWidgetID, kQZUIRemarkReplyButtonWidgetID,
                      kQZUIRemarkStatusWidgetID, kQZUIRemarkEntryWidgetID, kQZUIRemarkDeleteButtonWidgetID,
                      kQZUIRemarkPreviousButtonWidgetID, kQZUIRemarkNextButtonWidgetID})
    EnableOrDisableWidget(id, kFalse);
  ClearReplies();
}

// A remark without a unique identifier may still be reworded, so its text goes into an open entry
// field. One that has an identifier keeps its wording: the field stays empty and closed, and
// UpdateRemark takes the empty field to mean that the text is unchanged.
void QZRemarksPalette::EnableForEditing(const CQZRemarksTO& remark) {
  const bool16 unsaved = remark.GetUniqueIdentifier().IsEmpty();
  EnableOrDisableWidget(kQZUIRemarkEntryWidgetID, unsaved);
  SetText(kQZUIRemarkEntryWidgetID, unsaved ? remark.GetRemarks() : PMString());
  EnableOrDisableWidget(kQZUIRemarkReplyButtonWidgetID, !unsaved);
  EnableOrDisableWidget(kQZUIRemarkSendReplyButtonWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkCancelReplyButtonWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkSaveButtonWidgetID, kTrue);
  EnableOrDisableWidget(kQZUIRemarkCancelButtonWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkStatusWidgetID, kTrue);
}

// Fills the panel from one of three sources: the existing remark on the target page, a new remark
// still to be written, or the list entry at fIndex. The page's remark goes before the list entry.
// Author, date, status and replies then follow the same choice.
void QZRemarksPalette::InitializeRemarksPanel(bool16 newRemark) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const bool16 existing = IsExistingRemark();
  CQZRemarksTO shown;
  // Emptied before the branches below, because EnableForEditing may put text into it.
  SetText(kQZUIRemarkEntryWidgetID, PMString());
  const bool16 haveList = IndexInList();
  const CQZRemarksTO current = CurrentRemark();
  // True for the page's existing remark as well as for a list entry. When false, the panel shows
  // the current user, the present time, status 0 and no replies.
  bool16 fromList = kTrue;
  PMString text;
  if (existing) {
    shown = GetExistingRemark();
    EnableForEditing(shown);
    // With a new remark pending on a page that already has one, the old text must not appear as if
    // it belonged to the new remark.
    text = newRemark ? PMString() : shown.GetRemarks();
    fromList = !newRemark;
  } else if (newRemark) {
    fromList = kFalse;
  } else {
    text = haveList ? current.GetRemarks() : PMString();
  }
  SetText(kQZUIRemarkTextWidgetID, text);

  PMString author;
  if (fromList)
    author = existing ? shown.GetUserName() : haveList ? current.GetUserName() : PMString();
  else if (utils)
    author = utils->GetUsername();
  SetText(kQZUIRemarkAuthorWidgetID, author);

  PMString date;
  if (!fromList)
    date = utils ? DateText(Now(utils.get())) : PMString();
  else if (existing)
    date = DateText(shown.GetModified());
  else if (haveList)
    date = DateText(current.GetModified());
  SetText(kQZUIRemarkDateWidgetID, date);

  int32 status = 0;
  if (fromList && (existing || haveList)) status = existing ? shown.GetStatus() : current.GetStatus();
  // Chosen without telling the panel's own observer: the host reports a
  // choice made in code like the user's, and the panel would take showing a
  // remark for a change of its status (Save enabled, Cancel disabled).
  QZUIUtils::SelectIndex(FindWidget(kQZUIRemarkStatusWidgetID), fromList ? status : 0, kFalse);

  PMString rootID;
  if (fromList) rootID = existing ? shown.GetUniqueIdentifier() : haveList ? current.GetUniqueIdentifier() : PMString();
  // For a new remark `rootID` is empty and GetReplies returns nothing, so the replies of the
  // remark shown before are cleared without any being added.
  const K2Vector<CQZRemarksTO> replies = GetReplies(rootID);
  ClearReplies();
  for (const CQZRemarksTO& reply : replies) AddReplyNodeWidget(reply);
  // Sent once, after the last reply is in place, and not per reply.
  NotifyReplyPanelObserver();
  EnableOrDisableNavigateWidgets(newRemark);
  ShowPosition(newRemark);
}

void QZRemarksPalette::ShowPosition(bool16 newRemark) {
  // Where the shown remark stands among the document's remarks, as Previous
  // and Next step through them; a new remark stands nowhere yet.
  PMString position;
  if (!newRemark && IndexInList()) {
    position = HostStrings::Translate(PMString("0x1aa100kQZUIRemarkPositionKey"));
    // fIndex counts from 0 and people count from 1: index 2 of 7 remarks reads as 3 of 7.
    position = QZUIUtils::TextReplace(position, PMString("%index%"), PMString(std::to_string(fIndex + 1).c_str()));
    position = QZUIUtils::TextReplace(position, PMString("%count%"), PMString(std::to_string(fRemarks.size()).c_str()));
  }
  SetText(kQZUIRemarkPositionWidgetID, position);
}

void QZRemarksPalette::EnableOrDisableNavigateWidgets(bool16 newRemark) {
  // While a new remark is being written, stepping away is blocked. Delete is left as
  // EnableOrDisablePanelWidgets set it.
  if (newRemark) {
    EnableOrDisableWidget(kQZUIRemarkPreviousButtonWidgetID, kFalse);
    EnableOrDisableWidget(kQZUIRemarkNextButtonWidgetID, kFalse);
    return;
  }
  // Compared as unsigned: a negative index enables neither Next nor Delete.
  const uint32 index = static_cast<uint32>(fIndex), size = static_cast<uint32>(fRemarks.size());
  const bool16 any = !fRemarks.empty();
  EnableOrDisableWidget(kQZUIRemarkPreviousButtonWidgetID, any && fIndex > 0 && index < size);
  // With 3 remarks the bound is 2, so Next is on at indexes 0 and 1 and off at 2. For an empty
  // list size - 1 wraps round to the largest value, which is why `any` is tested first.
  EnableOrDisableWidget(kQZUIRemarkNextButtonWidgetID, any && index < size - 1);
  EnableOrDisableWidget(kQZUIRemarkDeleteButtonWidgetID, any && index < size);
}

// --- replies ---

K2Vector<CQZRemarksTO> QZRemarksPalette::GetReplies(const PMString& rootID) {
  K2Vector<CQZRemarksTO> replies;
  // A new remark, or one without an identifier, has no replies to look for.
  if (rootID.IsEmpty()) return replies;
  CQZRemarksTO root;
  for (const CQZRemarksTO& remark : fRemarks)
    if (remark.GetUniqueIdentifier().IsEqual(rootID, kTrue)) {
      root = remark;
      break;
    }
  const UIDRef document = FrontDocument();
  InterfacePtr<IQZRemarksUtil> remarks(RemarksUtil());
  if (!document.GetDataBase() || !remarks) return replies;
  const UIDRef page = remarks->GetRemarkItemForPage(document.GetDataBase(), document.GetUID(), root.GetPageNumber());
  InterfacePtr<IQZPageRemarksData> data(RemarksDataOf(page));
  if (!data) return replies;
  for (const CQZRemarksTO& remark : data->GetRemarks(kFalse))
    if (!remark.GetReplyToID().IsEmpty() && remark.GetReplyToID().IsEqual(rootID, kTrue) && !remark.IsDeleted())
      replies.push_back(remark);
  // The page's own order is not relied on; the replies read from oldest to newest.
  std::sort(replies.begin(), replies.end(), RemarkCreateCompare);
  return replies;
}

void QZRemarksPalette::ClearReplies() {
  InterfacePtr<IPanelControlData> list(FindWidget(kQZUIRemarkReplyListWidgetID), IID_IPANELCONTROLDATA);
  if (!list) return;
  // Removed from the end, since taking out an earlier child would shift the indexes of those after
  // it.
  for (int32 i = list->Length() - 1; i >= 0; --i) list->RemoveWidget(i, kTrue);
}

// Builds the reply's widget on its own, places it under the last reply, fills and resizes it, and
// only then adds it to the list. Replies therefore have to be added in the order in which they
// should appear.
void QZRemarksPalette::AddReplyNodeWidget(const CQZRemarksTO& reply) {
  IControlView* listView = FindWidget(kQZUIRemarkReplyListWidgetID);
  InterfacePtr<IPanelControlData> list(listView, IID_IPANELCONTROLDATA);
  if (!list) return;
  InterfacePtr<IControlView> node(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIRemarkReplyNodeRsrcID));
  if (!node) return;
  const PMRect listFrame = listView->GetFrame();
  PMRect frame = node->GetFrame();
  // Takes the list's width but keeps its own height until the text has been measured.
  frame = PMRect(frame.Left(), frame.Top(), frame.Left() + listFrame.Width(), frame.Bottom());
  node->SetFrame(frame, kFalse);
  PMPoint where(0, 0);
  if (list->Length() > 0) {
    // The last node got its final height before it was added, so its bottom edge can be used: one
    // that ends at 60 puts the next reply at 70.
    const PMRect last = list->GetWidget(list->Length() - 1)->GetFrame();
    where = PMPoint(last.Left(), last.Bottom() + kReplyGap);
  }
  node->MoveTo(where, kFalse);
  node->Show(kTrue);

  // The reply's fields; a reply shows when it was written.
  QZUIUtils::SetText(node.get(), kQZUIReplyAuthorWidgetID, reply.GetUserName());
  QZUIUtils::SetText(node.get(), kQZUIReplyDateWidgetID, DateText(reply.GetCreated()));
  PMString text(reply.GetRemarks());
  // A user's words must not be looked up as a string key.
  text.SetTranslatable(kFalse);
  QZUIUtils::SetText(node.get(), kQZUIReplyTextWidgetID, text);
  InterfacePtr<IPanelControlData> nodePanel(node.get(), IID_IPANELCONTROLDATA);
  // Has to happen before the node is added, because the next reply is placed by this node's bottom
  // edge.
  if (nodePanel) ResizeMultiLineTextWidget(kQZUIReplyTextWidgetID, text, *nodePanel);
  list->AddWidget(node.get(), -1, kTrue);
  // Set again after each reply, as the node just added changes the area the list has to cover.
  listView->SetFrame(CJobsPanelUtils::GetEnclosingRect(list), kTrue);
}

// Gives the text widget the height its wrapped text needs and changes the height of the node
// around it by the same amount. Without a measuring interface both keep the size they had.
void QZRemarksPalette::ResizeMultiLineTextWidget(WidgetID widgetID, const PMString& text, IPanelControlData& panel) {
  IControlView* widget = panel.FindWidget(widgetID, kQZRemarksPaletteSearchDepth);
  if (!widget) return;
  const PMRect frame = widget->GetFrame();
  // Noted before the frame changes, since the node's new height is worked out from the difference.
  const double oldHeight = frame.Height().GetValue();
  // Lines as the widget itself wraps the text in its own font, so the reply
  // is shown whole whatever the font or the characters' widths.
  InterfacePtr<ITextMeasure> measure(widget, IID_ITEXTMEASURE);
  if (!measure) return;
  const InterfaceFontInfo font = QZUIUtils::GetInterfaceFontInfo(widget);
  const int32 lines = measure->CountLines(text, font, static_cast<int32>(frame.Width().GetValue()));
  const double newHeight = double(QZUIUtils::GetFontHeight(widget, font)) * lines;
  // The top edge stays where it is, so the text grows or shrinks at the bottom.
  widget->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Right(), frame.Top() + newHeight), kFalse);
  InterfacePtr<IControlView> node(&panel, IID_ICONTROLVIEW);
  if (!node) return;
  const PMRect nodeFrame = node->GetFrame();
  // Swaps the old text height for the new one and keeps the rest of the node. A node 50 high with
  // text of 14 that now needs 4 lines of 12 becomes 50 - 14 + 48 = 84.
  node->SetFrame(PMRect(nodeFrame.Left(), nodeFrame.Top(), nodeFrame.Right(),
                        nodeFrame.Top() + nodeFrame.Height() - oldHeight + newHeight),
                 kFalse);
}

void QZRemarksPalette::NotifyReplyPanelObserver() {
  InterfacePtr<ISubject> subject(FindWidget(kQZUIRemarkReplyPanelWidgetID), IID_ISUBJECT);
  if (subject) subject->Change(kQZUIRemarksReplyPanelBoss, kQZUIReplyPanelMsg, nullptr);
}

// --- changing remarks ---

void QZRemarksPalette::EnableForSave() {
  // Still subject to CanReply, so a status change does not make a pending or unidentified remark
  // answerable.
  EnableOrDisableWidget(kQZUIRemarkReplyButtonWidgetID, CanReply());
  EnableOrDisableWidget(kQZUIRemarkSendReplyButtonWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkCancelReplyButtonWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkSaveButtonWidgetID, kTrue);
  EnableOrDisableWidget(kQZUIRemarkCancelButtonWidgetID, kFalse);
}

// Only the widgets are made ready. Which remark is being answered is not recorded;
// ProcessReplyRemarks takes the one at fIndex when the reply is sent.
void QZRemarksPalette::PrepareForReply() {
  SetText(kQZUIRemarkEntryWidgetID, PMString());
  // Closed to changes during a reply, yet NewRemark still reads it, so the reply carries the
  // status shown at that moment.
  EnableOrDisableWidget(kQZUIRemarkStatusWidgetID, kFalse);
  EnableOrDisableWidget(kQZUIRemarkEntryWidgetID, kTrue);
  ToggleSaveOrReplyWidgets(kTrue);
  FocusEntry();
}

// A pending new remark is thrown away. In the other cases the list is read again with the same
// remark kept, which also discards reply text and brings the Save row back.
void QZRemarksPalette::CancelRemarks() {
  if (fTargetPage.GetDataBase() && IsNewRemarkPending()) {
    RemoveNewRemark();
    return;
  }
  ReloadRemarks(CurrentRemark());
  EnableOrDisableWidget(kQZUIRemarkStatusWidgetID, !fRemarks.empty());
}

void QZRemarksPalette::RemoveNewRemark() {
  // The position is reset before SetPanelData, which asks the page again whether a new remark is
  // pending.
  if (InterfacePtr<IQZPageRemarksData> data = TargetData()) data->ResetPosition();
  SetPanelData();
  DisableRemarksWidget();
  QZUIUtils::InvalidateOpenDocs();
}

void QZRemarksPalette::SaveRemarks() {
  if (fTargetPage.GetDataBase() && IsNewRemarkPending())
    ProcessSaveRemarks();
  else
    UpdateRemark();
}

// Settles a pending new remark without asking: typed text is saved, while an empty entry just
// refreshes the panel. The check here avoids the message that ProcessSaveRemarks shows for empty
// text.
void QZRemarksPalette::ProcessNewRemarks() {
  if (!fTargetPage.GetDataBase() || !IsNewRemarkPending()) return;
  if (GetEntryText(kTrue).IsEmpty())
    SetPanelData();
  else
    ProcessSaveRemarks();
}

// Sets what new remarks and replies have in common. Position, page number, modification time and
// the reply link are left to the callers. Without the service the remark comes back empty.
CQZRemarksTO QZRemarksPalette::NewRemark(const PMString& text) {
  CQZRemarksTO remark;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return remark;
  // A remark made here has no unique identifier yet, so this UUID is what lets GetRemarkIndex find
  // it after the list is reloaded.
  remark.SetClientGeneratedUUID(utils->GenerateUUID());
  remark.SetRemarks(text);
  remark.SetStatus(GetSelectedDropDownIndex());
  remark.SetUserID(utils->GetUserID());
  remark.SetUserName(utils->GetUsername());
  remark.SetCreated(Now(utils.get()));
  return remark;
}

void QZRemarksPalette::ProcessSaveRemarks() {
  // With no job behind the front document nothing is saved, and no message is shown.
  if (FrontDocJobID().IsEmpty()) return;
  const PMString text = GetEntryText(kTrue);
  if (text.IsEmpty()) {
    QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIEmptyRemarksKey"), kMessageDialog);
    FocusEntry();
    return;
  }
  CQZRemarksTO remark = NewRemark(text);
  // The panel shows the modification time of a stored remark, so a new one needs it from the
  // start.
  remark.SetModified(remark.GetCreated());
  // Must precede AddRemark, which picks the page by the page number set here.
  SetRemarksItemdata(remark);
  AddRemark(remark);
  ReloadRemarks(remark);
}

// Takes the position held by the target page's data, converts it with GetPagePoint and stores it
// together with the page index. If the page or a service is missing, the remark is left as it was.
void QZRemarksPalette::SetRemarksItemdata(CQZRemarksTO& remark) {
  IDataBase* db = fTargetPage.GetDataBase();
  InterfacePtr<IQZPageRemarksData> data(TargetData());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!db || !data || !utils) return;
  const PMPoint position = data->GetPosition();
  const int32 pageIndex = utils->GetDocumentPageIndex(db, fTargetPage.GetUID());
  const PMPoint point = utils->GetPagePoint(db, db->GetRootUID(), position, pageIndex);
  remark.SetXCoordinate(point.X());
  remark.SetYCoordinate(point.Y());
  remark.SetPageNumber(pageIndex);
}

void QZRemarksPalette::ProcessReplyRemarks() {
  if (FrontDocJobID().IsEmpty()) return;
  const PMString text = GetEntryText(kTrue);
  if (text.IsEmpty()) {
    QZUIUtils::ShowMessageDialog(PMString(), PMString("0x1aa100kQZUIEmptyRemarksKey"), kMessageDialog);
    return;
  }
  if (!IndexInList()) return;
  // A copy, because ReloadRemarks below replaces the list this entry lives in.
  const CQZRemarksTO answered = fRemarks[fIndex];
  CQZRemarksTO reply = NewRemark(text);
  reply.SetReplyToID(answered.GetUniqueIdentifier());
  // The reply takes over the place and page of the remark it answers. The page matters most:
  // GetReplies searches only the page of the root remark.
  reply.SetXCoordinate(answered.GetXCoordinate());
  reply.SetYCoordinate(answered.GetYCoordinate());
  reply.SetPageNumber(answered.GetPageNumber());
  AddRemark(reply);
  // The answered remark is kept, so the panel stays on it and shows the new reply beneath.
  ReloadRemarks(answered);
}

void QZRemarksPalette::UpdateRemark() {
  if (FrontDocJobID().IsEmpty()) return;
  // IsExistingRemark may find the page stale, and then the list entry is updated instead.
  CQZRemarksTO remark = (fTargetPage.GetDataBase() && IsExistingRemark()) ? GetExistingRemark() : CurrentRemark();
  const PMString text = GetEntryText(kFalse);
  // An empty field leaves the wording alone, which makes a change of status by itself possible.
  if (!text.IsEmpty()) remark.SetRemarks(text);
  remark.SetStatus(GetSelectedDropDownIndex());
  UpdateRemarkData(remark);
  ReloadRemarks(remark);
}

// Writes to the data of the page named by the remark's page number. fRemarks still holds the old
// values afterwards, so the caller reloads the list.
void QZRemarksPalette::UpdateRemarkData(const CQZRemarksTO& remark) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils) return;
  InterfacePtr<IQZPageRemarksData> data(RemarksDataOf(utils->GetDocumentPageRef(remark.GetPageNumber())));
  if (!data) return;
  data->UpdateRemark(remark);
  QZUIUtils::InvalidateOpenDocs();
}

// The remark's page number must already be set, since it decides which page's data receives it. If
// the document, service or page data cannot be had, nothing is added and the caller is not told.
void QZRemarksPalette::AddRemark(const CQZRemarksTO& remark) {
  const UIDRef document = FrontDocument();
  InterfacePtr<IQZRemarksUtil> remarks(RemarksUtil());
  if (!document.GetDataBase() || !remarks) return;
  InterfacePtr<IQZPageRemarksData> data(
      RemarksDataOf(remarks->GetRemarkItemForPage(document.GetDataBase(), document.GetUID(), remark.GetPageNumber())));
  if (!data) return;
  data->AddRemark(remark);
  QZUIUtils::InvalidateOpenDocs();
}

void QZRemarksPalette::ProcessDeleteRemarks() {
  const UIDRef document = FrontDocument();
  if (!document.GetDataBase()) return;
  // Checked before the question, so nobody is asked to confirm a deletion that has no remark to
  // act on.
  if (!IndexInList()) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || !utils->ShowAlert(PMString(), PMString("0x1aa100kQZUIConfirmDeleteRemarkKey"), kQuestionDialog))
    return;
  InterfacePtr<IQZRemarksUtil> remarks(RemarksUtil());
  if (!remarks) return;
  // Copied out of the list, so that fIndex and the list can change without affecting it.
  const CQZRemarksTO doomed = fRemarks[fIndex];
  InterfacePtr<IQZPageRemarksData> data(
      RemarksDataOf(remarks->GetRemarkItemForPage(document.GetDataBase(), document.GetUID(), doomed.GetPageNumber())));
  if (!data) return;
  data->DeleteRemark(doomed);
  // Moves to the remark before the deleted one: after index 3 is deleted, the remark at index 2 is
  // the one to keep. The old list is still in place here, and the reload then looks that remark up
  // in the new one.
  fIndex -= 1;
  ReloadRemarks(CurrentRemark());
  QZUIUtils::InvalidateOpenDocs();
}
