// Roads through the host's real window where a question stands between a
// person and their work: Return in the question before a check-out is
// cancelled, and a quit with an edited layout checked out (Ctrl+Q), answered
// Cancel, Save or Don't Save. After each, what the server and the disk hold.
#include "RealWindowRoad.h"

#include <QPushButton>

#include <chrono>

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class QuitAndQuestionRoadsTest : public RealWindowRoadTest {
 protected:
  // The dialog in front whose words hold `words`.
  static QDialog* Asking(const std::string& words) {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find(words) != std::string::npos) return dialog;
    return nullptr;
  }
  // The words of the button Return presses in `dialog`.
  static std::string DefaultButtonText(QDialog* dialog) {
    for (auto* button : dialog->findChildren<QPushButton*>())
      if (button->isDefault()) return button->text().remove('&').toStdString();
    return std::string();
  }
  // The job's working file on disk.
  std::filesystem::path WorkingPath() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
      if (entry.path().filename() == kFileName) return entry.path();
    return std::filesystem::path();
  }
  static bool FrontLayoutModified() {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    IDataBase* db = documents && documents->GetDocCount() > 0 ? documents->GetFrontDoc().GetDataBase() : nullptr;
    return db && db->IsModified();
  }
  // The question a quit or a close asks about an edited job document.
  static QDialog* SaveQuestion() { return FrontDialogWith(kQZUICloseWithoutSavingButtonWidgetID); }
  // The check-in box a quit offers for the jobs it leaves checked out.
  static QDialog* CheckInBox() { return FrontDialogWith(kQZUISaveOnExitListBoxWidgetID); }
  // The layout edited (a page added), not saved.
  void EditTheLayout() {
    ASSERT_TRUE(ChooseFromMenuBar("Layout", "Add Page"));
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 5000));
  }
  // Ctrl+Q in the window, with the steps that answer what it asks.
  void Quit(std::vector<Step> answers) {
    ASSERT_TRUE(Window());
    Window()->activateWindow();
    ASSERT_TRUE(RunUntil([this] { return Window()->isActiveWindow(); }, kKeyboardMs)) << "the window has the keyboard";
    Chain(std::move(answers));
    ASSERT_TRUE(Key(Qt::Key_Q, Qt::ControlModifier));
  }
};

// The layout checked out, edited and saved; Cancel Check-Out from its row
// asks first, and Return there keeps the check-out: the server still holds
// the job for the user and the disk the saved edit.
TEST_F(QuitAndQuestionRoadsTest, ReturnInTheCancelCheckOutQuestionKeepsTheCheckOutAndTheEdit) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_NO_FATAL_FAILURE(EditTheLayout());
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  const std::string saved = WorkingFile();
  ASSERT_NE(saved, kLayout) << "the edit is on disk";
  const size_t revisions = Stored().revisions.size();
  auto defaultButton = std::make_shared<std::string>();
  // (Return goes to the window in front: the question, once it has the keyboard.)
  ChooseFromRowMenu("Cancel Check-Out", {{"the question before the check-out is cancelled",
                                          [] { return Asking("will be lost") && Asking("will be lost")->isActiveWindow(); },
                                          [this, defaultButton] {
                                            *defaultButton = DefaultButtonText(Asking("will be lost"));
                                            Shot("1-asked");
                                            Key(Qt::Key_Return);
                                          }}});
  EXPECT_TRUE(RunUntil([] { return Pending().empty() && Asking("will be lost") == nullptr; }, 15000))
      << "Return answers the question: " << Titles(Dialogs()) << "; waiting for " << Pending();
  EXPECT_EQ(*defaultButton, "Keep Check-Out") << "the default keeps the work";
  EXPECT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the server still holds the job for the user";
  EXPECT_EQ(Stored().revisions.size(), revisions);
  EXPECT_EQ(DocCount(), 1) << "the layout stays open";
  EXPECT_EQ(WorkingFile(), saved) << "the saved edit stays on disk";
  EXPECT_TRUE(RowMarked(RowTexts())) << RowOfTheJob();
  Shot("2-kept");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The layout checked out and edited, not saved; a revert (the host's
// command, as a script runs it) asks first, and Return there keeps the
// edit: the layout stays open and edited, the file as it was.
TEST_F(QuitAndQuestionRoadsTest, ReturnInTheRevertQuestionKeepsTheEdit) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0 && !FrontLayoutModified(); }, 15000));
  const std::string bytes = WorkingFile();
  ASSERT_NO_FATAL_FAILURE(EditTheLayout());
  ASSERT_TRUE(FrontLayoutModified());
  auto defaultButton = std::make_shared<std::string>();
  auto refused = std::make_shared<bool>(false);
  // (Return goes to the window in front: the question, once it has the keyboard.)
  Chain({{"the question before the revert", [] { return Asking("Revert?") && Asking("Revert?")->isActiveWindow(); },
          [this, defaultButton] {
            *defaultButton = DefaultButtonText(Asking("Revert?"));
            Shot("1-asked");
            Key(Qt::Key_Return);
          }}});
  QTimer::singleShot(0, [refused] {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    *refused = HostCommands::Revert(documents->GetFrontDoc()) != kSuccess;
  });
  EXPECT_TRUE(RunUntil([refused] { return Pending().empty() && *refused; }, 15000))
      << "Return answers the question and the revert is refused; waiting for " << Pending();
  EXPECT_EQ(*defaultButton, "Cancel") << "the default keeps the work";
  EXPECT_EQ(DocCount(), 1);
  EXPECT_TRUE(FrontLayoutModified()) << "the edit stays in the layout";
  EXPECT_EQ(WorkingFile(), bytes) << "and nothing was written";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The layout checked out and edited, not saved. Ctrl+Q asks about it as a
// close does, Save the default: Cancel leaves the window, the document with
// its edit and the file on disk as they were (its bytes and its time). Asked
// again, Save writes the edit before the check-in box comes, and Keep
// Checked Out there quits with the server still holding the job.
TEST_F(QuitAndQuestionRoadsTest, AQuitAsksBeforeWritingAnEditedLayoutAndACancelWritesNothing) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  // The check-out is done writing its labels into the layout.
  ASSERT_TRUE(RunUntil([] { return CmdUtils::CountScheduledCmds() == 0 && !FrontLayoutModified(); }, 15000));
  const std::filesystem::path file = WorkingPath();
  ASSERT_FALSE(file.empty());
  // An old time on the file: a write at the quit would change it.
  const auto before = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  std::filesystem::last_write_time(file, before);
  const std::string bytes = qztest::ReadFile(file);
  ASSERT_NO_FATAL_FAILURE(EditTheLayout());

  auto defaultButton = std::make_shared<std::string>();
  ASSERT_NO_FATAL_FAILURE(Quit({{"the question about the edited layout", [] { return SaveQuestion() != nullptr; },
                                 [this, defaultButton] {
                                   *defaultButton = DefaultButtonText(SaveQuestion());
                                   for (const char* offered : {"Save", "Don't Save", "Cancel"})
                                     EXPECT_TRUE(Button(SaveQuestion(), offered)) << "the question offers " << offered;
                                   Shot("1-asked");
                                   ASSERT_TRUE(Click(Button(SaveQuestion(), "Cancel")));
                                 }}}));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_EQ(*defaultButton, "Save") << "Return keeps the work";
  EXPECT_TRUE(Window() && Window()->isVisible()) << "Cancel keeps the window";
  EXPECT_FALSE(HostCommands::HasQuit());
  EXPECT_EQ(DocCount(), 1) << "and the layout, with its edit";
  EXPECT_EQ(qztest::ReadFile(file), bytes) << "a cancelled quit writes nothing";
  EXPECT_EQ(std::filesystem::last_write_time(file), before) << "a cancelled quit writes nothing";
  EXPECT_EQ(Stored().checkedOutByName, kUserName);
  Shot("2-cancelled");

  auto onDiskAtTheBox = std::make_shared<std::string>();
  ASSERT_NO_FATAL_FAILURE(Quit({{"the question about the edited layout", [] { return SaveQuestion() != nullptr; },
                                 [this] {
                                   Shot("3-asked-again");
                                   ASSERT_TRUE(Click(Button(SaveQuestion(), "Save")));
                                 }},
                                {"the check-in box", [] { return CheckInBox() != nullptr; },
                                 [this, file, onDiskAtTheBox] {
                                   *onDiskAtTheBox = qztest::ReadFile(file);
                                   Shot("4-check-in-box");
                                   ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, CheckInBox())));
                                 }}}));
  EXPECT_TRUE(RunUntil([this] { return Pending().empty() && !Window(); }, 15000))
      << "Keep Checked Out quits; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_TRUE(HostCommands::HasQuit());
  EXPECT_NE(*onDiskAtTheBox, bytes) << "Save wrote the edit before the check-in box came";
  EXPECT_EQ(WorkingFile(), *onDiskAtTheBox) << "kept where the next start finds it";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "kept checked out";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A layout saved once with an edit, edited again, and quit with Don't Save:
// the file stays as last saved, nothing is offered for check-in (it would
// write the edit the person dropped) and the server still holds the job.
TEST_F(QuitAndQuestionRoadsTest, DontSaveAtAQuitLeavesTheLastSavedFileAndTheCheckOut) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_NO_FATAL_FAILURE(EditTheLayout());
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  const std::string saved = WorkingFile();
  ASSERT_NE(saved, kLayout) << "the first edit is on disk";
  ASSERT_NO_FATAL_FAILURE(EditTheLayout());
  const size_t revisions = Stored().revisions.size();

  ASSERT_NO_FATAL_FAILURE(Quit({{"the question about the edited layout", [] { return SaveQuestion() != nullptr; },
                                 [this] {
                                   Shot("1-asked");
                                   ASSERT_TRUE(Click(Button(SaveQuestion(), "Don't Save")));
                                 }}}));
  EXPECT_TRUE(RunUntil([this] { return Pending().empty() && !Window(); }, 15000))
      << "Don't Save quits; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_TRUE(HostCommands::HasQuit());
  EXPECT_EQ(WorkingFile(), saved) << "the file as last saved";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the check-out stays";
  EXPECT_EQ(Stored().revisions.size(), revisions) << "nothing checked in";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
