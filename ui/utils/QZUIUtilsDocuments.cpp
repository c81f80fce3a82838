// Documents and page items for the rest of the UI: text typed into a managed
// story, images measured in a scratch document, page items deleted, undo
// histories cleared, views redrawn, and a few names derived from files.
#include "CJobFileManager.h"
#include "FileUtils.h"
#include "HostCommands.h"
#include "HostIDs.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "ICommandInterceptor.h"
#include "IDataBase.h"
#include "IDialogMgr.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IHierarchy.h"
#include "IHostApplication.h"
#include "IImageAttributes.h"
#include "IPageList.h"
#include "ISpread.h"
#include "IQZJobsModel.h"
#include "IQZUISelectionSuite.h"
#include "ISubject.h"
#include "QZMNotificationIDs.h"
#include "QZServices.h"
#include "QZUIUtils.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kQZUIUtilsDocumentsClassName = "QZUIUtils";
constexpr double kScratchPageWidth = 612.0;
constexpr double kScratchPageHeight = 792.0;
}  // namespace

// Text may go in only when the cursor is in a story that belongs to a job and the utils service
// says that job can be checked in. A missing service or selection answers kFalse.
bool16 QZUIUtils::CanInsertText() {
  InterfacePtr<IQZUITextSelectionSuite> text = QueryActiveSelectionSuite<IQZUITextSelectionSuite>();
  if (!text) return kFalse;
  UIDRef story;
  text->GetStoryUIDRef(story);
  InterfacePtr<IQZMDocumentUtils> documents = QZServices::DocumentUtils();
  // Without a database there is no story to look up, so the job ID stays empty and the next line
  // refuses.
  const PMString jobID = documents && story.GetDataBase() ? documents->GetStoryJobID(story) : PMString();
  if (jobID.IsEmpty()) return kFalse;
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils && utils->CanCheckIn(jobID) ? kTrue : kFalse;
}

// Does nothing when no text selection is active. It does not ask CanInsertText, so that answer has
// to be obtained separately.
void QZUIUtils::InsertTextAtCursorPosition(PMString text) {
  if (InterfacePtr<IQZUITextSelectionSuite> suite = QueryActiveSelectionSuite<IQZUITextSelectionSuite>())
    suite->DoInsertText(text);
}

// Returns an empty reference on failure, so callers test GetDataBase() before using the result. A
// document that is returned stays open, and the caller has to close it, as GetImageWidthAndHeight
// does.
UIDRef QZUIUtils::CreateDocument(int32 uiFlags) {
  LogInfo(kQZUIUtilsDocumentsClassName, "CreateDocument", "");
  (void)uiFlags;  // this host asks nothing while it makes a document
  UIDRef document;
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
  if (commands) document = commands->New(PMString::Verbatim("Untitled"));
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
  // The page at index 0 is resized below, so at least one must exist.
  bool made = pages && pages->GetPageCount() >= 1;
  if (made) {
    // Two pages of the scratch size, side by side on the document's one spread.
    if (InterfacePtr<IGeometry> first = InstantiateInterface<IGeometry>(UIDRef(document.GetDataBase(),
                                                                              pages->GetNthPageUID(0))))
      first->SetBounds(PMRect(0, 0, kScratchPageWidth, kScratchPageHeight));
    // The second page takes index 1, which is the index GetFirstPage asks for; without it the
    // image measurement would have no page to place into.
    made = pages->InsertPage(1, kScratchPageWidth, kScratchPageHeight) != kInvalidUID;
    if (!made) {
      // The caller will get an empty reference and could not close this document itself, so it is
      // closed here before the reference is dropped.
      CJobFileManager::CloseDocument(document, kFalse, K2::kSuppressUI);
      document = UIDRef();
    }
  } else {
    document = UIDRef();
  }
  LogInfo(kQZUIUtilsDocumentsClassName, "CreateDocument",
          document.GetDataBase() ? "Document created successfully" : "Failed to create the document!");
  return document;
}

// Places the image on a page of a scratch document, reads the pixel size from the placed image's
// attributes, then removes the frame and closes the document. The result is kTrue only when both
// sizes were read; otherwise width and height are 0.
bool16 QZUIUtils::GetImageWidthAndHeight(IDFile image, uint32& width, uint32& height) {
  LogInfo(kQZUIUtilsDocumentsClassName, "GetImageWidthAndHeight", "");
  width = 0;
  height = 0;
  bool16 measured = kFalse;
  // The scratch document comes to the front while it is open; closing it
  // would bring the most recently opened document forward, not the one the
  // user was working in.
  InterfacePtr<IDocumentList> list = QueryDocumentList();
  // This must be read before CreateDocument, which changes the front document.
  const UIDRef userFront = list ? list->GetFrontDoc() : UIDRef();
  const UIDRef document = CreateDocument(K2::kSuppressUI);
  if (document.GetDataBase()) {
    const UIDRef page = GetFirstPage(document);
    InterfacePtr<IGeometry> pageGeometry = InstantiateInterface<IGeometry>(page);
    // Serves only as a check that the document has a spread at index 0; the frame itself is placed
    // on the page.
    const UIDRef layer = GetDefaultSpreadLayerRef(document, 0);
    if (pageGeometry && layer.GetDataBase()) {
      // The frame fills the page; this host places frames in page
      // coordinates, so the page's own bounds serve as they are.
      const PMRect bounds = pageGeometry->GetStrokeBoundingBox();
      const UID frame = HostLayout::PlaceFile(page, bounds, URI::FromFile(image));
      const UIDRef frameRef(document.GetDataBase(), frame);
      InterfacePtr<IImageAttributes> attributes = InstantiateInterface<IImageAttributes>(GetImageUIDRef(frameRef));
      uint32 w = 0;
      uint32 h = 0;
      // Both tags are read into locals first, so a width that is found without a height never
      // reaches the caller: the outputs stay 0 and 0.
      if (frame != kInvalidUID && attributes && attributes->GetTag(IImageAttributes::kPMTagImageWidth, &w) &&
          attributes->GetTag(IImageAttributes::kPMTagImageHeight, &h)) {
        width = w;
        height = h;
        measured = kTrue;
      }
      if (frame != kInvalidUID) DeleteItem(frameRef);
    }
    CJobFileManager::CloseDocument(document, kFalse, K2::kSuppressUI);
    // Runs after the close, since closing picks a new front document itself. With no document open
    // at the start there is nothing to restore.
    if (list && userFront.GetDataBase()) list->SetFrontDoc(userFront);
  }
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  PMString widthText("nImWidth = ");
  // The sizes are logged on failure too, and then show as 0.
  widthText.Append(utils ? utils->GetAsString(static_cast<int32>(width)) : PMString());
  LogInfo(kQZUIUtilsDocumentsClassName, "GetImageWidthAndHeight", widthText);
  PMString heightText("nImHeight = ");
  heightText.Append(utils ? utils->GetAsString(static_cast<int32>(height)) : PMString());
  LogInfo(kQZUIUtilsDocumentsClassName, "GetImageWidthAndHeight", heightText);
  return measured;
}

// Looks up index 1 in a list that counts from 0, so in a document from CreateDocument this is the
// inserted page, not the one it began with.
UIDRef QZUIUtils::GetFirstPage(UIDRef document) {
  LogInfo(kQZUIUtilsDocumentsClassName, "GetFirstPage", "");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(document);
  const UID page = pages ? pages->GetNthPageUID(1) : kInvalidUID;
  return page == kInvalidUID ? UIDRef() : UIDRef(document.GetDataBase(), page);
}

// The reference returned is the spread at the given index, not a layer within it.
UIDRef QZUIUtils::GetDefaultSpreadLayerRef(UIDRef document, int32 spreadIndex) {
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(document);
  const UID spread = spreads ? spreads->GetNthSpreadUID(spreadIndex) : kInvalidUID;
  return spread == kInvalidUID ? UIDRef() : UIDRef(document.GetDataBase(), spread);
}

// Follows the first child for at most two levels. A frame without children is returned itself, a
// frame holding a childless item gives that item, and if the item has children its first one is
// returned. Siblings are not looked at.
UIDRef QZUIUtils::GetImageUIDRef(UIDRef graphicFrame) {
  InterfacePtr<IHierarchy> frame = InstantiateInterface<IHierarchy>(graphicFrame);
  if (!frame) return UIDRef();
  if (frame->GetChildCount() == 0) return graphicFrame;
  const UIDRef child(graphicFrame.GetDataBase(), frame->GetChildUID(0));
  InterfacePtr<IHierarchy> childHierarchy = InstantiateInterface<IHierarchy>(child);
  if (!childHierarchy) return UIDRef();
  if (childHierarchy->GetChildCount() > 0) return UIDRef(graphicFrame.GetDataBase(), childHierarchy->GetChildUID(0));
  return child;
}

ErrorCode QZUIUtils::DeleteItem(UIDRef item) {
  // The host's delete command over the one item (kFailure when it cannot be
  // made); the host's commands carry no name of their own to set.
  UIDList items(item.GetDataBase());
  items.Append(item.GetUID());
  return HostCommands::DeletePageItems(items);
}

// Each item gets a delete command of its own, and the results are not examined, so an item that
// cannot be deleted does not stop those after it.
void QZUIUtils::DeleteItems(UIDList items) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  PMString text("Items length = ");
  text.Append(utils ? utils->GetAsString(items.Length()) : PMString());
  LogInfo(kQZUIUtilsDocumentsClassName, "DeleteItems", text);
  for (int32 i = 0; i < items.Length(); ++i) DeleteItem(items.GetRef(i));
}

// Judges by the extension alone; the file is not opened.
bool16 QZUIUtils::IsInDesignFile(IDFile file) {
  return FileUtils::GetExtension(file.GetPathString()).IsEqual(PMString("indd"), kTrue) ? kTrue : kFalse;
}

K2Vector<CQZWorkflowStatusTO> QZUIUtils::GetWorkFlowStatuslist(PMString workflowID) {
  InterfacePtr<IQZUtils> utils = QZServices::Utils();
  return utils ? utils->GetWorkflowStatusList(workflowID) : K2Vector<CQZWorkflowStatusTO>();
}

// Applies to the front document, and does nothing when there is none.
void QZUIUtils::ClearUndoStack() {
  LogInfo(kQZUIUtilsDocumentsClassName, "ClearUndoStack", "");
  InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>();
  const UIDRef front = layout ? layout->GetFrontDocument() : UIDRef();
  if (front.GetDataBase()) ClearUndoStack(front);
}

void QZUIUtils::ClearUndoStack(UIDRef document) {
  LogInfo(kQZUIUtilsDocumentsClassName, "ClearUndoStack", "");
  if (!document.GetDataBase() || document.GetUID() == kInvalidUID) return;
  InterfacePtr<ICommandProcessor> processor(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  // The history is cleared by database, so the whole document loses its undo steps, whichever item
  // in it the reference names.
  if (processor) processor->ClearUndoStack(document.GetDataBase());
}

void QZUIUtils::ClearUndoStack(UIDList documents) {
  for (int32 i = 0; i < documents.Length(); ++i) ClearUndoStack(documents.GetRef(i));
}

// Asks for a redraw of the views of every document in the list, not just the front one.
void QZUIUtils::InvalidateOpenDocs() {
  LogInfo(kQZUIUtilsDocumentsClassName, "InvalidateOpenDocs", "");
  InterfacePtr<IDocumentList> list = QueryDocumentList();
  InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>();
  if (!list || !layout) return;
  for (int32 i = 0; i < list->GetDocCount(); ++i) layout->InvalidateViews(list->GetNthDoc(i));
}

// Returns null when there is no dialog, when the front dialog has no owner, or when the owner
// carries no jobs model. The pointer is handed over raw, so any reference QueryInterface adds is
// the caller's to release.
IQZJobsModel* QZUIUtils::GetDialogJobModel() {
  // The jobs model lives on the jobs panel, not on the dialog: the dialog's
  // model is the one of the panel that opened it, its owner.
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  IControlView* owner = front ? front->GetOwner() : nullptr;
  if (!owner) return nullptr;
  return static_cast<IQZJobsModel*>(owner->QueryInterface(IID_IQZJOBSMODEL));
}

// Only builds the name, beside the original: page1.jpg gives page1_smallPreview.jpg. Whether such
// a file exists is left to the caller, and a directory gives an empty IDFile.
IDFile QZUIUtils::GetSmallPreviewFile(IDFile preview) {
  if (FileUtils::IsDirectory(preview)) return IDFile();
  PMString name = FileUtils::GetBaseFileName(preview.GetPathString());
  name.Append("_smallPreview.");
  name.Append(FileUtils::GetExtension(preview.GetPathString()));
  return FileUtils::AppendPath(preview.GetParent(), name);
}

void QZUIUtils::SaveJob(PMString jobID) {
  (void)jobID;  // every panel saves whatever job it is editing
  InterfacePtr<ISubject> subject = QueryWorkspaceData<ISubject>(IID_ISUBJECT);
  // Saving is a broadcast on the workspace subject: the observers of this message do the work, and
  // with nullptr as its data the message does not tell them which job was meant.
  if (subject) subject->Change(kWorkspaceBoss, kQZMSaveJobEditMsg, nullptr);
}
