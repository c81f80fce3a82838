// Editing a job's metadata in the detail pane as a user does, against the
// stand-in server: the user logs in, selects a job, shows the details,
// presses Edit (the job is locked on the server once and the search is
// disabled), picks another status and saves; the server holds the new status
// and the editor closes. A cancelled edit gives the lock back and restores
// the pane. The same cases run headless and, in the Qt program, with real
// widgets offscreen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CJobsPanelController.h"
#include "CJobsPanelUtils.h"
#include "CQZCustomMetaDataValueTO.h"
#include "ComponentModel.h"
#include "HostUI.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IActionComponent.h"
#include "IActiveContext.h"
#include "IDropDownListController.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "IStartupShutdownService.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITreeViewController.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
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

namespace detail_pane_edit_road_test {

constexpr ActionID kShowJobDetailsActionID = 0x1AA10E;

class DetailPaneEditRoadTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    // The model plug-in's words the panel shows, as the host has them once
    // it is loaded.
    qzuitest::RegisterModelStrings();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString(regions_.BaseURL()));
    server_ = std::make_unique<qzserver::StandInServer>(serverOptions_);
    // The world's jobs: listed, locked and saved from one store.
    qzserver::InstallWorld(*server_);
    server_->Start();
    prefs_->SetServerURL(PMString(server_->BaseURL()));
    prefs_->SetRegionName(PMString());
  }
  void TearDown() override {
    // The plug-ins were started: shut down as the host does before its
    // session ends, so the UI's notification observer is detached and
    // released rather than left behind with the session.
    HostStartup::Shutdown();
    HostUIUser::Reset();
    QZExternalHost::SetAddress(PMString());
  }

  // Start-up, login, the first filter panel listing the user's jobs, one of
  // them selected and the details shown.
  IControlView* OpenPanelOnAJob(PMString& jobID) {
    HostStartup::Startup();
    InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
    EXPECT_TRUE(HostMainLoop::RunUntil([&] { return panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID); }, 5000));
    qzuitest::LogInThroughTheLoginDialog();
    IControlView* panel = CJobsPanelUtils::GetJobsPanelView(kQZUIFilterPanel1WidgetID);
    InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
    if (!model || model->GetJobCount(PMString(), kFalse) == 0) return nullptr;
    jobID = model->GetJobID(0, PMString());
    EXPECT_TRUE(HostUIUser::SelectTreeRows(kQZUIJobsTreeWidgetID, {QZJobsTONodeID::Create(jobID)}, panel));
    InterfacePtr<IActionComponent> actions(
        CreateObject2<IActionComponent>(kQZUIActionComponentBoss, IID_IACTIONCOMPONENT));
    IControlView* tree = HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(jobID), panel);
    actions->DoAction(HostUI::GetActiveContext(tree), kShowJobDetailsActionID, GSysPoint(), tree);
    // Loading the panel's preferences collapsed its sections: opened as a
    // person would, where they can be.
    InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
    for (WidgetID expand : {kQZUIExpandMetaDataWidgetID, WidgetID(kQZUIExpandNotesWidgetID)})
      if (controller->IsWidgetVisible(expand) && controller->GetWidgetControlView(expand)->IsEnabled()) {
        EXPECT_TRUE(HostUIUser::Press(expand, panel));
      }
    return panel;
  }

  // The server's job of a listed ID (which may end in a "~" version).
  std::optional<qzserver::StoredJob> Stored(const PMString& jobID) {
    const std::string id = jobID.GetUTF8String();
    return server_->Jobs().Get(id.substr(0, id.find('~')));
  }
  std::string Holder(const PMString& jobID) {
    const std::optional<qzserver::StoredJob> job = Stored(jobID);
    return job ? job->checkedOutByID : "(no job)";
  }

  // The stand-in server offers no media types: the panel is given two.
  void OfferMediaTypes(IJobsPanelController* controller) {
    K2Vector<CQZTargetMediaTO> media;
    for (const char* name : {"Print", "Web"}) {
      CQZTargetMediaTO medium;
      medium.SetName(PMString(name));
      medium.SetUniqueID(PMString("m-") + PMString(name));
      media.push_back(medium);
    }
    controller->SetTargetMediaTOList(media);
    static_cast<CJobsPanelController*>(controller)->BuildMediaTypeListBox(0);
  }

  qzserver::PublishedFileHost regions_;
};

TEST_F(DetailPaneEditRoadTest, EditLocksOnceChosenStatusIsSavedAndTheEditorCloses) {
  PMString jobID;
  IControlView* panel = OpenPanelOnAJob(jobID);
  ASSERT_TRUE(panel);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(controller->IsWidgetVisible(kQZUIDetailPaneWidgetID));
  ASSERT_TRUE(controller->IsWidgetVisible(qzdetail::kEditMetaDataWidgetID)) << HostUIUser::Dump(panel);
  ASSERT_TRUE(Stored(jobID)) << jobID.GetUTF8String();
  const std::string before = Stored(jobID)->statusName;

  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, panel));
  EXPECT_TRUE(controller->IsMetaDataInEditMode());
  EXPECT_EQ(Holder(jobID), "1") << "the job is locked for the user while edited";
  EXPECT_FALSE(controller->GetWidgetControlView(kQZUISearchTextWidgetID)->IsEnabled()) << "no search while editing";
  EXPECT_TRUE(controller->IsWidgetVisible(qzdetail::kStatusWidgetID));
  EXPECT_TRUE(controller->IsWidgetVisible(qzdetail::kAssigneeWidgetID));
  EXPECT_FALSE(controller->IsWidgetVisible(qzdetail::kAssignedToWidgetID));

  // Entering the name edit as well takes no second lock.
  EXPECT_TRUE(controller->HandleJobLock(1));

  // Another status, as the server offers it.
  InterfacePtr<IStringListControlData> statuses(controller->GetWidgetControlView(qzdetail::kStatusWidgetID),
                                                IID_ISTRINGLISTCONTROLDATA);
  ASSERT_TRUE(statuses);
  int32 other = -1;
  for (int32 i = 0; i < statuses->Length() && other < 0; ++i)
    if (statuses->GetString(i).GetUTF8String() != before) other = i;
  ASSERT_GE(other, 0) << "the server offers a transition";
  const std::string chosen = statuses->GetString(other).GetUTF8String();
  ASSERT_TRUE(HostUIUser::Choose(qzdetail::kStatusWidgetID, other, panel));

  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-301-pane-editing.png", panel));
  }

  ASSERT_TRUE(HostUIUser::Press(qzdetail::kSaveMetaDataWidgetID, panel));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return !controller->IsMetaDataInEditMode(); }, 5000))
      << "the saved broadcast closes the editor";
  EXPECT_EQ(Stored(jobID)->statusName, chosen);
  // Read back as the client reads it.
  K2Vector<CQZJobTO*> latest = utils_->GetLatestJobTOFromServer(PMString(Stored(jobID)->id.c_str()));
  ASSERT_FALSE(latest.empty());
  EXPECT_EQ(latest[0]->GetStatusName().GetUTF8String(), chosen);
  for (CQZJobTO* job : latest) delete job;
  EXPECT_TRUE(controller->GetWidgetControlView(kQZUISearchTextWidgetID)->IsEnabled());
}

// The assignee's drop-down opens on the job's assignee, and a save that
// changes something else leaves the job assigned to them.
TEST_F(DetailPaneEditRoadTest, TheAssigneeEditorShowsTheAssigneeAndASaveKeepsIt) {
  PMString jobID;
  IControlView* panel = OpenPanelOnAJob(jobID);
  ASSERT_TRUE(panel);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(Stored(jobID));
  const qzserver::StoredJob before = *Stored(jobID);
  ASSERT_FALSE(before.assigneeName.empty()) << "the world's first job has an assignee";
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, panel));
  IControlView* dropDown = controller->GetWidgetControlView(qzdetail::kAssigneeWidgetID);
  InterfacePtr<IStringListControlData> names(dropDown, IID_ISTRINGLISTCONTROLDATA);
  InterfacePtr<IDropDownListController> chosen(dropDown, IID_IDROPDOWNLISTCONTROLLER);
  ASSERT_TRUE(names && chosen);
  ASSERT_GE(chosen->GetSelected(), 0);
  EXPECT_EQ(names->GetString(chosen->GetSelected()).GetUTF8String(), before.assigneeName)
      << "the job's assignee is not shown";

  InterfacePtr<IStringListControlData> statuses(controller->GetWidgetControlView(qzdetail::kStatusWidgetID),
                                                IID_ISTRINGLISTCONTROLDATA);
  int32 other = -1;
  for (int32 i = 0; statuses && i < statuses->Length() && other < 0; ++i)
    if (statuses->GetString(i).GetUTF8String() != before.statusName) other = i;
  ASSERT_GE(other, 0);
  ASSERT_TRUE(HostUIUser::Choose(qzdetail::kStatusWidgetID, other, panel));
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kSaveMetaDataWidgetID, panel));
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return !controller->IsMetaDataInEditMode(); }, 5000));
  EXPECT_NE(Stored(jobID)->statusName, before.statusName) << "the save went through";
  EXPECT_EQ(Stored(jobID)->assigneeID, before.assigneeID) << "the save cleared or changed the assignment";
}

TEST_F(DetailPaneEditRoadTest, ACancelledEditGivesTheLockBackAndRestoresThePane) {
  PMString jobID;
  IControlView* panel = OpenPanelOnAJob(jobID);
  ASSERT_TRUE(panel);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, panel));
  ASSERT_TRUE(controller->IsMetaDataInEditMode());
  ASSERT_EQ(Holder(jobID), "1");
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kCancelMetaDataWidgetID, panel));
  EXPECT_FALSE(controller->IsMetaDataInEditMode());
  EXPECT_EQ(Holder(jobID), "") << "the lock is given back";
  EXPECT_TRUE(controller->GetWidgetControlView(kQZUISearchTextWidgetID)->IsEnabled());
  EXPECT_FALSE(controller->IsWidgetVisible(qzdetail::kStatusWidgetID));
  EXPECT_TRUE(controller->IsWidgetVisible(qzdetail::kEditMetaDataWidgetID));
  EXPECT_FALSE(controller->IsWidgetVisible(qzdetail::kSaveMetaDataWidgetID));
}

// The pane edited with a custom metadata row of each editor, as the user
// sees it; with QZ_SCREENS_DIR set (scripts/screens) it is pictured.
TEST_F(DetailPaneEditRoadTest, EachEditorShowsInTheEditedPane) {
  PMString jobID;
  IControlView* panel = OpenPanelOnAJob(jobID);
  ASSERT_TRUE(panel);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, panel));
  auto* pane = static_cast<CJobsPanelController*>(controller.get());
  InterfacePtr<IPanelControlData> rows(controller->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID),
                                       IID_IPANELCONTROLDATA);
  ASSERT_TRUE(rows);
  const struct {
    int32 type;
    CQZCustomMetaDataValueTO::ValueType valueType;
    const char* label;
    const char* current;
  } kinds[] = {{0, CQZCustomMetaDataValueTO::kCMDString, "Drop-down", "Sea"},
               {1, CQZCustomMetaDataValueTO::kCMDList, "Check boxes", "Sea,Air"},
               {2, CQZCustomMetaDataValueTO::kCMDString, "Text", "Harbour"},
               {2, CQZCustomMetaDataValueTO::kCMDDouble, "Number", "12.5"},
               {3, CQZCustomMetaDataValueTO::kCMDString, "Radio buttons", "Rail"},
               {4, CQZCustomMetaDataValueTO::kCMDLong, "Date", ""},
               {5, CQZCustomMetaDataValueTO::kCMDReferenceTO, "File", "/tmp/contract.pdf"},
               {99, CQZCustomMetaDataValueTO::kCMDList, "List", "Sea, Rail"}};
  K2Vector<PMString> allowed;
  for (const char* value : {"Sea", "Rail", "Air"}) allowed.push_back(PMString(value));
  PMReal top = 0;
  for (const auto& kind : kinds) {
    InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUICustomMetaDataRowRsrcID));
    ASSERT_TRUE(row);
    PMString type, valueType;
    type.AppendNumber(kind.type);
    valueType.AppendNumber(int32(kind.valueType));
    QZUIUtils::SetText(row.get(), kQZUICMDTypeWidgetID, type);
    QZUIUtils::SetText(row.get(), kQZUICMDValueTypeWidgetID, valueType);
    QZUIUtils::SetText(row.get(), kQZUICMDLabelWidgetID, PMString(kind.label));
    QZUIUtils::SetText(row.get(), kQZUICMDValueWidgetID, PMString());
    // As wide as the rows' panel, as the pane adds its rows.
    row->Resize(PMPoint(controller->GetWidgetControlView(kQZUICustomMetaDataRowsWidgetID)->GetFrame().Width(),
                        row->GetFrame().Height()));
    rows->AddWidget(row.get(), -1, kTrue);
    CQZCustomMetaDataValueTO value;
    value.SetValueType(kind.valueType);
    if (kind.type == 4) value.SetValueLong(qztest::UtcMillis(2024, 6, 1, 14, 30, 0));
    else value.SetValueAsString(PMString(kind.current));
    pane->InitializeCustomMetaDataEditWidgets(kind.type, value, allowed, row.get(), kTrue);
    InterfacePtr<IPanelControlData> rowData(row.get(), IID_IPANELCONTROLDATA);
    IControlView* editor = pane->GetCustomMetaDataValueWidget(rowData.get(), value);
    ASSERT_TRUE(editor) << kind.label;
    editor->Show(kTrue);
    rowData->FindWidget(kQZUICMDValueWidgetID, 9999)->Hide();
    row->MoveTo(PMPoint(0, top));
    top = row->GetFrame().Bottom() + 1;
  }
  pane->ResizeCustomMetaDataSection();
  EXPECT_TRUE(pane->IsMetaDataInEditMode());
  if (const char* screens = std::getenv("QZ_SCREENS_DIR")) {
    // Tall enough for every row.
    panel->SetFrame(PMRect(0, 0, panel->GetFrame().Width(), 720));
    // Grown down from where it stands, under the column header.
    IControlView* splitter = controller->GetWidgetControlView(kQZUIDetailSplitterWidgetID);
    const PMRect standing = splitter->GetFrame();
    splitter->SetFrame(PMRect(standing.Left(), standing.Top(), standing.Right(), 720));
    for (WidgetID id : {kQZUIDetailPaneWidgetID, kQZUIDetailPaneScrollWidgetID}) {
      IControlView* view = controller->GetWidgetControlView(id);
      view->SetFrame(PMRect(view->GetFrame().Left(), view->GetFrame().Top(), view->GetFrame().Right(),
                            720 - standing.Top()));
    }
    EXPECT_TRUE(HostUIUser::Screenshot(std::string(screens) + "/1AA100-301-pane-editors.png", panel));
  }
  // And one row by itself: the text field with its value.
  qzuitest::PicturePart(rows->GetWidget(2), kQZUICustomMetaDataRowRsrcID, "text");
}

// A panel hidden while its metadata is edited and shown again shows the
// edit as the user left it: the media types the user checked come back
// though the pane was filled anew in between, and the edit stays open.
TEST_F(DetailPaneEditRoadTest, AnEditOpenWhenThePanelIsHiddenComesBackAsTheUserLeftIt) {
  PMString jobID;
  IControlView* panel = OpenPanelOnAJob(jobID);
  ASSERT_TRUE(panel);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, panel));
  ASSERT_TRUE(controller->IsMetaDataInEditMode());
  OfferMediaTypes(controller.get());
  const auto states = [&] {
    std::vector<std::pair<std::string, int16>> out;
    InterfacePtr<IViewListBoxControlData> list(controller->GetWidgetControlView(qzdetail::kMediaTypeListWidgetID),
                                               IID_IVIEWLISTBOXCONTROLDATA);
    for (int32 i = 0; list && i < list->Length(); ++i) {
      InterfacePtr<IPanelControlData> cells(list->Get(i), IID_IPANELCONTROLDATA);
      InterfacePtr<ITextControlData> name(cells ? cells->FindWidget(kQZUIListRowNameWidgetID, 9999) : nullptr,
                                          IID_ITEXTCONTROLDATA);
      InterfacePtr<ITriStateControlData> check(cells ? cells->FindWidget(kQZUIMediaTypeCheckWidgetID, 9999) : nullptr,
                                               IID_ITRISTATECONTROLDATA);
      out.emplace_back(name ? name->GetString().GetUTF8String() : "", check ? check->GetState() : int16(-1));
    }
    return out;
  };
  std::vector<std::pair<std::string, int16>> before = states();
  ASSERT_FALSE(before.empty()) << "the server offers media types";
  // The user turns the first medium over.
  {
    InterfacePtr<IViewListBoxControlData> list(controller->GetWidgetControlView(qzdetail::kMediaTypeListWidgetID),
                                               IID_IVIEWLISTBOXCONTROLDATA);
    InterfacePtr<IPanelControlData> cells(list->Get(0), IID_IPANELCONTROLDATA);
    InterfacePtr<ITriStateControlData> check(cells->FindWidget(kQZUIMediaTypeCheckWidgetID, 9999),
                                             IID_ITRISTATECONTROLDATA);
    const int16 flipped =
        before[0].second == ITriStateControlData::kSelected ? ITriStateControlData::kUnselected
                                                             : ITriStateControlData::kSelected;
    check->SetState(flipped, kTrue, kTrue);
    before[0].second = flipped;
  }
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  panels->HidePanel(kQZUIFilterPanel1WidgetID);
  // Meanwhile the pane is filled anew from the jobs as they were saved.
  controller->SetMetaData();
  ASSERT_NE(states(), before);
  panels->ShowPanel(kQZUIFilterPanel1WidgetID);
  EXPECT_TRUE(controller->IsMetaDataInEditMode());
  EXPECT_EQ(states(), before) << "the user's media types are shown again";
  EXPECT_FALSE(controller->GetWidgetControlView(kQZUISearchTextWidgetID)->IsEnabled()) << "no search while editing";
}

// A job saved while the pane is in edit mode: the media types are read
// again from the saved jobs (a row's start state with them); the other
// editors stay and the search stays off.
TEST_F(DetailPaneEditRoadTest, ASaveDuringAnEditReadsTheMediaTypesAgain) {
  PMString jobID;
  IControlView* panel = OpenPanelOnAJob(jobID);
  ASSERT_TRUE(panel);
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  ASSERT_TRUE(HostUIUser::Press(qzdetail::kEditMetaDataWidgetID, panel));
  OfferMediaTypes(controller.get());
  InterfacePtr<IViewListBoxControlData> list(controller->GetWidgetControlView(qzdetail::kMediaTypeListWidgetID),
                                             IID_IVIEWLISTBOXCONTROLDATA);
  ASSERT_TRUE(list && list->Length() > 0) << "the server offers media types";
  const auto check = [&] {
    InterfacePtr<IPanelControlData> cells(list->Get(0), IID_IPANELCONTROLDATA);
    return InterfacePtr<ITriStateControlData>(cells->FindWidget(kQZUIMediaTypeCheckWidgetID, 9999),
                                              IID_ITRISTATECONTROLDATA);
  };
  const int16 saved = check()->GetState();
  check()->SetState(saved == ITriStateControlData::kSelected ? ITriStateControlData::kUnselected
                                                             : ITriStateControlData::kSelected,
                    kTrue, kTrue);
  controller->SetMetaData();
  EXPECT_EQ(check()->GetState(), saved) << "read again from the jobs";
  EXPECT_TRUE(controller->IsMetaDataInEditMode());
  EXPECT_FALSE(controller->GetWidgetControlView(kQZUISearchTextWidgetID)->IsEnabled());
}

}  // namespace detail_pane_edit_road_test
