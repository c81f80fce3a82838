#pragma once
// The host's resource address (file URIs, weblink addresses), held as its
// UTF-8 text.
#include <string>

class URI {
 public:
  URI() = default;
  explicit URI(std::string utf8) : text_(std::move(utf8)) {}
  const std::string& GetURI() const { return text_; }
  bool IsEmpty() const { return text_.empty(); }
  friend bool operator==(const URI& a, const URI& b) { return a.text_ == b.text_; }
  friend bool operator!=(const URI& a, const URI& b) { return !(a == b); }

 private:
  std::string text_;
};
