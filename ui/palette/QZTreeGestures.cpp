#include "QZTreeGestures.h"

void QZTreeGestures::DoubleClick() {
  // Runs again only after a renewed session, and once: a session refused
  // again right after its renewal is told, not renewed in a loop.
  for (int32 attempt = 0; attempt < 2; ++attempt) {
    try {
      if (!HasController()) return;
      const K2Vector<PMString> ids = SelectedJobs();
      if (ids.size() != 1) return;
      const int32 canCheckout = CanCheckout();
      if (canCheckout == 0 && IsVornithProfile(ids[0])) return;
      if (canCheckout != 0) {
        CheckoutWithoutChildren();
      } else if (CanOpenWorkingFile()) {
        OpenFiles(ids);
      } else {
        TellWhyNotCheckOut(ids[0]);
      }
      return;
    } catch (const std::exception& error) {
      if (!HandleException(error, attempt)) return;
    }
  }
}

void QZTreeGestures::SelectRowJob() {
  PMString path;
  if (!HasController() || !RowNodePath(path) || path.IsEmpty()) return;
  if (!IsJobSelected(path)) SelectOnly(path);
}

void QZTreeGestures::ContextMenu(const PMPoint& where) {
  if (!HasMenuManager()) return;
  SelectRowJob();
  const K2Vector<PMString> ids = HasController() ? SelectedJobs() : K2Vector<PMString>();
  SetToolboxMenuEnabled(CanEditJobs(ids));
  PopUpJobsMenu(where);
}
