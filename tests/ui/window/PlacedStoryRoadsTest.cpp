// A story placed from the server into a layout is edited by checking its
// own job out, not by typing into the layout's frame: a person who presses
// the Type Tool in the frame showing it, and types, is told so on the
// status line, and nothing changes: not the story's file, not the layout's,
// not what the server holds.
#include <filesystem>
#include <map>
#include <string>

#include <QStatusBar>

#include "CmdUtils.h"
#include "HostLayout.h"
#include "HostUI.h"
#include "IDocumentList.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class PlacedStoryRoadsTest : public RealWindowRoadTest {
 protected:
  std::string StatusLine() const {
    return Window()->statusBar() ? Window()->statusBar()->currentMessage().toStdString() : std::string();
  }
  // The frame's centre in the layout view, in the view's pixels.
  QPoint CentreOf(UID frame) const {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const PMRect bounds = HostLayoutView::GetPasteboardBounds(UIDRef(documents->GetFrontDoc().GetDataBase(), frame));
    return ViewPoint(PMPoint((bounds.Left() + bounds.Right()) / 2, (bounds.Top() + bounds.Bottom()) / 2));
  }
  // Every file of the documents folder named so, by path, with its bytes.
  std::map<std::string, std::string> FilesNamed(const std::string& name) const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path()))
      if (entry.path().filename() == name) files[entry.path().string()] = qztest::ReadFile(entry.path());
    return files;
  }
};

// The layout checked out, a plain-text article and a story file are
// dragged from the panel onto its two empty frames. With the Type Tool,
// the person presses in each frame and types: the status line says the
// story is placed from Quzara and must be checked out to edit its text.
// The placed files on disk, the layout's saved file and the server's
// records (revisions, who holds each job) are as they were before the
// press.
TEST_F(PlacedStoryRoadsTest, TheTypeToolInAPlacedStorySaysToCheckItOutAndChangesNothing) {
  const struct {
    UID frame;
    const char* id;
    const char* name;
    const char* file;
    const char* content;
  } stories[] = {
      {UID(6), "7311", "Harbour Lights", "harbour lights.txt", "Harbour lights along the quay.\n"},
      {UID(7), "7312", "Tide Notes", "tide notes.icml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><Story><ParagraphStyleRange><Content>Tides turn"
       "</Content></ParagraphStyleRange></Story></Document>\n"},
  };
  for (const auto& story : stories) PutUsersDraft(story.id, story.name, "P-ART", "Article", story.file, story.content);
  ASSERT_NO_FATAL_FAILURE(StartWithTheTwoFrameLayoutCheckedOut());
  for (const auto& story : stories) {
    SCOPED_TRACE(story.name);
    ASSERT_TRUE(RunUntil([this, &story] { return RowOf(story.name).isValid(); })) << ::testing::PrintToString(RowTexts());
    ASSERT_TRUE(DragRowOnto(story.name, LayoutView(), CentreOf(story.frame)));
    ASSERT_TRUE(RunUntil([this, &story] { return !FilesNamed(story.file).empty(); }, 5000))
        << "the placed file came down";
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 5000));
  }
  EXPECT_TRUE(RunUntil([this] { return LinkRows().size() == 2; }, 5000)) << ::testing::PrintToString(LinkRows());
  Shot("1-placed");

  // What must not change from here on.
  const std::string layoutFile = WorkingFile();
  std::map<std::string, std::map<std::string, std::string>> placedFiles;
  std::map<std::string, qzserver::StoredJob> held;
  for (const auto& story : stories) {
    placedFiles[story.id] = FilesNamed(story.file);
    held[story.id] = *server_->Jobs().Get(story.id);
  }
  const qzserver::StoredJob layoutHeld = Stored();

  ASSERT_TRUE(ChooseTool("Type Tool"));
  const std::string told = "This story is placed from Quzara: check it out to edit its text.";
  for (const auto& story : stories) {
    SCOPED_TRACE(story.name);
    // Another line first, so that the words after the press are the press's.
    HostUI::ShowStatusMessage(PMString::Verbatim("(before the press)"));
    ASSERT_TRUE(RunUntil([this] { return StatusLine() == "(before the press)"; }, 5000)) << StatusLine();
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, CentreOf(story.frame)));
    EXPECT_TRUE(RunUntil([this, &told] { return StatusLine() == told; }, 5000))
        << "the status line reads \"" << StatusLine() << "\"";
    ASSERT_TRUE(Type(QStringLiteral("xyz")));
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 5000));
    Shot(std::string("2-pressed-") + story.id);
    EXPECT_EQ(StatusLine(), told) << "typing on tells nothing else";
  }

  EXPECT_EQ(WorkingFile(), layoutFile) << "the layout's file";
  for (const auto& story : stories) {
    SCOPED_TRACE(story.name);
    EXPECT_EQ(FilesNamed(story.file), placedFiles[story.id]) << "the placed story's file";
    const qzserver::StoredJob now = *server_->Jobs().Get(story.id);
    EXPECT_EQ(now.revisions.size(), held[story.id].revisions.size());
    EXPECT_EQ(now.checkedOutByName, held[story.id].checkedOutByName);
    EXPECT_EQ(now.checkedOutByName, "") << "nobody checked the story out";
  }
  EXPECT_EQ(Stored().revisions.size(), layoutHeld.revisions.size());
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the layout stays checked out";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
