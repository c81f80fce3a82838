// Messages in the real window: a check-in that does not go through is told
// in a message whose reason and what follows it are paragraphs apart, as
// the person reads them in the message box (a blank line between them, not
// one block of text run together).
#include <memory>

#include "AssignmentQueryRoutes.h"
#include "CheckinRoutes.h"
#include "RealWindowRoad.h"
#include "ServerEnvelope.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class MessageRoadsTest : public RealWindowRoadTest {
 protected:
  // The message box that says the job was not checked in.
  static QDialog* NotCheckedIn() {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->isActiveWindow() && DialogText(dialog).find("not checked in") != std::string::npos) return dialog;
    return nullptr;
  }
};

TEST_F(MessageRoadsTest, ACheckInThatDoesNotGoThroughIsToldInParagraphs) {
  const struct {
    const char* name;
    const char* path;
    bool cut;
    // The message's text as its box shows it, its label in brackets.
    std::string told;
  } cases[] = {
      {"refused by the server", qzserver::kCanCheckInPath, false,
       "[The job \"Harbour Front\" was not checked in; it is still checked out to you. The server said:\n\n"
       "The job is locked for review] "},
      {"the connection cut", qzserver::kUnifiedCheckinPath, true,
       "[These jobs were not checked in; they stay checked out to you and their files are kept:\n\n"
       "Harbour Front: "},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  // Each check-in fails and leaves the job the user's, to check in again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qzserver::Fault fault;
    if (c.cut) {
      fault.closeConnection = true;
    } else {
      fault.status = 200;
      fault.body = qzserver::ErrorEnvelopeXml(4009, "The job is locked for review");
    }
    server_->SetFault(c.path, fault);
    auto told = std::make_shared<std::string>();
    ChooseFromRowMenu("Check In...", {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                                       [] { PressOK(); }},
                                      {"the message that the job was not checked in", [] { return NotCheckedIn() != nullptr; },
                                       [this, c, told] {
                                         QDialog* message = NotCheckedIn();
                                         *told = DialogText(message);
                                         Shot(std::string("1-told-") + c.name);
                                         ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, message)));
                                       }}});
    ASSERT_TRUE(RunUntil([this] { return Pending().empty() && ShownWindows<QDialog>().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    server_->ClearFaults();
    EXPECT_EQ(told->substr(0, c.told.size()), c.told) << *told;
    EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the job stays the user's";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
