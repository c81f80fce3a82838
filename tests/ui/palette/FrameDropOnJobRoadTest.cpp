// Unmanaged frames of an open job layout dragged out of the layout view onto
// a job row of a real jobs panel, against the stand-in server, through the
// scripted user: each frame becomes a child job of the row's job with its
// file as first revision, and the frame's link moves to the new job's
// folder, tagged for it.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ICommand.h"
#include "HostClock.h"
#include "HostDragDrop.h"
#include "HostLayout.h"
#include "HostLayoutDragDrop.h"
#include "HostSelection.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "QZJobNodeDrop.h"
#include "QZJobsTONodeID.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "TestSupport.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace frame_drop_on_job_road_test {

// The panel lists the layout job 699 and the job 700, which takes children;
// the layout of 699 is open with two frames showing files of the desktop.
class FrameDropOnJobRoadTest : public qztest::LoggedInTest {
 protected:
  // Order matters here: the session comes first, then the stored jobs, then the panel that lists
  // them, and last the layout, whose label needs the session's tenant. A failed ASSERT leaves this
  // method early, but gtest still runs TearDown.
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The world's profiles are those the profile dialog offers.
    LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
    utils_->PostLoginProcess();
    // Runs what is scheduled down to low priority now, so that work left over from the login
    // cannot run in the middle of a test.
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    qzserver::JobStore& store = server_->Jobs();
    // 702 is stored but not given to the panel's model below. Only the third test uses it, and it
    // reaches the job through a link's tag, not through a row.
    for (const char* id : {"699", "700", "702"}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      // ID and name are both S1. The session info that the second test sets grants its rights to
      // the status with the identifier S1, though under the name Draft.
      job.statusID = job.statusName = "S1";
      // A layout and an image: an article without stories could not be
      // placed into a frame.
      job.profileID = std::string(id) == "699" ? "P-LAY" : "P-IMG";
      job.profileName = std::string(id) == "699" ? "Layout" : "Image";
      store.Put(job);
    }
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    model->Create(qzuitest::JobListReply(store, {"699", "700"}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    ASSERT_TRUE(panels);
    // The panel is registered first because ShowPanel is given only its widget ID. TearDown goes
    // the other way round: hide, then unregister.
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);

    layout_ = QueryDocumentList()->NewDoc("layout.indd");
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(layout_);
    // The two labels make this document the layout of job 699 in the session's own tenant. The
    // frames on it carry no job label of their own yet, which is what makes them unmanaged.
    label->SetTag(QZLabelKeys::kJobID, "699");
    label->SetTag(QZLabelKeys::kTenantID, utils_->GetTenantID());
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
    const UIDRef page(layout_.GetDataBase(), pages->GetNthPageUID(0));
    for (const char* name : {"harbour.jpg", "ferry.jpg"}) {
      const std::string path = (desktop_ / name).string();
      qztest::WriteFile(path, std::string("the bytes of ") + name);
      UID link = kInvalidUID;
      // The size is read before push_back adds to it, so it is 0 for the first frame and 1 for the
      // second. The frames run from 72 to 222 and from 272 to 422 down the page, 50 apart, and a
      // click on one cannot hit the other.
      frames_.push_back(HostLayout::PlaceFile(page, PMRect(72, 72 + 200.0 * frames_.size(), 272,
                                                           222 + 200.0 * frames_.size()),
                                              URI::FromFile(IDFile(path)), &link));
      links_.push_back(link);
    }
    server_->ClearRequests();
  }
  void TearDown() override {
    // A test that fails between drag and drop leaves the drag going. It is cancelled before the
    // panel and the layout it refers to are taken away.
    if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    QueryDocumentList()->CloseDoc(layout_);
    HostUIUser::Reset();
  }

  // Looks the row up on each call, so no test holds a widget pointer while the tree changes. At
  // the start only 699 and 700 have rows.
  IControlView* Row(const char* id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(id)), panel_.get());
  }
  // Reads the server's store, not the panel, so it shows what really reached the server. It finds
  // direct children only and returns copies.
  std::vector<qzserver::StoredJob> ChildrenOf(const std::string& parent) {
    std::vector<qzserver::StoredJob> children;
    for (const auto& job : server_->Jobs().All())
      if (job.parentID == parent) children.push_back(job);
    return children;
  }
  // Gives an empty string when the link has no label to ask, so a comparison with a job ID fails
  // as a normal expectation and not on a null pointer.
  std::string LinkLabel(UID link, const char* key) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), link));
    return label ? label->GetTag(key).GetUTF8String() : std::string();
  }
  std::string LinkURI(UID link) {
    InterfacePtr<ILink> found = InstantiateInterface<ILink>(UIDRef(layout_.GetDataBase(), link));
    return found ? found->GetResourceURI().GetURI() : std::string();
  }

  // The files lie here, outside the folder of any job, until a drop moves a link elsewhere.
  qztest::TempDir desktop_;
  InterfacePtr<IControlView> panel_;
  UIDRef layout_;
  // Parallel lists: frames_[i] shows the file of links_[i]. Index 0 is harbour.jpg and index 1 is
  // ferry.jpg.
  std::vector<UID> frames_, links_;
};

TEST_F(FrameDropOnJobRoadTest, UnmanagedFramesBecomeChildJobsWithTheirFilesAndTheirLinksMoveToThem) {
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(layout_.GetDataBase(), frames_[0])));
  // kTrue adds to the selection instead of replacing it; the check below for two items depends on
  // this.
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(layout_.GetDataBase(), frames_[1]), kTrue));
  ASSERT_EQ(HostSelection::GetSelectedItems().Length(), 2);
  // Queued before the drop, because the dialog comes up and is answered while Drop() runs. One
  // turn is enough for both frames. The ASSERTs leave only the lambda, but they still mark the
  // test as failed.
  HostUIUser::QueueTurn({kQZUISetProfileDialogRsrcID, [] {
                           ASSERT_TRUE(HostUIUser::Choose(kQZUIProfileDropDownWidgetID, PMString("Image")));
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  ASSERT_TRUE(HostUIUser::DragFramesOnto(Row("700")).Accepts());
  ASSERT_TRUE(HostUIUser::Drop());
  // A turn is used up by the dialog it answers, so none left over proves that the dialog came up.
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the profile was asked for";

  const std::vector<qzserver::StoredJob> made = ChildrenOf("700");
  ASSERT_EQ(made.size(), 2u);
  // A set, because the order in which the jobs are made is not part of the contract. Each name is
  // the file name without its extension: harbour.jpg gives harbour.
  std::set<std::string> names;
  for (const auto& job : made) {
    names.insert(job.name);
    EXPECT_EQ(job.profileID, "P-IMG") << job.name;
    ASSERT_EQ(job.revisions.size(), 1u) << job.name << ": its frame's file is its first revision";
  }
  EXPECT_EQ(names, (std::set<std::string>{"harbour", "ferry"}));
  for (size_t i = 0; i < links_.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string jobID = LinkLabel(links_[i], QZLabelKeys::kJobID);
    EXPECT_TRUE(jobID == made[0].id || jobID == made[1].id) << "the link is tagged for its new job: " << jobID;
    // The slashes on both sides make the ID match a whole folder name: a link into /700/ would not
    // pass for a job 70.
    EXPECT_NE(LinkURI(links_[i]).find("/" + jobID + "/"), std::string::npos)
        << "the link points into the new job's folder: " << LinkURI(links_[i]);
  }
  for (const auto& record : HostUIUser::GetRecord())
    EXPECT_NE(record.rsrcID, kQZUIMessageDialogRsrcID) << "no error was shown";
}

TEST_F(FrameDropOnJobRoadTest, OneUnmanagedFramesFileBecomesTheRowJobsWorkingFileAndTheJobGoesIntoTheFrame) {
  // The user may also read Draft jobs, so that the row's job may be placed.
  prefs_->SetSessionInfo(PMString(
      "<reply><resultList><SessionInfoTO><userName>demo</userName><userID>1</userID><roles>"
      "<role>ROLE_INDESIGN_PI_USER</role></roles><statusRights><StatusRightsTO><statusTORef><name>Draft</name>"
      "<uniqueIdentifier>S1</uniqueIdentifier></statusTORef><canCheckOut>true</canCheckOut>"
      "<canAccessReadOnly>true</canAccessReadOnly><canMove>true</canMove><canDuplicate>true</canDuplicate>"
      "</StatusRightsTO></statusRights></SessionInfoTO></resultList></reply>"));
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(layout_.GetDataBase(), frames_[1])));
  // The file option dialog that the row job's rights pick: set the working file.
  int32 offered = 0;
  // A policy instead of a queued turn, since the test does not fix which dialog of the range comes
  // up. It writes to a local by reference, so it may run only while the test body does.
  HostUIUser::SetTurnPolicy([&offered](int32 rsrcID, HostUIUser::Turn* turn) {
    // Both ends count: 63560 and 63610 are answered, while 63611 gets kFalse and leaves the turn
    // and offered untouched.
    if (rsrcID < 63560 || rsrcID > 63610) return kFalse;
    offered = rsrcID;
    turn->end = QZJobNodeDrop::kSetWorkingFileButton;
    return kTrue;
  });
  ASSERT_TRUE(HostUIUser::DragFramesOnto(Row("700")).Accepts());
  ASSERT_TRUE(HostUIUser::Drop());
  EXPECT_NE(offered, 0) << "a file option dialog was shown";
  EXPECT_TRUE(ChildrenOf("700").empty()) << "no child job for one frame";
  const auto row = server_->Jobs().Get("700");
  ASSERT_TRUE(row.has_value());
  // SetUp stored 700 without revisions, so exactly one means that the drop added it and added it
  // once.
  ASSERT_EQ(row->revisions.size(), 1u) << "the frame's file is the job's new revision";
  EXPECT_EQ(row->revisions.back().bytes, "the bytes of ferry.jpg");
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout_);
  // The frame is asked for its links again instead of using links_[1], because placing the job may
  // have given it a different link.
  const UIDList fed = links->GetLinksOfObject(frames_[1]);
  ASSERT_EQ(fed.Length(), 1);
  EXPECT_EQ(LinkLabel(fed[0], QZLabelKeys::kJobID), "700") << "the frame now shows the row's job";
  EXPECT_NE(LinkURI(fed[0]).find("/700/ferry.jpg"), std::string::npos)
      << "its working file, not a placeholder: " << LinkURI(fed[0]);
}

TEST_F(FrameDropOnJobRoadTest, AFrameOfAJobBringsThatJobWhichMovesUnderTheRowWhenTheUserSaysSo) {
  // The first frame shows the job 702: its link is tagged for it.
  InterfacePtr<IScriptLabel> tag = InstantiateInterface<IScriptLabel>(UIDRef(layout_.GetDataBase(), links_[0]));
  // The tag alone ties the frame to 702; its file still lies in the desktop folder.
  tag->SetTag(QZLabelKeys::kJobID, "702");
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(layout_.GetDataBase(), frames_[0])));
  HostUIUser::Turn move;
  // Ties the turn to this dialog, so that the answer is meant for no other.
  move.expectRsrcID = QZJobNodeDrop::kMoveOrDuplicateDialog;
  move.end = QZJobNodeDrop::kMoveButton;        // move
  HostUIUser::QueueTurn(move);
  ASSERT_TRUE(HostUIUser::DragFramesOnto(Row("700")).Accepts());
  ASSERT_TRUE(HostUIUser::Drop());
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the move-or-duplicate dialog was shown";
  // 702 was stored without a parent, so 700 can only come from the move.
  EXPECT_EQ(server_->Jobs().Get("702")->parentID, "700");
  // The one child is 702 itself. A job made from the frame's file would be a second.
  EXPECT_EQ(ChildrenOf("700").size(), 1u) << "no job was made from the frame";
}

}  // namespace frame_drop_on_job_road_test
