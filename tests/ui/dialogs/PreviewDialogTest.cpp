// The job preview dialog against the stand-in server: opened by a double
// click on a preview in a jobs panel's strip, it shows the job's preview in
// a window sized to it, the text of a text preview, or the placeholder, and
// steps through a layout's page previews with its four buttons.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CJobsPreviewCustomView.h"
#include "CJobsUIUtils.h"
#include "HostSaveCommands.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "JobStore.h"
#include "QZJobsTONodeID.h"
#include "QZPreviewDialogPages.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"
#include "SnapshotUtils.h"
#include "UITestSupport.h"

namespace preview_dialog_test {

namespace {

// Makes a picture of a single shade: each row takes width * 3 bytes, three for a pixel, all set to
// `grey`. The size is what the tests use, since the window is fitted to it.
std::string Jpeg(int32 width, int32 height, unsigned char grey) {
  std::vector<unsigned char> bytes;
  JPEGEncoder::EncodeRGBRows(width, height, 90, false,
                             [&](int32, unsigned char* row) { std::fill(row, row + width * 3, grey); }, &bytes);
  return std::string(bytes.begin(), bytes.end());
}

// What the dialog shows at a moment of the user's turn.
struct Shown {
  PMRect window;
  bool image = false;
  bool text = false;
  std::string textShown;
  std::string file;  // the large view's file name
  bool navigation = false, navigationEnabled = false;
  bool first = false, previous = false, next = false, last = false;
};

// Must be called during the user's turn, while the dialog is open. With no panel in front it
// returns a Shown with everything false or empty, and a missing widget counts as neither visible
// nor enabled.
Shown WhatIsShown() {
  Shown shown;
  IControlView* dialog = qzuitest::FrontPanel();
  if (!dialog) return shown;
  shown.window = dialog->GetFrame();
  IControlView* image = qzuitest::Find(kQZUILargePreviewWidgetID);
  shown.image = image && image->IsVisible();
  InterfacePtr<ISysFileData> file(image, IID_ISYSFILEDATA);
  // Keeps only the file name, because the folder is of no interest to the tests and would tie them
  // to one machine.
  if (file) shown.file = std::filesystem::path(file->GetSysFile().GetPath()).filename().string();
  IControlView* text = qzuitest::Find(kQZUITextPreviewPanelWidgetID);
  shown.text = text && text->IsVisible();
  shown.textShown = qzuitest::TextOf(kQZUITextPreviewWidgetID);
  IControlView* navigation = qzuitest::Find(kQZUIPreviewNavigationWidgetID);
  shown.navigation = navigation && navigation->IsVisible();
  // Read apart from visibility, since the two can differ: a layout with one page shows the
  // navigation but has it disabled.
  shown.navigationEnabled = navigation && navigation->IsEnabled();
  const auto enabled = [](WidgetID id) {
    IControlView* button = qzuitest::Find(id);
    return button && button->IsEnabled();
  };
  shown.first = enabled(kQZUIPreviewFirstButtonWidgetID);
  shown.previous = enabled(kQZUIPreviewPreviousButtonWidgetID);
  shown.next = enabled(kQZUIPreviewNextButtonWidgetID);
  shown.last = enabled(kQZUIPreviewLastButtonWidgetID);
  return shown;
}

// The server holds:
//   601 a layout with four page previews (pages 1 to 4, 800 x 2000);
//   602 a layout with one page preview;
//   603 a text job whose preview is a text file;
//   604 a job without any preview.
class PreviewDialogTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    utils_->UpdateSessionInfo();
    qzserver::JobStore& store = server_->Jobs();
    // Job 900 is only a holder for the preview files. AddRevision returns an ID for each file, and
    // the previews of jobs 601 to 603 point to those IDs.
    qzserver::StoredJob files;
    files.id = "900";
    store.Put(files);
    std::vector<std::string> pages;
    // The shade is 50 times the page, so 50, 100, 150 and 200. It is passed as an unsigned char,
    // so five pages would still fit with 250 but a sixth, at 300, would wrap.
    for (int page = 1; page <= 4; ++page)
      pages.push_back(store.AddRevision("900", "page" + std::to_string(page) + ".jpg", Jpeg(80, 200, 50 * page),
                                        1767225600000LL));
    const std::string text = store.AddRevision("900", "text.txt", "Ferries leave\nevery hour.", 1767225600000LL);
    const auto put = [&](const std::string& id, const std::string& file,
                         std::vector<qzserver::StoredPreview> previews) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = "Job " + id;
      job.statusID = "S1";
      job.statusName = "Draft";
      job.previews = std::move(previews);
      // The job is stored first because the revision on the next line is added to it by its ID.
      store.Put(job);
      store.AddRevision(id, file, "x", 1767225600000LL);
    };
    std::vector<qzserver::StoredPreview> layout;
    // Pages count from 1 and the vector from 0, hence page - 1 for the file while the preview
    // itself carries the page number.
    for (int page = 1; page <= 4; ++page)
      layout.push_back({"large.jpg", pages[size_t(page - 1)], 1, page});
    put("601", "cover.indd", layout);
    put("602", "single.indd", {{"large.jpg", pages[0], 1, 1}});
    // Both sizes of the text preview share one file, and neither is given a page number.
    put("603", "story.txt", {{"small.txt", text, 0}, {"large.txt", text, 1}});
    put("604", "empty.indd", {});

    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    // The model has to hold the four jobs before a dialog is opened, since Open hands this panel
    // to ShowDialog as the place the request comes from.
    model->Create(qzuitest::JobListReply(store, {"601", "602", "603", "604"}));
    // One screen 1000 high.
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    panels->SetScreenAreas({PMRect(0, 0, 1600, 1000)});
  }
  void TearDown() override {
    // The screen areas belong to the host's panel manager and outlast the test, so they are
    // emptied again. The check matters because TearDown also runs when SetUp has stopped early.
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) panels->SetScreenAreas({});
    HostUIUser::Reset();
  }

  // Opens the dialog for the job as the preview's double click does, and
  // runs `turn` while it is open.
  void Open(const char* jobID, std::function<void()> turn) {
    HostUIUser::Turn t;
    t.expectRsrcID = kQZUIPreviewDialogRsrcID;
    t.actions = std::move(turn);
    // Queued before ShowDialog, because the turn runs while the dialog is open; the tests use what
    // it captured as soon as Open returns.
    HostUIUser::QueueTurn(t);
    K2Vector<PMString> jobs;
    jobs.push_back(PMString(jobID));
    // The job is passed twice, as the whole list of jobs and as the one to show.
    CJobsUIUtils::ShowDialog(kQZUIPreviewDialogRsrcID, jobs, PMString(jobID), 0, panel_.get());
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the dialog opened";
  }

  InterfacePtr<IControlView> panel_;
};

TEST_F(PreviewDialogTest, ALayoutsFourPagesAreSteppedThroughWithTheButtons) {
  std::vector<Shown> steps;
  std::vector<std::string> tips;
  Open("601", [&] {
    steps.push_back(WhatIsShown());
    // The picture is written only when this variable is set, so an ordinary run leaves no files
    // behind.
    if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
      EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-63390-layout.png", qzuitest::FrontPanel()));
    }
    // The presses lead from page 1 to 2, 3, 4, then to 1, 4 and 3. With the state before the first
    // press that makes seven steps, and it ends on a page that has neighbours on both sides.
    for (WidgetID button : {kQZUIPreviewNextButtonWidgetID, kQZUIPreviewNextButtonWidgetID,
                            kQZUIPreviewNextButtonWidgetID, kQZUIPreviewFirstButtonWidgetID,
                            kQZUIPreviewLastButtonWidgetID, kQZUIPreviewPreviousButtonWidgetID}) {
      // A failed press leaves only the lambda, so `steps` may come out short; the size check after
      // the dialog catches that.
      ASSERT_TRUE(HostUIUser::Press(button));
      steps.push_back(WhatIsShown());
    }
    // On the third page every button is enabled: each names its page in its
    // tip.
    for (WidgetID button : {kQZUIPreviewFirstButtonWidgetID, kQZUIPreviewPreviousButtonWidgetID,
                            kQZUIPreviewNextButtonWidgetID, kQZUIPreviewLastButtonWidgetID}) {
      PMString tip;
      EXPECT_TRUE(HostUIUser::Hover(button, nullptr, &tip));
      tips.push_back(tip.GetUTF8String());
    }
    HostUIUser::Unhover();
  });
  // Fatal, because the loop below uses the index of a step to read the table of seven expected
  // rows.
  ASSERT_EQ(steps.size(), 7u);
  EXPECT_EQ(tips, (std::vector<std::string>{"First page", "Previous page", "Next page", "Last page"}));
  // 80 x 200 pictures on a screen 1000 high: the window as high as the
  // picture, its width in proportion.
  EXPECT_EQ(steps[0].window.Width(), 80);
  EXPECT_EQ(steps[0].window.Height(), 200);
  EXPECT_TRUE(steps[0].image);
  EXPECT_FALSE(steps[0].text);
  EXPECT_TRUE(steps[0].navigation);
  EXPECT_TRUE(steps[0].navigationEnabled);
  const struct {
    const char* file;
    bool first, previous, next, last;
  } expected[] = {
      {"", false, false, true, true},                    // the job's own preview, page 1
      {"601_large_2.jpg", true, true, true, true},
      {"601_large_3.jpg", true, true, true, true},
      {"601_large_4.jpg", true, true, false, false},      // next from the last-but-one
      {"601_large_1.jpg", false, false, true, true},
      {"601_large_4.jpg", true, true, false, false},
      {"601_large_3.jpg", true, true, true, true},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    // An empty name in the table means that the file is not compared, which is the case only for
    // the preview the dialog opens with. The button states are still checked for it.
    if (*expected[i].file) {
      EXPECT_EQ(steps[i].file, expected[i].file);
    }
    EXPECT_EQ(steps[i].first, expected[i].first);
    EXPECT_EQ(steps[i].previous, expected[i].previous);
    EXPECT_EQ(steps[i].next, expected[i].next);
    EXPECT_EQ(steps[i].last, expected[i].last);
  }
}

// Covers the three cases beside a layout of several pages. Each job gets its own dialog, and what
// it showed is kept for the checks after all three have closed.
TEST_F(PreviewDialogTest, OnePageTextAndNoPreviewEachShowWhatTheyHave) {
  Shown single, text, none;
  Open("602", [&] { single = WhatIsShown(); });
  Open("603", [&] {
    text = WhatIsShown();
    if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
      EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-63390-text.png", qzuitest::FrontPanel()));
    }
  });
  Open("604", [&] { none = WhatIsShown(); });
  EXPECT_TRUE(single.navigation);
  EXPECT_FALSE(single.navigationEnabled) << "one page: nothing to step through";

  EXPECT_TRUE(text.text);
  EXPECT_FALSE(text.image);
  EXPECT_EQ(text.textShown, "Ferries leave\nevery hour.");
  // A text has no picture to take a size from, so the window has a fixed one, as it also has for
  // the placeholder below.
  EXPECT_EQ(text.window, PMRect(0, 0, 350, 300));
  EXPECT_FALSE(text.navigation) << "not a layout";

  // The placeholder is shown in the same view as a real picture, so a job without a preview still
  // reports an image.
  EXPECT_TRUE(none.image);
  EXPECT_NE(none.file.find("1560"), std::string::npos) << "the placeholder picture: " << none.file;
  EXPECT_EQ(none.window, PMRect(0, 0, 200, 170));
}

TEST(PreviewDialogPagesTest, APageWithoutANumberIsNamedByItsPlace) {
  // A page number above zero goes into the name as it is, here 3 even though the place is 0. In
  // the next line the number is -1, so the place is used, counted from 1: place 1 gives 2.
  EXPECT_EQ(QZPreviewDialogPages::LocalName("601", "large.jpg", 3, 0), PMString("601_large_3.jpg"));
  EXPECT_EQ(QZPreviewDialogPages::LocalName("601", "large.jpg", -1, 1), PMString("601_large_2.jpg"));
  QZPreviewDialogPages pages;
  // With a single page the first is also the last, so moving is possible in neither direction.
  pages.Reset(1);
  EXPECT_FALSE(pages.CanGoBack());
  EXPECT_FALSE(pages.CanGoOn());
  pages.GoToNext();
  EXPECT_EQ(pages.current, 0) << "a move the buttons would not allow is ignored";
}

}  // namespace

}  // namespace preview_dialog_test
