// The host's own action components answer each action's state as the host
// could run it now: the story actions by the selected stories' check-out
// state, the output actions while a document is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostCommands.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "HostShell.h"
#include "IActionComponent.h"
#include "HostTools.h"
#include "IDocumentList.h"
#include "IHostTextEditing.h"
#include "IPageList.h"
#include "TestSupport.h"
#include "URI.h"
#include "UtilsBoss.h"

namespace host_action_states_test {

// Holds the asked action IDs and one state slot for each, which the component under test fills in
// through the list interface. A slot starts at -1, so an action the component passes over keeps a
// value that no SetNthActionState call wrote.
class AskedStates : public IActionStateList {
 public:
  explicit AskedStates(std::vector<ActionID> ids) : ids_(std::move(ids)), states_(ids_.size(), -1) {}
  int32 Length() const override { return static_cast<int32>(ids_.size()); }
  // The index is not checked, so a caller must keep n between 0 and Length() - 1.
  ActionID GetNthAction(int32 n) const override { return ids_[static_cast<size_t>(n)]; }
  void SetNthActionState(int32 n, int16 state) override { states_[static_cast<size_t>(n)] = state; }
  int16 GetNthActionState(int32 n) const override { return states_[static_cast<size_t>(n)]; }
  // Names a component sets are dropped, since the tests compare states alone.
  void SetNthActionName(int32, const PMString&) override {}
  std::vector<int16> states() const { return states_; }

 private:
  // Must stay declared before states_: members are initialised in this order, and states_ takes
  // its size from ids_, the constructor's argument having been moved from by then.
  std::vector<ActionID> ids_;
  std::vector<int16> states_;
};

constexpr int16 kOn = IActionStateList::kEnabledAction;
constexpr int16 kOff = IActionStateList::kDisabled_Unselected;

class HostActionStatesTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    doc_ = QueryDocumentList()->NewDoc("States.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    const UIDRef page(doc_.GetDataBase(), pages->GetNthPageUID(0));
    UID frame;
    // The call returns the story's UID and hands back the frame's UID through its last argument,
    // so frame_ can only be built afterwards. The tests need both: a layout selection takes the
    // frame, a check-out takes the story.
    story_ = UIDRef(doc_.GetDataBase(), HostLayout::PlaceStory(page, PMRect(72, 72, 300, 200), PMString("Hello"),
                                                               URI("file:///tmp/states.icml"), &frame));
    frame_ = UIDRef(doc_.GetDataBase(), frame);
  }
  // Creates a new component for each question, so nothing an earlier question left in a component
  // object can colour the answer. An ASSERT cannot be used in a function that returns a value,
  // hence the EXPECT and the separate test of host; if creation fails, the returned states are all
  // still -1.
  static std::vector<int16> Ask(ClassID component, std::vector<ActionID> ids) {
    InterfacePtr<IActionComponent> host(CreateObject2<IActionComponent>(component, IID_IACTIONCOMPONENT));
    EXPECT_TRUE(host);
    AskedStates states(std::move(ids));
    if (host) host->UpdateActionStates(nullptr, &states, GSysPoint(), nullptr);
    return states.states();
  }
  // The expected vectors are read by position in this order: {kOn, kOff, kOff, kOff, kOff} means
  // that only the check-out is enabled.
  const std::vector<ActionID> kStoryActions{kHostInCopyCheckOutActionID, kHostInCopyCheckInActionID,
                                            kHostInCopyCheckInAltActionID, kHostInCopyCancelCheckOutActionID,
                                            kHostInCopyCancelCheckOutAltActionID};

  UIDRef doc_;
  UIDRef story_;
  UIDRef frame_;
};

// One story goes through its states step by step, and each step builds on the one before: the
// check-out made midway is still held when the text is selected.
TEST_F(HostActionStatesTest, StoryActionsFollowTheSelectedStorysCheckOut) {
  HostSelection::DeselectAll();
  EXPECT_EQ(Ask(kHostInCopyActionComponentBoss, kStoryActions), (std::vector<int16>{kOff, kOff, kOff, kOff, kOff}))
      << "no story selected";

  HostSelection::Select(UIDList(frame_));
  EXPECT_EQ(Ask(kHostInCopyActionComponentBoss, kStoryActions), (std::vector<int16>{kOn, kOff, kOff, kOff, kOff}))
      << "a story nobody holds can be checked out only";

  // The story is checked out while its frame stays selected, so the component has to get from the
  // selected frame to the story to see the change.
  ASSERT_EQ(HostCommands::CheckOutStories(UIDList(story_)), kSuccess);
  EXPECT_EQ(Ask(kHostInCopyActionComponentBoss, kStoryActions), (std::vector<int16>{kOff, kOn, kOn, kOn, kOn}))
      << "the user's own check-out can be checked in or cancelled";

  // Replaces the frame selection with a range inside "Hello". The expected states equal those of
  // the frame selection, because both lead to the same checked-out story.
  HostSelection::SelectText(story_, RangeData(0, 2));
  EXPECT_EQ(Ask(kHostInCopyActionComponentBoss, kStoryActions), (std::vector<int16>{kOff, kOn, kOn, kOn, kOn}))
      << "the story of the text selection counts as selected";
}

TEST_F(HostActionStatesTest, OutputActionsNeedAnOpenDocument) {
  const std::vector<ActionID> output{0x13202, 0x13208};
  EXPECT_EQ(Ask(kHostOutputActionComponentBoss, output), (std::vector<int16>{kOn, kOn}));
  // From here on doc_, story_ and frame_ refer to a closed document, so the remaining questions
  // use action IDs only.
  QueryDocumentList()->CloseDoc(doc_);
  EXPECT_EQ(Ask(kHostOutputActionComponentBoss, output), (std::vector<int16>{kOff, kOff}));
  EXPECT_EQ(Ask(kHostPackageActionComponentBoss, {0x1BB03}), (std::vector<int16>{kOff}));
}

}  // namespace host_action_states_test

namespace host_action_states_test {

// The host's text editing state (utility 0x16413): asked, and ended with the
// story's frame selected and the pointer tool active.
TEST_F(HostActionStatesTest, TextEditingIsToldAndEndedWithTheStorysFrameSelected) {
  InterfacePtr<IHostTextEditing> editing = UtilsBoss::Query<IHostTextEditing>();
  ASSERT_TRUE(editing);
  InterfacePtr<IToolBoxUtils> tools = UtilsBoss::Query<IToolBoxUtils>();
  ASSERT_TRUE(tools);
  // A selected frame is not text editing, so ending it now must change nothing.
  HostSelection::Select(UIDList(frame_));
  EXPECT_FALSE(editing->IsEditingText());
  editing->EndTextEditing(nullptr);
  EXPECT_EQ(HostSelection::GetSelectedItems().Length(), 1) << "nothing to end: the selection stays";

  // Makes the text tool active first; otherwise finding the pointer tool at the end would not show
  // that anything had switched it.
  ASSERT_EQ(tools->SetActiveTool(kTextToolBoss), kSuccess);
  HostSelection::SelectText(story_, RangeData(1, 3));
  EXPECT_TRUE(editing->IsEditingText());
  HostTextEditing::EndIfEditing();
  EXPECT_FALSE(editing->IsEditingText());
  // Guards the GetRef(0) below, which needs one item in the list.
  ASSERT_EQ(HostSelection::GetSelectedItems().Length(), 1);
  EXPECT_EQ(HostSelection::GetSelectedItems().GetRef(0), frame_);
  EXPECT_EQ(tools->GetActiveToolClass(), kPointerToolBoss);

  // Here no text is being edited, so the change of tool is the work of ResetTool alone.
  ASSERT_EQ(tools->SetActiveTool(kTextToolBoss), kSuccess);
  editing->ResetTool(nullptr);
  EXPECT_EQ(tools->GetActiveToolClass(), kPointerToolBoss);
}

}  // namespace host_action_states_test
