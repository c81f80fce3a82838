#pragma once
// Walks a folder through the host's traverser and yields only the files whose
// names match the include wildcard and do not match the exclude wildcard.
#include "IDFile.h"
#include "MFolderTraverser.h"
#include "PMString.h"
#include "QZWildcard.h"

class CQZFolderTraverser : public MFolderTraverser {
 public:
  CQZFolderTraverser(const IDFile& folder, bool16 includeHidden, bool16 recursive, bool16 includeFolders,
                     bool16 sorted, const PMString& includePattern, const PMString& excludePattern);

  // With no patterns every file is accepted; otherwise a file is accepted when
  // its name (without folder) matches the include pattern, if there is one,
  // and does not match the exclude pattern, if there is one. A name the
  // matcher gives up on is not accepted and marks the walk as failed.
  bool16 AcceptFile(const IDFile& file) override;

  // Store and compile a pattern; false when it is refused (see QZWildcard),
  // after which the traverser accepts nothing until a valid one is set.
  virtual bool16 SetIncludePattern(const PMString& pattern);
  virtual bool16 SetExcludePattern(const PMString& pattern);

  // Whether both patterns were accepted, and if not, why.
  bool16 PatternsValid() const { return includeError_.IsEmpty() && excludeError_.IsEmpty(); }
  PMString GetPatternError() const { return includeError_.IsEmpty() ? excludeError_ : includeError_; }
  // Whether some name could not be judged during the walk (so a listing
  // built from it may lack files).
  bool16 HadMatchFailure() const { return matchFailed_; }

 private:
  PMString includePattern_;
  PMString excludePattern_;
  QZWildcard include_;
  QZWildcard exclude_;
  PMString includeError_;
  PMString excludeError_;
  bool16 matchFailed_ = kFalse;
};
