#pragma once
// The texts of custom metadata values as the detail pane's editors show and
// read them back, apart from the widgets: dates split into the drop-downs'
// parts and rebuilt from them, the 12-hour clock, and which allowed values a
// stored multi-value text selects.
#include <vector>

#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"

namespace QZCMDValueText {
extern const char* const kPeriodAMKey;
extern const char* const kPeriodPMKey;

// 0 as 12, 13-23 less 12.
int32 To12Hour(int32 hour24);
const char* PeriodKey(int32 hour24);
// 12 AM is 0, 12 PM is 12, 1 PM is 13; other periods leave the hour.
int32 To24Hour(int32 hour12, const PMString& periodKey);

// The stored text (decimal milliseconds since 1970) of the date the parts
// give; -1 for a part left empty, which the current time fills. A day past
// the month's end becomes its last day; an impossible date or time, or no
// period, gives an empty text.
PMString ReadDate(int32 day, int32 month, int32 year, int32 hour12, int32 minute, int32 second, PMString period);

// Which of the allowed values a stored text of several values selects. The
// stored text lists values joined with "," (with or without blanks); an
// allowed value that itself holds "," is matched whole, the longest allowed
// value first, so that it is not taken for two others.
std::vector<bool> SelectedValues(const K2Vector<PMString>& allowed, const PMString& stored);
}  // namespace QZCMDValueText
