#pragma once
// The stall budget of one job process: the time all its downloads together
// may wait without a byte arriving (QZTransport::GetProcessStallBudgetMs).
// Each download has its own stall window and budget; without this one, a
// check-out of many files that all stall would wait them out one after
// another, well over an hour for a few dozen files.
//
// The process makes one on its idle task's thread for the length of its run;
// QZServerFacade::DownloadFile on that thread counts its stalls against it
// and, once the budget is spent, stops the transfer it waits for and starts
// no other, so every later download of the run fails at once. The process
// then asks Spent() to tell the user once and stop. Time is read from the
// host's clock, so tests move it instead of waiting.
#include "PMTypes.h"

class QZProcessBudget {
 public:
  // Counts for the calling thread until destroyed; one made while another
  // counts there stands in for it until it goes.
  explicit QZProcessBudget(int64 budgetMs);
  ~QZProcessBudget();
  QZProcessBudget(const QZProcessBudget&) = delete;
  QZProcessBudget& operator=(const QZProcessBudget&) = delete;

  // The budget counting on the calling thread; null outside a process.
  static QZProcessBudget* Current();

  // Adds a stall that has ended (negative counts as none).
  void AddStall(int64 stalledMs);
  // Whether the stalls so far, with `ongoingStallMs` of a transfer still
  // waiting, have used the budget up. Once spent it stays spent.
  bool Spent(int64 ongoingStallMs = 0);

 private:
  const int64 budgetMs_;
  int64 stalledMs_ = 0;
  bool spent_ = false;
  QZProcessBudget* outer_;
};
