// A layout's check-in whose upload of the file as a new revision loses its
// reply: the server may or may not hold the file. The job is read back, and
// the copy's revision record follows what the server holds, so that the
// person's next check-in of the same (since edited) copy goes through
// rather than being refused as older than the server's revision. What cannot
// be told is said, and the copy is never lost.
// A copy saved to the server without a check-in (an update, a version) is
// followed the same way, so that its later check-in goes through.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "AssignmentQueryRoutes.h"
#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "CIdleTaskThread.h"
#include "HostLayout.h"
#include "HostWordsFlow.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "QZLabelKeys.h"
#include "QZLostUpload.h"
#include "QZMProcessIDs.h"
#include "IScriptLabel.h"
#include "ProcessHarness.h"
#include "QZServices.h"
#include "ServerEnvelope.h"
#include "QZServerReply.h"
#include "QZWrites.h"
#include "IQZServerFacade.h"
#include "CQZMXmlUtils.h"
#include "FaultSchedule.h"
#include "QZTransportSettings.h"

// Compiled in one batch with other test files: its names stay its own.
namespace lost_revision_reply_test {

namespace {

namespace fs = std::filesystem;
using qztest::ProcessRun;


std::string U8(const PMString& text) { return text.GetUTF8String(); }

class LostRevisionReplyTest : public qztest::DocumentProcessTest {
 protected:
  // Checks the layout in as the check-in dialog does, and runs it.
  // Whether it started is `started`.
  ProcessRun CheckIn(const std::string& id, bool* started, const std::function<void()>& afterStart = nullptr) {
    const CQZJobTO job = StoredRecord(id);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(job.GetLocalFile());
    HostAlerts::Reset();
    server_->ClearRequests();
    *started = model_->CheckIn(data) != kFalse;
    if (afterStart) afterStart();
    return Pump();
  }


  // What the person was told: the alerts, and the failures handed to the UI.
  static std::string Told(const ProcessRun& run) { return run.Told(); }
  static const char* NotKnownKey(QZWrites::Write write) { return QZWrites::Spec(write).notKnownKey; }
  static std::string Text(const char* key, const std::string& job) {
    std::string text = U8(HostStrings::Translate(PMString(key)));
    const size_t at = text.find("%job%");
    if (at != std::string::npos) text.replace(at, 5, job);
    return text.substr(0, std::min(text.find("%revision%"), text.find("%made%")));
  }
  // The text of `key` with its `field` filled in.
  static std::string Filled(const char* key, const std::string& field, const std::string& value) {
    std::string text = U8(HostStrings::Translate(PMString(key)));
    const size_t at = field.empty() ? std::string::npos : text.find(field);
    if (at != std::string::npos) text.replace(at, field.size(), value);
    return text;
  }

};

// The upload's reply is lost three ways: after the server stored the file,
// before it did, and after it did with the job unreadable afterwards. The
// first check-in stops with the job held either way; the record then says
// what the server was seen to hold, and the person's next check-in of the
// edited copy goes through, or, when the first upload's fate could not be
// told, the person hears so and what to do, and the copy stays as it is.
TEST_F(LostRevisionReplyTest, TheRecordFollowsWhatTheServerHoldsAfterALostUploadReply) {
  struct Case {
    const char* name;
    bool stored;         // the server stores the upload before the reply is lost
    bool readBackFails;  // the job cannot be read back either
    int recordAfter;     // the copy's record after the first check-in
    bool secondGoesIn;
  };
  const Case cases[] = {
      {"stored, reply lost", true, false, 2, true},
      {"lost before it was stored", false, false, 1, true},
      {"stored, reply lost, job unreadable", true, true, 1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(9100 + n++);
    const std::string work = CheckedOutLayout(id);
    EditLayout(id, "first edit");

    qzserver::Fault lost;
    lost.times = 1;
    if (c.stored)
      lost.truncateAfter = 0;  // the route runs, its reply is cut
    else
      lost.closeConnection = true;  // cut before the route runs
    server_->SetFault(qzserver::kSetRevisionPath, lost);
    bool started = false;
    const ProcessRun first = CheckIn(id, &started, [&] {
      // After the check-in's own question to the server: only the read-back
      // meets the fault.
      if (c.readBackFails) {
        qzserver::Fault gone;
        gone.closeConnection = true;
        server_->SetFault(qzserver::kCanCheckInPath, gone);
      }
    });
    server_->ClearFaults();
    ASSERT_TRUE(started);
    ASSERT_TRUE(first.ended);
    // The check-in saved the layout before it went up: this is what was sent.
    const std::string sent = qztest::ReadFile(work);
    EXPECT_NE(sent.find("value=\"first edit\""), std::string::npos) << "the copy is kept: " << sent;
    EXPECT_TRUE(first.To(qzserver::kUnifiedCheckinPath).empty()) << "the check-in stops at the lost upload";
    EXPECT_EQ(Holder(id), "1");
    EXPECT_EQ(Revisions(id), c.stored ? 2u : 1u);
    if (c.stored) {
      EXPECT_EQ(ServerBytes(id), sent);
    }
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, c.recordAfter);
    const bool toldUnknown = Told(first).find(Text(NotKnownKey(QZWrites::Write::kSetRevision), "")) != std::string::npos &&
                             Told(first).find("\n\nJob " + id) != std::string::npos;
    EXPECT_EQ(toldUnknown, c.readBackFails) << Told(first);
    EXPECT_FALSE(first.alerts.empty()) << "the person hears that the job was not checked in";

    EditLayout(id, "second edit, longer than the first");
    const ProcessRun second = CheckIn(id, &started);
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(started, c.secondGoesIn);
    const std::string edited = qztest::ReadFile(work);
    EXPECT_NE(edited.find("second edit"), std::string::npos) << edited;
    // Refused, the copy is told as what it is: edits never checked in,
    // made on the revision its record names.
    const bool refusedAsEdited =
        Told(second).find(Text("0x1aad00kQZMEditedCopyNotCheckedInMsgKey", "Job " + id)) != std::string::npos;
    EXPECT_EQ(refusedAsEdited, !c.secondGoesIn) << Told(second);
    if (c.secondGoesIn) {
      EXPECT_EQ(Holder(id), "");
      EXPECT_EQ(Revisions(id), c.stored ? 3u : 2u);
      EXPECT_EQ(ServerBytes(id), edited);
    } else {
      EXPECT_TRUE(second.To(qzserver::kSetRevisionPath).empty()) << "nothing is sent";
      EXPECT_EQ(Holder(id), "1");
    }
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }
}

// One upload of a working copy as the next revision comes back as one
// outcome, whatever befell its reply: stored (the reply says so), refused
// (the server's own words), stored as read back (the reply lost after the
// server took the file), or not known (the job not readable either, the
// person told). A cut before the server took anything is thrown as it came,
// for the caller to tell as before.
TEST_F(LostRevisionReplyTest, AnUploadsFateIsOneOutcome) {
  using Outcome = qzjobs::RevisionUpload::Outcome;
  struct Case {
    const char* name;
    qzserver::Fault upload;  // on the upload's own request
    bool readBackFails;
    Outcome outcome;
    size_t revisions;   // on the server afterwards
    std::string words;  // the reply holds them
  };
  qzserver::Fault none;
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(5002, "No storage left");
  qzserver::Fault replyLost;
  replyLost.truncateAfter = 0;  // the route runs, its reply is cut
  qzserver::Fault cutBefore;
  cutBefore.closeConnection = true;  // cut before the route runs
  const Case cases[] = {
      {"stored", none, false, Outcome::kStored, 2, "<success>true</success>"},
      {"refused", refused, false, Outcome::kRefused, 1, "No storage left"},
      {"stored, reply lost", replyLost, false, Outcome::kStoredReadBack, 2, ""},
      {"stored, reply lost, job unreadable", replyLost, true, Outcome::kNotKnown, 2, ""},
      {"cut before it was stored", cutBefore, false, Outcome::kNotMade, 1, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(9700 + n++);
    const std::string work = CheckedOutLayout(id);
    server_->ClearFaults();
    qzserver::Fault upload = c.upload;
    upload.times = 1;
    if (c.upload.status || c.upload.truncateAfter >= 0 || c.upload.closeConnection)
      server_->SetFault(qzserver::kSetRevisionPath, upload);
    if (c.readBackFails) {
      qzserver::Fault gone;
      gone.closeConnection = true;
      server_->SetFault(qzserver::kCanCheckInPath, gone);
    }
    CQZJobTO job = StoredRecord(id);
    const PMString path(work);
    const qzjobs::RevisionUpload result =
        qzjobs::UploadRevision(job, path, [&] { return job.SetSimpleRevisionReply(path, -1, 0); });
    server_->ClearFaults();
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_NE(U8(result.reply).find(c.words), std::string::npos) << U8(result.reply);
    EXPECT_EQ(result.Stored(), c.outcome == Outcome::kStored || c.outcome == Outcome::kStoredReadBack);
    if (c.outcome == Outcome::kStored) {
      EXPECT_FALSE(result.replied.empty());
    }
    if (c.outcome == Outcome::kStoredReadBack) {
      EXPECT_EQ(result.job.GetRevisionNumber(), 2);
    }
    // Not made: told in the write's words, for the caller to tell.
    if (c.outcome == Outcome::kNotMade) {
      EXPECT_EQ(U8(result.words).find(Text(QZWrites::Spec(QZWrites::Write::kSetRevision).notMadeKey, "")), 0u)
          << U8(result.words);
    }
    EXPECT_EQ(Revisions(id), c.revisions);
    // The copy's record follows what the server was seen to hold.
    const bool stored = c.outcome == Outcome::kStored || c.outcome == Outcome::kStoredReadBack;
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(path).number, stored ? 2 : 1);
  }
}

// An upload that never reached the server (no connection could be made, or
// the file could not be read) has a known fate: the job is not read back,
// the person is not told that its fate is unknown, the failure goes on in
// words that name its cause, and the copy and its record stay as they were.
// So has a version of the uploaded file that never reached it.
TEST_F(LostRevisionReplyTest, AnUploadThatNeverReachedTheServerIsNotReadBack) {
  const std::string unknown = Text(NotKnownKey(QZWrites::Write::kSetRevision), "");
  const std::string versionUnknown = Text(NotKnownKey(QZWrites::Write::kSaveVersion), "");
  struct Case {
    const char* name;
    bool serverDown;
    bool fileGone;
    int32 errCode;  // of the failure that goes on
    bool version;   // the version after the upload, not the upload
  };
  const Case cases[] = {
      {"connection refused", true, false, 100, false},
      {"the file cannot be read", false, true, 26, false},
      {"a version, connection refused", true, false, 100, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(9750 + n++);
    const std::string work = CheckedOutLayout(id);
    const std::string bytes = qztest::ReadFile(work);
    const PMString path(c.fileGone ? work + ".gone" : work);
    CQZJobTO job = StoredRecord(id);
    server_->ClearRequests();
    HostAlerts::Reset();
    if (c.serverDown) server_->Stop();
    const qzjobs::RevisionUpload result =
        c.version ? qzjobs::SaveVersion(job, path, [&] { return job.SaveRevisionReply(); })
                  : qzjobs::UploadRevision(job, path, [&] { return job.SetSimpleRevisionReply(path, -1, 0); });
    const qztest::ProcessRun run = Pump();
    if (c.serverDown) server_->Start();
    InterfacePtr<IQZServerFacade>(QZServices::ServerFacade())->SetConnected();

    // Not made, in the write's words with the cause, the code as data.
    const QZWrites::Write write = c.version ? QZWrites::Write::kSaveVersion : QZWrites::Write::kSetRevision;
    EXPECT_TRUE(result.NotMade()) << U8(result.words);
    EXPECT_EQ(U8(result.words).find(Text(QZWrites::Spec(write).notMadeKey, "")), 0u) << U8(result.words);
    EXPECT_EQ(result.code, c.errCode) << U8(result.words);
    EXPECT_TRUE(run.To(qzserver::kCanCheckInPath).empty());
    EXPECT_EQ(run.Told().find(unknown), std::string::npos) << run.Told();
    EXPECT_EQ(run.Told().find(versionUnknown), std::string::npos) << run.Told();
    EXPECT_EQ(Revisions(id), 1u);
    EXPECT_EQ(qztest::ReadFile(work), bytes);
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 1);
  }
}

// The layout's check-in whose upload of the file could not reach the
// server (the server gone once the check-in started) stops with the job
// held and says why; it does not read the job back, nor tell the person
// that the upload's fate is unknown.
TEST_F(LostRevisionReplyTest, ALayoutsCheckInWhoseUploadWasNotSentSaysWhyWithoutReadingBack) {
  const std::string unknown = Text(NotKnownKey(QZWrites::Write::kSetRevision), "");
  const std::string id = "9760";
  const std::string work = CheckedOutLayout(id);
  const CQZJobTO job = StoredRecord(id);
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetWorkFile(job.GetLocalFile());
  HostAlerts::Reset();
  server_->ClearRequests();
  ASSERT_TRUE(model_->CheckIn(data));
  bool stopped = false;
  const ProcessRun run = Pump([&] {
    if (!stopped) server_->Stop();
    stopped = true;
  });
  server_->Start();
  InterfacePtr<IQZServerFacade>(QZServices::ServerFacade())->SetConnected();
  ASSERT_TRUE(run.ended);
  const std::string told = Told(run);
  EXPECT_EQ(told.find(unknown), std::string::npos) << told;
  EXPECT_NE(told.find("0x1a4f00kCouldNotConnectToServerErrorKey"), std::string::npos) << told;
  EXPECT_EQ(Holder(id), "1");
  EXPECT_EQ(Revisions(id), 1u);
  EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 1);
}

// Every other road that sends a working file as the job's next revision,
// with the upload's reply coming, lost the same three ways, and a gateway's
// error page after the server stored it. The copy's record follows what the
// server was seen to hold; a stored file is told as stored (a check-in as
// done, an update as made, a version as saved), one not stored as not, one
// not known as not known. A job still held afterwards is then checked in
// with a later edit, which a record left behind would refuse as stale.
TEST_F(LostRevisionReplyTest, EveryRoadOfAWorkingFilesUploadSettlesALostReplyTheSameWay) {
  // The job whose working file goes up: the held story the case made,
  // unless the road makes a job of its own.
  struct Target {
    std::string id;
    std::string work;
    int recordBefore = 1;  // the copy's revision when the request whose reply is lost goes
    bool layout = false;   // a layout, edited on as a document
    // The copy has a revision record to follow. A job made for a copy
    // learns its file's name from its first revision only: until then its
    // copy has none, and its check-in sends the copy from the job's folder.
    bool recorded = true;
  };
  using Start = std::function<ProcessRun(const CQZJobTO& job, Target& target)>;
  struct Road {
    const char* name;
    const char* uploadPath;  // the request whose reply is lost
    bool checksIn;           // the upload is the check-in itself
    Start start;
  };
  // A caller's own word on a request that failed outright, as the panels'
  // and the menus' callers give it.
  const auto told = [this](const std::function<void()>& call) {
    try {
      call();
    } catch (const std::exception& e) {
      utils_->HandleException(e);
    }
    return Pump();
  };
  // The check-in and the update each take the job's data and its working file.
  const auto uploadOf = [&](ClassID boss) -> Start {
    return [this, boss](const CQZJobTO& job, Target&) {
      return RunProcess(boss, [&](IPMUnknown* task) {
        CQZMCreateOrUpdateJobData data;
        data.AddJobTO(job);
        data.SetWorkFile(job.GetLocalFile());
        InterfacePtr<IQZMUploadProcess> setup(task, IID_IQZMUPLOADPROCESS);
        setup->SetJobData(data);
        setup->SetPanelID(-1);
      });
    };
  };
  const Start saveVersion = [&](const CQZJobTO& job, Target&) {
    model_->SaveVersion(K2Vector<PMString>{job.GetJobID()}, -1, kTrue);
    return Pump();
  };
  const Start setRevision = [&](const CQZJobTO& job, Target&) {
    InterfacePtr<IQZMProcessTask> task(
        CreateObject2<IQZMProcessTask>(kQZMSetRevisionForJobsProcessBoss, IID_IQZMPROCESSTASK));
    InterfacePtr<IQZMSetRevisionProcess> process(task.get(), IID_IQZMSETREVISIONPROCESS);
    EXPECT_TRUE(process);
    if (process) process->SetRevisionForJobs(K2Vector<CQZJobTO>{job}, K2Vector<PMString>{job.GetLocalFile()});
    return Pump();
  };
  const Road roads[] = {
      {"check-in", qzserver::kUnifiedSavePath, true, uploadOf(kQZMSingleJobCheckInProcessBoss)},
      {"check-in of a list", qzserver::kUnifiedCheckinPath, true,
       [&](const CQZJobTO& job, Target&) {
         return RunProcess(kQZMMultiJobCheckInProcessBoss, [&](IPMUnknown* task) {
           InterfacePtr<IQZMMultiJobCheckIn> multi(task, IID_IQZMMULTIJOBCHECKIN);
           InterfacePtr<IQZMUploadProcess> setup(task, IID_IQZMUPLOADPROCESS);
           multi->SetJobs(K2Vector<CQZJobTO>{job});
           setup->SetPanelID(-1);
         });
       }},
      {"update", qzserver::kSetRevisionPath, false, uploadOf(kQZMUpdateJobProcessBoss)},
      {"save version", qzserver::kSetRevisionPath, false, saveVersion},
      {"save version, the version's reply", qzserver::kSaveRevisionPath, false,
       [&](const CQZJobTO& job, Target& target) {
         target.recordBefore = 2;  // the file went up before the version was asked for
         return saveVersion(job, target);
       }},
      {"set revision", qzserver::kSetRevisionPath, false, setRevision},
      {"set revision, the version's reply", qzserver::kSaveRevisionPath, false,
       [&](const CQZJobTO& job, Target& target) {
         target.recordBefore = 2;
         return setRevision(job, target);
       }},
      // A file dropped on the job in the panel.
      {"the model's set revision", qzserver::kSetRevisionPath, false,
       [&](const CQZJobTO& job, Target&) { return told([&] { model_->SetRevision(job); }); }},
      // A story placed in a layout through the Word-document plug-in's
      // link, written back from the layout and committed with a version.
      {"a words-flow update", qzserver::kSetRevisionPath, false,
       [&](const CQZJobTO& job, Target& target) {
         HostWordsFlow::SetInstalled(true);
         const UIDRef layout = documents_->NewDoc(PMString("flow.indd"));
         const UIDRef page(layout.GetDataBase(), InstantiateInterface<IPageList>(layout)->InsertPage(0, 600, 800));
         UID link;
         HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), PMString(qztest::ReadFile(target.work)),
                                URI::FromFile(IDFile(job.GetLocalFile())), nullptr, &link);
         InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout.GetDataBase(), link));
         label->SetTag(QZLabelKeys::kJobID, job.GetJobID());
         label->SetTag(QZLabelKeys::kLinkToID, PMString("L-") + job.GetJobID());
         const ProcessRun run = told([&] {
           model_->UpdateWordsFlowJob(K2Vector<PMString>{job.GetJobID()},
                                      static_cast<int64>(reinterpret_cast<std::intptr_t>(layout.GetDataBase())),
                                      static_cast<int32>(layout.GetUID().Get()));
         });
         HostWordsFlow::SetInstalled(false);
         return run;
       }},
      {"save a copy", qzserver::kSetRevisionPath, false,
       [&](const CQZJobTO&, Target& target) {
         // A layout saved as a copy becomes a new job held by the user, the
         // copy its working file.
         const std::string bytes = LayoutBytes();
         const PMString original = UserFile("brochure.indd", bytes);
         EXPECT_TRUE(CJobFileManager::SaveACopy(original));
         const ProcessRun run = Pump();
         EXPECT_EQ(documents_->GetDocCount(), 1);
         if (documents_->GetDocCount() != 1) return run;
         const UIDRef copy = documents_->GetNthDoc(0);
         target.id = U8(InstantiateInterface<IScriptLabel>(copy)->GetTag("com.corvash.quzara.jobid"));
         target.work = U8(copy.GetDataBase()->GetSysFile().GetPathString());
         target.recordBefore = 0;
         target.layout = true;
         target.recorded = false;
         return run;
       }},
  };
  using Loss = qztest::ReplyLoss;
  const struct {
    const char* name;
    Loss loss;
  } losses[] = {
      {"the reply comes", Loss::kNone},
      {"stored, reply cut", Loss::kStored},
      {"cut before it was stored", Loss::kNotStored},
      {"stored, reply cut, job unreadable", Loss::kStoredUnreadable},
      {"a gateway's 502, stored behind it", Loss::kGatewayAfterStore},
  };
  const std::string unknownUpload = Text(NotKnownKey(QZWrites::Write::kSetRevision), "");
  const std::string unknownSave = Text(NotKnownKey(QZWrites::Write::kUnifiedSave), "");
  const std::string unknownCheckIn = Text(NotKnownKey(QZWrites::Write::kUnifiedCheckIn), "");
  const std::string unknownVersion = Text(NotKnownKey(QZWrites::Write::kSaveVersion), "");
  int n = 0;
  for (const Road& road : roads) {
    for (const auto& loss : losses) {
      SCOPED_TRACE(std::string(road.name) + ", " + loss.name);
      Target target;
      target.id = std::to_string(9300 + n++);
      target.work = CheckedOutStory(target.id, "first edit of " + target.id);
      const bool stored = loss.loss != Loss::kNotStored;
      const bool known = loss.loss != Loss::kStoredUnreadable;

      qztest::PlantReplyLoss(*server_, road.uploadPath, loss.loss);
      HostAlerts::Reset();
      qztest::TestUI().calls.clear();
      server_->ClearRequests();
      const ProcessRun first = road.start(StoredRecord(target.id), target);
      server_->ClearFaults();
      ASSERT_TRUE(first.ended);
      ASSERT_EQ(first.To(road.uploadPath).size(), 1u) << ::testing::PrintToString(first.Paths());
      const std::string& id = target.id;
      const std::string& work = target.work;

      const std::string told = Told(first);
      const size_t revisions = Revisions(id);
      EXPECT_EQ(int(revisions) > target.recordBefore, stored);
      // The copy is the revision the server made of it, whatever came after.
      EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number,
                stored && known && target.recorded ? int(revisions) : target.recordBefore)
          << told;
      if (target.layout) {
        EXPECT_TRUE(fs::exists(work)) << "the copy is kept";
        if (stored) {
          EXPECT_EQ(ServerBytes(id), qztest::ReadFile(work));
        }
      } else {
        EXPECT_EQ(qztest::ReadFile(work), "first edit of " + id) << "the copy is kept";
      }
      // A version sends no file: its lost reply is told as the version's,
      // never in the upload's words.
      const bool versionLost = std::string(road.uploadPath) == qzserver::kSaveRevisionPath;
      const bool toldUnknown =
          versionLost ? told.find(unknownVersion) != std::string::npos
                      : told.find(unknownUpload) != std::string::npos || told.find(unknownCheckIn) != std::string::npos ||
                            told.find(unknownSave) != std::string::npos;
      EXPECT_EQ(toldUnknown, !known) << told;
      if (versionLost) {
        EXPECT_EQ(told.find(unknownUpload), std::string::npos) << told;
      }
      EXPECT_EQ(told.empty(), stored && known) << "a stored file is no failure; any other outcome is told: " << told;
      const bool checkedIn = road.checksIn && stored;
      EXPECT_EQ(Holder(id), checkedIn ? "" : "1");
      if (checkedIn || !known) {
        while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
        continue;
      }

      // The person goes on with the copy and checks it in.
      std::string edited = "second edit of " + id + ", longer";
      if (target.layout)
        EditLayout(id, edited);
      else
        qztest::WriteFile(work, edited);
      bool started = false;
      const ProcessRun second = CheckIn(id, &started);
      ASSERT_TRUE(second.ended);
      // A layout's check-in saves it before it goes up.
      if (target.layout) edited = qztest::ReadFile(work);
      EXPECT_TRUE(started) << Told(second);
      EXPECT_EQ(Holder(id), "") << Told(second);
      EXPECT_EQ(ServerBytes(id), edited);
      while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
    }
  }
}

// A copy saved as a new job whose upload never reached the server (cut
// before the server stored it, or refused by the server in its reply, by an
// error status, or as a file it does not take) leaves a job whose record
// names no file. The person is told at once what happened, where the copy is
// kept and that it goes up with the job's check-in; and so it does: their
// later check-in, from the job's dialog or with a list, with the copy still
// open or closed, sends the copy the save left in the job's folder. The job
// never goes back to the server empty.
TEST_F(LostRevisionReplyTest, ACopyWhoseFirstUploadNeverReachedTheServerGoesUpWithItsCheckIn) {
  enum class Failure { kCut, kRefused, kRefusedWithStatus, kFileRefused };
  struct Case {
    const char* name;
    Failure failure;
    bool closed;       // the person closes the copy before checking it in
    bool listCheckIn;  // checked in with a list (the panel's check-in), not the job's dialog
  };
  const Case cases[] = {
      {"cut, open, the dialog's check-in", Failure::kCut, false, false},
      {"cut, closed, a list's check-in", Failure::kCut, true, true},
      {"cut, closed, the dialog's check-in", Failure::kCut, true, false},
      {"refused, open, a list's check-in", Failure::kRefused, false, true},
      {"refused, closed, the dialog's check-in", Failure::kRefused, true, false},
      {"refused with an error status, open, the dialog's check-in", Failure::kRefusedWithStatus, false, false},
      {"the file refused, closed, a list's check-in", Failure::kFileRefused, true, true},
  };
  const std::string reason = "Refused for the test.";
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qzserver::Fault fault;
    fault.times = 1;
    switch (c.failure) {
      case Failure::kCut: fault.closeConnection = true; break;
      case Failure::kRefused:
        fault.status = 200;
        fault.body = qzserver::ErrorEnvelopeXml(4003, reason);
        break;
      case Failure::kRefusedWithStatus:
        fault.status = 400;
        fault.body = qzserver::ErrorEnvelopeXml(4003, reason);
        break;
      case Failure::kFileRefused:
        fault.status = 200;
        fault.body = qzserver::ErrorEnvelopeXml(qzserver::kErrUploadRefused, reason);
        break;
    }
    server_->SetFault(qzserver::kSetRevisionPath, fault);
    // The copy's path is told in an envelope, which escapes quotes: the
    // case's name is no part of it.
    const std::string jobName = "brochure " + std::to_string(++n);
    const PMString original = UserFile(jobName + ".indd", LayoutBytes());
    HostAlerts::Reset();
    qztest::TestUI().calls.clear();
    ASSERT_TRUE(CJobFileManager::SaveACopy(original));
    const ProcessRun saved = Pump();
    server_->ClearFaults();
    ASSERT_TRUE(saved.ended);
    ASSERT_EQ(documents_->GetDocCount(), 1);
    const std::string id = U8(InstantiateInterface<IScriptLabel>(documents_->GetNthDoc(0))->GetTag("com.corvash.quzara.jobid"));
    const std::string work = U8(documents_->GetNthDoc(0).GetDataBase()->GetSysFile().GetPathString());
    ASSERT_EQ(Revisions(id), 0u) << "the server holds no file of the new job";
    EXPECT_EQ(Holder(id), "1");

    // What happened, why, where the copy is and that it goes up.
    const std::string told = Told(saved);
    EXPECT_NE(told.find(Filled("0x1a4f00kQZMFileUploadFailedMsgKey", "%jobname%", jobName)), std::string::npos)
        << told;
    if (c.failure == Failure::kRefused || c.failure == Failure::kRefusedWithStatus) {
      EXPECT_NE(told.find(reason), std::string::npos) << told;
    }
    EXPECT_NE(told.find(Filled("0x1aad00kQZMSavedCopyKeptMsgKey", "", "") + "\n" + work), std::string::npos) << told;
    EXPECT_NE(told.find(Filled("0x1aad00kQZMSavedCopyGoesWithCheckInMsgKey", "", "")), std::string::npos) << told;
    EXPECT_TRUE(fs::exists(work)) << "the copy is kept";

    EditLayout(id, "edited after the copy was saved");
    if (c.closed)
      while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
    ProcessRun second;
    if (c.listCheckIn) {
      HostAlerts::Reset();
      server_->ClearRequests();
      K2Vector<PMString> ids{PMString(id)};
      model_->CheckIn(ids, -1, PMString());
      second = Pump();
    } else {
      bool started = false;
      second = CheckIn(id, &started);
      EXPECT_TRUE(started) << Told(second);
    }
    ASSERT_TRUE(second.ended);
    EXPECT_EQ(Holder(id), "") << Told(second);
    EXPECT_EQ(Revisions(id), 1u) << Told(second);
    // A layout's check-in saves it (labelled anew) before it goes up.
    const std::string sent = qztest::ReadFile(work);
    EXPECT_NE(sent.find("value=\"edited after the copy was saved\""), std::string::npos) << sent;
    EXPECT_EQ(ServerBytes(id), sent) << "the person's copy is on the server";
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }
}

// Such a job whose folder holds more than the copy (a note saved beside it,
// say) and whose copy is not open: which file is the person's working file
// is not known, and no guess is safe (the newest may well be the note). Its
// check-in, from the job's dialog, a list or a script, sends nothing, keeps
// the job checked out and tells the person which files are there and how to
// choose. Once they open the copy, or move the other file out, the check-in
// sends the copy. A copy open from the start is chosen at once.
TEST_F(LostRevisionReplyTest, ACopyAmongSeveralFilesGoesUpOnlyOnceThePersonHasChosenIt) {
  enum class Road { kDialog, kList, kScript };
  enum class Choice { kOpenTheCopy, kMoveTheOtherOut, kOpenFromTheStart };
  struct Case {
    const char* name;
    Road road;
    Choice choice;
  };
  const Case cases[] = {
      {"the dialog's check-in, the copy opened", Road::kDialog, Choice::kOpenTheCopy},
      {"a list's check-in, the note moved out", Road::kList, Choice::kMoveTheOtherOut},
      {"a script's check-in, the copy opened", Road::kScript, Choice::kOpenTheCopy},
      {"a list's check-in, the copy open from the start", Road::kList, Choice::kOpenFromTheStart},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    qzserver::Fault cut;
    cut.times = 1;
    cut.closeConnection = true;
    server_->SetFault(qzserver::kSetRevisionPath, cut);
    const std::string jobName = std::string("leaflet ") + c.name;
    ASSERT_TRUE(CJobFileManager::SaveACopy(UserFile(jobName + ".indd", LayoutBytes())));
    ASSERT_TRUE(Pump().ended);
    server_->ClearFaults();
    ASSERT_EQ(documents_->GetDocCount(), 1);
    const std::string id = U8(InstantiateInterface<IScriptLabel>(documents_->GetNthDoc(0))->GetTag("com.corvash.quzara.jobid"));
    const fs::path work(U8(documents_->GetNthDoc(0).GetDataBase()->GetSysFile().GetPathString()));
    const fs::path note = work.parent_path() / "notes.txt";
    qztest::WriteFile(note.string(), "what to ask the editor, saved after the copy");
    if (c.choice != Choice::kOpenFromTheStart)
      while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));

    const auto checkIn = [&](bool* started) {
      HostAlerts::Reset();
      qztest::TestUI().calls.clear();
      server_->ClearRequests();
      *started = true;
      switch (c.road) {
        case Road::kDialog: return CheckIn(id, started);
        case Road::kList: {
          K2Vector<PMString> ids{PMString(id)};
          model_->CheckIn(ids, -1, PMString());
          break;
        }
        case Road::kScript:
          *started = model_->CheckInJobForScriptCall(PMString(id), PMString(), PMString(), PMString(), kFalse, kFalse,
                                                     IDFile(), PMString(), PMString()) != kFalse;
          break;
      }
      return Pump();
    };
    bool started = false;
    if (c.choice != Choice::kOpenFromTheStart) {
      const ProcessRun refused = checkIn(&started);
      ASSERT_TRUE(refused.ended);
      EXPECT_TRUE(refused.requests.empty() || (refused.To(qzserver::kUnifiedCheckinPath).empty() &&
                                               refused.To(qzserver::kUnifiedSavePath).empty() &&
                                               refused.To(qzserver::kSetRevisionPath).empty()))
          << ::testing::PrintToString(refused.Paths());
      if (c.road != Road::kList) {
        EXPECT_FALSE(started) << "the caller hears that nothing went on";
      }
      EXPECT_EQ(Holder(id), "1") << "the job stays checked out";
      EXPECT_EQ(Revisions(id), 0u);
      const std::string told = Told(refused);
      EXPECT_NE(told.find(Filled("0x1aad00kQZMUnsentCopyNotChosenMsgKey", "%job%", jobName)), std::string::npos)
          << told;
      EXPECT_NE(told.find("\n" + work.filename().string() + "\n"), std::string::npos) << told;
      EXPECT_NE(told.find("\nnotes.txt\n"), std::string::npos) << told;
      EXPECT_NE(told.find(Filled("0x1aad00kQZMChooseUnsentCopyMsgKey", "", "") + "\n" + work.parent_path().string()),
                std::string::npos)
          << told;
      EXPECT_TRUE(fs::exists(work) && fs::exists(note)) << "the files are kept";

      if (c.choice == Choice::kOpenTheCopy) {
        CQZJobTO job = StoredRecord(id);
        UIDRef doc;
        ASSERT_EQ(job.Open(doc, PMString(work.string().c_str()), 0, K2::kSuppressUI), 0);
      } else {
        fs::remove(note);
      }
    }

    const ProcessRun second = checkIn(&started);
    ASSERT_TRUE(second.ended);
    EXPECT_TRUE(started) << Told(second);
    EXPECT_EQ(Holder(id), "") << Told(second);
    ASSERT_EQ(Revisions(id), 1u) << Told(second);
    EXPECT_EQ(ServerBytes(id), qztest::ReadFile(work.string())) << "the copy, not the note, is on the server";
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }
}

// A job that holds no file on the server and never had a copy here: its
// check-out leaves only the placeholder the layouts place for it in its
// folder. That placeholder is no copy of the person's: the check-in gives
// the job back with no file, as the server held it, on each road.
TEST_F(LostRevisionReplyTest, AFileLessJobsPlaceholderIsNotSentAsItsFile) {
  enum class Road { kDialog, kList, kScript };
  const struct {
    const char* name;
    Road road;
  } cases[] = {{"the dialog", Road::kDialog}, {"a list", Road::kList}, {"a script", Road::kScript}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "77" + std::to_string(++n);
    PutHeldJob(id, "Headline " + id, "S1");
    ASSERT_TRUE(U8(CJobFileManager::Download(StoredRecord(id), -1, kTrue)).empty());
    const fs::path folder(U8(StoredRecord(id).GetJobIDFolderPath()));
    ASSERT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1)
        << "the placeholder is all the folder holds";
    qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{StoredRecord(id)});

    HostAlerts::Reset();
    server_->ClearRequests();
    bool started = false;
    ProcessRun run;
    switch (c.road) {
      case Road::kDialog:
        run = CheckIn(id, &started);
        break;
      case Road::kList: {
        K2Vector<PMString> ids{PMString(id)};
        model_->CheckIn(ids, -1, PMString());
        run = Pump();
        break;
      }
      case Road::kScript:
        started = model_->CheckInJobForScriptCall(PMString(id), PMString(), PMString(), PMString(), kFalse, kFalse,
                                                  IDFile(), PMString(), PMString()) != kFalse;
        run = Pump();
        break;
    }
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(Holder(id), "") << "checked in: " << Told(run);
    EXPECT_EQ(Revisions(id), 0u) << "no file went up: " << ::testing::PrintToString(run.Paths());
  }
}

// A working file saved to the server without a check-in, as an update or a
// version, and then edited on and checked in: the update made the server's
// next revision of the copy, so the copy goes on from that revision and its
// check-in is no older copy's. A layout's update sends a processed copy of
// the working file, not the file itself; the working file is that
// revision's base all the same, also when the update's reply was lost and
// the job read back shows the server took it.
TEST_F(LostRevisionReplyTest, ACopySavedToTheServerIsCheckedInAfterFurtherEdits) {
  enum class Save { kUpdate, kVersion };
  struct Case {
    const char* name;
    bool layout;
    Save save;
    bool replyLost;  // the server stores the file, its reply is cut
  };
  const Case cases[] = {
      {"a layout updated", true, Save::kUpdate, false},
      {"a layout updated, the reply lost", true, Save::kUpdate, true},
      {"a story updated", false, Save::kUpdate, false},
      {"a layout's version saved", true, Save::kVersion, false},
      {"a story's version saved", false, Save::kVersion, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(9400 + n++);
    std::string work;
    if (c.layout) {
      work = CheckedOutLayout(id);
      qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{StoredRecord(id)});
      EditLayout(id, "first edit");
    } else {
      work = CheckedOutStory(id, "first edit of " + id);
    }

    if (c.replyLost) {
      qzserver::Fault lost;
      lost.times = 1;
      lost.truncateAfter = 0;
      server_->SetFault(qzserver::kSetRevisionPath, lost);
    }
    HostAlerts::Reset();
    server_->ClearRequests();
    ProcessRun saved;
    if (c.save == Save::kUpdate) {
      const CQZJobTO job = StoredRecord(id);
      CQZMCreateOrUpdateJobData data;
      data.AddJobTO(job);
      data.SetWorkFile(job.GetLocalFile());
      ASSERT_TRUE(model_->SaveJobDetails(data, CQZJobTO::kQZJobSaveOnly));
      saved = Pump();
    } else {
      model_->SaveVersion(K2Vector<PMString>{PMString(id)}, -1, kFalse);
      saved = Pump();
    }
    server_->ClearFaults();
    ASSERT_TRUE(saved.ended);
    EXPECT_TRUE(saved.alerts.empty()) << Told(saved);
    ASSERT_GE(Revisions(id), 2u) << "the file went up";
    EXPECT_EQ(Holder(id), "1") << "still held";
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, int(Revisions(id)))
        << "the copy is the revision its save made";

    bool started = false;
    ProcessRun second;
    std::string edited;
    if (c.layout) {
      EditLayout(id, "second edit, longer than the first");
      second = CheckIn(id, &started);
      edited = qztest::ReadFile(work);
      EXPECT_NE(edited.find("second edit"), std::string::npos) << edited;
    } else {
      edited = "second edit of " + id + ", longer";
      qztest::WriteFile(work, edited);
      second = CheckIn(id, &started);
    }
    ASSERT_TRUE(second.ended);
    EXPECT_TRUE(started) << Told(second);
    EXPECT_EQ(Told(second).find(Text("0x1aad00kQZMStaleCopyNotCheckedInMsgKey", "Job " + id)), std::string::npos)
        << Told(second);
    EXPECT_EQ(Holder(id), "") << Told(second);
    EXPECT_EQ(ServerBytes(id), edited) << "the server holds the last edit";
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }
}

// Which read-back is taken for the copy: the server one revision on from the
// job as it was sent, holding a file of the copy's size and, where the server
// gives its date, of the copy's date.
TEST_F(LostRevisionReplyTest, AReadBackIsTakenAsTheUploadOnlyWhenItIsTheNextRevisionOfTheCopysFile) {
  struct Case {
    const char* name;
    int revisionsAfter;  // the server's revisions after the upload (from 1)
    std::string bytes;   // of the server's last revision
    int64_t modifiedMs;  // of the server's last revision (0: the server gives none)
    bool recorded;
  };
  const std::string copy = "the copy's bytes";
  const int64_t copyMs = kFirstRevisionMs + 7200000LL;
  const Case cases[] = {
      {"the next revision, the copy's size and date", 2, copy, copyMs, true},
      {"the next revision, no date given", 2, copy, 0, true},
      {"the next revision, another date", 2, copy, copyMs + 60000, false},
      {"the next revision, another size", 2, copy + "!", copyMs, false},
      {"two revisions on", 3, copy, copyMs, false},
      {"no revision more", 1, "revision 1", kFirstRevisionMs, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(9200 + n++);
    qzserver::StoredJob job;
    job.id = id;
    job.name = "Job " + id;
    job.checkedOutByID = "1";
    Store().Put(job);
    Store().AddRevision(id, "page.indd", "revision 1", kFirstRevisionMs);
    const CQZJobTO sent = StoredRecord(id);
    const std::string work = U8(sent.GetLocalFile());
    fs::create_directories(fs::path(work).parent_path());
    qztest::WriteFile(work, copy);
    ASSERT_TRUE(CJobFileManager::WriteCopyRevision(PMString(work), sent));
    for (int r = 2; r <= c.revisionsAfter; ++r)
      Store().AddRevision(id, "page.indd", r == c.revisionsAfter ? c.bytes : "someone's", c.modifiedMs);
    // The copy's date is the one its upload sent.
    struct timeval times[2] = {{static_cast<time_t>(copyMs / 1000), 0}, {static_cast<time_t>(copyMs / 1000), 0}};
    ASSERT_EQ(::utimes(work.c_str(), times), 0);

    EXPECT_EQ(CJobFileManager::RecordUploadReadBack(sent, StoredRecord(id), PMString(work)) != kFalse, c.recorded);
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, c.recorded ? c.revisionsAfter : 1);
    EXPECT_EQ(qztest::ReadFile(work), copy);
  }
}

// A layout's check-in whose upload of the file reached the server and
// committed, with the reply lost behind it (cut short, held, or a gateway's
// page in its place): the job is read back, and the person hears that the
// server saved the file as the job's new revision, while the job stays
// checked out to them, not that the connection was cut. The copy's record
// says revision 2, so the next check-in of the same copy goes through, and
// leaves the record at the server's revision 3.
TEST_F(LostRevisionReplyTest, ALayoutsRevisionSavedBehindALostReplyIsToldAsSaved) {
  // A held reply's first bytes are no movement for a second: on loopback
  // every other exchange is over at once. The defaults come back however
  // the case ends.
  struct SpeedFloor {
    SpeedFloor() { QZTransport::SetLowSpeedLimit(1000000, 1); }
    ~SpeedFloor() { QZTransport::SetLowSpeedLimit(0, 0); }
  } floor;
  struct Case {
    const char* name;
    const char* fault;  // on the upload's path
  };
  const Case cases[] = {
      {"reply cut after a few bytes", "cut=40"},
      {"reply held after a few bytes", "stall=40"},
      {"a gateway's page after the server acted", "acted,html=502"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(9800 + n++);
    const std::string work = CheckedOutLayout(id);
    EditLayout(id, "first edit");
    qzserver::ScheduledFault lost;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(std::string(qzserver::kSetRevisionPath) + "=" + c.fault + ",times=1",
                                          &lost, &error))
        << error;
    server_->SetFault(lost.path, lost.fault);
    bool started = false;
    const ProcessRun first = CheckIn(id, &started);
    server_->ClearFaults();
    ASSERT_TRUE(started);
    ASSERT_TRUE(first.ended);
    const std::string sent = qztest::ReadFile(work);
    EXPECT_EQ(first.To(qzserver::kSetRevisionPath).size(), 1u) << "the write is sent once";
    EXPECT_TRUE(first.To(qzserver::kUnifiedCheckinPath).empty());
    EXPECT_EQ(Holder(id), "1") << "still checked out to the user";
    EXPECT_EQ(Revisions(id), 2u);
    EXPECT_EQ(ServerBytes(id), sent);
    EXPECT_NE(sent.find("value=\"first edit\""), std::string::npos) << "the copy is kept";
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 2);
    ASSERT_EQ(first.alerts.size(), 1u) << Told(first);
    const HostAlerts::Record& told = first.alerts[0];
    EXPECT_EQ(U8(told.title), Text("0x1a4f00kQZMErrorOccurredDlgTitleKey", ""));
    EXPECT_EQ(U8(told.message), Text("0x1aad00kQZMRevisionSavedNotCheckedInMsgKey", "") + "\n\nJob " + id);
    EXPECT_EQ(U8(told.message).find(U8(HostStrings::Translate("0x1a4f00kQZMConnectionCutErrorKey"))), std::string::npos)
        << "a saved revision is not told as a cut connection";

    const ProcessRun second = CheckIn(id, &started);
    ASSERT_TRUE(second.ended);
    EXPECT_TRUE(started);
    EXPECT_EQ(Holder(id), "") << Told(second);
    EXPECT_EQ(Revisions(id), 3u);
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 3);
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }
}

// A layout's check-in the server refuses in its own words, at its upload
// of the file (in XML or in JSON) or at the check-in after it: the person
// reads one message with its title that names the job and gives the
// server's reason. Nothing more is stored than the server took, the job
// stays checked out, and the copy's record follows what the server holds.
TEST_F(LostRevisionReplyTest, ALayoutsRefusedCheckInNamesTheJobAndTheServersReason) {
  const std::string reason = "The layout is locked for printing.";
  struct Case {
    const char* name;
    const char* path;  // the request the server refuses
    bool json;
    size_t revisions;  // on the server afterwards
  };
  const Case cases[] = {
      {"the upload, refused in XML", qzserver::kSetRevisionPath, false, 1},
      {"the upload, refused in JSON", qzserver::kSetRevisionPath, true, 1},
      {"the check-in, refused in XML", qzserver::kUnifiedCheckinPath, false, 2},
      {"the check-in, refused in JSON", qzserver::kUnifiedCheckinPath, true, 2},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(9820 + n++);
    const std::string work = CheckedOutLayout(id);
    EditLayout(id, "first edit");
    qzserver::Fault refused;
    refused.times = 1;
    refused.status = 200;
    if (c.json) {
      refused.body = R"({"serverResponse":{"success":false,"message":")" + reason + R"(","errCode":5002}})";
      refused.contentType = "application/json; charset=UTF-8";
    } else {
      refused.body = qzserver::ErrorEnvelopeXml(5002, reason);
    }
    server_->SetFault(c.path, refused);
    bool started = false;
    const ProcessRun run = CheckIn(id, &started);
    server_->ClearFaults();
    ASSERT_TRUE(started);
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.To(qzserver::kSetRevisionPath).size(), 1u);
    EXPECT_EQ(run.To(qzserver::kUnifiedCheckinPath).size(), c.revisions == 1 ? 0u : 1u);
    EXPECT_EQ(Holder(id), "1");
    EXPECT_EQ(Revisions(id), c.revisions);
    EXPECT_NE(qztest::ReadFile(work).find("value=\"first edit\""), std::string::npos) << "the copy is kept";
    EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, static_cast<int>(c.revisions));
    ASSERT_EQ(run.alerts.size(), 1u) << Told(run);
    EXPECT_EQ(U8(run.alerts[0].title), Text("0x1a4f00kQZMErrorOccurredDlgTitleKey", ""));
    EXPECT_EQ(U8(run.alerts[0].message),
              Text("0x1a4f00kQZMCheckInFailedJobsMsgKey", "") + "\n\nJob " + id + ": " + reason);
    while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
  }
}

}  // namespace

}  // namespace lost_revision_reply_test
