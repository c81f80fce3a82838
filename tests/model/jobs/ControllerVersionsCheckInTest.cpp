// The controller's version restore, revert, check-in and saved details: what
// reaches the model of its own boss, and what a boss without a model answers.
// Versions come from the stand-in server over loopback.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentModel.h"
#include "IQZJobsController.h"
#include "JobRoutes.h"
#include "ModelTestSupport.h"
#include "StandInServer.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace controller_versions_check_in_test {

namespace {

constexpr ClassID kBareControllerBoss{0x7F5073};
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "ControllerVersionsCheckInTest",
      {{kBareControllerBoss, "kBareControllerBoss", {{IID_IQZJOBSCONTROLLER, kQZMJobsControllerImpl}}}});
  return true;
}();

class ControllerVersionsCheckInTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  ControllerVersionsCheckInTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override { LogInToNewServer(); }

  static InterfacePtr<IQZJobsController> ControllerOn(ClassID boss) {
    return InterfacePtr<IQZJobsController>(
        static_cast<IQZJobsController*>(::CreateObject(boss, IID_IQZJOBSCONTROLLER)));
  }

  int LogLinesOf(const std::string& classAndMethod) const {
    int count = 0;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      count += line.find(classAndMethod) != std::string::npos;
    return count;
  }
};

TEST_F(ControllerVersionsCheckInTest, RevertingRestoresTheSecondVersionTheServerLists) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kQZMJobsModelBoss);
  ASSERT_TRUE(controller);
  // The world's H21 is at revision 2: the restore of the first makes the third.
  const std::string reply = controller->RevertToPrevious("H21").GetUTF8String();
  EXPECT_NE(reply.find("<revisionNumber>3</revisionNumber>"), std::string::npos) << reply;
  EXPECT_EQ(LogLinesOf("17CQZJobsController - RevertToPrevious"), 1);
  EXPECT_EQ(LogLinesOf("17CQZJobsController - RestoreToVersion"), 1) << "two versions listed: the older is restored";
  int restores = 0;
  for (const auto& request : server_->Requests())
    if (request.path == "/home/rest/job/restoreToVersion.xml") {
      ++restores;
      EXPECT_EQ(request.FormValue("versionName"), "1 Homepage Banner");
    }
  EXPECT_EQ(restores, 1) << "and the request reached the server through the model";
}

TEST_F(ControllerVersionsCheckInTest, WithoutTwoVersionsNothingIsRestored) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kQZMJobsModelBoss);
  EXPECT_EQ(controller->RevertToPrevious("unknown").GetUTF8String(), "") << "a failed reply lists none";

  qzserver::Fault oneVersion;
  oneVersion.status = 200;
  oneVersion.body =
      "<ServerResponse><success>true</success><resultList><versionInfoTO><name>v1</name>"
      "<versionName>1 H21</versionName></versionInfoTO></resultList></ServerResponse>";
  server_->SetFault(qzserver::kJobVersionsPath, oneVersion);
  EXPECT_EQ(controller->RevertToPrevious("H21").GetUTF8String(), "");

  EXPECT_EQ(LogLinesOf("17CQZJobsController - RevertToPrevious"), 2);
  EXPECT_EQ(LogLinesOf("17CQZJobsController - RestoreToVersion"), 0);
}

// Without a model nothing was checked in or saved, and the answers say so.
TEST_F(ControllerVersionsCheckInTest, WithoutAModelCheckInAndSavingAnswerFalseAndStillLog) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kBareControllerBoss);
  ASSERT_TRUE(controller);
  CQZMCreateOrUpdateJobData data;
  EXPECT_FALSE(controller->CheckIn(data));
  EXPECT_FALSE(controller->SaveJobDetails(data, 0));
  EXPECT_EQ(controller->RestoreToVersion("77", "1 77").GetUTF8String(), "");
  K2Vector<PMString> ids;
  ids.push_back("77");
  controller->CheckIn(ids);
  EXPECT_EQ(LogLinesOf("17CQZJobsController - CheckIn"), 2);
  EXPECT_EQ(LogLinesOf("17CQZJobsController - SaveJobDetails"), 1);
  EXPECT_EQ(LogLinesOf("17CQZJobsController - RestoreToVersion"), 1);
}

TEST_F(ControllerVersionsCheckInTest, WithAModelCheckInAndSavingPassTheModelsAnswerOn) {
  InterfacePtr<IQZJobsController> controller = ControllerOn(kQZMJobsModelBoss);
  CQZMCreateOrUpdateJobData data;
  EXPECT_FALSE(controller->CheckIn(data)) << "the model did not start it";
  EXPECT_TRUE(controller->SaveJobDetails(data, 0)) << "a record without jobs leaves nothing unsaved";
  EXPECT_EQ(LogLinesOf("12CQZJobsModel - CheckIn"), 1);
  EXPECT_EQ(LogLinesOf("12CQZJobsModel - SaveJobDetails"), 1);
}

// The count names the versions saved or being saved, not the jobs asked
// for: a save-version that did not start saved none.
TEST_F(ControllerVersionsCheckInTest, SavingVersionsCountsOnlyWhatWasSaved) {
  const struct {
    const char* what;
    ClassID boss;
  } cases[] = {{"a model whose save-version does not run", kQZMJobsModelBoss}, {"no model", kBareControllerBoss}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InterfacePtr<IQZJobsController> controller = ControllerOn(c.boss);
    ASSERT_TRUE(controller);
    const int before = LogLinesOf("17CQZJobsController - SaveVersion : nSaveVersionJobsCount : 0");
    EXPECT_EQ(controller->SaveVersion(qztest::IDList({"H21", "H1"}), -1, kTrue), 0);
    EXPECT_EQ(LogLinesOf("17CQZJobsController - SaveVersion : nSaveVersionJobsCount : 0") - before, 1);
  }
}

}  // namespace

}  // namespace controller_versions_check_in_test
