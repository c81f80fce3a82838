// The dialogs that ask for a choice: the question dialog, the confirmation
// when a layout is closed, and the select-layout dialog of the sibling
// authoring tool's jobs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "CQZListOfJobsLinkedToThis.h"
#include "HostUIUser.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace choice_dialogs_test {

namespace {

// Looks only in the frontmost dialog and answers null when there is no dialog manager, no open
// dialog or no such widget. It is therefore of use only inside a turn's actions, while the dialog
// is up.
IControlView* Find(WidgetID id) {
  InterfacePtr<IDialogMgr> dialogs = QueryHostApplication<IDialogMgr>();
  IDialog* front = dialogs ? dialogs->GetFrontmostDialog() : nullptr;
  InterfacePtr<IPanelControlData> panel(front ? front->GetDialogPanel() : nullptr, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(id) : nullptr;
}

// The fixed words for a missing widget keep that case apart from a widget whose text is empty.
std::string TextOf(WidgetID id) {
  InterfacePtr<ITextControlData> text(Find(id), IID_ITEXTCONTROLDATA);
  return text ? text->GetShownString().GetUTF8String() : "(no widget)";
}

class ChoiceDialogsTest : public qzuitest::UISessionTest {
 protected:
  ChoiceDialogsTest() { HostUIUser::Reset(); }
  ~ChoiceDialogsTest() override { HostUIUser::Reset(); }

  // Has to be called before the code that opens the dialog, since the turn is waiting when the
  // dialog appears. The actions run while it is open.
  void Answer(int32 rsrcID, WidgetID end, std::function<void()> actions = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = rsrcID;
    turn.end = end;
    turn.actions = std::move(actions);
    HostUIUser::QueueTurn(turn);
  }

  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(ChoiceDialogsTest, TheQuestionDialogAnswersWhetherTheUserConfirmed) {
  for (WidgetID end : {kOKButtonWidgetID, kCancelButtonWidgetID}) {
    SCOPED_TRACE(end);
    std::string shown;
    // The text is read inside the turn because the widget can no longer be found once the dialog
    // has closed and the call returns.
    Answer(kQZUIQuestionDialogRsrcID, end, [&] { shown = TextOf(kQZUIMessageTextWidgetID); });
    EXPECT_EQ(bool(QZUIUtils::ShowMessageDialog("0x1aa100kQZUIConfirmationBoxTitleKey",
                                                "0x1aa100kQZUIPreferenceConfirmationMsgKey",
                                                kQZUIQuestionDialogRsrcID)),
              end == kOKButtonWidgetID);
    EXPECT_EQ(shown, "Reset all Quzara preferences, including the jobs panels' columns, to their defaults?");
  }
}

TEST_F(ChoiceDialogsTest, AMessageWithoutTextShowsItsResourcesOwnWords) {
  std::string shown;
  Answer(kQZUIOutputPlacementWarningDialogRsrcID, kOKButtonWidgetID,
         [&] { shown = TextOf(kQZUIMessageTextWidgetID); });
  // An empty message leaves the text of the dialog resource in place instead of blanking it.
  QZUIUtils::ShowMessageDialog("", "", kQZUIOutputPlacementWarningDialogRsrcID);
  EXPECT_EQ(shown,
            "Placed jobs are output as the server holds them; changes not checked in are not part of the output.");
}

// The preference ends as 1 for a remembered yes, 2 for a remembered no and 0 when nothing was
// remembered. The answer returned to the caller is the button pressed, whether or not the box is
// ticked.
TEST_F(ChoiceDialogsTest, TheCloseConfirmationRemembersTheAnswerOnlyWhenAsked) {
  const struct {
    const char* name;
    WidgetID end;
    bool remember;
    bool answer;
    int32 preference;
  } cases[] = {
      {"confirmed and remembered", kOKButtonWidgetID, true, true, 1},
      {"declined and remembered", kCancelButtonWidgetID, true, false, 2},
      {"confirmed only", kOKButtonWidgetID, false, true, 0},
      {"declined only", kCancelButtonWidgetID, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    // The preference outlives the dialog, so each case starts from 0. Without this, the 2 left by
    // "declined and remembered" would still be there in "confirmed only", which expects 0.
    utils_->SetHandleLayoutClosingPreference(0);
    // The box is set either way, ticked or cleared, so the cases do not depend on how it opens.
    Answer(kQZUIDocumentCloseConfirmDialogRsrcID, c.end,
           [&] { ASSERT_TRUE(HostUIUser::Tick(kQZUICloseConfirmRememberWidgetID, c.remember)); });
    EXPECT_EQ(bool(QZUIUtils::ShowDialog(kQZUIDocumentCloseConfirmDialogRsrcID)), c.answer);
    EXPECT_EQ(utils_->GetHandleLayoutClosingPreference(), c.preference);
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    // The model finds the open confirmation by this title.
    EXPECT_EQ(HostUIUser::GetRecord()[0].title.GetUTF8String(), "Close document");
  }
}

TEST_F(ChoiceDialogsTest, TheChosenLayoutIsTheOneInTheRowPickedEvenWhenTwoShareAName) {
  // A job placed in three layouts, two of them of one name.
  CQZJobTO job;
  // The ID is the key: SelectVornithLayout is later given V-1 and takes the layouts from the job
  // the model holds under it, in the order they were added.
  job.SetJobID("V-1");
  job.SetJobName("Story");
  CQZListOfJobsLinkedToThis layouts;
  layouts.AddLinkedJob("L-1", "Front page");
  layouts.AddLinkedJob("L-2", "Front page");
  layouts.AddLinkedJob("L-3", "Back page");
  job.SetJobsLinkedToThis(layouts);
  InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  qztest::HoldJobs(model.get(), K2Vector<CQZJobTO>{job});

  const struct {
    const char* name;
    WidgetID end;
    int32 row;  // chosen; -1: the first, as the dialog opens
    const char* chosen;
  } cases[] = {
      {"the second of two of one name", kOKButtonWidgetID, 1, "L-2"},
      {"the first of two of one name", kOKButtonWidgetID, 0, "L-1"},
      {"as it opens", kOKButtonWidgetID, -1, "L-1"},
      {"another name", kOKButtonWidgetID, 2, "L-3"},
      {"cancelled", kCancelButtonWidgetID, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    Answer(kQZUISelectVornithLayoutDialogRsrcID, c.end, [&] {
      // With -1 the drop-down is left alone, and OK then answers the first row, L-1.
      if (c.row >= 0) {
        ASSERT_TRUE(HostUIUser::Choose(kQZUISelectVornithLayoutWidgetID, c.row));
      }
    });
    // Row 1 must answer L-2 although L-1 bears the same name, and cancelling on that same row must
    // answer an empty ID.
    EXPECT_EQ(QZUIUtils::SelectVornithLayout("V-1", PMString::Verbatim("Story")).GetUTF8String(), c.chosen);
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    EXPECT_EQ(HostUIUser::GetRecord()[0].title.GetUTF8String(), "Select layout - Story");
  }

  // A job the model does not hold: nothing to choose, and OK answers "".
  HostUIUser::Reset();
  // The turn ends with OK, so the empty answer comes from the missing rows and not from a cancel.
  // To the caller the two look the same.
  Answer(kQZUISelectVornithLayoutDialogRsrcID, kOKButtonWidgetID);
  EXPECT_EQ(QZUIUtils::SelectVornithLayout("V-404", "").GetUTF8String(), "");
}

}  // namespace

}  // namespace choice_dialogs_test
