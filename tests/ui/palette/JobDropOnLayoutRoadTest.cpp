// Job rows of a real jobs panel, listing jobs of the stand-in server,
// dragged onto an open job layout through the scripted user: one job let go
// over a frame is placed into it and linked, several let go over the
// pasteboard load the place gun, jobs that cannot be placed are named, and a
// layout of another tenant or another server takes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "HostClock.h"
#include "HostDragDrop.h"
#include "HostLayout.h"
#include "HostLayoutDragDrop.h"
#include "HostLayoutView.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IPanelMgr.h"
#include "IPlaceGun.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "QZJobsTONodeID.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "UITestSupport.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_drop_on_layout_road_test {

// The layout 800 is open; the panel lists the images 801 and 802, which
// the user may read, and 803, in a status whose rights the user lacks, so it
// cannot be placed.
class JobDropOnLayoutRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    LogInToNewServer();
    utils_->UpdateSessionInfo();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    HostAlerts::Reset();
    qzserver::JobStore& store = server_->Jobs();
    for (const char* id : {"800", "801", "802", "803"}) {
      qzserver::StoredJob job;
      job.id = id;
      job.name = std::string("Job ") + id;
      const std::string which(id);
      // The user may read the images in Draft, not the job in a status
      // the session grants nothing in.
      job.statusID = which == "803" ? "S9" : "S1";
      job.statusName = which == "803" ? "Archived" : "Draft";
      job.profileID = which == "800" ? "P-LAY" : "P-IMG";
      job.profileName = which == "800" ? "Layout" : "Image";
      store.Put(job);
    }
    store.AddRevision("801", "photo-801.jpg", "photo one", 1767225600000LL);
    store.AddRevision("802", "photo-802.jpg", "photo two", 1767225600000LL);
    panel_ = InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID));
    ASSERT_TRUE(panel_);
    InterfacePtr<IQZJobsModel> model(panel_.get(), IID_IQZJOBSMODEL);
    ASSERT_TRUE(model);
    model->Create(qzuitest::JobListReply(store, {"801", "802", "803"}));
    InterfacePtr<IPanelMgr> panels = QueryPanelMgr();
    ASSERT_TRUE(panels);
    panels->RegisterPanel(panel_.get());
    panels->ShowPanel(kQZUIJobsPanelWidgetID);

    layout_ = QueryDocumentList()->NewDoc("layout.indd");
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(layout_);
    label->SetTag(QZLabelKeys::kJobID, "800");
    label->SetTag(QZLabelKeys::kTenantID, utils_->GetTenantID());
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
    page_ = UIDRef(layout_.GetDataBase(), pages->GetNthPageUID(0));
    frame_ = HostLayout::CreateFrame(page_, PMRect(72, 72, 272, 222));
    ASSERT_TRUE(HostLayoutView::HasView(layout_));
    server_->ClearRequests();
  }
  void TearDown() override {
    if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
    if (InterfacePtr<IPanelMgr> panels = QueryPanelMgr()) {
      panels->HidePanel(kQZUIJobsPanelWidgetID);
      panels->UnregisterPanel(kQZUIJobsPanelWidgetID);
    }
    QueryDocumentList()->CloseDoc(layout_);
    HostUIUser::Reset();
    HostAlerts::Reset();
  }

  IControlView* Row(const char* id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(id)), panel_.get());
  }
  // Selects the rows and drags the first of them onto the layout at the
  // point; true when the layout took the drop.
  bool DropOnLayout(std::initializer_list<const char*> ids, const PMPoint& at) {
    std::vector<NodeID> nodes;
    for (const char* id : ids) nodes.push_back(QZJobsTONodeID::Create(PMString(id)));
    if (!HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, nodes, panel_.get())) return false;
    if (!HostUIUser::DragOntoLayout(Row(*ids.begin()), at).Accepts()) return false;
    return HostUIUser::Drop();
  }
  PMPoint FrameMiddle() const {
    const PMRect b = HostLayoutView::GetPasteboardBounds(UIDRef(layout_.GetDataBase(), frame_));
    return PMPoint((b.Left() + b.Right()) / 2, (b.Top() + b.Bottom()) / 2);
  }
  PMPoint Pasteboard() const {
    const PMRect b = HostLayoutView::GetPagesBounds(layout_);
    return PMPoint(b.Right() - 20, b.Bottom() - 20);
  }
  // The job IDs of the links that feed the frame.
  std::vector<std::string> FrameJobs(UID frame) const {
    std::vector<std::string> jobs;
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(layout_);
    const UIDList fed = links->GetLinksOfObject(frame);
    for (int32 i = 0; i < fed.Length(); ++i) {
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(fed.GetRef(i));
      jobs.push_back(label ? label->GetTag(QZLabelKeys::kJobID).GetUTF8String() : std::string("?"));
    }
    return jobs;
  }
  int32 GunItems() const {
    InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(layout_);
    return gun ? gun->GetItemCount() : -1;
  }
  std::vector<std::string> Alerts() const {
    std::vector<std::string> texts;
    for (const auto& record : HostAlerts::GetRecord()) texts.push_back(record.message.GetUTF8String());
    return texts;
  }

  InterfacePtr<IControlView> panel_;
  UIDRef layout_, page_;
  UID frame_ = kInvalidUID;
};

TEST_F(JobDropOnLayoutRoadTest, OneJobLetGoOverAFrameIsPlacedIntoItAndLinked) {
  ASSERT_TRUE(DropOnLayout({"801"}, FrameMiddle()));
  EXPECT_EQ(FrameJobs(frame_), std::vector<std::string>{"801"});
  EXPECT_EQ(GunItems(), 0);
  EXPECT_TRUE(Alerts().empty()) << (Alerts().empty() ? "" : Alerts()[0]);
}

// Zoomed in and scrolled, a job let go just past the edge between two
// frames lands in the frame under the pointer, not in the one the point would
// name if it were taken for a layout point.
TEST_F(JobDropOnLayoutRoadTest, AJobLetGoNearTheEdgeBetweenTwoFramesOfAZoomedScrolledViewGoesIntoTheOneUnderIt) {
  const UID right = HostLayout::CreateFrame(page_, PMRect(276, 72, 476, 222));
  HostLayoutView::SetZoom(layout_, 2.0);
  HostLayoutView::SetScroll(layout_, PMPoint(200, 100));
  const PMRect b = HostLayoutView::GetPasteboardBounds(UIDRef(layout_.GetDataBase(), right));
  const PMPoint justPastTheEdge(b.Left() + 2, (b.Top() + b.Bottom()) / 2);
  ASSERT_TRUE(DropOnLayout({"801"}, justPastTheEdge));
  EXPECT_EQ(FrameJobs(right), std::vector<std::string>{"801"});
  EXPECT_TRUE(FrameJobs(frame_).empty()) << "the frame left of the edge takes nothing";
  EXPECT_EQ(GunItems(), 0);
}

TEST_F(JobDropOnLayoutRoadTest, JobsLetGoOverThePasteboardLoadThePlaceGunAndThoseThatCannotBePlacedAreNamed) {
  ASSERT_TRUE(DropOnLayout({"801", "803", "802"}, Pasteboard()));
  EXPECT_EQ(GunItems(), 2) << "801 and 802 wait in the place gun";
  EXPECT_TRUE(FrameJobs(frame_).empty());
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0],
            "These jobs cannot be placed into this layout:\n\n1. Job 803: your rights do not let you read jobs in the "
            "status \"Archived\"");
}

TEST_F(JobDropOnLayoutRoadTest, ALayoutOfAnotherTenantOrServerTakesNothingAndTheUserIsTold) {
  const std::string otherServerFile =
      CJobFileManager::GetWorkPath(PMString(), PMString(), kFalse).GetUTF8String();
  const struct {
    const char* name;
    const char* tenantLabel;  // nullptr: the session's
    bool otherServerFolder;
  } cases[] = {
      {"another tenant's label", "T-ELSEWHERE", false},
      {"a working file below another server's folder", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostAlerts::Reset();
    const UIDRef doc = QueryDocumentList()->NewDoc("other.indd");
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    label->SetTag(QZLabelKeys::kJobID, "800");
    label->SetTag(QZLabelKeys::kTenantID, c.tenantLabel ? PMString(c.tenantLabel) : utils_->GetTenantID());
    if (c.otherServerFolder) {
      // {work tree}/{server}/{tenant}/{job}/file, with a server folder that
      // is not this session's.
      IDFile tenantFolder = IDFile(otherServerFile).GetParent();
      const IDFile file(tenantFolder.GetParent().GetPathString().GetUTF8String() + "/elsewhere_9999/" +
                        tenantFolder.GetFileName().GetUTF8String() + "/800/other.indd");
      std::filesystem::create_directories(file.GetParent().GetPathString().GetUTF8String());
      InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
      ASSERT_EQ(files->SaveAs(doc, file, 0), kSuccess);
    }
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UID frame = HostLayout::CreateFrame(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)),
                                              PMRect(72, 72, 272, 222));
    const PMRect b = HostLayoutView::GetPasteboardBounds(UIDRef(doc.GetDataBase(), frame));
    DropOnLayout({"801"}, PMPoint((b.Left() + b.Right()) / 2, (b.Top() + b.Bottom()) / 2));
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    EXPECT_EQ(links->GetLinksOfObject(frame).Length(), 0) << "nothing placed";
    InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc);
    EXPECT_EQ(gun->GetItemCount(), 0);
    const std::vector<std::string> told = Alerts();
    EXPECT_EQ(told.size(), 1u);
    EXPECT_TRUE(!told.empty() && told[0].find("another tenant or another server") != std::string::npos)
        << (told.empty() ? "" : told[0]);
    QueryDocumentList()->CloseDoc(doc);
  }
}

}  // namespace job_drop_on_layout_road_test
