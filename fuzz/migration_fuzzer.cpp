// Arbitrary bytes as the server's reply to the folder migration's question
// which current identifier each old job identifier has
// (IQZMFolderMigrationUtil::FetchNewJobIDs, "/home/rest/job/convertIdent.xml"),
// served by the stand-in server on loopback.
//
// Checked: every pair answered is one asked for, and its current identifier
// is one plain folder name (not empty, "." or ".."; no "/", "\\" or ":"), so
// the migration that renames a folder after it never leaves the work folder.
// A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "FuzzSession.h"
#include "IQZMFolderMigrationUtil.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "RemarkRoutes.h"
#include "StandInServer.h"
#include "UtilsBoss.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "migration_fuzzer: %s\nreply: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

// The reply the server gives next: the input, set before each question.
std::mutex gMigrationReplyMutex;
std::string gMigrationReply;

const std::string kOldA(36, 'a');
const std::string kOldB = "0123456789abcdef0123456789abcdef0123";

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-migration-fuzzer");
  static IQZMFolderMigrationUtil* migration = [] {
    qzserver::StandInServer::Options options;
    options.threads = 2;
    auto* server = new qzserver::StandInServer(options);  // held for the life of the process
    server->AddGet(qzserver::kConvertIdentPath, [](const qzserver::Request&, qzserver::Response& response) {
      std::lock_guard<std::mutex> lock(gMigrationReplyMutex);
      response.body = gMigrationReply;
    });
    server->Start();
    InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>();
    if (!prefs) Fail("no session preference data", "");
    prefs->SetServerURL(PMString(server->BaseURL()));
    InterfacePtr<IQZMFolderMigrationUtil> util = UtilsBoss::Query<IQZMFolderMigrationUtil>();
    if (!util) Fail("no folder migration on the utilities boss", "");
    return util.forget();
  }();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  {
    std::lock_guard<std::mutex> lock(gMigrationReplyMutex);
    gMigrationReply = reply;
  }
  // A reply the transport took for a lost server would leave it refusing
  // every later question without asking.
  if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) facade->SetConnected();
  const K2Vector<IQZMFolderMigrationUtil::IDPair> pairs =
      migration->FetchNewJobIDs(K2Vector<PMString>{PMString(kOldA.c_str()), PMString(kOldB.c_str())});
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
