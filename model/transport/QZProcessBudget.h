#pragma once
// The overall budget of one job process: the time its network work may take,
// every request and transfer it makes with the waits between their attempts,
// all together (QZTransport::GetProcessBudgetMs). Each transfer has its own
// stall window and budget; without this one, a check-out or check-in of many
// files that all stall (or crawl just above the stall floor) would wait them
// out one after another, well over an hour for a few dozen files.
//
// The process makes one on its idle task's thread for the length of its run.
// The transport on that thread counts its work against it through Work
// scopes and, once the budget is spent, stops the transfer under way and
// starts no other, so every later request of the run fails at once. The
// process then asks Spent() at its next safe point, tells the user once and
// stops. Time is read from the host's clock, so tests move it instead of
// waiting.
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
  // Whether the calling thread's process has spent its budget (false
  // outside a process).
  static bool CurrentSpent();
  // The time a process out of time may still take for the requests of its
  // ending (giving check-outs back, asking whether a job went in): one
  // request's worth, under a budget of its own that stands in meanwhile.
  static int64 EndingMs();

  // Counts the host-clock time from its making to its end against the
  // calling thread's budget, if any. Work inside other work counts once.
  class Work {
   public:
    Work();
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

   private:
    QZProcessBudget* budget_;
  };

  // Whether the work so far, the work under way included, has used the
  // budget up. Once spent it stays spent.
  bool Spent();

 private:
  const int64 budgetMs_;
  int64 usedMs_ = 0;
  int32 depth_ = 0;
  int64 workStartMs_ = 0;
  bool spent_ = false;
  QZProcessBudget* outer_;
};
