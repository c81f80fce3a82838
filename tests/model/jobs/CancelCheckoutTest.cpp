// Cancelling check-outs through the jobs model against the stand-in server:
// the batches sent, what the server's answers (granted, refused, qualified,
// lost) do to the user's documents and local files, and what the user is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZDNATO.h"
#include "IQZConfigurationData.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostDocumentFile.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobStateRoutes.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "ServerEnvelope.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "UtilsBoss.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;
using qzserver::Fault;
using qzserver::kCancelCheckoutPath;

// A decoded item of the request's form body ("" when absent).
std::string FormItem(const qzserver::RecordedRequest& request, const std::string& name) {
  for (const auto& [itemName, value] : request.formItems)
    if (itemName == name) return value;
  return std::string();
}

class CancelCheckoutTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    // The looks again after a gateway's page wait on the virtual clock.
    HostClock::UseVirtualClock();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }
  void TearDown() override {
    HostClock::UseRealClock();
    server_->ClearFaults();
    if (InterfacePtr<IDocumentList> documents = QueryDocumentList())
      while (documents->GetDocCount() > 0) documents->CloseDoc(documents->GetNthDoc(0));
    HostAlerts::Reset();
  }

  void Hold(const std::vector<std::string>& ids) {
    K2Vector<CQZJobTO> jobs;
    for (const std::string& id : ids) jobs.push_back(Record(id));
    model_->UpdateJobs(jobs);
  }

  // The job's working file on disk, dated as the server's copy (unchanged)
  // or a minute later (changed here).
  std::string PutLocalFile(const std::string& id, bool changed) {
    const std::string path = U8(Record(id).GetLocalFile());
    fs::create_directories(fs::path(path).parent_path());
    WriteFile(path, "local bytes of " + id);
    CJobFileManager::SetTime(PMString(path), kServerFileTimeMs + (changed ? 60000 : 0));
    return path;
  }

  // The job's working file as a layout document, dated as the server's copy,
  // open in front.
  UIDRef OpenLocalLayout(const std::string& id) {
    const std::string path = U8(Record(id).GetLocalFile());
    fs::create_directories(fs::path(path).parent_path());
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef made = documents->NewDoc(PMString("made.indd"));
    EXPECT_EQ(HostDocumentFile::Write(made, IDFile(PMString(path))), kSuccess);
    documents->CloseDoc(made);
    CJobFileManager::SetTime(PMString(path), kServerFileTimeMs);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef document;
    EXPECT_EQ(commands->Open(&document, IDFile(PMString(path)), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess);
    return document;
  }

  // A layout document in front that belongs to layout job `layoutID`.
  UIDRef FrontLayout(const std::string& layoutID, const std::string& path = "front.indd") {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef document = documents->NewDoc(PMString(path));
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(document))
        ->SetTag(QZLabelKeys::kJobID, PMString(layoutID));
    return document;
  }

  std::vector<std::string> CancelBatches() const {
    std::vector<std::string> batches;
    for (const auto& request : server_->Requests())
      if (request.path == kCancelCheckoutPath) batches.push_back(FormItem(request, "jobIdentifier"));
    return batches;
  }

  std::vector<std::string> Alerts() const {
    std::vector<std::string> texts;
    for (const auto& alert : HostAlerts::GetRecord()) texts.push_back(U8(alert.title) + "|" + U8(alert.message));
    return texts;
  }

  InterfacePtr<IQZJobsModel> model_;
};

std::vector<std::string> Numbered(const std::string& prefix, int count) {
  std::vector<std::string> ids;
  for (int i = 1; i <= count; ++i) ids.push_back(prefix + std::to_string(i));
  return ids;
}

K2Vector<PMString> ToIDs(const std::vector<std::string>& ids) {
  K2Vector<PMString> list;
  for (const std::string& id : ids) list.push_back(PMString(id));
  return list;
}

std::string Joined(const std::vector<std::string>& ids, size_t first, size_t end) {
  std::string text;
  for (size_t i = first; i < end && i < ids.size(); ++i) text += (i > first ? "," : "") + ids[i];
  return text;
}

TEST_F(CancelCheckoutTest, JobsAreCancelledInBatchesOfTwenty) {
  struct Case {
    int jobs;
    size_t requests;
  } cases[] = {{1, 1}, {20, 1}, {21, 2}, {40, 2}};
  for (const Case& c : cases) {
    const std::vector<std::string> ids = Numbered("B" + std::to_string(c.jobs) + "-", c.jobs);
    for (const std::string& id : ids) Seed(id, "1", "");
    Hold(ids);
    server_->ClearRequests();

    EXPECT_EQ(model_->AbortCheckout(ToIDs(ids), kTrue, kTrue), c.jobs) << c.jobs;

    const std::vector<std::string> batches = CancelBatches();
    ASSERT_EQ(batches.size(), c.requests) << c.jobs;
    for (size_t b = 0; b < batches.size(); ++b) EXPECT_EQ(batches[b], Joined(ids, b * 20, b * 20 + 20)) << c.jobs;
    for (const std::string& id : ids) EXPECT_EQ(Holder(id), "") << id;
    EXPECT_TRUE(Alerts().empty()) << c.jobs;
  }
}

TEST_F(CancelCheckoutTest, IDsTravelEncodedAndTheBodyAsksForNoLinks) {
  const std::string odd = "7&jobIdentifier=8+9 %";
  Seed(odd, "1", "");
  Hold({odd});
  server_->ClearRequests();
  EXPECT_EQ(model_->AbortCheckout(IDList({odd.c_str()}), kTrue, kTrue), 1);
  const auto& requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(FormItem(requests[0], "jobIdentifier"), odd);
  EXPECT_EQ(FormItem(requests[0], "filterLinks"), "false");
  EXPECT_EQ(Holder(odd), "");
}

// Nothing to cancel sends nothing and says nothing: an empty list, jobs
// nobody holds, a job the server does not have.
TEST_F(CancelCheckoutTest, NothingCancellableSendsNoRequestAndShowsNoAlert) {
  Seed("FREE", "", "");
  Seed("FREE2", "", "");
  Hold({"FREE", "FREE2"});
  server_->ClearRequests();
  for (const auto& ids : {IDList({}), IDList({"FREE", "missing", "FREE2"})}) {
    EXPECT_EQ(model_->AbortCheckout(ids, kTrue, kTrue), 0);
    EXPECT_TRUE(CancelBatches().empty());
    EXPECT_TRUE(Alerts().empty());
  }
}

// A cancelled job keeps its local file only when the file is unchanged and
// the job is placed in the layout in front; otherwise the file goes, and one
// placed in the layout in front comes again as the server keeps it.
TEST_F(CancelCheckoutTest, WhetherTheLocalFileStaysFollowsChangesAndPlacement) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> placedIn;
    bool changed;
    bool kept;
  } cases[] = {
      {"active layout, unchanged", {{"L", "Front"}}, false, true},
      {"active and other layouts, unchanged", {{"L", "Front"}, {"L2", "Back"}}, false, true},
      {"other layout only, unchanged", {{"L2", "Back"}}, false, false},
      {"not placed, unchanged", {}, false, false},
      {"active layout, changed", {{"L", "Front"}}, true, false},
      {"active and other layouts, changed", {{"L", "Front"}, {"L2", "Back"}}, true, false},
      {"other layout only, changed", {{"L2", "Back"}}, true, false},
      {"not placed, changed", {}, true, false},
  };
  FrontLayout("L");
  int n = 0;
  for (const Case& c : cases) {
    const std::string id = "P" + std::to_string(++n);
    Seed(id, "1", "photo.jpg");
    Store().Update(id, [&](qzserver::StoredJob& job) { job.placedIn = c.placedIn; });
    Hold({id});
    const std::string local = PutLocalFile(id, c.changed);

    EXPECT_EQ(model_->AbortCheckout(IDList({id.c_str()}), kTrue, kTrue), 1) << c.name;
    const bool reloaded = c.changed && !c.placedIn.empty() && c.placedIn[0].first == "L";
    if (reloaded) {
      EXPECT_EQ(ReadFile(local), "server bytes") << c.name << ": the edits go, the server's copy comes";
    } else {
      EXPECT_EQ(fs::exists(local), c.kept) << c.name;
      if (c.kept) {
        EXPECT_EQ(ReadFile(local), "local bytes of " + id) << c.name;
      }
    }
    EXPECT_EQ(Holder(id), "") << c.name;
  }
  EXPECT_TRUE(Alerts().empty());
}

TEST_F(CancelCheckoutTest, WithoutProcessingResultsTheServerAndListsChangeButNoFile) {
  Seed("N", "1", "photo.jpg");
  Hold({"N"});
  const std::string local = PutLocalFile("N", true);
  EXPECT_EQ(model_->AbortCheckout(IDList({"N"}), kTrue, kFalse), 0);
  EXPECT_EQ(Holder("N"), "");
  EXPECT_TRUE(fs::exists(local));
  const CQZJobTO* held = model_->PeekJob("N");
  ASSERT_TRUE(held);
  EXPECT_FALSE(held->IsJobCheckedOut()) << "the model follows the server";
}

// The layout's document closes without saving only once the server gave the
// job up; a refusal leaves the document open with its edits, the file, the
// running check-out and the model's record as they were.
TEST_F(CancelCheckoutTest, ARefusedCancelChangesNothingLocally) {
  Seed("LAY", "1", "layout.indd");
  Hold({"LAY"});
  const std::string local = U8(Record("LAY").GetLocalFile());
  ASSERT_TRUE(OpenLocalLayout("LAY").GetDataBase());
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  utils_->AddJobToCheckoutProcess("LAY");

  struct Refusal {
    const char* name;
    Fault fault;
    std::string alert;
  } refusals[] = {
      {"refused", Fault{200, qzserver::ErrorEnvelopeXml(4003, "Nope.")}, "|Nope."},
      {"refused without a message", Fault{200, qzserver::ErrorEnvelopeXml(4003, "")},
       "|0x1a4f00kCancelCheckoutJobsErrorMsgKey\n\n\"Job LAY\""},
      {"server error page", Fault{502, "<html><body>Bad gateway</body></html>", "text/html"}, ""},
  };
  for (const Refusal& r : refusals) {
    HostAlerts::Reset();
    server_->SetFault(kCancelCheckoutPath, r.fault);
    EXPECT_EQ(model_->AbortCheckout(IDList({"LAY"}), kTrue, kTrue), 0) << r.name;
    server_->ClearFaults();

    EXPECT_EQ(documents->GetDocCount(), 1) << r.name;
    EXPECT_TRUE(fs::exists(local)) << r.name;
    EXPECT_TRUE(model_->PeekJob("LAY")->IsJobCheckedOutBycurrentUser()) << r.name;
    EXPECT_FALSE(utils_->CanAbortDownload("LAY")) << r.name;
    const std::vector<std::string> alerts = Alerts();
    ASSERT_EQ(alerts.size(), 1u) << r.name;
    if (!r.alert.empty()) {
      EXPECT_EQ(alerts[0], r.alert) << r.name;
    }
  }
  EXPECT_EQ(Holder("LAY"), "1");

  // Granted: the running download is told, the document closes unsaved and
  // the layout's file goes (a layout is never placed in the front layout).
  HostAlerts::Reset();
  EXPECT_EQ(model_->AbortCheckout(IDList({"LAY"}), kTrue, kTrue), 1);
  EXPECT_EQ(documents->GetDocCount(), 0);
  EXPECT_FALSE(fs::exists(local));
  EXPECT_TRUE(utils_->CanAbortDownload("LAY"));
  EXPECT_TRUE(Alerts().empty());
  utils_->RemoveFromCheckoutProcess("LAY");
}

// The server gave one job up and kept another (held by someone else since):
// the user reads why, the given-up job is processed, the other is untouched.
TEST_F(CancelCheckoutTest, AQualifiedSuccessWarnsAndProcessesOnlyWhatWasCancelled) {
  Seed("GOOD", "1", "a.jpg");
  Seed("TAKEN", "1", "b.jpg");
  Hold({"GOOD", "TAKEN"});
  const std::string good = PutLocalFile("GOOD", false);
  const std::string taken = PutLocalFile("TAKEN", false);
  Store().Update("TAKEN", [](qzserver::StoredJob& job) {
    job.checkedOutByID = "2";
    job.checkedOutByName = "User 2";
  });

  EXPECT_EQ(model_->AbortCheckout(IDList({"GOOD", "TAKEN"}), kTrue, kTrue), 1);
  // The server gave a warning but no message: the user reads which job was not cancelled.
  EXPECT_EQ(Alerts(), std::vector<std::string>{"|0x1a4f00kCancelCheckoutJobsErrorMsgKey\n\n\"Job TAKEN\""});
  EXPECT_FALSE(fs::exists(good));
  EXPECT_TRUE(fs::exists(taken));
  EXPECT_EQ(Holder("GOOD"), "");
  EXPECT_EQ(Holder("TAKEN"), "2");
}

// Of 25 jobs, the server cancels the first batch of 20 and refuses the second
// (its five jobs were taken over meanwhile): the 20 are processed, and the
// user reads the server's refusal of the rest.
TEST_F(CancelCheckoutTest, ARefusedLaterBatchIsToldThoughAnEarlierWasGranted) {
  const std::vector<std::string> ids = Numbered("R-", 25);
  for (const std::string& id : ids) Seed(id, "1", "a.jpg");
  Hold(ids);
  for (size_t i = 20; i < ids.size(); ++i)
    Store().Update(ids[i], [](qzserver::StoredJob& job) {
      job.checkedOutByID = "2";
      job.checkedOutByName = "User 2";
    });

  EXPECT_EQ(model_->AbortCheckout(ToIDs(ids), kTrue, kTrue), 20);

  EXPECT_EQ(CancelBatches().size(), 2u);
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(Holder(ids[i]), i < 20 ? "" : "2") << ids[i];
  const std::vector<std::string> alerts = Alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].find("User 2"), std::string::npos) << alerts[0];
}

// A reply lost after the server did the work (cut short, a gateway that gave
// up) is not a refusal: the jobs are read back and the model follows the server.
TEST_F(CancelCheckoutTest, ALostReplyIsReadBackFromTheServer) {
  struct Case {
    const char* name;
    Fault fault;
    bool serverDidIt;
  } cases[] = {
      {"reply cut short", [] { Fault f; f.truncateAfter = 40; return f; }(), true},
      {"gateway time-out before the server", Fault{504, "<html>Gateway Timeout</html>", "text/html"}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    HostAlerts::Reset();
    const std::string id = std::to_string(9000 + ++n);  // numeric: the details request takes no other
    Seed(id, "1", "a.jpg");
    Hold({id});
    const std::string local = PutLocalFile(id, false);
    Fault fault = c.fault;
    fault.times = 1;
    server_->SetFault(kCancelCheckoutPath, fault);

    EXPECT_EQ(model_->AbortCheckout(IDList({id.c_str()}), kTrue, kTrue), c.serverDidIt ? 1 : 0) << c.name;
    EXPECT_EQ(Holder(id), c.serverDidIt ? "" : "1") << c.name;
    EXPECT_EQ(model_->PeekJob(id.c_str())->IsJobCheckedOut(), !c.serverDidIt) << c.name;
    EXPECT_EQ(fs::exists(local), !c.serverDidIt) << c.name;
    EXPECT_EQ(Alerts().size(), c.serverDidIt ? 0u : 1u) << c.name;
  }
}

TEST_F(CancelCheckoutTest, TheControllerAndTheUtilityServiceCancelThroughTheModel) {
  Seed("C1", "1", "");
  Seed("C2", "1", "");
  Hold({"C1", "C2"});
  InterfacePtr<IQZJobsController> controller(WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER));
  ASSERT_TRUE(controller);
  EXPECT_EQ(controller->AbortCheckout(IDList({"C1"})), 1);
  utils_->CancelCheckout(IDList({"C2"}));
  EXPECT_EQ(Holder("C1"), "");
  EXPECT_EQ(Holder("C2"), "");
  EXPECT_EQ(CancelBatches(), (std::vector<std::string>{"C1", "C2"}));
}

// An article A (300) with the stories S1 (310) and S2 (311) under it, on the
// server as in the model: cancelling the check-out of its last story still
// out lets the article go in with the pending check-ins; while another story
// is out, or for a job of no article, nothing is checked in. The server's
// reply places the cancelled story under its article by its job path.
TEST_F(CancelCheckoutTest, CancellingTheLastStoryOutOfAnArticleChecksTheArticleIn) {
  InterfacePtr<IQZConfigurationData> configuration = WorkspaceData<IQZConfigurationData>();
  ASSERT_TRUE(configuration);
  CQZDNATO article;
  article.SetDNA_ID("article");
  article.SetPrimaryType(3);
  article.SetSubType(-1);
  CQZDNATO story;
  story.SetDNA_ID("story");
  story.SetPrimaryType(1);
  story.SetSubType(-1);
  configuration->SetDNAList(K2Vector<CQZDNATO>{article, story});
  const auto seed = [this](const std::string& id, const std::string& name, const std::string& profile,
                           const std::string& parentID, const std::string& file) {
    Seed(id, "1", file);
    Store().Update(id, [&](qzserver::StoredJob& job) {
      job.name = name;
      job.profileID = job.profileName = profile;
      job.parentID = parentID;
    });
  };
  seed("300", "Article A", "article", "", "");
  seed("310", "S1", "story", "300", "s1.icml");
  seed("311", "S2", "story", "300", "s2.icml");
  seed("500", "X", "story", "", "x.icml");
  const auto hold = [this](const std::string& id, const std::string& holder) {
    Store().Update(id, [&holder](qzserver::StoredJob& job) {
      job.checkedOutByID = holder;
      job.checkedOutByName = holder.empty() ? "" : "User " + holder;
    });
  };
  auto controllerCheckIns = [this] {
    const auto lines = ReadLogLines(LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    const std::string tail = "\tINFO\t17CQZJobsController - CheckIn";
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
  };
  const struct {
    const char* what;
    const char* s2Holder;
    const char* cancelled;
    long checkIns;
  } cases[] = {
      {"the article's last story out", "", "310", 1},
      {"another story of the article still out", "1", "310", 0},
      {"a job of no article", "", "500", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    utils_->ClearArticleCheckInQueue();
    hold("310", "1");
    hold("311", c.s2Holder);
    hold("500", "1");
    HoldJobs(model_, Records({"300", "310", "311", "500"}));
    ASSERT_TRUE(model_->PeekJob("310") && model_->PeekJob("310")->HasParent()) << "the story sits under its article";
    server_->ClearRequests();
    const long before = controllerCheckIns();

    EXPECT_EQ(model_->AbortCheckout(ToIDs({c.cancelled}), 1, 1), 1);

    EXPECT_EQ(CancelBatches(), std::vector<std::string>{c.cancelled});
    EXPECT_EQ(Holder(c.cancelled), "");
    EXPECT_EQ(controllerCheckIns() - before, c.checkIns);
  }
  utils_->ClearArticleCheckInQueue();
}

}  // namespace
}  // namespace qztest
