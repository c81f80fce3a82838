/*
 * Keeps text as UTF-16 units and converts through HostStrings when UTF-8 comes in or goes out.
 */
#pragma once
#include <string>
#include <utility>

#include "PMString.h"

// Wide text as the XML DOM hands names and values out.
class WideString {
 public:
  WideString() = default;
  explicit WideString(std::u16string units) : text_(std::move(units)) {}
  explicit WideString(const PMString& s) : text_(s.GetUTF16()) {}
  explicit WideString(const char* utf8) : text_(HostStrings::Utf8ToUtf16(utf8)) {}
  const std::u16string& GetUTF16() const { return text_; }
  // Callable only on an rvalue, as in std::move(w).TakeUTF16(), since it moves the text out
  // instead of copying it.
  std::u16string TakeUTF16() && { return std::move(text_); }
  std::string GetUTF8String() const { return HostStrings::Utf16ToUtf8(text_); }
  // Counts UTF-16 units: a character beyond U+FFFF is a surrogate pair and counts as 2.
  int32 CharCount() const { return static_cast<int32>(text_.size()); }
  bool16 empty() const { return text_.empty(); }
  friend bool operator==(const WideString& a, const WideString& b) { return a.text_ == b.text_; }
  friend bool operator!=(const WideString& a, const WideString& b) { return a.text_ != b.text_; }

 private:
  std::u16string text_;
};
