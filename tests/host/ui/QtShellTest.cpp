// The application window on the offscreen platform: a page drawn with and
// without an adornment differs exactly where the adornment lies; a layout
// opened from the File menu gets a window that shows its page and frames, a
// click on a frame selects it, and File > Quit closes the document and the
// window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolBar>
#include <QWheelEvent>
#include <QPointer>
#include <QScreen>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "CmdUtils.h"
#include "HostAlerts.h"
#include "HostCommands.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "HostUI.h"
#include "HostPaletteWorkspace.h"
#include "HostSelection.h"
#include "HostSession.h"
#include "HostShell.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDialogMgr.h"
#include "IDocumentList.h"
#include "IHostTextEditing.h"
#include "UtilsBoss.h"
#include "IHostApplication.h"
#include "IGeometry.h"
#include "IPageList.h"
#include "IActionManager.h"
#include "IPanelMgr.h"
#include "IStory.h"
#include "HostTools.h"
#include "HostWidgets.h"
#include "IStartupShutdownService.h"
#include "MainLoop.h"
#include "QtBackend.h"
#include "QtLayoutView.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_shell_test {

namespace {

constexpr ClassID kSquareAdornmentBoss{0x7B0001};

// A blue 10-point square 40 points right of the frame's left edge and 11
// above its top edge.
class SquareAdornment : public CPMUnknown<IAdornmentShape> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 GetDrawOrderBits() override { return kAfterShape; }
  void DrawAdornment(const UIDRef& shape, int32, GraphicsData* gd, int32) override {
    const PMRect b = InstantiateInterface<IGeometry>(shape)->GetStrokeBoundingBox();
    gd->GetGraphicsPort()->setrgbcolor(0, 0, 1);
    gd->GetGraphicsPort()->fillrect(PMRect(b.Left() + 40, b.Top() - 11, b.Left() + 50, b.Top() - 1));
  }
  PMRect GetPaintedAdornmentBounds(const UIDRef&, const PMRect& b) override { return b; }
  PMRect GetPrintedAdornmentBounds(const UIDRef&, const PMRect& b) override { return b; }
  void AddToContentInkBounds(const UIDRef&, PMRect*) override {}
  PMReal GetPriority() override { return 0.0; }
  void Inval(const UIDRef&) override {}
  bool16 WillPrint() override { return kFalse; }
  bool16 WillDraw(const UIDRef&) override { return kTrue; }
  bool16 HitTest(const UIDRef&, const PMPoint&) override { return kFalse; }
};
CREATE_PMINTERFACE(SquareAdornment, 0x7B0101)
const bool gRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "QtShellTest",
      {{kSquareAdornmentBoss, "kSquareAdornmentBoss", {{PMIID(IAdornmentShape::kDefaultIID), ImplementationID(0x7B0101)}}}});
  return true;
}();

// One folder per test process: CTest runs the cases of this file side by
// side, and a shared folder let one case read another's files.
std::string TempDir() {
  static const qztest::TempDir dir;
  return dir.str();
}

class QtShellTest : public ::testing::Test {
 protected:
  void TearDown() override { HostUIUser::Reset(); }
  // The application window with a copy of the example layout at `path`,
  // opened with File > Open... as a person opens it.
  static void OpenExampleInWindow(const std::string& path, QPointer<QMainWindow>* window) {
    std::filesystem::copy_file(QZ_EXAMPLES_DIR "/layout/Welcome.indd", path,
                               std::filesystem::copy_options::overwrite_existing);
    *window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    HostShell::QueueChosenFile(path);
    ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Open...")));
    HostUIQt::SyncApplicationWindow();
    QApplication::processEvents();
  }
  ScopedHostSession session_;
};

TEST_F(QtShellTest, AnAdornmentChangesThePageSnapshotExactlyWhereItIsDrawn) {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef doc = docs->NewDoc("Adorned.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
  const UID frame = HostLayout::CreateFrame(page, PMRect(100, 200, 300, 400));

  const QImage plain = HostUIQt::RenderPage(page, 1.0, 0);
  InstantiateInterface<IAdornmentList>(UIDRef(doc.GetDataBase(), frame))->AddAdornment(kSquareAdornmentBoss, 1);
  const QImage adorned = HostUIQt::RenderPage(page, 1.0, 0);
  ASSERT_EQ(plain.size(), QSize(612, 792));
  ASSERT_EQ(adorned.size(), plain.size());
  QRect changed;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x)
      if (plain.pixel(x, y) != adorned.pixel(x, y)) changed |= QRect(x, y, 1, 1);
  EXPECT_EQ(changed, QRect(140, 189, 10, 10)) << "the square at its offset from the frame, nothing else";
  EXPECT_EQ(adorned.pixel(145, 194), qRgb(0, 0, 255));
  adorned.save(QString::fromStdString(TempDir() + "/adorned-page.png"), "PNG");
}

TEST_F(QtShellTest, ALayoutOpenedFromTheFileMenuIsShownAClickSelectsAFrameAndQuitClosesTheWindow) {
  // The example layout, its picture linked where this test put it.
  const std::string dir = TempDir();
  std::filesystem::copy_file(QZ_EXAMPLES_DIR "/layout/picture.png", dir + "/picture.png",
                             std::filesystem::copy_options::overwrite_existing);
  std::ifstream in(QZ_EXAMPLES_DIR "/layout/Welcome.indd");
  std::stringstream text;
  text << in.rdbuf();
  std::string layout = text.str();
  layout.replace(layout.find("uri=\"picture.png\""), 17, "uri=\"file://" + dir + "/picture.png\"");
  std::ofstream(dir + "/Welcome.indd") << layout;

  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  HostShell::QueueChosenFile(dir + "/Welcome.indd");
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Open...")));
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  auto* view = window->findChild<HostUIQt::LayoutView*>("layoutview");
  ASSERT_NE(view, nullptr) << "a window for the opened layout";
  const UIDRef doc = view->Document();
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  EXPECT_EQ(docs->GetFrontDoc(), doc);

  // The page (white) and the picture (its blue-green corner) are drawn.
  const QImage shown = view->grab().toImage();
  const PMPoint inPicture = HostLayoutView::PasteboardToView(doc, PMPoint(72 + 5, 260 + 5));
  // A bare spot of the page well inside the view: its edges hold the
  // view's scroll bars.
  const PMPoint onPage = HostLayoutView::PasteboardToView(doc, PMPoint(450, 400));
  EXPECT_EQ(shown.pixel(int(onPage.X()), int(onPage.Y())), qRgb(255, 255, 255));
  const QRgb picture = shown.pixel(int(inPicture.X()), int(inPicture.Y()));
  EXPECT_LT(qRed(picture), 90);
  EXPECT_GT(qBlue(picture), 150);

  // A click in the middle of the text frame selects it.
  const PMPoint middle = HostLayoutView::PasteboardToView(doc, PMPoint(300, 140));
  const QPointF at(middle.X(), middle.Y());
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  QApplication::sendEvent(view, &release);
  const UIDList selected = HostSelection::GetSelectedItems();
  ASSERT_EQ(selected.Length(), 1);
  EXPECT_EQ(selected[0], UID(6)) << "the text frame of the stored layout";

  // File > Quit: the document closes, then the window.
  ASSERT_TRUE(HostUIUser::Quit());
  EXPECT_TRUE(HostMainLoop::RunUntil([] { return HostCommands::HasQuit() != kFalse; }, 5000));
  EXPECT_EQ(docs->GetDocCount(), 0);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "the window closed with the quit";
}

// The example layout as shipped names its picture by a reference relative to
// its own folder: a copy of the two, anywhere, draws the picture, opened by
// an absolute path or one relative to the working folder.
TEST_F(QtShellTest, TheExampleLayoutDrawsThePictureBesideItWhereverItIsCopied) {
  for (const bool relativePath : {false, true}) {
    SCOPED_TRACE(relativePath ? "opened by a relative path" : "opened by an absolute path");
    const std::filesystem::path dir = std::filesystem::path(TempDir()) / (relativePath ? "copy-relative" : "copy-absolute");
    std::filesystem::create_directories(dir);
    for (const char* name : {"Welcome.indd", "picture.png"})
      std::filesystem::copy_file(std::filesystem::path(QZ_EXAMPLES_DIR "/layout") / name, dir / name,
                                 std::filesystem::copy_options::overwrite_existing);
    const std::filesystem::path cwd = std::filesystem::current_path();
    if (relativePath) std::filesystem::current_path(dir.parent_path());
    HostShell::QueueChosenFile(relativePath ? (dir.filename() / "Welcome.indd").string() : (dir / "Welcome.indd").string());
    QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    const bool opened = HostUIUser::ChooseMenuItem(PMString("Main:File:Open..."));
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(opened);
    HostUIQt::SyncApplicationWindow();
    QApplication::processEvents();
    auto* view = window->findChild<HostUIQt::LayoutView*>("layoutview");
    ASSERT_NE(view, nullptr);
    const UIDRef doc = view->Document();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const QImage page = HostUIQt::RenderPage(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), 1.0, 0);
    // The picture frame's corner: the picture's blue-green, not the frame's grey.
    const QRgb picture = page.pixel(72 + 5, 260 + 5);
    EXPECT_LT(qRed(picture), 90);
    EXPECT_GT(qBlue(picture), 150);
    InterfacePtr<IDocumentList> docs(QueryDocumentList());
    docs->CloseDoc(doc);
    delete window;
  }
}

// With the Type Tool a click in the layout's text frame puts the caret in
// its story, and the keys a person presses on the layout's view go into the
// story there; a key with Ctrl (a menu's shortcut) is no text.
TEST_F(QtShellTest, KeysPressedOnTheLayoutViewTypeIntoTheStoryAtTheCaret) {
  const std::string dir = TempDir();
  std::filesystem::copy_file(QZ_EXAMPLES_DIR "/layout/Welcome.indd", dir + "/Typing.indd",
                             std::filesystem::copy_options::overwrite_existing);
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  HostShell::QueueChosenFile(dir + "/Typing.indd");
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Open...")));
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  auto* view = window->findChild<HostUIQt::LayoutView*>("layoutview");
  ASSERT_NE(view, nullptr);
  const UIDRef doc = view->Document();
  const UIDRef story(doc.GetDataBase(), UID(5));
  const std::string before = InstantiateInterface<IStoryText>(story)->GetText().GetUTF8String();

  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  const PMPoint middle = HostLayoutView::PasteboardToView(doc, PMPoint(300, 140));
  const QPointF at(middle.X(), middle.Y());
  QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  QApplication::sendEvent(view, &release);
  ASSERT_EQ(HostSelection::GetTextStory(), story) << "the caret is in the frame's story";

  const auto key = [view](int code, const QString& text, Qt::KeyboardModifiers modifiers) {
    QKeyEvent down(QEvent::KeyPress, code, modifiers, text);
    QApplication::sendEvent(view, &down);
    QKeyEvent up(QEvent::KeyRelease, code, modifiers, text);
    QApplication::sendEvent(view, &up);
  };
  key(Qt::Key_Space, " ", Qt::NoModifier);
  key(Qt::Key_O, "O", Qt::ShiftModifier);
  key(Qt::Key_K, "k", Qt::NoModifier);
  key(Qt::Key_Z, QString(QChar(26)), Qt::ControlModifier);
  EXPECT_EQ(InstantiateInterface<IStoryText>(story)->GetText().GetUTF8String(), before + " Ok");
  const RangeData caret = HostSelection::GetTextRange();
  EXPECT_TRUE(caret.IsCaret());
  EXPECT_EQ(caret.End(), static_cast<int32>(PMString((before + " Ok").c_str()).GetUTF16().size()));
  delete window;
}

// Whether every pixel of `area` is the caret's black.
bool CaretDrawnAt(const QImage& image, const QRect& area) {
  if (area.isEmpty()) return false;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (image.pixel(x, y) != qRgb(0, 0, 0)) return false;
  return true;
}
// Whether any pixel of the columns [left, right] of the caret's rows is
// dark (text).
bool InkBeside(const QImage& image, const QRect& caret, int left, int right) {
  for (int y = caret.top(); y <= caret.bottom(); ++y)
    for (int x = left; x <= right; ++x)
      if (qGray(image.pixel(x, y)) < 128) return true;
  return false;
}

// With the Type Tool the view draws a caret where the keys typed go: after
// the story's last character when a click puts it there, moving with each
// key typed or taken back, and at the start of an empty frame clicked. The
// text drawn ends just left of it, none lies right of it.
TEST_F(QtShellTest, TheTypeToolsCaretIsDrawnWhereTheKeysGoAndFollowsTypingAndClicks) {
  const std::string path = TempDir() + "/Caret.indd";
  QPointer<QMainWindow> window;
  ASSERT_NO_FATAL_FAILURE(OpenExampleInWindow(path, &window));
  auto* view = window->findChild<HostUIQt::LayoutView*>("layoutview");
  ASSERT_NE(view, nullptr);
  const UIDRef doc = view->Document();
  const auto click = [view, doc](PMReal x, PMReal y) {
    const PMPoint at = HostLayoutView::PasteboardToView(doc, PMPoint(x, y));
    const QPointF where(at.X(), at.Y());
    QMouseEvent press(QEvent::MouseButtonPress, where, view->mapToGlobal(where), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, where, view->mapToGlobal(where), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    QApplication::sendEvent(view, &release);
  };
  const auto key = [view](int code, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(view, &down);
  };
  // The caret is drawn at its place, a line with the text's last glyph
  // just before it and nothing after it.
  const auto expectCaretAfterText = [view](const char* step) -> QRect {
    SCOPED_TRACE(step);
    const QRect caret = view->CaretRect();
    const QImage shown = view->grab().toImage();
    EXPECT_TRUE(CaretDrawnAt(shown, caret)) << caret.x() << "," << caret.y() << " " << caret.width() << "x"
                                            << caret.height();
    EXPECT_TRUE(InkBeside(shown, caret, caret.left() - 7, caret.left() - 1)) << "the last character before it";
    EXPECT_FALSE(InkBeside(shown, caret, caret.right() + 2, caret.right() + 14)) << "no text after it";
    return caret;
  };

  EXPECT_TRUE(view->CaretRect().isEmpty()) << "no caret with the Selection Tool";
  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  click(300, 140);
  ASSERT_EQ(HostSelection::GetTextStory(), UIDRef(doc.GetDataBase(), UID(5)));
  const QRect atEnd = expectCaretAfterText("clicked into the story");
  const PMPoint frameTopLeft = HostLayoutView::PasteboardToView(doc, PMPoint(72, 72));
  const PMPoint frameBottomRight = HostLayoutView::PasteboardToView(doc, PMPoint(540, 216));
  EXPECT_TRUE(QRectF(QPointF(frameTopLeft.X(), frameTopLeft.Y()), QPointF(frameBottomRight.X(), frameBottomRight.Y()))
                  .contains(QRectF(atEnd)))
      << "inside the story's frame";

  key(Qt::Key_O, "O");
  key(Qt::Key_K, "k");
  const QRect typed = expectCaretAfterText("typed Ok");
  EXPECT_TRUE(typed.top() > atEnd.top() || (typed.top() == atEnd.top() && typed.left() > atEnd.left()))
      << "the caret moves on with the keys typed";
  key(Qt::Key_Backspace, QString());
  const QRect erased = expectCaretAfterText("took back the k");
  EXPECT_TRUE(erased.top() < typed.top() || (erased.top() == typed.top() && erased.left() < typed.left()))
      << "and back with the key taken back";

  // A story longer than its frame is cut at the frame's foot: a caret in the
  // text cut off is not drawn below the frame.
  const UIDRef welcome(doc.GetDataBase(), UID(5));
  std::string longer;
  for (int i = 0; i < 120; ++i) longer += "words ";
  longer += "end";
  InstantiateInterface<IStoryText>(welcome)->SetText(PMString(longer.c_str()));
  HostSelection::SelectText(welcome, RangeData(int32(longer.size()), int32(longer.size())));
  EXPECT_TRUE(view->CaretRect().isEmpty());
  const QImage cut = view->grab().toImage();
  EXPECT_FALSE(InkBeside(cut, QRect(int(frameTopLeft.X()), int(frameBottomRight.Y()) + 2, 1, 40), int(frameTopLeft.X()),
                         int(frameBottomRight.X())))
      << "nothing drawn below the frame";
  InstantiateInterface<IStoryText>(welcome)->SetText(PMString("Short again."));
  HostSelection::SelectText(welcome, RangeData(12, 12));
  const QRect back = expectCaretAfterText("the story short again");

  // An empty frame clicked becomes a text frame with the caret at its start.
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  HostLayout::CreateFrame(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(400, 260, 540, 400));
  click(470, 330);
  const QRect empty = view->CaretRect();
  const QImage shown = view->grab().toImage();
  const PMPoint start = HostLayoutView::PasteboardToView(doc, PMPoint(400 + 3, 260 + 3));
  EXPECT_TRUE(CaretDrawnAt(shown, empty));
  EXPECT_NEAR(empty.left(), start.X(), 1.5);
  EXPECT_NEAR(empty.top(), start.Y(), 1.5);
  EXPECT_FALSE(InkBeside(shown, empty, empty.right() + 2, empty.right() + 14)) << "an empty story";
  EXPECT_FALSE(CaretDrawnAt(shown, back)) << "the caret left the first story";

  // With a range selected there is no caret to draw.
  HostSelection::SelectText(UIDRef(doc.GetDataBase(), UID(5)), RangeData(0, 4));
  EXPECT_TRUE(view->CaretRect().isEmpty());
  delete window;
}

// The menu bar's item under `menu` named `text`, as a person finds it.
QAction* MenuAction(QMainWindow* window, const QString& menu, const QString& text) {
  for (QAction* top : window->menuBar()->actions()) {
    // A title reads without the mark of the letter Alt opens it with.
    if (!top->menu() || QString(top->text()).remove('&') != menu) continue;
    // An item reads without the mark of the letter that chooses it.
    for (QAction* item : top->menu()->actions())
      if (QString(item->text()).remove('&') == text) return item;
  }
  return nullptr;
}

std::string TabText(QMainWindow* window) {
  auto* tabs = window->findChild<QTabBar*>();
  return tabs && tabs->count() == 1 ? tabs->tabText(0).toStdString() : std::string();
}

// A layout opened from the File menu, a frame dragged to another place: its
// tab shows the mark of unsaved changes, and neither File > Quit, nor the
// window's close box, nor the tab's close box closes it without asking. The
// File menu shows the platform's keys for its commands.
TEST_F(QtShellTest, QuitAndCloseOfAnEditedLayoutAskFirstAndACancelKeepsItOpen) {
  const std::string path = TempDir() + "/Edited.indd";
  std::filesystem::copy_file(QZ_EXAMPLES_DIR "/layout/Welcome.indd", path,
                             std::filesystem::copy_options::overwrite_existing);
  const std::string onDisk = [&] {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }();
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  const struct {
    const char* item;
    const char* keys;
  } keys[] = {{"Open...", "Ctrl+O"}, {"Save", "Ctrl+S"}, {"Save As...", "Ctrl+Shift+S"},
              {"Close", "Ctrl+W"},   {"Quit", "Ctrl+Q"}};
  for (const auto& k : keys) {
    QAction* action = MenuAction(window, "File", k.item);
    ASSERT_NE(action, nullptr) << k.item;
    EXPECT_EQ(action->shortcut().toString().toStdString(), k.keys) << k.item;
  }

  HostShell::QueueChosenFile(path);
  MenuAction(window, "File", "Open...")->trigger();
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  auto* view = window->findChild<HostUIQt::LayoutView*>("layoutview");
  ASSERT_NE(view, nullptr);
  const UIDRef doc = view->Document();
  EXPECT_EQ(TabText(window), "Edited.indd") << "no mark before an edit";

  // The text frame dragged 50 points right with the Selection Tool.
  const UIDRef frame(doc.GetDataBase(), UID(6));
  const PMRect was = InstantiateInterface<IGeometry>(frame)->GetStrokeBoundingBox();
  const auto at = [&](PMReal x, PMReal y) {
    const PMPoint p = HostLayoutView::PasteboardToView(doc, PMPoint(x, y));
    return QPointF(p.X(), p.Y());
  };
  const QPointF from = at(300, 140), to = at(350, 140);
  QMouseEvent press(QEvent::MouseButtonPress, from, view->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, to, view->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(view, &press);
  QApplication::sendEvent(view, &move);
  QApplication::sendEvent(view, &release);
  ASSERT_NE(InstantiateInterface<IGeometry>(frame)->GetStrokeBoundingBox().Left(), was.Left()) << "the frame moved";
  ASSERT_TRUE(doc.GetDataBase()->IsModified());
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  EXPECT_EQ(TabText(window), "Edited.indd*");

  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const auto asked = [] { return HostAlerts::GetRecord().size(); };
  const auto quitRoadRan = [&](size_t questions) {
    return HostMainLoop::RunUntil([&] { return asked() == questions && CmdUtils::CountScheduledCmds() == 0; }, 5000);
  };
  HostAlerts::ClearRecord();
  // File > Quit (the menu bar's item), the window's close box and the tab's
  // close box, each answered Cancel: the layout stays, edit and all.
  const std::function<void()> closes[] = {
      [&] { MenuAction(window, "File", "Quit")->trigger(); },
      [&] { window->close(); },
      [&] { window->findChild<QMdiSubWindow*>()->close(); },
      [&] { MenuAction(window, "File", "Close")->trigger(); },
  };
  for (size_t i = 0; i < std::size(closes); ++i) {
    SCOPED_TRACE(i);
    HostAlerts::QueueAnswer({HostShell::kSaveChangesCancel, {}});
    closes[i]();
    ASSERT_TRUE(quitRoadRan(i + 1));
    EXPECT_NE(HostAlerts::GetRecord().back().message.GetUTF8String().find("Edited.indd"), std::string::npos);
    EXPECT_FALSE(HostCommands::HasQuit());
    ASSERT_EQ(docs->GetDocCount(), 1);
    EXPECT_TRUE(doc.GetDataBase()->IsModified());
    HostUIQt::SyncApplicationWindow();
    QApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(TabText(window), "Edited.indd*");
  }

  // Don't Save: the quit goes through, the window closes, and the file is
  // as it was.
  HostAlerts::QueueAnswer({HostShell::kSaveChangesDontSave, {}});
  MenuAction(window, "File", "Quit")->trigger();
  EXPECT_TRUE(HostMainLoop::RunUntil([] { return HostCommands::HasQuit() != kFalse; }, 5000));
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull()) << "the window closed with the quit";
  EXPECT_EQ(asked(), std::size(closes) + 1);
  EXPECT_EQ(docs->GetDocCount(), 0);
  std::ifstream in(path);
  std::stringstream after;
  after << in.rdbuf();
  EXPECT_EQ(after.str(), onDisk);
  HostAlerts::Reset();
}

// Records the keys a widget is sent.
// With a layout open in its tab, each key of the File menu's commands
// belongs to that command alone in the window: a second action on the same
// key (the tab's own window menu carries Qt's Ctrl+W) makes the key
// ambiguous, and it runs neither.
TEST_F(QtShellTest, TheFileMenusKeysAreTheirCommandsAloneWithALayoutOpen) {
  const std::string path = TempDir() + "/Keys.indd";
  QPointer<QMainWindow> window;
  ASSERT_NO_FATAL_FAILURE(OpenExampleInWindow(path, &window));
  ASSERT_NE(window->findChild<QMdiSubWindow*>(), nullptr) << "the layout's tab";
  for (const char* item : {"Open...", "Save", "Save As...", "Close", "Quit"}) {
    QAction* command = MenuAction(window, "File", item);
    ASSERT_NE(command, nullptr) << item;
    ASSERT_FALSE(command->shortcut().isEmpty()) << item;
    std::vector<std::string> others;
    for (QAction* action : window->findChildren<QAction*>())
      if (action != command && action->shortcuts().contains(command->shortcut()))
        others.push_back(QString(action->text()).remove('&').toStdString());
    EXPECT_EQ(others, std::vector<std::string>{}) << command->shortcut().toString().toStdString() << " is "
                                                 << item << "'s alone";
  }
  delete window;
}

// The toolbox highlights the active tool also when something other than
// its own buttons changed it: ending a text edit (as opening a document or a
// check-in does) takes the Selection Tool, and the toolbox shows it.
// The status bar keeps the line the plug-in gave about who is at work, on
// screen whole, and follows it when it changes.
TEST_F(QtShellTest, TheStatusBarShowsWhoIsLoggedIn) {
  PMString line("Dana Reed \u00b7 North Desk");
  line.SetTranslatable(kFalse);
  HostUI::SetSessionLine(line);
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  QApplication::processEvents();
  auto* shown = window->findChild<QLabel*>("sessionLine");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->text().toStdString(), "Dana Reed \u00b7 North Desk");
  EXPECT_TRUE(shown->isVisible());
  EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(shown->text())) << "not cut";
  PMString none("Not logged in");
  none.SetTranslatable(kFalse);
  HostUI::SetSessionLine(none);
  HostUIQt::SyncApplicationWindow();
  EXPECT_EQ(shown->text().toStdString(), "Not logged in");
  HostUI::SetSessionLine(PMString());
  delete window;
}

TEST_F(QtShellTest, TheToolboxHighlightsTheActiveToolWhoeverChoseIt) {
  const std::string path = TempDir() + "/Tools.indd";
  QPointer<QMainWindow> window;
  ASSERT_NO_FATAL_FAILURE(OpenExampleInWindow(path, &window));
  auto* toolbox = window->findChild<QToolBar*>("toolbox");
  ASSERT_NE(toolbox, nullptr);
  const auto highlighted = [toolbox] {
    std::string shown;
    for (QAction* action : toolbox->actions())
      if (action->isChecked()) shown += action->text().toStdString();
    return shown;
  };
  QAction* type = nullptr;
  for (QAction* action : toolbox->actions())
    if (action->text() == "Type Tool") type = action;
  ASSERT_NE(type, nullptr);
  type->trigger();
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  HostSelection::SelectText(UIDRef(docs->GetFrontDoc().GetDataBase(), UID(5)), RangeData(0, 0));
  HostUIQt::SyncApplicationWindow();
  EXPECT_EQ(highlighted(), "Type Tool");
  HostTextEditing::EndIfEditing();
  HostUIQt::SyncApplicationWindow();
  InterfacePtr<IToolBoxUtils> tools(UtilsBoss::Query<IToolBoxUtils>());
  ASSERT_EQ(tools->GetActiveToolClass(), kPointerToolBoss) << "ending the edit takes the Selection Tool";
  EXPECT_EQ(highlighted(), "Selection Tool") << "the toolbox shows the tool a click acts as";
  delete window;
}

class KeyRecorder : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
    return QObject::eventFilter(watched, event);
  }
  std::vector<int> keys;
};

// The scripted user types into the story on the layout's view and presses
// Backspace and Delete there: the keys reach the view as a keyboard's and
// take one character each, a two-byte one whole; with Ctrl they are no
// editing. File > Save keeps what is left.
TEST_F(QtShellTest, BackspaceAndDeletePressedOnTheLayoutViewTakeTextFromTheStory) {
  const std::string dir = TempDir();
  const std::string path = dir + "/Deleting.indd";
  QPointer<QMainWindow> window;
  ASSERT_NO_FATAL_FAILURE(OpenExampleInWindow(path, &window));
  auto* view = window->findChild<HostUIQt::LayoutView*>("layoutview");
  ASSERT_NE(view, nullptr);
  KeyRecorder recorder;
  view->installEventFilter(&recorder);
  const UIDRef doc = view->Document();
  const UIDRef story(doc.GetDataBase(), UID(5));
  const auto text = [story] { return InstantiateInterface<IStoryText>(story)->GetText().GetUTF8String(); };
  const std::string before = text();
  ASSERT_FALSE(before.empty());

  ASSERT_TRUE(HostUIUser::ChooseTool(kTextToolBoss));
  ASSERT_TRUE(HostUIUser::ClickItem(HostLayout::GetFramesShowing(doc, story.GetUID()).GetRef(0)));
  ASSERT_EQ(HostSelection::GetTextStory(), story);
  ASSERT_TRUE(HostUIUser::TypeText(PMString::Verbatim(" Ol\xC3\xA9")));
  ASSERT_EQ(text(), before + " Ol\xC3\xA9");
  recorder.keys.clear();

  EXPECT_TRUE(HostUIUser::PressLayoutKey(kVirtualBackspaceKey));
  EXPECT_EQ(text(), before + " Ol");
  EXPECT_FALSE(HostUIUser::PressLayoutKey(kVirtualDeleteKey)) << "nothing after the caret";
  const int32 caret = HostSelection::GetTextRange().End();
  ASSERT_TRUE(HostUIUser::SelectText(story, caret - 2, caret - 2));
  EXPECT_TRUE(HostUIUser::PressLayoutKey(kVirtualDeleteKey));
  EXPECT_EQ(text(), before + " l");
  EXPECT_EQ(recorder.keys, (std::vector<int>{Qt::Key_Backspace, Qt::Key_Delete, Qt::Key_Delete}))
      << "each key went to the view";
  QKeyEvent ctrlBackspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::ControlModifier);
  QApplication::sendEvent(view, &ctrlBackspace);
  EXPECT_EQ(text(), before + " l") << "Ctrl+Backspace is no editing";

  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Save")));
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Close")));
  HostShell::QueueChosenFile(path);
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:File:Open...")));
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  ASSERT_EQ(docs->GetDocCount(), 1);
  EXPECT_EQ(InstantiateInterface<IStoryText>(UIDRef(docs->GetFrontDoc().GetDataBase(), UID(5)))
                ->GetText()
                .GetUTF8String(),
            before + " l");
  delete window;
}

// A dialog opened while the application's window is up belongs to that
// window, so the window system shows it in front of it, never behind; a
// second one opened over the first does too, and closing the first leaves
// the second as it was.
TEST_F(QtShellTest, DialogsOpenInFrontOfTheApplicationWindow) {
  constexpr PluginID kPlugIn = 0x7B2000;
  for (const int32 rsrc : {40400, 40600}) {
    ViewResource resource;
    resource.plugInID = kPlugIn;
    resource.rsrcID = rsrc;
    resource.title = PMString::Verbatim(rsrc == 40400 ? "First" : "Second");
    resource.root = HostWidgets::Widget(WidgetKind::kPanel, 0x7B2001);
    resource.root.children = {HostWidgets::Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK")};
    HostWidgets::RegisterViewResource(resource);
  }
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  const auto open = [&](int32 rsrc) {
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, kPlugIn, 0x56494557, rsrc}));
    dialog->Open(nullptr, kFalse);
    return dialog;
  };
  const auto shown = [](const char* title) -> QWidget* {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (top->isVisible() && top->windowTitle() == title) return top;
    return nullptr;
  };
  InterfacePtr<IDialog> first = open(40400);
  InterfacePtr<IDialog> second = open(40600);
  QApplication::processEvents();
  for (const char* title : {"First", "Second"}) {
    SCOPED_TRACE(title);
    QWidget* dialog = shown(title);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), window.data()) << "owned by the application's window";
    EXPECT_TRUE(dialog->isWindow());
  }
  first->Close(kFalse);
  QApplication::processEvents();
  EXPECT_EQ(shown("First"), nullptr);
  EXPECT_NE(shown("Second"), nullptr) << "the other dialog stays";
  second->Close(kFalse);
  delete window.data();
}

// A layout closed while the program waits (the check-in closes the layout,
// then waits for the server): the window follows the host only once the wait
// is over, but paints meanwhile, as when the wait's indicator goes and the
// window shows again. The closed layout's view, with an adornment on its
// frame, paints the bare pasteboard and takes no input; the other layout's
// view draws on, and after the wait the closed layout's window is gone.
TEST_F(QtShellTest, AViewWhoseLayoutClosedDuringAWaitPaintsNothingOfItAndGoesAfterTheWait) {
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  const UIDRef kept = docs->NewDoc("Kept.indd");
  InterfacePtr<IPageList> keptPages = InstantiateInterface<IPageList>(kept);
  HostLayout::CreateFrame(UIDRef(kept.GetDataBase(), keptPages->GetNthPageUID(0)), PMRect(100, 200, 300, 400));
  const UIDRef closing = docs->NewDoc("Closing.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(closing);
  const UIDRef page(closing.GetDataBase(), pages->GetNthPageUID(0));
  const UIDRef frame(closing.GetDataBase(), HostLayout::CreateFrame(page, PMRect(100, 200, 300, 400)));
  InstantiateInterface<IAdornmentList>(frame)->AddAdornment(kSquareAdornmentBoss, 1);
  HostUIQt::SyncApplicationWindow();
  QApplication::processEvents();
  HostUIQt::LayoutView* closingView = nullptr;
  HostUIQt::LayoutView* keptView = nullptr;
  for (auto* view : window->findChildren<HostUIQt::LayoutView*>("layoutview"))
    (view->Document() == closing ? closingView : keptView) = view;
  ASSERT_TRUE(closingView && keptView);
  const PMPoint onPage = HostLayoutView::PasteboardToView(closing, PMPoint(50, 50));
  ASSERT_EQ(closingView->grab().toImage().pixel(int(onPage.X()), int(onPage.Y())), qRgb(255, 255, 255));
  // Over the frame of the layout still open, where the closing one has its own.
  const PMPoint onFrame = HostLayoutView::PasteboardToView(closing, PMPoint(200, 300));
  const PMPoint keptPage = HostLayoutView::PasteboardToView(kept, PMPoint(50, 50));

  {
    HostMainLoop::Wait wait;
    ASSERT_EQ(HostCommands::CloseDocument(closing), kSuccess);
    ASSERT_EQ(docs->GetDocCount(), 1);
    wait.Turn(0);
    closingView->repaint();
    keptView->repaint();
    const QImage shown = closingView->grab().toImage();
    EXPECT_EQ(shown.pixel(int(onPage.X()), int(onPage.Y())), qRgb(0xC8, 0xC8, 0xC8)) << "the pasteboard alone";
    const QPointF at(onFrame.X(), onFrame.Y());
    QMouseEvent press(QEvent::MouseButtonPress, at, closingView->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(closingView, &press);
    QWheelEvent wheel(at, closingView->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(closingView, &wheel);
    EXPECT_EQ(HostSelection::GetSelectedItems().Length(), 0) << "a press on the closed layout's view selects nothing";
    EXPECT_EQ(keptView->grab().toImage().pixel(int(keptPage.X()), int(keptPage.Y())), qRgb(255, 255, 255));
  }
  HostUIQt::SyncApplicationWindow();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  const auto views = window->findChildren<HostUIQt::LayoutView*>("layoutview");
  ASSERT_EQ(views.size(), 1);
  EXPECT_EQ(views.front()->Document(), kept);
  delete window;
}

// A palette a person docked on the left of the application window is docked
// there again at the next start, and one the person closed stays closed.
TEST(QtPaletteWorkspaceTest, ADockMovedByThePersonIsWhereItWasAfterARestart) {
  constexpr int32 kMoved = 0x7B0A01;
  constexpr int32 kClosed = 0x7B0A02;
  const std::string file = TempDir() + "/palettes-workspace.xml";
  const auto registerPanels = [] {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    for (int32 id : {kMoved, kClosed}) {
      InterfacePtr<IControlView> view(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, id)));
      panels->RegisterPanel(view.get());
    }
    return panels;
  };
  const auto dockOf = [](QMainWindow* window, int32 id) {
    return window->findChild<QDockWidget*>(QString("palette-%1").arg(id, 0, 16));
  };
  {
    ScopedHostSession session;
    InterfacePtr<IPanelMgr> panels = registerPanels();
    QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    panels->ShowPanel(kMoved);
    panels->ShowPanel(kClosed);
    QApplication::processEvents();
    QDockWidget* moved = dockOf(window, kMoved);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(window->dockWidgetArea(moved), Qt::RightDockWidgetArea) << "palettes dock on the right at first";
    window->addDockWidget(Qt::LeftDockWidgetArea, moved);  // the person drags it to the left
    panels->HidePanel(kClosed);
    delete window;  // the window closes before the workspace is written, as at quit
    ASSERT_EQ(HostWorkspace::SavePalettes(file), kSuccess);
  }
  {
    ScopedHostSession session;
    InterfacePtr<IPanelMgr> panels = registerPanels();
    EXPECT_EQ(HostWorkspace::RestorePalettes(file), 2);
    QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    QApplication::processEvents();
    QDockWidget* moved = dockOf(window, kMoved);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(window->dockWidgetArea(moved), Qt::LeftDockWidgetArea);
    EXPECT_TRUE(moved->isVisible());
    EXPECT_FALSE(panels->IsPanelShown(kClosed));
    QDockWidget* closed = dockOf(window, kClosed);
    EXPECT_TRUE(!closed || !closed->isVisible()) << "the palette the person closed stays closed";
    delete window;
  }
}

// A dock closed with its close box hides its palette as the palette's menu
// item would: the item loses its check mark, and the palette stays closed at
// the next start. The window going at quit closes no dock: a palette shown
// then comes back shown.
TEST(QtPaletteWorkspaceTest, ADockClosedWithItsCloseBoxStaysClosedAndUnchecked) {
  constexpr int32 kShut = 0x7B0A11;
  constexpr int32 kKept = 0x7B0A12;
  constexpr ActionID kShutAction = 0x7B0A61;
  const std::string file = TempDir() + "/close-box-workspace.xml";
  const auto registerPanels = [] {
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    for (int32 id : {kShut, kKept}) {
      InterfacePtr<IControlView> view(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kPanel, id)));
      panels->RegisterPanel(view.get());
    }
    panels->SetPanelMenuAction(kShut, kShutAction, PMString("Shut"), PMString("Area"), PMString("Main:Window:Shut"),
                               PMReal(1.0));
    return panels;
  };
  const auto checked = [] {
    InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
    return actions && (actions->UpdateActionState(kShutAction) & IActionStateList::kSelectedAction) != 0;
  };
  {
    ScopedHostSession session;
    InterfacePtr<IPanelMgr> panels = registerPanels();
    QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    panels->ShowPanel(kShut);
    panels->ShowPanel(kKept);
    QApplication::processEvents();
    QDockWidget* dock = window->findChild<QDockWidget*>(QString("palette-%1").arg(kShut, 0, 16));
    ASSERT_NE(dock, nullptr);
    ASSERT_TRUE(dock->isVisible());
    EXPECT_TRUE(checked());
    EXPECT_TRUE(dock->close()) << "what the close box does";
    EXPECT_FALSE(dock->isVisible());
    EXPECT_FALSE(panels->IsPanelShown(kShut));
    EXPECT_FALSE(checked()) << "the menu item's check mark goes with the palette";
    delete window;
    EXPECT_TRUE(panels->IsPanelShown(kKept)) << "the window going closes no palette";
    ASSERT_EQ(HostWorkspace::SavePalettes(file), kSuccess);
  }
  ScopedHostSession session;
  InterfacePtr<IPanelMgr> panels = registerPanels();
  EXPECT_EQ(HostWorkspace::RestorePalettes(file), 2);
  EXPECT_FALSE(panels->IsPanelShown(kShut)) << "closed with its close box, it stays closed";
  EXPECT_TRUE(panels->IsPanelShown(kKept));
  EXPECT_FALSE(checked());
}

// Palettes taller than the room beside the layout (a jobs panel opened at
// login below the Links palette) dock in the window as it is: the window
// keeps its size, so it never grows past the screen, and each palette is
// given no more height than the window holds.
TEST(QtPaletteWorkspaceTest, TallPalettesDockedInTheWindowKeepItsSize) {
  constexpr int32 kLinks = 0x7B0A11;
  constexpr int32 kJobs = 0x7B0A12;
  ScopedHostSession session;
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  for (const auto& [id, height] : {std::pair<int32, int>{kLinks, 320}, std::pair<int32, int>{kJobs, 640}}) {
    WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, id);
    spec.frame = PMRect(0, 0, 480, height);
    InterfacePtr<IControlView> view(HostWidgets::CreateWidget(spec));
    panels->RegisterPanel(view.get());
  }
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  QApplication::processEvents();
  const QSize before = window->size();
  panels->ShowPanel(kLinks);
  QApplication::processEvents();
  panels->ShowPanel(kJobs);  // the jobs panel opens at login
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  EXPECT_EQ(window->size(), before) << "the window grew to hold the palettes";
  for (int32 id : {kLinks, kJobs}) {
    QDockWidget* dock = window->findChild<QDockWidget*>(QString("palette-%1").arg(id, 0, 16));
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_LE(dock->geometry().bottom(), window->height()) << "the palette reaches past the window";
  }
  delete window;
}

// Palettes docked as the window opens (one put back by the workspace before
// it, wider than the room beside the layout, below the host's Links) stay
// inside the window at every turn of its start, and when the window is given
// another size after they were placed: a dock whose least width grows (its
// scroll bar coming as the column's height is shared) is not left reaching
// past the window's edge until the window lays its docks out again.
TEST(QtPaletteWorkspaceTest, DockedPalettesStayInsideTheWindowAtEveryTurnOfItsStart) {
  constexpr int32 kWide = 0x7B0A21;
  ScopedHostSession session;
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  WidgetSpec spec = HostWidgets::Widget(WidgetKind::kPanel, kWide);
  spec.frame = PMRect(0, 0, 480, 300);
  InterfacePtr<IControlView> view(HostWidgets::CreateWidget(spec));
  panels->RegisterPanel(view.get());
  panels->ShowPanel(kWide);
  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  std::string astray;
  const auto look = [&](const std::string& when) {
    for (QDockWidget* dock : window->findChildren<QDockWidget*>()) {
      if (dock->isFloating() || !dock->isVisible() || window->rect().contains(dock->geometry())) continue;
      const QRect at = dock->geometry();
      astray += when + ": " + dock->objectName().toStdString() + " at " + std::to_string(at.x()) + "," +
                std::to_string(at.y()) + " " + std::to_string(at.width()) + "x" + std::to_string(at.height()) +
                " in a window " + std::to_string(window->width()) + "x" + std::to_string(window->height()) + "\n";
    }
  };
  const auto turns = [&](const std::string& when) {
    for (int turn = 0; turn < 4; ++turn) {
      QApplication::processEvents();
      look(when + ", turn " + std::to_string(turn));
    }
  };
  turns("opened");
  for (const QSize& size : {QSize(880, 640), QSize(1000, 700), QSize(1280, 760)}) {
    window->resize(size);
    turns(std::to_string(size.width()) + "x" + std::to_string(size.height()));
  }
  EXPECT_EQ(astray, "");
  EXPECT_EQ(window->findChildren<QDockWidget*>().size(), 2) << "the Links palette and the wide one, docked";
  delete window;
}

// Where the application window opens on screens of several sizes, its frame
// (the window manager's title bar and borders) round it: within the screen's
// free area, centred, as large as asked where there is room.
TEST(QtWindowPlaceTest, TheWindowFitsTheScreenItOpensOn) {
  const QMargins frame(4, 30, 4, 4);
  const struct {
    const char* name;
    QRect available;
    QSize wanted;
    QSize size;  // the window's own, inside its frame
  } cases[] = {
      {"a large screen", QRect(0, 0, 1600, 1000), QSize(1360, 850), QSize(1360, 850)},
      {"a 1024x700 screen", QRect(0, 0, 1024, 700), QSize(1000, 700), QSize(1000, 666)},
      {"a small screen with a panel at the top", QRect(0, 32, 1024, 668), QSize(1000, 700), QSize(1000, 634)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QRect outer = HostUIQt::FitWindowToScreen(c.wanted, c.available, frame);
    EXPECT_TRUE(c.available.contains(outer)) << outer.x() << "," << outer.y() << " " << outer.width() << "x"
                                             << outer.height();
    EXPECT_EQ(outer.marginsRemoved(frame).size(), c.size);
    EXPECT_LE(std::abs(outer.center().x() - c.available.center().x()), 1);
  }
}

// The window comes back at the place and size the person left it, and
// maximised when it was left maximised.
TEST(QtWindowPlaceTest, TheWindowComesBackAsThePersonLeftIt) {
  const std::string file = TempDir() + "/window-workspace.xml";
  const QRect left(40, 30, 620, 410);
  for (const bool maximised : {false, true}) {
    SCOPED_TRACE(maximised ? "maximised" : "at a size of its own");
    {
      ScopedHostSession session;
      QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
      QApplication::processEvents();
      window->setGeometry(left);
      if (maximised) window->showMaximized();
      QApplication::processEvents();
      delete window;  // the window closes before the workspace is written, as at quit
      ASSERT_EQ(HostWorkspace::SavePalettes(file), kSuccess);
    }
    ScopedHostSession session;
    HostWorkspace::RestorePalettes(file);
    QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
    QApplication::processEvents();
    EXPECT_EQ(window->isMaximized(), maximised);
    if (!maximised) {
      EXPECT_EQ(window->geometry(), left);
    }
    delete window;
  }
}

}  // namespace

}  // namespace qt_shell_test
