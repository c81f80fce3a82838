// The check-in processes, run as the host runs them against the stand-in
// server: what reaches the server, what the user hears, and that a check-in
// never loses the user's work — a job whose check-in did not go through
// stays checked out, its edited file untouched on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CQZDNATO.h"
#include "CQZJobTO.h"
#include "AssignmentQueryRoutes.h"
#include "CQZMXmlUtils.h"
#include "CheckOutRoutes.h"
#include "CheckinRoutes.h"
#include "QZCurlHandles.h"
#include "FaultSchedule.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "IQZServerFacade.h"
#include "QZServices.h"
#include "QZWrites.h"
#include "JobTreeRoutes.h"
#include "JobStateRoutes.h"
#include "PreviewRoutes.h"
#include "ModelTestSupport.h"
#include "ProcessHarness.h"
#include "ServerEnvelope.h"
#include "HostClock.h"
#include "HostDocumentFile.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "QZTransportSettings.h"
#include "QZMID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace check_in_process_test {

namespace {

namespace fs = std::filesystem;
using qztest::ProcessRun;
using qzserver::kUnifiedCheckinPath;

constexpr int32 kJobsCheckedInMsg = kQZMJobsCheckedInMsg;
constexpr int32 kJobCreatedMsg = kQZMJobCreatedMsg;
constexpr int64_t kServerTimeMs = 1767225600000LL;

class CheckInProcessTest : public qztest::ProcessTest {
 protected:
  void TearDown() override {
    QZTransport::SetProcessBudgetMs(0);  // the default
    qztest::ProcessTest::TearDown();
  }

  // A job the user holds, its working file checked out and edited on disk.
  CQZJobTO Edited(const std::string& id, const std::string& fileName, const std::string& edited) {
    PutHeldJob(id, "Job " + id, "S1");
    Store().AddRevision(id, fileName, "server copy of " + id, kServerTimeMs);
    CQZJobTO record = StoredRecord(id);
    const fs::path local(record.GetLocalFile().GetUTF8String());
    fs::create_directories(local.parent_path());
    qztest::WriteFile(local, edited);
    return record;
  }

  std::string Holder(const std::string& id) {
    const auto job = Store().Get(id);
    return job ? job->checkedOutByID : "(none)";
  }

  std::string ServerBytes(const std::string& id) {
    const auto job = Store().Get(id);
    return job && job->Current() ? job->Current()->bytes : "(none)";
  }

  // Starts the multi-job check-in as the jobs model does and runs it.
  ProcessRun RunMulti(const std::vector<CQZJobTO>& list, const std::function<void()>& onTurn = nullptr) {
    {
      InterfacePtr<IQZMProcessTask> task(
          CreateObject2<IQZMProcessTask>(kQZMMultiJobCheckInProcessBoss, IID_IQZMPROCESSTASK));
      InterfacePtr<IQZMMultiJobCheckIn> multi(task.get(), IID_IQZMMULTIJOBCHECKIN);
      InterfacePtr<IQZMUploadProcess> setup(task.get(), IID_IQZMUPLOADPROCESS);
      InterfacePtr<IIdleTask> idle(task.get(), IID_IIDLETASK);
      if (!multi || !setup || !idle) return ProcessRun();
      K2Vector<CQZJobTO> jobs(list.begin(), list.end());
      multi->SetJobs(jobs);
      setup->SetPanelID(-1);
      idle->InstallTask(0);
      utils_->IncrementRunningThreadCount();
    }
    ProcessRun run = Pump(onTurn);
    run.created = true;
    return run;
  }

  // A multipart field's content; "(missing)" without one.
  static std::string Part(const qzserver::RecordedRequest& request, const std::string& name) {
    for (const auto& part : request.parts)
      if (part.name == name) return part.content;
    return "(missing)";
  }

  static size_t Count(const ProcessRun& run, const std::string& path) { return run.To(path).size(); }

  // A message's text, or its key where the string tables are not loaded.
  static std::string Text(const char* key) { return HostStrings::Translate(PMString(key)).GetUTF8String(); }
  // A list's check-in not made, in the write's words with the cause.
  static std::string NotMadeBecause(const char* cause) {
    return Text(QZWrites::Spec(QZWrites::Write::kUnifiedCheckIn).notMadeKey) + " " + Text(cause);
  }
  // A list's check-in cut off whose job could not be read back: not known,
  // in the write's words with the cause, then the job.
  static std::string NotKnownWhenCut(const std::string& id) {
    return Text(QZWrites::Spec(QZWrites::Write::kUnifiedCheckIn).notKnownKey) + " " +
           Text("0x1a4f00kQZMConnectionCutErrorKey") + "\n\nJob " + id;
  }

  static std::string AlertText(const ProcessRun& run) {
    std::string all;
    for (const auto& alert : run.alerts) all += alert.message.GetUTF8String() + "\n";
    return all;
  }

  // The failures handed to the UI, as the user reads them: an envelope's
  // message, any other text as it stands.
  static std::string HandedText(const ProcessRun& run) {
    const std::string handed = "HandleException ";
    std::string all;
    for (const std::string& call : run.uiCalls) {
      if (call.rfind(handed, 0) != 0) continue;
      const PMString text(call.substr(handed.size()).c_str());
      const PMString message = CQZMXmlUtils::GetMessage(text);
      all += (message.IsEmpty() ? text : message).GetUTF8String() + "\n";
    }
    return all;
  }

};

// --- the multi-job check-in -----------------------------------------------

TEST_F(CheckInProcessTest, AListGoesInJobByJobWithItsEditedFilesAndIsAnnouncedOnce) {
  const CQZJobTO a = Edited("7001", "a.txt", "edited a");
  const CQZJobTO b = Edited("7002", "b.txt", "edited b");
  const ProcessRun run = RunMulti({a, b});
  ASSERT_TRUE(run.created);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Count(run, kUnifiedCheckinPath), 2u);
  for (const char* id : {"7001", "7002"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(Holder(id), "");
  }
  EXPECT_EQ(ServerBytes("7001"), "edited a");
  EXPECT_EQ(ServerBytes("7002"), "edited b");
  EXPECT_TRUE(run.Broadcast(kJobsCheckedInMsg));
  EXPECT_TRUE(run.alerts.empty()) << AlertText(run);
  EXPECT_FALSE(utils_->IsCheckinInProcess("7001"));
  EXPECT_EQ(RunningProcesses(), 0);
}

// Each way a check-in can fail for one job of the list: the others go in,
// and one message names the job that did not; it stays held, its file kept.
// A reply lost after the server committed counts as a check-in. After a
// gateway's error page, or no answer in time, the server is asked again for
// a while: a check-in it commits late counts, one it has not committed by
// then is "not known yet" to the user, never "not checked in", told as a
// gateway's answer or as a time-out, whichever it was.
TEST_F(CheckInProcessTest, AFailedJobOfAListStaysCheckedOutAndIsNamedInOneMessage) {
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool committed;    // the server did check the job in
    const char* says;  // the key the message begins with
  };
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(4009, "The job changed on the server");
  qzserver::Fault error500;
  error500.status = 500;
  error500.body = "<html><body>Internal error</body></html>";
  error500.contentType = "text/html";
  qzserver::Fault gateway;
  gateway.status = 504;
  gateway.body = "<html><body>Gateway Time-out</body></html>";
  gateway.contentType = "text/html";
  qzserver::Fault lateGateway = gateway;
  lateGateway.applyLate = 3;
  const qzserver::Fault badGateway = qzserver::HtmlErrorFault(502);
  // Held past the client's time-out, then cut without the route running.
  qzserver::Fault silent;
  silent.delayMs = 60000;
  qzserver::Fault cut;
  cut.truncateAfter = 20;
  const char* const failed = "0x1a4f00kQZMCheckInFailedJobsMsgKey";
  const char* const notKnown = QZWrites::Spec(QZWrites::Write::kUnifiedCheckIn).notKnownKey;
  const Case cases[] = {
      {"refused by the server", refused, false, failed},
      {"HTTP 500 page", error500, false, failed},
      {"gateway time-out page", gateway, false, notKnown},
      {"bad gateway page at once", badGateway, false, notKnown},
      {"no answer in time", silent, false, notKnown},
      {"gateway time-out, committed later", lateGateway, true, ""},
      {"reply cut short after the commit", cut, true, ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first = std::to_string(7100 + 2 * n), second = std::to_string(7101 + 2 * n);
    ++n;
    const CQZJobTO a = Edited(first, "a.txt", "edited " + first);
    const CQZJobTO b = Edited(second, "b.txt", "edited " + second);
    qzserver::Fault fault = c.fault;
    fault.times = 1;
    server_->SetFault(kUnifiedCheckinPath, fault);
    HostAlerts::Reset();
    server_->ClearRequests();
    // The client gives up on a held request after a while of its own.
    QZTransport::SetTransferTimeoutMs(fault.delayMs > 0 ? 2000 : 0);
    const ProcessRun run = RunMulti({a, b});
    QZTransport::SetTransferTimeoutMs(0);  // the default
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(Holder(second), "");
    EXPECT_EQ(ServerBytes(second), "edited " + second);
    EXPECT_EQ(qztest::ReadFile(a.GetLocalFile().GetUTF8String()), "edited " + first) << "the user's file is kept";
    if (c.committed) {
      EXPECT_EQ(Holder(first), "");
      EXPECT_TRUE(run.alerts.empty()) << AlertText(run);
    } else {
      EXPECT_EQ(Holder(first), "1") << "still checked out to the user";
      EXPECT_EQ(ServerBytes(first), "server copy of " + first);
      ASSERT_EQ(run.alerts.size(), 1u) << AlertText(run);
      EXPECT_EQ(run.alerts[0].message.GetUTF8String().rfind(Text(c.says), 0), 0u) << AlertText(run);
      EXPECT_EQ(run.alerts[0].message.GetUTF8String().find("html"), std::string::npos) << AlertText(run);
      EXPECT_NE(run.alerts[0].message.GetUTF8String().find("Job " + first), std::string::npos) << AlertText(run);
      EXPECT_EQ(run.alerts[0].message.GetUTF8String().find("Job " + second), std::string::npos) << AlertText(run);
    }
    EXPECT_EQ(Count(run, kUnifiedCheckinPath), 2u) << "no check-in is sent twice";
    EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(first)));
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// A job another check-in holds is left out, and left held for it.
TEST_F(CheckInProcessTest, OverlappingCheckInsNeverTakeEachOthersJobs) {
  const CQZJobTO a = Edited("7201", "a.txt", "edited a");
  const CQZJobTO b = Edited("7202", "b.txt", "edited b");
  ASSERT_TRUE(utils_->CanProcessCheckIn("7201"));  // another check-in holds it
  const ProcessRun run = RunMulti({a, b});
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(Count(run, kUnifiedCheckinPath), 1u) << "only the job this check-in holds goes in";
  EXPECT_EQ(Part(run.To(kUnifiedCheckinPath)[0], "jobIdentifier"), "7202");
  EXPECT_EQ(Holder("7202"), "");
  EXPECT_EQ(Holder("7201"), "1");
  EXPECT_TRUE(utils_->IsCheckinInProcess("7201")) << "the other check-in still holds it";
  EXPECT_FALSE(utils_->IsCheckinInProcess("7202"));
  utils_->RemoveFromCheckinProcess("7201");
}

TEST_F(CheckInProcessTest, AServerOutOfReachEndsTheListWithTheAbortedMessage) {
  const CQZJobTO a = Edited("7301", "a.txt", "edited a");
  const CQZJobTO b = Edited("7302", "b.txt", "edited b");
  qzserver::Fault closed;
  closed.closeConnection = true;
  server_->SetFault(kUnifiedCheckinPath, closed);
  server_->SetFault(qzserver::kCanCheckInPath, closed);
  const ProcessRun run = RunMulti({a, b});
  server_->ClearFaults();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Count(run, kUnifiedCheckinPath), 1u) << "the list stops at the first job";
  EXPECT_EQ(Holder("7301"), "1");
  EXPECT_EQ(Holder("7302"), "1");
  EXPECT_EQ(qztest::ReadFile(b.GetLocalFile().GetUTF8String()), "edited b");
  EXPECT_FALSE(utils_->IsCheckinInProcess("7301"));
  EXPECT_FALSE(utils_->IsCheckinInProcess("7302"));
  EXPECT_EQ(RunningProcesses(), 0);
  // The failing job with the reason, then every job left out after it: the
  // server may have committed the first job's check-in before its answer was
  // lost, and it could not be read back, so that one is told as not known
  // yet, never as not checked in.
  const std::string told = HandedText(run);
  EXPECT_EQ(told.rfind("Job 7301: ", 0), 0u) << told;
  EXPECT_NE(told.find("\n" + Text("0x1a4f00kCheckinAbortedMsgKey") + " Job 7302\n"), std::string::npos) << told;
  const std::string alerts = AlertText(run);
  EXPECT_EQ(alerts.rfind(NotKnownWhenCut("7301"), 0), 0u) << alerts;
  EXPECT_EQ(alerts.find(Text("0x1a4f00kQZMCheckInFailedJobsMsgKey")), std::string::npos) << alerts;
}

// The server gone before the list's first check-in: nothing was sent, so
// nothing is read back and nothing is told as not known; the list ends at
// once, the first job named with the cause, every job still the user's.
TEST_F(CheckInProcessTest, AServerGoneBeforeTheListEndsItWithoutReadingBack) {
  const CQZJobTO a = Edited("7311", "a.txt", "edited a");
  const CQZJobTO b = Edited("7312", "b.txt", "edited b");
  qztest::HoldJobs(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL).get(), K2Vector<CQZJobTO>{a, b});
  HostAlerts::Reset();
  server_->Stop();
  const ProcessRun run = RunMulti({a, b});
  server_->Start();
  InterfacePtr<IQZServerFacade>(QZServices::ServerFacade())->SetConnected();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Holder("7311"), "1");
  EXPECT_EQ(Holder("7312"), "1");
  EXPECT_EQ(qztest::ReadFile(a.GetLocalFile().GetUTF8String()), "edited a");
  EXPECT_FALSE(utils_->IsCheckinInProcess("7311"));
  EXPECT_FALSE(utils_->IsCheckinInProcess("7312"));
  EXPECT_EQ(RunningProcesses(), 0);
  const std::string told = HandedText(run);
  EXPECT_EQ(told.rfind("Job 7311: " + NotMadeBecause("0x1a4f00kCouldNotConnectToServerErrorKey"), 0), 0u) << told;
  // Known not checked in, the first job is named among those left out.
  EXPECT_NE(told.find("\n" + Text("0x1a4f00kCheckinAbortedMsgKey") + " Job 7311, Job 7312\n"), std::string::npos)
      << told;
  const std::string alerts = AlertText(run);
  EXPECT_EQ(alerts.find(Text(QZWrites::Spec(QZWrites::Write::kUnifiedCheckIn).notKnownKey)), std::string::npos) << alerts;
}

// The server goes out of reach after the first job of the list went in: that
// job ends as on a list that ran through (its placed items re-adorned and
// relinked, announced), the one left out stays the user's, and no job of the
// list is held as being checked in or shown as uploading.
TEST_F(CheckInProcessTest, AListStoppedPartWayFinishesTheJobsThatWentIn) {
  const CQZJobTO layout = Edited("7321", "page.indd", "edited layout");
  const CQZJobTO b = Edited("7322", "b.txt", "edited b");
  const auto relinks = [this] {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    return std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
      return line.size() >= 11 && line.compare(line.size() - 11, 11, "UpdateLinks") == 0;
    });
  };
  const auto relinksBefore = relinks();
  qztest::TestUI().adornedJobs.clear();
  bool cut = false;
  // The layout's check-in gives the main loop its turn once it went in.
  const ProcessRun run = RunMulti({layout, b}, [&] {
    if (cut || Holder("7321") != "") return;
    qzserver::Fault closed;
    closed.closeConnection = true;
    server_->SetFault(kUnifiedCheckinPath, closed);
    server_->SetFault(qzserver::kCanCheckInPath, closed);
    cut = true;
  });
  server_->ClearFaults();
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(cut) << "the layout never went in";
  EXPECT_EQ(Holder("7322"), "1");
  EXPECT_EQ(qztest::ReadFile(b.GetLocalFile().GetUTF8String()), "edited b");
  // Its answer was lost and it could not be read back: not known yet, not "not checked in".
  const std::string told = HandedText(run) + AlertText(run);
  EXPECT_NE(told.find(NotKnownWhenCut("7322")), std::string::npos) << told;
  EXPECT_EQ(told.find(Text("0x1a4f00kCheckinAbortedMsgKey") + " Job 7322"), std::string::npos) << told;
  EXPECT_TRUE(run.Broadcast(kJobsCheckedInMsg));
  EXPECT_EQ(qztest::TestUI().adornedJobs, std::vector<std::string>{"7321"});
  EXPECT_EQ(relinks(), relinksBefore + 1) << "the relink of the jobs that went in ran from the queue";
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->IsJobCheckedOutByCurrentUser("7321"));
  EXPECT_TRUE(model->IsJobCheckedOutByCurrentUser("7322"));
  for (const char* id : {"7321", "7322"}) EXPECT_FALSE(utils_->IsCheckinInProcess(id)) << id;
  ASSERT_FALSE(run.progress.empty());
  const std::string& last = run.progress.back();
  EXPECT_EQ(last.substr(last.rfind('|')), "|none") << "no upload entry of the list is left";
  EXPECT_EQ(RunningProcesses(), 0);
}

// An article (7330) whose story S1 (7331) goes in before a layout (7333)
// stops the list, a job the server refuses (7332) between them. As on a list
// that ran through, the article follows its last story out: handed to the
// check-in when the server is back, kept queued while it is gone, left alone
// while its other story (7334) is still out. And one message tells the user
// which jobs did not go in and why: the refused job in the failure report a
// list that ran through gives, the layout and what stopped the list.
TEST_F(CheckInProcessTest, AListStoppedPartWayQueuesTheArticlesThatWentInAndReportsTheJobsLeftOut) {
  InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  const auto profile = [](const char* id, int32 primary) {
    CQZDNATO dna;
    dna.SetDNA_ID(id);
    dna.SetPrimaryType(primary);
    dna.SetSubType(-1);
    return dna;
  };
  configuration->SetDNAList(K2Vector<CQZDNATO>{profile("article", 3), profile("story", 1)});
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const struct {
    const char* name;
    bool otherStoryOut;  // S2 of the article is still the user's
    bool serverBack;     // the server answers again once the list stopped
    const char* articleHolder;
    std::vector<std::string> queued;
  } cases[] = {
      {"the server is back", false, true, "", {}},
      {"the server is still gone", false, false, "1", {"7330"}},
      {"another story of the article still out", true, false, "1", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    utils_->ClearArticleCheckInQueue();
    server_->ClearFaults();
    const auto story = [this](const std::string& id, const std::string& name, const std::string& file,
                              const std::string& parentID) {
      const CQZJobTO edited = Edited(id, file, "edited " + id);
      Store().Update(id, [&](qzserver::StoredJob& job) {
        job.name = name;
        job.profileID = job.profileName = parentID.empty() ? "article" : "story";
        job.parentID = parentID;
      });
      return StoredRecord(id);
    };
    const CQZJobTO article = story("7330", "Article A", "a.txt", "");
    const CQZJobTO s1 = story("7331", "S1", "s1.icml", "7330");
    const CQZJobTO refused = Edited("7332", "r.txt", "edited 7332");
    const CQZJobTO layout = Edited("7333", "page.indd", "edited layout");
    story("7334", "S2", "s2.icml", "7330");
    if (!c.otherStoryOut)
      Store().Update("7334", [](qzserver::StoredJob& job) { job.checkedOutByID = job.checkedOutByName = ""; });
    // Somebody else took the job over on the server: its check-in is refused.
    Store().Update("7332", [](qzserver::StoredJob& job) {
      job.checkedOutByID = "2";
      job.checkedOutByName = "other";
    });
    qztest::HoldJobs(model, K2Vector<CQZJobTO>{article, s1, StoredRecord("7334"), refused, layout});
    ASSERT_TRUE(model->IsArticleComponentICMLJob("7331"));
    HostAlerts::Reset();
    qztest::TestUI() = qztest::TestUIState();
    server_->ClearRequests();
    // The layout's check-in gives the main loop its turn before its request:
    // the server goes once it has answered the refused job. Where it comes
    // back, it refuses only the layout's two requests (its check-in, then
    // the question whether it went in after all) and answers from the next
    // one on, which is the article's: the server counts the requests itself,
    // so the article's check-in always finds it back however late the main
    // loop gets its next turn. (Turns also come during a transfer.)
    const auto answered = [this](const std::string& id) {
      const auto uploads = Store().Uploads();
      return std::any_of(uploads.begin(), uploads.end(), [&](const auto& upload) { return upload.jobID == id; });
    };
    Store().ClearUploads();
    bool gone = false, back = false;
    const ProcessRun run = RunMulti({s1, refused, layout}, [&] {
      if (!gone && answered("7332")) {
        qzserver::Fault closed;
        closed.closeConnection = true;
        if (c.serverBack) closed.times = 1;
        server_->SetFault(kUnifiedCheckinPath, closed);
        // The question is a read: it is asked again after a cut, so the
        // server refuses each of its attempts.
        if (c.serverBack) closed.times = kMaxTransferAttempts;
        server_->SetFault(qzserver::kCanCheckInPath, closed);
        gone = true;
      } else if (gone && !back && c.serverBack && !utils_->IsCheckinInProcess("7333")) {
        // The list let the layout go: the server has refused its requests
        // and answers again.
        back = true;
      }
    });
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(gone) << "the story never went in";
    EXPECT_EQ(back, c.serverBack);
    EXPECT_EQ(Holder("7331"), "");
    EXPECT_EQ(Holder("7332"), "2");
    EXPECT_EQ(Holder("7333"), "1");
    EXPECT_EQ(qztest::ReadFile(layout.GetLocalFile().GetUTF8String()), "edited layout");
    EXPECT_EQ(Holder("7330"), c.articleHolder);
    EXPECT_EQ(qztest::ToStrings(utils_->GetArticleCheckInQueue()), c.queued);
    const std::string told = HandedText(run) + AlertText(run);
    // The layout's answer was lost and it could not be read back: not known yet.
    EXPECT_NE(told.find(NotKnownWhenCut("7333")), std::string::npos) << told;
    EXPECT_EQ(told.find(Text("0x1a4f00kCheckinAbortedMsgKey") + " Job 7333"), std::string::npos) << told;
    EXPECT_NE(told.find(Text("0x1a4f00kQZMCheckInFailedJobsMsgKey") + "\n\nJob 7332: "), std::string::npos) << told;
    EXPECT_EQ(told.find("S1"), std::string::npos) << "the story went in: " << told;
    for (const char* id : {"7330", "7331", "7332", "7333"}) EXPECT_FALSE(utils_->IsCheckinInProcess(id)) << id;
    EXPECT_EQ(RunningProcesses(), 0);
  }
  utils_->ClearArticleCheckInQueue();
}

// A queued check-in that fails is not handed over again by its own end:
// tried once, it stays the user's and stays queued for the next chance.
TEST_F(CheckInProcessTest, AQueuedCheckInThatFailsWaitsForTheNextChance) {
  const CQZJobTO job = Edited("7341", "a.txt", "edited a");
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(4009, "The job changed on the server");
  server_->SetFault(kUnifiedCheckinPath, refused);
  utils_->ClearArticleCheckInQueue();
  utils_->AddArticleJobToCheckIn("7341");
  utils_->ProcessPendingCheckIns();
  const ProcessRun run = Pump();
  server_->ClearFaults();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Count(run, kUnifiedCheckinPath), 1u);
  EXPECT_EQ(Holder("7341"), "1");
  EXPECT_EQ(qztest::ToStrings(utils_->GetArticleCheckInQueue()), std::vector<std::string>{"7341"});
  EXPECT_EQ(run.alerts.size(), 1u) << AlertText(run);
  EXPECT_EQ(RunningProcesses(), 0);
  utils_->ClearArticleCheckInQueue();
}

// A job the server refused before the server went out of reach was not
// checked in either: the one message that ends the list names it too.
TEST_F(CheckInProcessTest, AJobRefusedBeforeTheServerWentOutOfReachIsNamedInTheSameMessage) {
  const CQZJobTO a = Edited("7311", "a.txt", "edited a");
  const CQZJobTO b = Edited("7312", "b.txt", "edited b");
  const CQZJobTO c = Edited("7313", "c.txt", "edited c");
  // The first check-in is refused in the server's words; from then on the
  // server is gone.
  server_->AddPost(kUnifiedCheckinPath, [this](const qzserver::Request&, qzserver::Response& response) {
    qzserver::Fault closed;
    closed.closeConnection = true;
    server_->SetFault(kUnifiedCheckinPath, closed);
    server_->SetFault(qzserver::kCanCheckInPath, closed);
    response.SetEnvelope(qzserver::Envelope{false, "The job changed on the server", "", "", "", 4009});
  });
  const ProcessRun run = RunMulti({a, b, c});
  server_->ClearFaults();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Count(run, kUnifiedCheckinPath), 2u) << "the list stops at the job the server did not answer";
  for (const char* id : {"7311", "7312", "7313"}) EXPECT_EQ(Holder(id), "1") << id;
  EXPECT_EQ(qztest::ReadFile(a.GetLocalFile().GetUTF8String()), "edited a");
  const std::string told = HandedText(run) + AlertText(run);
  EXPECT_EQ(told.rfind("Job 7312: ", 0), 0u) << told;
  EXPECT_NE(told.find("\n" + Text("0x1a4f00kCheckinAbortedMsgKey") + " Job 7313"), std::string::npos) << told;
  EXPECT_NE(told.find(NotKnownWhenCut("7312")), std::string::npos) << told;
  EXPECT_NE(told.find("\n" + Text("0x1a4f00kQZMCheckInFailedJobsMsgKey") + "\n\nJob 7311: The job changed on the server"),
            std::string::npos)
      << "the refused job: " << told;
  EXPECT_EQ(RunningProcesses(), 0);
}

// The check-in closes the documents it works on itself: the workspace's
// record of each job it takes no longer asks the user before its document
// closes, also when the server then refuses the job.
TEST_F(CheckInProcessTest, TheJobsOfAListNoLongerAskBeforeTheirDocumentsClose) {
  const CQZJobTO a = Edited("7351", "a.txt", "edited a");
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  model->SetCanConfirmForClose("7351", kTrue);
  ASSERT_TRUE(model->CanConfirmForClose("7351"));
  qzserver::Fault refused;
  refused.status = 200;
  refused.body = qzserver::ErrorEnvelopeXml(4009, "The job changed on the server");
  server_->SetFault(kUnifiedCheckinPath, refused);
  const ProcessRun run = RunMulti({a});
  server_->ClearFaults();
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Holder("7351"), "1");
  EXPECT_FALSE(model->CanConfirmForClose("7351"));
}

// A list of two layouts the user holds, with the layout processor there to
// prepare them: the one the user has open stays open as they left it, the
// one the check-in opened for its preparation is closed again; both go in.
TEST_F(CheckInProcessTest, ALayoutTheListOpenedItselfClosesAndTheUsersOwnStaysOpen) {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const auto heldLayout = [&](const std::string& id) {
    CQZJobTO record = Edited(id, "page " + id + ".indd", "");
    const UIDRef document = documents->NewDoc(IDFile(record.GetLocalFile()).GetFileName());
    EXPECT_EQ(HostDocumentFile::Write(document, IDFile(record.GetLocalFile()), HostDocumentFile::kCurrentFormat),
              kSuccess);
    documents->CloseDoc(document);
    return record;
  };
  CQZJobTO users = heldLayout("7361");
  const CQZJobTO closed = heldLayout("7362");
  UIDRef open = kInvalidUIDRef;
  ASSERT_EQ(users.Open(open, users.GetLocalFile(), 0, K2::kSuppressUI), 0);
  ASSERT_EQ(documents->GetDocCount(), 1);
  const ProcessRun run = RunMulti({users, closed});
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Holder("7361"), "");
  EXPECT_EQ(Holder("7362"), "");
  std::vector<std::string> stillOpen;
  for (int32 i = 0; i < documents->GetDocCount(); ++i)
    stillOpen.push_back(documents->GetNthDoc(i).GetDataBase()->GetSysFile().GetFileName().GetUTF8String());
  EXPECT_EQ(stillOpen, std::vector<std::string>{"page 7361.indd"})
      << "the user's layout stays open, the one the check-in opened does not";
  while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
}

// The user aborts one job of a running list (the layout first in the list
// gives the main loop its turn before the story's): that job is skipped and
// leaves no trace, the others go in.
TEST_F(CheckInProcessTest, AnAbortedJobOfARunningListIsSkippedAndLeavesNoTrace) {
  const CQZJobTO layout = Edited("7361", "page.indd", "edited layout");
  const CQZJobTO aborted = Edited("7362", "b.txt", "edited b");
  const CQZJobTO last = Edited("7363", "c.txt", "edited c");
  bool abortedWhileRunning = false;
  const ProcessRun run = RunMulti({layout, aborted, last}, [&] {
    if (abortedWhileRunning || !utils_->IsCheckinInProcess("7362")) return;
    utils_->AbortCheckInProcess("7362");
    abortedWhileRunning = true;
  });
  ASSERT_TRUE(run.ended);
  ASSERT_TRUE(abortedWhileRunning) << "the list never gave the main loop a turn";
  std::vector<std::string> sent;
  for (const auto& request : run.To(kUnifiedCheckinPath)) sent.push_back(Part(request, "jobIdentifier"));
  EXPECT_EQ(sent, (std::vector<std::string>{"7361", "7363"}));
  EXPECT_EQ(Holder("7361"), "");
  EXPECT_EQ(Holder("7363"), "");
  EXPECT_EQ(Holder("7362"), "1");
  EXPECT_EQ(ServerBytes("7362"), "server copy of 7362");
  EXPECT_EQ(qztest::ReadFile(aborted.GetLocalFile().GetUTF8String()), "edited b");
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->IsJobCheckedOutByCurrentUser("7362")) << "the model still shows it the user's";
  EXPECT_FALSE(model->IsJobCheckedOutByCurrentUser("7363"));
  EXPECT_TRUE(run.alerts.empty()) << AlertText(run);
  EXPECT_FALSE(utils_->IsCheckinInProcess("7362"));
  EXPECT_EQ(RunningProcesses(), 0);
}

// A list whose check-ins stall stops once its network work has used up the
// process's budget, counted on the host's clock, which each turn of the main
// loop moves past it: no job's own stall window (30 seconds, real time) runs
// out, no later job is sent, and one message names the job it stopped at with
// the reason and every job left out. A job the server took before its reply
// stalled is asked about once and ends as gone in. What did not go in stays
// checked out to the user with its edited file, and nothing of the run is
// left held or shown as uploading.
TEST_F(CheckInProcessTest, AListWhoseCheckInsStallStopsOnceItsBudgetIsSpent) {
  constexpr long kBudgetMs = 60000;
  QZTransport::SetProcessBudgetMs(kBudgetMs);
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool firstWentIn;  // the server took the first job before stalling
  };
  qzserver::Fault upload;
  upload.stallBodyAfter = 0;
  qzserver::Fault reply;
  reply.stallAfter = 3;
  const Case cases[] = {
      {"the uploads stall", upload, false},
      {"the replies stall after the server took the job", reply, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ids;
    std::vector<CQZJobTO> list;
    for (int k = 0; k < 3; ++k) {
      ids.push_back(std::to_string(7380 + 10 * n + k));
      list.push_back(Edited(ids.back(), "story.txt", "edited " + ids.back()));
    }
    ++n;
    server_->SetFault(kUnifiedCheckinPath, c.fault);
    HostAlerts::Reset();
    qztest::TestUI().calls.clear();
    server_->ClearRequests();
    int turns = 0;
    const ProcessRun run = RunMulti(list, [&] {
      HostClock::Jump(kBudgetMs);
      ++turns;
    });
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);

    EXPECT_EQ(Count(run, kUnifiedCheckinPath), 1u) << "no job after the first is sent";
    const size_t stoppedAt = c.firstWentIn ? 1 : 0;
    EXPECT_EQ(Holder(ids[0]), c.firstWentIn ? "" : "1");
    for (size_t k = 0; k < ids.size(); ++k) {
      SCOPED_TRACE(ids[k]);
      EXPECT_EQ(qztest::ReadFile(list[k].GetLocalFile().GetUTF8String()), "edited " + ids[k])
          << "the user's file is kept";
      if (k >= stoppedAt) {
        EXPECT_EQ(Holder(ids[k]), "1") << "still checked out to the user";
        EXPECT_EQ(ServerBytes(ids[k]), "server copy of " + ids[k]);
      }
      EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(ids[k].c_str())));
    }
    EXPECT_TRUE(run.alerts.empty()) << AlertText(run);
    const std::string told = HandedText(run);
    std::string left;
    for (size_t k = stoppedAt; k < ids.size(); ++k) left += (left.empty() ? " Job " : ", Job ") + ids[k];
    // The check-in sent is told in its write's words; a job never sent by
    // the cause alone.
    const char* const tooLong = "0x1aad00kQZMProcessTookTooLongErrorKey";
    const std::string why = c.firstWentIn ? Text(tooLong) : NotMadeBecause(tooLong);
    EXPECT_EQ(told, "Job " + ids[stoppedAt] + ": " + why + "\n\n" +
                        Text("0x1a4f00kCheckinAbortedMsgKey") + left + "\n")
        << "one message, naming the job it stopped at and every job left out";
    ASSERT_FALSE(run.progress.empty());
    const std::string& last = run.progress.back();
    EXPECT_EQ(last.substr(last.rfind('|')), "|none") << "no upload entry of the list is left";
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// --- the single-job check-in ------------------------------------------------

TEST_F(CheckInProcessTest, ASingleCheckInSendsDetailsAndFileInOneRequestOrKeepsTheJob) {
  struct Case {
    const char* name;
    int faultStatus;  // 0: none
    const char* holder;
    bool dialogReopened;
    size_t messages;
  };
  const Case cases[] = {
      {"accepted", 0, "", false, 0},
      {"refused with the server's code", 200, "1", true, 1},
      {"an HTML error page", 502, "1", false, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(7400 + n++);
    const CQZJobTO job = Edited(id, "story.txt", "edited " + id);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(job.GetLocalFile());
    data.SetNote("checked in by the test");
    if (c.faultStatus) {
      qzserver::Fault fault;
      fault.status = c.faultStatus;
      fault.times = 1;
      if (c.faultStatus == 200) {
        fault.body = qzserver::ErrorEnvelopeXml(4009, "The job changed on the server");
      } else {
        fault.body = "<html>Bad Gateway</html>";
        fault.contentType = "text/html";
      }
      server_->SetFault(qzserver::kUnifiedSavePath, fault);
    }
    HostAlerts::Reset();
    qztest::TestUI() = qztest::TestUIState();
    server_->ClearRequests();
    const ProcessRun run = Run(kQZMSingleJobCheckInProcessBoss, data);
    server_->ClearFaults();
    ASSERT_TRUE(run.created);
    ASSERT_TRUE(run.ended);
    const auto saves = run.To(qzserver::kUnifiedSavePath);
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(Part(saves[0], "doCheckIn"), "true");
    EXPECT_EQ(Holder(id), c.holder);
    EXPECT_EQ(ServerBytes(id), c.faultStatus ? "server copy of " + id : "edited " + id);
    EXPECT_EQ(qztest::ReadFile(job.GetLocalFile().GetUTF8String()), "edited " + id);
    EXPECT_EQ(run.reopenedDialogs.size(), c.dialogReopened ? 1u : 0u);
    EXPECT_EQ(run.alerts.size(), c.messages) << AlertText(run);
    EXPECT_EQ(run.Broadcast(kJobsCheckedInMsg), c.faultStatus == 0);
    EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id)));
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// A check-in that never reached the server (it was gone before the request)
// has a known fate: the job is not read back, the person is not told that
// the outcome is unknown, and the failure names the cause. A check-in cut
// off once sent is read back as before.
TEST_F(CheckInProcessTest, ASingleCheckInNotSentIsNotReadBackAndOneCutOffIs) {
  struct Case {
    const char* name;
    bool serverGone;  // stopped before the request; else the connection is closed on it
    bool readBack;
    const char* why;  // in the failure's line
  };
  const Case cases[] = {
      {"the server gone before the request", true, false, "0x1a4f00kCouldNotConnectToServerErrorKey"},
      {"the connection closed on the request", false, true, "0x1a4f00kQZMConnectionCutErrorKey"},
  };
  const QZWrites::WriteSpec& save = QZWrites::Spec(QZWrites::Write::kUnifiedSave);
  const std::string unknown = Text(save.notKnownKey);
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(7450 + n++);
    const CQZJobTO job = Edited(id, "story.txt", "edited " + id);
    // Known here, as a job the user checked out is: the request is made
    // without asking the server anything first.
    qztest::HoldJobs(model.get(), K2Vector<CQZJobTO>{job});
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(job.GetLocalFile());
    qzserver::Fault closed;
    closed.closeConnection = true;
    closed.times = 1;
    if (!c.serverGone) server_->SetFault(qzserver::kUnifiedSavePath, closed);
    HostAlerts::Reset();
    qztest::TestUI() = qztest::TestUIState();
    server_->ClearRequests();
    if (c.serverGone) server_->Stop();
    const ProcessRun run = Run(kQZMSingleJobCheckInProcessBoss, data);
    if (c.serverGone) server_->Start();
    InterfacePtr<IQZServerFacade>(QZServices::ServerFacade())->SetConnected();
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.To(qzserver::kUnifiedSavePath).size(), c.serverGone ? 0u : 1u);
    EXPECT_EQ(!run.To(qzserver::kCanCheckInPath).empty(), c.readBack);
    EXPECT_EQ(Holder(id), "1") << "still checked out to the user";
    EXPECT_EQ(ServerBytes(id), "server copy of " + id);
    EXPECT_EQ(qztest::ReadFile(job.GetLocalFile().GetUTF8String()), "edited " + id);
    const std::string alerts = AlertText(run);
    EXPECT_EQ(alerts.find(unknown), std::string::npos) << alerts;
    EXPECT_EQ(alerts.rfind(Text("0x1a4f00kQZMCheckInFailedJobsMsgKey"), 0), 0u) << alerts;
    // Not checked in, in the write's words, with the cause.
    EXPECT_NE(alerts.find("Job " + id + ": " + Text(save.notMadeKey)), std::string::npos) << alerts;
    EXPECT_NE(alerts.find(Text(c.why)), std::string::npos) << alerts;
    EXPECT_FALSE(run.Broadcast(kJobsCheckedInMsg));
    EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id)));
    EXPECT_EQ(RunningProcesses(), 0);
  }
}

// The server goes out of reach as the check-in comes: it carried the
// check-in out and died before answering, or died as the request came. The
// job cannot be read back, so what the server did is not known: the person
// hears exactly that, with what to do and that the edit is kept, and never
// that the job was not checked in, whichever check-in sent it.
TEST_F(CheckInProcessTest, ACheckInWhoseServerWentAwayIsToldAsNotKnownWithTheEditKept) {
  struct Road {
    const char* name;
    bool list;
    const char* path;
    QZWrites::Write write;
  };
  const Road roads[] = {
      {"a single check-in", false, qzserver::kUnifiedSavePath, QZWrites::Write::kUnifiedSave},
      {"a list's check-in", true, kUnifiedCheckinPath, QZWrites::Write::kUnifiedCheckIn},
  };
  const struct {
    const char* name;
    bool acted;  // the server checked the job in before it went away
  } endings[] = {{"carried out, then gone", true}, {"gone as the request came", false}};
  const std::string notCheckedIn = Text("0x1a4f00kQZMCheckInFailedJobsMsgKey");
  const std::string aborted = Text("0x1a4f00kCheckinAbortedMsgKey");
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  int n = 0;
  for (const Road& road : roads) {
    for (const auto& ending : endings) {
      SCOPED_TRACE(std::string(road.name) + ", " + ending.name);
      const std::string id = std::to_string(7470 + n++);
      const CQZJobTO job = Edited(id, "story.txt", "edited " + id);
      qztest::HoldJobs(model.get(), K2Vector<CQZJobTO>{job});
      qzserver::Fault gone;
      gone.goAway = true;
      gone.acted = ending.acted;
      gone.times = 1;
      server_->SetFault(road.path, gone);
      HostAlerts::Reset();
      qztest::TestUI() = qztest::TestUIState();
      server_->ClearRequests();
      ProcessRun run;
      if (road.list) {
        run = RunMulti({job});
      } else {
        CQZMCreateOrUpdateJobData data;
        data.AddJobTO(job);
        data.SetWorkFile(job.GetLocalFile());
        run = Run(kQZMSingleJobCheckInProcessBoss, data);
      }
      server_->ClearFaults();
      server_->Stop();
      server_->Start();
      InterfacePtr<IQZServerFacade>(QZServices::ServerFacade())->SetConnected();
      ASSERT_TRUE(run.ended);
      EXPECT_EQ(run.To(road.path).size(), 1u) << "sent once";
      EXPECT_EQ(Holder(id), ending.acted ? "" : "1");
      EXPECT_EQ(qztest::ReadFile(job.GetLocalFile().GetUTF8String()), "edited " + id) << "the edit is kept";
      const std::string told = run.Told();
      // Not known, the edit kept and what to do, in the write's words.
      EXPECT_NE(told.find(Text(QZWrites::Spec(road.write).notKnownKey)), std::string::npos) << told;
      EXPECT_NE(told.find("Job " + id), std::string::npos) << told;
      EXPECT_EQ(told.find(notCheckedIn), std::string::npos) << told;
      EXPECT_EQ(told.find(aborted), std::string::npos) << told;
      EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id)));
      EXPECT_EQ(RunningProcesses(), 0);
    }
  }
}

TEST_F(CheckInProcessTest, ASecondCheckInOfAJobBeingCheckedInSendsNothing) {
  const CQZJobTO job = Edited("7501", "story.txt", "edited");
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetWorkFile(job.GetLocalFile());
  ASSERT_TRUE(utils_->CanProcessCheckIn("7501"));
  for (ClassID boss : {kQZMSingleJobCheckInProcessBoss, kQZMSingleInDesignJobCheckInProcessBoss}) {
    const ProcessRun run = Run(boss, data);
    ASSERT_TRUE(run.ended);
    EXPECT_TRUE(run.requests.empty());
    EXPECT_TRUE(utils_->IsCheckinInProcess("7501")) << "the first check-in still holds it";
  }
  utils_->RemoveFromCheckinProcess("7501");
}

// --- the layout check-in ------------------------------------------------------

// The layout goes up as a revision before the check-in, which sends no file
// again. A refused revision stops there: the check-in would give the job
// back without the user's edits.
TEST_F(CheckInProcessTest, ALayoutCheckInStopsWhenItsRevisionIsRefused) {
  struct Case {
    const char* name;
    int status;
    std::vector<std::string> paths;
    const char* holder;
  };
  const Case cases[] = {
      {"accepted", 0, {qzserver::kSetRevisionPath, kUnifiedCheckinPath}, ""},
      {"file refused (5013)", 200, {qzserver::kSetRevisionPath}, "1"},
      {"HTTP 500", 500, {qzserver::kSetRevisionPath}, "1"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(7600 + n++);
    const CQZJobTO job = Edited(id, "page.indd", "edited layout " + id);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(job.GetLocalFile());
    if (c.status) {
      qzserver::Fault fault;
      fault.status = c.status;
      fault.body = c.status == 200 ? qzserver::ErrorEnvelopeXml(qzserver::kErrUploadRefused, "The file is too large")
                                   : "<html>error</html>";
      if (c.status != 200) fault.contentType = "text/html";
      server_->SetFault(qzserver::kSetRevisionPath, fault);
    }
    HostAlerts::Reset();
    server_->ClearRequests();
    const ProcessRun run = Run(kQZMSingleInDesignJobCheckInProcessBoss, data);
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    std::vector<std::string> uploads;
    for (const std::string& path : run.Paths())
      if (path == qzserver::kSetRevisionPath || path == kUnifiedCheckinPath) uploads.push_back(path);
    EXPECT_EQ(uploads, c.paths);
    EXPECT_EQ(Holder(id), c.holder);
    if (c.status) {
      EXPECT_EQ(ServerBytes(id), "server copy of " + id);
      EXPECT_FALSE(run.alerts.empty() && run.reopenedDialogs.empty()) << "the user is told";
      EXPECT_FALSE(run.Broadcast(kJobsCheckedInMsg));
    } else {
      EXPECT_EQ(ServerBytes(id), "edited layout " + id);
      const auto checkins = run.To(kUnifiedCheckinPath);
      ASSERT_EQ(checkins.size(), 1u);
      EXPECT_EQ(Part(checkins[0], "file"), "(missing)") << "the file went up as the revision";
      EXPECT_TRUE(run.Broadcast(kJobsCheckedInMsg));
    }
    EXPECT_EQ(qztest::ReadFile(job.GetLocalFile().GetUTF8String()), "edited layout " + id);
    EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id)));
  }
}

// The panels' progress line names the file going up: the layout's revision
// says "page.indd", and the check-in that follows it, a form with no file,
// puts up no "Uploading" line of its own (it read "Uploading  : 100%", a
// name missing).
TEST_F(CheckInProcessTest, ALayoutCheckInsProgressLineNamesOnlyTheFileItSends) {
  const CQZJobTO job = Edited("7650", "page.indd", "edited layout");
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetWorkFile(job.GetLocalFile());
  qztest::TestUI().panelLines.clear();
  const ProcessRun run = Run(kQZMSingleInDesignJobCheckInProcessBoss, data);
  ASSERT_TRUE(run.ended);
  ASSERT_EQ(run.To(kUnifiedCheckinPath).size(), 1u);
  const std::string uploading = Text("0x1a4f00kUploadingStringKey");
  std::vector<std::string> uploadLines;
  for (const std::string& line : qztest::TestUI().panelLines)
    if (line.find(uploading) != std::string::npos) uploadLines.push_back(line);
  ASSERT_FALSE(uploadLines.empty()) << "the revision's upload is shown";
  for (const std::string& line : uploadLines)
    EXPECT_NE(line.find(uploading + " page.indd : "), std::string::npos) << ::testing::PrintToString(uploadLines);
}

// --- the layout creation ------------------------------------------------------

TEST_F(CheckInProcessTest, ALayoutJobIsFinishedInTheServersOrderOrReportedWithoutBeingAnnounced) {
  struct Case {
    const char* name;
    bool keep;
    bool refuseRevision;
    std::vector<std::string> paths;
  };
  // The user may change the assignment in the job's status: whether the
  // assignee changed is read from the server's record first.
  const Case cases[] = {
      {"checked in", false, false,
       {qzserver::kJobDetailsPath, qzserver::kUnifiedSavePath, qzserver::kSetRevisionPath,
        qzserver::kCheckOutPairsPath, qzserver::kAssignPath, qzserver::kCheckInJobPath}},
      {"kept", true, false,
       {qzserver::kJobDetailsPath, qzserver::kUnifiedSavePath, qzserver::kSetRevisionPath,
        qzserver::kCheckOutPairsPath, qzserver::kAssignPath, qzserver::kSaveRevisionPath}},
      {"revision refused", false, true,
       {qzserver::kJobDetailsPath, qzserver::kUnifiedSavePath, qzserver::kSetRevisionPath}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(7700 + 2 * n), placed = std::to_string(7701 + 2 * n);
    ++n;
    const CQZJobTO layout = Edited(id, "page.indd", "new layout " + id);
    qzserver::StoredJob story;
    story.id = placed;
    story.name = "Story " + placed;
    Store().Put(story);
    Store().AddRevision(placed, "story.icml", "<story/>", kServerTimeMs);
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(layout);
    data.SetWorkFile(layout.GetLocalFile());
    data.SetCheckOutJob(c.keep ? kTrue : kFalse);
    K2Vector<CQZJobTO> toOpen;
    toOpen.push_back(StoredRecord(placed));
    data.SetJobsToOpen(toOpen);
    if (c.refuseRevision) {
      qzserver::Fault fault;
      fault.status = 200;
      fault.body = qzserver::ErrorEnvelopeXml(qzserver::kErrBadUpload, "Not a layout");
      server_->SetFault(qzserver::kSetRevisionPath, fault);
    }
    HostAlerts::Reset();
    server_->ClearRequests();
    const ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_EQ(run.Paths(), c.paths);
    EXPECT_EQ(run.Broadcast(kJobCreatedMsg), !c.refuseRevision);
    if (c.refuseRevision) {
      EXPECT_TRUE(run.opened.empty());
      EXPECT_FALSE(run.alerts.empty() && run.reopenedDialogs.empty()) << "the user is told";
    } else {
      EXPECT_EQ(ServerBytes(id), "new layout " + id);
      EXPECT_EQ(Holder(id), c.keep ? "1" : "");
      EXPECT_FALSE(run.opened.empty());
    }
  }
}

}  // namespace

}  // namespace check_in_process_test
