// A job's document withdrawn into an unmanaged copy beside its working
// file: the copy's name, its opening through the UI, its labels, and a
// failed opening. Real files in the work tree.
#include <algorithm>
#include <filesystem>
#include <string>

#include "BroadcastRecorder.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "IStringData.h"
#include "QZMWithdrawIDs.h"
#include "QZUIDialogRsrcIDs.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class WithdrawDocumentTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobList({"501"}, {"601"});
    WriteFiles();
    HostAlerts::Reset();
    HostStrings::AddTranslation("0x1a4f00kWithdrawnSuffix", "_withdrawn");
  }
  void TearDown() override {
    qztest::TestUI().opensWithdrawnCopies = kFalse;
    HostAlerts::Reset();
    StoryJobTest::TearDown();
  }

  // Withdraws the layout's document; `withJob` false as the check on open
  // asks for it, knowing only the document (no job's work file).
  void Withdraw(bool withJob = true) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kQZMWithdrawDocumentCmdBoss));
    ASSERT_TRUE(cmd);
    const PMString work(LayoutFile("501").c_str());
    InterfacePtr<IStringData>(cmd, IID_IQZMWITHDRAWDOCPATHDATA)->Set(work);
    InterfacePtr<IStringData>(cmd, IID_IQZMWITHDRAWWORKFILEDATA)->Set(withJob ? work : PMString());
    cmd->SetUndoability(ICommand::kRegularUndo);
    CmdUtils::ProcessCommand(cmd);
  }

  std::string WithdrawnPath() {
    return U8(InterfacePtr<IStringData>(qztest::WorkspaceData<IStringData>(IID_IQZMWITHDRAWNDOCPATH))->Get());
  }
  fs::path Beside(const std::string& name) { return fs::path(LayoutFile("501")).parent_path() / name; }
};

TEST_F(WithdrawDocumentTest, TheCopyTakesTheNextFreeNameAndOpensUnmanaged) {
  qztest::WriteFile(Beside("501_withdrawn.indd"), "older");
  qztest::WriteFile(Beside("501_withdrawn-1.indd"), "older");
  qztest::TestUI().opensWithdrawnCopies = kTrue;
  qztest::BroadcastRecorder broadcasts;

  Withdraw();
  qztest::BroadcastRecorder::Drain();

  const fs::path copy = Beside("501_withdrawn-2.indd");
  ASSERT_TRUE(fs::exists(copy));
  EXPECT_EQ(qztest::ReadFile(Beside("501_withdrawn.indd")), "older");
  const UIDRef doc = documents_list_->FindDoc(IDFile(copy.string()));
  ASSERT_TRUE(doc.GetDataBase());
  EXPECT_EQ(U8(InstantiateInterface<IScriptLabel>(doc)->GetTag("com.corvash.quzara.jobid")), "");
  EXPECT_FALSE(doc.GetDataBase()->IsModified()) << "saved as cleaned";
  EXPECT_NE(qztest::ReadFile(LayoutFile("501")).find("value=\"501\""), std::string::npos) << "the working file keeps its job";
  EXPECT_EQ(WithdrawnPath(), "");
  const auto delivered = broadcasts.Delivered();
  EXPECT_TRUE(std::any_of(delivered.begin(), delivered.end(),
                          [](const auto& d) { return d.messageID == kQZMDocumentWithdrawnMsg; }));
}

TEST_F(WithdrawDocumentTest, AFailedOpeningIsToldAndKeepsTheCopysPath) {
  Withdraw();
  CmdUtils::ProcessScheduledCmds();

  EXPECT_TRUE(fs::exists(Beside("501_withdrawn.indd")));
  EXPECT_EQ(WithdrawnPath(), Beside("501_withdrawn.indd").string());
  const auto shown = HostAlerts::GetRecord();
  EXPECT_TRUE(std::any_of(shown.begin(), shown.end(), [](const HostAlerts::Record& r) { return r.dialogID == kQZUIMessageDialogRsrcID; }));
  EXPECT_EQ(documents_list_->GetDocCount(), 0);
}

// Without the job's work file the copy is named after the document's file,
// beside it, and never lands in the current folder.
TEST_F(WithdrawDocumentTest, WithoutTheJobsWorkFileTheCopyGoesBesideTheDocument) {
  const std::string before = qztest::ReadFile(LayoutFile("501"));

  Withdraw(false);
  CmdUtils::ProcessScheduledCmds();

  ASSERT_TRUE(fs::exists(Beside("501_withdrawn.indd")));
  EXPECT_EQ(qztest::ReadFile(Beside("501_withdrawn.indd")), before);
  EXPECT_EQ(WithdrawnPath(), Beside("501_withdrawn.indd").string());
}

}  // namespace
