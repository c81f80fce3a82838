/*
 * Carries one download's position from attempt to attempt. Learn combines an ended attempt's
 * record with the temporary file's size on disk, and Prepare copies offset, validator and length
 * into the next record.
 */
#include "QZDownloadResume.h"

#include <curl/curl.h>

#include <filesystem>
#include <system_error>

#include "TransferInfo.h"

void QZDownloadResume::Prepare(TransferInfo& record) const {
  if (at_ > 0) record.setResumeFrom(at_, validator_, fileLength_);
}

void QZDownloadResume::Learn(const TransferInfo& record, const std::string& temporaryPath) {
  const int32 result = record.transferResult();
  int64 next = 0;
  if (!record.isDone() && !record.isCancelled() && !record.diskFull() && record.hasFileIdentity() &&
      result != CURLE_RANGE_ERROR && result != CURLE_FILESIZE_EXCEEDED && result != CURLE_WRITE_ERROR) {
    std::error_code error;
    const auto held = std::filesystem::file_size(temporaryPath, error);
    // A size that cannot be read leaves next at 0, so the file starts over.
    if (!error) next = static_cast<int64>(held);
  }
  if (next > 0) {
    // A resumed reply that names no validator or length leaves the first
    // reply's in force.
    if (record.bodyOffset() == 0 || !record.validator().empty()) validator_ = record.validator();
    if (record.bodyOffset() == 0 || record.fileLength() >= 0) fileLength_ = record.fileLength();
    // With a length of 1000, 400 bytes held continue at 400, while 1000 or more leave no rest to
    // ask for and reset to 0.
    if (fileLength_ >= 0 && next >= fileLength_) next = 0;
  }
  at_ = next;
  if (at_ == 0) {
    validator_.clear();
    fileLength_ = -1;
  }
}
