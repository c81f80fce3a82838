// A job's subtree fetched from the stand-in server and merged into jobs
// models of different views, and the holders of jobs the user may not edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "IQZJobsModel.h"
#include "IQZServerFacade.h"
#include "JobStateTestSupport.h"
#include "JobTreeRoutes.h"
#include "QZServices.h"
#include "QuzaraException.h"
#include "TestSupport.h"

namespace {

// Used both to pick out recorded requests and to set the 503 fault, so the counted route and the
// failing route are the same one.
constexpr const char* kHierarchyPath = "/home/rest/getHierarchy.xml";

using qztest::U8;

// What the client wrote, without the facade's own correlation stamp.
std::string Sent(const std::string& text) { return text.substr(0, text.find("&correlationId=")); }

// The default member values let a test name only what matters: {"7", "Seven"} is an unassigned
// root without children. The members are filled by position, so their order is part of how the
// tests are written. children takes finished XML, usually from nested JobXml calls.
struct JobSpec {
  std::string id;
  std::string name;
  std::vector<std::string> path = {};  // ancestor IDs, root first
  std::string assigneeID = "";
  std::string children = "";  // job elements
};

// Text goes in unescaped, so IDs and names must not contain XML markup characters. Each ancestor's
// ID doubles as its name in the path.
std::string JobXml(const JobSpec& job) {
  std::string xml = "<modelObjectTO class=\"JobTO\"><name>" + job.name + "</name><uniqueIdentifier>" + job.id +
                    "</uniqueIdentifier><details><lastModified>1767225600000</lastModified>";
  // A job without an assignee gets no assignedTo element at all, rather than one with an empty ID.
  if (!job.assigneeID.empty())
    xml += "<assignedTo><name>U</name><uniqueIdentifier>" + job.assigneeID + "</uniqueIdentifier></assignedTo>";
  xml += "<jobPath>";
  for (const std::string& ancestor : job.path)
    xml += "<ReferenceTO><name>" + ancestor + "</name><uniqueIdentifier>" + ancestor +
           "</uniqueIdentifier></ReferenceTO>";
  xml += "</jobPath></details>";
  if (!job.children.empty()) xml += "<children>" + job.children + "</children>";
  return xml + "</modelObjectTO>";
}

// A hierarchy reply: the view record whose "children" are the jobs.
std::string HierarchyReply(const std::string& jobs) {
  // Takes any number of JobXml results joined end to end; they become siblings directly below the
  // view record.
  return "<ServerResponse><success>true</success><resultList><modelObjectTO class=\"JobTO\"><name>View</name>"
         "<uniqueIdentifier>ROOT</uniqueIdentifier><children>" +
         jobs + "</children></modelObjectTO></resultList></ServerResponse>";
}

// "id:name[child,child]"; roots sorted, so the model's own sort order does
// not matter.
std::string Describe(const CQZJobTO& job) {
  // Recurses depth first and leaves the children in the order the job holds them, so a change of
  // order below the root shows up in the text. A leaf has no brackets: job 5 holding a leaf 11
  // reads "5:Parent[11:New name]".
  std::string text = U8(job.GetJobID()) + ":" + U8(job.GetJobName());
  const auto& children = job.GetChildJobs();
  if (children.empty()) return text;
  text += "[";
  for (size_t i = 0; i < children.size(); ++i) text += (i ? "," : "") + Describe(children[i]);
  return text + "]";
}

// Roots are sorted as text, not as numbers: "11:..." comes before "5:...", and "5:New" before
// "5~0:New" because ':' sorts below '~'. Expected strings must follow that order.
std::string Describe(IQZJobsModel* model) {
  std::vector<std::string> roots;
  for (const CQZJobTO& job : model->GetJobList()) roots.push_back(Describe(job));
  std::sort(roots.begin(), roots.end());
  std::string text;
  for (const std::string& root : roots) text += (text.empty() ? "" : " ") + root;
  return text;
}

class JobHierarchyTest : public qztest::JobStateTest {
 protected:
  // A model of its own (the temporary jobs model's boss) with the view set.
  InterfacePtr<IQZJobsModel> ModelWithFilter(const char* filterID) {
    // Creation can yield null, which is passed on for the caller to assert on; the filter is set
    // only on a model that exists.
    InterfacePtr<IQZJobsModel> model(static_cast<IQZJobsModel*>(::CreateObject(kQZMJobsModelBoss, IID_IQZJOBSMODEL)));
    if (model) model->SetFilterID(filterID);
    return model;
  }

  static void Load(IQZJobsModel* model, const std::string& jobs) {
    // Fills the model from the same kind of reply text the server sends, so a test can hold a tree
    // the server knows nothing about.
    model->CreateFromHierarchy(PMString(HierarchyReply(jobs)), kFalse, kFalse);
  }

  std::vector<qzserver::RecordedRequest> HierarchyRequests() const {
    std::vector<qzserver::RecordedRequest> found;
    // Matches by path so that requests to other routes do not disturb the counts. The result is a
    // copy and stays valid after ClearRequests.
    for (const auto& request : server_->Requests())
      if (request.path == kHierarchyPath) found.push_back(request);
    return found;
  }
};

TEST_F(JobHierarchyTest, TheIDsGoEncodedAndTheAskingModelKeepsItsList) {
  Seed("11", "");
  Seed("12", "");
  InterfacePtr<IQZJobsModel> model = ModelWithFilter("AllJobsFilterID");
  ASSERT_TRUE(model);
  Load(model.get(), JobXml({"7", "Seven"}));

  // The reply is kept as text, because the last step feeds it to a second model.
  const PMString reply = model->GetHierarchy("11,12");

  const auto requests = HierarchyRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(Sent(requests[0].body), "jobIdentifiersList=11%2C12&includeAncestors=false&includeDescendants=true");
  EXPECT_EQ(Describe(model.get()), "7:Seven") << "asking merges nothing";

  // Without this the first request would still be on record and the count below would be 2.
  server_->ClearRequests();
  // The ID carries an ampersand and an equals sign on purpose. They must arrive as %26 and %3D
  // inside the one value, with the real includeAncestors still false.
  model->GetHierarchy("11&includeAncestors=true");
  ASSERT_EQ(HierarchyRequests().size(), 1u);
  EXPECT_EQ(Sent(HierarchyRequests()[0].body),
            "jobIdentifiersList=11%26includeAncestors%3Dtrue&includeAncestors=false&includeDescendants=true")
      << "an ID never adds or overrides a parameter";

  // A separate model reads the reply, which shows that it holds both seeded jobs while the asking
  // model still has only job 7.
  InterfacePtr<IQZJobsModel> reader = ModelWithFilter("AllJobsFilterID");
  reader->CreateFromHierarchy(reply, kFalse, kFalse);
  EXPECT_EQ(Describe(reader.get()), "11:Job 11 12:Job 12") << U8(reply);
}

TEST_F(JobHierarchyTest, FailuresReachTheCallerAndChangeNothing) {
  Seed("11", "");
  InterfacePtr<IQZJobsModel> model = ModelWithFilter("AllJobsFilterID");
  // The held name differs from the server's "Job 11", so an unwanted merge would be visible in the
  // final Describe.
  Load(model.get(), JobXml({"11", "Eleven"}));

  // The server's refusal is the reply; applied, it merges nothing.
  const PMString refused = model->GetHierarchy("11,99");
  EXPECT_NE(U8(refused).find("No such job: 99."), std::string::npos) << U8(refused);
  EXPECT_FALSE(model->UpdateFromHierarchy(refused));

  // A failing HTTP status takes the other route to the caller: an exception instead of a reply
  // text. The fault is set only now, since the refusal above needs the route to answer normally.
  qzserver::Fault down;
  down.status = 503;
  server_->SetFault(kHierarchyPath, down);
  EXPECT_THROW(model->GetHierarchy("11"), QuzaraException);
  EXPECT_EQ(Describe(model.get()), "11:Eleven");
}

// The road the jobs panels take after a change on the server: the job's
// current record, with the subtree it has there now, replaces the copy deep
// in the tree.
TEST_F(JobHierarchyTest, TheServersRecordReplacesTheHeldCopyInsideTheTree) {
  Seed("11", "");
  Seed("12", "");
  InterfacePtr<IQZJobsModel> model = ModelWithFilter("AllJobsFilterID");
  // Job 5 exists only in the model, and 11 sits below it under an outdated name. The merge
  // therefore has to find 11 by its ID inside the tree, not among the roots.
  Load(model.get(), JobXml({"5", "Parent", {}, "", JobXml({"11", "Old name", {"5"}})}));
  Store().Update("11", [](qzserver::StoredJob& job) { job.name = "New name"; });
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  ASSERT_TRUE(facade);
  // Puts 12 under 11 on the server only. It must come before GetHierarchy, whose reply is then
  // expected to carry 12 as a child of 11.
  facade->CallServlet(utils_->GetBaseURL(), qzserver::kMoveJobPath,
                      PMString("assertMove=true&jobIdentifier=12&newParentJobIdentifier=11"),
                      IQZServerFacade::kMethodPost);

  EXPECT_TRUE(model->UpdateFromHierarchy(model->GetHierarchy("11")));

  EXPECT_EQ(Describe(model.get()), "5:Parent[11:New name[12:Job 12]]");
}

// merged and after are independent: a readable reply counts as merged even when the view admits no
// new job and the tree stays as it was.
struct MergeCase {
  const char* label;
  const char* filterID;
  std::string held;   // the model's tree before
  std::string reply;  // the whole reply text
  bool merged;        // what UpdateFromHierarchy answers
  std::string after;  // the model's tree after
};

TEST_F(JobHierarchyTest, TheViewDecidesWhereTheRecordGoes) {
  const std::string parent = JobXml({"5", "Parent"});
  // Two root copies of one job, the second with the suffixed ID "5~0". A reply naming plain 5 may
  // have to reach both, and the suffix must survive the copy.
  const std::string copies = JobXml({"5", "Old"}) + JobXml({"5~0", "Old"});
  const std::string fresh = HierarchyReply(JobXml({"5", "New"}));
  const std::string newRoot = HierarchyReply(JobXml({"8", "Eight"}));
  const std::string newChild = HierarchyReply(JobXml({"8", "Eight", {"5"}}));
  // The path names 6, which the held tree lacks. The job is then neither hung under 5 nor added as
  // a root, yet the call still answers true.
  const std::string orphan = HierarchyReply(JobXml({"8", "Eight", {"6"}}));
  // The assignee "1" is the session's own user and "2" is somebody else; nothing else differs
  // between these two replies.
  const std::string mine = HierarchyReply(JobXml({"8", "Eight", {}, "1"}));
  const std::string theirs = HierarchyReply(JobXml({"8", "Eight", {}, "2"}));
  const MergeCase cases[] = {
      {"own jobs: every root copy, each keeping its ID", "", copies, fresh, true, "5:New 5~0:New"},
      {"my jobs: every root copy, each keeping its ID", "MyJobsFilterID", copies, fresh, true, "5:New 5~0:New"},
      {"a saved query: the first root only", "Q-7", copies, fresh, true, "5:New 5~0:Old"},
      {"all jobs: a new root", "AllJobsFilterID", parent, newRoot, true, "5:Parent 8:Eight"},
      {"all jobs: under its held parent", "AllJobsFilterID", parent, newChild, true, "5:Parent[8:Eight]"},
      {"all jobs: a parent not held", "AllJobsFilterID", parent, orphan, true, "5:Parent"},
      {"my jobs: assigned to the user", "MyJobsFilterID", parent, mine, true, "5:Parent 8:Eight"},
      {"my jobs: assigned to another", "MyJobsFilterID", parent, theirs, true, "5:Parent"},
      {"own jobs: never added", "", parent, newRoot, true, "5:Parent"},
      {"a saved query: never added", "Q-7", parent, newRoot, true, "5:Parent"},
      {"no children under the view record", "AllJobsFilterID", parent,
       "<ServerResponse><success>true</success><resultList><modelObjectTO class=\"JobTO\"><name>View</name>"
       "<uniqueIdentifier>ROOT</uniqueIdentifier></modelObjectTO></resultList></ServerResponse>",
       false, "5:Parent"},
      {"not XML", "AllJobsFilterID", parent, "Service Unavailable", false, "5:Parent"},
      {"empty", "AllJobsFilterID", parent, "", false, "5:Parent"},
  };
  for (const MergeCase& c : cases) {
    SCOPED_TRACE(c.label);
    InterfacePtr<IQZJobsModel> model = ModelWithFilter(c.filterID);
    ASSERT_TRUE(model);
    Load(model.get(), c.held);
    // Runs whatever is already queued, such as commands left by loading, so that the difference
    // taken below belongs to the merge alone.
    CmdUtils::ProcessScheduledCmds();
    const int32 queued = CmdUtils::CountScheduledCmds();
    EXPECT_EQ(model->UpdateFromHierarchy(PMString(c.reply)) != kFalse, c.merged);
    EXPECT_EQ(Describe(model.get()), c.after);
    // Exactly one command per merge, including merges that leave the tree unchanged, and none for
    // a reply that could not be applied.
    EXPECT_EQ(CmdUtils::CountScheduledCmds() - queued, c.merged ? 1 : 0) << "a merge is announced to the panel";
    // Empties the queue while this case's model is still alive, so nothing carries over into the
    // next case.
    CmdUtils::ProcessScheduledCmds();
  }
  EXPECT_TRUE(HierarchyRequests().empty()) << "applying a reply sends nothing";
}

// Whole records copied over the held ones, in the order given: a parent's
// record brings its own children, so a child's record copied after it must
// land on the child the parent holds now. Children are sorted by name.
TEST_F(JobHierarchyTest, WholeRecordsCopiedOverTheTreeLandOnTheJobsTheTreeHoldsNow) {
  // after checks the tree by walking it, found checks it through lookups by ID. Both are needed,
  // as a lookup could still lead to an old place in a tree that is itself correct.
  struct Case {
    const char* label;
    std::string held;
    std::vector<std::string> given;  // one record each, handed over in this order
    std::string after;
    std::vector<std::pair<std::string, std::string>> found;  // ID, name a lookup then finds
  };
  const auto child = [](const char* id, const char* name) { return JobXml({id, name, {"5"}}); };
  // In the first case 11 starts in first place. The parent's record renames it to "Z", so 12
  // ("B2") now comes first and 11 second. The record "Z2" must follow 11 to second place; written
  // to the old place it would overwrite 12. In the last case the order is reversed, and the
  // parent's "A2" replaces the "A3" copied just before.
  const Case cases[] = {
      {"the parent's children change places, then a child's record",
       JobXml({"5", "P", {}, "", child("11", "A") + child("12", "B")}),
       {JobXml({"5", "P2", {}, "", child("11", "Z") + child("12", "B2")}), child("11", "Z2")},
       "5:P2[12:B2,11:Z2]",
       {{"11", "Z2"}, {"12", "B2"}}},
      {"the parent gains children, then a child's record",
       JobXml({"5", "P", {}, "", child("11", "A")}),
       {JobXml({"5", "P2", {}, "", child("11", "A2") + child("12", "B2") + child("13", "C2")}), child("11", "A3")},
       "5:P2[11:A3,12:B2,13:C2]",
       {{"11", "A3"}, {"13", "C2"}}},
      {"the parent loses a child, then the other child's record",
       JobXml({"5", "P", {}, "", child("11", "A") + child("12", "B")}),
       {JobXml({"5", "P2", {}, "", child("12", "B2")}), child("12", "B3")},
       "5:P2[12:B3]",
       {{"12", "B3"}}},
      {"a child's record, then its parent's",
       JobXml({"5", "P", {}, "", child("11", "A")}),
       {child("11", "A3"), JobXml({"5", "P2", {}, "", child("11", "A2")})},
       "5:P2[11:A2]",
       {{"11", "A2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    InterfacePtr<IQZJobsModel> model = ModelWithFilter("AllJobsFilterID");
    ASSERT_TRUE(model);
    Load(model.get(), c.held);
    // The lookup has to happen before the records are copied; otherwise the index would first be
    // built from the finished tree and could not be out of date. The returned job belongs to the
    // caller, hence the unique_ptr.
    const std::unique_ptr<CQZJobTO> indexed(model->FindJobInList("11"));  // the index is built now
    ASSERT_TRUE(indexed);
    K2Vector<CQZJobTO> records;
    for (const std::string& xml : c.given) {
      // A fresh model per record turns the XML into a job object. Even a child's record, whose
      // path names 5, comes out as the single root here.
      InterfacePtr<IQZJobsModel> scratch = ModelWithFilter("AllJobsFilterID");
      Load(scratch.get(), xml);
      ASSERT_EQ(scratch->GetJobList().size(), 1u);
      records.push_back(scratch->GetJobList()[0]);
    }
    // Cleared after the setup, so the final check covers both the copying and the lookups that
    // follow.
    server_->ClearRequests();

    model->ResetCheckForUpdateJobsTimestamp(records);

    EXPECT_EQ(Describe(model.get()), c.after);
    for (const auto& [id, name] : c.found) {
      const std::unique_ptr<CQZJobTO> job(model->FindJobInList(PMString(id.c_str())));
      ASSERT_TRUE(job) << id;
      EXPECT_EQ(U8(job->GetJobName()), name) << id;
    }
    EXPECT_TRUE(server_->Requests().empty()) << "every record was held";
  }
}

// A record kept outside the tree still answers lookups, without a request.
TEST_F(JobHierarchyTest, ARecordTheViewDoesNotAdmitIsStillFoundByLookups) {
  // The empty filter is the own jobs view, which never adds a new root, so job 8 can only be kept
  // outside the tree.
  InterfacePtr<IQZJobsModel> model = ModelWithFilter("");
  Load(model.get(), JobXml({"5", "Parent"}));
  server_->ClearRequests();
  ASSERT_TRUE(model->UpdateFromHierarchy(PMString(HierarchyReply(JobXml({"8", "Eight"})))));
  const CQZJobTO* found = model->PeekJob("8");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(U8(found->GetJobName()), "Eight");
  EXPECT_TRUE(server_->Requests().empty());

  // A later record replaces the kept one rather than adding a second.
  ASSERT_TRUE(model->UpdateFromHierarchy(PMString(HierarchyReply(JobXml({"8", "Eight again"})))));
  // Looked up afresh instead of through found, since the second merge may have replaced the record
  // that pointer refers to.
  EXPECT_EQ(U8(model->PeekJob("8")->GetJobName()), "Eight again");
  EXPECT_EQ(Describe(model.get()), "5:Parent");
}

TEST_F(JobHierarchyTest, HoldersOfJobsTheUserMayNotEditAreListedInOrder) {
  // The second argument is the assignee's ID; an empty one leaves the job free.
  Seed("21", "2");
  Seed("22", "1");  // the session's own user
  Seed("23", "");
  Seed("24", "3");
  InterfacePtr<IQZJobsModel> model = ModelWithFilter("AllJobsFilterID");
  K2Vector<PMString> ids;
  // 24 comes first so that the order asked for differs from the numeric one. It gives "User 3", 21
  // gives "User 2", and 22, 23 and the unseeded 99 give nothing. "21@layout" counts as job 21 and
  // gives "User 2" once more.
  for (const char* id : {"24", "21", "22", "23", "99", "21@layout"}) ids.push_back(id);

  std::vector<std::string> names;
  for (const PMString& name : model->GetCheckedOutByUsers(ids)) names.push_back(U8(name));

  EXPECT_EQ(names, (std::vector<std::string>{"User 3", "User 2", "User 2"}))
      << "own, free and unknown jobs add nothing; a repeated holder stays";
}

}  // namespace
