// The whole road a user takes (log in, list, check out and download, edit,
// check in, log out) against the stand-in server, with one fault on one step
// per cell, for a story job and for a layout job. Whatever the fault, the user's work survives: the edited file
// stays byte for byte, the job stays checked out by the user until a
// check-in really succeeded (on the server and in the model alike), a write
// is not sent again beyond the transport's retry rules, the user is told
// when the road stops, and no password or session value reaches a log.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "FaultSchedule.h"
#include "HostAlerts.h"
#include "ICommand.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZQuzaraPreference.h"
#include "IQZServerResponseData.h"
#include "ModelTestSupport.h"
#include "ProcessHarness.h"
#include "QZMID.h"
#include "QZTransportSettings.h"
#include "ServerEnvelope.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

constexpr const char* kUser = "roadie";
constexpr const char* kPassword = "Pw-7f3a9c-secret";
constexpr const char* kJobID = "8801";
// What the panels are told of jobs checked in.
constexpr int32 kJobsCheckedInMsg = kQZMJobsCheckedInMsg;
constexpr const char* kServerBytes = "The harbour story as the server keeps it.\n";
// Below this many bytes a second a transfer counts as stalled (see SetUp).
constexpr long kStallFloorBytesPerSecond = 1000000;

// The routes of the road's steps.
constexpr const char* kLoginPath = "/home/signIn";
constexpr const char* kCheckOutPath = "/home/rest/job/checkOutJobContextPairs.xml";
constexpr const char* kFilePrefix = "/home/rest/fileStream/retrieveFile/";

enum class Step { kLogin, kList, kCheckOut, kDownload, kUpload, kCheckInRequest, kLogout };

// The job the road travels with. A story's file goes up inside its check-in
// request; a layout's goes up first as the job's new revision, and the
// check-in request after it sends no file.
enum class Kind { kStory, kLayout };

const char* FileNameOf(Kind kind) { return kind == Kind::kLayout ? "harbour.indd" : "harbour.txt"; }

const char* StepName(Step step) {
  switch (step) {
    case Step::kLogin: return "login";
    case Step::kList: return "list";
    case Step::kCheckOut: return "checkout";
    case Step::kDownload: return "download";
    case Step::kUpload: return "upload";
    case Step::kCheckInRequest: return "checkin";
    case Step::kLogout: return "logout";
  }
  return "?";
}

struct FaultKind {
  const char* name;
  const char* items;  // as the server program takes them
};

const FaultKind kFaults[] = {
    {"status500", "status=500"},
    {"proxy502", "html=502"},
    {"gateway504", "html=504"},
    {"cutBody", "cut=40"},
    {"stall", "stall=20"},
    {"killed", "close"},
    // The request's body stops part way and nothing more is read or answered.
    {"bodyStall", "bodystall=4096"},
    {"errorEnvelope", "envelope=5013:Refused by the server"},
    {"notXml", "notxml"},
};

struct Cell {
  Step step;
  FaultKind fault;
  Kind kind = Kind::kStory;
};

std::string CellName(const ::testing::TestParamInfo<Cell>& info) {
  const std::string prefix = info.param.kind == Kind::kLayout ? "layout_" : "";
  return prefix + StepName(info.param.step) + "_" + info.param.fault.name;
}

// A cell reads as its job, step and fault in test listings and failures.
void PrintTo(const Cell& cell, std::ostream* os) {
  *os << (cell.kind == Kind::kLayout ? "layout / " : "") << StepName(cell.step) << " / " << cell.fault.name;
}

std::vector<Cell> Cells() {
  std::vector<Cell> cells;
  for (Kind kind : {Kind::kStory, Kind::kLayout})
    for (Step step : {Step::kLogin, Step::kList, Step::kCheckOut, Step::kDownload, Step::kUpload,
                      Step::kCheckInRequest, Step::kLogout})
      for (const FaultKind& fault : kFaults)
        cells.push_back({step, fault, kind});
  return cells;
}

// What the road knows of the job while it runs.
struct RoadState {
  CQZJobTO job;         // the model's record, as the road last read it
  std::string local;    // the working file
  std::string edited;   // the bytes the user wrote ("" before the edit)
  std::string thrown;   // the failure handed to the caller, if any
};

class RoadFaultsTest : public ProcessTest, public ::testing::WithParamInterface<Cell> {
 protected:
  void SetUp() override {
    ProcessTest::SetUp();
    server_->Edit([](qzserver::ServerData& data) { data.users.push_back({kUser, kPassword, "21", "Road User", {}}); });
    InterfacePtr<IQZQuzaraPreference> preferences(WorkspaceData<IQZQuzaraPreference>());
    ASSERT_TRUE(preferences);
    // libcurl judges a stall by the bytes moved either way over its last few
    // seconds, so at the default floor of a byte a second a reply that stops
    // after its first twenty bytes, or after the request's own body went up,
    // still reads as moving for about five seconds. Every exchange of the
    // road is over at once on loopback, so in the cells of a stalled reply or
    // request body a higher floor lets the one-second window notice the stall
    // within it.
    const std::string fault = GetParam().fault.name;
    if (fault == "stall" || fault == "bodyStall") QZTransport::SetLowSpeedLimit(kStallFloorBytesPerSecond, 0);
    preferences->SetTransferStallSeconds(1);
    // A stalled request is not tried again: the fault stays on its path until
    // the road is done, so another attempt would only stall once more.
    QZTransport::SetStallBudgetMs(1500);
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    controller_ = WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    ASSERT_TRUE(model_ && controller_);
    utils_->Logout();
    server_->ClearRequests();
    utils_->ClearServerResponseData(IID_IQZSERVERERRORRESPONSEDATA);
    utils_->ClearServerResponseData(IID_IQZLOGINRESPONSEDATA);
    HostAlerts::Reset();
  }
  void TearDown() override {
    if (InterfacePtr<IQZQuzaraPreference> preferences = WorkspaceData<IQZQuzaraPreference>())
      preferences->SetTransferStallSeconds(0);
    QZTransport::SetLowSpeedLimit(0, 0);  // the defaults
    QZTransport::SetStallBudgetMs(0);     // the default
    HostAlerts::Reset();
    ProcessTest::TearDown();
  }

  // The road's job on the server, assigned to the road's user (so that the
  // user's list of the world holds it), nobody holding it yet.
  void Seed(Kind kind) {
    kind_ = kind;
    qzserver::StoredJob job;
    job.id = kJobID;
    job.name = "Harbour";
    job.statusID = "S1";
    job.assigneeID = "21";
    job.assigneeName = "Road User";
    Store().Put(job);
    Store().AddRevision(kJobID, FileNameOf(kind), kServerBytes, 1767225600000LL);
  }

  // The path a fault on the step is put on.
  std::string PathOf(Step step) {
    switch (step) {
      case Step::kLogin: return kLoginPath;
      case Step::kList: return listPath_;
      case Step::kCheckOut: return kCheckOutPath;
      case Step::kDownload: return std::string(kFilePrefix) + Store().Get(kJobID)->revisions.back().fileID;
      // A story's file goes up inside its check-in request, so the upload and
      // the request are one exchange: a fault on either lands on it. A
      // layout's goes up as its new revision before the request.
      case Step::kUpload: return kind_ == Kind::kLayout ? qzserver::kSetRevisionPath : qzserver::kUnifiedCheckinPath;
      case Step::kCheckInRequest: return qzserver::kUnifiedCheckinPath;
      case Step::kLogout: return logoutPath_;
    }
    return "";
  }

  // The check-in of the edited job through the jobs model and its check-in
  // process: a story as the user's Check In of a selection does it (the file
  // goes up with the check-in request), a layout as the check-in dialog does
  // it (the layout goes up as its revision, then the check-in request). True
  // when the server has the job back.
  std::function<bool(RoadState&)> checkIn_ = [this](RoadState& road) {
    if (kind_ == Kind::kLayout) {
      CQZMCreateOrUpdateJobData data;
      data.AddJobTO(road.job);
      data.SetWorkFile(road.job.GetLocalFile());
      model_->CheckIn(data);
    } else {
      {
        K2Vector<PMString> checkInIDs = IDList({kJobID});
        model_->CheckIn(checkInIDs, -1, PMString());
      }
    }
    Pump();
    road.job = model_->PeekJob(kJobID) ? *model_->PeekJob(kJobID) : road.job;
    return !model_->IsJobCheckedOutByCurrentUser(kJobID);
  };

  // The road up to the first step that fails; the step reached. A failure
  // the model hands to its caller as an exception stops the road there: the
  // UI shows the exception's message, so the user is told.
  int Drive(RoadState& road) {
    int reached = 0;
    try {
      return DriveSteps(road, reached);
    } catch (const std::exception& failure) {
      road.thrown = failure.what();
      return reached;
    }
  }

  int DriveSteps(RoadState& road, int& reached) {
    auto settle = [] { CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority); };
    if (!utils_->Login(kUser, kPassword, "")) return reached;
    // What the UI plug-in runs once the login is through.
    utils_->PostLoginProcess();
    settle();
    reached = 1;
    controller_->ListWorkSpaceJobs(1);
    settle();
    // The list is the user's jobs of the server's world, the road's job
    // among them; the road asks for it by its ID.
    if (model_->GetJobList().empty()) return reached;
    reached = 2;
    if (model_->Checkout(IDList({kJobID}), 0) != 1) return reached;
    Pump();
    if (const CQZJobTO* held = model_->PeekJob(kJobID)) road.job = *held;
    road.local = U8(road.job.GetLocalFile());
    if (!model_->IsJobCheckedOutByCurrentUser(kJobID) || ReadFile(road.local) != kServerBytes) return reached;
    reached = 3;
    road.edited = std::string(kServerBytes) + std::string(60000, 'e') + "\nThe end.\n";
    WriteFile(road.local, road.edited);
    if (!checkIn_(road)) {
      settle();
      return reached;
    }
    settle();
    reached = 4;
    if (!utils_->Logout()) return reached;
    settle();
    return 5;
  }

  // Every file of the client's logs.
  std::string AllLogText() {
    FlushModelLog();
    std::string text;
    for (const auto& entry : fs::recursive_directory_iterator(documents_.path()))
      if (entry.is_regular_file() && entry.path().string().find("/logs/") != std::string::npos)
        text += ReadFile(entry.path());
    return text;
  }

  // The server's message the model keeps for the UI to show: a refused
  // login's for the login dialog, a refused operation's for its caller.
  std::string ErrorMessage() {
    std::string text;
    for (PMIID iid : {IID_IQZLOGINRESPONSEDATA, IID_IQZSERVERERRORRESPONSEDATA}) {
      InterfacePtr<IQZServerResponseData> data(WorkspaceData<IQZServerResponseData>(iid));
      if (data && !data->IsSuccess()) text += U8(data->GetMessage());
    }
    return text;
  }

  // The session values the client sent back to the server.
  std::vector<std::string> SessionValues() {
    std::vector<std::string> values;
    const std::string name = std::string(qzserver::StandInServer::kSessionCookie) + "=";
    for (const auto& request : server_->Requests()) {
      const std::string cookie = request.Header("Cookie");
      const size_t at = cookie.find(name);
      if (at == std::string::npos) continue;
      const size_t begin = at + name.size();
      const size_t end = cookie.find(';', begin);
      values.push_back(cookie.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
    }
    return values;
  }

  size_t Sent(const std::string& path) {
    size_t n = 0;
    for (const auto& request : server_->Requests()) n += request.path == path;
    return n;
  }

  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobsController> controller_;
  std::string listPath_ = "/home/rest/job/forUser.xml";
  Kind kind_ = Kind::kStory;
  std::string logoutPath_ = "/home/logout";
};

TEST_P(RoadFaultsTest, TheUsersWorkSurvivesTheFault) {
  const Cell cell = GetParam();
  Seed(cell.kind);
  qzserver::ScheduledFault scheduled;
  std::string error;
  ASSERT_TRUE(qzserver::ParseFaultEntry(PathOf(cell.step) + "=" + cell.fault.items, &scheduled, &error)) << error;
  server_->SetFault(scheduled.path, scheduled.fault);

  RoadState road;
  const int reached = Drive(road);
  server_->ClearFaults();
  const qzserver::StoredJob stored = *Store().Get(kJobID);
  const bool committed = stored.revisions.size() > 1;

  // The working file: never lost, never half-written, never an error page.
  if (!road.edited.empty()) {
    EXPECT_EQ(ReadFile(road.local), road.edited) << "the edit survives";
  } else if (!road.local.empty() && fs::exists(road.local)) {
    EXPECT_EQ(ReadFile(road.local), kServerBytes) << "only a whole file from the server";
  }
  // The server: a new revision only with the edited bytes, and the job given
  // back only with it.
  if (committed) {
    EXPECT_EQ(stored.Current()->bytes, road.edited);
  }
  if (!road.edited.empty() && !committed) {
    EXPECT_EQ(stored.checkedOutByID, "21") << "still the user's";
  }
  if (stored.checkedOutByID.empty() && !road.edited.empty()) {
    EXPECT_TRUE(committed) << "given back without the edit";
  }
  // The model agrees with the server.
  if (reached >= 2) {
    EXPECT_EQ(model_->IsJobCheckedOutByCurrentUser(kJobID) ? "21" : "", stored.checkedOutByID)
        << "the model's holder follows the server's";
  }
  // Writes are sent at most once (no retry of a request the server may have acted on).
  EXPECT_LE(Sent(kCheckOutPath), 1u);
  EXPECT_LE(Sent(qzserver::kSetRevisionPath), 1u);
  EXPECT_LE(Sent(qzserver::kUnifiedCheckinPath), 1u);
  // Told when the road stopped short of its end (the logout itself may fail quietly).
  const bool stopped = reached < 4;
  if (stopped) {
    EXPECT_TRUE(!HostAlerts::GetRecord().empty() || !road.thrown.empty() || !ErrorMessage().empty())
        << "the user is told, the road stopped at " << reached;
  }
  // Secrets stay out of the logs.
  const std::string logs = AllLogText();
  EXPECT_EQ(logs.find(kPassword), std::string::npos) << "password in a log";
  for (const std::string& value : SessionValues())
    EXPECT_EQ(logs.find(value), std::string::npos) << "session value in a log";
}

class RoadWithoutFaultsTest : public RoadFaultsTest {};

TEST_P(RoadWithoutFaultsTest, TheRoadEndsWithTheEditedRevisionOnTheServer) {
  const Kind kind = GetParam().kind;
  Seed(kind);
  RoadState road;
  const int reached = Drive(road);
  EXPECT_EQ(reached, 5);
  const qzserver::StoredJob stored = *Store().Get(kJobID);
  ASSERT_EQ(stored.revisions.size(), 2u);
  EXPECT_EQ(stored.Current()->bytes, road.edited);
  EXPECT_EQ(stored.checkedOutByID, "");
  EXPECT_FALSE(model_->IsJobCheckedOutByCurrentUser(kJobID)) << "the model follows the check-in";
  EXPECT_TRUE(HostAlerts::GetRecord().empty());
  const std::vector<std::string> sessions = SessionValues();
  ASSERT_FALSE(sessions.empty()) << "the session went back to the server";
  const std::string logs = AllLogText();
  EXPECT_NE(logs.find("12CQZJobsModel"), std::string::npos) << "the logs are read";
  for (const std::string& value : sessions) EXPECT_EQ(logs.find(value), std::string::npos) << "session value in a log";
  EXPECT_EQ(logs.find(kPassword), std::string::npos);
  // A story's file goes up with its check-in request: no separate revision.
  // A layout's goes up once, as the revision, before the check-in request.
  for (const char* write : {kCheckOutPath, qzserver::kUnifiedCheckinPath}) EXPECT_EQ(Sent(write), 1u) << write;
  EXPECT_EQ(Sent(qzserver::kSetRevisionPath), kind == Kind::kLayout ? 1u : 0u);
  for (const auto& request : server_->Requests()) {
    if (request.path != qzserver::kUnifiedCheckinPath) continue;
    for (const auto& part : request.parts) {
      EXPECT_TRUE(kind == Kind::kStory || part.name != "file") << "the layout was sent twice";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Jobs, RoadWithoutFaultsTest,
                         ::testing::Values(Cell{Step::kLogin, kFaults[0], Kind::kStory},
                                           Cell{Step::kLogin, kFaults[0], Kind::kLayout}),
                         [](const ::testing::TestParamInfo<Cell>& info) {
                           return std::string(info.param.kind == Kind::kLayout ? "layout" : "story");
                         });

// Most cells take milliseconds; those of a stalled reply or request body
// ("stall", "bodyStall") take a second or a little more each, the least
// stall window libcurl measures, so a test process that runs four of them
// takes about five seconds.
INSTANTIATE_TEST_SUITE_P(Cells, RoadFaultsTest, ::testing::ValuesIn(Cells()), CellName);

}  // namespace
}  // namespace qztest
