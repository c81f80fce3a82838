// A jobs panel's layout on the server: the deferred save on the host's
// virtual clock, loading and applying the stored document, the reset under
// every filter name, and the docks of the user's workspace.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostAlerts.h"
#include "GridTestSupport.h"
#include "HostClock.h"
#include "IHostApplication.h"
#include "IQZConfigurationData.h"
#include "IQZJobGridColumnInfo.h"
#include "IQuzaraFilterData.h"
#include "ModelTestSupport.h"
#include "PreferenceRoutes.h"
#include "QZWorkspaceDocks.h"
#include "ServerEnvelope.h"

namespace {

const char* const kNameKey = "0x1a4f00kQZMColumnHeaderNameKey";

std::vector<qzserver::RecordedRequest> Saves(const qzserver::StandInServer& server) {
  std::vector<qzserver::RecordedRequest> saves;
  for (const auto& request : server.Requests())
    if (request.path == qzserver::kPreferenceSavePath) saves.push_back(request);
  return saves;
}

class PanelPreferenceTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer([this](qzserver::StandInServer& server) { qzserver::InstallPreferenceRoutes(server, store_); });
    tenant_ = utils_->GetTenantID().GetUTF8String();
    HostClock::UseVirtualClock();
    ASSERT_TRUE(panel_ && grid_);
  }

  // The document stored under a panel's preference name as the server decodes it.
  std::string Stored(const std::string& name) const {
    std::string data;
    store_->Find("demo", tenant_, "IDPIClientPreference" + name, &data);
    return data;
  }
  void Store(const std::string& name, const std::string& document) {
    store_->Put("demo", tenant_, "IDPIClientPreference" + name, document);
  }
  void SetFields(const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
    InterfacePtr<IQZConfigurationData> configuration = qztest::WorkspaceData<IQZConfigurationData>();
    ASSERT_TRUE(configuration);
    configuration->SetCustomMetaDataFields(fields);
  }

  std::shared_ptr<qzserver::PreferenceStore> store_ = std::make_shared<qzserver::PreferenceStore>();
  std::string tenant_;
  // A jobs panel of its own: a jobs model boss carries a grid.
  InterfacePtr<IPMUnknown> panel_{CreateBoss(kQZMJobsModelBoss)};
  InterfacePtr<IQZJobGridColumnInfo> grid_{panel_.get(), IID_IQZGRIDCOLUMNINFO};
};

TEST_F(PanelPreferenceTest, ChangesWithinTenSecondsMakeOnePostCarryingTheLastState) {
  grid_->SetPanelName("My Jobs");
  grid_->SetSortOrderColumnID("0x1a4f00kQZMColumnHeaderStatusKey");
  HostClock::Advance(3000);
  grid_->MoveColumn(2, 4);
  HostClock::Advance(6000);
  grid_->SetHeaderColumnsWidth(K2Vector<int32>{16, 222});
  HostClock::Advance(999);
  EXPECT_TRUE(Saves(*server_).empty()) << "not before ten seconds";
  EXPECT_TRUE(grid_->IsSavePending());
  HostClock::Advance(1);
  const auto saves = Saves(*server_);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_NE(saves[0].body.find("preferenceName=IDPIClientPreferenceMy%20Jobs&"), std::string::npos) << saves[0].body;
  const std::string stored = Stored("My Jobs");
  EXPECT_NE(stored.find("<sortOrderColumnID>0x1a4f00kQZMColumnHeaderStatusKey</sortOrderColumnID>"), std::string::npos);
  EXPECT_NE(stored.find("<width>222</width>"), std::string::npos) << "the third change is in";
  EXPECT_FALSE(grid_->IsSavePending());

  // Nothing more is pending; the next change schedules a new save.
  HostClock::Advance(60000);
  EXPECT_EQ(Saves(*server_).size(), 1u);
  grid_->SetDetailPanelState(1);
  HostClock::Advance(10000);
  EXPECT_EQ(Saves(*server_).size(), 2u);
}

// The panel turns to another filter (another name) before a pending save
// ran: the change is saved under the name it was made under, at once, and
// nothing is left pending to carry it under the new name.
TEST_F(PanelPreferenceTest, ANameChangedWithASavePendingSavesItUnderTheOldNameFirst) {
  grid_->SetPanelName("My Jobs");
  grid_->SetSortOrderColumnID("0x1a4f00kQZMColumnHeaderStatusKey");
  ASSERT_TRUE(grid_->IsSavePending());
  grid_->SetPanelName("Drafts");
  EXPECT_FALSE(grid_->IsSavePending());
  EXPECT_NE(Stored("My Jobs").find("<sortOrderColumnID>0x1a4f00kQZMColumnHeaderStatusKey</sortOrderColumnID>"),
            std::string::npos)
      << Stored("My Jobs");
  EXPECT_EQ(Stored("Drafts"), "") << "nothing stored under the new name for it";
  grid_->SetPanelName("Drafts");
  HostClock::Advance(10000);
  EXPECT_EQ(Saves(*server_).size(), 1u) << "the same name again saves nothing";
}

// A deferred save the server refuses is told to the user from the command
// queue (the host's alert, without the UI plug-in).
TEST_F(PanelPreferenceTest, ARefusedDeferredSaveReachesTheUser) {
  HostAlerts::Reset();
  qzserver::Fault serverError;
  serverError.status = 500;
  server_->SetFault(qzserver::kPreferenceSavePath, serverError);
  grid_->SetDetailPanelState(1);
  HostClock::Advance(10000);
  EXPECT_FALSE(grid_->IsSavePending());
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const auto alerts = HostAlerts::GetRecord();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_NE(alerts[0].message.GetUTF8String().find("500"), std::string::npos) << alerts[0].message.GetUTF8String();
  HostAlerts::Reset();
}

TEST_F(PanelPreferenceTest, APanelClosedWithASavePendingSavesNothingLater) {
  grid_->SetSortedColumnDirection(1);
  ASSERT_TRUE(grid_->IsSavePending());
  const int before = HostDiagnostics::LiveBossCount();
  grid_.reset();
  panel_.reset();
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before - 2) << "the panel and its save timer";
  HostClock::Advance(20000);
  EXPECT_TRUE(Saves(*server_).empty());
}

TEST_F(PanelPreferenceTest, ActivePanelsSaveAtOnceAndReplaceAPendingSave) {
  grid_->SetPanelName("P");
  grid_->SetDetailPanelOrientation(0);
  grid_->SetActivePanels(K2Vector<PMString>{"P", "Q & R"});
  EXPECT_EQ(Saves(*server_).size(), 1u);
  EXPECT_FALSE(grid_->IsSavePending());
  HostClock::Advance(10000);
  EXPECT_EQ(Saves(*server_).size(), 1u);
  EXPECT_NE(Stored("P").find("<activePanels><activePanelName>P</activePanelName><activePanelName>Q &amp; R"
                             "</activePanelName></activePanels><panelName>P</panelName>"),
            std::string::npos)
      << Stored("P");

  // Logged out, a save sends nothing and still ends the pending one.
  grid_->SetDetailPanelState(2);
  ASSERT_TRUE(utils_->Logout());
  server_->ClearRequests();
  HostClock::Advance(10000);
  EXPECT_FALSE(grid_->IsSavePending());
  EXPECT_TRUE(Saves(*server_).empty());
}

// A save of the very layout the server holds under that name is left out;
// a change, a refused save (after which what the server holds is unknown)
// and a new session send it again.
TEST_F(PanelPreferenceTest, ALayoutTheServerHoldsAlreadyIsNotSentAgain) {
  grid_->SetPanelName("P");
  grid_->SavePanelPreference(kTrue);
  grid_->SavePanelPreference(kTrue);
  EXPECT_EQ(Saves(*server_).size(), 1u) << "the same layout once";
  grid_->SetDetailPanelState(2);
  grid_->SavePanelPreference(kTrue);
  EXPECT_EQ(Saves(*server_).size(), 2u) << "a change goes";
  EXPECT_NE(Stored("P").find("<detailPanelState>2</detailPanelState>"), std::string::npos) << Stored("P");

  qzserver::Fault refused;
  refused.status = 500;
  refused.times = 1;
  server_->SetFault(qzserver::kPreferenceSavePath, refused);
  grid_->SetDetailPanelState(1);
  try {
    grid_->SavePanelPreference(kTrue);
  } catch (const std::exception&) {
    // A refused save may be thrown to the caller; what counts is the next.
  }
  grid_->SavePanelPreference(kTrue);
  EXPECT_EQ(Saves(*server_).size(), 4u) << "after a refused save the layout goes again";
  EXPECT_NE(Stored("P").find("<detailPanelState>1</detailPanelState>"), std::string::npos) << Stored("P");

  // Another session (logged in again) knows nothing of what the first saved.
  ASSERT_TRUE(utils_->Logout());
  ASSERT_TRUE(utils_->Login("demo", "demo", ""));
  server_->ClearRequests();
  grid_->SavePanelPreference(kTrue);
  EXPECT_EQ(Saves(*server_).size(), 1u);
}

TEST_F(PanelPreferenceTest, TheLayoutRoundTripsUnderAHostilePanelName) {
  SetFields(K2Vector<CQZCustomMetaDataFieldTO>{qztest::GridField("F-1", "Issue"), qztest::GridField("F-2", "A&amp;B")});
  const PMString panelName("Cover & <back> +100%");
  grid_->SetPanelName(panelName);
  grid_->AddCustomMetaDataColumnInfo(K2Vector<CQZCustomMetaDataFieldTO>{qztest::GridField("F-1", "Issue"),
                                                                        qztest::GridField("F-2", "A&amp;B")});
  grid_->ToggleColumnVisibility(15, PMString(kNameKey));
  grid_->MoveColumn(3, 5);
  grid_->SetSortOrderColumnID("F-2");
  grid_->SetSortedColumnDirection(1);
  grid_->SetActivePanels(K2Vector<PMString>{panelName});
  const std::vector<std::string> columns = qztest::ColumnIDs(*grid_);
  K2Vector<int32> widths;
  grid_->GetHeaderColumnsWidth(widths);

  InterfacePtr<IPMUnknown> other(CreateBoss(kQZMJobsModelBoss));
  InterfacePtr<IQZJobGridColumnInfo> loaded(other.get(), IID_IQZGRIDCOLUMNINFO);
  loaded->SetPanelName(panelName);
  server_->ClearRequests();
  EXPECT_EQ(loaded->ProcessPreferences(), 0);
  EXPECT_EQ(qztest::ColumnIDs(*loaded), columns);
  K2Vector<int32> loadedWidths;
  loaded->GetHeaderColumnsWidth(loadedWidths);
  EXPECT_EQ(loadedWidths, widths);
  EXPECT_EQ(loaded->GetSortOrderColumnID().GetUTF8String(), "F-2");
  EXPECT_EQ(loaded->GetSortedColumnDirection(), 1);
  EXPECT_EQ(qztest::ToStrings(loaded->GetActivePanels()), std::vector<std::string>{"Cover & <back> +100%"});
  EXPECT_EQ(loaded->GetPanelName(), panelName);
  // The load ends with a save of what it applied, which is what the server
  // holds already (read back whole): nothing is sent.
  EXPECT_EQ(Saves(*server_).size(), 0u) << "a load of the stored layout writes nothing back";
}

TEST_F(PanelPreferenceTest, LoadingAppliesWhatTheStoredDocumentGives) {
  SetFields(K2Vector<CQZCustomMetaDataFieldTO>{qztest::GridField("F-1", "Issue")});
  const std::string custom =
      "<columnDetails><name>F-1</name><width>77</width><visble>true</visble><isCustomMetaData>true</isCustomMetaData>"
      "</columnDetails><columnDetails><name>F-9</name><isCustomMetaData>true</isCustomMetaData></columnDetails>"
      // A custom metadata column stored without its name names no field.
      "<columnDetails><width>40</width><isCustomMetaData>true</isCustomMetaData></columnDetails>";
  const std::string name =
      "<columnDetails><name>0x1a4f00kQZMColumnHeaderNameKey</name><width>90</width><required>true</required>"
      "</columnDetails>";
  const struct {
    const char* label;
    const char* document;  // nullptr: nothing stored
    uint8 result;
    std::vector<std::string> firstColumns;
    const char* panelName;
    std::vector<std::string> activePanels;
    // Saved back: what was stored, as read now (nothing stored means the
    // default layout, which is not saved).
    size_t saves = 1;
  } cases[] = {
      {"nothing stored", nullptr, 2, {"0x1a4f00kQZMColumnHeaderCheckoutStateKey"}, "Mine", {}, 0},
      {"not XML", "plain", 2, {"0x1a4f00kQZMColumnHeaderCheckoutStateKey"}, "Mine", {}},
      {"another root", "<other><x/></other>", 1, {"0x1a4f00kQZMColumnHeaderCheckoutStateKey"}, "Mine", {}},
      {"an empty root", "<quzaraUserPreferences/>", 0, {"0x1a4f00kQZMColumnHeaderCheckoutStateKey"}, "Mine", {}},
      {"stored columns first", nullptr, 0, {kNameKey, "F-1", "0x1a4f00kQZMColumnHeaderCheckoutStateKey"}, "", {"A", "B"}},
      {"no column list", "<quzaraUserPreferences><panelName>Other</panelName></quzaraUserPreferences>", 0,
       {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", kNameKey}, "Other", {}},
  };
  const std::string full = "<quzaraUserPreferences><activePanels><activePanelName>A</activePanelName>"
                           "<x>B</x></activePanels><panelName>panelName</panelName>"
                           "<sortedColumnDirection>1</sortedColumnDirection><listOfPreference>" +
                           name + custom + "</listOfPreference></quzaraUserPreferences>";
  for (const auto& c : cases) {
    InterfacePtr<IPMUnknown> boss(CreateBoss(kQZMJobsModelBoss));
    InterfacePtr<IQZJobGridColumnInfo> grid(boss.get(), IID_IQZGRIDCOLUMNINFO);
    grid->SetPanelName("Mine");
    store_ = std::make_shared<qzserver::PreferenceStore>();
    qzserver::InstallPreferenceRoutes(*server_, store_);
    const std::string label = c.label;
    if (c.document) Store("Mine", c.document);
    if (label == "stored columns first") Store("Mine", full);
    server_->ClearRequests();
    EXPECT_EQ(grid->ProcessPreferences(), c.result) << c.label;
    const std::vector<std::string> ids = qztest::ColumnIDs(*grid);
    ASSERT_GE(ids.size(), c.firstColumns.size()) << c.label;
    EXPECT_EQ(std::vector<std::string>(ids.begin(), ids.begin() + c.firstColumns.size()), c.firstColumns) << c.label;
    // Every built-in column and the configured field are there once; the
    // field the configuration lost, and the one without a name, are gone.
    EXPECT_EQ(ids.size(), 15u) << c.label;
    EXPECT_EQ(std::count(ids.begin(), ids.end(), std::string()), 0) << c.label;
    EXPECT_EQ(grid->GetCustomMetaDataType("F-9"), -1) << c.label;
    EXPECT_EQ(grid->GetPanelName().GetUTF8String(), c.panelName) << c.label;
    EXPECT_EQ(qztest::ToStrings(grid->GetActivePanels()), c.activePanels) << c.label;
    EXPECT_EQ(Saves(*server_).size(), c.saves) << c.label;
  }
}

// A read the server refuses, whether in its envelope or by the HTTP status,
// leaves the user's stored layout as it was.
TEST_F(PanelPreferenceTest, ARefusedLoadKeepsTheStoredLayout) {
  const std::string mine = "<quzaraUserPreferences><detailPanelState>3</detailPanelState></quzaraUserPreferences>";
  const struct {
    const char* label;
    int status;
  } cases[] = {{"refusal with 200", 200}, {"server error 500", 500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    Store("Mine", mine);
    grid_->SetPanelName("Mine");
    qzserver::Fault refusal;
    refusal.status = c.status;
    refusal.body = qzserver::ErrorEnvelopeXml(503, "Preferences are unavailable.");
    refusal.times = 1;
    server_->SetFault(qzserver::kPreferenceGetPath, refusal);
    server_->ClearRequests();
    try {
      EXPECT_EQ(grid_->ProcessPreferences(), 2);
    } catch (const std::exception&) {
      EXPECT_NE(c.status, 200) << "only a failed request may throw";
    }
    EXPECT_TRUE(Saves(*server_).empty());
    EXPECT_EQ(Stored("Mine"), mine);
  }
}

TEST_F(PanelPreferenceTest, MissingBuiltInsComeBackWithTheirWidths) {
  Store("Mine", "<quzaraUserPreferences><listOfPreference><columnDetails><name>0x1a4f00kQZMColumnHeaderNotesKey"
                "</name><width>5</width></columnDetails></listOfPreference></quzaraUserPreferences>");
  grid_->SetPanelName("Mine");
  EXPECT_EQ(grid_->ProcessPreferences(), 0);
  ASSERT_EQ(grid_->GetColumnCount(), 14);
  EXPECT_EQ(grid_->GetColumnID(0).GetUTF8String(), "0x1a4f00kQZMColumnHeaderNotesKey");
  EXPECT_EQ(grid_->GetColumnWidth(0), 5);
  EXPECT_EQ(grid_->GetColumnID(2).GetUTF8String(), kNameKey);
  EXPECT_EQ(grid_->GetColumnWidth(2), 140) << "construction width";
}

TEST_F(PanelPreferenceTest, APanelWithoutANameLoadsTheClearFilterLayout) {
  Store("0x1a4f00kQZClearFilterKey", "<quzaraUserPreferences><detailPanelState>3</detailPanelState>"
                                     "</quzaraUserPreferences>");
  EXPECT_EQ(grid_->ProcessPreferences(), 0);
  EXPECT_EQ(grid_->GetPanelName().GetUTF8String(), "0x1a4f00kQZClearFilterKey");
  EXPECT_EQ(grid_->GetDetailPanelState(), 3);
  const auto requests = server_->Requests();
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].QueryValue("preferenceName"), "IDPIClientPreference0x1a4f00kQZClearFilterKey");
}

// A reset writes the default layout over every layout the server holds
// under a filter's name, once; a name it holds nothing under already means
// the default, and is left alone.
TEST_F(PanelPreferenceTest, AResetSavesTheDefaultLayoutOncePerFilterNameTheServerHoldsALayoutFor) {
  InterfacePtr<IQuzaraFilterData> filters = qztest::WorkspaceData<IQuzaraFilterData>();
  InterfacePtr<IQZJobGridColumnInfo> workspaceGrid = qztest::WorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
  ASSERT_TRUE(filters && workspaceGrid);
  filters->SetFilterList("<ServerResponse><resultList><q><name>Cover</name><uniqueIdentifier>Q-1</uniqueIdentifier>"
                         "</q></resultList></ServerResponse>");
  filters->AddLocalFilter("Local", "L-1", 0, kTrue);
  const std::string mine = "<quzaraUserPreferences><detailPanelState>3</detailPanelState></quzaraUserPreferences>";
  for (const char* name : {"0x1a4f00kQZClearFilterKey", "-", "Cover"}) Store(name, mine);
  workspaceGrid->SetPanelName("Current");
  workspaceGrid->SetHeaderColumnsWidth(K2Vector<int32>{16, 60});
  server_->ClearRequests();

  workspaceGrid->ResetPreferences();
  std::vector<std::string> names;
  for (const auto& save : Saves(*server_)) names.push_back(save.FormValue("preferenceName"));
  // The menu's two separators share one name: the second would send the
  // same layout again, so it is left out. "My Jobs" holds nothing.
  EXPECT_EQ(names, (std::vector<std::string>{"IDPIClientPreference0x1a4f00kQZClearFilterKey", "IDPIClientPreference-",
                                             "IDPIClientPreferenceCover"}));
  EXPECT_EQ(Stored("0x1a4f00kQZMyJobsFilterKey"), "");
  EXPECT_EQ(workspaceGrid->GetPanelName().GetUTF8String(), "Current");
  EXPECT_EQ(workspaceGrid->GetColumnWidth(1), 150) << "reset width";
  EXPECT_NE(Stored("Cover").find("<panelName>Cover</panelName>"), std::string::npos);
}

// The workspace file is replaced, never rewritten in place: a reader that
// opened the previous file goes on reading it whole.
TEST_F(PanelPreferenceTest, TheWorkspaceFileIsReplacedWhole) {
  InterfacePtr<IWorkspaceWriter> writer(QueryHostApplication<IWorkspaceWriter>());
  ASSERT_TRUE(writer);
  const std::filesystem::path file = documents_.path() / "scratch.ws";
  writer->SetLayoutText("<workspace>old</workspace>");
  ASSERT_EQ(writer->WriteWorkspace(IDFile(file.string()), kTrue, kTrue), kSuccess);
  std::ifstream reader(file, std::ios::binary);
  ASSERT_TRUE(reader);
  writer->SetLayoutText("<workspace>the new one</workspace>");
  ASSERT_EQ(writer->WriteWorkspace(IDFile(file.string()), kTrue, kTrue), kSuccess);
  const std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(seen, "<workspace>old</workspace>");
  std::ifstream again(file, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()),
            "<workspace>the new one</workspace>");
  size_t entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(documents_.path()))
    entries += entry.path().filename().string().rfind("scratch.ws", 0) == 0;
  EXPECT_EQ(entries, 1u) << "no temporary left beside it";
}

TEST_F(PanelPreferenceTest, TheUserWorkspaceSendsTheDocksOfJobsPanels) {
  InterfacePtr<IWorkspaceWriter> writer(QueryHostApplication<IWorkspaceWriter>());
  InterfacePtr<IQZMPrefData> prefs = qztest::WorkspaceData<IQZMPrefData>();
  ASSERT_TRUE(writer && prefs);
  writer->SetLayoutText(
      "<workspace><dock active-palette=\"7\"><palette id=\"7\" menu=\"kFilterMenuKey\"/></dock>"
      "<dock active-palette=\"8\"><palette id=\"8\" menu=\"kOther\"/></dock>"
      "<dock active-palette=\"9\"><palette id=\"9\" menu=\"kFilterMenuKey & more\"/></dock></workspace>");
  prefs->SetUsername("../../evil");
  prefs->SetSessionInfo("<ServerResponse><success>true</success><resultList><SessionInfoTO><userName>demo</userName>"
                        "<tenantName>Team/Z</tenantName></SessionInfoTO></resultList></ServerResponse>");
  grid_->SavePreferenceAndUserWorkspace();

  const auto saves = Saves(*server_);
  ASSERT_EQ(saves.size(), 1u);
  EXPECT_EQ(saves[0].FormValue("preferenceName"), "QuzaraIDPreference");
  EXPECT_EQ(saves[0].FormValue("preferenceData"),
            "<dock active-palette=\"1000\"><palette id=\"1000\" menu=\"kFilterMenuKey\"/></dock>"
            "<dock active-palette=\"1001\"><palette id=\"1001\" menu=\"kFilterMenuKey & more\"/></dock>");

  // Read back whole, "&" included.
  EXPECT_EQ(CQZMXmlUtils::GetXMLElementContent(grid_->GetUserWorkspaceFromServer(), "string").GetUTF8String(),
            saves[0].FormValue("preferenceData"));

  // The workspace file stays in the work folder whatever the names hold.
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(documents_.path())) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("QuzaraWS-", 0) != 0) continue;
    ++files;
    EXPECT_EQ(name, "QuzaraWS-_._.._evilTeam_Z.ws");
    EXPECT_EQ(std::filesystem::equivalent(entry.path().parent_path(),
                                          CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String()),
              true);
  }
  EXPECT_EQ(files, 1u);

  ASSERT_TRUE(utils_->Logout());
  server_->ClearRequests();
  grid_->SavePreferenceAndUserWorkspace();
  EXPECT_TRUE(Saves(*server_).empty());
}

TEST(WorkspaceDocksTest, DocksHoldingJobsPanelsAreNumberedFrom1000) {
  const struct {
    const char* label;
    const char* text;
    const char* docks;
  } cases[] = {
      {"a dock at the start", "<dock active-palette=\"x\"><palette id=\"y\">kFilterMenuKey</palette></dock>tail",
       "<dock active-palette=\"1000\"><palette id=\"1000\">kFilterMenuKey</palette></dock>"},
      {"two of three", "<w><dock a><k>kFilterMenuKey</k></dock><dock b/></dock><dock c>kFilterMenuKey</dock></w>",
       "<dock a><k>kFilterMenuKey</k></dock><dock c>kFilterMenuKey</dock>"},
      {"a key outside every dock", "<w>kFilterMenuKey<dock>x</dock>kFilterMenuKey</w>", ""},
      {"a key before an unclosed dock", "kFilterMenuKey <dock> kFilterMenuKey", ""},
      {"no docks", "<w/>", ""},
      {"markers in either order", "<dock><palette id=\"1\" active-palette=\"2\">kFilterMenuKey</dock>",
       "<dock><palette id=\"1000\" active-palette=\"1000\">kFilterMenuKey</dock>"},
      {"an unclosed quote", "<dock active-palette=\"5>kFilterMenuKey</dock>", "<dock active-palette=\"5>kFilterMenuKey</dock>"},
      {"", "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QZWorkspaceDocks::ExtractFilterPanelDocks(c.text), c.docks) << c.label;

  std::string many;
  std::string expected;
  for (int i = 0; i < 3; ++i) {
    many += "<dock active-palette=\"p\"><palette id=\"q\">kFilterMenuKey</palette></dock><dock/></dock>";
    const std::string n = std::to_string(1000 + i);
    expected += "<dock active-palette=\"" + n + "\"><palette id=\"" + n + "\">kFilterMenuKey</palette></dock>";
  }
  EXPECT_EQ(QZWorkspaceDocks::ExtractFilterPanelDocks(many), expected);
}

// The docks as one walk from the front takes them: each dock from the first
// "<dock" after the previous dock to the first "</dock>" after its start,
// kept when the first key after its start lies before its end.
std::string DocksTakenFromTheFront(const std::string& text) {
  std::string taken;
  int number = 1000;
  for (size_t from = 0;;) {
    const size_t begin = text.find("<dock", from);
    if (begin == std::string::npos) break;
    const size_t close = text.find("</dock>", begin + 5);
    const size_t key = text.find("kFilterMenuKey", begin);
    if (close == std::string::npos || key == std::string::npos) break;
    if (key < close) {
      std::string dock = text.substr(begin, close + 7 - begin);
      for (const std::string marker : {"active-palette=\"", "<palette id=\""}) {
        const size_t at = dock.find(marker);
        const size_t end = at == std::string::npos ? at : dock.find('"', at + marker.size());
        if (end != std::string::npos)
          dock.replace(at + marker.size(), end - at - marker.size(), std::to_string(number));
      }
      taken += dock;
      ++number;
    }
    from = close + 7;
  }
  return taken;
}

TEST(WorkspaceDocksTest, AnyTextGivesTheDocksOfAWalkFromTheFront) {
  const char* const pieces[] = {"<dock>", "</dock>", "kFilterMenuKey", "x", "<docks>", "<dock a>",
                                "active-palette=\"7\"", "<palette id=\"8\">", "</dock></dock>"};
  std::mt19937 random(17);
  for (int round = 0; round < 3000; ++round) {
    std::string text;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) text += pieces[random() % (sizeof pieces / sizeof pieces[0])];
    EXPECT_EQ(QZWorkspaceDocks::ExtractFilterPanelDocks(text), DocksTakenFromTheFront(text)) << text;
  }
}

}  // namespace
