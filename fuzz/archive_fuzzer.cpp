// Arbitrary bytes as a zip archive through the model's Unzip.
//
// Each input is written to a file and unzipped into a fresh folder beside it.
// Whatever the archive says, nothing may appear outside that folder and no
// symbolic link inside it: an archive that writes elsewhere is a fault, as is
// any crash or sanitizer report.
#include <sys/stat.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <system_error>

#include "FuzzSession.h"
#include "IDFile.h"
#include "IQZZipUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServices.h"

namespace fs = std::filesystem;

namespace {

// base/ holds only work/, and work/ only the archive and the destination.
struct Layout {
  fs::path base;
  fs::path work;
  fs::path archive;
  fs::path destination;
};

const Layout& Folders() {
  static const Layout* layout = [] {
    auto* l = new Layout;
    l->base = qzfuzz::PrivateFolder("qz-archive-fuzzer");
    l->work = l->base / "work";
    l->archive = l->work / "in.zip";
    l->destination = l->work / "dest";
    fs::create_directories(l->work);
    return l;
  }();
  return *layout;
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "archive_fuzzer: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

std::set<std::string> Names(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(folder, ec)) names.insert(entry.path().filename().string());
  return names;
}

bool IsExtractionTemporary(const std::string& name) {
  const std::string prefix = ".qzunzip-", suffix = ".part";
  constexpr size_t kUniqueLength = 10;
  if (name.size() != prefix.size() + kUniqueLength + suffix.size()) return false;
  if (name.compare(0, prefix.size(), prefix) != 0 || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  for (size_t i = prefix.size(); i < prefix.size() + kUniqueLength; ++i)
    if (!std::islower(static_cast<unsigned char>(name[i])) && !std::isdigit(static_cast<unsigned char>(name[i])))
      return false;
  return true;
}

void CheckNothingOutside(const Layout& l) {
  if (Names(l.base) != std::set<std::string>{"work"}) Fail("something was written beside the work folder");
  for (const std::string& name : Names(l.work))
    if (name != "in.zip" && name != "dest") Fail("\"" + name + "\" was written beside the destination");
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(l.destination, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    struct stat st {};
    if (::lstat(it->path().c_str(), &st) != 0) continue;
    if (S_ISLNK(st.st_mode)) Fail("a symbolic link was made: " + it->path().string());
    if (!S_ISDIR(st.st_mode) && !S_ISREG(st.st_mode)) Fail("a special file was made: " + it->path().string());
    // The extraction's temporaries are ".qzunzip-" and ten lower-case
    // letters or digits, then ".part"; an archive may name an entry of a
    // like name itself (".qzunzip- Übersicht.part"), which is its file, not
    // a leftover.
    const std::string name = it->path().filename().string();
    if (IsExtractionTemporary(name)) Fail("a temporary was left: " + it->path().string());
  }
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-archive-fuzzer-documents");
  const Layout& l = Folders();
  {
    std::ofstream out(l.archive, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) Fail("cannot write the archive");
  }
  InterfacePtr<IQZZipUtils> zip(QZServices::ZipUtils());
  if (!zip) Fail("no zip service");
  const int16 result = zip->Unzip(IDFile(l.archive.string()), PMString(l.destination.string()));
  if (result != 0 && result != 1) Fail("Unzip gave " + std::to_string(result));
  CheckNothingOutside(l);
  std::error_code ec;
  fs::remove_all(l.destination, ec);
  if (ec) Fail("cannot clear the destination: " + ec.message());
  return 0;
}
