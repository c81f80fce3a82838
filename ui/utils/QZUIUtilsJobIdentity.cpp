// Which job the user points at: the job of a jobs tree node, of the story
// that holds the text cursor, of the selected frames, of a story open in the
// text editor, or of an ICML file in its job folder. The document asked is
// always the one that holds the item in question.
#include "CJobFileManager.h"
#include "FileUtils.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IHostApplication.h"
#include "IInCopyWorkflowUtils.h"
#include "IPanelControlData.h"
#include "IQZUISelectionSuite.h"
#include "IStory.h"
#include "ITextControlData.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
constexpr const char* kSavedJobsFolder = "QuzaraSavedJobs";

bool IsValid(const UIDRef& ref) { return ref.GetDataBase() != nullptr && ref.GetUID() != kInvalidUID; }

// The document that holds the item: its database's root.
UIDRef DocumentOf(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  return db ? UIDRef(db, db->GetRootUID()) : UIDRef();
}

UIDRef FrontDocument() {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  return documents ? documents->GetFrontDocRef() : UIDRef();
}

// The story of the text selection, when there is one.
UIDRef TextSelectionStory() {
  InterfacePtr<IQZUITextSelectionSuite> text = QueryActiveSelectionSuite<IQZUITextSelectionSuite>();
  UIDRef story;
  if (text) text->GetStoryUIDRef(story);
  return story;
}

PMString StoryJobID(const UIDRef& story) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  return documents && IsValid(story) ? documents->GetStoryJobID(story) : PMString();
}

// The database the active selection belongs to (text or page items); null
// without a selection.
IDataBase* SelectionDataBase() {
  const UIDRef story = HostSelection::GetTextStory();
  if (story.GetDataBase()) return story.GetDataBase();
  const UIDList items = HostSelection::GetSelectedItems();
  return items.GetDataBase();
}
}  // namespace

PMString QZUIUtils::GetJobID(IPMUnknown* nodeWidget) {
  InterfacePtr<IPanelControlData> panel(nodeWidget, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(kQZUIJobRowIDWidgetID, 9999) : nullptr,
                                      IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

PMString QZUIUtils::GetJobIDFromIcmlPath(const UIDRef& item) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  if (!documents || !utils) return PMString();
  const UIDRef document = IsValid(item) ? DocumentOf(item) : FrontDocument();
  if (!IsValid(document)) return PMString();
  const IDFile file = documents->GetDocFile(document);
  if (file.IsEmpty()) return PMString();
  PMString extension = FileUtils::GetExtension(file.GetPathString());
  extension.ToLower();
  if (!extension.Contains("icml")) return PMString();
  PMString folder = file.GetParent().GetPathString();
  folder.Append(FileUtils::GetDirectorySeparator());
  if (folder.Contains(kSavedJobsFolder)) return PMString();
  if (!folder.Contains(CJobFileManager::GetWorkPath(PMString(), PMString()))) return PMString();
  const PMString jobID = file.GetParent().GetFileName();
  return utils->IsNumeric(jobID) ? jobID : PMString();
}

PMString QZUIUtils::GetJobIDFromTextSelection() {
  InterfacePtr<IQZUITextSelectionSuite> text = QueryActiveSelectionSuite<IQZUITextSelectionSuite>();
  if (!text) return GetJobIDFromIncopySelection();
  UIDRef story;
  text->GetStoryUIDRef(story);
  return StoryJobID(story);
}

// The story the active selection targets: the text selection's, else, in a
// story document in front, its one story.
PMString QZUIUtils::GetJobIDFromIncopySelection() {
  UIDRef story = HostSelection::GetTextStory();
  if (!IsValid(story)) {
    const UIDRef front = FrontDocument();
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(front);
    InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
    if (stories && stories->GetUIDListLength() == 1 && documents) {
      PMString extension = FileUtils::GetExtension(documents->GetDocFile(front).GetPathString());
      extension.ToLower();
      if (extension.Contains("icml")) story = stories->GetNthUIDRef(0);
    }
  }
  return StoryJobID(story);
}

bool16 QZUIUtils::IsICMLJob(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model = QZUIWorkspaceObjects::Query<IQZJobsModel>();
  if (!model) return kFalse;
  const PMString workFile = model->GetWorkFile(jobID);
  return !workFile.IsEmpty() && CJobFileManager::IsInCopyFile(workFile) ? kTrue : kFalse;
}

K2Vector<PMString> QZUIUtils::GetInCopyJobIDFromFrameSelection() {
  K2Vector<PMString> jobIDs;
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (!documents) return jobIDs;
  const UIDList items = GetSelectedItems();
  for (int32 i = 0; i < items.Length(); ++i) {
    const PMString jobID = documents->GetFrameJobID(items.GetRef(i));
    if (!jobID.IsEmpty() && IsICMLJob(jobID)) jobIDs.push_back(jobID);
  }
  return jobIDs;
}

K2Vector<PMString> QZUIUtils::GetActiveIncopyJobID(const UIDRef& item) {
  K2Vector<PMString> result;
  PMString jobID = IsValid(item) ? GetJobIDFromIcmlPath(item) : PMString();
  // The selection speaks for the item's own document only: a cursor in
  // another document in front names another job.
  const bool selectionIsTheItems = !IsValid(item) || SelectionDataBase() == item.GetDataBase();
  if (jobID.IsEmpty() && selectionIsTheItems) jobID = GetJobIDFromTextSelection();
  if (jobID.IsEmpty()) {
    if (selectionIsTheItems) result = GetInCopyJobIDFromFrameSelection();
  } else if (IsICMLJob(jobID)) {
    result.push_back(jobID);
  }
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (IsIncopyApplication() && result.empty() && documents && documents->GetOpenDocCount() > 0)
    result.push_back(GetJobIDFromIcmlPath(item));
  return result;
}

PMString QZUIUtils::GetIncopyJobID(const UIDRef& itemOrStory) {
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (!documents) return PMString();
  PMString jobID = documents->GetFrameJobID(itemOrStory);
  if (jobID.IsEmpty()) jobID = documents->GetStoryJobID(itemOrStory);
  if (jobID.IsEmpty()) {
    const K2Vector<PMString> active = GetActiveIncopyJobID(itemOrStory);
    if (!active.empty()) jobID = active[0];
  }
  return jobID;
}

UIDList QZUIUtils::GetSelectedItems() {
  if (InterfacePtr<IQZUISelectionSuite> layout = QueryActiveSelectionSuite<IQZUISelectionSuite>()) {
    UIDList items;
    layout->GetSelectedUIDList(items);
    return items;
  }
  if (QueryActiveSelectionSuite<IQZUITextSelectionSuite>()) {
    const UIDRef frame = GetSplineItemUIDRef(TextSelectionStory());
    return IsValid(frame) ? UIDList(frame) : UIDList();
  }
  return UIDList();
}

UIDRef QZUIUtils::GetSplineItemUIDRef(const UIDRef& story) {
  if (!IsValid(story)) return UIDRef();
  // The frames of the story's own document; the first is where it begins.
  const UIDList frames = HostLayout::GetFramesShowing(DocumentOf(story), story.GetUID());
  return frames.Length() > 0 ? frames.GetRef(0) : UIDRef();
}

UIDList QZUIUtils::GetSelectedTextFramesWithLinks() {
  const UIDRef front = FrontDocument();
  if (!IsValid(front)) return UIDList();
  UIDList linked(front.GetDataBase());
  InterfacePtr<IQZUISelectionSuite> layout = QueryActiveSelectionSuite<IQZUISelectionSuite>();
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  if (!layout || !documents) return linked;
  UIDList selected;
  layout->GetSelectedUIDList(selected);
  for (int32 i = 0; i < selected.Length(); ++i)
    if (selected.GetDataBase() == front.GetDataBase() && documents->IsLinkedTextFrame(selected.GetRef(i)))
      linked.Append(selected[i]);
  return linked;
}

bool16 QZUIUtils::IsTextToolActive() {
  return QueryActiveSelectionSuite<IQZUITextSelectionSuite>() ? kTrue : kFalse;
}

namespace {
// Whether the story is one the text editor's workflow presents for editing
// in its document, and whether this host holds its check-out.
bool IsWorkflowStory(const UIDRef& story) {
  const UIDRef document = DocumentOf(story);
  if (!IsValid(story) || !IsValid(document)) return false;
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(document);
  return stories && stories->Contains(story.GetUID());
}

bool IsHeldHere(const UIDRef& story) {
  if (!IsValid(story)) return false;
  InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
  // A story marked as another user's is checked out, but not held here.
  return state && state->IsCheckedOut() && state->GetCheckedOutBy().IsEmpty();
}
}  // namespace

bool16 QZUIUtils::CanCheckinStory(const UIDRef& story) {
  return IsWorkflowStory(story) && IsHeldHere(story) ? kTrue : kFalse;
}

bool16 QZUIUtils::CanCheckoutStory(const UIDRef& story) {
  return IsWorkflowStory(story) && !IsHeldHere(story) ? kTrue : kFalse;
}

bool16 QZUIUtils::CanCheckinSelectedStory() {
  if (!QueryActiveSelectionSuite<IQZUITextSelectionSuite>()) return kFalse;
  const UIDRef story = TextSelectionStory();
  return IsValid(story) ? CanCheckinStory(story) : kFalse;
}

void QZUIUtils::AbortCheckoutForSelectedQuzaraManagedStory() {
  if (!QueryActiveSelectionSuite<IQZUITextSelectionSuite>()) return;
  const UIDRef story = TextSelectionStory();
  if (StoryJobID(story).IsEmpty()) return;
  InterfacePtr<IInCopyWorkflowUtils> workflow(UtilsBoss::Query<IInCopyWorkflowUtils>());
  if (!workflow) return;
  const ErrorCode code = workflow->DoCancelCheckOut(UIDList(story), 1, 1, 0, 2);
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  if (code != kSuccess && utils) utils->LogError(code, "QZUIUtils", "AbortCheckoutForSelectedQuzaraManagedStory");
  if (utils) utils->ClearUndoStack(story);
}
