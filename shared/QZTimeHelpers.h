#pragma once
// Unix times in milliseconds and the panels' date texts: the one
// implementation behind the utility service's operations of the same names,
// for records that need them without the service.
#include "IDTime.h"
#include "PMString.h"
#include "PMTypes.h"

namespace qz {

int64 GetCurrentTimeInMilliseconds();
int64 GetCurrentTimeInSeconds();
int64 ConvertIDTimeToUnixTime(const IDTime& time);
IDTime ConvertUnixTimeToIDTime(uint64 milliseconds);
// "MM/DD/YYYY hh:mm AM", in UTC.
PMString BuildDateTimeString(int64 milliseconds);
// "MM/DD/YYYY hh:mm:ss AM", in UTC.
PMString BuildDateTimeStringWithSeconds(int64 milliseconds);

}  // namespace qz
