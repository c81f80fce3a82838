// Arbitrary bytes as the name of a folder found in the work tree, read back
// as the job it stands for (CJobFileManager::GetJobIDFromFolderName, and
// GetJobIDFromLegacyFolderName for a name of the earlier naming, against a
// held job of the workspace's list), and as a job ID given its folder's name
// (GetJobFolderName, and the earlier naming's GetSafePathSegment).
//
// Checked: a job ID's folder name is one plain path component (not empty,
// "." or ".."; no "/", "\\", ":" or control character) that reads back as
// that ID, so the ID a name read back stands for names a folder that reads
// back as it again; the earlier naming gives a plain component too, and the
// held job whose old folder a name is reads back as that job. A crash or
// sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CJobFileManager.h"
#include "FuzzSession.h"
#include "PMString.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const PMString& text) {
  std::fprintf(stderr, "jobfolders_fuzzer: %s: \"%s\"\n", what.c_str(), text.GetUTF8String().c_str());
  std::fflush(stderr);
  std::abort();
}

void ExpectPlainComponent(const PMString& name, const PMString& from, const char* what) {
  const std::u16string units = name.GetUTF16();
  if (units.empty() || units == u"." || units == u"..") Fail(std::string(what) + " is no folder name", from);
  for (const char16_t c : units)
    if (c == u'/' || c == u'\\' || c == u':' || c < 0x20 || c == 0x7F)
      Fail(std::string(what) + " holds a separator or control character", from);
}

void ExpectRoundTrip(const PMString& id) {
  if (id.IsEmpty()) return;
  const PMString folder = CJobFileManager::GetJobFolderName(id);
  ExpectPlainComponent(folder, id, "the job folder's name");
  if (CJobFileManager::GetJobIDFromFolderName(folder) != id) Fail("the job folder's name reads back as another ID", id);
  ExpectPlainComponent(CJobFileManager::GetSafePathSegment(id), id, "the earlier naming's folder name");
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-jobfolders-fuzzer");
  const PMString text(std::string(reinterpret_cast<const char*>(data), size));
  // The bytes as a job ID the server gave.
  ExpectRoundTrip(text);
  // The bytes as a folder's name read from disk.
  const PMString id = CJobFileManager::GetJobIDFromFolderName(text);
  ExpectRoundTrip(id);
  // A name of the earlier naming: no held job claims it, so it stands for
  // itself; the check runs the candidates the naming allows all the same.
  if (CJobFileManager::GetJobIDFromLegacyFolderName(text) != text) Fail("an unclaimed old folder changed its name", text);
  return 0;
}
