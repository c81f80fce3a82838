// The preview strip of a real jobs panel against the stand-in server: the
// user selects rows and the strip shows one preview per job whose status
// lets the user see previews, side by side, the first magnified; a text
// preview shows the end of its text with the job's counts; a layout shows
// its page count; a click magnifies, the wheel scrolls; the image view
// decodes its JPEG once at least 175 high; rows and previews are dragged
// with the job, the list and the panel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "CJobsPreviewCustomView.h"
#include "CmdUtils.h"
#include "HostDragDrop.h"
#include "HostSaveCommands.h"
#include "HostLayoutView.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IIntData.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanorama.h"
#include "IQZUIJobListData.h"
#include "IScrollBarControlData.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "IQZConfigurationData.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"
#include "QZUIPreviewStrip.h"
#include "QZUIShellIDs.h"
#include "SnapshotUtils.h"
#include "UITestSupport.h"

namespace preview_strip_test {

namespace {

// The detail pane's preview section: its expand button and its content.
constexpr WidgetID kExpandPreviewsWidgetID = kQZUIExpandPreviewsWidgetID;
constexpr WidgetID kPreviewAreaWidgetID = kQZUIPreviewAreaWidgetID;
// A status of its own whose jobs' previews the user may not see (an
// embargo); its ID is its name in the rows, short like the others'.
constexpr const char* kEmbargoed = "S9";

// A JPEG of that size, one colour.
std::string Jpeg(int32 width, int32 height, unsigned char grey) {
  std::vector<unsigned char> bytes;
  JPEGEncoder::EncodeRGBRows(width, height, 90, false,
                             [&](int32, unsigned char* row) { std::fill(row, row + width * 3, grey); }, &bytes);
  return std::string(bytes.begin(), bytes.end());
}

std::string Text(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData> text(panel ? panel->FindWidget(widgetID) : nullptr, IID_ITEXTCONTROLDATA);
  return text ? text->GetString().GetUTF8String() : "(no text)";
}
IControlView* Part(IControlView* root, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(widgetID) : nullptr;
}
std::string JobOf(IControlView* preview) {
  InterfacePtr<IStringData> job(preview, IID_IQZUIJOBIDDATA);
  return job ? job->Get().GetUTF8String() : "(none)";
}

// The panel lists five jobs the server holds:
//   501 a layout with three page previews, 200 x 100 each (the strip
//       shows the small previews, the first page's);
//   502 the same in a status of its own, "S9", whose previews the
//       user may not see (the job may only be read);
//   503 a text job whose preview is a text file;
//   123 and 12, whose IDs begin alike, each with a 100 x 130 preview;
//   505 without any preview;
//   506 of a container-only profile, with a preview;
//   507 a text job whose text preview is some 50 KB long.
// The tree lists them by name: 123 ("Alpha") before 12 ("Beta").
class PreviewStripTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The rows show the model's texts too (a container's working file), as
    // the host with both plug-ins shows them: its pictures are read.
    qzuitest::RegisterModelStrings();
    // The server's statuses all show their jobs' previews; an embargoed
    // job's status does not: the session lists it with reading alone.
    LogInToNewServer([](qzserver::StandInServer& server) {
      server.Data().grants["demo"].statusRights.push_back({kEmbargoed, {"canAccessReadOnly"}});
    });
    // "P-BOX": a profile whose jobs only hold other jobs, as the login's
    // profile list gives it.
    {
      CQZDNATO box;
      box.SetDNA_ID(PMString("P-BOX"));
      box.SetDNA_name(PMString("Box"));
      box.SetContainerOnly(kTrue);
      InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
      ASSERT_TRUE(configuration);
      configuration->SetDNAList(K2Vector<CQZDNATO>{box});
    }
    // The session's rights by status, as the full login reads them: Draft
    // ("S1") lets the user see previews, the embargo does not.
    utils_->UpdateSessionInfo();
    ASSERT_TRUE(utils_->CanViewPreview(PMString("S1")));
    ASSERT_FALSE(utils_->CanViewPreview(PMString(kEmbargoed)));
    qzserver::JobStore& store = server_->Jobs();
    // The files the previews are served from.
    qzserver::StoredJob files;
    files.id = "900";
    files.name = "Preview files";
    store.Put(files);
    const std::string wide = store.AddRevision("900", "wide.jpg", Jpeg(200, 100, 40), 1767225600000LL);
    const std::string tall = store.AddRevision("900", "tall.jpg", Jpeg(100, 130, 200), 1767225600000LL);
    const std::string text = store.AddRevision("900", "text.txt", "line one\nthe end of the story", 1767225600000LL);
    std::string longText;
    for (int line = 0; line < 2000; ++line) longText += "line " + std::to_string(line) + " of a long story\n";
    const std::string longPreview = store.AddRevision("900", "long.txt", longText, 1767225600000LL);
    const auto put = [&](const std::string& id, const std::string& status, const std::string& file,
                         std::vector<qzserver::StoredPreview> previews) {
      qzserver::StoredJob job;
      job.id = id;
      // Named so that the tree lists 123 before 12.
      job.name = id == "123" ? "Alpha" : id == "12" ? "Beta" : "Job " + id;
      job.statusID = status;
      job.statusName = status;
      job.previews = std::move(previews);
      store.Put(job);
      store.AddRevision(id, file, "x", 1767225600000LL);
    };
    const std::vector<qzserver::StoredPreview> layout = {
        {"large.jpg", wide, 1}, {"p1.jpg", wide, 0}, {"p2.jpg", wide, 0}, {"p3.jpg", wide, 0}};
    put("501", "S1", "cover.indd", layout);
    put("502", kEmbargoed, "cover.indd", layout);
    put("503", "S1", "story.txt", {{"small.txt", text, 0}, {"large.jpg", tall, 1}});
    put("123", "S1", "a.jpg", {{"small.jpg", tall, 0}});
    put("12", "S1", "b.jpg", {{"small.jpg", tall, 0}});
    put("505", "S1", "c.jpg", {});
    put("507", "S1", "long.txt", {{"small.txt", longPreview, 0}});
    put("506", "S1", "d.jpg", {{"small.jpg", tall, 0}});
    store.Update("506", [](qzserver::StoredJob& job) {
      job.profileID = "P-BOX";
      job.profileName = "Box";
    });

    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    controller_ = static_cast<CJobsPanelController*>(
        InterfacePtr<IJobsPanelController>(panel_.get(), IID_IJOBSPANELCONTROLLER).get());
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(controller_ && model);
    model->Create(qzuitest::JobListReply(store, {"501", "502", "503", "123", "12", "505", "506", "507"}));
    // The detail pane shown, as Show Job Details shows it.
    controller_->SetDetailPanelState();
    ASSERT_TRUE(controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID));
    strip_ = controller_->GetWidgetControlView(kQZUIPreviewStripWidgetID);
    ASSERT_TRUE(strip_);
    // Registered, as the palette's panels are, so that commands find it by
    // its widget ID; shown: its observer listens to the tree and the panel.
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);
    ASSERT_TRUE(panels->IsPanelShown(kQZUIJobsPanelWidgetID));
    // The pane's preview section comes collapsed: opened as a person opens it.
    ASSERT_TRUE(HostUIUser::Press(kExpandPreviewsWidgetID, panel_.get()));
    ASSERT_TRUE(controller_->IsWidgetVisible(kPreviewAreaWidgetID));
  }
  void TearDown() override {
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
  }

  void Select(std::initializer_list<const char*> ids) {
    std::vector<NodeID> nodes;
    for (const char* id : ids) nodes.push_back(QZJobsTONodeID::Create(PMString(id)));
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, nodes, panel_.get()));
  }
  std::vector<IControlView*> Previews() {
    std::vector<IControlView*> previews;
    InterfacePtr<IPanelControlData> children(strip_, IID_IPANELCONTROLDATA);
    for (int32 i = 0; children && i < children->Length(); ++i) previews.push_back(children->GetWidget(i));
    return previews;
  }

  InterfacePtr<IControlView> panel_;
  CJobsPanelController* controller_ = nullptr;
  IControlView* strip_ = nullptr;
};

TEST_F(PreviewStripTest, SelectedJobsGetAPreviewEachTheFirstMagnifiedTheForbiddenNone) {
  Select({"501", "502", "503"});
  std::vector<IControlView*> previews = Previews();
  ASSERT_EQ(previews.size(), 2u) << "502's status forbids previews";
  EXPECT_EQ(JobOf(previews[0]), "501");
  EXPECT_EQ(JobOf(previews[1]), "503");

  // 501's preview, 200 x 100, magnified: 185 high and 370 wide at the top;
  // 503's text preview 5 further right, at normal size.
  EXPECT_EQ(previews[0]->GetFrame(), PMRect(5, 0, 375, 185));
  EXPECT_EQ(previews[1]->GetFrame().Left(), 380);
  EXPECT_EQ(previews[1]->GetFrame().Top(), 27);
  EXPECT_EQ(previews[1]->GetFrame().Height(), 130);
  EXPECT_EQ(controller_->FindFocusedPreviewWidget(), previews[0]);

  // The layout's page count; the text preview's end and counts.
  EXPECT_TRUE(Part(previews[0], kQZUIPreviewPagesBadgeWidgetID)->IsVisible());
  EXPECT_EQ(Text(previews[0], kQZUIPreviewPagesCountWidgetID), "3");
  EXPECT_TRUE(Part(previews[0], kQZUIPreviewImageWidgetID)->IsVisible());
  EXPECT_FALSE(Part(previews[1], kQZUIPreviewImageWidgetID)->IsVisible());
  EXPECT_TRUE(Part(previews[1], kQZUITextPreviewPanelWidgetID)->IsVisible());
  EXPECT_EQ(Text(previews[1], kQZUITextPreviewWidgetID), "line one\nthe end of the story");
  EXPECT_EQ(Text(previews[1], kQZUITextPreviewCharactersWidgetID), "0");
  EXPECT_EQ(Text(previews[1], kQZUITextPreviewWordsWidgetID), "0");
  // With QZ_SCREENS_DIR set (scripts/screens): the strip with the layout's
  // preview magnified and the text preview beside it.
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-40700-strip.png", panel_.get()));
  }

  // A click on the second magnifies it; the first goes back to normal.
  ASSERT_TRUE(HostDragDrop::IsDragging() == kFalse);
  IEvent click(IEvent::kLButtonDn);
  HostWidgets::DispatchEvent(previews[1], &click);
  EXPECT_EQ(controller_->FindFocusedPreviewWidget(), previews[1]);
  EXPECT_EQ(previews[0]->GetFrame(), PMRect(5, 27, 265, 157));
  EXPECT_EQ(previews[1]->GetFrame().Height(), 185);
}

TEST_F(PreviewStripTest, TheStripScrollsWithinItsPreviewsByBarAndWheel) {
  Select({"501", "503", "123", "12"});
  ASSERT_EQ(Previews().size(), 4u);
  InterfacePtr<IPanorama> panorama(strip_, IID_IPANORAMA);
  IControlView* barView = controller_->GetWidgetControlView(kQZUIPreviewScrollBarWidgetID);
  InterfacePtr<IScrollBarControlData> bar(barView, IID_ISCROLLBARCONTROLDATA);
  ASSERT_TRUE(panorama && bar);
  // The content: the previews, the gap after the last and, as they
  // overflow the area, a third of the area so the last can reach the middle.
  const PMReal area = strip_->GetFrame().Width();
  const PMReal content = Previews().back()->GetFrame().Right() + 5 + area / 3;
  EXPECT_EQ(controller_->CalculatePreviewPaneWidth(), content);
  EXPECT_EQ(panorama->GetBounds().Right(), content);
  const PMReal last = content - strip_->GetFrame().Width();
  ASSERT_GT(last, 300);
  EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(0, 0)) << "a rebuilt strip starts at its start";

  // The scroll bar moves the strip; one wheel step of -1.5 moves the bar by
  // trunc(-1.5 x 105).
  ASSERT_TRUE(HostUIUser::ScrollTo(kQZUIPreviewScrollBarWidgetID, 300, panel_.get()));
  EXPECT_EQ(panorama->GetScrollPosition().X(), 300);
  IEvent wheel(IEvent::kMouseWheel);
  wheel.SetWheelDelta(0, -1.5);
  EXPECT_TRUE(HostWidgets::DispatchEvent(strip_, &wheel));
  EXPECT_EQ(bar->GetValue(), 300 - 157);
  EXPECT_EQ(panorama->GetScrollPosition().X(), 143);
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-40700-scrolled.png", panel_.get()));
  }

  // Steps stop at the last preview and at the first, and never go down.
  panorama->ScrollBy(PMPoint(10000, 50));
  EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(last, 0));
  panorama->ScrollBy(PMPoint(-20000, 0));
  EXPECT_EQ(panorama->GetScrollPosition(), PMPoint(0, 0));
  // A step magnifies the preview at the middle of what is shown.
  panorama->ScrollBy(PMPoint(105, 0));
  IControlView* focused = controller_->FindFocusedPreviewWidget();
  ASSERT_TRUE(focused);
  const PMReal middle = panorama->GetScrollPosition().X() + strip_->GetFrame().Width() / 2;
  EXPECT_LE(focused->GetFrame().Left() - 5, middle);
}

// The trailing white space after the last preview: none while the previews
// fit into the area or there is only one; a third of the area when several
// overflow it (an area 300 wide gives 100).
TEST_F(PreviewStripTest, SeveralPreviewsOverflowingTheAreaGetAThirdOfItAfterTheLast) {
  // The preview section's content is the area its previews scroll in; the
  // strip follows its width.
  IControlView* area = controller_->GetWidgetControlView(kPreviewAreaWidgetID);
  ASSERT_TRUE(area);
  const auto withAreaWidth = [&](PMReal width) {
    const PMRect frame = area->GetFrame();
    area->SetFrame(PMRect(frame.Left(), frame.Top(), frame.Left() + width, frame.Bottom()));
    return controller_->CalculatePreviewPaneWidth() - (Previews().back()->GetFrame().Right() + 5);
  };
  struct Case {
    std::initializer_list<const char*> jobs;
    PMReal areaWidth;
    PMReal whiteSpace;
  } const cases[] = {
      {{"501", "503", "123"}, 3000, 0},       // three that fit
      {{"501", "503", "123", "12"}, 300, 100},  // four that overflow
      {{"501"}, 100, 0},                      // one wider than the area
  };
  for (const Case& c : cases) {
    Select(c.jobs);
    ASSERT_EQ(Previews().size(), c.jobs.size());
    EXPECT_EQ(withAreaWidth(c.areaWidth), c.whiteSpace) << c.jobs.size() << " in " << double(c.areaWidth);
  }
}

// Magnifying at the point a scroll reports: a point just after a preview
// (in the gap) counts for it; a preview magnified already and a point
// under no preview leave the strip as it is.
TEST_F(PreviewStripTest, MagnifyingAtAPointLooksLeftAndLeavesAMagnifiedPreviewAlone) {
  Select({"501", "503", "123", "12"});
  std::vector<IControlView*> previews = Previews();
  ASSERT_EQ(previews.size(), 4u);
  const auto frames = [&] {
    std::vector<PMRect> out;
    for (IControlView* preview : Previews()) out.push_back(preview->GetFrame());
    return out;
  };
  IControlView* focused = controller_->FindFocusedPreviewWidget();
  ASSERT_TRUE(focused);
  const std::vector<PMRect> before = frames();
  const PMRect magnified = focused->GetFrame();
  controller_->MagnifyPreview(PMPoint(magnified.Left() + 10, magnified.Top() + 100));
  EXPECT_EQ(frames(), before) << "magnified already";
  controller_->MagnifyPreview(PMPoint(before.back().Right() + 500, 60));
  EXPECT_EQ(frames(), before) << "nothing under the point, nor 52 to its left";
  EXPECT_EQ(controller_->FindFocusedPreviewWidget(), focused);

  // In the gap after the third preview: the third is magnified.
  IControlView* third = previews[2] == focused ? previews[1] : previews[2];
  const PMRect frame = third->GetFrame();
  controller_->MagnifyPreview(PMPoint(frame.Right() + 3, frame.Top() + 60));
  EXPECT_EQ(controller_->FindFocusedPreviewWidget(), third);
  EXPECT_EQ(third->GetFrame().Height(), 185);
}

TEST_F(PreviewStripTest, AResizedStripBringsItsFocusedPreviewIntoViewFromTheCommandQueue) {
  Select({"501", "503", "123", "12"});
  // What the selection scheduled (the model's notices of the records it
  // fetched) runs first.
  CmdUtils::ProcessScheduledCmds();
  const std::vector<IControlView*> previews = Previews();
  ASSERT_EQ(previews.size(), 4u);
  InterfacePtr<IPanorama> panorama(strip_, IID_IPANORAMA);
  // The last preview (the tree lists 503 last) magnified, then the strip
  // scrolled back to its start: out of sight.
  ASSERT_EQ(JobOf(previews[3]), "503");
  controller_->MagnifyPreview(PMString("503"), 0);
  panorama->ScrollTo(PMPoint(0, 0));
  ASSERT_EQ(panorama->GetScrollPosition().X(), 0);
  ASSERT_GT(previews[3]->GetFrame().Left(), strip_->GetFrame().Width());

  strip_->Resize(PMPoint(290, 185));
  EXPECT_EQ(panorama->GetScrollPosition().X(), 0) << "the refresh waits for the command queue";
  ASSERT_EQ(CmdUtils::CountScheduledCmds(), 1) << "the refresh-preview command";
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(Previews(), previews) << "magnified again, not rebuilt";
  // The strip is told to bring its scroll bar in step, and stays where the
  // magnified preview is: scrolled back to its start it would hide it.
  EXPECT_EQ(controller_->FindFocusedPreviewWidget(), previews[3]);
  const PMReal shownFrom = panorama->GetScrollPosition().X();
  EXPECT_GE(previews[3]->GetFrame().Left(), shownFrom);
  EXPECT_LE(previews[3]->GetFrame().Right(), shownFrom + 290);
}

// A person makes the palette wider (under Qt, its window): the panel's
// splitter, the detail pane, and the strip with its scroll bar follow, and
// the strip's own resize has its previews refreshed from the command queue.
TEST_F(PreviewStripTest, APersonWideningThePaletteWidensTheStripWhichRefreshesItsPreviews) {
  Select({"501", "503"});
  CmdUtils::ProcessScheduledCmds();
  const std::vector<IControlView*> previews = Previews();
  ASSERT_EQ(previews.size(), 2u);
  IControlView* bar = controller_->GetWidgetControlView(kQZUIPreviewScrollBarWidgetID);
  ASSERT_TRUE(bar);
  const PMRect panelBefore = panel_->GetFrame();
  const PMReal stripBefore = strip_->GetFrame().Width();
  const PMReal barBefore = bar->GetFrame().Width();

  PMPoint took;
  ASSERT_TRUE(HostUIUser::ResizePalette(kQZUIJobsPanelWidgetID,
                                        PMPoint(panelBefore.Width() + 120, panelBefore.Height()), &took));
  const PMReal gained = took.X() - panelBefore.Width();
  ASSERT_GT(gained, 0) << "the panel took a wider size";
  EXPECT_EQ(strip_->GetFrame().Width(), stripBefore + gained) << "the strip is as much wider";
  EXPECT_EQ(bar->GetFrame().Width(), barBefore + gained) << "and so is its scroll bar";
  EXPECT_GE(CmdUtils::CountScheduledCmds(), 1) << "the strip's resize asked for the previews' refresh";
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(Previews(), previews) << "refreshed, not rebuilt";
  EXPECT_EQ(controller_->FindFocusedPreviewWidget(), previews[0]);

  // Narrower again: back to the widths it had.
  ASSERT_TRUE(HostUIUser::ResizePalette(kQZUIJobsPanelWidgetID, PMPoint(panelBefore.Width(), panelBefore.Height()), &took));
  EXPECT_EQ(took.X(), panelBefore.Width());
  EXPECT_EQ(strip_->GetFrame().Width(), stripBefore);
}

TEST_F(PreviewStripTest, ADoubleClickOpensTheLargePreviewOfAJobThatHasOne) {
  Select({"501", "505"});
  std::vector<IControlView*> previews = Previews();
  ASSERT_EQ(previews.size(), 2u);
  IControlView* layout = JobOf(previews[0]) == "501" ? previews[0] : previews[1];
  IControlView* none = JobOf(previews[0]) == "505" ? previews[0] : previews[1];
  // Without a file the preview keeps the placeholder's proportions.
  EXPECT_EQ(none->GetFrame().Width(), 100);
  HostUIUser::Reset();
  HostUIUser::Turn look;
  look.expectRsrcID = kQZUIPreviewDialogRsrcID;
  std::string shownFile;
  look.actions = [&] {
    InterfacePtr<ISysFileData> file(qzuitest::Find(kQZUILargePreviewWidgetID), IID_ISYSFILEDATA);
    if (file) shownFile = file->GetSysFile().GetPath();
  };
  HostUIUser::QueueTurn(look);
  IEvent doubleClick(IEvent::kButtonDblClk);
  EXPECT_TRUE(HostWidgets::DispatchEvent(layout, &doubleClick));
  const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
  ASSERT_EQ(record.size(), 1u);
  EXPECT_EQ(record[0].rsrcID, kQZUIPreviewDialogRsrcID);
  EXPECT_EQ(record[0].title, PMString("Job 501"));
  EXPECT_NE(shownFile.find("501_large.jpg"), std::string::npos) << shownFile;

  // 505 has no preview file: nothing opens.
  HostUIUser::ClearRecord();
  EXPECT_TRUE(HostWidgets::DispatchEvent(none, &doubleClick));
  EXPECT_TRUE(HostUIUser::GetRecord().empty());
  HostUIUser::Reset();
}

TEST_F(PreviewStripTest, ALongTextPreviewShowsItsEndNotTheWholeFile) {
  Select({"507"});
  ASSERT_EQ(Previews().size(), 1u);
  const std::string shown = Text(Previews()[0], kQZUITextPreviewWidgetID);
  EXPECT_LE(shown.size(), 16u * 1024);
  EXPECT_GT(shown.size(), 8u * 1024);
  const std::string end = "line 1999 of a long story\n";
  ASSERT_GE(shown.size(), end.size());
  EXPECT_EQ(shown.substr(shown.size() - end.size()), end);
  EXPECT_EQ(shown.find("line 0 of"), std::string::npos) << "the beginning is not read";
}

TEST_F(PreviewStripTest, AHiddenPaneKeepsItsStripAsItWas) {
  Select({"501"});
  ASSERT_EQ(Previews().size(), 1u);
  controller_->ShowOrHideWidget(kQZUIDetailPaneWidgetID, 0);
  server_->ClearRequests();
  Select({"123", "12"});
  EXPECT_EQ(Previews().size(), 1u);
  EXPECT_EQ(JobOf(Previews()[0]), "501");
  EXPECT_TRUE(server_->Requests().empty()) << "no preview fetched for a hidden strip";
}

// The page-count badge stands right under the image's bottom-right corner,
// as the preview is magnified and laid out again: it hides none of the
// picture, and the image leaves it room, so it stays whole inside its
// preview.
TEST_F(PreviewStripTest, ThePageCountBadgeStandsUnderTheImagesCornerInsideItsPreview) {
  Select({"501"});
  ASSERT_EQ(Previews().size(), 1u);
  IControlView* preview = Previews()[0];
  IControlView* image = Part(preview, kQZUIPreviewImageWidgetID);
  IControlView* badge = Part(preview, kQZUIPreviewPagesBadgeWidgetID);
  ASSERT_TRUE(image && badge && badge->IsVisible());
  auto expectBadgeAtTheCorner = [&](const char* when) {
    const PMRect own(0, 0, preview->GetFrame().Width(), preview->GetFrame().Height());
    const PMRect picture = image->GetFrame();
    const PMRect at = badge->GetFrame();
    EXPECT_EQ(at.Right(), picture.Right()) << when;
    EXPECT_EQ(at.Top(), picture.Bottom()) << when << ": the badge lies below the picture, over none of it";
    EXPECT_EQ(at.Width(), 26) << when;
    EXPECT_EQ(at.Height(), 16) << when;
    EXPECT_TRUE(at.Left() >= own.Left() && at.Top() >= own.Top() && at.Right() <= own.Right() &&
                at.Bottom() <= own.Bottom())
        << when << ": the badge lies inside its preview";
  };
  ASSERT_EQ(preview->GetFrame().Height(), 185);
  expectBadgeAtTheCorner("magnified");
  controller_->SetPreviewWidgetSize(PMReal(105), PMReal(130));
  ASSERT_EQ(preview->GetFrame().Height(), 130);
  expectBadgeAtTheCorner("at the normal size");
}

TEST_F(PreviewStripTest, JobTwelveMagnifiesItsOwnPreviewNotOneWhoseIDBeginsAlike) {
  Select({"123", "12"});
  std::vector<IControlView*> previews = Previews();
  ASSERT_EQ(previews.size(), 2u);
  ASSERT_EQ(JobOf(previews[0]), "123");
  ASSERT_EQ(JobOf(previews[1]), "12");
  controller_->MagnifyPreview(PMString("12"), 0);
  EXPECT_EQ(controller_->FindFocusedPreviewWidget(), previews[1]);
  EXPECT_EQ(previews[0]->GetFrame().Height(), 130);
}

TEST_F(PreviewStripTest, TheImageViewDecodesItsJpegOnceAtLeast175High) {
  Select({"123"});
  ASSERT_EQ(Previews().size(), 1u);
  IControlView* image = Part(Previews()[0], kQZUIPreviewImageWidgetID);
  InterfacePtr<IControlView> view(image, IID_ICONTROLVIEW);
  auto* custom = dynamic_cast<CJobsPreviewCustomView*>(view.get());
  ASSERT_TRUE(custom);
  // A window may have drawn the view already, decoding at its frame then:
  // the raster is let go, to be decoded at the frame set here.
  custom->DeleteBuffers();
  // A 100-high view 80.9 wide: its sizes truncated, decoded at
  // trunc(175 / 100 x 80) x 175.
  image->SetFrame(PMRect(0, 0, 80.9, 100));
  ASSERT_EQ(custom->CreatePreview(), 0);
  EXPECT_EQ(custom->GetBufferWidth(), 140);
  EXPECT_EQ(custom->GetBufferHeight(), 175);
  EXPECT_NEAR(custom->GetPixels()[3 * (175 / 2 * 140 + 70)], 200, 3) << "the picture's grey";
  const int32 loads = custom->GetLoadCount();
  image->SetFrame(PMRect(0, 0, 154, 200));
  EXPECT_EQ(custom->CreatePreview(), 0);
  EXPECT_EQ(custom->GetLoadCount(), loads) << "the same file is not read again after a resize";
  // A view of no height draws the placeholder, and nothing divides by zero.
  image->SetFrame(PMRect(0, 0, 100, 0));
  EXPECT_EQ(custom->CreatePreview(), 1);
  // A file no reader knows: the placeholder, tried again at every draw.
  InterfacePtr<ISysFileData> file(image, IID_ISYSFILEDATA);
  const std::string notJpeg = (documents_.path() / "not.jpg").string();
  { std::ofstream(notJpeg) << "no picture"; }
  file->Set(IDFile(notJpeg));
  image->SetFrame(PMRect(0, 0, 100, 130));
  EXPECT_EQ(custom->CreatePreview(), 1);
  EXPECT_EQ(custom->CreatePreview(), 1);
}

// Drawing hands the port the decoded raster, scaled to the frame's height;
// the preview file is not read again to draw it.
TEST_F(PreviewStripTest, TheImageViewDrawsItsDecodedRasterNotItsFile) {
  Select({"123"});
  ASSERT_EQ(Previews().size(), 1u);
  IControlView* image = Part(Previews()[0], kQZUIPreviewImageWidgetID);
  InterfacePtr<IControlView> view(image, IID_ICONTROLVIEW);
  auto* custom = dynamic_cast<CJobsPreviewCustomView*>(view.get());
  ASSERT_TRUE(custom);
  struct RecordingPort : IGraphicsPort {
    void gsave() override {}
    void grestore() override {}
    void translate(PMReal, PMReal) override {}
    void scale(PMReal sx, PMReal) override { scaled = sx.GetValue(); }
    void setrgbcolor(PMReal, PMReal, PMReal) override {}
    void setopacity(PMReal) override {}
    void fillrect(const PMRect&) override {}
    void strokerect(const PMRect&, PMReal) override {}
    void drawtext(const PMRect&, const PMString&, PMReal) override {}
    bool16 drawimagefile(const std::string& path, const PMRect&) override {
      files.push_back(path);
      return kTrue;
    }
    bool16 drawrgb(int32 width, int32 height, const unsigned char* pixels, const PMRect&) override {
      rasters.push_back({width, height});
      firstByte = pixels ? pixels[0] : -1;
      return kTrue;
    }
    std::vector<std::string> files;
    std::vector<std::pair<int32, int32>> rasters;
    double scaled = 0;
    int firstByte = -1;
  } port;
  image->SetFrame(PMRect(0, 0, 80, 100));
  EXPECT_TRUE(custom->Draw(&port));
  EXPECT_TRUE(port.files.empty()) << "the file is not drawn";
  ASSERT_EQ(port.rasters.size(), 1u);
  EXPECT_EQ(port.rasters[0], (std::pair<int32, int32>{custom->GetBufferWidth(), custom->GetBufferHeight()}));
  EXPECT_EQ(port.firstByte, custom->GetPixels()[0]);
  EXPECT_NEAR(port.scaled, 100.0 / 175.0, 1e-9);
}

TEST_F(PreviewStripTest, RowsAndPreviewsAreDraggedWithTheJobTheListAndThePanel) {
  Select({"501", "503", "123"});
  InterfacePtr<IControlView> panelView(panel_.get(), IID_ICONTROLVIEW);
  const auto dragged = [&](IControlView* from, std::string* job, std::vector<std::string>* list, int32* panel,
                           std::vector<int32>* items) {
    if (!HostDragDrop::BeginDrag(from)) return false;
    IDragDropController* controller = HostDragDrop::GetController();
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    InterfacePtr<IStringData> jobData(handler, IID_IQZUIJOBIDDATA);
    InterfacePtr<IQZUIJobIDListData> listData(handler, IID_IQZUIJOBIDLIST);
    InterfacePtr<IIntData> panelData(handler, IID_IQZUIPANELIDDATA);
    *job = jobData->Get().GetUTF8String();
    list->clear();
    for (const PMString& id : listData->Get()) list->push_back(id.GetUTF8String());
    *panel = panelData->Get();
    *items = controller->GetDragItems();
    EXPECT_EQ(controller->GetItemFlavors(), std::vector<PMFlavor>{kQZUIJobNodeFlavor});
    HostDragDrop::CancelDrag();
    return true;
  };
  std::string job;
  std::vector<std::string> list;
  int32 panel = 0;
  std::vector<int32> items;

  // A row: the row's job, the three selected, item 3.
  IControlView* row = HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString("503")), panel_.get());
  ASSERT_TRUE(row);
  ASSERT_TRUE(dragged(row, &job, &list, &panel, &items));
  EXPECT_EQ(job, "503");
  EXPECT_EQ(list, (std::vector<std::string>{"501", "503", "123"}));
  EXPECT_EQ(panel, panelView->GetWidgetID());
  EXPECT_EQ(items, std::vector<int32>{3});

  // A preview: its own job alone, whatever is selected.
  ASSERT_EQ(Previews().size(), 3u);
  IControlView* preview = nullptr;
  for (IControlView* each : Previews())
    if (JobOf(each) == "123") preview = each;
  ASSERT_EQ(JobOf(preview), "123");
  ASSERT_TRUE(dragged(preview, &job, &list, &panel, &items));
  EXPECT_EQ(job, "123");
  EXPECT_EQ(list, std::vector<std::string>{"123"});
  EXPECT_EQ(items, std::vector<int32>{1});

  // The mouse dragged over a preview starts that drag.
  IEvent drag(IEvent::kMouseDrag);
  EXPECT_TRUE(HostWidgets::DispatchEvent(preview, &drag));
  EXPECT_TRUE(HostDragDrop::IsDragging());
  HostDragDrop::CancelDrag();
}

// A preview shown outside any jobs panel is dragged all the same: its own
// job, and -1 for the panel it does not have.
TEST_F(PreviewStripTest, APreviewOutsideAJobsPanelIsDraggedWithNoPanel) {
  WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, kInvalidWidgetID);
  spec.boss = kQZUIPreviewWidgetBoss;
  InterfacePtr<IControlView> preview(HostWidgets::CreateWidget(spec));
  ASSERT_TRUE(preview);
  InterfacePtr<IStringData> held(preview, IID_IQZUIJOBIDDATA);
  ASSERT_TRUE(held);
  held->Set(PMString("123"));
  ASSERT_TRUE(HostDragDrop::BeginDrag(preview.get()));
  IDragDropController* controller = HostDragDrop::GetController();
  InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
  InterfacePtr<IQZUIJobIDListData> list(handler, IID_IQZUIJOBIDLIST);
  InterfacePtr<IIntData> panel(handler, IID_IQZUIPANELIDDATA);
  ASSERT_TRUE(list && panel);
  EXPECT_EQ(list->Get(), K2Vector<PMString>{PMString("123")});
  EXPECT_EQ(panel->Get(), -1);
  HostDragDrop::CancelDrag();
}

TEST_F(PreviewStripTest, AContainerOnlyJobIsDraggedFromItsRowButNotFromItsPreview) {
  Select({"506"});
  ASSERT_EQ(Previews().size(), 1u);
  EXPECT_FALSE(HostDragDrop::BeginDrag(Previews()[0]));
  EXPECT_FALSE(HostDragDrop::IsDragging());
  IControlView* row = HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString("506")), panel_.get());
  ASSERT_TRUE(row);
  EXPECT_TRUE(HostDragDrop::BeginDrag(row));
  HostDragDrop::CancelDrag();
}

}  // namespace

}  // namespace preview_strip_test
