// Arbitrary bytes as a weblink address of a shared document's link: decoded
// and split by the host's URI (scheme, authority, path) and by the model's
// weblink helpers (the job ID, the local file below the work folder, the
// read stream over it), as the link resource handler and
// IQZUtils::GetLocalPathFromURI take them.
//
// The work folder is real: a job folder with a file, a job folder that is a
// symbolic link to a folder outside the work tree, one with a link inside it
// leading out, and a job folder that links to another job folder (allowed:
// it stays inside). Whatever the address says, a local file named or opened
// lies inside the work folder once every link is followed, and a job ID
// named is one name of a folder. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "CJobFileManager.h"
#include "FuzzSession.h"
#include "IPMStream.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZServices.h"
#include "QZWebLinks.h"
#include "URI.h"

namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "weblinks_fuzzer: %s\naddress: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

// The work tree the links resolve in, made once.
struct WorkTree {
  std::string folder;   // ends with "/"
  fs::path canonical;   // the folder with every link followed
};

const WorkTree& Tree() {
  static const WorkTree* tree = [] {
    auto* made = new WorkTree;
    made->folder = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
    if (made->folder.empty() || made->folder.back() != '/') Fail("no work folder", made->folder);
    const fs::path work(made->folder);
    const fs::path outside = qzfuzz::PrivateFolder("qz-weblinks-outside");
    WriteFile(outside / "secret.txt", "outside");
    fs::create_directories(outside / "sub");
    std::error_code ec;
    fs::create_directories(work / "J1" / "sub", ec);
    WriteFile(work / "J1" / "a.txt", "job one");
    WriteFile(work / "J1" / "sub" / "b.txt", "job one, below");
    fs::create_directory_symlink(outside, work / "J2", ec);
    fs::create_directories(work / "J3", ec);
    fs::create_directory_symlink(outside, work / "J3" / "up", ec);
    fs::create_symlink(outside / "secret.txt", work / "J3" / "secret.txt", ec);
    fs::create_directory_symlink(work / "J1", work / "J4", ec);
    made->canonical = fs::canonical(work);
    // The tree is where the helpers look: a plain weblink names its file.
    const std::string plain = QZWebLinks::GetLocalPath(PMString(made->folder), URI("weblink://J1/a.txt")).GetUTF8String();
    if (plain != made->folder + "J1/a.txt") Fail("a plain weblink names \"" + plain + "\"", "weblink://J1/a.txt");
    return made;
  }();
  return *tree;
}

bool Inside(const fs::path& path, const fs::path& folder) {
  auto p = path.begin();
  for (auto f = folder.begin(); f != folder.end(); ++f, ++p)
    if (p == path.end() || *p != *f) return false;
  return true;
}

// A local path named for a weblink: below the work folder as text, and
// below it still once every link on the way is followed.
void CheckLocal(const std::string& local, const std::string& input) {
  if (local.empty()) return;
  const WorkTree& tree = Tree();
  if (local.compare(0, tree.folder.size(), tree.folder) != 0) Fail("a local path outside the work folder: " + local, input);
  for (const fs::path& name : fs::path(local.substr(tree.folder.size())))
    if (name == ".." || name == ".") Fail("a local path with a \"" + name.string() + "\" step: " + local, input);
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(local, ec);
  if (!ec && !Inside(resolved, tree.canonical))
    Fail("a local path that leads out of the work folder: " + local + " -> " + resolved.string(), input);
}

void CheckJobID(const std::string& id, const std::string& input) {
  if (id.empty()) return;
  if (id.find_first_not_of('.') == std::string::npos) Fail("a job ID of dots: " + id, input);
  for (unsigned char c : id)
    if (c == '/' || c < 0x20 || c == 0x7F) Fail("a job ID with a separator or control character", input);
}

void CheckAddress(IQZUtils& utils, const URI& uri, const std::string& input) {
  const WorkTree& tree = Tree();
  qzfuzz::gSink = qzfuzz::gSink + static_cast<size_t>(uri.IsValid());
  qzfuzz::Use(uri.GetScheme());
  qzfuzz::Use(uri.GetAuthority());
  qzfuzz::Use(uri.GetPath());
  const std::string id = QZWebLinks::GetJobID(uri).GetUTF8String();
  CheckJobID(id, input);
  const std::string local = QZWebLinks::GetLocalPath(PMString(tree.folder), uri).GetUTF8String();
  CheckLocal(local, input);
  if (utils.GetLocalPathFromURI(uri).GetUTF8String() != local)
    Fail("the utility service names another local path than the weblink helpers", input);

  PMString opened;
  InterfacePtr<IPMStream> stream(QZWebLinks::CreateReadStream(PMString(tree.folder), uri, &opened));
  if (opened.GetUTF8String() != local) Fail("the read stream names another local path", input);
  if (stream) {
    if (local.empty()) Fail("a read stream without a local path", input);
    std::error_code ec;
    const fs::path resolved = fs::canonical(local, ec);
    if (ec || !Inside(resolved, tree.canonical)) Fail("a read stream over a file outside the work folder", input);
    unsigned char buffer[64];
    qzfuzz::gSink = qzfuzz::gSink + stream->XferByte(buffer, sizeof buffer);
  }
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-weblinks-fuzzer");
  static IQZUtils* utils = [] {
    InterfacePtr<IQZUtils> found = QZServices::Utils();
    if (!found) Fail("no utility service", "");
    return found.forget();
  }();
  Tree();

  const std::string input(reinterpret_cast<const char*>(data), size);
  PMString text(input);
  text.SetTranslatable(kFalse);
  // As a link's stored address, and as the text a link or script gives.
  CheckAddress(*utils, URI(input), input);
  const bool16 weblink = QZWebLinks::IsWebLink(text);
  if (weblink != utils->IsWebLink(text)) Fail("the utility service and the helpers disagree on a weblink", input);
  CheckAddress(*utils, QZWebLinks::GetFileURI(text), input);
  qzfuzz::Use(QZWebLinks::GetDocxFileName(text).GetUTF8String());
  return 0;
}
