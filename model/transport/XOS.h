#pragma once
// The small lock classes that guard the transfer queue: a recursive mutex,
// a condition variable bound to it and a scoped lock.
#include <pthread.h>

#include "PMTypes.h"

namespace XOS {

// A recursive mutex; locked only through XStMutex and XConditionVariable.
class XMutex {
 public:
  // Throws std::runtime_error when the mutex cannot be made.
  XMutex();
  virtual ~XMutex();
  XMutex(const XMutex&) = delete;
  XMutex& operator=(const XMutex&) = delete;

  pthread_mutex_t* native() { return &fMutex; }

 private:
  pthread_mutex_t fMutex;
};

// A condition variable bound to one XMutex. Time-outs are measured on the
// monotonic clock, so a change of the wall clock cannot stretch or cut them.
class XConditionVariable {
 public:
  explicit XConditionVariable(XMutex* mutex);
  virtual ~XConditionVariable();
  XConditionVariable(const XConditionVariable&) = delete;
  XConditionVariable& operator=(const XConditionVariable&) = delete;

  // Throws std::runtime_error("error while locking mutex") on failure.
  virtual void Lock();
  virtual void Unlock();
  // TimedWait(-1).
  virtual int Wait();
  // Waits until signalled or `milliseconds` have passed (negative: no limit);
  // the operating system's result (0, or ETIMEDOUT).
  virtual int TimedWait(int32 milliseconds);
  virtual void Broadcast();
  virtual void Signal();

 private:
  XMutex* fMutex;
  pthread_cond_t fCondition;
};

// Locks a mutex for a scope.
class XStMutex {
 public:
  // With lockNow, locks at once (std::runtime_error "error while locking
  // mutex" on failure); the destructor unlocks only what it locked.
  XStMutex(XMutex* mutex, bool lockNow = true);
  virtual ~XStMutex();
  XStMutex(const XStMutex&) = delete;
  XStMutex& operator=(const XStMutex&) = delete;

 private:
  XMutex* fMutex;
  bool fLocked = false;
};

}  // namespace XOS
