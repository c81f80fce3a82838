#pragma once
// One reading of a jobs panel's selection for the length of a scope: the
// enabling rules of a menu and the panel's own guards they ask then share it
// (IJobsPanelController::HoldSelection). Without a panel it holds nothing.
#include "IJobsPanelController.h"

class QZUISelectionHold {
 public:
  explicit QZUISelectionHold(IJobsPanelController* panel) : panel_(panel) {
    if (panel_) panel_->HoldSelection();
  }
  ~QZUISelectionHold() {
    if (panel_) panel_->ReleaseSelection();
  }
  QZUISelectionHold(const QZUISelectionHold&) = delete;
  QZUISelectionHold& operator=(const QZUISelectionHold&) = delete;

 private:
  IJobsPanelController* panel_;
};
