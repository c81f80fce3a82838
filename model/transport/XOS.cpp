/*
 * Wraps the POSIX mutex and condition variable so that a failed initialization or lock throws
 * std::runtime_error, while a wait hands back the system's result code. The condition variable and
 * the scoped lock keep only a pointer to the mutex, which must outlive both.
 */
#include "XOS.h"

#include <time.h>

#include <stdexcept>

namespace XOS {

XMutex::XMutex() {
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) {
    throw std::runtime_error("Unable to initialize mutex attributes[1]");
  }
  if (pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) != 0) {
    pthread_mutexattr_destroy(&attributes);
    throw std::runtime_error("Unable to initialize mutex attributes[2]");
  }
  const int result = pthread_mutex_init(&fMutex, &attributes);
  // The mutex keeps its settings without the attributes, so they go before the check and neither
  // outcome leaks them.
  pthread_mutexattr_destroy(&attributes);
  if (result != 0) throw std::runtime_error("cannot initialize mutex[3]");
}

XMutex::~XMutex() { pthread_mutex_destroy(&fMutex); }

XConditionVariable::XConditionVariable(XMutex* mutex) : fMutex(mutex) {
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  // Must be the clock TimedWait reads for its deadline.
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  const int result = pthread_cond_init(&fCondition, &attributes);
  pthread_condattr_destroy(&attributes);
  if (result != 0) throw std::runtime_error("cannot initialize condition variable");
}

XConditionVariable::~XConditionVariable() { pthread_cond_destroy(&fCondition); }

void XConditionVariable::Lock() {
  if (pthread_mutex_lock(fMutex->native()) != 0) throw std::runtime_error("error while locking mutex");
}

void XConditionVariable::Unlock() { pthread_mutex_unlock(fMutex->native()); }

int XConditionVariable::Wait() { return TimedWait(-1); }

// The caller holds the mutex, locked just once, and tests its condition again afterwards, since
// wakeups can be spurious.
int XConditionVariable::TimedWait(int32 milliseconds) {
  if (milliseconds < 0) return pthread_cond_wait(&fCondition, fMutex->native());
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_sec += milliseconds / 1000;
  deadline.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
  // One carry is enough, as both parts are below a second: 1500 ms from 10.7 s gives 11 s plus
  // 1200000000 ns, hence 12.2 s.
  if (deadline.tv_nsec >= 1000000000L) {
    deadline.tv_sec += 1;
    deadline.tv_nsec -= 1000000000L;
  }
  return pthread_cond_timedwait(&fCondition, fMutex->native(), &deadline);
}

void XConditionVariable::Broadcast() { pthread_cond_broadcast(&fCondition); }

void XConditionVariable::Signal() { pthread_cond_signal(&fCondition); }

XStMutex::XStMutex(XMutex* mutex, bool lockNow) : fMutex(mutex) {
  if (!lockNow) return;
  if (pthread_mutex_lock(fMutex->native()) != 0) throw std::runtime_error("error while locking mutex");
  // Reached only with the lock held, so the destructor never unlocks for lockNow false.
  fLocked = true;
}

XStMutex::~XStMutex() {
  if (fLocked) pthread_mutex_unlock(fMutex->native());
}

}  // namespace XOS
