// Messages, alerts, prompts and dialogs by resource ID, opened for real and
// answered by the scripted user: what each dialog shows, what it answers,
// which flags it keeps, and that a server's words are shown as text, never
// translated nor taken as markup.
#include <gtest/gtest.h>

#include <functional>

#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IQZUIJobListData.h"
#include "ITextControlData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "TransportRoutes.h"
#include "UITestSupport.h"

namespace {

// These IDs exist for this test only. The two button IDs matter beyond the lookup, because
// ShowCustomMessageDialog hands back the ID of the button that was pressed.
constexpr int32 kCustomDialogRsrcID = 64901;
constexpr int32 kJobListDialogRsrcID = 64902;
constexpr WidgetID kContinueButtonID = 0x1B5970;
constexpr WidgetID kKeepButtonID = 0x1B5971;
constexpr ClassID kJobListDialogBoss{0x7F5301};

// The variable exists so that its initialiser runs: the boss is registered during static
// initialisation, before a fixture declares the dialog that names it. The two job list interfaces
// are what lets CJobsUIUtils::ShowDialog hand its jobs to this panel.
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "MessageDialogsTest",
      {{kJobListDialogBoss,
        "kJobListDialogBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl},
         {IID_ISUBJECT, kSubjectImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
         {IID_IQZUIJOBIDLIST, kQZUIJobIDListDataImpl},
         {IID_IQZUIJOBTOLISTDATA, kQZUIJobTOListDataImpl}}}});
  return true;
}();

using HostWidgets::Widget;

// Dialogs a later part of the plug-in declares: a custom message dialog with
// two message buttons and the link-warning box, and a dialog that lists jobs.
void DeclareTestDialogs() {
  // Declares both resources under the plug-in's own ID, since the dialogs are asked for by
  // resource ID alone. The fixture's constructor calls this for each test, so the same two
  // resources are registered again and again with the same content.
  ViewResource custom;
  custom.plugInID = kQZUIPluginID;
  custom.rsrcID = kCustomDialogRsrcID;
  custom.title = "Custom";
  custom.root = Widget(WidgetKind::kPanel, kCustomDialogRsrcID);
  // The boss decides whether ShowCustomMessageDialog accepts the dialog: it must carry the custom
  // message data, which the ordinary message dialog lacks.
  custom.root.boss = kQZUICustomMessageDialogBoss;
  custom.root.children = {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID),
                          Widget(WidgetKind::kCheckBox, kQZUILinkWarningCheckBoxWidgetID, "Do not warn"),
                          Widget(WidgetKind::kButton, kContinueButtonID, "Continue"),
                          Widget(WidgetKind::kButton, kKeepButtonID, "Keep"),
                          Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")};
  HostWidgets::RegisterViewResource(custom);

  ViewResource jobs;
  jobs.plugInID = kQZUIPluginID;
  jobs.rsrcID = kJobListDialogRsrcID;
  jobs.title = "Jobs";
  jobs.root = Widget(WidgetKind::kPanel, kJobListDialogRsrcID);
  // Replaces the panel's boss with the one from the table above; without it the dialog would have
  // no job list to fill and would not be opened.
  jobs.root.boss = kJobListDialogBoss;
  jobs.root.children = {Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK")};
  HostWidgets::RegisterViewResource(jobs);
}

// The text a dialog's widget shows, read while the dialog is open.
PMString ShownText(WidgetID widgetID) {
  // Goes from the frontmost dialog to its panel and on to the widget, with a null check at each
  // step. A failed step gives a marker text instead of an empty one, so a missing widget cannot be
  // mistaken for a widget that shows nothing. GetShownString gives the words after translation,
  // which is what the tests compare.
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  InterfacePtr<IPanelControlData> panel(front ? front->GetDialogPanel() : nullptr, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(widgetID) : nullptr, IID_ITEXTCONTROLDATA);
  return text ? text->GetShownString() : PMString("(no such widget)");
}

// The scripted user is static state shared by the whole process, so its queue and record are reset
// both before and after each test. Otherwise a turn left unused by one test could answer a dialog
// of the next.
class MessageDialogsTest : public qzuitest::UISessionTest {
 protected:
  MessageDialogsTest() {
    HostUIUser::Reset();
    DeclareTestDialogs();
  }
  ~MessageDialogsTest() override { HostUIUser::Reset(); }

  // Queues one turn that reads the message widget and ends with `end`.
  void Answer(int32 rsrcID, WidgetID end, std::function<void()> actions = nullptr) {
    // The turn runs later, while the dialog is open, and not during this call. The caller's
    // actions are therefore copied into the lambda; whatever they capture by reference must still
    // exist when the dialog opens.
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    // The message is read before the caller's actions, because an action may press a button that
    // ends the dialog, after which there is no front dialog left to read.
    turn.actions = [this, actions] {
      shown_ = ShownText(kQZUIMessageTextWidgetID).GetUTF8String();
      if (actions) actions();
    };
    HostUIUser::QueueTurn(turn);
  }

  // The record grows by one entry for each dialog opened, answered or not, until HostUIUser::Reset
  // clears it. Tests use its size to prove that a dialog did or did not open.
  std::vector<HostUIUser::DialogRecord> Record() { return HostUIUser::GetRecord(); }

  // Keeps the last message read until another turn overwrites it. A dialog that never opens leaves
  // the earlier text standing, so check the record too or clear this first.
  std::string shown_;
};

TEST_F(MessageDialogsTest, AMessageDialogShowsKeysTranslatedAndOtherTextsAsTheyStand) {
  // The first two cases hold the same spelling and differ only in the translatable mark, so the
  // mark alone decides the lookup. In the third, "&amp;" must stay five characters: neither tags
  // nor entities are interpreted.
  const struct {
    const char* name;
    PMString message;
    const char* shown;
  } cases[] = {
      {"a translatable key", PMString("0x1aa100kQZUIJobNameValidationErrorMsg"), "A job name cannot contain \"/\"."},
      {"a key marked not translatable", PMString::Verbatim("0x1aa100kQZUIJobNameValidationErrorMsg"),
       "0x1aa100kQZUIJobNameValidationErrorMsg"},
      {"markup from a server", PMString::Verbatim("<b>Disk</b> &amp; full"), "<b>Disk</b> &amp; full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
    EXPECT_TRUE(QZUIUtils::ShowMessageDialog("", c.message, kQZUIMessageDialogRsrcID)) << "confirmed";
    EXPECT_EQ(shown_, c.shown);
  }
  ASSERT_EQ(Record().size(), 3u);
  EXPECT_EQ(Record()[0].title.GetUTF8String(), "Quzara") << "an empty title keeps the resource's";
}

TEST_F(MessageDialogsTest, AMessageDialogTakesItsTitleAndAnswersFalseWhenNotConfirmed) {
  // Nobody answers: the dialog is cancelled.
  EXPECT_FALSE(QZUIUtils::ShowMessageDialog("0x1aa100kQZUIValidationErrorTitleKey", "hello", kQZUIMessageDialogRsrcID));
  // A cancelled dialog is recorded as well, so the count tells that it opened and the result tells
  // how it ended.
  ASSERT_EQ(Record().size(), 1u);
  EXPECT_EQ(Record()[0].title.GetUTF8String(), "Invalid name");
  EXPECT_EQ(Record()[0].result, IDialog::kClosedCancelled);
  // An unknown resource opens nothing.
  EXPECT_FALSE(QZUIUtils::ShowMessageDialog("", "hello", 12345));
  EXPECT_FALSE(QZUIUtils::ShowDialog(12345));
  // Still one entry: the two calls with the unregistered ID 12345 added none, so their false means
  // "not opened" here, not "cancelled".
  EXPECT_EQ(Record().size(), 1u);
}

TEST_F(MessageDialogsTest, AServersErrorMessageIsShownAsTextUnderTheErrorTitle) {
  // The title is the model plug-in's key, from its string table once loaded.
  HostStrings::AddTranslation("0x1a4f00kQZMErrorOccurredDlgTitleKey", "An error occurred");
  // The XML is decoded exactly once. "&lt;b&gt;" in the reply becomes "<b>" when it is parsed, and
  // that result is then shown as plain characters, not parsed a second time as markup.
  const struct {
    const char* message;  // as the reply's XML holds it
    const char* shown;
  } cases[] = {
      {"0x1aa100kQZUIPeriodAM_Key", "0x1aa100kQZUIPeriodAM_Key"},  // a key's spelling, not looked up
      {"&lt;b&gt;Disk&lt;/b&gt; full", "<b>Disk</b> full"},        // markup, shown as text
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Clears the record for each case, so the size of 1 below counts this case's dialog alone.
    HostUIUser::Reset();
    Answer(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
    QZUIUtils::ShowErrorMessage(std::string("<ServerResponse><success>false</success><message>") + c.message +
                                "</message></ServerResponse>");
    ASSERT_EQ(Record().size(), 1u);
    EXPECT_EQ(Record()[0].rsrcID, kQZUIMessageDialogRsrcID);
    EXPECT_EQ(Record()[0].title.GetUTF8String(), "An error occurred");
    EXPECT_EQ(shown_, c.shown);
  }

  // Not XML, or a reply without a message: nothing is shown.
  QZUIUtils::ShowErrorMessage("Connection refused");
  QZUIUtils::ShowErrorMessage("<ServerResponse><success>false</success></ServerResponse>");
  QZUIUtils::ShowErrorMessage("");
  // The one entry is the last case's dialog; the three calls above added nothing.
  EXPECT_EQ(Record().size(), 1u);
}

TEST_F(MessageDialogsTest, AJobNameIsRefusedOnlyForASlash) {
  // The answer runs opposite to what the method's name suggests: true means the name was refused.
  // "Front/Back" gives true and opens the message, "Front" gives false and opens nothing. A
  // backslash and a colon are allowed.
  const struct {
    const char* name;
    bool refused;
  } cases[] = {{"Front/Back", true}, {"/", true}, {"Front\\Back", false}, {"Front:Back", false}, {"Front", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    // A turn is queued only where a dialog is due, since an accepted name would leave it waiting
    // unused.
    if (c.refused) Answer(kQZUIMessageDialogRsrcID, kOKButtonWidgetID);
    EXPECT_EQ(bool(QZUIUtils::ValidateJobName(c.name)), c.refused);
    ASSERT_EQ(Record().size(), c.refused ? 1u : 0u);
    if (c.refused) {
      EXPECT_EQ(shown_, "A job name cannot contain \"/\".");
      EXPECT_EQ(Record()[0].title.GetUTF8String(), "Invalid name");
    }
  }
}

TEST_F(MessageDialogsTest, TheDoNotShowAgainBoxCountsOnlyWhenTheAlertIsConfirmed) {
  // True needs both the tick and OK. A false answer does not tell a cancelled alert from one
  // confirmed without a tick, so callers can use it only to decide about showing the alert again.
  const struct {
    const char* name;
    bool tick;
    WidgetID end;
    bool answer;
  } cases[] = {{"ticked and confirmed", true, kOKButtonWidgetID, true},
               {"ticked and cancelled", true, kCancelButtonWidgetID, false},
               {"confirmed without a tick", false, kOKButtonWidgetID, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Answer(kQZUIAlertWithDoNotShowAgainDialogRsrcID, c.end,
           [&] { ASSERT_TRUE(HostUIUser::Tick(kQZUIDoNotShowAgainCheckBoxWidgetID, c.tick)); });
    EXPECT_EQ(bool(QZUIUtils::ShowAlertWithDoNotShowAgainOption("Title", PMString::Verbatim("<b>Job</b>"),
                                                                kQZUIAlertWithDoNotShowAgainDialogRsrcID)),
              c.answer);
    EXPECT_EQ(shown_, "<b>Job</b>");
  }
}

TEST_F(MessageDialogsTest, TheReadOnlyPromptsNameTheJobAndStopOnceTheUserTicksTheBox) {
  // Both prompts go through the same steps by way of std::function, each with its own flag getter.
  // The job name contains "%jobname%" itself: the title's placeholder must be filled once, with
  // the inserted name left as it stands, so the title still shows "%jobname% <b>1</b>" between its
  // quotes.
  const struct {
    const char* name;
    std::function<void(PMString)> show;
    std::function<bool16()> canShow;
    const char* title;
    const char* message;
  } prompts[] = {
      {"read-only", &QZUIUtils::ShowOpenReadOnlyPrompt, &QZUIUtils::CanShowOpenReadOnlyPrompt,
       "Open \"%jobname% <b>1</b>\" read-only",
       "The job is opened as a read-only copy. Changes to it cannot be checked in."},
      {"previous version", &QZUIUtils::ShowOpenReadOnlyPrevVersionPrompt,
       &QZUIUtils::CanShowOpenReadOnlyPrevVersionPrompt, "Open a version of \"%jobname% <b>1</b>\" read-only",
       "The version is opened as a read-only copy. Changes to it cannot be checked in."},
  };
  for (const auto& p : prompts) {
    SCOPED_TRACE(p.name);
    // Resets the scripted user and its record only. The flags outlive it, as the last check of
    // this test relies on.
    HostUIUser::Reset();
    // Cancelled with the box ticked: shown again next time.
    Answer(kQZUIAlertWithDoNotShowAgainDialogRsrcID, kCancelButtonWidgetID,
           [] { HostUIUser::Tick(kQZUIDoNotShowAgainCheckBoxWidgetID); });
    p.show(PMString::Verbatim("%jobname% <b>1</b>"));
    EXPECT_TRUE(p.canShow());
    // Confirmed with the box ticked: not shown again.
    Answer(kQZUIAlertWithDoNotShowAgainDialogRsrcID, kOKButtonWidgetID,
           [] { HostUIUser::Tick(kQZUIDoNotShowAgainCheckBoxWidgetID); });
    // The order of the two rounds matters: the cancelled one must come first, because this
    // confirmed one switches the prompt off and nothing would open after it.
    p.show(PMString::Verbatim("%jobname% <b>1</b>"));
    EXPECT_FALSE(p.canShow());
    EXPECT_EQ(shown_, p.message);
    // No turn is queued for this call. Had the prompt opened, it would have been recorded as a
    // third entry even with nobody to answer it.
    p.show("Again");
    ASSERT_EQ(Record().size(), 2u) << "the third prompt was not shown";
    EXPECT_EQ(Record()[1].title.GetUTF8String(), p.title);
  }
  // Checked after the second prompt has had its turn, so confirming that one did not switch the
  // first prompt back on.
  EXPECT_FALSE(QZUIUtils::CanShowOpenReadOnlyPrompt());
}

TEST_F(MessageDialogsTest, TheOutputPlacementWarningsBoxStoresItsFlagWhenConfirmed) {
  // A confirmed box writes its flag in both directions. Ticked, it turns the warning off; the
  // second round confirms without a tick and turns it on again. That second round also shows that
  // ShowMessageDialog opens the dialog whatever the flag says: the flag is for the caller to ask.
  Answer(kQZUIOutputPlacementWarningDialogRsrcID, kOKButtonWidgetID,
         [] { ASSERT_TRUE(HostUIUser::Tick(kQZUIOutputPlacementCheckBoxWidgetID)); });
  EXPECT_TRUE(QZUIUtils::ShowMessageDialog("", "", kQZUIOutputPlacementWarningDialogRsrcID));
  EXPECT_FALSE(QZUIUtils::CanShowOutputPlacementWarning());
  Answer(kQZUIOutputPlacementWarningDialogRsrcID, kOKButtonWidgetID);
  EXPECT_TRUE(QZUIUtils::ShowMessageDialog("", "", kQZUIOutputPlacementWarningDialogRsrcID));
  EXPECT_TRUE(QZUIUtils::CanShowOutputPlacementWarning());
}

TEST_F(MessageDialogsTest, TheOutputPlacementWarningIsLeftToTheCommandQueueWhileItsFlagIsOn) {
  // Counts are compared with this starting value because the queue may already hold commands of
  // others. The test also needs the warning's flag to be on at this point.
  const int32 before = CmdUtils::CountScheduledCmds();
  QZUIUtils::ShowOutputPlacementWarning();
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), before + 1) << "the model's background message, shown later";
  EXPECT_TRUE(Record().empty()) << "nothing is shown now";
  // With the flag off the same call schedules nothing, so the count stays at before + 1.
  QZUIUtils::SetShowOutputPlacementWarningFlag(kFalse);
  QZUIUtils::ShowOutputPlacementWarning();
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), before + 1);
  // Runs what was scheduled, so that the pending message does not stay in the queue for a later
  // test.
  CmdUtils::ProcessScheduledCmds();
}

TEST_F(MessageDialogsTest, TheUpgradeDialogShowsBothVersions) {
  std::string plugin, required;
  // The versions must show whichever button ends the dialog; only the answer depends on it, true
  // for OK and false for Cancel.
  for (WidgetID end : {kOKButtonWidgetID, kCancelButtonWidgetID}) {
    SCOPED_TRACE(end);
    Answer(kQZUIUpgradeRequiredDialogRsrcID, end, [&] {
      plugin = ShownText(kQZUIPluginVersionWidgetID).GetUTF8String();
      required = ShownText(kQZUIRequiredVersionWidgetID).GetUTF8String();
      // With QZ_SCREENS_DIR set (scripts/screens), the dialog with both
      // versions is written beside the other pictures.
      const char* screens = std::getenv("QZ_SCREENS_DIR");
      // The picture has to be taken inside the turn, while the dialog is open, and only in the OK
      // round so that it is written once.
      if (screens && end == kOKButtonWidgetID) {
        EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-63930-versions.png"));
      }
    });
    EXPECT_EQ(bool(QZUIUtils::ShowUpgradePluginMsgDialog(kQZUIUpgradeRequiredDialogRsrcID, "18.1.0", "19.0.2")),
              end == kOKButtonWidgetID);
    EXPECT_EQ(plugin, "18.1.0");
    EXPECT_EQ(required, "19.0.2");
  }
}

TEST_F(MessageDialogsTest, ACustomMessageDialogAnswersTheButtonPressedAndKeepsTheLinkWarningFlag) {
  // The turn has no closing button of its own: pressing Keep in the actions ends the dialog. The
  // tick has to come before the press, while the box can still be reached.
  Answer(kCustomDialogRsrcID, kInvalidWidgetID, [] {
    ASSERT_TRUE(HostUIUser::Tick(kQZUILinkWarningCheckBoxWidgetID));
    ASSERT_TRUE(HostUIUser::Press(kKeepButtonID));
  });
  EXPECT_EQ(QZUIUtils::ShowCustomMessageDialog(kCustomDialogRsrcID, "", "0x1aa100kQZUIWarningStringKey"),
            kKeepButtonID);
  // The message was passed as a key and is shown translated here, as in an ordinary message
  // dialog.
  EXPECT_EQ(shown_, "Warning");
  EXPECT_FALSE(QZUIUtils::CanShowLinkWarning()) << "the ticked box stores the opposite";

  Answer(kCustomDialogRsrcID, kCancelButtonWidgetID);
  // Cancel answers 0 and not the Cancel button's widget ID, so a nonzero answer stands for one of
  // the dialog's message buttons.
  EXPECT_EQ(QZUIUtils::ShowCustomMessageDialog(kCustomDialogRsrcID, "", "text"), 0);

  // A dialog without custom message data is not opened.
  const size_t opened = Record().size();
  EXPECT_EQ(QZUIUtils::ShowCustomMessageDialog(kQZUIMessageDialogRsrcID, "", "text"), 0);
  // A dialog that was refused answers 0 just as a cancelled one does, so only the unchanged record
  // shows that nothing opened.
  EXPECT_EQ(Record().size(), opened);
}

TEST_F(MessageDialogsTest, AnyPluginDialogOpensByResourceIDWithItsJobs) {
  K2Vector<PMString> carried;
  HostUIUser::Turn turn;
  turn.expectRsrcID = kJobListDialogRsrcID;
  // The list is read from the open dialog's panel, which shows that the jobs are in place by the
  // time a user could see them. If the interface is missing, the copy stays empty and the
  // comparison below fails.
  turn.actions = [&] {
    InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
    InterfacePtr<IQZUIJobIDListData> list(dialogs->GetFrontmostDialog()->GetDialogPanel(), IID_IQZUIJOBIDLIST);
    if (list) carried = list->Get();
  };
  HostUIUser::QueueTurn(turn);
  CJobsUIUtils::ShowDialog(kJobListDialogRsrcID, qztest::IDList({"101", "102"}), "Chosen jobs", 0, nullptr);
  EXPECT_EQ(qztest::ToStrings(carried), (std::vector<std::string>{"101", "102"}));
  ASSERT_EQ(Record().size(), 1u);
  EXPECT_EQ(Record()[0].title.GetUTF8String(), "Chosen jobs");

  // A dialog without the job list is not opened.
  CJobsUIUtils::ShowDialog(kQZUIMessageDialogRsrcID, qztest::IDList({"101"}), "", 0, nullptr);
  CJobsUIUtils::ShowDialog(kQZUIMessageDialogRsrcID, K2Vector<CQZJobTO>(), "", 0);
  EXPECT_EQ(Record().size(), 1u);

  // The plain form opens it and logs its title.
  CJobsUIUtils::ShowDialog(kQZUIMessageDialogRsrcID, nullptr, PMString::Verbatim("A title"), 0);
  ASSERT_EQ(Record().size(), 2u);
  EXPECT_EQ(Record()[1].rsrcID, kQZUIMessageDialogRsrcID);
  const std::vector<std::string> lines = ModelLogLines();
  ASSERT_FALSE(lines.empty());
  // Looks at the last log line only, so this check must follow the call before anything else
  // writes to the log.
  EXPECT_NE(lines.back().find("CJobsUIUtils - ShowDialog : strDialogTitle : A title"), std::string::npos);
  // An unregistered resource ID gives a null dialog, which callers must check before using it.
  EXPECT_EQ(CJobsUIUtils::CreateNewDialog(12345, 0), nullptr);
}

TEST_F(MessageDialogsTest, ShowDialogAnswersWhetherTheDialogWasConfirmed) {
  Answer(kQZUISystemMessagesDialogRsrcID, kOKButtonWidgetID);
  EXPECT_TRUE(QZUIUtils::ShowDialog(kQZUISystemMessagesDialogRsrcID));
  // The single queued turn was used up by the first call, so this dialog is cancelled and the
  // answer is false.
  EXPECT_FALSE(QZUIUtils::ShowDialog(kQZUISystemMessagesDialogRsrcID)) << "nobody answered";
}

// The set-up logs nobody in. Each test calls LogInToNewServer itself when it needs a session,
// which lets the first one check the logged-out state beforehand.
class SystemMessagesTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
  }
  void TearDown() override { HostUIUser::Reset(); }
};

TEST_F(SystemMessagesTest, TheServersMessagesAreShownAsTextOnlyWhenLoggedIn) {
  QZUIUtils::ShowSystemMessages();
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "not logged in: no dialog";

  LogInToNewServer([](qzserver::StandInServer& server) {
    // Replaces the reply for the notifications with a bare text, so the test controls the exact
    // characters that reach the dialog.
    server.AddGet("/home/notifications.json", [](const qzserver::Request&, qzserver::Response& response) {
      // A text spelled like a key: shown as it came, never looked up.
      response.SetText("0x1aa100kQZUIPeriodPM_Key");
    });
  });
  std::string shown;
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUISystemMessagesDialogRsrcID;
  turn.actions = [&] { shown = ShownText(kQZUIMessageTextWidgetID).GetUTF8String(); };
  HostUIUser::QueueTurn(turn);
  QZUIUtils::ShowSystemMessages();
  // One entry in all: the earlier call without a session left no trace, and this one opened the
  // dialog.
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
  EXPECT_EQ(HostUIUser::GetRecord()[0].title.GetUTF8String(), "System messages");
  EXPECT_EQ(shown, "0x1aa100kQZUIPeriodPM_Key");
}

// The stand-in server's own system message, as a person logging in to it
// meets it: words, not the punctuation of a JSON list.
TEST_F(SystemMessagesTest, TheStandInServersMessageIsWordsAPersonCanRead) {
  LogInToNewServer();
  std::string shown;
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUISystemMessagesDialogRsrcID;
  turn.actions = [&] { shown = ShownText(kQZUIMessageTextWidgetID).GetUTF8String(); };
  HostUIUser::QueueTurn(turn);
  QZUIUtils::ShowSystemMessages();
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
  EXPECT_EQ(shown, qzserver::kSystemMessage);
  // Equality alone would pass if the server's constant were itself a JSON list, as both sides
  // would hold the same brackets. This check looks at the characters themselves and fails on any
  // brace, square bracket or double quote.
  EXPECT_EQ(shown.find_first_of("{}[]\""), std::string::npos) << shown;
}

}  // namespace

namespace {

// The message boxes whose words are given as they open: each shows the
// words it is opened with, in the plug-in's own way of opening it. With
// QZ_SCREENS_DIR set (scripts/screens) each is written as a person meets it
// (DIR/1AA100-<view>-<what>.png), in place of the bare box its view makes.
TEST_F(MessageDialogsTest, EachMessageBoxShowsTheWordsItIsOpenedWith) {
  std::string names;
  // Builds 21 lines, each ending in a line break, the last one too. The comparison is exact, so
  // the box must keep that final break as well.
  for (int i = 1; i <= 21; ++i) names += "Harbour page " + std::to_string(i) + "\n";
  // The expected words are taken from the string table instead of being repeated here, so a
  // reworded translation does not break this test.
  const auto translated = [](const char* key) { return HostStrings::Translate(PMString(key)).GetUTF8String(); };
  std::string checkedIn = translated("0x1aa100kQZUIJobCheckedInAlertMsgKey");
  // 9 is the length of "%jobname%". If the translation has no placeholder, the text is used as it
  // is. The "&" in the inserted name must reach the box unchanged.
  if (const size_t at = checkedIn.find("%jobname%"); at != std::string::npos)
    checkedIn.replace(at, 9, "Harbour & Mayor");
  const struct {
    int32 rsrcID;
    const char* what;
    bool custom;  // opened with its own buttons (ShowCustomMessageDialog)
    const char* title;
    std::string message;
  } boxes[] = {
      {kQZUIServerAPINewerDialogRsrcID, "newer-server", false, "0x1aa100kQZUILoginErrorTitlekey",
       translated("0x1aa100kQZUIAPIVersionLowerMsgKey")},
      {kQZUIServerAPIOlderDialogRsrcID, "older-server", false, "0x1aa100kQZUILoginErrorTitlekey",
       translated("0x1aa100kQZUIAPIVersionNewerMsgKey")},
      {kQZUIQuestionDialogRsrcID, "several-jobs", false, "0x1aa100kQZUIWarningStringKey",
       translated("0x1aa100kQZUIMulipleEditWarningMsgKey")},
      // The question is the dialog's own line above the list: the box holds the names.
      {kQZUIUpdatePlacedJobsLongDialogRsrcID, "jobs", false, "0x1aa100kQZUICheckForUpdatesPlacedJobsMessageTitle",
       names},
      {kQZUIUpdatedPlacedJobsLongDialogRsrcID, "jobs", false, "0x1aa100kQZUIUpdatedPlacedJobsMessageTitle", names},
      {kQZUIDownloadPlacedAssetsDialogRsrcID, "job", true, "", translated("0x1aa100kQZUIDownloadPlacedJobPromptKey")},
      {kQZUIVerifyCheckoutStateDialogRsrcID, "checked-in", true, "", checkedIn},
      {kQZUIVerifyCheckoutStateInCopyDialogRsrcID, "checked-in", true, "", checkedIn},
  };
  // Pictures need real widgets.
  const char* screens = HostUI::GetBackend() ? std::getenv("QZ_SCREENS_DIR") : nullptr;
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.rsrcID);
    // Neighbouring boxes share their words, such as the two that list the names and the two with
    // the checked-in text. Without clearing, a box whose turn never ran would pass on the text
    // left by the one before it.
    shown_.clear();
    // Each box is closed with Cancel because the answers are of no interest here, only the words
    // shown while it was open.
    Answer(box.rsrcID, kCancelButtonWidgetID, [&] {
      if (screens) {
        EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-" + std::to_string(box.rsrcID) + "-" +
                                           box.what + ".png"));
      }
    });
    PMString message(box.message.c_str());
    // The words are already translated, or are plain names, so they are marked as final text and
    // not looked up as keys when the box opens.
    message.SetTranslatable(kFalse);
    if (box.custom)
      QZUIUtils::ShowCustomMessageDialog(box.rsrcID, PMString(box.title), message);
    else
      QZUIUtils::ShowMessageDialog(PMString(box.title), message, box.rsrcID);
    ASSERT_FALSE(Record().empty());
    // The record is not reset between boxes, so the newest entry is the one that belongs to this
    // box.
    EXPECT_EQ(Record().back().rsrcID, box.rsrcID) << "opened";
    // A box that scrolls its lines shows them as given; a label may break
    // a long line where it has room.
    EXPECT_EQ(shown_, box.message);
  }
}

}  // namespace
