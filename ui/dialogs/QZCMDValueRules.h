#pragma once
// What the custom-metadata edit controls of the job-details dialog (and the
// detail pane's required-field checks) make of their widgets: which listed
// values a stored text selects, how chosen values are joined, whether a
// field is filled, and the date and time fields turned into milliseconds.
// Plain rules over values, so the controls stay thin.
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"

namespace QZCMDValueRules {

constexpr const char* kPeriodAMKey = "0x1aa100kQZUIPeriodAM_Key";
constexpr const char* kPeriodPMKey = "0x1aa100kQZUIPeriodPM_Key";

// A listed value is chosen when it is an item of the stored text, items
// split at "," and both sides stripped; exact and case-sensitive.
bool16 IsListedValueSelected(const PMString& listedValue, const PMString& storedText);
PMString Join(const K2Vector<PMString>& values, const char* separator);
// A nullable field is always valid; a required one once it has a value.
bool16 IsValid(bool16 nullable, const PMString& valueText);

// A number field's text: its decimal number, -1 when it holds none.
int32 ReadNumber(const PMString& text);
// 12-hour to 24-hour by the period key; other periods leave the hour.
int32 To24Hour(int32 hour, const PMString& period);
// The 12-hour form shown for a 24-hour hour.
int32 To12Hour(int32 hour24);

struct DateFields {
  int32 day = -1;
  int32 month = -1;
  int32 year = -1;
  int32 hour = -1;  // 12-hour clock, as shown
  int32 minute = -1;
  int32 second = -1;
  PMString period;  // the period key chosen, "" for none
};

// The value text of the fields: decimal milliseconds since 1970 (UTC), or
// "" when no valid day, no valid time or no period. With `fillEmpty` every
// empty field first takes today's or now's part (unless all are empty).
// A day past the month's end is lowered; `dayCorrected` says whether the
// day field is to show fields.day anew.
PMString BuildValueText(DateFields& fields, bool16 fillEmpty, bool16* dayCorrected = nullptr);
// Milliseconds since 1970 of a UTC calendar time.
int64 ToMilliseconds(int32 year, int32 month, int32 day, int32 hour, int32 minute, int32 second);
// The fields that show a stored time (a date outside 1600-2500 or no
// calendar date shows now).
DateFields FieldsOf(int64 milliseconds);

}  // namespace QZCMDValueRules
