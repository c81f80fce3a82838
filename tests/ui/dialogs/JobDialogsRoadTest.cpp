// The job dialogs a user opens from a jobs panel's menu, logged in to the
// stand-in server, driven through their widgets: set profile, manage
// versions, rename the working file, assign, delete and duplicate. Each
// checks what reached the server, and what did not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "CJobsPanelController.h"
#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FaultSchedule.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IColumnHeaderData.h"
#include "IPanelControlData.h"
#include "ITextControlData.h"
#include "UtilsBoss.h"
#include "ServerEnvelope.h"
#include "QZServices.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "IPageList.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "HostLayout.h"
#include "IActiveContext.h"
#include "IJobsPanelController.h"
#include "IListBoxController.h"
#include "IPanelMgr.h"
#include "IQZJobsController.h"
#include "IStartupShutdownService.h"
#include "ITreeViewController.h"
#include "IViewListBoxControlData.h"
#include "MainLoop.h"
#include "PublishedFileHost.h"
#include "QZExternalHost.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "TestSupport.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_dialogs_road_test {

namespace {

constexpr ActionID kAssignAction = kQZUIAssignJobsActionID;
constexpr ActionID kDeleteAction = kQZUIDeleteJobsActionID;
constexpr ActionID kDuplicateAction = kQZUIDuplicateJobsActionID;
constexpr ActionID kSetProfileAction = kQZUISetProfileActionID;
constexpr ActionID kManageVersionsAction = kQZUIManageVersionsActionID;
constexpr ActionID kRenameAction = kQZUIRenameWorkingFileActionID;

class JobDialogsRoadTest : public qztest::LoggedInTest {
 protected:
  // Its cases read the world of testing/fixtures/jobs: the H jobs' tree,
  // their file sizes, transitions, profiles and versions.
  JobDialogsRoadTest() { serverOptions_.worldFile = qzserver::FixtureWorldFile(); }
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
    qzuitest::LogInThroughTheLoginDialog();
    ASSERT_TRUE(utils_->IsLoggedIn());
    panel_ = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_, IID_IJOBSPANELCONTROLLER);
    model_ = InterfacePtr<IQZJobsModel>(panel_, IID_IQZJOBSMODEL);
    tree_ = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
    ASSERT_TRUE(model_ && tree_);
    ASSERT_GT(model_->GetJobCount(PMString(), kFalse), 0);
  }
  void TearDown() override {
    // The plug-ins were started: shut down as the host does before its
    // session ends, so the UI's notification observer is detached and
    // released rather than left behind with the session.
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // The rows chosen as a person would; the Qt view hears of rows the model
  // has just shown a turn of the loop later, so the choice waits for them.
  bool SelectRows(const std::vector<NodeID>& nodes) {
    return HostMainLoop::RunUntil(
        [&] { return HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, nodes, panel_) != kFalse; }, 5000);
  }
  // Selects the panel's rows of these jobs (top-level rows).
  void SelectJobs(const std::vector<PMString>& ids) {
    std::vector<NodeID> nodes;
    for (const PMString& id : ids) nodes.push_back(QZJobsTONodeID::Create(id));
    ASSERT_TRUE(SelectRows(nodes));
  }
  PMString FirstJob() { return model_->GetJobID(0, PMString()); }
  // The user opens the parent's row.
  void ShowChildren(const PMString& parentID) {
    InterfacePtr<ITreeViewMgr> rows(tree_, IID_ITREEVIEWMGR);
    ASSERT_TRUE(rows);
    rows->ExpandNode(QZJobsTONodeID::Create(parentID));
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return model_->GetJobCount(parentID, kFalse) > 0; }, 5000));
  }
  // The user's session gives every right in the Proof status, and in the
  // Draft status the right to duplicate only.
  void GrantProofRights() {
    prefs_->SetSessionInfo(PMString(
        "<reply><resultList><SessionInfoTO><userName>demo</userName><roles><role>ROLE_INDESIGN_PI_USER</role></roles>"
        "<statusRights><StatusRightsTO><statusTORef><name>Proof</name><uniqueIdentifier>S-proof</uniqueIdentifier>"
        "</statusTORef><canCheckOut>true</canCheckOut><canRestoreVersion>true</canRestoreVersion>"
        "<canAccessReadOnly>true</canAccessReadOnly><canMarkForDeletion>true</canMarkForDeletion>"
        "<canDuplicate>true</canDuplicate><canChangeAssignment>true</canChangeAssignment></StatusRightsTO>"
        "<StatusRightsTO><statusTORef><name>Draft</name><uniqueIdentifier>S-draft</uniqueIdentifier></statusTORef>"
        "<canDuplicate>true</canDuplicate></StatusRightsTO>"
        "</statusRights></SessionInfoTO></resultList></reply>"));
  }
  // Selects one child row of an open parent row. The world's lists are read
  // again after a change on the server (a duplicate), and a tree of real
  // widgets shows the new rows from the main loop: the row is waited for.
  void SelectChild(const PMString& childID, const PMString& parentID) {
    const NodeID row = QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(childID, parentID));
    ASSERT_TRUE(SelectRows({row}));
  }

  // The menu action for the panel; `turn` runs in the dialog it opens.
  void Choose(ActionID action, int32 expectRsrcID, std::function<void()> inDialog) {
    HostUIUser::Turn turn;
    turn.expectRsrcID = expectRsrcID;
    turn.actions = std::move(inDialog);
    HostUIUser::QueueTurn(turn);
    server_->ClearRequests();
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(actions);
    actions->DoAction(HostUI::GetActiveContext(tree_), action, GSysPoint(), tree_);
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "dialog " << expectRsrcID << " did not open";
  }

  std::vector<qzserver::RecordedRequest> RequestsTo(const std::string& path) const {
    std::vector<qzserver::RecordedRequest> found;
    for (const auto& request : server_->Requests())
      if (request.path == path) found.push_back(request);
    return found;
  }
  static std::string Item(const qzserver::RecordedRequest& request, const std::string& name) {
    for (const auto& item : request.formItems)
      if (item.first == name) return item.second;
    for (const auto& item : request.queryItems)
      if (item.first == name) return item.second;
    return "(none)";
  }

  qzserver::PublishedFileHost regions_;
  IControlView* panel_ = nullptr;
  IControlView* tree_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(JobDialogsRoadTest, SetProfileSendsTheChosenProfileAndNothingForNoneOrTheSameProfile) {
  const PMString job = FirstJob();
  SelectJobs({job});
  // The job's profile is not among those offered for it: none is
  // preselected, and OK with none sends nothing.
  std::string dump;
  Choose(kSetProfileAction, kQZUISetProfileForJobDialogRsrcID, [&] {
    dump = HostUIUser::Dump();
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  EXPECT_NE(dump.find("DropDown =\"None\" {\"None\",\"Article\",\"Image\"}"), std::string::npos) << dump;
  EXPECT_TRUE(RequestsTo("/home/rest/job/setDNA.xml").empty()) << dump;
  // Another profile is sent, for the selected job.
  Choose(kSetProfileAction, kQZUISetProfileForJobDialogRsrcID, [&] {
    ASSERT_TRUE(HostUIUser::Choose(kQZUIProfileDropDownWidgetID, PMString("Image")));
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  const auto sent = RequestsTo("/home/rest/job/setDNA.xml");
  ASSERT_EQ(sent.size(), 1u) << dump;
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), job.GetUTF8String());
  EXPECT_EQ(Item(sent[0], "dnaIdentifier"), "P-IMG") << Item(sent[0], "dnaIdentifier");
}

// A refused profile is told in words: the server's when it gave some, and
// ours when its refusal came without, never the key of ours.
TEST_F(JobDialogsRoadTest, ARefusedProfileIsToldInWordsWhetherOrNotTheServerGaveSome) {
  // The model plug-in's words, as its loading registers them.
  qzuitest::RegisterModelStrings();
  const PMString job = FirstJob();
  SelectJobs({job});
  const struct {
    const char* name;
    const char* fault;
    const char* told;
  } cases[] = {
      {"the server's words", "envelope=4711:The job's status keeps its profile", "The job's status keeps its profile"},
      {"a refusal without words", "envelope=4711:", "The job's profile was not changed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qzserver::ScheduledFault scheduled;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(std::string("/home/rest/job/setDNA.xml=") + c.fault + ",times=1",
                                          &scheduled, &error))
        << error;
    server_->SetFault(scheduled.path, scheduled.fault);
    std::string told;
    Choose(kSetProfileAction, kQZUISetProfileForJobDialogRsrcID, [&] {
      ASSERT_TRUE(HostUIUser::Choose(kQZUIProfileDropDownWidgetID, PMString("Image")));
      HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, [&] {
                               told = HostUIUser::FrontDialogText();
                               ASSERT_TRUE(HostUIUser::PressOK());
                             }});
      ASSERT_TRUE(HostUIUser::PressOK());
    });
    EXPECT_EQ(RequestsTo("/home/rest/job/setDNA.xml").size(), 1u);
    EXPECT_EQ(told, c.told);
  }
}

TEST_F(JobDialogsRoadTest, ManageVersionsListsTheVersionsAndRestoresTheRowPicked) {
  // The model plug-in's words (the days' and months' names), as its loading
  // registers them.
  qzuitest::RegisterModelStrings();
  // The image of the web desk, in a status the user may restore in.
  GrantProofRights();
  const PMString job("H21");
  ShowChildren(PMString("H2"));
  SelectChild(job, PMString("H2"));
  std::string dump;
  bool okAtFirstRow = true, okAtSecondRow = false;
  Choose(kManageVersionsAction, kQZUIManageVersionsDialogRsrcID, [&] {
    dump = HostUIUser::Dump();
    IControlView* ok = qzuitest::Find(kOKButtonWidgetID);
    ASSERT_TRUE(ok);
    EXPECT_FALSE(ok->IsEnabled()) << "nothing chosen yet";
    ASSERT_TRUE(HostUIUser::ChooseListRow(kQZUIVersionsListBoxWidgetID, 0));
    okAtFirstRow = ok->IsEnabled();
    // With real widgets the user clicks into the second row; headless the
    // row is picked as a click on it picks it.
    IControlView* list = qzuitest::Find(kQZUIVersionsListBoxWidgetID);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    ASSERT_TRUE(rows && rows->Length() == 2);
    if (HostUI::GetBackend())
      HostUIUser::Click(kQZUIVersionCreatedByWidgetID, rows->Get(1));
    else
      ASSERT_TRUE(HostUIUser::ChooseListRow(kQZUIVersionsListBoxWidgetID, 1));
    InterfacePtr<IListBoxController> picked(list, IID_ILISTBOXCONTROLLER);
    EXPECT_EQ(picked->GetSelected(), 1);
    // Each version is dated as the product dates everything, a note in the
    // detail pane as much as a version: one form, to the second.
    for (int32 i = 0; i < rows->Length(); ++i) {
      InterfacePtr<IPanelControlData> cells(rows->Get(i), IID_IPANELCONTROLDATA);
      ASSERT_TRUE(cells);
      InterfacePtr<ITextControlData> date(cells->FindWidget(kQZUIVersionLastModifiedWidgetID), IID_ITEXTCONTROLDATA);
      ASSERT_TRUE(date);
      const std::string shown = date->GetString().GetUTF8String();
      EXPECT_TRUE(std::regex_match(shown, std::regex("[A-Z][a-z]+day, [A-Z][a-z]+ [0-9]{1,2}, 20[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}")))
          << "version " << i << " dated \"" << shown << "\"";
    }
    // With QZ_SCREENS_DIR set (scripts/screens), the list with the second
    // version picked is written beside the other pictures.
    if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
      EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-61800-versions.png"));
    }
    // And the picked row by itself.
    qzuitest::PicturePart(rows->Get(1), kQZUIVersionRowRsrcID, "picked");
    okAtSecondRow = ok->IsEnabled();
    // The titles are the list's header, right on top of it: a person's drag
    // or click there moves, resizes and sorts nothing, as the rows' cells
    // would not follow.
    IControlView* header = qzuitest::Find(kQZUIVersionsHeaderWidgetID);
    ASSERT_TRUE(header && header->GetWidgetKind() == WidgetKind::kColumnHeader);
    InterfacePtr<IColumnHeaderData> columns(header, IID_ICOLUMNHEADERDATA);
    ASSERT_TRUE(columns);
    const std::vector<int32> widths = columns->GetColumnWidths();
    EXPECT_EQ(widths, (std::vector<int32>{50, 184, 260, 86, 166}));
    EXPECT_EQ(HostWidgets::GetFrameInRoot(header).Bottom(), HostWidgets::GetFrameInRoot(list).Top());
    HostUIUser::ResizeHeaderColumn(kQZUIVersionsHeaderWidgetID, 1, 60);
    HostUIUser::DragHeaderColumn(kQZUIVersionsHeaderWidgetID, 0, 3);
    HostUIUser::ClickHeaderColumn(kQZUIVersionsHeaderWidgetID, 2);
    EXPECT_EQ(columns->GetColumnWidths(), widths);
    EXPECT_EQ(columns->GetSortColumn(), IColumnHeaderData::kNoSortColumn);
    InterfacePtr<IPanelControlData> titles(header, IID_IPANELCONTROLDATA);
    ASSERT_TRUE(titles && titles->Length() == 5);
    InterfacePtr<ITextControlData> first(titles->GetWidget(0), IID_ITEXTCONTROLDATA);
    ASSERT_TRUE(first);
    EXPECT_EQ(HostUI::ShownText(first->GetString()).GetUTF8String(), "Version") << "the columns stay in their order";
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  EXPECT_EQ(RequestsTo("/home/rest/job/fetchAllVersions.xml").size(), 1u);
  // The older version's row: its number and name apart, who saved it, its whole working file.
  EXPECT_NE(dump.find("0x1AA1E2 StaticText \"1\" enabled visible\n"
                      "        0x1AA1DE StaticText \"Homepage Banner\" enabled visible\n"),
            std::string::npos)
      << dump;
  EXPECT_NE(dump.find("0x1AA1E0 StaticText \"Carol Diaz\" enabled visible\n"
                      "        0x1AA1E1 StaticText \"homepage banner.psd\""),
            std::string::npos)
      << dump;
  EXPECT_FALSE(okAtFirstRow) << "the first row is the current version";
  EXPECT_TRUE(okAtSecondRow);
  const auto restored = RequestsTo("/home/rest/job/restoreToVersion.xml");
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(Item(restored[0], "versionName"), "1 Homepage Banner");
}

// Versions that carry no job with files: View stays
// disabled for the row picked, and pressing it neither views nor restores.
TEST_F(JobDialogsRoadTest, ManageVersionsOffersNoViewOfAVersionWithoutFiles) {
  GrantProofRights();
  const PMString job("H21");
  // The server's versions carry no job with files (the world's carry the
  // job as it was, so the reply is given here).
  qzserver::Fault withoutFiles;
  withoutFiles.status = 200;
  withoutFiles.body =
      "<ServerResponse><success>true</success><resultList>"
      "<versionInfoTO><name>v2</name><uniqueIdentifier>V-H21-2</uniqueIdentifier>"
      "<versionName>2 Homepage Banner</versionName></versionInfoTO>"
      "<versionInfoTO><name>v1</name><uniqueIdentifier>V-H21-1</uniqueIdentifier>"
      "<versionName>1 Homepage Banner</versionName></versionInfoTO></resultList></ServerResponse>";
  server_->SetFault("/home/rest/job/fetchAllVersions.xml", withoutFiles);
  ShowChildren(PMString("H2"));
  SelectChild(job, PMString("H2"));
  bool viewAtSecondRow = true;
  Choose(kManageVersionsAction, kQZUIManageVersionsDialogRsrcID, [&] {
    IControlView* view = qzuitest::Find(kQZUIViewVersionButtonWidgetID);
    ASSERT_TRUE(view);
    IControlView* list = qzuitest::Find(kQZUIVersionsListBoxWidgetID);
    InterfacePtr<IViewListBoxControlData> rows(list, IID_IVIEWLISTBOXCONTROLDATA);
    ASSERT_TRUE(rows && rows->Length() == 2);
    if (HostUI::GetBackend())
      HostUIUser::Click(kQZUIVersionCreatedByWidgetID, rows->Get(1));
    else
      ASSERT_TRUE(HostUIUser::ChooseListRow(kQZUIVersionsListBoxWidgetID, 1));
    viewAtSecondRow = view->IsEnabled();
    EXPECT_FALSE(HostUIUser::Press(kQZUIViewVersionButtonWidgetID)) << "a disabled button cannot be pressed";
    ASSERT_TRUE(HostUIUser::PressCancel());
  });
  EXPECT_FALSE(viewAtSecondRow) << "the version has no files to view";
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  for (const auto& request : server_->Requests())
    EXPECT_TRUE(request.path.find("ersion") == std::string::npos || request.path == "/home/rest/job/fetchAllVersions.xml")
        << request.path;
  EXPECT_TRUE(RequestsTo("/home/rest/job/restoreToVersion.xml").empty()) << "viewing restores nothing";
}

TEST_F(JobDialogsRoadTest, RenameRefusesAnEmptyNameOrAForbiddenCharacterAndSendsTheNameWithItsExtension) {
  // The web desk's image, whose working file is "homepage banner.psd".
  const PMString job("H21");
  ShowChildren(PMString("H2"));
  SelectChild(job, PMString("H2"));
  ASSERT_EQ(model_->GetUITrueFileName(job), PMString("homepage banner.psd"));
  std::string dump;
  Choose(kRenameAction, kQZUIRenameWorkingFileDialogRsrcID, [&] {
    dump = HostUIUser::Dump();
    EXPECT_EQ(qzuitest::TextOf(kQZUIRenameWorkingFileNameWidgetID), "homepage banner") << "the name without extension";
    ASSERT_TRUE(HostUIUser::SetText(kQZUIRenameWorkingFileNameWidgetID, "   "));
    EXPECT_FALSE(qzuitest::Find(kOKButtonWidgetID)->IsEnabled()) << "blanks are no name";
    ASSERT_TRUE(HostUIUser::SetText(kQZUIRenameWorkingFileNameWidgetID, "a:b"));
    ASSERT_TRUE(HostUIUser::PressOK());
    EXPECT_TRUE(qzuitest::FrontPanel() && qzuitest::Find(kQZUIRenameWorkingFileNameWidgetID))
        << "the dialog stays open with the name";
    ASSERT_TRUE(HostUIUser::SetText(kQZUIRenameWorkingFileNameWidgetID, " report "));
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  const auto records = HostUIUser::GetRecord();
  std::string refused = "(not told)";
  for (const auto& record : records)
    if (record.rsrcID == kQZUIMessageDialogRsrcID &&
        qzuitest::MessageOf(record).find("cannot contain") != std::string::npos)
      refused = qztest::U8(record.title);
  EXPECT_EQ(refused, "Rename the working file") << "the forbidden character is named to the user, titled as its dialog";
  const auto sent = RequestsTo("/home/rest/job/renameWorkingFile.xml");
  ASSERT_EQ(sent.size(), 1u) << dump;
  EXPECT_EQ(Item(sent[0], "fileName"), "report.psd");
}

TEST_F(JobDialogsRoadTest, TheChildProfileDialogHandsBackTheChoiceOnlyWhenConfirmed) {
  const PMString parent = FirstJob();
  PMString chosen("unchanged");
  HostUIUser::QueueTurn({kQZUISetProfileDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressCancel()); }});
  EXPECT_EQ(CJobsUIUtils::ShowGenericSetProfileDialog(kQZUISetProfileDialogRsrcID, PMString("Profile"), parent, chosen,
                                                      nullptr),
            0);
  EXPECT_EQ(chosen, PMString("unchanged"));
  HostUIUser::QueueTurn({kQZUISetProfileDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); }});
  EXPECT_EQ(CJobsUIUtils::ShowGenericSetProfileDialog(kQZUISetProfileDialogRsrcID, PMString("Profile"), parent, chosen,
                                                      nullptr),
            1);
  EXPECT_EQ(chosen, PMString()) << "none chosen";
  // A dialog that cannot be made is no confirmation.
  chosen = PMString("unchanged");
  EXPECT_EQ(CJobsUIUtils::ShowGenericSetProfileDialog(4711, PMString("Profile"), parent, chosen, nullptr), 0);
  EXPECT_EQ(CJobsUIUtils::ShowGenericSetProfileDialog(kQZUIMessageDialogRsrcID, PMString("Profile"), parent, chosen,
                                                      nullptr),
            0)
      << "a dialog without the parent job's data";
  EXPECT_EQ(chosen, PMString("unchanged"));
}

TEST_F(JobDialogsRoadTest, AssignSendsTheRowPickedWithABlankNoteDroppedInOneRequest) {
  GrantProofRights();
  ShowChildren(PMString("H2"));
  SelectChild(PMString("H21"), PMString("H2"));
  std::string dump;
  bool notifyTicked = false;
  Choose(kAssignAction, kQZUIAssignJobDialogRsrcID, [&] {
    dump = HostUIUser::Dump();
    ASSERT_TRUE(HostUIUser::Choose(kQZUIAssignToDropDownWidgetID, PMString("Demo User")));
    notifyTicked = qzuitest::Find(kQZUINotifyAssigneeCheckBoxWidgetID) &&
                   HostUIUser::Dump().find("CheckBox") != std::string::npos;
    ASSERT_TRUE(HostUIUser::SetText(kQZUIAssignNoteWidgetID, "  \n\t "));
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  // The job's assignee is proposed; groups and users follow their separators,
  // the users those of the session's tenant.
  EXPECT_NE(dump.find("DropDown =\"Carol Diaz\""), std::string::npos) << dump;
  EXPECT_NE(dump.find("\"-\",\"Designers\",\"Editors\",\"-\",\"Carol Diaz\",\"Demo User\""), std::string::npos)
      << dump;
  EXPECT_EQ(dump.find("Erin Editor"), std::string::npos) << "a user of another tenant: " << dump;
  EXPECT_EQ(RequestsTo("/home/rest/job/assignmentData.xml").size(), 1u);
  const auto sent = RequestsTo("/home/rest/job/assignAndAddNote.xml");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), "H21");
  EXPECT_EQ(Item(sent[0], "assignee"), "1") << "the ID of the user picked";
  EXPECT_EQ(Item(sent[0], "note"), "(none)") << "blanks and line breaks are no note";
  EXPECT_TRUE(notifyTicked);
}

// The assign dialog proposes the selected jobs' assignee only when they all
// have it, ignoring case, as the panel's jobs controller reads it for each.
TEST_F(JobDialogsRoadTest, AssignProposesTheAssigneeTheSelectedJobsShareIgnoringCase) {
  GrantProofRights();
  ShowChildren(PMString("H1"));
  InterfacePtr<IQZJobsController> jobs(panel_, PMIID(IQZJobsController::kDefaultIID));
  ASSERT_TRUE(jobs);
  // Assigned by the IDs of the server's list; the jobs then carry its names.
  auto assign = [&](const char* assignee, const char* id) {
    K2Vector<PMString> ids;
    ids.push_back(PMString(id));
    const PMString said = jobs->AssignJobs(PMString(assignee), ids, kFalse, PMString());
    ASSERT_TRUE(said.IsEmpty()) << id << ": " << said.GetUTF8String();
  };
  assign("G-1", "H11");
  assign("G-1", "H12");
  auto* pane = static_cast<CJobsPanelController*>(controller_.get());
  auto ids = [](std::initializer_list<const char*> list) {
    K2Vector<PMString> out;
    for (const char* id : list) out.push_back(PMString(id));
    return out;
  };
  struct Case {
    K2Vector<PMString> jobs;
    const char* assignee;
    bool same;
  } const cases[] = {
      {ids({}), "Editors", true},                    // fewer than two: nothing to compare
      {ids({"H11"}), "nobody", true},                 // the first is the caller's own
      {ids({"H11", "H12"}), "EDITORS", true},         // case does not count
      {ids({"H12", "H11"}), "Carol Diaz", false},
      {ids({"H11", "H12", "NOPE"}), "Editors", false},  // an unknown job has no assignee
  };
  for (const Case& c : cases)
    EXPECT_EQ(bool(pane->CheckForSameAssignees(c.jobs, PMString(c.assignee))), c.same) << c.assignee;
  EXPECT_FALSE(pane->IsSameAssignee(ids({}), PMString("Editors"))) << "no jobs share nobody's assignee";
  EXPECT_TRUE(pane->IsSameAssignee(ids({"H12"}), PMString("x")));

  // The assign dialog's proposal: the shared name's entry (-1 in a
  // drop-down without it), the first entry when the names differ.
  ASSERT_TRUE(SelectRows({QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString("H11"), PMString("H1"))),
       QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString("H12"), PMString("H1")))}));
  InterfacePtr<IControlView> dropDown(HostWidgets::CreateWidget(HostWidgets::Widget(WidgetKind::kDropDown, 0x7F0001)));
  EXPECT_EQ(controller_->GetAssigneeDDIndex(dropDown.get()), -1) << "the same assignee, not in the drop-down";
  assign("U-carol", "H12");
  EXPECT_EQ(controller_->GetAssigneeDDIndex(dropDown.get()), 0) << "different assignees";
}

TEST_F(JobDialogsRoadTest, DeleteListsOnlyDeletableJobsAndSendsNothingWhenTheUserDeclines) {
  GrantProofRights();
  ShowChildren(PMString("H1"));
  ShowChildren(PMString("H2"));
  // The spring issue's status gives no right to delete; the banner's does.
  ASSERT_TRUE(SelectRows({QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString("H11"), PMString("H1"))),
       QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString("H21"), PMString("H2")))}));
  // The menu action tells first that one job may not be deleted.
  std::string denial;
  // With QZ_SCREENS_DIR set (scripts/screens), each of the dialogs is
  // written as it shows its text.
  const char* screens = std::getenv("QZ_SCREENS_DIR");
  HostUIUser::ClearRecord();
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, [&] {
                           denial = qzuitest::TextOf(kQZUIMessageTextWidgetID);
                           if (screens) {
                             EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-40400-denied.png"));
                           }
                           ASSERT_TRUE(HostUIUser::PressOK());
                         }});
  // The banner's working file is on this computer: the dialog names it,
  // the one question a delete asks.
  const std::filesystem::path local(model_->GetLocalFile(PMString("H21")).GetUTF8String());
  ASSERT_TRUE(local.is_absolute()) << local;
  qztest::WriteFile(local, "my edits of the banner");
  std::string names;
  Choose(kDeleteAction, kQZUIDeleteJobDialogRsrcID, [&] {
    names = qzuitest::TextOf(kQZUIDeleteJobNamesWidgetID);
    if (screens) {
      EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-60000-jobs.png"));
    }
    ASSERT_TRUE(HostUIUser::PressCancel());
  });
  EXPECT_EQ(denial, "Some of the selected jobs do not allow deletion in their workflow status.");
  EXPECT_EQ(names.rfind("Homepage Banner - its working file on this computer is removed: " + local.string(), 0), 0u)
      << names;
  EXPECT_NE(names.find("changes not checked in are lost"), std::string::npos) << names;
  EXPECT_TRUE(RequestsTo("/home/rest/job/removeJob.xml").empty()) << "declined: nothing is sent";
  std::unique_ptr<CQZJobTO> kept(IQZJobsModel::Known(model_->FindJob(PMString("H21"))));
  EXPECT_TRUE(kept) << "the job stays listed";
  EXPECT_EQ(qztest::ReadFile(local), "my edits of the banner") << "declined: the file stays";
  std::vector<int32> opened;
  for (const auto& record : HostUIUser::GetRecord()) opened.push_back(record.rsrcID);
  EXPECT_EQ(opened, (std::vector<int32>{kQZUIMessageDialogRsrcID, kQZUIDeleteJobDialogRsrcID}));
  EXPECT_EQ(HostUIUser::GetRecord().back().result, IDialog::kClosedCancelled) << "a decline is a cancel";

  // Return gives the dialog's default, the safe answer: nothing is deleted.
  HostUIUser::Reset();
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); }});
  Choose(kDeleteAction, kQZUIDeleteJobDialogRsrcID,
         [] { HostUIUser::PressKey(kQZUIDeleteJobNamesWidgetID, kVirtualReturnKey); });
  EXPECT_TRUE(RequestsTo("/home/rest/job/removeJob.xml").empty()) << "Return deletes nothing";
  EXPECT_EQ(HostUIUser::GetRecord().back().result, IDialog::kClosedCancelled) << "Return is the dialog's Cancel";
  EXPECT_EQ(qztest::ReadFile(local), "my edits of the banner") << "Return keeps the file";

  // Accepted, the delete goes at once: no second question.
  HostUIUser::Reset();
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); }});
  Choose(kDeleteAction, kQZUIDeleteJobDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); });
  const auto sent = RequestsTo("/home/rest/job/removeJob.xml");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), "H21");
  for (const auto& record : HostUIUser::GetRecord())
    EXPECT_NE(record.rsrcID, kQZUIQuestionDialogRsrcID) << "asked once";
}

// Delete pressed in the jobs list starts Delete Jobs... on the selected
// jobs, with its question first: declined, nothing is sent; accepted, the
// job goes. With nothing selected, the key asks nothing and sends nothing,
// and the status line says why.
TEST_F(JobDialogsRoadTest, TheDeleteKeyInTheJobsListAsksToDeleteTheSelectedJobs) {
  GrantProofRights();
  ShowChildren(PMString("H2"));
  ASSERT_TRUE(SelectRows({QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString("H21"), PMString("H2")))}));
  const auto pressDelete = [&](std::function<void()> inDialog) {
    HostUIUser::Reset();
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUIDeleteJobDialogRsrcID;
    turn.actions = std::move(inDialog);
    HostUIUser::QueueTurn(turn);
    server_->ClearRequests();
    ASSERT_TRUE(HostUIUser::PressKey(kQZUIJobsTreeWidgetID, kVirtualDeleteKey, 0, panel_));
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0) << "the delete question did not open";
  };
  std::string names;
  pressDelete([&] {
    names = qzuitest::TextOf(kQZUIDeleteJobNamesWidgetID);
    ASSERT_TRUE(HostUIUser::PressCancel());
  });
  EXPECT_NE(names.find("Homepage Banner"), std::string::npos) << names;
  EXPECT_TRUE(RequestsTo("/home/rest/job/removeJob.xml").empty()) << "declined: nothing is sent";

  pressDelete([] { ASSERT_TRUE(HostUIUser::PressOK()); });
  const auto sent = RequestsTo("/home/rest/job/removeJob.xml");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), "H21");

  ASSERT_TRUE(SelectRows({}));
  HostUIUser::Reset();
  HostUI::ShowStatusMessage(PMString::Verbatim("(before the key)"));
  server_->ClearRequests();
  ASSERT_TRUE(HostUIUser::PressKey(kQZUIJobsTreeWidgetID, kVirtualDeleteKey, 0, panel_));
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "nothing selected: no question";
  EXPECT_TRUE(RequestsTo("/home/rest/job/removeJob.xml").empty());
  EXPECT_NE(HostUI::GetStatusMessage().GetUTF8String(), "(before the key)") << "the status line says why";
}

// A parent and its child selected: delete lists and removes the parent only
// (its child goes with it), and assign sends both jobs, each once, in one
// request. The session gives every right in the Draft status too.
TEST_F(JobDialogsRoadTest, DeleteTakesOnlyTheTopLevelJobAndAssignSendsEachJobOnce) {
  prefs_->SetSessionInfo(PMString(
      "<reply><resultList><SessionInfoTO><userName>demo</userName><roles><role>ROLE_INDESIGN_PI_USER</role></roles>"
      "<statusRights><StatusRightsTO><statusTORef><name>Draft</name><uniqueIdentifier>S-draft</uniqueIdentifier>"
      "</statusTORef><canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly>"
      "<canMarkForDeletion>true</canMarkForDeletion><canChangeAssignment>true</canChangeAssignment>"
      "</StatusRightsTO><StatusRightsTO><statusTORef><name>Proof</name><uniqueIdentifier>S-proof</uniqueIdentifier>"
      "</statusTORef><canCheckOut>true</canCheckOut><canAccessReadOnly>true</canAccessReadOnly>"
      "<canMarkForDeletion>true</canMarkForDeletion><canChangeAssignment>true</canChangeAssignment>"
      "</StatusRightsTO></statusRights></SessionInfoTO></resultList></reply>"));
  ShowChildren(PMString("H2"));
  const auto selectParentAndChild = [&] {
    ASSERT_TRUE(SelectRows({QZJobsTONodeID::Create(PMString("H2")),
         QZJobsTONodeID::Create(QZJobsTONodeID::MakePath(PMString("H21"), PMString("H2")))}));
  };

  selectParentAndChild();
  Choose(kAssignAction, kQZUIAssignJobDialogRsrcID, [&] {
    ASSERT_TRUE(HostUIUser::Choose(kQZUIAssignToDropDownWidgetID, PMString("Carol Diaz")));
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  const auto assigned = RequestsTo("/home/rest/job/assignAndAddNote.xml");
  ASSERT_EQ(assigned.size(), 1u);
  EXPECT_EQ(Item(assigned[0], "jobIdentifier"), "H2,H21") << "both jobs, each once";

  selectParentAndChild();
  std::string names;
  Choose(kDeleteAction, kQZUIDeleteJobDialogRsrcID, [&] {
    names = qzuitest::TextOf(kQZUIDeleteJobNamesWidgetID);
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  EXPECT_EQ(names, "Web Desk") << "the child goes with its parent";
  const auto removed = RequestsTo("/home/rest/job/removeJob.xml");
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(Item(removed[0], "jobIdentifier"), "H2");
}

TEST_F(JobDialogsRoadTest, DuplicateCopiesWithChildrenOnOKAndWithoutThemFromTheSecondButton) {
  GrantProofRights();
  const int32 listed = model_->GetJobCount(PMString(), kFalse);
  SelectJobs({PMString("H2")});
  std::string label;
  Choose(kDuplicateAction, kQZUIDuplicateJobWithChildrenDialogRsrcID, [&] {
    label = qzuitest::TextOf(kQZUIDuplicateJobLabelWidgetID);
    ASSERT_TRUE(HostUIUser::Press(kQZUIDuplicateWithoutChildrenButtonWidgetID));
  });
  // The key is left for the host to translate when it shows the label.
  EXPECT_EQ(label, "0x1aa100kQZUIDuplicateJobLabelKeyForJobsWithChildren");
  auto sent = RequestsTo("/home/rest/job/duplicateJob.xml");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Item(sent[0], "jobIdentifier"), "H2");
  EXPECT_EQ(Item(sent[0], "children"), "false");

  Choose(kDuplicateAction, kQZUIDuplicateJobWithChildrenDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); });
  sent = RequestsTo("/home/rest/job/duplicateJob.xml");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(Item(sent[0], "children"), "true");

  // The panel lists the two copies once the server's list is read again: a
  // row chosen before that would be chosen in the list it replaces.
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return model_->GetJobCount(PMString(), kFalse) == listed + 2; }, 5000))
      << model_->GetJobCount(PMString(), kFalse) << " jobs listed, " << listed << " before";
  ShowChildren(PMString("H2"));
  SelectChild(PMString("H21"), PMString("H2"));
  Choose(kDuplicateAction, kQZUIDuplicateJobDialogRsrcID, [&] {
    label = qzuitest::TextOf(kQZUIDuplicateJobLabelWidgetID);
    ASSERT_TRUE(HostUIUser::PressOK());
  });
  EXPECT_EQ(label, "Duplicate the job \"Homepage Banner\"?");
  EXPECT_EQ(RequestsTo("/home/rest/job/duplicateJob.xml").size(), 1u);
}


// A duplicate the server made at the top level while a gateway's page came
// in its answer's place: nothing there tells this copy from an older one, so
// the person reads that it is not known whether it was made, and the panel,
// read again, lists the copy, so nobody duplicates the job a second time for
// want of seeing it.
TEST_F(JobDialogsRoadTest, ADuplicateWhoseAnswerIsLostIsListedAndTold) {
  qzuitest::RegisterModelStrings();
  GrantProofRights();
  const int32 listed = model_->GetJobCount(PMString(), kFalse);
  SelectJobs({PMString("H2")});
  qzserver::Fault actedThenPage = qzserver::HtmlErrorFault(502);
  actedThenPage.acted = true;
  actedThenPage.times = 1;
  server_->SetFault("/home/rest/job/duplicateJob.xml", actedThenPage);
  HostUIUser::ClearRecord();
  Choose(kDuplicateAction, kQZUIDuplicateJobWithChildrenDialogRsrcID,
         [] { ASSERT_TRUE(HostUIUser::Press(kQZUIDuplicateWithoutChildrenButtonWidgetID)); });
  server_->ClearFaults();
  EXPECT_EQ(RequestsTo("/home/rest/job/duplicateJob.xml").size(), 1u) << "sent once";
  std::string told;
  for (const auto& record : HostUIUser::GetRecord()) told += qzuitest::MessageOf(record) + "\n";
  EXPECT_NE(told.find("not known whether the job was duplicated"), std::string::npos) << told;
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return model_->GetJobCount(PMString(), kFalse) > listed; }, 5000))
      << model_->GetJobCount(PMString(), kFalse) << " jobs listed, " << listed << " before";
}

// The open layout's frame of a deleted job loses its job; a delete the
// server refused leaves every link as it was.
TEST_F(JobDialogsRoadTest, DeleteClearsTheLinksOfTheJobsTheServerDeletedOnly) {
  GrantProofRights();
  ShowChildren(PMString("H2"));
  SelectChild(PMString("H21"), PMString("H2"));
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef doc = documents->NewDoc("Layout.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  pages->InsertPage(0, IPageList::kLetterWidth, IPageList::kLetterHeight);
  UID link = kInvalidUID;
  HostLayout::PlaceFile(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(72, 72, 200, 200),
                        URI("file:///tmp/banner.psd"), &link);
  InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link));
  ASSERT_TRUE(labels);
  labels->SetTag("com.corvash.quzara.jobid", "H21");
  InterfacePtr<IQZMDocumentUtils> documentUtils = QZServices::DocumentUtils();
  ASSERT_EQ(documentUtils->GetLinksOfJob(doc, PMString("H21")).Length(), 1);

  const auto deleteConfirmed = [&](bool refusalShown) {
    Choose(kDeleteAction, kQZUIDeleteJobDialogRsrcID, [&] {
      if (refusalShown) HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, [] { ASSERT_TRUE(HostUIUser::PressOK()); }});
      ASSERT_TRUE(HostUIUser::PressOK());
    });
  };
  qzserver::Fault refusal;
  refusal.status = 200;
  refusal.body = qzserver::ErrorEnvelopeXml(403, "The job is locked.");
  server_->SetFault("/home/rest/job/removeJob.xml", refusal);
  deleteConfirmed(false);
  ASSERT_EQ(RequestsTo("/home/rest/job/removeJob.xml").size(), 1u);
  EXPECT_EQ(documentUtils->GetLinksOfJob(doc, PMString("H21")).Length(), 1) << "refused: the link keeps its job";

  server_->ClearFaults();
  deleteConfirmed(false);
  ASSERT_EQ(RequestsTo("/home/rest/job/removeJob.xml").size(), 1u);
  EXPECT_EQ(documentUtils->GetLinksOfJob(doc, PMString("H21")).Length(), 0) << "deleted: the link has no job";
  documents->CloseDoc(doc);
}

}  // namespace

}  // namespace job_dialogs_road_test
