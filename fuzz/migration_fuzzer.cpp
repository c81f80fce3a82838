// Arbitrary bytes as the server's reply to the folder migration's question
// which current identifier each old job identifier has
// (IQZMFolderMigrationUtil::FetchNewJobIDs, "/home/rest/job/convertIdent.xml").
//
// The reply comes from the server facade's exchange answered in process
// (qzfuzz::InProcessExchange): everything after the exchange (the facade's
// judging of the status and of the reply's form, the migration's reading of
// the list) is the product's own, and an input costs no round trip on
// loopback (whose compression of each reply by the server was most of an
// input's time).
//
// Checked: every pair answered is one asked for, and its current identifier
// is one plain folder name (not empty, "." or ".."; no "/", "\\" or ":"), so
// the migration that renames a folder after it never leaves the work folder;
// the question went to the identifier service. A crash or sanitizer report
// is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSession.h"
#include "InProcessExchange.h"
#include "IQZMFolderMigrationUtil.h"
#include "IQZServerFacade.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServices.h"
#include "UtilsBoss.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "migration_fuzzer: %s\nreply: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

const std::string kOldA(36, 'a');
const std::string kOldB = "0123456789abcdef0123456789abcdef0123";
const char kAskedPath[] = "http://server.invalid/home/rest/job/convertIdent.xml";

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IQZMFolderMigrationUtil* migration = [] {
    if (!qzfuzz::InProcessExchange::Start("qz-migration-fuzzer")) Fail("no session preference data", "");
    InterfacePtr<IQZMFolderMigrationUtil> util = UtilsBoss::Query<IQZMFolderMigrationUtil>();
    if (!util) Fail("no folder migration on the utilities boss", "");
    return util.forget();
  }();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  qzfuzz::InProcessExchange::SetReply(reply);
  // A reply the transport took for a lost server would leave it refusing
  // every later question without asking.
  if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) facade->SetConnected();
  const K2Vector<IQZMFolderMigrationUtil::IDPair> pairs =
      migration->FetchNewJobIDs(K2Vector<PMString>{PMString(kOldA.c_str()), PMString(kOldB.c_str())});
  if (const std::string asked = qzfuzz::InProcessExchange::AskedURL();
      asked.compare(0, sizeof kAskedPath - 1, kAskedPath) != 0)
    Fail("the migration asked \"" + asked + "\"", reply);
  for (const auto& pair : pairs) {
    const std::string asked = pair.first.GetUTF8String();
    if (asked != kOldA && asked != kOldB) Fail("a pair that was not asked for: " + asked, reply);
    const std::string current = pair.second.GetUTF8String();
    if (current.empty() || current == "." || current == ".." ||
        current.find_first_of(std::string("/\\:\0", 4)) != std::string::npos)
      Fail("a current identifier that is no plain folder name: " + current, reply);
  }
  return 0;
}
