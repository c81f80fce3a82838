// Job-state adornments and remarks on pages, drawn by the host's page view
// into a recording port: each check-out state's icon file in the tenant's
// work folder (a real PNG, written from the plug-in's resources), the icon
// at the workspace's offset from the frame, and remark icons where the
// remarks lie.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZReferenceTO.h"
#include "CQZRemarksTO.h"
#include "CmdUtils.h"
#include "HostLayout.h"
#include "HostUI.h"
#include "HostLayoutView.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZAdornmentUtils.h"
#include "IQZAdornments.h"
#include "IQZJobsModel.h"
#include "IQZPageRemarksData.h"
#include "IScriptLabel.h"
#include "ModelTestSupport.h"
#include "PNGArt.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

namespace job_state_adornment_test {

// Must equal the last part of the URI in PlacedFrame. The recording port drops pictures with this
// file name, so a mismatch would add one picture for each placed frame and upset the counts below.
constexpr const char* kPlacedFile = "placed.jpg";

// What the page view drew as pictures: the file and where, in the
// coordinates of the page.
struct Picture {
  // The file name without its folder, so expectations hold wherever the work folder lies.
  std::string file;
  PMRect at;
};

// Keeps only the running translation and the pictures drawn under it. Scale is ignored, so the
// recorded rectangles are right as long as the drawing stays at scale 1.
class PictureRecordingPort : public IGraphicsPort {
 public:
  // Saves the translation so that what one item adds does not shift the next. Each grestore needs
  // an earlier gsave, because it reads the top of this stack.
  void gsave() override { stack_.push_back(offset_); }
  void grestore() override {
    offset_ = stack_.back();
    stack_.pop_back();
  }
  // Translations add up: moving by (100, 100) and then by (40, -11) leaves the offset at (140,
  // 89).
  void translate(PMReal dx, PMReal dy) override { offset_ = PMPoint(offset_.X() + dx, offset_.Y() + dy); }
  void scale(PMReal, PMReal) override {}
  void setrgbcolor(PMReal, PMReal, PMReal) override {}
  void setopacity(PMReal) override {}
  void fillrect(const PMRect&) override {}
  void strokerect(const PMRect&, PMReal) override {}
  void drawtext(const PMRect&, const PMString&, PMReal) override {}
  // Answers kTrue for skipped pictures too, so the caller sees a picture that was drawn and goes
  // on as usual.
  bool16 drawimagefile(const std::string& path, const PMRect& r) override {
    // The placed files' own pictures are the frames', not the adornments'.
    if (std::filesystem::path(path).filename() == kPlacedFile) return kTrue;
    // Shifting all four edges by the offset turns the caller's local rectangle into page
    // coordinates and keeps its size.
    pictures.push_back({std::filesystem::path(path).filename().string(),
                        PMRect(r.Left() + offset_.X(), r.Top() + offset_.Y(), r.Right() + offset_.X(),
                               r.Bottom() + offset_.Y())});
    return kTrue;
  }
  std::vector<Picture> pictures;

 private:
  PMPoint offset_{0.0, 0.0};
  std::vector<PMPoint> stack_;
};

// An empty path gives an empty name, which lets a table row with "" stand for no icon.
std::string FileName(const PMString& path) {
  return path.IsEmpty() ? std::string() : std::filesystem::path(path.GetUTF8String()).filename().string();
}

std::string Bytes(const std::string& path) { return qztest::ReadFile(path); }

// Each test gets a logged-in session, a new two-page document and the workspace's jobs model.
// Tests put jobs in the model, place frames labelled with job IDs, run the scheduled commands and
// then look at what a page draws.
class JobStateAdornmentTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    doc_ = docs_->NewDoc("Adorned.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    // Goes in at index 1, behind the page the new document already has, so that indexes 0 and 1
    // below both name a page.
    pages->InsertPage(1, IPageList::kLetterWidth, IPageList::kLetterHeight);
    page1_ = UIDRef(db_, pages->GetNthPageUID(0));
    page2_ = UIDRef(db_, pages->GetNthPageUID(1));
    model_ = QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    // A fatal failure here keeps the test body from running with a null model.
    ASSERT_TRUE(model_);
  }
  void TearDown() override {
    // The test that saves and reopens a document clears doc_ after closing it. The check keeps a
    // document from being closed twice if that test stops before the reopening.
    if (doc_.GetDataBase()) docs_->CloseDoc(doc_);
  }

  // A frame placing the job's file, its link labelled with the job.
  UID PlacedFrame(const UIDRef& page, const PMRect& bounds, const char* jobID) {
    UID link = kInvalidUID;
    // PlaceFile hands back the frame and, through its last argument, the link. The job's label
    // goes on the link, not on the frame.
    const UID frame = HostLayout::PlaceFile(page, bounds, URI("file:///tmp/placed.jpg"), &link);
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(UIDRef(db_, link));
    // An empty jobID still sets the tag, with an empty value. The adornment has to treat that as
    // no job.
    if (labels) labels->SetTag("com.corvash.quzara.jobid", jobID);
    return frame;
  }

  // The plain job has no lock, no check-out user and no workflow status. Tests add just the one
  // property that leads to the state they want.
  static CQZJobTO Job(const char* id) {
    CQZJobTO job;
    job.SetJobID(id);
    job.SetTrueFileName(PMString(id) + PMString(".jpg"));
    return job;
  }

  // Takes the job by value and returns the changed copy, so the caller's job keeps its own status.
  static CQZJobTO InStatus(CQZJobTO job, const char* statusID) {
    CQZWorkflowStatusRef status;
    status.SetID(statusID);
    status.SetName(statusID);
    job.SetWorkflowStatusRef(status);
    return job;
  }

  // A new port for each call means the result holds one drawing only. Flags of 0 ask for the
  // ordinary drawing; tests pass kSnapshot or kPrinting to ask for the others.
  std::vector<Picture> DrawPage(const UIDRef& page, int32 flags = 0) {
    PictureRecordingPort port;
    HostLayoutView::DrawPage(page, &port, flags);
    return port.pictures;
  }

  // Both arguments are empty, which yields the folder itself without a file name. The icon for
  // state -1 is compared with exactly this string.
  std::string WorkFolder() const { return CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String(); }

  InterfacePtr<IDocumentList> docs_ = QueryDocumentList();
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UIDRef page1_, page2_;
  InterfacePtr<IQZJobsModel> model_;
};

// Checks the mapping from state number to icon: 0, 4 and 5 share one file, 1, 2 and 6 have their
// own, and 3 has none.
TEST_F(JobStateAdornmentTest, EachCheckOutStateHasItsIconFileWrittenFromThePlugInsResource) {
  struct Case {
    int32 state;
    const char* file;  // "" for no icon
    int32 rsrcID;
  };
  const Case cases[] = {
      {0, "checkoutme.png", kQZUICheckoutMeIconRsrcID},   {1, "checkoutyou.png", kQZUICheckoutYouIconRsrcID},
      {2, "checkoutnone.png", kQZUICheckoutNoneIconRsrcID}, {3, "", 0},
      {4, "checkoutme.png", kQZUICheckoutMeIconRsrcID},   {5, "checkoutme.png", kQZUICheckoutMeIconRsrcID},
      {6, "lockeditem.png", kQZUILockedItemIconRsrcID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    // The call does more than build a path: it also writes the icon file if none is there, which
    // is why the bytes can be read below.
    const PMString path = QZUIUtils::GetAdornmentIconPath(c.state);
    EXPECT_EQ(FileName(path), c.file);
    // State 3 has no resource to compare with, so its row ends here.
    if (!*c.file) {
      EXPECT_TRUE(path.IsEmpty());
      continue;
    }
    // For a path that ends in a separator, parent_path() removes just the separator. Both sides
    // therefore name the work folder and not the folder above it.
    EXPECT_EQ(std::filesystem::path(path.GetUTF8String()).parent_path(),
              std::filesystem::path(WorkFolder()).parent_path());
    std::vector<unsigned char> resource;
    ASSERT_TRUE(HostResources::ReadPNGResource(kQZUIPluginID, c.rsrcID, &resource));
    // Compares every byte with the plug-in's resource, so a cut or converted copy fails.
    EXPECT_EQ(Bytes(path.GetUTF8String()), std::string(resource.begin(), resource.end()));
    // The file is a sound PNG for the tool that reads PNGs.
    const std::string check = "pngfix --quiet '" + path.GetUTF8String() + "' >/dev/null 2>&1";
    // A result of 0 means the tool ran and accepted the file. The tool has to be on the path,
    // since the shell also answers with a non-zero result when it cannot find it. The quotes keep
    // a folder name with spaces in one piece.
    EXPECT_EQ(std::system(check.c_str()), 0) << check;
  }
  // State -1 stands for a missing jobs model. The result is the bare folder path and not an empty
  // string, unlike state 3.
  EXPECT_EQ(QZUIUtils::GetAdornmentIconPath(-1).GetUTF8String(), WorkFolder()) << "no jobs model: no file name";
}

TEST_F(JobStateAdornmentTest, AMissingIconFileIsWrittenAgainAndAnExistingOneIsKept) {
  const std::string none = QZUIUtils::GetAdornmentIconPath(2).GetUTF8String();
  ASSERT_TRUE(std::filesystem::exists(none));
  // Removing the file after the first call shows that its existence is looked up at each call and
  // not remembered from the first one.
  std::filesystem::remove(none);
  EXPECT_EQ(QZUIUtils::GetAdornmentIconPath(2).GetUTF8String(), none);
  EXPECT_TRUE(std::filesystem::exists(none)) << "written again from its resource";
  // The text is not a PNG on purpose: what counts is that a file exists, not what it holds.
  qztest::WriteFile(none, "the user's own picture");
  QZUIUtils::GetAdornmentIconPath(2);
  EXPECT_EQ(Bytes(none), "the user's own picture") << "an existing file is never replaced";
}

// One frame for each way a job can reach a state, drawn in a single pass. The last two rows give a
// job the model does not hold and an empty label, and both must stay without an icon.
TEST_F(JobStateAdornmentTest, EachManagedFrameDrawsItsJobsStateIconAtTheOffsetFromItsCorner) {
  CQZJobTO mine = Job("J-ME");
  // The lock alone makes the job the user's own and leads to checkoutme.png.
  mine.SetJobLock(1);
  CQZJobTO theirs = Job("J-YOU");
  CQZCheckOutBy other;
  other.SetCheckOutByName("Someone Else");
  // An ID other than the logged-in user's makes this someone else's check-out.
  other.SetCheckOutByID("U-OTHER");
  theirs.SetCheckOutBy(other);
  // Not checked out: in no status (open to all), and in a status the user
  // has no access to.
  CQZJobTO free = Job("J-FREE");
  CQZJobTO barred = InStatus(Job("J-BARRED"), "S-no-access");
  // J-IN and J-OUT are held as plain jobs with no lock. Only their entry in the process lists
  // below gives them the checkoutme icon.
  qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{mine, theirs, free, barred, Job("J-IN"), Job("J-OUT")});
  utils_->AddJobToCheckinProcess("J-IN");
  utils_->AddJobToCheckoutProcess("J-OUT");

  struct Case {
    const char* jobID;
    PMRect bounds;
    const char* icon;  // "" for none
  };
  // The rows are in the order the frames are created. The drawn pictures are compared by index, so
  // this order has to match the drawing order.
  const Case cases[] = {
      {"J-ME", PMRect(72, 72, 200, 200), "checkoutme.png"},
      {"J-YOU", PMRect(300, 72, 400, 150), "checkoutyou.png"},
      {"J-FREE", PMRect(450, 72, 550, 150), "checkoutnone.png"},
      {"J-BARRED", PMRect(450, 300, 550, 400), "lockeditem.png"},
      {"J-IN", PMRect(72, 500, 150, 600), "checkoutme.png"},
      {"J-OUT", PMRect(300, 500, 400, 600), "checkoutme.png"},
      {"J-UNKNOWN", PMRect(72, 300, 150, 400), ""},
      {"", PMRect(300, 300, 400, 400), ""},
  };
  std::vector<UID> frames;
  for (const Case& c : cases) frames.push_back(PlacedFrame(page1_, c.bounds, c.jobID));
  // The frames got their adornment when they were made, so this sets it a second time. The count
  // of 1 further down depends on that.
  QZUIUtils::SetDocItemsAdornment(doc_);
  // Adornments are set through scheduled commands, which take effect only when they are run.
  CmdUtils::ProcessScheduledCmds();

  const std::vector<Picture> drawn = DrawPage(page1_);
  std::vector<Picture> expected;
  // The icon is 16 by 16 and starts 40 right of and 11 above the frame's top left corner. For J-ME
  // at (72, 72) that gives (112, 61) to (128, 77). Rows without an icon add nothing, so they show
  // up in the size check.
  for (const Case& c : cases)
    if (*c.icon)
      expected.push_back({c.icon, PMRect(c.bounds.Left() + 40, c.bounds.Top() - 11, c.bounds.Left() + 56,
                                         c.bounds.Top() + 5)});
  // Fatal, because the loop below reads both lists by the same index.
  ASSERT_EQ(drawn.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(drawn[i].file, expected[i].file);
    EXPECT_EQ(drawn[i].at, expected[i].at) << expected[i].file;
  }
  // The jobs leave the process lists only after the drawing, since the icon is chosen from the
  // state at the time of drawing.
  utils_->RemoveFromCheckinProcess("J-IN");
  utils_->RemoveFromCheckoutProcess("J-OUT");
  for (UID frame : frames) {
    InterfacePtr<IAdornmentList> list = InstantiateInterface<IAdornmentList>(UIDRef(db_, frame));
    // Holds for the frames without an icon too: the adornment is attached whatever the job, and
    // the job decides only what it draws.
    EXPECT_EQ(list->GetCount(), 1) << "one adornment however often it is set";
  }
  // The jobs still have states with icons here, so the empty result comes from the flag alone.
  EXPECT_TRUE(DrawPage(page1_, IAdornmentShape::kSnapshot).empty()) << "never in previews";
  EXPECT_TRUE(DrawPage(page1_, IAdornmentShape::kPrinting).empty()) << "never printed";
}

TEST_F(JobStateAdornmentTest, AHiddenOrLoggedOutAdornmentDrawsNoIcon) {
  CQZJobTO mine = Job("J-ME");
  mine.SetJobLock(1);
  qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{mine});
  const UID frame = PlacedFrame(page1_, PMRect(72, 72, 200, 200), "J-ME");
  QZUIUtils::SetItemAdornment(UIDRef(db_, frame));
  CmdUtils::ProcessScheduledCmds();
  // Proves the icon is there to begin with. Without this, the empty drawings below could pass for
  // the wrong reason.
  ASSERT_EQ(DrawPage(page1_).size(), 1u);

  InterfacePtr<IQZAdornmentUtils> utils(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
  ASSERT_TRUE(utils);
  utils->SetAdornmentVisibility(UIDRef(db_, frame), kFalse);
  EXPECT_EQ(DrawPage(page1_).size(), 1u) << "the flag changes when its scheduled command runs";
  CmdUtils::ProcessScheduledCmds();
  EXPECT_TRUE(DrawPage(page1_).empty());
  // Made visible again before the logout, so that the last empty drawing can come only from being
  // logged out.
  utils->SetAdornmentVisibility(UIDRef(db_, frame), kTrue);
  CmdUtils::ProcessScheduledCmds();
  utils_->Logout();
  EXPECT_TRUE(DrawPage(page1_).empty()) << "logged out: nothing drawn";
}

// Covers the path on which nobody calls SetItemAdornment, then the later calls that must not add a
// second adornment.
TEST_F(JobStateAdornmentTest, AFrameMadeOnAPageGetsTheAdornmentAsItIsMadeAndOnlyOnce) {
  CQZJobTO mine = Job("J-ME");
  mine.SetJobLock(1);
  qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{mine});
  // Placed, and nobody asks for the adornment: the label responder heard
  // the new frame and gave it one.
  const UID frame = PlacedFrame(page1_, PMRect(72, 72, 200, 200), "J-ME");
  InterfacePtr<IAdornmentList> list = InstantiateInterface<IAdornmentList>(UIDRef(db_, frame));
  ASSERT_TRUE(list);
  // Checked before any scheduled commands are run by the test, so the adornment was attached
  // during the placing itself.
  EXPECT_EQ(list->GetCount(), 1);
  const std::vector<Picture> drawn = DrawPage(page1_);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0].file, "checkoutme.png");
  // Asked again once the document is opened or checked out: still one.
  QZUIUtils::SetItemAdornment(UIDRef(db_, frame));
  QZUIUtils::SetDocItemsAdornment(doc_);
  CmdUtils::ProcessScheduledCmds();
  // Reads the same list again after two more requests, one for the frame and one for the whole
  // document.
  EXPECT_EQ(list->GetCount(), 1);
  EXPECT_EQ(DrawPage(page1_).size(), 1u);
}

// Each of the two frames gets one setting changed and leaves the other at its default, so a value
// that is lost or mixed up between frames shows after reopening.
TEST_F(JobStateAdornmentTest, AFramesIconPathAndVisibleFlagAreSavedWithTheDocument) {
  const UID shown = HostLayout::CreateFrame(page1_, PMRect(10, 10, 60, 60));
  const UID hidden = HostLayout::CreateFrame(page1_, PMRect(100, 10, 160, 60));
  InterfacePtr<IQZAdornmentUtils> utils(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
  ASSERT_TRUE(utils);
  const std::string icon = QZUIUtils::GetAdornmentIconPath(0).GetUTF8String();
  ASSERT_EQ(utils->SetIconFilePath(UIDRef(db_, shown), PMString(icon)), kSuccess);
  utils->SetAdornmentVisibility(UIDRef(db_, hidden), kFalse);
  // Both changes have to be carried out before the save, or the file would hold the old values.
  CmdUtils::ProcessScheduledCmds();
  const IDFile file((std::filesystem::path(WorkFolder()).parent_path() / "Adorned.indd").string());
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>();
  ASSERT_TRUE(files && commands);
  ASSERT_EQ(files->SaveAs(doc_, file, 0), kSuccess);
  files->CloseDocument(doc_, kFalse, K2::kSuppressUI, kFalse, 0);
  // The old reference names a closed document. Clearing it keeps TearDown away from it if the
  // reopening fails.
  doc_ = UIDRef();

  ASSERT_EQ(commands->Open(&doc_, file, K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                           IDocumentCommands::kDontLock, kTrue, 0),
            kSuccess);
  // The frames keep their UIDs in the saved file, but the database is a new one. The old pointer
  // belonged to the closed document and must not be used with them.
  db_ = doc_.GetDataBase();
  InterfacePtr<IQZAdornments> a = InstantiateInterface<IQZAdornments>(UIDRef(db_, shown), IID_IQZADORNMENTS);
  InterfacePtr<IQZAdornments> b = InstantiateInterface<IQZAdornments>(UIDRef(db_, hidden), IID_IQZADORNMENTS);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetIconPath().GetUTF8String(), icon);
  // This frame's flag was never set, so a frame is visible by default and stays so through the
  // save.
  EXPECT_TRUE(a->IsVisible());
  EXPECT_EQ(b->GetIconPath().GetUTF8String(), "");
  EXPECT_FALSE(b->IsVisible()) << "a hidden icon stays hidden after the document is opened again";
  // The utility has to give the same answer as the interface on the frame.
  EXPECT_FALSE(utils->GetAdornmentVisibility(UIDRef(db_, hidden)));
}

TEST_F(JobStateAdornmentTest, AGroupNeverGetsTheAdornment) {
  const UID a = HostLayout::CreateFrame(page1_, PMRect(0, 0, 10, 10));
  const UID b = HostLayout::CreateFrame(page1_, PMRect(20, 0, 30, 10));
  UIDList both(db_);
  both.Append(a);
  both.Append(b);
  const UID group = HostLayout::GroupItems(both);
  ASSERT_NE(group, kInvalidUID);
  QZUIUtils::SetItemAdornment(UIDRef(db_, group));
  CmdUtils::ProcessScheduledCmds();
  InterfacePtr<IAdornmentList> list = InstantiateInterface<IAdornmentList>(UIDRef(db_, group));
  // The group does have an adornment list. It is the job adornment that is refused, not the
  // interface that is absent.
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetCount(), 0);
}

// --- remarks ---

CQZRemarksTO Remark(int32 page, double x, double y) {
  // Page numbers count from 1, so 2 goes with page2_. The coordinates are those of the page.
  CQZRemarksTO remark;
  remark.SetPageNumber(page);
  remark.SetXCoordinate(x);
  remark.SetYCoordinate(y);
  return remark;
}

// Calls DrawRemarks directly, without the page view, so the port has no translation and the
// recorded rectangles are those the function itself computes.
TEST_F(JobStateAdornmentTest, RemarksAreDrawnAtTheirPositionsAndAFrameDrawsOnlyThoseThatMeetIt) {
  InterfacePtr<IQZPageRemarksData> remarks = InstantiateInterface<IQZPageRemarksData>(page2_);
  ASSERT_TRUE(remarks);
  CQZRemarksTO moving = Remark(2, 300, 300);
  // A remark that is being moved is left out of the drawing, so its position (300, 300) appears in
  // no expected list.
  moving.SetIsMovingFlag(kTrue);
  remarks->SetRemarks(K2Vector<CQZRemarksTO>{Remark(2, 100, 200), Remark(2, 400, 600), moving});
  const std::string icon = std::filesystem::path(HostResources::PNGResourceFile(kQZUIPluginID, kQZUIRemarkIconRsrcID))
                               .filename()
                               .string();
  // Pictures are compared with this name, so an empty one would make the comparison worthless.
  ASSERT_FALSE(icon.empty());

  struct Case {
    const char* name;
    UIDRef page;
    bool withFrame;
    std::vector<PMRect> expected;  // in the coordinates the caller draws in
  };
  // The frame spans (50, 150) to (110, 210) and so holds the first remark's icon, (90, 190) to
  // (106, 206). The second icon, starting at (390, 590), lies well away from it.
  const UIDRef frame(db_, HostLayout::CreateFrame(page2_, PMRect(50, 150, 110, 210)));
  const UIDRef frameOnPage1(db_, HostLayout::CreateFrame(page1_, PMRect(50, 150, 110, 210)));
  const Case cases[] = {
      {"the page's own drawing: every remark not being moved", page2_, false,
       {PMRect(90, 190, 106, 206), PMRect(390, 590, 406, 606)}},
      {"a frame draws the remark that meets it", page2_, true, {PMRect(90, 190, 106, 206)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PictureRecordingPort port;
    // An invalid reference stands for the page's own drawing, which has no frame to limit the
    // remarks.
    QZUIUtils::DrawRemarks(&port, c.page, c.withFrame ? frame : kInvalidUIDRef);
    ASSERT_EQ(port.pictures.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      EXPECT_EQ(port.pictures[i].file, icon);
      EXPECT_EQ(port.pictures[i].at, c.expected[i]);
    }
  }
  // A frame at the same place on the other page meets none of them.
  PictureRecordingPort other;
  // The frame has the same bounds in numbers but lies on another page, so comparing the numbers
  // alone would wrongly find a match.
  QZUIUtils::DrawRemarks(&other, page2_, frameOnPage1);
  EXPECT_TRUE(other.pictures.empty());

  int32 lines = 0;
  for (const std::string& line :
       qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
    if (line.find("QZUIUtils - DrawRemarks : Drawing remark : PageNumber=2 X=100 Y=200") != std::string::npos) ++lines;
  // The remark at (100, 200) is drawn once for the page and once for the frame. The call with the
  // frame on the other page draws nothing and must add no line.
  EXPECT_EQ(lines, 2) << "one line for each drawing of that remark";
}

}  // namespace job_state_adornment_test

// --- the page as the layout view draws it ---

namespace job_state_adornment_test {

// The rectangles of `areas` that hold every pixel where the two pictures
// differ: true when each differing pixel lies in one of them and each of
// them holds one.
bool DiffersExactlyIn(const std::vector<uint32>& a, const std::vector<uint32>& b, int32 width,
                      const std::vector<PMRect>& areas, std::string* stray) {
  // One mark for each area, so that an area in which nothing changed can fail the comparison.
  std::vector<bool> touched(areas.size(), false);
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    if (a[i] == b[i]) continue;
    // Uses the centre of the pixel, so no pixel falls on an edge with whole-number coordinates.
    // With areas from 140 to 156, pixel 140 (140.5) and pixel 155 (155.5) are inside and pixel 156
    // (156.5) is outside.
    const double x = double(i % width) + 0.5, y = double(i / width) + 0.5;
    bool inside = false;
    // Looks at all areas without stopping at the first hit, so a pixel in two overlapping areas
    // marks both.
    for (size_t r = 0; r < areas.size(); ++r)
      if (x >= areas[r].Left() && x <= areas[r].Right() && y >= areas[r].Top() && y <= areas[r].Bottom())
        inside = touched[r] = true;
    // Keeps only the first stray pixel for the message. The string must be empty on entry, because
    // the result depends on it.
    if (!inside && stray->empty()) *stray = "(" + std::to_string(int(x)) + ", " + std::to_string(int(y)) + ")";
  }
  return stray->empty() && std::all_of(touched.begin(), touched.end(), [](bool t) { return t; });
}

// Compares two renderings of the same frames pixel by pixel, before and after the jobs and the
// remark are known. Anything else that changed on the page would show as a stray pixel.
TEST_F(JobStateAdornmentTest, APageDrawnWithItsAdornmentDiffersFromOneWithoutExactlyWhereIconAndRemarkLie) {
  HostUIBackend* backend = HostUI::GetBackend();
  std::vector<uint32> plain;
  int32 width = 0, height = 0;
  // One frame of each state a user sees most: held by the user, by someone
  // else, by nobody, and out of the user's reach.
  const UID frame = PlacedFrame(page1_, PMRect(100, 100, 300, 250), "J-ME");
  const UID others[] = {PlacedFrame(page1_, PMRect(350, 100, 550, 250), "J-YOU"),
                        PlacedFrame(page1_, PMRect(100, 400, 300, 550), "J-FREE"),
                        PlacedFrame(page1_, PMRect(350, 400, 550, 550), "J-BARRED")};
  // This first rendering is the plain picture: the frames are placed, but the model does not hold
  // their jobs yet, so no icon is drawn. If it fails, the back end cannot draw pages and the test
  // is skipped.
  if (!backend || !backend->RenderPage(page1_, 1.0, 0, &plain, &width, &height, std::string()))
    GTEST_SKIP() << "this back end draws no pages";
  CQZJobTO mine = Job("J-ME");
  mine.SetJobLock(1);
  CQZJobTO theirs = Job("J-YOU");
  CQZCheckOutBy other;
  other.SetCheckOutByName("Someone Else");
  other.SetCheckOutByID("U-OTHER");
  theirs.SetCheckOutBy(other);
  qztest::HoldJobs(model_.get(),
                   K2Vector<CQZJobTO>{mine, theirs, Job("J-FREE"), InStatus(Job("J-BARRED"), "S-no-access")});
  InterfacePtr<IQZPageRemarksData> remarks = InstantiateInterface<IQZPageRemarksData>(page1_);
  ASSERT_TRUE(remarks);
  // The remark lies inside the first frame but clear of its icon, so the two areas can be checked
  // apart.
  remarks->SetRemarks(K2Vector<CQZRemarksTO>{Remark(1, 250, 200)});
  QZUIUtils::SetItemAdornment(UIDRef(db_, frame));
  for (UID item : others) QZUIUtils::SetItemAdornment(UIDRef(db_, item));
  CmdUtils::ProcessScheduledCmds();

  // With the variable set, the picture is kept in that folder for people to look at. Otherwise it
  // goes to the test's own documents folder.
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  const std::string png = screens ? std::string(screens) + "/1AA100-page-adornments.png"
                                  : (documents_.path() / "page-adornments.png").string();
  std::vector<uint32> adorned;
  // At scale 1.0 one pixel is one unit of the page, so the rectangles below can be used on pixels
  // directly. The same scale as the plain picture also keeps both the same size.
  ASSERT_TRUE(backend->RenderPage(page1_, 1.0, 0, &adorned, &width, &height, png));
  std::string stray;
  EXPECT_TRUE(DiffersExactlyIn(plain, adorned, width,
                               {PMRect(140, 89, 156, 105),  // each icon: 40 right of its frame, 11 above it
                                PMRect(390, 89, 406, 105), PMRect(140, 389, 156, 405), PMRect(390, 389, 406, 405),
                                PMRect(240, 190, 256, 206)},  // the remark's icon, 10 above and left of it
                               &stray))
      << "a pixel changed outside both: " << stray;
  const std::string check = "pngfix --quiet '" + png + "' >/dev/null 2>&1";
  EXPECT_EQ(std::system(check.c_str()), 0) << check;

  std::vector<uint32> preview;
  ASSERT_TRUE(backend->RenderPage(page1_, 1.0, IAdornmentShape::kSnapshot, &preview, &width, &height, std::string()));
  // Compared with the picture taken before any job was held, so not one pixel of an icon or remark
  // may be left.
  EXPECT_TRUE(preview == plain) << "a preview shows neither";
}

}  // namespace job_state_adornment_test

namespace job_state_adornment_test {

TEST_F(JobStateAdornmentTest, TheOffsetCommandMovesEveryIconAndTheStartUpCommandsOffsetIsTheDefault) {
  CQZJobTO mine = Job("J-ME");
  mine.SetJobLock(1);
  qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{mine});
  const UID frame = PlacedFrame(page1_, PMRect(100, 100, 300, 250), "J-ME");
  QZUIUtils::SetItemAdornment(UIDRef(db_, frame));
  CmdUtils::ProcessScheduledCmds();
  InterfacePtr<IQZAdornmentUtils> utils(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
  ASSERT_TRUE(utils);
  struct Case {
    double x, y;
    PMRect icon;
  };
  // The frame's corner is at (100, 100): an offset of (10, 5) puts the icon at (110, 105), and
  // (40, -11) puts it at (140, 89). The second row also leaves the workspace with the default
  // offset.
  const Case cases[] = {{10.0, 5.0, PMRect(110, 105, 126, 121)}, {40.0, -11.0, PMRect(140, 89, 156, 105)}};
  for (const Case& c : cases) {
    // Unlike the visible flag, the offset takes effect at once: the page is drawn next without
    // running scheduled commands.
    EXPECT_EQ(utils->SetAdornmentOffset(c.x, c.y), kSuccess);
    const std::vector<Picture> drawn = DrawPage(page1_);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].at, c.icon);
  }
}

// Hiding frame edges hides what the adornment draws with them: the job's
// icon and the remarks of the frame's spread; showing them brings both back.
TEST_F(JobStateAdornmentTest, HiddenFrameEdgesHideTheIconAndTheRemarksOfTheFrame) {
  CQZJobTO mine = Job("J-ME");
  mine.SetJobLock(1);
  qztest::HoldJobs(model_.get(), K2Vector<CQZJobTO>{mine});
  const UID frame = PlacedFrame(page1_, PMRect(72, 72, 200, 200), "J-ME");
  InterfacePtr<IQZPageRemarksData> remarks = InstantiateInterface<IQZPageRemarksData>(page1_);
  ASSERT_TRUE(remarks);
  remarks->SetRemarks(K2Vector<CQZRemarksTO>{Remark(1, 100, 100)});
  // Counts every picture except the placed file's own, so the icon and the remark both count.
  const auto adornmentPictures = [&] {
    return DrawPage(page1_).size();
  };
  const size_t shown = adornmentPictures();
  // Asks for at least two and leaves open how often the remark is drawn. The exact number is kept
  // for the comparison at the end.
  ASSERT_GE(shown, 2u) << "the icon and the remark, with frame edges shown";

  // The count only grows, so a redraw is seen by comparing it with its value just before the
  // change.
  const int32 before = HostLayoutView::CountInvalidations(doc_);
  HostLayoutView::ShowFrameEdges(doc_, kFalse);
  EXPECT_GT(HostLayoutView::CountInvalidations(doc_), before) << "the views redraw without the edges";
  EXPECT_EQ(adornmentPictures(), 0u) << "neither icon nor remark while frame edges are hidden";
  HostLayoutView::ShowFrameEdges(doc_, kTrue);
  EXPECT_EQ(adornmentPictures(), shown);
  (void)frame;
}

// A change of a frame's adornment data is a change of its document: the
// document counts as modified and its views redraw. Setting the icon path or
// the visible flag a frame already has changes nothing (the adornments a
// layout gets as it opens leave it unmodified).
TEST_F(JobStateAdornmentTest, ChangingAFramesAdornmentDataModifiesTheDocumentAndRedrawsIt) {
  const UIDRef frame(db_, HostLayout::CreateFrame(page1_, PMRect(10, 10, 60, 60)));
  InterfacePtr<IQZAdornmentUtils> utils(UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS));
  ASSERT_TRUE(utils);
  const PMString icon = QZUIUtils::GetAdornmentIconPath(0);
  // The rows build on each other. Each "again" row repeats the value the row before it left
  // behind, so they cannot be reordered or run alone.
  const struct {
    const char* name;
    std::function<void()> change;
    bool modifies;
  } cases[] = {
      {"a new icon path", [&] { utils->SetIconFilePath(frame, icon); }, true},
      {"the same icon path again", [&] { utils->SetIconFilePath(frame, icon); }, false},
      {"the icon hidden", [&] { utils->SetAdornmentVisibility(frame, kFalse); }, true},
      {"the icon hidden again", [&] { utils->SetAdornmentVisibility(frame, kFalse); }, false},
      {"the icon shown", [&] { utils->SetAdornmentVisibility(frame, kTrue); }, true},
      {"the icon shown again", [&] { utils->SetAdornmentVisibility(frame, kTrue); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the mark left by the row before, so that IsModified speaks for this change only.
    db_->SetModified(kFalse);
    const int32 before = HostLayoutView::CountInvalidations(doc_);
    c.change();
    // Needed before the check, since a change still waiting in the queue would not have modified
    // anything yet.
    CmdUtils::ProcessScheduledCmds();
    EXPECT_EQ(db_->IsModified(), c.modifies ? kTrue : kFalse);
    // A changed adornment is redrawn (an unchanged one may be drawn again).
    if (c.modifies) {
      EXPECT_GT(HostLayoutView::CountInvalidations(doc_), before);
    }
  }
  // The icon path set again redraws nothing.
  const int32 before = HostLayoutView::CountInvalidations(doc_);
  utils->SetIconFilePath(frame, icon);
  CmdUtils::ProcessScheduledCmds();
  // Stricter than the table, which lets an unchanged adornment be redrawn: for the path the count
  // must stay exactly the same.
  EXPECT_EQ(HostLayoutView::CountInvalidations(doc_), before);
}

}  // namespace job_state_adornment_test
