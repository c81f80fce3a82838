#pragma once
// Broadcasts waiting for the main loop. Until the host's command queue
// carries the broadcast command, the model keeps the scheduled broadcasts
// here, in order, so nothing sees a change inside the operation causing it.
#include <utility>
#include <vector>

#include "PMString.h"
#include "PMTypes.h"

namespace QZBroadcastSchedule {
void Schedule(int32 messageID, const PMString& text);
// The broadcasts scheduled and not yet taken, oldest first.
std::vector<std::pair<int32, PMString>> Pending();
// Hands the pending broadcasts over and forgets them.
std::vector<std::pair<int32, PMString>> Take();
}  // namespace QZBroadcastSchedule
