// The UI plug-in's start-up and shutdown: the workspace preference switched
// on once, the jobs model for scripts handed over and kept, the activity
// watcher started and stopped, the create-panels command queued and only
// then the missing working files restored from the cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostTools.h"
#include "IEvent.h"
#include "ICommandInterceptor.h"
#include "IHostApplication.h"
#include "IQZUtils.h"
#include "IStartupShutdownService.h"
#include "ModelTestSupport.h"
#include "QZServices.h"
#include "QZUICommandInterception.h"
#include "QZUIShellIDs.h"
#include "QZUIStartupShutdown.h"
#include "UITestSupport.h"
#include "QZUIID.h"

// Compiled in one batch with other test files: its names stay its own.
namespace startup_shutdown_test {

namespace fs = std::filesystem;

constexpr ClassID kCreatePanelsCmdClass{kQZUINotifyCreatePanelsCmdBoss};
constexpr ImplementationID kStandInPanelsCmdImpl{0x7F5A01};

int gPanelsCommandRuns = 0;
bool gMissingFileThereWhenPanelsRan = false;
std::string gMissingFile;

// Stands in for the jobs panels' create-panels command: records that it ran
// and whether the missing file had come back by then.
class StandInPanelsCommand : public Command {
 public:
  explicit StandInPanelsCommand(IPMUnknown* boss) : Command(boss) {}
  void Do() override {
    ++gPanelsCommandRuns;
    gMissingFileThereWhenPanelsRan = fs::exists(gMissingFile);
  }
};

// Counts the commands processed at once while it is installed.
class CountingInterceptor : public ICommandInterceptor {
 public:
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AddRef() const override {}
  void Release() const override {}
  InterceptResult InterceptProcessCommand(ICommand*) override {
    ++processed;
    return kCmdNotHandled;
  }
  InterceptResult InterceptScheduleCommand(ICommand*) override { return kCmdNotHandled; }
  InterceptResult InterceptExecuteDynamic(ICommand*) override { return kCmdNotHandled; }
  void InstallSelf() override {}
  void DeinstallSelf() override {}
  InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }
  int processed = 0;
};

class UIStartupShutdownTest : public qzuitest::UISessionTest {
 protected:
  void SetUp() override {
    gPanelsCommandRuns = 0;
    gMissingFileThereWhenPanelsRan = false;
    // A story the cache holds and the work folder lost.
    const std::string cache = CJobFileManager::GetCacheFolder().GetUTF8String();
    std::string work = cache;
    work.replace(work.rfind("cache"), 5, "work");
    fs::create_directories(cache + "qz.example.test/7/J1");
    qztest::WriteFile(cache + "qz.example.test/7/J1/Story.icml", "cached story");
    gMissingFile = work + "qz.example.test/7/J1/Story.icml";
  }

  int32 Watchers() {
    InterfacePtr<IEventDispatcher> dispatcher = QueryHostApplication<IEventDispatcher>();
    return dispatcher ? dispatcher->CountWatchers() : -1;
  }

  InterfacePtr<IQZUtils> utils_ = QZServices::Utils();
};

TEST_F(UIStartupShutdownTest, TheWorkspacePreferenceIsSwitchedOnOnce) {
  CountingInterceptor counter;
  InterfacePtr<ICommandProcessor> processor = QueryHostApplication<ICommandProcessor>();
  ASSERT_TRUE(processor && utils_);
  processor->InstallInterceptor(&counter);
  ASSERT_FALSE(utils_->GetLayoutFlag(nullptr));

  QZUIStartupShutdown::SwitchWorkspacePreferenceOn();
  EXPECT_TRUE(utils_->GetLayoutFlag(nullptr));
  const int afterFirst = counter.processed;
  EXPECT_GE(afterFirst, 1);
  QZUIStartupShutdown::SwitchWorkspacePreferenceOn();
  EXPECT_EQ(counter.processed, afterFirst) << "already on: no command";
  processor->DeinstallInterceptor(&counter);
}

// The preference data keeps the model start-up made: start-up holds no
// reference of its own, so a model kept only by address would be gone.
TEST_F(UIStartupShutdownTest, TheScriptJobsModelOutlivesStartUp) {
  const int before = HostDiagnostics::LiveBossCount();
  QZUIStartupShutdown::SetScriptModel();
  IQZJobsModel* model = utils_->GetScriptJobsModel();
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 1);
  EXPECT_EQ(model->GetJobCount(PMString(), kFalse), 0);
}

// The application's mouse watcher is the idle mouse watcher: a move records
// the user's activity, and further moves are heard again only 250 ms later.
TEST_F(UIStartupShutdownTest, TheActivityWatcherStartsOnceAndStopsAtShutdown) {
  HostClock::UseVirtualClock();
  const int32 before = Watchers();
  QZUIStartupShutdown::StartStopMouseWatcher(1);
  QZUIStartupShutdown::StartStopMouseWatcher(1);
  EXPECT_EQ(Watchers(), before + 1);

  utils_->SetLastActivityTime(0);
  InterfacePtr<IEventDispatcher> dispatcher = QueryHostApplication<IEventDispatcher>();
  IEvent move(IEvent::kMouseMove, PMPoint(10, 10));
  dispatcher->DispatchEvent(&move);
  const int64 first = utils_->GetLastActivityTime();
  EXPECT_EQ(first, HostClock::NowMs()) << "a move of the mouse is recorded";

  HostClock::Jump(249);
  dispatcher->DispatchEvent(&move);
  EXPECT_EQ(utils_->GetLastActivityTime(), first) << "within 250 ms the watcher is not asked";
  HostClock::Jump(1);
  dispatcher->DispatchEvent(&move);
  EXPECT_EQ(utils_->GetLastActivityTime(), first + 250);

  QZUIStartupShutdown::StartStopMouseWatcher(0);
  QZUIStartupShutdown::StartStopMouseWatcher(0);
  EXPECT_EQ(Watchers(), before);
  HostClock::UseRealClock();
}

TEST_F(UIStartupShutdownTest, ThePanelsCommandIsQueuedAndOnlyThenMissingFilesComeBack) {
  ComponentRegistry::ScopedFactoryOverride factory(kStandInPanelsCmdImpl, "StandInPanelsCommand",
                                                   [](IPMUnknown* boss) -> IPMUnknown* {
                                                     return new StandInPanelsCommand(boss);
                                                   });
  ComponentRegistry::ScopedBossOverride boss(kCreatePanelsCmdClass, {{IID_ICOMMAND, kStandInPanelsCmdImpl}});

  HostStartup::Startup();
  EXPECT_EQ(gPanelsCommandRuns, 0) << "queued, not run inside start-up";
  EXPECT_EQ(qztest::ReadFile(gMissingFile), "cached story");
  EXPECT_NE(utils_->GetScriptJobsModel(), nullptr);
  EXPECT_TRUE(utils_->GetLayoutFlag(nullptr));

  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  EXPECT_EQ(gPanelsCommandRuns, 1);
  HostStartup::Shutdown();
}

TEST_F(UIStartupShutdownTest, WithoutThePanelsCommandStartUpEndsBeforeRestoringFiles) {
  ComponentRegistry::ScopedBossOverride none(kCreatePanelsCmdClass, {});
  const int32 before = Watchers();

  HostStartup::Startup();
  EXPECT_FALSE(fs::exists(gMissingFile));
  EXPECT_NE(utils_->GetScriptJobsModel(), nullptr) << "the steps before it ran";
  EXPECT_EQ(Watchers(), before + 1);

  HostStartup::Shutdown();
  EXPECT_EQ(Watchers(), before) << "shutdown stops the watcher";
}

}  // namespace startup_shutdown_test

// --- the command interceptor's life ---

namespace startup_shutdown_test {

// The plug-in's start-up service puts its interceptor on the host's command
// processor, where the host's own commands reach it, and its shutdown takes
// it off again.
TEST_F(UIStartupShutdownTest, TheCommandInterceptorIsInstalledAtStartUpAndRemovedAtShutdown) {
  InterfacePtr<ICommandProcessor> processor = QueryHostApplication<ICommandProcessor>();
  ASSERT_TRUE(processor);
  const int32 before = processor->CountInterceptors();
  InterfacePtr<IStartupShutdownService> service(CreateObject2<IStartupShutdownService>(kQZUIStartupShutdownBoss));
  ASSERT_TRUE(service);

  service->Startup();
  EXPECT_EQ(processor->CountInterceptors(), before + 1);
  EXPECT_TRUE(QZUICommandInterceptorInstall::IsInstalled());
  QZUICommandInterceptorInstall::Install();
  EXPECT_EQ(processor->CountInterceptors(), before + 1) << "installed once however often asked";

  service->Shutdown();
  EXPECT_EQ(processor->CountInterceptors(), before);
  EXPECT_FALSE(QZUICommandInterceptorInstall::IsInstalled());
}

}  // namespace startup_shutdown_test
