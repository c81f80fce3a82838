// The detail pane's section buttons, the new note's cancel, the search of a
// panel without a filter and the date's day corrected as the user types, on
// a jobs panel made from its resource and driven through its observer's
// widget handling.
#include <gtest/gtest.h>

#include <string>

#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobsModel.h"
#include "ITextControlData.h"
#include "QZDetailPaneActions.h"
#include "QZDetailPaneIDs.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

namespace detail_pane_sections_test {

// Each test drives a fresh jobs panel from two sides: controller_ sets up and reads the widgets,
// while actions_ does what the panel's observer would do with a press or an edit. Keep panel_
// declared first: members are destroyed in reverse order, so the panel reference outlasts
// actions_, which was built on the raw pointer.
class DetailPaneSectionsTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    // A fatal failure here makes gtest skip the test body, so no test goes on to use an unset
    // controller_ or actions_.
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
    // The callback keeps just the last value it was given, so a test that expects false has to set
    // pending_ to true beforehand.
    actions_ = std::make_unique<QZDetailPaneActions>(panel_.get(), [this](bool on) { pending_ = on; });
  }
  IControlView* W(WidgetID id) { return controller_->GetWidgetControlView(id); }
  std::string Text(WidgetID id) {
    // A widget without text data reads as "(none)", so it can't pass for an empty field in a
    // comparison with "".
    InterfacePtr<ITextControlData> text(W(id), IID_ITEXTCONTROLDATA);
    return text ? text->GetString().GetUTF8String() : "(none)";
  }

  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
  std::unique_ptr<QZDetailPaneActions> actions_;
  bool pending_ = false;
};

TEST_F(DetailPaneSectionsTest, ExpandingTheNotesShowsThemAndSizesTheSection) {
  // Start from the folded look, with the expand button shown and the collapse button hidden, so
  // that both visibility checks below need the press to change something.
  controller_->ShowOrHideWidget(kQZUICollapseNotesWidgetID, 0);
  controller_->ShowOrHideWidget(kQZUIExpandNotesWidgetID, 1);
  ASSERT_TRUE(actions_->HandleWidget(W(kQZUIExpandNotesWidgetID), PMIID(0x602)));
  EXPECT_FALSE(controller_->IsWidgetVisible(kQZUIExpandNotesWidgetID));
  EXPECT_TRUE(controller_->IsWidgetVisible(kQZUICollapseNotesWidgetID));
  // The expected height is calculated from the section's current content, so this holds when the
  // resource's sizes change.
  EXPECT_EQ(W(kQZUINoteSectionBoxWidgetID)->GetFrame().Height(),
            controller_->CalculatePanelRect(kQZUINoteSectionBoxWidgetID).Height());
}

TEST_F(DetailPaneSectionsTest, ExpandingTheMetadataPutsTheNotesRightBelowIt) {
  // Put the notes far from where they belong, so that the last check can pass only if expanding
  // the metadata moved them.
  W(kQZUINoteSectionBoxWidgetID)->MoveTo(PMPoint(0, 900));
  actions_->ExpandStandardMetaDataSection();
  IControlView* metadata = W(kQZUIMetaDataSectionWidgetID);
  EXPECT_TRUE(controller_->IsWidgetVisible(kQZUICollapseMetaDataWidgetID));
  EXPECT_EQ(metadata->GetFrame().Height(), controller_->CalculatePanelRect(kQZUIMetaDataSectionWidgetID).Height());
  EXPECT_EQ(W(kQZUINoteSectionBoxWidgetID)->GetFrame().Top(), metadata->GetFrame().Bottom());
}

TEST_F(DetailPaneSectionsTest, ASectionMovesByAnAmountKeepingItsSize) {
  IControlView* notes = W(kQZUINoteSectionBoxWidgetID);
  // The rectangle runs left, top, right, bottom: 300 wide and 50 high.
  notes->SetFrame(PMRect(5, 40, 305, 90));
  // This overload takes one amount and shifts vertically: top 40 + 25 = 65, bottom 90 + 25 = 115,
  // with left and right unchanged.
  controller_->MovePanel(kQZUINoteSectionBoxWidgetID, PMReal(25));
  EXPECT_EQ(notes->GetFrame(), PMRect(5, 65, 305, 115));
  // A negative amount moves up: 65 - 65 = 0 and 115 - 65 = 50.
  controller_->MovePanel(kQZUINoteSectionBoxWidgetID, PMReal(-65));
  EXPECT_EQ(notes->GetFrame(), PMRect(5, 0, 305, 50));
}

TEST_F(DetailPaneSectionsTest, CancellingANoteEmptiesItAndHidesItsButtons) {
  controller_->SetTextBoxValue(W(kQZUINoteEditWidgetID), PMString("half a thought"));
  controller_->ToggleNoteEditMode(1);
  // Edit mode must be on before the cancel, or the check that it is off afterwards would prove
  // nothing.
  ASSERT_TRUE(controller_->IsNoteInEditMode());
  ASSERT_TRUE(actions_->HandleWidget(W(kQZUICancelNoteWidgetID), PMIID(0x602)));
  EXPECT_FALSE(controller_->IsNoteInEditMode());
  EXPECT_FALSE(controller_->IsWidgetVisible(kQZUIAddNoteWidgetID));
  EXPECT_EQ(Text(kQZUINoteEditWidgetID), "");
}

// The note list starts right below what shows above it: the new note's
// editor, or its buttons while a note is being written; no empty band is
// left where hidden buttons were, as the pane first shows, after a note is
// typed and after it is cancelled. The section ends where the list does.
TEST_F(DetailPaneSectionsTest, TheNoteListStartsRightBelowWhatShowsAboveIt) {
  // Reads the frame anew at each call, so every check sees the layout as the latest step left it.
  const auto listTop = [this] { return W(kQZUINewNoteWidgetID)->GetFrame().Top(); };
  const auto expectBelow = [&](WidgetID above, const char* when) {
    // The gap is 4 below whichever widget is the lowest one showing above the list.
    EXPECT_EQ(listTop(), W(above)->GetFrame().Bottom() + 4) << when;
    EXPECT_EQ(W(kQZUINoteSectionBoxWidgetID)->GetFrame().Height(),
              controller_->CalculatePanelRect(kQZUINoteSectionBoxWidgetID).Height())
        << when;
  };
  // With the buttons hidden at first, the editor is what the list has to follow.
  ASSERT_FALSE(controller_->IsWidgetVisible(kQZUIAddNoteWidgetID));
  EXPECT_EQ(listTop(), W(kQZUINoteEditWidgetID)->GetFrame().Bottom() + 4) << "as the pane first shows";
  controller_->SetTextBoxValue(W(kQZUINoteEditWidgetID), PMString("half a thought"));
  // Nothing else is called before the next layout check, so switching edit mode must itself move
  // the list and resize the section.
  controller_->ToggleNoteEditMode(1);
  ASSERT_TRUE(controller_->IsWidgetVisible(kQZUIAddNoteWidgetID));
  expectBelow(kQZUIAddNoteWidgetID, "while a note is written");
  ASSERT_TRUE(actions_->HandleWidget(W(kQZUICancelNoteWidgetID), PMIID(0x602)));
  expectBelow(kQZUINoteEditWidgetID, "once the note is cancelled");
}

// Folding the notes leaves nothing of them shown below the folded header
// (the new note's editor and its buttons lay below the section's bottom);
// a note being written stays unsaved while folded, and unfolding brings it
// back with its buttons. An empty editor comes back without them.
TEST_F(DetailPaneSectionsTest, FoldedNotesShowNothingBelowTheirHeaderAndKeepANoteBeingWritten) {
  // Both cases run on one panel, and the first leaves its text and edit mode behind. Each round
  // therefore unfolds the section and sets both again before folding.
  const struct {
    const char* written;
    bool editing;
  } cases[] = {{"half a thought", true}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    actions_->ExpandNoteSection();
    controller_->SetTextBoxValue(W(kQZUINoteEditWidgetID), PMString(c.written));
    controller_->ToggleNoteEditMode(c.editing ? 1 : 0);
    ASSERT_TRUE(actions_->HandleWidget(W(kQZUICollapseNotesWidgetID), PMIID(0x602)));
    IControlView* section = W(kQZUINoteSectionBoxWidgetID);
    const PMReal height = section->GetFrame().Height();
    InterfacePtr<IPanelControlData> parts(section, IID_IPANELCONTROLDATA);
    ASSERT_TRUE(parts);
    for (int32 i = 0; i < parts->Length(); ++i) {
      IControlView* part = parts->GetWidget(i);
      // A hidden part may keep a frame that reaches below the folded section; only what shows has
      // to fit.
      if (!part->IsVisible()) continue;
      // A part's frame is measured from the section's own top, so its bottom compares directly
      // with the section's height.
      EXPECT_LE(part->GetFrame().Bottom(), height)
          << "widget " << std::hex << part->GetWidgetID() << " shown below the folded section";
    }
    EXPECT_EQ(bool(controller_->IsNoteInEditMode()), c.editing) << "folded";
    EXPECT_EQ(Text(kQZUINoteEditWidgetID), c.written);
    ASSERT_TRUE(actions_->HandleWidget(W(kQZUIExpandNotesWidgetID), PMIID(0x602)));
    EXPECT_TRUE(controller_->IsWidgetVisible(kQZUINoteEditWidgetID));
    // The add button returns with the note being written and stays hidden for the empty editor,
    // although both rounds unfold through the same press.
    EXPECT_EQ(bool(controller_->IsWidgetVisible(kQZUIAddNoteWidgetID)), c.editing);
    EXPECT_EQ(bool(controller_->IsNoteInEditMode()), c.editing) << "unfolded";
  }
}

TEST_F(DetailPaneSectionsTest, APanelWithoutAFilterHasNoSearch) {
  InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
  ASSERT_TRUE(model);
  // An empty filter ID and "0" both count as no filter; the search text is typed again each round
  // because the previous one emptied it.
  for (const char* filter : {"", "0"}) {
    model->SetFilterID(PMString(filter));
    controller_->SetTextBoxValue(W(kQZUISearchTextWidgetID), PMString("harbour"));
    actions_->EnableOrDisableSearchBox();
    EXPECT_EQ(Text(kQZUISearchTextWidgetID), "") << filter;
  }
  // The counterpart: the same call with a real filter ID leaves the text alone, so the emptying
  // above depends on the filter.
  model->SetFilterID(PMString("Q-DRAFT"));
  controller_->SetTextBoxValue(W(kQZUISearchTextWidgetID), PMString("harbour"));
  actions_->EnableOrDisableSearchBox();
  EXPECT_EQ(Text(kQZUISearchTextWidgetID), "harbour") << "a filter's search is kept";
}

TEST_F(DetailPaneSectionsTest, CancellingAnEditClearsThePendingSave) {
  pending_ = true;
  actions_->HandleStdMetaDataEditControlWidgets(qzdetail::kCancelMetaDataWidgetID);
  EXPECT_FALSE(pending_);
  // Set again because the first cancel cleared it; otherwise the name's cancel would pass without
  // doing anything.
  pending_ = true;
  actions_->HandleNameEditControlWidgets(qzdetail::kCancelNameWidgetID);
  EXPECT_FALSE(pending_);
  // Nothing selected: a name save sends nothing, so nothing waits for a
  // broadcast (a save the server took waits: DetailPaneNameRoadTest).
  actions_->HandleNameEditControlWidgets(qzdetail::kSaveNameWidgetID);
  // The cancel above already left this false, so the check is that the save doesn't end with it
  // turned on.
  EXPECT_FALSE(pending_) << "no broadcast is coming for it";
}

TEST_F(DetailPaneSectionsTest, AChosenFileGoesIntoItsOwnRowsPathAndADayIsCorrectedAsTyped) {
  InterfacePtr<IPanelControlData> rows(W(kQZUICustomMetaDataRowsWidgetID), IID_IPANELCONTROLDATA);
  // Both rows come from one resource, so their fields share the same widget IDs and can be told
  // apart only by searching within a row.
  InterfacePtr<IControlView> first(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
  InterfacePtr<IControlView> second(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
  rows->AddWidget(first.get(), -1, kTrue);
  rows->AddWidget(second.get(), -1, kTrue);
  auto in = [](IControlView* row, WidgetID id) {
    InterfacePtr<IPanelControlData> panel(row, IID_IPANELCONTROLDATA);
    return panel->FindWidget(id, 9999);
  };
  // Queued before the press, because the choice is taken while the button is being handled.
  HostUIUser::QueueFileChoice("/tmp/contract.pdf");
  // The second row's button is pressed on purpose: a lookup by ID across the whole list could stop
  // at the first row and fill the wrong path.
  ASSERT_TRUE(actions_->HandleWidget(in(second.get(), kQZUICMDChooseFileWidgetID), PMIID(0x602)));
  EXPECT_EQ(controller_->GetTextBoxValue(in(second.get(), kQZUICMDFilePathWidgetID)).GetUTF8String(), "/tmp/contract.pdf");
  EXPECT_EQ(controller_->GetTextBoxValue(in(first.get(), kQZUICMDFilePathWidgetID)).GetUTF8String(), "")
      << "only the pressed button's row";

  // 31 typed into April's day: 30.
  controller_->SetTextBoxValue(in(first.get(), kQZUICMDMonthWidgetID), PMString("4"));
  // Month and year must be in place before the day is handled, since they decide its upper limit.
  // April has 30 days in any year, so 2024 being a leap year plays no part.
  controller_->SetTextBoxValue(in(first.get(), kQZUICMDYearWidgetID), PMString("2024"));
  controller_->SetTextBoxValue(in(first.get(), kQZUICMDDayWidgetID), PMString("31"));
  ASSERT_TRUE(actions_->HandleWidget(in(first.get(), kQZUICMDDayWidgetID), PMIID(0x603)));
  EXPECT_EQ(controller_->GetTextBoxValue(in(first.get(), kQZUICMDDayWidgetID)).GetUTF8String(), "30");
}

}  // namespace detail_pane_sections_test
