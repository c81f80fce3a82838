#pragma once
// What a jobs panel does when its tree's selection changes, when its
// palette observer asks for the detail pane or the notes again, and when a
// row is expanded or collapsed: unsaved edits are protected first (a note
// being written, job details being edited), then the detail pane follows the
// selection. The observer on the panel's tree forwards here; tests answer
// the hooks with a table.
//
// A text that comes with a selection message ("Update notes") is its
// sender's: it is read, never freed.
#include <functional>
#include <memory>

#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"
#include "WidgetIDs.h"

class QZJobsTreeObserverLogic {
 public:
  virtual ~QZJobsTreeObserverLogic() = default;

  // A change told on the tree: selection changed (with or without the
  // "Update notes" text) or the detail pane to refresh. The notes or the
  // pane told again while a note is written for a job no longer selected
  // ask about the note first, as the selection change does.
  void Update(uint32 change, const void* data);
  // A row was expanded or collapsed.
  void NodeExpanded(const PMString& jobID, const PMString& nodePath);
  void NodeCollapsed(const PMString& jobID, const PMString& nodePath);

  // A selection change that would leave an edit asks about it later
  // (Defer); otherwise the pane follows the selection at once.
  void HandleSelectionChanged();
  // The edits protected, then the pane shown for the selection.
  void FollowSelection();
  // Whether the selection change may go on.
  bool SaveNote();
  bool SaveJobDetails();
  void RefreshJobDetails(bool withDetails);
  void UpdateNotes();
  static bool IsForNoteUpdate(const void* data);

  // The host's tree tells its selection changed; the palette observer asks
  // for the detail pane again.
  static constexpr uint32 kSelectionChanged = kListSelectionChangedMessage.Get();
  static constexpr uint32 kRefreshJobDetailsChange = 0x1AA102;

 protected:
  // Runs `task` after the notification being handled has returned (the
  // host's main loop); the task does nothing once this logic has gone.
  virtual void Defer(std::function<void()> task) = 0;
  virtual bool HasController() = 0;
  virtual bool IsLoggedIn() = 0;
  virtual void InvalidateWidget(WidgetID widgetID) = 0;
  virtual PMString WidgetText(WidgetID widgetID) = 0;
  virtual bool IsWidgetVisible(WidgetID widgetID) = 0;
  // The note's job as the model holds it: found, and deleted.
  virtual bool FetchJob(const PMString& jobID, bool& deleted) = 0;
  virtual bool Confirm(const PMString& title, const PMString& message, int32 dialogRsrcID) = 0;
  virtual void ToggleNoteEditMode(bool on) = 0;
  virtual void FocusNoteEditor() = 0;
  virtual bool IsJobInEditMode() = 0;
  virtual void ManageEditControlWidgets(bool show) = 0;
  virtual void ManageNameEditControlWidgets() = 0;
  virtual void HandleJobLock(bool lock) = 0;
  virtual void ToggleNameEditMode(bool on) = 0;
  virtual void ToggleStandardMetaDataEditMode(bool on) = 0;
  virtual void ClearCustomMetaData() = 0;
  virtual void SelectJobsByNodeIDs(const K2Vector<PMString>& nodeIDs) = 0;
  // The node paths the tree has selected, in selection order.
  virtual K2Vector<PMString> SelectedNodes() = 0;
  // Whether any row is selected; a tree that can tell without listing every
  // row's path answers that way.
  virtual bool AnyNodeSelected() { return !SelectedNodes().empty(); }
  virtual void EnableOrDisableToolBarWidgets(bool anySelected) = 0;
  virtual void NotifyRefreshPreviews() = 0;
  virtual void ShowBreadcrumb() = 0;
  // Fills the pane from the selected jobs' records (the names, metadata and
  // notes) and keeps their IDs and node paths in the pane's hidden texts.
  virtual void SetJobDetails(const K2Vector<PMString>& nodes) = 0;
  virtual void SetNotes(const K2Vector<PMString>& nodes) = 0;
  virtual void ClearJobsDetailPanel() = 0;
  virtual void DisableSectionWidgets() = 0;
  virtual void NotifyDetailPaneScrollEvent() = 0;
  // --- rows ---
  virtual void ProcessSubJobs(const PMString& jobID) = 0;
  virtual void RefreshTreeNode(const PMString& nodePath) = 0;
  virtual bool IsJobSelected(const PMString& nodePath) = 0;
  virtual void SelectNode(const PMString& nodePath) = 0;
  virtual void CountJobs() = 0;

 private:
  void SelectRow(const PMString& nodePath);
  // A question to ask before the pane may follow the selection: details
  // being edited, or a note written for a job no longer selected.
  bool QuestionDue();
  bool NoteLeft();

  bool questionPosted_ = false;
  std::shared_ptr<QZJobsTreeObserverLogic*> alive_ = std::make_shared<QZJobsTreeObserverLogic*>(this);
};
