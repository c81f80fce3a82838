// A forced fetch of a job's working file that fails, for a job the user
// does not hold (as the reload of a placed job makes it): the file already
// on disk stays as it was. It may carry edits made before the check-out was
// lost, or be the file a layout shows; the server cannot give either back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CJobFileManager.h"
#include "TransportRoutes.h"
#include "JobStateTestSupport.h"
#include "QuzaraException.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;
using qzserver::Fault;

const char kLocalBytes[] = "edits made while the job was still the user's\n";
const char kErrorReply[] = "{\"serverResponse\":{\"success\":false,\"message\":\"disk full\",\"errCode\":500}}";

class FailedFetchTest : public JobStateTest {};

TEST_F(FailedFetchTest, AFailedForcedFetchNeverDeletesTheWorkingFileOfAJobTheUserDoesNotHold) {
  struct Case {
    const char* name;
    Fault fault;
    bool throws;  // the failure reaches the caller
  };
  const Case cases[] = {
      {"an error reply, three times", Fault{200, kErrorReply}, false},
      {"HTTP 500", Fault{500, qzserver::ErrorEnvelopeXml(500, "broken")}, true},
      {"the connection closed", Fault{0, "", "", 0, true}, true},
  };
  int n = 0;
  for (const char* holder : {"", "2"}) {
    for (const Case& c : cases) {
      const std::string id = std::to_string(950 + n++);
      SCOPED_TRACE(std::string(c.name) + (*holder ? ", held by another user" : ", held by nobody"));
      Seed(id, holder, "story.txt", std::string(4096, 's'));
      const CQZJobTO job = Record(id);
      const std::string local = job.GetLocalFile().GetUTF8String();
      fs::create_directories(fs::path(local).parent_path());
      WriteFile(local, kLocalBytes);
      server_->SetFault(std::string(qzserver::kFileStreamPath) + qzserver::JobStore::FileIDFor(id, 1), c.fault);
      if (c.throws) {
        EXPECT_THROW(CJobFileManager::Download(job, -1, kTrue), QuzaraException);
      } else {
        EXPECT_EQ(CJobFileManager::Download(job, -1, kTrue).GetUTF8String(), "");
      }
      server_->ClearFaults();
      ASSERT_TRUE(fs::exists(local)) << "the working file was deleted";
      EXPECT_EQ(ReadFile(local), kLocalBytes);
    }
  }
}

}  // namespace
}  // namespace qztest
