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
  // menu or of the menu bar, and the steps that answer what it opens, the
  // last of them through Send()), `told` gathering what the windows said;
  // whether the server holds the change; and what the window shows, the
  // change made or not.
  struct Write {
    const char* path;
    // The connection cut after the server acted; else a gateway's 502 page
    // came in its answer's place.
    bool cut;
    std::function<void(std::shared_ptr<std::string>)> act;
    std::function<bool()> changed;
    std::function<void(bool made)> shown;
    // What a made write tells ("" for nothing: no window at all), and
    // what one that never reached the server tells first.
    const char* made;
    const char* notSent;
  };
  std::map<std::string, Write> Writes() {
    return {
        {"Delete",
         {"/home/rest/job/removeJob.xml", false,
          [this](std::shared_ptr<std::string>) {
            ChooseFromRowMenu("Delete...", {{"the delete dialog", [] { return FrontDialogTitled("Delete jobs"); },
                                             [this] { Send(); }}});
          },
          [this] { return Stored().deleted; },
          [this](bool made) {
            EXPECT_TRUE(RunUntil([this, made] { return RowsOf(kJobName).size() == (made ? 0u : 1u); }, 5000)) << Rows();
          },
          "", "The jobs were not deleted"}},
        {"Duplicate",
         {"/home/rest/job/duplicateJob.xml", true,
          [this](std::shared_ptr<std::string>) {
            ChooseFromRowMenu("Duplicate...", {{"the duplicate dialog", [] { return FrontDialogTitled("Duplicate jobs"); },
                                                [this] { Send(); }}});
          },
          [this] { return !JobsNamed(kCopy).empty(); },
          [this](bool made) {
            EXPECT_EQ(JobsNamed(kCopy).size(), made ? 1u : 0u) << "copies";
            EXPECT_TRUE(RunUntil([this, made] { return RowsOf(kCopy).size() == (made ? 1u : 0u); }, 5000)) << Rows();
          },
          "", "The job was not duplicated"}},
        {"MoveToTopLevel",
         {"/home/rest/job/moveJob.xml", false,
          [this](std::shared_ptr<std::string>) {
            ASSERT_NO_FATAL_FAILURE(OpenTheFolder());
            ChooseFromRowMenu(kTwice, "Move to Top Level", {Answer("Move to Top Level", "OK", [this] { ClosePortIfAsked(); })});
          },
          [this] { return server_->Jobs().Get(kTwiceID)->parentID.empty(); },
          [this](bool made) {
            // Listed at the top and, with the folder open, in it; once
            // moved, at the top only.
            if (!made && RowsOf(kTwice).size() < 2) {
              ASSERT_TRUE(ClickExpander(kFolderName));
            }
            EXPECT_TRUE(RunUntil([this, made] { return RowsOf(kTwice).size() == (made ? 1u : 2u); }, 5000)) << Rows();
          },
          "", "The jobs were not moved to the top level: the request did not reach the server."}},
        {"RenameWorkingFile",
         {"/home/rest/job/renameWorkingFile.xml", true,
          [this](std::shared_ptr<std::string>) { ChooseFromRowMenu("Rename Working File...", {RenameTo(kNewFileBase)}); },
          [this] { return Stored().revisions.back().fileName == kNewFile; },
          [this](bool made) {
            const std::string name = made ? kNewFile : kFileName;
            EXPECT_TRUE(RunUntil([this, name] { return RowOfTheJob().find("  " + name + "  ") != std::string::npos; },
                                 5000))
                << RowOfTheJob();
          },
          "", "The working file was not renamed"}},
        {"ChangePassword",
         {"/home/rest/password/change.xml", true,
          [this](std::shared_ptr<std::string> told) {
            Chain({ChangePasswordTo(kNewPassword), ReadTheMessage("the password's message", told)});
            ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Change Password..."));
          },
          // Which password holds is read by signing in with it (below).
          nullptr,
          [this](bool made) {
            // The password the person was told holds is the one that
            // does: they log out and in again with it.
            if (utils_->IsLoggedIn()) {
              ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
              ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); }))
                  << "waiting for " << Pending();
            }
            password_ = made ? kNewPassword : kPassword;
            ASSERT_NO_FATAL_FAILURE(LogIn());
            ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in with the password told"));
          },
          "Your password was changed.",
          "Your password was not changed; the old one still holds."}},
    };
  }
  // The write's last step, which sends it: with the server's port closed
  // first when the road says so.
  void ClosePortIfAsked() {
    if (closeThePort_) server_->Stop();
  }
  void Send() {
    ClosePortIfAsked();
    PressOK();
  }
  bool closeThePort_ = false;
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
  // The question titled `title` answered with its button `words`, `before`
  // done first.
  static Step Answer(const QString& title, const QString& words, std::function<void()> before) {
    return {"the question \"" + title.toStdString() + "\"", [title] { return FrontWindow(title) != nullptr; },
            [words, before] {
              QAbstractButton* button = Button(FrontWindow(), words);
              std::string buttons;
              for (QAbstractButton* each : FrontWindow()->findChildren<QAbstractButton*>())
                buttons += "[" + each->text().toStdString() + "] ";
              ASSERT_TRUE(button) << "no button " << words.toStdString() << ": " << buttons;
              before();
              ASSERT_TRUE(Click(button));
            }};
  }
  // The person types a new name for the working file and renames it.
  Step RenameTo(const QString& name) {
    return {"the rename dialog", [] { return FrontDialogWith(kQZUIRenameWorkingFileNameWidgetID); },
            [this, name] {
              TypeInto(kQZUIRenameWorkingFileNameWidgetID, name);
              Send();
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
              Send();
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
  EXPECT_TRUE(RunUntil([&] { return Pending().empty() && ShownWindows<QDialog>().empty() && (!write.changed || write.changed()); },
                       30000))
      << (cut ? "cut" : "502 page") << "; waiting for " << Pending() << "; dialogs "
      << Titles(ShownWindows<QDialog>()) << "; told " << *told;
  EXPECT_EQ(Sent(write.path), 1u) << "sent once";
  if (*write.made) {
    EXPECT_NE(told->find(write.made), std::string::npos) << *told;
  } else {
    EXPECT_EQ(*told, "") << "nothing is told";
  }
  Shot("1-after");
  ASSERT_NO_FATAL_FAILURE(write.shown(true));
  Shot("2-shown");
  EXPECT_EQ(strays_, std::vector<std::string>{}) << "no window told a failure";
}

// The server's port closed as the person sends the write: the person is
// told in plain words that it was not made, as the request did not reach
// the server; with the server back, nothing changed, and the window shows
// what the server holds (the old password is the one that signs in).
TEST_P(LostReplyRoadsTest, AWriteThatNeverReachedTheServerIsToldNotMade) {
  const std::map<std::string, Write> writes = Writes();
  const Write& write = writes.at(GetParam());
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  closeThePort_ = true;
  auto told = std::make_shared<std::string>();
  // Every message that comes once the person's steps are done is read and
  // closed, from whichever loop runs then (a message of the write's shows
  // inside the loops of its menu and dialog).
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [this, told] {
    QDialog* message = FrontMessage();
    if (!message || !Pending().empty() || IsInHand(message)) return;
    *told += message->windowTitle().toStdString() + ": " + DialogText(message) + "\n";
    Shot("told");
    Key(Qt::Key_Return);
  });
  reader.start(50);
  ASSERT_NO_FATAL_FAILURE(write.act(told));
  EXPECT_TRUE(RunUntil([&] { return Pending().empty() && ShownWindows<QDialog>().empty() && !told->empty(); }, 30000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>()) << "; told " << *told;
  reader.stop();
  EXPECT_NE(told->find(write.notSent), std::string::npos) << *told;
  for (const char* untrue : {"not known", "was changed", "were deleted", "was duplicated", "was renamed"}) {
    EXPECT_EQ(told->find(untrue), std::string::npos) << untrue << ": " << *told;
  }
  server_->Start();
  EXPECT_EQ(Sent(write.path), 0u) << "nothing reached the server";
  if (write.changed) {
    EXPECT_FALSE(write.changed()) << "nothing changed";
  }
  Shot("1-told");
  if (!utils_->IsLoggedIn() && GetParam() != "ChangePassword") {
    ASSERT_NO_FATAL_FAILURE(LogIn());
  }
  ASSERT_NO_FATAL_FAILURE(write.shown(false));
  Shot("2-shown");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(TheWindowsWrites, LostReplyRoadsTest,
                         ::testing::Values("ChangePassword", "Delete", "Duplicate", "MoveToTopLevel",
                                           "RenameWorkingFile"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace

}  // namespace real_window_road_test
