#pragma once
// The host's string: UTF-16 code units inside. Byte strings handed in and out
// are UTF-8, which is also this host's platform encoding.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "PMReal.h"
#include "PMTypes.h"

class WideString;

class PMString {
 public:
  enum TranslationFlag { kTranslateDuringCall, kDontTranslateDuringCall };
  enum StripType { kStripLeading = 1, kStripTrailing = 2, kStripBoth = 3 };

  PMString() = default;
  PMString(const char* utf8);  // NOLINT: implicit, as host code composes with literals
  PMString(const char* utf8, TranslationFlag flag);
  PMString(const std::string& utf8);  // NOLINT
  explicit PMString(std::string_view utf8);
  // A text from outside (a server reply, a path) that is never to be
  // translated.
  static PMString Verbatim(std::string_view utf8);
  explicit PMString(std::u16string units) : text_(std::move(units)) {}
  PMString(const WideString& wide);  // NOLINT
  // Takes the units of a temporary (a DOM name or value) without copying them.
  PMString(WideString&& wide);  // NOLINT

  // --- conversions ---
  std::string GetUTF8String() const;
  std::string GetPlatformString() const { return GetUTF8String(); }
  const std::u16string& GetUTF16() const { return text_; }
  WideString GetWideString() const;
  // Replaces the content by the UTF-8 bytes given (invalid sequences become U+FFFD).
  void SetUTF8String(std::string_view utf8);
  void SetString(const PMString& other) { *this = other; }

  // --- size and access ---
  int32 CharCount() const { return static_cast<int32>(text_.size()); }
  int32 NumUTF16TextChars() const { return CharCount(); }
  bool16 IsEmpty() const { return text_.empty(); }
  void clear() { text_.clear(); }
  void Clear() { text_.clear(); }
  textchar operator[](int32 i) const { return text_[static_cast<size_t>(i)]; }

  // --- building ---
  PMString& Append(const PMString& s) { text_ += s.text_; return *this; }
  PMString& Append(const char* utf8);
  PMString& Append(textchar c) { text_.push_back(c); return *this; }
  PMString& operator+=(const PMString& s) { return Append(s); }
  PMString& operator+=(const char* utf8) { return Append(utf8); }
  PMString& operator+=(textchar c) { return Append(c); }
  void AppendNumber(int32 n);
  void AppendNumber(int64 n);
  // Appends a real. `digits` < 0 writes the shortest text that reads back as
  // the same value; otherwise that many digits after the point. With
  // `forceDigits` the digits are kept even when zero; with `stripZeros`
  // trailing zeros of the fraction (and a bare point) are removed.
  void AppendNumber(const PMReal& value, int32 digits, bool16 forceDigits, bool16 stripZeros);
  void Insert(const PMString& s, int32 pos);
  void Remove(int32 pos, int32 count = 1);
  void Truncate(int32 count);
  void StripWhiteSpace(StripType type = kStripBoth);
  void ToLower();
  void ToUpper();

  // --- reading numbers (no error output unless asked) ---
  // Reads an optional sign and decimal digits after leading white space;
  // 0 when there is no number (err set to 1 then).
  int32 GetAsNumber(int32* err = nullptr) const;
  double GetAsDouble(int32* err = nullptr) const;

  // --- searching ---
  // Index of `s` at or after `start`, -1 when absent.
  int32 IndexOfString(const PMString& s, int32 start = 0) const;
  int32 IndexOfCharacter(textchar c, int32 start = 0) const;
  int32 LastIndexOfString(const PMString& s) const;
  bool16 Contains(const PMString& s) const { return IndexOfString(s) >= 0; }
  bool16 BeginsWith(const PMString& s) const;
  bool16 EndsWith(const PMString& s) const;
  PMString Substring(int32 pos, int32 count = -1) const;
  // The item `n` (1-based) of the text split at `delimiter`; nullptr when there
  // are fewer items.
  std::unique_ptr<PMString> GetItem(const PMString& delimiter, int32 n) const;

  // --- comparing ---
  bool16 IsEqual(const PMString& other, bool16 caseSensitive = kTrue) const;
  // Three-way: <0, 0, >0.
  int32 Compare(bool16 caseSensitive, const PMString& other) const;
  friend bool operator==(const PMString& a, const PMString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const PMString& a, const PMString& b) { return a.text_ != b.text_; }
  friend bool operator<(const PMString& a, const PMString& b) { return a.text_ < b.text_; }
  friend bool operator==(const PMString& a, const char* b) { return a == PMString(b); }
  friend bool operator!=(const PMString& a, const char* b) { return !(a == b); }
  friend PMString operator+(PMString a, const PMString& b) { return a.Append(b); }

  // --- translation through the plug-ins' string tables ---
  void SetTranslatable(bool16 t) { translatable_ = t; }
  bool16 GetTranslatable() const { return translatable_; }
  void SetTranslated() { translated_ = kTrue; }
  bool16 HasTranslated() const { return translated_; }
  // Replaces a string key by its text; a text that is no key stays as it is.
  void Translate();

 private:
  std::u16string text_;
  bool16 translatable_ = kTrue;
  bool16 translated_ = kFalse;
};

namespace std {
template <>
struct hash<PMString> {
  size_t operator()(const PMString& s) const noexcept { return hash<u16string>()(s.GetUTF16()); }
};
}  // namespace std

namespace HostStrings {
// String tables: key -> text. Keys of both plug-ins begin with their ID range
// ("0x1a4f00k…", "0x1aa100k…").
void AddTranslation(const std::string& key, const std::string& text);
// The text of a key, or the key itself when no table has it.
PMString Translate(const PMString& key);

// UTF conversions used across the host layer.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
}  // namespace HostStrings
