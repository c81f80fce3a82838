// The jobs model against the stand-in server over loopback HTTP: which
// request each view sends, how the list is built and announced, and how jobs
// are found by ID and by path.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <unordered_map>
#include <memory>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IQZJobTreePlaces.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "ISubject.h"
#include "JobRoutes.h"
#include "ModelTestSupport.h"
#include "ServerEnvelope.h"
#include "QZJobDetails.h"
#include "QuzaraException.h"
#include "StandInServer.h"
#include "TestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace jobs_model_test {

namespace {

constexpr int32 kChanged = IQZJobsModel::kJobsModelChangedMsg;

// Counts only the jobs model's own message and remembers the class it was sent under. It must be
// detached before it goes out of scope, since the subject keeps a pointer to it.
class CountingObserver : public CObserver {
 public:
  void Update(ClassID change, ISubject*, PMIID protocol, void*) override {
    // The change is the class of the model's boss; the protocol says what changed.
    if (protocol.Get() != static_cast<uint32>(kChanged)) return;
    ++seen;
    lastChange = change;
  }
  int seen = 0;
  ClassID lastChange{0};
};

using qztest::U8;

class JobsModelTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  JobsModelTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override { StartServer(false, 0, 0); }
  // Commands still queued may refer to models of this test, so they run here rather than in the
  // next test, and while the server still exists.
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    server_.reset();
  }

  // The generated routes are installed through the callback given to LogInToNewServer, so the
  // server has them from its start. Without them it serves the fixture world named in the
  // constructor.
  void StartServer(bool generated, int jobCount, int depth) {
    LogInToNewServer([&](qzserver::StandInServer& server) {
      if (generated) qzserver::InstallGeneratedJobRoutes(server, jobCount, depth);
    });
  }

  // A jobs model of its own boss, as a jobs panel holds one.
  InterfacePtr<IQZJobsModel> NewModel() {
    return InterfacePtr<IQZJobsModel>(
        static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
  }

  // Leaves out what the session sends outside the REST paths, so that a test can expect an exact
  // number of requests.
  std::vector<qzserver::RecordedRequest> JobRequests() const {
    std::vector<qzserver::RecordedRequest> found;
    for (auto& request : server_->Requests())
      if (request.path.rfind("/home/rest/", 0) == 0) found.push_back(request);
    return found;
  }

  // Top level only, in list order. Tests that care just about which jobs are there sort the result
  // first.
  static std::vector<std::string> RootIDs(IQZJobsModel* model) {
    std::vector<std::string> ids;
    for (const CQZJobTO& job : model->GetJobList()) ids.push_back(U8(job.GetJobID()));
    return ids;
  }

  // The session's shared model. Models from NewModel are separate objects, and some tests rely on
  // them copying from this one.
  InterfacePtr<IQZJobsModel> workspaceModel_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
};

TEST_F(JobsModelTest, EachViewSendsTheRequestOfItsRoadWithParametersInNameOrderAndTheStamp) {
  struct Case {
    const char* search;
    const char* filter;
    int32 hierarchyMode;
    bool loadUserJobs;
    const char* path;  // "" when nothing may be sent
    // The expected parameters in the order they are sent, which is by name. The correlation ID is
    // not listed, as it comes last and changes.
    std::vector<std::pair<std::string, std::string>> items;
  };
  const std::string text = "Mayor & Co \xc3\xa9t\xc3\xa9";
  // A search text always leads to the search path. There an empty filter and MyJobsFilterID both
  // mean myJobs=true, AllJobsFilterID means false, and any other filter is sent as queryIdentifier
  // in place of myJobs. Without a text the filter picks the path, and wantsHierarchy is true even
  // for mode 0. The last case has neither a text nor a filter nor leave to load the user's jobs,
  // and sends nothing.
  const std::vector<Case> cases = {
      {"Mayor & Co \xc3\xa9t\xc3\xa9", "AllJobsFilterID", 0, false, qzserver::kJobSearchPath,
       {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
        {"myJobs", "false"}, {"searchquery", text}, {"wantsHierarchy", "false"}}},
      {"x", "", 1, false, qzserver::kJobSearchPath,
       {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
        {"myJobs", "true"}, {"searchquery", "x"}, {"wantsHierarchy", "true"}}},
      {"x", "MyJobsFilterID", 1, false, qzserver::kJobSearchPath,
       {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
        {"myJobs", "true"}, {"searchquery", "x"}, {"wantsHierarchy", "true"}}},
      {"x", "Q 7&a=b", 0, false, qzserver::kJobSearchPath,
       {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
        {"queryIdentifier", "Q 7&a=b"}, {"searchquery", "x"}, {"wantsHierarchy", "false"}}},
      {"", "AllJobsFilterID", 0, false, qzserver::kJobViewRootPath,
       {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
        {"wantsHierarchy", "true"}}},
      {"", "", 0, true, qzserver::kJobsForUserPath,
       {{"filterLinks", "false"}, {"includeAncestors", "false"}, {"includeDescendants", "false"},
        {"wantsHierarchy", "true"}}},
      {"", "", 1, false, "", {}},
  };
  // The stamp's first and last parts vary, so only their form is checked; the middle part is the
  // same for every request here.
  const std::regex stamp("[0-9]{10}_0000000007_[0-9]+");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.search) + " | " + c.filter);
    InterfacePtr<IQZJobsModel> model = NewModel();
    model->SetSearchString(c.search);
    model->SetFilterID(c.filter);
    // Cleared after the model is prepared, so that only ListJobs is measured.
    server_->ClearRequests();
    model->ListJobs(c.hierarchyMode, c.loadUserJobs ? kTrue : kFalse);
    const auto requests = JobRequests();
    if (std::string(c.path).empty()) {
      EXPECT_TRUE(requests.empty());
      continue;
    }
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, c.path);
    auto items = c.items;
    // One more than the expected items, for the correlation ID.
    ASSERT_EQ(requests[0].queryItems.size(), items.size() + 1);
    // Compared position by position, so a parameter in the wrong place fails just as a wrong value
    // does. The recorded items are unescaped; the check for spaces below looks at the raw query.
    for (size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(requests[0].queryItems[i].first, items[i].first);
      EXPECT_EQ(requests[0].queryItems[i].second, items[i].second);
    }
    EXPECT_EQ(requests[0].queryItems.back().first, "correlationId");
    EXPECT_TRUE(std::regex_match(requests[0].queryItems.back().second, stamp)) << requests[0].queryItems.back().second;
    EXPECT_EQ(requests[0].query.find('&', 0) == std::string::npos, false);
    EXPECT_EQ(requests[0].query.find(" "), std::string::npos) << "values are escaped: " << requests[0].query;
  }
}

TEST_F(JobsModelTest, UserJobsAreListedFlatOrAsATreeWithTheUsersDeeperJobsRaisedToTheTop) {
  // Carol Diaz holds H21 and H1112 in the world: her jobs are the user's.
  ASSERT_TRUE(utils_->Login("carol", "carol", ""));
  // The user ID has to match the new login, because the model raises those jobs of the tree that
  // belong to this user.
  prefs_->SetUserID("U-carol");
  // Mode 0 takes only the direct children of the result list, and the reply has a single one, the
  // root that holds the tree.
  workspaceModel_->ListJobs(0, kTrue);
  EXPECT_EQ(RootIDs(workspaceModel_.get()), std::vector<std::string>{"ROOT"})
      << "flat: the direct children of the result list";

  workspaceModel_->ListJobs(1, kTrue);
  std::vector<std::string> ids = RootIDs(workspaceModel_.get());
  std::sort(ids.begin(), ids.end());
  // H1 and H2 are the tree's top jobs. H21 and H1112 lie deeper and are repeated at the top, each
  // with "~" and a running number, so that a copy's ID differs from that of the job inside the
  // tree. Sorting makes the comparison independent of the list's order.
  EXPECT_EQ(ids, (std::vector<std::string>{"H1", "H1112~1", "H2", "H21~0"}));
  std::unique_ptr<CQZJobTO> deep(workspaceModel_->FindJobInList("H1112"));
  ASSERT_TRUE(deep);
  EXPECT_EQ(U8(deep->GetJobName()), "Photo Essay: Dunes") << "the plain ID still finds the job inside the tree";
  // Two top jobs and two raised copies make four; an empty parent ID counts the top level.
  EXPECT_EQ(workspaceModel_->GetJobCount("", kFalse), 4);
  EXPECT_GT(workspaceModel_->GetLastResultTime(), 0);
}

TEST_F(JobsModelTest, ObserversHearOfTheNewListOnlyWhenTheCommandQueueRuns) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  InterfacePtr<ISubject> subject(model.get(), IID_ISUBJECT);
  ASSERT_TRUE(subject);
  CountingObserver observer;
  subject->AttachObserver(&observer, PMIID(kChanged));
  // Empties the queue of whatever creating the model scheduled, so that the counts below belong to
  // ListJobs alone.
  CmdUtils::ProcessScheduledCmds();
  const int32 queuedBefore = CmdUtils::CountScheduledCmds();

  model->SetFilterID("AllJobsFilterID");
  model->ListJobs(1, kFalse);
  EXPECT_EQ(observer.seen, 0) << "no observer sees the change inside the operation";
  // The whole listing schedules exactly one command, however many jobs it brings.
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), queuedBefore + 1);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(observer.seen, 1);
  EXPECT_EQ(observer.lastChange.Get(), GetBossClass(model.get()).Get()) << "told as the model's boss";
  EXPECT_FALSE(model->GetJobList().empty());

  // An empty text rebuilds the list as empty. The count staying at 1 after the queue has run shows
  // that no message was sent.
  model->CreateFromHierarchy("", kFalse, kFalse);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(observer.seen, 1) << "a silent rebuild stays silent";
  EXPECT_TRUE(model->GetJobList().empty());
  model->Create("");
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(observer.seen, 2) << "a flat build announces even an empty list";
  // The observer is a local variable that dies before the subject does, so the subject must let go
  // of it here.
  subject->DetachObserver(&observer, PMIID(kChanged));
}

// A list request that fails in any way, the server's refusal included, keeps
// the list and hands the caller the failure with the words the user reads.
TEST_F(JobsModelTest, AFailedRequestKeepsTheListsAndReachesTheCaller) {
  // Makes a fault that replaces the server's answer with the given status and body.
  auto withBody = [](int status, std::string body) {
    qzserver::Fault fault;
    fault.status = status;
    fault.body = std::move(body);
    return fault;
  };
  // Three cases answer with status 200 and put the refusal in the body, so a model that looked
  // only at the HTTP status would take them for success. The last reports success but has no
  // result list, and must count as a failure too.
  const struct Case {
    const char* name;
    const char* filter;  // the view, and so the road
    const char* search;
    const char* path;
    qzserver::Fault fault;
    const char* message;  // what the caller's exception says ("" not checked)
  } cases[] = {
      {"server error", "AllJobsFilterID", "", qzserver::kJobViewRootPath, withBody(500, ""), ""},
      {"all jobs refused", "AllJobsFilterID", "", qzserver::kJobViewRootPath,
       withBody(200, qzserver::ErrorEnvelopeXml(5013, "Refused by the server")), "Refused by the server"},
      {"my jobs refused", "", "", qzserver::kJobsForUserPath,
       withBody(200, qzserver::ErrorEnvelopeXml(5013, "Refused by the server")), "Refused by the server"},
      {"search refused", "AllJobsFilterID", "Lisbon", "/home/rest/job/search.xml",
       withBody(200, qzserver::ErrorEnvelopeXml(77, "Search is off")), "Search is off"},
      {"success without a list", "AllJobsFilterID", "", qzserver::kJobViewRootPath,
       withBody(200, "<ServerResponse><success>true</success><message></message></ServerResponse>"),
       "0x1a4f00kCommunicatingErrorKey"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IQZJobsModel> model = NewModel();
    // A good listing comes first, so that there is a list, a time and a reply text the failing
    // request could damage.
    model->SetFilterID("AllJobsFilterID");
    model->ListJobs(1, kTrue);
    // Runs the announcement of the good listing. What is in the queue at the end can then only
    // come from the failed one.
    CmdUtils::ProcessScheduledCmds();
    const std::vector<std::string> before = RootIDs(model.get());
    const int64 stampBefore = model->GetLastResultTime();
    const std::string replyBefore = U8(model->GetJobListXML());
    ASSERT_FALSE(before.empty());
    // The view is changed only after the good listing; it decides which path the next request
    // takes and so whether it meets the fault.
    model->SetFilterID(c.filter);
    model->SetSearchString(c.search);

    server_->SetFault(c.path, c.fault);
    std::string thrown;
    try {
      model->ListJobs(1, kTrue);
    } catch (const QuzaraException& failure) {
      thrown = failure.what();
    }
    // Removed before the checks, as the next case starts with a listing that has to succeed.
    server_->ClearFaults();

    ASSERT_FALSE(thrown.empty()) << "the caller learns of the failure";
    if (*c.message) {
      // The exception's text is a reply envelope and not the plain words, so the message is taken
      // out of it before comparing.
      EXPECT_EQ(U8(CQZMXmlUtils::GetMessage(PMString::Verbatim(thrown))), c.message) << thrown;
    }
    EXPECT_EQ(RootIDs(model.get()), before);
    // An unchanged time keeps the list from passing as fresher than it is.
    EXPECT_EQ(model->GetLastResultTime(), stampBefore);
    EXPECT_EQ(U8(model->GetJobListXML()), replyBefore);
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0) << "nothing to announce";
  }
}

// Bytes that are no UTF-8 in one job's record (a name the server stored as
// it was sent, a status, a file name) cost that field its bytes, read as
// U+FFFD, never the list: every other job is listed as it was, and the log
// names the jobs they were in (a folder's name is in the path each job below
// it carries, too). On each road a list reply comes by.
TEST_F(JobsModelTest, BytesThatAreNoUtf8AreReadAsReplacementsAndTheRestOfTheListStands) {
  const char* const kReplacement = "\xEF\xBF\xBD";
  struct Case {
    const char* name;
    const char* search;  // a search's road when not empty
    int32 hierarchyMode;
    // The fault is set on this path, so it must be the one that the search text and mode of the
    // case lead to.
    const char* path;     // the reply the bytes are written into
    std::string from, to;  // every `from` of the reply becomes `to`
    std::vector<std::string> jobs;  // the jobs whose records hold them
    std::function<PMString(IQZJobsModel&, const PMString&)> field;
    std::string read;  // what the field of each of those jobs reads
  };
  auto name = [](IQZJobsModel& m, const PMString& id) { return m.GetJobName(id); };
  const std::string r = kReplacement;
  // The number of replacements follows from the bytes. A lone FF gives one. C3 before "m" gives
  // one and keeps the "m". The overlong pair C0 A0 gives two, and the three bytes ED A0 80 of a
  // surrogate give three, one for each byte.
  const Case cases[] = {
      {"a name, a byte no character begins with", "", 1, qzserver::kJobViewRootPath, "Lisbon in Three Days",
       "Lisbon in \xFF Days", {"H1211"}, name, "Lisbon in " + r + " Days"},
      {"an assignee, a sequence cut short", "", 1, qzserver::kJobViewRootPath, "\xC3\x89mile Roux", "\xC3mile Roux",
       {"H1211"}, [](IQZJobsModel& m, const PMString& id) { return m.GetJobAssignee(id); }, r + "mile Roux"},
      {"a status of two jobs, an overlong sequence", "", 1, qzserver::kJobViewRootPath, "In Progress",
       "In \xC0\xA0Progress", {"H1211", "H113"}, [](IQZJobsModel& m, const PMString& id) { return m.GetStatusName(id); },
       "In " + r + r + "Progress"},
      {"a folder's name, a surrogate", "", 1, qzserver::kJobViewRootPath, "Spring Issue", "Spring\xED\xA0\x80Issue",
       {"H11"}, name, "Spring" + r + r + r + "Issue"},
      {"a flat search's hit", "a", 0, qzserver::kJobSearchPath, "Lisbon in Three Days", "Lisbon\xFE",
       {"H1211"}, name, "Lisbon" + r},
  };
  // Every record the model holds, its ID and name, in tree order.
  std::function<void(const K2Vector<CQZJobTO>&, std::vector<std::string>&)> walk =
      [&walk](const K2Vector<CQZJobTO>& jobs, std::vector<std::string>& out) {
        for (const CQZJobTO& job : jobs) {
          out.push_back(U8(job.GetJobID()) + ":" + U8(job.GetJobName()));
          walk(job.GetChildJobs(), out);
        }
      };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IQZJobsModel> model = NewModel();
    model->SetFilterID("AllJobsFilterID");
    model->SetSearchString(c.search);
    // Listed once without the fault, to have the unspoilt IDs and names to compare with.
    model->ListJobs(c.hierarchyMode, kTrue);
    std::vector<std::string> before;
    walk(model->GetJobList(), before);
    // There must be jobs besides the affected ones, or the claim that the others are unchanged
    // would check nothing.
    ASSERT_GT(before.size(), c.jobs.size());

    qzserver::Fault fault;
    fault.rewrites = {{c.from, c.to}};
    server_->SetFault(c.path, fault);
    // Remembers how long the log is now, so that a warning left by an earlier case cannot satisfy
    // the search below.
    const auto logged = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    std::string thrown;
    try {
      model->ListJobs(c.hierarchyMode, kTrue);
    } catch (const QuzaraException& failure) {
      thrown = failure.what();
    }
    server_->ClearFaults();
    EXPECT_EQ(thrown, "") << "the list stands";

    std::vector<std::string> after;
    walk(model->GetJobList(), after);
    ASSERT_EQ(after.size(), before.size()) << "every job is listed";
    // Each entry is "ID:name", so the part up to the first colon is the ID. IDs are compared for
    // every job, the names only for jobs outside the case's list.
    for (size_t i = 0; i < after.size(); ++i) {
      const std::string id = before[i].substr(0, before[i].find(':'));
      EXPECT_EQ(after[i].substr(0, after[i].find(':')), id) << "the tree as it was";
      // A job listed twice ("ID~N" at the top) is the job all the same.
      if (std::find(c.jobs.begin(), c.jobs.end(), id.substr(0, id.find('~'))) == c.jobs.end()) {
        EXPECT_EQ(after[i], before[i]) << "a job without the bytes reads as it did";
      }
    }
    auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    // Drops the lines that were there before. The minimum keeps the erase within bounds should the
    // log have become shorter.
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(logged.size(), lines.size())));
    for (const std::string& id : c.jobs) {
      SCOPED_TRACE(id);
      EXPECT_EQ(U8(c.field(*model, PMString(id.c_str()))), c.read);
      EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&id](const std::string& line) {
        // The space after the ID matters: without it, a search for H11 would also accept a line
        // about H113.
        return line.find("WARN") != std::string::npos && line.find("The job " + id + " ") != std::string::npos;
      })) << "the log names the job";
    }
  }
}

// A folder's children are read when first asked for, from a reply of their
// own: bytes that are no UTF-8 in one child's name cost that name its bytes,
// read as U+FFFD, never the folder its children. Each child is there, the
// others' names as the server wrote them.
TEST_F(JobsModelTest, AFoldersChildrenReadLaterTakeBytesThatAreNoUtf8AsReplacements) {
  // In the second case the broken sequence stands directly before the closing tag. If the reader
  // took "<" as part of the character, the tag and with it the record would be lost.
  const struct {
    const char* name;
    const char* from;
    const char* to;
    const char* read;  // the name of H111, "Features" on the server
  } cases[] = {
      {"a byte no character begins with", "Features", "Feat\xFFures", "Feat\xEF\xBF\xBDures"},
      {"a sequence cut short at the name's end", "Features<", "Features\xC3<", "Features\xEF\xBF\xBD"},
      {"a surrogate", "Features", "Feat\xED\xA0\x80ures", "Feat\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDures"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InterfacePtr<IQZJobsModel> model = NewModel();
    model->SetFilterID("AllJobsFilterID");
    // The list is read before the fault is set, so the bytes can come in only through the later
    // requests for children.
    model->ListJobs(1, kFalse);
    qzserver::Fault fault;
    fault.rewrites = {{c.from, c.to}};
    server_->SetFault(qzserver::kJobChildrenPath, fault);
    server_->ClearRequests();
    K2Vector<PMString> children;
    // H1 is opened first, as H11 is one of its children. Only the last answer is kept, so the IDs
    // checked below are those of H11.
    for (const char* folder : {"H1", "H11"}) children = model->GetChildrenJobIDs(PMString(folder));
    server_->ClearFaults();
    size_t asked = 0;
    for (const auto& request : JobRequests()) asked += request.path == qzserver::kJobChildrenPath;
    // Guards the test itself: if the first listing had already brought all children, the altered
    // reply would never have been read.
    ASSERT_GT(asked, 0u) << "the children were read from the server";
    std::vector<std::string> ids;
    for (const PMString& id : children) ids.push_back(U8(id));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"H111", "H112", "H113"})) << "every child is read";
    EXPECT_EQ(U8(model->GetJobName(PMString("H111"))), c.read);
    EXPECT_EQ(U8(model->GetJobName(PMString("H112"))), "News");
    EXPECT_EQ(U8(model->GetJobName(PMString("H113"))), "Spring Layout");
    EXPECT_EQ(U8(model->GetJobName(PMString("H1111"))), "Interview with the Mayor") << "a grandchild too";
  }
}

TEST_F(JobsModelTest, MyJobsPanelsCopyTheWorkspaceListWithoutARequest) {
  workspaceModel_->ListJobs(1, kTrue);
  InterfacePtr<IQZJobsModel> panel = NewModel();
  // The workspace's model has just listed the user's jobs, and a model with this filter takes them
  // over from there.
  panel->SetFilterID("MyJobsFilterID");
  server_->ClearRequests();
  panel->ListJobs(1, kFalse);
  EXPECT_TRUE(JobRequests().empty());
  std::vector<std::string> copied = RootIDs(panel.get());
  std::vector<std::string> original = RootIDs(workspaceModel_.get());
  // Only the set of jobs has to agree, so both lists are sorted.
  std::sort(copied.begin(), copied.end());
  std::sort(original.begin(), original.end());
  EXPECT_EQ(copied, original);
  // The copied list counts as a result and gets a time, just as a requested one does.
  EXPECT_GT(panel->GetLastResultTime(), 0);
}

TEST_F(JobsModelTest, SearchRepliesKeepTheirNonAsciiTexts) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetFilterID("AllJobsFilterID");  // Émile's job, not the user's
  model->SetSearchString("Lisbon");
  model->ListJobs(1, kFalse);
  EXPECT_EQ(U8(model->GetJobAssignee("H1211")), "\xc3\x89mile Roux");
  EXPECT_EQ(U8(model->GetJobName("H1211@node-7")), "Lisbon in Three Days") << "text from \"@\" on is no part of the ID";
}

TEST_F(JobsModelTest, PathsAreFoundLocallyFirstThenOnTheServerWithEscapedNames) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetFilterID("AllJobsFilterID");
  model->ListJobs(1, kFalse);
  server_->ClearRequests();
  // Both spellings lead to the same job: a missing first slash, spaces around a name and the empty
  // part in "//" make no difference.
  for (const char* path : {"/Magazine 2027/Spring Issue/Features", "Magazine 2027/ Spring Issue //Features "}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(U8(model->GetJobIDByPath(path)), "H111");
  }
  EXPECT_TRUE(model->GetJobIDByPath("/Magazine 2027/Nowhere").IsEmpty());
  // Found in the tree: the server is asked for no path, only (once per list)
  // for the children of each folder on the way, which a list need not hold
  // whole.
  std::vector<std::string> asked;
  for (const auto& request : JobRequests()) {
    EXPECT_EQ(request.path, qzserver::kJobChildrenPath);
    asked.push_back(request.QueryValue("parentID"));
  }
  std::sort(asked.begin(), asked.end());
  // H1 and H11 lie on the way to H111. Three lookups pass through H1, yet its children are asked
  // for once, as they stay in the list after that.
  EXPECT_EQ(asked, (std::vector<std::string>{"H1", "H11"}));

  server_->ClearRequests();
  // This model has listed nothing, so the path cannot be resolved locally and goes to the server
  // in one request.
  InterfacePtr<IQZJobsModel> empty = NewModel();
  EXPECT_EQ(U8(empty->GetJobIDFromPath("/Magazine 2027/Spring Issue")), "H11");
  const auto requests = JobRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].path, qzserver::kJobPathPath);
  // The names are joined by plain commas, while the space inside a name becomes %20.
  EXPECT_EQ(requests[0].query.rfind("jobName=Magazine%202027,Spring%20Issue&correlationId=", 0), 0u)
      << requests[0].query;
}

TEST_F(JobsModelTest, ARebuiltTreeIsWhatLookupsSee) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetFilterID("AllJobsFilterID");
  model->ListJobs(1, kFalse);
  // The first lookup makes the model index the tree. Only then can the later checks show that the
  // index was dropped along with it.
  std::unique_ptr<CQZJobTO> found(model->FindJobInList("H1113"));
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->GetJobName()), "Cover Story");
  model->Clear();
  EXPECT_FALSE(std::unique_ptr<CQZJobTO>(model->FindJobInList("H1113"))) << "no answer from the old tree";
  // The same ID with another name, so an answer from the old tree could be told from one of the
  // new tree.
  model->Create("<ServerResponse><success>true</success><resultList><modelObjectTO><name>New</name>"
                "<uniqueIdentifier>H1113</uniqueIdentifier></modelObjectTO></resultList></ServerResponse>");
  found.reset(model->FindJobInList("H1113"));
  ASSERT_TRUE(found);
  EXPECT_EQ(U8(found->GetJobName()), "New");
}

// The in-place lookup must see exactly what FindJob copies, and be the tree's
// own record: a copy would cost the whole subtree per question.
TEST_F(JobsModelTest, APeekedJobIsTheTreesOwnRecordAndFollowsARebuild) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetFilterID("AllJobsFilterID");
  model->ListJobs(1, kFalse);
  const CQZJobTO* peeked = model->PeekJob("H1113");
  ASSERT_TRUE(peeked);
  // This compares addresses, not contents: both calls must lead to the same record, which a copy
  // could not do.
  EXPECT_EQ(peeked, model->PeekJob("H1113@copy")) << "text from the first @ on is ignored, as FindJob does";
  // FindJob gives the caller a copy to own, while the pointer from PeekJob belongs to the model
  // and must not be deleted.
  const std::unique_ptr<CQZJobTO> copy(model->FindJob("H1113"));
  ASSERT_TRUE(copy);
  EXPECT_EQ(U8(peeked->GetJobName()), U8(copy->GetJobName()));
  EXPECT_EQ(peeked->GetChildJobs().size(), copy->GetChildJobs().size());
  EXPECT_FALSE(model->PeekJob(""));

  model->Create("<ServerResponse><success>true</success><resultList><modelObjectTO><name>New</name>"
                "<uniqueIdentifier>H1113</uniqueIdentifier></modelObjectTO></resultList></ServerResponse>");
  // Create replaces the tree, so the earlier pointer may no longer be used and the job has to be
  // peeked at again.
  peeked = model->PeekJob("H1113");
  ASSERT_TRUE(peeked);
  EXPECT_EQ(U8(peeked->GetJobName()), "New");
}

// Children loaded on demand are new nodes of a tree the model has indexed:
// a lookup right after finds each of them in the model's own list, by every
// road that loads them.
TEST_F(JobsModelTest, ChildrenLoadedOnDemandAreFoundByTheNextLookup) {
  const struct {
    const char* road;
    std::function<void(IQZJobsModel&)> load;
  } roads[] = {
      {"the children's IDs", [](IQZJobsModel& m) { m.GetChildrenJobIDs("H11"); }},
      {"the count with fetching", [](IQZJobsModel& m) { m.GetJobCount("H11", kTrue); }},
  };
  for (const auto& r : roads) {
    SCOPED_TRACE(r.road);
    InterfacePtr<IQZJobsModel> model = NewModel();
    // The reply says that H11 has sub-jobs but brings none, which is the state in which a model
    // has to fetch them when asked.
    model->Create("<ServerResponse><success>true</success><resultList><modelObjectTO class=\"JobTO\"><name>Parent"
                  "</name><uniqueIdentifier>H11</uniqueIdentifier><details><hasSubJobs>true</hasSubJobs></details>"
                  "</modelObjectTO></resultList></ServerResponse>");
    // The order matters: the lookup builds the index before the children exist. A model that did
    // not renew it after loading them would miss them below.
    const std::unique_ptr<CQZJobTO> before(model->FindJobInList("H11"));  // the index is built now
    ASSERT_TRUE(before);
    ASSERT_EQ(before->GetChildCount(), 0);

    r.load(*model);

    // The copy taken earlier does not follow the tree, so the parent is looked up again to see its
    // children.
    const std::unique_ptr<CQZJobTO> parent(model->FindJobInList("H11"));
    ASSERT_TRUE(parent);
    ASSERT_EQ(parent->GetChildCount(), 3);
    for (const CQZJobTO& child : parent->GetChildJobs()) {
      const std::unique_ptr<CQZJobTO> found(model->FindJobInList(child.GetJobID()));
      ASSERT_TRUE(found) << U8(child.GetJobID());
      EXPECT_EQ(U8(found->GetJobName()), U8(child.GetJobName()));
    }
  }
}

TEST_F(JobsModelTest, PositionsAndParentsAreReadFromTheTreeWithoutRunningOffItsEnds) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  model->SetFilterID("AllJobsFilterID");
  model->ListJobs(1, kFalse);
  // Kept to compare positions against; the number of top jobs comes from the fixture and is not
  // written into the test.
  const K2Vector<CQZJobTO> roots = model->GetJobList();
  const int32 rootCount = static_cast<int32>(roots.size());
  ASSERT_GT(rootCount, 1);
  // The folder's children, read from the server once for this list.
  const K2Vector<PMString> children = model->GetChildrenJobIDs("H11");
  ASSERT_EQ(children.size(), 3u);
  // Cleared once H11's children are loaded, so that the last line can require every question in
  // between to be answered from the tree.
  server_->ClearRequests();

  // Both ends are tried: one before the first position, then one past the last, each of which must
  // yield an empty ID.
  EXPECT_TRUE(model->GetJobID(-1, "").IsEmpty());
  EXPECT_TRUE(model->GetJobID(rootCount, "").IsEmpty());
  EXPECT_EQ(model->GetJobID(rootCount - 1, ""), roots[static_cast<size_t>(rootCount - 1)].GetJobID());
  ASSERT_EQ(model->GetChildrenJobIDs("H11"), children);
  EXPECT_EQ(model->GetJobID(2, "H11"), children[2]);
  // H11 has three children, so position 2 is the last and 3 lies just outside.
  EXPECT_TRUE(model->GetJobID(3, "H11").IsEmpty());

  EXPECT_TRUE(model->GetParentByID("H1").IsEmpty()) << "a root job has no parent";
  EXPECT_EQ(U8(model->GetParentByID("H1211")), "H121");
  EXPECT_TRUE(model->GetParentByID("nobody").IsEmpty());

  EXPECT_EQ(model->GetJobIndex("H1211"), 0) << "the position among its siblings";
  EXPECT_EQ(model->GetChildIndex("H11", children[1]), 1);
  EXPECT_EQ(model->GetJobIndex(roots[1].GetJobID()), 1);
  // For an unknown ID the index is -1, where the parent above is an empty string.
  EXPECT_EQ(model->GetJobIndex("nobody"), -1);
  EXPECT_TRUE(server_->Requests().empty());
}

namespace {
// Builds one record of a reply. With children it also sets hasSubJobs, so the record is consistent
// in itself. The texts are inserted as they are, so they must not contain XML characters.
std::string ListItem(const std::string& id, const std::string& name, const std::string& children = "") {
  std::string xml = "<modelObjectTO><name>" + name + "</name><uniqueIdentifier>" + id + "</uniqueIdentifier>";
  if (!children.empty()) xml += "<details><hasSubJobs>true</hasSubJobs></details><children>" + children + "</children>";
  return xml + "</modelObjectTO>";
}

std::string ListReply(const std::string& items) {
  return "<ServerResponse><success>true</success><resultList>" + items + "</resultList></ServerResponse>";
}

// Two IDs whose hashes meet where the model's index keeps them apart: the
// same upper half (what a slot keeps of the hash) and the same low bits
// (where a probe starts in a table of a few jobs), found by trying numbered
// IDs. Only the job's own ID then tells which job a slot stands for.
std::pair<std::string, std::string> IDsWhoseHashesMeet() {
  std::unordered_map<uint64_t, uint32_t> seen;
  for (uint32_t i = 0;; ++i) {
    const std::string id = "C" + std::to_string(i);
    // The hash is taken over UTF-16 text, as the pair depends on the very type that is hashed. The
    // IDs are ASCII, so widening each character is enough.
    const uint64_t hash = std::hash<std::u16string>()(std::u16string(id.begin(), id.end()));
    // The shift binds tighter than the "|", so the upper half moves up by four bits and the low
    // four bits fill the gap without overlapping it.
    const uint64_t key = (hash >> 32) << 4 | (hash & 0xF);
    // If the key is already there, emplace inserts nothing and points at the earlier entry, whose
    // number gives the first ID of the pair.
    const auto [at, added] = seen.emplace(key, i);
    if (!added) return {"C" + std::to_string(at->second), id};
  }
}
}  // namespace

TEST_F(JobsModelTest, IDsWhoseHashesMeetAreToldApartByEveryLookup) {
  const auto [first, second] = IDsWhoseHashesMeet();
  InterfacePtr<IQZJobsModel> model = NewModel();
  // A second interface of the same object, so it answers from the tree that Create fills.
  InterfacePtr<IQZJobTreePlaces> places(model.get(), IID_IQZJOBTREEPLACES);
  ASSERT_TRUE(places);
  model->Create(PMString(ListReply(ListItem(first, "First") + ListItem(second, "Second"))));
  const struct {
    std::string id;
    const char* name;
    int32 index;
  } held[] = {{first, "First", 0}, {second, "Second", 1}};
  // Each job is asked for by every kind of lookup. A lookup that compared only hashes would answer
  // both IDs with the same job.
  for (const auto& job : held) {
    SCOPED_TRACE(job.id);
    const CQZJobTO* found = model->PeekJob(PMString(job.id));
    ASSERT_TRUE(found);
    EXPECT_EQ(U8(found->GetJobName()), job.name);
    EXPECT_EQ(model->GetJobIndex(PMString(job.id)), job.index);
    EXPECT_EQ(model->GetChildIndex(PMString(), PMString(job.id)), job.index);
    int32 topLevel = -1;
    uint64 version = 0;
    // The call also fills in the position of the top-level job under which the node stands; for a
    // top-level job that is its own position.
    EXPECT_EQ(U8(places->GenerateTreeNodeID(PMString(job.id), topLevel, version)), job.id);
    EXPECT_EQ(topLevel, job.index);
  }

  // The list without the first: its ID, whose hash the second's slot keeps,
  // is no job of the list.
  model->Create(PMString(ListReply(ListItem(second, "Second"))));
  EXPECT_EQ(model->GetJobIndex(PMString(second)), 0);
  EXPECT_EQ(model->GetJobIndex(PMString(first)), -1);
  EXPECT_EQ(model->GetChildIndex(PMString(), PMString(first)), -1);
  EXPECT_TRUE(model->GetParentByID(PMString(first)).IsEmpty());
  // Set to -1 beforehand; it has to be -1 after the call as well, since the ID belongs to no job
  // of the list.
  int32 topLevel = -1;
  uint64 version = 0;
  places->GenerateTreeNodeID(PMString(first), topLevel, version);
  EXPECT_EQ(topLevel, -1);
}

// A child listed under two parents is found where it first stands; a job
// taken out of the list is found no more, and the jobs after it where they
// stand now. (The list is kept sorted by name.)
TEST_F(JobsModelTest, AJobListedTwiceIsFoundAtItsFirstPlaceAndARemovedJobNoMore) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  const std::string first = ListItem("P1", "Folder One", ListItem("X", "Shared First") + ListItem("Y", "Own"));
  const std::string second = ListItem("P2", "Folder Two", ListItem("Z", "Other") + ListItem("X", "Shared Second"));
  // X appears three times, each time under another name, so the name found tells which of the
  // places was used.
  model->Create(PMString(ListReply(first + second + ListItem("X", "Shared Top"))));
  ASSERT_EQ(model->GetJobList().size(), 3u);
  ASSERT_EQ(model->GetJobList()[0].GetChildCount(), 2);
  struct Place {
    const char* id;
    const char* name;
    const char* parent;
    int32 index;
  };
  // Compares name, parent and index together, so that all three must describe the same place of a
  // job.
  const auto expectFound = [&model](const std::vector<Place>& places) {
    for (const Place& job : places) {
      SCOPED_TRACE(job.id);
      const CQZJobTO* found = model->PeekJob(job.id);
      ASSERT_TRUE(found);
      EXPECT_EQ(U8(found->GetJobName()), job.name);
      EXPECT_EQ(U8(model->GetParentByID(job.id)), job.parent);
      EXPECT_EQ(model->GetJobIndex(job.id), job.index);
    }
  };
  // Sorting by name puts "Own" before "Shared First" under P1 and "Other" before "Shared Second"
  // under P2, so X has index 1 in both although it was written first in P1. At the top, Folder One
  // is 0 and Folder Two is 1.
  expectFound({{"X", "Shared First", "P1", 1},
               {"Y", "Own", "P1", 0},
               {"Z", "Other", "P2", 0},
               {"P2", "Folder Two", "", 1}});
  EXPECT_EQ(model->GetChildIndex("P2", "X"), 1) << "asked under a parent, the parent's own child";

  // Removing P1 takes its children out too. Y stood only there and is gone, X is now first found
  // under P2, and P2 itself moves up from 1 to 0.
  model->RemoveJobFromRoot("P1");
  EXPECT_EQ(model->GetJobIndex("P1"), -1);
  EXPECT_EQ(model->GetJobIndex("Y"), -1);
  expectFound({{"X", "Shared Second", "P2", 1}, {"Z", "Other", "P2", 0}, {"P2", "Folder Two", "", 0}});
}

class GeneratedJobsTest : public JobsModelTest {
 protected:
  // Replaces the fixture's jobs with 10000 generated ones, enough for lookups to overflow the list
  // of single finds. The names end in the job's level, as in "Job 1005 L4".
  void SetUp() override { StartServer(true, 10000, 4); }

  // Counts the requests that fetch single jobs, which shows whether a lookup was answered locally.
  size_t DetailsRequests() const {
    size_t count = 0;
    for (auto& request : server_->Requests()) count += request.path == qzserver::kJobDetailsPath;
    return count;
  }
};

TEST_F(GeneratedJobsTest, AJobNoModelHoldsIsFetchedOnceAndKeptUntilTheExtraListIsFull) {
  InterfacePtr<IQZJobsModel> model = NewModel();
  EXPECT_EQ(U8(model->GetJobName("1005")), "Job 1005 L4");
  EXPECT_EQ(DetailsRequests(), 1u);
  // The suffix is dropped before the list of finds is searched; otherwise the same job would be
  // fetched and kept twice.
  EXPECT_EQ(U8(model->GetJobName("1005@x")), "Job 1005 L4");
  EXPECT_EQ(DetailsRequests(), 1u) << "the second lookup is answered from the extra list";

  server_->ClearRequests();
  model->GetJobName("1007~3");
  auto requests = server_->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].QueryValue("jobIdentifier"), "1007") << "a raised copy's suffix is no server ID";

  // Many lookups beyond the list: the oldest finds give way.
  for (int id = 2000; id < 2400; ++id) model->GetJobName(PMString(std::to_string(id)));
  server_->ClearRequests();
  model->GetJobName("2399");
  EXPECT_EQ(DetailsRequests(), 0u);
  model->GetJobName("2000");
  EXPECT_EQ(DetailsRequests(), 1u);
}

TEST_F(GeneratedJobsTest, AJobTheWorkspaceHoldsIsCopiedFromItWithoutARequest) {
  workspaceModel_->SetFilterID("");
  // This fills the workspace's model alone. The model created next has an empty list, so a name
  // without a request can only come from the workspace.
  workspaceModel_->ListJobs(1, kTrue);
  InterfacePtr<IQZJobsModel> model = NewModel();
  server_->ClearRequests();
  EXPECT_EQ(U8(model->GetJobName("9876")), "Job 9876 L4");
  EXPECT_EQ(DetailsRequests(), 0u);
}

TEST_F(GeneratedJobsTest, DetailsGoInBatchesOfSeventyFiveAndSkipNonNumericIDs) {
  struct Case {
    int ids;
    size_t requests;
  };
  // 150 IDs fill two batches of 75 exactly and must not cause an empty third. 151 make 75, 75 and
  // 1, so three requests. With no IDs nothing is sent.
  for (const Case& c : {Case{150, 2}, Case{151, 3}, Case{0, 0}}) {
    SCOPED_TRACE(c.ids);
    K2Vector<PMString> ids;
    for (int i = 0; i < c.ids; ++i) ids.push_back(PMString(std::to_string(1001 + i)));
    server_->ClearRequests();
    const K2Vector<CQZJobTO> jobs = qzjobs::GetJobDetails(ids, "test");
    EXPECT_EQ(DetailsRequests(), c.requests);
    // Splitting into batches must lose no job and repeat none, at the borders between batches
    // either.
    EXPECT_EQ(jobs.size(), static_cast<size_t>(c.ids));
  }
  K2Vector<PMString> mixed;
  // "1001@n" is cut to 1001 and stays, while "abc" and "10 03" are not numbers and are left out,
  // which gives "1001,1002" for the batch at index 0.
  for (const char* id : {"1001@n", "abc", "1002", "10 03"}) mixed.push_back(id);
  EXPECT_EQ(U8(qzjobs::GetJobIDsInBatch(mixed, 0, "test")), "1001,1002");

  qzserver::Fault fault;
  fault.status = 500;
  server_->SetFault(qzserver::kJobDetailsPath, fault);
  K2Vector<PMString> one;
  one.push_back("1001");
  // A failing batch reaches the caller as an exception, so it cannot be mistaken for an empty
  // result.
  EXPECT_THROW(qzjobs::GetJobDetails(one, "test"), QuzaraException);
}

}  // namespace

namespace {

// Uses the plain session fixture without a login, since these replies are handed to the model as
// text.
class JobsModelJsonTest : public qztest::SessionTest {};

TEST_F(JobsModelJsonTest, AJsonHierarchyFillsTheListSilentlyAndAReplyWithoutChildrenLeavesItEmpty) {
  InterfacePtr<IQZJobsModel> model(
      static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
  // Clears the queue first, so that the count of zero further down speaks for the JSON call alone.
  CmdUtils::ProcessScheduledCmds();
  model->CreateFromHierarchy_JSON(
      PMString(qztest::ReadFile(std::filesystem::path(qzserver::JobFixturesDir()) / "job-hierarchy.json")));
  std::vector<std::string> ids;
  for (const CQZJobTO& job : model->GetJobList()) ids.push_back(U8(job.GetJobID()));
  EXPECT_EQ(ids, (std::vector<std::string>{"H2", "H1"})) << "reply order: no sorting on this road";
  EXPECT_EQ(U8(model->GetJobName("H21")), "Homepage Banner") << "lookups see the new tree";
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0) << "nothing is announced";

  // The four replies are an empty result list, a result without children, an object without the
  // expected members and a text that is no JSON. The first follows the filled list, so it shows
  // that old jobs are removed and not kept; none of them may throw.
  for (const char* reply : {R"({"serverResponse":{"resultList":[]}})",
                            R"({"serverResponse":{"resultList":[{"name":"All"}]}})", "{}", "not json"}) {
    SCOPED_TRACE(reply);
    model->CreateFromHierarchy_JSON(reply);
    EXPECT_TRUE(model->GetJobList().empty());
  }
}

}  // namespace

}  // namespace jobs_model_test
