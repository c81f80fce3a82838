#pragma once
// What the UI does with the host's own commands before the host runs them:
// the text editor's story check-out and check-in, print, revert, close,
// delete of page items, embedding a link and quit. CQZUICommandInterceptor
// (the host's ICommandInterceptor) forwards every command here; this class
// holds no state between commands, so each test builds a document, runs a
// host command and reads what happened.
//
// Where a handler needs an operation that other parts of the UI own (the job
// behind a story, a job being edited in a panel, the check-in prompts), it
// asks the seam below. The product's seam calls those operations; a test may
// replace single entries for the length of a scope.
#include <functional>

#include "ICommand.h"
#include "ICommandInterceptor.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

struct QZUIInterceptorSeam {
  // The job of a story or of a frame that holds one; "" for none.
  std::function<PMString(const UIDRef&)> GetIncopyJobID;
  // Whether the job may be checked out now (its state and the user's rights).
  std::function<bool16(const PMString&)> CanProcessCheckout;
  // Whether a job is being edited in a jobs panel.
  std::function<bool16()> IsAnyJobBeingEdited;
  std::function<bool16(const PMString&)> IsJobInEditModeInAnyPanel;
  std::function<void(const PMString&)> SaveJob;
  // Whether this host holds the story's check-out.
  std::function<bool16(const UIDRef&)> CanCheckinStory;
  std::function<void()> AbortCheckoutForSelectedQuzaraManagedStory;
  // 0 when the user declined the download of the job's placed assets.
  std::function<int32(const PMString&, int32)> DownloadPlacedAssets;
  std::function<bool16()> IsTextToolActive;
  std::function<void()> ClearUndoStack;
  std::function<void()> InvalidateOpenDocs;
  // The save-on-exit (true) or save-on-close (false) prompt for the jobs.
  std::function<bool16(const K2Vector<PMString>&, bool16)> ShowSaveDocPrompt;
  std::function<int32()> GetQuzaraPanelID;
  std::function<K2Vector<PMString>()> GetOpenQuzaraDocJobs;

  // The product's answers.
  static QZUIInterceptorSeam Product();
};

// Replaces the seam for the scope's life (tests only); the previous one comes
// back when it ends.
class QZUIInterceptorSeamScope {
 public:
  explicit QZUIInterceptorSeamScope(const QZUIInterceptorSeam& seam);
  ~QZUIInterceptorSeamScope();
  QZUIInterceptorSeamScope(const QZUIInterceptorSeamScope&) = delete;
  QZUIInterceptorSeamScope& operator=(const QZUIInterceptorSeamScope&) = delete;

 private:
  QZUIInterceptorSeam previous_;
};

class QZUICommandInterception {
 public:
  using Result = ICommandInterceptor::InterceptResult;

  // The dispatch on the command's class. Each handler runs under the retry
  // rule: a failure goes to QZUIUtils::HandleException, and when that renewed
  // the session the handler runs once more; otherwise the command goes on.
  static Result InterceptProcessCommand(ICommand* cmd);
  static Result InterceptScheduleCommand(ICommand* cmd);

  // --- the text editor's story commands (QZUICommandInterception.cpp) ---
  static bool16 HandleIncopyCheckout(ICommand* cmd);
  static bool16 HandleInCopyCheckIn(ICommand* cmd);
  static void HandleIncopyCheckoutAfterLogout();
  static int16 IsCheckoutIgnored(const UIDRef& story);
  static int16 IsForUpdateDesign(const PMString& jobID);
  static void HandleCheckIn(K2Vector<PMString> jobIDs);

  // --- documents, page items and quit (QZUICommandInterceptionDocs.cpp) ---
  static int16 HandlePrintAction();
  // True when the revert is refused (the user kept the changes).
  static int16 HandleRevertDocCmd(ICommand* cmd);
  static int16 HandleCloseDocCommand(ICommand* cmd);
  static int16 CanClose(const UIDRef& doc);
  static int16 IsforItemDelete(ICommand* cmd);
  static int16 HandleDeletePageItemCommand(ICommand* cmd);
  static K2Vector<PMString> GetCheckedOutJobIDs(const UIDList& items);
  static int16 IsChained(const UIDRef& item);
  // The text frame of the item whose threading decides IsChained: the item
  // itself when it shows a story, else the first such frame its group holds;
  // invalid when there is none.
  static UIDRef GetTextFrameMultiColumnUIDRef(const UIDRef& item);
  static int16 HandleEmbeddLinkCommand(ICommand* cmd);
  // False when the user cancelled the quit at the save-on-exit prompt.
  static bool16 HandleBeforeQuit();
  static void HandleQuitCancelled();
  static K2Vector<PMString> RemoveCheckedInJobs(const K2Vector<PMString>& jobIDs);
  // Handed to the session's idle-task manager for the quit: no user events
  // are pending, so the check-in chosen at quit runs to its end undisturbed.
  static int32 EventsPendingFunction();

  // The seam in force.
  static const QZUIInterceptorSeam& Seam();
};

// Installs the plug-in's interceptor on the session's command processor, and
// takes it off again; both do nothing without a processor. Install is called
// at start-up and Remove at shutdown.
namespace QZUICommandInterceptorInstall {
void Install();
void Remove();
bool16 IsInstalled();
}  // namespace QZUICommandInterceptorInstall
