// A person's close and quit never lose unsaved changes without a question:
// File > Close and File > Quit ask Save / Don't Save / Cancel about each
// modified document, a cancel keeps the document (and stops the quit), a
// save of a document without a file asks where; a program's close asks
// nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostAlerts.h"
#include "HostCommands.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace save_on_close_test {

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class SaveOnCloseTest : public qztest::SessionTest {
 protected:
  SaveOnCloseTest() {
    HostShell::InstallFileMenu();
    HostAlerts::Reset();
  }
  ~SaveOnCloseTest() override {
    HostAlerts::Reset();
    HostCommands::SetQuitHandler(nullptr);
  }

  // A document saved to its own file, then changed (a label the file does
  // not have yet).
  UIDRef ModifiedDocWithFile(const char* name) {
    const UIDRef doc = list_->NewDoc(name);
    InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
    EXPECT_EQ(files->SaveAs(doc, IDFile(Path(name)), 0), kSuccess);
    Change(doc);
    return doc;
  }
  void Change(const UIDRef& doc) {
    InstantiateInterface<IScriptLabel>(doc)->SetTag(PMString("edit"), PMString("the-unsaved-edit"));
    ASSERT_TRUE(doc.GetDataBase()->IsModified());
  }
  std::string Path(const char* name) const { return (documents_.path() / name).string(); }
  bool IsOpen(const UIDRef& doc) const {
    for (int32 i = 0; i < list_->GetDocCount(); ++i)
      if (list_->GetNthDoc(i) == doc) return true;
    return false;
  }
  // The save questions asked, by the document each names.
  static std::vector<std::string> Asked() {
    std::vector<std::string> asked;
    for (const HostAlerts::Record& r : HostAlerts::GetRecord()) {
      EXPECT_EQ(r.buttons.size(), 3u);
      if (r.buttons.size() != 3) continue;
      EXPECT_EQ(r.buttons[0].GetUTF8String(), "Save");
      EXPECT_EQ(r.buttons[1].GetUTF8String(), "Don't Save");
      EXPECT_EQ(r.buttons[2].GetUTF8String(), "Cancel");
      const std::string message = r.message.GetUTF8String();
      const auto open = message.find('"');
      asked.push_back(message.substr(open + 1, message.find('"', open + 1) - open - 1));
    }
    return asked;
  }
  static void Answer(int32 button) { HostAlerts::QueueAnswer({button, {}}); }

  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
};

TEST_F(SaveOnCloseTest, FileCloseOfAModifiedDocumentDoesWhatTheAnswerSays) {
  const struct Case {
    const char* name;
    int32 answer;
    bool closed;
    bool editOnDisk;
  } cases[] = {
      {"Save.indd", HostShell::kSaveChangesSave, true, true},
      {"DontSave.indd", HostShell::kSaveChangesDontSave, true, false},
      {"Cancel.indd", HostShell::kSaveChangesCancel, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::ClearRecord();
    const UIDRef doc = ModifiedDocWithFile(c.name);
    Answer(c.answer);
    ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
    EXPECT_EQ(Asked(), std::vector<std::string>{c.name});
    EXPECT_EQ(IsOpen(doc), !c.closed);
    EXPECT_EQ(ReadFile(Path(c.name)).find("the-unsaved-edit") != std::string::npos, c.editOnDisk);
    if (!c.closed) {
      EXPECT_TRUE(doc.GetDataBase()->IsModified()) << "the edit is kept, unsaved";
    }
  }
}

// Save of a document that never had a file asks where; a cancel there is a
// cancel of the close.
TEST_F(SaveOnCloseTest, SavingADocumentWithoutAFileAsksWhereAndItsCancelKeepsTheDocumentOpen) {
  const UIDRef doc = list_->NewDoc("Untitled.indd");
  Change(doc);
  Answer(HostShell::kSaveChangesSave);
  HostShell::QueueChosenFile("");
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
  EXPECT_TRUE(IsOpen(doc));
  EXPECT_TRUE(doc.GetDataBase()->IsModified());

  Answer(HostShell::kSaveChangesSave);
  HostShell::QueueChosenFile(Path("Chosen.indd"));
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
  EXPECT_FALSE(IsOpen(doc));
  EXPECT_NE(ReadFile(Path("Chosen.indd")).find("the-unsaved-edit"), std::string::npos);
  EXPECT_EQ(Asked(), (std::vector<std::string>{"Untitled.indd", "Untitled.indd"}));
}

TEST_F(SaveOnCloseTest, NoQuestionForAnUnmodifiedDocumentNorForAProgramsClose) {
  const UIDRef plain = list_->NewDoc("Plain.indd");
  ASSERT_FALSE(plain.GetDataBase()->IsModified());
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
  EXPECT_FALSE(IsOpen(plain));

  const UIDRef doc = ModifiedDocWithFile("Program.indd");
  EXPECT_EQ(HostCommands::CloseDocument(doc), kSuccess);
  EXPECT_FALSE(IsOpen(doc));
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
}

// The quit asks about each modified document as it closes it; a cancel stops
// the quit with the documents not yet closed still open, and the next quit
// asks only about those.
TEST_F(SaveOnCloseTest, QuitAsksAboutEachModifiedDocumentAndACancelStopsIt) {
  bool quitHandled = false;
  HostCommands::SetQuitHandler([&] { quitHandled = true; });
  const UIDRef first = ModifiedDocWithFile("First.indd");
  list_->NewDoc("Clean.indd");
  const UIDRef last = ModifiedDocWithFile("Last.indd");
  list_->SetFrontDoc(first);
  Answer(HostShell::kSaveChangesDontSave);
  Answer(HostShell::kSaveChangesCancel);
  ASSERT_TRUE(HostUIUser::Quit());
  CmdUtils::ProcessScheduledCmds();
  EXPECT_FALSE(HostCommands::HasQuit());
  EXPECT_FALSE(quitHandled);
  EXPECT_FALSE(IsOpen(first));
  EXPECT_EQ(Asked(), (std::vector<std::string>{"First.indd", "Last.indd"}))
      << "the unmodified document is not asked about";
  EXPECT_TRUE(IsOpen(last));

  HostAlerts::ClearRecord();
  Answer(HostShell::kSaveChangesSave);
  ASSERT_TRUE(HostUIUser::Quit());
  CmdUtils::ProcessScheduledCmds();
  EXPECT_TRUE(HostCommands::HasQuit());
  EXPECT_TRUE(quitHandled);
  EXPECT_EQ(Asked(), std::vector<std::string>{"Last.indd"});
  EXPECT_EQ(list_->GetDocCount(), 0);
  EXPECT_NE(ReadFile(Path("Last.indd")).find("the-unsaved-edit"), std::string::npos);
  EXPECT_EQ(ReadFile(Path("First.indd")).find("the-unsaved-edit"), std::string::npos);
}

}  // namespace
}  // namespace save_on_close_test
