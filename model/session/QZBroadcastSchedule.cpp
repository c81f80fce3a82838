/*
 * A mutex-guarded queue of message and text pairs: Schedule appends, Pending copies without
 * removing, and Take empties it.
 */
#include "QZBroadcastSchedule.h"

#include <mutex>

namespace {
std::mutex gMutex;
std::vector<std::pair<int32, PMString>> gPending;
}  // namespace

void QZBroadcastSchedule::Schedule(int32 messageID, const PMString& text) {
  std::lock_guard<std::mutex> lock(gMutex);
  gPending.emplace_back(messageID, text);
}

std::vector<std::pair<int32, PMString>> QZBroadcastSchedule::Pending() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gPending;
}

std::vector<std::pair<int32, PMString>> QZBroadcastSchedule::Take() {
  std::lock_guard<std::mutex> lock(gMutex);
  std::vector<std::pair<int32, PMString>> taken;
  // Swapping with an empty vector under the lock means no broadcast is taken twice or lost between
  // reading and clearing.
  taken.swap(gPending);
  return taken;
}
