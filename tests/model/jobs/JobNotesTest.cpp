// A job's notes and links on the stand-in server: the exact requests, the
// notes taken over from the reply and the broadcast to the jobs panels; the
// authoring tool's page address with its one-time token.
#include <gtest/gtest.h>

#include "JobStore.h"

#include <malloc.h>
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The checkers' runtime answers it (their headers are not always installed).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "FileUtils.h"
#include "HostClock.h"
#include "HostDesktop.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "JobTreeRoutes.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "NoteRoutes.h"
#include "TestUIFacade.h"

namespace {

// The roads a note travels to the server, each with the form it is sent
// in: added on its own or with an assignment (the assign dialog's and a new
// job's) as a field of an encoded form, with a check-in or a save as a
// multipart field.
struct NoteRoad {
  const char* name;
  const char* path;
  // An encoded form's body around the note; null for a multipart form,
  // whose "note" field is the note.
  const char* formBefore;
  const char* formAfter;
  std::function<void(const PMString& note)> send;
};

class JobNotesTest : public qztest::ScopedTestUIPlugIn, public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    // The heap the client holds as each request's head reaches the server,
    // for the requests to the path a test watches.
    serverOptions_.onRequestHead = [this](const std::string& path) {
      std::lock_guard<std::mutex> lock(watchMutex_);
      if (path == watchedPath_) heapAtHead_ = HeapInUse();
    };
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
  // The head hook runs on the server's threads and reads the watch below:
  // the server stops before the watch goes, also when a test left while a
  // request was still being served (its client gave up waiting).
  void TearDown() override {
    if (server_) server_->Stop();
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
  // A long note as it is kept: letters beyond ASCII and beyond the first
  // plane (one of them astride each 64 Ki units of the text), the form's
  // own signs "&", "+", "%" and "=", and line breaks (as the server's XML
  // gives them back: "\n").
  static std::u16string LongNote(size_t units) {
    return LongNote(units, u"caf\u00e9 & cr\u00e8me + 5% = \u6f22\u5b57 \U0001F600 ab\nline ");
  }
  // A note of `piece` over and over, at least `units` long.
  static std::u16string LongNote(size_t units, const std::u16string& piece) {
    std::u16string kept;
    while (kept.size() < units) {
      const size_t astride = (kept.size() / 65536 + 1) * 65536 - 1;
      if (kept.size() + piece.size() <= astride) {
        kept += piece;
      } else {
        kept.append(astride - kept.size(), u'x');
        kept += u"\U0001F680";
      }
    }
    return kept + u"end";
  }
  // The multipart field of that name of the last request to `path`.
  std::string LastField(const std::string& path, const std::string& name) const {
    std::string value = "(no such request)";
    for (const auto& request : server_->Requests()) {
      if (request.path != path) continue;
      value = "(no such field)";
      for (const qzserver::FormPart& part : request.parts)
        if (part.name == name) value = part.content;
    }
    return value;
  }
  static double HeapInUse() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A checker's own allocator serves every allocation there, and glibc's
    // count reads nothing: the checker's count of the bytes in use.
    return static_cast<double>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
#endif
  }
  // The jobs model and controller of the workspace, as the panels reach them.
  InterfacePtr<IQZJobsModel> Model() const { return qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL); }
  InterfacePtr<IQZJobsController> Controller() const {
    return qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  }

  // Watches the requests to `path` from now on; "" watches none.
  void Watch(const std::string& path) {
    std::lock_guard<std::mutex> lock(watchMutex_);
    watchedPath_ = path;
    heapAtHead_ = -1;
  }
  double HeapAtHead() {
    std::lock_guard<std::mutex> lock(watchMutex_);
    return heapAtHead_;
  }
  // The job as the server first held it, without notes.
  void StoreJobAfresh(const char* id) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = "Cover";
    server_->Jobs().Put(job);
  }
  std::vector<NoteRoad> Roads() {
    const PMString jobID("J 1&2");
    return {
        {"added", qzserver::kAddNotePath, "jobIdentifier=J%201%262&noteContents=", "&filterLinks=false",
         [this, jobID](const PMString& note) { job_.AddNoteToJob(note, jobID); }},
        {"assign dialog", qzserver::kAssignPath, "jobIdentifier=J%201%262&assignee=G-1&notifyAssignee=true&note=",
         "&filterLinks=false",
         [this, jobID](const PMString& note) { Controller()->AssignJobs("G-1", K2Vector<PMString>{jobID}, kTrue, note); }},
        {"new job", qzserver::kAssignPath, "alwaysNotify=true&assignee=G-1&jobIdentifier=J%201%262&note=",
         "&notifyAssignee=true",
         [this, jobID](const PMString& note) { Model()->AssignAndAddNote(jobID, "G-1", kTrue, note); }},
        {"check-in", qzserver::kUnifiedCheckinPath, nullptr, nullptr,
         [this](const PMString& note) { job_.UnifiedCheckin(PMString(), 0, note, -1, kFalse); }},
        {"save", qzserver::kUnifiedSavePath, nullptr, nullptr,
         [this](const PMString& note) {
           job_.SaveJobDetails(PMString(), 0, note, PMString(), CQZJobTO::kQZJobSaveOnly, -1);
         }},
    };
  }

  CQZJobTO job_;

 private:
  std::mutex watchMutex_;
  std::string watchedPath_;
  double heapAtHead_ = -1;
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
  const std::u16string kept = LongNote(300000, u"caf\u00e9 & cr\u00e8me + 5% = \u6f22\u5b57 \U0001F600 ab ");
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

// Every road sends a long note as it was written, each character of it,
// without the blanks around it, in the form it always had: the same bytes
// on the wire, and the same text in the server's hands.
TEST_F(JobNotesTest, ALongNoteArrivesTheSameOnEveryRoad) {
  const std::u16string kept = LongNote(200000) + u"\r\nsigned: B\u00e9a";
  const std::string keptBytes = PMString(kept).GetUTF8String();
  const std::string encoded = FileUtils::PMStringToURL(PMString(kept)).GetUTF8String();
  for (const NoteRoad& road : Roads()) {
    SCOPED_TRACE(road.name);
    StoreJobAfresh("J 1&2");
    job_.ClearNotes();
    server_->ClearRequests();
    road.send(PMString(u" \r\n\t" + kept + u" \n\f "));
    if (road.formBefore) {
      const auto posts = Posts(road.path);
      ASSERT_EQ(posts.size(), 1u);
      EXPECT_TRUE(posts[0] == road.formBefore + encoded + road.formAfter)
          << "the body differs from the form's encoding of the note: " << posts[0].substr(0, 200);
      const std::optional<qzserver::StoredJob> stored = server_->Jobs().Get("J 1&2");
      ASSERT_TRUE(stored);
      ASSERT_EQ(stored->notes.size(), 1u);
      EXPECT_TRUE(stored->notes[0].content == keptBytes) << "the server holds another text";
    } else {
      EXPECT_TRUE(LastField(road.path, "note") == keptBytes) << "the form's note is another text";
    }
  }
}

// A note request's reply carries the job with every note it keeps: a long
// note left by the removal of another comes back to the record intact.
TEST_F(JobNotesTest, RemovingANoteTakesTheLongNoteLeftBackIntact) {
  const std::string kept = PMString(LongNote(200000)).GetUTF8String();
  server_->Jobs().Update("J 1&2", [&kept](qzserver::StoredJob& job) {
    job.notes.push_back(qzserver::StoredNote{"N1", "demo", "1", kept, 1767225600000LL});
    job.notes.push_back(qzserver::StoredNote{"N2", "demo", "1", "short", 1767225600000LL});
  });
  job_.CreateNewNote("short");
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(job_.RemoveNoteFromJob("N2")));
  EXPECT_EQ(Posts(qzserver::kRemoveNotePath), (std::vector<std::string>{"noteIdentifier=N2&filterLinks=false"}));
  ASSERT_EQ(Contents(job_).size(), 1u);
  EXPECT_TRUE(Contents(job_)[0] == kept) << "the record took another text over";
}

// A note of megabytes comes back to the record whole, each letter of it,
// on the roads whose reply carries it: the reply's memory is given back as
// it is read, and its letters of two, three and four bytes lie astride
// every piece the reading is cut into.
TEST_F(JobNotesTest, ANoteOfMegabytesComesBackWholeFromTheReply) {
  const std::u16string note = LongNote(3 << 20);
  const std::string kept = PMString(note).GetUTF8String();
  struct Case {
    const char* name;
    std::function<PMString()> send;
  };
  const Case cases[] = {
      {"added", [this, &note] { return job_.AddNoteToJob(PMString(note), "J 1&2"); }},
      {"another removed",
       [this, &kept] {
         server_->Jobs().Update("J 1&2", [&kept](qzserver::StoredJob& job) {
           job.notes.push_back(qzserver::StoredNote{"N1", "demo", "1", kept, 1767225600000LL});
           job.notes.push_back(qzserver::StoredNote{"N2", "demo", "1", "short", 1767225600000LL});
         });
         return job_.RemoveNoteFromJob("N2");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreJobAfresh("J 1&2");
    job_.ClearNotes();
    ASSERT_TRUE(CQZMXmlUtils::IsSuccess(c.send()));
    ASSERT_EQ(Contents(job_).size(), 1u);
    EXPECT_TRUE(Contents(job_)[0] == kept) << "the record took another text over";
  }
}

// A reply broken off, where the server said it succeeded or within the
// long note, is a refusal: the record keeps its notes and no panel is told.
TEST_F(JobNotesTest, ANoteReplyBrokenOffIsARefusalThatChangesNothing) {
  const std::u16string note = LongNote(200000);
  for (const long cut : {100L, 200000L}) {
    SCOPED_TRACE(cut);
    StoreJobAfresh("J 1&2");
    job_.ClearNotes();
    job_.CreateNewNote("local");
    qzserver::Fault shortened;
    shortened.shortenTo = cut;
    server_->SetFault(qzserver::kAddNotePath, shortened);
    qztest::BroadcastRecorder broadcasts;
    const PMString reply = job_.AddNoteToJob(PMString(note), "J 1&2");
    server_->ClearFaults();
    EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply)) << reply.GetUTF8String().substr(0, 200);
    EXPECT_EQ(Contents(job_), (std::vector<std::string>{"local"}));
    qztest::BroadcastRecorder::Drain();
    for (const auto& delivery : broadcasts.Delivered()) EXPECT_NE(delivery.messageID, kQZMNotesChangedMsg);
  }
}

// A note request is answered by what its reply says of the request, not by
// the job it carries: the job's notes are the record's already, and the
// reply made a text again (two bytes a character) would hold a long note
// twice more, once more where the caller reads whether it succeeded.
TEST_F(JobNotesTest, ANoteRequestAnswersTheRepliesWordsWithoutTheLongNote) {
  const std::string kept = PMString(LongNote(200000)).GetUTF8String();
  struct Case {
    const char* name;
    std::function<PMString()> send;
  };
  const Case cases[] = {
      {"added", [this] { return job_.AddNoteToJob(PMString(LongNote(200000)), "J 1&2"); }},
      {"another removed",
       [this, &kept] {
         server_->Jobs().Update("J 1&2", [&kept](qzserver::StoredJob& job) {
           job.notes.push_back(qzserver::StoredNote{"N-short", "demo", "1", "short", 1767225600000LL});
         });
         return job_.RemoveNoteFromJob("N-short");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PMString reply = c.send();
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << reply.GetUTF8String().substr(0, 200);
    EXPECT_LT(reply.GetUTF8String().size(), 1000u) << reply.GetUTF8String().substr(0, 200);
    ASSERT_EQ(Contents(job_).size(), 1u);
    EXPECT_TRUE(Contents(job_)[0] == kept) << "the record took another text over";
  }
  // A refusal is answered with the server's words.
  const PMString refused = job_.RemoveNoteFromJob("N-unknown");
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(refused));
  EXPECT_EQ(CQZMXmlUtils::GetMessage(refused), PMString("No note N-unknown")) << refused.GetUTF8String();
  EXPECT_EQ(CQZMXmlUtils::GetErrorCode(refused), 404) << refused.GetUTF8String();
}

// While a note's request is on its way, the client holds the note as the
// user wrote it and the form as it is sent (an encoded form is sent from
// where it is held; a multipart form's fields are also copied into the
// transfer library's parts): nothing more of the note, which may be
// megabytes (each copy of it as a text two bytes a character). Counted by
// the heap's bytes in use (glibc's count) as the request's head reaches the
// server, from before the note was made.
TEST_F(JobNotesTest, ANoteOnItsWayIsHeldOnlyAsWrittenAndAsTheFormSent) {
  const std::u16string text = u" \r\n" + LongNote(4 << 20) + u"\n ";
  // What the transport and the server hold for themselves at that moment
  // (their buffers, a connection's, the room a form reserves beyond its
  // bytes): 0.5 to 2.5 MiB for this note, where one copy more of a
  // check-in's note field takes 5 MiB.
  constexpr double kTransportRoom = 4 << 20;
  for (const NoteRoad& road : Roads()) {
    SCOPED_TRACE(road.name);
    StoreJobAfresh("J 1&2");
    job_.ClearNotes();
    server_->ClearRequests();
    Watch(road.path);
    const double before = HeapInUse();
    {
      const PMString note(text);
      road.send(note);
    }
    const double atHead = HeapAtHead();
    Watch("");
    const auto requests = server_->Requests();
    ASSERT_FALSE(requests.empty());
    const double formBytes = static_cast<double>(requests.back().bodyBytes);
    const double noteBytes = 2.0 * static_cast<double>(text.size());
    const double forms = road.formBefore ? 1 : 2;
    ASSERT_GT(atHead, 0) << "the request never reached the server";
    EXPECT_LT(atHead - before, noteBytes + forms * formBytes + kTransportRoom)
        << "held " << (atHead - before) / noteBytes << " times the note; the form is "
        << formBytes / noteBytes << " times it";
  }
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

// A note reply is read as it arrives, its bytes taken over by the reading:
// bytes in it that are no UTF-8 (a name or a note the server stored as it
// was sent) cost that text its bytes, read as U+FFFD, never the reply. The
// note was saved (or removed): the request answers success and the record
// takes the server's notes over, the others as they were written.
TEST_F(JobNotesTest, BytesThatAreNoUtf8InANoteReplyAreReplacementsNotARefusal) {
  const char* const r = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    const char* path;     // the reply the bytes are written into
    std::string from, to;  // every `from` of the reply becomes `to`
    std::vector<std::string> notes;  // the record's notes afterwards
  };
  const Case cases[] = {
      {"added, a byte no character begins with", qzserver::kAddNotePath, "Harbour", "Harb\xFFour",
       {"kept", std::string("Harb") + r + "our at dusk"}},
      {"added, a sequence cut short by the element's end", qzserver::kAddNotePath, "dusk<", "dusk\xC3<",
       {"kept", std::string("Harbour at dusk") + r}},
      {"added, in the job's name only", qzserver::kAddNotePath, "<name>Cover</name>", "<name>Co\xED\xA0\x80ver</name>",
       {"kept", "Harbour at dusk"}},
      {"another removed, a surrogate", qzserver::kRemoveNotePath, "kept", "ke\xED\xA0\x80pt",
       {std::string("ke") + r + r + r + "pt"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreJobAfresh("J 1&2");
    server_->Jobs().Update("J 1&2", [](qzserver::StoredJob& job) {
      job.notes.push_back(qzserver::StoredNote{"N-kept", "demo", "1", "kept", 1767225600000LL});
    });
    job_.ClearNotes();
    qzserver::Fault fault;
    fault.rewrites = {{c.from, c.to}};
    server_->SetFault(c.path, fault);
    const bool adding = std::string(c.path) == qzserver::kAddNotePath;
    if (!adding) {
      ASSERT_TRUE(CQZMXmlUtils::IsSuccess(job_.AddNoteToJob("Harbour at dusk", "J 1&2")));
      ASSERT_EQ(job_.GetNoteTOList().size(), 2u);
      qztest::BroadcastRecorder::Drain();
    }
    qztest::BroadcastRecorder broadcasts;
    const PMString reply = adding ? job_.AddNoteToJob("Harbour at dusk", "J 1&2")
                                  : job_.RemoveNoteFromJob(job_.GetNoteTOList()[1].GetNoteID());
    server_->ClearFaults();
    EXPECT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << "saved, not refused: " << reply.GetUTF8String();
    EXPECT_EQ(Contents(job_), c.notes);
    qztest::BroadcastRecorder::Drain();
    int notesChanged = 0;
    for (const auto& delivery : broadcasts.Delivered()) notesChanged += delivery.messageID == kQZMNotesChangedMsg;
    EXPECT_EQ(notesChanged, 1) << "the panels are told";
  }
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
  // The main loop turns for its wait-safe work all through the hand-over
  // (the window painted, the user's cancel heard), never blocked for it.
  int turns = 0;
  const HostMainLoop::TimerID beat = HostMainLoop::StartWaitSafeTimer(100, 100, [&] { ++turns; });
  int64 before = HostClock::NowMs();
  job_.BuildAndOpenVornithURL("Spread 1&2", "head#1");
  HostMainLoop::CancelTimer(beat);
  EXPECT_EQ(HostClock::NowMs() - before, 5000) << "the browser is given five seconds to take the token";
  EXPECT_GE(turns, 25) << "the loop turned every beat or two of the hand-over";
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
