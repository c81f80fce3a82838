// The post-login migration of old job folders, in a real temporary tree
// against the stand-in server: only the old root's direct 36-character
// children are old jobs, the current tree below the same root is never
// touched, the server's pairs are checked, and a folder whose move or rename
// fails stays where it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "IQZMFolderMigrationUtil.h"
#include "ModelTestSupport.h"
#include "RemarkRoutes.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// One letter repeated 36 times, the length by which the migration knows an old job folder.
// OldID('a') and OldID('b') are thus two different old jobs.
std::string OldID(char c) { return std::string(36, c); }

// Makes the parent folders first, because an ofstream creates a file but not the folders above it.
void Touch(const fs::path& file) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << "x";
}

// The queries the identifier route was asked: added on the server's threads
// and read on the test's, which only the HTTP reply orders, so under a lock.
struct FolderMigrationAskedQueries {
  void Add(const std::string& query) {
    std::lock_guard<std::mutex> lock(mutex);
    queries.push_back(query);
  }
  // Returns a copy made under the lock, so the test can walk through it without holding the lock
  // itself.
  std::vector<std::string> Seen() {
    std::lock_guard<std::mutex> lock(mutex);
    return queries;
  }
  std::mutex mutex;
  std::vector<std::string> queries;
};

class FolderMigrationTest : public qztest::LoggedInTest {
 protected:
  fs::path OldRoot() const { return documents_.path() / "Quzara" / "work"; }
  fs::path Target() const { return fs::path(CJobFileManager::GetWorkPath("", "").GetUTF8String()); }

  // Cuts each query at its correlation ID, so that only the identifiers' part is left for the
  // checks. A query without one is kept whole, since substr takes npos as "to the end".
  std::vector<std::string> ConvertQueries() const {
    std::vector<std::string> found;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kConvertIdentPath)
        found.push_back(request.query.substr(0, request.query.find("&correlationId=")));
    return found;
  }

  std::string Log() const {
    std::string text;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      text += line + "\n";
    return text;
  }

  // A failed ASSERT_TRUE returns from this helper only, not from the test that called it, so the
  // test runs on and its checks of the folders fail as well.
  void Migrate() {
    InterfacePtr<IQZMFolderMigrationUtil> migration = UtilsBoss::Query<IQZMFolderMigrationUtil>();
    ASSERT_TRUE(migration) << "the migration is on the utilities boss";
    migration->MigrateOldFolders();
  }
};

TEST_F(FolderMigrationTest, OldJobFoldersMoveAndTheCurrentTreeBelowTheSameRootIsLeftAlone) {
  // The request is kept here, as the server's log starts afresh at each login.
  auto asked = std::make_shared<FolderMigrationAskedQueries>();
  // Both lambdas hold the shared pointer by value. The handler stays with the server after this
  // statement, so the record has to live as long as whichever of them goes last.
  LogInToNewServer([asked](qzserver::StandInServer& server) {
    server.AddGet(qzserver::kConvertIdentPath, [asked](const qzserver::Request& request, qzserver::Response& response) {
      asked->Add(request.query);
      qzserver::Envelope envelope;
      for (char c : {'a', 'b'})
        envelope.resultList += "<item><originalIdentifier>" + OldID(c) + "</originalIdentifier><currentIdentifier>N" +
                               std::string(1, c) + "</currentIdentifier></item>";
      response.SetEnvelope(envelope);
    });
  });

  // This job folder has a 36-character name too, but four levels below the old root: a scan that
  // went deeper than the direct children would take it for an old job.
  const fs::path currentJob = OldRoot() / "InDesign" / "127.0.0.1_1" / "7" / OldID('d');
  Touch(currentJob / "current.indd");  // the current tree below the old root
  fs::create_directories(OldRoot() / "InDesign" / "empty-current");
  Touch(OldRoot() / OldID('a') / "layout.indd");
  Touch(OldRoot() / OldID('b') / "deep" / "story.icml");
  // The lengths 35 and 37 lie on either side of 36, so a test for "at least" or "at most" 36
  // characters would move one of these two folders.
  Touch(OldRoot() / std::string(35, 'e') / "short.indd");
  Touch(OldRoot() / std::string(37, 'f') / "long.indd");
  Touch(OldRoot() / "loose.indd");
  // Empty, and the server below gives no pair for it, so it has to go without ever getting a new
  // name.
  fs::create_directories(OldRoot() / OldID('c'));
  Touch(documents_.path() / "Quzara" / "preview" / "p.jpg");
  Migrate();

  const fs::path target = Target();
  EXPECT_TRUE(fs::exists(target / "Na" / "layout.indd"));
  EXPECT_TRUE(fs::exists(target / "Nb" / "deep" / "story.icml"));
  EXPECT_FALSE(fs::exists(OldRoot() / OldID('a')));
  EXPECT_FALSE(fs::exists(OldRoot() / OldID('c'))) << "an empty old job folder goes";
  EXPECT_FALSE(fs::exists(documents_.path() / "Quzara" / "preview"));
  for (const fs::path& kept : {OldRoot() / std::string(35, 'e'), OldRoot() / std::string(37, 'f'),
                               OldRoot() / "loose.indd", currentJob / "current.indd",
                               OldRoot() / "InDesign" / "empty-current"})
    EXPECT_TRUE(fs::exists(kept)) << kept;
  EXPECT_TRUE(fs::exists(OldRoot())) << "the old root itself is never moved";
  const std::vector<std::string> seen = asked->Seen();
  // An ASSERT, because the checks after it index the one query. Both identifiers must be in that
  // same query.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_NE(seen[0].find(OldID('a')), std::string::npos);
  EXPECT_NE(seen[0].find(OldID('b')), std::string::npos);
  EXPECT_EQ(seen[0].find(OldID('d')), std::string::npos) << "the current tree is not scanned";
}

TEST_F(FolderMigrationTest, HostileOrUnaskedPairsAreRefusedAndFailedMovesKeepTheirFolders) {
  LogInToNewServer([](qzserver::StandInServer& server) {
    server.AddGet(qzserver::kConvertIdentPath, [](const qzserver::Request&, qzserver::Response& response) {
      qzserver::Envelope envelope;
      auto item = [](const std::string& from, const std::string& to) {
        return "<item><originalIdentifier>" + from + "</originalIdentifier><currentIdentifier>" + to +
               "</currentIdentifier></item>";
      };
      // The pairs to refuse come first: a path leading out of the target, an empty original
      // identifier and an identifier that has no folder here. The pairs for b, c and g follow
      // them, so a refusal that ended the whole run would show in g's missing folder.
      envelope.resultList = item(OldID('a'), "../../escaped") + item("", "root") +
                            item(OldID('z'), "unasked") + item(OldID('b'), "Nb") + item(OldID('c'), "Nc") +
                            item(OldID('g'), "Ng");
      response.SetEnvelope(envelope);
    });
  });
  const fs::path target = Target();
  for (char c : {'a', 'b', 'c', 'g'}) Touch(OldRoot() / OldID(c) / "f.indd");
  // A folder is first moved under its old name and then renamed, so each step can meet an occupied
  // place. The move of b fails, c has already moved when its rename to Nc fails, and g passes both
  // steps.
  Touch(target / OldID('b') / "other.indd");  // the move of b would land on it
  Touch(target / "Nc" / "other.indd");         // the rename of c would land on it

  Migrate();

  EXPECT_TRUE(fs::exists(OldRoot() / OldID('a') / "f.indd")) << "a current ID that is no plain name is refused";
  EXPECT_FALSE(fs::exists(target / "unasked"));
  EXPECT_TRUE(fs::exists(OldRoot() / OldID('b') / "f.indd")) << "a failed move leaves the folder where it was";
  EXPECT_TRUE(fs::exists(target / OldID('b') / "other.indd"));
  EXPECT_TRUE(fs::exists(target / OldID('c') / "f.indd")) << "a failed rename keeps the old name in the target";
  EXPECT_TRUE(fs::exists(target / "Nc" / "other.indd"));
  EXPECT_TRUE(fs::exists(target / "Ng" / "f.indd"));
  EXPECT_TRUE(fs::exists(OldRoot()));
  // One message for each failing step: the move of b and the rename of c.
  const std::string log = Log();
  EXPECT_NE(log.find("Could not move folder!"), std::string::npos);
  EXPECT_NE(log.find("Failed to rename directory!"), std::string::npos);
}

// No direct call: the user's login migrates what the old layout left.
TEST_F(FolderMigrationTest, ALoginMovesTheOldJobFoldersIntoTheTenantsWorkFolder) {
  // The old folders are made before the session signs in to the new server, so that the check
  // after that sign-in can show it left them alone.
  Touch(OldRoot() / OldID('a') / "layout.indd");
  Touch(OldRoot() / OldID('b') / "deep" / "story.icml");
  fs::create_directories(OldRoot() / OldID('c'));
  Touch(documents_.path() / "Quzara" / "preview" / "p.jpg");
  auto asked = std::make_shared<FolderMigrationAskedQueries>();
  LogInToNewServer([asked](qzserver::StandInServer& server) {
    server.AddGet(qzserver::kConvertIdentPath, [asked](const qzserver::Request& request, qzserver::Response& response) {
      asked->Add(request.query);
      qzserver::Envelope envelope;
      for (char c : {'a', 'b'})
        envelope.resultList += "<item><originalIdentifier>" + OldID(c) + "</originalIdentifier><currentIdentifier>N" +
                               std::string(1, c) + "</currentIdentifier></item>";
      response.SetEnvelope(envelope);
    });
  });
  ASSERT_TRUE(fs::exists(OldRoot() / OldID('a'))) << "the session's own sign-in runs no post-login steps";
  // The user's login, as a script or the model without its UI runs it:
  // signed in, then the post-login steps.
  ASSERT_TRUE(utils_->LoginScriptCall("demo", "demo", ""));

  const fs::path target = Target();
  EXPECT_TRUE(fs::exists(target / "Na" / "layout.indd"));
  EXPECT_TRUE(fs::exists(target / "Nb" / "deep" / "story.icml"));
  EXPECT_FALSE(fs::exists(OldRoot() / OldID('a')));
  EXPECT_FALSE(fs::exists(OldRoot() / OldID('c'))) << "an empty old job folder goes";
  EXPECT_FALSE(fs::exists(documents_.path() / "Quzara" / "preview"));
  EXPECT_TRUE(fs::exists(OldRoot()));
  ASSERT_EQ(asked->Seen().size(), 1u) << "one request for both identifiers";
}

TEST_F(FolderMigrationTest, ManyFoldersAreAskedInBatchesOfEncodedIdentifiers) {
  LogInToNewServer();
  std::vector<std::string> ids;
  // 401 is eight full batches of fifty and one identifier over, so the ninth request shows that a
  // last batch that is not full is sent too.
  for (int i = 0; i < 401; ++i) {
    // Six digits, three characters that have a meaning of their own in a query, and 27 letters
    // make up the 36. The digits keep the identifiers apart.
    std::string id = std::to_string(100000 + i) + "&+%" + std::string(27, 'x');
    ASSERT_EQ(id.size(), 36u);
    Touch(OldRoot() / id / "f.indd");
    ids.push_back(id);
  }
  Migrate();
  const std::vector<std::string> queries = ConvertQueries();
  ASSERT_EQ(queries.size(), 9u) << "fifty identifiers a request";
  for (const std::string& query : queries) {
    EXPECT_EQ(query.find('&'), std::string::npos) << "identifiers are URL-encoded";
    // Encoded, an identifier takes 42 characters: 33 stay as they are and the other three take
    // three each. The bound allows 48 for each of the fifty and 64 for the rest of the query, 2464
    // in all.
    EXPECT_LT(query.size(), 50u * 48u + 64u);
  }
  // The new name is N and the identifier's first eight characters, so the first folder becomes
  // "N100000&+". It is found only if the & and the + came through the request and the reply
  // unchanged.
  for (const std::string& id : ids) EXPECT_TRUE(fs::exists(Target() / ("N" + id.substr(0, 8)) / "f.indd")) << id;
}

}  // namespace
