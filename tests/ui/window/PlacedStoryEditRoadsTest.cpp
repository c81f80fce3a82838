// A story placed in a layout, checked out in the companion text editor: the
// layout that places it opens, the story taken in for editing there: its
// frame shows its text, the Type Tool types into it, File > Save writes the
// story's own file (the layout's keeps the placement), and File > Check In...
// in the layout's window sends the typed text as the story's new revision.
// A story the user does not hold takes no key. The layout was checked out and
// saved in the layout application first, as a desk does before it hands a
// column to an editor.
#include <QStatusBar>

#include <filesystem>

#include "CmdUtils.h"
#include "HostSelection.h"
#include "HostUI.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IStory.h"
#include "IQZJobsModel.h"
#include "QZWorkspaceData.h"
#include "StoryRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class PlacedStoryEditRoadsTest : public StoryRoadTest {
 protected:
  static constexpr const char* kColumn = "Harbour Column";
  static constexpr const char* kColumnID = "7040";
  static constexpr const char* kColumnText = "Gulls follow the ferry out of the harbour.";

  std::string StatusLine() const {
    return Window()->statusBar() ? Window()->statusBar()->currentMessage().toStdString() : std::string();
  }
  qzserver::StoredJob StoredColumn() const { return *server_->Jobs().Get(kColumnID); }
  // The check-out state the frame (UID 6) of the front layout shows for the
  // column: 0 the user's here, 1 someone else's (or another placement's).
  static int32 FrameState() {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    InterfacePtr<IQZJobsModel> model(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
    const UIDRef front = documents ? documents->GetFrontDoc() : kInvalidUIDRef;
    if (!model || !front.GetDataBase()) return -1;
    return model->GetJobCheckedoutState(PMString(kColumnID), kTrue, UIDRef(front.GetDataBase(), UID(6)));
  }
  // The story the front layout lists for editing, and the frame (UID 6)
  // shows; kInvalidUIDRef when it lists none or the frame shows another.
  static UIDRef ListedStory() {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const UIDRef front = documents ? documents->GetFrontDoc() : kInvalidUIDRef;
    InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(front);
    InterfacePtr<IPageItem> frame = front.GetDataBase() ? InstantiateInterface<IPageItem>(UIDRef(front.GetDataBase(), UID(6)))
                                                        : InterfacePtr<IPageItem>();
    if (!stories || !frame || stories->GetUIDListLength() != 1) return kInvalidUIDRef;
    const UIDRef story = stories->GetNthUIDRef(0);
    return frame->GetContentUID() == story.GetUID() ? story : kInvalidUIDRef;
  }
  static std::string TextOf(const UIDRef& story) {
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
    return text ? text->GetText().GetUTF8String() : std::string("(no story)");
  }
  // The file the story is placed from, as the link that feeds it names it.
  static std::string PlacedFile(const UIDRef& story) {
    IDataBase* db = story.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    const UIDList feeding = links ? links->GetLinksOfObject(story.GetUID()) : UIDList();
    InterfacePtr<ILink> link = feeding.Length() == 1 ? InstantiateInterface<ILink>(feeding.GetRef(0)) : InterfacePtr<ILink>();
    return link ? link->GetResourcePath().GetUTF8String() : std::string();
  }
  static bool CaretIn(const UIDRef& story) {
    return HostSelection::GetKind() == HostSelection::Kind::kText && HostSelection::GetTextStory() == story;
  }
  // Whether the File menu's item is enabled as the person sees it open.
  bool FileMenuItemEnabled(const QString& name) {
    if (!ClickMenuBar(Window()->menuBar(), "File")) return false;
    bool enabled = false;
    if (RunUntil([&] { return MenuItem(OpenMenu(), name) != nullptr; }, 3000)) enabled = MenuItem(OpenMenu(), name)->isEnabled();
    Shot("file-menu");
    Key(Qt::Key_Escape);
    RunUntil([] { return OpenMenu() == nullptr; }, 3000);
    return enabled;
  }
};

// The harbour layout is checked out, the world's column dragged onto its
// frame, the layout checked in, checked out again and saved; the person
// quits and starts the companion text editor and double-clicks the column's
// row: the layout opens, the column checked out to the user, listed as the
// layout's story being edited and shown in its frame as text. With the Type
// Tool the person clicks in the frame and types; File > Save writes the
// column's file, not the layout's; File > Check In... sends the typed words:
// the server holds them in the column's new revision, the column is free,
// and the layout (asked about, kept open) stays the user's. Then the column,
// no longer held, takes no key, and the person is told why.
TEST_F(PlacedStoryEditRoadsTest, AStoryPlacedInALayoutIsTypedIntoAndCheckedInInTheLayout) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kJobName).isValid() && RowOf(kColumn).isValid(); }))
      << ::testing::PrintToString(RowTexts());
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-layout-checked-out"));
  ASSERT_TRUE(DragRowOnto(kColumn, LayoutView(), FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 1 && Pending().empty(); }, 5000))
      << ::testing::PrintToString(LinkRows());
  CheckIn("1-placed-and-checked-in", false, QString());
  const std::vector<std::pair<std::string, std::string>> theLayout{{kJobID, kJobName}};
  ASSERT_EQ(StoredColumn().placedIn, theLayout) << "the server lists the column as placed in the layout";
  ASSERT_NO_FATAL_FAILURE(CheckOut("1-layout-checked-out-again"));
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }));
  Shot("1-saved");
  const size_t revisions = StoredColumn().revisions.size();

  HostSession::SetApplication(HostSession::Application::kTextEditor);
  ASSERT_NO_FATAL_FAILURE(RestartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kColumn).isValid(); })) << ::testing::PrintToString(RowTexts());
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kColumn)));
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty() &&
                                       CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the layout placing the column opens; waiting for " << Pending() << "; documents " << DocCount()
      << ", dialogs " << Titles(Dialogs());
  EXPECT_EQ(StoredColumn().checkedOutByName, kUserName);
  EXPECT_EQ(FrameState(), 0) << "the column's frame is the user's, not marked as someone else's";
  const UIDRef column = ListedStory();
  ASSERT_TRUE(column.GetDataBase()) << "the layout lists the column for editing, shown in its frame";
  EXPECT_EQ(TextOf(column), kColumnText);
  const std::string columnFile = PlacedFile(column);
  ASSERT_FALSE(columnFile.empty()) << "the column's link feeds its story";
  Shot("2-column-checked-out");

  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([&] { return CaretIn(column); }, kKeyboardMs))
      << "the caret goes into the column in its frame; the status line reads \"" << StatusLine() << "\"";
  ASSERT_TRUE(RunUntil([this] { return LayoutView() && LayoutView()->hasFocus(); }, kKeyboardMs))
      << "the layout has the keyboard";
  ASSERT_TRUE(Type(" Gulls rest."));
  const std::string typed = std::string(kColumnText) + " Gulls rest.";
  ASSERT_TRUE(RunUntil([&] { return TextOf(column) == typed; }, kKeyboardMs)) << TextOf(column);
  Shot("3-typed");

  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }));
  EXPECT_NE(qztest::ReadFile(columnFile).find(typed), std::string::npos)
      << "File > Save writes the column's own file: " << qztest::ReadFile(columnFile);
  EXPECT_EQ(WorkingFile().find("Gulls rest."), std::string::npos) << "the layout's file keeps the column as placed";
  EXPECT_NE(WorkingFile().find("column.icml"), std::string::npos) << "the layout's file keeps its link";

  EXPECT_TRUE(FileMenuItemEnabled("Check In...")) << "the column's check-in is reachable in the layout";
  EXPECT_TRUE(FileMenuItemEnabled("Check In All"));
  // Once the column has left the layout, the person's preference asks
  // whether the layout placing it closes too: it stays open.
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this] {
            Shot("4-details");
            PressOK();
          }},
         {"the question whether the layout closes", [] { return FrontDialogTitled("Close document") != nullptr; },
          [this] {
            Shot("4-close-layout");
            ASSERT_TRUE(Click(Shown(kCancelButtonWidgetID, FrontDialogTitled("Close document"))));
          }}},
        15000);
  ASSERT_TRUE(ChooseFromMenuBar("File", "Check In..."));
  EXPECT_TRUE(RunUntil([this] { return StoredColumn().checkedOutByName.empty() && Pending().empty(); }, kServerWorkMs))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && CmdUtils::CountScheduledCmds() == 0; }, 5000))
      << "the layout stays; documents " << DocCount();
  const qzserver::StoredJob stored = StoredColumn();
  ASSERT_EQ(stored.revisions.size(), revisions + 1) << "the check-in sends one revision";
  EXPECT_NE(stored.revisions.back().bytes.find(typed), std::string::npos)
      << "the server holds the typed text: " << stored.revisions.back().bytes;
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the layout stays the user's";
  EXPECT_FALSE(column.GetDataBase()->IsModified()) << "the layout has nothing of its own to save";
  Shot("5-checked-in");

  // The column is free now: the Type Tool in its frame puts no caret there,
  // the keys change nothing, and the person hears why.
  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  EXPECT_TRUE(RunUntil([this] { return StatusLine() == "This story is placed from Quzara: check it out to edit its text."; },
                       kKeyboardMs))
      << StatusLine();
  ASSERT_TRUE(Type("x"));
  ASSERT_TRUE(Key(Qt::Key_Backspace));
  EXPECT_FALSE(CaretIn(column));
  EXPECT_EQ(TextOf(column), typed) << "the frame still shows the column as checked in";
  Shot("6-free-column-refuses-keys");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
