#pragma once
// What a job row of a jobs panel does with a drag over it, apart from the
// host: whether jobs dragged from a panel, or a managed frame dragged from a
// layout, may be dropped under the row's job, and the move or duplicate the
// user then chooses. Everything asked of the panel, the model, the drag and
// the user goes through the hooks, so that the row's drop target answers
// them through the host and tests answer them with a table.
#include <exception>
#include <map>
#include <string>

#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "QZUIID.h"
#include "WidgetIDs.h"

class QZJobNodeDrop {
 public:
  virtual ~QZJobNodeDrop() = default;

  // What the drop needs of one job: the model's copy, fetched anew.
  struct Job {
    bool found = false;
    PMString profileID;
    bool canHaveNewChildren = false;  // of any profile
    bool canHaveAssets = false, canCheckout = false, canCheckIn = false, hasAssets = false;
  };

  // May the drag now over the row be dropped there; sets the cursor.
  bool CouldAcceptTypes();
  // The drop, once accepted.
  void ProcessDrop();
  // Jobs dragged from a jobs panel: one dialog offers what the rights of
  // every dragged job allow, then each is moved or duplicated under the row.
  void HandleJobDrop();
  void HandleManagedFrame(const PMString& jobID);
  void HandleManagedFrame(const PMString& jobID, WidgetID button);
  void HandleMoveJob(const PMString& jobID);
  void HandleDuplicateJob(const PMString& jobID);

  // --- files dropped from the desktop ---
  // One file becomes the row job's working file or a new child job's, as
  // the user chooses; several become one child job each, of one profile.
  void HandleExternalFile(const K2Vector<PMString>& paths);
  // `fromFrame`: the file is the link of the unmanaged frame dragged from a
  // layout, which the job then shows; a desktop file has no frame.
  void HandleSingleFileDrop(const PMString& path, bool fromFrame = false);
  bool SetWorkingFile(const PMString& path, bool fromFrame = false);
  void HandleMultiFileDrop(const K2Vector<PMString>& paths);
  // Several files or frames become child jobs of the row's job: false (the
  // user told why, or cancelled) when the row takes no children or no
  // profile was chosen.
  bool ReadyForChildJobs();
  // Run again after the user logged in again, it goes on after the files
  // whose jobs were made: no job is made twice.
  bool CreateChildJobs(const K2Vector<PMString>& paths, const PMString& profileID);
  // --- unmanaged frames dragged from a layout ---
  // One frame's file becomes a working file as one desktop file does;
  // several frames become one child job each, their links moved to the new
  // jobs. Then the panels hear that jobs were added, whatever was chosen.
  void HandleUnmanagedFrame();
  void HandleUnManagedMultiFileDrop(const K2Vector<PMString>& paths);
  // Run again after the user logged in again, it goes on from the frame
  // that failed: no job is made, no frame relinked, twice. A server's
  // refusal of one frame is collected and shown; a lost session or login
  // goes to the drop's own retry.
  bool CreateUnManagedChildJobs(const K2Vector<PMString>& paths, const PMString& profileID);
  // The option dialog for one file, from what the row job allows.
  struct RowFacts {
    bool hasAssets = false, specialProfile = false, canCheckout = false, canCheckIn = false, newChildren = false;
  };
  static int32 SingleFileDialog(const RowFacts& row);
  // 1 set the working file, 2 make a child job, 0 nothing.
  static int32 OptionOf(WidgetID button);

  static constexpr RsrcID kDuplicateOnlyDialog = 63585;
  static constexpr RsrcID kMoveOrDuplicateDialog = 63580;
  static constexpr RsrcID kMoveOnlyDialog = 63625;
  static constexpr RsrcID kChildrenDialog = 63620;
  static constexpr WidgetID kMoveButton = 0x1B5594;
  static constexpr WidgetID kDuplicateButton = 0x1B5595;
  static constexpr WidgetID kWithChildrenButton = 0x1B55A4;
  static constexpr WidgetID kWithoutChildrenButton = kQZUIDuplicateWithoutChildrenButtonWidgetID;
  // The buttons of the questions on a file dropped on a job row.
  static constexpr WidgetID kSetWorkingFileButton = 0x1B5590;
  static constexpr WidgetID kReplaceWorkingFileButton = 0x1B5591;
  static constexpr WidgetID kChildJobButton = 0x1B5592;
  static constexpr int32 kCursorRefused = 372;
  static constexpr int32 kFilesDroppedMsg = kQZUIFilesDroppedMsg;
  static constexpr int32 kJobsDuplicatedMsg = kQZMJobsDuplicatedMsg;

 protected:
  // --- the row and the panel ---
  virtual PMString RowJobID() = 0;
  virtual Job FindJob(const PMString& jobID) = 0;
  // The profile of a job the model holds; false when it holds none.
  virtual bool DraggedJobProfile(const PMString& jobID, PMString& profileID) = 0;
  // The row job may take a child of that profile.
  virtual bool RowCanHaveChild(const PMString& profileID) = 0;
  virtual bool IsRowJobInEditMode(const PMString& rowJobID) = 0;
  // The row job lies below one of the jobs (their exact IDs).
  virtual bool RowIsBelowAny(const K2Vector<PMString>& jobIDs) = 0;
  // One of the jobs already is a child of the row job.
  virtual bool RowHasChildAmong(const K2Vector<PMString>& jobIDs) = 0;
  // A child of the row job has that name, letter case aside.
  virtual bool RowHasChildNamed(const PMString& name) = 0;
  // --- the drag ---
  virtual bool HasController() = 0;
  virtual bool IsJobNodeDrag() = 0;
  virtual bool IsFileDrag() = 0;
  // The job IDs on the drag, in the source panel's order; false when the
  // drag carries no such list.
  virtual bool DraggedJobIDs(K2Vector<PMString>& jobIDs) = 0;
  // The job of the row where the drag began; empty for any other source.
  virtual PMString SourceJobID() = 0;
  virtual bool LayoutSelectionMixed() = 0;
  virtual void InternalizeDrag() = 0;
  virtual bool AnyDroppedFileIsDirectory() = 0;
  virtual void SetCursor(int32 cursorID) = 0;
  // The job of the first frame dragged from a layout; false when no frame
  // is dragged. `unmanaged`: the layout selection holds unmanaged frames.
  virtual bool DraggedFrame(PMString& frameJobID, bool& unmanaged) = 0;
  // The files of a desktop drag, as paths.
  virtual K2Vector<PMString> DroppedFiles() = 0;
  // The files of the links of the unmanaged frames of the layout selection,
  // in order; an empty path for a frame whose link names none.
  virtual K2Vector<PMString> UnmanagedFrameFiles() = 0;
  // --- rights, the user, the server ---
  virtual bool CanMove(const PMString& jobID) = 0;
  virtual bool CanDuplicate(const PMString& jobID) = 0;
  // The widget ID of the button that closed the dialog.
  virtual WidgetID ShowChoice(int32 dialogRsrcID) = 0;
  virtual void ShowMessage(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual PMString JobName(const PMString& jobID) = 0;
  virtual bool HasJobsController() = 0;
  virtual void MoveJobs(const PMString& jobID, const PMString& newParentID) = 0;
  virtual bool HasChildren(const PMString& jobID) = 0;
  // The server's reply.
  virtual PMString DuplicateJobs(const PMString& jobID, bool withChildren, const PMString& newParentID,
                                 bool assert) = 0;
  virtual bool IsSuccess(const PMString& reply) = 0;
  virtual bool IsWarningWithPrompt(const PMString& reply) = 0;
  virtual PMString ReplyMessage(const PMString& reply) = 0;
  // --- files ---
  virtual bool IsInCopy() = 0;
  virtual bool IsInDesignFile(const PMString& path) = 0;
  virtual RowFacts RowFactsOf(const PMString& rowJobID) = 0;
  virtual void OpenNewChildJobDialog(const PMString& parentJobID, const PMString& path, bool fromFrame) = 0;
  virtual bool CanUpload(const PMString& path, const PMString& jobID) = 0;
  virtual bool CanUploadFiles(const K2Vector<PMString>& paths) = 0;
  virtual void ShowModelError() = 0;
  // The row job takes the file as its working file (copied into its folder)
  // and, for a layout, its preview.
  virtual void SetWorkFileOfRow(const PMString& path) = 0;
  // A layout working file of the row job makes the job's preview.
  virtual void ProcessInDesignDocument() = 0;
  // The row job placed into the frame dragged from the layout.
  virtual void PlaceRowJobIntoFrame() = 0;
  virtual void SetRevisions(const K2Vector<PMString>& jobIDs, const K2Vector<PMString>& paths) = 0;
  // False when the user cancelled; the profile chosen otherwise.
  virtual bool ChooseProfile(const PMString& parentJobID, PMString& profileID) = 0;
  // The new child job's ID; empty when the server made none.
  virtual PMString AddChildJob(const PMString& path, const PMString& parentJobID, const PMString& profileID) = 0;
  virtual void Broadcast(int32 messageID) = 0;
  // A child job of the frame's file made under the parent, the file copied
  // into its folder, the frame's link moved there and tagged for the job
  // under the layout's job. The new job's ID; empty when the server made
  // none. Throws the server's refusal as its reply.
  virtual PMString AddChildJobForFrame(int32 frameIndex, const PMString& path, const PMString& parentJobID,
                                       const PMString& profileID) = 0;
  // The error code a failure carries (CQZMXmlUtils::FailureCode).
  virtual int32 ErrorCodeOf(const std::exception& failure) = 0;
  // The words a failure carries: the server's own refusal, or the message
  // of the error reply its text holds (CQZMXmlUtils::FailureWords).
  virtual PMString WordsOf(const std::exception& failure) = 0;

 private:
  // What a drop has done, kept across the reruns of one drop.
  std::map<std::string, PMString> createdForFile_;  // file path -> new job
  std::map<int32, PMString> createdForFrame_;       // frame's place in the list -> new job ("" refused)
  PMString frameErrors_;
  PMString chosenProfile_;
  bool profileChosen_ = false;
};
