// One job dragged onto a row of the host's Links panel: which drops are
// taken, the row lit while the drag is over it, and the relink after the
// user confirms, into every frame that shows the row's file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostDragDrop.h"
#include "HostLayout.h"
#include "HostLinksPanel.h"
#include "HostSession.h"
#include "HostTreeDropRow.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageList.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "IQZUIJobListData.h"
#include "IScriptLabel.h"
#include "ITreeViewController.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "UITestSupport.h"
#include "jobs/JobStateTestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace links_panel_drop_test {

constexpr PMFlavor kJobsFlavor = 0x515A4A54;  // a test's own flavor of dragged jobs
constexpr ClassID kTestJobSourceBoss{0x1AA308};
constexpr ClassID kTestJobHandlerBoss{0x1AA309};
constexpr ImplementationID kTestJobSourceImpl{0x1AA30A};
constexpr ImplementationID kTestJobHandlerImpl{0x1AA30B};

// The jobs the next drag carries.
K2Vector<PMString>& Dragged() {
  // The drag source reads this list when the drag starts, so a test has to fill it before calling
  // DragOnto.
  static K2Vector<PMString> jobs;
  return jobs;
}

// A jobs panel's row as far as a drag needs it: it puts the job IDs on the
// drag's handler.
class TestJobSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;
  // Puts the job IDs on the handler of the flavor and offers them as a single drag item. Several
  // jobs are several IDs in that one item, not several items.
  bool16 DoAddDragContent(IDragDropController* controller) override {
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kJobsFlavor));
    InterfacePtr<IQZUIJobIDListData> list(handler.get(), IID_IQZUIJOBIDLIST);
    // Without the ID list on the handler there is nothing to carry, and kFalse reports that no
    // content was added.
    if (!list) return kFalse;
    list->Set(Dragged());
    controller->SetSourceHandler(handler.get());
    controller->AddDragItem(1);
    // The item number must be the one added in the line before, since the flavor belongs to that
    // item.
    controller->AddItemFlavor(1, kJobsFlavor, 0);
    return kTrue;
  }
};
CREATE_PMINTERFACE(TestJobSource, kTestJobSourceImpl)

class TestJobHandler : public CDataExchangeHandlerFor {
 public:
  using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
  // Has to match the flavor that SetUp registers the handler for and the source asks for.
  PMFlavor GetFlavor() const override { return kJobsFlavor; }
};
CREATE_PMINTERFACE(TestJobHandler, kTestJobHandlerImpl)

const bool gBosses = [] {
  // Runs while the program's globals are set up, so both bosses exist before a test creates the
  // widget or registers the handler. The handler boss uses the plug-in's own ID list, so the drop
  // code reads the jobs through the real interface.
  ComponentRegistry::RegisterBossTable(
      "links panel drop test",
      {{kTestJobSourceBoss,
        "kTestJobSourceBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl}, {IID_IDRAGDROPSOURCE, kTestJobSourceImpl}}},
       {kTestJobHandlerBoss,
        "kTestJobHandlerBoss",
        {{IID_IDATAEXCHANGEHANDLER, kTestJobHandlerImpl}, {IID_IQZUIJOBIDLIST, kQZUIJobIDListDataImpl}}}});
  return true;
}();

// Plays a whole drag: the source widget carries the IDs, the panel's tree is the target, and
// HostUIUser acts as the user. Helpers open a layout, start a drag over a chosen row and read back
// the job of each frame.
class LinksPanelDropTest : public qztest::JobStateTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    JobStateTest::SetUp();
    HostUIUser::Reset();
    // Registered for the time of one test and removed again in TearDown.
    HostDragDrop::RegisterHandler(kJobsFlavor, kTestJobHandlerBoss);
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    documents_ = QueryDocumentList();
    ASSERT_TRUE(model_ && documents_);
    SeedIn("S2", "IMG", "", "photo.jpg");
    // The job has to be in the model as well as seeded, because the drop works on a job the model
    // knows.
    model_->UpdateJobs(Records({"IMG"}));
    WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, 0x1AA30C);
    // Replaces the boss of the panel widget with the one that carries the test's drag source.
    // Without it nothing could be dragged from this widget.
    spec.boss = kTestJobSourceBoss;
    source_ = InterfacePtr<IControlView>(HostWidgets::CreateWidget(spec));
    ASSERT_TRUE(source_);
    HostLinksPanel::Install();
  }
  void TearDown() override {
    // A test that stops early can leave a drag open. It is ended first, while the row and the
    // handler it uses are still there.
    if (HostDragDrop::IsDragging()) HostDragDrop::CancelDrag();
    HostTreeDropRow::Clear();
    HostDragDrop::UnregisterHandler(kJobsFlavor);
    for (const UIDRef& doc : opened_) documents_->CloseDoc(doc);
    // Set back here as well, in case a test stopped while posing as the story editor.
    HostSession::SetApplicationName("indesign");
    HostUIUser::Reset();
  }

  // A layout of the job "L" whose page shows "a.jpg" in three frames and
  // "B.DOCX" in one.
  UIDRef OpenLayout(const char* jobID = "L", bool readOnly = false) {
    const UIDRef doc = documents_->NewDoc("layout.indd");
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    // With an empty ID the tag is left out altogether, which makes a layout of no job.
    if (*jobID) label->SetTag(QZLabelKeys::kJobID, jobID);
    if (readOnly) label->SetTag("com.corvash.quzara.readOnly", "true");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->InsertPage(0, 600, 800));
    // frames_ and links_ describe only the layout opened last, while opened_ collects every layout
    // for TearDown to close.
    frames_.clear();
    links_.clear();
    for (int i = 0; i < 4; ++i) {
      UID link = kInvalidUID;
      // Indexes 0 to 2 show a.jpg and index 3 shows B.DOCX. Tests pick rows by these indexes. Each
      // frame is 100 high and starts 110 below the one before, so the last spans 330 to 430.
      const char* file = i < 3 ? "file:///tmp/a.jpg" : "file:///tmp/B.DOCX";
      frames_.push_back(HostLayout::PlaceFile(page, PMRect(0, i * 110.0, 100, i * 110.0 + 100), URI(file), &link));
      links_.push_back(link);
    }
    opened_.push_back(doc);
    // The panel has to take in the new links before a row can be chosen by link.
    HostLinksPanel::Refresh();
    return doc;
  }
  IControlView* Tree() {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    InterfacePtr<IPanelControlData> panel(panels->GetPanelFromWidgetID(kLinksPanelWidgetID), IID_IPANELCONTROLDATA);
    // Gives null if the panel is not there.
    return panel ? panel->FindWidget(kLinksTreeWidgetID) : nullptr;
  }
  // Drags the jobs over the row of the link (kInvalidUID: a row of no link).
  DragDrop::TargetResponse DragOntoRow(std::initializer_list<const char*> jobs, UID link) {
    Dragged() = qztest::IDList(jobs);
    // Chooses the row that counts as being under the pointer. It must be set before the drag
    // reaches the tree.
    HostTreeDropRow::Set(Tree(), LinksTreeUIDNodeID::Create(link));
    // The drag is left open over the row, so the caller has to end it with Drop or CancelDrag.
    return HostUIUser::DragOnto(source_.get(), Tree());
  }
  // Finds the links through the frames and not through links_, so it also works if relinking gives
  // a frame a new link. A "?" marks a frame without exactly one labelled link, as opposed to ""
  // for a link with no job.
  std::vector<std::string> FrameJobs(const UIDRef& doc) {
    std::vector<std::string> jobs;
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    for (UID frame : frames_) {
      const UIDList fed = links->GetLinksOfObject(frame);
      InterfacePtr<IScriptLabel> label(fed.Length() == 1 ? InstantiateInterface<IScriptLabel>(fed.GetRef(0))
                                                         : InterfacePtr<IScriptLabel>());
      jobs.push_back(label ? label->GetTag(QZLabelKeys::kJobID).GetUTF8String() : std::string("?"));
    }
    return jobs;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IControlView> source_;
  std::vector<UID> frames_, links_;
  std::vector<UIDRef> opened_;
};

// The first row is the case that is taken. Each of the others changes one thing about it, so a
// wrong answer points to a single condition.
TEST_F(LinksPanelDropTest, OnlyOneJobOntoALinkOfAWritableJobLayoutIsTaken) {
  const struct {
    const char* name;
    const char* layoutJob;
    bool readOnly, inCopy;
    // The two-job row names the same job twice: the number of IDs counts, not the number of
    // different jobs.
    std::vector<const char*> jobs;
    int linkIndex;  // -1: a row of no link
    bool taken;
  } cases[] = {
      {"one job onto a picture's link", "L", false, false, {"IMG"}, 0, true},
      {"two jobs", "L", false, false, {"IMG", "IMG"}, 0, false},
      {"a layout of no job", "", false, false, {"IMG"}, 0, false},
      {"a read-only copy", "L", true, false, {"IMG"}, 0, false},
      {"the story editor", "L", false, true, {"IMG"}, 0, false},
      {"a Word document's link, in capitals", "L", false, false, {"IMG"}, 3, false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    // Each row gets a layout of its own, so its labels cannot carry over from the row before.
    OpenLayout(row.layoutJob, row.readOnly);
    HostSession::SetApplicationName(row.inCopy ? "incopy" : "indesign");
    Dragged().clear();
    for (const char* job : row.jobs) Dragged().push_back(PMString(job));
    HostTreeDropRow::Set(Tree(), LinksTreeUIDNodeID::Create(row.linkIndex < 0 ? kInvalidUID : links_[row.linkIndex]));
    EXPECT_EQ(HostUIUser::DragOnto(source_.get(), Tree()).Accepts(), row.taken);
    HostDragDrop::CancelDrag();
    // Put back before the next layout is opened.
    HostSession::SetApplicationName("indesign");
  }
}

TEST_F(LinksPanelDropTest, TheRowUnderTheDragIsSelectedAndLeavingClearsTheWholeTree) {
  OpenLayout();
  InterfacePtr<ITreeViewController> tree(Tree(), IID_ITREEVIEWCONTROLLER);
  ASSERT_TRUE(tree);
  // Selects another row first, to show that the drag replaces the selection and does not add to
  // it.
  tree->Select(LinksTreeUIDNodeID::Create(links_[3]));
  ASSERT_TRUE(DragOntoRow({"IMG"}, links_[1]).Accepts());
  EXPECT_TRUE(tree->IsSelected(LinksTreeUIDNodeID::Create(links_[1])));
  EXPECT_FALSE(tree->IsSelected(LinksTreeUIDNodeID::Create(links_[3])));
  HostDragDrop::CancelDrag();
  EXPECT_TRUE(tree->GetSelectedItems().empty()) << "the user's own selection goes too";
}

TEST_F(LinksPanelDropTest, AConfirmedDropRelinksEveryFrameThatShowsTheFile) {
  const UIDRef doc = OpenLayout();
  ASSERT_TRUE(DragOntoRow({"IMG"}, links_[1]).Accepts());
  // Queued before the drop, because the confirmation opens during Drop and is answered from this
  // queue.
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kCancelButtonWidgetID});
  // The drop counts as handled even though the user cancels, so the result alone does not tell
  // whether anything was relinked.
  EXPECT_TRUE(HostUIUser::Drop());
  EXPECT_EQ(FrameJobs(doc), (std::vector<std::string>{"", "", "", ""})) << "not confirmed: nothing changes";

  // The first drop ended the drag, so a new one is needed for the second answer.
  ASSERT_TRUE(DragOntoRow({"IMG"}, links_[1]).Accepts());
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kOKButtonWidgetID});
  EXPECT_TRUE(HostUIUser::Drop());
  // The drop was on the second link only, yet frames 0 to 2 all change because they show the same
  // file.
  EXPECT_EQ(FrameJobs(doc), (std::vector<std::string>{"IMG", "IMG", "IMG", ""}))
      << "all three frames of the file take the job; the Word document's frame is left";
  const auto record = HostUIUser::GetRecord();
  // One record for each dialog: index 0 is the cancelled one, index 1 the confirmed one, whose
  // text must name the job.
  ASSERT_EQ(record.size(), 2u);
  EXPECT_NE(record[1].dumpWhenOpened.find("Job IMG"), std::string::npos) << record[1].dumpWhenOpened;
}

TEST_F(LinksPanelDropTest, ADropOnARowOfNoLinkChangesNothing) {
  const UIDRef doc = OpenLayout();
  // A row of no link is accepted while dragging, so it is the drop that has to leave the layout
  // alone.
  ASSERT_TRUE(DragOntoRow({"IMG"}, kInvalidUID).Accepts());
  // The answer is OK, so an unchanged layout cannot be put down to a cancelled dialog.
  HostUIUser::QueueTurn({kQZUIConfirmationDialogRsrcID, nullptr, kOKButtonWidgetID});
  HostUIUser::Drop();
  EXPECT_EQ(FrameJobs(doc), (std::vector<std::string>{"", "", "", ""}));
}

}  // namespace links_panel_drop_test
