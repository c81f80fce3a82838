// Node paths of job rows and the jobs tree's hierarchy over a real jobs model
// on a stand-in server: paths cut, compared and streamed, children counted,
// found and indexed, and an expanded row's children fetched once.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "FileUtils.h"
#include "IPMStream.h"
#include "JobRoutes.h"
#include "QZJobsTONodeID.h"
#include "QZUIJobsPaletteTreeViewHierachyAdapter.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_tree_node_test {

namespace {

TEST(JobTreeNodeTest, PathsCutIntoJobAndParent) {
  struct Case {
    const char* path;
    const char* jobID;   // stripped
    const char* parent;  // the parent node's path
  } const cases[] = {
      {"C@B@A", "C", "B@A"},  {"B@A", "B", "A"},       {"A", "A", ""},        {"", "", ""},
      {"C~2@B@A", "C", "B@A"}, {"C~3@B", "C", "B"},    {"@B", "@B", "B"},     {"~2@A", "~2", "A"},
      {"A@", "A", ""},
  };
  for (const Case& c : cases) {
    QZJobsTONodeID node{PMString(c.path)};
    EXPECT_EQ(node.GetJobID(kFalse), PMString(c.path)) << c.path;
    EXPECT_EQ(node.GetJobID(kTrue), PMString(c.jobID)) << c.path;
    std::unique_ptr<QZJobsTONodeID> parent(node.GetParentNode());
    EXPECT_EQ(parent->GetJobID(kFalse), PMString(c.parent)) << c.path;
  }
  EXPECT_EQ(QZJobsTONodeID(PMString("C~3@B")).GetOwnSegment(), PMString("C~3"));
  EXPECT_EQ(QZJobsTONodeID::MakePath(PMString("C"), PMString("B@A")), PMString("C@B@A"));
  EXPECT_EQ(QZJobsTONodeID::MakePath(PMString("A"), PMString()), PMString("A"));
}

class OtherNode : public NodeIDClass {
 public:
  int32 GetNodeType() const override { return kQZJobsTONodeType + 1; }
  int32 Compare(const NodeIDClass*) const override { return 0; }
  NodeIDClass* Clone() const override { return new OtherNode; }
  PMString GetDescription() const override { return PMString(); }
};

TEST(JobTreeNodeTest, ComparesCaseSensitivelyAndOnlyItsOwnKind) {
  const QZJobsTONodeID lower{PMString("job-a@root")};
  const QZJobsTONodeID upper{PMString("JOB-A@root")};
  EXPECT_NE(lower.Compare(&upper), 0);
  EXPECT_EQ(lower.Compare(std::unique_ptr<NodeIDClass>(lower.Clone()).get()), 0);
  const OtherNode other;
  EXPECT_EQ(lower.Compare(&other), -1);
  EXPECT_EQ(QZJobsTONodeID::Create(PMString("x")), QZJobsTONodeID::Create(PMString("x")));
}

// Paths sort unit by unit, the shorter first on a tie, and each pair the
// same way round from both sides: a tree's selection set keeps nodes in
// this order.
TEST(JobTreeNodeTest, PathsSortUnitByUnitAndTheShorterFirst) {
  struct Case {
    const char* a;
    const char* b;
    int32 sign;
  };
  const Case cases[] = {
      {"A", "B", -1}, {"A", "A@B", -1}, {"B", "A@B", 1}, {"a", "B", 1},
      {"J10", "J9", -1}, {"", "A", -1}, {"\xC3\xA9", "z", 1}, {"A~2@B", "A~2@B", 0},
  };
  for (const Case& c : cases) {
    const QZJobsTONodeID a{PMString::Verbatim(c.a)};
    const QZJobsTONodeID b{PMString::Verbatim(c.b)};
    EXPECT_EQ(a.Compare(&b), c.sign) << c.a << " against " << c.b;
    EXPECT_EQ(b.Compare(&a), -c.sign) << c.b << " against " << c.a;
  }
}

class JobTreeStreamTest : public qzuitest::UISessionTest {};

TEST_F(JobTreeStreamTest, WrittenAndReadBackEqual) {
  const IDFile file = FileUtils::AppendPath(FileUtils::GetDocumentsFolder(), PMString("node.bin"));
  const QZJobsTONodeID written{PMString::Verbatim("Bericht~2@Übersicht@Ä-42")};
  const QZJobsTONodeID root{PMString()};
  {
    InterfacePtr<IPMStream> out(StreamUtil::CreateFileStreamWrite(file));
    ASSERT_TRUE(out);
    ASSERT_TRUE(written.Write(out.get()));
    ASSERT_TRUE(root.Write(out.get()));
  }
  InterfacePtr<IPMStream> in(StreamUtil::CreateFileStreamRead(file));
  ASSERT_TRUE(in);
  QZJobsTONodeID read{PMString("stale")};
  ASSERT_TRUE(read.Read(in.get()));
  EXPECT_EQ(read.Compare(&written), 0);
  QZJobsTONodeID readRoot{PMString("stale")};
  ASSERT_TRUE(readRoot.Read(in.get()));
  EXPECT_EQ(readRoot.GetJobID(kFalse), PMString());
  QZJobsTONodeID pastEnd;
  EXPECT_FALSE(pastEnd.Read(in.get())) << "a stream at its end reads nothing";
}

std::string ListReply(const std::string& jobs) {
  return "<ServerResponse><success>true</success><resultList>" + jobs + "</resultList></ServerResponse>";
}

// The workspace's model lists jobs 101 and 102; the server holds 201 and 202
// under 101.
class JobTreeHierarchyTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer([](qzserver::StandInServer& server) {
      server.AddGet(qzserver::kJobChildrenPath, [](const qzserver::Request&, qzserver::Response& response) {
        qzserver::Envelope envelope;
        envelope.resultList = qztest::JobXml("201", "", "S-draft") + qztest::JobXml("202", "", "S-draft");
        response.SetEnvelope(envelope);
      });
    });
    model_ = qztest::WorkspaceData<IQZJobsModel>();
    ASSERT_TRUE(model_);
    std::string parent = qztest::JobXml("101", "", "S-draft");
    parent.insert(parent.rfind("</modelObjectTO>"), "<details><hasSubJobs>true</hasSubJobs></details>");
    model_->Create(PMString(ListReply(parent + qztest::JobXml("102", "", "S-draft"))));
    server_->ClearRequests();
  }
  int ChildRequests() const {
    const auto requests = server_->Requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(), [](const auto& r) {
      return r.path == qzserver::kJobChildrenPath;
    }));
  }
  InterfacePtr<IQZJobsModel> model_;
  QZJobsTreeHierarchy tree_;
};

TEST_F(JobTreeHierarchyTest, WalksTheModelAndFetchesAnExpandedRowOnce) {
  bool expanded = false;
  const auto isExpanded = [&expanded](const NodeID&) { return expanded; };
  const NodeID root = tree_.GetRootNode();
  EXPECT_EQ(tree_.GetParentNode(root), kInvalidNodeID);
  EXPECT_EQ(tree_.GetNumChildren(model_, root, isExpanded), 2);
  const NodeID first = tree_.GetNthChild(model_, root, 0);
  EXPECT_EQ(NodeIDCast<QZJobsTONodeID>(first)->GetJobID(kFalse), PMString("101"));
  EXPECT_EQ(tree_.GetChildIndex(model_, root, tree_.GetNthChild(model_, root, 1)), 1);
  EXPECT_EQ(tree_.GetParentNode(first), root);

  // Collapsed: what the model holds, no request.
  EXPECT_EQ(tree_.GetNumChildren(model_, first, isExpanded), 0);
  EXPECT_EQ(ChildRequests(), 0);

  expanded = true;
  EXPECT_EQ(tree_.GetNumChildren(model_, first, isExpanded), 2);
  EXPECT_EQ(tree_.GetNumChildren(model_, first, isExpanded), 2);
  EXPECT_EQ(ChildRequests(), 1) << "laying the rows out again asks the server again";

  const NodeID child = tree_.GetNthChild(model_, first, 1);
  const PMString childPath = NodeIDCast<QZJobsTONodeID>(child)->GetJobID(kFalse);
  EXPECT_EQ(childPath, PMString("202@101"));
  EXPECT_EQ(tree_.GetChildIndex(model_, first, child), 1);
  EXPECT_EQ(tree_.GetParentNode(child), first);
  EXPECT_FALSE(tree_.GetNthChild(model_, first, -1).IsValid());

  // Closed and opened again: the children are still there, not fetched again.
  expanded = false;
  EXPECT_EQ(tree_.GetNumChildren(model_, first, isExpanded), 2);
  expanded = true;
  EXPECT_EQ(tree_.GetNumChildren(model_, first, isExpanded), 2);
  EXPECT_EQ(ChildRequests(), 1);
}

// A top row's place is read from the model's index; an ID whose first
// record is a child job (here 202, 101's child and a top row too) and an ID
// that is only a child are still answered by their place among the top rows.
TEST_F(JobTreeHierarchyTest, TopRowsAreFoundByTheirPlaceWhateverElseHoldsTheirID) {
  std::string parent = qztest::JobXml("101", "", "S-draft");
  parent.insert(parent.rfind("</modelObjectTO>"), "<details><hasSubJobs>true</hasSubJobs></details>");
  model_->Create(PMString(ListReply(parent + qztest::JobXml("102", "", "S-draft") + qztest::JobXml("202", "", "S-draft"))));
  ASSERT_EQ(model_->GetJobCount(PMString("101"), kTrue), 2);  // 201 and 202 under 101
  const NodeID root = tree_.GetRootNode();
  struct Case {
    const char* path;
    int32 index;
  } const cases[] = {{"101", 0}, {"102", 1}, {"202", 2}, {"201", -1}, {"999", -1}};
  for (const Case& c : cases)
    EXPECT_EQ(tree_.GetChildIndex(model_, root, QZJobsTONodeID::Create(PMString(c.path))), c.index) << c.path;
  EXPECT_EQ(tree_.GetChildIndex(model_, QZJobsTONodeID::Create(PMString("101")),
                                QZJobsTONodeID::Create(PMString("202@101"))),
            1);
}

}  // namespace

}  // namespace job_tree_node_test
