// Changed and newly assigned jobs folded into a jobs model's lists: where
// each view puts a job it did not hold, which copies a changed record
// replaces, what an assignment does to each view, and that a batch is
// announced once, after the command queue has run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FilterRoutes.h"
#include "IQZJobsModel.h"
#include "ISubject.h"
#include "JobRoutes.h"
#include "ModelTestSupport.h"
#include "StandInServer.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace list_merges_test {

namespace {

using qztest::U8;

constexpr int32 kChanged = IQZJobsModel::kJobsModelChangedMsg;

class ChangeCounter : public CObserver {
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

struct Spec {
  std::string id;
  std::string name;
  std::string parent;    // the direct parent's ID; "" for a job at the top
  std::string assignee;  // user IDs; "" for none
  std::string holder;
};

std::string Xml(const Spec& job, const std::string& children = "") {
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>" + job.name + "</name><uniqueIdentifier>" + job.id +
                    "</uniqueIdentifier><details>";
  if (!job.assignee.empty())
    xml += "<assignedTo><name>" + job.assignee + "</name><uniqueIdentifier>" + job.assignee +
           "</uniqueIdentifier></assignedTo>";
  if (!job.holder.empty())
    xml += "<checkOutBy><name>" + job.holder + "</name><uniqueIdentifier>" + job.holder +
           "</uniqueIdentifier></checkOutBy>";
  xml += "<jobPath>";
  if (!job.parent.empty())
    xml += "<ReferenceTO><name>" + job.parent + "</name><uniqueIdentifier>" + job.parent +
           "</uniqueIdentifier></ReferenceTO>";
  xml += "</jobPath></details>";
  if (!children.empty()) xml += "<children>" + children + "</children>";
  return xml + "</modelObjectTO>";
}

std::string Flat(const std::string& jobs) {
  return "<ServerResponse><success>true</success><resultList>" + jobs + "</resultList></ServerResponse>";
}

class ListMergesTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  ListMergesTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    LogInToNewServer([this](qzserver::StandInServer& server) { qzserver::InstallFilterRoutes(server, queries_); });
    prefs_->SetUserID("U-me");
    CmdUtils::ProcessScheduledCmds();
  }
  void TearDown() override {
    CmdUtils::ProcessScheduledCmds();
    server_.reset();
  }

  // A model filtered on `filter` whose list is "Parent" (P) holding "Kid"
  // (K), and "Zulu" (Z), mine, at the top; plus `extraRoots`.
  InterfacePtr<IQZJobsModel> Model(const char* filter, const std::string& extraRoots = "") {
    InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
    model->SetFilterID(filter);
    model->CreateFromHierarchy(
        PMString(qzserver::SavedQueryReply(Xml({"P", "Parent", "", "", ""}, Xml({"K", "Kid", "P", "U-me", ""})) +
                                           Xml({"Z", "Zulu", "", "U-me", ""}) + extraRoots)),
        kFalse, kFalse);
    return model;
  }

  K2Vector<CQZJobTO> Records(const std::vector<Spec>& jobs) {
    std::string xml;
    for (const Spec& job : jobs) xml += Xml(job);
    return utils_->BuildJobTOArray(PMString(Flat(xml)));
  }

  static std::vector<std::string> RootIDs(IQZJobsModel* model) {
    std::vector<std::string> ids;
    for (const CQZJobTO& job : model->GetJobList()) ids.push_back(U8(job.GetJobID()));
    return ids;
  }

  static std::vector<std::string> ChildrenOf(IQZJobsModel* model, const char* rootID) {
    std::vector<std::string> ids;
    for (const CQZJobTO& root : model->GetJobList())
      if (U8(root.GetJobID()) == rootID)
        for (const CQZJobTO& child : root.GetChildJobs()) ids.push_back(U8(child.GetJobID()));
    return ids;
  }

  int RequestsTo(const char* path) const {
    int count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path ? 1 : 0;
    return count;
  }

  std::shared_ptr<qzserver::SavedQueryReplies> queries_ = std::make_shared<qzserver::SavedQueryReplies>();
};

// A job the model held nowhere is always kept for lookups; it joins the
// tree only where the view admits it.
TEST_F(ListMergesTest, AJobHeldNowhereJoinsTheTreeOnlyWhereTheViewAdmitsIt) {
  const struct Case {
    const char* filter;
    Spec job;
    std::vector<std::string> roots;
    std::vector<std::string> parentsChildren;
  } cases[] = {
      {"AllJobsFilterID", {"N", "New", "", "", ""}, {"N", "P", "Z"}, {"K"}},
      {"AllJobsFilterID", {"N", "New", "P", "", ""}, {"P", "Z"}, {"K", "N"}},
      {"AllJobsFilterID", {"N", "New", "X", "", ""}, {"P", "Z"}, {"K"}},
      {"MyJobsFilterID", {"N", "New", "", "U-me", ""}, {"N", "P", "Z"}, {"K"}},
      {"MyJobsFilterID", {"N", "New", "", "U-other", "U-me"}, {"N", "P", "Z"}, {"K"}},
      {"MyJobsFilterID", {"N", "New", "P", "U-other", ""}, {"P", "Z"}, {"K"}},
      {"", {"N", "New", "", "U-me", ""}, {"P", "Z"}, {"K"}},
      {"0", {"N", "New", "", "U-me", ""}, {"P", "Z"}, {"K"}},
      {"Q-1", {"N", "New", "P", "U-me", ""}, {"P", "Z"}, {"K"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " | parent " + c.job.parent + " | " + c.job.assignee + "/" + c.job.holder);
    InterfacePtr<IQZJobsModel> model = Model(c.filter);
    model->UpdateJob(Records({c.job})[0]);
    EXPECT_EQ(RootIDs(model.get()), c.roots);
    EXPECT_EQ(ChildrenOf(model.get(), "P"), c.parentsChildren);
    const CQZJobTO* held = model->PeekJob("N");
    ASSERT_TRUE(held) << "kept for lookups";
    EXPECT_EQ(U8(held->GetJobName()), "New");
  }
  EXPECT_EQ(RequestsTo(qzserver::kJobDetailsPath), 0);
}

// The workspace's list and my jobs may hold a job as several roots: every
// one is replaced, and the job below its parent. Other views hold a job
// once: the walk ends at the first root that is the job. A copy keeps its
// "~n".
TEST_F(ListMergesTest, AChangedJobReplacesEveryCopyTheViewMayHold) {
  const std::string copies = Xml({"K~0", "Kid A", "P", "U-me", ""}) + Xml({"K~1", "Kid B", "P", "U-me", ""});
  const struct Case {
    const char* filter;
    std::vector<std::string> renamedRoots;
    bool childRenamed;
  } cases[] = {{"MyJobsFilterID", {"K~0", "K~1"}, true}, {"", {"K~0", "K~1"}, true}, {"Q-1", {"K~0"}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter);
    InterfacePtr<IQZJobsModel> model = Model(c.filter, copies);
    model->UpdateJob(Records({{"K", "Kid v2", "P", "U-me", ""}})[0]);
    std::vector<std::string> renamed;
    for (const CQZJobTO& root : model->GetJobList())
      if (U8(root.GetJobName()) == "Kid v2") renamed.push_back(U8(root.GetJobID()));
    std::sort(renamed.begin(), renamed.end());
    EXPECT_EQ(renamed, c.renamedRoots);
    const CQZJobTO* child = model->PeekJob("K");
    ASSERT_TRUE(child);
    EXPECT_EQ(U8(child->GetJobName()), c.childRenamed ? "Kid v2" : "Kid");
    EXPECT_EQ(ChildrenOf(model.get(), "P"), std::vector<std::string>{"K"});
  }
}

// However many jobs a batch brings, the list is sorted once and the panel
// hears of it once, when the command queue runs.
TEST_F(ListMergesTest, ABatchIsSortedAndAnnouncedOnceAfterTheQueueRuns) {
  InterfacePtr<IQZJobsModel> model = Model("AllJobsFilterID");
  InterfacePtr<ISubject> subject(model.get(), IID_ISUBJECT);
  ChangeCounter observer;
  subject->AttachObserver(&observer, PMIID(kChanged));
  const int32 queuedBefore = CmdUtils::CountScheduledCmds();

  model->UpdateJobs(Records({{"Z", "Alpha", "", "U-me", ""}, {"B", "Bravo", "", "", ""}, {"Y", "Yankee", "", "", ""}}));

  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"Z", "B", "P", "Y"}));
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), queuedBefore + 1);
  EXPECT_EQ(observer.seen, 0);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(observer.seen, 1);

  model->UpdateJobsFromXML(PMString(Flat(Xml({"C", "Charlie", "", "", ""}))));
  model->UpdateJob(Records({{"D", "Delta", "", "", ""}})[0]);
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"Z", "B", "C", "D", "P", "Y"}));
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(observer.seen, 3);
  subject->DetachObserver(&observer, PMIID(kChanged));
}

// What an assignment does to each view: a search or a saved query asks the
// server again, all jobs merges, the workspace's list and my jobs place the
// user's job under its parent and at the top and drop a job no longer theirs.
TEST_F(ListMergesTest, AnAssignmentReachesEachViewItsOwnWay) {
  queries_->Put("Q-1", qzserver::SavedQueryReply(Xml({"S", "Served", "", "", ""})));
  const K2Vector<CQZJobTO> assigned =
      Records({{"N", "New", "P", "U-me", ""}, {"Z", "Zulu", "", "U-other", ""}});
  const struct Case {
    const char* filter;
    const char* search;
    const char* path;  // the request it sends, "" for none
    std::vector<std::string> roots;  // with "N~" for the user's new root copy
    std::vector<std::string> parentsChildren;
  } cases[] = {
      {"MyJobsFilterID", "", "", {"N~", "P"}, {"K", "N"}},
      {"", "", "", {"N~", "P"}, {"K", "N"}},
      {"AllJobsFilterID", "", "", {"P", "Z"}, {"K", "N"}},
      {"Q-1", "", qzserver::kRunQueryPath, {"S"}, {}},
      {"AllJobsFilterID", "a", qzserver::kJobSearchPath, {"H1", "H2"}, {}},
  };
  const std::string seconds = std::to_string(utils_->GetCurrentTimeInSeconds());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.filter) + " | " + c.search);
    InterfacePtr<IQZJobsModel> model = Model(c.filter);
    model->SetSearchString(c.search);
    CmdUtils::ProcessScheduledCmds();
    server_->ClearRequests();

    model->UpdateAssignedJobs(assigned);

    EXPECT_EQ(RequestsTo(qzserver::kRunQueryPath) + RequestsTo(qzserver::kJobSearchPath), *c.path ? 1 : 0);
    if (*c.path) {
      EXPECT_EQ(RequestsTo(c.path), 1);
    }
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), 1) << "one announcement";
    std::vector<std::string> roots = RootIDs(model.get());
    for (std::string& id : roots) {
      if (id.rfind("N~", 0) != 0) continue;
      EXPECT_GE(id.substr(2), seconds) << "the copy is stamped with the time in seconds";
      id = "N~";
    }
    if (std::string(c.search).empty()) {
      EXPECT_EQ(roots, c.roots);
    } else {
      EXPECT_FALSE(roots.empty());
    }
    EXPECT_EQ(ChildrenOf(model.get(), "P"), c.parentsChildren);
    CmdUtils::ProcessScheduledCmds();
  }
}

// A search that fails on the server keeps the panel's list and does not
// stop the caller, who goes on to the next panel.
TEST_F(ListMergesTest, ASearchThatFailsAgainKeepsItsListAndThrowsNothing) {
  InterfacePtr<IQZJobsModel> model = Model("AllJobsFilterID");
  model->SetSearchString("x");
  qzserver::Fault fault;
  fault.status = 500;
  server_->SetFault(qzserver::kJobSearchPath, fault);
  EXPECT_NO_THROW(model->UpdateAssignedJobs(Records({{"N", "New", "", "U-me", ""}})));
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"P", "Z"}));
  EXPECT_GE(RequestsTo(qzserver::kJobSearchPath), 1) << "the search was asked again";
}

// A job the workspace's model finds (fetching it when no model holds it)
// reaches the panel's list; one found nowhere changes nothing.
TEST_F(ListMergesTest, AJobFromTheWorkspaceReachesThePanelAndAnUnknownOneChangesNothing) {
  qzserver::StoredJob stored;
  stored.id = "61";
  stored.name = "Fresh";
  server_->Jobs().Put(stored);
  InterfacePtr<IQZJobsModel> model = Model("AllJobsFilterID");
  model->UpdateJobFromWorkSpace("61");
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"61", "P", "Z"}));
  CmdUtils::ProcessScheduledCmds();
  model->UpdateJobFromWorkSpace("404");
  EXPECT_EQ(RootIDs(model.get()), (std::vector<std::string>{"61", "P", "Z"}));
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0);
}

}  // namespace

}  // namespace list_merges_test
