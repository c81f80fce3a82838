/*
 * Converts between stored custom metadata texts and the parts an editor shows, keeping no state
 * between calls. ReadDate fills the empty parts, converts the hour, checks the result and only
 * then counts milliseconds, so an empty text is its sign of failure. SelectedValues cuts stored
 * and allowed texts with the same helper, Items, so blanks around a comma matter on neither side.
 */
#include "QZCMDValueText.h"

#include <algorithm>

#include "CJobsUIUtils.h"
#include "QZUIUtils.h"

namespace QZCMDValueText {
const char* const kPeriodAMKey = "0x1aa100kQZUIPeriodAM_Key";
const char* const kPeriodPMKey = "0x1aa100kQZUIPeriodPM_Key";

namespace {
// Days since 1970-01-01 of a proleptic Gregorian date.
int64 DaysFromCivil(int64 y, int64 m, int64 d) {
  // Years are counted from March, which puts the leap day at the end. For 1970-01-01 this gives y
  // = 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 - 719468 is 0.
  y -= m <= 2;
  // Division truncates toward zero, so negative years are shifted by 399 first to round down.
  const int64 era = (y >= 0 ? y : y - 399) / 400;
  const int64 yoe = y - era * 400;
  const int64 doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64 doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The items of a text joined with ",", each trimmed.
std::vector<PMString> Items(const PMString& text) {
  std::vector<PMString> items;
  std::u16string item;
  auto push = [&] {
    PMString trimmed(item);
    trimmed.StripWhiteSpace(PMString::kStripBoth);
    items.push_back(trimmed);
    item.clear();
  };
  for (char16_t c : text.GetUTF16()) {
    if (c == u',') push();
    else item.push_back(c);
  }
  // The last item has no comma after it. An empty text thus gives one empty item, and the result
  // is never an empty list.
  push();
  return items;
}
}  // namespace

int32 To12Hour(int32 hour24) {
  if (hour24 == 0) return 12;
  return hour24 > 12 ? hour24 - 12 : hour24;
}

const char* PeriodKey(int32 hour24) { return hour24 > 11 ? kPeriodPMKey : kPeriodAMKey; }

int32 To24Hour(int32 hour12, const PMString& periodKey) {
  // One conversion for every date editor: the detail pane and the dialogs
  // must read the same hour from the same entries.
  return CJobsUIUtils::ConvertTo24Hour(hour12, periodKey);
}

PMString ReadDate(int32 day, int32 month, int32 year, int32 hour12, int32 minute, int32 second, PMString period) {
  // The parameters are copies, so filling them does not reach the caller. It must precede the
  // hour's conversion, which needs both hour and period.
  QZUIUtils::SetDefaultDateTimeValuesIfEmpty(day, month, year, hour12, minute, second, period);
  const int32 hour = To24Hour(hour12, period);
  if (period.IsEmpty() || !QZUIUtils::IsValidDate(year, month, day) || !QZUIUtils::IsValidTime(hour, minute, second))
    return PMString();
  // The day count is 64-bit and carries the whole product with it. 1970-01-02 at 01:00:00 gives
  // (24 + 1) * 3600 * 1000 = 90000000; no time zone shift is applied.
  const int64 ms = (((DaysFromCivil(year, month, day) * 24 + hour) * 60 + minute) * 60 + second) * 1000;
  PMString text;
  text.AppendNumber(ms);
  text.SetTranslatable(kFalse);
  return text;
}

// The result runs parallel to allowed. With "a", "b" and "a,b" allowed, a stored "a, b" selects
// only the third.
std::vector<bool> SelectedValues(const K2Vector<PMString>& allowed, const PMString& stored) {
  std::vector<bool> selected(allowed.size(), false);
  if (stored.IsEmpty()) return selected;
  const std::vector<PMString> storedItems = Items(stored);
  std::vector<std::vector<PMString>> allowedItems;
  for (const PMString& value : allowed) allowedItems.push_back(Items(value));
  // The allowed values, most items first.
  std::vector<size_t> order(allowed.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Stable, so among values with equally many items the earlier allowed one is tried first and
  // wins if they are duplicates.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return allowedItems[a].size() > allowedItems[b].size(); });
  for (size_t at = 0; at < storedItems.size();) {
    // A stored item that matches no allowed value is stepped over alone, and the search goes on
    // behind it.
    size_t taken = 1;
    for (size_t i : order) {
      const std::vector<PMString>& items = allowedItems[i];
      // Must come before std::equal, which would otherwise read past the end of storedItems.
      if (at + items.size() > storedItems.size()) continue;
      if (std::equal(items.begin(), items.end(), storedItems.begin() + at)) {
        selected[i] = true;
        taken = items.size();
        break;
      }
    }
    at += taken;
  }
  return selected;
}
}  // namespace QZCMDValueText
