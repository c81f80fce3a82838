// The detail pane with several jobs and a job's name and notes edited, as a
// user does it against the stand-in server: each field shows its value or
// the multiple-values text; a new name is checked (blank, "/", a name another
// job bears), saved with Return and read back; a refused rename is reported
// with or without an error code; a note is typed, added with Return and
// deleted with its icon. The same cases run headless and with real widgets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "FaultSchedule.h"
#include "HostAlerts.h"
#include "HostUI.h"
#include "QZMID.h"
#include "QZServices.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IEvent.h"
#include "IEventHandler.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "CJobsUIUtils.h"
#include "IQZUtils.h"
#include "IQZJobsController.h"
#include "IStartupShutdownService.h"
#include "ITextControlData.h"
#include "MainLoop.h"
#include "PublishedFileHost.h"
#include "QZDetailPaneIDs.h"
#include "QZExternalHost.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"
#include "WorldRoutes.h"
#include "QZUIJobsPaletteObserver.h"

namespace detail_pane_name_road_test {

constexpr ActionID kShowJobDetailsActionID = kQZUIShowJobDetailsActionID;

// Three jobs of the demo user: two drafts of one profile, one final.
const char* const kWorld = R"(<world>
  <profiles><profile id="P-ART" name="Article"/><profile id="P-IMG" name="Image"/></profiles>
  <jobs>
    <job id="8001" name="Tide Tables" profile="P-ART" status="S1" statusName="Draft" assignee="1"
         assigneeName="Demo User" file="tide.txt">t</job>
    <job id="8002" name="Pier Notes" profile="P-ART" status="S1" statusName="Draft" assignee="1"
         assigneeName="Demo User" file="pier.txt">pier notes</job>
    <job id="8003" name="Lighthouse" profile="P-IMG" status="S-final" statusName="Final" assignee="1"
         assigneeName="Demo User" file="tide.txt">l</job>
  </jobs>
</world>)";

class DetailPaneNameRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The model plug-in's words the panel shows, as the host has them once
    // it is loaded.
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    qzserver::InstallWorld(*server_, kWorld);
    // Another user holds the lighthouse.
    server_->Jobs().Update("8003", [](qzserver::StoredJob& job) {
      job.checkedOutByID = "2";
      job.checkedOutByName = "Erin Editor";
    });
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
    qzuitest::LogInThroughTheLoginDialog();
    panel_ = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    ASSERT_TRUE(panel_);
    controller_ = InterfacePtr<IJobsPanelController>(panel_, IID_IJOBSPANELCONTROLLER);
    model_ = InterfacePtr<IQZJobsModel>(panel_, IID_IQZJOBSMODEL);
    ASSERT_TRUE(controller_ && model_);
    ASSERT_EQ(model_->GetJobCount(PMString(), kFalse), 3);
  }
  void TearDown() override {
    // The plug-ins were started: shut down as the host does before its
    // session ends, so the UI's notification observer is detached and
    // released rather than left behind with the session.
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // The listed ID of a job of the world.
  PMString Listed(const char* id) {
    for (int32 i = 0; i < model_->GetJobCount(PMString(), kFalse); ++i) {
      const PMString listed = model_->GetJobID(i, PMString());
      if (listed.GetUTF8String().rfind(id, 0) == 0) return listed;
    }
    return PMString();
  }
  void Select(std::vector<const char*> ids) {
    std::vector<NodeID> nodes;
    for (const char* id : ids) nodes.push_back(QZJobsTONodeID::Create(Listed(id)));
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, nodes, panel_));
    if (!controller_->IsWidgetVisible(kQZUIDetailPaneWidgetID)) {
      InterfacePtr<IActionComponent> actions(
          CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
      IControlView* tree = controller_->GetWidgetControlView(kQZUIJobsTreeWidgetID);
      actions->DoAction(HostUI::GetActiveContext(tree), kShowJobDetailsActionID, GSysPoint(), tree);
    }
    // Loading the panel's preferences collapsed its sections: opened as a
    // person would, where they can be.
    for (WidgetID expand : {kQZUIExpandMetaDataWidgetID, WidgetID(kQZUIExpandNotesWidgetID)})
      if (controller_->IsWidgetVisible(expand) && controller_->GetWidgetControlView(expand)->IsEnabled()) {
        ASSERT_TRUE(HostUIUser::Press(expand, panel_));
      }
  }
  std::string Text(WidgetID id) {
    InterfacePtr<ITextControlData> text(controller_->GetWidgetControlView(id), IID_ITEXTCONTROLDATA);
    return text ? text->GetString().GetUTF8String() : "(none)";
  }
  // The texts of the message dialogs shown since the last call.
  std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (const HostUIUser::DialogRecord& record : HostUIUser::GetRecord())
      if (record.rsrcID == kQZUIMessageDialogRsrcID) texts.push_back(qzuitest::MessageOf(record));
    for (const HostAlerts::Record& record : HostAlerts::GetRecord()) texts.push_back(record.message.GetUTF8String());
    HostUIUser::ClearRecord();
    HostAlerts::ClearRecord();
    return texts;
  }
  std::string StoredName(const char* id) { return server_->Jobs().Get(id)->name; }
  // With QZ_SCREENS_DIR set (scripts/screens), the panel as it is now.
  void Screen(const char* what) {
    if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
      EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-301-" + what + ".png", panel_));
    }
  }
  // Runs what the main loop has queued (commands, broadcasts, tasks posted
  // by them) until nothing is left.
  static void Settle() {
    while (HostMainLoop::RunOnce(0) > 0) {
    }
  }
  int Posted(const char* path) {
    int count = 0;
    for (const qzserver::RecordedRequest& request : server_->Requests()) count += request.path == path;
    return count;
  }
  int32 NotesShown() {
    InterfacePtr<IPanelControlData> list(controller_->GetWidgetControlView(kQZUINewNoteWidgetID), IID_IPANELCONTROLDATA);
    return list ? list->Length() : -1;
  }

  qzserver::PublishedFileHost regions_;
  IControlView* panel_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

// The pane's two Edit buttons say in their tips which of the job's details
// each edits.
TEST_F(DetailPaneNameRoadTest, EachEditButtonsTipSaysWhatItEdits) {
  Select({"8001"});
  const struct {
    WidgetID id;
    const char* tip;
  } buttons[] = {{qzdetail::kEditNameWidgetID, "Edit the job's name"},
                 {qzdetail::kEditMetaDataWidgetID, "Edit the job's metadata"}};
  for (const auto& button : buttons) {
    IControlView* widget = controller_->GetWidgetControlView(button.id);
    ASSERT_NE(widget, nullptr) << button.tip;
    EXPECT_EQ(HostWidgets::GetTipText(widget).GetUTF8String(), button.tip);
  }
}

TEST_F(DetailPaneNameRoadTest, EachFieldShowsItsValueOrTheMultipleValuesText) {
  struct Field {
    const char* name;
    WidgetID value, multiple;
  } const fields[] = {{"name", qzdetail::kJobNameWidgetID, qzdetail::kJobNameMultipleWidgetID},
                      {"profile", qzdetail::kProfileWidgetID, qzdetail::kProfileMultipleWidgetID},
                      {"assignee", qzdetail::kAssignedToWidgetID, qzdetail::kAssignedToMultipleWidgetID},
                      {"status", qzdetail::kJobStatusWidgetID, qzdetail::kJobStatusMultipleWidgetID},
                      {"working file", qzdetail::kWorkingFileWidgetID, qzdetail::kWorkingFileMultipleWidgetID},
                      {"file size", qzdetail::kFileSizeWidgetID, qzdetail::kFileSizeMultipleWidgetID},
                      {"media types", qzdetail::kMediaTypeWidgetID, qzdetail::kMediaTypeMultipleWidgetID},
                      {"checked out by", qzdetail::kCheckedOutByWidgetID, qzdetail::kCheckedOutByMultipleWidgetID}};
  struct Case {
    std::vector<const char*> jobs;
    std::vector<bool> same;  // per field above
  } const cases[] = {
      {{"8001"}, {true, true, true, true, true, true, true, true}},
      // Files of 1 and 10 bytes; neither held; no media types.
      {{"8001", "8002"}, {false, true, true, true, false, false, true, true}},
      // Both files 1 byte; one held by another user.
      {{"8001", "8003"}, {false, false, true, false, true, true, true, false}},
  };
  for (const Case& c : cases) {
    Select(c.jobs);
    for (size_t i = 0; i < std::size(fields); ++i) {
      EXPECT_EQ(controller_->IsWidgetVisible(fields[i].value) != 0, c.same[i]) << fields[i].name << " of " << c.jobs.size();
      EXPECT_EQ(controller_->IsWidgetVisible(fields[i].multiple) != 0, !c.same[i]) << fields[i].name;
    }
  }
  Select({"8001"});
  Screen("pane-one-job");
  EXPECT_EQ(Text(qzdetail::kJobNameWidgetID), "Tide Tables");
  EXPECT_EQ(Text(qzdetail::kProfileWidgetID), "Article");
  EXPECT_EQ(Text(qzdetail::kWorkingFileWidgetID), "tide.txt");
  Select({"8001", "8002"});
  Screen("pane-several-jobs");
  EXPECT_EQ(Text(qzdetail::kJobNameMultipleWidgetID),
            HostStrings::Translate("0x1aa100kQZUIMultipleValuesKey").GetUTF8String());
  // Two jobs: the name cannot be edited.
  EXPECT_FALSE(controller_->IsWidgetVisible(qzdetail::kEditNameWidgetID));
}

TEST_F(DetailPaneNameRoadTest, ANewNameIsCheckedThenSavedWithReturnAndReadBack) {
  Select({"8001"});
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, panel_));
  ASSERT_TRUE(controller_->IsNameInEditMode());
  EXPECT_EQ(Text(qzdetail::kJobNameEditWidgetID), "Tide Tables");
  Messages();

  // Refused: a name another top-level job bears, a "/", blanks only.
  struct Refused {
    const char* name;
    bool told;
  } const refused[] = {{"Pier Notes", true}, {"Tides/Times", true}, {"   ", false}};
  for (const Refused& r : refused) {
    ASSERT_TRUE(HostUIUser::SetText(qzdetail::kJobNameEditWidgetID, PMString(r.name), panel_));
    controller_->SaveJobName(0);
    EXPECT_EQ(Messages().size(), r.told ? 1u : 0u) << r.name;
    EXPECT_TRUE(controller_->IsNameInEditMode()) << r.name;
    EXPECT_EQ(StoredName("8001"), "Tide Tables") << r.name;
  }
  // Its own name again is no clash.
  ASSERT_TRUE(HostUIUser::SetText(qzdetail::kJobNameEditWidgetID, PMString("Tide Tables 2026"), panel_));
  ASSERT_TRUE(HostUIUser::PressKey(qzdetail::kJobNameEditWidgetID, kVirtualReturnKey, 0, panel_));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return !controller_->IsNameInEditMode(); }, 5000))
      << "the name-saved broadcast closes the editor";
  EXPECT_EQ(StoredName("8001"), "Tide Tables 2026");
  EXPECT_TRUE(Messages().empty());
}

// A job keeping its own name is refused only when another top-level job
// bears that name too: nobody else, saved; one other, refused.
TEST_F(DetailPaneNameRoadTest, KeepingItsOwnNameIsRefusedOnlyWhenAnotherJobBearsIt) {
  Select({"8001"});
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, panel_));
  Messages();
  ASSERT_TRUE(HostUIUser::PressKey(qzdetail::kJobNameEditWidgetID, kVirtualReturnKey, 0, panel_));
  EXPECT_TRUE(Messages().empty()) << "its own name, borne by nobody else";
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return !controller_->IsNameInEditMode(); }, 5000));
  EXPECT_EQ(StoredName("8001"), "Tide Tables");

  // Another job takes the same name on the server; the panel lists it.
  server_->Jobs().Update("8002", [](qzserver::StoredJob& job) { job.name = "Tide Tables"; });
  controller_->RefreshJobs();
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return model_->GetJobName(Listed("8002")) == PMString("Tide Tables"); }, 5000))
      << model_->GetJobName(Listed("8002")).GetUTF8String();
  Select({"8001"});
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, panel_));
  ASSERT_EQ(Text(qzdetail::kJobNameEditWidgetID), "Tide Tables");
  Messages();
  controller_->SaveJobName(0);
  EXPECT_EQ(Messages().size(), 1u) << "one other job bears the name";
  EXPECT_TRUE(controller_->IsNameInEditMode());
}

TEST_F(DetailPaneNameRoadTest, ARefusedRenameIsReportedWithOrWithoutAnErrorCode) {
  struct Case {
    const char* fault;
    std::string shown;
  } const cases[] = {
      {"envelope=0:The name is taken in this folder.", "The name is taken in this folder."},
      {"envelope=5006:A job of this name exists.", "A job of this name exists."},
  };
  for (const Case& c : cases) {
    Select({"8001"});
    ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, panel_)) << c.fault;
    ASSERT_TRUE(HostUIUser::SetText(qzdetail::kJobNameEditWidgetID, PMString("Harbour Tides"), panel_));
    qzserver::ScheduledFault fault;
    std::string error;
    ASSERT_TRUE(qzserver::ParseFaultEntry(std::string("/home/rest/job/unifiedSave.xml=") + c.fault + ",times=1",
                                          &fault, &error))
        << error;
    server_->SetFault(fault.path, fault.fault);
    Messages();
    ASSERT_TRUE(HostUIUser::Press(qzdetail::kSaveNameWidgetID, panel_));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u) << c.fault;
    EXPECT_EQ(shown[0], c.shown);
    EXPECT_TRUE(controller_->IsNameInEditMode()) << "the user can mend the name";
    EXPECT_EQ(StoredName("8001"), "Tide Tables");
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    EXPECT_EQ(utils->GetServerResponseMessage(IID_IQZSERVERERRORRESPONSEDATA).GetUTF8String(), "")
        << "the reply is cleared";
    ASSERT_TRUE(HostUIUser::Press(qzdetail::kCancelNameWidgetID, panel_));
  }
}

TEST_F(DetailPaneNameRoadTest, ARefusedNameKeepsItsEditorWhenAnotherSavesBroadcastArrives) {
  Select({"8001"});
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, panel_));
  // Refused here (another job's name) and refused by the server.
  struct Case {
    const char* name;
    const char* fault;
  } const cases[] = {{"Pier Notes", nullptr}, {"Harbour Tides", "envelope=0:Not now."}};
  for (const Case& c : cases) {
    ASSERT_TRUE(HostUIUser::SetText(qzdetail::kJobNameEditWidgetID, PMString(c.name), panel_));
    if (c.fault) {
      qzserver::ScheduledFault fault;
      std::string error;
      ASSERT_TRUE(qzserver::ParseFaultEntry(std::string("/home/rest/job/unifiedSave.xml=") + c.fault + ",times=1",
                                            &fault, &error))
          << error;
      server_->SetFault(fault.path, fault.fault);
    }
    ASSERT_TRUE(HostUIUser::Press(qzdetail::kSaveNameWidgetID, panel_)) << c.name;
    ASSERT_EQ(Messages().size(), 1u) << c.name;
    ASSERT_TRUE(controller_->IsNameInEditMode()) << c.name;
    // Another panel's rename went through: its broadcast reaches every panel.
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    utils->Broadcast(IQZJobsModel::kJobNameSavedMsg, PMString());
    CmdUtils::ProcessScheduledCmds();
    EXPECT_TRUE(controller_->IsNameInEditMode()) << c.name << ": nothing of this panel's was saved";
    EXPECT_EQ(Text(qzdetail::kJobNameEditWidgetID), c.name) << "the user's text stays";
  }
  EXPECT_EQ(StoredName("8001"), "Tide Tables");
}

TEST_F(DetailPaneNameRoadTest, ARefusedNameMovesTheFocusToWhatIsToBeMended) {
  Select({"8001"});
  // Both editors open, so the working-file chooser shows too.
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, panel_));
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, panel_));
  ASSERT_TRUE(controller_->IsWidgetVisible(qzdetail::kChooseWorkingFileWidgetID)) << HostUIUser::Dump(panel_);
  struct Case {
    const char* name;
    const char* fault;  // none: refused here
    WidgetID focus;
  } const cases[] = {
      {"Pier Notes", nullptr, qzdetail::kJobNameEditWidgetID},
      {"Harbour Tides", "envelope=5006:A job of this name exists.", qzdetail::kJobNameEditWidgetID},
      {"Harbour Tides", "envelope=5002:The storage is full.", qzdetail::kChooseWorkingFileWidgetID},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(HostUIUser::SetText(qzdetail::kJobNameEditWidgetID, PMString(c.name), panel_));
    if (c.fault) {
      qzserver::ScheduledFault fault;
      std::string error;
      ASSERT_TRUE(qzserver::ParseFaultEntry(std::string("/home/rest/job/unifiedSave.xml=") + c.fault + ",times=1",
                                            &fault, &error))
          << error;
      server_->SetFault(fault.path, fault.fault);
    }
    HostUI::SetFocus(nullptr);
    ASSERT_EQ(HostUIUser::FocusedWidgetID(), 0);
    controller_->SaveJobName(0);
    EXPECT_EQ(Messages().size(), 1u) << c.name;
    EXPECT_EQ(HostUIUser::FocusedWidgetID(), c.focus) << (c.fault ? c.fault : c.name);
  }
  EXPECT_EQ(StoredName("8001"), "Tide Tables");
}

TEST_F(DetailPaneNameRoadTest, ANoteIsTypedAddedWithReturnAndDeletedWithItsIcon) {
  Select({"8002"});
  EXPECT_FALSE(controller_->IsNoteInEditMode());
  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUINoteEditWidgetID, PMString("Check the tide times"), panel_));
  EXPECT_TRUE(controller_->IsNoteInEditMode()) << "typing shows the note's buttons";
  ASSERT_TRUE(HostUIUser::PressKey(kQZUINoteEditWidgetID, kVirtualReturnKey, 0, panel_));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return controller_->IsWidgetVisible(kQZUINoteDeleteIconWidgetID); }, 5000))
      << HostUIUser::Dump(panel_);
  EXPECT_EQ(Posted("/home/rest/job/addNote.xml"), 1);
  EXPECT_EQ(NotesShown(), 1);

  // The delete icon asks first; declined, the note stays.
  HostUIUser::Turn decline;
  decline.expectRsrcID = kQZUIConfirmationDialogRsrcID;
  decline.actions = [] { ASSERT_TRUE(HostUIUser::PressCancel()); };
  HostUIUser::QueueTurn(decline);
  ASSERT_TRUE(HostUIUser::Click(kQZUINoteDeleteIconWidgetID, panel_));
  EXPECT_EQ(Posted("/home/rest/job/removeNote.xml"), 0);
  HostUIUser::Turn confirm;
  confirm.expectRsrcID = kQZUIConfirmationDialogRsrcID;
  confirm.actions = [] { ASSERT_TRUE(HostUIUser::PressOK()); };
  HostUIUser::QueueTurn(confirm);
  ASSERT_TRUE(HostUIUser::Click(kQZUINoteDeleteIconWidgetID, panel_));
  EXPECT_EQ(Posted("/home/rest/job/removeNote.xml"), 1);
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return NotesShown() == 0; }, 5000));
}

// A note being written when the notes are shown again keeps its text and
// buttons when they are its own job's (after a refresh, or a note added or
// removed anywhere); the notes of another job end it, so its text is never
// added to a job it was not written for.
TEST_F(DetailPaneNameRoadTest, ShowingTheNotesAgainKeepsTheNoteOnlyForItsOwnJob) {
  struct Case {
    const char* shown;
    bool kept;
  } const cases[] = {{"8002", true}, {"8001", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Select({"8002"});
    ASSERT_TRUE(HostUIUser::TypeKeys(kQZUINoteEditWidgetID, PMString("For the pier only"), panel_));
    ASSERT_TRUE(controller_->IsWidgetVisible(kQZUIAddNoteWidgetID));
    InterfacePtr<IQZJobsController> jobs(panel_, IID_IQZJOBSCONTROLLER);
    ASSERT_TRUE(jobs);
    CQZJobTO* record = CJobsUIUtils::FetchJobDetails(Listed(c.shown), jobs.get());
    ASSERT_TRUE(record);
    controller_->SetNotes(K2Vector<CQZJobTO*>{record});
    controller_->ReleaseJobs(K2Vector<CQZJobTO*>{record});
    EXPECT_EQ(controller_->IsNoteInEditMode(), c.kept);
    EXPECT_EQ(controller_->IsWidgetVisible(kQZUICancelNoteWidgetID), c.kept) << "cancel";
    EXPECT_EQ(controller_->IsWidgetVisible(kQZUIAddNoteWidgetID), c.kept) << "add";
    EXPECT_EQ(Text(kQZUINoteEditWidgetID), c.kept ? "For the pier only" : "");
    EXPECT_EQ(Posted("/home/rest/job/addNote.xml"), 0);
    HostUIUser::SetText(kQZUINoteEditWidgetID, PMString(), panel_);
    controller_->ToggleNoteEditMode(0);
  }
}

// What a person types into the note box stays there whatever notes message
// or refresh of the pane comes meanwhile: the first keys of a second note
// typed before the first note's message arrives, a note removed from
// another job, the pane shown again for the same selection.
TEST_F(DetailPaneNameRoadTest, NotesMessagesAndRefreshesLeaveTheNoteBeingTyped) {
  Select({"8002"});
  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUINoteEditWidgetID, PMString("Bring the tide chart"), panel_));
  ASSERT_TRUE(HostUIUser::PressKey(kQZUINoteEditWidgetID, kVirtualReturnKey, 0, panel_));
  EXPECT_EQ(Text(kQZUINoteEditWidgetID), "") << "the note added leaves the box when the server takes it";
  // The second note begun before the main loop tells of the first.
  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUINoteEditWidgetID, PMString("Ch"), panel_));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return NotesShown() == 1 && controller_->IsWidgetVisible(kQZUINoteDeleteIconWidgetID); }, 5000))
      << HostUIUser::Dump(panel_);
  Settle();
  EXPECT_EQ(Text(kQZUINoteEditWidgetID), "Ch") << "the first keys of the second note";
  EXPECT_TRUE(controller_->IsWidgetVisible(kQZUIAddNoteWidgetID));

  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  InterfacePtr<IQZJobsController> jobs(panel_, IID_IQZJOBSCONTROLLER);
  ASSERT_TRUE(jobs);
  HostUIUser::ClearRecord();
  const struct {
    const char* what;
    std::function<void()> cause;
  } causes[] = {
      {"another job's notes changed",
       [&] { utils->Broadcast(kQZMNotesChangedMsg, jobs->GetJobDetails(K2Vector<PMString>{PMString("8001")})); }},
      {"this job's notes told again",
       [&] { utils->Broadcast(kQZMNotesUpdatedMsg, jobs->GetJobDetails(K2Vector<PMString>{PMString("8002")})); }},
      {"the pane shown again for the same selection", [&] { controller_->RefreshJobDetails(); }},
  };
  for (const auto& cause : causes) {
    cause.cause();
    Settle();
    EXPECT_EQ(Text(kQZUINoteEditWidgetID), "Ch") << cause.what;
    EXPECT_TRUE(controller_->IsNoteInEditMode()) << cause.what;
    EXPECT_TRUE(HostUIUser::GetRecord().empty()) << cause.what << ": nobody is asked";
  }
  EXPECT_EQ(Posted("/home/rest/job/addNote.xml"), 1);
}

// Another job chosen while a note is written: the question comes once the
// selection change has returned. Kept, the note's job is selected again and
// the note stays; dropped, the pane follows the choice and nothing is sent.
TEST_F(DetailPaneNameRoadTest, LeavingANoteAsksAndKeepsOrDropsIt) {
  Select({"8002"});
  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUINoteEditWidgetID, PMString("Half a thought"), panel_));
  HostUIUser::ClearRecord();
  const struct {
    WidgetID answer;
    bool kept;
  } answers[] = {{kCancelButtonWidgetID, true}, {kOKButtonWidgetID, false}};
  for (const auto& a : answers) {
    SCOPED_TRACE(a.kept ? "kept" : "dropped");
    HostUIUser::Turn turn;
    turn.expectRsrcID = kQZUISaveNoteWarningDialogRsrcID;
    turn.end = a.answer;
    HostUIUser::QueueTurn(turn);
    ASSERT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(Listed("8001"))}, panel_));
    EXPECT_EQ(HostUIUser::CountQueuedTurns(), 1) << "not asked inside the selection change";
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return HostUIUser::CountQueuedTurns() == 0; }, 5000));
    Settle();
    ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
    EXPECT_EQ(HostUIUser::GetRecord().back().rsrcID, kQZUISaveNoteWarningDialogRsrcID);
    HostUIUser::ClearRecord();
    const K2Vector<PMString> selected = controller_->GetSelectedJobs(0, 1);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].GetUTF8String(), a.kept ? "8002" : "8001");
    EXPECT_EQ(Text(kQZUINoteEditWidgetID), a.kept ? "Half a thought" : "");
    EXPECT_EQ(Text(qzdetail::kJobNameWidgetID), a.kept ? "Pier Notes" : "Tide Tables");
  }
  EXPECT_EQ(Posted("/home/rest/job/addNote.xml"), 0);
  EXPECT_TRUE(server_->Jobs().Get("8002")->notes.empty()) << "the dropped note was never sent";
}

// The keys of the pane's edit boxes: Enter saves a name and adds a note as
// Return does; Escape in a note being written is swallowed and the note
// stays; in an empty note box Return and Escape are swallowed and Enter is
// left to others.
TEST_F(DetailPaneNameRoadTest, EnterSavesAndEscapeIsSwallowedInThePanesEditBoxes) {
  Select({"8001"});
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditNameWidgetID, panel_));
  ASSERT_TRUE(HostUIUser::SetText(qzdetail::kJobNameEditWidgetID, PMString("Ebb Tables"), panel_));
  ASSERT_TRUE(HostUIUser::PressKey(qzdetail::kJobNameEditWidgetID, kVirtualEnterKey, 0, panel_));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return !controller_->IsNameInEditMode(); }, 5000));
  EXPECT_EQ(StoredName("8001"), "Ebb Tables") << "Enter saves the name";

  Select({"8002"});
  IControlView* noteBox = controller_->GetWidgetControlView(kQZUINoteEditWidgetID);
  InterfacePtr<IEventHandler> keys(noteBox, IID_IEVENTHANDLER);
  ASSERT_TRUE(keys);
  const auto keyDown = [&](VirtualKey key) {
    IEvent event(IEvent::kKeyDown);
    event.SetKey(key);
    return keys->KeyDown(&event) != kFalse;
  };
  EXPECT_TRUE(keyDown(kVirtualReturnKey)) << "Return in an empty note box is swallowed";
  EXPECT_TRUE(keyDown(kVirtualEscapeKey)) << "Escape in an empty note box is swallowed";
  EXPECT_FALSE(keyDown(kVirtualEnterKey)) << "Enter in an empty note box is left to others";
  EXPECT_EQ(Posted("/home/rest/job/addNote.xml"), 0);

  ASSERT_TRUE(HostUIUser::TypeKeys(kQZUINoteEditWidgetID, PMString("High water"), panel_));
  ASSERT_TRUE(HostUIUser::PressKey(kQZUINoteEditWidgetID, kVirtualEscapeKey, 0, panel_));
  EXPECT_TRUE(controller_->IsNoteInEditMode()) << "Escape keeps the note being written";
  EXPECT_EQ(Text(kQZUINoteEditWidgetID), "High water");
  ASSERT_TRUE(HostUIUser::PressKey(kQZUINoteEditWidgetID, kVirtualEnterKey, 0, panel_));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return NotesShown() == 1; }, 5000)) << "Enter adds the note";
  EXPECT_EQ(Posted("/home/rest/job/addNote.xml"), 1);
}

// For a user who may see others' jobs, the breadcrumb of one selected job
// is its path from the top: "A › B › J" for J under B under A, "J" for a job at
// the top.
TEST_F(DetailPaneNameRoadTest, TheBreadcrumbOfOneJobIsItsPathFromTheTop) {
  qzserver::StoredJob a, b;
  a.id = "8100";
  a.name = "A";
  b.id = "8101";
  b.name = "B";
  b.parentID = "8100";
  server_->Jobs().Put(a);
  server_->Jobs().Put(b);
  server_->Jobs().Update("8001", [](qzserver::StoredJob& job) { job.parentID = "8101"; });
  prefs_->SetSessionInfo(PMString(
      "<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>demo</userName>"
      "<userID>1</userID><roles><role>ROLE_INDESIGN_PI_USER</role><role>ROLE_CAN_ACCESS_JOBS_FOR_OTHER_USERS</role>"
      "</roles></SessionInfoTO></resultList></ServerResponse>"));
  ASSERT_TRUE(utils_->CanShowOtherUsersJobs());
  // The panel lists its jobs again, as they now lie.
  controller_->RefreshJobs();
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return !Listed("8001").IsEmpty(); }, 5000));
  const struct {
    const char* job;
    const char* breadcrumb;
  } cases[] = {{"8001", "A \u203A B \u203A Tide Tables"}, {"8002", "Pier Notes"}};
  for (const auto& c : cases) {
    Select({c.job});
    EXPECT_TRUE(controller_->IsWidgetVisible(qzpalette::kBreadcrumbWidgetID)) << c.job;
    EXPECT_EQ(Text(qzpalette::kBreadcrumbWidgetID), c.breadcrumb);
  }
}

TEST_F(DetailPaneNameRoadTest, ADoubleClickOnAValueStartsTheEditInItsEditor) {
  Select({"8001"});
  ASSERT_TRUE(HostUIUser::DoubleClick(qzdetail::kJobStatusWidgetID, panel_));
  EXPECT_TRUE(controller_->IsMetaDataInEditMode());
  EXPECT_EQ(server_->Jobs().Get("8001")->checkedOutByID, "1");
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kCancelMetaDataWidgetID, panel_));
  EXPECT_EQ(server_->Jobs().Get("8001")->checkedOutByID, "");
  ASSERT_TRUE(HostUIUser::DoubleClick(qzdetail::kJobNameWidgetID, panel_));
  EXPECT_TRUE(controller_->IsNameInEditMode());
  EXPECT_TRUE(controller_->IsWidgetVisible(qzdetail::kJobNameEditWidgetID));
}

TEST_F(DetailPaneNameRoadTest, AJobAnotherUserHoldsIsNotEditedAndTheUserIsToldWho) {
  Select({"8003"});
  EXPECT_FALSE(controller_->IsWidgetVisible(qzdetail::kEditMetaDataWidgetID)) << "no edit offered";
  Messages();
  controller_->ToggleStandardMetaDataEditMode(1);
  EXPECT_FALSE(controller_->IsMetaDataInEditMode());
  const std::vector<std::string> told = Messages();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("Erin Editor"), std::string::npos) << told[0];
  EXPECT_EQ(server_->Jobs().Get("8003")->checkedOutByID, "2") << "nothing locked";
}

}  // namespace detail_pane_name_road_test
