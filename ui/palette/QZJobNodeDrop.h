#pragma once
// What a job row of a jobs panel does with a drag over it, apart from the
// host: whether jobs dragged from a panel, or a managed frame dragged from a
// layout, may be dropped under the row's job, and the move or duplicate the
// user then chooses. Everything asked of the panel, the model, the drag and
// the user goes through the hooks, so that the row's drop target answers
// them through the host and tests answer them with a table.
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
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

  static constexpr int32 kDuplicateOnlyDialog = 63585;
  static constexpr int32 kMoveOrDuplicateDialog = 63580;
  static constexpr int32 kMoveOnlyDialog = 63625;
  static constexpr int32 kChildrenDialog = 63620;
  static constexpr WidgetID kMoveButton = 0x1B5594;
  static constexpr WidgetID kDuplicateButton = 0x1B5595;
  static constexpr WidgetID kWithChildrenButton = 0x1B55A4;
  static constexpr WidgetID kWithoutChildrenButton = 0x1AA140;
  static constexpr int32 kCursorRefused = 372;

 protected:
  // --- the row and the panel ---
  virtual PMString RowJobID() = 0;
  virtual Job FindJob(const PMString& jobID) = 0;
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
  virtual void HandleExternalFile() = 0;
  virtual void HandleUnmanagedFrame() = 0;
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
};
