// A job's notes and links on the stand-in server: the exact requests, the
// notes taken over from the reply and the broadcast to the jobs panels; the
// authoring tool's page address with its one-time token.
#include <gtest/gtest.h>

#include "JobStore.h"

#include <optional>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "FileUtils.h"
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

// A long note arrives as it was written, each character of it: letters
// beyond ASCII and beyond the first plane (one of them astride each 64 Ki
// units of the text), the form's own signs "&", "+", "%" and "=", and a
// character no XML may hold, which is dropped; the body is the one the
// form's encoding of the whole text gives.
TEST_F(JobNotesTest, ALongNoteArrivesWholeAndIntact) {
  // The note as sent: a character beyond the first plane astride each
  // 64 Ki units of it.
  const std::u16string piece = u"caf\u00e9 & cr\u00e8me + 5% = \u6f22\u5b57 \U0001F600 ab ";
  std::u16string kept;
  while (kept.size() < 300000) {
    const size_t astride = (kept.size() / 65536 + 1) * 65536 - 1;
    if (kept.size() + piece.size() <= astride) {
      kept += piece;
    } else {
      kept.append(astride - kept.size(), u'x');
      kept += u"\U0001F680";
    }
  }
  kept += u"end";
  // As written: blanks around it, and a character no XML may hold.
  const std::u16string text = u"  " + kept.substr(0, 3) + u"\u0001" + kept.substr(3) + u" \n";
  const PMString expected(kept);

  const PMString reply = job_.AddNoteToJob(PMString(text), "J 1&2");
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply));
  const auto posts = Posts(qzserver::kAddNotePath);
  ASSERT_EQ(posts.size(), 1u);
  EXPECT_TRUE(posts[0] == "jobIdentifier=J%201%262&noteContents=" +
                              FileUtils::PMStringToURL(expected).GetUTF8String() + "&filterLinks=false")
      << "the body differs from the form's encoding of the note";
  const std::optional<qzserver::StoredJob> stored = server_->Jobs().Get("J 1&2");
  ASSERT_TRUE(stored);
  ASSERT_EQ(stored->notes.size(), 1u);
  EXPECT_TRUE(stored->notes[0].content == expected.GetUTF8String()) << "the server holds another text";
  ASSERT_EQ(Contents(job_).size(), 1u);
  EXPECT_TRUE(Contents(job_)[0] == expected.GetUTF8String()) << "the record took another text over";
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
