// A shown jobs panel against the stand-in server, its job operations chosen
// as the plug-in's menu runs them on the panel's selection: check-out with
// the selected jobs' children, each job asked for once, and the check-out
// cancelled again; the check-in of an open, edited layout, saved before it
// goes up and closed after.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CQZDNATO.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostLayoutView.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IQZConfigurationData.h"
#include "IStartupShutdownService.h"
#include "JobRoutes.h"
#include "CheckinRoutes.h"
#include "JobStore.h"
#include "JobStateRoutes.h"
#include "MainLoop.h"
#include "ITreeViewController.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIJobDetailsDialog.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "TransportRoutes.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_job_ops_road_test {

namespace {

constexpr const char* kCheckOutPath = "/home/rest/job/checkOutJobContextPairs.xml";
// A one-page layout with one frame, in the host's document format.
constexpr const char* kLayout =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<hostdocument format=\"2\" kind=\"layout\" name=\"quay.indd\" nextuid=\"7\" workspaceflag=\"0\">\n"
    " <labels/>\n"
    " <sections><section uid=\"2\" start=\"0\" name=\"\" prefix=\"\"/></sections>\n"
    " <pages><page uid=\"3\" width=\"612\" height=\"792\"/></pages>\n"
    " <stories/>\n"
    " <items>\n"
    "  <item uid=\"6\" page=\"3\" layer=\"Layer 1\" left=\"72\" top=\"72\" right=\"372\" bottom=\"272\" content=\"0\" "
    "grey=\"200\"><labels/></item>\n"
    " </items>\n"
    " <links/>\n"
    " <storylist/>\n"
    "</hostdocument>\n";

class PanelJobOpsRoadTest : public qztest::LoggedInTest {
 protected:
  PanelJobOpsRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    LogInToNewServer();
    qzuitest::StartedFilterPanel started;
    ASSERT_TRUE(qzuitest::StartWithFilterPanel(utils_.get(), kQZUIFilterPanel1WidgetID, started));
    panels_ = started.panels;
    panel_ = started.panel;
    controller_ = started.controller;
    model_ = started.model;
    ASSERT_TRUE(controller_ && model_);
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    server_->ClearRequests();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }

  // A draft job with a working file on the server, held by nobody.
  void PutJob(const std::string& id, const std::string& parentID) {
    qzserver::StoredJob stored;
    stored.id = id;
    stored.name = id;
    stored.statusID = "S1";
    stored.parentID = parentID;
    server_->Jobs().Put(stored);
    server_->Jobs().AddRevision(id, id + ".txt", "Text of " + id, 1767225600000LL);
  }
  static std::string JobXml(const std::string& id, const std::string& children = "") {
    std::string xml = "<modelObjectTO class=\"JobTO\"><name>" + id + "</name><uniqueIdentifier>" + id +
                      "</uniqueIdentifier><workflowStatusRef><name>Draft</name><uniqueIdentifier>S1"
                      "</uniqueIdentifier></workflowStatusRef>";
    if (!children.empty()) xml += "<children>" + children + "</children>";
    return xml + "</modelObjectTO>";
  }
  void Run(ActionID action) {
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    actions->DoAction(HostUI::GetActiveContext(tree), action, GSysPoint(), tree);
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  }
  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (const auto& request : server_->Requests())
      if (request.path == path) found.push_back(request);
    return found;
  }
  std::string HolderOf(const std::string& id) const { return server_->Jobs().Get(id)->checkedOutByName; }
  std::vector<std::string> Messages() const {
    std::vector<std::string> told;
    for (const auto& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIMessageDialogRsrcID) told.push_back(qzuitest::MessageOf(record));
    return told;
  }

  std::vector<std::string> ModelLog() const {
    return qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
  }

  InterfacePtr<IPanelMgr> panels_;
  IControlView* panel_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

// A parent and one of its children both selected: check-out with children
// takes the parent and both children, the selected child once, in one
// request; cancelling the check-out gives all three back. The jobs have
// numeric IDs, as the server's: each child is asked about afresh, and the
// jobs controller asks the server only for numeric IDs.
TEST_F(PanelJobOpsRoadTest, CheckOutWithChildrenTakesEachJobOnceAndCancelGivesThemBack) {
  PutJob("9011", "");
  PutJob("9012", "9011");
  PutJob("9013", "9011");
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" +
                          JobXml("9011", JobXml("9012") + JobXml("9013")) + "</resultList></ServerResponse>"));
  ASSERT_EQ(model_->GetChildrenJobIDs(PMString("9011")), (K2Vector<PMString>{PMString("9012"), PMString("9013")}))
      << "the panel's model holds the parent's children";
  // The user opens the parent's row to select a child beside it.
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  InterfacePtr<ITreeViewMgr> rows(controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID), IID_ITREEVIEWMGR);
  ASSERT_TRUE(rows);
  InterfacePtr<IControlView> panelView(panel_, IID_ICONTROLVIEW);
  rows->ExpandNode(QZJobsTONodeID::Create(CJobsPanelUtils::MakeJobID(PMString("9011"), panelView)));
  ASSERT_TRUE(controller_->IsNodeExpanded(PMString("9011")));
  K2Vector<PMString> selected{PMString("9011"), PMString("9012")};
  auto selectRows = [&] {
    return HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID,
                                      {QZJobsTONodeID::Create(CJobsPanelUtils::MakeJobID(selected[0], panelView)),
                                       QZJobsTONodeID::Create(CJobsPanelUtils::MakeJobID(selected[1], panelView))},
                                      panel_);
  };
  ASSERT_TRUE(selectRows());
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), selected);
  server_->ClearRequests();
  HostUIUser::Reset();

  Run(kQZUICheckoutWithChildrenActionID);
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return HolderOf("9013") == "Demo User"; }, 5000))
      << "the unselected child was checked out with its parent";
  for (const char* id : {"9011", "9012", "9013"}) EXPECT_EQ(HolderOf(id), "Demo User") << id;
  const auto checkouts = RequestsTo(kCheckOutPath);
  ASSERT_EQ(checkouts.size(), 1u) << "one request for the whole selection";
  // The check-out's pairs: the parent, then its children, the selected
  // child not repeated.
  std::string pairs;
  for (const auto& item : checkouts[0].formItems)
    if (item.first == "jobContextPair") pairs = item.second;
  EXPECT_EQ(pairs, "9011:,9012:,9013:");
  EXPECT_TRUE(Messages().empty()) << Messages().front();
  for (const char* id : {"9011", "9012", "9013"}) EXPECT_TRUE(model_->IsJobCheckedOut(PMString(id))) << id;

  // Cancel Check-Out on the same two selected rows, confirmed: the
  // selection's jobs are released on the server.
  ASSERT_TRUE(selectRows());
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), selected);
  ASSERT_GT(controller_->CanAbortCheckout(), 0) << "the user holds the selection";
  server_->ClearRequests();
  HostUIUser::Reset();
  HostUIUser::Turn confirm;
  confirm.expectRsrcID = kQZUICancelCheckOutPromptRsrcID;
  confirm.end = kOKButtonWidgetID;
  HostUIUser::QueueTurn(confirm);
  Run(kQZUICancelCheckoutActionID);
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the user was asked first";
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return HolderOf("9011").empty() && HolderOf("9012").empty(); }, 5000))
      << HolderOf("9011") << " / " << HolderOf("9012");
  const auto cancels = RequestsTo(qzserver::kCancelCheckoutPath);
  ASSERT_EQ(cancels.size(), 1u);
  std::string cancelled;
  for (const auto& item : cancels[0].formItems)
    if (item.first == "jobIdentifier") cancelled = item.second;
  EXPECT_EQ(cancelled, "9011,9012") << "the selection, each job once";
  EXPECT_EQ(HolderOf("9013"), "Demo User") << "an unselected child stays checked out";
  EXPECT_FALSE(model_->IsJobCheckedOut(PMString("9011")));
  EXPECT_FALSE(model_->IsJobCheckedOut(PMString("9012")));
}


// Check-out with children asks the server about each child just before the
// request, not the panel's list: a child another user took after the list
// was fetched is left out (nothing is refused), and a child another user
// gave back since is taken along with its parent.
TEST_F(PanelJobOpsRoadTest, CheckOutWithChildrenGoesByEachChildsStateOnTheServerNotTheList) {
  const struct {
    const char* what;
    const char* parent;
    const char* free;     // a child free all along
    const char* changed;  // the child whose holder changes after the list
    bool heldWhenListed;  // by another user; the other way round at check-out
    const char* pairs;
  } cases[] = {
      {"taken since it was listed", "9021", "9022", "9023", false, "9021:,9022:"},
      {"given back since it was listed", "9031", "9032", "9033", true, "9031:,9032:,9033:"},
  };
  auto holdBy = [&](const char* id, bool other) {
    server_->Jobs().Update(id, [&](qzserver::StoredJob& job) {
      job.checkedOutByID = other ? "2" : "";
      job.checkedOutByName = other ? "Erin Editor" : "";
    });
  };
  auto xmlOf = [&](const char* id) { return qzserver::JobStore::JobXml(*server_->Jobs().Get(id)); };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutJob(c.parent, "");
    PutJob(c.free, c.parent);
    PutJob(c.changed, c.parent);
    holdBy(c.changed, c.heldWhenListed);
    std::string tree = xmlOf(c.parent);
    tree.insert(tree.rfind("</modelObjectTO>"), "<children>" + xmlOf(c.free) + xmlOf(c.changed) + "</children>");
    model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + tree +
                            "</resultList></ServerResponse>"));
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    holdBy(c.changed, !c.heldWhenListed);
    ASSERT_EQ(model_->CanCheckOut(PMString(c.changed)) != 0, !c.heldWhenListed) << "the panel's list is not told";
    const K2Vector<PMString> parent{PMString(c.parent)};
    controller_->SelectJobs(parent, 0);
    ASSERT_EQ(controller_->GetSelectedJobs(0, 1), parent);
    server_->ClearRequests();
    HostUIUser::Reset();

    Run(kQZUICheckoutWithChildrenActionID);
    ASSERT_TRUE(HostMainLoop::RunUntil(
        [&] { return HolderOf(c.free) == "Demo User" && CmdUtils::CountScheduledCmds() == 0; }, 5000))
        << "the free child was checked out with its parent";
    EXPECT_EQ(HolderOf(c.parent), "Demo User");
    EXPECT_EQ(HolderOf(c.changed), c.heldWhenListed ? "Demo User" : "Erin Editor");
    const auto checkouts = RequestsTo(kCheckOutPath);
    ASSERT_EQ(checkouts.size(), 1u);
    std::string pairs;
    for (const auto& item : checkouts[0].formItems)
      if (item.first == "jobContextPair") pairs = item.second;
    EXPECT_EQ(pairs, c.pairs);
    EXPECT_TRUE(Messages().empty()) << Messages().front();
  }
}


// Which children go with each selected job: its direct children that the
// server says may be checked out, for every selected job, not the first
// only; a child another user holds stays theirs, and a grandchild stays
// where it is (its parent's check-out does not take it).
TEST_F(PanelJobOpsRoadTest, CheckOutWithChildrenTakesTheFreeDirectChildrenOfEverySelectedJob) {
  const char* const parents[] = {"9041", "9051"};
  for (const char* parent : parents) {
    const std::string p = parent;
    PutJob(p, "");
    PutJob(std::to_string(std::stoi(p) + 1), p);  // free
    PutJob(std::to_string(std::stoi(p) + 2), p);  // held by another user
    PutJob(std::to_string(std::stoi(p) + 3), std::to_string(std::stoi(p) + 1));  // the free child's own child
    server_->Jobs().Update(std::to_string(std::stoi(p) + 2), [](qzserver::StoredJob& job) {
      job.checkedOutByID = "2";
      job.checkedOutByName = "Erin Editor";
    });
  }
  auto xmlOf = [&](const std::string& id) { return qzserver::JobStore::JobXml(*server_->Jobs().Get(id)); };
  auto withChildren = [](std::string xml, const std::string& children) {
    xml.insert(xml.rfind("</modelObjectTO>"), "<children>" + children + "</children>");
    return xml;
  };
  std::string list;
  for (const char* parent : parents) {
    const int p = std::stoi(parent);
    const std::string free = withChildren(xmlOf(std::to_string(p + 1)), xmlOf(std::to_string(p + 3)));
    list += withChildren(xmlOf(parent), free + xmlOf(std::to_string(p + 2)));
  }
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + list +
                          "</resultList></ServerResponse>"));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  const K2Vector<PMString> selected{PMString(parents[0]), PMString(parents[1])};
  controller_->SelectJobs(selected, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), selected);
  server_->ClearRequests();
  HostUIUser::Reset();

  Run(kQZUICheckoutWithChildrenActionID);
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [&] { return HolderOf("9052") == "Demo User" && CmdUtils::CountScheduledCmds() == 0; }, 5000))
      << "the second selected job's free child was checked out with it";
  const auto checkouts = RequestsTo(kCheckOutPath);
  ASSERT_EQ(checkouts.size(), 1u);
  std::string pairs;
  for (const auto& item : checkouts[0].formItems)
    if (item.first == "jobContextPair") pairs = item.second;
  EXPECT_EQ(pairs, "9041:,9042:,9051:,9052:") << "each selected job, then its free children";
  for (const char* id : {"9041", "9042", "9051", "9052"}) EXPECT_EQ(HolderOf(id), "Demo User") << id;
  for (const char* id : {"9043", "9053"}) EXPECT_EQ(HolderOf(id), "Erin Editor") << id;
  for (const char* id : {"9044", "9054"}) EXPECT_EQ(HolderOf(id), "") << id << ": a grandchild";
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}


// A child that cannot be checked out is left where it is: check-out with
// children neither checks it out nor opens it, as the check-out of a
// selected job the user holds would. A layout the user holds already keeps
// its working copy with the edits on it and stays closed, and a job another
// user holds is not downloaded here.
TEST_F(PanelJobOpsRoadTest, CheckOutWithChildrenLeavesTheChildrenItCannotTakeAlone) {
  const struct {
    const char* what;
    const char* parent;
    const char* free;
    const char* held;      // the child, held by...
    const char* holderID;  // ...this user ("1" is the session's)
    const char* holder;
    bool layout;  // its working file a layout, else text
  } cases[] = {
      {"a layout the user holds with edits", "9061", "9062", "9063", "1", "Demo User", true},
      {"a job another user holds", "9071", "9072", "9073", "2", "Erin Editor", false},
  };
  auto xmlOf = [&](const char* id) { return qzserver::JobStore::JobXml(*server_->Jobs().Get(id)); };
  std::string edited = kLayout;
  edited.replace(edited.find("grey=\"200\""), 10, "grey=\"140\"");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PutJob(c.parent, "");
    PutJob(c.free, c.parent);
    PutJob(c.held, c.parent);
    server_->Jobs().Update(c.held, [&](qzserver::StoredJob& job) {
      job.checkedOutByID = c.holderID;
      job.checkedOutByName = c.holder;
      if (c.layout) job.revisions.clear();
    });
    if (c.layout) server_->Jobs().AddRevision(c.held, "quay.indd", kLayout, 1767225600000LL);
    std::string tree = xmlOf(c.parent);
    tree.insert(tree.rfind("</modelObjectTO>"), "<children>" + xmlOf(c.free) + xmlOf(c.held) + "</children>");
    model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + tree +
                            "</resultList></ServerResponse>"));
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    // The user's own copy of the held layout, edited since it was checked out.
    const std::filesystem::path copy = qztest::U8(model_->GetLocalFile(PMString(c.held)));
    ASSERT_FALSE(copy.empty());
    const bool ownCopy = std::string(c.holderID) == "1";
    if (ownCopy) qztest::WriteFile(copy, edited);
    const std::filesystem::path folder = copy.parent_path();
    const K2Vector<PMString> parent{PMString(c.parent)};
    controller_->SelectJobs(parent, 0);
    ASSERT_EQ(controller_->GetSelectedJobs(0, 1), parent);
    server_->ClearRequests();
    HostUIUser::Reset();

    Run(kQZUICheckoutWithChildrenActionID);
    ASSERT_TRUE(HostMainLoop::RunUntil(
        [&] {
          return HolderOf(c.free) == "Demo User" && utils_->GetRunningThreadCount() == 0 &&
                 CmdUtils::CountScheduledCmds() == 0;
        },
        5000))
        << "the free child was checked out with its parent";
    const auto checkouts = RequestsTo(kCheckOutPath);
    ASSERT_EQ(checkouts.size(), 1u);
    std::string pairs;
    for (const auto& item : checkouts[0].formItems)
      if (item.first == "jobContextPair") pairs = item.second;
    EXPECT_EQ(pairs, std::string(c.parent) + ":," + c.free + ":");
    EXPECT_EQ(HolderOf(c.held), c.holder);
    // The held child's file was not fetched, nor anything written here.
    const std::string heldFile = qzserver::JobStore::FileIDFor(c.held, 1);
    size_t fetched = 0;
    for (const auto& request : server_->Requests()) {
      if (request.path.rfind(qzserver::kFileStreamPath, 0) != 0) continue;
      ++fetched;
      EXPECT_EQ(request.path.find(heldFile), std::string::npos) << request.path;
    }
    EXPECT_EQ(fetched, 2u) << "the files of the two jobs checked out";
    std::vector<std::string> files;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
      files.push_back(entry.path().filename().string());
    if (ownCopy) {
      EXPECT_EQ(qztest::ReadFile(copy), edited);
      EXPECT_EQ(files, std::vector<std::string>{copy.filename().string()}) << "nothing set aside or beside";
    } else {
      EXPECT_EQ(files, std::vector<std::string>{}) << "no copy of another user's job";
    }
    EXPECT_TRUE(Messages().empty()) << Messages().front();
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    ASSERT_TRUE(documents);
    EXPECT_EQ(documents->GetDocCount(), 0) << "nothing was opened";
  }
}


// Single check-in with two jobs selected: the details dialog for check-in
// opens only when exactly one of them is still a job on the server; with
// both live it does not open.
TEST_F(PanelJobOpsRoadTest, SingleCheckInOpensTheDialogOnlyForExactlyOneSurvivingRecord) {
  PutJob("9101", "");
  PutJob("9102", "");
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + JobXml("9101") + JobXml("9102") +
                          "</resultList></ServerResponse>"));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  K2Vector<PMString> both{PMString("9101"), PMString("9102")};
  auto detailsDialogs = [] {
    int opened = 0;
    for (const auto& record : HostUIUser::GetRecord()) opened += record.rsrcID == kQZUIJobDetailsDialogRsrcID;
    return opened;
  };

  controller_->SelectJobs(both, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), both);
  // Both checked out to the user from the panel first.
  Run(kQZUICheckoutActionID);
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return HolderOf("9101") == "Demo User" && HolderOf("9102") == "Demo User"; },
                                     5000));
  controller_->SelectJobs(both, 0);
  HostUIUser::Reset();
  Run(kQZUISingleJobCheckInActionID);
  EXPECT_EQ(detailsDialogs(), 0) << "two live records: no single check-in";
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  server_->Jobs().Update("9102", [](qzserver::StoredJob& job) { job.deleted = true; });
  controller_->SelectJobs(both, 0);
  HostUIUser::Reset();
  HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, nullptr, kCancelButtonWidgetID});
  server_->ClearRequests();
  Run(kQZUISingleJobCheckInActionID);
  EXPECT_EQ(detailsDialogs(), 1) << "the one record left is checked in through the dialog";
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  ASSERT_EQ(Messages().size(), 1u) << "the user is told the deleted job cannot be checked in";
  EXPECT_NE(Messages()[0].find("9102"), std::string::npos) << Messages()[0];
}


// Edit from the panel: the job is locked (checked out to the user) while
// its details dialog is open; cancelled, the lock is given back on the
// server; saved, the lock is the dialog's save's to end, not the action's.
TEST_F(PanelJobOpsRoadTest, EditUnlocksWhenTheDialogIsCancelledAndSendsNoUnlockAfterASave) {
  const struct {
    const char* id;
    WidgetID answer;
    size_t unlocks;
  } cases[] = {{"9201", kCancelButtonWidgetID, 1}, {"9202", kOKButtonWidgetID, 0}};
  std::string list;
  for (const auto& c : cases) {
    PutJob(c.id, "");
    // As the server lists it: with the time it was last changed.
    std::string xml = JobXml(c.id);
    xml.insert(xml.rfind("</modelObjectTO>"),
               "<lastModified>" + std::to_string(server_->Jobs().Get(c.id)->lastModifiedMs) + "</lastModified>");
    list += xml;
  }
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + list +
                          "</resultList></ServerResponse>"));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    controller_->SelectJobs(K2Vector<PMString>{PMString(c.id)}, 0);
    HostUIUser::Reset();
    std::string heldWhileOpen;
    HostUIUser::QueueTurn({kQZUIJobDetailsDialogRsrcID, [&] { heldWhileOpen = HolderOf(c.id); }, c.answer});
    server_->ClearRequests();
    Run(kQZUIEditJobActionID);
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the details dialog opened";
    EXPECT_EQ(heldWhileOpen, "Demo User") << "locked while the dialog is open";
    EXPECT_EQ(RequestsTo(qzserver::kCancelCheckoutPath).size(), c.unlocks);
    if (c.unlocks) {
      EXPECT_EQ(HolderOf(c.id), "") << "cancelled: the lock is given back";
    } else {
      EXPECT_EQ(RequestsTo("/home/rest/job/unifiedSave.xml").size(), 1u) << "saved: the save is the dialog's";
    }
    EXPECT_TRUE(Messages().empty()) << Messages().front();
  }
}

// Check-in from the panel of a layout the user has open and has edited:
// the layout is saved before the check-in takes it up, so the server gets
// the edit, and its document is closed after the check-in started.
TEST_F(PanelJobOpsRoadTest, CheckInOfAnOpenLayoutSavesItFirstAndClosesItAfter) {
  constexpr const char* kID = "9301";
  PutJob(kID, "");
  server_->Jobs().Update(kID, [](qzserver::StoredJob& job) { job.revisions.clear(); });
  server_->Jobs().AddRevision(kID, "quay.indd", kLayout, 1767225600000LL);
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" +
                          qzserver::JobStore::JobXml(*server_->Jobs().Get(kID)) + "</resultList></ServerResponse>"));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  const K2Vector<PMString> one{PMString(kID)};

  // Checked out from the panel, then opened.
  controller_->SelectJobs(one, 0);
  Run(kQZUICheckoutActionID);
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return HolderOf(kID) == "Demo User"; }, 5000));
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  if (documents->GetDocCount() == 0) {
    ASSERT_TRUE(model_->OpenFile(PMString(kID), 1, 0, 1));
  }
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [&] { return documents->GetDocCount() == 1 && CmdUtils::CountScheduledCmds() == 0; }, 5000));

  // The user drags the frame 50 points right and 30 down, and does not save.
  const UIDRef frame(documents->GetFrontDoc().GetDataBase(), UID(6));
  const PMRect before = HostLayoutView::GetPasteboardBounds(frame);
  const PMPoint from((before.Left() + before.Right()) / 2, (before.Top() + before.Bottom()) / 2);
  ASSERT_TRUE(HostUIUser::PressDragRelease(from, {PMPoint(from.X() + 10, from.Y())},
                                           PMPoint(from.X() + 50, from.Y() + 30)));
  ASSERT_EQ(InstantiateInterface<IGeometry>(frame)->GetStrokeBoundingBox(), PMRect(122, 102, 422, 302));

  // Check In with nothing selected sends nothing and leaves the layout
  // open and unsaved.
  controller_->SelectJobs(K2Vector<PMString>(), 0);
  ASSERT_TRUE(controller_->GetSelectedJobs(0, 1).empty());
  server_->ClearRequests();
  size_t logBefore = ModelLog().size();
  Run(kQZUICheckInActionID);
  EXPECT_TRUE(server_->Requests().empty()) << server_->Requests().front().path;
  EXPECT_EQ(documents->GetDocCount(), 1);
  const std::vector<std::string> idle = ModelLog();
  for (size_t i = logBefore; i < idle.size(); ++i) EXPECT_EQ(idle[i].find("CQZJobTO - Save"), std::string::npos);

  controller_->SelectJobs(one, 0);
  HostUIUser::Reset();
  server_->ClearRequests();
  logBefore = ModelLog().size();
  Run(kQZUICheckInActionID);
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [&] { return HolderOf(kID).empty() && CmdUtils::CountScheduledCmds() == 0; }, 5000))
      << HolderOf(kID);

  const auto stored = server_->Jobs().Get(kID);
  ASSERT_EQ(stored->revisions.size(), 2u) << "one check-in";
  EXPECT_NE(stored->Current()->bytes.find("left=\"122\" top=\"102\" right=\"422\" bottom=\"302\""), std::string::npos)
      << "the server has the layout as edited:\n"
      << stored->Current()->bytes;
  EXPECT_EQ(documents->GetDocCount(), 0) << "the layout was closed";
  // In the model's log: the save, the check-in started, the close.
  const std::vector<std::string> log = ModelLog();
  // The first line from `from` on that ends with `tail`.
  auto firstAfter = [&](size_t from, const std::string& tail) {
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].size() >= tail.size() && log[i].compare(log[i].size() - tail.size(), tail.size(), tail) == 0)
        return i;
    return log.size();
  };
  const size_t save = firstAfter(logBefore, "CQZJobTO - Save");
  const size_t checkIn = firstAfter(logBefore, "CQZJobsModel - CheckIn : arrJobIDs : ENTER");
  const size_t close = firstAfter(logBefore, "CQZJobTO - Close");
  std::string lines;
  for (size_t i = logBefore; i < log.size(); ++i) lines += log[i] + "\n";
  EXPECT_LT(save, checkIn) << lines;
  EXPECT_LT(checkIn, close) << lines;
  EXPECT_LT(close, log.size()) << lines;
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

// An article (an article profile's job) with two InCopy stories under it,
// all three checked out to the user, the article and one story selected:
// cancelling the check-out and checking in each take the article's
// checked-out stories along, every job once. The stories are those the
// panel's own records show checked out.
TEST_F(PanelJobOpsRoadTest, CancelAndCheckInOfAnArticleTakeItsStoriesOnce) {
  InterfacePtr<IQZConfigurationData> configuration(qztest::WorkspaceData<IQZConfigurationData>());
  ASSERT_TRUE(configuration);
  K2Vector<CQZDNATO> profiles = configuration->GetDNAList();
  CQZDNATO article;
  article.SetDNA_ID(PMString("P-ARTICLE"));
  article.SetPrimaryType(3);
  article.SetSubType(-1);
  profiles.push_back(article);
  configuration->SetDNAList(profiles);

  struct Job {
    const char* id;
    const char* parent;
    const char* file;
  };
  const Job jobs[] = {{"9401", "", ""}, {"9402", "9401", "lead.icml"}, {"9403", "9401", "sidebar.icml"}};
  for (const Job& job : jobs) {
    qzserver::StoredJob stored;
    stored.id = job.id;
    stored.name = std::string("Job ") + job.id;
    stored.statusID = "S1";
    stored.parentID = job.parent;
    stored.checkedOutByID = "1";
    stored.checkedOutByName = "Demo User";
    if (!*job.parent) {
      stored.profileID = "P-ARTICLE";
      stored.profileName = "Article";
    }
    server_->Jobs().Put(stored);
    if (*job.file) server_->Jobs().AddRevision(job.id, job.file, "<story/>", 1767225600000LL);
  }
  auto xmlOf = [&](const char* id) { return qzserver::JobStore::JobXml(*server_->Jobs().Get(id)); };
  auto heldTree = [&] {
    std::string tree = xmlOf("9401");
    tree.insert(tree.rfind("</modelObjectTO>"), "<children>" + xmlOf("9402") + xmlOf("9403") + "</children>");
    return tree;
  };
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + heldTree() +
                          "</resultList></ServerResponse>"));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  ASSERT_TRUE(model_->IsArticleTypeJob(PMString("9401")));
  const K2Vector<PMString> selected{PMString("9401"), PMString("9402")};

  // Cancel Check-Out, confirmed: one request, each job once.
  controller_->SelectJobs(selected, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), selected);
  HostUIUser::Reset();
  server_->ClearRequests();
  HostUIUser::Turn confirm;
  confirm.expectRsrcID = kQZUICancelCheckOutPromptRsrcID;
  confirm.end = kOKButtonWidgetID;
  HostUIUser::QueueTurn(confirm);
  Run(kQZUICancelCheckoutActionID);
  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the user was asked first";
  const auto cancels = RequestsTo(qzserver::kCancelCheckoutPath);
  ASSERT_EQ(cancels.size(), 1u);
  std::string cancelled;
  for (const auto& item : cancels[0].formItems)
    if (item.first == "jobIdentifier") cancelled = item.second;
  EXPECT_EQ(cancelled, "9401,9402,9403") << "the article's other story taken along, none twice";
  for (const Job& job : jobs) EXPECT_EQ(HolderOf(job.id), "") << job.id;
  EXPECT_TRUE(Messages().empty()) << Messages().front();

  // All three held by the user again, as the panel reads them afresh (the
  // workspace's model still has them as the cancel left them), with the
  // stories' files on disk; then Check In on the same two rows.
  for (const Job& job : jobs)
    server_->Jobs().Update(job.id, [](qzserver::StoredJob& held) {
      held.checkedOutByID = "1";
      held.checkedOutByName = "Demo User";
    });
  model_->Create(PMString("<ServerResponse><success>true</success><resultList>" + heldTree() +
                          "</resultList></ServerResponse>"));
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
  for (const char* id : {"9402", "9403"}) {
    const std::string local = model_->PeekJob(PMString(id))->GetLocalFile().GetUTF8String();
    std::filesystem::create_directories(std::filesystem::path(local).parent_path());
    qztest::WriteFile(local, std::string("<story edited=\"") + id + "\"/>");
  }
  controller_->SelectJobs(selected, 0);
  ASSERT_EQ(controller_->GetSelectedJobs(0, 1), selected);
  HostUIUser::Reset();
  server_->ClearRequests();
  server_->Jobs().ClearUploads();
  Run(kQZUICheckInActionID);
  ASSERT_TRUE(HostMainLoop::RunUntil(
      [&] { return HolderOf("9403").empty() && CmdUtils::CountScheduledCmds() == 0; }, 5000))
      << "the story not selected went in with its article";
  std::vector<std::string> checkedIn;
  for (const auto& upload : server_->Jobs().Uploads())
    if (upload.path == qzserver::kUnifiedCheckinPath && upload.accepted) checkedIn.push_back(upload.jobID);
  std::sort(checkedIn.begin(), checkedIn.end());
  EXPECT_EQ(checkedIn, (std::vector<std::string>{"9401", "9402", "9403"})) << "each job checked in once";
  for (const Job& job : jobs) EXPECT_EQ(HolderOf(job.id), "") << job.id;
  EXPECT_EQ(server_->Jobs().Get("9403")->Current()->bytes, "<story edited=\"9403\"/>");
  EXPECT_TRUE(Messages().empty()) << Messages().front();
}

}  // namespace

}  // namespace panel_job_ops_road_test
