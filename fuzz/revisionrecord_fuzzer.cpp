// Arbitrary bytes as the revision record kept beside a working copy
// (".NAME.qzrevision"), read from disk as the check-out, the open and the
// check-in read it (CJobFileManager::ReadCopyRevision), and as text
// (ParseCopyRevision).
//
// Checked: a record read is either none (its revision unknown), a copy
// restored from the cache, or a revision the server could hold (1 and up,
// within a job's revision numbers), with the copy's bytes either both
// known (count and digest) or neither; reading the file gives what reading
// its text gives; and a record written (FormatCopyRevision) reads back as
// itself. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "FuzzSession.h"
#include "PMString.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "revisionrecord_fuzzer: %s: \"%s\"\n", what, text.c_str());
  std::fflush(stderr);
  std::abort();
}

bool Same(const CJobFileManager::CopyRevision& a, const CJobFileManager::CopyRevision& b) {
  return a.known == b.known && a.fromCache == b.fromCache && a.number == b.number && a.fileID == b.fileID &&
         a.size == b.size && a.digest == b.digest;
}

void ExpectSound(const CJobFileManager::CopyRevision& record, const std::string& text) {
  if (!record.known) {
    if (!Same(record, CJobFileManager::CopyRevision())) Fail("a record of no revision keeps some of its fields", text);
    return;
  }
  if (record.fromCache) {
    if (record.number != 0 || record.size != -1) Fail("a record of the cache names a revision", text);
    return;
  }
  if (record.number <= 0) Fail("a record names a revision the server could not hold", text);
  if (record.size < -1 || (record.size == -1 && record.digest != 0)) Fail("a record keeps half of the bytes", text);
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-revisionrecord-fuzzer");
  static const std::string* folder = new std::string(qzfuzz::PrivateFolder("qz-revisionrecord-files"));
  const std::string text(reinterpret_cast<const char*>(data), size);

  const CJobFileManager::CopyRevision parsed = CJobFileManager::ParseCopyRevision(text);
  ExpectSound(parsed, text);
  if (!Same(CJobFileManager::ParseCopyRevision(CJobFileManager::FormatCopyRevision(parsed)), parsed))
    Fail("a record written does not read back as itself", text);

  // The same bytes as the record beside a copy. The reader takes the first
  // few kilobytes; the inputs stay within them.
  const PMString copy(*folder + "/city spread.indd");
  const PMString recordPath = CJobFileManager::GetRevisionRecordPath(copy);
  std::FILE* stream = std::fopen(recordPath.GetUTF8String().c_str(), "wb");
  if (!stream) Fail("the record cannot be written", recordPath.GetUTF8String());
  if (size > 0 && std::fwrite(data, 1, size, stream) != size) Fail("the record cannot be written", text);
  std::fclose(stream);
  const CJobFileManager::CopyRevision read = CJobFileManager::ReadCopyRevision(copy);
  if (size <= 4096 && !Same(read, parsed)) Fail("the record read from disk is not its text read", text);
  ExpectSound(read, text);
  return 0;
}
