// The jobs model's check-out on the server by job and context, against the
// stand-in server: how the jobs are cut into requests and written, what the
// user is told, which jobs stay on the running check-out list, what happens
// to local files, and a request that fails on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZLinkTO.h"
#include "CheckOutRoutes.h"
#include "FaultSchedule.h"
#include "CmdUtils.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "ICommand.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerFacade.h"
#include "IScriptLabel.h"
#include "JobStateRoutes.h"
#include "MainLoop.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "QZTransportSettings.h"
#include "QZWrites.h"
#include "TestSupport.h"
#include "TestUIFacade.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

class CheckOutPairsTest : public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostAlerts::Reset();
  }

  // Jobs "<prefix>1" .. "<prefix>n", free on the server, on the running
  // check-out list as a check-out hands them to its process. IDs are
  // numbers, as the server's are.
  K2Vector<CQZJobTO> FreeJobs(const std::string& prefix, int count) {
    K2Vector<CQZJobTO> jobs;
    for (int i = 1; i <= count; ++i) {
      const std::string id = prefix + std::to_string(i);
      Seed(id, "");
      jobs.push_back(Record(id));
      utils_->AddJobToCheckoutProcess(PMString(id));
    }
    return jobs;
  }

  std::vector<std::string> Bodies() const {
    std::vector<std::string> bodies;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kCheckOutPairsPath)
        // The transport's own tracing item goes last; what the model wrote comes before it.
        bodies.push_back(request.body.substr(0, request.body.find("&correlationId=")));
    return bodies;
  }

  // The alerts the scheduled messages showed.
  std::vector<HostAlerts::Record> Alerts() {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    return HostAlerts::GetRecord();
  }

  static std::vector<std::string> IDs(const K2Vector<CQZJobTO>& jobs) {
    std::vector<std::string> ids;
    for (const CQZJobTO& job : jobs) ids.push_back(U8(job.GetJobID()));
    return ids;
  }

  static std::string Pairs(const std::string& prefix, int from, int to) {
    std::string pairs;
    for (int i = from; i <= to; ++i) pairs += (i == from ? "" : ",") + prefix + std::to_string(i) + ":";
    return "jobContextPair=" + pairs + "&filterLinks=false";
  }

  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(CheckOutPairsTest, JobsGoInRequestsOfTwentyPairs) {
  struct Case {
    int jobs;
    std::string prefix;
    std::vector<std::string> bodies;
  };
  const Case cases[] = {
      {1, "1010", {Pairs("1010", 1, 1)}},
      {20, "1200", {Pairs("1200", 1, 20)}},
      {21, "1210", {Pairs("1210", 1, 20), Pairs("1210", 21, 21)}},
      {40, "1400", {Pairs("1400", 1, 20), Pairs("1400", 21, 40)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.jobs);
    const std::string& prefix = c.prefix;
    const K2Vector<CQZJobTO> jobs = FreeJobs(prefix, c.jobs);
    server_->ClearRequests();
    K2Vector<CQZJobTO> out;
    EXPECT_TRUE(model_->CheckoutJobs(jobs, out));
    EXPECT_EQ(Bodies(), c.bodies);
    EXPECT_EQ(out.size(), static_cast<size_t>(c.jobs));
    for (int i = 1; i <= c.jobs; ++i) {
      const std::string id = prefix + std::to_string(i);
      EXPECT_EQ(Holder(id), "1") << id;
      // Checked out: the download process takes it off the list later.
      EXPECT_TRUE(utils_->IsCheckoutInProcess(PMString(id))) << id;
    }
    EXPECT_TRUE(Alerts().empty());
  }
}

// Each ID and context is encoded on its own; the separators are not, so the
// server takes the pair apart as it was meant. (An ID that is not a number
// is not checked out at all: such a job could not be checked in again.)
TEST_F(CheckOutPairsTest, EachPairIsEncodedPartByPart) {
  Seed("41", "");
  Seed("a,b:c d&x=1", "");
  CQZJobTO job = Record("41");
  job.SetCheckoutContext(PMString("a,b:c d&x=1 L 1/2"));
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(job);
  jobs.push_back(Record("a,b:c d&x=1"));
  K2Vector<CQZJobTO> out;
  EXPECT_TRUE(model_->CheckoutJobs(jobs, out));
  ASSERT_EQ(Bodies().size(), 1u);
  EXPECT_EQ(Bodies()[0], "jobContextPair=41:a%2Cb%3Ac%20d%26x%3D1%20L%201%2F2&filterLinks=false");
  EXPECT_EQ(Holder("41"), "1");
  EXPECT_EQ(Holder("a,b:c d&x=1"), "");
  ASSERT_EQ(Alerts().size(), 1u);
  const std::string told = Alerts()[0].message.GetUTF8String();
  EXPECT_EQ(told.rfind("0x1aad00kQZMJobIDNotNumericMsgKey", 0), 0u) << told;
  EXPECT_NE(told.find("a,b:c d&x=1"), std::string::npos) << told;
}

TEST_F(CheckOutPairsTest, NoJobsAskNothing) {
  K2Vector<CQZJobTO> out;
  EXPECT_FALSE(model_->CheckoutJobs(K2Vector<CQZJobTO>(), out));
  EXPECT_TRUE(Bodies().empty());
  EXPECT_TRUE(out.empty());
}

// A story checked out from a layout takes as context the server link that
// the layout's job records for the link of the placed frame, found through
// the frame's link-to label and the layout document's job label.
TEST_F(CheckOutPairsTest, AContextFromAPlacedItemIsTheLayoutsServerLinkForItsLink) {
  Seed("31", "", "layout.indd");
  Seed("32", "", "story.icml");
  CQZJobTO layout = Record("31");
  CQZLinkTO link;
  link.SetLinkToID("lt-32");
  link.SetServerLinkToID("srv 32");
  CQZLinkListTO links;
  links.SetLinkTOs(K2Vector<CQZLinkTO>{link});
  layout.SetLinkListTO(links);
  model_->UpdateJobs(K2Vector<CQZJobTO>{layout, Record("32")});

  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const UIDRef doc = documents->NewDoc("layout.indd");
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag(QZLabelKeys::kJobID, "31");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->InsertPage(0, 600, 800));
  pages.reset();  // held no longer than the document
  // One frame placed through the recorded link, one whose link has no label.
  UID labelled = kInvalidUID, labelledLink = kInvalidUID, bare = kInvalidUID;
  HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), PMString("text"), URI("file:///tmp/32.icml"), &labelled,
                         &labelledLink);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), labelledLink)))
      ->SetTag(QZLabelKeys::kLinkToID, "lt-32");
  HostLayout::PlaceStory(page, PMRect(0, 200, 100, 300), PMString("text"), URI("file:///tmp/33.icml"), &bare);
  const UIDRef labelledFrame(doc.GetDataBase(), labelled), bareFrame(doc.GetDataBase(), bare);

  struct Case {
    const char* name;
    const char* jobID;
    UIDRef placed;
    UIDRef context;
    const char* expected;  // the story's context afterwards
  };
  const Case cases[] = {
      {"invalid placed item", "32", kInvalidUIDRef, doc, "before"},
      {"invalid context item", "32", labelledFrame, kInvalidUIDRef, "before"},
      {"unknown job", "no-such-job", labelledFrame, doc, "before"},
      {"placed through the recorded link", "32", labelledFrame, doc, "srv 32"},
      // Whatever the lookup answers is stored, also an empty text.
      {"placed through a link without label", "32", bareFrame, doc, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CQZJobTO story = Record("32");
    story.SetCheckoutContext(PMString("before"));
    model_->UpdateJobs(K2Vector<CQZJobTO>{story});
    model_->SetCheckoutContext(PMString(c.jobID), c.placed, c.context);
    EXPECT_EQ(U8(model_->GetCheckoutContext("32")), c.expected);
  }
  documents->CloseDoc(doc);
}

// Refused and warned requests give one alert with the server's messages; a
// job the server did not return leaves the running list at once, a returned
// one stays.
TEST_F(CheckOutPairsTest, RefusedOrWarnedRequestsGiveOneAlertAndFreeTheJobsLeftOut) {
  struct Case {
    const char* name;
    int free;         // jobs nobody holds, first
    int heldByOther;  // then jobs another user holds
    bool ok;
    size_t alerts;
  };
  const Case cases[] = {
      {"all free", 3, 0, true, 0},
      {"one held by another: warned", 2, 1, true, 1},
      {"all held by another: refused", 0, 2, false, 1},
      {"second request refused", 20, 2, true, 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string prefix = "2" + std::to_string(++n) + "0";
    K2Vector<CQZJobTO> jobs = FreeJobs(prefix, c.free);
    std::vector<std::string> others;
    for (int i = 1; i <= c.heldByOther; ++i) {
      const std::string id = prefix + "9" + std::to_string(i);
      Seed(id, "7");
      jobs.push_back(Record(id));
      utils_->AddJobToCheckoutProcess(PMString(id));
      others.push_back(id);
    }
    K2Vector<CQZJobTO> out;
    EXPECT_EQ(model_->CheckoutJobs(jobs, out), c.ok ? kTrue : kFalse);
    EXPECT_EQ(out.size(), static_cast<size_t>(c.free));
    for (const std::string& id : others) {
      EXPECT_EQ(Holder(id), "7");
      EXPECT_FALSE(utils_->IsCheckoutInProcess(PMString(id))) << id;
    }
    for (int i = 1; i <= c.free; ++i) EXPECT_TRUE(utils_->IsCheckoutInProcess(PMString(prefix + std::to_string(i))));
    const std::vector<HostAlerts::Record> alerts = Alerts();
    ASSERT_EQ(alerts.size(), c.alerts);
    if (c.alerts) {
      EXPECT_EQ(U8(alerts[0].title), "0x1a4f00kQZMCheckoutWarningKey");
      EXPECT_NE(U8(alerts[0].message).find("checked out by User 7"), std::string::npos) << U8(alerts[0].message);
    }
  }
}

// A copy of a job the user did not hold that the download would not replace
// (not older than the server's) is set aside once the server has handed the
// job out; an older copy stays for the download to replace; a refused
// check-out leaves every file.
TEST_F(CheckOutPairsTest, LocalCopiesGoOnlyAfterTheCheckOutAndNewerOnesAreKept) {
  struct Case {
    const char* name;
    const char* holder;
    int64 localAgeMs;  // local file time minus the server's
    bool fileLeft;
    bool backup;
  };
  const Case cases[] = {
      {"older copy, granted", "", -60000, true, false},
      {"newer copy, granted", "", 60000, false, true},
      {"older copy, refused", "7", -60000, true, false},
      {"newer copy, refused", "7", 60000, true, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = "30" + std::to_string(++n);
    Seed(id, c.holder, "story.txt");
    const CQZJobTO job = Record(id);
    const std::string local = U8(job.GetLocalFile());
    WriteFile(local, "local words");
    CJobFileManager::SetTime(PMString(local), static_cast<uint64>(kServerFileTimeMs + c.localAgeMs));
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(job);
    K2Vector<CQZJobTO> out;
    model_->CheckoutJobs(jobs, out);
    EXPECT_EQ(fs::exists(local), c.fileLeft);
    const fs::path backup = fs::path(local).parent_path() / "story_LocalCopy.txt";
    EXPECT_EQ(fs::exists(backup), c.backup);
    if (c.backup) {
      EXPECT_EQ(ReadFile(backup), "local words");
    }
  }

  // One request for both: the job handed out has its copy set aside, the
  // one refused keeps its copy where it is.
  Seed("311", "", "story.txt");
  Seed("312", "7", "story.txt");
  K2Vector<CQZJobTO> jobs;
  std::vector<std::string> locals;
  for (const char* id : {"311", "312"}) {
    jobs.push_back(Record(id));
    locals.push_back(U8(jobs.back().GetLocalFile()));
    WriteFile(locals.back(), std::string("words of ") + id);
    CJobFileManager::SetTime(PMString(locals.back()), static_cast<uint64>(kServerFileTimeMs + 60000));
  }
  K2Vector<CQZJobTO> out;
  model_->CheckoutJobs(jobs, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_FALSE(fs::exists(locals[0]));
  EXPECT_EQ(ReadFile(fs::path(locals[0]).parent_path() / "story_LocalCopy.txt"), "words of 311");
  EXPECT_EQ(ReadFile(locals[1]), "words of 312") << "a refused job's copy stays";
  EXPECT_FALSE(fs::exists(fs::path(locals[1]).parent_path() / "story_LocalCopy.txt"));
}

// Each check-out that finds newer local edits keeps them beside the backups
// made before: none is renamed over.
TEST_F(CheckOutPairsTest, EveryNewerLocalCopyGetsABackupOfItsOwn) {
  Seed("311", "", "story.txt");
  const CQZJobTO job = Record("311");
  const fs::path local = U8(job.GetLocalFile());
  const fs::path folder = local.parent_path();
  const char* const edits[] = {"first edits", "second edits", "third edits"};
  for (const char* edit : edits) {
    WriteFile(local.string(), edit);
    CJobFileManager::SetTime(PMString(local.string()), static_cast<uint64>(kServerFileTimeMs + 60000));
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(job);
    K2Vector<CQZJobTO> out;
    ASSERT_EQ(model_->CheckoutJobs(jobs, out), kTrue) << edit;
    EXPECT_FALSE(fs::exists(local)) << edit;
    // Free again on the server for the next round.
    Store().Update("311", [](qzserver::StoredJob& stored) {
      stored.checkedOutByID.clear();
      stored.checkedOutByName.clear();
    });
  }
  EXPECT_EQ(ReadFile(folder / "story_LocalCopy.txt"), "first edits");
  EXPECT_EQ(ReadFile(folder / "story_LocalCopy_2.txt"), "second edits");
  EXPECT_EQ(ReadFile(folder / "story_LocalCopy_3.txt"), "third edits");
}

// Edits saved after a check-in that the next check-out moves aside are told:
// where they went, on which revision they were made when the copy's record
// says, and which revision the server holds now. The list the check-out was
// chosen from is older than the server: someone checked revision 2 in since,
// so the revision the edits were made on and the one that takes their place
// differ, and the words name each. A copy that still holds the bytes it was
// recorded with (only its date moved) holds nothing of the person's: the
// download replaces it, and nothing is said.
TEST_F(CheckOutPairsTest, EditsSetAsideAtACheckOutAreTold) {
  // Words of the test's own that hold every number the message is given.
  const ScopedWords words{
      {"0x1aad00kQZMEditedCopyKeptMsgKey",
       "%job%: changes made on revision %made% kept in \"%kept%\". The server now holds revision %revision%."},
      {"0x1aad00kQZMEditedCopyOfUnknownRevisionKeptMsgKey",
       "%job%: changes kept in \"%kept%\". The server now holds revision %revision%."}};
  struct Case {
    const char* name;
    bool recorded;  // the copy has a record of the revision it was
    bool edited;    // changed since
    const char* told;  // the words, the kept copy's path where %kept% stands
  };
  const Case cases[] = {
      {"edited after the check-in", true, true,
       "Job 331: changes made on revision 1 kept in \"%kept%\". The server now holds revision 2.\n"},
      {"edited, from an earlier version (no record)", false, true,
       "Job 332: changes kept in \"%kept%\". The server now holds revision 2.\n"},
      {"unchanged, only its date later", true, false, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string id = "33" + std::to_string(++n);
    Seed(id, "", "story.txt", "checked in words");
    const CQZJobTO job = Record(id);
    ASSERT_EQ(job.GetRevisionNumber(), 1);
    const std::string local = U8(job.GetLocalFile());
    WriteFile(local, "checked in words");
    if (c.recorded) {
      ASSERT_TRUE(CJobFileManager::WriteCopyRevision(PMString(local), job));
    }
    if (c.edited) WriteFile(local, "words saved after the check-in");
    CJobFileManager::SetTime(PMString(local), static_cast<uint64>(kServerFileTimeMs + 60000));
    Store().AddRevision(id, "story.txt", "revision 2 from elsewhere", kServerFileTimeMs + 30000);
    K2Vector<CQZJobTO> jobs;
    jobs.push_back(job);
    K2Vector<CQZJobTO> out;
    ASSERT_EQ(model_->CheckoutJobs(jobs, out), kTrue);
    const fs::path backup = fs::path(local).parent_path() / "story_LocalCopy.txt";
    std::string told;
    for (const HostAlerts::Record& alert : Alerts()) told += U8(alert.message) + "\n";
    if (!c.told) {
      EXPECT_FALSE(fs::exists(backup));
      EXPECT_EQ(told, "");
      continue;
    }
    EXPECT_EQ(ReadFile(backup), "words saved after the check-in");
    std::string expected = c.told;
    expected.replace(expected.find("%kept%"), 6, backup.string());
    EXPECT_EQ(told, expected);
  }
}

// A request lost on the way is no refusal: what the server holds afterwards
// decides, and only jobs it does not hold are reported and freed. After a
// gateway's error page or no answer in time the server may apply the request
// later: it is asked again for a while, and a job still undecided then is
// "not known yet" to the user, never refused, told as a gateway's answer or
// as a time-out, whichever it was. The waits run on the virtual clock.
TEST_F(CheckOutPairsTest, ARequestLostOnTheWayFollowsTheServer) {
  InterfacePtr<IQZQuzaraPreference> preferences(WorkspaceData<IQZQuzaraPreference>());
  ASSERT_TRUE(preferences);
  preferences->SetTransferStallSeconds(1);
  // libcurl judges a stall by the bytes moved either way over its last few
  // seconds: at the default floor of a byte a second the request's own body
  // and the reply's first bytes read as movement for about five seconds more.
  // Every exchange here is over at once on loopback, so a higher floor lets
  // the one-second window notice the stall within it.
  QZTransport::SetLowSpeedLimit(1000000, 1);
  HostClock::UseVirtualClock();
  struct Case {
    const char* name;
    qzserver::Fault fault;
    bool granted;       // the server carried the check-out out, in the end
    const char* alert;  // what the one alert says, "" for none
  };
  qzserver::Fault cut;
  cut.truncateAfter = 40;
  qzserver::Fault stall;
  stall.stallAfter = 10;
  qzserver::Fault passedOnCut;
  passedOnCut.shortenTo = 60;
  qzserver::Fault gateway;
  gateway.status = 504;
  gateway.body = "<html><head><title>504 Gateway Time-out</title></head><body>nginx</body></html>";
  gateway.contentType = "text/html";
  qzserver::Fault lateGateway = gateway;
  lateGateway.applyLate = 3;
  qzserver::Fault error;
  error.status = 500;
  const qzserver::Fault badGateway = qzserver::HtmlErrorFault(502);
  // Held past the client's stall time, then cut without the route running.
  qzserver::Fault silent;
  silent.delayMs = 60000;
  const char* const atGateway = "0x1aad00kQZMCheckOutGatewayNotKnownYetMsgKey";
  // Replies the route never made: the server did nothing, and says why or
  // says nothing readable.
  qzserver::Fault json;
  json.status = 200;
  json.body = "{\"success\":false,\"message\":\"The job is locked for maintenance.\",\"errCode\":5005}";
  json.contentType = "application/json";
  qzserver::Fault cutSuccess;
  cutSuccess.status = 200;
  cutSuccess.body = "<ServerResponse><success>true</success><resultList><modelObjectTO class=\"JobTO\"><na";
  // The server checks the jobs out, then something else answers in its
  // reply's place: a redirect to where nothing can be reached, a page.
  const auto actedThen = [](qzserver::Fault fault, const std::string& location) {
    fault.location = location;
    fault.acted = true;
    return fault;
  };
  qzserver::Fault redirect307;
  redirect307.status = 307;
  qzserver::Fault redirect302;
  redirect302.status = 302;
  const Case cases[] = {
      {"a JSON error envelope", json, false, "The job is locked for maintenance."},
      {"a cut 200 reply, nothing done", cutSuccess, false, "0x1aad00kQZMCheckOutReplyUnreadableMsgKey"},
      {"reply cut short", cut, true, ""},
      {"reply stalled", stall, true, ""},
      {"reply cut short and passed on as whole", passedOnCut, true, ""},
      {"gateway time-out, the server applies it later", lateGateway, true, ""},
      {"gateway time-out, the server never applies it", gateway, false, atGateway},
      {"bad gateway at once, the server never applies it", badGateway, false, atGateway},
      {"no answer in time, the server never applies it", silent, false, "0x1a4f00kQZMCheckOutNotKnownYetMsgKey"},
      {"server error", error, false, "0x1a4f00kHTTPServerErrorKey500"},
      {"acted, then a 307 to a closed port", actedThen(redirect307, "http://127.0.0.1:1/gone"), true, ""},
      {"acted, then a 302 to a host that does not resolve", actedThen(redirect302, "http://qz-nowhere.invalid/"),
       true, ""},
      {"acted, then a 403 page", actedThen(qzserver::HtmlErrorFault(403), ""), true, ""},
  };
  int n = 0;
  for (Case c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string id = "40" + std::to_string(++n);
    const K2Vector<CQZJobTO> jobs = FreeJobs(id + "0", 1);
    c.fault.times = 1;
    server_->SetFault(qzserver::kCheckOutPairsPath, c.fault);
    server_->ClearRequests();
    K2Vector<CQZJobTO> out;
    const bool16 ok = model_->CheckoutJobs(jobs, out);
    // Whatever came back, the write went once: a second check-out of jobs
    // the server may hold already is never sent.
    EXPECT_EQ(Bodies().size(), 1u);
    const std::string jobID = id + "01";
    EXPECT_EQ(Holder(jobID), c.granted ? "1" : "");
    EXPECT_EQ(ok, c.granted ? kTrue : kFalse);
    EXPECT_EQ(IDs(out), c.granted ? std::vector<std::string>{jobID} : std::vector<std::string>{});
    EXPECT_EQ(utils_->IsCheckoutInProcess(PMString(jobID)), c.granted ? kTrue : kFalse);
    // Told when the check-out did not come about, and in plain words.
    const std::vector<HostAlerts::Record> alerts = Alerts();
    ASSERT_EQ(alerts.size(), *c.alert ? 1u : 0u);
    if (*c.alert) {
      const std::string message = U8(alerts[0].message);
      EXPECT_NE(message.find(c.alert), std::string::npos) << message;
      EXPECT_EQ(message.find('<'), std::string::npos) << "no reply text reaches the user: " << message;
    }
  }
  HostClock::UseRealClock();
  QZTransport::SetLowSpeedLimit(0, 0);  // the defaults
  preferences->SetTransferStallSeconds(0);
}

// A check-out whose fate a gateway left open reads the jobs back for some
// seconds; the main loop turns for its wait-safe work all that time (the
// window painted, the user's cancel heard), as it does while a request waits.
TEST_F(CheckOutPairsTest, TheReadBackAfterAGatewaysTimeOutWaitsWithTheLoopTurning) {
  HostClock::UseVirtualClock();
  Seed("4901", "");
  qzserver::Fault gateway = qzserver::HtmlErrorFault(504);
  gateway.times = 1;
  server_->SetFault(qzserver::kCheckOutJobsPath, gateway);
  int turns = 0;
  const HostMainLoop::TimerID beat = HostMainLoop::StartWaitSafeTimer(100, 100, [&] { ++turns; });
  const int64 start = HostClock::NowMs();
  K2Vector<CQZJobTO> out;
  PMString refusal;
  // Never held in the end: not known yet, behind a gateway.
  EXPECT_EQ(model_->CheckOutAtOnce(Record("4901"), out, refusal), -2);
  const int64 waited = HostClock::NowMs() - start;
  HostMainLoop::CancelTimer(beat);
  EXPECT_EQ(Holder("4901"), "");
  // The read-back's waits, 1, 2 and 4 seconds, passed with a turn at least
  // every beat or two, never in one block.
  EXPECT_GE(waited, 7000);
  EXPECT_GE(turns, static_cast<int>(waited / 200)) << "over " << waited << " ms";
  HostClock::UseRealClock();
}

// A list's second entry of a job carries an ID of the list's own ("4801~0"):
// the server is asked for the job it knows, and the check-out of the entry
// is the job's.
TEST_F(CheckOutPairsTest, AListsSecondEntryOfAJobIsCheckedOutAsTheJob) {
  K2Vector<CQZJobTO> jobs = FreeJobs("480", 1);
  jobs[0].SetJobID(PMString("4801~0"));
  K2Vector<CQZJobTO> out;
  EXPECT_EQ(model_->CheckoutJobs(jobs, out), kTrue);
  EXPECT_EQ(Bodies(), std::vector<std::string>{"jobContextPair=4801:&filterLinks=false"});
  EXPECT_EQ(Holder("4801"), "1");
  EXPECT_EQ(IDs(out), std::vector<std::string>{"4801"});
  EXPECT_TRUE(Alerts().empty());
}

// The server cannot be reached for a request, nor asked about it after: the
// request's jobs are named to the user as not checked out, and the requests
// after it are still sent, so every job is either checked out or named.
TEST_F(CheckOutPairsTest, ARequestThatCannotBeSettledNamesItsJobsAndTheNextRequestStillGoes) {
  K2Vector<CQZJobTO> jobs = FreeJobs("46", 9);
  for (const CQZJobTO& job : FreeJobs("470", 9)) jobs.push_back(job);
  for (const CQZJobTO& job : FreeJobs("4710", 7)) jobs.push_back(job);
  ASSERT_EQ(jobs.size(), 25u);
  qzserver::Fault cut;
  cut.closeConnection = true;
  cut.times = 1;
  server_->SetFault(qzserver::kCheckOutPairsPath, cut);
  server_->SetFault("/home/rest/job/details.xml", cut);

  K2Vector<CQZJobTO> out;
  EXPECT_EQ(model_->CheckoutJobs(jobs, out), kTrue) << "the second request went through";

  EXPECT_EQ(Bodies().size(), 2u) << "the request after the lost one is still sent";
  EXPECT_EQ(out.size(), 5u);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string id = U8(jobs[i].GetJobID());
    EXPECT_EQ(Holder(id), i < 20 ? "" : "1") << id;
  }
  const std::vector<HostAlerts::Record> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  const std::string message = U8(alerts[0].message);
  const std::string lines = message + "\n";
  for (size_t i = 0; i < jobs.size(); ++i) {
    const std::string name = U8(jobs[i].GetJobName());
    EXPECT_EQ(lines.find("\n" + name + "\n") != std::string::npos, i < 20) << name << " in: " << message;
  }
  EXPECT_EQ(message.find('<'), std::string::npos) << message;
}

// A check-out whose reply was lost after it reached the server, and whose
// jobs cannot be read back either, is not known: the person reads so, with
// the cause and the jobs, never that the check-out was refused. One that
// never left (the server's port closed) was not made, and says so.
TEST_F(CheckOutPairsTest, ALostCheckOutThatCannotBeReadBackIsToldAsNotKnown) {
  const QZWrites::WriteSpec& spec = QZWrites::Spec(QZWrites::Write::kCheckOutPairs);
  qzserver::Fault cut;
  cut.closeConnection = true;
  cut.times = 1;
  qzserver::Fault gone;
  gone.closeConnection = true;  // every read-back too
  server_->SetFault(qzserver::kCheckOutPairsPath, cut);
  server_->SetFault("/home/rest/job/details.xml", gone);
  K2Vector<CQZJobTO> out;
  EXPECT_EQ(model_->CheckoutJobs(FreeJobs("451", 1), out), kFalse);
  server_->ClearFaults();
  std::vector<HostAlerts::Record> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  std::string message = U8(alerts[0].message);
  EXPECT_EQ(message.rfind(U8(HostStrings::Translate(PMString(spec.notKnownKey))), 0), 0u) << message;
  EXPECT_NE(message.find("Job 4511"), std::string::npos) << message;
  EXPECT_EQ(message.find('<'), std::string::npos) << message;

  HostAlerts::Reset();
  InterfacePtr<IQZMPrefData> prefs(WorkspaceData<IQZMPrefData>());
  ASSERT_TRUE(prefs);
  const PMString url = prefs->GetServerURL();
  const PMString session = prefs->GetSessionID();
  prefs->SetServerURL(PMString("http://127.0.0.1:1"));
  EXPECT_EQ(model_->CheckoutJobs(FreeJobs("452", 1), out), kFalse);
  // The session as it was, for what follows.
  prefs->SetServerURL(url);
  prefs->SetSessionID(session);
  if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) facade->SetConnected();
  alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  message = U8(alerts[0].message);
  EXPECT_EQ(message.rfind(U8(HostStrings::Translate(PMString(spec.notMadeKey))), 0), 0u) << message;
  EXPECT_EQ(Holder("4521"), "");
}

}  // namespace
}  // namespace qztest

namespace qztest {
namespace {

// A script's check-out goes to the server at once, without a download; with
// the layout-only flag anything but a layout is given back with an alert.
class ScriptCheckOutTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostAlerts::Reset();
  }
};

TEST_F(ScriptCheckOutTest, ChecksOutAtOnceAndGivesBackWhatIsNoLayout) {
  InterfacePtr<IQZJobsModel> model(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  struct Case {
    const char* name;
    const char* file;
    const char* holder;  // before
    bool layoutOnly;
    int replyError;      // a refusal the server answers instead, 0 for none
    int16 result;
    const char* holderAfter;
    const char* alert;   // the alert's message key, "" for none
  };
  const Case cases[] = {
      {"story", "story.txt", "", false, 0, 1, "1", ""},
      {"story, layout only", "story.txt", "", true, 0, 0, "", "0x1a4f00kQZMNonIDJobErrorMsgKey"},
      {"layout, layout only", "cover.indd", "", true, 0, 1, "1", ""},
      {"permission refused", "story.txt", "", false, 5007, 0, "", "0x1aa100kQZUIDeniedJobPermissionErrorKey"},
      {"held by another", "story.txt", "7", false, 0, 0, "7", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string id = "80" + std::to_string(++n);
    SeedIn("S1", id, c.holder, c.file);
    if (c.replyError) {
      qzserver::Fault refusal;
      refusal.status = 200;
      refusal.body = qzserver::ErrorEnvelopeXml(c.replyError, "Not allowed.");
      refusal.times = 1;
      server_->SetFault(qzserver::kCheckOutJobsPath, refusal);
    }
    EXPECT_EQ(model->CheckOutJobForScriptCall(PMString(id), c.layoutOnly ? kTrue : kFalse), c.result);
    EXPECT_EQ(Holder(id), c.holderAfter);
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    const std::vector<HostAlerts::Record> alerts = HostAlerts::GetRecord();
    if (std::string(c.alert).empty()) {
      EXPECT_TRUE(alerts.empty());
    } else {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(U8(alerts[0].message), c.alert);
    }
    EXPECT_EQ(RequestsTo(qzserver::kCheckOutPairsPath), 0u) << "no download process";
  }
}

}  // namespace
}  // namespace qztest

namespace qztest {
namespace {

// The check-out at once (a story opened for editing, a script's) of a
// list's second entry of a job asks the server for the job it knows.
TEST_F(ScriptCheckOutTest, ASecondEntryOfAJobIsCheckedOutAtOnceAsTheJob) {
  InterfacePtr<IQZJobsModel> model(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  SeedIn("S1", "8401", "", "story.txt");
  CQZJobTO entry = Record("8401");
  entry.SetJobID(PMString("8401~0"));
  K2Vector<CQZJobTO> out;
  PMString refusal;
  EXPECT_EQ(model->CheckOutAtOnce(entry, out, refusal), 1);
  EXPECT_EQ(Holder("8401"), "1");
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(U8(out[0].GetJobID()), "8401");
}

// A script's check-out whose reply is lost on the way or comes unreadable
// follows the server, as a download's check-out does: granted when the
// server holds the job for the user, a failure when it does not, and never a
// permission alert for a reply that said nothing.
TEST_F(ScriptCheckOutTest, AReplyLostOnTheWayFollowsTheServer) {
  InterfacePtr<IQZJobsModel> model(WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  HostClock::UseVirtualClock();
  qzserver::Fault cut;
  cut.truncateAfter = 40;
  qzserver::Fault passedOnCut;
  passedOnCut.shortenTo = 60;
  const qzserver::Fault gateway = qzserver::HtmlErrorFault(504);
  qzserver::Fault lateGateway = gateway;
  lateGateway.applyLate = 2;
  qzserver::Fault error;
  error.status = 500;
  const struct {
    const char* name;
    qzserver::Fault fault;
    int16 result;
    const char* holderAfter;
  } cases[] = {
      {"reply cut short", cut, 1, "1"},
      {"reply cut short and passed on as whole", passedOnCut, 1, "1"},
      {"gateway time-out, the server applies it later", lateGateway, 1, "1"},
      {"gateway time-out, the server never applies it", gateway, 0, ""},
      {"server error", error, 0, ""},
  };
  int n = 0;
  for (auto c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const std::string id = "83" + std::to_string(++n);
    SeedIn("S1", id, "", "cover.indd");
    c.fault.times = 1;
    server_->SetFault(qzserver::kCheckOutJobsPath, c.fault);
    EXPECT_EQ(model->CheckOutJobForScriptCall(PMString(id), kTrue), c.result);
    EXPECT_EQ(Holder(id), c.holderAfter);
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    EXPECT_TRUE(HostAlerts::GetRecord().empty()) << "a script's failure is its own, not a dialog";
    server_->ClearFaults();
  }
  HostClock::UseRealClock();
}

}  // namespace
}  // namespace qztest
