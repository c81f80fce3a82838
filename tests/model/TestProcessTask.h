#pragma once
// A check-in process's own answers, for test bosses that stand in for the
// upload and check-in processes among the session's idle tasks: it may be
// aborted while the check-in queue still holds the job.
#include "ComponentModel.h"

namespace qztest {
constexpr ImplementationID kTestCheckInTaskImpl{0x7F5102};
}  // namespace qztest
using qztest::kTestCheckInTaskImpl;
