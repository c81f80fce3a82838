// Roads through the host's real window that a person walks just off the
// usual ones: what stays on show after the session ends, a job listed twice
// whose note is kept, and the copy-without-link shortcut pressed on the
// keyboard.
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolTip>

#include <functional>

#include "HostLayout.h"
#include "HostSelection.h"
#include "IPageList.h"
#include "QZDetailPaneIDs.h"
#include "QZUIRemarksIDs.h"
#include "QZUIPaletteIDs.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class WalkRoads6Test : public RealWindowRoadTest {
 protected:
  static constexpr int kBreadcrumbWidgetID = qzpalette::kBreadcrumbWidgetID;

  // The job's row clicked (and Show Job Details chosen from its menu when
  // the pane is hidden): the detail pane shows the job.
  void ShowTheJobsDetails(const char* name) {
    ASSERT_TRUE(ClickRow(RowStarting(name)));
    ASSERT_TRUE(RunUntil([this, name] { return ShownText(kBreadcrumbWidgetID).find(name) != std::string::npos; }, 5000))
        << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\"";
    if (!Shown(kQZUIDetailPaneWidgetID, PanelDock())) {
      ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Show Job Details", {}, name));
    }
    ASSERT_TRUE(RunUntil([this] { return Shown(kQZUIDetailPaneWidgetID, PanelDock()) && Pending().empty(); }))
        << "the detail pane shows; waiting for " << Pending();
  }
  // The pane's sections opened by their captions' toggles (all of them
  // unless told).
  void OpenTheSections(std::vector<int> toggles = {kQZUIExpandPreviewsWidgetID, kQZUIExpandMetaDataWidgetID,
                                                   kQZUIExpandNotesWidgetID}) {
    for (int toggle : toggles)
      if (QWidget* expand = Shown(toggle, PanelDock()); expand && expand->isEnabled()) {
        ASSERT_TRUE(Click(expand));
      }
    ASSERT_TRUE(RunUntil([] { return Pending().empty(); }));
  }
  // Every text the panel's dock shows a person: its labels, boxes and the
  // tree's rows.
  std::vector<std::string> TextsOnShow(QWidget* dock) const {
    std::vector<std::string> texts;
    if (!dock) return texts;
    for (QLabel* label : dock->findChildren<QLabel*>())
      if (label->isVisible() && !label->text().isEmpty()) texts.push_back(label->text().toStdString());
    for (QLineEdit* box : dock->findChildren<QLineEdit*>())
      if (box->isVisible() && !box->text().isEmpty()) texts.push_back(box->text().toStdString());
    for (QPlainTextEdit* box : dock->findChildren<QPlainTextEdit*>())
      if (box->isVisible() && !box->toPlainText().isEmpty()) texts.push_back(box->toPlainText().toStdString());
    for (QTreeView* tree : dock->findChildren<QTreeView*>())
      if (tree->isVisible() && tree->model())
        for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
          texts.push_back(index.data().toString().toStdString());
    return texts;
  }
  // The texts on show that name the job, by its name or its ID.
  std::vector<std::string> NamingTheJob(QWidget* dock, const std::string& name, const std::string& id) const {
    std::vector<std::string> naming;
    for (const std::string& text : TextsOnShow(dock))
      if (text.find(name) != std::string::npos || text == id) naming.push_back(text);
    return naming;
  }
  std::vector<std::string> SelectedRows() const {
    std::vector<std::string> rows;
    for (const QModelIndex& index : Tree()->selectionModel()->selectedRows())
      rows.push_back(index.data().toString().toStdString());
    return rows;
  }
  // The tooltip the widget shows when the mouse rests on it: the toolkit's
  // own question to it, as its hover timer asks.
  static QString TipOf(QWidget* widget) {
    const QPoint centre = widget->rect().center();
    QHelpEvent help(QEvent::ToolTip, centre, widget->mapToGlobal(centre));
    QApplication::sendEvent(widget, &help);
    return QToolTip::isVisible() ? QToolTip::text() : QString();
  }
  // The question in front, answered with the button `button`.
  Step Answer(const char* title, int button) {
    return Step{std::string("the question \"") + title + "\"",
                [title] {
                  QDialog* dialog = FrontDialogWith(kQZUIMessageTextWidgetID);
                  return dialog && dialog->windowTitle() == title;
                },
                [this, button] {
                  QDialog* dialog = FrontDialogWith(kQZUIMessageTextWidgetID);
                  Shot("question");
                  EXPECT_TRUE(Click(Shown(button, dialog)));
                }};
  }
};

// After the session ends, by Log Out or by a server that stopped answering,
// nothing of its jobs stays on show in the jobs panel: its tree is empty,
// its detail pane names no job, and the panel's Refresh, which needs a
// session, is greyed with a tooltip saying so.
TEST_F(WalkRoads6Test, NothingOfTheLastSessionsJobsStaysOnShowOnceItEnds) {
  struct Road {
    const char* name;
    bool serverStops;
  } const roads[] = {{"log-out", false}, {"server-stopped", true}};
  ASSERT_NO_FATAL_FAILURE(StartHost());
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    TallPanel();
    ASSERT_NO_FATAL_FAILURE(ShowTheJobsDetails(kJobName));
    ASSERT_NO_FATAL_FAILURE(OpenTheSections());
    ASSERT_FALSE(NamingTheJob(PanelDock(), kJobName, kJobID).empty()) << "the pane shows the job";
    QWidget* refresh = Shown(kRefreshButtonWidgetID, PanelDock());
    ASSERT_TRUE(refresh && refresh->isEnabled());
    Shot(std::string(road.name) + "-1-logged-in");
    if (road.serverStops) {
      // The server goes away; the person's next step to it finds the
      // session gone.
      server_->Stop();
      Chain({{"the message that the server is out of reach", [] { return !ShownWindows<QMessageBox>().empty() || !Dialogs().empty(); },
              [this, road] {
                Shot(std::string(road.name) + "-2-told");
                std::vector<QDialog*> open = ShownWindows<QDialog>();
                ASSERT_FALSE(open.empty());
                QWidget* ok = Shown(kOKButtonWidgetID, open.front());
                if (ok) {
                  EXPECT_TRUE(Click(ok));
                } else {
                  EXPECT_TRUE(Key(Qt::Key_Return));
                }
              }}});
      ASSERT_TRUE(RefreshThePanel());
      ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); }))
          << "the session is lost; waiting for " << Pending();
    } else {
      ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
      ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
    }
    // The line above the tree says to log in, where it counted the jobs.
    const auto cleared = [this] {
      return RowTexts().empty() && NamingTheJob(PanelDock(), kJobName, kJobID).empty() &&
             ShownText(qzpalette::kJobsCountWidgetID).find("Log in") == 0;
    };
    const bool gone = RunUntil(cleared, 5000);
    Shot(std::string(road.name) + "-3-ended");
    EXPECT_TRUE(gone) << "still on show: " << ::testing::PrintToString(NamingTheJob(PanelDock(), kJobName, kJobID))
                      << "; rows " << ::testing::PrintToString(RowTexts()) << "; the line reads \""
                      << ShownText(qzpalette::kJobsCountWidgetID) << "\"";
    // Nothing in the pane offers to edit the job that went.
    for (int edit : {qzdetail::kEditMetaDataWidgetID, qzdetail::kEditNameWidgetID})
      EXPECT_EQ(Shown(edit, PanelDock()), nullptr) << std::hex << edit << " still offered";
    refresh = Shown(kRefreshButtonWidgetID, PanelDock());
    ASSERT_TRUE(refresh) << "the Refresh button stays in its place";
    EXPECT_TRUE(RunUntil([refresh] { return !refresh->isEnabled(); }, 5000)) << "Refresh needs a session";
    const QString tip = TipOf(refresh);
    EXPECT_TRUE(tip.contains("log in", Qt::CaseInsensitive)) << "its tooltip says why: \"" << tip.toStdString() << "\"";
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// On the city desk the editor's layout is listed twice: at the top of her
// jobs and inside the desk's folder, which stays closed. A note typed on
// the top row and kept when the person clicks another row (Keep Writing)
// leaves the row she chose selected, in view, the pane on its job and the
// note in its box; the closed folder's hidden listing is not chosen.
TEST_F(WalkRoads6Test, ANoteKeptOnAJobListedTwiceKeepsTheRowThePersonChose) {
  constexpr const char* kCityTenant = "Tenant A";
  constexpr const char* kCityTenantID = "11";
  constexpr const char* kCityJob = "City Spread";
  const std::string kNote = "Bridge photo comes Friday";
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn(kCityTenant, kCityTenantID));
  ASSERT_TRUE(RunUntil([this] { return RowStarting(kCityJob).isValid() && Pending().empty(); }))
      << ::testing::PrintToString(RowTexts());
  TallPanel();
  const QModelIndex top = RowStarting(kCityJob);
  ASSERT_FALSE(top.parent().isValid()) << "the first listing is at the top of the tree";
  ASSERT_NO_FATAL_FAILURE(ShowTheJobsDetails(kCityJob));
  ASSERT_NO_FATAL_FAILURE(OpenTheSections({kQZUIExpandNotesWidgetID}));
  auto* box = qobject_cast<QPlainTextEdit*>(Shown(kQZUINoteEditWidgetID, PanelDock()));
  ASSERT_TRUE(box);
  ASSERT_TRUE(Click(box));
  ASSERT_TRUE(RunUntil([box] { return box->hasFocus(); }, kKeyboardMs)) << "a click gives the note box the keyboard";
  ASSERT_TRUE(Type(QString::fromStdString(kNote)));
  // Another top row: the first that is not the layout's.
  QModelIndex other;
  for (int n = 0; n < Tree()->model()->rowCount() && !other.isValid(); ++n) {
    const QModelIndex row = Tree()->model()->index(n, 0);
    if (!row.data().toString().startsWith(kCityJob)) other = row;
  }
  ASSERT_TRUE(other.isValid()) << ::testing::PrintToString(RowTexts());
  const auto onTheTopRow = [this] {
    const QModelIndexList rows = Tree()->selectionModel()->selectedRows();
    return rows.size() == 1 && rows[0].data().toString().startsWith(kCityJob) && !rows[0].parent().isValid();
  };
  // The ways a person leaves the note: another row clicked, and a command
  // of the row's menu that asks first.
  struct Leave {
    const char* name;
    const char* question;
    std::function<void()> act;
  } const leaves[] = {
      {"another row clicked", "Note", [&] { ASSERT_TRUE(ClickRow(other)); }},
      {"Edit Job... from the row's menu", "Note", [&] { ChooseFromRowMenu("Edit Job...", {}, kCityJob); }},
      {"the panel's Refresh", "Refresh", [&] { ASSERT_TRUE(RefreshThePanel()); }},
  };
  for (const Leave& leave : leaves) {
    SCOPED_TRACE(leave.name);
    Chain({Answer(leave.question, kCancelButtonWidgetID)});
    ASSERT_NO_FATAL_FAILURE(leave.act());
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
    const bool kept = RunUntil(onTheTopRow, 5000);
    Shot(std::string("note-kept-") + leave.name);
    EXPECT_TRUE(kept) << "the row chosen stays selected: " << ::testing::PrintToString(SelectedRows());
    EXPECT_NE(ShownText(kBreadcrumbWidgetID).find(kCityJob), std::string::npos)
        << "the pane stays on the note's job: \"" << ShownText(kBreadcrumbWidgetID) << "\"";
    EXPECT_EQ(box->toPlainText().toStdString(), kNote) << "the note stays";
  }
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
TEST_F(WalkRoads6Test, CopyWithoutLinksKeysArePressableAndCopyTheFrameUnlinked) {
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

// The remarks panel opened by the Remarks Tool in a lower window, whose
// column leaves the panel less than it needs for its remark, its replies
// and the box below them together. A new remark opens with its first words
// (its author) in view and the box that has the keyboard showing at least
// its first line. The remark saved and pressed on again with the tool,
// after the person scrolled the panel down to Save, shows from its heading
// ("Remark 1 of 1"): the box, greyed until Reply, takes no keyboard, and
// the panel was left scrolled where the last remark was.
class LowColumnRemarkRoadTest : public WalkRoads6Test {
 protected:
  LowColumnRemarkRoadTest() { startSize_ = QSize(1500, 860); }
  // The part of the widget inside each widget around it up to its window.
  static QRect ShownPart(QWidget* widget) {
    QWidget* top = widget->window();
    QRect shown(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (QWidget* outer = widget->parentWidget(); outer && outer != top; outer = outer->parentWidget())
      shown &= QRect(outer->mapTo(top, QPoint(0, 0)), outer->size());
    return shown;
  }
};

TEST_F(LowColumnRemarkRoadTest, TheRemarksPanelOpensAtItsHeadingInALowColumn) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  CheckIn("0-checked-in", false, QString());
  ChooseFromRowMenu("Open Read-Only", {{"the notice that the job opens read-only",
                                        [] { return ReadOnlyNotice() != nullptr; },
                                        [] { ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, ReadOnlyNotice()))); }}});
  ASSERT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "the copy opens; waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  ASSERT_TRUE(ChooseTool("Remarks Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(30, 400))));
  ASSERT_TRUE(RunUntil([this] { return RemarksDock() && RemarksDock()->isVisible(); }, 10000)) << "the remarks panel shows";
  auto* entry = qobject_cast<QPlainTextEdit*>(Shown(kQZUIRemarkEntryWidgetID, RemarksDock()));
  ASSERT_TRUE(entry);
  ASSERT_TRUE(RunUntil([entry] { return entry->hasFocus(); }, kKeyboardMs)) << "the box has the keyboard";
  QWidget* heading = Shown(kQZUIRemarkPositionWidgetID, RemarksDock());
  ASSERT_TRUE(heading);
  // The scroll that follows the focus is queued with it: it runs now.
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  const int column = Window()->centralWidget()->height();
  Shot("1-opened");
  // A new remark's heading stands nowhere yet (it is empty): its first
  // words are its author's name.
  QLabel* author = nullptr;
  for (QLabel* label : RemarksDock()->findChildren<QLabel*>())
    if (label->isVisible() && label->text() == kUser) author = label;
  ASSERT_TRUE(author) << "the new remark names its author";
  EXPECT_EQ(ShownPart(author).size(), author->size()) << "the author shows whole in a column of " << column;
  EXPECT_GE(ShownPart(entry).height(), entry->fontMetrics().lineSpacing())
      << "the box's first line shows: " << ::testing::PrintToString(ShownPart(entry)) << " of "
      << ::testing::PrintToString(QRect(entry->mapTo(entry->window(), QPoint(0, 0)), entry->size()));
  ASSERT_TRUE(Type("Check the tide times"));
  EXPECT_EQ(entry->toPlainText().toStdString(), "Check the tide times");
  // Saved, and pressed on again with the tool: the remark shows with its
  // heading, where it stands among the remarks.
  QWidget* save = Shown(kQZUIRemarkSaveButtonWidgetID, RemarksDock());
  ASSERT_TRUE(save);
  QScrollArea* area = nullptr;
  for (QWidget* outer = save->parentWidget(); outer && !area; outer = outer->parentWidget())
    area = qobject_cast<QScrollArea*>(outer);
  ASSERT_TRUE(area);
  area->ensureWidgetVisible(save);
  const size_t remarks = server_->Requests().size();
  ASSERT_TRUE(Click(save));
  ASSERT_TRUE(RunUntil([this, remarks] { return server_->Requests().size() > remarks && Pending().empty(); }));
  area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(30, 400))));
  ASSERT_TRUE(RunUntil([heading] { return !qobject_cast<QLabel*>(heading)->text().isEmpty(); }, 5000))
      << "the heading names the remark";
  for (int turn = 0; turn < 3; ++turn) QApplication::processEvents();
  Shot("2-shown-again");
  EXPECT_EQ(ShownPart(heading).size(), heading->size())
      << "the heading \"" << qobject_cast<QLabel*>(heading)->text().toStdString() << "\" shows whole: it lies at "
      << ::testing::PrintToString(QRect(heading->mapTo(RemarksDock(), QPoint(0, 0)), heading->size())) << " in a dock of "
      << ::testing::PrintToString(RemarksDock()->rect());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
