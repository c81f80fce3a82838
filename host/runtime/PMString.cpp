#include "PMString.h"

#include "HostStringTables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <mutex>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "WideString.h"

namespace {

bool IsWhite(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' ||
         c == 0x00A0 || c == 0x3000 || (c >= 0x2000 && c <= 0x200B);
}

// Simple case mapping over the scripts our texts use: ASCII, Latin-1,
// Latin Extended-A (pairs), Greek and Cyrillic.
char16_t FoldLower(char16_t c) {
  if (c < 0x80) return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
  if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 32);
  if (c == 0x178) return 0xFF;  // the one Latin-1 lower case letter whose capital lies outside it
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
    bool evenUpper = (c < 0x138) || (c > 0x148 && c < 0x178);
    if (evenUpper) return (c % 2 == 0) ? char16_t(c + 1) : c;
    return (c % 2 == 1) ? char16_t(c + 1) : c;
  }
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return char16_t(c + 37);
  if (c == 0x38C) return 0x3CC;
  if (c == 0x38E || c == 0x38F) return char16_t(c + 63);
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return char16_t(c + 32);
  if (c >= 0x410 && c <= 0x42F) return char16_t(c + 32);
  if (c >= 0x400 && c <= 0x40F) return char16_t(c + 80);
  return c;
}

char16_t FoldUpper(char16_t c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 32);
  if (c == 0xFF) return 0x178;
  if (c >= 0x100 && c <= 0x17F) {
    // Upper of a pair is the one below when folding it down gives c.
    if (c > 0x100 && FoldLower(char16_t(c - 1)) == c) return char16_t(c - 1);
    return c;
  }
  if (c == 0x3AC) return 0x386;
  if (c >= 0x3AD && c <= 0x3AF) return char16_t(c - 37);
  if (c == 0x3CC) return 0x38C;
  if (c == 0x3CD || c == 0x3CE) return char16_t(c - 63);
  if (c == 0x3C2) return 0x3A3;  // final sigma
  if (c >= 0x3B1 && c <= 0x3CB) return char16_t(c - 32);
  if (c >= 0x430 && c <= 0x44F) return char16_t(c - 32);
  if (c >= 0x450 && c <= 0x45F) return char16_t(c - 80);
  return c;
}

struct StringTable {
  std::mutex mutex;
  std::unordered_map<std::string, std::string> texts;
};
StringTable& Table() {
  static StringTable* table = new StringTable;
  return *table;
}

}  // namespace

namespace HostStrings {

// Most text is ASCII (server replies, IDs, field values): runs of it are
// widened eight bytes at a time, and the rest is decoded one sequence at a
// time into a string of the largest size it can take (one unit per byte),
// cut to the size reached at the end.
std::u16string Utf8ToUtf16(std::string_view in) {
  const size_t n = in.size();
  // A short text of ASCII only (an ID, a name, a number, most values of a
  // server reply) is widened straight into a string of its size, with no
  // room zeroed first and none given back after.
  if (n <= 64) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
    unsigned char any = 0;
    for (size_t i = 0; i < n; ++i) any |= bytes[i];
    if (any < 0x80) return std::u16string(bytes, bytes + n);
  }
  std::u16string out(n, u'\0');
  char16_t* const begin = out.data();
  char16_t* to = begin;
  const auto* bytes = reinterpret_cast<const unsigned char*>(in.data());
  size_t i = 0;
  while (i < n) {
    while (i + 8 <= n) {
      uint64 block;
      std::memcpy(&block, bytes + i, sizeof block);
      if (block & 0x8080808080808080ull) break;
      for (int k = 0; k < 8; ++k) to[k] = bytes[i + static_cast<size_t>(k)];
      to += 8;
      i += 8;
    }
    if (i >= n) break;
    const unsigned char c = bytes[i];
    if (c < 0x80) {
      *to++ = c;
      ++i;
      continue;
    }
    uint32 cp = 0;
    int extra = 0;
    uint32 min = 0;
    if ((c & 0xE0) == 0xC0) { cp = c & 0x1F; extra = 1; min = 0x80; }
    else if ((c & 0xF0) == 0xE0) { cp = c & 0x0F; extra = 2; min = 0x800; }
    else if ((c & 0xF8) == 0xF0) { cp = c & 0x07; extra = 3; min = 0x10000; }
    else { *to++ = 0xFFFD; ++i; continue; }
    bool ok = true;
    for (int k = 1; k <= extra; ++k) {
      if (i + static_cast<size_t>(k) >= n) { ok = false; break; }
      const unsigned char cc = bytes[i + static_cast<size_t>(k)];
      if ((cc & 0xC0) != 0x80) { ok = false; break; }
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      *to++ = 0xFFFD;
      ++i;
      continue;
    }
    i += static_cast<size_t>(extra) + 1;
    // A four-byte sequence gives two units: never more units than bytes.
    if (cp >= 0x10000) {
      cp -= 0x10000;
      *to++ = static_cast<char16_t>(0xD800 + (cp >> 10));
      *to++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      *to++ = static_cast<char16_t>(cp);
    }
  }
  out.resize(static_cast<size_t>(to - begin));
  return out;
}

namespace {

bool IsHighSurrogate(uint32 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(uint32 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

namespace {

// Whether the eight units from `at` are all ASCII.
bool AsciiBlock(const char16_t* at) {
  uint32 any = 0;
  for (int k = 0; k < 8; ++k) any |= at[k];
  return any < 0x80;
}

// Whether the sixteen units from `at` are all ASCII; when they are and `to`
// is given, they are narrowed into it. A whole server reply is converted in
// one go, so its ASCII runs take one vector step per sixteen units where the
// platform has them.
bool AsciiRun16(const char16_t* at, char* to) {
#if defined(__SSE2__)
  const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 8));
  const __m128i above = _mm_and_si128(_mm_or_si128(low, high), _mm_set1_epi16(static_cast<short>(0xFF80)));
  if (_mm_movemask_epi8(_mm_cmpeq_epi16(above, _mm_setzero_si128())) != 0xFFFF) return false;
  if (to) _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_packus_epi16(low, high));
  return true;
#else
  if (!AsciiBlock(at) || !AsciiBlock(at + 8)) return false;
  if (to)
    for (int k = 0; k < 16; ++k) to[k] = static_cast<char>(at[k]);
  return true;
#endif
}

}  // namespace

// Two passes, the size first: long texts (whole server replies) are mostly
// ASCII, and one byte stored per unit into a string of the final size
// costs a fraction of growing the string a byte at a time. Runs of ASCII go
// sixteen (or eight) units at a time in both passes.
std::string Utf16ToUtf8(std::u16string_view in) {
  const size_t count = in.size();
  const char16_t* const units = in.data();
  size_t bytes = 0;
  for (size_t i = 0; i < count;) {
    if (i + 16 <= count && AsciiRun16(units + i, nullptr)) {
      bytes += 16;
      i += 16;
      continue;
    }
    if (i + 8 <= count && AsciiBlock(units + i)) {
      bytes += 8;
      i += 8;
      continue;
    }
    const uint32 unit = units[i];
    if (unit < 0x80) {
      bytes += 1;
    } else if (unit < 0x800) {
      bytes += 2;
    } else if (IsHighSurrogate(unit) && i + 1 < count && IsLowSurrogate(units[i + 1])) {
      bytes += 4;
      ++i;
    } else {
      bytes += 3;  // the rest of the plane, and a lone surrogate as U+FFFD
    }
    ++i;
  }
  // Written through a small buffer appended to a string of the final size:
  // zeroing the string first would write every byte of a long text twice.
  std::string out;
  out.reserve(bytes);
  constexpr size_t kChunk = 16 * 1024;
  char chunk[kChunk];
  for (size_t i = 0; i < count;) {
    char* to = chunk;
    // Room for a block of sixteen or one sequence of up to four bytes.
    char* const full = chunk + kChunk - 16;
    while (i < count && to <= full) {
      if (i + 16 <= count && AsciiRun16(units + i, to)) {
        to += 16;
        i += 16;
        continue;
      }
      if (i + 8 <= count && AsciiBlock(units + i)) {
        for (int k = 0; k < 8; ++k) to[k] = static_cast<char>(units[i + static_cast<size_t>(k)]);
        to += 8;
        i += 8;
        continue;
      }
      uint32 cp = units[i++];
      if (cp < 0x80) {
        *to++ = static_cast<char>(cp);
        continue;
      }
      if (IsHighSurrogate(cp) && i < count && IsLowSurrogate(units[i])) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (units[i] - 0xDC00);
        ++i;
      } else if (cp >= 0xD800 && cp <= 0xDFFF) {
        cp = 0xFFFD;  // lone surrogate
      }
      if (cp < 0x800) {
        *to++ = static_cast<char>(0xC0 | (cp >> 6));
        *to++ = static_cast<char>(0x80 | (cp & 0x3F));
      } else if (cp < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (cp >> 12));
        *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (cp & 0x3F));
      } else {
        *to++ = static_cast<char>(0xF0 | (cp >> 18));
        *to++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        *to++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (cp & 0x3F));
      }
    }
    out.append(chunk, static_cast<size_t>(to - chunk));
  }
  return out;
}

void AddTranslation(const std::string& key, const std::string& text) {
  StringTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.texts[key] = text;
}

PMString Translate(const PMString& key) {
  StringTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.texts.find(key.GetUTF8String());
  return it == t.texts.end() ? key : PMString(it->second);
}

struct TablesCopy {
  std::unordered_map<std::string, std::string> texts;
};

std::shared_ptr<const TablesCopy> CopyTables() {
  StringTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return std::make_shared<const TablesCopy>(TablesCopy{t.texts});
}

void RestoreTables(const TablesCopy& copy) {
  StringTable& t = Table();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.texts = copy.texts;
}

}  // namespace HostStrings

PMString::PMString(const char* utf8) : text_(utf8 ? HostStrings::Utf8ToUtf16(utf8) : std::u16string()) {}

PMString::PMString(const char* utf8, TranslationFlag flag) : PMString(utf8) {
  if (flag == kTranslateDuringCall) Translate();
}

PMString::PMString(const std::string& utf8) : text_(HostStrings::Utf8ToUtf16(utf8)) {}
PMString::PMString(std::string_view utf8) : text_(HostStrings::Utf8ToUtf16(utf8)) {}

PMString PMString::Verbatim(std::string_view utf8) {
  PMString text(utf8);
  text.SetTranslatable(kFalse);
  return text;
}
PMString::PMString(const WideString& wide) : text_(wide.GetUTF16()) {}
PMString::PMString(WideString&& wide) : text_(std::move(wide).TakeUTF16()) {}

std::string PMString::GetUTF8String() const { return HostStrings::Utf16ToUtf8(text_); }
WideString PMString::GetWideString() const { return WideString(text_); }
void PMString::SetUTF8String(std::string_view utf8) { text_ = HostStrings::Utf8ToUtf16(utf8); }

PMString& PMString::Append(const char* utf8) {
  if (utf8) text_ += HostStrings::Utf8ToUtf16(utf8);
  return *this;
}

void PMString::AppendNumber(int32 n) { AppendNumber(static_cast<int64>(n)); }

void PMString::AppendNumber(int64 n) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, n);
  text_.append(buf, res.ptr);
}

void PMString::AppendNumber(const PMReal& value, int32 digits, bool16 forceDigits, bool16 stripZeros) {
  double v = value.GetValue();
  std::string s;
  if (!std::isfinite(v)) {
    s = std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
  } else if (digits < 0) {
    // Shortest text that reads back as the value, always positional: an
    // exponent ("1e+05") would break callers that append ".0" or send the
    // number on as plain digits. The largest double needs 309 digits.
    char buf[400];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    s.assign(buf, res.ptr);
  } else {
    // Beyond this a double holds no further information.
    digits = std::min<int32>(digits, 340);
    // As "%.*f" writes it in the C locale, without formatting twice (a jobs
    // panel writes a size this way in every row) and with a point whatever
    // the process's locale says.
    char buf[720];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, static_cast<int>(digits));
    s.assign(buf, res.ptr);
    size_t point = s.find('.');
    if (point != std::string::npos && !forceDigits) {
      bool allZero = s.find_first_not_of('0', point + 1) == std::string::npos;
      if (stripZeros) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
      } else if (allZero) {
        s.erase(point);
      }
    }
  }
  // Rounding can leave a sign on zero ("-0", "-0.00").
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("0.", 1) == std::string::npos) s.erase(0, 1);
  text_.append(s.begin(), s.end());
}

void PMString::Insert(const PMString& s, int32 pos) {
  if (pos < 0) pos = 0;
  if (pos > CharCount()) pos = CharCount();
  text_.insert(static_cast<size_t>(pos), s.text_);
}

void PMString::Remove(int32 pos, int32 count) {
  if (pos < 0 || pos >= CharCount() || count <= 0) return;
  text_.erase(static_cast<size_t>(pos), static_cast<size_t>(count));
}

void PMString::Truncate(int32 count) {
  if (count <= 0) return;
  if (count >= CharCount()) text_.clear();
  else text_.resize(text_.size() - static_cast<size_t>(count));
}

void PMString::StripWhiteSpace(StripType type) {
  size_t b = 0, e = text_.size();
  if (type & kStripLeading)
    while (b < e && IsWhite(text_[b])) ++b;
  if (type & kStripTrailing)
    while (e > b && IsWhite(text_[e - 1])) --e;
  text_ = text_.substr(b, e - b);
}

void PMString::ToLower() {
  for (auto& c : text_) c = FoldLower(c);
}

void PMString::ToUpper() {
  for (auto& c : text_) c = FoldUpper(c);
}

int32 PMString::GetAsNumber(int32* err) const {
  size_t i = 0;
  while (i < text_.size() && IsWhite(text_[i])) ++i;
  bool neg = false;
  if (i < text_.size() && (text_[i] == u'-' || text_[i] == u'+')) neg = text_[i++] == u'-';
  int64 v = 0;
  size_t start = i;
  for (; i < text_.size() && text_[i] >= u'0' && text_[i] <= u'9'; ++i) {
    if (v < 10000000000LL) v = v * 10 + (text_[i] - u'0');
  }
  if (i == start) {
    if (err) *err = 1;
    return 0;
  }
  if (err) *err = 0;
  if (neg) v = -v;
  if (v > INT32_MAX) v = INT32_MAX;
  if (v < INT32_MIN) v = INT32_MIN;
  return static_cast<int32>(v);
}

double PMString::GetAsDouble(int32* err) const {
  size_t i = 0;
  while (i < text_.size() && IsWhite(text_[i])) ++i;
  // One sign only: from_chars would take a "-" after a "+" as the number's own.
  bool negative = false;
  if (i < text_.size() && (text_[i] == u'+' || text_[i] == u'-')) negative = text_[i++] == u'-';
  std::string s = HostStrings::Utf16ToUtf8(std::u16string_view(text_).substr(i));
  double v = 0;
  auto res = s.empty() || s[0] == '+' || s[0] == '-' ? std::from_chars_result{s.data(), std::errc::invalid_argument}
                                                      : std::from_chars(s.data(), s.data() + s.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Too large for a double reads as infinity, too small as zero, as strtod
    // does; in the C locale, as from_chars reads.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    v = strtod_l(s.c_str(), nullptr, cLocale);
  } else if (res.ec != std::errc()) {
    if (err) *err = 1;
    return 0;
  }
  if (err) *err = 0;
  return negative ? -v : v;
}

int32 PMString::IndexOfString(const PMString& s, int32 start) const {
  if (start < 0) start = 0;
  if (start > CharCount()) return -1;
  size_t at = text_.find(s.text_, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int32>(at);
}

int32 PMString::IndexOfCharacter(textchar c, int32 start) const {
  if (start < 0) start = 0;
  size_t at = text_.find(c, static_cast<size_t>(start));
  return at == std::u16string::npos ? -1 : static_cast<int32>(at);
}

int32 PMString::LastIndexOfString(const PMString& s) const {
  size_t at = text_.rfind(s.text_);
  return at == std::u16string::npos ? -1 : static_cast<int32>(at);
}

bool16 PMString::BeginsWith(const PMString& s) const {
  return text_.compare(0, s.text_.size(), s.text_) == 0 && text_.size() >= s.text_.size();
}

bool16 PMString::EndsWith(const PMString& s) const {
  return text_.size() >= s.text_.size() &&
         text_.compare(text_.size() - s.text_.size(), s.text_.size(), s.text_) == 0;
}

PMString PMString::Substring(int32 pos, int32 count) const {
  if (pos < 0) pos = 0;
  if (pos >= CharCount()) return PMString();
  size_t n = count < 0 ? std::u16string::npos : static_cast<size_t>(count);
  return PMString(text_.substr(static_cast<size_t>(pos), n));
}

std::unique_ptr<PMString> PMString::GetItem(const PMString& delimiter, int32 n) const {
  if (n < 1 || delimiter.IsEmpty()) return nullptr;
  size_t begin = 0;
  for (int32 item = 1;; ++item) {
    size_t end = text_.find(delimiter.text_, begin);
    if (item == n)
      return std::make_unique<PMString>(text_.substr(begin, end == std::u16string::npos ? std::u16string::npos : end - begin));
    if (end == std::u16string::npos) return nullptr;
    begin = end + delimiter.text_.size();
  }
}

bool16 PMString::IsEqual(const PMString& other, bool16 caseSensitive) const {
  return Compare(caseSensitive, other) == 0;
}

int32 PMString::Compare(bool16 caseSensitive, const PMString& other) const {
  const size_t n = std::min(text_.size(), other.text_.size());
  for (size_t i = 0; i < n; ++i) {
    char16_t a = text_[i], b = other.text_[i];
    if (!caseSensitive) { a = FoldLower(a); b = FoldLower(b); }
    if (a != b) return a < b ? -1 : 1;
  }
  if (text_.size() == other.text_.size()) return 0;
  return text_.size() < other.text_.size() ? -1 : 1;
}

void PMString::Translate() {
  if (!translatable_ || translated_) return;
  PMString t = HostStrings::Translate(*this);
  text_ = t.text_;
  translated_ = kTrue;
}
