// Assigning a job through the host's real window: what a person chooses is
// kept on the server as the world keeps it (users by ID and name) and shown
// back in the job's row.
#include "FaultSchedule.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class AssignRoadsTest : public RealWindowRoadTest {};

// Assign... from the row's menu of a job the user holds (so it stays in "My
// Jobs"), Carol Diaz chosen in the dialog: the server holds her ID and her
// name, and the row's Assignee column shows her name.
TEST_F(AssignRoadsTest, AssignAJobAndReadTheAssigneesNameBack) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ChooseFromRowMenu("Assign...",
                    {{"the assign dialog", [] { return FrontDialogWith(kQZUIAssignToDropDownWidgetID); },
                      [this] {
                        auto* assignee = qobject_cast<QComboBox*>(Shown(kQZUIAssignToDropDownWidgetID));
                        ASSERT_TRUE(assignee);
                        EXPECT_GE(assignee->findText("Carol Diaz"), 0) << "the world's users are offered";
                        EXPECT_LT(assignee->findText("U-4"), 0);
                        ASSERT_TRUE(ChooseInList(assignee, "Carol Diaz"));
                        Shot("1-assign");
                        PressOK();
                      }}});
  ASSERT_TRUE(RunUntil([this] { return Stored().assigneeID == "4" && Pending().empty(); }))
      << "the server holds " << Stored().assigneeID << " / " << Stored().assigneeName;
  EXPECT_EQ(Stored().assigneeName, "Carol Diaz");
  EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
  // The name is what the row shows in its Assignee column, not the ID (the
  // row's text holds its columns two blanks apart).
  EXPECT_TRUE(RunUntil([this] { return RowOfTheJob().find("  Carol Diaz  ") != std::string::npos; }, 5000))
      << "the row shows " << RowOfTheJob();
  EXPECT_EQ(RowOfTheJob().find("  4  "), std::string::npos) << RowOfTheJob();
  Shot("2-assigned");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The assignment the server makes while a gateway's page comes in its
// answer's place: the job is read back from the server and known assigned,
// so the person is told no failure (no window but the assign dialog shows),
// and the row shows the assignee the server holds.
TEST_F(AssignRoadsTest, AnAssignmentWhoseAnswerIsLostShowsWhatTheServerHolds) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  // Held by the user, the job stays in "My Jobs" whoever it is assigned to.
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  qzserver::Fault actedThenPage = qzserver::HtmlErrorFault(502);
  actedThenPage.acted = true;
  actedThenPage.times = 1;
  server_->SetFault("/home/rest/job/assignAndAddNote.xml", actedThenPage);
  ChooseFromRowMenu("Assign...",
                    {{"the assign dialog", [] { return FrontDialogWith(kQZUIAssignToDropDownWidgetID); },
                      [this] {
                        auto* assignee = qobject_cast<QComboBox*>(Shown(kQZUIAssignToDropDownWidgetID));
                        ASSERT_TRUE(assignee);
                        ASSERT_TRUE(ChooseInList(assignee, "Carol Diaz"));
                        PressOK();
                      }}});
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && ShownWindows<QDialog>().empty(); }, 30000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_EQ(Stored().assigneeID, "4") << "the server assigned her";
  size_t sent = 0;
  for (const auto& request : server_->Requests()) sent += request.path == "/home/rest/job/assignAndAddNote.xml";
  EXPECT_EQ(sent, 1u) << "sent once";
  EXPECT_TRUE(RunUntil([this] { return RowOfTheJob().find("  Carol Diaz  ") != std::string::npos; }, 5000))
      << "the row shows " << RowOfTheJob();
  Shot("2-after");
  EXPECT_EQ(strays_, std::vector<std::string>{}) << "no window told a failure";
}

}  // namespace

}  // namespace real_window_road_test
