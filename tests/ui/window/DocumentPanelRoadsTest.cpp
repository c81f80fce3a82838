// The active-document panel and the front document's commands in the real
// window: Quzara > Panels checks the panel while it shows, as it checks the
// others, the panel's title names the front document's job or says that no
// document is open, and Save Version of Front Document ends with a line the
// person can read while the server holds the new version. A check-out whose
// file the server is slow to send shows its line meanwhile.
#include <cstdlib>
#include <map>

#include "RealWindowRoad.h"

#include "CJobsPanelUtils.h"
#include "IActionComponent.h"
#include "IActionManager.h"
#include "HostSelection.h"
#include "IPageItem.h"
#include "IPanelControlData.h"
#include "IStory.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "JobRoutes.h"
#include "QZUIColumnHeaderIDs.h"
#include "TransportRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace real_window_road_test {

namespace {

// Every text a panel's line (its breadcrumb, its count) is given, in order,
// as it is given, and whether the window drew it before the next came: a
// line read on a timer misses a text that another replaced in between.
class LineWatch : public CObserver, public QObject {
 public:
  LineWatch(WidgetID panel, QWidget* dock, WidgetID line, std::string name) : name_(std::move(name)) {
    IControlView* view = CJobsPanelUtils::GetJobsPanelView(panel);
    InterfacePtr<IPanelControlData> parts(view, IID_IPANELCONTROLDATA);
    view_ = parts ? parts->FindWidget(line) : nullptr;
    subject_ = InterfacePtr<ISubject>(view_, IID_ISUBJECT);
    if (subject_) subject_->AttachObserver(this, IID_ITEXTCONTROLDATA);
    label_ = dock ? dock->findChild<QLabel*>(QString::number(line, 16)) : nullptr;
    if (label_) label_->installEventFilter(this);
    clock_.start();
  }
  ~LineWatch() override {
    if (subject_) subject_->DetachObserver(this, IID_ITEXTCONTROLDATA);
    if (label_) label_->removeEventFilter(this);
  }
  bool Watching() const { return subject_ && label_; }
  void Update(ClassID change, ISubject*, PMIID, void*) override {
    if (change != kTextChangeStateMessage) return;
    InterfacePtr<ITextControlData> data(view_, IID_ITEXTCONTROLDATA);
    texts_.push_back({data ? HostUI::ShownText(data->GetString()).GetUTF8String() : std::string(), clock_.elapsed(), false});
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // The label takes each text as it is given: what it draws is the last.
    if (event->type() == QEvent::Paint && !texts_.empty()) texts_.back().drawn = true;
    return false;
  }
  struct Given {
    std::string text;
    qint64 at;
    bool drawn;
  };
  bool WasGiven(const std::string& text) const {
    return std::any_of(texts_.begin(), texts_.end(), [&text](const Given& given) { return given.text == text; });
  }
  // Whether the line shows, was last given `text`, and drew it.
  bool Shows(const std::string& text) const {
    return label_ && label_->isVisible() && !texts_.empty() && texts_.back().text == text && texts_.back().drawn;
  }
  void Clear() { texts_.clear(); }
  std::string Told() const {
    std::string told = name_ + ":";
    for (const Given& given : texts_)
      told += " [" + given.text + "] at " + std::to_string(given.at) + " ms" + (given.drawn ? "" : " (never drawn)") + ";";
    return told;
  }

 private:
  std::string name_;
  IControlView* view_ = nullptr;
  InterfacePtr<ISubject> subject_;
  QPointer<QLabel> label_;
  QElapsedTimer clock_;
  std::vector<Given> texts_;
};

class DocumentPanelRoadsTest : public RealWindowRoadTest {
 protected:
  // The window started, the person logged in and the job checked out, its
  // document open in front.
  void StartWithTheJobCheckedOut() {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    ASSERT_NO_FATAL_FAILURE(CheckOut("1-checked-out"));
  }
  // Quzara > Panels > the active document's panel, shown and listing the
  // checked-out job.
  void ShowTheDocumentPanelListingTheJob() {
    ASSERT_NO_FATAL_FAILURE(ChooseFromPanelsMenu(QString("Quzara: Active document: ") + kJobName));
    ASSERT_TRUE(RunUntil([this] {
      return DocumentDock() && DocumentDock()->isVisible() && Pending().empty() && CountLine(DocumentDock()) == "1 job";
    })) << "the panel lists the job: " << CountLine(DocumentDock());
  }
  QDockWidget* DocumentDock() const {
    return window_ ? window_->findChild<QDockWidget*>(
                         QString("palette-%1").arg(kQZUIActiveDocumentPanelWidgetID, 0, 16))
                   : nullptr;
  }
  // Quzara > Panels as the person sees it: each entry's words, with "(checked)"
  // where it shows a check mark; the menus are closed again.
  std::vector<std::string> PanelsMenuAsShown() {
    std::vector<std::string> shown;
    if (!ClickMenuBar(Window()->menuBar(), "Quzara") || !RunUntil([] { return OpenMenu() != nullptr; }, 3000))
      return {"(no Quzara menu)"};
    QAction* panels = nullptr;
    for (QAction* action : OpenMenu()->actions())
      if (action->menu() && action->text().remove('&') == "Panels") panels = action;
    if (!panels) {
      CloseEverythingOpen();
      return {"(no Panels menu)"};
    }
    OpenMenu()->setActiveAction(panels);
    if (!RunUntil([panels] { return panels->menu()->isVisible(); }, 3000)) {
      CloseEverythingOpen();
      return {"(Panels did not open)"};
    }
    for (QAction* action : panels->menu()->actions())
      if (!action->isSeparator())
        shown.push_back(action->text().remove('&').toStdString() + (action->isChecked() ? " (checked)" : ""));
    Shot("panels-menu");
    CloseEverythingOpen();
    RunUntil([] { return OpenMenu() == nullptr; }, 3000);
    return shown;
  }
  // The column titles a dock's header shows, left to right ("" for a
  // column drawn without words, an icon's).
  static std::vector<std::string> HeaderTitles(QDockWidget* dock) {
    std::vector<std::string> titles;
    QWidget* header = dock ? Shown(kQZUIColumnHeaderWidgetID, dock) : nullptr;
    if (!header) return {"(no header)"};
    std::vector<QLabel*> labels;
    for (QLabel* title : header->findChildren<QLabel*>())
      if (title->isVisible() && !title->text().isEmpty()) labels.push_back(title);
    std::sort(labels.begin(), labels.end(), [header](QLabel* a, QLabel* b) {
      return a->mapTo(header, QPoint(0, 0)).x() < b->mapTo(header, QPoint(0, 0)).x();
    });
    for (QLabel* title : labels) titles.push_back(title->text().toStdString());
    return titles;
  }
  // Each column title of a dock's header and its width on screen.
  static std::map<std::string, int> TitleWidths(QDockWidget* dock) {
    std::map<std::string, int> widths;
    QWidget* header = dock ? Shown(kQZUIColumnHeaderWidgetID, dock) : nullptr;
    for (QLabel* title : header ? header->findChildren<QLabel*>() : QList<QLabel*>())
      if (title->isVisible() && !title->text().isEmpty()) widths[title->text().toStdString()] = title->width();
    return widths;
  }
  // Whether the dock's tree shows a row with the job's name.
  static bool ListsJob(QDockWidget* dock, const QString& name) {
    QTreeView* tree = dock ? dock->findChild<QTreeView*>() : nullptr;
    if (!tree || !tree->model() || !tree->isVisible()) return false;
    for (QModelIndex index = tree->model()->index(0, 0); index.isValid(); index = tree->indexBelow(index))
      if (index.data().toString().contains(name)) return true;
    return false;
  }
  // Words typed into the layout's frame: a change a version can hold (the
  // command is offered only for a document changed since its last version).
  void TypeWords(int n) {
    ASSERT_TRUE(ChooseTool("Type Tool"));
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
    ASSERT_TRUE(RunUntil([this] { return LayoutView()->hasFocus(); }, kKeyboardMs)) << "the layout has the keyboard";
    ASSERT_TRUE(Type(QString(" ferry %1").arg(n)));
  }
  // The words of the layout's frame.
  static std::string FrameText() {
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    const UIDRef frame(documents->GetFrontDoc().GetDataBase(), UID(6));
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(frame);
    InterfacePtr<IStoryText> story = item ? InstantiateInterface<IStoryText>(UIDRef(
                                                frame.GetDataBase(), item->GetContentUID()))
                                          : InterfacePtr<IStoryText>();
    return story ? story->GetText().GetUTF8String() : std::string("(no story)");
  }
  size_t DetailsRequests() const {
    size_t count = 0;
    for (const auto& request : server_->Requests())
      if (request.path == qzserver::kJobDetailsPath) ++count;
    return count;
  }
  // The model's broadcasts and the row count reach the panels through the
  // command queue: an empty queue outside a server wait is a settled window.
  static bool Settled() { return Pending().empty() && !HostMainLoop::IsWaiting() && CmdUtils::CountScheduledCmds() == 0; }
  std::string Breadcrumb(QDockWidget* dock) const {
    auto* label = dock ? qobject_cast<QLabel*>(Shown(qzpalette::kBreadcrumbWidgetID, dock)) : nullptr;
    return label ? label->text().toStdString() : std::string("(no line)");
  }
};

TEST_F(DocumentPanelRoadsTest, PanelsChecksTheShownDocumentPanelWhichNamesWhatItFollows) {
  const std::string withJob = std::string("Quzara: Active document: ") + kJobName;
  ASSERT_NO_FATAL_FAILURE(StartWithTheJobCheckedOut());
  ASSERT_NO_FATAL_FAILURE(ChooseFromPanelsMenu(QString::fromStdString(withJob)));
  ASSERT_TRUE(RunUntil([this] { return DocumentDock() && DocumentDock()->isVisible() && Pending().empty(); }))
      << "the panel shows";
  EXPECT_EQ(DocumentDock()->windowTitle().toStdString(), std::string("Active document: ") + kJobName);
  EXPECT_EQ(PanelsMenuAsShown(), (std::vector<std::string>{withJob + " (checked)", "Filter", "Remarks"}));

  // Started again with the panel shown and no document open: its title says
  // so, and Panels still checks it.
  ASSERT_NO_FATAL_FAILURE(RestartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in again"));
  ASSERT_TRUE(RunUntil([this] { return DocumentDock() && DocumentDock()->isVisible() && Pending().empty(); }))
      << "the panel comes back";
  EXPECT_EQ(DocCount(), 0);
  EXPECT_TRUE(RunUntil([this] { return DocumentDock()->windowTitle() == "Active document: no document open"; }, 5000))
      << "the title reads \"" << DocumentDock()->windowTitle().toStdString() << "\"";
  EXPECT_EQ(PanelsMenuAsShown(),
            (std::vector<std::string>{"Quzara: Active document: no document open (checked)", "Filter", "Remarks"}));
  Shot("2-no-document");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The active-document panel opened from Quzara > Panels after a check-out:
// its header names the same columns as the jobs panel's, and its one row
// stands in columns as wide as that one's, as in a panel shown at the log-in.
TEST_F(DocumentPanelRoadsTest, TheDocumentPanelOpenedFromTheMenuNamesItsColumnsAsTheJobsPanel) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheJobCheckedOut());
  const std::vector<std::string> jobsTitles = HeaderTitles(PanelDock());
  ASSERT_GT(jobsTitles.size(), 3u) << ::testing::PrintToString(jobsTitles);
  ASSERT_NO_FATAL_FAILURE(ChooseFromPanelsMenu(QString("Quzara: Active document: ") + kJobName));
  ASSERT_TRUE(RunUntil([this] { return DocumentDock() && DocumentDock()->isVisible() && Pending().empty(); }))
      << "the panel shows";
  EXPECT_TRUE(RunUntil([this, jobsTitles] { return HeaderTitles(DocumentDock()) == jobsTitles; }, 5000))
      << "its header reads " << ::testing::PrintToString(HeaderTitles(DocumentDock())) << ", the jobs panel's "
      << ::testing::PrintToString(jobsTitles);
  // The dock as wide as the jobs panel's: its columns as wide as that
  // one's, so that its row reads as the same job's row there.
  Window()->resizeDocks({DocumentDock()}, {PanelDock()->width()}, Qt::Horizontal);
  EXPECT_TRUE(RunUntil([this] { return TitleWidths(DocumentDock()) == TitleWidths(PanelDock()); }, 5000))
      << "its columns " << ::testing::PrintToString(TitleWidths(DocumentDock())) << ", the jobs panel's "
      << ::testing::PrintToString(TitleWidths(PanelDock()));
  Shot("2-document-panel");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Save Version of Front Document: the server holds one more version, the
// job stays checked out and its document open, and each panel's line says
// the version was saved.
TEST_F(DocumentPanelRoadsTest, SaveVersionOfTheFrontDocumentEndsWithALineSayingSo) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheJobCheckedOut());
  const size_t revisions = Stored().revisions.size();
  // The command is offered once the check-out has settled (the host asks
  // its state as the menu does when it opens).
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  ASSERT_TRUE(actions);
  ASSERT_TRUE(RunUntil([&actions] {
    return (actions->UpdateActionState(kQZUISaveVersionActiveDocumentActionID) & IActionStateList::kEnabledAction) != 0;
  })) << "Save Version of Front Document is offered";
  LineWatch line(kQZUIFilterPanel1WidgetID, PanelDock(), qzpalette::kBreadcrumbWidgetID, "the panel's line");
  ASSERT_TRUE(line.Watching());
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Save Version of Front Document"));
  EXPECT_TRUE(RunUntil([this, revisions] { return Stored().revisions.size() > revisions && Pending().empty(); }))
      << "the server holds the version";
  // Read once the version's aftermath has been handled too: a line shown
  // only until then is gone before a person reads it.
  EXPECT_TRUE(RunUntil([&line] { return line.WasGiven("Version saved") && Settled(); })) << line.Told();
  EXPECT_TRUE(RunUntil([&line] { return line.Shows("Version saved"); }, 5000)) << line.Told();
  EXPECT_EQ(Breadcrumb(PanelDock()), "Version saved");
  Shot("2-version-saved");
  EXPECT_EQ(Stored().checkedOutByName, kUserName) << "a version keeps the job checked out";
  EXPECT_EQ(DocCount(), 1) << "and its document open";
  // Another row chosen, the line gives way to its path.
  const std::string other = RowTexts().front().substr(0, RowTexts().front().find("  "));
  ASSERT_NE(other, kJobName);
  ASSERT_TRUE(Click(Tree()->viewport(), Qt::LeftButton, RowPoint(QString::fromStdString(other))));
  EXPECT_TRUE(RunUntil([this, other] { return Breadcrumb(PanelDock()) == other; }, 5000))
      << "the line reads \"" << Breadcrumb(PanelDock()) << "\" with " << other << " chosen";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Words typed into the layout, then Save Version, again and again with the
// active-document panel shown: once each version's broadcasts have all been
// handled, both panels' lines still say "Version saved" and that panel still
// lists the document's job (its row) as the jobs panel does; after the
// panel's own Refresh button its line gives the count ("1 job"); the next
// words have Save Version of Front Document offered again. Every text the
// count line and the two panels' lines were given meanwhile is told when it
// ends elsewhere.
TEST_F(DocumentPanelRoadsTest, TheDocumentPanelKeepsItsJobThroughSavedVersions) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheJobCheckedOut());
  ASSERT_NO_FATAL_FAILURE(ShowTheDocumentPanelListingTheJob());
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  ASSERT_TRUE(actions);
  const auto offered = [&actions] {
    return (actions->UpdateActionState(kQZUISaveVersionActiveDocumentActionID) & IActionStateList::kEnabledAction) != 0;
  };
  const auto listsTheJob = [this] {
    return CountLine(DocumentDock()) == "1 job" && ListsJob(DocumentDock(), kJobName);
  };
  LineWatch jobsLine(kQZUIFilterPanel1WidgetID, PanelDock(), qzpalette::kBreadcrumbWidgetID, "the jobs panel's line");
  LineWatch documentLine(kQZUIActiveDocumentPanelWidgetID, DocumentDock(), qzpalette::kBreadcrumbWidgetID,
                         "the document panel's line");
  LineWatch documentCount(kQZUIActiveDocumentPanelWidgetID, DocumentDock(), qzpalette::kJobsCountWidgetID,
                          "its count");
  ASSERT_TRUE(jobsLine.Watching() && documentLine.Watching() && documentCount.Watching());
  const auto told = [&] {
    return "the document panel's count line reads \"" + CountLine(DocumentDock()) + "\", its row " +
           (ListsJob(DocumentDock(), kJobName) ? "shows" : "is gone") + "; the lines were given " + jobsLine.Told() +
           " " + documentLine.Told() + " " + documentCount.Told();
  };
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("version " + std::to_string(round));
    const size_t revisions = Stored().revisions.size();
    ASSERT_NO_FATAL_FAILURE(TypeWords(round));
    ASSERT_TRUE(RunUntil(offered)) << "Save Version of Front Document is offered; " << told();
    for (LineWatch* watch : {&jobsLine, &documentLine, &documentCount}) watch->Clear();
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Save Version of Front Document"));
    EXPECT_TRUE(RunUntil([this, revisions] { return Stored().revisions.size() > revisions && Pending().empty(); }))
        << "the server holds the version";
    // Settled, each panel's line still says so, drawn (the document panel's
    // in place of its count): nothing of the version's own aftermath took it
    // away before a person could read it.
    EXPECT_TRUE(RunUntil([&] {
      return Settled() && ListsJob(DocumentDock(), kJobName) && RowOf(kJobName).isValid() &&
             jobsLine.Shows("Version saved") && documentLine.Shows("Version saved");
    }, 10000)) << told();
  }
  for (LineWatch* watch : {&jobsLine, &documentLine, &documentCount}) watch->Clear();
  ASSERT_TRUE(Click(Shown(kRefreshButtonWidgetID, DocumentDock()))) << "the document panel's Refresh button";
  EXPECT_TRUE(RunUntil([&] { return Settled() && listsTheJob(); }, 10000)) << "after Refresh " << told();
  ASSERT_NO_FATAL_FAILURE(TypeWords(4));
  EXPECT_TRUE(RunUntil(offered)) << "Save Version of Front Document is offered again; " << told();
  Shot("2-versions-saved");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// A person types into the layout's frame with the active-document panel
// shown, keys coming from the X server at a typist's pace: every key lands in
// the frame, in order, and the panel, which follows the same document
// throughout, asks the server nothing on the way.
TEST_F(DocumentPanelRoadsTest, KeysTypedWithTheDocumentPanelShownAllReachTheFrame) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheJobCheckedOut());
  ASSERT_NO_FATAL_FAILURE(ShowTheDocumentPanelListingTheJob());
  ASSERT_TRUE(ChooseTool("Type Tool"));
  ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
  ASSERT_TRUE(RunUntil([this] { return LayoutView()->hasFocus() && Window()->isActiveWindow(); }, kKeyboardMs))
      << "the layout has the keyboard";
  ASSERT_TRUE(RunUntil([] { return Pending().empty() && !HostMainLoop::IsWaiting(); }));
  const std::string before = FrameText();
  const size_t detailsBefore = DetailsRequests();

  // The keys come through the X server as a person's do, each while the
  // program may still be busy with the one before.
  const std::string typed = " abcdefghijklmnopqrstuvwxyz";
  pid_t typist = StartChild({"xdotool", "type", "--delay", "40", typed}, std::string());
  ASSERT_GT(typist, 0);
  int status = 0;
  const auto typistDone = [&typist, &status] {
    if (typist > 0 && waitpid(typist, &status, WNOHANG) == typist) typist = -1;
    return typist <= 0;
  };
  const bool finished = RunUntil(typistDone, 20000);
  if (!finished) StopChild(&typist);
  ASSERT_TRUE(finished) << "xdotool ended";
  // scripts/setup installs xdotool: CI, which must walk every road, fails
  // without it; a developer's machine that lacks it only skips the keys.
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
    if (std::getenv("QZ_REQUIRE_REAL_WINDOW")) FAIL() << "xdotool is not installed (scripts/setup installs it)";
    GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
  }
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "xdotool failed";
  const auto holdsAll = [&] { return FrameText().size() >= before.size() + typed.size(); };
  RunUntil([&] { return holdsAll() && Pending().empty() && !HostMainLoop::IsWaiting(); }, 10000);

  const std::string after = FrameText();
  EXPECT_EQ(after.size(), before.size() + typed.size()) << "the frame holds \"" << after << "\"";
  EXPECT_NE(after.find(typed), std::string::npos) << "the frame holds \"" << after << "\"";
  EXPECT_LE(DetailsRequests() - detailsBefore, 2u) << "job details asked of the server while typing";
  Shot("2-typed");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// Clicks in the document with the active-document panel shown take the
// selection from a text caret to the frame and back: the panel still follows
// the same document and job, so none of them asks the server for its list.
TEST_F(DocumentPanelRoadsTest, ClicksBetweenACaretAndAFrameAskTheServerNothingForTheDocumentPanel) {
  ASSERT_NO_FATAL_FAILURE(StartWithTheJobCheckedOut());
  ASSERT_NO_FATAL_FAILURE(ShowTheDocumentPanelListingTheJob());
  ASSERT_TRUE(RunUntil(Settled));
  const size_t detailsBefore = DetailsRequests();
  std::vector<std::string> kinds;
  for (int round = 1; round <= 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_TRUE(ChooseTool("Type Tool"));
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
    ASSERT_TRUE(RunUntil([] { return HostSelection::GetKind() == HostSelection::Kind::kText; }, 5000))
        << "a caret in the frame";
    ASSERT_TRUE(RunUntil(Settled));
    ASSERT_TRUE(ChooseTool("Selection Tool"));
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, FrameCentre()));
    ASSERT_TRUE(RunUntil([] {
      return HostSelection::GetKind() == HostSelection::Kind::kLayout && HostSelection::GetSelectedItems().Length() == 1;
    }, 5000)) << "the frame selected";
    ASSERT_TRUE(RunUntil(Settled));
  }
  EXPECT_EQ(DetailsRequests() - detailsBefore, 0u) << "job details asked of the server by clicks in the document";
  EXPECT_EQ(CountLine(DocumentDock()), "1 job");
  EXPECT_TRUE(ListsJob(DocumentDock(), kJobName));
  EXPECT_EQ(DocumentDock()->windowTitle().toStdString(), std::string("Active document: ") + kJobName);
  Shot("2-clicked");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The server holds the check-out's file back for a while before it sends a
// byte: meanwhile the panel's line says what is coming down, in place of the
// row's path; the layout opens once the file comes.
TEST_F(DocumentPanelRoadsTest, ACheckOutWhoseFileIsSlowToComeShowsItsLineMeanwhile) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  qzserver::Fault slow;
  slow.delayMs = 15000;
  slow.times = 1;
  server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(kJobID, 1), slow);
  const std::string coming = std::string("Downloading ") + kJobName + " (0 of 1)";
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check Out"));
  EXPECT_TRUE(RunUntil([this, coming] { return Breadcrumb(PanelDock()) == coming; }, 10000))
      << "while the file is held, the panel's line reads \"" << Breadcrumb(PanelDock()) << "\"";
  EXPECT_EQ(DocCount(), 0) << "the file has not come yet";
  Shot("1-file-held");
  // Seen: the file comes now (the delay only bounds how long it is held).
  server_->EndDelays();
  EXPECT_TRUE(RunUntil([this] { return DocCount() == 1 && LayoutView() && Pending().empty(); }, 30000))
      << "the layout opens once the file comes";
  EXPECT_EQ(Stored().checkedOutByName, kUserName);
  EXPECT_TRUE(RunUntil([this, coming] { return Breadcrumb(PanelDock()) != coming; }, 5000))
      << "the line gives way once the file is in: \"" << Breadcrumb(PanelDock()) << "\"";
  Shot("2-opened");
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

// The server goes away while it holds a check-out's file back: the person
// is told once, in one message titled as every lost server's is, that the
// check-out stopped and that they were logged out; the window logs out.
TEST_F(DocumentPanelRoadsTest, ACheckOutCutByALostServerIsToldOnceAsALogOut) {
  ASSERT_NO_FATAL_FAILURE(StartHost());
  ASSERT_NO_FATAL_FAILURE(LogIn());
  ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
  // The file is held back until the server goes, however long the window
  // takes to show the download: a reply held for a fixed time came whole,
  // on a loaded machine, before the case could stop the server.
  qzserver::Fault held;
  held.stallAfter = 0;
  held.times = 1;
  server_->SetFault(qzserver::kFileStreamPath + qzserver::JobStore::FileIDFor(kJobID, 1), held);
  const std::string coming = std::string("Downloading ") + kJobName + " (0 of 1)";
  ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check Out"));
  ASSERT_TRUE(RunUntil([this, coming] { return Breadcrumb(PanelDock()) == coming; }, 10000))
      << "the panel's line reads \"" << Breadcrumb(PanelDock()) << "\"";
  auto told = std::make_shared<std::vector<std::string>>();
  const auto message = [] {
    for (QDialog* dialog : ShownWindows<QDialog>())
      if (DialogText(dialog).find("logged out") != std::string::npos) return dialog;
    return static_cast<QDialog*>(nullptr);
  };
  Chain({{"the person is told", [message] { return message() != nullptr; },
          [this, told, message] {
            QDialog* dialog = message();
            told->push_back(dialog->windowTitle().toStdString());
            told->push_back(DialogText(dialog));
            Shot("1-told");
            ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, dialog)));
          }}},
        30000);
  server_->Stop();
  QLabel* sessionLine = Window()->findChild<QLabel*>("sessionLine");
  ASSERT_TRUE(sessionLine);
  EXPECT_TRUE(RunUntil([this, sessionLine] {
    return Pending().empty() && !HostMainLoop::IsWaiting() && utils_->GetTenantID().IsEmpty() &&
           !sessionLine->text().contains(kTenant) && ShownWindows<QDialog>().empty();
  })) << "waiting for " << Pending() << "; the status line reads \"" << sessionLine->text().toStdString() << "\"";
  ASSERT_EQ(told->size(), 2u);
  EXPECT_EQ(told->front(), "Logged Out") << "as any lost server's message is titled: " << told->back();
  EXPECT_NE(told->back().find("The check-out stopped"), std::string::npos) << told->back();
  EXPECT_EQ(strays_, std::vector<std::string>{}) << "no other message";
}

}  // namespace

}  // namespace real_window_road_test
