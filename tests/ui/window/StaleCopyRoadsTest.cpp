// Roads through the host's real window where the copy on this computer and
// the server disagree: a layout checked out to the user elsewhere at a later
// revision than the copy this computer's cache restores at start-up is
// opened with a double-click on its row, and checked in; and a check-out
// whose server dies behind its gateway during the download. After each, what
// the server holds and what the person was told.
#include "RealWindowRoad.h"

#include "FaultSchedule.h"
#include "JobRoutes.h"
#include "JobStateRoutes.h"
#include "TransportRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// The layout as revision `n` holds it: the frame's grey tells them apart.
std::string StaleCopyLayout(int n) {
  std::string layout = kLayout;
  const std::string grey = "grey=\"200\"";
  layout.replace(layout.find(grey), grey.size(), "grey=\"" + std::to_string(100 + n) + "\"");
  return layout;
}

class StaleCopyRoadsTest : public RealWindowRoadTest {
 protected:
  // The message in front whose words hold `words`.
  static QDialog* Told(const std::string& words) {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find(words) != std::string::npos) return dialog;
    return nullptr;
  }
};

// The job is the user's at revision 6 (checked out on another computer);
// this computer's cache holds revision 2 from an earlier download. Start-up
// restores it into the work folder; the double-click on the row (marked as
// the user's) opens revision 6, tells the person the old copy was kept aside,
// and the check-in makes revision 7 of revision 6's bytes with the edit.
TEST_F(StaleCopyRoadsTest, AnOlderCachedCopyIsNotOpenedNorCheckedInOverTheHeldRevision) {
  for (int n = 2; n <= 6; ++n)
    server_->Jobs().AddRevision(kJobID, kFileName, StaleCopyLayout(n), 1767225600000LL + n * 3600000LL, std::string(),
                                "2");
  server_->Jobs().Update(kJobID, [](qzserver::StoredJob& job) {
    job.checkedOutByID = "2";
    job.checkedOutByName = kUserName;
  });
  const std::string domain = "127.0.0.1_" + std::to_string(server_->Port());
  const std::filesystem::path cached =
      documents_.path() / "Quzara" / "cache" / "InDesign" / domain / kTenantID / kJobID / kFileName;
  std::filesystem::create_directories(cached.parent_path());
  qztest::WriteFile(cached, StaleCopyLayout(2));

  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  EXPECT_TRUE(RowMarked(RowTexts())) << RowOfTheJob();
  auto told = std::make_shared<std::string>();
  Chain({{"the person is told the old copy was kept aside", [] { return Told("kept") != nullptr; },
          [this, told] {
            QDialog* dialog = Told("kept");
            *told = DialogText(dialog);
            Shot("1-told");
            ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, dialog)));
          }}});
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kJobName)));
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_NE(told->find("revision 6"), std::string::npos) << *told;
  EXPECT_NE(WorkingFile().find("grey=\"106\""), std::string::npos) << "revision 6 opened: " << WorkingFile();
  Shot("2-opened");

  ASSERT_TRUE(ChooseFromMenuBar("Layout", "Add Page"));
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  CheckIn("3-checked-in", false, QString());
  const qzserver::StoredJob stored = Stored();
  ASSERT_EQ(stored.revisions.size(), 7u);
  EXPECT_NE(stored.revisions.back().bytes.find("grey=\"106\""), std::string::npos)
      << "revision 7 is revision 6 edited: " << stored.revisions.back().bytes;
  EXPECT_EQ(stored.revisions.back().bytes.find("grey=\"102\""), std::string::npos);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The check-out is granted, then the server dies during the download behind
// its gateway: the file, the give-back and the read-back all get the
// gateway's error page. The person is told the job may still be checked out
// to them with no file here and how to release it once the server is back;
// the server, back, indeed still holds it for them.
TEST_F(StaleCopyRoadsTest, ACheckOutWhoseServerDiesDuringTheDownloadIsToldTruthfully) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  const qzserver::Fault gone = qzserver::HtmlErrorFault(502);
  auto told = std::make_shared<std::string>();
  const QPoint row = RowPoint(kJobName);
  ASSERT_NE(row, QPoint(-1, -1));
  QWidget* viewport = Tree()->viewport();
  QPointer<QWindow> window = viewport->window()->windowHandle();
  const QPoint at = viewport->mapTo(viewport->window(), row);
  Chain({{"the row's menu opens", [] { return OpenMenu() != nullptr; },
          [this, gone, window, at] {
            QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
            // From the check-out on, the server is gone behind its gateway:
            // only the check-out's own look at the job and its request pass.
            server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(kJobID, 1), gone);
            server_->SetFault(qzserver::kCancelCheckoutPath, gone);
            qzserver::Fault later = gone;
            later.after = 1;
            server_->SetFault(qzserver::kJobDetailsPath, later);
            EXPECT_TRUE(ClickOpenMenuItem("Check Out"));
          }},
         {"the person is told the job is still theirs with no file",
          [] { return Told("Cancel Check-Out") != nullptr; },
          [this, told] {
            QDialog* dialog = Told("Cancel Check-Out");
            *told = DialogText(dialog);
            Shot("1-told");
            ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, dialog)));
          }}});
  QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
  EXPECT_TRUE(RunUntil([told] { return !told->empty() && Pending().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  server_->ClearFaults();
  EXPECT_NE(told->find(kJobName), std::string::npos) << *told;
  EXPECT_NE(told->find("still checked out to you with no file"), std::string::npos) << *told;
  EXPECT_EQ(told->find("An error occurred"), std::string::npos) << *told;
  EXPECT_EQ(DocCount(), 0) << "nothing opened";
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the server, back, still holds the job for the user";
  EXPECT_EQ(Stored().revisions.size(), 1u);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
