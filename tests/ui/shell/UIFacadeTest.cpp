// The UI facade on the session workspace as the model reaches it: each
// operation answered by the UI, most through the model's own callers, with
// the scripted user answering what the UI shows, against the stand-in server.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "CQZMCreateOrUpdateJobData.h"
#include "CmdUtils.h"
#include "HostDesktop.h"
#include "HostUIUser.h"
#include "IActionManager.h"
#include "IDocumentList.h"
#include "IQZJobsController.h"
#include "IQZUIFacade.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "ServerEnvelope.h"
#include "TestSupport.h"
#include "UITestSupport.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace ui_facade_test {

using qztest::IDList;

class UIFacadeTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    // The strings must be registered before a dialog opens: the ShowAlert case passes a title key
    // and expects to read "Delete jobs".
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    HostDesktop::Reset();
    JobStateTest::SetUp();
    // Job A is seeded on the server first and held in the model afterwards, so that a lock or
    // unlock of "A" finds the job on both sides.
    SeedIn("S1", "A", "", "story.txt");
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    qztest::HoldJobs(model.get(), Records({"A"}));
    facade_ = QZServices::UIFacade();
    // The setup talks to the server too; clearing its requests leaves a test with only those it
    // caused itself.
    server_->ClearRequests();
  }
  void TearDown() override {
    // Commands still scheduled are run while the fixture stands, so that none of them is left to
    // run in the middle of the next test.
    CmdUtils::ProcessScheduledCmds();
    HostUIUser::Reset();
  }

  // Counts requests whose path equals the given one exactly, not by prefix, since the server's
  // record was last cleared.
  size_t Count(const std::string& path) const {
    size_t n = 0;
    for (const auto& request : server_->Requests()) n += request.path == path ? 1 : 0;
    return n;
  }

  // Fetched anew in SetUp from the workspace; the table tests assert it first, as they can tell
  // nothing without it.
  InterfacePtr<IQZUIFacade> facade_;
};

// Each operation once, through the model's caller where the model has one:
// what the user then sees or the answer the model gets.
TEST_F(UIFacadeTest, TheModelsCallsAreAnsweredByTheUI) {
  ASSERT_TRUE(facade_) << "the UI plug-in's facade is on the workspace";
  // The call and its check are kept apart so that the check sees what the finished call left
  // behind. Operations whose return value is the whole answer are tested inside the call and have
  // an empty check.
  const struct {
    const char* operation;
    std::function<void()> call;
    std::function<void()> check;
  } cases[] = {
      {"ShowAlert",
       [&] {
         // A turn names the dialog expected, what to do in it (nothing here) and the widget that
         // ends it. It is queued before the call because the call returns only once the dialog has
         // been answered.
         HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
         EXPECT_TRUE(utils_->ShowAlert(PMString("0x1aa100kQZUIDeleteJobDialogTitleKey"), PMString("Gone."),
                                       kQZUIMessageDialogRsrcID));
       },
       [] {
         // The size is asserted so that record[0] is never read from an empty record. A failed
         // ASSERT leaves only this lambda, and the loop goes on to the next case.
         const auto record = HostUIUser::GetRecord();
         ASSERT_EQ(record.size(), 1u);
         EXPECT_EQ(record[0].title.GetUTF8String(), "Delete jobs");
       }},
      {"OpenURL", [&] { utils_->OpenURL(PMString("https://example.test/job")); },
       [] { EXPECT_EQ(HostDesktop::OpenedURLs(), std::vector<std::string>{"https://example.test/job"}); }},
      {"PromptAndLogInUser",
       [&] {
         // The user declines the prompt to log in: not logged in (1).
         HostUIUser::QueueTurn({kQZUILogInPromptDialogRsrcID, nullptr, kCancelButtonWidgetID});
         EXPECT_EQ(utils_->PromptAndLogInUser(), 1);
       },
       [] {
         const auto record = HostUIUser::GetRecord();
         ASSERT_EQ(record.size(), 1u);
         EXPECT_EQ(record[0].rsrcID, kQZUILogInPromptDialogRsrcID);
       }},
      {"GetSelectedJobs", [&] { EXPECT_TRUE(facade_->GetSelectedJobs().empty()); }, [] {}},
      {"IsPanelWithWidgetIDVisible",
       [&] { EXPECT_FALSE(utils_->IsPanelWithWidgetIDVisible(kQZUIFilterPanel1WidgetID)); }, [] {}},
      {"UnloadPlaceGun", [&] { utils_->UnloadPlaceGun(PMString("A")); }, [] {}},
      {"AddRouteArticlesDynamicMenu", [&] { facade_->AddRouteArticlesDynamicMenu(UIDRef()); }, [] {}},
      {"IsDocumentVisible", [&] { EXPECT_FALSE(facade_->IsDocumentVisible(UIDRef())); }, [] {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    // Without these resets the dialogs and URLs of earlier cases would add up, and the checks for
    // exactly one record would fail from the second dialog on.
    HostUIUser::Reset();
    HostDesktop::Reset();
    c.call();
    c.check();
  }
}

TEST_F(UIFacadeTest, OpenWithDrawnDocOpensTheFileInAWindow) {
  // The open works on a copy in the test's own folder, so the shared example layout is neither
  // locked nor changed by it.
  const std::filesystem::path copy = documents_.path() / "Welcome.indd";
  std::filesystem::copy_file(qztest::FixturePath("../../examples/layout/Welcome.indd"), copy);
  UIDRef opened;
  EXPECT_EQ(facade_->OpenWithDrawnDoc(&opened, PMString(copy.string().c_str())), 0);
  EXPECT_NE(opened.GetDataBase(), nullptr);
  // A separate reference is used for the missing file: had the opened one been reused, its
  // database would hide whether the failed call leaves the result empty.
  UIDRef none;
  EXPECT_NE(facade_->OpenWithDrawnDoc(&none, PMString((documents_.path() / "missing.indd").string().c_str())), 0);
  EXPECT_EQ(none.GetDataBase(), nullptr);
}

// The model reopens an edit it prepared (it locked the job for it); giving
// the edit up frees the job, and only that kind of edit.
TEST_F(UIFacadeTest, AGivenUpReopenedEditUnlocksTheJob) {
  InterfacePtr<IQZJobsController> controller = qztest::WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
  ASSERT_TRUE(controller);
  // The job has to be locked first, or giving up the edit would have no lock to release.
  ASSERT_EQ(controller->Lock(IDList({"A"})), 1);
  CQZMCreateOrUpdateJobData data;
  K2Vector<CQZJobTO> jobs;
  jobs.push_back(Record("A"));
  data.SetJobTOs(jobs);
  server_->ClearRequests();

  // The second argument alone tells the two calls apart: with 6 no cancelCheckout is sent, with 7
  // exactly one. The record is not cleared in between, so the count of 1 covers both calls
  // together.
  facade_->OpenJobDetailsDlg(data, 6);
  EXPECT_EQ(Count("/home/rest/job/cancelCheckout.xml"), 0u) << "a plain edit leaves the lock alone";
  facade_->OpenJobDetailsDlg(data, 7);
  EXPECT_EQ(Count("/home/rest/job/cancelCheckout.xml"), 1u);
  // The empty test comes first because back() may not be called on an empty record.
  EXPECT_TRUE(HostUIUser::GetRecord().empty() ||
              HostUIUser::GetRecord().back().rsrcID != kQZUIMessageDialogRsrcID)
      << "a freed job is no failure to report";

  // The server keeps the lock: the user learns that the job stays locked.
  ASSERT_EQ(controller->Lock(IDList({"A"})), 1);
  // The refusal travels in the envelope, not in the HTTP status: the reply is a 200 whose body
  // says success is false. The unlock therefore has to be judged by the body.
  qzserver::Fault refused;
  refused.status = 200;
  refused.body =
      "<ServerResponse><success>false</success><errorCode>17</errorCode><message>The job is held by another user."
      "</message></ServerResponse>";
  server_->SetFault("/home/rest/job/cancelCheckout.xml", refused);
  HostUIUser::Reset();
  // The message box is answered by this turn; if it never opened, the turn would still be queued
  // and the count below would be 1.
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  facade_->OpenJobDetailsDlg(data, 7);
  server_->ClearFaults();
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the refused unlock was told";
  bool told = false;
  // The whole record is searched, since the edit's own dialog may be recorded beside the message.
  // The text looked for is the server's, which shows that its reason reaches the user.
  for (const auto& record : HostUIUser::GetRecord())
    told = told || (record.rsrcID == kQZUIMessageDialogRsrcID &&
                    record.dumpWhenOpened.find("held by another user") != std::string::npos);
  EXPECT_TRUE(told);
}

// A failure of an expired session: the facade answers whether the user
// renewed it, so that the model repeats its operation only then.
TEST_F(UIFacadeTest, AnExpiredSessionsFailureIsAnsweredWithWhetherItWasRenewed) {
  // The error code in the envelope decides the path: this 412 leads to the renewal dialog, while
  // the 500 used in the next test leads to a plain message.
  const std::string expired = qzserver::ErrorEnvelopeXml(412, "Your session has expired.");
  for (const bool renew : {true, false}) {
    SCOPED_TRACE(renew ? "renewed" : "not renewed");
    HostUIUser::Reset();
    // The scripted turn types a password and no user name, so the user is set beforehand.
    utils_->SetUserDataCommand("demo", kTrue);
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUIRenewLoginDialogRsrcID;
    turn.end = renew ? kOKButtonWidgetID : kCancelButtonWidgetID;
    if (renew) turn.actions = [] { ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, "demo")); };
    HostUIUser::QueueTurn(turn);
    // Whatever the renewed login shows next is acknowledged.
    HostUIUser::SetTurnPolicy([](int32, HostUIUser::Turn* next) {
      next->end = kOKButtonWidgetID;
      return kTrue;
    });
    // The envelope is handed over as the exception's text, which is all the facade has to
    // recognise the expired session by.
    std::runtime_error failure(expired);
    EXPECT_EQ(facade_->HandleException(failure), renew ? kTrue : kFalse);
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the user was asked to renew";
  }
}

// The facade's other operations, each called once as the model calls it:
// what the user is shown, what the host's menus and panels then hold, or the
// answer the model gets. Operations on a document or an item are called with
// none: the answer says so and nothing is touched. Logging out comes last.
TEST_F(UIFacadeTest, EveryOtherOperationIsAnsweredByTheUI) {
  ASSERT_TRUE(facade_);
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(menus);
  // A match needs action ID 0 and the very path asked for, so an action listed beneath the menu
  // does not pass for the menu itself.
  const auto menuDeclared = [&](const char* path) {
    for (const IMenuManager::MenuItem& item : menus->GetMenuItems(PMString(path)))
      if (item.actionID == 0 && item.path == PMString(path)) return true;
    return false;
  };
  const auto shown = [] {
    std::vector<int32> ids;
    for (const auto& record : HostUIUser::GetRecord()) ids.push_back(record.rsrcID);
    return ids;
  };
  // Must be called before the operation that opens the dialog. The second argument serves dialogs
  // that end otherwise: the About box by its close button, or kInvalidWidgetID for closing without
  // a button.
  const auto cancelNext = [](int32 rsrcID, WidgetID end = kCancelButtonWidgetID) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    HostUIUser::QueueTurn(turn);
  };
  const char* const kToolbox = "Main:0x1aa100kQZUIToolboxMenuStringKey:";
  // Declared outside the table because VerifyCheckoutState takes its address and the lambdas
  // capture it by reference; it has to outlive the loop.
  CQZJobTO job = Record("A");
  // An empty dialog list is a check too: the operation must not show the user anything.
  const struct {
    const char* operation;
    std::function<void()> call;
    std::vector<int32> dialogs;  // the dialogs the user was shown, in order
  } cases[] = {
      {"ShowDialog",
       [&] {
         cancelNext(kQZUIAboutDialogRsrcID, kQZUIAboutCloseButtonWidgetID);
         EXPECT_FALSE(facade_->ShowDialog(kQZUIAboutDialogRsrcID)) << "a dialog without a result is no confirmation";
       },
       {kQZUIAboutDialogRsrcID}},
      {"ShowDialog of no such dialog", [&] { EXPECT_FALSE(facade_->ShowDialog(4711)); }, {}},
      {"ProcessLogin", [&] { cancelNext(kQZUILoginDialogRsrcID); facade_->ProcessLogin(); }, {kQZUILoginDialogRsrcID}},
      {"HandleSessionExpired",
       [&] {
         utils_->SetUserDataCommand("demo", kTrue);
         cancelNext(kQZUIRenewLoginDialogRsrcID);
         EXPECT_FALSE(facade_->HandleSessionExpired()) << "not renewed";
       },
       {kQZUIRenewLoginDialogRsrcID}},
      {"HandleException",
       [&] {
         cancelNext(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
         std::runtime_error failure(
             "<ServerResponse><success>false</success><errorCode>500</errorCode><message>The disk is full."
             "</message></ServerResponse>");
         EXPECT_FALSE(facade_->HandleException(failure)) << "a failure the session does not renew is not repeated";
       },
       {kQZUIMessageDialogRsrcID}},
      {"ShowErrorMessage of nothing", [&] { facade_->ShowErrorMessage(""); }, {}},
      {"AddToolboxMenu",
       [&] {
         facade_->AddToolboxMenu();
         EXPECT_TRUE(menuDeclared(kToolbox));
       },
       {}},
      {"RemoveToolboxMenu",
       [&] {
         // Relies on the case before it: only because AddToolboxMenu has just declared the menu
         // does its absence here prove the removal.
         facade_->RemoveToolboxMenu();
         EXPECT_FALSE(menuDeclared(kToolbox));
       },
       {}},
      {"GetSelectedItems", [&] { EXPECT_EQ(facade_->GetSelectedItems().Length(), 0); }, {}},
      {"IsStoryCheckedOut", [&] { EXPECT_EQ(facade_->IsStoryCheckedOut(UIDRef()), 0); }, {}},
      {"CanCheckinStory", [&] { EXPECT_EQ(facade_->CanCheckinStory(UIDRef()), 0); }, {}},
      {"CanCheckoutStory", [&] { EXPECT_EQ(facade_->CanCheckoutStory(UIDRef()), 0); }, {}},
      {"UpdatePlacements", [&] { EXPECT_FALSE(facade_->UpdatePlacements(UIDRef())); }, {}},
      {"GetSpreadLayerRef", [&] { EXPECT_EQ(facade_->GetSpreadLayerRef(UIDRef()).GetDataBase(), nullptr); }, {}},
      {"VerifyCheckoutState of a job checked in",
       [&] {
         cancelNext(kQZUIVerifyCheckoutStateDialogRsrcID, kInvalidWidgetID);
         EXPECT_EQ(facade_->VerifyCheckoutState(&job, UIDRef()), 3) << "closed: the open that verifies fails";
       },
       {kQZUIVerifyCheckoutStateDialogRsrcID}},
      {"UpdatePlacedICMLState", [&] { facade_->UpdatePlacedICMLState(); facade_->UpdatePlacedICMLState(1, UIDRef()); }, {}},
      {"UpdateAdornments",
       [&] {
         // The ID list and the UID list select different overloads, so both are called. With empty
         // references the case passes when the calls return and no dialog appears.
         facade_->UpdateAdornments(IDList({"A"}));
         facade_->UpdateAdornments(UIDList());
         facade_->SetItemAdornment(UIDRef());
         facade_->SetDocItemsAdornment(UIDRef());
         facade_->AddRemarksAdornment(UIDRef());
       },
       {}},
      {"InvalidateOpenDocs and ClearUndoStack", [&] { facade_->InvalidateOpenDocs(); facade_->ClearUndoStack(UIDRef()); }, {}},
      {"UnloadPlaceGun of a list", [&] { facade_->UnloadPlaceGun(IDList({"A"})); }, {}},
      {"Panels",
       [&] {
         // Copied into a std::vector to be compared as a whole, so the order of the panel IDs is
         // held fixed as well as their values.
         const K2Vector<int32> panels = facade_->GetPanelIDs();
         EXPECT_EQ(std::vector<int32>(panels.begin(), panels.end()),
                   (std::vector<int32>{kQZUIFilterPanel1WidgetID, 0x1B551C, 0x1B551D, 0x1B551E,
                                       kQZUIFilterPanel5WidgetID, kQZUIActiveDocumentPanelWidgetID}));
         EXPECT_EQ(facade_->GetQuzaraPanelID(), -1) << "no jobs panel made yet";
         PMString note("Jobs changed on the server.");
         facade_->SetPanelNotification(note);
         facade_->ClearPanelNotification();
         facade_->ApplyPanelPreferences();
         facade_->HandleDocumentFilterPanel();
         facade_->NotifyRefreshRemarksPanel();
       },
       {}},
      {"NotifyCloseDialog and SaveOnClose",
       [&] {
         // Only SaveOnClose may ask: the expected list has a single dialog, so one shown by
         // NotifyCloseDialog would fail the case.
         facade_->NotifyCloseDialog(PMString("A"));
         cancelNext(kQZUISaveOnExitDialogRsrcID);
         facade_->SaveOnClose(PMString("A"));
       },
       {kQZUISaveOnExitDialogRsrcID}},
      {"Logout",
       [&] {
         // The cases share one session, so any case placed after this one would run logged out.
         facade_->Logout();
         EXPECT_FALSE(utils_->IsLoggedIn());
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.operation);
    HostUIUser::Reset();
    c.call();
    // A dialog may be opened by a scheduled command rather than by the call itself; running the
    // commands first brings it into the comparison.
    CmdUtils::ProcessScheduledCmds();
    // Gathers each dialog's ID, text and recorded failure, so that a mismatch reports what the
    // unexpected dialog said and not just its number.
    std::string messages;
    for (const auto& record : HostUIUser::GetRecord())
      messages += std::to_string(record.rsrcID) + ": " + qzuitest::MessageOf(record) + " " + record.failure + "\n";
    EXPECT_EQ(shown(), c.dialogs) << messages;
  }
}

}  // namespace ui_facade_test
