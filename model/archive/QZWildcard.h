#pragma once
// File-name wildcards: "*" stands for any run of characters, "?" for one
// character, every other character for itself (brackets, braces, parentheses,
// "|", "+", "." and "\" included). Matching ignores the case of ASCII letters
// and covers the whole name.
#include <memory>
#include <string>

#include "PMString.h"

class QZWildcard {
 public:
  enum class Match { kNo, kYes, kGaveUp };

  // An empty wildcard: IsEmpty() is true and it is never matched against.
  QZWildcard() = default;

  // Compiles `pattern`. An empty pattern gives an empty wildcard. A pattern
  // that cannot stand for file names (it holds "/" or a NUL character, or is
  // longer than any name can be) or that cannot be compiled is refused:
  // false, with the reason in `error`, and the wildcard is left empty.
  bool16 SetPattern(const PMString& pattern, PMString* error);

  bool16 IsEmpty() const { return !compiled_; }
  const PMString& GetPattern() const { return pattern_; }

  // Matches a file name (without folder). kGaveUp when the matcher could not
  // decide within its limits, which callers treat as a failure, not as "no".
  Match Matches(const PMString& name) const;

  // The regular expression a pattern becomes (exposed for diagnostics).
  static std::string ToRegex(const std::string& utf8Pattern);

 private:
  struct Compiled;
  PMString pattern_;
  std::shared_ptr<const Compiled> compiled_;
};
