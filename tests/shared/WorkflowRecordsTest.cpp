#include <gtest/gtest.h>

#include <string>

#include "CQZWorkflowTO.h"
#include "RecordTestSupport.h"

namespace {

using qztest::ParsedXml;
using qztest::U8;

class WorkflowRecordsTest : public qztest::SessionTest {};

// "name|id" of a status reference.
std::string Ref(const CQZStatusTORef& ref) { return U8(ref.GetName()) + "|" + U8(ref.GetID()); }

// "name id -> target (order)" per transition, joined with "; ".
std::string Transitions(const CQZWorkflowStatusTO& status) {
  std::string out;
  for (const CQZTransitionTO& t : status.GetTransitionTOList()) {
    if (!out.empty()) out += "; ";
    out += U8(t.GetName()) + " " + U8(t.GetID()) + " -> " + Ref(t.GetStatusTORef()) + " (" +
           std::to_string(t.GetOrder()) + ")";
  }
  return out;
}

// A configuration reply as the server pretty-prints it: white space, a comment
// and a status element of another name sit inside the lists.
TEST_F(WorkflowRecordsTest, ReadsAWholeWorkflowFromTheConfigurationReply) {
  ParsedXml reply(qztest::ReadFile(qztest::FixturePath("records/workflows.xml")));
  ASSERT_TRUE(reply.ok());
  CQZWorkflowTO workflow(reply.Find("WorkflowTO"));

  EXPECT_EQ(U8(workflow.GetWorkflowName()), "Print and Web");
  EXPECT_EQ(U8(workflow.GetWorkflowID()), "wf-17");

  K2Vector<CQZWorkflowStatusTO> statuses = workflow.GetWorkflowStatusList();
  ASSERT_EQ(statuses.size(), 3u) << "only the element children are statuses";
  struct Expected {
    const char* name;
    const char* id;
    const char* status;
    int32 order;
    const char* transitions;
  };
  const Expected expected[] = {
      {"Draft step", "ws-1", "Draft|st-1", 1, "Send to edit tr-12 -> Editing|st-2 (1); Kill tr-19 -> Killed|st-9 (2)"},
      {"Editing step", "ws-2", "Editing|st-2", 2, "Back to draft tr-21 -> Draft|st-1 (0)"},
      {"Killed step", "ws-9", "Killed|st-9", 0, ""},
  };
  for (size_t i = 0; i < statuses.size(); ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(U8(statuses[i].GetName()), expected[i].name);
    EXPECT_EQ(U8(statuses[i].GetID()), expected[i].id);
    EXPECT_EQ(Ref(statuses[i].GetStatusTORef()), expected[i].status);
    EXPECT_EQ(statuses[i].Getorder(), expected[i].order);
    EXPECT_EQ(Transitions(statuses[i]), expected[i].transitions);
  }
  EXPECT_EQ(U8(statuses[0].GetTransitionID("Kill")), "tr-19");
}

TEST_F(WorkflowRecordsTest, ProfileWorkflowReferenceReadsTheSameListButKeepsTheNameAsSent) {
  ParsedXml xml(
      "<workflowRefTO><name>Print%20and%20Web</name><uniqueIdentifier>wf-17</uniqueIdentifier>"
      "<workflowStatusTOList><a><name>One</name></a><b><name>Two</name></b>\n<c><name>Three</name></c>"
      "</workflowStatusTOList></workflowRefTO>");
  CQZWorkflowRefTO ref(xml.Root());
  EXPECT_EQ(U8(ref.GetName()), "Print%20and%20Web");
  EXPECT_EQ(U8(ref.GetID()), "wf-17");
  std::string names;
  for (const CQZWorkflowStatusTO& s : ref.GetWorkflowStatusTOList()) names += U8(s.GetName()) + ",";
  EXPECT_EQ(names, "One,Two,Three,");

  ParsedXml empty("<workflowRefTO><workflowStatusTOList/><workflowStatusTOList></workflowStatusTOList></workflowRefTO>");
  EXPECT_TRUE(CQZWorkflowRefTO(empty.Root()).GetWorkflowStatusTOList().empty());
}

TEST_F(WorkflowRecordsTest, RepeatedElementsReplaceExceptListsWhichAppend) {
  ParsedXml xml(
      "<WorkflowStatusTO><name>first</name><name>second</name><Name>ignored</Name>"
      "<statusTORef><name>Draft</name></statusTORef>"
      "<transitionTOList><t><name>a</name><uniqueIdentifier>1</uniqueIdentifier></t></transitionTOList>"
      "<other><name>x</name></other>"
      "<transitionTOList><t><name>b</name><uniqueIdentifier>2</uniqueIdentifier><order>7</order></t>"
      "</transitionTOList></WorkflowStatusTO>");
  CQZWorkflowStatusTO status(xml.Root());
  EXPECT_EQ(U8(status.GetName()), "second");
  EXPECT_EQ(Ref(status.GetStatusTORef()), "Draft|") << "a reference with only a name keeps an empty ID";
  EXPECT_EQ(status.Getorder(), 0);
  EXPECT_EQ(Transitions(status), "a 1 -> | (0); b 2 -> | (7)");
  EXPECT_EQ(CQZTransitionTO().GetOrder(), 0) << "a transition without order has a defined one";
}

TEST_F(WorkflowRecordsTest, TransitionIDIsFoundByExactNameFirstMatchFirst) {
  CQZWorkflowStatusTO status;
  const char* const transitions[][2] = {{"Approve", "t1"}, {"Reject", "t2"}, {"Approve", "t3"}};
  for (const auto& t : transitions) {
    CQZTransitionTO transition;
    transition.SetName(t[0]);
    transition.SetID(t[1]);
    status.AddTransitionTO(transition);
  }
  const struct {
    const char* name;
    const char* id;
  } cases[] = {{"Approve", "t1"}, {"Reject", "t2"}, {"approve", ""}, {"Approve ", ""}, {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(U8(status.GetTransitionID(c.name)), c.id) << c.name;
}

}  // namespace
