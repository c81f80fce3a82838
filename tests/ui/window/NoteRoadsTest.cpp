// A job's notes in the real window's detail pane: a note outlives a server
// restart with its date, a note added to a job listed twice shows at once and
// keeps the row the person chose, and a note being written is asked about
// before a click or a refresh drops it. Each road reads what the server holds
// afterwards and what the window shows.
#include <QDate>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <mutex>

#include "CJobsPanelUtils.h"
#include "IPanelControlData.h"
#include "ISubject.h"
#include "JobStoreFile.h"
#include "QZJobsTreeObserverLogic.h"
#include "QZUIPaletteIDs.h"
#include "RealWindowRoad.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

class NoteRoadsTest : public RealWindowRoadTest {
 protected:
  // The jobs panel told that the selected job's notes changed, as the
  // panel's observer tells its tree when the model broadcasts new notes.
  static void TellTheNotesAgain() {
    IControlView* panel = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    InterfacePtr<IPanelControlData> parts(panel, IID_IPANELCONTROLDATA);
    InterfacePtr<ISubject> tree(parts ? parts->FindWidget(kQZUIJobsTreeWidgetID) : nullptr, IID_ISUBJECT);
    ASSERT_TRUE(tree) << "the panel's tree";
    PMString updateNotes("Update notes");
    tree->Change(ClassID(QZJobsTreeObserverLogic::kSelectionChanged), PMIID(IID_ITREEVIEWCONTROLLER), &updateNotes);
  }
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
  // The job's row clicked (and Show Job Details chosen from its menu when
  // the pane is hidden): the detail pane shows with the job's notes open.
  void ShowTheJobsNotes(const char* name = kJobName) {
    ASSERT_NO_FATAL_FAILURE(ShowTheJobsDetails(name));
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

  std::vector<std::string> SelectedRows() const {
    std::vector<std::string> rows;
    for (const QModelIndex& index : Tree()->selectionModel()->selectedRows())
      rows.push_back(index.data().toString().toStdString());
    return rows;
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
  static constexpr int kNoteEditWidgetID = kQZUINoteEditWidgetID;
  static constexpr int kAddNoteWidgetID = kQZUIAddNoteWidgetID;
  std::string statePath_;
  std::mutex stateMutex_;
};

// A note typed into the detail pane and added: the server keeps it with the
// user as author, dated today, and the pane lists it with today's date. The
// stand-in then stops and starts again from its state file: after a new
// log-in the note is still on the server with the same date, and the pane
// lists it as before.
TEST_F(NoteRoadsTest, ANoteAddedTodayKeepsItsDateAcrossAServerRestart) {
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
      if (note.text == kNote && showsToday(note.date) && note.author == kUserName) return true;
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
TEST_F(NoteRoadsTest, ANoteAddedToAJobListedTwiceIsListedAtOnce) {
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
TEST_F(NoteRoadsTest, ANoteBeingWrittenIsAskedAboutBeforeAClickOrARefreshDropsIt) {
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

  // Another row clicked, the note kept. The notes the server sent for the
  // added note are told to the panel a turn after the Return, which on a
  // busy machine is after this click and before the question: they are
  // told here, at that moment, so that the road walks that order each time.
  Chain({answer("Note", kCancelButtonWidgetID, "1-note-question")});
  ASSERT_TRUE(ClickRow(RowStarting(other)));
  TellTheNotesAgain();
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

// On the city desk the editor's layout is listed twice: at the top of her
// jobs and inside the desk's folder, which stays closed. A note typed on
// the top row and kept when the person clicks another row (Keep Writing)
// leaves the row she chose selected, in view, the pane on its job and the
// note in its box; the closed folder's hidden listing is not chosen.
TEST_F(NoteRoadsTest, ANoteKeptOnAJobListedTwiceKeepsTheRowThePersonChose) {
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

}  // namespace

}  // namespace real_window_road_test
