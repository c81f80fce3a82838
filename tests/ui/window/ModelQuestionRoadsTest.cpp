// Roads through the host's real window to the questions the model asks: a
// layout of another tenant in front when the person logs in, a story
// checked out while the layout that places it has no version that says so
// (in the layout application) or whose record on the server lacks the
// placement (in the text editor, after a version was restored), and a
// layout duplicated with its child jobs whose document links a job the copy
// no longer places. Each question shows in the window with its words and
// buttons, and the stand-in holds afterwards what the answer asked for. A layout kept so whose
// first upload is cut off is told of and later checked in from the window.
#include <QAbstractButton>

#include <memory>

#include "RealWindowRoad.h"

#include "CheckinRoutes.h"
#include "ILink.h"
#include "IScriptLabel.h"
#include "QZJobDetailsConfirmation.h"
#include "QZLabelKeys.h"

namespace real_window_road_test {

namespace {

class ModelQuestionRoadsTest : public RealWindowRoadTest {
 protected:
  void TearDown() override {
    RealWindowRoadTest::TearDown();
    HostSession::SetApplication(HostSession::Application::kLayout);
  }
  static constexpr const char* kOtherTenant = "Tenant A";
  static constexpr const char* kOtherTenantID = "11";
  static constexpr const char* kStory = "Harbour Column";
  static constexpr const char* kStoryID = "7040";

  // What the person read in a question before answering it.
  struct Read {
    std::string text, ok, cancel;
  };
  static std::string ButtonText(QDialog* dialog, int widgetID) {
    auto* button = qobject_cast<QAbstractButton*>(Shown(widgetID, dialog));
    return button ? button->text().remove('&').toStdString() : "(no button)";
  }
  static std::string MessageText(QDialog* dialog) {
    auto* label = qobject_cast<QLabel*>(Shown(kQZUIMessageTextWidgetID, dialog));
    return label ? label->text().toStdString() : "(no message)";
  }
  // The step that answers the question titled `title`: what it shows is
  // read into `read`, then OK (`confirm`) or Cancel is clicked.
  Step Answer(const char* what, const QString& title, bool confirm, std::shared_ptr<Read> read) {
    return {what, [title] { return FrontDialogTitled(title) != nullptr; },
            [this, title, confirm, read] {
              QDialog* dialog = FrontDialogTitled(title);
              ASSERT_TRUE(dialog);
              read->text = MessageText(dialog);
              read->ok = ButtonText(dialog, kOKButtonWidgetID);
              read->cancel = ButtonText(dialog, kCancelButtonWidgetID);
              Shot(confirm ? "2-asked-confirm" : "2-asked-decline");
              ASSERT_TRUE(Click(Shown(confirm ? kOKButtonWidgetID : kCancelButtonWidgetID, dialog)));
            }};
  }

  // Jobs of the stand-in named `name`, of the tenant of that ID.
  std::vector<qzserver::StoredJob> JobsNamed(const std::string& name, const std::string& tenantID) const {
    std::vector<qzserver::StoredJob> found;
    for (const qzserver::StoredJob& job : server_->Jobs().All())
      if (job.name == name && job.tenantID == tenantID && !job.deleted) found.push_back(job);
    return found;
  }

  // The person logs in, checks the layout out and logs out with it open.
  void CheckOutTheLayoutAndLogOut() {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
    ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
  }

  // The person checks the layout out on the harbour desk, logs out with it
  // open and logs in to the city desk: the window asks whether the work is
  // kept as a new job there; the layout closes either way.
  void LogInElsewhereWithTheLayoutOpen(bool keep) {
    ASSERT_NO_FATAL_FAILURE(CheckOutTheLayoutAndLogOut());
    ASSERT_EQ(DocCount(), 1) << "the layout stays open after the log-out";
    Shot("1-logged-out");
    const size_t jobs = server_->Jobs().All().size();
    auto read = std::make_shared<Read>();
    ASSERT_NO_FATAL_FAILURE(LogIn(kOtherTenant, kOtherTenantID,
                                  {Answer("the window asks about the other tenant's layout",
                                          "Document of another tenant", keep, read)}));
    EXPECT_NE(read->text.find("\"harbour front.indd\" belongs to another tenant"), std::string::npos) << read->text;
    EXPECT_NE(read->text.find("(Tenant A)"), std::string::npos) << read->text;
    EXPECT_EQ(read->ok, "Keep as New Job");
    EXPECT_EQ(read->cancel, "Just Close");
    if (keep) {
      // The copy is made from the command queue: a new job of the city desk,
      // its working file the copy, open in the window.
      EXPECT_TRUE(RunUntil([this] {
        const auto copies = JobsNamed("harbour front", kOtherTenantID);
        return copies.size() == 1 && !copies[0].revisions.empty() && DocCount() == 1 && Pending().empty();
      })) << "jobs named so on the city desk: " << JobsNamed("harbour front", kOtherTenantID).size() << ", documents "
          << DocCount();
      EXPECT_EQ(server_->Jobs().All().size(), jobs + 1);
    } else {
      EXPECT_TRUE(RunUntil([] { return DocCount() == 0 && Pending().empty(); })) << "documents " << DocCount();
      EXPECT_EQ(server_->Jobs().All().size(), jobs) << "no job is made";
    }
    EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the harbour desk's job stays checked out, untouched";
    Shot("3-answered");
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }

  // The same in the companion text editor: a story placed in the road's
  // layout is checked out, which opens the layout there too (the layout is
  // the document of a job there; a story's file carries no job of its own);
  // the window tells the person the layout is saved and closed, and nothing
  // more happens.
  void LogInElsewhereWithTheStoryOpen() {
    // Only the layout application places a story in a layout: the person
    // places it there first and checks the layout in, then quits and starts
    // the text editor.
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    ASSERT_NO_FATAL_FAILURE(CheckOut("0-layout-checked-out"));
    ASSERT_TRUE(DragRowOnto(kStory, LayoutView(), FrameCentre()));
    ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 1; }, 5000)) << ::testing::PrintToString(LinkRows());
    CheckIn("0-layout-checked-in", false, QString());
    const std::vector<std::pair<std::string, std::string>> theLayout{{kJobID, kJobName}};
    ASSERT_EQ(server_->Jobs().Get(kStoryID)->placedIn, theLayout) << "the server lists the story as placed";
    HostSession::SetApplication(HostSession::Application::kTextEditor);
    ASSERT_NO_FATAL_FAILURE(RestartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(RunUntil([this] { return RowOf(kStory).isValid(); })) << ::testing::PrintToString(RowTexts());
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check Out", {}, kStory));
    ASSERT_TRUE(RunUntil([] { return DocCount() >= 1 && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_EQ(server_->Jobs().Get(kStoryID)->checkedOutByName, kUserName);
    Shot("0-checked-out");
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Log Out"));
    ASSERT_TRUE(RunUntil([this] { return !utils_->IsLoggedIn() && Pending().empty(); })) << "waiting for " << Pending();
    const int documentsOpen = DocCount();
    const size_t jobs = server_->Jobs().All().size();
    auto read = std::make_shared<Read>();
    ASSERT_NO_FATAL_FAILURE(LogIn(kOtherTenant, kOtherTenantID,
                                  {Answer("the window tells of the other tenant's layout", "Document of another tenant",
                                          true, read)}));
    EXPECT_NE(read->text.find("\"harbour front.indd\" belongs to another tenant"), std::string::npos) << read->text;
    EXPECT_NE(read->text.find("It is saved and closed"), std::string::npos) << read->text;
    EXPECT_EQ(read->ok, "OK");
    EXPECT_EQ(read->cancel, "(no button)") << "it only tells";
    EXPECT_TRUE(RunUntil([documentsOpen] { return DocCount() == documentsOpen - 1 && Pending().empty(); })) << "documents " << DocCount();
    EXPECT_EQ(server_->Jobs().All().size(), jobs) << "no job is made";
    EXPECT_EQ(server_->Jobs().Get(kStoryID)->checkedOutByName, kUserName) << "the story stays checked out, untouched";
    EXPECT_EQ(Stored().checkedOutByName, "") << "the layout was only opened, never checked out";
    Shot("3-answered");
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }

  // The server lists the story as placed in the road's layout, but no
  // version of the layout holds the placement the person now makes: the
  // layout checked out, the story's row is dragged onto its frame and a
  // version tells the server (which then lists the story as placed there);
  // the story is placed once more beside the page. Then the story is checked
  // out from its row: the window asks to version the layout first, and the
  // story is not checked out now.
  void CheckOutAStoryPlacedInTheFrontLayout(bool version) {
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
    ASSERT_TRUE(DragRowOnto(kStory, LayoutView(), FrameCentre()));
    EXPECT_TRUE(RunUntil([this] { return LinkRows() == std::vector<std::string>{"harbour column.icml"}; }, 5000))
        << ::testing::PrintToString(LinkRows());
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Save Version of Front Document"));
    // Settled: the version's last step done (its line says so), so that the
    // count of versions read below is the one the question's answer adds to.
    ASSERT_TRUE(RunUntil(
        [this] {
          return LinksTo(kStoryID) == 1 && Pending().empty() &&
                 ShownText(qzpalette::kBreadcrumbWidgetID) == "Version saved";
        },
        kServerWorkMs))
        << "the version tells the server of the placement: " << LinksTo(kStoryID) << "; waiting for " << Pending()
        << "; the panel's line reads \"" << ShownText(qzpalette::kBreadcrumbWidgetID) << "\"";
    const std::vector<std::pair<std::string, std::string>> theLayout{{kJobID, kJobName}};
    EXPECT_EQ(server_->Jobs().Get(kStoryID)->placedIn, theLayout) << "the server lists the story as placed in the layout";
    // Right of the page (612 points wide), on the pasteboard: the place gun
    // takes the story, a click there places it.
    ASSERT_TRUE(DragRowOnto(kStory, LayoutView(), ViewPoint(PMPoint(680, 300))));
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(680, 300))));
    EXPECT_TRUE(RunUntil([this] { return LinkRows().size() == 2; }, 5000)) << ::testing::PrintToString(LinkRows());
    Shot("1-placed");
    const size_t revisions = Stored().revisions.size();
    const std::string layoutBefore = Stored().revisions.back().bytes;
    auto read = std::make_shared<Read>();
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(
        "Check Out", {Answer("the window asks to version the layout first", "Save a version of the layout first",
                             version, read)},
        kStory));
    EXPECT_TRUE(RunUntil([] { return Pending().empty() && !HostMainLoop::IsWaiting(); })) << "waiting for " << Pending();
    EXPECT_NE(read->text.find("Save a version of the layout?"), std::string::npos) << read->text;
    EXPECT_EQ(read->ok, "Save Version");
    EXPECT_EQ(read->cancel, "Don't Save");
    if (version) {
      // A version is two requests, each of which the server keeps as a
      // revision: the file sent, then the version made of it (as the first
      // Save Version above left revisions 2 and 3). The version is done once
      // both are held; a count of one more held only between the two.
      const auto versioned = [this, revisions] { return Stored().revisions.size() >= revisions + 2; };
      EXPECT_TRUE(RunUntil(versioned, kServerWorkMs)) << "the server holds a new version of the layout: "
                                                      << Stored().revisions.size() << " revisions, " << revisions
                                                      << " before";
      EXPECT_TRUE(RunUntil([] { return Pending().empty() && !HostMainLoop::IsWaiting(); }));
      const std::vector<qzserver::StoredRevision> held = Stored().revisions;
      ASSERT_EQ(held.size(), revisions + 2) << "one version for the one answer";
      EXPECT_EQ(held[revisions].bytes, held[revisions + 1].bytes) << "the version is the file sent";
      EXPECT_NE(held.back().bytes, layoutBefore) << "it holds the layout as placed since";
    } else {
      EXPECT_EQ(Stored().revisions.size(), revisions) << "no version is saved";
    }
    EXPECT_EQ(LinksTo(kStoryID), version ? 2u : 1u) << "the version tells the server of the second placement";
    EXPECT_EQ(server_->Jobs().Get(kStoryID)->checkedOutByName, "") << "the story is not checked out now";
    EXPECT_EQ(Stored().checkedOutByName, kUserName) << "the layout stays the person's";
    Shot("3-answered");
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }

  // The job each link of the front document stands for, in the order the
  // links were made ("" for a link of no job).
  static std::vector<std::string> FrontLinkJobs() {
    std::vector<std::string> jobs;
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    if (!documents || documents->GetDocCount() == 0) return jobs;
    const UIDRef doc = documents->GetFrontDoc();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    for (int32 i = 0; links && i < links->GetLinkCount(); ++i) {
      InterfacePtr<IScriptLabel> label =
          InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), links->GetNthLinkUID(i)));
      jobs.push_back(label ? label->GetTag(QZLabelKeys::kJobID).GetUTF8String() : std::string("?"));
    }
    return jobs;
  }

  // The column is filed under the road's layout. The person places it in
  // the layout's frame and the harbour article beside the page and checks
  // the layout in; the desk then deletes the article. The person duplicates
  // the layout with its child jobs and checks the copy out: its document
  // still links the originals, so its links are moved to the column's copy,
  // and the article's link, which the copy no longer places, is matched to
  // nothing: the window asks whether to cut it loose, and it is. The copy
  // checked in, the server holds what the document now places.
  void CheckOutALayoutDuplicatedWithItsChildren() {
    static constexpr const char* kArticle = "Harbour & Mayor";
    static constexpr const char* kArticleID = "7001";
    static constexpr const char* kCopyName = "Copy of Harbour Front";
    server_->Jobs().Update(kStoryID, [](qzserver::StoredJob& job) { job.parentID = kJobID; });
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
    ASSERT_TRUE(DragRowOnto(kStory, LayoutView(), FrameCentre()));
    ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 1; }, 5000)) << ::testing::PrintToString(LinkRows());
    ASSERT_TRUE(DragRowOnto(kArticle, LayoutView(), ViewPoint(PMPoint(680, 300))));
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(680, 300))));
    ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 2; }, 5000)) << ::testing::PrintToString(LinkRows());
    CheckIn("1-checked-in", false, QString());
    ASSERT_EQ(LinksTo(kStoryID), 1u);
    ASSERT_EQ(LinksTo(kArticleID), 1u);
    server_->Jobs().Update(kArticleID, [](qzserver::StoredJob& job) { job.deleted = true; });

    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(
        "Duplicate...", {{"the window asks whether the child jobs are copied too",
                          [] { return FrontDialogTitled("Duplicate jobs") != nullptr; },
                          [this] {
                            Shot("2-duplicate");
                            PressOK();
                          }}}));
    ASSERT_TRUE(RunUntil([this] { return RowOf(kCopyName).isValid() && Pending().empty(); }))
        << "waiting for " << Pending() << "; rows " << ::testing::PrintToString(RowTexts());
    // The road's layout is of no tenant; the column is the harbour desk's.
    const auto copies = JobsNamed(kCopyName, Stored().tenantID);
    ASSERT_EQ(copies.size(), 1u);
    const std::string copyID = copies[0].id;
    const auto storyCopies = JobsNamed(kStory, kTenantID);
    ASSERT_EQ(storyCopies.size(), 2u) << "the column and its copy";
    const std::string storyCopyID = storyCopies[0].id == kStoryID ? storyCopies[1].id : storyCopies[0].id;
    EXPECT_EQ(server_->Jobs().Get(storyCopyID)->parentID, copyID);
    EXPECT_TRUE(copies[0].relinkChildren);

    auto read = std::make_shared<Read>();
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(
        "Check Out", {Answer("the window asks about the link matched to nothing", "Links not matched", true, read)},
        kCopyName));
    EXPECT_TRUE(RunUntil([] { return DocCount() == 1 && Pending().empty() && !HostMainLoop::IsWaiting(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_NE(read->text.find("could not be matched"), std::string::npos) << read->text;
    EXPECT_NE(read->text.find("harbour story.txt"), std::string::npos) << "the article's link: " << read->text;
    EXPECT_EQ(read->text.find("harbour column.icml"), std::string::npos) << "the column's link is matched: " << read->text;
    EXPECT_EQ(read->ok, "Cut Loose");
    EXPECT_EQ(read->cancel, "Keep Links");
    EXPECT_EQ(server_->Jobs().Get(copyID)->checkedOutByName, kUserName);
    const std::vector<std::string> linked{storyCopyID, ""};
    EXPECT_EQ(FrontLinkJobs(), linked) << "the column's link goes to its copy; the article's is cut loose";

    // The copy goes back as the front document: the server learns what its
    // document places now, and that its links were moved. The article's
    // link, cut loose, places a file that is no job: the person goes on
    // without a job for it.
    Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; }, [] { PressOK(); }},
           {"the window tells of the file that is no job",
            [] { return FrontDialogWith(kQZUIJobDlgLinksWarningContinueWidgetID) != nullptr; },
            [this] {
              Shot("4-no-job-yet");
              ASSERT_TRUE(Click(Shown(kQZUIJobDlgLinksWarningContinueWidgetID,
                                      FrontDialogWith(kQZUIJobDlgLinksWarningContinueWidgetID))));
            }}});
    ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Check In Front Document..."));
    EXPECT_TRUE(RunUntil([this, copyID] {
      return server_->Jobs().Get(copyID)->checkedOutByID.empty() && Pending().empty();
    })) << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    const qzserver::StoredJob copy = *server_->Jobs().Get(copyID);
    std::vector<std::string> placed;
    for (const qzserver::StoredLink& link : copy.links) placed.push_back(link.jobID);
    EXPECT_EQ(placed, std::vector<std::string>{storyCopyID}) << "the column's copy is placed, the deleted article not";
    EXPECT_FALSE(copy.relinkChildren) << "the check-in says the links were moved";
    const std::vector<std::pair<std::string, std::string>> inTheCopy{{copyID, kCopyName}};
    EXPECT_EQ(server_->Jobs().Get(storyCopyID)->placedIn, inTheCopy);
    const std::vector<std::pair<std::string, std::string>> inTheLayout{{kJobID, kJobName}};
    EXPECT_EQ(server_->Jobs().Get(kStoryID)->placedIn, inTheLayout) << "the column stays placed in the original only";
    Shot("3-answered");
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }

  // The road's layout places the column in its frame and a second story of
  // the harbour desk, the weather, beside the page, and goes back so; the
  // next version drops the weather (its frame deleted), and the person
  // restores the version that placed it. The server restores the file, not
  // the placements: its record of the layout lists the column alone while
  // the document places both. In the text editor the column is checked out,
  // which opens the layout; then the weather is checked out from its row:
  // the window asks to bring the layout's placements up to date first, and
  // the weather is checked out only when the person agrees. The layout's
  // record stays as it was: only the layout application tells the server
  // what a layout places.
  void CheckOutAStoryTheRestoredLayoutPlacesInTheTextEditor(bool update) {
    static constexpr const char* kWeather = "Harbour Weather";
    static constexpr const char* kWeatherID = "7041";
    ASSERT_NO_FATAL_FAILURE(StartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_NO_FATAL_FAILURE(ExpectThePanel("logged in"));
    PutUsersDraft(kWeatherID, kWeather, "P-ART", "Article", "harbour weather.icml",
                  server_->Jobs().Get(kStoryID)->Current()->bytes);
    server_->Jobs().Update(kWeatherID, [](qzserver::StoredJob& job) {
      job.tenantID = kTenantID;
      job.parentID = "7000";
    });
    ASSERT_TRUE(RefreshThePanel());
    ASSERT_TRUE(RunUntil([this] { return RowOf(kWeather).isValid() && Pending().empty(); }))
        << ::testing::PrintToString(RowTexts());
    ASSERT_NO_FATAL_FAILURE(CheckOut("0-checked-out"));
    // Right of the page (612 points wide), on the pasteboard.
    const QPoint besideThePage = ViewPoint(PMPoint(680, 300));
    ASSERT_TRUE(DragRowOnto(kStory, LayoutView(), FrameCentre()));
    ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 1; }, 5000)) << ::testing::PrintToString(LinkRows());
    ASSERT_TRUE(DragRowOnto(kWeather, LayoutView(), besideThePage));
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, besideThePage));
    ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 2; }, 5000)) << ::testing::PrintToString(LinkRows());
    CheckIn("1-both-placed", false, QString());
    ASSERT_EQ(LinksTo(kWeatherID), 1u);
    const std::string bothPlaced = Stored().revisions.back().bytes;

    ASSERT_NO_FATAL_FAILURE(CheckOut("2-checked-out-again"));
    ASSERT_TRUE(Click(LayoutView(), Qt::LeftButton, ViewPoint(PMPoint(690, 310))));
    ASSERT_TRUE(ChooseFromMenuBar("Edit", "Delete"));
    ASSERT_TRUE(RunUntil([this] { return LinkRows().size() == 1; }, 5000)) << ::testing::PrintToString(LinkRows());
    CheckIn("3-weather-dropped", false, QString());
    ASSERT_EQ(LinksTo(kWeatherID), 0u);
    ASSERT_EQ(server_->Jobs().Get(kWeatherID)->placedIn, (std::vector<std::pair<std::string, std::string>>{}));

    // Newest first: the version that dropped the weather, then the one that placed it.
    ChooseFromRowMenu("Manage Versions...",
                      {{"the versions dialog", [] { return VersionsDialog() && VersionNumbers().size() == 3; },
                        [] {
                          ASSERT_TRUE(Click(VersionNumbers()[1]));
                          ASSERT_TRUE(RunUntil([] { return Shown(kOKButtonWidgetID, VersionsDialog())->isEnabled(); },
                                               3000));
                          ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, VersionsDialog()))) << "Restore";
                        }}});
    ASSERT_TRUE(RunUntil([this] { return Stored().revisions.size() == 4 && Pending().empty(); }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    ASSERT_EQ(Stored().revisions.back().bytes, bothPlaced) << "the file places the weather again";
    ASSERT_EQ(LinksTo(kWeatherID), 0u) << "the record does not";
    Shot("4-restored");

    HostSession::SetApplication(HostSession::Application::kTextEditor);
    ASSERT_NO_FATAL_FAILURE(RestartHost());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    ASSERT_TRUE(RunUntil([this] { return RowOf(kStory).isValid(); })) << ::testing::PrintToString(RowTexts());
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu("Check Out", {}, kStory));
    ASSERT_TRUE(RunUntil([] { return DocCount() == 1 && Pending().empty() && CmdUtils::CountScheduledCmds() == 0; }))
        << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    ASSERT_EQ(server_->Jobs().Get(kStoryID)->checkedOutByName, kUserName) << "the column, checked out in the layout";
    Shot("5-column-checked-out");

    auto read = std::make_shared<Read>();
    ASSERT_NO_FATAL_FAILURE(ChooseFromRowMenu(
        "Check Out",
        {Answer("the window asks to update the layout's placements", "Update the layout's placements first", update,
                read)},
        kWeather));
    EXPECT_TRUE(RunUntil([this, update] {
      return (server_->Jobs().Get(kWeatherID)->checkedOutByName == kUserName) == update && Pending().empty() &&
             !HostMainLoop::IsWaiting() && CmdUtils::CountScheduledCmds() == 0;
    })) << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
    EXPECT_NE(read->text.find("placements are not up to date"), std::string::npos) << read->text;
    EXPECT_EQ(read->ok, "Update and Check Out");
    EXPECT_EQ(read->cancel, "Don't Check Out");
    EXPECT_EQ(server_->Jobs().Get(kWeatherID)->checkedOutByName, update ? kUserName : "");
    EXPECT_EQ(server_->Jobs().Get(kStoryID)->checkedOutByName, kUserName) << "the column stays checked out";
    const qzserver::StoredJob layout = Stored();
    std::vector<std::string> placed;
    for (const qzserver::StoredLink& link : layout.links) placed.push_back(link.jobID);
    EXPECT_EQ(placed, std::vector<std::string>{kStoryID}) << "the layout's record still places the column alone";
    EXPECT_EQ(layout.revisions.size(), 4u) << "no version of the layout is made";
    EXPECT_EQ(layout.checkedOutByName, "") << "the layout was only opened, never checked out";
    const std::vector<std::pair<std::string, std::string>> theLayout{{kJobID, kJobName}};
    EXPECT_EQ(server_->Jobs().Get(kStoryID)->placedIn, theLayout);
    EXPECT_EQ(server_->Jobs().Get(kWeatherID)->placedIn, (std::vector<std::pair<std::string, std::string>>{}));
    Shot("6-answered");
    EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
    EXPECT_EQ(strays_, std::vector<std::string>{});
  }
};

// (Keeping the link instead changes nothing the person or the server could
// see here: the link walk that follows releases a link whose job the server
// says is gone.)
TEST_F(ModelQuestionRoadsTest, ALayoutDuplicatedWithItsChildrenCutsALinkMatchedToNothingLoose) {
  CheckOutALayoutDuplicatedWithItsChildren();
}

TEST_F(ModelQuestionRoadsTest, ALayoutOfAnotherTenantAtLogInIsKeptAsANewJobThere) {
  LogInElsewhereWithTheLayoutOpen(true);
}

TEST_F(ModelQuestionRoadsTest, ALayoutOfAnotherTenantAtLogInIsJustClosed) { LogInElsewhereWithTheLayoutOpen(false); }

TEST_F(ModelQuestionRoadsTest, ALayoutOfAnotherTenantAtLogInIsToldOfAndClosedInTheTextEditor) {
  LogInElsewhereWithTheStoryOpen();
}

TEST_F(ModelQuestionRoadsTest, AStoryTheRestoredLayoutPlacesIsCheckedOutInTheTextEditorOnceItsPlacementsAreUpdated) {
  CheckOutAStoryTheRestoredLayoutPlacesInTheTextEditor(true);
}

TEST_F(ModelQuestionRoadsTest, AStoryTheRestoredLayoutPlacesIsNotCheckedOutWhenTheUpdateIsDeclined) {
  CheckOutAStoryTheRestoredLayoutPlacesInTheTextEditor(false);
}

TEST_F(ModelQuestionRoadsTest, AStoryPlacedInTheFrontLayoutAsksToVersionTheLayoutFirst) {
  CheckOutAStoryPlacedInTheFrontLayout(true);
}

TEST_F(ModelQuestionRoadsTest, AStoryPlacedInTheFrontLayoutIsNotCheckedOutWhenTheVersionIsDeclined) {
  CheckOutAStoryPlacedInTheFrontLayout(false);
}

// The layout kept as a new job on the city desk, the copy's first upload cut
// off: the person is told the copy is kept for the job's next check-in. The
// new job's record names no file; the check-in of the copy, the front
// document, shows the copy in the details dialog's working-file box and
// sends it.
TEST_F(ModelQuestionRoadsTest, AKeptCopyWhoseUploadWasCutIsShownAndSentByItsCheckIn) {
  ASSERT_NO_FATAL_FAILURE(CheckOutTheLayoutAndLogOut());
  qzserver::Fault cut;
  cut.times = 1;
  cut.closeConnection = true;
  server_->SetFault(qzserver::kSetRevisionPath, cut);
  const auto toldOf = [](const char* words) -> QDialog* {
    for (QDialog* dialog : Dialogs())
      if (DialogText(dialog).find(words) != std::string::npos) return dialog;
    return nullptr;
  };
  auto read = std::make_shared<Read>();
  auto told = std::make_shared<std::string>();
  ASSERT_NO_FATAL_FAILURE(LogIn(kOtherTenant, kOtherTenantID,
                                {Answer("the window asks about the other tenant's layout",
                                        "Document of another tenant", true, read),
                                 {"the person is told the upload was cut off",
                                  [toldOf] { return toldOf("cut off") != nullptr; },
                                  [this, toldOf, told] {
                                    QDialog* dialog = toldOf("cut off");
                                    *told = DialogText(dialog);
                                    Shot("3-told");
                                    ASSERT_TRUE(Click(Shown(kOKButtonWidgetID, dialog)));
                                  }}}));
  EXPECT_NE(told->find("was kept here as the new job's working file"), std::string::npos) << *told;
  EXPECT_NE(told->find("next check-in"), std::string::npos) << *told;
  const auto copies = JobsNamed("harbour front", kOtherTenantID);
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies[0].revisions.empty()) << "the server holds no file of the new job";
  const std::string jobID = copies[0].id;
  ASSERT_EQ(DocCount(), 1) << "the copy is open";

  // The person checks the copy in as the front document.
  auto shown = std::make_shared<std::string>();
  Chain({{"the check-in's details dialog", [] { return DetailsDialog() != nullptr; },
          [this, shown] {
            auto* file = qobject_cast<QLabel*>(Shown(kQZUIJobDlgWorkingFileTextWidgetID, DetailsDialog()));
            *shown = file ? file->text().toStdString() : "(no working-file box)";
            Shot("4-details");
            PressOK();
          }}});
  ASSERT_TRUE(ChooseFromMenuBar("Quzara", "Check In Front Document..."));
  EXPECT_TRUE(RunUntil([this, jobID] {
    const auto job = server_->Jobs().Get(jobID);
    return job && job->checkedOutByID.empty() && Pending().empty();
  })) << "waiting for " << Pending() << "; dialogs " << Titles(Dialogs());
  EXPECT_EQ(*shown, kFileName) << "the box names the copy that goes up";
  const auto job = server_->Jobs().Get(jobID);
  ASSERT_TRUE(job);
  ASSERT_EQ(job->revisions.size(), 1u) << "the copy went up";
  EXPECT_NE(job->revisions.back().bytes.find("<hostdocument"), std::string::npos) << "the layout itself";
  Shot("5-checked-in");
  EXPECT_EQ(Titles(Dialogs()), "") << "no dialog left open";
  EXPECT_EQ(strays_, std::vector<std::string>{});
}

}  // namespace

}  // namespace real_window_road_test
