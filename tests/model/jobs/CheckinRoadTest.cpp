// The main road against the stand-in server over loopback: a job is checked
// out, its working file comes down, the user edits it, and the check-in
// leaves the server holding the new revision with the edited bytes, the new
// status and the note.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "IQZConfigurationData.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "TestSupport.h"

namespace {

using qztest::U8;

CQZJobTO JobOfReply(const std::string& reply) {
  std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(reply));
  return CQZJobTO(CQZMXmlUtils::GetNodeByName("modelObjectTO", document.get()));
}

class CheckinRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    utils_->UpdateSessionInfo();  // the user's ID, as the work after login reads it
    ASSERT_EQ(U8(utils_->GetUserID()), "1");
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetCompressableTypes({{PMString("txt"), PMString("text/plain")}});
  }
};

TEST_F(CheckinRoadTest, CheckOutDownloadEditCheckInLeavesTheServerWithTheEditedRevision) {
  qzserver::StoredJob stored;
  stored.id = "J-road";
  stored.name = "Harbour & Mayor";
  server_->Jobs().Put(stored);
  server_->Jobs().AddRevision("J-road", "story.txt", "First draft.\n", 1767225600000LL);
  CQZJobTO job = JobOfReply("<r>" + qzserver::JobStore::JobXml(*server_->Jobs().Get("J-road")) + "</r>");

  ASSERT_EQ(job.Lock(), 1);
  EXPECT_EQ(server_->Jobs().Get("J-road")->checkedOutByID, "1");

  const PMString local = CJobFileManager::Download(job, -1, kTrue);
  ASSERT_FALSE(local.IsEmpty());
  EXPECT_EQ(qztest::ReadFile(U8(local)), "First draft.\n");

  std::string edited = "First draft.\n";
  for (int line = 0; line < 2000; ++line) edited += "An edited line " + std::to_string(line) + ".\n";
  qztest::WriteFile(U8(local), edited);

  const PMString reply = job.UnifiedCheckin("to-APPROVED", 0, "  edited on the road  ", -1, 1);
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);

  const std::optional<qzserver::StoredJob> after = server_->Jobs().Get("J-road");
  ASSERT_EQ(after->revisions.size(), 2u);
  EXPECT_EQ(after->Current()->bytes, edited);
  EXPECT_EQ(after->Current()->note, "edited on the road");
  // The check-in's note is attached to the job, by its author, where the
  // detail pane's notes are read from.
  ASSERT_EQ(after->notes.size(), 1u);
  EXPECT_EQ(after->notes[0].content, "edited on the road");
  EXPECT_EQ(after->notes[0].authorID, "1");
  EXPECT_EQ(after->Current()->userID, "1");
  EXPECT_EQ(after->statusID, "APPROVED");
  EXPECT_EQ(after->name, "Harbour & Mayor");
  EXPECT_EQ(after->checkedOutByID, "") << "the check-in gives the job back";
  EXPECT_EQ(qztest::ReadFile(U8(local)), edited) << "the local file stays";

  // What the client reads back is the server's new revision.
  const CQZJobTO returned = JobOfReply(U8(reply));
  EXPECT_EQ(returned.GetRevisionNumber(), 2);
  ASSERT_EQ(returned.GetNoteTOList().size(), 1u) << "the job read back carries the check-in's note";
  EXPECT_EQ(returned.GetTrueFileSize(), static_cast<int64>(edited.size()));
}

// Every upload of the road under faults: the one that fails leaves the
// edited file and the server's job as they were.
TEST_F(CheckinRoadTest, UploadThatFailsOnTheWayKeepsTheEditedFileByteForByte) {
  const struct {
    const char* what;
    qzserver::Fault fault;
  } faults[] = {
      {"server error", [] { qzserver::Fault f; f.status = 500; f.body = "<html>oops</html>"; return f; }()},
      {"refused as forbidden", [] { qzserver::Fault f; f.status = 403; return f; }()},
      {"connection cut", [] { qzserver::Fault f; f.closeConnection = true; return f; }()},
      {"reply cut mid-body",
       [] { qzserver::Fault f; f.status = 200; f.body = std::string(4000, 'x'); f.truncateAfter = 100; return f; }()},
  };
  const struct {
    const char* path;
    PMString (*send)(CQZJobTO&);
  } roads[] = {
      {qzserver::kUnifiedCheckinPath, [](CQZJobTO& job) { return job.UnifiedCheckin(PMString(), 0, PMString(), -1, 1); }},
      {qzserver::kUnifiedSavePath,
       [](CQZJobTO& job) {
         return job.SaveJobDetails(PMString(), 0, PMString(), job.GetLocalFile(), CQZJobTO::kQZJobCheckIn, -1);
       }},
      {qzserver::kSetRevisionPath, [](CQZJobTO& job) { return job.SetRevisionForJob(); }},
  };
  int n = 0;
  for (const auto& road : roads) {
    for (const auto& c : faults) {
      const std::string id = "J-fault-" + std::to_string(++n);
      qzserver::StoredJob stored;
      stored.id = id;
      stored.name = "Story";
      stored.checkedOutByID = "1";
      stored.checkedOutByName = "Demo User";
      server_->Jobs().Put(stored);
      server_->Jobs().AddRevision(id, "story.txt", "server", 1767225600000LL);
      CQZJobTO job = JobOfReply("<r>" + qzserver::JobStore::JobXml(*server_->Jobs().Get(id)) + "</r>");
      const std::string local = U8(job.GetLocalFile());
      const std::string edited(70000, 'e');
      qztest::WriteFile(local, edited);
      server_->SetFault(road.path, c.fault);

      PMString reply;
      try {
        reply = road.send(job);
      } catch (const std::exception&) {
        reply = PMString();  // the facade tells the caller by an exception
      }
      server_->ClearFaults();
      const std::string label = std::string(road.path) + ", " + c.what;
      EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply)) << label;
      EXPECT_EQ(qztest::ReadFile(local), edited) << label;
      EXPECT_EQ(server_->Jobs().Get(id)->revisions.size(), 1u) << label;
      EXPECT_EQ(server_->Jobs().Get(id)->checkedOutByID, "1") << label;
    }
  }
}

}  // namespace
