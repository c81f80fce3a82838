// Drag and drop on the layout view: a plug-in's flavor helper asked first
// and given the drop with the point it was let go at, the host's own drop of
// desktop files into the place gun and a new frame, and frames dragged out
// of the view with their page items.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ComponentModel.h"
#include "HostDragDrop.h"
#include "HostLayout.h"
#include "HostLayoutDragDrop.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPlaceGun.h"
#include "IResponder.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace layout_drag_drop_test {

// Simulates a user dragging over the layout and checks who handles the drop. A test helper is
// registered as a drag-and-drop service, so the host finds and creates it by itself; the tests
// talk to it through one shared record, which says whether it accepts and keeps what it was told.
// With the helper accepting, the host must keep out of the drop; with it declining, the host
// places the first file and keeps the second in the place gun. The last test goes the other way
// and drags selected frames out of the view. Points are given on the page and turned into
// pasteboard positions by the fixture.
constexpr ClassID kTestFlavorHelperBoss{0x7A0201};
constexpr ImplementationID kTestFlavorHelperImpl{0x7A0202};
constexpr ImplementationID kTestFlavorHelperProviderImpl{0x7A0203};

// What the helper answers and what it was told.
struct HelperWorld {
  // Off by default, so a test that says nothing about the helper sees the host's own handling.
  bool accepts = false;
  int32 drops = 0;
  UIDRef targetDoc;
  PMPoint droppedAt;
  std::vector<PMFlavor> flavors;
  bool sawSource = false;
};
// One record for the whole program, because the host makes the helper object and a test has no
// pointer to it. It is built on first use, so the order in which globals are initialised does not
// matter.
HelperWorld& H() {
  static HelperWorld world;
  return world;
}

class TestFlavorHelper : public CDragDropTargetFlavorHelper {
 public:
  using CDragDropTargetFlavorHelper::CDragDropTargetFlavorHelper;
  // Notes what it was offered even when it declines. Each call overwrites the last, so the record
  // shows the latest question and not a history.
  DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, const std::vector<PMFlavor>& flavors,
                                            IDragDropSource* source, IDragDropController*) override {
    H().flavors = flavors;
    H().sawSource = source != nullptr;
    DragDrop::TargetResponse answer;
    // Untouched, the answer stands for a refusal; both the response and the feedback are set to
    // accept.
    if (H().accepts) answer.response = answer.feedback = DragDrop::kWillAcceptTargetResponse;
    return answer;
  }
  ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                   DragDrop::eCommandType type) override {
    // Only a real drop is counted; other commands succeed without leaving a trace, so drops stays
    // exact.
    if (type != DragDrop::kDropCommand) return kSuccess;
    ++H().drops;
    // The document is found through the target's own UID data.
    InterfacePtr<IUIDData> doc(target, IID_IUIDDATA);
    H().targetDoc = doc ? doc->GetRef() : kInvalidUIDRef;
    // The mouse point is in view coordinates and the conversion depends on the document, so
    // targetDoc has to be set before this line.
    H().droppedAt = HostLayoutView::ViewToPasteboard(H().targetDoc, controller->GetDragMouseLocation());
    return kSuccess;
  }
};
CREATE_PMINTERFACE(TestFlavorHelper, kTestFlavorHelperImpl)

class TestFlavorHelperProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown<CServiceProvider>::CPMUnknown;
  PMString GetName() const override { return PMString("test flavor helper"); }
  // This service ID is what marks the boss as a flavor helper; the helper interface alone would
  // not name the service.
  ServiceID GetServiceID() const override { return ServiceID(kDragDropTargetFlavorHelperService); }
};
CREATE_PMINTERFACE(TestFlavorHelperProvider, kTestFlavorHelperProviderImpl)

const bool gBosses = [] {
  // Runs while gBosses is initialised, and its value is not used otherwise. Provider and helper
  // sit on one boss, so finding the service leads to the helper.
  ComponentRegistry::RegisterBossTable(
      "LayoutDragDropTest",
      {{kTestFlavorHelperBoss,
        "kTestFlavorHelperBoss",
        {{IID_IK2SERVICEPROVIDER, kTestFlavorHelperProviderImpl},
         {IID_IDRAGDROPTARGETFLAVORHELPER, kTestFlavorHelperImpl}}}});
  return true;
}();

// A layout of one Letter page with two frames, and two image files on the
// desktop.
class LayoutDragDropTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    // The record outlives each test, so it is cleared here; otherwise accepts and the drop count
    // would leak into the next one.
    H() = HelperWorld();
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    doc_ = docs->NewDoc("Drops.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    page_ = UIDRef(db_, pages->GetNthPageUID(0));
    // OnPage counts on this frame having its corner at (72, 72) and staying there.
    first_ = HostLayout::CreateFrame(page_, PMRect(72, 72, 200, 200));
    second_ = HostLayout::CreateFrame(page_, PMRect(72, 300, 200, 400));
    for (const char* name : {"one.png", "two.png"}) {
      // The content is plain text under a PNG name: these tests are about where files go and not
      // about reading pictures.
      qztest::WriteFile(files_ / name, "not really an image");
      desktop_.emplace_back((files_ / name).string());
    }
  }
  // The drag belongs to the host and not to the fixture, so one left open by a failed check would
  // carry over into the next test.
  void TearDown() override { HostDragDrop::CancelDrag(); }
  // Finds the page's corner by taking 72 off the first frame's pasteboard position. OnPage(300,
  // 500) is therefore 228 to the right of and 428 below that frame's corner.
  PMPoint OnPage(double x, double y) const {
    PMRect bounds = HostLayoutView::GetPasteboardBounds(UIDRef(db_, first_));
    return PMPoint(bounds.Left() - 72 + x, bounds.Top() - 72 + y);
  }

  qztest::TempDir files_;
  std::vector<IDFile> desktop_;
  UIDRef doc_, page_;
  IDataBase* db_ = nullptr;
  UID first_ = kInvalidUID, second_ = kInvalidUID;
};

TEST_F(LayoutDragDropTest, AFlavorHelperThatAcceptsTakesTheDropWithTheDocumentAndThePointItWasLetGoAt) {
  H().accepts = true;
  const PMPoint at = OnPage(300, 500);
  // Dragged to another point first, so the drop has to use the latest position and not the one
  // where the drag came in.
  EXPECT_TRUE(HostUIUser::DragFilesOntoLayout(desktop_, OnPage(100, 100)).Accepts());
  EXPECT_TRUE(HostUIUser::DragFilesOntoLayout(desktop_, at).Accepts());
  // Two files still give a single flavor, since flavors name kinds of data and not items.
  EXPECT_EQ(H().flavors, std::vector<PMFlavor>{kSysFileFlavor});
  EXPECT_FALSE(H().sawSource) << "a desktop drag has no source in the application";
  EXPECT_TRUE(HostUIUser::Drop());
  EXPECT_EQ(H().drops, 1);
  EXPECT_EQ(H().targetDoc, doc_);
  // The point went to view coordinates and back, so it is compared with a small tolerance.
  EXPECT_NEAR(H().droppedAt.X().GetValue(), at.X().GetValue(), 1e-6);
  EXPECT_NEAR(H().droppedAt.Y().GetValue(), at.Y().GetValue(), 1e-6);
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc_);
  EXPECT_FALSE(gun->IsLoaded()) << "the helper's drop is not also the host's";
  EXPECT_EQ(HostLayout::GetFramesOnPage(page_).Length(), 2);
}

TEST_F(LayoutDragDropTest, DesktopFilesNoHelperTakesAreLoadedIntoThePlaceGunAndTheFirstPlacedWhereLetGo) {
  const PMPoint at = OnPage(300, 500);
  // Accepted although the helper declined: this answer is the host's own.
  EXPECT_TRUE(HostUIUser::DragFilesOntoLayout(desktop_, at).Accepts());
  EXPECT_TRUE(HostUIUser::Drop());
  EXPECT_EQ(H().drops, 0);
  const UIDList frames = HostLayout::GetFramesOnPage(page_);
  ASSERT_EQ(frames.Length(), 3);
  // SetUp made frames 0 and 1, so index 2 is the one the drop added.
  const PMRect placed = HostLayoutView::GetPasteboardBounds(frames.GetRef(2));
  EXPECT_NEAR(placed.Left().GetValue(), at.X().GetValue(), 1e-6);
  EXPECT_NEAR(placed.Top().GetValue(), at.Y().GetValue(), 1e-6);
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc_);
  ASSERT_EQ(gun->GetItemCount(), 1) << "the second file waits in the place gun";
  EXPECT_EQ(gun->GetNthItem(0).GetURI(), URI::FromFile(desktop_[1]).GetURI());
}

TEST_F(LayoutDragDropTest, FramesDraggedOutOfTheViewCarryTheSelectedPageItemsAndNothingSelectedStartsNoDrag) {
  EXPECT_FALSE(HostLayoutDragDrop::BeginFrameDrag(doc_)) << "nothing selected";
  EXPECT_FALSE(HostDragDrop::IsDragging());

  HostSelection::Select(UIDList(UIDRef(db_, second_)));
  // Adds the first frame to the selection, so the drag must carry both and not just the latest
  // pick.
  HostSelection::Toggle(UIDRef(db_, first_));
  ASSERT_TRUE(HostLayoutDragDrop::BeginFrameDrag(doc_));
  IDragDropController* controller = HostDragDrop::GetController();
  EXPECT_EQ(controller->GetItemFlavors(), std::vector<PMFlavor>{kPageItemFlavor});
  InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
  ASSERT_TRUE(handler);
  EXPECT_EQ(GetBossClass(handler.get()), kPageItemDEHandlerBoss);
  // Asks the same boss object for its list of items, so the handler and the data belong together.
  InterfacePtr<IPageItemListData> items(handler.get(), IID_IPAGEITEMLISTDATA);
  ASSERT_TRUE(items);
  const UIDList dragged = items->GetItemList();
  ASSERT_EQ(dragged.Length(), 2);
  // A UID means something only within its database, so the list must name the right one before its
  // members are compared.
  EXPECT_EQ(dragged.GetDataBase(), db_);
  EXPECT_TRUE(dragged.Contains(first_));
  EXPECT_TRUE(dragged.Contains(second_));
  InterfacePtr<IDragDropSource> source(controller->QueryDragSource());
  EXPECT_EQ(GetBossClass(source.get()), kLayoutDragSourceBoss);

  // Let go over the layout itself: no helper and no files, so no drop and
  // nothing moved or made.
  EXPECT_FALSE(HostLayoutDragDrop::DragOver(doc_, HostLayoutView::PasteboardToView(doc_, OnPage(400, 600))).Accepts());
  // The drag carries page items and no files, and the helper declines, so there is no one to take
  // it. The frame count below shows that nothing was made.
  EXPECT_FALSE(HostDragDrop::Drop());
  EXPECT_EQ(HostLayout::GetFramesOnPage(page_).Length(), 2);
}

}  // namespace layout_drag_drop_test
