// Roads through the host's real window where the copy on this computer
// holds changes the server never saw: edits saved at this computer while
// the job was checked out, and another computer of the same user checked a
// later revision in meanwhile; and edits saved after a check-in, found by
// the next check-out. Each time the edits are kept, and the person is told
// that they hold changes not checked in, on which revision they were made,
// where they are kept and which revision the server now holds.
#include "RealWindowRoad.h"

#include "JobRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class EditedCopyRoadsTest : public RealWindowRoadTest {
 protected:
  // The message in front whose words hold `words`.
  static QDialog* Told(const std::string& words) {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find(words) != std::string::npos) return dialog;
    return nullptr;
  }
  // The row's Check Out, with the message about the kept changes read and
  // answered: its words. The layout opens.
  std::string CheckOutToldOfKeptChanges(const std::string& step) {
    auto told = std::make_shared<std::string>();
    ChooseFromRowMenu("Check Out", {{"the person is told where the changes are kept",
                                     [] { return Told("never checked in") != nullptr; },
                                     [this, told, step] {
                                       QDialog* dialog = Told("never checked in");
                                       *told = Read(DialogText(dialog));
                                       Shot(step);
                                       ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, dialog)));
                                     }}});
    EXPECT_TRUE(RunUntil([told] { return !told->empty() && DocCount() == 1 && Pending().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    return *told;
  }
  // The words as a person reads them: the message lets a long path break
  // at its separators with zero-width spaces, which show as nothing.
  static std::string Read(std::string text) {
    const std::string zeroWidthSpace = "\u200B";
    for (size_t at = text.find(zeroWidthSpace); at != std::string::npos; at = text.find(zeroWidthSpace, at))
      text.erase(at, zeroWidthSpace.size());
    return text;
  }
  // The file the words say the changes are kept in ("... kept in "PATH".").
  static std::filesystem::path KeptIn(const std::string& told) {
    const std::string opening = "kept in \"";
    const size_t at = told.find(opening);
    if (at == std::string::npos) return std::filesystem::path();
    const size_t from = at + opening.size();
    const size_t to = told.find('"', from);
    return to == std::string::npos ? std::filesystem::path() : std::filesystem::path(told.substr(from, to - from));
  }
  // The person quits with Ctrl+Q and answers the quit's check-in box with
  // Keep Checked Out; the window goes.
  void QuitKeepingItCheckedOut() {
    ASSERT_TRUE(Window());
    Window()->activateWindow();
    ASSERT_TRUE(RunUntil([this] { return Window()->isActiveWindow(); }, kKeyboardMs)) << "the window has the keyboard";
    const auto box = [] { return FrontDialogWith(kQZUISaveOnExitListBoxWidgetID); };
    Chain({{"the quit's check-in box", [box] { return box() != nullptr; },
            [this, box] {
              Shot("2-quit-box");
              ASSERT_TRUE(Click(Button(box(), "Keep Checked Out")));
            }}});
    ASSERT_TRUE(Key(Qt::Key_Q, Qt::ControlModifier));
    ASSERT_TRUE(RunUntil([this] { return Pending().empty() && !Window(); }))
        << "Keep Checked Out quits; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_TRUE(HostCommands::HasQuit());
    CloseWindow();
  }
  // The job's working file in the work tree (not a copy kept aside).
  std::filesystem::path WorkingPath() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
      if (entry.path().filename() == kFileName && entry.path().string().find("/work/") != std::string::npos)
        return entry.path();
    return std::filesystem::path();
  }
};

// The layout with a grey of its own: the revision another computer made.
int EditedCopyCount(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
  return count;
}

std::string OtherDesksLayout() {
  std::string layout = kLayout;
  const std::string grey = "grey=\"200\"";
  layout.replace(layout.find(grey), grey.size(), "grey=\"118\"");
  return layout;
}

// This computer checks the layout out at revision 1, adds a page, saves and
// quits with Ctrl+Q, answering Keep Checked Out. The same user's other computer checks
// revision 2 in from its own copy. Checked out here again, the edited copy
// is kept aside and told as changes never checked in, made on revision 1,
// not as an older copy; revision 2 opens.
TEST_F(EditedCopyRoadsTest, ChangesSavedHereAreToldAsSuchAfterAnotherComputerCheckedIn) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  ASSERT_TRUE(ChooseFromMenuBar("Layout", "Add Page"));
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  const std::string edited = WorkingFile();
  ASSERT_NE(edited, kLayout) << "the page added is saved";
  ASSERT_NO_FATAL_FAILURE(QuitKeepingItCheckedOut());
  EXPECT_EQ(WorkingFile(), edited) << "the quit leaves the saved edit on disk";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "kept checked out";
  EXPECT_EQ(Stored().revisions.size(), 1u) << "nothing checked in";
  // The host's process ends with the quit; the next start is a new one.
  EndSession();
  BeginSession();
  ASSERT_NO_FATAL_FAILURE(StartHost());

  // The other computer: revision 2 checked in, the job free again.
  server_->Jobs().AddRevision(kJobID, kFileName, OtherDesksLayout(), 1767225600000LL + 3600000LL, std::string(), "2");
  server_->Jobs().Update(kJobID, [](qzserver::StoredJob& job) {
    job.checkedOutByID.clear();
    job.checkedOutByName.clear();
  });

  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in again"));
  const std::string told = CheckOutToldOfKeptChanges("2-told");
  EXPECT_NE(told.find("holds changes that were never checked in, made on revision 1"), std::string::npos) << told;
  EXPECT_NE(told.find("The server now holds revision 2"), std::string::npos) << told;
  EXPECT_EQ(told.find("older"), std::string::npos) << told;
  const std::filesystem::path kept = KeptIn(told);
  ASSERT_FALSE(kept.empty()) << told;
  EXPECT_EQ(qztest::ReadFile(kept), edited) << "the changes are where the words say: " << told;
  EXPECT_EQ(kept.filename().string(), "harbour front (revision 1).indd");
  // Revision 2 (its frame's grey, its one page), as it opened: the plug-in
  // may have written its labels into it since (a save of its own, at once).
  const std::string working = qztest::ReadFile(WorkingPath());
  EXPECT_NE(working.find("grey=\"118\""), std::string::npos) << "revision 2 is the working file: " << working;
  EXPECT_EQ(EditedCopyCount(working, "<page "), 1) << "revision 2 is the working file: " << working;
  const qzserver::StoredJob stored = Stored();
  EXPECT_EQ(stored.revisions.size(), 2u);
  EXPECT_EQ(stored.revisions.back().bytes, OtherDesksLayout());
  EXPECT_EQ(stored.checkedOutByName, kUserName);
  Shot("3-opened");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The layout checked out, a page added and checked in as revision 2; then
// the working file is changed and saved again (by another program: the job
// is no longer checked out here). The next check-out moves those changes
// beside the working file and says where, made on revision 2, which the
// server still holds.
TEST_F(EditedCopyRoadsTest, ChangesSavedAfterACheckInAreMovedAsideAndTold) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  ASSERT_TRUE(ChooseFromMenuBar("Layout", "Add Page"));
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  CheckIn("2-checked-in", false, QString());
  const std::string checkedIn = Stored().revisions.back().bytes;
  const std::filesystem::path working = WorkingPath();
  ASSERT_FALSE(working.empty());
  ASSERT_EQ(qztest::ReadFile(working), checkedIn);
  std::string afterwards = checkedIn;
  const std::string grey = "grey=\"200\"";
  ASSERT_NE(afterwards.find(grey), std::string::npos);
  afterwards.replace(afterwards.find(grey), grey.size(), "grey=\"140\"");
  qztest::WriteFile(working, afterwards);

  const std::string told = CheckOutToldOfKeptChanges("3-told");
  EXPECT_NE(told.find("holds changes that were never checked in, made on revision 2"), std::string::npos) << told;
  EXPECT_NE(told.find("The server now holds revision 2"), std::string::npos) << told;
  const std::filesystem::path kept = KeptIn(told);
  ASSERT_FALSE(kept.empty()) << told;
  EXPECT_EQ(kept.filename().string(), "harbour front_LocalCopy.indd");
  EXPECT_EQ(qztest::ReadFile(kept), afterwards) << "the changes are where the words say: " << told;
  EXPECT_EQ(qztest::ReadFile(working), checkedIn) << "the working file is revision 2 again";
  const qzserver::StoredJob stored = Stored();
  EXPECT_EQ(stored.revisions.size(), 2u);
  EXPECT_EQ(stored.revisions.back().bytes, checkedIn);
  EXPECT_EQ(stored.checkedOutByName, kUserName);
  Shot("4-opened");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
