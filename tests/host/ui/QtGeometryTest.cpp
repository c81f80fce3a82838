// Geometry as a person sees it, read from real widgets and screenshots:
// widgets sit at the frames the code gives them (a widget's pixel box in
// the PNG is its frame), a long server message wraps within the screen,
// and a change of a panel's children keeps the Qt widgets of the children
// that stay (what is typed and where the view is scrolled survive).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QDockWidget>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ComponentModel.h"
#include "DVControlView.h"
#include "HostLayoutView.h"
#include "HostSaveCommands.h"
#include "IEventHandler.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IPanorama.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "QtBackend.h"
#include "TestSupport.h"
#include "UITestPlugIn.h"

// Compiled in one batch with other test files: its names stay its own.
namespace qt_geometry_test {

namespace {

using HostWidgets::Widget;

constexpr int32 kFramedRsrc = 9200;
constexpr WidgetID kFramedRoot = 0x1C0200;
constexpr WidgetID kSwatch = 0x1C0201;
constexpr WidgetID kLabel = 0x1C0202;
constexpr WidgetID kTyped = 0x1C0203;
constexpr WidgetID kScroller = 0x1C0204;
constexpr WidgetID kTall = 0x1C0205;
constexpr WidgetID kAdded = 0x1C0206;
constexpr WidgetID kNoTab = 0x1C0207;
constexpr WidgetID kHeader = 0x1C0208;
constexpr WidgetID kNameColumn = 0x1C0209;
constexpr WidgetID kStatusColumn = 0x1C020A;
const PMRect kSwatchFrame(50, 20, 90, 50);

// An edit box that keeps out of the Tab order (as a jobs tree does).
constexpr ClassID kNoTabBoxBoss{0x7E0201};
constexpr ImplementationID kNoTabHandlerImpl{0x7E0210};
class NoTabHandler : public CIDEditBoxEventHandler {
 public:
  using CIDEditBoxEventHandler::CIDEditBoxEventHandler;
  bool16 WantsTabKeyFocus() override { return kFalse; }
};
CREATE_PMINTERFACE(NoTabHandler, kNoTabHandlerImpl)
const bool gTable = [] {
  ComponentRegistry::RegisterBossTable(
      "UITestGeometry", {{kNoTabBoxBoss,
                          "kNoTabBoxBoss",
                          {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl},
                           {IID_ITEXTCONTROLDATA, kTextControlDataImpl}, {IID_IEVENTHANDLER, kNoTabHandlerImpl}}}});
  return true;
}();

// An image view that draws itself: a blue raster of 2 x 1 pixels stretched
// over its frame, while its file data names the red swatch.
constexpr ClassID kRasterViewBoss{0x7E0202};
constexpr ImplementationID kRasterViewImpl{0x7E0211};
constexpr int32 kRasterRsrc = 9201;
constexpr WidgetID kRasterRoot = 0x1C020B;
constexpr WidgetID kRasterImage = 0x1C020C;
class RasterView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  bool16 Draw(IGraphicsPort* port) override {
    static const unsigned char kBlue[] = {0, 0, 230, 0, 0, 230};
    const PMRect frame = GetFrame();
    return port->drawrgb(2, 1, kBlue, PMRect(0, 0, frame.Width(), frame.Height()));
  }
};
CREATE_PMINTERFACE(RasterView, kRasterViewImpl)
const bool gRasterTable = [] {
  ComponentRegistry::RegisterBossTable(
      "UITestGeometryRaster", {{kRasterViewBoss,
                                "kRasterViewBoss",
                                {{IID_ICONTROLVIEW, kRasterViewImpl}, {IID_ISUBJECT, kSubjectImpl},
                                 {IID_ISYSFILEDATA, kWidgetFileDataImpl}}}});
  return true;
}();

// One folder per test process: CTest runs the cases of this file side by
// side, and a shared folder let one case read another's screenshot.
std::string TempDir() {
  static const qztest::TempDir dir;
  return dir.str();
}

QWidget* Shown(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible()) return widget;
  return nullptr;
}

std::string RunCommand(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, pipe)) out += buf;
  pclose(pipe);
  return out;
}

QRect Rect(const PMRect& frame) {
  return QRect(static_cast<int>(frame.Left().GetValue()), static_cast<int>(frame.Top().GetValue()),
               static_cast<int>(frame.Width().GetValue()), static_cast<int>(frame.Height().GetValue()));
}

WidgetSpec Framed(WidgetKind kind, WidgetID id, const PMRect& frame, const char* text = "") {
  WidgetSpec spec = Widget(kind, id, text);
  spec.frame = frame;
  return spec;
}

class QtGeometryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UITest::DeclareResources();
    HostUIUser::Reset();
    // A red picture exactly the swatch's size: its pixels show where the
    // image view was drawn.
    swatchPng_ = TempDir() + "/swatch.png";
    QImage red(static_cast<int>(kSwatchFrame.Width().GetValue()), static_cast<int>(kSwatchFrame.Height().GetValue()),
               QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(red.save(QString::fromStdString(swatchPng_), "PNG"));
    HostWidgets::RegisterIconResource(UITest::kPlugIn, 5, swatchPng_);

    ViewResource framed;
    framed.plugInID = UITest::kPlugIn;
    framed.rsrcID = kFramedRsrc;
    framed.title = PMString::Verbatim("Frames");
    framed.root = Widget(WidgetKind::kPanel, kFramedRoot);
    WidgetSpec swatch = Framed(WidgetKind::kImage, kSwatch, kSwatchFrame);
    swatch.iconRsrcID = 5;
    WidgetSpec scroller = Framed(WidgetKind::kScrollPanel, kScroller, PMRect(200, 10, 300, 60));
    scroller.children = {Framed(WidgetKind::kStaticText, kTall, PMRect(0, 0, 100, 300), "tall")};
    WidgetSpec noTab = Framed(WidgetKind::kEditBox, kNoTab, PMRect(10, 130, 180, 152));
    noTab.boss = kNoTabBoxBoss;
    WidgetSpec header = Framed(WidgetKind::kColumnHeader, kHeader, PMRect(200, 130, 350, 150));
    header.children = {Framed(WidgetKind::kStaticText, kNameColumn, PMRect(0, 0, 90, 20), "Name"),
                       Framed(WidgetKind::kStaticText, kStatusColumn, PMRect(0, 0, 60, 20), "Status")};
    framed.root.children = {swatch, noTab, header, Framed(WidgetKind::kStaticText, kLabel, PMRect(10, 70, 180, 90), "Due date"),
                            Framed(WidgetKind::kEditBox, kTyped, PMRect(10, 100, 180, 122)), scroller,
                            Framed(WidgetKind::kButton, kCancelButtonWidgetID, PMRect(220, 100, 300, 124), "Cancel")};
    HostWidgets::RegisterViewResource(framed);
  }
  void TearDown() override { HostUIUser::Reset(); }

  static void InDialog(int32 rsrcID, const std::function<void(IDialog*)>& actions) {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, UITest::kPlugIn, 0x56494557, rsrcID}));
    ASSERT_TRUE(dialog);
    bool ran = false;
    HostUIUser::QueueTurn({rsrcID, [&] {
                             ran = true;
                             actions(dialog.get());
                           },
                           kCancelButtonWidgetID});
    dialog->Open();
    EXPECT_TRUE(ran);
  }

  std::string swatchPng_;
  ScopedHostSession session_;
};

TEST_F(QtGeometryTest, AWidgetsPixelBoxInTheScreenshotIsItsFrame) {
  InDialog(kFramedRsrc, [&](IDialog* dialog) {
    QWidget* root = Shown(kFramedRoot);
    ASSERT_NE(root, nullptr);
    for (WidgetID id : {kSwatch, kLabel, kTyped}) ASSERT_NE(Shown(id), nullptr) << UITest::Hex(id);
    EXPECT_EQ(Shown(kSwatch)->geometry(), Rect(kSwatchFrame));
    EXPECT_EQ(Shown(kLabel)->geometry(), Rect(PMRect(10, 70, 180, 90)));
    EXPECT_EQ(Shown(kTyped)->geometry(), Rect(PMRect(10, 100, 180, 122)));

    const std::string png = TempDir() + "/frames.png";
    ASSERT_TRUE(HostUIUser::Screenshot(png));
    const std::string info = RunCommand("file -b '" + png + "'");
    EXPECT_EQ(info.rfind("PNG image data", 0), 0u) << info;
    QImage shot(QString::fromStdString(png), "PNG");
    ASSERT_FALSE(shot.isNull());
    // The swatch's box in the window: the root panel's place plus the frame.
    const QRect box = Rect(kSwatchFrame).translated(root->mapTo(root->window(), QPoint(0, 0)));
    auto red = [&](int x, int y) {
      const QColor c = shot.pixelColor(x, y);
      return c.red() > 180 && c.green() < 60 && c.blue() < 60;
    };
    for (const QPoint inside : {box.topLeft(), box.bottomRight(), box.center(), QPoint(box.left(), box.bottom())})
      EXPECT_TRUE(red(inside.x(), inside.y())) << inside.x() << "," << inside.y();
    for (const QPoint outside : {box.topLeft() - QPoint(1, 0), box.topLeft() - QPoint(0, 1),
                                 box.bottomRight() + QPoint(1, 0), box.bottomRight() + QPoint(0, 1)})
      EXPECT_FALSE(red(outside.x(), outside.y())) << outside.x() << "," << outside.y();

    // The code moves and resizes it: the widget follows.
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    panel->FindWidget(kSwatch)->SetFrame(PMRect(100, 30, 160, 40));
    EXPECT_EQ(Shown(kSwatch)->geometry(), QRect(100, 30, 60, 10));
  });
}

// A section whose list has nothing in it yet (as wide as the section, of no
// height) still has its button and its title where their frames put them,
// not stacked one under the other across the section's width.
TEST_F(QtGeometryTest, ASectionWithAnEmptyListPlacesItsChildrenAtTheirFrames) {
  constexpr int32 kSectionRsrc = 9205;
  constexpr WidgetID kSection = 0x1C0211, kToggle = 0x1C0212, kTitle = 0x1C0213, kList = 0x1C0214;
  ViewResource resource;
  resource.plugInID = UITest::kPlugIn;
  resource.rsrcID = kSectionRsrc;
  resource.title = PMString::Verbatim("Section");
  resource.root = Widget(WidgetKind::kPanel, 0x1C0210);
  WidgetSpec section = Framed(WidgetKind::kPanel, kSection, PMRect(0, 0, 200, 60));
  section.children = {Framed(WidgetKind::kButton, kToggle, PMRect(0, 0, 16, 18), "v"),
                      Framed(WidgetKind::kStaticText, kTitle, PMRect(20, 0, 200, 18), "Notes"),
                      Framed(WidgetKind::kPanel, kList, PMRect(0, 40, 200, 40))};
  resource.root.children = {section, Framed(WidgetKind::kButton, kCancelButtonWidgetID, PMRect(0, 70, 80, 94), "Cancel")};
  HostWidgets::RegisterViewResource(resource);
  InDialog(kSectionRsrc, [&](IDialog*) {
    ASSERT_NE(Shown(kToggle), nullptr);
    ASSERT_NE(Shown(kTitle), nullptr);
    EXPECT_EQ(Shown(kToggle)->geometry(), Rect(PMRect(0, 0, 16, 18)));
    EXPECT_EQ(Shown(kTitle)->geometry(), Rect(PMRect(20, 0, 200, 18)));
  });
}

// A header column's title longer than its column stays on its one line,
// cut short with an ellipsis, the whole title its tip; one that fits is
// shown whole.
TEST_F(QtGeometryTest, AHeaderTitleLongerThanItsColumnIsCutShortOnOneLine) {
  InDialog(kFramedRsrc, [&](IDialog* dialog) {
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData>(panel->FindWidget(kStatusColumn), IID_ITEXTCONTROLDATA)
        ->SetString(PMString::Verbatim("Working file of the job"));
    HostUI::GetBackend()->ProcessEvents();
    auto* status = qobject_cast<QLabel*>(Shown(kStatusColumn));
    auto* name = qobject_cast<QLabel*>(Shown(kNameColumn));
    ASSERT_TRUE(status && name);
    const QFontMetrics metrics(status->font());
    EXPECT_TRUE(status->text().endsWith(QChar(0x2026))) << status->text().toStdString();
    EXPECT_TRUE(status->text().startsWith("Work")) << status->text().toStdString();
    EXPECT_LE(metrics.horizontalAdvance(status->text()), status->width());
    EXPECT_EQ(status->toolTip().toStdString(), "Working file of the job");
    EXPECT_EQ(name->text().toStdString(), "Name") << "a title that fits is whole";
    EXPECT_TRUE(name->toolTip().isEmpty());
  });
}

// A text placed in a frame one line high (a cell of a list's row) keeps to
// that line, cut short with the whole text as its tip, instead of wrapping
// into a second line cut off at the frame's bottom; given room for more
// lines it wraps.
TEST_F(QtGeometryTest, ATextPlacedInAFrameOneLineHighIsCutShortNotWrapped) {
  const QString text = "homepage banner spring issue final version.indd";
  InDialog(kFramedRsrc, [&](IDialog* dialog) {
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    struct Case {
      WidgetID id;
      bool oneLine;
    };
    for (const Case& c : {Case{kLabel, true}, Case{kTall, false}}) {
      SCOPED_TRACE(UITest::Hex(c.id));
      InterfacePtr<ITextControlData>(panel->FindWidget(c.id, 9999), IID_ITEXTCONTROLDATA)
          ->SetString(PMString::Verbatim(text.toStdString()));
      HostUI::GetBackend()->ProcessEvents();
      auto* label = qobject_cast<QLabel*>(Shown(c.id));
      ASSERT_NE(label, nullptr);
      const QFontMetrics metrics(label->font());
      if (c.oneLine) {
        EXPECT_FALSE(label->wordWrap());
        EXPECT_TRUE(label->text().endsWith(QChar(0x2026))) << label->text().toStdString();
        EXPECT_TRUE(text.startsWith(label->text().chopped(1))) << label->text().toStdString();
        EXPECT_LE(metrics.horizontalAdvance(label->text()), label->width());
        EXPECT_EQ(label->toolTip(), text);
      } else {
        EXPECT_TRUE(label->wordWrap());
        EXPECT_EQ(label->text(), text);
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << "its lines fit its frame";
      }
    }
    // The one-line frame made taller (a note grown to its lines): it wraps
    // again and shows the text whole.
    panel->FindWidget(kLabel)->SetFrame(PMRect(10, 70, 180, 140));
    HostUI::GetBackend()->ProcessEvents();
    auto* label = qobject_cast<QLabel*>(Shown(kLabel));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->text(), text);
    EXPECT_TRUE(label->toolTip().isEmpty());
  });
}

TEST_F(QtGeometryTest, AHeaderColumnDraggedToAnotherPlaceIsShownThere) {
  InDialog(kFramedRsrc, [&](IDialog*) {
    ASSERT_NE(Shown(kNameColumn), nullptr);
    EXPECT_EQ(Shown(kNameColumn)->geometry(), QRect(0, 0, 90, 20));
    EXPECT_EQ(Shown(kStatusColumn)->geometry(), QRect(98, 0, 60, 20)) << "a gutter after the name column";
    EXPECT_TRUE(HostUIUser::DragHeaderColumn(kHeader, 0, 1));
    HostUI::GetBackend()->ProcessEvents();
    ASSERT_NE(Shown(kNameColumn), nullptr) << "the moved column is still shown";
    ASSERT_NE(Shown(kStatusColumn), nullptr);
    EXPECT_EQ(Shown(kStatusColumn)->geometry(), QRect(0, 0, 60, 20));
    EXPECT_EQ(Shown(kNameColumn)->geometry(), QRect(68, 0, 90, 20)) << "a gutter after the status column";
  });
}

TEST_F(QtGeometryTest, AWidgetWhoseHandlerWantsNoTabFocusIsLeftOutOfTheTabOrder) {
  InDialog(kFramedRsrc, [&](IDialog*) {
    ASSERT_NE(Shown(kNoTab), nullptr);
    ASSERT_NE(Shown(kTyped), nullptr);
    EXPECT_FALSE(Shown(kNoTab)->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(Shown(kNoTab)->focusPolicy() & Qt::ClickFocus) << "a click still focuses it";
    EXPECT_TRUE(Shown(kTyped)->focusPolicy() & Qt::TabFocus);
  });
}

TEST_F(QtGeometryTest, AFourThousandCharacterMessageWrapsWithinTheScreen) {
  std::string words;
  while (words.size() < 4000) words += "The server could not check in the job because its file is locked. ";
  words.resize(4000);
  // One unbroken word (a path or a link a server names) wraps as well.
  const std::string unbroken(4000, 'x');
  for (const std::string& message : {words, unbroken}) {
    SCOPED_TRACE(message.substr(0, 10));
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    InterfacePtr<IDialog> dialog(
        mgr->CreateNewDialog(RsrcSpec{0, UITest::kPlugIn, 0x56494557, UITest::kMessageRsrc}));
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData>(panel->FindWidget(UITest::kMessageText), IID_ITEXTCONTROLDATA)
        ->SetString(PMString::Verbatim(message));
    QSize window, label, needed;
    HostUIUser::QueueTurn({UITest::kMessageRsrc, [&] {
                             QWidget* text = Shown(UITest::kMessageText);
                             ASSERT_NE(text, nullptr);
                             window = text->window()->size();
                             label = text->size();
                             needed = text->minimumSizeHint();
                             EXPECT_TRUE(HostUIUser::Screenshot(TempDir() + "/long-message.png"));
                           }});
    dialog->Open();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(window.width(), screen.width());
    EXPECT_GE(label.width(), 320) << "the text's frame asks for that width";
    EXPECT_LE(label.width(), window.width()) << "the whole text is in the window";
    EXPECT_LE(needed.width(), screen.width()) << "no word is wider than the screen, so none is cut at its edge";
    // Wrapped: many lines, not one line as wide as the text.
    EXPECT_GT(label.height(), 5 * QFontMetrics(QApplication::font()).height());
  }
}

// A window manager draws a window's title bar itself: the title in a font of
// its own, bold as a rule, beside the window's icon and three buttons with
// margins around them (about five bars' height), eliding the title in the
// middle where the bar is short ("An err...curred"). A dialog and a message
// box are wide enough for all of that, however short what they hold.
TEST_F(QtGeometryTest, ADialogAndAMessageBoxLeaveTheTitleBarRoomForTheBoldTitleAndItsButtons) {
  HostUIQt::EnsureApplication();
  QFont bold = QApplication::font();
  bold.setBold(true);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  const auto needed = [&](const QString& title) { return QFontMetrics(bold).horizontalAdvance(title) + 5 * bar; };
  for (const char* title : {"An error occurred", "Cancel Check-Out of the layout and every story in it"}) {
    SCOPED_TRACE(title);
    int dialogWidth = 0;
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, UITest::kPlugIn, 0x56494557, UITest::kMessageRsrc}));
    ASSERT_TRUE(dialog);
    dialog->SetTitle(PMString::Verbatim(title));
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData>(panel->FindWidget(UITest::kMessageText), IID_ITEXTCONTROLDATA)
        ->SetString(PMString::Verbatim("x"));
    HostUIUser::QueueTurn({UITest::kMessageRsrc, [&] {
                             QWidget* text = Shown(UITest::kMessageText);
                             ASSERT_NE(text, nullptr);
                             EXPECT_EQ(text->window()->windowTitle().toStdString(), title);
                             dialogWidth = text->window()->width();
                           }});
    dialog->Open();
    EXPECT_GE(dialogWidth, needed(title)) << "the dialog";

    QMessageBox box;
    box.setWindowTitle(title);
    box.setTextFormat(Qt::PlainText);
    box.setText("x");
    HostUIQt::FitAlertBox(&box);
    box.addButton("OK", QMessageBox::AcceptRole);
    box.show();
    QApplication::processEvents();
    EXPECT_GE(box.width(), needed(title)) << "the message box";
  }
}

// The breaks that let a long word wrap are the label's: copied, the text is
// the one the program gave, whole or in part.
TEST_F(QtGeometryTest, TextCopiedFromAWrappedLongWordIsTheTextAsGiven) {
  std::string word;
  for (int i = 0; word.size() < 300; ++i) word += static_cast<char>('a' + i % 26);
  const std::string message = "Not found: /srv/jobs/" + word + " (check the path)";
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, UITest::kPlugIn, 0x56494557, UITest::kMessageRsrc}));
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
  InterfacePtr<ITextControlData>(panel->FindWidget(UITest::kMessageText), IID_ITEXTCONTROLDATA)
      ->SetString(PMString::Verbatim(message));
  HostUIUser::QueueTurn({UITest::kMessageRsrc, [&] {
                           auto* label = qobject_cast<QLabel*>(Shown(UITest::kMessageText));
                           ASSERT_NE(label, nullptr);
                           ASSERT_GT(label->text().size(), static_cast<qsizetype>(message.size()))
                               << "the long word got places to wrap";
                           const auto copy = [&](int start, int length) {
                             QGuiApplication::clipboard()->clear();
                             label->setSelection(start, length);
                             QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier);
                             QApplication::sendEvent(label, &press);
                             return QGuiApplication::clipboard()->text().toStdString();
                           };
                           EXPECT_EQ(copy(0, static_cast<int>(label->text().size())), message) << "all of it";
                           // From the word's start over its first added breaks.
                           const int at = static_cast<int>(message.find(word));
                           const std::string part = copy(at, 60);
                           EXPECT_GE(part.size(), 50u);
                           EXPECT_EQ(part, word.substr(0, part.size())) << "a part over the added breaks";
                         }});
  dialog->Open();
}

TEST_F(QtGeometryTest, AChangeOfAPanelsChildrenKeepsTheChildrenThatStay) {
  InDialog(kFramedRsrc, [&](IDialog* dialog) {
    auto* typed = qobject_cast<QLineEdit*>(Shown(kTyped));
    ASSERT_NE(typed, nullptr);
    EXPECT_TRUE(HostUIUser::SetText(kTyped, PMString::Verbatim("half a wor")));
    typed->setFocus();
    typed->setCursorPosition(4);
    InterfacePtr<IPanelControlData> root(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<IPanorama> scroll(root->FindWidget(kScroller), IID_IPANORAMA);
    scroll->ScrollTo(PMPoint(0, 120));
    auto* area = qobject_cast<QScrollArea*>(Shown(kScroller));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(area->verticalScrollBar()->value(), 120);

    // A selection change adds a field and takes the label away.
    InterfacePtr<IControlView> added(HostWidgets::CreateWidget(Framed(WidgetKind::kStaticText, kAdded, PMRect(10, 130, 180, 150), "Assigned to")));
    root->AddWidget(added.get());
    root->RemoveWidget(root->GetIndex(root->FindWidget(kLabel)));
    HostUI::GetBackend()->ProcessEvents();

    EXPECT_EQ(Shown(kTyped), typed) << "the same edit box, not a new one";
    EXPECT_EQ(typed->text(), QString("half a wor"));
    EXPECT_EQ(typed->cursorPosition(), 4);
    EXPECT_EQ(area, Shown(kScroller));
    EXPECT_EQ(area->verticalScrollBar()->value(), 120);
    ASSERT_NE(Shown(kAdded), nullptr);
    EXPECT_EQ(Shown(kAdded)->geometry(), QRect(10, 130, 170, 20));
    EXPECT_EQ(Shown(kLabel), nullptr);
  });
}

}  // namespace

namespace {

// A plug-in's view that draws itself is shown as it draws (its decoded
// raster), not as the file its data names.
TEST_F(QtGeometryTest, AnImageViewThatDrawsItselfShowsItsDrawingNotItsFile) {
  ViewResource resource;
  resource.plugInID = UITest::kPlugIn;
  resource.rsrcID = kRasterRsrc;
  resource.title = PMString::Verbatim("Raster");
  resource.root = Widget(WidgetKind::kPanel, kRasterRoot);
  WidgetSpec image = Framed(WidgetKind::kImage, kRasterImage, PMRect(10, 10, 50, 40));
  image.boss = kRasterViewBoss;
  resource.root.children = {image, Framed(WidgetKind::kButton, kCancelButtonWidgetID, PMRect(60, 10, 140, 34), "Cancel")};
  HostWidgets::RegisterViewResource(resource);
  InDialog(kRasterRsrc, [&](IDialog* dialog) {
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ISysFileData> file(panel->FindWidget(kRasterImage), IID_ISYSFILEDATA);
    ASSERT_TRUE(file);
    file->Set(IDFile(swatchPng_));
    panel->FindWidget(kRasterImage)->ForceRedraw();
    auto* label = qobject_cast<QLabel*>(Shown(kRasterImage));
    ASSERT_NE(label, nullptr);
    const QImage shown = label->pixmap(Qt::ReturnByValue).toImage();
    ASSERT_EQ(shown.size(), QSize(40, 30));
    const QColor middle = shown.pixelColor(20, 15);
    EXPECT_EQ(middle.blue(), 230) << "the view's own raster";
    EXPECT_EQ(middle.red(), 0) << "not the red file";
  });
}

TEST_F(QtGeometryTest, AnyDeclaredViewIsWrittenAsAPNGAndClosedAgain) {
  const std::string png = TempDir() + "/view-9200.png";
  std::filesystem::remove(png);
  ASSERT_TRUE(HostUIUser::ScreenshotResource(UITest::kPlugIn, kFramedRsrc, png));
  const std::string info = RunCommand("file -b '" + png + "'");
  EXPECT_EQ(info.rfind("PNG image data", 0), 0u) << info;
  QImage shot(QString::fromStdString(png), "PNG");
  // At least as large as its widgets' frames reach.
  EXPECT_GE(shot.width(), 300);
  EXPECT_GE(shot.height(), 124);
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  EXPECT_TRUE(mgr->GetOpenDialogs().empty()) << "closed once written";
  EXPECT_FALSE(HostUIUser::ScreenshotResource(UITest::kPlugIn, 9999, png)) << "no such view";
}

// A palette's panel whose view has size limits, as a plug-in's jobs panel
// has: at least 300 wide and 200 high, heights in steps of 50 at or above
// the least; it counts the resizes it hears.
constexpr ClassID kLimitedPanelBoss{0x7E0203};
constexpr ImplementationID kLimitedPanelViewImpl{0x7E0212};
constexpr int32 kLimitedRsrc = 9202;
constexpr WidgetID kLimitedRoot = 0x1C020D;
int gLimitedResizes = 0;
class LimitedPanelView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    const double width = std::max(dimensions.X().GetValue(), 300.0);
    const double height = std::max(200.0, std::ceil(dimensions.Y().GetValue() / 50.0) * 50.0);
    return PMPoint(width, height);
  }
  void Resize(const PMPoint& dimensions, bool16 invalidate) override {
    ++gLimitedResizes;
    CIDErasablePanelView::Resize(dimensions, invalidate);
  }
};
CREATE_PMINTERFACE(LimitedPanelView, kLimitedPanelViewImpl)
const bool gLimitedTable = [] {
  ComponentRegistry::RegisterBossTable(
      "UITestGeometryLimited",
      {{kLimitedPanelBoss,
        "kLimitedPanelBoss",
        {{IID_ICONTROLVIEW, kLimitedPanelViewImpl}, {IID_ISUBJECT, kSubjectImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl}, {IID_IWIDGETPARENT, kWidgetParentImpl}}}});
  return true;
}();

// Waits (with a deadline) until Qt has laid `widget` out after its window
// was resized.
bool SettlesAt(QWidget* window, const QSize& asked) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 3000) {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    if (window->size() == asked || window->size() == window->minimumSizeHint().expandedTo(window->minimumSize()))
      return true;
  }
  return false;
}

TEST_F(QtGeometryTest, APersonResizingAPaletteGetsItsPanelsLimitsAndThePanelHearsIt) {
  ViewResource resource;
  resource.plugInID = UITest::kPlugIn;
  resource.rsrcID = kLimitedRsrc;
  resource.title = PMString::Verbatim("Limited");
  resource.root = Framed(WidgetKind::kPanel, kLimitedRoot, PMRect(0, 0, 320, 250));
  resource.root.boss = kLimitedPanelBoss;
  resource.root.children = {Framed(WidgetKind::kStaticText, kInvalidWidgetID, PMRect(0, 0, 100, 20), "Jobs")};
  HostWidgets::RegisterViewResource(resource);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(UITest::kPlugIn, kLimitedRsrc));
  ASSERT_TRUE(panel);
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kLimitedRoot);
  HostUI::GetBackend()->ProcessEvents();
  QWidget* shown = Shown(kLimitedRoot);
  ASSERT_NE(shown, nullptr);
  QWidget* window = shown->window();
  gLimitedResizes = 0;

  // Larger: the panel takes Qt's width and the next height step.
  const QSize larger = window->size() + QSize(230, 77);
  window->resize(larger);
  ASSERT_TRUE(SettlesAt(window, larger));
  EXPECT_GT(gLimitedResizes, 0) << "the panel's view heard the person's resize";
  EXPECT_EQ(panel->GetFrame().Width().GetValue(), shown->width());
  const double height = panel->GetFrame().Height().GetValue();
  EXPECT_EQ(std::fmod(height, 50.0), 0.0) << height;
  EXPECT_GE(height, shown->height());
  EXPECT_LT(height - shown->height(), 50.0);

  // Then as small as a person can: the view's limits, not the size it had.
  window->resize(QSize(10, 10));
  ASSERT_TRUE(SettlesAt(window, QSize(10, 10)));
  EXPECT_EQ(shown->minimumSize(), QSize(300, 200));
  EXPECT_EQ(shown->width(), 300);
  EXPECT_EQ(panel->GetFrame().Width().GetValue(), 300.0);
  EXPECT_EQ(panel->GetFrame().Height().GetValue(), 200.0);

  panels->UnregisterPanel(kLimitedRoot);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A wide palette docked in the application window beside a narrower one:
// the side opens as wide as the wide palette is declared, so its controls
// at the right (a toolbar button) are in view without scrolling, and the
// window keeps its size.
TEST_F(QtGeometryTest, APaletteDockedBesideANarrowerOneShowsItsControlsAtTheWindowsSize) {
  constexpr int32 kNarrowRsrc = 9203;
  constexpr int32 kWideRsrc = 9204;
  constexpr WidgetID kNarrowRoot = 0x1C020E;
  constexpr WidgetID kWideRoot = 0x1C020F;
  constexpr WidgetID kWideButton = 0x1C0210;
  const auto declare = [](int32 rsrcID, WidgetID rootID, const PMRect& frame, std::vector<WidgetSpec> children) {
    ViewResource resource;
    resource.plugInID = UITest::kPlugIn;
    resource.rsrcID = rsrcID;
    resource.title = PMString::Verbatim("Palette");
    resource.root = Framed(WidgetKind::kPanel, rootID, frame);
    resource.root.children = std::move(children);
    HostWidgets::RegisterViewResource(resource);
    return InterfacePtr<IControlView>(HostWidgets::CreateViewFromResource(UITest::kPlugIn, rsrcID));
  };
  InterfacePtr<IControlView> narrow = declare(kNarrowRsrc, kNarrowRoot, PMRect(0, 0, 240, 200),
                                              {Framed(WidgetKind::kStaticText, kInvalidWidgetID, PMRect(0, 0, 100, 20), "Links")});
  InterfacePtr<IControlView> wide =
      declare(kWideRsrc, kWideRoot, PMRect(0, 0, 485, 250),
              {Framed(WidgetKind::kEditBox, kInvalidWidgetID, PMRect(0, 0, 278, 20)),
               Framed(WidgetKind::kButton, kWideButton, PMRect(396, 0, 485, 20), "New Job...")});
  ASSERT_TRUE(narrow && wide);

  QPointer<QMainWindow> window = HostUIQt::OpenApplicationWindow(PMString("qzhost"), PMString("test"));
  ASSERT_TRUE(window);
  const QSize windowSize = window->size();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(narrow.get());
  panels->RegisterPanel(wide.get());
  // The narrow one first, laid out at its width; the wide one joins it.
  panels->ShowPanel(kNarrowRoot);
  HostUI::GetBackend()->ProcessEvents();
  QElapsedTimer laidOut;
  laidOut.start();
  while (!(Shown(kNarrowRoot) && !Shown(kNarrowRoot)->visibleRegion().isEmpty()) && laidOut.elapsed() < 3000) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
  }
  ASSERT_NE(Shown(kNarrowRoot), nullptr);
  panels->ShowPanel(kWideRoot);
  HostUI::GetBackend()->ProcessEvents();

  // The button wholly inside the window and not clipped by its dock.
  const auto inView = [&] {
    QWidget* button = Shown(kWideButton);
    if (!button) return false;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QApplication::processEvents();
    const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
    return window->rect().contains(inWindow) && button->visibleRegion() == QRegion(button->rect());
  };
  QElapsedTimer clock;
  clock.start();
  bool shown = false;
  while (!(shown = inView()) && clock.elapsed() < 3000) QApplication::processEvents();
  EXPECT_TRUE(shown) << "the palette's button lies out of view";
  EXPECT_EQ(window->size(), windowSize);
  auto* dock = qobject_cast<QDockWidget*>(Shown(kWideRoot) ? Shown(kWideRoot)->window() : nullptr);
  for (QWidget* up = Shown(kWideRoot); up && !dock; up = up->parentWidget()) dock = qobject_cast<QDockWidget*>(up);
  ASSERT_NE(dock, nullptr);
  EXPECT_FALSE(dock->isFloating());

  panels->UnregisterPanel(kWideRoot);
  panels->UnregisterPanel(kNarrowRoot);
  narrow.reset();
  wide.reset();
  window->close();
  delete window.data();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

}  // namespace qt_geometry_test
