// Refresh all, chosen from the plug-in's menu with a jobs filter panel shown
// (filled from the stand-in server after the login) and a managed layout
// open: the jobs assigned to the user since the panels last listed theirs
// are asked for after the panels have listed again and before the open
// layout's remarks are read, from the time the panels had before the
// refresh, and shown to the user. A job assigned between two refreshes is
// shown by the second, and only by it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CIdleTaskThread.h"
#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostClock.h"
#include "HostUIUser.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IPanelMgr.h"
#include "IQZQuzaraPreference.h"
#include "IScriptLabel.h"
#include "IStartupShutdownService.h"
#include "IViewListBoxControlData.h"
#include "InterfacePtr.h"
#include "JobRoutes.h"
#include "JobStore.h"
#include "MainLoop.h"
#include "ModelTestSupport.h"
#include "PreferenceRoutes.h"
#include "QZLabelKeys.h"
#include "QZUIID.h"
#include "QZUIMenus.h"
#include "QZUIPaletteIDs.h"
#include "RemarkRoutes.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace actions_refresh_all_assignments_road_test {

namespace {

constexpr const char* kAssignedAfterPath = "/home/rest/job/fetchJobsAssignedAfter.xml";
constexpr const char* kConfigurationPath = "/home/rest/updatedConfigurationData.xml";
constexpr const char* kSessionInfoPath = "/home/user/rest/sessionInfo.xml";
// Later than every time the server's fixture jobs carry: what they were
// assigned is old news to this session.
constexpr int64 kSessionStartMs = 1800000000000LL;
constexpr int64 kHour = 3600 * 1000;

// The job names of the new-assignments dialog in front, top to bottom.
std::vector<std::string> ShownJobNames() {
  std::vector<std::string> names;
  InterfacePtr<IViewListBoxControlData> list(qzuitest::Find(kQZUINewAssignmentsListWidgetID),
                                             IID_IVIEWLISTBOXCONTROLDATA);
  for (int32 i = 0; list && i < list->Length(); ++i)
    names.push_back(qzuitest::TextOf(kQZUIAssignmentRowJobNameWidgetID, list->Get(i)));
  return names;
}

// The user "demo" (ID 1) logged in on the data folder's world; the host
// started, the saved filters loaded and the first filter panel shown with
// the user's jobs; the layout 7002 open in front.
class ActionsRefreshAllAssignmentsRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    HostClock::UseVirtualClock(kSessionStartMs);
    LogInToNewServer();
    qzuitest::StartedFilterPanel started;
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    panel_ = started.model;
    ASSERT_TRUE(started.panels->IsPanelShown(kQZUIFilterPanel1WidgetID));
    ASSERT_FALSE(panel_->IsNoFilterSelected());
    ASSERT_GT(panel_->GetJobCount(PMString(), kFalse), 0) << "the stand-in server lists the user's jobs";
    InterfacePtr<IQZQuzaraPreference> preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
    ASSERT_TRUE(preferences);
    preferences->SetNewAssignmentNotificationEnabled(kTrue);

    UIDRef doc = QueryDocumentList()->NewDoc("harbour spread.indd");
    InstantiateInterface<IScriptLabel>(doc)->SetTag(QZLabelKeys::kJobID, "7002");
    InstantiateInterface<IPageList>(doc)->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
    qztest::PumpIdleTasks();
    server_->ClearRequests();
  }
  void TearDown() override {
    HostUIUser::Reset();
    if (InterfacePtr<IDocumentList> list = QueryDocumentList())
      for (int32 i = list->GetDocCount(); i-- > 0;) list->CloseDoc(list->GetNthDoc(i));
    HostStartup::Shutdown();
  }

  // A job given to the user on the server now, by the server's clock.
  void AssignNow(const std::string& id, const std::string& name) {
    qzserver::StoredJob job;
    job.id = id;
    job.name = name;
    job.assigneeID = "1";
    job.assigneeName = "Demo User";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(id, name + ".txt", "words", utils_->GetServerTime(HostClock::NowMs()));
  }

  // What one refresh made the server hear and the user see.
  struct Refresh {
    std::vector<std::string> paths;
    std::vector<qzserver::RecordedRequest> requests;
    std::vector<std::string> shown;  // the dialog's rows, when it came up
    size_t dialogs = 0;              // new-assignments dialogs that came up
    size_t requestsBeforeDialog = 0;
    size_t At(const std::string& path, size_t from = 0) const {
      return static_cast<size_t>(std::find(paths.begin() + static_cast<std::ptrdiff_t>(std::min(from, paths.size())),
                                           paths.end(), path) -
                                 paths.begin());
    }
  };

  // Refresh all from the plug-in menu, the new-assignments dialog (when it
  // comes up) read and closed with OK.
  Refresh RefreshAll() {
    Refresh refresh;
    server_->ClearRequests();
    HostUIUser::Reset();
    // The open layout's alerts are answered with OK; the new assignments
    // are read as the user sees them.
    HostUIUser::SetTurnPolicy([this, &refresh](int32 rsrcID, HostUIUser::Turn* turn) {
      turn->expectRsrcID = rsrcID;
      turn->end = kOKButtonWidgetID;
      if (rsrcID == kQZUINewAssignmentsDialogRsrcID)
        turn->actions = [this, &refresh] {
          refresh.shown = ShownJobNames();
          refresh.requestsBeforeDialog = server_->Requests().size();
        };
      return kTrue;
    });
    const bool chosen = HostUIUser::ChooseMenuItem(
        PMString((std::string(QZUIMenus::kPluginMenu) + ":0x1aa100kQZUIRefreshAllPanelsMenuKey").c_str()));
    EXPECT_TRUE(chosen);
    qztest::PumpIdleTasks();
    HostUIUser::SetTurnPolicy(nullptr);
    refresh.requests = server_->Requests();
    for (const auto& request : refresh.requests) refresh.paths.push_back(request.path);
    for (const auto& record : HostUIUser::GetRecord())
      refresh.dialogs += record.rsrcID == kQZUINewAssignmentsDialogRsrcID;
    return refresh;
  }

  static std::string Dump(const Refresh& refresh) {
    std::string text = "requests:";
    for (const std::string& path : refresh.paths) text += "\n  " + path;
    text += "\ndialogs:";
    for (const auto& record : HostUIUser::GetRecord())
      text += "\n  " + std::to_string(record.rsrcID) + " [" + qzuitest::MessageOf(record) + "]";
    return text;
  }

  // The request of the new assignments sits after the session info and
  // before the open layout's remarks; the dialog comes up in between. The
  // panels' broadcast is a lazy change: the shown panel lists its jobs again
  // once the action is over.
  void ExpectAskedInItsPlace(const Refresh& refresh) {
    const size_t sessionInfo = refresh.At(kSessionInfoPath);
    ASSERT_LT(sessionInfo, refresh.paths.size()) << Dump(refresh);
    EXPECT_LT(refresh.At(qzserver::kJobsForUserPath), refresh.At(qzserver::kSavedQueriesPath)) << Dump(refresh);
    EXPECT_LT(refresh.At(qzserver::kSavedQueriesPath), refresh.At(kConfigurationPath)) << Dump(refresh);
    EXPECT_LT(refresh.At(kConfigurationPath), sessionInfo) << Dump(refresh);
    const size_t panelList = refresh.At(qzserver::kJobsForUserPath, sessionInfo);
    const size_t asked = refresh.At(kAssignedAfterPath);
    const size_t remarks = refresh.At(qzserver::kRemarksPath);
    ASSERT_LT(panelList, refresh.paths.size()) << "the shown panel lists its jobs again\n" << Dump(refresh);
    ASSERT_LT(asked, refresh.paths.size()) << Dump(refresh);
    ASSERT_LT(remarks, refresh.paths.size()) << "the open layout's remarks are read\n" << Dump(refresh);
    EXPECT_LT(sessionInfo, asked) << Dump(refresh);
    EXPECT_LT(asked, remarks) << Dump(refresh);
    EXPECT_LT(remarks, panelList) << Dump(refresh);
    EXPECT_EQ(refresh.At(kAssignedAfterPath, asked + 1), refresh.paths.size()) << "asked once\n" << Dump(refresh);
    if (refresh.dialogs) {
      EXPECT_EQ(refresh.requestsBeforeDialog, asked + 1) << "shown as soon as heard\n" << Dump(refresh);
    }
  }

  // In the log of the last refresh: the panels' broadcast, then the front
  // layout's placed-story states, then the question for new assignments.
  void ExpectAskedAfterTheBroadcastAndThePlacedStories() {
    const std::vector<std::string> lines =
        qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    size_t start = lines.size();
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i].find("HandleRefreshAllPanelsAction") != std::string::npos) start = i;
    ASSERT_LT(start, lines.size());
    size_t broadcast = lines.size(), placedStories = lines.size(), asked = lines.size();
    for (size_t i = start; i < lines.size() && asked == lines.size(); ++i) {
      if (lines[i].find("QZUtils - Broadcast") != std::string::npos) broadcast = std::min(broadcast, i);
      if (lines[i].find("QZUtils - UpdatePlacedICMLState") != std::string::npos && broadcast < i)
        placedStories = std::min(placedStories, i);
      if (lines[i].find("ShowNewJobAssignmentsPopup") != std::string::npos) asked = i;
    }
    EXPECT_LT(broadcast, asked) << "the panels were told to refresh first";
    EXPECT_LT(placedStories, asked) << "the placed stories were gone over first";
  }

  InterfacePtr<IQZJobsModel> panel_;
};

TEST_F(ActionsRefreshAllAssignmentsRoadTest, EachJobAssignedBetweenTwoRefreshesIsAskedForInItsPlaceAndShownOnce) {
  // The first refresh: one job was given to the user since the panel listed
  // its jobs.
  HostClock::Jump(kHour);
  AssignNow("7101", "Ferry Strike");
  HostClock::Jump(kHour);
  const int64 listedFirst = panel_->GetAssigneeLastResultTime();
  ASSERT_GT(listedFirst, 0) << "the panel's list has a time";
  const Refresh first = RefreshAll();
  ExpectAskedInItsPlace(first);
  ExpectAskedAfterTheBroadcastAndThePlacedStories();
  ASSERT_LT(first.At(kAssignedAfterPath), first.requests.size()) << Dump(first);
  EXPECT_EQ(first.requests[first.At(kAssignedAfterPath)].FormValue("assignedAfter"),
            std::to_string(utils_->GetServerTime(listedFirst)))
      << "the panel's time from before the refresh listed the panel again";
  EXPECT_EQ(first.dialogs, 1u) << Dump(first);
  EXPECT_EQ(first.shown, (std::vector<std::string>{"Ferry Strike"})) << "the user's older jobs are no news";

  // The second: another job given meanwhile; the first was told already.
  HostClock::Jump(kHour);
  AssignNow("7102", "Quay Repairs");
  HostClock::Jump(kHour);
  const Refresh second = RefreshAll();
  ExpectAskedInItsPlace(second);
  EXPECT_EQ(second.dialogs, 1u) << Dump(second);
  EXPECT_EQ(second.shown, (std::vector<std::string>{"Quay Repairs"}));

  // Nothing given since: the server is asked, and the user told nothing.
  HostClock::Jump(kHour);
  const Refresh third = RefreshAll();
  ExpectAskedInItsPlace(third);
  EXPECT_EQ(third.dialogs, 0u) << Dump(third);
}

}  // namespace

}  // namespace actions_refresh_all_assignments_road_test
