// Roads of the editing person through the host's real window: a story
// opened in the companion text editor is checked in from the window's own
// File menu, whose Check In and Check Out say what can run for the story in
// front; an article placed into a layout's frame shows its text there.
// After each step the test reads what the stand-in server holds and what the
// window shows.

#include <QDrag>
#include <QImage>
#include <QPlainTextEdit>
#include <map>

#include "ILink.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class EditorRoads3Test : public RealWindowRoadTest {
 protected:
  static constexpr const char* kStoryJobID = "7310";
  static constexpr const char* kStoryName = "Ferry Timetable";
  static constexpr const char* kStoryFileName = "ferry timetable.icml";
  static constexpr const char* kStoryText = "Ferries leave the harbour every hour.";

  void TearDown() override {
    RealWindowRoadTest::TearDown();
    HostSession::SetApplication(HostSession::Application::kLayout);
  }
  // A story file as another program writes one: the story's text in its
  // elements.
  static std::string StoryFile(const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><Story><ParagraphStyleRange><Content>" + text +
           "</Content></ParagraphStyleRange></Story></Document>\n";
  }
  qzserver::StoredJob StoredStory() const { return *server_->Jobs().Get(kStoryJobID); }
  QPlainTextEdit* StoryView() const {
    for (auto* view : Window()->findChildren<QPlainTextEdit*>("storyview"))
      if (view->isVisible()) return view;
    return nullptr;
  }
  bool RowMarkedFor(const std::string& name) const {
    for (const std::string& row : RowTexts())
      if (row.find(name) == 0) return row.find("\u25CF") != std::string::npos;
    return false;
  }

  // The items of a menu of the menu bar as the person sees them when it
  // opens: "Name" for an enabled item, "Name (greyed: tooltip)" for a greyed
  // one; the menu is closed again with Escape.
  std::map<std::string, std::string> MenuAsShown(const QString& menu, const std::vector<QString>& items) {
    std::map<std::string, std::string> shown;
    if (!ClickMenuBar(Window()->menuBar(), menu)) return shown;
    if (!RunUntil([&] { return MenuItem(OpenMenu(), items.front()) != nullptr; }, 3000)) {
      CloseEverythingOpen();
      return shown;
    }
    for (const QString& name : items) {
      QAction* item = MenuItem(OpenMenu(), name);
      std::string text = name.toStdString();
      if (!item)
        text += " (missing)";
      else if (!item->isEnabled())
        // A greyed item without a reason of its own shows its words as tip.
        text += item->toolTip() == item->text() ? " (greyed)" : " (greyed: " + item->toolTip().toStdString() + ")";
      shown[name.toStdString()] = text;
    }
    Shot("menu-" + menu.toStdString());
    Key(Qt::Key_Escape);
    RunUntil([] { return OpenMenu() == nullptr; }, 3000);
    return shown;
  }

  // The file the layout's frame is linked to, as its link names it.
  static std::string FramesFile(UID frame) {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const UIDRef doc = documents ? documents->GetFrontDoc() : kInvalidUIDRef;
    IDataBase* db = doc.GetDataBase();
    if (!db) return std::string();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    const UIDList feeding = links ? links->GetLinksOfObject(frame) : UIDList();
    InterfacePtr<ILink> link = feeding.Length() > 0 ? InstantiateInterface<ILink>(feeding.GetRef(0)) : InterfacePtr<ILink>();
    return link ? std::filesystem::path(link->GetResourcePath().GetUTF8String()).filename().string() : std::string();
  }
  // The frame's place in the layout view, in the view's pixels.
  QRect FrameInView(UID frame) const {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const PMRect bounds = HostLayoutView::GetPasteboardBounds(UIDRef(documents->GetFrontDoc().GetDataBase(), frame));
    return QRect(ViewPoint(PMPoint(bounds.Left(), bounds.Top())), ViewPoint(PMPoint(bounds.Right(), bounds.Bottom())));
  }
  // The dark (text) pixels of the picture within `area`.
  static int DarkPixels(const QImage& picture, const QRect& area) {
    int dark = 0;
    const QRect within = area.intersected(picture.rect());
    for (int y = within.top(); y <= within.bottom(); ++y)
      for (int x = within.left(); x <= within.right(); ++x)
        if (qGray(picture.pixel(x, y)) < 100) ++dark;
    return dark;
  }
};

// The companion editor: the story, checked out with a double-click on its
// row, is in front. The File menu offers Check In and greys Check Out,
// telling why; the person types, chooses File > Check In and answers the
// details dialog: the server holds the typed text as a new revision, the job
// is free, the story closes and its row loses its mark.
TEST_F(EditorRoads3Test, TheStoryInFrontIsCheckedInFromTheFileMenu) {
  PutUsersDraft(kStoryJobID, kStoryName, "P-ART", "Article", kStoryFileName, StoryFile(kStoryText));
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_EQ(StoredStory().checkedOutByName, kUserName);
  EXPECT_TRUE(RunUntil([this] { return RowMarkedFor(kStoryName); }, 5000)) << ::testing::PrintToString(RowTexts());
  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView()->hasFocus(); }, kKeyboardMs)) << "a click gives the story the keyboard";
  Shot("1-opened");

  // Check In opens the details dialog, so its words end in "..."; Check Out
  // and Cancel Check-Out act at once.
  EXPECT_EQ(MenuAsShown("File", {"Check Out", "Check In...", "Cancel Check-Out"}),
            (std::map<std::string, std::string>{
                {"Check Out", "Check Out (greyed: You have this job checked out already.)"},
                {"Check In...", "Check In..."},
                {"Cancel Check-Out", "Cancel Check-Out"},
            }));

  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView()->hasFocus(); }, kKeyboardMs));
  ASSERT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(Type(" Not on Sundays."));
  const std::string typed = std::string(kStoryText) + " Not on Sundays.";
  EXPECT_EQ(StoryView()->toPlainText().toStdString(), typed);
  Shot("2-typed");

  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this] {
            Shot("3-details");
            PressOK();
          }}},
        15000);
  ASSERT_TRUE(ChooseFromMenuBar("File", "Check In..."));
  EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty() && Pending().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !StoryView() && !RowMarkedFor(kStoryName); }, 5000))
      << "the story closes and the row loses its mark: " << ::testing::PrintToString(RowTexts());
  const qzserver::StoredJob stored = StoredStory();
  ASSERT_EQ(stored.revisions.size(), revisions + 1) << "the check-in sends one revision";
  EXPECT_NE(stored.revisions.back().bytes.find(typed), std::string::npos)
      << "the server holds the typed text: " << stored.revisions.back().bytes;
  EXPECT_EQ(stored.revisions.back().bytes.find("checkedout=\"1\""), std::string::npos)
      << "the file sent holds the story as checked in: " << stored.revisions.back().bytes;
  Shot("4-checked-in");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The story in front, typed into, its check-out cancelled from the File
// menu: the server holds the job for nobody with no new revision, the story
// closes and its row loses its mark.
TEST_F(EditorRoads3Test, TheStoryInFrontsCheckOutIsCancelledFromTheFileMenu) {
  PutUsersDraft(kStoryJobID, kStoryName, "P-ART", "Article", kStoryFileName, StoryFile(kStoryText));
  HostSession::SetApplication(HostSession::Application::kTextEditor);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kStoryName).isValid(); })) << ::testing::PrintToString(RowTexts());
  const size_t revisions = StoredStory().revisions.size();
  ASSERT_TRUE(DoubleClick(Tree()->viewport(), RowPoint(kStoryName)));
  ASSERT_TRUE(RunUntil([this] { return StoryView() && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 15000))
      << "the story opens in the window; documents " << DocCount() << ", dialogs " << Titles(ShownWindows<QDialog>());
  ASSERT_TRUE(Click(StoryView()->viewport()));
  ASSERT_TRUE(RunUntil([this] { return StoryView()->hasFocus(); }, kKeyboardMs)) << "a click gives the story the keyboard";
  ASSERT_TRUE(Key(Qt::Key_End, Qt::ControlModifier));
  ASSERT_TRUE(Type(" Not on Sundays."));
  Shot("1-typed");
  ASSERT_TRUE(ChooseFromMenuBar("File", "Cancel Check-Out"));
  EXPECT_TRUE(RunUntil([this] { return StoredStory().checkedOutByName.empty() && Pending().empty(); }, 15000))
      << "waiting for " << Pending() << "; dialogs " << Titles(ShownWindows<QDialog>());
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !StoryView() && !RowMarkedFor(kStoryName); }, 5000))
      << "the story closes and the row loses its mark: " << ::testing::PrintToString(RowTexts());
  EXPECT_EQ(StoredStory().revisions.size(), revisions) << "nothing was checked in";
  Shot("2-cancelled");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Articles dragged from the panel onto the checked-out layout's empty
// frames, a plain text one and a story file: each frame shows its article's
// text, its first words at the frame's top left, and nothing of a text too
// long for it spills below the frame onto the page.
TEST_F(EditorRoads3Test, AnArticlePlacedIntoAFrameShowsItsTextThere) {
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += " and the quay at dusk";
  const struct {
    UID frame;
    const char* id;
    const char* name;
    const char* file;
    std::string content;
  } articles[] = {
      {UID(6), "7311", "Harbour Lights", "harbour lights.txt", "Harbour lights" + longText + "\n"},
      {UID(7), "7312", "Tide Notes", "tide notes.icml", StoryFile("Tides turn" + longText)},
  };
  for (const auto& article : articles) PutUsersDraft(article.id, article.name, "P-ART", "Article", article.file, article.content);
  // The layout with a second empty frame, below the first.
  std::string layout = kLayout;
  const std::string second =
      "  <item uid=\"7\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"400\" right=\"372\" bottom=\"600\" "
      "content=\"0\" grey=\"200\"><labels/></item>\n";
  layout.insert(layout.find(" </items>"), second);
  layout.replace(layout.find("nextuid=\"7\""), 11, "nextuid=\"8\"");
  PutUsersDraft(kJobID, kJobName, "P-LAY", "Layout", kFileName, layout);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_TRUE(RunUntil([this] { return RowOf(kJobName).isValid(); })) << ::testing::PrintToString(RowTexts());
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  for (const auto& article : articles) {
    SCOPED_TRACE(article.name);
    ASSERT_TRUE(RunUntil([this, &article] { return RowOf(article.name).isValid(); })) << ::testing::PrintToString(RowTexts());
    const QRect frame = FrameInView(article.frame);
    ASSERT_TRUE(DragRowOnto(article.name, LayoutView(), frame.center()));
    EXPECT_TRUE(RunUntil([&article] { return FramesFile(article.frame) == article.file; }, 5000))
        << "the frame is fed by " << FramesFile(article.frame);
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 5000));
    // The text's lines fill the frame below its first line (the first
    // line's right part holds the frame's mark of its job).
    QImage picture;
    const QRect body = frame.adjusted(3, 20, -3, -3);
    ASSERT_TRUE(RunUntil([this, &picture, &body] {
      picture = LayoutView()->grab().toImage();
      return DarkPixels(picture, body) > body.width() * body.height() / 50;
    }, 5000)) << "the frame shows text: " << DarkPixels(picture, body) << " dark pixels of " << body.width() * body.height();
    Shot(std::string(article.id) + "-placed");
    // The first words sit at the frame's top left.
    EXPECT_GT(DarkPixels(picture, QRect(frame.left() + 2, frame.top() + 2, 36, 16)), 20) << "the first words";
    // Below the frame the page is white: the text is cut at the frame's foot.
    EXPECT_EQ(DarkPixels(picture, QRect(frame.left(), frame.bottom() + 3, frame.width(), 40)), 0)
        << "the text stays within the frame";
    if (!screens_.empty()) picture.save(QString::fromStdString(screens_ + "/" + article.id + "-view.png"));
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
