/*
 * Runs small recording commands through CmdUtils and checks when they run, in what order, with
 * which error, and how long their bosses live. A command is made from a boss class registered
 * below, carries its name and failure flag as data interfaces on that boss, and writes to the
 * shared gLog from Do and DoNotify. Tests process it at once or schedule it, then let the main
 * loop or a direct call drain the queue. The queue, the global error and gLog outlast a test, so
 * the fixture puts them back before each one.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostSession.h"
#include "IBoolData.h"
#include "IStringData.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "MainLoop.h"

namespace {

// Upper limit for RunUntil: a queue that does not run fails the test instead of hanging it.
constexpr int64 kPatienceMs = 5000;

constexpr ClassID kRecordingCmdBoss{0x7F3001};
constexpr ClassID kNotACommandBoss{0x7F3002};
constexpr ImplementationID kRecordingCmdImpl{0x7F3010};
constexpr PMIID IID_IPLUGINTEXT{0x7F3020};  // a plug-in's own IID on the generic string data

// Shared at file level because a command is constructed with nothing but its boss, so a test
// cannot hand it a log of its own.
std::vector<std::string> gLog;
// SetUp does not set this back: a command kept alive by one test would also upset the count in the
// next.
int gCommandsAlive = 0;

// Logs its name (string data) in Do and DoNotify. The bool data makes Do
// fail through the global error; a name of "throw" makes it throw.
class RecordingCmd : public Command {
 public:
  explicit RecordingCmd(IPMUnknown* boss) : Command(boss) { ++gCommandsAlive; }
  ~RecordingCmd() override { --gCommandsAlive; }

  // The name is logged before anything can fail, so a failing or throwing run still leaves its one
  // line.
  void Do() override {
    const std::string name = Name();
    gLog.push_back(name);
    if (name == "throw") throw std::runtime_error("broken command");
    InterfacePtr<IBoolData> fail(this, IID_IBOOLDATA);
    if (fail && fail->Get()) ErrorUtils::PMSetGlobalErrorCode(kFailure);
  }
  // Done() drops lines by this prefix, so a command's name must not begin with "notify ".
  void DoNotify() override { gLog.push_back("notify " + Name()); }

 private:
  std::string Name() const {
    InterfacePtr<IStringData> name(this, IID_ISTRINGDATA);
    return name ? name->Get().GetUTF8String() : std::string();
  }
};
CREATE_PMINTERFACE(RecordingCmd, kRecordingCmdImpl)

const bool gTable = [] {
  // Both string IIDs name kStringDataImpl, yet each gets its own instance on a boss.
  // kNotACommandBoss has string data but no IID_ICOMMAND, so it is a known class that still cannot
  // be made as a command.
  ComponentRegistry::RegisterBossTable(
      "CommandTest", {{kRecordingCmdBoss,
                       "kRecordingCmdBoss",
                       {{IID_ICOMMAND, kRecordingCmdImpl},
                        {IID_ISTRINGDATA, kStringDataImpl},
                        {IID_IBOOLDATA, kBoolDataImpl},
                        {IID_IUIDDATA, kUIDDataImpl},
                        {IID_IPLUGINTEXT, kStringDataImpl}}},
                      {kNotACommandBoss, "kNotACommandBoss", {{IID_ISTRINGDATA, kStringDataImpl}}}});
  return true;
}();

class CommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HostMainLoop::Reset();
    gLog.clear();
    ErrorUtils::PMSetGlobalErrorCode(kSuccess);
  }
  void TearDown() override { HostMainLoop::Reset(); }

  // The data is set through the command's own boss, where Do finds it later; it has to be there
  // before the command is processed or scheduled.
  static InterfacePtr<ICommand> Make(const char* name, bool fail = false) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRecordingCmdBoss));
    InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Set(name);
    if (fail) InterfacePtr<IBoolData>(cmd, IID_IBOOLDATA)->Set(kTrue);
    return cmd;
  }
  // The pointer from Make is a temporary that ends with this statement, so afterwards the queue
  // alone keeps the command alive.
  static void Schedule(const char* name, int32 priority) {
    ASSERT_EQ(CmdUtils::ScheduleCommand(Make(name), priority), kSuccess);
  }
  // Only the commands' Do lines.
  static std::vector<std::string> Done() {
    std::vector<std::string> done;
    for (const auto& line : gLog)
      if (line.rfind("notify ", 0) != 0) done.push_back(line);
    return done;
  }

  // As a member it is made before SetUp and goes after TearDown, so both resets run while the
  // session exists.
  ScopedHostSession session_;
};

TEST_F(CommandTest, CreateCommandNeedsACommandBoss) {
  InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(kRecordingCmdBoss));
  ASSERT_TRUE(cmd);
  EXPECT_EQ(cmd->GetClass(), kRecordingCmdBoss);
  EXPECT_EQ(cmd->GetCommandState(), ICommand::kNotDone);
  EXPECT_FALSE(InterfacePtr<ICommand>(CmdUtils::CreateCommand(kNotACommandBoss)));
  // An unregistered class gives the same empty result as a registered one without a command
  // interface.
  EXPECT_FALSE(InterfacePtr<ICommand>(CmdUtils::CreateCommand(ClassID(0x7F3FFF))));
  EXPECT_EQ(CmdUtils::ProcessCommand(nullptr), kFailure);
  EXPECT_EQ(CmdUtils::ScheduleCommand(nullptr, 1), kFailure);
}

TEST_F(CommandTest, DataInterfacesAreSeparatePerIID) {
  InterfacePtr<ICommand> cmd = Make("host text");
  InterfacePtr<IStringData> pluginText(cmd, IID_IPLUGINTEXT);
  ASSERT_TRUE(pluginText);
  pluginText->Set("plug-in text");
  EXPECT_EQ(InterfacePtr<IStringData>(cmd, IID_ISTRINGDATA)->Get(), "host text");
  EXPECT_EQ(pluginText->Get(), "plug-in text");

  InterfacePtr<IUIDData> uid(cmd, IID_IUIDDATA);
  EXPECT_EQ(uid->GetRef(), kInvalidUIDRef);
  uid->Set(nullptr, UID(42));
  EXPECT_EQ(uid->Get(), UID(42));

  cmd->SetItemList(UIDList(UIDRef(nullptr, UID(7))));
  ASSERT_EQ(cmd->GetItemList()->Length(), 1);
  EXPECT_EQ((*cmd->GetItemList())[0], UID(7));
  cmd->SetUndoability(ICommand::kAutoUndo);
  EXPECT_EQ(cmd->GetUndoability(), ICommand::kAutoUndo);
}

// One row of the table: log is the whole of gLog, so a row without a "notify" line also demands
// that DoNotify was not called.
struct ProcessCase {
  const char* name;
  bool fail;
  ErrorCode expected;
  std::vector<std::string> log;
  ICommand::CommandState state;
};

TEST_F(CommandTest, ProcessCommandRunsAtOnceAndReturnsTheErrorAfterDo) {
  const ProcessCase cases[] = {
      {"ok", false, kSuccess, {"ok", "notify ok"}, ICommand::kDone},
      {"fails", true, kFailure, {"fails"}, ICommand::kDoneWithError},
      {"throw", false, kFailure, {"throw"}, ICommand::kDoneWithError},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gLog.clear();
    ErrorUtils::PMSetGlobalErrorCode(kFailure);  // a stale error is not the command's
    InterfacePtr<ICommand> cmd = Make(c.name, c.fail);
    // For "ok" the stale kFailure must be gone before Do, or the result could not be kSuccess. For
    // "throw" the exception stops inside ProcessCommand and comes back as kFailure.
    EXPECT_EQ(CmdUtils::ProcessCommand(cmd), c.expected);
    EXPECT_EQ(gLog, c.log) << "ran before ProcessCommand returned";
    EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), c.expected) << "left for the caller to read";
    EXPECT_EQ(cmd->GetCommandState(), c.state);
  }
}

TEST_F(CommandTest, ScheduledCommandsRunLaterByPriorityThenInOrder) {
  // The same order whether the main loop runs the queue or a caller drains it.
  for (bool drainByLoop : {true, false}) {
    SCOPED_TRACE(drainByLoop ? "main loop" : "ProcessScheduledCmds");
    gLog.clear();
    Schedule("a1", 1);
    Schedule("b0", 0);
    Schedule("c4", 4);
    Schedule("d1", 1);
    Schedule("e4", 4);
    EXPECT_TRUE(gLog.empty()) << "nothing runs before the queue does";
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), 5);
    if (drainByLoop)
      ASSERT_TRUE(HostMainLoop::RunUntil([] { return Done().size() == 5; }, kPatienceMs));
    else
      EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), 5);
    // Scheduled with priorities 1, 0, 4, 1, 4: the two of priority 4 go first in the order they
    // were scheduled, then the two of priority 1, then b0.
    EXPECT_EQ(Done(), (std::vector<std::string>{"c4", "e4", "a1", "d1", "b0"}));
    EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0);
  }
}

TEST_F(CommandTest, DrainingStopsBelowTheGivenPriorityAndGoesStepByStep) {
  Schedule("low", 0);
  Schedule("normal", 1);
  Schedule("high", 4);
  // The limit is inclusive: of the priorities 0, 1 and 4 only 4 reaches it, so one command runs.
  EXPECT_EQ(CmdUtils::ProcessScheduledCmds(4), 1);
  EXPECT_EQ(Done(), (std::vector<std::string>{"high"}));
  // The best one left has priority 1, below the limit of 2, so nothing runs.
  EXPECT_FALSE(CmdUtils::ProcessNextScheduledCmd(2));
  // One command per call: both remaining ones qualify at 0, but only "normal" runs.
  EXPECT_TRUE(CmdUtils::ProcessNextScheduledCmd(0));
  EXPECT_EQ(Done(), (std::vector<std::string>{"high", "normal"}));
  EXPECT_TRUE(CmdUtils::ProcessNextScheduledCmd(0));
  EXPECT_FALSE(CmdUtils::ProcessNextScheduledCmd(0));
  EXPECT_EQ(Done(), (std::vector<std::string>{"high", "normal", "low"}));
  // The loop's own turns find the queue empty and run nothing twice.
  HostMainLoop::RunOnce(0);
  EXPECT_EQ(Done().size(), 3u);
}

TEST_F(CommandTest, ScheduledCommandKeepsItsBossUntilItHasRun) {
  Schedule("kept", 1);  // the caller's reference is gone already
  EXPECT_EQ(gCommandsAlive, 1);
  // The wait ends once Do has logged; the next check finds the notify line too, so both belong to
  // the same turn of the loop.
  ASSERT_TRUE(HostMainLoop::RunUntil([] { return !gLog.empty(); }, kPatienceMs));
  EXPECT_EQ(gLog, (std::vector<std::string>{"kept", "notify kept"}));
  EXPECT_EQ(gCommandsAlive, 0) << "released once run";
}

TEST_F(CommandTest, ResetDropsScheduledCommandsAndTheirBosses) {
  Schedule("dropped", 1);
  HostMainLoop::Reset();
  EXPECT_EQ(gCommandsAlive, 0);
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0);
  EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), 0);
  EXPECT_TRUE(gLog.empty());
}

TEST_F(CommandTest, AScheduledFailureDoesNotLeakIntoTheGlobalError) {
  InterfacePtr<ICommand> cmd = Make("fails", true);
  // The test keeps its own reference so that the state can still be read after the queue lets go.
  CmdUtils::ScheduleCommand(cmd, 1);
  // The count is of commands run, failed ones included.
  EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), 1);
  EXPECT_EQ(cmd->GetCommandState(), ICommand::kDoneWithError);
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), kSuccess);
}

// A command that schedules another while it runs: a drain runs both.
constexpr ClassID kChainCmdBoss{0x7F3003};
constexpr ImplementationID kChainCmdImpl{0x7F3011};
class ChainCmd : public Command {
 public:
  using Command::Command;
  // The pointer to the follow-up ends with Do, so the queue's reference carries it until the drain
  // gets to it.
  void Do() override {
    gLog.push_back("chain");
    InterfacePtr<ICommand> next(CmdUtils::CreateCommand(kRecordingCmdBoss));
    InterfacePtr<IStringData>(next, IID_ISTRINGDATA)->Set("follow-up");
    CmdUtils::ScheduleCommand(next, 1);
  }
};
CREATE_PMINTERFACE(ChainCmd, kChainCmdImpl)
const bool gChainTable = [] {
  ComponentRegistry::RegisterBossTable("CommandTest", {{kChainCmdBoss, "kChainCmdBoss", {{IID_ICOMMAND, kChainCmdImpl}}}});
  return true;
}();

TEST_F(CommandTest, DrainRunsWhatTheDrainedCommandsSchedule) {
  InterfacePtr<ICommand> chain(CmdUtils::CreateCommand(kChainCmdBoss));
  CmdUtils::ScheduleCommand(chain, 1);
  // Two although one was queued at the call: the follow-up joins with priority 1, above the limit
  // of 0, before the drain ends.
  EXPECT_EQ(CmdUtils::ProcessScheduledCmds(0), 2);
  EXPECT_EQ(Done(), (std::vector<std::string>{"chain", "follow-up"}));
}

}  // namespace
