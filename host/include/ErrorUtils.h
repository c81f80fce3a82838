#pragma once
#include "PMTypes.h"

// The host's global error state.
namespace ErrorUtils {
void PMSetGlobalErrorCode(ErrorCode code);
ErrorCode PMGetGlobalErrorCode();
}  // namespace ErrorUtils
