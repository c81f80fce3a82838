#pragma once
// The host's resource address (file URIs, weblink addresses), held as its
// UTF-8 text: "scheme://authority/path". File URIs carry an absolute path,
// percent-encoded, with an empty authority ("file:///work/a%20b.indd").
#include <string>

class IDFile;

class URI {
 public:
  URI() = default;
  explicit URI(std::string utf8) : text_(std::move(utf8)) {}
  // The file URI of an absolute path; the empty URI for a relative one.
  static URI FromFile(const IDFile& file);
  const std::string& GetURI() const { return text_; }
  bool IsEmpty() const { return text_.empty(); }
  // Whether the text has a scheme (letters, digits, "+", "-", "." after a
  // first letter) followed by "://".
  bool IsValid() const;
  // The scheme in lower case ("file"); "" when not valid.
  std::string GetScheme() const;
  // The text between "://" and the next "/" (raw); "" when not valid.
  std::string GetAuthority() const;
  // The path from the "/" after the authority on, percent-decoded; "" when
  // not valid or there is none.
  std::string GetPath() const;
  friend bool operator==(const URI& a, const URI& b) { return a.text_ == b.text_; }
  friend bool operator!=(const URI& a, const URI& b) { return !(a == b); }

 private:
  std::string text_;
};
