// A job's notes and links on the stand-in server: the exact requests, the
// notes taken over from the reply and the broadcast to the jobs panels; the
// authoring tool's page address with its one-time token.
#include <gtest/gtest.h>

#include "JobStore.h"

#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "NoteRoutes.h"
#include "TestUIFacade.h"

namespace {

class JobNotesTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer();
    // The server takes notes on the jobs it holds.
    for (const char* id : {"J 1&2", "J1", "J9"}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = "Cover";
      server_->Jobs().Put(job);
    }
    job_.SetJobID("J 1&2");
    job_.SetJobName("Cover");
  }
  // The bodies of the POSTs to `path`, without the correlation stamp the
  // facade appends to every request.
  std::vector<std::string> Posts(const std::string& path) const {
    std::vector<std::string> found;
    for (const auto& request : server_->Requests())
      if (request.path == path) found.push_back(request.body.substr(0, request.body.find("&correlationId=")));
    return found;
  }
  static std::vector<std::string> Contents(const CQZJobTO& job) {
    std::vector<std::string> contents;
    for (const CQZNoteTO& note : job.GetNoteTOList()) contents.push_back(note.GetNoteContent().GetUTF8String());
    return contents;
  }
  CQZJobTO job_;
};

TEST_F(JobNotesTest, ANoteIsSentTrimmedAndEncodedAndTheServersNotesAreTakenOverAndBroadcast) {
  qztest::BroadcastRecorder broadcasts;
  const PMString reply = job_.AddNoteToJob(PMString("  Fix the title & the \x01picture + crop  "), "J 1&2");
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply));

  const auto posts = Posts(qzserver::kAddNotePath);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0],
            "jobIdentifier=J%201%262&noteContents=Fix%20the%20title%20%26%20the%20picture%20%2B%20crop"
            "&filterLinks=false");
  EXPECT_EQ(Contents(job_), (std::vector<std::string>{"Fix the title & the picture + crop"}));

  qztest::BroadcastRecorder::Drain();
  int notesChanged = 0;
  for (const auto& delivery : broadcasts.Delivered()) notesChanged += delivery.messageID == kQZMNotesChangedMsg;
  EXPECT_EQ(notesChanged, 1);
}

TEST_F(JobNotesTest, ABlankNoteSendsNothingAndAFailedRemovalChangesNothing) {
  EXPECT_TRUE(job_.AddNoteToJob(" \t\n ", "J1").IsEmpty());
  EXPECT_TRUE(Posts(qzserver::kAddNotePath).empty());

  job_.CreateNewNote("local");
  const PMString reply = job_.RemoveNoteFromJob("N-unknown");
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply));
  EXPECT_EQ(Contents(job_), (std::vector<std::string>{"local"}));
  const auto posts = Posts(qzserver::kRemoveNotePath);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0], "noteIdentifier=N-unknown&filterLinks=false") << "no job ID is sent";
}

TEST_F(JobNotesTest, RemovingANoteLeavesTheOthers) {
  job_.AddNoteToJob("first", "J1");
  job_.AddNoteToJob("second", "J1");
  ASSERT_EQ(job_.GetNoteTOList().size(), 2u);
  const PMString firstID = job_.GetNoteTOList()[0].GetNoteID();
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(job_.RemoveNoteFromJob(firstID)));
  EXPECT_EQ(Contents(job_), (std::vector<std::string>{"second"}));
}

TEST_F(JobNotesTest, ALinkIsSentWithKindFourAndItsClientDataEncoded) {
  const PMString reply = job_.AddLinkToJob("J9", "file:a,b;linktoid:7");
  EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply));
  const auto posts = Posts(qzserver::kAddLinkPath);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_EQ(posts[0],
            "jobIdentifier=J%201%262&linkToIdentifier=J9&linkKind=4&clientData=file%3Aa%2Cb%3Blinktoid%3A7"
            "&filterLinks=false");
}

// The address opens in the desktop's browser through the UI plug-in. The
// kept token is used once, and the hand-over wait runs on the virtual clock.
TEST_F(JobNotesTest, TheAuthoringToolsPageOpensWithItsValuesEncodedAndTheTokenUsedOnce) {
  HostClock::UseVirtualClock();
  HostDesktop::Reset();
  const std::string base = utils_->CreateSecureURL(utils_->GetBaseURL()).GetUTF8String() +
                           "/home/redirectToVornith.html?clientType=" + utils_->GetClientType().GetUTF8String();
  ASSERT_EQ(base.find("https://"), 0u);

  utils_->StoreToken("t&k=1");
  int64 before = HostClock::NowMs();
  job_.BuildAndOpenVornithURL("Spread 1&2", "head#1");
  EXPECT_EQ(HostClock::NowMs() - before, 5000) << "the browser is given five seconds to take the token";
  EXPECT_TRUE(utils_->GetStoredToken().IsEmpty());

  before = HostClock::NowMs();
  job_.BuildAndOpenVornithURL("Spread 1&2", "");
  EXPECT_EQ(HostClock::NowMs(), before) << "no token, no wait";

  const std::vector<std::string> opened = HostDesktop::OpenedURLs();
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], base + "&layout=Spread%201%262&component=head%231&shot=t%26k%3D1");
  EXPECT_EQ(opened[1], base + "&layout=Spread%201%262") << "no component, and the token is gone";
}

}  // namespace
