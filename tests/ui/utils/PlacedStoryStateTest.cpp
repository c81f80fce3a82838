// A placed story's check-out in the host brought in line with its job's
// state: what the host's story workflow is asked, in order, and the story's
// state afterwards; and the prompt for an opened job document whose job
// changed on the server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CQZJobTO.h"
#include "CQZReferenceTO.h"
#include "ErrorUtils.h"
#include "HostLayout.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IInCopyWorkflowUtils.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UITestSupport.h"

namespace placed_story_state_test {

using Op = HostStoryWorkflow::Op;

std::string Name(Op op) {
  switch (op) {
    case Op::kSave: return "save";
    case Op::kCheckIn: return "check in";
    case Op::kRelease: return "release";
    case Op::kCancelCheckOut: return "cancel";
    case Op::kCheckOut: return "check out";
    case Op::kUpdate: return "update";
  }
  // Reached only by a value outside the cases above; "?" matches no expected call, so such an
  // operation makes the comparison fail.
  return "?";
}

// The workflow's calls as "op(args)[user]", in order.
std::vector<std::string> Calls() {
  std::vector<std::string> out;
  for (const auto& call : HostStoryWorkflow::Calls()) {
    std::string text = Name(call.op) + "(";
    // The comma goes before every argument but the first, so the arguments 1, 0, 2 give "check
    // out(1,0,2)".
    for (size_t i = 0; i < call.args.size(); ++i) text += (i ? "," : "") + std::to_string(call.args[i]);
    text += ")";
    // The user is shown only when the call names one. This is what sets "check out(1,0,0)[Other
    // Editor]", made in the holder's name, apart from a plain "check out(1,0,2)".
    if (!call.userName.empty()) text += "[" + call.userName + "]";
    out.push_back(text);
  }
  return out;
}

// Each test gets a new server and a new document, with stories placed on its first page.
// PlacedStory() leaves the story in story_, and State() reads whichever story was placed last.
class PlacedStoryStateTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    doc_ = docs_->NewDoc("Layout.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    page_ = UIDRef(db_, pages->GetNthPageUID(0));
    HostStoryWorkflow::Reset();
  }
  void TearDown() override {
    HostStoryWorkflow::Reset();
    HostUIUser::Reset();
    // The global error code does not belong to the document, so an error left by a refused
    // check-out would outlive the test.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    docs_->CloseDoc(doc_);
  }

  // A story placed from `uri`, its link labelled with the job; the frame.
  UID PlacedStory(const char* uri, const char* jobID) {
    UID frame = kInvalidUID, link = kInvalidUID;
    // Overwrites story_, so State() stops answering for a story placed earlier. The frame is
    // returned because UpdatePlacedICMLState() is given the frame, not the story.
    story_ = UIDRef(db_, HostLayout::PlaceStory(page_, PMRect(10, 10, 200, 200), PMString("Text"), URI(uri), &frame,
                                                &link));
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(UIDRef(db_, link));
    // The job's ID sits on the link, not on the story or its frame.
    labels->SetTag("com.corvash.quzara.jobid", jobID);
    // The layout presents the story to the text editor's workflow.
    InterfacePtr<IInCopyStoryList> listed = InstantiateInterface<IInCopyStoryList>(doc_);
    EXPECT_EQ(listed->AddUID(story_.GetUID()), kSuccess);
    return frame;
  }
  InterfacePtr<IStoryState> State() const { return InstantiateInterface<IStoryState>(story_); }

  InterfacePtr<IDocumentList> docs_ = QueryDocumentList();
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UIDRef page_;
  UIDRef story_;
};

// One row gives the job state, the story as it stands before the call, the host's answer to
// check-outs, and then the calls and story state expected afterwards.
struct StateCase {
  const char* name;
  int32 state;
  bool placedFromFile;        // the story has the file it was placed from
  const char* heldHereBy;     // nullptr: not checked out here; "": this user; a name: marked as that user's
  // Holds for the repeated check-out too, so a row with a refusal sees both attempts fail.
  ErrorCode checkoutAnswer;   // the host's answer to every check-out
  // Compared as a whole with Calls(): a missing, extra or reordered call fails the row.
  std::vector<std::string> calls;
  bool checkedOutAfter;
  // Empty both when this user holds the story and when nobody does; checkedOutAfter tells the two
  // apart.
  const char* holderAfter;
};

TEST_F(PlacedStoryStateTest, EachJobStateBringsTheHostsCheckOutOfTheStoryInLine) {
  // "S1" is held by another user on the server.
  InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  // One record serves all rows. The state is passed to the call separately, so the rows for a job
  // nobody holds or a deleted one also run while the model names Other Editor as holder.
  CQZJobTO held;
  held.SetJobID("S1");
  held.SetTrueFileName("story.icml");
  CQZCheckOutBy other;
  other.SetCheckOutByID("U-OTHER");
  other.SetCheckOutByName("Other Editor");
  held.SetCheckOutBy(other);
  qztest::HoldJobs(model.get(), K2Vector<CQZJobTO>{held});

  // In the refused row the first check-out answers 2, the cancel follows, the second check-out
  // answers 2 again, and the update is still asked for. The story ends up not checked out.
  const StateCase cases[] = {
      {"a check-in under way leaves the story alone", 4, true, nullptr, kSuccess, {}, false, ""},
      {"a check-out under way leaves the story alone", 5, true, "", kSuccess, {}, true, ""},
      {"the user's job not yet checked out here is checked out, then updated", 0, true, nullptr, kSuccess,
       {"check out(1,0,2)", "update(1,0,2)"}, true, ""},
      {"the user's job held here already is only updated", 0, true, "", kSuccess, {"update(1,0,2)"}, true, ""},
      {"a check-out refused with 2 is cancelled and tried once more", 0, true, nullptr, 2,
       {"check out(1,0,2)", "cancel(0,1,0,0)", "check out(1,0,2)", "update(1,0,2)"}, false, ""},
      {"another user's job held here by this user is cancelled, then marked as the holder's", 1, true, "", kSuccess,
       {"cancel(0,1,0,0)", "check out(1,0,0)[Other Editor]", "update(1,0,2)"}, true, "Other Editor"},
      {"another user's job not checked out here is marked as the holder's", 1, true, nullptr, kSuccess,
       {"check out(1,0,0)[Other Editor]", "update(1,0,2)"}, true, "Other Editor"},
      {"a job nobody holds loses the host's check-out even when none is there", 2, true, nullptr, kSuccess,
       {"cancel(1,1,0,0)", "update(1,0,2)"}, false, ""},
      {"a job nobody holds, of a story without its file, is neither cancelled nor updated", 2, false, "", kSuccess,
       {}, true, ""},
      {"a deleted job's story not checked out is only updated", 3, true, nullptr, kSuccess, {"update(1,0,2)"}, false,
       ""},
  };
  for (const StateCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every row places a story of its own in the same document, so no check-out carries over from
    // the row before. An empty URI stands for a story without its file.
    const UID frame = PlacedStory(c.placedFromFile ? "file:///tmp/story.icml" : "", "S1");
    // Tests the pointer, not the text: "" still checks the story out, with no holder's name, while
    // nullptr leaves it untouched.
    if (c.heldHereBy) {
      State()->SetCheckedOut(kTrue);
      State()->SetCheckedOutBy(PMString(c.heldHereBy));
    }
    // Done after the story is placed and marked, so that Calls() holds only what
    // UpdatePlacedICMLState() asks for.
    HostStoryWorkflow::Reset();
    HostStoryWorkflow::SetResult(Op::kCheckOut, c.checkoutAnswer);

    QZUIUtils::UpdatePlacedICMLState(c.state, UIDRef(db_, frame));

    EXPECT_EQ(Calls(), c.calls);
    EXPECT_EQ(State()->IsCheckedOut() != kFalse, c.checkedOutAfter);
    EXPECT_EQ(State()->GetCheckedOutBy().GetUTF8String(), c.holderAfter);
    EXPECT_NE(QZUIUtils::GetIntent(story_).GetUTF8String(), "UpdateICMLState")
        << "the intent is the system's own only while it checks the story out";
    // A refused check-out may leave an error behind, and the next row has to start from success.
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
}

// --- an opened document whose job changed ---

struct VerifyCase {
  const char* name;
  // "ME" is a placeholder that the loop replaces with the session user's ID.
  const char* holderID;   // "" nobody; the session's user; someone else
  bool deleted;
  // Not used in the row without a prompt, where no turn is queued.
  WidgetID answer;
  // 0 means no prompt was needed; 1, 2 and 3 stand for the first button, the second button and
  // closing.
  int16 result;
  const char* message;    // what the prompt says; "" for no prompt
};

TEST_F(PlacedStoryStateTest, AnOpenedJobDocumentWhoseJobChangedAsksTheUserWhatToDo) {
  prefs_->SetUserID("U-ME");
  const std::string me = utils_->GetUserID().GetUTF8String();
  // The first row depends on the job's holder and the session's user having the same ID, so the
  // test stops here if the ID was not taken over.
  ASSERT_EQ(me, "U-ME");
  const VerifyCase cases[] = {
      {"held by the user: nothing asked", "ME", false, 0, 0, ""},
      {"held by another user: the holder is named", "U-OTHER", false, kQZUIVerifyCheckoutStateButton1WidgetID, 1,
       "The job Cover is checked out to Other Editor. Changes you make here cannot be checked in."},
      {"checked in meanwhile", "", false, kQZUIVerifyCheckoutStateButton2WidgetID, 2,
       "The job Cover is checked in. Check it out before you change it."},
      {"deleted: closing makes the open fail", "", true, kQZUIVerifyCheckoutStateCloseWidgetID, 3,
       "The job Cover was deleted on the server."},
  };
  for (const VerifyCase& c : cases) {
    SCOPED_TRACE(c.name);
    HostUIUser::Reset();
    CQZJobTO job;
    job.SetJobID("J1");
    job.SetJobName("Cover");
    // An empty ID leaves the job without any holder record, rather than with a blank one.
    if (*c.holderID) {
      CQZCheckOutBy holder;
      holder.SetCheckOutByID(std::string(c.holderID) == "ME" ? PMString(me.c_str()) : PMString(c.holderID));
      // The name is the same whoever holds the job, so only the ID tells the user's own row from
      // the other user's.
      holder.SetCheckOutByName("Other Editor");
      job.SetCheckOutBy(holder);
    }
    // The deleted row has no holder either; the deletion date alone separates it from the
    // checked-in row.
    if (c.deleted) job.SetDeletedOn("2026-01-01");
    if (*c.message) {
      HostUIUser::Turn turn;
      turn.expectRsrcID = kQZUIVerifyCheckoutStateDialogRsrcID;
      const WidgetID answer = c.answer;
      turn.actions = [answer] { HostUIUser::Press(answer); };
      // The button pressed in the actions answers the prompt, so the turn names no widget to end
      // it with.
      turn.end = kInvalidWidgetID;
      HostUIUser::QueueTurn(turn);
    }
    EXPECT_EQ(QZUIUtils::VerifyCheckoutState(&job, doc_), c.result);
    const auto dialogs = HostUIUser::GetRecord();
    if (!*c.message) {
      EXPECT_TRUE(dialogs.empty());
      continue;
    }
    // Stops the test before dialogs[0] is read from an empty record.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(qzuitest::MessageOf(dialogs[0]), c.message);
  }
  EXPECT_NE(docs_->GetDocCount(), 0) << "the document is left to the open that verifies it";
}

// With no job record there is no name to take from it, so the message depends on the label set
// here. Cancelling gives 3, the same result as closing the prompt of a deleted job.
TEST_F(PlacedStoryStateTest, WithoutAJobRecordTheDeletedMessageNamesTheJobFromTheDocumentsLabel) {
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc_);
  labels->SetTag("com.corvash.quzara.jobname", "Back page");
  HostUIUser::Turn turn;
  turn.expectRsrcID = kQZUIVerifyCheckoutStateDialogRsrcID;
  turn.end = kCancelButtonWidgetID;
  HostUIUser::QueueTurn(turn);
  EXPECT_EQ(QZUIUtils::VerifyCheckoutState(nullptr, doc_), 3);
  const auto dialogs = HostUIUser::GetRecord();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(qzuitest::MessageOf(dialogs[0]), "The job Back page was deleted on the server.");
}

}  // namespace placed_story_state_test
