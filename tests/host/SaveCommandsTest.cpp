// The host's save and save-as commands, run from the command queue.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostSaveCommands.h"
#include "IBoolData.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"
#include "IUIDData.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace save_commands_test {

namespace {

namespace fs = std::filesystem;

// A boss carrying a document reference, as a command's data does.
constexpr ClassID kDocRefBoss{0x7F3101};
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable("SaveCommandsTest", {{kDocRefBoss, "kDocRefBoss", {{IID_IUIDDATA, kUIDDataImpl}}}});
  return true;
}();

class SaveCommandsTest : public qztest::SessionTest {
 protected:
  SaveCommandsTest() {
    doc_ = list_->NewDoc("Layout.indd");
    file_ = IDFile((documents_.path() / "Layout.indd").string());
  }
  ~SaveCommandsTest() override { CmdUtils::ProcessScheduledCmds(); }

  InterfacePtr<ICommand> SaveAs(const UIDRef& doc, const IDFile& file) {
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kSaveAsDocCmdBoss));
    InterfacePtr<ISysFileData> target(command.get(), IID_ISYSFILEDATA);
    InterfacePtr<IUIFlagData> flags(command.get(), IID_IUIFLAGDATA);
    InterfacePtr<IBoolData> flag(command.get(), IID_IBOOLDATA);
    EXPECT_TRUE(command && target && flags && flag);
    command->SetItemList(UIDList(doc));
    target->Set(file);
    return command;
  }
  // A new document, where the allocator allows at the address of `closed`:
  // documents are opened (and kept, so that each takes a new block) until one
  // lands on the freed block or the tries run out.
  UIDRef OpenInPlaceOf(const IDataBase* closed) {
    UIDRef next;
    for (int tries = 0; tries < 64 && next.GetDataBase() != closed; ++tries) next = list_->NewDoc("Other.indd");
    return next;
  }
  void Label(const UIDRef& doc, const char* value) {
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    labels->SetTag(PMString("k"), PMString(value));
  }

  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
  UIDRef doc_;
  IDFile file_;
};

TEST_F(SaveCommandsTest, AScheduledSaveWritesTheDocumentWhenTheQueueRuns) {
  InterfacePtr<ICommand> saveAs = SaveAs(doc_, file_);
  ASSERT_EQ(CmdUtils::ScheduleCommand(saveAs.get()), kSuccess);
  EXPECT_FALSE(fs::exists(file_.GetPath())) << "nothing written before the queue runs";
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(saveAs->GetCommandState(), ICommand::kDone);
  ASSERT_TRUE(fs::exists(file_.GetPath()));
  EXPECT_EQ(doc_.GetDataBase()->GetSysFile(), file_);

  // A change whose modified state was cleared before the queue ran is saved
  // all the same.
  Label(doc_, "changed");
  InterfacePtr<ICommand> save(HostSaveCommands::CreateSaveCommand(doc_, K2::kSuppressUI));
  ASSERT_TRUE(save);
  ASSERT_EQ(CmdUtils::ScheduleCommand(save.get()), kSuccess);
  doc_.GetDataBase()->SetModified(kFalse);
  EXPECT_EQ(qztest::ReadFile(file_.GetPath()).find("changed"), std::string::npos);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(save->GetCommandState(), ICommand::kDone);
  EXPECT_NE(qztest::ReadFile(file_.GetPath()).find("changed"), std::string::npos);
  EXPECT_FALSE(doc_.GetDataBase()->IsModified());
}

// A save whose document is gone, or cannot be written over its file, fails
// as a command and changes nothing.
TEST_F(SaveCommandsTest, ASaveThatCannotBeDoneFailsWithoutWriting) {
  EXPECT_FALSE(HostSaveCommands::CreateSaveCommand(kInvalidUIDRef, K2::kSuppressUI));

  // Never saved: a save in place has no file to write.
  InterfacePtr<ICommand> unsaved(HostSaveCommands::CreateSaveCommand(doc_, K2::kSuppressUI));
  ASSERT_TRUE(unsaved);
  doc_.GetDataBase()->SetModified(kFalse);
  EXPECT_NE(CmdUtils::ProcessCommand(unsaved.get()), kSuccess);
  EXPECT_FALSE(doc_.GetDataBase()->IsModified()) << "the modified state is as it was";

  // Closed before the queue ran.
  InterfacePtr<ICommand> saveAs = SaveAs(doc_, file_);
  InterfacePtr<ICommand> save(HostSaveCommands::CreateSaveCommand(doc_, K2::kSuppressUI));
  ASSERT_EQ(CmdUtils::ScheduleCommand(saveAs.get()), kSuccess);
  ASSERT_EQ(CmdUtils::ScheduleCommand(save.get()), kSuccess);
  ASSERT_EQ(list_->CloseDoc(doc_), kSuccess);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(saveAs->GetCommandState(), ICommand::kDoneWithError);
  EXPECT_EQ(save->GetCommandState(), ICommand::kDoneWithError);
  EXPECT_FALSE(fs::exists(file_.GetPath()));
}

// A save scheduled for a document that closes before the queue runs fails
// and writes nothing, even when the document opened next got the closed
// one's database address: the command must not save that other document.
TEST_F(SaveCommandsTest, AScheduledSaveOfAClosedDocumentLeavesTheNextDocumentAlone) {
  InterfacePtr<ICommand> first = SaveAs(doc_, file_);
  ASSERT_EQ(CmdUtils::ProcessCommand(first.get()), kSuccess);
  const std::string savedBytes = qztest::ReadFile(file_.GetPath());
  IDataBase* const closedDb = doc_.GetDataBase();

  InterfacePtr<ICommand> save(HostSaveCommands::CreateSaveCommand(doc_, K2::kSuppressUI));
  ASSERT_TRUE(save);
  ASSERT_EQ(CmdUtils::ScheduleCommand(save.get()), kSuccess);
  ASSERT_EQ(list_->CloseDoc(doc_), kSuccess);

  const UIDRef next = OpenInPlaceOf(closedDb);
  const IDFile otherFile((documents_.path() / "Other.indd").string());
  InterfacePtr<ICommand> saveOther = SaveAs(next, otherFile);
  ASSERT_EQ(CmdUtils::ProcessCommand(saveOther.get()), kSuccess);
  Label(next, "unsaved change");
  ASSERT_TRUE(next.GetDataBase()->IsModified());

  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(save->GetCommandState(), ICommand::kDoneWithError);
  EXPECT_TRUE(next.GetDataBase()->IsModified()) << "the other document was saved";
  EXPECT_EQ(qztest::ReadFile(otherFile.GetPath()).find("unsaved change"), std::string::npos);
  EXPECT_EQ(qztest::ReadFile(file_.GetPath()), savedBytes);
}

// The document a command carries in its data (as the model's close and save
// commands do) reads as none once that document closed, whatever document
// opened in its place; an open one reads as set.
TEST_F(SaveCommandsTest, ADocumentCarriedInACommandsDataGoesWithTheDocument) {
  InterfacePtr<IUIDData> carried(CreateObject2<IUIDData>(kDocRefBoss, IID_IUIDDATA));
  ASSERT_TRUE(carried);
  carried->Set(doc_);
  EXPECT_EQ(carried->GetRef(), doc_);
  IDataBase* const closedDb = doc_.GetDataBase();
  ASSERT_EQ(list_->CloseDoc(doc_), kSuccess);
  const UIDRef next = OpenInPlaceOf(closedDb);
  EXPECT_EQ(carried->GetRef(), kInvalidUIDRef);
  EXPECT_EQ(carried->GetItemDataBase(), nullptr);

  carried->Set(next.GetDataBase(), next.GetUID());
  EXPECT_EQ(carried->GetRef(), next);
  EXPECT_EQ(carried->Get(), next.GetUID());
}

}  // namespace

}  // namespace save_commands_test
