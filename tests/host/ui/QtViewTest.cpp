// What only real widgets show: a message dialog's screenshot (a PNG of the
// dialog's size with its text drawn, read back with file(1)), texts on
// plain-text labels, and tree rows made only as the view asks for them.
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QPlainTextEdit>
#include <QGroupBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "ComponentModel.h"
#include "HostSession.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "WidgetIDs.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "QtForms.h"
#include "InterfacePtr.h"
#include "UITestPlugIn.h"
#include "TestSupport.h"

namespace {

using namespace UITest;

// One folder per test process: CTest runs the cases of this file side by
// side, and a shared folder let one case read another's files.
std::string TempDir() {
  static const qztest::TempDir dir;
  return dir.str();
}

template <class T>
T* Shown(WidgetID widgetID) {
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->objectName() == QString::number(widgetID, 16) && widget->isVisible())
      if (auto* typed = qobject_cast<T*>(widget)) return typed;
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

// Pixels clearly darker than the background: text.
int DarkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  return dark;
}

class QtViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeclareResources();
    HostUIUser::Reset();
  }
  void TearDown() override { HostUIUser::Reset(); }
  static InterfacePtr<IDialog> NewDialog(int32 rsrcID) {
    InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
    return InterfacePtr<IDialog>(mgr->CreateNewDialog(RsrcSpec{0, kPlugIn, 0x56494557, rsrcID}));
  }
  // Opens the message dialog with `text`, writes its screenshot and
  // returns the dialog window's size.
  static QSize ShowMessage(const PMString& text, const std::string& png) {
    QSize size;
    InterfacePtr<IDialog> dialog = NewDialog(kMessageRsrc);
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData>(panel->FindWidget(kMessageText), IID_ITEXTCONTROLDATA)->SetString(text);
    HostUIUser::QueueTurn({kMessageRsrc, [&] {
      QLabel* label = Shown<QLabel>(kMessageText);
      ASSERT_NE(label, nullptr);
      size = label->window()->size();
      EXPECT_TRUE(HostUIUser::Screenshot(png));
    }});
    dialog->Open();
    return size;
  }
  ScopedHostSession session_;
};

TEST_F(QtViewTest, TheBackEndIsQtOnTheOffscreenPlatform) {
  ASSERT_NE(HostUI::GetBackend(), nullptr);
  EXPECT_STREQ(HostUI::GetBackend()->GetName(), "Qt Widgets");
  InterfacePtr<IDialog> dialog = NewDialog(kMessageRsrc);
  dialog->Open();  // no turn: nobody to ask offscreen
  EXPECT_EQ(QGuiApplication::platformName(), "offscreen");
  EXPECT_EQ(dialog->GetResult(), IDialog::kClosedCancelled);
  EXPECT_FALSE(HostUIUser::GetRecord()[0].answered);
}

TEST_F(QtViewTest, AMessageDialogsScreenshotIsAPNGOfItsSizeWithItsTextDrawn) {
  const std::string withText = TempDir() + "/message.png";
  const std::string empty = TempDir() + "/message-empty.png";
  const QSize size = ShowMessage(PMString::Verbatim("The job \"Spring cover\" is checked out by Ines Costa."), withText);
  const QSize emptySize = ShowMessage(PMString::Verbatim(""), empty);
  ASSERT_TRUE(size.isValid());

  QImage image(QString::fromStdString(withText), "PNG");
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.size(), size) << "the dialog's window, not the screen";
  QImage blank(QString::fromStdString(empty), "PNG");
  ASSERT_FALSE(blank.isNull());
  EXPECT_EQ(blank.size(), emptySize);
  // The OK button is drawn in both; the message only in the first.
  EXPECT_GT(DarkPixels(image), DarkPixels(blank) + 100);

  const std::string info = RunCommand("file -b '" + withText + "'");
  const std::string expected =
      "PNG image data, " + std::to_string(size.width()) + " x " + std::to_string(size.height());
  EXPECT_EQ(info.rfind(expected, 0), 0u) << info;
}

TEST_F(QtViewTest, TextsFromAServerAreShownAsPlainTextNeverAsMarkup) {
  const PMString server = PMString::Verbatim("<b>Draft</b> &amp; <a href='x'>proof</a> 0x1aa100kOKKey");
  HostStrings::AddTranslation("0x1aa100kOKKey", "OK");
  InterfacePtr<IDialog> dialog = NewDialog(kDialogRsrc);
  HostUIUser::QueueTurn({kDialogRsrc, [&] {
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData>(panel->FindWidget(kHint), IID_ITEXTCONTROLDATA)->SetString(server);
    InterfacePtr<ITextControlData>(panel->FindWidget(kName), IID_ITEXTCONTROLDATA)->SetString(server);
    panel->FindWidget(kHint)->Show();
    QLabel* label = Shown<QLabel>(kHint);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text().toStdString(), server.GetUTF8String());
    // "&" on a button is no mnemonic: it is drawn as it is ("&&" to Qt);
    // the button's access key is a letter of its words the host gives it.
    InterfacePtr<ITextControlData>(panel->FindWidget(kRefresh), IID_ITEXTCONTROLDATA)
        ->SetString(PMString::Verbatim("Save & Close"));
    QPushButton* button = Shown<QPushButton>(kRefresh);
    ASSERT_NE(button, nullptr);
    EXPECT_NE(button->text().indexOf("&&"), -1) << button->text().toStdString();
    EXPECT_EQ(HostUIQt::WithoutAccessMark(button->text()).toStdString(), "Save & Close");
    QLineEdit* edit = Shown<QLineEdit>(kName);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text().toStdString(), server.GetUTF8String()) << "the model's text reaches the widget";
    // And a person's typing reaches the model, not as a key.
    HostUIUser::SetText(kName, "0x1aa100kOKKey");
    InterfacePtr<ITextControlData> name(panel->FindWidget(kName), IID_ITEXTCONTROLDATA);
    EXPECT_EQ(name->GetShownString(), PMString("0x1aa100kOKKey"));
  }, kCancelButtonWidgetID});
  dialog->Open();
}

// A person who closes the dialog's window (the title bar's close, or the
// Escape key) cancels it: nothing is applied.
TEST_F(QtViewTest, ClosingTheDialogsWindowCancelsIt) {
  for (const bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "the window closed");
    Log().clear();
    InterfacePtr<IDialog> dialog = NewDialog(kDialogRsrc);
    HostUIUser::QueueTurn({kDialogRsrc, [&] {
      HostUIUser::SetText(kName, "typed");
      QLineEdit* edit = Shown<QLineEdit>(kName);
      ASSERT_NE(edit, nullptr);
      auto* window = qobject_cast<QDialog*>(edit->window());
      ASSERT_NE(window, nullptr);
      if (escape) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(window, &press);
      } else {
        window->close();
      }
    }, kInvalidWidgetID});
    dialog->Open();
    EXPECT_FALSE(dialog->IsOpen());
    EXPECT_EQ(dialog->GetResult(), IDialog::kClosedCancelled);
    for (const std::string& step : Log()) EXPECT_EQ(step.rfind("apply", 0), std::string::npos) << step;
    EXPECT_NE(std::find(Log().begin(), Log().end(), "cancel"), Log().end());
  }
}

// The selection set by code replaces what the view showed: rows the model
// dropped leave the view too.
TEST_F(QtViewTest, ASelectionSetByCodeReplacesTheOneShown) {
  SetTreeShape(20, 0);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kTreePanel);
  HostUI::GetBackend()->ProcessEvents();
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  QTreeView* view = Shown<QTreeView>(kTree);
  ASSERT_NE(view, nullptr);
  InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
  const auto shown = [&] {
    std::vector<int> rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows()) rows.push_back(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
  };
  // A person's choice first, then code's.
  view->selectionModel()->select(view->model()->index(7, 0),
                                 QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  selection->Select(Node(3));
  EXPECT_EQ(shown(), (std::vector<int>{3, 7}));
  selection->Deselect(Node(7));
  EXPECT_EQ(shown(), std::vector<int>{3});
  selection->DeselectAll();
  selection->Select(Node(12));
  EXPECT_EQ(shown(), std::vector<int>{12});
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{Node(12)}));
  selection->DeselectAll();
  EXPECT_TRUE(shown().empty());

  selection.reset();
  children.reset();
  panels->UnregisterPanel(kTreePanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The screens palettes may lie on are Qt's, and raising a shown palette
// reaches its window.
TEST_F(QtViewTest, PalettesLieOnQtsScreensAndARaisedOneComesUp) {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->SetScreenAreas({PMRect(0, 0, 10, 10)});
  // Asked first: the back end makes its application when it is first asked.
  const std::vector<PMRect> answered = panels->GetScreenAreas();
  std::vector<PMRect> qtScreens;
  for (QScreen* screen : QGuiApplication::screens()) {
    const QRect area = screen->availableGeometry();
    qtScreens.emplace_back(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
  }
  ASSERT_FALSE(qtScreens.empty());
  EXPECT_EQ(answered, qtScreens) << "the back end's screens come first";

  SetTreeShape(3, 0);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kTreePanel);
  panels->BringPaletteToFront(kTreePanel);
  HostUI::GetBackend()->ProcessEvents();
  EXPECT_EQ(panels->GetFrontPalette(), int32(kTreePanel));
  QTreeView* view = Shown<QTreeView>(kTree);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->window()->isVisible());

  panels->UnregisterPanel(kTreePanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QtViewTest, APalettesMenuButtonShowsWhileItsPanelHasAMenuAndPopsThatMenuUp) {
  SetTreeShape(3, 0);
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  panels->ShowPanel(kTreePanel);
  HostUI::GetBackend()->ProcessEvents();
  const QString name = QString("palette-menu-%1").arg(int32(kTreePanel), 0, 16);
  const auto button = [&]() -> QToolButton* {
    for (QWidget* widget : QApplication::allWidgets())
      if (widget->objectName() == name) return qobject_cast<QToolButton*>(widget);
    return nullptr;
  };
  ASSERT_NE(button(), nullptr);
  EXPECT_FALSE(button()->isVisible()) << "no menu, no button";

  panels->SetPanelMenuPath(kTreePanel, PMString("Main:Tree"));
  HostUI::GetBackend()->ProcessEvents();
  ASSERT_TRUE(button()->isVisible());
  HostUIUser::QueueMenuChoice(PMString());
  button()->click();
  const std::vector<HostUIUser::PoppedMenu> popped = HostUIUser::GetPoppedMenus();
  ASSERT_EQ(popped.size(), 1u) << "a click pops the panel's menu up";
  EXPECT_EQ(popped[0].path, PMString("Main:Tree"));
  EXPECT_EQ(popped[0].kind, int32(IPanelMgr::kPanelMenuKind));

  panels->UnregisterPanel(kTreePanel);
  panel.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(QtViewTest, TreeCellsAreAskedForOnlyAsRowsAreDrawn) {
  SetTreeShape(100000, 3);
  const int bossesBefore = HostDiagnostics::LiveBossCount();
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(kPlugIn, kTreePanelRsrc));
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->RegisterPanel(panel.get());
  CellTextCalls() = 0;
  panels->ShowPanel(kTreePanel);
  HostUI::GetBackend()->ProcessEvents();
  InterfacePtr<IPanelControlData> children(panel.get(), IID_IPANELCONTROLDATA);
  IControlView* tree = children->FindWidget(kTree);
  EXPECT_GT(HostUI::GetBackend()->CountPaints(tree), 0);
  QTreeView* view = Shown<QTreeView>(kTree);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->model()->rowCount(), 100000);
  EXPECT_GT(CellTextCalls(), 0);
  EXPECT_LT(CellTextCalls(), 2000) << "only the rows on screen are drawn and asked for their texts";

  // The widget model's selection shows in Qt, and Qt's in the model.
  InterfacePtr<ITreeViewController> selection(tree, IID_ITREEVIEWCONTROLLER);
  selection->Select(Node(99999, 2));
  ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
  EXPECT_EQ(view->selectionModel()->selectedRows()[0].data().toString(), "job99999.2");
  view->selectionModel()->select(view->model()->index(7, 0), QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
  EXPECT_EQ(selection->GetSelectedItems(), (std::vector<NodeID>{Node(7)}));

  // The Qt model holds the tree's boss; both go with the panel and its palette.
  selection.reset();
  children.reset();
  panels->UnregisterPanel(kTreePanel);
  panel.reset();
  // Widgets go with deleteLater; an event loop would delete them, here we do.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), bossesBefore);
  EXPECT_EQ(Shown<QTreeView>(kTree), nullptr);
}

// A server's address beside its label is one line a person reads whole: the
// dialog gives it the room it needs instead of breaking it after "http://"
// and cutting the rest off.
TEST_F(QtViewTest, AnAddressBesideItsLabelIsShownOnOneLineWhole) {
  for (const char* address : {"http://127.0.0.1:58935", "https://quzara.example-publisher.test/press"}) {
    InterfacePtr<IDialog> dialog = NewDialog(kFieldsRsrc);
    HostUIUser::QueueTurn({kFieldsRsrc, [&] {
      // Shown, the dialog learns the server and shows its row.
      InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
      InterfacePtr<ITextControlData>(panel->FindWidget(kAddress), IID_ITEXTCONTROLDATA)
          ->SetString(PMString::Verbatim(address));
      panel->FindWidget(kAddressRow)->Show();
      QLabel* label = Shown<QLabel>(kAddress);
      ASSERT_NE(label, nullptr);
      QApplication::processEvents();
      const QFontMetrics metrics(label->font());
      EXPECT_GE(label->width(), metrics.horizontalAdvance(QString(address))) << address << " is cut";
      EXPECT_LT(label->height(), 2 * metrics.lineSpacing()) << address << " wraps";
      EXPECT_GE(label->height(), metrics.height()) << address;
    }});
    dialog->Open();
  }
}


// A group box frames its parts under its title, the text the model gives
// it. A text a person reads (the model disables it) with nothing in it
// shows as its disabled box, not as a blank strip of the window; filled, it
// is text on the page, read-only and not greyed.
constexpr PluginID kGroupPlugIn = 0x7E0B70;
constexpr int32 kGroupRsrc = 9370;
constexpr ClassID kGroupDialogBoss{0x7E0B71};
constexpr WidgetID kGroup = 0x1B5B71;
constexpr WidgetID kGroupLabel = 0x1B5B72;
constexpr WidgetID kGroupRead = 0x1B5B73;

const bool gGroupBoss = [] {
  ComponentRegistry::RegisterBossTable(
      "QtViewTestGroup",
      {{kGroupDialogBoss,
        "kGroupDialogBoss",
        {{IID_ICONTROLVIEW, kControlViewImpl}, {IID_ISUBJECT, kSubjectImpl},
         {IID_IPANELCONTROLDATA, kPanelControlDataImpl}}}});
  return true;
}();

TEST_F(QtViewTest, AGroupBoxFramesItsPartsUnderItsTitleAndAnEmptyReadTextShowsAsItsBox) {
  ViewResource resource;
  resource.plugInID = kGroupPlugIn;
  resource.rsrcID = kGroupRsrc;
  resource.title = PMString::Verbatim("Grouped");
  resource.root = HostWidgets::Widget(WidgetKind::kPanel, 0x1B5B70);
  resource.root.boss = kGroupDialogBoss;
  WidgetSpec group = HostWidgets::Widget(WidgetKind::kGroupBox, kGroup);
  group.text = PMString::Verbatim("Harbour & Sea");
  group.children.push_back(HostWidgets::Widget(WidgetKind::kStaticText, kGroupLabel, "Inside"));
  WidgetSpec read = HostWidgets::Widget(WidgetKind::kMultiLineEdit, kGroupRead);
  read.frame = PMRect(0, 0, 200, 60);
  read.enabled = kFalse;
  group.children.push_back(read);
  resource.root.children = {group, HostWidgets::Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel")};
  HostWidgets::RegisterViewResource(resource);

  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, kGroupPlugIn, 0x56494557, kGroupRsrc}));
  ASSERT_TRUE(dialog);
  bool ran = false;
  HostUIUser::QueueTurn({kGroupRsrc, [&] {
    ran = true;
    QApplication::processEvents();
    auto* box = Shown<QGroupBox>(kGroup);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title().toStdString(), "Harbour && Sea") << "a title's & is shown, not a mnemonic";
    QLabel* label = Shown<QLabel>(kGroupLabel);
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(box->isAncestorOf(label));
    EXPECT_TRUE(box->contentsRect().contains(label->geometry())) << "inside the frame, under its title";
    auto* edit = Shown<QPlainTextEdit>(kGroupRead);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isEnabled()) << "empty: its disabled box";
    EXPECT_NE(edit->frameShape(), QFrame::NoFrame);
    InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
    InterfacePtr<ITextControlData>(panel->FindWidget(kGroupRead), IID_ITEXTCONTROLDATA)
        ->SetString(PMString::Verbatim("A remark to read."));
    QApplication::processEvents();
    EXPECT_TRUE(edit->isEnabled()) << "filled: text to read";
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->frameShape(), QFrame::NoFrame);
  }});
  dialog->Open();
  EXPECT_TRUE(ran);
  EXPECT_NE(HostWidgets::Dump(dialog->GetDialogPanel()).find("GroupBox \"Harbour & Sea\""), std::string::npos)
      << HostWidgets::Dump(dialog->GetDialogPanel());
}

}  // namespace
