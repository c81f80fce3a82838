#pragma once
// What the mouse does on a jobs tree's rows (a double click, a right click
// or a click on a row's menu icon, a right click on a cell's text), decided
// over hooks the row handlers answer from the panel: tests drive it as a
// table over a panel of their own.
#include <exception>

#include "K2Vector.h"
#include "PMPoint.h"
#include "PMString.h"

class QZTreeGestures {
 public:
  virtual ~QZTreeGestures() = default;

  // A double click on a row: checks the one selected job out, or opens its
  // working file when it cannot be checked out (a Vornith-profile job that
  // cannot be checked out is left alone); when it can be neither, the person
  // is told why. Repeated while the exception handler asks for it.
  void DoubleClick();
  // Selects the row under the mouse alone, unless it is already selected
  // (a multiple selection that holds it stays).
  void SelectRowJob();
  // The jobs context menu at `where`: the row selected as above, the
  // toolbox sub-menu made available exactly when the selection may be
  // edited, then the menu pops up (kind 1).
  void ContextMenu(const PMPoint& where);

  static constexpr int32 kJobsMenuKind = 1;

 protected:
  virtual bool HasController() = 0;
  // The own IDs of the selected rows, without their child jobs.
  virtual K2Vector<PMString> SelectedJobs() = 0;
  virtual bool IsVornithProfile(const PMString& jobID) = 0;
  virtual int32 CanCheckout() = 0;
  virtual void CheckoutWithoutChildren() = 0;
  virtual bool CanOpenWorkingFile() = 0;
  virtual void OpenFiles(const K2Vector<PMString>& jobIDs) = 0;
  // Tells why the job cannot be checked out, in the greyed Check Out's
  // words; tells nothing where no reason is known.
  virtual void TellWhyNotCheckOut(const PMString& jobID) = 0;
  // `attempt` 0 for the first failure: the handler may renew the session and
  // ask for one more run; a later failure is told and ends the gesture.
  virtual bool HandleException(const std::exception& error, int32 attempt) = 0;
  // The node path the row under the mouse holds; false without the row.
  virtual bool RowNodePath(PMString& path) = 0;
  virtual bool IsJobSelected(const PMString& path) = 0;
  virtual void SelectOnly(const PMString& path) = 0;
  virtual bool HasMenuManager() = 0;
  virtual bool CanEditJobs(const K2Vector<PMString>& jobIDs) = 0;
  virtual void SetToolboxMenuEnabled(bool enabled) = 0;
  virtual void PopUpJobsMenu(const PMPoint& where) = 0;
};
