// Arbitrary bytes as a JSON job reply into the job record.
//
// The bytes are parsed as the model parses a reply; the document, each job of
// a "resultList" (bare or under "serverResponse") and every object below them
// (breadth-first, bounded) become a job with its children. A job's paths must
// stay below the tenant work folder, one folder per job ID, whatever the IDs
// and file names say; a crash or sanitizer report is a fault too.
#include <rapidjson/document.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <string>
#include <system_error>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "FuzzSession.h"
#include "PMString.h"

namespace {

// Children are read recursively and sorted at every level; these bounds keep
// one input well inside the time limit.
constexpr int kMaxObjects = 64;
constexpr int kMaxVisitedJobs = 2000;

using qzfuzz::Use;

[[noreturn]] void Fail(const std::string& what, const CQZJobTO& job) {
  std::fprintf(stderr, "jobjson_fuzzer: %s (job ID \"%s\", file \"%s\")\n", what.c_str(),
               job.GetJobID().GetUTF8String().c_str(), job.GetTrueFileName().GetUTF8String().c_str());
  std::fflush(stderr);
  std::abort();
}

void Visit(const CQZJobTO& job, int depth, int& budget) {
  if (--budget < 0) return;
  Use(job.GetJobName().GetUTF8String());
  Use(job.GetJobID().GetUTF8String());
  Use(job.GetTrueJobID().GetUTF8String());
  Use(job.GetTrueFileName().GetUTF8String());
  Use(job.GetFileIdentifier().GetUTF8String());
  Use(job.GetUTCModifiedDateString().GetUTF8String());
  Use(job.GetConvertFileName().GetUTF8String());
  const K2Vector<CQZJobTO>& children = job.GetChildJobs();
  if (static_cast<int32>(children.size()) != job.GetChildCount()) Fail("the child count disagrees", job);
  for (const CQZJobTO& child : children) Visit(child, depth + 1, budget);
}

// Whether `path` is `folder` + one safe name (or `folder` itself when `name`
// may be empty).
bool IsNameIn(const std::string& path, const std::string& folder, bool nameMayBeEmpty) {
  if (path.compare(0, folder.size(), folder) != 0) return false;
  const std::string name = path.substr(folder.size());
  if (name.empty()) return nameMayBeEmpty;
  return name.find('/') == std::string::npos && name != "." && name != "..";
}

// The job's own folder and the files in it, made from server values.
void CheckPaths(const CQZJobTO& job, const std::string& work) {
  const std::string folder = job.GetJobIDFolderPath().GetUTF8String();
  if (job.GetJobID().IsEmpty()) {
    if (!folder.empty() || !job.GetLocalFile().IsEmpty() || !job.GetReadOnlyFilePath().IsEmpty())
      Fail("a job without an ID has a path", job);
    return;
  }
  if (folder.size() < 2 || folder.back() != '/' || !IsNameIn(folder.substr(0, folder.size() - 1), work, false))
    Fail("the job-ID folder \"" + folder + "\" is not one folder below the work folder", job);
  // A job without a file name has no local file: the empty path names none,
  // it does not leave the folder. A job with a name always has one.
  const std::string local = job.GetLocalFile().GetUTF8String();
  if (local.empty()) {
    if (!job.GetTrueFileName().IsEmpty()) Fail("a job with a file name has no local file", job);
  } else if (!IsNameIn(local, folder, true)) {
    Fail("the local file leaves the job folder", job);
  }
  if (!IsNameIn(job.GetReadOnlyFilePath().GetUTF8String(), folder, true))
    Fail("the read-only copy leaves the job folder", job);
  if (!IsNameIn(job.GetReadOnlyPrevVersionFilePath().GetUTF8String(), folder, true))
    Fail("the previous version's copy leaves the job folder", job);
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);  // checked above to lie below the work folder
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-jobjson-fuzzer");
  static const std::string* work = new std::string(CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String());

  rapidjson::Document document;
  document.Parse(reinterpret_cast<const char*>(data), size);
  if (document.HasParseError()) return 0;

  // The document and the objects below it, breadth-first.
  std::deque<const rapidjson::Value*> pending{&document};
  int objects = kMaxObjects;
  int budget = kMaxVisitedJobs;
  bool first = true;
  while (!pending.empty() && objects > 0) {
    const rapidjson::Value* value = pending.front();
    pending.pop_front();
    if (value->IsArray()) {
      for (const rapidjson::Value& item : value->GetArray()) pending.push_back(&item);
      continue;
    }
    if (!value->IsObject()) continue;
    --objects;
    const CQZJobTO job(*value);
    Visit(job, 0, budget);
    if (first) CheckPaths(job, *work);  // folders are made on disk: the first job only
    first = false;
    for (auto member = value->MemberBegin(); member != value->MemberEnd(); ++member)
      pending.push_back(&member->value);
  }
  return 0;
}
