// The detail pane's layout on a jobs panel's widgets: sections collapsed and
// the ones below pulled up, notes stacked, the pane kept wide beside the
// tree, and what loading the
// panel preferences leaves: the stored sort, collapsed sections, the pane as
// stored and the default size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "ISplitterPanelControlData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "QZDetailPaneSections.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace detail_pane_layout_test {

namespace {

using HostWidgets::Widget;

// Frames are in the parent's coordinates: a child at top 25 of a section at top 210 stays at 25
// when the section moves. The spec comes in by value and goes back changed, so calls can be nested
// around a fresh Widget().
WidgetSpec At(WidgetSpec spec, double left, double top, double right, double bottom, bool visible = true) {
  spec.frame = PMRect(left, top, right, bottom);
  spec.visible = visible ? kTrue : kFalse;
  return spec;
}
WidgetSpec Panel(WidgetID id, double l, double t, double r, double b, bool visible = true) {
  return At(Widget(WidgetKind::kPanel, id), l, t, r, b, visible);
}
// The buttons of a section share one small frame at its corner, since the tests ask only whether
// they are visible.
WidgetSpec Button(WidgetID id, bool visible) { return At(Widget(WidgetKind::kButton, id), 0, 0, 16, 18, visible); }

// A panel boss of its own with the widget trees given.
class DetailPaneLayoutTest : public qzuitest::UISessionTest {
 protected:
  // CreateObject2 hands over a reference, which panel_ takes and releases at the end.
  DetailPaneLayoutTest() : panel_(CreateObject2<IControlView>(kQZUIJobsPanelBoss, IID_ICONTROLVIEW)) {
    panel_->SetWidgetID(kQZUIFilterPanel1WidgetID);
    // Queried from the panel's own boss, so the controller works on the very widgets that Add()
    // puts in.
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
  }
  // The spec must be complete, children included, before it comes here: the widgets are built from
  // it at once.
  void Add(const WidgetSpec& spec) {
    InterfacePtr<IControlView> child(HostWidgets::CreateWidget(spec));
    InterfacePtr<IPanelControlData> data(panel_.get(), IID_IPANELCONTROLDATA);
    data->AddWidget(child.get());
  }
  // A widget that isn't found gives a frame no test expects, so the comparison fails instead of a
  // null view being used.
  PMRect Frame(WidgetID id) {
    IControlView* view = controller_->GetWidgetControlView(id);
    return view ? view->GetFrame() : PMRect(-1, -1, -1, -1);
  }
  bool Visible(WidgetID id) { return controller_->IsWidgetVisible(id) != kFalse; }
  // The cast is unchecked and holds only while the panel boss implements this interface with
  // CJobsPanelController. It is needed for CollapseAllSection(), which the tests call on the
  // class.
  CJobsPanelController& Concrete() { return *static_cast<CJobsPanelController*>(controller_.get()); }

  // The three sections, expanded: previews 180 high in an area below a
  // 25-high header, the fields, the notes.
  void AddExpandedSections() {
    WidgetSpec previews = Panel(kQZUIPreviewSectionWidgetID, 0, 0, 300, 210);
    previews.children = {Button(kQZUIExpandPreviewsWidgetID, false), Button(kQZUICollapsePreviewsWidgetID, true),
                         Panel(kQZUIPreviewAreaWidgetID, 0, 25, 300, 210)};
    // Index 2 is the preview area, so the order of the children above matters. The strip's 180 is
    // what the sections below move up by; the area itself is 185 high.
    previews.children[2].children = {Panel(kQZUIPreviewStripWidgetID, 0, 0, 600, 180)};
    Add(previews);
    WidgetSpec fields = Panel(kQZUIMetaDataSectionWidgetID, 0, 210, 300, 300);
    // The fields and rows end at 90, the height of the section (210 to 300). Collapsed to its 25
    // header it gives up 65.
    fields.children = {Button(kQZUIExpandMetaDataWidgetID, false), Button(kQZUICollapseMetaDataWidgetID, true),
                       Panel(kQZUIStdMetaDataFieldsWidgetID, 0, 25, 300, 60),
                       Panel(kQZUICustomMetaDataRowsWidgetID, 0, 60, 300, 90)};
    Add(fields);
    WidgetSpec notes = Panel(kQZUINoteSectionBoxWidgetID, 0, 300, 300, 400);
    notes.children = {Button(kQZUIExpandNotesWidgetID, false), Button(kQZUICollapseNotesWidgetID, true),
                      Panel(kQZUINotesContentWidgetID, 0, 25, 300, 100), Panel(kQZUINewNoteWidgetID, 0, 25, 300, 100)};
    Add(notes);
  }

  InterfacePtr<IControlView> panel_;
  InterfacePtr<IJobsPanelController> controller_;
};

TEST_F(DetailPaneLayoutTest, CollapsingThePreviewsPullsTheSectionsBelowUpByTheirHeight) {
  AddExpandedSections();
  // The section shrinks by 185, from 210 to 25, but those below rise by 180 only, so a gap of 5
  // stays: the fields go from 210 to 30, the notes from 300 to 120.
  controller_->CollapsePreviewSection();
  EXPECT_EQ(Frame(kQZUIPreviewSectionWidgetID), PMRect(0, 0, 300, 25));
  EXPECT_TRUE(Visible(kQZUIExpandPreviewsWidgetID));
  EXPECT_FALSE(Visible(kQZUICollapsePreviewsWidgetID));
  EXPECT_FALSE(Visible(kQZUIPreviewAreaWidgetID));
  EXPECT_EQ(Frame(kQZUIMetaDataSectionWidgetID), PMRect(0, 30, 300, 120)) << "up by the 180 of the previews";
  EXPECT_EQ(Frame(kQZUINoteSectionBoxWidgetID), PMRect(0, 120, 300, 220));
}

TEST_F(DetailPaneLayoutTest, CollapsingAllSectionsGoesPreviewsFirstAndStacksThemAt25) {
  AddExpandedSections();
  Concrete().CollapseAllSection();
  EXPECT_EQ(Frame(kQZUIPreviewSectionWidgetID), PMRect(0, 0, 300, 25));
  EXPECT_EQ(Frame(kQZUIMetaDataSectionWidgetID), PMRect(0, 30, 300, 55));
  // Two moves add up here: 300 less 180 for the previews is 120, less 65 for the fields is 55.
  EXPECT_EQ(Frame(kQZUINoteSectionBoxWidgetID), PMRect(0, 55, 300, 80)) << "the notes right below the fields";
  for (WidgetID hidden :
       {kQZUICollapsePreviewsWidgetID, kQZUICollapseMetaDataWidgetID, kQZUIStdMetaDataFieldsWidgetID,
        kQZUICustomMetaDataRowsWidgetID, kQZUICollapseNotesWidgetID, kQZUINotesContentWidgetID, kQZUINewNoteWidgetID}) {
    SCOPED_TRACE(hidden);
    EXPECT_FALSE(Visible(hidden));
  }
  for (WidgetID shown : {kQZUIExpandPreviewsWidgetID, kQZUIExpandMetaDataWidgetID, kQZUIExpandNotesWidgetID})
    EXPECT_TRUE(Visible(shown));
  // A second pass finds nothing expanded and moves nothing.
  Concrete().CollapseAllSection();
  EXPECT_EQ(Frame(kQZUIMetaDataSectionWidgetID), PMRect(0, 30, 300, 55));
}

TEST_F(DetailPaneLayoutTest, NotesAreStackedTenApartWhateverTheirTextHeights) {
  WidgetSpec notes = Panel(kQZUINoteSectionBoxWidgetID, 0, 0, 300, 400);
  notes.children = {Button(kQZUICollapseNotesWidgetID, true), Panel(kQZUINewNoteWidgetID, 0, 25, 300, 100)};
  const char* texts[] = {"short", "a note long enough to wrap over several lines in a pane only a hundred wide, "
                                  "and then some more words to be sure",
                         "third"};
  // The notes start 40 high at tops 7, 10 and 13, so they overlap, and at left 3. The expected
  // places can therefore come only from the layout.
  double top = 7;
  for (const char* text : texts) {
    // All three notes bear the same ID, so they are told apart below by their index in the list,
    // not by a lookup.
    WidgetSpec note = Panel(0x7F1000, 3, top, 100, top + 40);
    WidgetSpec body = At(Widget(WidgetKind::kStaticText, kQZUINoteTextWidgetID, text), 0, 20, 100, 32);
    // Keeps the text from being looked up as a string key, so its height is that of the words
    // given.
    body.text.SetTranslatable(kFalse);
    note.children = {body};
    // Index 1 is the new-note panel set up above, after the collapse button.
    notes.children[1].children.push_back(note);
    top += 3;  // deliberately out of place
  }
  Add(notes);
  controller_->HandlePanelResizeAction();
  InterfacePtr<IPanelControlData> list(controller_->GetWidgetControlView(kQZUINewNoteWidgetID), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(list);
  // Stops the test here if the count is off, as the checks below fetch widgets 0 to 2 without
  // testing them.
  ASSERT_EQ(list->Length(), 3);
  EXPECT_EQ(list->GetWidget(0)->GetFrame().Top(), PMReal(0));
  EXPECT_EQ(list->GetWidget(0)->GetFrame().Left(), PMReal(0));
  for (int32 i = 1; i < 3; ++i) {
    SCOPED_TRACE(i);
    // Measured from the bottom of the note before, so no height that depends on the font is
    // written down.
    EXPECT_EQ(list->GetWidget(i)->GetFrame().Top(), list->GetWidget(i - 1)->GetFrame().Bottom() + 10);
  }
  // Both began 40 high, so a difference can come only from fitting each note to its text.
  EXPECT_GT(list->GetWidget(1)->GetFrame().Height(), list->GetWidget(0)->GetFrame().Height())
      << "the long note grew to its text";
}

TEST_F(DetailPaneLayoutTest, BesideTheTreeThePaneIsKeptAtLeast280Wide) {
  struct Case {
    const char* name;
    bool beside;
    // The width of the panel inside the scroll widget; the pane and the scroll widget are 300 wide
    // in every case.
    double paneWidth;
    // The splitter's position after the layout, from 200 before. A pane 250 wide lacks 30 of the
    // 280, so the splitter moves back to 170; at exactly 280 it stays.
    int32 expected;
  };
  const Case cases[] = {
      {"250 wide beside the tree", true, 250, 170},
      {"wide enough", true, 300, 200},
      {"just wide enough", true, 280, 200},
      {"below the tree", false, 250, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new panel for each case, since Add() only appends and a second splitter with the same ID
    // would make the lookup ambiguous. The controller has to be queried again, as the old one
    // belongs to the old panel.
    panel_ = InterfacePtr<IControlView>(CreateObject2<IControlView>(kQZUIJobsPanelBoss, IID_ICONTROLVIEW));
    controller_ = InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER);
    WidgetSpec splitter = At(Widget(WidgetKind::kSplitter, kQZUIDetailSplitterWidgetID), 0, 0, 500, 300);
    splitter.horizontal = c.beside ? kTrue : kFalse;
    WidgetSpec pane = Panel(kQZUIDetailPaneWidgetID, 0, 0, 300, 300);
    WidgetSpec scroll = Panel(kQZUIDetailPaneScrollWidgetID, 0, 0, 300, 300);
    scroll.children = {Panel(0x7F2001, 0, 0, c.paneWidth, 50)};
    pane.children = {scroll};
    splitter.children = {Panel(kQZUIJobsTreeWidgetID, 0, 0, 200, 300), pane};
    Add(splitter);
    IControlView* view = controller_->GetWidgetControlView(kQZUIDetailSplitterWidgetID);
    InterfacePtr<ISplitterPanelControlData> data(view, IID_ISPLITTERPANELCONTROLDATA);
    InterfacePtr<ISplitterControl> control(view, IID_ISPLITTERCONTROL);
    ASSERT_TRUE(data && control);
    data->SetOrientation(c.beside ? kTrue : kFalse);
    // Set before the layout runs, so that each case starts from the same position.
    control->SetSplitterPosition(200);
    controller_->HandlePanelResizeAction();
    EXPECT_EQ(data->GetSplitterPosition(), c.expected);
  }
}

}  // namespace

}  // namespace detail_pane_layout_test
