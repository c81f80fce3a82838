// Placing jobs in the real window's layout: a job dragged onto a frame or
// the pasteboard is placed and linked, an article placed into a frame shows
// its text there, and the copy-without-link keys copy a frame unlinked.
#include <QDrag>
#include <QImage>

#include "HostLayout.h"
#include "HostSelection.h"
#include "ILink.h"
#include "IPageList.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class PlacingRoadsTest : public RealWindowRoadTest {
 protected:
  // A story file as another program writes one: the story's text in its
  // elements.
  static std::string StoryFile(const std::string& text) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document><Story><ParagraphStyleRange><Content>" + text +
           "</Content></ParagraphStyleRange></Story></Document>\n";
  }
  // The file the layout's frame is linked to, as its link names it.
  static constexpr const char* kPromiseName = "Ferry Notice";
  qzserver::StoredJob StoredPromise() const { return *server_->Jobs().Get("9001"); }
  // An article of the user's with no file yet (job 9001), dragged from its
  // row onto the first frame of the two-frame layout, checked out: its
  // placeholder feeds the frame.
  void PlacePromise() {
    qzserver::StoredJob promise;
    promise.id = "9001";
    promise.name = kPromiseName;
    promise.profileID = "P-ART";
    promise.profileName = "Article";
    promise.statusID = "S1";
    promise.statusName = "Draft";
    promise.assigneeID = "2";
    promise.assigneeName = kUserName;
    server_->Jobs().Put(promise);
    ASSERT_NO_FATAL_FAILURE(StartWithTheTwoFrameLayoutCheckedOut());
    ASSERT_TRUE(RunUntil([this] { return RowOf(kPromiseName).isValid(); })) << ::testing::PrintToString(RowTexts());
    ASSERT_TRUE(DragRowOnto(kPromiseName, LayoutView(), FrameInView(UID(6)).center()));
    EXPECT_TRUE(RunUntil([] { return FramesFile(UID(6)) == "9001.rtf"; }, 5000))
        << "the frame is fed by " << FramesFile(UID(6));
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }, 5000));
  }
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

// The layout checked out, the article's row is dragged from the panel onto
// the layout's empty frame: the frame takes the article, linked to its job
// (the saved layout's link carries the job's ID), and the Links panel lists
// it by its file's name as written; checked in, the server links the layout
// to the article. Checked out again and the article dragged onto the
// pasteboard beside the page, where no frame is, it loads the place gun
// (which names it as written); a click there places it in a frame of its
// own. Checked in, the server links the layout to the article twice.
TEST_F(PlacingRoadsTest, AJobDraggedOntoAFrameAndOntoThePasteboardIsPlacedAndLinked) {
  constexpr const char* kArticle = "Harbour & Mayor";
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_TRUE(DragRowOnto(kArticle, LayoutView(), FrameCentre()));
  EXPECT_TRUE(RunUntil([this] { return LinkRows() == std::vector<std::string>{"harbour story.txt"}; }, 5000))
      << ::testing::PrintToString(LinkRows());
  Shot("1-on-the-frame");
  ASSERT_TRUE(ChooseFromMenuBar("File", "Save"));
  const auto linked = [this] {
    const std::string file = WorkingFile();
    const size_t link = file.find("<link ");
    return link != std::string::npos && file.find("object=\"6\"", link) != std::string::npos &&
           file.find("key=\"com.corvash.quzara.jobid\" value=\"7001\"", link) != std::string::npos;
  };
  EXPECT_TRUE(RunUntil(linked, 5000)) << "the frame's link names the article's job: " << WorkingFile();
  // Checked in and out again: the server links the layout to the article.
  CheckIn("2-checked-in", false, QString());
  EXPECT_EQ(LinksTo("7001"), 1u) << "the server's links of the layout: " << Stored().links.size();
  ASSERT_NO_FATAL_FAILURE(CheckOut("3-checked-out-again"));
  EXPECT_TRUE(RunUntil([this] { return LinkRows() == std::vector<std::string>{"harbour story.txt"}; }, 5000))
      << ::testing::PrintToString(LinkRows());
  // Right of the page (612 points wide), on the pasteboard.
  ASSERT_TRUE(DragRowOnto(kArticle, LayoutView(), ViewPoint(PMPoint(680, 300))));
  QLabel* gun = nullptr;
  EXPECT_TRUE(RunUntil(
      [this, &gun] {
        for (QLabel* label : window_->findChildren<QLabel*>())
          if (label->isVisible() && label->text().startsWith("Place gun")) gun = label;
        return gun != nullptr;
      },
      5000))
      << "the place gun is loaded";
  if (gun) {
    EXPECT_EQ(gun->text().toStdString(), "Place gun: 1 loaded, next harbour story.txt");
  }
  Shot("4-on-the-pasteboard");
  // A click there with the loaded gun places the article on the pasteboard.
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(680, 300))));
  EXPECT_TRUE(RunUntil([this] { return LinkRows().size() == 2; }, 5000)) << ::testing::PrintToString(LinkRows());
  Shot("5-placed-on-the-pasteboard");
  CheckIn("6-checked-in", false, QString());
  EXPECT_EQ(LinksTo("7001"), 2u) << "the server links the layout to the article twice: " << Stored().links.size();
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The article dragged onto the pasteboard loads the place gun; with the
// Type Tool chosen, a click on the page below the frame places it there in a
// frame of its own, as a loaded gun does under any tool, and the gun is
// empty again.
TEST_F(PlacingRoadsTest, TheLoadedPlaceGunPlacesWithTheTypeToolToo) {
  constexpr const char* kArticle = "Harbour & Mayor";
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_TRUE(DragRowOnto(kArticle, LayoutView(), ViewPoint(PMPoint(680, 300))));
  const auto gunLine = [this] {
    for (QLabel* label : window_->findChildren<QLabel*>())
      if (label->isVisible() && label->text().startsWith("Place gun")) return label->text().toStdString();
    return std::string();
  };
  ASSERT_TRUE(RunUntil([gunLine] { return !gunLine().empty(); }, 5000)) << "the place gun is loaded";
  ASSERT_TRUE(ChooseTool("Type Tool"));
  Shot("1-gun-loaded-type-tool");
  // On the page (612 by 792 points), below its one frame.
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(200, 500))));
  EXPECT_TRUE(RunUntil([this] { return LinkRows() == std::vector<std::string>{"harbour story.txt"}; }, 5000))
      << "placed: " << ::testing::PrintToString(LinkRows());
  EXPECT_TRUE(RunUntil([gunLine] { return gunLine().empty(); }, 5000)) << gunLine();
  Shot("2-placed");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Articles dragged from the panel onto the checked-out layout's empty
// frames, a plain text one and a story file: each frame shows its article's
// text, its first words at the frame's top left, and nothing of a text too
// long for it spills below the frame onto the page.
TEST_F(PlacingRoadsTest, AnArticlePlacedIntoAFrameShowsItsTextThere) {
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
  ASSERT_NO_FATAL_FAILURE(StartWithTheTwoFrameLayoutCheckedOut());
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

// An article with no file yet dragged onto the layout's frame is placed as
// its promise: the frame is fed by the job's stand-in file, named by its
// ID, and shows the job's ID and name, not an empty frame that says
// nothing of what is to come there.
TEST_F(PlacingRoadsTest, AnArticleWithoutAFileIsPlacedAsItsPromiseNamingTheJob) {
  ASSERT_NO_FATAL_FAILURE(PlacePromise());
  const QRect frame = FrameInView(UID(6));
  // Its first words (the job's ID, then its name on the next line) at the
  // frame's top left.
  QImage picture;
  const QRect words(frame.left() + 2, frame.top() + 2, 60, 30);
  EXPECT_TRUE(RunUntil([this, &picture, &words] {
    picture = LayoutView()->grab().toImage();
    return DarkPixels(picture, words) > 40;
  }, 5000)) << "the frame shows the job: " << DarkPixels(picture, words) << " dark pixels at its top left";
  Shot("1-promise-placed");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A promise is a job like any other: checked out from its row while its
// placeholder stands in the layout, it is the user's on the server; checked
// in, it goes back without a file (none to send: no revision is made), and
// the frame goes on showing the placeholder. No step asks or warns.
TEST_F(PlacingRoadsTest, APlacedPromiseIsCheckedOutAndInWithoutAFile) {
  ASSERT_NO_FATAL_FAILURE(PlacePromise());
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check Out", {}, kPromiseName));
  EXPECT_TRUE(RunUntil([this] { return StoredPromise().checkedOutByName == kUserName && Pending().empty(); }, 8000))
      << "the promise is the user's; dialogs " << Titles(Dialogs());
  Shot("1-promise-checked-out");
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check In...",
                                            {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                                              [this] {
                                                Shot("2-details");
                                                PressOK();
                                              }}},
                                            kPromiseName));
  EXPECT_TRUE(RunUntil([this] { return StoredPromise().checkedOutByName.empty() && Pending().empty() &&
                                       CmdUtils::CountScheduledCmds() == 0; }, kServerWorkMs))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_TRUE(StoredPromise().revisions.empty()) << "nothing was sent as its file";
  EXPECT_EQ(FramesFile(UID(6)), "9001.rtf") << "the frame still shows the placeholder";
  EXPECT_EQ(DocCount(), 1) << "the layout stays open";
  EXPECT_EQ(Titles(Dialogs()), "");
  Shot("3-promise-checked-in");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Copy Without Link shows, beside its words in the Quzara menu, keys a
// person here can press: Ctrl+Alt+C, the host's Command and Control, where
// Control would be the Super key the desktop keeps. No other command of
// the window has those keys. With the layout's linked frame selected, the
// keys copy it at once, with no menu opened since the selection (a menu
// opened before it saw nothing to copy): pasted with Ctrl+V, the copy is a
// second frame and the Links panel still lists the one link, the
// original's.
TEST_F(PlacingRoadsTest, CopyWithoutLinksKeysArePressableAndCopyTheFrameUnlinked) {
  // The layout with a text frame whose story is fed by a placed file.
  const std::string layout = std::string(kLayout).replace(
      std::string(kLayout).find(" <stories/>"), std::string(" <stories/>").size(),
      " <stories><story uid=\"4\" edited=\"0\" checkedout=\"0\"><text>Ferry times</text><labels/></story></stories>");
  std::string linked = layout;
  linked.replace(linked.find("content=\"0\""), std::string("content=\"0\"").size(), "content=\"4\"");
  linked.replace(linked.find(" <links/>"), std::string(" <links/>").size(),
                 " <links><link uid=\"7\" class=\"file\" uri=\"ferry column.txt\" object=\"4\" state=\"0\" "
                 "modtime=\"0\"><labels/></link></links>");
  linked.replace(linked.find("nextuid=\"7\""), std::string("nextuid=\"7\"").size(), "nextuid=\"8\"");
  PutUsersDraft(kJobID, kJobName, "P-LAY", "Layout", kFileName, linked);
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 1; }, 5000)) << ::testing::PrintToString(LinkRows());
  const std::vector<std::string> links = LinkRows();
  // The menu's item and its keys, as shown, with nothing selected yet.
  ASSERT_TRUE(ClickMenuBar(Window()->menuBar(), "Quzara"));
  ASSERT_TRUE(RunUntil([] { return MenuItem(OpenMenu(), "Copy Without Link") != nullptr; }, 3000));
  QAction* copy = MenuItem(OpenMenu(), "Copy Without Link");
  const QKeySequence keys = copy->shortcut();
  const bool offered = copy->isEnabled();
  Shot("1-menu");
  CloseEverythingOpen();
  EXPECT_FALSE(offered) << "nothing selected to copy";
  EXPECT_EQ(keys.toString().toStdString(), "Ctrl+Alt+C");
  EXPECT_FALSE(keys[0].keyboardModifiers() & Qt::MetaModifier) << "the Super key is the desktop's";
  for (QAction* other : Window()->findChildren<QAction*>()) {
    if (other != copy && !other->shortcut().isEmpty()) {
      EXPECT_NE(other->shortcut(), keys) << "the same keys on " << other->text().toStdString();
    }
  }
  // The frame selected with the Selection Tool: the keys work at once,
  // with no menu opened since (the menu saw nothing to copy).
  ASSERT_TRUE(ChooseTool("Selection Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  const UIDRef doc = documents->GetFrontDoc();
  const UIDRef page(doc.GetDataBase(), InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
  ASSERT_TRUE(RunUntil([] { return HostSelection::GetSelectedItems().Length() == 1; }, 5000)) << "the frame is selected";
  // The keys pressed in the layout, and the copy pasted.
  const int32 frames = HostLayout::GetFramesOnPage(page).Length();
  ASSERT_TRUE(Key(Qt::Key_C, Qt::ControlModifier | Qt::AltModifier));
  ASSERT_TRUE(RunUntil([] { return Pending().empty(); }));
  ASSERT_TRUE(Key(Qt::Key_V, Qt::ControlModifier));
  const bool pasted = RunUntil([&] { return HostLayout::GetFramesOnPage(page).Length() == frames + 1; }, 5000);
  Shot("2-pasted");
  EXPECT_TRUE(pasted) << "the keys put a copy on the clipboard: the page holds "
                      << HostLayout::GetFramesOnPage(page).Length() << " frames";
  EXPECT_EQ(LinkRows(), links) << "the copy is not linked";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
