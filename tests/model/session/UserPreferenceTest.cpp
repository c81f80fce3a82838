// The user's preferences kept on the server: the document written, the
// lenient load, the round trip through the stand-in server, and the
// 60-second activity and auto-refresh tick on the host's virtual clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostSession.h"
#include "GridTestSupport.h"
#include "HostClock.h"
#include "IHostApplication.h"
#include "IQZQuzaraPreference.h"
#include "ISubject.h"
#include "ModelTestSupport.h"
#include "PreferenceRoutes.h"
#include "QZMWorkspaceStateIDs.h"

namespace {

// The preference name under which the store keeps the document. Stored() and Store() look it up
// with this key, and the first test checks that the client posts the same text as its
// "preferenceName" form value, so the two sides must agree.
const char* const kName = "IDPIQuzaraUserPreference";

class UserPreferenceTest : public qztest::LoggedInTest {
 protected:
  // The tenant is read after the login because it is part of the key the store is asked with, next
  // to the user "demo" and kName.
  void SetUp() override {
    ASSERT_TRUE(preferences_);
    LogInToNewServer([this](qzserver::StandInServer& server) { qzserver::InstallPreferenceRoutes(server, store_); });
    tenant_ = utils_->GetTenantID().GetUTF8String();
  }

  // Uses EXPECT, not ASSERT, because an ASSERT needs a function returning void. A failed lookup
  // fails the test but lets it run on.
  std::string Stored() const {
    std::string data;
    EXPECT_TRUE(store_->Find("demo", tenant_, kName, &data));
    return data;
  }
  void Store(const std::string& document) { store_->Put("demo", tenant_, kName, document); }
  // Adds one for each logged request to the save path. The count runs on until the log is cleared,
  // so a test either expects rising totals (1, 2, 3) or calls ClearRequests() first.
  size_t Saves() const {
    size_t saves = 0;
    for (const auto& request : server_->Requests()) saves += request.path == qzserver::kPreferenceSavePath;
    return saves;
  }

  // Shared between the fixture and the server's routes. Whoever replaces it must install the
  // routes again, as the loading test does, or the two would work on different stores.
  std::shared_ptr<qzserver::PreferenceStore> store_ = std::make_shared<qzserver::PreferenceStore>();
  std::string tenant_;
  InterfacePtr<IQZQuzaraPreference> preferences_ = qztest::WorkspaceData<IQZQuzaraPreference>();
};

TEST_F(UserPreferenceTest, ANewObjectWritesTheDefaultsInTheServersOrder) {
  preferences_->SavePreferences();
  // The whole text is compared, so the order of the elements and their exact names count,
  // DownloadPlacedAssetPrefernce included. The verbose-logging switch is not among them: it is
  // kept in a workspace file, as the persistence tests below show.
  EXPECT_EQ(Stored(),
            "<QuzaraPreferences><ShowJobToolTips>true</ShowJobToolTips><LaunchDocumentPanel>false</LaunchDocumentPanel>"
            "<DownloadPlacedAssetPrefernce>0</DownloadPlacedAssetPrefernce>"
            "<AutomaticallyRefreshPanelTimerPref>0</AutomaticallyRefreshPanelTimerPref>"
            "<NewAssignmentNotificationEnabled>true</NewAssignmentNotificationEnabled>"
            "<HandleLayoutClosingPreference>0</HandleLayoutClosingPreference>"
            "<TextFramePasteBehaviourPref>0</TextFramePasteBehaviourPref>"
            "<ExcludeFileExtensionsPref></ExcludeFileExtensionsPref><FileLocationsPref></FileLocationsPref>"
            "</QuzaraPreferences>");
  const auto requests = server_->Requests();
  // An ASSERT, since the lines below index the first request. A count of one also means that the
  // login's own requests are no longer in the log.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].FormValue("preferenceName"), kName);
}

TEST_F(UserPreferenceTest, HostileTextsRoundTripThroughTheServerWhole) {
  // "%25" and "%41" already look like escapes. Decoding once too often would turn "100%25" into
  // "100%" and "/%41" into "/A", so these texts show that escaping and unescaping are done equally
  // often.
  const std::string extensions = "a%b, c&d=e, f+g, <h>, 100%25";
  const std::string locations = "/x/a%b & c/+/<y>/%41";
  // Every value set here differs from its default (tool tips on, panel off, numbers 0,
  // notification on, texts empty). After the reset, a field that the load passes over would show
  // its default and fail below.
  preferences_->SetShowJobToolTips(kFalse);
  preferences_->SetLaunchDocumentPanel(kTrue);
  preferences_->SetDownloadPlacedAssetPreference(2);
  preferences_->SetAutomaticallyRefreshPanelTimer(3);
  preferences_->SetNewAssignmentNotificationEnabled(kFalse);
  preferences_->SetHandleLayoutClosingPreference(-1);
  preferences_->SetTextFramePasteBehaviour(7);
  preferences_->SetExcludeFileExtensions(PMString(extensions));
  preferences_->SetFileLocations(PMString(locations));
  preferences_->SavePreferences();

  // On the wire the document is one form value: "%" and "&" are escaped.
  const std::string body = server_->Requests().back().body;
  EXPECT_NE(body.find("a%25b"), std::string::npos) << body;
  EXPECT_EQ(body.find("c&d"), std::string::npos) << body;

  // The server holds well-formed XML, as a user would open it.
  qztest::TempDir dir;
  qztest::WriteFile(dir / "prefs.xml", Stored());
  // xmllint must be on the path: the shell's status for a command it cannot find is not 0 either,
  // and its message is discarded.
  EXPECT_EQ(std::system(("xmllint --noout " + (dir / "prefs.xml").string() + " 2>/dev/null").c_str()), 0);

  // The reset saves the defaults; put the first document back and load it.
  const std::string saved = Stored();
  // The copy has to be taken before this call, because the reset overwrites the document on the
  // server.
  preferences_->ResetPreferences();
  EXPECT_TRUE(preferences_->GetShowJobToolTips());
  EXPECT_EQ(preferences_->GetFileLocations().GetUTF8String(), "");
  EXPECT_NE(Stored(), saved);
  // Written straight into the store, so the object still holds the defaults and the values checked
  // below can come only from LoadPreferences().
  Store(saved);
  preferences_->LoadPreferences();
  EXPECT_EQ(preferences_->GetExcludeFileExtensions().GetUTF8String(), extensions);
  EXPECT_EQ(preferences_->GetFileLocations().GetUTF8String(), locations);
  EXPECT_FALSE(preferences_->GetShowJobToolTips());
  EXPECT_TRUE(preferences_->GetLaunchDocumentPanel());
  EXPECT_EQ(preferences_->GetDownloadPlacedAssetPreference(), 2);
  EXPECT_EQ(preferences_->GetAutomaticallyRefreshPanelTimer(), 3);
  EXPECT_FALSE(preferences_->IsNewAssignmentNotificationEnabled());
  EXPECT_EQ(preferences_->GetHandleLayoutClosingPreference(), -1);
  EXPECT_EQ(preferences_->GetTextFramePasteBehaviour(), 7);
}

TEST_F(UserPreferenceTest, LoadingTakesWhatTheDocumentGivesAndKeepsTheRest) {
  // Each case starts from false, false and "/keep", so a true or another path must come from the
  // document. "untrue" counts as true and "True" does not. Of a repeated element the last wins
  // ("/b"), and the preferences may sit inside another root. A document that breaks off or carries
  // a DOCTYPE changes nothing, even where a readable "true" stands in it.
  const struct {
    const char* document;  // nullptr: nothing stored
    bool toolTips, verbose;
    const char* locations;
  } cases[] = {
      {"<QuzaraPreferences><ShowJobToolTips>True</ShowJobToolTips></QuzaraPreferences>", false, false, "/keep"},
      {"<QuzaraPreferences><ShowJobToolTips>untrue</ShowJobToolTips></QuzaraPreferences>", true, false, "/keep"},
      {"<QuzaraPreferences><IsVerboseCommunicationsloggingEnabled>true</IsVerboseCommunicationsloggingEnabled>"
       "<FileLocationsPref>/a</FileLocationsPref><FileLocationsPref>/b</FileLocationsPref></QuzaraPreferences>",
       false, true, "/b"},
      {"<Other><QuzaraPreferences> <FileLocationsPref>/c</FileLocationsPref><Unknown>1</Unknown>"
       "</QuzaraPreferences></Other>",
       false, false, "/c"},
      {"<QuzaraPreferences><ShowJobToolTips>true</ShowJobToolTips>", false, false, "/keep"},  // malformed
      {"<!DOCTYPE x><QuzaraPreferences><ShowJobToolTips>true</ShowJobToolTips></QuzaraPreferences>", false, false,
       "/keep"},
      {"plain text", false, false, "/keep"},
      {"<Elsewhere><ShowJobToolTips>true</ShowJobToolTips></Elsewhere>", false, false, "/keep"},
      {nullptr, false, false, "/keep"},
  };
  for (const auto& c : cases) {
    preferences_->SetShowJobToolTips(kFalse);
    preferences_->SetVerboseCommunicationsLoggingEnabled(kFalse);
    preferences_->SetFileLocations("/keep");
    // A new store for each case: otherwise the case with nothing stored would find the document of
    // the case before it.
    store_ = std::make_shared<qzserver::PreferenceStore>();
    qzserver::InstallPreferenceRoutes(*server_, store_);
    if (c.document) Store(c.document);
    preferences_->LoadPreferences();
    // The document may be null, and a std::string must not be built from a null pointer.
    const std::string label = c.document ? c.document : "(nothing stored)";
    EXPECT_EQ(preferences_->GetShowJobToolTips(), c.toolTips ? kTrue : kFalse) << label;
    EXPECT_EQ(preferences_->IsVerboseCommunicationsLoggingEnabled(), c.verbose ? kTrue : kFalse) << label;
    EXPECT_EQ(preferences_->GetFileLocations().GetUTF8String(), c.locations) << label;
  }
}

// A choice is saved once per change: the same choice again sends nothing.
TEST_F(UserPreferenceTest, SavingNeedsALoginAndTheLayoutClosingChoiceSavesOncePerChange) {
  // The comparison is with the value held now, not with those seen before: 0 to 2 saves, 2 again
  // does not, 2 to 1 saves, and going back to 2 saves a third time.
  utils_->SetHandleLayoutClosingPreference(2);
  utils_->SetHandleLayoutClosingPreference(2);
  EXPECT_EQ(Saves(), 1u);
  utils_->SetHandleLayoutClosingPreference(1);
  EXPECT_EQ(Saves(), 2u);
  utils_->SetHandleLayoutClosingPreference(2);
  EXPECT_EQ(Saves(), 3u);
  EXPECT_EQ(preferences_->GetHandleLayoutClosingPreference(), 2);
  ASSERT_TRUE(utils_->Logout());
  // Drops the three saves counted above, so the 0 below speaks for the logged-out calls alone.
  server_->ClearRequests();
  preferences_->SavePreferences();
  preferences_->ResetPreferences();
  EXPECT_EQ(Saves(), 0u);
}

// Applying the verbose-logging preference writes it back inside the
// preference command, which the host runs at once, and keeps its value.
TEST_F(UserPreferenceTest, ApplyingVerboseLoggingRunsThePreferenceCommand) {
  // Reads the log file anew on each call and counts the lines that name the command.
  const auto commandsLogged = [this] {
    int n = 0;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      n += line.find("CQZMQuzaraPreferenceCommand") != std::string::npos;
    return n;
  };
  for (const bool16 verbose : {kTrue, kFalse}) {
    SCOPED_TRACE(verbose ? "on" : "off");
    preferences_->SetVerboseCommunicationsLoggingEnabled(verbose);
    // The log keeps the lines of the round before, so the rise is checked, not the total. It must
    // be one in the "off" round too: the line may not depend on the switch being applied.
    const int before = commandsLogged();
    preferences_->ApplyVerboseCommunicationsLogging();
    EXPECT_EQ(commandsLogged(), before + 1);
    EXPECT_EQ(preferences_->IsVerboseCommunicationsLoggingEnabled(), verbose);
  }
}

TEST_F(UserPreferenceTest, ExcludedFilesByExtensionOrFolder) {
  // The same paths under a second pair of lists: a changed preference is
  // followed at once, however often the lists were asked before.
  const struct {
    // Items are separated by commas, blanks around them are dropped and empty items skipped. Case
    // does not matter: "indd" excludes report.INDD. The file "/a/b/indd" has no extension and
    // stays.
    const char* extensions;
    // Compared as leading text, ignoring case: "/X/Y" covers "/x/y/z/photo.jpg" and also
    // "/x/yz/photo.jpg", but not "/x/photo.jpg".
    const char* locations;
    std::vector<std::pair<const char*, bool>> paths;
  } rounds[] = {
      {"txt, indd,,  ", "/X/Y , /tmp/skip, ",
       {{"/x/y/report.INDD", true}, {"/a/b/notes.txt", true}, {"/a/b/photo.jpg", false},
        {"/x/y/photo.jpg", true}, {"/x/y/z/photo.jpg", true}, {"/x/yz/photo.jpg", true},
        {"/x/photo.jpg", false}, {"/tmp/skip/a.psd", true}, {"/a/b/indd", false}}},
      {"JPG", "",
       {{"/x/y/report.INDD", false}, {"/a/b/notes.txt", false}, {"/a/b/photo.jpg", true},
        {"/tmp/skip/a.psd", false}}},
      {"", "/a", {{"/a/b/notes.txt", true}, {"/x/y/photo.jpg", false}}},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(std::string(round.extensions) + " | " + round.locations);
    // Both lists are set in each round, since the object is shared and a list left alone would
    // carry over. In the second round the empty locations must release "/tmp/skip/a.psd".
    preferences_->SetExcludeFileExtensions(round.extensions);
    preferences_->SetFileLocations(round.locations);
    for (const auto& [path, excluded] : round.paths)
      EXPECT_EQ(preferences_->IsExcludedFileExtension(path), excluded ? kTrue : kFalse) << path;
  }
}

// Drives the 60-second tick by moving a virtual clock and counts the refresh messages that reach
// the workspace. The clock is switched after the base SetUp, so the login still runs on real time.
class ActivityTickTest : public UserPreferenceTest {
 protected:
  void SetUp() override {
    UserPreferenceTest::SetUp();
    HostClock::UseVirtualClock();
    ASSERT_TRUE(application_);
  }
  // Runs the commands the tick queued, as the host's loop would.
  int Refreshes() {
    CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
    // Reading also resets the counter, so each call tells what happened since the call before.
    const int count = observer_.count;
    observer_.count = 0;
    return count;
  }
  InterfacePtr<IHostApplication> application_ = QueryHostApplication<IHostApplication>();
  InterfacePtr<IWorkspace> workspace_ = qztest::WorkspaceData<IWorkspace>(IID_IWORKSPACE);
  // Must stay below workspace_: members are initialised in the order they are declared, and this
  // one uses that pointer.
  qztest::ChangeCounter observer_{workspace_.get(), kQZMAutoRefreshMsg};
};

TEST_F(ActivityTickTest, TheTickRefreshesWhileTheUserIsThereAndAlwaysReArms) {
  // Set before the start, because with 0 the timer is not armed at all, as the end of this test
  // shows.
  preferences_->SetAutomaticallyRefreshPanelTimer(1);
  utils_->StartAutoRefreshTimer(kTrue);
  ASSERT_TRUE(preferences_->IsAutoRefreshTimerRunning());

  // With index 1 the user counts as away after 1800000 ms: exactly that long still refreshes, one
  // millisecond more does not. The rounds follow each other on one timer, so a refresh after a
  // skipped one proves that the skipped tick armed the next.
  const struct {
    const char* situation;
    bool active;
    int64 idleMs;  // since the last user event, at the tick
    int refreshes;
  } cases[] = {
      {"at work", true, 1000, 1},
      {"in the background", false, 1000, 0},
      {"away longer than the threshold", true, 1800001, 0},
      {"away exactly the threshold", true, 1800000, 1},
      {"back again", true, 0, 1},
  };
  for (const auto& c : cases) {
    application_->SetApplicationActive(c.active ? kTrue : kFalse);
    HostClock::Advance(59999);
    EXPECT_EQ(Refreshes(), 0) << c.situation << ": not before 60 s";
    // The clock stands 1 ms before the tick, hence the + 1: when the tick comes, exactly idleMs
    // have passed since the activity.
    utils_->SetLastActivityTime(HostClock::NowMs() + 1 - c.idleMs);
    HostClock::Advance(1);
    EXPECT_EQ(Refreshes(), c.refreshes) << c.situation;
    EXPECT_TRUE(preferences_->IsAutoRefreshTimerRunning()) << c.situation;
  }

  // Off: the next start arms nothing, and a saved change takes effect at once.
  preferences_->SetAutomaticallyRefreshPanelTimer(0);
  utils_->ResetAutoRefreshTimer();
  EXPECT_FALSE(preferences_->IsAutoRefreshTimerRunning());
  // Ten times the tick's 60 seconds, to show that nothing is still armed.
  HostClock::Advance(600000);
  EXPECT_EQ(Refreshes(), 0);
  preferences_->SetAutomaticallyRefreshPanelTimer(2);
  preferences_->SavePreferences();
  EXPECT_TRUE(preferences_->IsAutoRefreshTimerRunning());
  // kFalse stops the running timer although the preference still says 2.
  utils_->StartAutoRefreshTimer(kFalse);
  EXPECT_FALSE(preferences_->IsAutoRefreshTimerRunning());
}

TEST_F(ActivityTickTest, NoActivitySinceStartCountsAsAway) {
  preferences_->SetAutomaticallyRefreshPanelTimer(1);
  utils_->StartAutoRefreshTimer(kTrue);
  // Exactly one tick, with no activity time set by the test. The refresh is skipped but the timer
  // goes on, so later activity can still be noticed.
  HostClock::Advance(60000);
  EXPECT_EQ(Refreshes(), 0);
  EXPECT_TRUE(preferences_->IsAutoRefreshTimerRunning());
}

TEST_F(ActivityTickTest, RefreshAndInactivityBoundaries) {
  // Can be taken once, because the virtual clock stands still unless it is advanced. That makes
  // checks to the millisecond possible.
  const int64 now = HostClock::NowMs();
  // In minutes, the interval and threshold are 5 and 30, 10 and 60, 30 and 90, then 60 and 0. The
  // index -1 is treated like 4.
  const struct {
    int32 index;
    int64 interval, threshold;
  } cases[] = {{1, 300000, 1800000}, {2, 600000, 3600000}, {3, 1800000, 5400000}, {4, 3600000, 0},
               {-1, 3600000, 0}};
  for (const auto& c : cases) {
    preferences_->SetAutomaticallyRefreshPanelTimer(c.index);
    EXPECT_EQ(utils_->GetRefreshTimerPreference(), c.index);
    // Both limits must be passed, not just reached. For index 1, a time 300000 ms back is not yet
    // due and 300001 ms is. With a threshold of 0, activity at this very moment counts as present
    // and 1 ms ago as away.
    EXPECT_FALSE(utils_->CanAutoRefresh(now - c.interval)) << c.index;
    EXPECT_TRUE(utils_->CanAutoRefresh(now - c.interval - 1)) << c.index;
    utils_->SetLastActivityTime(now - c.threshold);
    EXPECT_FALSE(utils_->IsUserInactive()) << c.index;
    utils_->SetLastActivityTime(now - c.threshold - 1);
    EXPECT_TRUE(utils_->IsUserInactive()) << c.index;
  }
  // Left by the last case, whose threshold is 0: now - 0 - 1.
  EXPECT_EQ(utils_->GetLastActivityTime(), now - 1);
  preferences_->SetAutomaticallyRefreshPanelTimer(0);
  // With index 0 no age is old enough, neither the time 0 nor ten hours.
  EXPECT_FALSE(utils_->CanAutoRefresh(0));
  EXPECT_FALSE(utils_->CanAutoRefresh(now - 10LL * 3600000));
}

TEST(UserPreferencePersistenceTest, OnlyTheVerboseSwitchSurvivesReopeningTheWorkspace) {
  qztest::TempDir documents;
  // Outlives the three sessions below, so all of them open the same workspace folder. Each session
  // ends with its block before the next begins, which means a value found again was read from
  // disk.
  qztest::ScopedEnv docs("QZ_DOCUMENTS_DIR", documents.str());
  {
    ScopedHostSession session;
    auto preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
    ASSERT_TRUE(preferences);
    EXPECT_FALSE(preferences->IsVerboseCommunicationsLoggingEnabled());
    preferences->SetVerboseCommunicationsLoggingEnabled(kTrue);
    // Set without a login or a save to the server, so the next session has to show the defaults,
    // true and "".
    preferences->SetShowJobToolTips(kFalse);
    preferences->SetFileLocations("/a");
  }
  {
    ScopedHostSession session;
    auto preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
    EXPECT_TRUE(preferences->IsVerboseCommunicationsLoggingEnabled());
    EXPECT_TRUE(preferences->GetShowJobToolTips());
    EXPECT_EQ(preferences->GetFileLocations().GetUTF8String(), "");
    // Switched off again, so the third session proves that off is kept as well as on.
    preferences->SetVerboseCommunicationsLoggingEnabled(kFalse);
  }
  {
    ScopedHostSession session;
    EXPECT_FALSE(qztest::WorkspaceData<IQZQuzaraPreference>()->IsVerboseCommunicationsLoggingEnabled());
  }
}

// Only the record that turning the switch on writes turns it on: a damaged
// file of any other content leaves verbose logging off.
TEST(UserPreferencePersistenceTest, AGarbageSwitchFileReadsAsOff) {
  // The record is the two bytes of a 16-bit 1 in the machine's own byte order. The strings below
  // are built with an explicit length, because one of those bytes is zero and would end a plain C
  // string.
  const int16_t on = 1;
  const int16_t two = 2;
  const struct {
    const char* name;
    std::string bytes;
    bool verbose;
  } cases[] = {
      {"the record of on", std::string(reinterpret_cast<const char*>(&on), sizeof on), true},
      {"garbage", "garbage", false},
      {"one byte", "\x01", false},
      {"another number", std::string(reinterpret_cast<const char*>(&two), sizeof two), false},
      {"on followed by more", std::string(reinterpret_cast<const char*>(&on), sizeof on) + "x", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qztest::TempDir documents;
    qztest::ScopedEnv docs("QZ_DOCUMENTS_DIR", documents.str());
    const std::filesystem::path file = documents.path() / "Quzara" / "workspace" / "QuzaraPreference.dat";
    std::filesystem::create_directories(file.parent_path());
    {
      // The inner block closes the stream, so the bytes are in the file before the session opens
      // the workspace.
      std::ofstream out(file, std::ios::binary);
      out << c.bytes;
    }
    ScopedHostSession session;
    EXPECT_EQ(qztest::WorkspaceData<IQZQuzaraPreference>()->IsVerboseCommunicationsLoggingEnabled() != kFalse,
              c.verbose);
  }
}

// The transfer windows the user chose are read back with the workspace; a
// damaged line counts as no choice.
TEST(UserPreferencePersistenceTest, TheTransferWindowsSurviveReopeningTheWorkspace) {
  qztest::TempDir documents;
  qztest::ScopedEnv docs("QZ_DOCUMENTS_DIR", documents.str());
  {
    ScopedHostSession session;
    auto preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
    ASSERT_TRUE(preferences);
    EXPECT_EQ(preferences->GetTransferStallSeconds(), 0);
    preferences->SetTransferStallSeconds(9);
    // A negative window is not kept: it reads back as 0, the value for no choice, both now and in
    // the next session.
    preferences->SetConnectTimeoutSeconds(-5);
    EXPECT_EQ(preferences->GetConnectTimeoutSeconds(), 0);
  }
  {
    ScopedHostSession session;
    auto preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
    EXPECT_EQ(preferences->GetTransferStallSeconds(), 9);
    EXPECT_EQ(preferences->GetConnectTimeoutSeconds(), 0);
  }
  {
    // Written while no session is open, and the stream replaces the file's former content, so the
    // 9 stored earlier is gone.
    std::ofstream out(documents.path() / "Quzara" / "workspace" / "QuzaraTransport.txt");
    out << "stall=12x\nconnect=7\n";
  }
  {
    ScopedHostSession session;
    auto preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
    // "12x" is not read as 12: the whole value must be a number. The line after it still counts,
    // so one damaged line does not cost the other setting.
    EXPECT_EQ(preferences->GetTransferStallSeconds(), 0);
    EXPECT_EQ(preferences->GetConnectTimeoutSeconds(), 7);
    // The transport gets its defaults back for the tests that follow.
    preferences->SetTransferStallSeconds(0);
    preferences->SetConnectTimeoutSeconds(0);
  }
}

}  // namespace
