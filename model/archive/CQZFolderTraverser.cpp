/*
 * Filters a folder walk by file name: the constructor compiles both wildcards through the setters,
 * and AcceptFile tests names against them. The error strings link the two, since a refused pattern
 * makes AcceptFile turn everything down.
 */
#include "CQZFolderTraverser.h"

CQZFolderTraverser::CQZFolderTraverser(const IDFile& folder, bool16 includeHidden, bool16 recursive,
                                       bool16 includeFolders, bool16 sorted, const PMString& includePattern,
                                       const PMString& excludePattern)
    : MFolderTraverser(folder, includeHidden, recursive, includeFolders, sorted) {
  // Compiled here, once, so that a bad pattern is known before the walk and
  // nothing can be thrown from inside it.
  CQZFolderTraverser::SetIncludePattern(includePattern);
  CQZFolderTraverser::SetExcludePattern(excludePattern);
}

bool16 CQZFolderTraverser::SetIncludePattern(const PMString& pattern) {
  includePattern_ = pattern;
  // PatternsValid judges by this string alone, so an old message left here could keep files
  // rejected after a valid pattern is set.
  includeError_ = PMString();
  return include_.SetPattern(pattern, &includeError_);
}

bool16 CQZFolderTraverser::SetExcludePattern(const PMString& pattern) {
  excludePattern_ = pattern;
  excludeError_ = PMString();
  return exclude_.SetPattern(pattern, &excludeError_);
}

bool16 CQZFolderTraverser::AcceptFile(const IDFile& file) {
  if (!PatternsValid()) return kFalse;
  if (include_.IsEmpty() && exclude_.IsEmpty()) return kTrue;
  const PMString name = file.GetFileName();
  if (!include_.IsEmpty()) {
    const QZWildcard::Match m = include_.Matches(name);
    // Stays set: neither setter clears it, even when the pattern changes.
    if (m == QZWildcard::Match::kGaveUp) matchFailed_ = kTrue;
    if (m != QZWildcard::Match::kYes) return kFalse;
  }
  if (!exclude_.IsEmpty()) {
    const QZWildcard::Match m = exclude_.Matches(name);
    if (m == QZWildcard::Match::kGaveUp) matchFailed_ = kTrue;
    // An undecided name might be an excluded one, so anything but a clear kNo drops the file.
    if (m != QZWildcard::Match::kNo) return kFalse;
  }
  return kTrue;
}
