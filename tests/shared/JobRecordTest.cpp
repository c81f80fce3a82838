// The job record: its initial values, its three copies and its job tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "IQZJobGridColumnInfo.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "JobTestSupport.h"
#include "QZMID.h"
#include "SessionUserSupport.h"

namespace qztest {
namespace {

using A = CQZJobTOTestAccess;

CQZReferenceTO Ref(const std::string& id, const std::string& name) {
  CQZReferenceTO ref;
  ref.SetReferenceID(PMString(id));
  ref.SetReferenceName(PMString(name));
  return ref;
}

// A record with a value in every member the tests can reach.
CQZJobTO FullJob() {
  ParsedXml xml(ReadFile(FixturePath("jobs/job-details.xml")));
  K2Vector<CQZJobTO> jobs = JobsOfReply(xml);
  CQZJobTO job = jobs.at(0);
  job.AddChildJob(Job("C1", "Child"));
  A::SetProfile(job, "P-LAY");
  A::DeletedLinksJobs(job).push_back("H1111");
  A::DocRef(job) = UIDRef(reinterpret_cast<IDataBase*>(0x10), UID(7));
  A::SetFlag(job, "converted", true);
  A::SetFlag(job, "canCloseOnCheckin", false);
  A::SetFlag(job, "canConfirmForClose", false);
  A::SetFlag(job, "jobOpened", true);
  job.SetGeneratedPreviewFile("/tmp/large.jpg");
  job.SetSmallPreviewFile("/tmp/small.jpg");
  job.SetJobLock(1);
  job.SetUpdateDesignFlag(1);
  CGeneratedPreview preview;
  preview.SetLargePreviewFile("/tmp/page_1.jpg");
  A::GeneratedPreviews(job).push_back(preview);
  job.SetLocation("/tmp/elsewhere");
  job.SetDirty();
  job.SetVersionNumber("4");
  job.SetRemarksXML("<remarks/>");
  return job;
}

// Reading the fixture takes the host's XML parser, which lives in a session.
class JobRecordTest : public SessionTest {};

TEST_F(JobRecordTest, ADefaultRecordHasTheInitialValues) {
  CQZJobTO job;
  EXPECT_EQ(U8(job.GetLastModified()), "0");
  EXPECT_EQ(U8(job.GetCharacters()), "0");
  EXPECT_EQ(U8(job.GetWords()), "0");
  EXPECT_EQ(A::Flag(job, "canCloseOnCheckin"), 1);
  EXPECT_EQ(A::Flag(job, "canConfirmForClose"), 1);
  EXPECT_TRUE(A::DocRef(job) == kInvalidUIDRef);
  EXPECT_TRUE(job.GetJobID().IsEmpty());
  EXPECT_TRUE(job.GetJobGUID().IsEmpty());
  EXPECT_TRUE(job.GetJobSourceID().IsEmpty());
  EXPECT_EQ(job.GetRevisionNumber(), 0);
  EXPECT_EQ(job.HasSubJobs(), 0);
  EXPECT_EQ(job.GetChildCount(), 0);
}

// Initialize resets the record's own values; what it was sent with (the
// children, notes, job path and transfer objects) stays, and so do the
// creator version and the list of jobs whose links were deleted.
TEST_F(JobRecordTest, InitializeResetsOwnValuesAndKeepsWhatTheServerSent) {
  CQZJobTO job = FullJob();
  const std::string before = Members(job);
  job.Initialize();
  const std::string after = Members(job);
  EXPECT_EQ(U8(job.GetJobID()), "");
  EXPECT_EQ(U8(job.GetLastModified()), "0");
  EXPECT_EQ(A::Flag(job, "canConfirmForClose"), 1);
  EXPECT_EQ(A::Flag(job, "relinkChildren"), 0);
  EXPECT_TRUE(A::DocRef(job) == kInvalidUIDRef);
  EXPECT_EQ(A::Locked(job), 0);
  EXPECT_TRUE(A::DeletedLinks(job).empty());
  EXPECT_EQ(U8(A::CreatorVersion(job)), "19.2.1");
  EXPECT_EQ(A::DeletedLinksJobs(job).size(), 1u);
  EXPECT_EQ(job.GetChildCount(), 1);
  EXPECT_EQ(job.GetNoteTOList().size(), 2u);
  EXPECT_EQ(job.GetJobPathArray().size(), 2u);
  EXPECT_EQ(U8(job.GetAssigneeName()), "Alice Martin");
  EXPECT_EQ(job.GetLinkListTO().GetLinksCount(), 3);
  EXPECT_EQ(A::GeneratedPreviews(job).size(), 1u);
  EXPECT_NE(before, after);
}

// A record holds its flags as yes or no. Callers pass them as numbers, and
// any number but 0 is yes: 2 or -1 must not read back as no.
TEST_F(JobRecordTest, AFlagSetToAnyNumberButZeroReadsBackAsSet) {
  struct Case {
    const char* flag;
    std::function<void(CQZJobTO&, int16)> set;
    std::function<int16(const CQZJobTO&)> get;
  };
  const std::vector<Case> cases = {
      {"locked", [](CQZJobTO& j, int16 v) { j.SetJobLock(v); }, [](const CQZJobTO& j) { return A::Locked(j); }},
      {"converted", [](CQZJobTO& j, int16 v) { j.SetConverted(v); },
       [](const CQZJobTO& j) { return A::Flag(j, "converted"); }},
      {"canCloseOnCheckin", [](CQZJobTO& j, int16 v) { j.SetCanCloseOnCheckin(v); },
       [](const CQZJobTO& j) { return A::Flag(j, "canCloseOnCheckin"); }},
      {"canConfirmForClose", [](CQZJobTO& j, int16 v) { j.SetCanConfirmForClose(v); },
       [](const CQZJobTO& j) { return A::Flag(j, "canConfirmForClose"); }},
      {"jobOpened", [](CQZJobTO& j, int16 v) { j.SetJobOpened(v); },
       [](const CQZJobTO& j) { return A::Flag(j, "jobOpened"); }},
      {"updateDesign", [](CQZJobTO& j, int16 v) { j.SetUpdateDesignFlag(v); },
       [](const CQZJobTO& j) { return j.IsUpdateDesignFlagSet(); }},
  };
  for (const Case& c : cases) {
    for (const int16 value : {int16(1), int16(2), int16(-1), int16(256)}) {
      CQZJobTO job = Job("J1", "One");
      c.set(job, value);
      EXPECT_EQ(c.get(job), 1) << c.flag << " set to " << value;
      c.set(job, 0);
      EXPECT_EQ(c.get(job), 0) << c.flag << " set to 0 after " << value;
    }
  }
}

TEST_F(JobRecordTest, TheCopyConstructorAndAssignmentCopyEveryMember) {
  const CQZJobTO job = FullJob();
  const std::string members = Members(job);
  ASSERT_NE(members.find("profileCache=P-LAY"), std::string::npos);
  ASSERT_NE(members.find("generatedPreviews=/tmp/page_1.jpg;"), std::string::npos);

  const CQZJobTO copied(job);
  EXPECT_EQ(Members(copied), members);
  CQZJobTO assigned;
  assigned = job;
  EXPECT_EQ(Members(assigned), members);
}

// The members few records set are held apart from the record; a copy still
// owns its own, and a record that never set them takes none over.
TEST_F(JobRecordTest, CopiesOwnTheMembersFewRecordsSet) {
  const CQZJobTO job = FullJob();
  const std::string members = Members(job);
  CQZJobTO copied(job);
  copied.SetRemarksXML("<other/>");
  copied.SetLocation("/tmp/moved");
  A::GeneratedPreviews(copied).clear();
  EXPECT_EQ(Members(job), members);
  EXPECT_EQ(U8(A::Remarks(copied)), "<other/>");

  CQZJobTO assigned = job;
  assigned = CQZJobTO();
  EXPECT_EQ(Members(assigned), Members(CQZJobTO()));
  CQZJobTO moved = job;
  CQZJobTO target;
  target = std::move(moved);
  EXPECT_EQ(Members(target), members);

  // Setting an empty text changes nothing a reader of the record sees.
  CQZJobTO blank;
  blank.SetRemarksXML("");
  blank.SetDeletedOn("");
  EXPECT_EQ(Members(blank), Members(CQZJobTO()));
  EXPECT_FALSE(blank.IsJobDeleted());
  blank.SetDeletedOn("2027-01-01");
  EXPECT_TRUE(blank.IsJobDeleted());
}

TEST_F(JobRecordTest, ThePointerCopyLeavesOutTheProfileCacheCreatorVersionAndDeletedLinksJobs) {
  const CQZJobTO job = FullJob();
  const CQZJobTO copied(&job);
  EXPECT_EQ(Members(copied, false), Members(job, false));
  EXPECT_TRUE(A::Profile(copied).GetDNA_ID().IsEmpty());
  EXPECT_TRUE(A::CreatorVersion(copied).IsEmpty());
  EXPECT_TRUE(A::DeletedLinksJobs(copied).empty());

  const CQZJobTO* none = nullptr;
  EXPECT_EQ(Members(CQZJobTO(none)), Members(CQZJobTO()));
}

// --- the tree ---------------------------------------------------------------

// Root "R~1"
//   A "A"           (Alpha)
//     A1 "A1~2"     (Alpha One)
//     A2 "D"        (Dup)
//   B "B"           (Beta)
//     B1 "D"        (Dup)
//       B11 "A"     (Deep A)
CQZJobTO Tree() {
  return Job("R~1", "Root",
             {Job("A", "Alpha", {Job("A1~2", "Alpha One"), Job("D", "Dup")}),
              Job("B", "Beta", {Job("D", "Dup", {Job("A", "Deep A")})})});
}

std::string NameOf(const CQZJobTO* job) { return job ? U8(job->GetJobName()) : "null"; }

TEST(JobTreeTest, LookupsFindTheFirstJobDepthFirst) {
  struct Case {
    const char* lookup;
    const char* argument;
    const char* expected;
  };
  const Case cases[] = {
      {"GetJobByID", "R~1", "Root"},
      {"GetJobByID", "R", "null"},
      {"GetJobByID", "A1~2", "Alpha One"},
      {"GetJobByID", "A1", "null"},
      {"GetJobByID", "D", "Dup"},
      {"GetJobByID", "A", "Alpha"},
      {"GetJobByID", "X", "null"},
      // The starting record by its true ID, the ones below by their full ID.
      {"GetMatchedJob", "R", "Root"},
      {"GetMatchedJob", "R~1", "null"},
      {"GetMatchedJob", "A1~2", "Alpha One"},
      {"GetMatchedJob", "A1", "null"},
      {"GetJobByName", "Dup", "Dup"},
      {"GetJobByName", "Deep A", "Deep A"},
      {"GetJobByName", "Nope", "null"},
      {"GetParentByID", "A1~2", "Alpha"},
      {"GetParentByID", "D", "Alpha"},
      {"GetParentByID", "A", "Root"},
      {"GetParentByID", "R~1", "null"},
      {"GetParentByID", "X", "null"},
  };
  CQZJobTO root = Tree();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lookup) + "(" + c.argument + ")");
    const PMString argument(c.argument);
    const std::string lookup = c.lookup;
    CQZJobTO* found = lookup == "GetJobByID"      ? root.GetJobByID(argument)
                      : lookup == "GetMatchedJob" ? root.GetMatchedJob(argument)
                      : lookup == "GetJobByName"  ? root.GetJobByName(argument)
                                                  : root.GetParentByID(argument, nullptr);
    EXPECT_EQ(NameOf(found), c.expected);
  }
  // The hit is the tree's own record, not a copy.
  CQZJobTO* alphaOne = root.GetJobByID("A1~2");
  ASSERT_NE(alphaOne, nullptr);
  alphaOne->SetJobName("Renamed");
  EXPECT_EQ(NameOf(root.GetJobByID("A1~2")), "Renamed");
}

TEST(JobTreeTest, NamesAreFoundAsStored) {
  CQZJobTO root = Job("R", "Root", {Job("Q", "Q&amp;A")});
  EXPECT_EQ(NameOf(root.GetJobByName("Q&amp;A")), "Q&A");
  EXPECT_EQ(root.GetJobByName("Q&A"), nullptr);
}

TEST(JobTreeTest, IndexesAndChildIDs) {
  CQZJobTO root = Tree();
  const std::pair<const char*, int32> indexes[] = {{"A", 0}, {"B", 1}, {"A1~2", 0}, {"D", 1}, {"R~1", -1}, {"X", -1}};
  for (const auto& [id, index] : indexes) EXPECT_EQ(root.GetJobIndex(id, -1), index) << id;

  const K2Vector<PMString> ids = root.GetJobByID("A")->GetChildJobIDs();
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_EQ(U8(ids[0]), "A1");  // true IDs
  EXPECT_EQ(U8(ids[1]), "D");

  // Outside the children, an empty ID instead of a read past the vector.
  const std::pair<int32, const char*> children[] = {{0, "A"}, {1, "B"}, {2, ""}, {-1, ""}, {1000000, ""}};
  for (const auto& [index, id] : children) EXPECT_EQ(U8(root.GetChildJobID(index)), id) << index;
  EXPECT_EQ(U8(CQZJobTO().GetChildJobID(0)), "");
}

TEST(JobTreeTest, RemoveJobByIDRemovesFromTheParentsAndKeepsTheSubJobFlag) {
  struct Case {
    const char* id;
    bool returnsRoot;
    const char* outline;
    int16 alphaHasSubJobs;
    int16 betaHasSubJobs;
  };
  const Case cases[] = {
      {"R", true, "Root[Alpha[Alpha One,Dup],Beta[Dup[Deep A]]]", 1, 1},
      // By true ID, below the root too.
      {"A1", false, "Root[Alpha[Dup],Beta[Dup[Deep A]]]", 1, 1},
      // Each parent removes its own match: both jobs D go, and Beta has none left.
      {"D", false, "Root[Alpha[Alpha One],Beta]", 1, 0},
      {"X", false, "Root[Alpha[Alpha One,Dup],Beta[Dup[Deep A]]]", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    CQZJobTO root = Tree();
    CQZJobTO* result = root.RemoveJobByID(c.id);
    EXPECT_EQ(result, c.returnsRoot ? &root : nullptr);
    EXPECT_EQ(Outline(root), c.outline);
    EXPECT_EQ(root.GetJobByID("A")->HasSubJobs(), c.alphaHasSubJobs);
    EXPECT_EQ(root.GetJobByID("B")->HasSubJobs(), c.betaHasSubJobs);
  }
}

TEST(JobTreeTest, UpdateJobReplacesADescendantButNeverTheRecordItself) {
  CQZJobTO root = Tree();
  CQZJobTO update = Job("A1~2", "Alpha One, revised", {Job("N", "New")});
  EXPECT_EQ(root.UpdateJob(&update), 1);
  EXPECT_EQ(Outline(root), "Root[Alpha[Alpha One, revised[New],Dup],Beta[Dup[Deep A]]]");

  CQZJobTO self = Job("R~1", "Root, revised");
  EXPECT_EQ(root.UpdateJob(&self), 0);
  EXPECT_EQ(U8(root.GetJobName()), "Root");
  CQZJobTO stranger = Job("X", "X");
  EXPECT_EQ(root.UpdateJob(&stranger), 0);

  // The update may lie inside the very job it replaces.
  CQZJobTO nested = Job("R", "Root", {Job("A", "Alpha", {Job("X", "X", {Job("A", "Inner A", {Job("Y", "Y")})})})});
  const CQZJobTO* inner = nested.GetJobByID("X")->GetJobByID("A");
  ASSERT_EQ(NameOf(inner), "Inner A");
  EXPECT_EQ(nested.UpdateJob(inner), 1);
  EXPECT_EQ(Outline(nested), "Root[Inner A[Y]]");
}

TEST(JobTreeTest, AddChildJobAppendsOnlyNewIDs) {
  CQZJobTO root = Job("R", "Root");
  root.AddChildJob(Job("Z", "Zulu"));
  root.AddChildJob(Job("A", "Alpha"));
  root.AddChildJob(Job("Z", "Another Zulu"));
  EXPECT_EQ(Outline(root), "Root[Zulu,Alpha]");  // appended, not sorted
  EXPECT_EQ(root.HasSubJobs(), 1);
}

class JobTreeSessionTest : public SessionTest {};

TEST_F(JobTreeSessionTest, CollectingDescendants) {
  qztest::LogInAs("u-dan", "dan");
  CQZJobTO root = Tree();
  K2Vector<CQZJobTO> all;
  root.AddChildren(all);
  EXPECT_EQ(IDs(all), "A A1~2 D B D A");
  EXPECT_EQ(Outline(all[3]), "Beta[Dup[Deep A]]");  // copies with their subtrees

  CQZAssignedTo alice;
  alice.SetAssignedToID("U-ALICE");
  root.GetJobByID("A1~2")->SetAssignedTo(&alice);
  alice.SetAssignedToID("u-alice");
  root.GetJobByID("B")->SetAssignedTo(&alice);
  CQZCheckOutBy dan;
  dan.SetCheckOutByID("U-Dan");  // held by the logged-in user: checking in ignores case
  root.GetJobByID("A")->GetJobByID("D")->SetCheckOutBy(dan);
  root.SetAssignedTo(&alice);  // the record itself is not considered
  K2Vector<CQZJobTO> assigned;
  root.AddAssignedChildren(assigned, "U-Alice");
  EXPECT_EQ(IDs(assigned), "A1~2 D B");

  A::AssigneeLastModified(root) = 100;
  A::AssigneeLastModified(*root.GetJobByID("A1~2")) = 300;
  A::AssigneeLastModified(*root.GetJobByID("B")) = 50;
  const std::pair<int64, const char*> since[] = {{60, "R~1 A1~2"}, {99, "R~1 A1~2"}, {100, "A1~2"}, {0, ""}, {-5, ""}};
  for (const auto& [time, ids] : since) {
    K2Vector<CQZJobTO> fresh;
    root.AddNewAssignments(fresh, time);
    EXPECT_EQ(IDs(fresh), ids) << time;
  }
}

// --- IDs and paths ----------------------------------------------------------

TEST(JobTreeTest, NodeIDsAndPaths) {
  CQZJobTO job = Job("J~2", "Cover &amp; Story");
  EXPECT_EQ(U8(job.GenerateTreeNodeID()), "J");
  EXPECT_EQ(U8(job.GetScriptJobPath()), "/");
  EXPECT_EQ(U8(job.GetJobPath("/")), "Cover & Story");
  EXPECT_EQ(U8(job.GetJobPath(" > ")), "Cover & Story");

  A::JobPath(job) = {Ref("A", "Magazine"), Ref("B~4", "Spring Issue")};
  EXPECT_EQ(U8(job.GenerateTreeNodeID()), "J@B~4@A");
  EXPECT_EQ(U8(job.GetScriptJobPath()), "/Magazine/Spring Issue");
  EXPECT_EQ(U8(job.GetJobPath("/")), "Magazine/Spring Issue/Cover & Story");
  EXPECT_EQ(U8(job.GetJobPath(":")), "Magazine:Spring Issue:Cover & Story");
}

// An ancestor is found by its whole ID: the job 12 is no parent of a job
// below 1234. Version suffixes do not count on either side.
TEST(JobTreeTest, ParentsAreFoundByTheirWholeTrueID) {
  CQZJobTO job = Job("J", "Job");
  EXPECT_EQ(job.CheckForParent("12"), 0);
  A::JobPath(job) = {Ref("1234", "Magazine"), Ref("77~2", "Issue")};
  const std::pair<const char*, int16> cases[] = {{"12", 0},  {"123", 0},  {"234", 0},     {"1234", 1}, {"1234~9", 1},
                                                 {"77", 1},  {"77~5", 1}, {"7", 0},       {"", 0},     {"~2", 0}};
  for (const auto& [id, found] : cases) EXPECT_EQ(job.CheckForParent(id), found) << id;

  EXPECT_EQ(job.IsParentFound({"12"}), 0);
  EXPECT_EQ(job.IsParentFound({"9", "1234"}), 1);
  EXPECT_EQ(job.IsParentFound({}), 0);
}

// --- sorting ----------------------------------------------------------------

// Names unsorted at every level of three.
CQZJobTO UnsortedTree() {
  return Job("R", "Root",
             {Job("C", "charlie", {Job("C2", "Yankee"), Job("C1", "x-ray", {Job("C12", "Oscar"), Job("C11", "mike")})}),
              Job("A", "Alpha", {Job("A2", "Lima"), Job("A1", "kilo")}), Job("B", "bravo")});
}

TEST(JobSortTreeTest, WithoutASessionNothingIsSorted) {
  CQZJobTO root = UnsortedTree();
  const std::string before = Outline(root);
  root.SortJobs(nullptr);
  EXPECT_EQ(Outline(root), before);
}

class JobSortSessionTest : public SessionTest {
 protected:
  void SortBy(const char* column, int32 direction) {
    InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
    InterfacePtr<IQZJobGridColumnInfo> grid(workspace.get(), IID_IQZGRIDCOLUMNINFO);
    ASSERT_TRUE(grid);
    grid->SetSortOrderColumnID(column);
    grid->SetSortedColumnDirection(direction);
  }
};

TEST_F(JobSortSessionTest, SortJobsOrdersEveryLevelOfTheSubtree) {
  SortBy("0x1a4f00kQZMColumnHeaderNameKey", 0);
  CQZJobTO root = UnsortedTree();
  root.SortJobs(nullptr);
  EXPECT_EQ(Outline(root), "Root[Alpha[kilo,Lima],bravo,charlie[x-ray[mike,Oscar],Yankee]]");

  SortBy("0x1a4f00kQZMColumnHeaderNameKey", 1);
  root.SortJobs(nullptr);
  EXPECT_EQ(Outline(root), "Root[charlie[Yankee,x-ray[Oscar,mike]],bravo,Alpha[Lima,kilo]]");

  // A column that matches none leaves every order as it was.
  SortBy("no such column", 0);
  root.SortJobs(nullptr);
  EXPECT_EQ(Outline(root), "Root[charlie[Yankee,x-ray[Oscar,mike]],bravo,Alpha[Lima,kilo]]");
}

}  // namespace
}  // namespace qztest
