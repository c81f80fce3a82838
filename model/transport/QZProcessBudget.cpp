#include "QZProcessBudget.h"

#include "HostClock.h"
#include "QZTransportSettings.h"

namespace {
// An idle task runs on a thread of its own: the thread names the process.
thread_local QZProcessBudget* tCurrent = nullptr;
}  // namespace

QZProcessBudget::QZProcessBudget(int64 budgetMs) : budgetMs_(budgetMs), outer_(tCurrent) { tCurrent = this; }

QZProcessBudget::~QZProcessBudget() { tCurrent = outer_; }

QZProcessBudget* QZProcessBudget::Current() { return tCurrent; }

bool QZProcessBudget::CurrentSpent() { return tCurrent && tCurrent->Spent(); }

int64 QZProcessBudget::EndingMs() {
  return static_cast<int64>(QZTransport::GetConnectTimeoutMs()) + QZTransport::GetLowSpeedSeconds() * 1000LL;
}

QZProcessBudget::Work::Work() : budget_(tCurrent) {
  if (budget_ && budget_->depth_++ == 0) budget_->workStartMs_ = HostClock::NowMs();
}

QZProcessBudget::Work::~Work() {
  if (!budget_ || --budget_->depth_ > 0) return;
  const int64 spent = HostClock::NowMs() - budget_->workStartMs_;
  // The clock switched back to real time mid-work reads as none.
  if (spent > 0) budget_->usedMs_ += spent;
  budget_->Spent();
}

bool QZProcessBudget::Spent() {
  if (spent_) return true;
  int64 used = usedMs_;
  if (depth_ > 0) {
    const int64 ongoing = HostClock::NowMs() - workStartMs_;
    if (ongoing > 0) used += ongoing;
  }
  if (used >= budgetMs_) spent_ = true;
  return spent_;
}
