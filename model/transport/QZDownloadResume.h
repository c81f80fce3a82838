#pragma once
// Where the next attempt of a download continues its temporary file: what
// the attempts before it left in the file and said of the file. Every
// download that is tried again asks for the rest of a file cut short with
// it, and fetches the file whole when the rest cannot be trusted.
#include <string>

#include "PMTypes.h"

class TransferInfo;

class QZDownloadResume {
 public:
  // Tells a new attempt's record (not yet queued) to continue the file,
  // when an earlier attempt left bytes to continue.
  void Prepare(TransferInfo& record) const;
  // Learns from an attempt that reached its final state: a body of the file
  // cut short (a 200 or a 206) left its first bytes in `temporaryPath`, and
  // the next attempt asks for the rest. Anything else (an error status, a
  // range that did not continue the file, a body past its limit, a file that
  // could not be written, a cancel) has the file fetched whole again.
  void Learn(const TransferInfo& record, const std::string& temporaryPath);
  // The byte the next attempt continues at (0: from the start).
  int64 At() const { return at_; }

 private:
  int64 at_ = 0;
  std::string validator_;
  int64 fileLength_ = -1;
};
