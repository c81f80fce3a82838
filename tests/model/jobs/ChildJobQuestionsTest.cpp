// The questions asked before the children of a job are checked out with it:
// whether one child can be checked out (the server's fresh word), whether
// any child of a job can, and which children are InCopy stories that can go
// with an article. Against a stand-in server whose world holds the jobs and
// their children.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CmdUtils.h"
#include "ICommand.h"
#include "IQZJobsModel.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "StandInServer.h"
#include "WorldRoutes.h"

namespace qztest {
namespace {

// Each parent stands for one case: its children are fetched once by the
// model, so no two cases share a parent.
constexpr const char* kWorld = R"(<world>
  <profiles><profile id="P-FOLD" name="Folder"/><profile id="P-ART" name="Article"/></profiles>
  <filters/>
  <jobs>
    <job id="9100" name="All free" profile="P-FOLD" status="S1" statusName="Draft"/>
    <job id="9101" parent="9100" name="Story 9101" profile="P-ART" status="S1" statusName="Draft" file="a.icml">s</job>
    <job id="9102" parent="9100" name="Text 9102" profile="P-ART" status="S1" statusName="Draft" file="b.txt">t</job>
    <job id="9103" parent="9100" name="Story 9103" profile="P-ART" status="S1" statusName="Draft" file="c.icml">s</job>
    <job id="9200" name="One story held" profile="P-FOLD" status="S1" statusName="Draft"/>
    <job id="9201" parent="9200" name="Story 9201" profile="P-ART" status="S1" statusName="Draft" file="a.icml">s</job>
    <job id="9202" parent="9200" name="Story 9202" profile="P-ART" status="S1" statusName="Draft" file="b.icml">s</job>
    <job id="9300" name="Every child held" profile="P-FOLD" status="S1" statusName="Draft"/>
    <job id="9301" parent="9300" name="Story 9301" profile="P-ART" status="S1" statusName="Draft" file="a.icml">s</job>
    <job id="9302" parent="9300" name="Text 9302" profile="P-ART" status="S1" statusName="Draft" file="b.txt">t</job>
    <job id="9400" name="Taken since listed" profile="P-FOLD" status="S1" statusName="Draft"/>
    <job id="9401" parent="9400" name="Story 9401" profile="P-ART" status="S1" statusName="Draft" file="a.icml">s</job>
    <job id="9500" name="No children" profile="P-FOLD" status="S1" statusName="Draft"/>
    <job id="9600" name="Final children" profile="P-FOLD" status="S1" statusName="Draft"/>
    <job id="9601" parent="9600" name="Story 9601" profile="P-ART" status="S-final" statusName="Final" file="a.icml">s</job>
  </jobs>
</world>)";

class ChildJobQuestionsTest : public LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server, kWorld); });
    utils_->PostLoginProcess();
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
  }

  void HeldBy(const std::string& id, const std::string& holder) {
    server_->Jobs().Update(id, [&](qzserver::StoredJob& job) {
      job.checkedOutByID = holder;
      job.checkedOutByName = holder.empty() ? "" : "User " + holder;
    });
  }

  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(ChildJobQuestionsTest, TheServersChildrenDecideWhatCanBeCheckedOutWithTheirParent) {
  const struct {
    const char* what;
    const char* parent;
    std::vector<std::pair<std::string, std::string>> heldBefore;  // (child, holder) before the model lists them
    std::vector<std::pair<std::string, std::string>> heldAfter;   // (child, holder) once listed
    const char* child;                                            // the child asked about alone
    bool childCanBeCheckedOut;
    bool childrenCanBeCheckedOut;
    std::vector<std::string> inCopyChildren;
  } cases[] = {
      {"every child free", "9100", {}, {}, "9101", true, true, {"9101", "9103"}},
      {"one story held by another", "9200", {{"9201", "7"}}, {}, "9201", false, true, {"9202"}},
      {"every child held, one by the user", "9300", {{"9301", "7"}, {"9302", "1"}}, {}, "9302", false, false, {}},
      // The list still shows the child free: the child alone is asked of the
      // server; the parent's question and the stories go by the children the
      // model has loaded.
      {"taken by another since it was listed", "9400", {}, {{"9401", "7"}}, "9401", false, true, {"9401"}},
      {"no children", "9500", {}, {}, "9500", true, false, {}},
      {"a child in a status that allows no check-out", "9600", {}, {}, "9601", false, false, {}},
      {"a job nobody knows", "9999", {}, {}, "9999", false, false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [id, holder] : c.heldBefore) HeldBy(id, holder);
    const std::vector<std::string> listed = ToStrings(model_->GetInCopyChildJobsToCheckOut(PMString(c.parent)));
    for (const auto& [id, holder] : c.heldAfter) HeldBy(id, holder);

    EXPECT_EQ(listed, c.inCopyChildren);
    EXPECT_EQ(model_->CanCheckOutChildJob(PMString(c.child)) != 0, c.childCanBeCheckedOut);
    EXPECT_EQ(model_->CanCheckoutChildren(PMString(c.parent)) != 0, c.childrenCanBeCheckedOut);
  }
}

}  // namespace
}  // namespace qztest
