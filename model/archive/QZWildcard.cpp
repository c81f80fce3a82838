#include "QZWildcard.h"

#include <boost/regex.hpp>

#include <cstring>
#include <exception>

namespace {

// Longer than any file name a file system takes; a longer pattern is a mistake.
constexpr size_t kMaxPatternBytes = 1024;

// Characters with a meaning of their own in a Perl-syntax expression outside
// a character class. Only these are escaped: a backslash before another
// punctuation character ("\<", "\`") has a meaning of its own in Boost.Regex.
constexpr const char* kRegexSpecials = "\\^.$|()[]{}*+?";

}  // namespace

struct QZWildcard::Compiled {
  boost::regex expression;
};

std::string QZWildcard::ToRegex(const std::string& utf8Pattern) {
  std::string out;
  out.reserve(utf8Pattern.size() * 2);
  for (size_t i = 0; i < utf8Pattern.size(); ++i) {
    const char c = utf8Pattern[i];
    if (c == '*') {
      // A run of stars means what one does; keeping one keeps backtracking down.
      while (i + 1 < utf8Pattern.size() && utf8Pattern[i + 1] == '*') ++i;
      out += ".*";
    } else if (c == '?') {
      out += '.';
    } else if (c != '\0' && std::strchr(kRegexSpecials, c) != nullptr) {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out;
}

bool16 QZWildcard::SetPattern(const PMString& pattern, PMString* error) {
  pattern_ = PMString();
  compiled_.reset();
  const std::string utf8 = pattern.GetPlatformString();
  if (utf8.empty()) return kTrue;

  const auto refuse = [&](const std::string& reason) {
    if (error) *error = PMString("wildcard pattern \"" + utf8 + "\" refused: " + reason);
    return kFalse;
  };
  if (utf8.size() > kMaxPatternBytes) return refuse("longer than any file name");
  if (utf8.find('\0') != std::string::npos) return refuse("it holds a NUL character");
  if (utf8.find('/') != std::string::npos) return refuse("patterns match file names, which hold no \"/\"");

  try {
    auto compiled = std::make_shared<Compiled>();
    compiled->expression.assign(ToRegex(utf8),
                                boost::regex::perl | boost::regex::icase | boost::regex::mod_s);
    compiled_ = std::move(compiled);
  } catch (const std::exception& e) {
    return refuse(std::string("it does not compile: ") + e.what());
  }
  pattern_ = pattern;
  return kTrue;
}

QZWildcard::Match QZWildcard::Matches(const PMString& name) const {
  if (!compiled_) return Match::kNo;
  try {
    return boost::regex_match(name.GetPlatformString(), compiled_->expression) ? Match::kYes : Match::kNo;
  } catch (const std::exception&) {
    // Boost gives up on expressions whose matching would take too long; that
    // must not escape from a traversal callback.
    return Match::kGaveUp;
  }
}
