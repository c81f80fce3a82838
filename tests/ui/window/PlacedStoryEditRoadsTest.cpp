// A story placed in a layout, checked out in the companion text editor: the
// layout that places it opens, the story's frame marked as the user's. The
// layout shows the story as its file, which takes no typing: the Type Tool
// in the frame opens the story's text in a tab of its own, where the person
// types and checks it in from the File menu; the server then holds the typed
// text as the story's new revision. The layout was checked out and saved in
// the layout application first, as a desk does before it hands a column to
// an editor.
#include <QPlainTextEdit>
#include <QStatusBar>

#include "CmdUtils.h"
#include "HostUI.h"
#include "IDocumentList.h"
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
// row: the layout opens, the column checked out to the user and its frame
// the user's (not someone else's). With the Type Tool the person presses
// in the frame: the column's text opens in a tab of its own and the status
// line says why. The person types there and chooses File > Check In...: the
// server holds the typed words in the column's new revision, the column is
// free, its tab closes, and the layout (asked about, kept open) stays the
// user's.
TEST_F(PlacedStoryEditRoadsTest, AStoryPlacedInALayoutIsTypedIntoAndCheckedInInTheCompanionEditor) {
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
  Shot("2-column-checked-out");

  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the column's text opens; the status line reads \"" << StatusLine() << "\"";
  EXPECT_EQ(StatusLine(),
            "The layout shows this story as its file: its text opens in a tab of its own to type into and check in.");
  EXPECT_EQ(StoryView()->toPlainText().toStdString(), kColumnText);
  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && StoryView()->hasFocus(); }, kKeyboardMs))
      << "a click gives the column the keyboard";
  ASSERT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(Type(" Gulls rest."));
  const std::string typed = std::string(kColumnText) + " Gulls rest.";
  EXPECT_EQ(StoryView()->toPlainText().toStdString(), typed);
  Shot("3-typed");

  EXPECT_TRUE(FileMenuItemEnabled("Check In...")) << "the column's check-in is reachable";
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
  EXPECT_TRUE(RunUntil([this] { return !StoryView() && DocCount() == 1 && LayoutView(); }, 5000))
      << "the column's tab closes, the layout stays; documents " << DocCount();
  const qzserver::StoredJob stored = StoredColumn();
  ASSERT_EQ(stored.revisions.size(), revisions + 1) << "the check-in sends one revision";
  EXPECT_NE(stored.revisions.back().bytes.find(typed), std::string::npos)
      << "the server holds the typed text: " << stored.revisions.back().bytes;
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the layout stays the user's";
  Shot("5-checked-in");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
