// Every dialog and panel the UI plug-in declares, opened as it first shows on
// the offscreen platform (as scripts/screens pictures it), must be readable
// and reachable by a person: nothing cut, elided, hidden past its parent's
// edge or lying over a sibling, every enabled input reached by Tab (but for
// the reviewed few kept out of it), a form's fields on one edge and buttons
// sized to their words; a finding on the reviewed list of known ones is
// told, not failed (ReadableLists.h). A list filled with rows as its dialog
// fills it shows each row one line tall.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>
#include <map>
#include <set>
#include <string>

#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IDialog.h"
#include "IDialogMgr.h"
#include "IHostApplication.h"
#include "IPanelControlData.h"
#include "IViewListBoxControlData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"
#include "QZUIRemarksIDs.h"
#include "QZUIUtils.h"
#include "QtReadable.h"
#include "readable/ReadableLists.h"
#include "UITestSupport.h"

namespace every_view_readable_qt_test {

class EveryViewReadableQtTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    // The login dialog reads its region list from here as it opens.
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  qzserver::PublishedFileHost regions_;
};

std::set<QWidget*> ShownWindows() {
  std::set<QWidget*> shown;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (top->isVisible()) shown.insert(top);
  return shown;
}

TEST_F(EveryViewReadableQtTest, EachDeclaredViewAsItFirstShows) {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  ASSERT_TRUE(mgr);
  int checked = 0;
  for (const auto& [plugIn, rsrc] : HostWidgets::ListViewResources()) {
    SCOPED_TRACE("view " + std::to_string(rsrc));
    const std::set<QWidget*> before = ShownWindows();
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, plugIn, 0x56494557, rsrc}));
    ASSERT_TRUE(dialog);
    dialog->Open(nullptr, kFalse);
    ASSERT_TRUE(dialog->IsOpen());
    QApplication::processEvents();
    std::string said;
    for (QWidget* window : ShownWindows()) {
      if (before.count(window)) continue;
      said += readable_lists::UnknownFindings(window, "view " + std::to_string(rsrc));
    }
    dialog->Close(kFalse);
    QApplication::processEvents();
    ++checked;
    EXPECT_EQ(said, "") << "view " << rsrc << " of plug-in 0x" << std::hex << plugIn << ":\n" << said;
  }
  EXPECT_GT(checked, 0);
}

// The messages as the road shows them, holding their texts: a long message
// scrolls within the screen instead of losing its last lines past its edge,
// and each box is as wide as its title.
TEST_F(EveryViewReadableQtTest, MessagesHoldingTheirTextsAsTheRoadShowsThem) {
  // Sixty sentences took more than the two thirds of the screen a window
  // first gets; three hundred more than the whole screen.
  std::string sixty, more;
  for (int i = 1; i <= 300; ++i)
    (i <= 60 ? sixty : more) += "Sentence " + std::to_string(i) + " of a long message the server sent about the job. ";
  const struct {
    const char* name;
    int32 rsrcID;
    PMString message;
  } cases[] = {
      {"a message of sixty sentences", kQZUIMessageDialogRsrcID, PMString::Verbatim(sixty)},
      {"a message longer than the screen", kQZUIMessageDialogRsrcID, PMString::Verbatim(sixty + more)},
      {"the system messages", kQZUISystemMessagesDialogRsrcID, PMString::Verbatim("The server is down for upkeep.")},
      {"the cancel check-out prompt", kQZUICancelCheckOutPromptRsrcID,
       PMString::Verbatim("Cancel the check-out of \"Front page\"? Your changes are lost.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string said;
    bool shown = false;
    HostUIUser::Turn turn;
    turn.expectRsrcID = c.rsrcID;
    turn.actions = [&] {
      QApplication::processEvents();
      for (QWidget* window : ShownWindows()) {
        if (!qobject_cast<QDialog*>(window)) continue;
        shown = true;
        said += readable_lists::UnknownFindings(window, c.name);
      }
    };
    turn.end = kCancelButtonWidgetID;
    HostUIUser::QueueTurn(turn);
    QZUIUtils::ShowMessageDialog("", c.message, c.rsrcID);
    EXPECT_TRUE(shown);
    EXPECT_EQ(said, "");
  }
}

// Texts a person reads but does not type in (a remark, a reply, a text's
// preview) are drawn in the normal text colour: read-only, not disabled.
TEST_F(EveryViewReadableQtTest, ReadOnlyTextsAreDrawnInTheNormalTextColour) {
  const struct {
    const char* name;
    int32 rsrcID;
    WidgetID text;
  } cases[] = {
      {"a remark", kQZUIRemarksPanelRsrcID, kQZUIRemarkTextWidgetID},
      {"a reply", kQZUIRemarkReplyNodeRsrcID, kQZUIReplyTextWidgetID},
      {"a text's preview", kQZUIPreviewWidgetRsrcID, kQZUITextPreviewWidgetID},
  };
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  ASSERT_TRUE(mgr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::set<QWidget*> before = ShownWindows();
    InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, kQZUIPluginID, 0x56494557, c.rsrcID}));
    ASSERT_TRUE(dialog);
    dialog->Open(nullptr, kFalse);
    QApplication::processEvents();
    QPlainTextEdit* edit = nullptr;
    for (QWidget* window : ShownWindows())
      if (!before.count(window) && !edit) edit = window->findChild<QPlainTextEdit*>(QString::number(c.text, 16));
    ASSERT_TRUE(edit);
    edit->setPlainText("A remark to read.");
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_NE(edit->palette().currentColorGroup(), QPalette::Disabled);
    // A person's typing does not reach it.
    EXPECT_FALSE(HostUIUser::SetText(c.text, PMString("typed"), dialog->GetDialogPanel()));
    dialog->Close(kFalse);
    QApplication::processEvents();
  }
}

// A text's preview with its counts shown: each count is a whole line of its
// font tall, though declared a pixel shorter.
TEST_F(EveryViewReadableQtTest, ATextPreviewShowsItsCountsWhole) {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  ASSERT_TRUE(mgr);
  const std::set<QWidget*> before = ShownWindows();
  InterfacePtr<IDialog> dialog(mgr->CreateNewDialog(RsrcSpec{0, kQZUIPluginID, 0x56494557, kQZUIPreviewWidgetRsrcID}));
  ASSERT_TRUE(dialog);
  dialog->Open(nullptr, kFalse);
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(panel);
  IControlView* text = panel->FindWidget(kQZUITextPreviewPanelWidgetID);
  ASSERT_TRUE(text);
  // As a text job's preview shows: its text in place of the picture.
  panel->FindWidget(kQZUIPreviewImageWidgetID)->Hide();
  text->Show(kTrue);
  for (WidgetID id : {kQZUITextPreviewCharactersWidgetID, kQZUITextPreviewWordsWidgetID}) {
    InterfacePtr<ITextControlData> count(panel->FindWidget(id), IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(count);
    count->SetString(PMString::Verbatim("1234"), kTrue, kTrue);
  }
  QApplication::processEvents();
  std::string said;
  for (QWidget* window : ShownWindows())
    if (!before.count(window))
      said += readable_lists::UnknownFindings(window, "a text's preview with its counts");
  EXPECT_EQ(said, "");
  dialog->Close(kFalse);
  QApplication::processEvents();
}

// The manage-versions list with its versions, each row made as the dialog
// makes it (a row resource of one line of cells, without a frame of its
// own): every row is one line tall, stacked from the list's top, and its
// number, name, date, author and working file read whole, apart from each
// other and inside the list.
TEST_F(EveryViewReadableQtTest, TheVersionsListShowsEachVersionOnOneLine) {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  ASSERT_TRUE(mgr);
  const std::set<QWidget*> before = ShownWindows();
  InterfacePtr<IDialog> dialog(
      mgr->CreateNewDialog(RsrcSpec{0, kQZUIPluginID, 0x56494557, kQZUIManageVersionsDialogRsrcID}));
  ASSERT_TRUE(dialog);
  dialog->Open(nullptr, kFalse);
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(panel);
  IControlView* listView = panel->FindWidget(kQZUIVersionsListBoxWidgetID);
  InterfacePtr<IViewListBoxControlData> list(listView, IID_IVIEWLISTBOXCONTROLDATA);
  ASSERT_TRUE(list);
  const struct {
    const char *number, *name, *date, *author, *file;
  } versions[] = {{"3", "Homepage Banner", "Wednesday, September 30, 2026 12:26:00", "Carol Diaz",
                   "homepage banner final.psd"},
                  {"2", "Homepage Banner", "Friday, January 2, 2026 09:15:00", "Carol Diaz", "homepage banner.psd"},
                  {"1", "Homepage Banner (first draft)", "Thursday, January 1, 2026 08:00:00", "Erin Editor",
                   "banner.psd"}};
  for (const auto& v : versions) {
    InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIVersionRowRsrcID));
    ASSERT_TRUE(row);
    InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
    ASSERT_TRUE(cells);
    const std::pair<WidgetID, const char*> texts[] = {{kQZUIVersionNumberWidgetID, v.number},
                                                      {kQZUIVersionNameWidgetID, v.name},
                                                      {kQZUIVersionLastModifiedWidgetID, v.date},
                                                      {kQZUIVersionCreatedByWidgetID, v.author},
                                                      {kQZUIVersionWorkingFileWidgetID, v.file}};
    for (const auto& [id, text] : texts) {
      InterfacePtr<ITextControlData> data(cells->FindWidget(id), IID_ITEXTCONTROLDATA);
      ASSERT_TRUE(data);
      data->SetString(PMString::Verbatim(text), kFalse, kFalse);
    }
    list->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
  }
  listView->Invalidate();
  QApplication::processEvents();
  std::string said;
  QWidget* shownList = nullptr;
  for (QWidget* window : ShownWindows()) {
    if (before.count(window)) continue;
    said += readable_lists::UnknownFindings(window, "the versions list with its versions");
    if (!shownList) shownList = window->findChild<QWidget*>(QString::number(kQZUIVersionsListBoxWidgetID, 16));
  }
  EXPECT_EQ(said, "");
  ASSERT_TRUE(shownList);
  int rows = 0, below = 0;
  for (QLabel* number : shownList->findChildren<QLabel*>(QString::number(kQZUIVersionNumberWidgetID, 16))) {
    QWidget* row = number->parentWidget();
    ++rows;
    const QRect inList(row->mapTo(shownList, QPoint(0, 0)), row->size());
    EXPECT_LE(row->height(), 2 * number->fontMetrics().height())
        << "the row of version " << number->text().toStdString() << " is " << row->height() << " px tall";
    EXPECT_GE(inList.top(), below) << "rows stacked in order from the top";
    EXPECT_LE(inList.top(), below + 4) << "no gap above the row of version " << number->text().toStdString();
    below = inList.bottom() + 1;
    EXPECT_EQ(row->visibleRegion(), QRegion(row->rect())) << "version " << number->text().toStdString();
  }
  EXPECT_EQ(rows, 3);
  dialog->Close(kFalse);
  QApplication::processEvents();
}

// A version's name far longer than its cell: the cell, one line high, shows
// it shortened with an ellipsis, and the check names the cell cut by the
// name the dialog gave it, not by the shortened text, which always fits.
TEST_F(EveryViewReadableQtTest, ANameShortenedInItsCellIsNamedCutByTheWholeName) {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  ASSERT_TRUE(mgr);
  const std::set<QWidget*> before = ShownWindows();
  InterfacePtr<IDialog> dialog(
      mgr->CreateNewDialog(RsrcSpec{0, kQZUIPluginID, 0x56494557, kQZUIManageVersionsDialogRsrcID}));
  ASSERT_TRUE(dialog);
  dialog->Open(nullptr, kFalse);
  InterfacePtr<IPanelControlData> panel(dialog->GetDialogPanel(), IID_IPANELCONTROLDATA);
  ASSERT_TRUE(panel);
  IControlView* listView = panel->FindWidget(kQZUIVersionsListBoxWidgetID);
  InterfacePtr<IViewListBoxControlData> list(listView, IID_IVIEWLISTBOXCONTROLDATA);
  ASSERT_TRUE(list);
  const std::string name =
      "Homepage banner for the spring campaign, the first draft with the harbour photographs and their captions";
  InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIVersionRowRsrcID));
  ASSERT_TRUE(row);
  InterfacePtr<IPanelControlData> cells(row, IID_IPANELCONTROLDATA);
  ASSERT_TRUE(cells);
  InterfacePtr<ITextControlData> data(cells->FindWidget(kQZUIVersionNameWidgetID), IID_ITEXTCONTROLDATA);
  ASSERT_TRUE(data);
  data->SetString(PMString::Verbatim(name), kFalse, kFalse);
  list->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
  listView->Invalidate();
  QApplication::processEvents();
  const std::string id = QString::number(kQZUIVersionNameWidgetID, 16).toStdString();
  bool shortened = false;
  std::string named;
  for (QWidget* window : ShownWindows()) {
    if (before.count(window)) continue;
    for (QLabel* cell : window->findChildren<QLabel*>(QString::fromStdString(id)))
      shortened = shortened || cell->text().endsWith(QChar(0x2026));
    for (const HostUIQt::ReadableProblem& problem : HostUIQt::CheckReadable(window, readable_lists::OutOfTab()))
      if (problem.id == id) named += problem.Describe() + "\n";
  }
  EXPECT_TRUE(shortened) << "the cell shows the name shortened";
  EXPECT_NE(named.find("\"" + name.substr(0, 57) + "...\": text is cut"), std::string::npos) << named;
  dialog->Close(kFalse);
  QApplication::processEvents();
}

}  // namespace every_view_readable_qt_test
