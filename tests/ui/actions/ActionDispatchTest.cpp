// The action component's dispatch: which handler an action reaches, which host
// actions are taken over or handed back, the output mark around outputs, the
// PDF-style range and the rerun after the user logged in again.
#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

#include "QZUIActionDispatch.h"
#include "QZUIActionHandlers.h"
#include "QZUIActionIDs.h"
#include "UITestSupport.h"
#include "QZUIID.h"
#include "QuzaraException.h"

// Compiled in one batch with other test files: its names stay its own.
namespace action_dispatch_test {

namespace {

// Answers the hooks from its fields and records what was done, in order.
class RecordingDispatch : public QZUIActionDispatch {
 public:
  // The defaults describe a logged-in user with a managed, writable front document who agrees to
  // downloads, so a case sets just what differs from that.
  bool loggedIn = true;
  bool frontDocument = true;
  PMString frontJobID = PMString("job-1");
  PMString ignoredLabel;
  bool readOnly = false;
  PMString inCopyJobID = PMString("story-job");
  bool userAgreesToDownload = true;
  bool canDownloadPlacedJob = false;
  // What ValidateNoteEdit answers: 0 lets the actions that check it go on, and the note case below
  // uses 1 to stop them.
  int32 noteCheck = 0;
  // Errors the handlers throw, one per run, and what the report answers.
  std::deque<std::string> throwFromHandler;
  // A failure judged where its exchange was: words, and its code as data.
  std::deque<int> throwJudgedCode;
  // Answers of HandleException, taken from the front. An empty queue answers false, so a case that
  // queues nothing plays a user who did not log in again.
  std::deque<bool> loggedInAgain;
  bool throwFromHostAction = false;

  // Logs, hooks, host calls and handlers share this one list, so comparing the whole vector checks
  // their order and that nothing else was recorded. Mark changes and panel refreshes are not in
  // it; they have their own fields.
  std::vector<std::string> calls;
  bool outputMark = false;
  // Counts the times the mark was raised, not the times it was cleared: `running` adds 1 or 0.
  int outputMarkSets = 0;
  int refreshes = 0;
  // The re-listing meets the expired session again (the user did not log in
  // again), as the server's reply.
  std::string refreshFailure;

  // Compares whole strings, so a host call recorded with ":marked" is not counted under its plain
  // name.
  int Count(const std::string& call) const {
    int n = 0;
    for (const auto& c : calls) n += c == call;
    return n;
  }

 protected:
  void LogInfo(const char* method, const PMString& text) override {
    // Empty text leaves the bare "log:DoAction" the cases expect, so those cases also fail if
    // DoAction starts to log some text there.
    calls.push_back(std::string("log:") + method + (text.IsEmpty() ? "" : ":" + text.GetUTF8String()));
  }
  bool IsLoggedIn() override { return loggedIn; }
  bool HasFrontDocument() override { return frontDocument; }
  PMString GetFrontDocJobID() override { return frontDocument ? frontJobID : PMString(); }
  PMString GetFrontDocLabel(const PMString& key) override {
    // Answers this one key only. A dispatch that asked for another key would get an empty label
    // and take the document as not ignored.
    return key == PMString("CheckoutStateIgnored") ? ignoredLabel : PMString();
  }
  bool IsFrontDocReadOnly() override { return readOnly; }
  PMString GetActiveInCopyJobID() override { return inCopyJobID; }
  // One fixed ID plays an action that the front document's menu mapped to routing; the handler
  // table below expects it to reach HandleRouteArticle.
  bool IsRouteArticleMenuAction(ActionID actionID) override { return actionID == 0x1AA170; }
  void DoActualAction(ClassID classID, ActionID) override {
    // The mark is read at the moment of the call, so the suffix proves it was up while the host's
    // action ran, which a look at the field afterwards could not.
    calls.push_back("host:" + std::to_string(classID.Get()) + (outputMark ? ":marked" : ""));
    if (throwFromHostAction) throw std::runtime_error("disk full");
  }
  void DoPerformAction(ClassID classID,
  ActionID) override { calls.push_back("perform:" + std::to_string(classID.Get())); }
  void SetOutputInProgress(bool running) override {
    outputMark = running;
    outputMarkSets += running;
  }
  // Shares its answer with AskDownloadPlacedJob. The prefix tells the two apart in the record, and
  // the number is the option passed: "download:4" or "ask:3".
  bool DownloadPlacedAssets(const PMString&, int32 option) override {
    calls.push_back("download:" + std::to_string(option));
    return userAgreesToDownload;
  }
  bool AskDownloadPlacedJob(int32 option) override {
    calls.push_back("ask:" + std::to_string(option));
    return userAgreesToDownload;
  }
  bool CanDownloadPlacedJob(IPMUnknown*) override { return canDownloadPlacedJob; }
  void ConvertWebLinksToLocal() override { calls.push_back("tolocal"); }
  void ConvertToWebLinks(const PMString&) override { calls.push_back("toweb"); }
  void WithdrawDocument() override { calls.push_back("withdraw"); }
  void UpdateModifiedLinks() override { calls.push_back("updatelinks"); }
  void CloseFrontDocumentWithoutSaving() override { calls.push_back("close"); }
  // "report" stands for a failure that may offer a new login, "told" below for one that is only
  // shown. The expiry case counts them apart.
  bool HandleException(const std::exception&) override {
    calls.push_back("report");
    if (loggedInAgain.empty()) return false;
    const bool again = loggedInAgain.front();
    loggedInAgain.pop_front();
    return again;
  }
  void ReportRepeatedFailure(const std::exception&) override { calls.push_back("told"); }
  void RefreshPanels() override {
    // Counted before the throw, so a re-listing that fails still shows as one attempt.
    ++refreshes;
    if (!refreshFailure.empty()) throw std::runtime_error(refreshFailure);
  }
  int32 ValidateNoteEdit() override { return noteCheck; }
  void RunHandler(const char* handler, ActionID, IPMUnknown*) override {
    // Recorded before any throw, so a run that fails is counted too. Each run uses up at most one
    // queued error: with one queued, the first run fails and a rerun succeeds.
    calls.push_back(handler);
    // A judged code goes first when both queues hold something; the plain error then waits for the
    // next run.
    if (!throwJudgedCode.empty()) {
      QuzaraException::Facts facts;
      facts.code = throwJudgedCode.front();
      facts.words = "Your session has expired: please log in again.";
      throwJudgedCode.pop_front();
      throw QuzaraException(facts.words, facts);
    }
    if (!throwFromHandler.empty()) {
      const std::string error = throwFromHandler.front();
      throwFromHandler.pop_front();
      throw std::runtime_error(error);
    }
  }
};

// The record of a host call made without the output mark; the output cases add ":marked"
// themselves.
std::string Host(ClassID boss) { return "host:" + std::to_string(boss.Get()); }

// The body of a server refusal, thrown as the text of a plain runtime_error: the dispatch has to
// read the code, such as 412, out of the XML.
std::string ServerError(int code) {
  return "<response><success>false</success><errCode>" + std::to_string(code) + "</errCode></response>";
}

// Several actions may share a handler: our own check-in-all and the host's both reach
// CheckInAllInCopyStories, and three IDs reach HandleRouteArticle.
TEST(ActionDispatchTest, EachActionReachesItsHandlerOnce) {
  struct Case {
    ActionID action;
    std::string handler;
  } const cases[] = {
      {kQZUIShowLogFolderActionID, "ShowQuzaraLogFolder"},
      {kQZUILoginLogoutActionID, "ProcessLoginLogout"},
      {kQZUICheckoutActionID, "HandleCheckout"},
      {kQZUICheckoutWithChildrenActionID, "HandleCheckoutWithChildren"},
      {kQZUICheckInActionID, "HandleCheckIn"},
      {kQZUIActiveDocumentPanelActionID, "ShowOrHideActiveDocumentFilterPanel"},
      {kQZUIEditJobActionID, "EditJob"},
      {kQZUICheckInAllStoriesActionID, "CheckInAllInCopyStories"},
      {kQZUIConvertFileNameActionID, "HandleConvertFileNameAction"},
      {kHostInCopyCheckInAllActionID, "CheckInAllInCopyStories"},
      {kQZUIRouteArticleActionID, "HandleRouteArticle"},
      {kQZUIRouteAllArticlesActionID, "HandleRouteArticle"},
      {0x1AA170, "HandleRouteArticle"},  // mapped by the front document's menu
  };
  for (const Case& c : cases) {
    RecordingDispatch dispatch;
    dispatch.DoAction(c.action, nullptr);
    EXPECT_EQ(dispatch.Count(c.handler), 1) << std::hex << c.action;
    // The log line must come first, so that an action whose handler throws has been logged by
    // then.
    EXPECT_EQ(dispatch.calls.front(), "log:DoAction") << std::hex << c.action;
  }
}

TEST(ActionDispatchTest, UnlistedActionsOnlyLog) {
  for (ActionID action : {0x1AA11F, 0x1AA123, 0x1AA1B3, 0x1AA115, 0x1AA168}) {
    RecordingDispatch dispatch;
    dispatch.DoAction(action, nullptr);
    // The exact list also rules out a host call or an error report, not just a handler.
    EXPECT_EQ(dispatch.calls, std::vector<std::string>{"log:DoAction"}) << std::hex << action;
  }
}

TEST(ActionDispatchTest, NoteBeingWrittenStopsTheActionsThatCheckIt) {
  for (ActionID action : {kQZUISetProfileActionID, kQZUIEditJobActionID, kQZUISingleJobCheckInActionID}) {
    RecordingDispatch dispatch;
    dispatch.noteCheck = 1;
    dispatch.DoAction(action, nullptr);
    // The name comes from the dispatch's own mapping, so the case follows a renamed handler.
    EXPECT_EQ(dispatch.Count(QZUIActionDispatch::HandlerFor(action)), 0) << std::hex << action;
  }
  RecordingDispatch versions;  // manage versions opens without the check
  versions.noteCheck = 1;
  versions.DoAction(kQZUIManageVersionsActionID, nullptr);
  EXPECT_EQ(versions.Count("OpenManageVersionsDialog"), 1);
}

// Tries both ends of the range and their outer neighbours: 0x2504 and 0x25DC are taken over,
// 0x2503 and 0x25DD are not, so a bound off by one at either end fails.
TEST(ActionDispatchTest, PDFStyleRangeIsExact) {
  struct Case {
    ActionID action;
    bool intercepted;
  } const cases[] = {{0x2503, false}, {0x2504, true}, {0x2580, true}, {0x25DC, true}, {0x25DD, false}};
  for (const Case& c : cases) {
    RecordingDispatch dispatch;
    dispatch.DoAction(c.action, nullptr);
    EXPECT_EQ(dispatch.Count("perform:" + std::to_string(kHostPDFExportStyleActionComponentBoss.Get())),
              c.intercepted ? 1 : 0)
        << std::hex << c.action;
    // Placed assets are fetched with option 4 for just the IDs in the range, the same ones whose
    // style is then performed.
    EXPECT_EQ(dispatch.Count("download:4"), c.intercepted ? 1 : 0) << std::hex << c.action;
  }
  RecordingDispatch declined;
  declined.userAgreesToDownload = false;
  declined.DoAction(0x2504, nullptr);
  // The style action hangs on the download's answer: a user who declines gets no export.
  EXPECT_EQ(declined.Count("perform:" + std::to_string(kHostPDFExportStyleActionComponentBoss.Get())), 0);
}

// Logged out or labelled exactly "true", a document's check-out, cancel and check-in go back to
// the host. A read-only copy sends back cancel and check-in, but check-out still reaches our
// handler. Check-in all reaches ours even when logged out.
TEST(ActionDispatchTest, HostInCopyActionsGoBackToTheHostUnlessManaged) {
  const std::string inCopyHost = Host(kHostInCopyActionComponentBoss);
  struct Case {
    const char* name;
    ActionID action;
    bool loggedIn;
    const char* ignoredLabel;
    bool readOnly;
    std::string expected;
  } const cases[] = {
      {"checkout, managed", kHostInCopyCheckOutActionID, true, "", false, "CheckOutInCopyJob"},
      {"checkout, logged out", kHostInCopyCheckOutActionID, false, "", false, inCopyHost},
      {"checkout, ignored", kHostInCopyCheckOutActionID, true, "true", false, inCopyHost},
      {"checkout, label not exactly true", kHostInCopyCheckOutActionID, true, "True", false, "CheckOutInCopyJob"},
      {"checkout, read-only copy", kHostInCopyCheckOutActionID, true, "", true, "CheckOutInCopyJob"},
      {"cancel, managed", kHostInCopyCancelCheckOutActionID, true, "", false, "AbortInCopyJob"},
      {"cancel alt, logged out", kHostInCopyCancelCheckOutAltActionID, false, "", false, inCopyHost},
      {"cancel, read-only copy", kHostInCopyCancelCheckOutActionID, true, "", true, inCopyHost},
      {"check-in, managed", kHostInCopyCheckInActionID, true, "", false, "CheckinInCopyJob"},
      {"check-in alt, ignored", kHostInCopyCheckInAltActionID, true, "true", false, inCopyHost},
      {"check-in, read-only copy", kHostInCopyCheckInActionID, true, "", true, inCopyHost},
      {"check-in all, logged out", kHostInCopyCheckInAllActionID, false, "", false, "CheckInAllInCopyStories"},
  };
  for (const Case& c : cases) {
    RecordingDispatch dispatch;
    dispatch.loggedIn = c.loggedIn;
    dispatch.ignoredLabel = PMString(c.ignoredLabel);
    dispatch.readOnly = c.readOnly;
    dispatch.DoAction(c.action, nullptr);
    // Two entries are the log line and one outcome. Without this, an action that ran our handler
    // and the host's as well would pass the count below.
    EXPECT_EQ(dispatch.calls.size(), 2u) << c.name;
    EXPECT_EQ(dispatch.Count(c.expected), 1) << c.name;
  }
  RecordingDispatch unmanagedStory;
  // An empty story job ID is enough to hand check-in back, though the user is logged in and the
  // copy is writable.
  unmanagedStory.inCopyJobID = PMString();
  unmanagedStory.DoAction(kHostInCopyCheckInActionID, nullptr);
  EXPECT_EQ(unmanagedStory.Count(inCopyHost), 1);
}

TEST(ActionDispatchTest, OutputRunsMarkedAndTheMarkIsClearedOnEveryExit) {
  const std::string output = Host(kHostDocOutputActionComponentBoss) + ":marked";
  const std::string outputAndClose = Host(kHostOutputAndCloseActionComponentBoss) + ":marked";
  {
    RecordingDispatch managed;
    managed.DoAction(kHostOutputAndCloseActionID, nullptr);
    // Order matters here: assets are downloaded and links made local and updated before the host's
    // output, and the document is closed only after it. No "toweb" is expected on this path.
    EXPECT_EQ(managed.calls, (std::vector<std::string>{"log:DoAction", "download:4", "tolocal", "withdraw",
                                                       "updatelinks", outputAndClose, "close", "tolocal"}));
    EXPECT_FALSE(managed.outputMark);
  }
  {
    RecordingDispatch unmanaged;
    unmanaged.frontJobID = PMString();
    unmanaged.DoAction(kHostOutputActionID, nullptr);
    // Without a job ID the download, link and withdrawal steps are left out, but the output still
    // runs under the mark, raised once.
    EXPECT_EQ(unmanaged.calls, (std::vector<std::string>{"log:DoAction", output}));
    EXPECT_EQ(unmanaged.outputMarkSets, 1);
    EXPECT_FALSE(unmanaged.outputMark);
  }
  {
    RecordingDispatch declined;
    declined.userAgreesToDownload = false;
    declined.DoAction(kHostHighResOutputActionID, nullptr);
    // High-resolution output asks with option 2 where output-and-close asks with 4. Declining ends
    // the action there: no link is converted and the host's output does not run.
    EXPECT_EQ(declined.calls, (std::vector<std::string>{"log:DoAction", "download:2"}));
    EXPECT_FALSE(declined.outputMark);
  }
  {
    // The host's output fails: the error is reported and the mark still goes.
    RecordingDispatch failing;
    // The throw comes while the mark is up, so clearing it cannot depend on the host call
    // returning normally.
    failing.throwFromHostAction = true;
    failing.DoAction(kHostOutputActionID, nullptr);
    EXPECT_EQ(failing.Count("report"), 1);
    EXPECT_FALSE(failing.outputMark);
  }
}

TEST(ActionDispatchTest, HighQualityDisplayAsksBeforeDownloading) {
  const std::string display = Host(kHostDisplayActionComponentBoss);
  RecordingDispatch nothingPlaced;
  nothingPlaced.DoAction(kHostHighQualityDisplayActionID, nullptr);
  // With nothing to download the user is not asked. The plain host entry also shows that display,
  // unlike output, runs without the mark.
  EXPECT_EQ(nothingPlaced.calls, (std::vector<std::string>{"log:DoAction", display}));

  RecordingDispatch agrees;
  agrees.canDownloadPlacedJob = true;
  agrees.DoAction(kHostHighQualityDisplayActionID, nullptr);
  // The handler runs between the user's yes and the host's display, so the download is started
  // before the display changes.
  EXPECT_EQ(agrees.calls, (std::vector<std::string>{"log:DoAction", "ask:3", "DownloadPlacedJob", display}));

  RecordingDispatch declines;
  declines.canDownloadPlacedJob = true;
  declines.userAgreesToDownload = false;
  declines.DoAction(kHostHighQualityDisplayActionID, nullptr);
  // Saying no cancels the display change too, not just the download.
  EXPECT_EQ(declines.calls, (std::vector<std::string>{"log:DoAction", "ask:3"}));
}

// Server replies are read with the host's XML parser, which a session brings.
class ActionDispatchSessionTest : public qzuitest::UISessionTest {};

TEST_F(ActionDispatchSessionTest, SessionExpiryRelistsPanelsAndRerunsOnceAfterARenewal) {
  RecordingDispatch dispatch;
  // 412, logged in again; the rerun succeeds.
  dispatch.throwFromHandler = {ServerError(412)};
  dispatch.loggedInAgain = {true};
  dispatch.DoAction(kQZUICheckoutActionID, nullptr);
  // The first run throws the one queued error; the second finds the queue empty and goes through.
  EXPECT_EQ(dispatch.Count("HandleCheckout"), 2);
  EXPECT_EQ(dispatch.Count("report"), 1);
  EXPECT_EQ(dispatch.refreshes, 1);

  // Refused again after the renewal: the second failure is told, not
  // offered for renewal, and the action runs no third time.
  RecordingDispatch refusedAgain;
  refusedAgain.throwFromHandler = {ServerError(412), ServerError(412), ServerError(412)};
  // More errors and more yes answers are queued than may be used. After two runs one error is
  // left, so it is the dispatch that stops and not a queue that ran dry.
  refusedAgain.loggedInAgain = {true, true, true};
  refusedAgain.DoAction(kQZUICheckoutActionID, nullptr);
  EXPECT_EQ(refusedAgain.Count("HandleCheckout"), 2);
  EXPECT_EQ(refusedAgain.Count("report"), 1);
  EXPECT_EQ(refusedAgain.Count("told"), 1);
  EXPECT_EQ(refusedAgain.refreshes, 2) << "every catch after a 412 re-lists the panels";

  RecordingDispatch other;
  other.throwFromHandler = {ServerError(500)};
  other.DoAction(kQZUICheckoutActionID, nullptr);
  EXPECT_EQ(other.Count("HandleCheckout"), 1);
  // The report answers no here as in the last cases below, so the refresh count is what sets a 500
  // apart from a 412.
  EXPECT_EQ(other.refreshes, 0);

  // The code the failure carries as data is the one read: its words name
  // none.
  RecordingDispatch judged;
  judged.throwJudgedCode = {412};
  judged.DoAction(kQZUICheckoutActionID, nullptr);
  // No login answer is queued, so the action is not rerun; the re-listing alone shows that the
  // code was recognised.
  EXPECT_EQ(judged.Count("HandleCheckout"), 1);
  EXPECT_EQ(judged.refreshes, 1);

  RecordingDispatch givesUp;
  givesUp.throwFromHandler = {ServerError(412)};
  givesUp.DoAction(kQZUICheckoutActionID, nullptr);
  EXPECT_EQ(givesUp.Count("HandleCheckout"), 1);
  // The panels are re-listed even when the user does not log in again; only the rerun depends on
  // that answer.
  EXPECT_EQ(givesUp.refreshes, 1);

  // Not logged in again, the re-listing fails in turn: the action ends
  // there, and nothing reaches the host's menu or the panel's gesture.
  RecordingDispatch stillExpired;
  stillExpired.throwFromHandler = {ServerError(412)};
  stillExpired.refreshFailure = ServerError(412);
  EXPECT_NO_THROW(stillExpired.DoAction(kQZUICheckoutActionID, nullptr));
  EXPECT_EQ(stillExpired.Count("HandleCheckout"), 1);
  EXPECT_EQ(stillExpired.refreshes, 1);
}

// Every handler the dispatch may run is in the one table of handlers, each
// name under one group only: an action whose handler no group holds would
// only be logged when chosen.
TEST(ActionHandlersTest, EveryRegisteredActionResolvesToExactlyOneHandler) {
  const QZUIActionHandlers& handlers = QZUIAllActionHandlers();
  const std::vector<ActionID> actions = QZUIActionDispatch::RegisteredActions();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(actions.empty());
  for (const ActionID action : actions) {
    const char* name = QZUIActionDispatch::HandlerFor(action);
    // Has to stop the test on null, because the lookup below makes a string from the name.
    ASSERT_NE(name, nullptr) << "action 0x" << std::hex << action;
    EXPECT_EQ(handlers.count(name), 1u) << "action 0x" << std::hex << action << " names " << name
                                        << ", which no handler group holds";
  }
  // Goes by the dispatch's own list of names instead of by action, so a handler it runs without a
  // registered action leading to it is checked as well.
  for (const std::string& name : QZUIActionDispatch::HandlerNames())
    EXPECT_EQ(handlers.count(name), 1u) << name << " is run by the dispatch but held by no handler group";
  // The streamed text is evaluated only when the check fails, and then the repeats are not empty,
  // so begin() has an entry to name.
  EXPECT_TRUE(QZUIActionHandlerRepeats().empty()) << "a name held by two groups: "
                                                  << QZUIActionHandlerRepeats().begin()->first;
}

}  // namespace

}  // namespace action_dispatch_test
