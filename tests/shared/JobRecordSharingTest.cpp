// Copies of a job record share its values until one of them is written: a
// list copied for another panel costs a pointer per record. A write through
// a copy, at any depth and through any of the tree's writing lookups, must
// change that copy only, and what it does not touch stays shared.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CQZJobTO.h"
#include "JobTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_record_sharing_test {

using qztest::Job;

// "R" holds "C" and "D"; "C" holds "G" and "H"; "D" holds "E".
CQZJobTO Tree() {
  CQZJobTO c = Job("C", "Child");
  c.AddChildJob(Job("G", "Grandchild"));
  c.AddChildJob(Job("H", "Other grandchild"));
  CQZJobTO d = Job("D", "Second child");
  d.AddChildJob(Job("E", "Leaf"));
  CQZJobTO root = Job("R", "Root");
  root.AddChildJob(c);
  root.AddChildJob(d);
  return root;
}

// Each record's ID and name, depth first, children in brackets.
std::string Dump(const CQZJobTO& job) {
  std::string text = job.GetJobID().GetUTF8String() + ":" + job.GetJobName().GetUTF8String();
  if (job.GetChildCount() == 0) return text;
  text += "[";
  for (const CQZJobTO& child : job.GetChildJobs()) text += Dump(child) + " ";
  text.back() = ']';
  return text;
}

const CQZJobTO& At(const CQZJobTO& root, const char* id) { return *root.PeekJobByID(id); }

// Two records share their values while their children live in one list.
bool Shared(const CQZJobTO& a, const CQZJobTO& b) { return &a.GetChildJobs() == &b.GetChildJobs(); }

TEST(JobRecordSharingTest, ACopySharesEveryRecordUntilOneIsWritten) {
  const CQZJobTO original = Tree();
  CQZJobTO copy = original;
  EXPECT_TRUE(Shared(copy, original)) << "a copy is no deep copy";
  EXPECT_EQ(Dump(copy), Dump(original));

  copy.GetJobByID("G")->SetJobName("Renamed");

  EXPECT_EQ(Dump(original), "R:Root[C:Child[G:Grandchild H:Other grandchild] D:Second child[E:Leaf]]");
  EXPECT_EQ(Dump(copy), "R:Root[C:Child[G:Renamed H:Other grandchild] D:Second child[E:Leaf]]");
  EXPECT_FALSE(Shared(copy, original)) << "the records above the written one became the copy's own";
  EXPECT_FALSE(Shared(At(copy, "C"), At(original, "C")));
  EXPECT_TRUE(Shared(At(copy, "D"), At(original, "D"))) << "a subtree the write did not reach stays shared";
  EXPECT_TRUE(Shared(At(copy, "H"), At(original, "H")));
}

// Every lookup that hands out a record to write, and every change of the
// tree, made on a copy: the original keeps its values.
TEST(JobRecordSharingTest, EveryWritingLookupAndChangeOfACopyLeavesTheOriginalAlone) {
  const struct {
    const char* name;
    std::function<void(CQZJobTO&)> change;
    const char* copyAfter;
  } cases[] = {
      {"by ID", [](CQZJobTO& t) { t.GetJobByID("E")->SetJobName("x"); },
       "R:Root[C:Child[G:Grandchild H:Other grandchild] D:Second child[E:x]]"},
      {"matched", [](CQZJobTO& t) { t.GetMatchedJob("H")->SetJobName("x"); },
       "R:Root[C:Child[G:Grandchild H:x] D:Second child[E:Leaf]]"},
      {"by name", [](CQZJobTO& t) { t.GetJobByName("Grandchild")->SetJobName("x"); },
       "R:Root[C:Child[G:x H:Other grandchild] D:Second child[E:Leaf]]"},
      {"parent", [](CQZJobTO& t) { t.GetParentByID("G", nullptr)->SetJobName("x"); },
       "R:Root[C:x[G:Grandchild H:Other grandchild] D:Second child[E:Leaf]]"},
      {"edit at a path", [](CQZJobTO& t) { t.EditAt({1, 0})->SetJobName("x"); },
       "R:Root[C:Child[G:Grandchild H:Other grandchild] D:Second child[E:x]]"},
      {"replaced", [](CQZJobTO& t) {
         const CQZJobTO replacement = Job("G", "New");
         t.UpdateJob(&replacement);
       },
       "R:Root[C:Child[G:New H:Other grandchild] D:Second child[E:Leaf]]"},
      {"removed", [](CQZJobTO& t) { t.RemoveJobByID("H"); },
       "R:Root[C:Child[G:Grandchild] D:Second child[E:Leaf]]"},
      {"removed where",
       [](CQZJobTO& t) { t.RemoveDescendantsIf([](const CQZJobTO& j) { return j.GetJobID() == "E"; }); },
       "R:Root[C:Child[G:Grandchild H:Other grandchild] D:Second child]"},
      {"child added", [](CQZJobTO& t) { t.GetJobByID("E")->AddChildJob(Job("N", "New")); },
       "R:Root[C:Child[G:Grandchild H:Other grandchild] D:Second child[E:Leaf[N:New]]]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CQZJobTO original = Tree();
    CQZJobTO copy = original;
    c.change(copy);
    EXPECT_EQ(Dump(copy), c.copyAfter);
    EXPECT_EQ(Dump(original), "R:Root[C:Child[G:Grandchild H:Other grandchild] D:Second child[E:Leaf]]");
  }
}

// Lookups that find nothing, and changes that change nothing, copy nothing:
// a panel that only reads keeps sharing its records.
TEST(JobRecordSharingTest, LookupsAndChangesThatChangeNothingKeepTheValuesShared) {
  const CQZJobTO original = Tree();
  CQZJobTO copy = original;
  EXPECT_EQ(copy.GetJobByID("missing"), nullptr);
  EXPECT_EQ(copy.RemoveJobByID("missing"), nullptr);
  copy.RemoveDescendantsIf([](const CQZJobTO&) { return false; });
  const CQZJobTO stranger = Job("missing", "x");
  EXPECT_EQ(copy.UpdateJob(&stranger), 0);
  EXPECT_EQ(copy.GetJobIndex("E", -1), 0);
  EXPECT_TRUE(Shared(copy, original));
  EXPECT_TRUE(Shared(At(copy, "C"), At(original, "C")));
}

// Writing the original after the copy was taken does not reach the copy
// either, and a record moved from reads as a new one.
TEST(JobRecordSharingTest, TheOriginalWrittenAfterTheCopyLeavesTheCopyAlone) {
  CQZJobTO original = Tree();
  const CQZJobTO copy = original;
  original.GetJobByID("G")->SetJobName("Changed");
  original.SetJobName("Top");
  EXPECT_EQ(Dump(copy), "R:Root[C:Child[G:Grandchild H:Other grandchild] D:Second child[E:Leaf]]");

  CQZJobTO moved = std::move(original);
  EXPECT_EQ(Dump(moved), "R:Top[C:Child[G:Changed H:Other grandchild] D:Second child[E:Leaf]]");
  original.SetJobID("Z");  // a moved-from record can be written again
  EXPECT_EQ(Dump(original), "Z:");
}

}  // namespace job_record_sharing_test
