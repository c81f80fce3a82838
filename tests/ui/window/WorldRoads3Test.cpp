// Roads through the host's real window into the stand-in world's workflow:
// a new job under the selected one, a note that outlives a server restart,
// check-ins to each of the world's statuses, the versions of a job, and a
// job dragged onto a layout. Each road reads what the server holds
// afterwards and what the window shows.
#include <QDrag>
#include <QPushButton>
#include <QHeaderView>
#include <QTest>
#include <QToolTip>

#include <QDate>
#include <QLocale>

#include <mutex>
#include <optional>

#include "CTreeViewWidgetMgr.h"
#include "HostLinksPanel.h"
#include "HostWidgets.h"
#include "IPanelControlData.h"
#include "JobStoreFile.h"
#include "QZJobDetailsConfirmation.h"
#include "QtTreeModel.h"
#include "RealWindowRoad.h"
#include "WidgetIDs.h"
#include "QZUIJobsPaletteObserver.h"
#include "QZUIPaletteIDs.h"

namespace real_window_road_test {

namespace {

class WorldRoads3Test : public RealWindowRoadTest {
 protected:
  // The stand-in keeps its jobs in a state file after each request that
  // changes them, as the server program does with --state.
  void SetUp() override {
    statePath_ = (documents_.path() / "stand-in-state").string();
    serverOptions_.afterWrite = [this] {
      std::lock_guard<std::mutex> lock(stateMutex_);
      std::string error;
      if (server_ && !qzserver::SaveJobs(server_->Jobs(), statePath_, &error)) ADD_FAILURE() << error;
    };
    RealWindowRoadTest::SetUp();
  }
  // The server stops (its serving threads joined) before this fixture's
  // state path goes, which the save after each write reads on those threads.
  void TearDown() override {
    RealWindowRoadTest::TearDown();
    if (server_) server_->Stop();
  }
  // The stand-in stops and a new one starts on the same port from the state
  // file alone (its sessions gone), as the server program does when started
  // again with the same --state file.
  void RestartTheServerFromItsState() {
    const int port = server_->Port();
    server_->Stop();
    std::unique_ptr<qzserver::StandInServer> old;
    {
      std::lock_guard<std::mutex> lock(stateMutex_);
      old = std::move(server_);
    }
    old.reset();
    qzserver::StandInServer::Options options = serverOptions_;
    options.port = port;
    auto fresh = std::make_unique<qzserver::StandInServer>(options);
    qzserver::InstallWorld(*fresh);
    std::string error;
    ASSERT_TRUE(qzserver::LoadJobs(statePath_, &fresh->Jobs(), &error)) << error;
    fresh->Start();
    std::lock_guard<std::mutex> lock(stateMutex_);
    server_ = std::move(fresh);
  }
  static constexpr int kBreadcrumbWidgetID = qzpalette::kBreadcrumbWidgetID;
  static constexpr const char* kFolderName = "Harbour Issue";
  static constexpr const char* kFolderID = "7000";
  static constexpr const char* kNewName = "Tide Tables";
  // A saved filter every user shares: the menus mark it so.
  static QString Drafts() { return QString::fromUtf8("\u2022 Drafts"); }

  // The top-level rows' texts, in the tree's order.
  std::vector<std::string> TopRows() const {
    std::vector<std::string> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (int n = 0; n < tree->model()->rowCount(); ++n)
      rows.push_back(tree->model()->index(n, 0).data().toString().toStdString());
    return rows;
  }
  // The rows shown inside the row that starts with `name` (its open
  // children, as the tree draws them).
  std::vector<std::string> ChildRows(const QString& name) const {
    std::vector<std::string> rows;
    QTreeView* tree = Tree();
    if (!tree || !tree->model()) return rows;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.parent().isValid() && index.parent().data().toString().startsWith(name))
        rows.push_back(index.data().toString().toStdString());
    return rows;
  }
  // The row's own expander, clicked where the row draws it.
  bool ClickExpander(const QString& name) {
    QTreeView* tree = Tree();
    auto* model = tree ? dynamic_cast<QtTreeModel*>(tree->model()) : nullptr;
    const QModelIndex index = RowStarting(name);
    IControlView* row = model && index.isValid() ? model->RowWidgetAt(index) : nullptr;
    InterfacePtr<IPanelControlData> parts(row, IID_IPANELCONTROLDATA);
    IControlView* expander = parts ? parts->FindWidget(kTreeNodeExpanderWidgetID) : nullptr;
    if (!expander) return false;
    double x = expander->GetFrame().Width().GetValue() / 2, y = expander->GetFrame().Height().GetValue() / 2;
    for (IControlView* up = expander; up && up != row; up = HostWidgets::GetParentWidget(up)) {
      x += up->GetFrame().Left().GetValue();
      y += up->GetFrame().Top().GetValue();
    }
    x += row->GetFrame().Left().GetValue() - tree->horizontalScrollBar()->value();
    const QRect rect = tree->visualRect(index);
    return Click(tree->viewport(), Qt::LeftButton, QPoint(static_cast<int>(x), rect.top() + static_cast<int>(y)));
  }
  // From the palette's menu button, the Filter sub-menu's entry.
  void ChooseFilter(const QString& filter) {
    QWidget* button = nullptr;
    for (QWidget* widget : window_->findChildren<QWidget*>(QString("palette-menu-%1").arg(kQZUIFilterPanel1WidgetID, 0, 16)))
      if (widget->isVisible()) button = widget;
    ASSERT_TRUE(button) << "the panel's menu button";
    Chain({{"the palette's menu", [] { return OpenMenu() != nullptr; },
            [] {
              QAction* sub = nullptr;
              for (QAction* action : OpenMenu()->actions())
                if (action->menu() && action->text().remove('&').contains("Filter")) sub = action;
              ASSERT_TRUE(sub) << "a Filter sub-menu";
              OpenMenu()->setActiveAction(sub);
            }},
           {"the Filter sub-menu", [] { return OpenMenu() && OpenMenu()->title().remove('&').contains("Filter"); },
            [filter] { EXPECT_TRUE(ClickOpenMenuItem(filter)); }}});
    ASSERT_TRUE(Click(button));
    ASSERT_TRUE(RunUntil([] { return Pending().empty() && !OpenMenu(); })) << "waiting for " << Pending();
  }
  // The live job of that name the server holds, if any.
  std::optional<qzserver::StoredJob> StoredNamed(const std::string& name) const {
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.name == name && !job.deleted) return job;
    return std::nullopt;
  }
  // The job's row clicked (and Show Job Details chosen from its menu when
  // the pane is hidden): the detail pane shows with the job's notes open.
  void ShowTheJobsNotes(const char* name = kJobName) {
    ASSERT_TRUE(ClickRow(RowStarting(name)));
    // The selection taken in: the breadcrumb names the job.
    ASSERT_TRUE(RunUntil([this, name] { return ShownText(kBreadcrumbWidgetID).find(name) != std::string::npos; }, 5000))
        << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\"";
    if (!Shown(kQZUIDetailPaneWidgetID, PanelDock())) {
      ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Show Job Details", {}, name));
    }
    ASSERT_TRUE(RunUntil([this] { return Shown(kQZUIDetailPaneWidgetID, PanelDock()) && Pending().empty(); }))
        << "the detail pane shows; waiting for " << Pending();
    if (QWidget* expand = Shown(kQZUIExpandNotesWidgetID, PanelDock()); expand && expand->isEnabled()) {
      ASSERT_TRUE(Click(expand));
    }
    ASSERT_TRUE(RunUntil([this] { return Shown(kNoteEditWidgetID, PanelDock()) != nullptr; }, 5000))
        << "the notes section shows its box";
  }
  // The notes the pane lists: each note's author, date and text, as shown.
  struct ShownNote {
    std::string author;
    std::string date;
    std::string text;
  };
  std::vector<ShownNote> ShownNotes() const {
    std::vector<ShownNote> notes;
    QWidget* list = Shown(kQZUINewNoteWidgetID, PanelDock());
    if (!list) return notes;
    const auto textOf = [](QWidget* widget) -> std::string {
      if (auto* label = qobject_cast<QLabel*>(widget)) return label->text().toStdString();
      if (auto* box = qobject_cast<QPlainTextEdit*>(widget)) return box->toPlainText().toStdString();
      if (auto* line = qobject_cast<QLineEdit*>(widget)) return line->text().toStdString();
      return std::string();
    };
    for (QWidget* date : list->findChildren<QWidget*>(QString::number(kQZUINoteDateWidgetID, 16))) {
      if (!date->isVisible()) continue;
      // The note's own panel holds its author, date and text.
      QWidget* note = date->parentWidget();
      while (note && note->parentWidget() != list && !note->findChild<QWidget*>(QString::number(kQZUINoteTextWidgetID, 16)))
        note = note->parentWidget();
      if (!note) continue;
      ShownNote shown;
      shown.date = textOf(date);
      if (QWidget* author = note->findChild<QWidget*>(QString::number(kQZUINoteAuthorWidgetID, 16))) shown.author = textOf(author);
      if (QWidget* text = note->findChild<QWidget*>(QString::number(kQZUINoteTextWidgetID, 16))) shown.text = textOf(text);
      notes.push_back(shown);
    }
    return notes;
  }
  static bool NoteShown(const std::vector<ShownNote>& notes, const std::string& text) {
    return std::any_of(notes.begin(), notes.end(), [&text](const ShownNote& note) { return note.text == text; });
  }
  static std::string Describe(const std::vector<ShownNote>& notes) {
    std::string out;
    for (const ShownNote& note : notes) out += "[" + note.author + " | " + note.date + " | " + note.text + "] ";
    return out.empty() ? "no notes" : out;
  }

  // From the row's menu: Check In..., the status `status` chosen in the
  // details dialog by its name. The server then holds the job free, with a
  // new revision, in that status; the layout closes.
  void CheckInTo(const std::string& status, const std::string& step) {
    const size_t revisions = Stored().revisions.size();
    auto offered = std::make_shared<std::string>();
    ChooseFromRowMenu("Check In...",
                      {{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
                        [this, status, step, offered] {
                          auto* box = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgStatusWidgetID, DetailsDialog()));
                          ASSERT_TRUE(box);
                          for (int n = 0; n < box->count(); ++n) *offered += "[" + box->itemText(n).toStdString() + "] ";
                          if (box->currentText().toStdString() != status) {
                            EXPECT_TRUE(ChooseInList(box, QString::fromStdString(status))) << *offered;
                          }
                          Shot(step + "-details");
                          PressOK();
                        }}});
    EXPECT_TRUE(RunUntil([this] { return Stored().checkedOutByName.empty() && Pending().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs()) << "; statuses offered " << *offered;
    EXPECT_TRUE(RunUntil([this] { return DocCount() == 0 && !RowMarked(RowTexts()); }))
        << "the layout closes and the row loses its mark: " << RowOfTheJob();
    EXPECT_EQ(Stored().revisions.size(), revisions + 1);
    EXPECT_EQ(Stored().statusName, status) << "statuses offered " << *offered;
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    Shot(step);
  }
  // The row's menu opened by a right-click, and what `read` finds in it
  // while it shows; the menu is then closed with nothing chosen.
  std::string ReadRowMenu(const std::function<std::string(QMenu*)>& read) {
    const QPoint row = RowPoint(kJobName);
    if (row == QPoint(-1, -1)) return "no row shows the job";
    QWidget* viewport = Tree()->viewport();
    QWidget* top = viewport->window();
    QPointer<QWindow> window = top->windowHandle();
    const QPoint at = viewport->mapTo(top, row);
    auto shown = std::make_shared<std::string>("the menu did not open");
    Chain({{"the row's menu opens", [] { return MenuItem(OpenMenu(), "Check Out") != nullptr; },
            [this, shown, window, at, read] {
              QTest::mouseRelease(window, Qt::RightButton, Qt::NoModifier, at);
              Shot("row-menu");
              *shown = read(OpenMenu());
              CloseEverythingOpen();
            }}});
    QTest::mousePress(window, Qt::RightButton, Qt::NoModifier, at);
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && OpenMenu() == nullptr; }, 5000)) << "waiting for " << Pending();
    return *shown;
  }
  // The row menu's item as a person finds it: greyed or not, and the reason
  // its tooltip gives (an item with no tooltip of its own answers its
  // words, without the dots: it carries no reason).
  std::string ItemAsShown(const QString& name) {
    return ReadRowMenu([name](QMenu* menu) {
      QAction* action = MenuItem(menu, name);
      if (!action) return std::string("missing");
      const QString tip = action->toolTip();
      const bool reason = !name.startsWith(tip);
      return std::string(action->isEnabled() ? "enabled" : "greyed") + (reason ? ": " + tip.toStdString() : std::string());
    });
  }

  // The tooltip that shows while the mouse rests on the row menu's item.
  std::string TipShownOver(const QString& name) {
    return ReadRowMenu([this, name](QMenu* menu) {
      QAction* action = MenuItem(menu, name);
      if (!action) return std::string("missing");
      // The tip's own window, shown on the screen (mapped and drawn).
      const auto tipWindow = []() -> QWidget* {
        for (QWidget* top : QApplication::topLevelWidgets())
          if (top->objectName() == "qtooltip_label" && top->isVisible() && top->windowHandle() &&
              top->windowHandle()->isExposed())
            return top;
        return nullptr;
      };
      const auto shown = [tipWindow] { return QToolTip::isVisible() && !QToolTip::text().isEmpty() && tipWindow(); };
      // Qt shows a tip once the pointer has rested on the item for a
      // moment with nothing in between that it takes for the person's doing:
      // a window activated, the keyboard or the pointer moving to another
      // window or widget, a button or a key. Each of those starts the rest
      // over (and takes away a tip shown), and only a move of the mouse
      // starts it again. The menu takes the keyboard and the pointer from
      // the window as it opens, and on a loaded machine the X server's word
      // of that (or the window manager's late word on the window under the
      // menu) comes in after the hand came to rest: the rest was broken
      // and the hand, still, waited for a tip that could not come. So the
      // hand moves a pixel as soon as its rest was broken, as a person's
      // would be moving anyway, and now and then besides.
      struct RestBreaks : QObject {
        std::string seen;
        bool broken = false;
        bool eventFilter(QObject* object, QEvent* event) override {
          switch (event->type()) {
            case QEvent::Leave:
            case QEvent::WindowActivate:
            case QEvent::WindowDeactivate:
            case QEvent::ActivationChange:
            case QEvent::FocusIn:
            case QEvent::FocusOut:
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
              broken = true;
              if (seen.size() < 2000)
                seen += "[" + std::to_string(static_cast<int>(event->type())) + " on " +
                        object->metaObject()->className() + "] ";
              break;
            default:
              break;
          }
          return false;
        }
      } breaks;
      qApp->installEventFilter(&breaks);
      const QPoint at = menu->actionGeometry(action).center();
      QElapsedTimer resting;
      resting.start();
      bool tip = false;
      for (int nudge = 0; !tip && resting.elapsed() < 20000; ++nudge) {
        Trace::Get().Note("the hand rests on " + name.toStdString());
        QTest::mouseMove(menu->windowHandle(), at + QPoint(nudge % 2, 0));
        // What the move itself set off came before its rest began.
        breaks.broken = false;
        RunUntil([&] { return shown() || breaks.broken; }, 3000);
        tip = shown();
      }
      qApp->removeEventFilter(&breaks);
      if (!tip) return "no tip shows; its rest was broken by " + breaks.seen;
      tipWindow()->repaint();
      Shot("tip-over-" + name.toStdString());
      return QToolTip::text().toStdString();
    });
  }

  static int VersionRows() { return VersionsDialog() ? static_cast<int>(VersionNumbers().size()) : -1; }
  // The person clicks the list's row `n` (on its number); the dialog
  // answers once its buttons or its line change.
  static bool ClickVersionRow(int n) {
    const std::vector<QWidget*> numbers = VersionNumbers();
    if (n >= static_cast<int>(numbers.size())) return false;
    const std::string before = VersionButtons() + VersionsReason();
    return Click(numbers[static_cast<size_t>(n)]) &&
           RunUntil([before] { return VersionButtons() + VersionsReason() != before; }, 3000);
  }
  // The notice before a version opens read-only.
  static QDialog* ReadOnlyNotice() {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (dialog->windowTitle().startsWith("Open a version of") && dialog->isActiveWindow()) return dialog;
    return nullptr;
  }
  // The line under the list, as shown; "" when it shows nothing.
  static std::string VersionsReason() {
    QDialog* dialog = VersionsDialog();
    auto* label = dialog ? qobject_cast<QLabel*>(Shown(kQZUIVersionsReasonWidgetID, dialog)) : nullptr;
    if (!label) return "no line";
    return (label->toolTip().isEmpty() ? label->text() : label->toolTip()).toStdString();
  }
  // The dialog's View and Restore buttons, greyed or not.
  static std::string VersionButtons() {
    QDialog* dialog = VersionsDialog();
    QWidget* view = dialog ? Shown(kQZUIViewVersionButtonWidgetID, dialog) : nullptr;
    QWidget* restore = dialog ? Shown(kOKButtonWidgetID, dialog) : nullptr;
    return std::string("View ") + (!view ? "missing" : view->isEnabled() ? "enabled" : "greyed") + ", Restore " +
           (!restore ? "missing" : restore->isEnabled() ? "enabled" : "greyed");
  }


  // The IDs of the live jobs the server keeps under `parentID`.
  std::vector<std::string> ChildrenOf(const std::string& parentID) const {
    std::vector<std::string> ids;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.parentID == parentID && !job.deleted) ids.push_back(job.id);
    return ids;
  }

  static constexpr int kNoteEditWidgetID = kQZUINoteEditWidgetID;
  static constexpr int kAddNoteWidgetID = kQZUIAddNoteWidgetID;
  std::string statePath_;
  std::mutex stateMutex_;
};

// In the Drafts filter the folder is selected and the panel's New Job...
// button clicked: the dialog names the folder, the job is named, given a
// profile and created. The server keeps it under the folder, in the world's
// Draft status (S1), assigned to whom the dialog showed; the folder's row,
// opened with its expander, shows it inside.
TEST_F(WorldRoads3Test, ANewJobUnderTheSelectedFolderIsADraftThereAndShowsInsideItsRow) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ChooseFilter(Drafts()));
  ASSERT_TRUE(RunUntil([this] {
    return PanelDock()->windowTitle().contains("Drafts") && RowStarting(kFolderName).isValid() && Pending().empty();
  })) << PanelDock()->windowTitle().toStdString() << ::testing::PrintToString(TopRows());
  ASSERT_TRUE(ClickRow(RowStarting(kFolderName)));
  ASSERT_TRUE(RunUntil([this] { return ShownText(kBreadcrumbWidgetID).find(kFolderName) != std::string::npos; }, 5000))
      << "the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\"";
  Shot("1-folder-selected");

  auto shownAssignee = std::make_shared<std::string>();
  auto title = std::make_shared<std::string>();
  Chain({{"the new job's dialog", [] { return FrontDialogWith(kQZUIJobDlgJobNameWidgetID) != nullptr; },
          [this, shownAssignee, title] {
            QDialog* dialog = FrontDialogWith(kQZUIJobDlgJobNameWidgetID);
            *title = dialog->windowTitle().toStdString();
            TypeInto(kQZUIJobDlgJobNameWidgetID, kNewName);
            auto* profile = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgProfileWidgetID, dialog));
            ASSERT_TRUE(profile) << "the dialog offers profiles";
            ASSERT_TRUE(ChooseInList(profile, "Article"));
            auto* assignee = qobject_cast<QComboBox*>(Shown(kQZUIJobDlgAssigneeWidgetID, dialog));
            ASSERT_TRUE(assignee) << "the dialog shows the assignee";
            *shownAssignee = assignee->currentText().toStdString();
            Shot("2-new-job");
            PressOK();
          }}});
  ASSERT_TRUE(Click(Shown(kQZUINewJobWidgetID, PanelDock()))) << "the panel's New Job... button";
  ASSERT_TRUE(RunUntil([this] { return StoredNamed(kNewName) && Pending().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_NE(title->find(kFolderName), std::string::npos) << "the dialog names the parent: " << *title;
  const qzserver::StoredJob created = *StoredNamed(kNewName);
  EXPECT_EQ(created.parentID, kFolderID);
  EXPECT_EQ(created.statusID, "S1") << created.statusName;
  EXPECT_EQ(created.statusName, "Draft");
  EXPECT_FALSE(shownAssignee->empty()) << "the dialog showed an assignee";
  EXPECT_EQ(created.assigneeName, *shownAssignee);
  EXPECT_NE(created.assigneeID, "") << "the server knows the assignee by ID";
  const std::vector<std::string> children = ChildrenOf(kFolderID);
  EXPECT_NE(std::find(children.begin(), children.end(), created.id), children.end())
      << ::testing::PrintToString(children);
  EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";

  // The folder's row opened: the new job shows inside it, beside its
  // siblings.
  if (!Tree()->isExpanded(RowStarting(kFolderName))) {
    ASSERT_TRUE(ClickExpander(kFolderName));
  }
  const bool shown = RunUntil([this] {
    const std::vector<std::string> rows = ChildRows(kFolderName);
    return std::any_of(rows.begin(), rows.end(), [](const std::string& row) { return row.rfind(kNewName, 0) == 0; });
  });
  Shot("3-folder-open");
  EXPECT_TRUE(shown) << "the folder's row shows " << ::testing::PrintToString(ChildRows(kFolderName)) << "; all rows "
                     << ::testing::PrintToString(RowTexts());
  EXPECT_TRUE(RunUntil([this] { return ChildRows(kFolderName).size() == 5; }, 5000))
      << "the folder's four jobs and the new one: " << ::testing::PrintToString(ChildRows(kFolderName));
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A note typed into the detail pane and added: the server keeps it with the
// user as author, dated today, and the pane lists it with today's date. The
// stand-in then stops and starts again from its state file: after a new
// log-in the note is still on the server with the same date, and the pane
// lists it as before.
TEST_F(WorldRoads3Test, ANoteAddedTodayKeepsItsDateAcrossAServerRestart) {
  const std::string kNote = "Ferry times change in March";
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ShowTheJobsNotes());
  auto* box = Shown(kNoteEditWidgetID, PanelDock());
  ASSERT_TRUE(Click(box));
  ASSERT_TRUE(RunUntil([box] { return box->hasFocus(); }, kKeyboardMs)) << "a click gives the note box the keyboard";
  ASSERT_TRUE(Type(QString::fromStdString(kNote)));
  ASSERT_TRUE(Click(Shown(kAddNoteWidgetID, PanelDock()))) << "the Add button";
  ASSERT_TRUE(RunUntil([this] { return !Stored().notes.empty() && Pending().empty(); }))
      << "the server keeps the note; waiting for " << Pending();
  const qzserver::StoredNote kept = Stored().notes.back();
  EXPECT_EQ(kept.content, kNote);
  EXPECT_EQ(kept.authorName, kUser);
  const QDate today = QDate::currentDate();
  EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(kept.modifiedMs).date(), today) << "dated today: " << kept.modifiedMs;
  // Today as the pane writes a date: the month's name, the day and the year.
  const auto showsToday = [today](const std::string& date) {
    const QString shown = QString::fromStdString(date);
    return shown.contains(QLocale(QLocale::English).monthName(today.month())) &&
           shown.contains(QString(" %1,").arg(today.day())) && shown.contains(QString::number(today.year()));
  };
  const auto listedToday = [this, kNote, showsToday] {
    for (const ShownNote& note : ShownNotes())
      if (note.text == kNote && showsToday(note.date)) return true;
    return false;
  };
  EXPECT_TRUE(RunUntil(listedToday, 5000)) << Describe(ShownNotes());
  Shot("1-note-added");

  // The person logs out, the server goes down and comes back from its
  // state, and the person logs in again.
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
  ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
  ASSERT_NO_FATAL_FAILURE(RestartTheServerFromItsState());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in after the server's restart"));
  ASSERT_EQ(Stored().notes.size(), 1u) << "the note outlived the restart";
  EXPECT_EQ(Stored().notes.back().content, kNote);
  EXPECT_EQ(Stored().notes.back().modifiedMs, kept.modifiedMs) << "with its date";
  EXPECT_EQ(Stored().notes.back().authorName, kUser);
  ASSERT_NO_FATAL_FAILURE(ShowTheJobsNotes());
  EXPECT_TRUE(RunUntil(listedToday, 5000)) << "listed again with its date: " << Describe(ShownNotes());
  Shot("2-after-restart");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// On the city desk the editor's layout is listed twice: at the top of her
// jobs and inside the desk's folder. A note typed into its detail pane and
// added, with the Add button and then with Return, is listed there at once,
// the job still selected; nobody has to select the job again to see it.
TEST_F(WorldRoads3Test, ANoteAddedToAJobListedTwiceIsListedAtOnce) {
  constexpr const char* kCityTenant = "Tenant A";
  constexpr const char* kCityTenantID = "11";
  constexpr const char* kCityJob = "City Spread";
  constexpr const char* kCityJobID = "7402";
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn(kCityTenant, kCityTenantID));
  ASSERT_TRUE(RunUntil([this] { return RowStarting(kCityJob).isValid() && Pending().empty(); }))
      << ::testing::PrintToString(RowTexts());
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ShowTheJobsNotes(kCityJob));
  const auto stored = [this, kCityJobID] { return server_->Jobs().Get(kCityJobID)->notes; };
  struct Road {
    std::string note;
    bool byReturn;
  } const roads[] = {{"Bridge photo comes Friday", false}, {"Council moved the vote", true}};
  size_t added = 0;
  for (const Road& road : roads) {
    SCOPED_TRACE(road.note);
    auto* box = Shown(kNoteEditWidgetID, PanelDock());
    ASSERT_TRUE(Click(box));
    ASSERT_TRUE(RunUntil([box] { return box->hasFocus(); }, kKeyboardMs)) << "a click gives the note box the keyboard";
    ASSERT_TRUE(Type(QString::fromStdString(road.note)));
    if (road.byReturn) {
      ASSERT_TRUE(Key(Qt::Key_Return));
    } else {
      ASSERT_TRUE(Click(Shown(kAddNoteWidgetID, PanelDock()))) << "the Add button";
    }
    ++added;
    ASSERT_TRUE(RunUntil([&] { return stored().size() == added && Pending().empty(); }))
        << "the server keeps the note (it holds " << stored().size() << "); waiting for " << Pending();
    EXPECT_EQ(stored().back().content, road.note);
    const bool listed = RunUntil([this, &road] { return NoteShown(ShownNotes(), road.note); }, 5000);
    Shot("note-" + std::to_string(added));
    EXPECT_TRUE(listed) << "listed without selecting the job again: " << Describe(ShownNotes());
    EXPECT_NE(ShownText(kBreadcrumbWidgetID).find(kCityJob), std::string::npos)
        << "the job stays selected; the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID) << "\"";
  }
  EXPECT_EQ(ShownNotes().size(), 2u) << Describe(ShownNotes());
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// What a person types in the note box stays there: the next note begun at
// once after one is added keeps its first keys. A note being written is
// asked about, in the window, before it is left:
// another job's row clicked asks whether to drop the note (kept: the note,
// the tree's row and the pane stay on the note's job; dropped: the pane
// follows the click and nothing is sent), and the panel's Refresh asks
// whether to drop the edit (kept: the note stays; refreshed: it goes
// unsent). Keeping is the questions' default button.
TEST_F(WorldRoads3Test, ANoteBeingWrittenIsAskedAboutBeforeAClickOrARefreshDropsIt) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  TallPanel();
  ASSERT_NO_FATAL_FAILURE(ShowTheJobsNotes());
  // Another job's row: the first one the tree lists that is not the layout's.
  QString other;
  for (const std::string& row : RowTexts())
    if (!QString::fromStdString(row).startsWith(kJobName)) {
      other = QString::fromStdString(row).section("  ", 0, 0);  // its name, before the other columns
      break;
    }
  ASSERT_FALSE(other.isEmpty()) << ::testing::PrintToString(RowTexts());
  const auto box = [this] { return qobject_cast<QPlainTextEdit*>(Shown(kNoteEditWidgetID, PanelDock())); };
  const auto typed = [&box] { return box() ? box()->toPlainText().toStdString() : std::string("(no box)"); };
  const auto selectedRows = [this] {
    std::vector<std::string> rows;
    for (const QModelIndex& index : Tree()->selectionModel()->selectedRows()) rows.push_back(index.data().toString().toStdString());
    return rows;
  };
  const auto typeANote = [&](const std::string& note) {
    ASSERT_TRUE(box());
    ASSERT_TRUE(Click(box()));
    ASSERT_TRUE(RunUntil([&box] { return box()->hasFocus(); }, kKeyboardMs)) << "a click gives the note box the keyboard";
    ASSERT_TRUE(Type(QString::fromStdString(note)));
    ASSERT_EQ(typed(), note);
  };
  // The question in front, answered with the button `answer`.
  const auto answer = [this](const char* title, int button, const std::string& shot) {
    return Step{std::string("the question \"") + title + "\"",
                [title] {
                  QDialog* dialog = FrontDialogWith(kQZUIMessageTextWidgetID);
                  return dialog && dialog->windowTitle() == title;
                },
                [this, button, shot] {
                  QDialog* dialog = FrontDialogWith(kQZUIMessageTextWidgetID);
                  QWidget* keep = Shown(kCancelButtonWidgetID, dialog);
                  EXPECT_TRUE(keep && qobject_cast<QPushButton*>(keep) && qobject_cast<QPushButton*>(keep)->isDefault())
                      << "keeping is the default";
                  Shot(shot);
                  EXPECT_TRUE(Click(Shown(button, dialog)));
                }};
  };

  // A note added with Return and the next one begun at once, before the
  // panels are told of the first: the keys typed stay in the box.
  const std::string kAdded = "Pilot boat at six";
  const std::string kNote = "Tug schedule still to come";
  ASSERT_NO_FATAL_FAILURE(typeANote(kAdded));
  ASSERT_TRUE(Key(Qt::Key_Return));
  ASSERT_TRUE(Type(QString::fromStdString(kNote)));
  ASSERT_TRUE(RunUntil([&] { return NoteShown(ShownNotes(), kAdded) && Pending().empty(); }, 5000))
      << Describe(ShownNotes());
  Shot("1-next-note-begun");
  EXPECT_EQ(typed(), kNote) << "the first keys of the next note";
  ASSERT_EQ(Stored().notes.size(), 1u);
  EXPECT_EQ(Stored().notes.back().content, kAdded);

  // Another row clicked, the note kept.
  Chain({answer("Note", kCancelButtonWidgetID, "1-note-question")});
  ASSERT_TRUE(ClickRow(RowStarting(other)));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  const auto showsTheNotesRow = [&selectedRows] {
    const std::vector<std::string> rows = selectedRows();
    return rows.size() == 1 && QString::fromStdString(rows[0]).startsWith(kJobName);
  };
  RunUntil(showsTheNotesRow, 5000);
  Shot("2-note-kept");
  EXPECT_EQ(typed(), kNote) << "the note stays";
  const std::vector<std::string> kept = selectedRows();
  EXPECT_TRUE(kept.size() == 1 && QString::fromStdString(kept[0]).startsWith(kJobName))
      << "the tree shows the note's row, not the click: " << ::testing::PrintToString(kept);
  EXPECT_NE(ShownText(kBreadcrumbWidgetID).find(kJobName), std::string::npos)
      << "the pane stays on the note's job: \"" << ShownText(kBreadcrumbWidgetID) << "\"";

  // The panel's Refresh: kept, then refreshed.
  Chain({answer("Refresh", kCancelButtonWidgetID, "3-refresh-question")});
  ASSERT_TRUE(Click(Shown(kRefreshButtonWidgetID, PanelDock())));
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(typed(), kNote) << "kept through the refresh question";
  Chain({answer("Refresh", kOKButtonWidgetID, "")});
  ASSERT_TRUE(Click(Shown(kRefreshButtonWidgetID, PanelDock())));
  ASSERT_TRUE(RunUntil([&typed] { return Pending().empty() && Dialogs().empty() && typed().empty(); }))
      << "waiting for " << Pending() << "; the box holds \"" << typed() << "\"";
  Shot("4-refreshed");

  // Another row clicked, the note dropped.
  ASSERT_NO_FATAL_FAILURE(typeANote("Crane booked for Monday"));
  Chain({answer("Note", kOKButtonWidgetID, "")});
  ASSERT_TRUE(ClickRow(RowStarting(other)));
  ASSERT_TRUE(RunUntil([this, &other] {
    return Pending().empty() && Dialogs().empty() && ShownText(kBreadcrumbWidgetID).find(other.toStdString()) != std::string::npos;
  })) << "waiting for " << Pending() << "; the breadcrumb reads \"" << ShownText(kBreadcrumbWidgetID)
       << "\", the row \"" << other.toStdString() << "\"";
  Shot("5-note-dropped");
  const std::vector<std::string> moved = selectedRows();
  EXPECT_TRUE(moved.size() == 1 && QString::fromStdString(moved[0]).startsWith(other)) << ::testing::PrintToString(moved);
  EXPECT_EQ(typed(), "") << "the note went with the job it was written for";
  EXPECT_EQ(Stored().notes.size(), 1u) << "nothing else was sent: " << Stored().notes.back().content;
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The job checked in to each status of the world in turn, choosing it by
// name in the check-in's dialog: the server holds the status's ID. Where the
// world lets the user take the job again (Draft, Approved) Check Out is
// offered and checks it out; in Final it is greyed and its tooltip says why.
TEST_F(WorldRoads3Test, ACheckInToEachStatusThenCheckOutWhereTheWorldAllowsIt) {
  struct Case {
    const char* status;
    const char* statusID;
    // How the row menu's Check Out shows afterwards.
    const char* checkOut;
  };
  const Case cases[] = {
      {"Draft", "S1", "enabled"},
      {"Approved", "S3", "enabled"},
      {"Final", "S2", "greyed: The job's status \"Final\" gives you no right to check it out."},
  };
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    const std::string step = std::string("1-") + c.status;
    ASSERT_NO_FATAL_FAILURE(CheckInTo(c.status, step + "-checked-in"));
    EXPECT_EQ(Stored().statusID, c.statusID);
    EXPECT_TRUE(RunUntil([this, c] { return RowOfTheJob().find(std::string("  ") + c.status + "  ") != std::string::npos; }, 5000))
        << "the row shows the status: " << RowOfTheJob();
    EXPECT_EQ(ItemAsShown("Check Out"), c.checkOut);
    if (std::string(c.checkOut) == "enabled") {
      ASSERT_NO_FATAL_FAILURE(CheckOut(step + "-checked-out-again"));
    } else {
      EXPECT_EQ(Stored().checkedOutByName, "") << "nothing was checked out";
      EXPECT_EQ("greyed: " + TipShownOver("Check Out"), c.checkOut) << "the reason shows where the mouse rests";
    }
    ASSERT_FALSE(HasFatalFailure());
  }
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Three versions of the layout. Manage Versions... shows them, the newest
// first: with no row picked, and with the current version picked, the line
// under the list says why Restore is greyed. The first version is viewed
// (it opens read-only), then restored: the server's current revision holds
// its bytes. In Approved, where the world gives no right to restore, the
// line says so.
TEST_F(WorldRoads3Test, ManageVersionsViewsAndRestoresAVersionAndSaysWhyWhereItCannot) {
  const std::string first = Stored().revisions.front().bytes;
  std::string second = first, third = first;
  second.replace(second.find("grey=\"200\""), 10, "grey=\"120\"");
  third.replace(third.find("grey=\"200\""), 10, "grey=\"60\"");
  server_->Jobs().AddRevision(kJobID, kFileName, second, 1767312000000LL, "Greyer", "2");
  server_->Jobs().AddRevision(kJobID, kFileName, third, 1767398400000LL, "Darker", "2");
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  ASSERT_TRUE(ClickRow(RowStarting(kJobName)));
  ASSERT_TRUE(RunUntil([this] { return ShownText(kBreadcrumbWidgetID).find(kJobName) != std::string::npos; }, 5000));

  // The first look: nothing picked, then the current version, then the
  // first; View on the first.
  auto seen = std::make_shared<std::vector<std::string>>();
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog", [] { return VersionsDialog() && VersionRows() == 3; },
                      [this, seen] {
                        seen->push_back(VersionButtons() + " | " + VersionsReason());
                        Shot("1-versions");
                        ASSERT_TRUE(ClickVersionRow(0));
                        seen->push_back(VersionButtons() + " | " + VersionsReason());
                        Shot("2-current-picked");
                        ASSERT_TRUE(ClickVersionRow(2));
                        seen->push_back(VersionButtons() + " | " + VersionsReason());
                        Shot("3-first-picked");
                        ASSERT_TRUE(Click(Shown(kQZUIViewVersionButtonWidgetID, VersionsDialog())));
                      }},
                     {"the notice that the version opens read-only", [] { return ReadOnlyNotice() != nullptr; },
                      [this, seen] {
                        QDialog* notice = ReadOnlyNotice();
                        seen->push_back(DialogText(notice));
                        Shot("4-read-only-notice");
                        QAbstractButton* ok = Button(notice, "OK");
                        ASSERT_TRUE(ok ? Click(ok) : Click(Shown(kOKButtonWidgetID, notice)));
                      }}});
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(*seen, (std::vector<std::string>{
                       "View greyed, Restore greyed | Pick a version to view or restore it.",
                       "View enabled, Restore greyed | Restore: the version picked is the job's current one.",
                       "View enabled, Restore enabled | ",
                       "[The version is opened as a read-only copy. Changes to it cannot be checked in.] ",
                   }));
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }))
      << "the version opens read-only; waiting for " << Pending();
  EXPECT_EQ(Stored().checkedOutByName, "") << "viewing checks nothing out";
  EXPECT_EQ(Stored().revisions.size(), 3u) << "viewing adds no revision";
  Shot("5-viewed");

  // Restore the first version.
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog again", [] { return VersionsDialog() && VersionRows() == 3; },
                      [this] {
                        ASSERT_TRUE(ClickVersionRow(2));
                        ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, VersionsDialog()))) << "Restore";
                      }}});
  EXPECT_TRUE(RunUntil([this] { return Stored().revisions.size() == 4 && Pending().empty(); }))
      << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_EQ(Stored().revisions.back().bytes, first) << "the current revision holds the first version's file";
  EXPECT_EQ(Stored().revisions.back().userID, "2") << "restored by the user";
  EXPECT_EQ(Stored().checkedOutByName, "");
  Shot("6-restored");

  // In Approved the world gives no right to restore: the line says so.
  qzserver::StoredJob job = Stored();
  job.statusID = "S3";
  job.statusName = "Approved";
  server_->Jobs().Put(job);
  ASSERT_TRUE(RefreshThePanel());
  ASSERT_TRUE(RunUntil([this] { return RowOfTheJob().find("  Approved  ") != std::string::npos && Pending().empty(); }))
      << RowOfTheJob();
  ASSERT_TRUE(ClickRow(RowStarting(kJobName)));
  auto approved = std::make_shared<std::string>();
  ChooseFromRowMenu("Manage Versions...",
                    {{"the versions dialog in Approved", [] { return VersionsDialog() && VersionRows() == 4; },
                      [this, approved] {
                        // The restored version, on top, names who restored it.
                        QWidget* row = VersionNumbers().front()->parentWidget();
                        auto* by = row ? row->findChild<QLabel*>(QString::number(kQZUIVersionCreatedByWidgetID, 16)) : nullptr;
                        *approved = "[" + (by ? by->text().toStdString() : std::string("no Created by")) + "] ";
                        ASSERT_TRUE(ClickVersionRow(1));
                        *approved += VersionButtons() + " | " + VersionsReason();
                        Shot("7-approved-picked");
                        Key(Qt::Key_Escape);
                      }}});
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && Dialogs().empty(); })) << "waiting for " << Pending();
  EXPECT_EQ(*approved,
            "[Erin Editor] View enabled, Restore greyed | Restore: the job's status \"Approved\" gives you no right to restore a "
            "version.");
  EXPECT_EQ(Stored().revisions.size(), 4u);
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The layout checked out, the article's row is dragged from the panel onto
// the layout's empty frame: the frame takes the article, linked to its job
// (the saved layout's link carries the job's ID), and the Links panel lists
// it by its file's name as written; checked in, the server links the layout
// to the article. Checked out again and the article dragged onto the
// pasteboard beside the page, where no frame is, it loads the place gun
// (which names it as written); a click there places it in a frame of its
// own. Checked in, the server links the layout to the article twice.
TEST_F(WorldRoads3Test, AJobDraggedOntoAFrameAndOntoThePasteboardIsPlacedAndLinked) {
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

}  // namespace

}  // namespace real_window_road_test
