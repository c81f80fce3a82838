#pragma once
// Runs a case's step inside the main thread's wait for the server, as the
// user's hand would act while the program waits.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "MainLoop.h"

namespace qztest {

// Runs `step` at each turn of the wait under way (it is wait-safe work)
// until it answers true; past `patience` it cancels the wait so that a
// broken case ends instead of hanging, and fails the case with `outOfTime`.
inline void DuringTheWait(std::function<bool()> step, std::chrono::milliseconds patience, const char* outOfTime) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  auto turn = std::make_shared<std::function<void()>>();
  // The task holds itself only through the queue: posted again or dropped.
  std::weak_ptr<std::function<void()>> self = turn;
  *turn = [step = std::move(step), deadline, outOfTime, self]() {
    // Once the wait is over there is nothing left to watch.
    if (!HostMainLoop::IsWaiting()) return;
    if (std::chrono::steady_clock::now() > deadline) {
      ADD_FAILURE() << outOfTime;
      HostMainLoop::CancelWait();
      return;
    }
    if (step()) return;
    if (auto again = self.lock()) HostMainLoop::PostWaitSafeTask([again] { (*again)(); });
  };
  HostMainLoop::PostWaitSafeTask([turn] { (*turn)(); });
}

}  // namespace qztest
