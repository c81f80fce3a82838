// The panel organisation actions chosen as a person chooses them: rows
// selected in a shown jobs panel against the stand-in server, the action
// chosen from the row's menu. Each case says whether the item is offered
// and which dialogs open, in order (the access-denied message before the
// dialog for the rest); the pane and refresh items work on the panel.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "CJobsPanelUtils.h"
#include "CmdUtils.h"
#include "HostDesktop.h"
#include "HostUIUser.h"
#include "QZUIActionDispatch.h"
#include "IActionManager.h"
#include "QZUIPanelHeader.h"
#include "QZUIColumnHeaderIDs.h"
#include "IQZJobGridColumnInfo.h"
#include "IPanelControlData.h"
#include "IColumnHeaderData.h"
#include "IJobsPanelController.h"
#include "IPanelMgr.h"
#include "IQZJobsModel.h"
#include "ISplitterPanelControlData.h"
#include "IStartupShutdownService.h"
#include "MainLoop.h"
#include "QZJobsTONodeID.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"
#include "UITestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace panel_organisation_road_test {

namespace {

// The demo user may assign and duplicate Draft jobs (S1) but not mark them
// for deletion; a final job (S2) allows none of them. The rights a user
// with more of them is offered are in PanelRightsRoadTest.
// Numeric, as the server's job IDs are: the job-details lookups leave out
// an ID that is not.
constexpr const char* kDraftA = "7101";
constexpr const char* kDraftB = "7102";
constexpr const char* kFinal = "7103";

struct OrganisationCase {
  const char* name;
  const char* menuKey;               // the row menu's item
  std::vector<const char*> selected;  // the rows selected, the first right-clicked
  std::vector<int32> dialogs;         // the dialogs that open, in order (each cancelled)
  const char* messageHas;            // words the access-denied message carries, or null
  bool offered = true;               // the item is enabled for the selection
};

const OrganisationCase kOrganisationCases[] = {
    {"AssignOfAssignableJobsOpensItsDialogWithoutMessage", "0x1aa100kQZUIAssignMenuKey", {kDraftA, kDraftB},
     {kQZUIAssignJobDialogRsrcID}, nullptr},
    {"AssignWithARefusedJobTellsThenOpensTheDialogForTheRest", "0x1aa100kQZUIAssignMenuKey", {kDraftA, kFinal},
     {kQZUIMessageDialogRsrcID, kQZUIAssignJobDialogRsrcID}, "assign"},
    // With no job that may be assigned the item is not offered at all, so
    // the handler's message-only road cannot be taken from the menu.
    {"AssignWithNoAssignableJobIsNotOffered", "0x1aa100kQZUIAssignMenuKey", {kFinal}, {}, nullptr, false},
    // The demo user may not mark Draft jobs for deletion: the item is not
    // offered.
    {"DeleteOfJobsNoneMayBeMarkedIsNotOffered", "0x1aa100kQZUIDeleteMenuKey", {kDraftA, kDraftB}, {}, nullptr,
     false},
    {"DuplicateOpensTheDuplicateDialog", "0x1aa100kQZUIDuplicateMenuKey", {kDraftA}, {kQZUIDuplicateJobDialogRsrcID},
     nullptr},
    // The demo user's Draft rights grant no profile change.
    {"SetProfileWithoutTheRightIsNotOffered", "0x1aa100kQZUISetProfileMenuKey", {kDraftA}, {}, nullptr, false},
    {"ManageVersionsOpensItsDialog", "0x1aa100kQZUIManageVersionsMenuKey", {kDraftA},
     {kQZUIManageVersionsDialogRsrcID}, nullptr},
    // Renaming needs a working file, and the list these rows came from
    // names none.
    {"RenameOfAJobNobodyHoldsIsNotOffered", "0x1aa100kQZUIRenameWorkingFileMenuKey", {kDraftA}, {}, nullptr,
     false},
    // A job at the root already cannot move there.
    {"MoveToRootOfARootJobIsNotOffered", "0x1aa100kQZUIMoveToRootMenuKey", {kDraftA}, {}, nullptr, false},
};

class PanelOrganisationRoadTest : public qztest::LoggedInTest {
 protected:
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
    std::string list = "<ServerResponse><success>true</success><resultList>";
    for (const char* id : {kDraftA, kDraftB, kFinal}) {
      const bool final = std::string(id) == kFinal;
      qzserver::StoredJob stored;
      stored.id = id;
      stored.name = std::string("Job ") + id;
      stored.statusID = final ? "S2" : "S1";
      stored.statusName = final ? "Final" : "Draft";
      server_->Jobs().Put(stored);
      server_->Jobs().AddRevision(id, std::string(id) + ".txt", "words", 1767225600000LL);
      list += "<modelObjectTO class=\"JobTO\"><name>" + stored.name + "</name><uniqueIdentifier>" + id +
              "</uniqueIdentifier><workflowStatusRef><name>" + stored.statusName + "</name><uniqueIdentifier>" +
              stored.statusID + "</uniqueIdentifier></workflowStatusRef></modelObjectTO>";
    }
    model_->Create(PMString((list + "</resultList></ServerResponse>").c_str()));
    for (const char* id : {kDraftA, kDraftB, kFinal})
      ASSERT_TRUE(HostMainLoop::RunUntil([&] { return Row(id) != nullptr; }, 5000)) << id;
    ASSERT_TRUE(HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 5000));
    server_->ClearRequests();
    HostUIUser::ClearRecord();
  }
  void TearDown() override {
    HostStartup::Shutdown();
    HostUIUser::Reset();
  }

  IControlView* Row(const char* id) {
    return HostUIUser::RowWidget(kQZUIJobsTreeWidgetID, QZJobsTONodeID::Create(PMString(id)), panel_);
  }
  void Select(const std::vector<const char*>& ids) {
    bool first = true;
    for (const char* id : ids) {
      controller_->SelectJob(PMString(id), kTrue, first ? kTrue : kFalse);
      first = false;
    }
  }
  // Right-clicks the first selected row and chooses the item from the menu
  // that pops up; every dialog it opens is cancelled (no turn is queued).
  bool ChooseFromRowMenu(const char* key, const std::vector<const char*>& selected, bool expectChosen = true) {
    Select(selected);
    HostUIUser::QueueMenuChoice(PMString(key));
    if (!HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(selected.front()))) return false;
    const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
    HostMainLoop::RunUntil([] { return CmdUtils::CountScheduledCmds() == 0; }, 2000);
    if (!menus.empty() && menus.back().chosen.GetUTF8String() == key) return true;
    std::string offered;
    for (const auto& menu : menus)
      for (const PMString& item : menu.items) offered += " " + item.GetUTF8String();
    if (expectChosen) ADD_FAILURE() << key << " not chosen; the menu offered:" << offered;
    return false;
  }
  std::vector<int32> Opened() const {
    std::vector<int32> opened;
    for (const auto& record : HostUIUser::GetRecord()) opened.push_back(record.rsrcID);
    return opened;
  }

  InterfacePtr<IPanelMgr> panels_;
  IControlView* panel_ = nullptr;
  InterfacePtr<IJobsPanelController> controller_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(PanelOrganisationRoadTest, EachActionOpensWhatItsChecksLeaveInOrder) {
  for (const OrganisationCase& c : kOrganisationCases) {
    SCOPED_TRACE(c.name);
    HostUIUser::ClearRecord();
    server_->ClearRequests();
    if (ChooseFromRowMenu(c.menuKey, c.selected, c.offered) != c.offered) {
      ADD_FAILURE() << (c.offered ? "the item was not offered" : "the item was offered");
      continue;
    }
    EXPECT_EQ(Opened(), c.dialogs);
    const std::vector<HostUIUser::DialogRecord> record = HostUIUser::GetRecord();
    if (c.messageHas && !record.empty()) {
      const std::string message = qzuitest::MessageOf(record.front());
      EXPECT_NE(message.find(c.messageHas), std::string::npos) << message;
    }
  }
}

// Show job details shows and hides the detail pane, switch orientation
// turns the shown pane; refresh asks the server for the panel's jobs again.
TEST_F(PanelOrganisationRoadTest, DetailsOrientationAndRefreshWorkOnThePanel) {
  InterfacePtr<ISplitterPanelControlData> splitter(controller_->GetWidgetControlView(kQZUIDetailSplitterWidgetID),
                                                   IID_ISPLITTERPANELCONTROLDATA);
  ASSERT_TRUE(splitter);
  ASSERT_FALSE(splitter->IsSecondPaneShown()) << "a new panel starts with its detail pane hidden";
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIShowJobDetailsMenuKey", {kDraftA}));
  EXPECT_TRUE(splitter->IsSecondPaneShown());
  const bool16 orientation = splitter->GetOrientation();
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUISwitchOrientationMenuKey", {kDraftA}));
  EXPECT_NE(splitter->GetOrientation(), orientation);
  // While the pane shows, the same item offers to hide it, in its words.
  EXPECT_FALSE(ChooseFromRowMenu("0x1aa100kQZUIShowJobDetailsMenuKey", {kDraftA}, false));
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIHideJobDetailsMenuKey", {kDraftA}));
  EXPECT_FALSE(splitter->IsSecondPaneShown());
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIShowJobDetailsMenuKey", {kDraftA})) << "hidden, it offers to show again";
  EXPECT_TRUE(splitter->IsSecondPaneShown());
  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIHideJobDetailsMenuKey", {kDraftA}));

  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUIRefreshPanelMenuKey", {kDraftA}));
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return !server_->Requests().empty(); }, 5000))
      << "the refresh asks the server again";
  EXPECT_TRUE(Opened().empty());
}

// The selected jobs' life cycle is in the row menu whole, each item enabled
// by its own rule as the person's selection changes: two jobs checked out
// together may be checked in together (one job alone goes through its
// check-in dialog). Before, seven of these actions had handlers and rules
// but no way in.
TEST_F(PanelOrganisationRoadTest, TheJobsLifeCycleIsInTheRowMenuEachItemByItsRule) {
  const auto offered = [&](const std::vector<const char*>& selected) {
    Select(selected);
    HostUIUser::QueueMenuChoice(PMString(""));
    EXPECT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(selected.front())));
    const HostUIUser::PoppedMenu menu = HostUIUser::GetPoppedMenus().back();
    std::map<std::string, bool> items;
    for (size_t i = 0; i < menu.items.size(); ++i) items[menu.items[i].GetUTF8String()] = menu.enabled[i] != kFalse;
    return items;
  };
  const char* const kCheckInSelected = "0x1aa100kQZUICheckInSelectedJobsMenuKey";
  const std::map<std::string, bool> notHeld = offered({kDraftA, kDraftB});
  for (const char* key : {"0x1aa100kQZUICheckOutWithChildrenMenuKey", kCheckInSelected,
                          "0x1aa100kQZUISaveVersionMenuKey", "0x1aa100kQZUIOpenReadOnlyMenuKey",
                          "0x1aa100kQZUIInsertTextMenuKey", "0x1aa100kQZUIConvertFileNameMenuKey",
                          "0x1aa100kQZUIRevertToPreviousMenuKey"})
    EXPECT_EQ(notHeld.count(key), 1u) << key << " is in the row menu";
  EXPECT_TRUE(notHeld.at("0x1aa100kQZUICheckOutMenuKey"));
  EXPECT_FALSE(notHeld.at(kCheckInSelected)) << "nothing is checked out yet";
  EXPECT_FALSE(notHeld.at("0x1aa100kQZUICheckOutWithChildrenMenuKey")) << "no job has children";

  ASSERT_TRUE(ChooseFromRowMenu("0x1aa100kQZUICheckOutMenuKey", {kDraftA, kDraftB}));
  for (const char* id : {kDraftA, kDraftB})
    ASSERT_TRUE(HostMainLoop::RunUntil([&] { return !server_->Jobs().Get(id)->checkedOutByID.empty(); }, 10000)) << id;
  ASSERT_TRUE(HostMainLoop::RunUntil([&] { return offered({kDraftA, kDraftB}).at(kCheckInSelected); }, 10000))
      << "two checked-out jobs may be checked in at once";
  EXPECT_FALSE(offered({kDraftA}).at(kCheckInSelected)) << "one job is checked in through its dialog";

  ASSERT_TRUE(ChooseFromRowMenu(kCheckInSelected, {kDraftA, kDraftB}));
  for (const char* id : {kDraftA, kDraftB})
    EXPECT_TRUE(HostMainLoop::RunUntil([&] { return server_->Jobs().Get(id)->checkedOutByID.empty(); }, 10000))
        << id << " is checked in";
  EXPECT_TRUE(Opened().empty()) << "no dialog on the way";
}

// The header over a tree wider than the stored columns shares the free
// width out, all of it and only it: each column keeps at least its stored
// width, the columns and their gutters reach the rows' end, and the stored
// widths come back without the share. Over a tree narrower than they are,
// the stored widths stand.
TEST_F(PanelOrganisationRoadTest, TheHeaderSharesAllTheFreeWidthAndKeepsTheStoredWidths) {
  InterfacePtr<IPanelControlData> children(panel_, IID_IPANELCONTROLDATA);
  ASSERT_TRUE(children);
  IControlView* header = children->FindWidget(kQZUIColumnHeaderWidgetID, 9999);
  IControlView* tree = children->FindWidget(kQZUIJobsTreeWidgetID, 9999);
  InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
  InterfacePtr<IQZJobGridColumnInfo> columns(panel_, IID_IQZGRIDCOLUMNINFO);
  ASSERT_TRUE(header && tree && data && columns);
  K2Vector<int32> storedList;
  columns->GetHeaderColumnsWidth(storedList);
  ASSERT_GE(storedList.size(), 2u);
  std::vector<int32> stored(storedList.begin(), storedList.end());
  stored.resize(std::min(stored.size(), static_cast<size_t>(data->GetColumnCount())));
  int32 storedSum = 0;
  for (int32 width : stored) storedSum += width;
  const int32 height = static_cast<int32>(tree->GetFrame().Height().GetValue());
  const int32 left = static_cast<int32>(header->GetFrame().Left().GetValue());
  // Each column's gutter (8) and the rows' reach past the last column (4).
  const int32 laidOut = storedSum + 8 * static_cast<int32>(stored.size() - 1) + 4;

  const struct {
    const char* what;
    int32 treeWidth;
  } cases[] = {{"wide", left + laidOut + 300}, {"wider still", left + laidOut + 701}, {"narrow", left + laidOut / 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tree->Resize(PMPoint(c.treeWidth, height), kTrue);
    QZUIPanelHeader::ShareFreeWidth(panel_);
    const std::vector<int32> widths = data->GetColumnWidths();
    ASSERT_EQ(widths.size(), stored.size());
    int32 sum = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
      EXPECT_GE(widths[i], stored[i]) << "column " << i;
      sum += widths[i];
    }
    const int32 free = c.treeWidth - left - laidOut;
    if (free > 0) {
      EXPECT_EQ(sum, storedSum + free) << "all the free width is shared, and only it";
      EXPECT_GT(widths.back(), stored.back()) << "the last column takes what is left";
    } else {
      EXPECT_EQ(widths, stored) << "no free width: the stored widths stand";
    }
    EXPECT_EQ(QZUIPanelHeader::StoredWidths(header), stored) << "the share is not stored";
  }
}

// A right-click on a row's name pops the row's menu up where the click was,
// whichever row it is.
TEST_F(PanelOrganisationRoadTest, TheRowMenuPopsUpWhereTheRowWasClicked) {
  const struct {
    const char* id;
    PMPoint at;
  } cases[] = {{kDraftA, PMPoint(37, 9)}, {kFinal, PMPoint(5, 14)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    Select({c.id});
    HostUIUser::QueueMenuChoice(PMString(""));
    ASSERT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(c.id), c.at));
    const std::vector<HostUIUser::PoppedMenu> menus = HostUIUser::GetPoppedMenus();
    ASSERT_FALSE(menus.empty());
    EXPECT_EQ(menus.back().where.X(), c.at.X());
    EXPECT_EQ(menus.back().where.Y(), c.at.Y());
  }
}

// Save Version and Open Read-Only stand side by side in the row menu: each
// item carries its own action, which reaches its own handler; and under
// their own rules, for a job nobody holds Save Version is greyed.
TEST_F(PanelOrganisationRoadTest, SaveVersionAndOpenReadOnlyInTheRowMenuEachRunTheirOwnAction) {
  InterfacePtr<IMenuManager> menus(QuerySessionInterface<IMenuManager>());
  ASSERT_TRUE(menus);
  const std::vector<IMenuManager::MenuItem> items = menus->GetMenuItems(PMString("0x1aa100kRTJobsFunctionMenuKey"));
  const struct {
    const char* key;
    ActionID action;
    const char* handler;
  } cases[] = {{"0x1aa100kQZUISaveVersionMenuKey", kQZUISaveVersionActionID, "HandleSaveVersion"},
               {"0x1aa100kQZUIOpenReadOnlyMenuKey", kQZUIOpenReadOnlyActionID, "HandleOpenReadOnly"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    ActionID found = kInvalidActionID;
    for (const auto& item : items) {
      const std::string path = item.path.GetUTF8String();
      if (path.size() >= std::strlen(c.key) && path.compare(path.size() - std::strlen(c.key), std::string::npos, c.key) == 0)
        found = item.actionID;
    }
    EXPECT_EQ(found, c.action) << "the row menu's item carries another action";
    const char* handler = QZUIActionDispatch::HandlerFor(found);
    EXPECT_STREQ(handler ? handler : "(none)", c.handler);
  }

  Select({kDraftB});
  HostUIUser::QueueMenuChoice(PMString(""));
  ASSERT_TRUE(HostUIUser::RightClick(kQZUIJobNodeNameTextWidgetID, Row(kDraftB)));
  const HostUIUser::PoppedMenu menu = HostUIUser::GetPoppedMenus().back();
  bool sawSaveVersion = false;
  for (size_t i = 0; i < menu.items.size(); ++i)
    if (menu.items[i].GetUTF8String() == "0x1aa100kQZUISaveVersionMenuKey") {
      sawSaveVersion = true;
      EXPECT_FALSE(menu.enabled[i]) << "no version of a job nobody holds";
    }
  EXPECT_TRUE(sawSaveVersion);
}

}  // namespace

}  // namespace panel_organisation_road_test
