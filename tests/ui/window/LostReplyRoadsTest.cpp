// The window's writes whose answer is lost after the server acted (a
// gateway's page or a cut connection came back in its place): the person is
// told no failure, the list shows what the server holds, and the server
// holds the change once. And a write that never reached the server: told
// in plain words that it was not made, and nothing changed.
#include "FaultSchedule.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// The new name and password the roads give.
constexpr const char* kNewFileBase = "harbour front final";
constexpr const char* kNewFile = "harbour front final.indd";
constexpr const char* kNewPassword = "Harbour-Pass2";
constexpr const char* kCopy = "Copy of Harbour Front";

class LostReplyRoadsTest : public RealWindowRoadTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    RealWindowRoadTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The editor may delete a Draft job here, as the desk's chief may in
    // the world: Delete is then offered on the road's layout.
    server_->Edit([](qzserver::ServerData& data) {
      data.grants[kUser].statusRights.push_back({"S1", {"canMarkForDeletion"}});
    });
  }

  // One write of the window: what the person does (an item of the row's
  // menu or of the menu bar, and the steps that answer what it opens),
  // `told` gathering what the windows said; whether the server holds the
  // change; and what the window shows once it does.
  struct Write {
    const char* path;
    // The connection cut after the server acted; else a gateway's 502 page
    // came in its answer's place.
    bool cut;
    std::function<void(std::shared_ptr<std::string>)> act;
    std::function<bool()> held;
    std::function<void()> shown;
    // What a made write tells ("" for nothing: no window at all).
    const char* told;
  };
  std::map<std::string, Write> Writes() {
    return {
        {"Delete",
         {"/home/rest/job/removeJob.xml", false,
          [this](std::shared_ptr<std::string>) {
            ChooseFromRowMenu("Delete...", {{"the delete dialog", [] { return FrontDialogTitled("Delete jobs"); },
                                             [] { PressOK(); }}});
          },
          [this] { return Stored().deleted; },
          [this] { EXPECT_TRUE(RunUntil([this] { return RowsOf(kJobName).empty(); }, 5000)) << Rows(); }, ""}},
        {"Duplicate",
         {"/home/rest/job/duplicateJob.xml", true,
          [this](std::shared_ptr<std::string>) {
            ChooseFromRowMenu("Duplicate...", {{"the duplicate dialog", [] { return FrontDialogTitled("Duplicate jobs"); },
                                                [] { PressOK(); }}});
          },
          [this] { return !JobsNamed(kCopy).empty(); },
          [this] {
            EXPECT_EQ(JobsNamed(kCopy).size(), 1u) << "one copy";
            EXPECT_TRUE(RunUntil([this] { return RowsOf(kCopy).size() == 1; }, 5000)) << Rows();
          },
          ""}},
        {"MoveToTopLevel",
         {"/home/rest/job/moveJob.xml", false,
          [this](std::shared_ptr<std::string>) {
            ASSERT_NO_FATAL_FAILURE(OpenTheFolder());
            ChooseFromRowMenu(kTwice, "Move to Top Level", {Answer("Move to Top Level", "OK")});
          },
          [this] { return server_->Jobs().Get(kTwiceID)->parentID.empty(); },
          [this] {
            // Listed at the top only: the open folder holds it no more.
            EXPECT_TRUE(RunUntil([this] { return RowsOf(kTwice).size() == 1; }, 5000)) << Rows();
          },
          ""}},
        {"RenameWorkingFile",
         {"/home/rest/job/renameWorkingFile.xml", true,
          [this](std::shared_ptr<std::string>) { ChooseFromRowMenu("Rename Working File...", {RenameTo(kNewFileBase)}); },
          [this] { return Stored().revisions.back().fileName == kNewFile; },
          [this] {
            EXPECT_TRUE(RunUntil([this] { return RowOfTheJob().find(kNewFile) != std::string::npos; }, 5000))
                << RowOfTheJob();
          },
          ""}},
        {"ChangePassword",
         {"/home/rest/password/change.xml", true,
          [this](std::shared_ptr<std::string> told) {
            Chain({ChangePasswordTo(kNewPassword), ReadTheMessage("the password's message", told)});
            ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Change Password..."));
          },
          [] { return true; },
          [this] {
            // The new password is the one that holds: the person logs out
            // and in again with it.
            ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
            ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); }))
                << "waiting for " << Pending();
            password_ = kNewPassword;
            ASSERT_NO_FATAL_FAILURE(LogIn());
            ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in with the new password"));
          },
          "Your password was changed."}},
    };
  }

  // How many requests to the path reached the server.
  size_t Sent(const std::string& path) const {
    size_t sent = 0;
    for (const auto& request : server_->Requests()) sent += request.path == path;
    return sent;
  }
  // The live jobs of that name on the server.
  std::vector<qzserver::StoredJob> JobsNamed(const std::string& name) const {
    std::vector<qzserver::StoredJob> found;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.name == name && !job.deleted) found.push_back(job);
    return found;
  }
  std::string Rows() const { return ::testing::PrintToString(RowTexts()); }
  // The window in front, with the keyboard, that is titled so (any when
  // no title is given): a message or a question.
  static QDialog* FrontWindow(const QString& title = QString()) {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->isActiveWindow() && (title.isEmpty() || dialog->windowTitle() == title)) return dialog;
    return nullptr;
  }
  // The message in front, with the keyboard: a window with words and
  // buttons only (the plug-ins' dialogs, whose loops a step may still be
  // typing in, have boxes to fill).
  static QDialog* FrontMessage() {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->isActiveWindow() && dialog->findChildren<QLineEdit*>().empty() &&
          dialog->findChildren<QComboBox*>().empty())
        return dialog;
    return nullptr;
  }
  // A step that reads the message in front into `told` and closes it with
  // Return.
  Step ReadTheMessage(const std::string& name, std::shared_ptr<std::string> told) {
    return {name, [] { return FrontMessage() != nullptr; },
            [this, told] {
              QDialog* message = FrontMessage();
              *told += message->windowTitle().toStdString() + ": " + DialogText(message) + "\n";
              Shot("told");
              Key(Qt::Key_Return);
            }};
  }
  // The question titled `title` answered with its button `words`.
  static Step Answer(const QString& title, const QString& words) {
    return {"the question \"" + title.toStdString() + "\"", [title] { return FrontWindow(title) != nullptr; },
            [words] {
              QAbstractButton* button = Button(FrontWindow(), words);
              std::string buttons;
              for (QAbstractButton* each : FrontWindow()->findChildren<QAbstractButton*>())
                buttons += "[" + each->text().toStdString() + "] ";
              ASSERT_TRUE(button) << "no button " << words.toStdString() << ": " << buttons;
              ASSERT_TRUE(Click(button));
            }};
  }
  // The person types a new name for the working file and renames it.
  static Step RenameTo(const QString& name) {
    return {"the rename dialog", [] { return FrontDialogWith(kQZUIRenameWorkingFileNameWidgetID); },
            [name] {
              TypeInto(kQZUIRenameWorkingFileNameWidgetID, name);
              PressOK();
            }};
  }
  // The person changes the password in its dialog.
  Step ChangePasswordTo(const QString& password) {
    return {"the change-password dialog", [] { return FrontDialogWith(kQZUINewPasswordWidgetID); },
            [this, password] {
              TypeInto(kQZUICurrentPasswordWidgetID, password_);
              TypeInto(kQZUINewPasswordWidgetID, password);
              TypeInto(kQZUIConfirmPasswordWidgetID, password);
              Shot("change-password");
              PressOK();
            }};
  }
};

// The write's answer lost after the server acted, by a gateway's 502 page
// or a cut connection (each write meets one of them): the person is told
// no failure (the password's own message says it was changed), the window
// shows what the server holds, and the server holds the change once.
TEST_P(LostReplyRoadsTest, AWriteWhoseAnswerIsLostShowsWhatTheServerHolds) {
  const std::map<std::string, Write> writes = Writes();
  const Write& write = writes.at(GetParam());
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const bool cut = write.cut;
  qzserver::Fault lost = cut ? qzserver::Fault{} : qzserver::HtmlErrorFault(502);
  if (cut) lost.truncateAfter = 0;
  lost.acted = !cut;
  lost.times = 1;
  server_->ClearRequests();
  server_->SetFault(write.path, lost);
  auto told = std::make_shared<std::string>();
  ASSERT_NO_FATAL_FAILURE(write.act(told));
  EXPECT_TRUE(RunUntil([&] { return Pending().empty() && ShownWindows<QDialog>().empty() && write.held(); }, 30000))
      << (cut ? "cut" : "502 page") << "; waiting for " << Pending() << "; dialogs "
      << Titles(ShownWindows<QDialog>()) << "; told " << *told;
  EXPECT_EQ(Sent(write.path), 1u) << "sent once";
  if (*write.told)
    EXPECT_NE(told->find(write.told), std::string::npos) << *told;
  else
    EXPECT_EQ(*told, "") << "nothing is told";
  Shot("1-after");
  ASSERT_NO_FATAL_FAILURE(write.shown());
  Shot("2-shown");
  EXPECT_EQ(strays_, std::vector<std::string>{}) << "no window told a failure";
}

INSTANTIATE_TEST_SUITE_P(TheWindowsWrites, LostReplyRoadsTest,
                         ::testing::Values("ChangePassword", "Delete", "Duplicate", "MoveToTopLevel",
                                           "RenameWorkingFile"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

}  // namespace real_window_road_test
