#include "QZProcessBudget.h"

namespace {
// An idle task runs on a thread of its own: the thread names the process.
thread_local QZProcessBudget* tCurrent = nullptr;
}  // namespace

QZProcessBudget::QZProcessBudget(int64 budgetMs) : budgetMs_(budgetMs), outer_(tCurrent) { tCurrent = this; }

QZProcessBudget::~QZProcessBudget() { tCurrent = outer_; }

QZProcessBudget* QZProcessBudget::Current() { return tCurrent; }

void QZProcessBudget::AddStall(int64 stalledMs) {
  if (stalledMs > 0) stalledMs_ += stalledMs;
  Spent();
}

bool QZProcessBudget::Spent(int64 ongoingStallMs) {
  if (!spent_ && stalledMs_ + (ongoingStallMs > 0 ? ongoingStallMs : 0) >= budgetMs_) spent_ = true;
  return spent_;
}
