// The drop target of a job row: the decisions are QZJobNodeDrop's; this
// answers its hooks through the row's panel, its jobs model and controller,
// the drag in progress and the plug-in's dialogs. A drag resting on a row
// for just over a second opens it.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <cmath>

#include "CJobFileManager.h"
#include "CTreeViewWidgetMgr.h"
#include "IPanorama.h"
#include "CQZMXmlUtils.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "CursorSpec.h"
#include "FileUtils.h"
#include "HostDragDrop.h"
#include "HostLayoutDragDrop.h"
#include "IQZMLayoutJobProcessor.h"
#include "UtilsBoss.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDTime.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIJobListData.h"
#include "IQZUtils.h"
#include "ITreeViewController.h"
#include "InterfacePtr.h"
#include "QZJobNodeDrop.h"
#include "QZJobsTONodeID.h"
#include "QZUIJobRowIDs.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"
#include "QZUIUtils.h"

namespace {

// Connects a drop on a job row to the panel, the layout and the host. The target builds a
// short-lived HostJobNodeDrop for each question asked while the mouse moves, and a single one for
// the drop itself. That object gathers state as the drop goes on: the dragged frames first, then a
// record for each job given a file. Later hooks read what earlier ones stored, so their order
// counts, and the records reach the model only in the placing and revision steps.
const char* const kClassName = "CQZUIJobNodeDragDropTarget";
constexpr int32 kSetProfileDialogRsrcID = kQZUISetProfileDialogRsrcID;
// A drag resting this long on a row opens it (IDTime ticks of 100 ns).
constexpr uint64 kExpandAfterTicks = 10010000ULL;

// The document that holds a page item.
UIDRef DocumentOf(const UIDRef& item) {
  // The front document is used only when it shares the item's database. Otherwise the result
  // carries the item's database with an invalid UID, so callers can rely on the database alone.
  InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
  const UIDRef front = docs ? docs->GetFrontDocRef() : kInvalidUIDRef;
  return front.GetDataBase() == item.GetDataBase() ? front : UIDRef(item.GetDataBase(), kInvalidUID);
}

// The node made here is a temporary that lasts until the end of the statement, so the cast pointer
// must not be stored and used later.
PMString CutJobID(const PMString& nodePath) {
  return static_cast<const QZJobsTONodeID*>(QZJobsTONodeID::Create(nodePath).Get())->GetJobID(kTrue);
}

class HostJobNodeDrop : public QZJobNodeDrop {
 public:
  // The jobs controller is sought on the model's boss, so without a model there is none either.
  // The drag is taken only while one is in progress, which makes a null drag_ mean that nothing is
  // being dragged.
  explicit HostJobNodeDrop(IPMUnknown* row)
      : row_(row),
        model_(static_cast<IQZJobsModel*>(HostWidgets::QueryParentFor(row, IID_IQZJOBSMODEL))),
        utils_(QZServices::Utils()) {
    if (model_) controller_ = InterfacePtr<IQZJobsController>(model_.get(), IID_IQZJOBSCONTROLLER);
    IDragDropController* drag = HostDragDrop::GetController();
    if (drag && drag->IsDragInProgress()) {
      drag_ = drag;
      handler_ = InterfacePtr<IDataExchangeHandler>(drag->QueryTargetHandler());
    }
  }

 protected:
  PMString RowJobID() override { return CutJobID(QZUIUtils::GetJobID(row_)); }
  // A job the model doesn't know comes back as the default Job, without found being set. The empty
  // profile asks whether the job may have children at all; RowCanHaveChild asks about one given
  // profile.
  Job FindJob(const PMString& jobID) override {
    Job job;
    std::unique_ptr<CQZJobTO> found(Copy(jobID));
    if (!found) return job;
    job.found = true;
    job.profileID = found->GetDNARefID();
    job.canHaveNewChildren = found->CanHaveNewChildren(PMString()) != kFalse;
    job.canHaveAssets = found->CanHaveAssets() != kFalse;
    job.canCheckout = found->CanCheckout() != kFalse;
    job.canCheckIn = found->CanCheckIn() != kFalse;
    job.hasAssets = found->HasAssets() != kFalse;
    return job;
  }
  // Asked at every move of the mouse, for each dragged job: read in place.
  bool DraggedJobProfile(const PMString& jobID, PMString& profileID) override {
    const CQZJobTO* job = model_ && !jobID.IsEmpty() ? model_->PeekJob(jobID) : nullptr;
    if (!job) return false;
    profileID = job->GetDNARefID();
    return true;
  }
  // Reads the model's own record through PeekJob, which isn't owned here and must not be deleted
  // or kept.
  bool RowCanHaveChild(const PMString& profileID) override {
    const CQZJobTO* row = model_ ? model_->PeekJob(RowJobID()) : nullptr;
    return row && row->CanHaveNewChildren(profileID);
  }
  bool IsRowJobInEditMode(const PMString& rowJobID) override {
    InterfacePtr<IJobsPanelController> panel(
        static_cast<IJobsPanelController*>(HostWidgets::QueryParentFor(row_, IID_IJOBSPANELCONTROLLER)));
    return panel && panel->IsJobInEditMode(rowJobID);
  }
  bool RowIsBelowAny(const K2Vector<PMString>& ids) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    return row && row->IsParentFound(ids);
  }
  // ProcessSubJobs runs before the children are asked about. It works on an owned object, so the
  // record inside the model stays as it was.
  bool RowHasChildAmong(const K2Vector<PMString>& ids) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    if (!row) return false;
    row->ProcessSubJobs();
    return row->DoesChildJobExists(ids);
  }
  bool RowHasChildNamed(const PMString& name) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    return row && row->IsNameExist(name);
  }
  bool HasController() override { return drag_ != nullptr; }
  // The kind of drag is told by the boss class of its data handler. A drag with another handler,
  // such as one of layout frames, answers false both here and in IsFileDrag.
  bool IsJobNodeDrag() override { return handler_ && GetBossClass(handler_.get()) == kQZUIJobNodeDEHandlerBoss; }
  bool IsFileDrag() override { return handler_ && GetBossClass(handler_.get()) == kSysFileDEHandlerBoss; }
  // On false the caller's list is left as it was.
  bool DraggedJobIDs(K2Vector<PMString>& ids) override {
    InterfacePtr<IQZUIJobIDListData> list(handler_.get(), IID_IQZUIJOBIDLIST);
    if (!list) return false;
    ids = list->Get();
    return true;
  }
  // Gives an ID only if the source is a job row, recognised by its row ID cell, and the model
  // still knows that job. In other cases the string is empty.
  PMString SourceJobID() override {
    if (!drag_) return PMString();
    InterfacePtr<IDragDropSource> source(drag_->QueryDragSource());
    InterfacePtr<IPanelControlData> cells(source.get(), IID_IPANELCONTROLDATA);
    if (!cells || !cells->FindWidget(kQZUIJobRowIDWidgetID)) return PMString();
    const PMString id = CutJobID(QZUIUtils::GetJobID(source.get()));
    std::unique_ptr<CQZJobTO> job(Copy(id));
    return job ? id : PMString();
  }
  // True only when both kinds are selected: two frames with a job ID and one without give true,
  // three of the same kind give false. An empty selection also gives false.
  bool LayoutSelectionMixed() override {
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    const UIDList items = QZUIUtils::GetSelectedItems();
    bool managed = false, unmanaged = false;
    // The conditional picks which of the two flags is set to true, so a single pass fills both.
    for (int32 i = 0; docs && i < items.Length(); ++i)
      (docs->GetFrameJobID(items.GetRef(i)).IsEmpty() ? unmanaged : managed) = true;
    return managed && unmanaged;
  }
  // Asks for the dragged data only while the file list is still empty, so files already read in
  // are not fetched again.
  void InternalizeDrag() override {
    InterfacePtr<ISysFileListData> files(handler_.get(), IID_ISYSFILELISTDATA);
    if (drag_ && files && files->Length() == 0) drag_->InternalizeDrag(kNoFlavor, kNoFlavor);
  }
  bool AnyDroppedFileIsDirectory() override {
    InterfacePtr<ISysFileListData> files(handler_.get(), IID_ISYSFILELISTDATA);
    for (int32 i = 0; files && i < files->Length(); ++i)
      if (FileUtils::IsDirectory(files->GetSysFile(i))) return true;
    return false;
  }
  void SetCursor(int32 cursorID) override {
    CursorSpec cursor;
    cursor.cursorID = cursorID;
    if (drag_) drag_->SetTrackingCursorFeedback(cursor);
  }
  // Frames dragged from a layout: the layout selection tells managed frames
  // from unmanaged ones; the first dragged frame is the one a single file
  // goes back into.
  bool DraggedFrame(PMString& frameJobID, bool& unmanaged) override {
    InterfacePtr<IPageItemListData> items(handler_.get(), IID_IPAGEITEMLISTDATA);
    const UIDList dragged = items ? items->GetItemList() : UIDList();
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    if (!docs || dragged.Length() == 0) return false;
    // Kept for later steps: PlaceRowJobIntoFrame places into this frame, and OpenNewChildJobDialog
    // passes it on. Both therefore need DraggedFrame to have run on this same object.
    firstDragged_ = dragged.GetRef(0);
    const UIDList selected = QZUIUtils::GetSelectedItems();
    // Starts afresh for the selection's database, so a repeated call doesn't add the same frames
    // twice.
    unmanaged_ = UIDList(selected.GetDataBase());
    bool managed = false;
    for (int32 i = 0; i < selected.Length(); ++i) {
      if (docs->GetFrameJobID(selected.GetRef(i)).IsEmpty())
        unmanaged_.Append(selected[i]);
      else
        managed = true;
    }
    unmanaged = unmanaged_.Length() > 0;
    // The job ID is given only when no selected frame is unmanaged. With one managed and one
    // unmanaged frame, unmanaged is true and frameJobID stays as the caller had it.
    if (!unmanaged && managed) frameJobID = docs->GetFrameJobID(firstDragged_);
    return true;
  }
  // Gives one path per unmanaged frame in the order of unmanaged_, with an empty string for a
  // frame without a link. Leaving such a frame out would shift the positions, and
  // AddChildJobForFrame finds its frame by index in that same list.
  K2Vector<PMString> UnmanagedFrameFiles() override {
    K2Vector<PMString> paths;
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    for (int32 i = 0; docs && i < unmanaged_.Length(); ++i) {
      const UIDRef link = docs->GetLinkFromItemRef(unmanaged_.GetRef(i));
      PMString path = link.GetDataBase() ? docs->GetLinkPathFromLink(link) : PMString();
      path.SetTranslatable(kFalse);
      paths.push_back(path);
    }
    return paths;
  }
  // Paths are marked as not translatable because they are data and must not be looked up as string
  // keys.
  K2Vector<PMString> DroppedFiles() override {
    K2Vector<PMString> paths;
    InterfacePtr<ISysFileListData> files(handler_.get(), IID_ISYSFILELISTDATA);
    for (int32 i = 0; files && i < files->Length(); ++i) {
      PMString path = files->GetSysFile(i).GetPathString();
      path.SetTranslatable(kFalse);
      paths.push_back(path);
    }
    return paths;
  }
  // The permission is asked about the job's status, not the job itself: the job's status ID is
  // fetched first and passed on. CanDuplicate works the same way.
  bool CanMove(const PMString& jobID) override { return utils_ && utils_->CanMove(utils_->GetStatusTORefID(jobID)); }
  bool CanDuplicate(const PMString& jobID) override {
    return utils_ && utils_->CanDuplicate(utils_->GetStatusTORefID(jobID));
  }
  WidgetID ShowChoice(int32 dialogRsrcID) override {
    return QZUIUtils::ShowCustomMessageDialog(dialogRsrcID, PMString(), PMString());
  }
  void ShowMessage(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    QZUIUtils::ShowMessageDialog(title, message, dialogRsrcID);
  }
  // The message is marked as finished text before it is shown, so a caller must pass words that
  // are already translated. Without the utilities the answer is no.
  bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) override {
    PMString text = message;
    text.SetTranslatable(kFalse);
    return utils_ && utils_->ShowAlert(title, text, dialogRsrcID);
  }
  PMString JobName(const PMString& jobID) override { return utils_ ? utils_->GetJobName(jobID) : PMString(); }
  bool HasJobsController() override { return controller_ != nullptr; }
  // The controller takes a list, so the single job is wrapped in one. Without a controller nothing
  // moves, and no error is raised.
  void MoveJobs(const PMString& jobID, const PMString& newParentID) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    if (controller_) controller_->MoveJobs(one, newParentID);
  }
  bool HasChildren(const PMString& jobID) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    return CJobsUIUtils::IsHavingChildren(one, controller_) != kFalse;
  }
  // Returns the reply as it came, for IsSuccess, IsWarningWithPrompt and ReplyMessage to read. An
  // empty string means there was no controller to ask.
  PMString DuplicateJobs(const PMString& jobID, bool withChildren, const PMString& newParentID, bool assert) override {
    K2Vector<PMString> one;
    one.push_back(jobID);
    return controller_ ? controller_->DuplicateJobs(one, withChildren ? 1 : 0, newParentID, assert ? 1 : 0)
                       : PMString();
  }
  bool IsSuccess(const PMString& reply) override { return CQZMXmlUtils::IsSuccess(reply) != kFalse; }
  bool IsWarningWithPrompt(const PMString& reply) override { return CQZMXmlUtils::IsWarningWithPromt(reply) != kFalse; }
  PMString ReplyMessage(const PMString& reply) override { return CQZMXmlUtils::GetMessage(reply); }
  bool IsInCopy() override { return QZUIUtils::IsIncopyApplication() != kFalse; }
  bool IsInDesignFile(const PMString& path) override { return CJobFileManager::IsInDesignFile(path) != kFalse; }
  // A job the model doesn't know gives the default facts. Any one of the three kinds is enough to
  // set specialProfile.
  RowFacts RowFactsOf(const PMString& rowJobID) override {
    RowFacts facts;
    std::unique_ptr<CQZJobTO> row(Copy(rowJobID));
    if (!row) return facts;
    facts.hasAssets = row->HasAssets() != kFalse;
    facts.specialProfile = row->IsContainerOnly() || row->IsVornithProfile() || row->IsArticleTypeJob();
    facts.canCheckout = row->CanCheckout() != kFalse;
    facts.canCheckIn = row->CanCheckIn() != kFalse;
    facts.newChildren = row->CanHaveNewChildren(PMString()) != kFalse;
    return facts;
  }
  // The frame is passed only for a drag from a layout; otherwise the dialog gets an invalid
  // reference. The frame comes from an earlier DraggedFrame call.
  void OpenNewChildJobDialog(const PMString& parentJobID, const PMString& path, bool fromFrame) override {
    InterfacePtr<IControlView> panel(model_.get(), IID_ICONTROLVIEW);
    CJobsUIUtils::OpenJobDetailsDlg(3, panel.get(), PMString(), parentJobID, fromFrame ? firstDragged_ : kInvalidUIDRef,
                                    path);
  }
  // The file's size is measured at the moment of the call, so a file that has grown since the drag
  // began is judged by its present size.
  bool CanUpload(const PMString& path, const PMString& jobID) override {
    return model_ && model_->CanUpload(CJobFileManager::GetCurrentSizeOfFile(path), jobID);
  }
  bool CanUploadFiles(const K2Vector<PMString>& paths) override {
    K2Vector<IDFile> files;
    for (const PMString& path : paths) files.push_back(IDFile(path.GetUTF8String()));
    return model_ && model_->CanUploadFiles(files);
  }
  void ShowModelError() override { CJobsUIUtils::ShowErrorMessage(); }
  // The changed job is stored in records_ and the model isn't told yet. ProcessInDesignDocument,
  // PlaceRowJobIntoFrame and SetRevisions look it up there, so this has to run before them for the
  // row's job.
  void SetWorkFileOfRow(const PMString& path) override {
    std::unique_ptr<CQZJobTO> row(Copy(RowJobID()));
    if (!row) return;
    row->SetWorkFile(path);
    records_[row->GetJobID().GetUTF8String()] = *row;
  }
  // A layout becoming the row job's working file gives the job its preview:
  // the layout is opened for it when it is not open, and closed again.
  void ProcessInDesignDocument() override {
    QZUIUtils::LogInfo(PMString(kClassName), PMString("ProcessInDesignDocument"), PMString());
    // Without a record from SetWorkFileOfRow there is no new working file, and nothing is done.
    auto found = records_.find(RowJobID().GetUTF8String());
    if (found == records_.end()) return;
    // A reference into the map, so opening, preview and closing act on the stored record that
    // SetRevisions later hands to the model.
    CQZJobTO& job = found->second;
    const PMString local = job.GetLocalFile();
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    InterfacePtr<IQZMLayoutJobProcessor> processor = UtilsBoss::Query<IQZMLayoutJobProcessor>();
    if (!CJobFileManager::IsInDesignFile(local) || !docs || !processor) return;
    UIDRef doc = docs->GetJobDocRef(job.GetJobID(), kTrue);
    // Noted before Open fills in doc. It decides the closing below, so a layout the user already
    // had open stays open.
    const bool opened = !doc.GetDataBase();
    // Open reports success with 0, and the database is tested as well, so the preview is never
    // made from a document that didn't open.
    if (opened && (job.Open(doc, local, 0, K2::kSuppressUI) != 0 || !doc.GetDataBase())) return;
    processor->CreatePreview(job, doc.GetDataBase(), doc.GetUID(), local);
    if (opened) job.Close(kFalse);
  }
  void PlaceRowJobIntoFrame() override {
    if (!model_ || !firstDragged_.GetDataBase()) return;
    // The panel's record learns of the working file the drop gave the job:
    // the frame shows that file, not a placeholder for a job without one.
    auto given = records_.find(RowJobID().GetUTF8String());
    if (given != records_.end()) {
      K2Vector<CQZJobTO> changed;
      changed.push_back(given->second);
      model_->UpdateJobs(changed);
    }
    K2Vector<PMString> ids;
    ids.push_back(RowJobID());
    // A list holding just the first dragged frame: the row's job goes into that one even when
    // several were dragged.
    UIDList frames(firstDragged_);
    model_->Place(ids, frames, 0, kTrue, kFalse);
  }
  // Makes a job for one unmanaged frame, gives it the frame's file, then points the frame's link
  // at the copy in the job's folder and tags it. The job must exist first, because the folder path
  // comes from its record.
  PMString AddChildJobForFrame(int32 frameIndex, const PMString& path, const PMString& parentJobID,
                               const PMString& profileID) override {
    InterfacePtr<IQZMDocumentUtils> docs = QZServices::DocumentUtils();
    InterfacePtr<IQZMLayoutJobProcessor> processor = UtilsBoss::Query<IQZMLayoutJobProcessor>();
    // The index refers to unmanaged_, filled by DraggedFrame. One outside the list gives an empty
    // ID before any job is made.
    if (!model_ || !docs || frameIndex < 0 || frameIndex >= unmanaged_.Length()) return PMString();
    const UIDRef item = unmanaged_.GetRef(frameIndex);
    const UIDRef link = docs->GetLinkFromItemRef(item);
    const PMString reply = model_->AddJobSimple(CJobFileManager::GetJobName(path), parentJobID, profileID, 0, 1);
    // A refused job becomes an exception carrying the whole reply, so that the caller's error
    // handling can read it.
    if (!CQZMXmlUtils::IsSuccess(reply)) throw std::runtime_error(reply.GetUTF8String());
    const K2Vector<CQZJobTO> made = model_->BuildJobTOArray(reply);
    if (made.empty()) return PMString();
    CQZJobTO job = made[0];
    job.SetWorkFile(path);
    // Stored before the link is touched, so the job's file is on record for SetRevisions whatever
    // the linking does.
    records_[job.GetJobID().GetUTF8String()] = job;
    if (link.GetDataBase()) {
      // Only the file name of the old path is kept: Photo.jpg from any folder becomes the job's
      // folder, a slash and Photo.jpg.
      PMString moved = job.GetJobIDFolderPath();
      moved.Append("/");
      moved.Append(IDFile(path.GetUTF8String()).GetFileName());
      moved.SetTranslatable(kFalse);
      docs->RelinkLink(link, moved, moved);
      // The tags need the job of the layout that holds the frame. When the layout has no job the
      // model knows, the link is still changed but no tags are added.
      std::unique_ptr<CQZJobTO> layoutJob(Copy(docs->GetItemJobID(DocumentOf(item))));
      if (layoutJob && processor) processor->AddLinkAndScriptTags(*layoutJob, job, item.GetDataBase(), link.GetUID());
    }
    return job.GetJobID();
  }
  int32 ErrorCodeOf(const std::exception& failure) override { return CQZMXmlUtils::FailureCode(failure); }
  PMString WordsOf(const std::exception& failure) override { return CQZMXmlUtils::FailureWords(failure); }
  void SetRevisions(const K2Vector<PMString>& jobIDs, const K2Vector<PMString>&) override {
    // Each record made or changed by this drop holds its file now. The
    // model uploads it, as every working file goes up, so that a lost reply
    // is settled by what the server holds rather than told as a failure.
    if (!model_) return;
    for (const PMString& id : jobIDs) {
      // IDs without a record in this drop are passed over, so jobs that were given no file here
      // are not sent.
      auto found = records_.find(id.GetUTF8String());
      if (found != records_.end()) model_->SetRevision(found->second);
    }
  }
  bool ChooseProfile(const PMString& parentJobID, PMString& profileID) override {
    PMString chosen;
    // The profiles offered are those a child of the row job may have:
    // without the parent the dialog offers none at all.
    const int16 confirmed = CJobsUIUtils::ShowGenericSetProfileDialog(
        kSetProfileDialogRsrcID, HostStrings::Translate(PMString("0x1aa100kQZUIMultipleSetProfileDialogTitleKey")),
        parentJobID, chosen, nullptr);
    // A dialog that could not be made chose nothing.
    if (!confirmed || chosen.IsEmpty()) return false;
    // Written only after a profile was confirmed, so a cancelled dialog leaves the caller's value
    // alone.
    profileID = chosen;
    return true;
  }
  // The counterpart of AddChildJobForFrame for a plain file: the job is made and its file
  // recorded, but there is no link to change. An empty ID means that no job came back in the
  // reply.
  PMString AddChildJob(const PMString& path, const PMString& parentJobID, const PMString& profileID) override {
    if (!model_) return PMString();
    const PMString reply =
        model_->AddJobSimple(CJobFileManager::GetJobName(path), parentJobID,
                             profileID, 0, 1);
    const K2Vector<CQZJobTO> made = model_->BuildJobTOArray(reply);
    if (made.empty()) return PMString();
    CQZJobTO job = made[0];
    job.SetWorkFile(path);
    records_[job.GetJobID().GetUTF8String()] = job;
    return job.GetJobID();
  }
  void Broadcast(int32 messageID) override {
    if (utils_) utils_->Broadcast(messageID, PMString());
  }

 private:
  // The caller owns the result and must delete it, which is why the callers wrap it in a
  // unique_ptr. An empty ID or a missing model gives null.
  CQZJobTO* Copy(const PMString& jobID) const { return model_ && !jobID.IsEmpty() ? model_->FindJob(jobID) : nullptr; }

  IPMUnknown* row_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IQZUtils> utils_;
  // Not owned; it stays null unless a drag was in progress when the object was built.
  IDragDropController* drag_ = nullptr;
  InterfacePtr<IDataExchangeHandler> handler_;
  std::map<std::string, CQZJobTO> records_;  // jobs this drop gave a file
  UIDRef firstDragged_;                      // the first frame dragged from a layout
  UIDList unmanaged_;                        // the layout selection's unmanaged frames
};

// Holds only the time the drag entered or last opened the row. What belongs to the drop itself
// lives in HostJobNodeDrop.
class CQZUIJobNodeDragDropTarget : public CDragDropTarget {
 public:
  using CDragDropTarget::CDragDropTarget;

  DragDrop::TargetResponse CouldAcceptTypes(const std::vector<PMFlavor>&) override {
    AutoScroll();
    bool accept = false;
    // A fresh object is built for each run, so a retry looks at the model and the drag again. If
    // no run finishes, accept stays false and the row refuses the drag.
    QZUIUtils::RunWithRetry([&] { accept = HostJobNodeDrop(this).CouldAcceptTypes(); });
    DragDrop::TargetResponse response;
    response.response = response.feedback = accept ? 1 : 0;
    return response;
  }
  // Starts the clock that DoDragWithin measures against.
  void DoDragEnter() override {
    entered_ = IDTime::Now();
    Hilite(true);
  }
  void DoDragWithin() override {
    const IDTime now = IDTime::Now();
    // The limit is 10010000 ticks of 100 ns, or 1.001 seconds. A drag that entered at tick 0 does
    // nothing at 9000000 and opens the row at 10010000. The clock then restarts, so the next
    // opening is at least another 1.001 seconds away. Moving within the row doesn't reset it.
    if (now.GetRawTime() >= entered_.GetRawTime() + kExpandAfterTicks) {
      ExpandRow();
      entered_ = now;
    }
    Hilite(true);
  }
  void DoDragLeave() override { Hilite(false); }
  ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType) override {
    // Comes before the test for a cancelled drop, so the highlight goes away in that case too.
    Hilite(false);
    if (controller && controller->IsDropCancelled()) return kSuccess;
    // One drop for all the runs: a run after the user logged in again goes
    // on where the one before stopped.
    HostJobNodeDrop drop(this);
    QZUIUtils::RunWithRetry([&] { drop.ProcessDrop(); });
    return kSuccess;
  }

 private:
  // A row without the highlight cell is simply left unmarked.
  void Hilite(bool shown) {
    InterfacePtr<IPanelControlData> cells(this, IID_IPANELCONTROLDATA);
    if (IControlView* hilite = cells ? cells->FindWidget(kQZUIJobNodeHiliteWidgetID) : nullptr) hilite->Show(shown);
  }
  // A drag over the first row in view scrolls the tree up a step, over the
  // last one down, so that a person can reach rows out of view; a drag
  // resting there goes on scrolling as the host asks again. The row's frame
  // is compared with the area the tree's rows fill (its scroller's frame),
  // and the scroller's panorama scrolls.
  void AutoScroll() {
    InterfacePtr<IControlView> row(this, IID_ICONTROLVIEW);
    IControlView* scroller = Scroller();
    if (!row || !scroller) return;
    // Coordinates are fractional, so they are compared with a small tolerance. With a scroller
    // from 0 to 200, a row from 0 to 20 scrolls up, while one from 180 to 200, or one cut off at
    // 190 to 210, scrolls down. A row from 80 to 100 does neither.
    if (std::abs(row->GetFrame().Top().GetValue() - scroller->GetFrame().Top().GetValue()) < 1e-8) Scroll(scroller, -1);
    if (row->GetFrame().Bottom().GetValue() >= scroller->GetFrame().Bottom().GetValue() - 1e-8) Scroll(scroller, 1);
  }
  // The tree's scroller in the panel.
  IControlView* Scroller() const {
    // Goes through the controller above the row, so a row outside a jobs panel gives null and
    // AutoScroll stops.
    InterfacePtr<IJobsPanelController> panel(
        static_cast<IJobsPanelController*>(HostWidgets::QueryParentFor(this, IID_IJOBSPANELCONTROLLER)));
    return panel ? panel->GetWidgetControlView(kTreeScrollerWidgetID) : nullptr;
  }
  // One step up (-1) or down (1).
  static void Scroll(IControlView* scroller, int32 direction) {
    InterfacePtr<IPanorama> panorama(scroller, IID_IPANORAMA);
    if (!panorama) return;
    // The step is the panorama's own vertical delta: a delta of 20 with direction -1 scrolls by
    // (0, -20).
    panorama->ScrollBy(PMPoint(0, panorama->GetPanoramaDelta().Y() * static_cast<double>(direction)));
  }
  // The row's node, by its whole path, opened without its children.
  void ExpandRow() {
    InterfacePtr<ITreeViewMgr> tree(static_cast<ITreeViewMgr*>(HostWidgets::QueryParentFor(this, IID_ITREEVIEWMGR)));
    if (tree) tree->ExpandNode(QZJobsTONodeID::Create(QZUIUtils::GetJobID(this)), kTrue);
  }

  // Set on entering and again after each opening; DoDragWithin relies on DoDragEnter having run
  // first.
  IDTime entered_;
};

}  // namespace

CREATE_PMINTERFACE(CQZUIJobNodeDragDropTarget, kQZUIJobNodeDragDropTargetImpl)
