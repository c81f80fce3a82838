// Jobs newly assigned to the user against the stand-in server: asked for by
// time, only when there is a time and the user wants to hear, and shown in
// the new-assignments dialog, one row per job in the order given. Opening
// the dialog clears the model's pending flag; an expired session is renewed
// and the same request made once more.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "IActionComponent.h"
#include "IJobsPanelController.h"
#include "HostClock.h"
#include "HostUIUser.h"
#include "IQZQuzaraPreference.h"
#include "IQZUIJobListData.h"
#include "IViewListBoxControlData.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "ServerEnvelope.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace new_assignments_test {

namespace {
using qzuitest::Find;
using qzuitest::TextOf;

// Matched exactly against the recorded request's path, and also the path the expired-session case
// puts its fault on, so a change here moves both.
constexpr const char* kAssignedAfterPath = "/home/rest/job/fetchJobsAssignedAfter.xml";
constexpr const char* kPassword = "demo";

// One dialog row as its three shown texts. The equality lets two row vectors be compared whole, so
// a wrong order fails as surely as a wrong text.
struct Row {
  std::string name, assignee, file;
  bool operator==(const Row& o) const { return name == o.name && assignee == o.assignee && file == o.file; }
};

// The rows of the dialog in front, as the user reads them.
std::vector<Row> ShownRows() {
  std::vector<Row> rows;
  InterfacePtr<IViewListBoxControlData> list(Find(kQZUINewAssignmentsListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
  // The list is tested on each pass, so a dialog without it gives no rows. A case expecting zero
  // rows therefore also has to check that the dialog opened.
  for (int32 i = 0; list && i < list->Length(); ++i) {
    IControlView* row = list->Get(i);
    // The row is passed as the place to search because the same three widget IDs occur in each row
    // of the list.
    rows.push_back({TextOf(kQZUIAssignmentRowJobNameWidgetID, row), TextOf(kQZUIAssignmentRowAssigneeWidgetID, row),
                    TextOf(kQZUIAssignmentRowFileNameWidgetID, row)});
  }
  return rows;
}

// Gives an empty pointer when the panel has no view. Filter panels have to be created first with
// CreateFilterPanels, as the two refresh cases do.
InterfacePtr<IQZJobsModel> ModelOf(WidgetID widgetID) {
  IControlView* view = CJobsPanelUtils::GetJobsPanelView(widgetID);
  return view ? InterfacePtr<IQZJobsModel>(view, IID_IQZJOBSMODEL) : InterfacePtr<IQZJobsModel>();
}

// Form items are searched before query items and the first match wins, so the cases need not care
// which way a parameter is sent. A missing parameter and one sent empty both come back as "".
std::string ParamOf(const qzserver::RecordedRequest& request, const std::string& name) {
  for (const auto& item : request.formItems)
    if (item.first == name) return item.second;
  for (const auto& item : request.queryItems)
    if (item.first == name) return item.second;
  return "";
}

class NewAssignmentsTest : public qztest::LoggedInTest {
 protected:
  // Its cases put in every job they need and count on no other: the
  // world's routes over a store that starts empty.
  NewAssignmentsTest() { serverOptions_.jobLists = qzserver::StandInServer::Options::JobLists::kOwnJobs; }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The refresh-all case compares panel times with a "now" read afterwards, to the millisecond;
    // a clock that ran on between the two would break that equality.
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    // The server is built from serverOptions_, so the choice of job lists has to be made before
    // this, as the constructor does.
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    ASSERT_TRUE(utils_->Login("demo", kPassword, ""));
    utils_->SetPassword(kPassword);  // kept by the model, as the login dialog leaves it
    utils_->SetUserDataCommand("demo", kTrue);
    utils_->UpdateSessionInfo();
    // Two jobs assigned to "demo" (user 1) after the fixture's times, one
    // to somebody else.
    Assign("7101", "Ferry & Caf\xC3\xA9", "1", "Demo User", "ferry timetable.txt");
    // The ampersand, the accented letter and the angle brackets have to reach the dialog
    // unchanged: kDemosJobs expects them literally.
    Assign("7102", "Harbour <Notes>", "1", "Demo User", "harbour notes.txt");
    // Assigned to user 2, so it must stay out of the answer: the rows and the logged result size
    // both expect two jobs, not three.
    Assign("7103", "Not Mine", "2", "Erin Editor", "not mine.txt");
    // Drops the requests made by the login and the set-up, leaving the record to what a case
    // causes itself.
    server_->ClearRequests();
  }

  void Assign(const std::string& id, const std::string& name, const std::string& assigneeID,
              const std::string& assigneeName, const std::string& fileName) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = name;
    job.assigneeID = assigneeID;
    job.assigneeName = assigneeName;
    // Lies between the times the cases ask from: after 1700000000000, so the jobs count as new,
    // and before 1900000000000, so nothing does.
    job.lastModifiedMs = 1800000000000LL;
    server_->Jobs().Put(job);
    // The file name shown in a row comes from this revision; the job record above carries none.
    server_->Jobs().AddRevision(id, fileName, "bytes", 1800000000000LL);
  }
  void TearDown() override {
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // The dialog answered with OK, its rows read while it was open.
  void QueueAssignmentsDialog(std::vector<Row>* rows, bool* pendingWhileOpen = nullptr) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUINewAssignmentsDialogRsrcID;
    turn.end = kOKButtonWidgetID;
    // Runs while the dialog is open, not when the turn is queued. Both pointers are kept until
    // then, so what they point to must outlive the call that opens the dialog.
    turn.actions = [this, rows, pendingWhileOpen] {
      *rows = ShownRows();
      // With QZ_SCREENS_DIR set (scripts/screens), the dialog as the user
      // sees it with its rows.
      if (const char* screens = std::getenv("QZ_SCREENS_DIR"); screens && !rows->empty())
        HostUIUser::Screenshot(std::string(screens) + "/1AA100-63900-jobs.png");
      // And its first row by itself.
      if (!rows->empty()) {
        InterfacePtr<IViewListBoxControlData> list(Find(kQZUINewAssignmentsListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
        qzuitest::PicturePart(list ? list->Get(0) : nullptr, kQZUINewAssignmentsRowRsrcID, "job");
      }
      // Despite its name, the getter is read here for the pending flag: it is expected to be false
      // at this moment, with the dialog in front.
      if (pendingWhileOpen) *pendingWhileOpen = utils_->IsNewAssignmentsDialogOpen();
    };
    HostUIUser::QueueTurn(turn);
  }

  // Returns copies in the order recorded, so index 0 is the first attempt and index 1 the repeat
  // after a renewed login.
  std::vector<qzserver::RecordedRequest> AssignmentRequests() const {
    std::vector<qzserver::RecordedRequest> found;
    for (const auto& request : server_->Requests())
      if (request.path == kAssignedAfterPath) found.push_back(request);
    return found;
  }

  size_t CountDialogs(int32 rsrcID) const {
    size_t count = 0;
    for (const auto& record : HostUIUser::GetRecord()) count += record.rsrcID == rsrcID;
    return count;
  }

  // Counts matching lines, not matches within a line, over the whole log. Lines from earlier
  // rounds of a loop in the same case are therefore counted too.
  size_t CountLogLines(const std::string& text) const {
    size_t count = 0;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      count += line.find(text) != std::string::npos;
    return count;
  }

  // A member, so it exists before SetUp takes its address and is still there when TearDown clears
  // that address.
  qzserver::PublishedFileHost regions_;
};

// Jobs 7101 and 7102 in the order SetUp stores them, which is the order the dialog has to keep.
const std::vector<Row> kDemosJobs = {{"Ferry & Caf\xC3\xA9", "Demo User", "ferry timetable.txt"},
                                     {"Harbour <Notes>", "Demo User", "harbour notes.txt"}};

TEST_F(NewAssignmentsTest, JobsAssignedSinceTheTimeAreListedInTheServersOrderAndThePendingFlagCleared) {
  prefs_->SetTimeDifference(5000);  // the local clock runs five seconds ahead of the server's
  // Raised beforehand, so that the false read inside the dialog can only come from a change made
  // by opening it.
  utils_->SetNewAssignmentsDialogOpen(kTrue);
  std::vector<Row> rows;
  // Starts true so that a dialog that never opens fails the check below instead of passing by
  // default.
  bool pendingWhileOpen = true;
  QueueAssignmentsDialog(&rows, &pendingWhileOpen);

  // The form taking a time asks the server for the jobs; the form taking a list shows the jobs it
  // is handed.
  QZUIUtils::ShowNewJobAssignmentsPopup(int64(1700000000000LL));

  const auto requests = AssignmentRequests();
  ASSERT_EQ(requests.size(), 1u);
  // 1700000000000 local time less the difference of 5000 ms gives 1699999995000.
  EXPECT_EQ(ParamOf(requests[0], "assignedAfter"), "1699999995000") << "asked in the server's time";
  EXPECT_EQ(CountDialogs(kQZUINewAssignmentsDialogRsrcID), 1u);
  EXPECT_EQ(rows, kDemosJobs);
  EXPECT_FALSE(pendingWhileOpen) << "opening the dialog clears the pending flag";
  EXPECT_EQ(CountLogLines("LastResultTime based on ServerTime = 1699999995000"), 1u);
  EXPECT_EQ(CountLogLines("ResultList size = 2"), 1u);
}

// Separates not asking from asking in vain: the first two cases stop before any request, while the
// third sends one and gets no jobs back. No dialog turn is queued, since none may open.
TEST_F(NewAssignmentsTest, NoTimeNotWantedOrNothingNewAsksOrShowsNothing) {
  const struct {
    const char* what;
    int64 since;
    bool wanted;
    size_t requests;
  } cases[] = {
      {"no time yet", 0, true, 0},
      {"notices switched off", 1700000000000LL, false, 0},
      {"nothing assigned since", 1900000000000LL, true, 1},
  };
  InterfacePtr<IQZQuzaraPreference> preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
  ASSERT_TRUE(preferences);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the dialog record, so that the count below belongs to this round alone.
    HostUIUser::Reset();
    server_->ClearRequests();
    preferences->SetNewAssignmentNotificationEnabled(c.wanted ? kTrue : kFalse);
    QZUIUtils::ShowNewJobAssignmentsPopup(c.since);
    EXPECT_EQ(AssignmentRequests().size(), c.requests);
    EXPECT_EQ(CountDialogs(kQZUINewAssignmentsDialogRsrcID), 0u);
  }
  // Read once after the loop, when the log covers all three rounds; just the first of them had a
  // time of 0.
  EXPECT_EQ(CountLogLines("nLastResultTime = 0"), 1u) << "the time is logged even when nothing is asked";
}

// Equal names must not be merged into one row. An empty list handed over directly still opens the
// dialog, unlike an empty answer from the server, which opens none.
TEST_F(NewAssignmentsTest, TheListFormShowsEveryJobInItsOrderEvenTwinsAndAnEmptyListShowsNoRows) {
  CQZJobTO first, second;
  first.SetJobName("Twin");
  second.SetJobName("Twin");
  const struct {
    const char* what;
    K2Vector<CQZJobTO> jobs;
    size_t rows;
  } cases[] = {{"two jobs of one name", {first, second}, 2}, {"no jobs", {}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostUIUser::Reset();
    // Raised again in each round, because the dialog of the round before has cleared it.
    utils_->SetNewAssignmentsDialogOpen(kTrue);
    std::vector<Row> rows;
    QueueAssignmentsDialog(&rows);
    QZUIUtils::ShowNewJobAssignmentsPopup(c.jobs);
    // Also gives the zero-row case its meaning: the rows are empty because the open dialog had
    // none, not because it stayed shut.
    EXPECT_EQ(CountDialogs(kQZUINewAssignmentsDialogRsrcID), 1u);
    ASSERT_EQ(rows.size(), c.rows);
    for (const Row& row : rows) EXPECT_EQ(row.name, "Twin");
    EXPECT_FALSE(utils_->IsNewAssignmentsDialogOpen());
  }
}

// The dialog's record list appends what it is given and hands out copies:
// a second fill adds to the first, and changing a copy changes nothing held.
TEST_F(NewAssignmentsTest, TheRecordListAppendsInCallOrderAndHandsOutCopies) {
  // Made straight from the dialog's boss, so the list is tested with no dialog open and starts
  // empty.
  InterfacePtr<IQZJobTOListData> list(
      CreateObject2<IQZJobTOListData>(kQZUINewAssignmentsDialogBoss, IID_IQZUIJOBTOLISTDATA));
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->GetJobs().empty());
  auto Named = [](const char* name) {
    CQZJobTO job;
    job.SetJobName(PMString(name));
    return job;
  };
  list->AddJobs({Named("a"), Named("b")});
  list->AddJobs({Named("c"), Named("d")});
  K2Vector<CQZJobTO> copy = list->GetJobs();
  std::vector<std::string> names;
  for (const CQZJobTO& job : copy) names.push_back(job.GetJobName().GetUTF8String());
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
  copy.clear();
  EXPECT_EQ(list->GetJobs().size(), 4u);
}

// Three dialogs are queued in the order they must come: the login renewal, the system messages,
// then the assignments.
TEST_F(NewAssignmentsTest, AnExpiredSessionIsRenewedAndTheSameTimeAskedAgainLoggedOnce) {
  qzserver::Fault fault;
  fault.status = 412;
  fault.body =
      qzserver::EnvelopeXml(qzserver::Envelope{false, "Your session has expired.", "", "", "", 412});
  // The fault is used up by the first request, so the repeat after the renewal reaches the real
  // route and gets the jobs.
  fault.times = 1;
  server_->SetFault(kAssignedAfterPath, fault);
  HostUIUser::Turn renew;
  renew.expectRsrcID = kQZUIRenewLoginDialogRsrcID;
  renew.end = kOKButtonWidgetID;
  renew.actions = [] { ASSERT_TRUE(HostUIUser::SetText(kQZUIRenewLoginPasswordWidgetID, kPassword)); };
  HostUIUser::QueueTurn(renew);
  // Logged in again, the user reads the server's system messages.
  HostUIUser::QueueTurn({kQZUISystemMessagesDialogRsrcID, nullptr, kOKButtonWidgetID});
  std::vector<Row> rows;
  QueueAssignmentsDialog(&rows);

  QZUIUtils::ShowNewJobAssignmentsPopup(int64(1700000000000LL));

  // Nothing left in the queue means that all three dialogs came up.
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  const auto requests = AssignmentRequests();
  // The refused request and its repeat. The time is nevertheless logged once, as checked at the
  // end.
  ASSERT_EQ(requests.size(), 2u);
  // The same local time, converted with the renewed session's clock offset.
  EXPECT_EQ(ParamOf(requests[1], "assignedAfter"), std::to_string(utils_->GetServerTime(1700000000000LL)));
  EXPECT_EQ(rows, kDemosJobs);
  EXPECT_EQ(CountLogLines("nLastResultTime = 1700000000000"), 1u);
}

// Three panels share one request. The third has the earliest time, 1600000000000, but no filter,
// so it is passed over and 1700000000000 of the first is used.
TEST_F(NewAssignmentsTest, RefreshAllAsksFromThePanelsEarliestTimeAndTheDialogMovesTheFilteredPanelsOn) {
  CJobsPanelUtils::CreateFilterPanels();
  const struct {
    WidgetID panel;
    const char* filter;
    int64 time;
  } panels[] = {{kQZUIFilterPanel1WidgetID, "Q-DRAFT", 1700000000000LL},
                {0x1B551C, "Q-MINE", 1750000000000LL},
                {0x1B551D, "", 1600000000000LL}};
  for (const auto& p : panels) {
    InterfacePtr<IQZJobsModel> model = ModelOf(p.panel);
    ASSERT_TRUE(model);
    model->SetFilterID(PMString(p.filter));
    model->SetAssigneeLastResultTime(p.time);
  }
  std::vector<Row> rows;
  // Queued before the action runs, since the dialog opens and is answered within it.
  QueueAssignmentsDialog(&rows);
  InterfacePtr<IActionComponent> actions(CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
  ASSERT_TRUE(actions);
  actions->DoAction(nullptr, kQZUIRefreshAllPanelsActionID, GSysPoint(), nullptr);  // refresh all

  const auto requests = AssignmentRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(ParamOf(requests[0], "assignedAfter"), std::to_string(utils_->GetServerTime(1700000000000LL)))
      << "the earliest time of the panels that show a filter";
  EXPECT_EQ(rows, kDemosJobs);
  // The expected new time of both filtered panels, though the request went out with the time of
  // just one of them.
  const int64 now = utils_->GetCurrentTimeInMilliseconds();
  EXPECT_EQ(ModelOf(kQZUIFilterPanel1WidgetID)->GetAssigneeLastResultTime(), now);
  EXPECT_EQ(ModelOf(0x1B551C)->GetAssigneeLastResultTime(), now);
  EXPECT_EQ(ModelOf(0x1B551D)->GetAssigneeLastResultTime(), 1600000000000LL) << "a panel without a filter keeps its time";
}

// The pending flag holds back both the request and the dialog, so a refresh does not get ahead of
// an announcement already on its way.
TEST_F(NewAssignmentsTest, APanelsRefreshAsksFromItsOwnTimeUnlessAnAnnouncementIsPending) {
  CJobsPanelUtils::CreateFilterPanels();
  IControlView* panel = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  InterfacePtr<IQZJobsModel> model = ModelOf(kQZUIFilterPanel1WidgetID);
  ASSERT_TRUE(controller && model);
  const struct {
    const char* what;
    bool pending;
    size_t requests, dialogs;
  } cases[] = {{"an announcement pending", true, 0, 0}, {"nothing pending", false, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostUIUser::Reset();
    model->SetFilterID(PMString("Q-DRAFT"));
    // Set anew in each round: showing the dialog moves a filtered panel's time on to the present,
    // and the request has to start from a known time.
    model->SetAssigneeLastResultTime(1700000000000LL);
    utils_->SetNewAssignmentsDialogOpen(c.pending ? kTrue : kFalse);
    std::vector<Row> rows;
    // Queued just for the round that expects a dialog; the other would leave the turn unanswered.
    if (c.dialogs) QueueAssignmentsDialog(&rows);
    // Cleared right before the refresh, so that the count covers nothing but what the refresh
    // sends.
    server_->ClearRequests();
    controller->HandleRefreshPanelAction(kFalse, 0);
    const auto requests = AssignmentRequests();
    // Stops the case on a wrong count, before requests[0] is read below.
    ASSERT_EQ(requests.size(), c.requests);
    EXPECT_EQ(CountDialogs(kQZUINewAssignmentsDialogRsrcID), c.dialogs);
    if (c.requests) {
      EXPECT_EQ(ParamOf(requests[0], "assignedAfter"), std::to_string(utils_->GetServerTime(1700000000000LL)));
      EXPECT_EQ(rows, kDemosJobs);
    }
  }
}

}  // namespace

}  // namespace new_assignments_test
