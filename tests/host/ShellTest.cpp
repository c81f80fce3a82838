// The application shell's host side: the command interceptor, start-up and
// shutdown services with the quit road, the selection read back after clicks
// and text selection with its suites and notifications, adornments drawn at
// their offsets, and trackers of a plug-in's tool.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostAlerts.h"
#include "HostClipboard.h"
#include "HostCommands.h"
#include "HostLayout.h"
#include "HostLayoutView.h"
#include "HostLinksPanel.h"
#include "IPanelControlData.h"
#include "IPanelMgr.h"
#include "ITreeViewHierarchyAdapter.h"
#include "HostSelection.h"
#include "HostShell.h"
#include "HostTools.h"
#include "HostUIUser.h"
#include "ICommandInterceptor.h"
#include "IHostTextEditing.h"
#include "IActionComponent.h"
#include "IInCopyWorkflowUtils.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "ILink.h"
#include "IPlaceGun.h"
#include "IScriptLabel.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IResponder.h"
#include "IStartupShutdownService.h"
#include "IStory.h"
#include "HostClock.h"
#include "MainLoop.h"
#include "TestSupport.h"

// Compiled in one batch with other test files: its names stay its own.
namespace shell_test {

namespace {

// Drives the host as a person or a plug-in would and checks what either side sees. Small test
// implementations are bound to test bosses, and to the host's own selection bosses, by a table
// that a static initialiser registers when the program loads. The interceptor, start-up services,
// tracker and mouse watcher write lines to the shared Log(), so tests compare whole sequences of
// calls, while the drawing tests collect output in recording ports. SetUp clears the log and the
// interceptor's prepared answer, then builds a two-page document whose UIDs the tests use. Tests
// that need further bosses register them under an owner name of their own and unregister them by
// it.
constexpr ClassID kTestShellBoss{0x7A0001};
constexpr ClassID kTestAdornmentBoss{0x7A0002};
constexpr ClassID kTestToolBoss{0x7A0003};
constexpr ClassID kTestTrackerBoss{0x7A0004};
constexpr ClassID kTestSecondStartupBoss{0x7A0005};
constexpr PMIID IID_ITESTLAYOUTSUITE{0x7A0010};
constexpr PMIID IID_ITESTTEXTSUITE{0x7A0011};

// Built on first use, so it does not depend on the order of static initialisation. Tests clear it
// just before the step they measure and then compare it as a whole.
std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

// -1 keeps a session without a document list apart from a list with no open documents, which the
// shutdown test expects as "docs 0".
int32 OpenDocs() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  return docs ? docs->GetDocCount() : -1;
}

// --- an interceptor whose answer each test sets ---
struct InterceptAnswer {
  // With this default class the interceptor passes on the commands the tests run; a test has to
  // name a class before result, error or throws count.
  ClassID cls = kInvalidClass;
  ICommandInterceptor::InterceptResult result = ICommandInterceptor::kCmdNotHandled;
  ErrorCode error = kSuccess;
  bool throws = false;
};
// A global, because the interceptor is created through the component model and a test holds it
// just by its ICommandInterceptor interface. SetUp resets it.
InterceptAnswer gAnswer;

class TestInterceptor : public CPMUnknown<ICommandInterceptor> {
 public:
  using CPMUnknown::CPMUnknown;
  InterceptResult InterceptProcessCommand(ICommand* cmd) override { return Answer("process", cmd); }
  InterceptResult InterceptScheduleCommand(ICommand* cmd) override { return Answer("schedule", cmd); }
  InterceptResult InterceptExecuteDynamic(ICommand* cmd) override { return Answer("dynamic", cmd); }
  void InstallSelf() override { Log().push_back("installed"); }
  void DeinstallSelf() override { Log().push_back("removed"); }
  // Immediate commands are passed on without a log line, so the expected logs do not mention them.
  InterceptResult InterceptExecuteImmediate(ICommand*) override { return kCmdNotHandled; }

 private:
  // Logs before it decides, so a command leaves a line whether it is then passed on, taken over or
  // answered with an exception. The order of the checks matters: a class other than gAnswer.cls
  // gets none of the prepared answer, and with throws set neither error nor result is used.
  InterceptResult Answer(const char* how, ICommand* cmd) {
    char line[64];
    std::snprintf(line, sizeof line, "%s 0x%X", how, static_cast<unsigned>(cmd->GetClass().Get()));
    Log().push_back(line);
    if (cmd->GetClass() != gAnswer.cls) return kCmdNotHandled;
    if (gAnswer.throws) throw std::runtime_error("the interceptor failed");
    // A refusal has two halves: the global error code set here and kCmdHandled returned below.
    // Without the error the same result means that the interceptor did the work itself.
    if (gAnswer.error != kSuccess) ErrorUtils::PMSetGlobalErrorCode(gAnswer.error);
    return gAnswer.result;
  }
};
CREATE_PMINTERFACE(TestInterceptor, 0x7A0101)

// --- start-up services: record when they run and how many documents are open ---
class TestStartupProvider : public CServiceProvider {
 public:
  // Keeps a plain pointer to the boss and takes no reference for it. QueryInterface, AddRef and
  // Release all go to the boss, so there is one reference count for the whole object.
  explicit TestStartupProvider(IPMUnknown* boss) : boss_(boss) {}
  IPMUnknown* QueryInterface(PMIID iid) const override { return boss_->QueryInterface(iid); }
  void AddRef() const override { boss_->AddRef(); }
  void Release() const override { boss_->Release(); }
  PMString GetName() const override { return PMString("test start-up"); }
  ServiceID GetServiceID() const override { return kStartupShutdownService; }

 private:
  IPMUnknown* boss_;
};
CREATE_PMINTERFACE(TestStartupProvider, 0x7A0102)

class TestStartup : public CPMUnknown<IStartupShutdownService> {
 public:
  using CPMUnknown::CPMUnknown;
  void Startup() override { Note("startup"); }
  void Shutdown() override { Note("shutdown"); }

 private:
  void Note(const char* what) {
    // One implementation serves both start-up bosses, and the boss class picks the number in the
    // line. The documents are counted at the moment of the call, so "shutdown 1 docs 0" shows that
    // they were closed by then.
    const bool second = GetBossClass(this) == kTestSecondStartupBoss;
    Log().push_back(std::string(what) + (second ? " 2" : " 1") + " docs " + std::to_string(OpenDocs()));
  }
};
CREATE_PMINTERFACE(TestStartup, 0x7A0103)

// --- selection suites: the abstract one asks the concrete ones ---
class ITestSuite : public IPMUnknown {
 public:
  virtual int32 CountSelected() = 0;
};
class TestSuiteASB : public CPMUnknown<ITestSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 CountSelected() override {
    // The integrator is queried from the suite's own boss and gives the concrete suites for iid_.
    // With several of them the last count wins; with none the result stays -1.
    InterfacePtr<IIntegratorTarget> integrator(this, PMIID(IIntegratorTarget::kDefaultIID));
    int32 count = -1;
    for (auto& suite : integrator->GetConcreteSuites(iid_))
      count = static_cast<ITestSuite*>(suite.get())->CountSelected();
    return count;
  }
  // Which concrete suite to ask for. TestTextSuiteASB changes it in its constructor and inherits
  // CountSelected as it is.
  PMIID iid_ = IID_ITESTLAYOUTSUITE;
};
class TestTextSuiteASB : public TestSuiteASB {
 public:
  explicit TestTextSuiteASB(IPMUnknown* boss) : TestSuiteASB(boss) { iid_ = IID_ITESTTEXTSUITE; }
};
class TestLayoutSuiteCSB : public CPMUnknown<ITestSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 CountSelected() override {
    InterfacePtr<ILayoutTarget> target(this, PMIID(ILayoutTarget::kDefaultIID));
    // An empty selection counts 0, while -1 means that the boss carries no layout target.
    return target ? target->GetUIDList(ILayoutTarget::kStripStandoffs).Length() : -1;
  }
};
class TestTextSuiteCSB : public CPMUnknown<ITestSuite> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 CountSelected() override {
    InterfacePtr<ITextTarget> target(this, PMIID(ITextTarget::kDefaultIID));
    // Without a target the focus is null as well, so both cases end at -1. Otherwise the count is
    // the length of the selected range: 6 to 11 gives 5.
    InterfacePtr<ITextFocus> focus(target ? target->QueryTextFocus() : nullptr);
    return focus ? focus->GetCurrentRange().Length() : -1;
  }
};
CREATE_PMINTERFACE(TestSuiteASB, 0x7A0104)
CREATE_PMINTERFACE(TestTextSuiteASB, 0x7A0105)
CREATE_PMINTERFACE(TestLayoutSuiteCSB, 0x7A0106)
CREATE_PMINTERFACE(TestTextSuiteCSB, 0x7A0107)

// --- an adornment: a 10-point square 40 right of the frame and 11 above it ---
int32 gAdornmentPrints = kFalse;
class TestAdornment : public CPMUnknown<IAdornmentShape> {
 public:
  using CPMUnknown::CPMUnknown;
  // Puts the adornment after the shape in the drawing order; the list therefore finds it under
  // kAfterShape and not under kBeforeShape.
  int32 GetDrawOrderBits() override { return kAfterShape; }
  void DrawAdornment(const UIDRef& shape, int32, GraphicsData* gd, int32) override {
    InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(shape);
    // The square is measured from the frame's stroke box, with PMRect taking left, top, right and
    // bottom. A frame at (100, 100, 200, 200) gives (140, 89, 150, 99).
    const PMRect b = geometry->GetStrokeBoundingBox();
    // RecordingPort keeps pure red fills alone, so this colour is what tells the square from other
    // fills of the page.
    gd->GetGraphicsPort()->setrgbcolor(1, 0, 0);
    gd->GetGraphicsPort()->fillrect(PMRect(b.Left() + 40, b.Top() - 11, b.Left() + 50, b.Top() - 1));
  }
  PMRect GetPaintedAdornmentBounds(const UIDRef&, const PMRect& b) override { return b; }
  PMRect GetPrintedAdornmentBounds(const UIDRef&, const PMRect& b) override { return b; }
  void AddToContentInkBounds(const UIDRef&, PMRect*) override {}
  PMReal GetPriority() override { return 0.0; }
  void Inval(const UIDRef&) override {}
  // Read at the time of the call, so a test can change the answer between two draws.
  bool16 WillPrint() override { return gAdornmentPrints; }
  bool16 WillDraw(const UIDRef&) override { return kTrue; }
  bool16 HitTest(const UIDRef&, const PMPoint&) override { return kFalse; }
};
CREATE_PMINTERFACE(TestAdornment, 0x7A0108)

// --- a tool with its own tracker, installed by a tracker register ---
class TestTool : public CTool {
 public:
  explicit TestTool(IPMUnknown* boss) : CTool(boss, 64, 1, 0) {}
  void Init(int32 number, PluginID plugIn) override {
    SetName(PMString("Test Tool"));
    InitWidget(0x7A00FF, number, plugIn);
  }
  uint32 GetScriptID() const override { return 0x74657374; }
};
CREATE_PMINTERFACE(TestTool, 0x7A0109)

class TestTrackerRegister : public CPMUnknown<ITrackerRegister> {
 public:
  using CPMUnknown::CPMUnknown;
  void Register(ITrackerFactory* factory) override {
    // Ties the tracker to the pair of layout widget and test tool, so choosing that tool is what
    // sends a press in the layout to TestTracker.
    factory->InstallTracker(kLayoutWidgetBoss, kTestToolBoss, kTestTrackerBoss);
  }
};
CREATE_PMINTERFACE(TestTrackerRegister, 0x7A010A)

class TestTrackerProvider : public TestStartupProvider {
 public:
  using TestStartupProvider::TestStartupProvider;
  // Inherits the forwarding to the boss and changes the service ID, so the host finds this boss as
  // a tracker register and not as a start-up service.
  ServiceID GetServiceID() const override { return kTrackerRegisterService; }
};
CREATE_PMINTERFACE(TestTrackerProvider, 0x7A010B)

std::string At(const PMPoint& p) {
  // The casts cut off the fraction and do not round: 109.9 would be logged as 109. Log lines
  // therefore compare without floating-point tails.
  return std::to_string(static_cast<int>(p.X().GetValue())) + "," + std::to_string(static_cast<int>(p.Y().GetValue()));
}

class TestTracker : public CTracker {
 public:
  using CTracker::CTracker;
  bool16 BeginTracking(IEvent* event) override {
    // The event gives a global point. It is turned into pasteboard coordinates first, so the
    // logged numbers are those the test pressed at, whatever the zoom.
    Log().push_back("begin " + At(GlobalToPasteboard(event->GlobalWhere())));
    return kTrue;
  }
  void ContinueTracking(const PMPoint& where, bool16 moved) override {
    // A call without movement leaves no line, so a point repeated in a drag cannot add a second
    // entry.
    if (moved) Log().push_back("continue " + At(GlobalToPasteboard(where)));
  }
  bool16 EndTracking(IEvent* event) override {
    Log().push_back("end " + At(GlobalToPasteboard(event->GlobalWhere())));
    return kTrue;
  }
};
CREATE_PMINTERFACE(TestTracker, 0x7A010C)

const bool gShellTestBosses = [] {
  // The pairs join an interface ID to the implementation ID given to CREATE_PMINTERFACE above.
  // kTestShellBoss carries the interceptor as well as a start-up service, so one boss serves both
  // groups of tests. The entries for the abstract, layout and text selection bosses hang the test
  // suites on bosses that the host itself uses. The bool is there to make the lambda run during
  // static initialisation.
  ComponentRegistry::RegisterBossTable(
      "ShellTest",
      {
          {kTestShellBoss,
           "kTestShellBoss",
           {{IID_IK2SERVICEPROVIDER, ImplementationID(0x7A0102)},
            {PMIID(IStartupShutdownService::kDefaultIID), ImplementationID(0x7A0103)},
            {PMIID(ICommandInterceptor::kDefaultIID), ImplementationID(0x7A0101)}}},
          {kTestSecondStartupBoss,
           "kTestSecondStartupBoss",
           {{IID_IK2SERVICEPROVIDER, ImplementationID(0x7A0102)},
            {PMIID(IStartupShutdownService::kDefaultIID), ImplementationID(0x7A0103)}}},
          {kAbstractSelectionBoss,
           "kAbstractSelectionBoss",
           {{IID_ITESTLAYOUTSUITE, ImplementationID(0x7A0104)}, {IID_ITESTTEXTSUITE, ImplementationID(0x7A0105)}}},
          {kLayoutSelectionBoss, "kLayoutSelectionBoss", {{IID_ITESTLAYOUTSUITE, ImplementationID(0x7A0106)}}},
          {kTextSelectionBoss, "kTextSelectionBoss", {{IID_ITESTTEXTSUITE, ImplementationID(0x7A0107)}}},
          {kTestAdornmentBoss, "kTestAdornmentBoss", {{PMIID(IAdornmentShape::kDefaultIID), ImplementationID(0x7A0108)}}},
          {kTestToolBoss, "kTestToolBoss", {{PMIID(ITool::kDefaultIID), ImplementationID(0x7A0109)}}},
          {kTestTrackerBoss, "kTestTrackerBoss", {{PMIID(ITracker::kDefaultIID), ImplementationID(0x7A010C)}}},
      });
  return true;
}();

// A layout of two Letter pages: a text frame and an empty frame on the
// first, one frame on the second.
class ShellTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    // Both are globals that outlive a test, so what an earlier one left is removed before the new
    // document is built.
    Log().clear();
    gAnswer = InterceptAnswer();
    docs_ = QueryDocumentList();
    doc_ = docs_->NewDoc("Shell.indd");
    db_ = doc_.GetDataBase();
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
    // A new document starts with one page, so this one becomes the second, at index 1.
    pages->InsertPage(1, IPageList::kLetterWidth, IPageList::kLetterHeight);
    page1_ = UIDRef(db_, pages->GetNthPageUID(0));
    page2_ = UIDRef(db_, pages->GetNthPageUID(1));
    // PlaceStory returns the story's UID and gives the frame's UID through its last argument, so
    // story_ and text_ name different objects. The text has 11 characters, a number the range
    // checks below rely on.
    story_ = UIDRef(db_, HostLayout::PlaceStory(page1_, PMRect(72, 72, 300, 200), PMString("Hello world"),
                                               URI("file:///tmp/hello.icml"), &text_));
    empty_ = HostLayout::CreateFrame(page1_, PMRect(72, 300, 200, 400));
    other_ = HostLayout::CreateFrame(page2_, PMRect(100, 100, 200, 200));
    HostShell::InstallFileMenu();
  }
  void TearDown() override {
    if (InterfacePtr<ICommandProcessor> processor = Processor()) {
      InterfacePtr<ICommandInterceptor> mine(CreateObject2<ICommandInterceptor>(kTestShellBoss));
      // An interceptor left installed would go on answering in later tests. The loop ends when
      // none is left or when the processor does not report success, so one that will not come off
      // cannot keep it running.
      while (processor->CountInterceptors() > 0 && processor->DeinstallInterceptor(mine.get()) == kSuccess) {
      }
    }
  }
  static InterfacePtr<ICommandProcessor> Processor() {
    return InterfacePtr<ICommandProcessor>(GetExecutionContextSession(), PMIID(ICommandProcessor::kDefaultIID));
  }
  PMPoint Middle(UID item) {
    // Pasteboard coordinates are what PressDragRelease expects. The first page starts at the
    // pasteboard's origin, so the text frame at (72, 72, 300, 200) has its middle at (186, 136).
    const PMRect b = HostLayoutView::GetPasteboardBounds(UIDRef(db_, item));
    return PMPoint((b.Left() + b.Right()) / 2, (b.Top() + b.Bottom()) / 2);
  }

  InterfacePtr<IDocumentList> docs_;
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  UIDRef page1_, page2_, story_;
  // Bare UIDs, which have a meaning in db_ alone; tests pair them with it in a UIDRef before use.
  // The pages and the story already carry their database.
  UID text_ = kInvalidUID, empty_ = kInvalidUID, other_ = kInvalidUID;
};

// --- the interceptor ---

TEST_F(ShellTest, AnInterceptedCommandIsPassedOnHandledOrRefusedByTheInterceptionResult) {
  InterfacePtr<ICommandInterceptor> interceptor(CreateObject2<ICommandInterceptor>(kTestShellBoss));
  // Installing calls InstallSelf at once, which accounts for the first log line.
  Processor()->InstallInterceptor(interceptor.get());
  EXPECT_EQ(Log(), std::vector<std::string>{"installed"});
  struct Case {
    const char* name;
    ICommandInterceptor::InterceptResult result;
    ErrorCode error;
    ErrorCode expected;
    bool deleted;  // the host's command ran
    bool throws;
  } const cases[] = {
      {"passed on", ICommandInterceptor::kCmdNotHandled, kSuccess, kSuccess, true, false},
      {"handled", ICommandInterceptor::kCmdHandled, kSuccess, kSuccess, false, false},
      {"refused", ICommandInterceptor::kCmdHandled, kFailure, kFailure, false, false},
      // A failing interceptor does not keep the host's command from running.
      {"thrown", ICommandInterceptor::kCmdHandled, kSuccess, kSuccess, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new frame for each case, because a case in which the host's command ran has deleted its
    // own.
    const UID frame = HostLayout::CreateFrame(page2_, PMRect(0, 0, 10, 10));
    gAnswer = {kDeletePageItemCmdBoss, c.result, c.error, c.throws};
    // Cleared after the frame is made, so the comparison below covers the deletion alone.
    Log().clear();
    EXPECT_EQ(HostCommands::DeletePageItems(UIDList(UIDRef(db_, frame))), c.expected);
    EXPECT_EQ(db_->IsValidUID(frame), !c.deleted);
    // One line in each of the four cases: the interceptor is asked a single time, even when it
    // throws and the host carries on.
    EXPECT_EQ(Log(), std::vector<std::string>{"process 0xF02"});
  }
  // Scheduled: the interceptor sees the quit when it is queued and again
  // when it comes to run; a handled close keeps the document open.
  gAnswer = {kCloseDocCmdBoss, ICommandInterceptor::kCmdHandled, kFailure};
  Log().clear();
  EXPECT_EQ(HostCommands::CloseDocument(doc_), kFailure);
  EXPECT_EQ(OpenDocs(), 1);
  EXPECT_EQ(HostCommands::Quit(), kSuccess);
  CmdUtils::ProcessScheduledCmds();
  // The first line is the direct close above. Quit reports success for having queued its command;
  // what comes of it is known after ProcessScheduledCmds. The quit 0x12E is seen when scheduled
  // and again when run, its own close of the document 0x16444 is refused, and 0x12F follows as the
  // notice that the quit is off.
  EXPECT_EQ(Log(), (std::vector<std::string>{"process 0x16444", "schedule 0x12E", "dynamic 0x12E", "process 0x16444",
                                             "process 0x12F"}))
      << "the quit tried the close, which was refused, and told the interceptors the quit is off";
  EXPECT_FALSE(HostCommands::HasQuit()) << "a refused close stops the quit";
  EXPECT_EQ(OpenDocs(), 1);

  EXPECT_EQ(Processor()->DeinstallInterceptor(interceptor.get()), kSuccess);
  EXPECT_EQ(Log().back(), "removed");
  Log().clear();
  // gAnswer still holds the refusal, so the success of the same close shows that the interceptor
  // is really out of the road.
  EXPECT_EQ(HostCommands::CloseDocument(doc_), kSuccess);
  EXPECT_TRUE(Log().empty()) << "a removed interceptor is not asked";
  EXPECT_EQ(OpenDocs(), 0);
}

// A person's edits of a story are commands like any other: an interceptor is
// asked about the insert and the delete alike, and one refusing the delete
// keeps the text and the caret where they were.
TEST_F(ShellTest, AnInterceptorSeesTypingAndDeletingInAStoryAndMayRefuseADelete) {
  InterfacePtr<ICommandInterceptor> interceptor(CreateObject2<ICommandInterceptor>(kTestShellBoss));
  Processor()->InstallInterceptor(interceptor.get());
  // A range with equal ends is a caret, here right after "Hello". Typing "!" moves it to 6 and the
  // backward delete brings it back to 5, so text and caret are as they were before the refusals
  // are tried.
  HostSelection::SelectText(story_, RangeData(5, 5));
  Log().clear();
  ASSERT_EQ(HostTextEditing::TypeText(PMString::Verbatim("!")), kSuccess);
  ASSERT_EQ(HostTextEditing::DeleteBackward(), kSuccess);
  char insert[32], remove[32];
  // The expected lines are built from the boss constants in the same format as Answer uses, so no
  // class number is repeated here.
  std::snprintf(insert, sizeof insert, "process 0x%X", static_cast<unsigned>(kInsertTextCmdBoss.Get()));
  std::snprintf(remove, sizeof remove, "process 0x%X", static_cast<unsigned>(kDeleteTextCmdBoss.Get()));
  EXPECT_EQ(Log(), (std::vector<std::string>{insert, remove}));
  EXPECT_EQ(InstantiateInterface<IStoryText>(story_)->GetText().GetUTF8String(), "Hello world");

  gAnswer = {kDeleteTextCmdBoss, ICommandInterceptor::kCmdHandled, kFailure};
  // Deleting backward and forward make commands of the same class, so one prepared answer refuses
  // both.
  EXPECT_EQ(HostTextEditing::DeleteBackward(), kFailure);
  EXPECT_EQ(HostTextEditing::DeleteForward(), kFailure);
  EXPECT_EQ(InstantiateInterface<IStoryText>(story_)->GetText().GetUTF8String(), "Hello world");
  EXPECT_TRUE(HostSelection::GetTextRange() == RangeData(5, 5));
  // Taken over without an error: the text is the interceptor's business, and
  // the caret stays with the text it did not see change.
  gAnswer = {kDeleteTextCmdBoss, ICommandInterceptor::kCmdHandled, kSuccess};
  EXPECT_EQ(HostTextEditing::DeleteBackward(), kSuccess);
  EXPECT_TRUE(HostSelection::GetTextRange() == RangeData(5, 5));
}

// --- start-up, shutdown and the quit road ---

TEST_F(ShellTest, StartupRunsOnceInOrderAndShutdownAfterTheLastDocumentClosedOnTheQuitRoad) {
  docs_->NewDoc("Second.indd");
  HostStartup::Startup();
  // The second call adds no lines: the services have already run. Both lines report two documents,
  // the one from SetUp and Second.indd.
  HostStartup::Startup();
  EXPECT_EQ(Log(), (std::vector<std::string>{"startup 1 docs 2", "startup 2 docs 2"}));
  Log().clear();
  bool quitHandled = false;
  // The handler captures a local variable by reference, so it is taken off again below, before
  // that variable goes out of scope.
  HostCommands::SetQuitHandler([&] { quitHandled = true; });
  // The documents hold edits: the person lets them go at the quit's questions.
  HostAlerts::SetDefaultAnswer({HostShell::kSaveChangesDontSave, {}});
  ASSERT_TRUE(HostUIUser::Quit());
  EXPECT_TRUE(Log().empty()) << "the quit is scheduled, not done at once";
  // Runs the scheduled quit. The 5000 limits the wait, so a quit that does not come fails the test
  // instead of hanging it.
  EXPECT_TRUE(HostMainLoop::RunUntil([] { return HostCommands::HasQuit() != kFalse; }, 5000));
  HostCommands::SetQuitHandler(nullptr);
  EXPECT_TRUE(quitHandled);
  // The services are shut down in the order they were started, not the reverse, and both find no
  // document open.
  EXPECT_EQ(Log(), (std::vector<std::string>{"shutdown 1 docs 0", "shutdown 2 docs 0"}));
  HostStartup::Shutdown();
  EXPECT_EQ(Log().size(), 2u) << "shutdown runs once";
  // Drops the prepared "don't save" answer, so later tests do not inherit it.
  HostAlerts::ClearPolicy();
}

// --- the selection ---

TEST_F(ShellTest, ClicksAndShiftClicksSelectFramesAndTheSelectionReadsBack) {
  struct Step {
    const char* what;
    UID item;  // kInvalidUID: a click on the empty page
    bool shift;
    std::vector<UID> expected;
  };
  // A step starts from the selection the one before it left, so the order of the rows is part of
  // the test. The expected UIDs are in order too: a shift-click appends a frame, and a second one
  // on the same frame takes it out.
  const std::vector<Step> steps = {
      {"click the text frame", text_, false, {text_}},
      {"shift-click the empty frame", empty_, true, {text_, empty_}},
      {"shift-click the text frame again", text_, true, {empty_}},
      {"click the text frame", text_, false, {text_}},
      {"click the empty page", kInvalidUID, false, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    // A press and release at one point without moves is a click. (500, 700) is on the first page
    // but outside both of its frames.
    if (s.item == kInvalidUID) ASSERT_TRUE(HostUIUser::PressDragRelease(PMPoint(500, 700), {}, PMPoint(500, 700)));
    else ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db_, s.item), s.shift));
    const UIDList selected = HostSelection::GetSelectedItems();
    std::vector<UID> got;
    for (int32 i = 0; i < selected.Length(); ++i) got.push_back(selected[i]);
    EXPECT_EQ(got, s.expected);
  }
  // A drag of a selected frame moves it by the drag's distance.
  const PMPoint from = Middle(text_);
  // The steps above ended with an empty selection, so the press has to pick the frame as well.
  // From (186, 136) the drag goes by (191, 136) to (206, 146). The total of 20 and 10 counts, not
  // the sum of the moves, and takes (72, 72, 300, 200) to (92, 82, 320, 210).
  ASSERT_TRUE(HostUIUser::PressDragRelease(from, {PMPoint(from.X() + 5, from.Y())}, PMPoint(from.X() + 20, from.Y() + 10)));
  InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(UIDRef(db_, text_));
  EXPECT_EQ(geometry->GetStrokeBoundingBox(), PMRect(92, 82, 320, 210));
}

class SelectionRecorder : public ActiveSelectionObserver {
 public:
  // The one handler overridden here. The suites test still expects kText in this list for text
  // selected after frames, so a new active selection reaches this handler too when
  // HandleActiveSelectionChanged is left as inherited.
  void HandleSelectionChanged(HostSelection::Kind kind) override { kinds.push_back(kind); }
  std::vector<HostSelection::Kind> kinds;
};

// Observers tell a change inside the active selection (frames of the front
// document picked) from the active selection itself changing (another front
// document, or text selected after frames).
class SelectionScopeRecorder : public ActiveSelectionObserver {
 public:
  // With both handlers overridden a change is heard by one of them and not by both, which is why
  // the tests expect a single word per change.
  void HandleSelectionChanged(HostSelection::Kind) override { heard.push_back("inside"); }
  void HandleActiveSelectionChanged(HostSelection::Kind) override { heard.push_back("active"); }
  std::vector<std::string> heard;
};

TEST_F(ShellTest, AChangeInsideTheSelectionIsToldApartFromANewActiveSelection) {
  HostUIUser::ClickItem(UIDRef(db_, text_));  // the context the test starts from
  SelectionScopeRecorder recorder;
  recorder.AttachToSelection();
  // The shift-click adds a frame and the next one takes the other out. Both leave a frame
  // selection in the same document, so neither counts as a new active selection.
  HostUIUser::ClickItem(UIDRef(db_, empty_), kTrue);
  HostUIUser::ClickItem(UIDRef(db_, text_), kTrue);
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"inside", "inside"}));

  recorder.heard.clear();
  ASSERT_TRUE(HostUIUser::SelectText(story_, 0, 5));
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"active"})) << "text after frames";

  recorder.heard.clear();
  // A new document comes to the front by itself, so one change is heard before SetFrontDoc is
  // called.
  const UIDRef second = docs_->NewDoc("Second selection.indd");
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"active"})) << "another front document";
  recorder.heard.clear();
  docs_->SetFrontDoc(second);
  EXPECT_TRUE(recorder.heard.empty()) << "the same front document again: nothing changed";
  docs_->SetFrontDoc(doc_);
  EXPECT_EQ(recorder.heard, (std::vector<std::string>{"active"}));
  recorder.DetachFromSelection();
}

TEST_F(ShellTest, SuitesFollowTheKindOfSelectionAndObserversHearEachChange) {
  SelectionRecorder recorder;
  recorder.AttachToSelection();
  // Three outcomes stay apart: -2 when there is no suite for the kind of selection, -1 when a
  // suite found nothing to count on, and 0 or more for a real count.
  auto count = [](PMIID iid) {
    InterfacePtr<ISelectionUtils> utils(UtilsBoss::Query<ISelectionUtils>());
    InterfacePtr<ITestSuite> suite(static_cast<ITestSuite*>(utils->QuerySuite(iid)));
    return suite ? suite->CountSelected() : -2;  // -2: no suite for this selection
  };
  EXPECT_EQ(count(IID_ITESTLAYOUTSUITE), 0) << "an empty layout selection still has the layout suite";
  EXPECT_EQ(count(IID_ITESTTEXTSUITE), -2);
  HostUIUser::ClickItem(UIDRef(db_, text_));
  HostUIUser::ClickItem(UIDRef(db_, empty_), kTrue);
  EXPECT_EQ(count(IID_ITESTLAYOUTSUITE), 2);
  ASSERT_TRUE(HostUIUser::SelectText(story_, 6, 11));
  // The range 6 to 11 covers "world", hence 5. The abstract suite passes the question to the suite
  // on the text selection boss.
  EXPECT_EQ(count(IID_ITESTTEXTSUITE), 5);
  EXPECT_EQ(count(IID_ITESTLAYOUTSUITE), -2) << "no layout suite while text is selected";
  EXPECT_EQ(HostSelection::GetSelectedItems().Length(), 0);
  // Two clicks and one text selection make three entries, so asking for the suites in between did
  // not notify anyone.
  EXPECT_EQ(recorder.kinds, (std::vector<HostSelection::Kind>{HostSelection::Kind::kLayout,
                                                               HostSelection::Kind::kLayout,
                                                               HostSelection::Kind::kText}));
  // A click with the text tool puts the caret at the end of the story.
  HostUIUser::ChooseTool(kPointerToolBoss);
  // Selects the frame first, so the caret checked below must come from the text tool's click and
  // not from the earlier text selection.
  HostUIUser::ClickItem(UIDRef(db_, text_));
  HostUIUser::ChooseTool(kTextToolBoss);
  HostUIUser::ClickItem(UIDRef(db_, text_));
  EXPECT_EQ(HostSelection::GetTextStory(), story_);
  EXPECT_TRUE(HostSelection::GetTextRange() == RangeData(11, 11));
  // Inserting at a selected range puts the text after it.
  HostSelection::SelectText(story_, RangeData(0, 5));
  InterfacePtr<ITextModelCmds> cmds = InstantiateInterface<ITextModelCmds>(story_);
  // The selected range runs from 0 to 5, so its End is 5 and the comma lands between "Hello" and
  // the blank.
  InterfacePtr<ICommand> insert(cmds->InsertCmd(HostSelection::GetTextRange().End(),
                                                std::make_shared<WideString>(PMString(","))));
  EXPECT_EQ(CmdUtils::ProcessCommand(insert.get()), kSuccess);
  EXPECT_EQ(InstantiateInterface<IStoryText>(story_)->GetText().GetUTF8String(), "Hello, world");
  // The story has 12 characters by now. The command for position 100 can still be created; the
  // failure comes when it is processed.
  InterfacePtr<ICommand> past(cmds->InsertCmd(100, std::make_shared<WideString>(PMString("x"))));
  EXPECT_EQ(CmdUtils::ProcessCommand(past.get()), kFailure) << "past the end";
  // Deleted items leave the selection.
  HostUIUser::ChooseTool(kPointerToolBoss);
  HostUIUser::ClickItem(UIDRef(db_, empty_));
  EXPECT_EQ(HostCommands::DeletePageItems(UIDList(UIDRef(db_, empty_))), kSuccess);
  EXPECT_EQ(HostSelection::GetSelectedItems().Length(), 0);
}

// --- adornments ---

// Records filled rectangles on the pasteboard (following translations).
class RecordingPort : public IGraphicsPort {
 public:
  // Saves the offset alone, so the colour stays as last set across a restore. Saves and restores
  // have to be paired, as grestore reads the top of the stack without checking that there is one.
  void gsave() override { stack_.push_back(offset_); }
  void grestore() override {
    offset_ = stack_.back();
    stack_.pop_back();
  }
  // Offsets add up, so nested translations of page and frame end in pasteboard coordinates.
  // Scaling is ignored, and rectangles are recorded at the size they were given.
  void translate(PMReal dx, PMReal dy) override { offset_ = PMPoint(offset_.X() + dx, offset_.Y() + dy); }
  void scale(PMReal, PMReal) override {}
  // Remembers whether the current colour is the test adornment's; fillrect drops what is filled in
  // another one.
  void setrgbcolor(PMReal r, PMReal g, PMReal b) override { red_ = r == 1.0 && g == 0.0 && b == 0.0; }
  void setopacity(PMReal) override {}
  void fillrect(const PMRect& r) override {
    if (red_)
      red.push_back(PMRect(r.Left() + offset_.X(), r.Top() + offset_.Y(), r.Right() + offset_.X(), r.Bottom() + offset_.Y()));
  }
  void strokerect(const PMRect&, PMReal) override { ++strokes; }
  void drawtext(const PMRect&, const PMString&, PMReal) override {}
  bool16 drawimagefile(const std::string&, const PMRect&) override { return kFalse; }
  std::vector<PMRect> red;
  int strokes = 0;  // pages' and frames' edges

 private:
  PMPoint offset_{0.0, 0.0};
  std::vector<PMPoint> stack_;
  bool red_ = false;
};

TEST_F(ShellTest, AnAdornmentIsDrawnAtItsOffsetOnlyWhereItIsAddedAndNotPrintedUnlessItSaysSo) {
  InterfacePtr<IAdornmentList> list = InstantiateInterface<IAdornmentList>(UIDRef(db_, other_));
  ASSERT_TRUE(list);
  list->AddAdornment(kTestAdornmentBoss, 1);
  // The last number differs from the first call's, yet the count stays 1: a second add of the same
  // adornment class makes no second entry.
  list->AddAdornment(kTestAdornmentBoss, 2);
  EXPECT_EQ(list->GetCount(), 1) << "added once";
  EXPECT_TRUE(list->HasAdornment(kTestAdornmentBoss, IAdornmentShape::kAfterShape));
  EXPECT_FALSE(list->HasAdornment(kTestAdornmentBoss, IAdornmentShape::kBeforeShape));
  // Without the printing flag the square is drawn even though WillPrint says no. With the flag
  // WillPrint decides, which the last two cases show.
  struct Case {
    int32 flags;
    bool prints;
    size_t drawn;
  } const cases[] = {{0, false, 1}, {IAdornmentShape::kPrinting, false, 0}, {IAdornmentShape::kPrinting, true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    gAdornmentPrints = c.prints;
    RecordingPort port;
    HostLayoutView::Draw(doc_, &port, c.flags);
    ASSERT_EQ(port.red.size(), c.drawn);
    // The second page lies at 792 + 36 on the pasteboard.
    if (c.drawn) {
      // The frame's top at 100 less 11 is 89 on its page, and the page starts at 828, so the
      // square lies between 917 and 927. Its left edge is 100 + 40.
      EXPECT_EQ(port.red[0], PMRect(140, 828 + 89, 150, 828 + 99));
    }
  }
  // SetUp does not touch this global, so the test puts it back itself.
  gAdornmentPrints = kFalse;
}

// View > Hide Frame Edges: the document's three frames are drawn without
// their edges, and its views redraw; another document keeps its own.
TEST_F(ShellTest, HiddenFrameEdgesAreNotDrawnAndOnlyInTheirDocument) {
  // Counts the strokerect calls of one whole draw. Page and frame edges come in one number, so the
  // test compares differences.
  const auto strokes = [](const UIDRef& doc) {
    RecordingPort port;
    HostLayoutView::Draw(doc, &port, 0);
    return port.strokes;
  };
  const UIDRef other = docs_->NewDoc("Other.indd");
  const int shown = strokes(doc_);
  const int otherShown = strokes(other);
  EXPECT_TRUE(HostLayoutView::AreFrameEdgesShown(doc_)) << "shown until hidden";
  // Taken right before hiding, because it is the growth of the count that proves a redraw was
  // asked for, not its value.
  const int32 before = HostLayoutView::CountInvalidations(doc_);
  HostLayoutView::ShowFrameEdges(UIDRef(db_, text_), kFalse);  // any object of the document
  EXPECT_FALSE(HostLayoutView::AreFrameEdgesShown(doc_));
  EXPECT_GT(HostLayoutView::CountInvalidations(doc_), before);
  // The three are the text frame, the empty frame and the one on the second page.
  EXPECT_EQ(strokes(doc_), shown - 3) << "the pages' edges stay";
  EXPECT_EQ(strokes(other), otherShown);
  HostLayoutView::ShowFrameEdges(doc_, kTrue);
  EXPECT_EQ(strokes(doc_), shown);
  docs_->CloseDoc(other);

  // A person turns them off and on with View > Frame Edges, checked while
  // they show.
  InterfacePtr<IActionManager> actions(QuerySessionInterface<IActionManager>());
  ASSERT_TRUE(actions);
  // The menu item acts on the front document, so doc_ is brought there before its state is read.
  ASSERT_EQ(docs_->SetFrontDoc(doc_), kSuccess);
  // The state is a set of bits. The mask picks out the one for the check mark, so other bits do
  // not disturb the comparison.
  EXPECT_EQ(actions->UpdateActionState(kHostFrameEdgesActionID) & IActionStateList::kSelectedAction,
            IActionStateList::kSelectedAction);
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:View:Frame Edges")));
  EXPECT_FALSE(HostLayoutView::AreFrameEdgesShown(doc_));
  EXPECT_EQ(actions->UpdateActionState(kHostFrameEdgesActionID) & IActionStateList::kSelectedAction, 0);
  ASSERT_TRUE(HostUIUser::ChooseMenuItem(PMString("Main:View:Frame Edges")));
  EXPECT_TRUE(HostLayoutView::AreFrameEdgesShown(doc_));
}

// --- copies: the duplicate command and the clipboard ---

std::string Describe(const UIDRef& item) {
  // Puts page, position, text, links and fill into one string, so a copy is compared with its
  // original in one step. UIDs are left out, since a copy has its own, and coordinates are cut to
  // whole numbers.
  IDataBase* db = item.GetDataBase();
  InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(item);
  const PMRect b = InstantiateInterface<IGeometry>(item)->GetStrokeBoundingBox();
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(UIDRef(db, db->GetRootUID()));
  std::string text;
  if (pageItem->GetContentUID() != kInvalidUID)
    text = InstantiateInterface<IStoryText>(UIDRef(db, pageItem->GetContentUID()))->GetText().GetUTF8String();
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
  // A link can hang on the frame itself or on the story inside it, so both are counted. For a
  // frame without content the second lookup is made with kInvalidUID and adds nothing.
  const int32 feeding = links->GetLinksOfObject(item.GetUID()).Length() +
                        links->GetLinksOfObject(pageItem->GetContentUID()).Length();
  return "page " + std::to_string(pages->GetPageIndex(pageItem->GetPageUID())) + " at " +
         std::to_string(int(b.Left().GetValue())) + "," + std::to_string(int(b.Top().GetValue())) + " text '" + text +
         "' links " + std::to_string(feeding) + " grey " + std::to_string(pageItem->GetFillGrey());
}

// Records the texts drawn and the image files asked for.
class TextRecordingPort : public RecordingPort {
 public:
  void drawtext(const PMRect& rect, const PMString& text, PMReal) override { texts.push_back({rect, text.GetUTF8String()}); }
  bool16 drawimagefile(const std::string& path, const PMRect&) override {
    // Keeps the file name without its folder, so a test can compare it with the name it wrote. The
    // kFalse reports that no image was drawn.
    images.push_back(std::filesystem::path(path).filename().string());
    return kFalse;
  }
  std::vector<std::pair<PMRect, std::string>> texts;
  std::vector<std::string> images;
};

// A frame fed by a placed text file (whatever the case of its extension), an
// RTF file or a story file shows the file's text, set inside the frame; an image file is drawn as an image. A text longer
// than a frame can show is cut short before a character it would split,
// and a file written anew shows its new text.
TEST_F(ShellTest, AFrameFedByAPlacedTextOrStoryFileShowsItsText) {
  // 256 KiB of text whose last character would be cut in two there.
  std::string longText(256 * 1024 - 1, 'a');
  // 256 * 1024 is 262144 bytes and the run of "a" takes 262143, which leaves one. The next
  // character needs two bytes, so the text has to end before it, after the last "a".
  longText += "\xC3\xA9 and more";
  const struct {
    const char* name;
    std::string bytes;
    std::string text;   // drawn in the frame; "" for none
    bool image;
  } cases[] = {
      {"harbour story.txt", "The mayor opened the harbour.", "The mayor opened the harbour.", false},
      // An extension in capitals, as a camera or an old system names files.
      {"QUAY NOTE.TXT", "Gulls over the quay at dusk.", "Gulls over the quay at dusk.", false},
      {"ferry times.icml",
       "<?xml version=\"1.0\"?><Document><Story><Content>Ferries leave hourly.</Content></Story></Document>",
       "Ferries leave hourly.", false},
      {"long story.txt", longText, std::string(256 * 1024 - 1, 'a'), false},
      // A job placed before it has a file: its stand-in, an RTF file of its
      // ID and name, shows them (not an empty frame). Its tables and hidden
      // groups show nothing; escapes show the characters they stand for.
      {"9001.rtf",
       "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}{\\*\\generator Writer;}\\f0\\fs24 9001\\line "
       "Harbour Caf\\u233? \\{1\\} \\'e0 la carte\\par}\n",
       "9001\nHarbour Caf\xC3\xA9 {1} \xC3\xA0 la carte", false},
      {"quay.png", "not really an image", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = (documents_ / c.name).string();
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the file is placed.
    std::ofstream(path, std::ios::binary) << c.bytes;
    const UIDRef doc = docs_->NewDoc("Placed.indd");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    HostLayout::PlaceFile(page, PMRect(72, 72, 300, 200), URI::FromFile(IDFile(path)));
    TextRecordingPort port;
    HostLayoutView::Draw(doc, &port, 0);
    if (c.text.empty()) {
      EXPECT_TRUE(port.texts.empty());
    } else {
      ASSERT_EQ(port.texts.size(), 1u);
      EXPECT_EQ(port.texts[0].second, c.text);
      // The text rectangle is inset by 3 points on each side: 72 becomes 75, 300 becomes 297 and
      // 200 becomes 197.
      EXPECT_EQ(port.texts[0].first, PMRect(75, 75, 297, 197)) << "inside the frame";
    }
    // An image file is asked for by its name and gives no text, while a text file asks for no
    // image. Both lists are checked in every case.
    EXPECT_EQ(port.images, c.image ? std::vector<std::string>{c.name} : std::vector<std::string>{});
    docs_->CloseDoc(doc);
  }

  // The file written anew, one character longer: the frame shows the new text.
  const std::string path = (documents_ / "harbour story.txt").string();
  // The same path as the first case, so a text remembered by path alone would show the old words
  // here.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "The mayor closed the harbour at noon.";
  const UIDRef doc = docs_->NewDoc("Again.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  HostLayout::PlaceFile(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 100, 100),
                        URI::FromFile(IDFile(path)));
  TextRecordingPort port;
  HostLayoutView::Draw(doc, &port, 0);
  ASSERT_EQ(port.texts.size(), 1u);
  EXPECT_EQ(port.texts[0].second, "The mayor closed the harbour at noon.");
  docs_->CloseDoc(doc);
}

TEST_F(ShellTest, TheDuplicateCommandCopiesInPlaceAndTheClipboardPastesIntoAnotherDocument) {
  // Fill and label are set before copying, to be found again on the copies. A frame left alone has
  // a fill of 128, as the pasted text frame shows.
  InstantiateInterface<IPageItem>(UIDRef(db_, other_))->SetFillGrey(40);
  InstantiateInterface<IScriptLabel>(UIDRef(db_, other_))->SetTag(PMString("job"), PMString("J1"));
  // The order is relied on below: index 0 is the frame without text and index 1 the one with the
  // story, and copies are matched to originals by index.
  const UIDList items = [&] {
    UIDList l(db_);
    l.Append(other_);
    l.Append(text_);
    return l;
  }();
  InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(kDuplicateCmdBoss));
  InterfacePtr<ICopyCmdData> data(duplicate.get(), PMIID(ICopyCmdData::kDefaultIID));
  data->Set(duplicate.get(), items, doc_, PMPoint(0.0, 0.0), nullptr);
  ASSERT_EQ(CmdUtils::ProcessCommand(duplicate.get()), kSuccess);
  // Read after the command has run, when its item list holds the copies and not the originals.
  const UIDList copies = *duplicate->GetItemList();
  ASSERT_EQ(copies.Length(), 2);
  for (int32 i = 0; i < 2; ++i) {
    EXPECT_NE(copies[i], items[i]);
    EXPECT_EQ(Describe(copies.GetRef(i)), Describe(items.GetRef(i))) << "a copy lies over its original";
  }
  InterfacePtr<IPageItem> textCopy = InstantiateInterface<IPageItem>(copies.GetRef(1));
  EXPECT_NE(textCopy->GetContentUID(), story_.GetUID()) << "the copy has a story of its own";
  EXPECT_EQ(InstantiateInterface<IScriptLabel>(copies.GetRef(0))->GetTag(PMString("job")).GetUTF8String(), "J1");

  // Copy the two originals, paste them into a new document.
  EXPECT_FALSE(HostUIUser::Paste()) << "nothing to paste yet";
  HostSelection::Select(items);
  ASSERT_TRUE(HostUIUser::Copy());
  // Tells a copy taken at Copy from a reference to the live story: the paste below must still read
  // "Hello world".
  InstantiateInterface<IStoryText>(story_)->SetText(PMString("changed after the copy"));
  const UIDRef second = docs_->NewDoc("Pasted.indd");  // one page: both go on it
  ASSERT_TRUE(HostUIUser::Paste());
  const UIDList pasted = HostSelection::GetSelectedItems();
  ASSERT_EQ(pasted.Length(), 2);
  EXPECT_EQ(pasted.GetDataBase(), second.GetDataBase());
  // The original was on the second page. With one page in the new document the copy goes to page 0
  // and keeps its position within the page, its fill and its lack of text.
  EXPECT_EQ(Describe(pasted.GetRef(0)), "page 0 at 100,100 text '' links 0 grey 40");
  EXPECT_EQ(Describe(pasted.GetRef(1)), "page 0 at 72,72 text 'Hello world' links 1 grey 128");
  ASSERT_TRUE(HostUIUser::Paste()) << "the clipboard keeps its copies";
  EXPECT_EQ(HostSelection::GetSelectedItems().Length(), 2);
}

// --- the host's action components, created for one call ---

TEST_F(ShellTest, HostActionComponentsCheckOutTheSelectedStoryThroughItsCommandAndExportWithTheMappedStyle) {
  InterfacePtr<ICommandInterceptor> interceptor(CreateObject2<ICommandInterceptor>(kTestShellBoss));
  Processor()->InstallInterceptor(interceptor.get());
  // The action is given no story. It takes the one of the selected frame, so the click has to come
  // first.
  HostUIUser::ClickItem(UIDRef(db_, text_));
  Log().clear();
  {
    // The component lives for this one call and goes at the closing brace. The log and the
    // recorded calls are read after that, so what it did has to outlast it.
    InterfacePtr<IActionComponent> incopy(
        CreateObject2<IActionComponent>(kHostInCopyActionComponentBoss, IID_IACTIONCOMPONENT));
    ASSERT_TRUE(incopy);
    incopy->DoAction(nullptr, kHostInCopyCheckOutActionID, PMPoint(), nullptr);
  }
  EXPECT_EQ(Log(), std::vector<std::string>{"process 0x18E34"}) << "the interceptor saw the check-out command";
  const auto calls = HostStoryWorkflow::Calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().op, HostStoryWorkflow::Op::kCheckOut);
  EXPECT_EQ(calls.back().stories, std::vector<UID>{story_.GetUID()});

  InterfacePtr<IWorkspace> workspace(GetExecutionContextSession()->QueryWorkspace());
  InterfacePtr<IPDFExportStyleList> styles(workspace.get(), PMIID(IPDFExportStyleList::kDefaultIID));
  ASSERT_TRUE(styles);
  // Index 1 is used below, so that the mapped style can be told from the first in the list.
  ASSERT_GE(styles->GetNumStyles(), 2);
  HostShell::ClearPerformedActions();
  {
    InterfacePtr<IActionComponent> pdf(
        CreateObject2<IActionComponent>(kHostPDFStyleActionComponentBoss, IID_IACTIONCOMPONENT));
    InterfacePtr<IActionToStyleMap> map(pdf.get(), PMIID(IActionToStyleMap::kDefaultIID));
    ASSERT_TRUE(map);
    // Has to come before DoAction: the action ID says nothing about a style by itself, and this
    // map on the component's own boss is what joins the two.
    map->SetStyle(0x2505, styles->GetNthStyleUID(1));
    pdf->DoAction(nullptr, 0x2505, PMPoint(), nullptr);
  }
  const auto performed = HostShell::GetPerformedActions();
  ASSERT_EQ(performed.size(), 1u);
  EXPECT_EQ(performed[0].component, kHostPDFStyleActionComponentBoss);
  EXPECT_EQ(performed[0].style, styles->GetNthStyleUID(1));
  EXPECT_EQ(performed[0].document.GetUTF8String(), "Shell.indd");
}

// --- the Links panel ---

TEST_F(ShellTest, TheLinksPanelListsTheFrontDocumentsLinksAndFollowsTheFrontDocument) {
  HostLinksPanel::Install();
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  IControlView* panel = panels->GetPanelFromWidgetID(kLinksPanelWidgetID);
  ASSERT_NE(panel, nullptr);
  EXPECT_FALSE(panels->IsPanelShown(kLinksPanelWidgetID)) << "registered hidden";
  InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
  IControlView* tree = data->FindWidget(kLinksTreeWidgetID);
  InterfacePtr<ITreeViewHierarchyAdapter> adapter(tree, IID_ITREEVIEWHIERARCHYADAPTER);
  InterfacePtr<ITreeViewWidgetMgr> cells(tree, PMIID(ITreeViewWidgetMgr::kDefaultIID));
  ASSERT_TRUE(adapter && cells);
  // Reads the rows through the tree's adapter, as they are at the time of the call. On the way it
  // checks that GetChildIndex is the reverse of GetNthChild.
  auto rows = [&] {
    std::vector<std::string> shown;
    const NodeID root = adapter->GetRootNode();
    for (int32 i = 0; i < adapter->GetNumChildren(root); ++i) {
      const NodeID row = adapter->GetNthChild(root, i);
      EXPECT_EQ(row.GetNodeType(), kLinksTreeUIDNodeType);
      EXPECT_EQ(adapter->GetChildIndex(root, row), i);
      shown.push_back(cells->GetCellText(row, 0).GetUTF8String());
    }
    return shown;
  };
  UID picture = kInvalidUID;
  HostLayout::PlaceFile(page2_, PMRect(0, 0, 50, 50), URI("file:///tmp/pictures/cover.png"), &picture);
  // The stored state is set by hand, so the row reads "embedded" and the test needs no picture
  // file.
  InstantiateInterface<ILink>(UIDRef(db_, picture))->SetStoredState(ILink::kEmbedded);
  EXPECT_EQ(rows(), (std::vector<std::string>{"hello.icml  (missing)", "cover.png  (embedded)"}))
      << "the story's file is not there";
  const NodeID row = adapter->GetNthChild(adapter->GetRootNode(), 1);
  // Row 1 is the picture by the list just checked. The node carries the UID of the link, which is
  // what PlaceFile gave back, not that of the frame.
  EXPECT_EQ(NodeIDCast<LinksTreeUIDNodeID>(row)->GetUID(), picture);
  // The new document comes to the front, and the same adapter then gives its links, without a new
  // lookup of the panel.
  docs_->NewDoc("Plain.indd");
  EXPECT_TRUE(rows().empty()) << "a new front document without links";
}

// --- the place gun ---

TEST_F(ShellTest, ThePlaceGunTurnsUnloadsItsCurrentFileAndAClickPlacesIt) {
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc_);
  InterfacePtr<IPlaceGunUtils> utils(UtilsBoss::Query<IPlaceGunUtils>());
  ASSERT_TRUE(gun && utils);
  const URI a("file:///tmp/a.png"), b("file:///tmp/b.png"), c("file:///tmp/c.png");
  ASSERT_EQ(gun->LoadPlaceGun(K2Vector<URI>{a, b, c}, 0), kSuccess);
  auto order = [&] {
    std::string names;
    for (int32 i = 0; i < gun->GetItemCount(); ++i) names += gun->GetNthItem(i).GetURI().substr(12, 1);
    return names;
  };
  // Turning forward moves the first file to the end: abc becomes bca. Two turns back give abc and
  // then cab. Unloading takes the file in front, c, and leaves ab.
  utils->AdvancePlaceGun(gun.get(), kTrue);
  EXPECT_EQ(order(), "bca");
  utils->AdvancePlaceGun(gun.get(), kFalse);
  utils->AdvancePlaceGun(gun.get(), kFalse);
  EXPECT_EQ(order(), "cab");
  EXPECT_EQ(utils->UnloadCurrentItem(gun.get(), kFalse), kSuccess);
  EXPECT_EQ(order(), "ab");

  // A click on the second page places "a" there, 200 x 150 points from the
  // point, and selects the new frame; the next click places "b".
  ASSERT_TRUE(HostUIUser::PressDragRelease(PMPoint(50, 828 + 60), {}, PMPoint(50, 828 + 60)));
  EXPECT_EQ(order(), "b");
  const UIDList selected = HostSelection::GetSelectedItems();
  ASSERT_EQ(selected.Length(), 1);
  // The click at 828 + 60 = 888 is the frame's top left corner, 60 points down the second page.
  // Adding 200 and 150 gives the right edge 250 and the bottom 1038.
  EXPECT_EQ(HostLayoutView::GetPasteboardBounds(selected.GetRef(0)), PMRect(50, 888, 250, 1038));
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc_);
  // The link of a placed image is found under the frame's own UID, so no content has to be looked
  // up first.
  const UIDList feeding = links->GetLinksOfObject(selected[0]);
  ASSERT_EQ(feeding.Length(), 1);
  EXPECT_EQ(InstantiateInterface<ILink>(feeding.GetRef(0))->GetResourceURI().GetURI(), a.GetURI());
  ASSERT_TRUE(HostUIUser::PressDragRelease(PMPoint(300, 400), {}, PMPoint(300, 400)));
  EXPECT_FALSE(gun->IsLoaded());
  // Empty, a click selects again.
  ASSERT_TRUE(HostUIUser::ClickItem(UIDRef(db_, text_)));
  EXPECT_EQ(HostSelection::GetSelectedItems()[0], text_);
}

// --- tools and trackers ---

TEST_F(ShellTest, APlugInToolsTrackerHearsThePressTheMovesAndTheReleaseOnThePasteboard) {
  InterfacePtr<IToolBoxUtils> toolbox(UtilsBoss::Query<IToolBoxUtils>());
  const std::vector<ClassID> tools = toolbox->GetTools();
  // No test registers the tool by hand: carrying ITool in the boss table above is what brings its
  // boss into the toolbox.
  ASSERT_NE(std::find(tools.begin(), tools.end(), kTestToolBoss), tools.end());
  // Registered under an owner name of its own, so that these entries can be taken off without the
  // main table. The service boss needs both interfaces: the provider names the service, and the
  // register is what gets called.
  ComponentRegistry::RegisterBossTable(
      "ShellTestTrackers",
      {{kTestShellBoss, "kTestShellBoss",
        {{PMIID(ITrackerRegister::kDefaultIID), ImplementationID(0x7A010A)}}},
       {ClassID(0x7A0006), "kTestTrackerServiceBoss",
        {{IID_IK2SERVICEPROVIDER, ImplementationID(0x7A010B)},
         {PMIID(ITrackerRegister::kDefaultIID), ImplementationID(0x7A010A)}}}});
  ASSERT_TRUE(HostUIUser::ChooseTool(kTestToolBoss));
  InterfacePtr<ITool> active(toolbox->QueryActiveTool());
  EXPECT_EQ(active->GetName().GetUTF8String(), "Test Tool");
  HostLayoutView::SetZoom(doc_, 2.0);  // the tracker is handed view points; it turns them back
  ASSERT_TRUE(HostUIUser::PressDragRelease(PMPoint(100, 100), {PMPoint(110, 105), PMPoint(110, 105), PMPoint(130, 120)},
                                           PMPoint(140, 125)));
  ComponentRegistry::UnregisterOwner("ShellTestTrackers");
  // The drag has three moves, one of them a repeat that leaves no line. The release point is new,
  // so it is heard first as a last "continue" and then as "end".
  EXPECT_EQ(Log(), (std::vector<std::string>{"begin 100,100", "continue 110,105", "continue 130,120", "continue 140,125",
                                             "end 140,125"}));
  EXPECT_EQ(HostSelection::GetSelectedItems().Length(), 0) << "the host's selection tool did not take the press";
}

// --- the idle mouse watcher ---

class CountingWatcher : public CIdleMouseWatcher {
 public:
  using CIdleMouseWatcher::CIdleMouseWatcher;
  // The answer is the delay in milliseconds before the watcher is told of another move.
  int32 MouseMoved(const PMPoint& where) override {
    Log().push_back("moved " + At(where));
    return 250;
  }
};
CREATE_PMINTERFACE(CountingWatcher, 0x7A010D)

TEST_F(ShellTest, AnIdleMouseWatcherHearsAMoveAtMostOncePerTheDelayItAnswered) {
  // Time moves when the test calls Advance, so the 250 milliseconds pass at a known place and the
  // result does not depend on the machine's speed.
  HostClock::UseVirtualClock();
  ComponentRegistry::RegisterBossTable(
      "ShellTestWatcher",
      {{ClassID(0x7A0007), "kTestWatcherBoss", {{PMIID(IEventWatcher::kDefaultIID), ImplementationID(0x7A010D)}}}});
  {
    InterfacePtr<IEventWatcher> watcher(CreateObject2<IEventWatcher>(ClassID(0x7A0007)));
    ASSERT_TRUE(watcher);
    HostTools::MouseMove(PMPoint(1, 1));
    watcher->StartWatching();
    HostTools::MouseMove(PMPoint(10, 10));
    HostTools::MouseMove(PMPoint(20, 20));  // within 250 ms: not told
    HostClock::Advance(250);
    HostTools::MouseMove(PMPoint(30, 30));
    watcher->StopWatching();
    // Lets the delay run out first, so the silence at (40, 40) comes from StopWatching and not
    // from the delay.
    HostClock::Advance(250);
    HostTools::MouseMove(PMPoint(40, 40));
    watcher->StartWatching();  // left watching: it leaves the dispatcher as it goes
  }
  HostTools::MouseMove(PMPoint(50, 50));
  ComponentRegistry::UnregisterOwner("ShellTestWatcher");
  // (1, 1) came before the watching began, (20, 20) within the delay, (40, 40) after it was
  // stopped and (50, 50) after the watcher was gone.
  EXPECT_EQ(Log(), (std::vector<std::string>{"moved 10,10", "moved 30,30"}));
  InterfacePtr<IEventDispatcher> dispatcher(GetExecutionContextSession(), PMIID(IEventDispatcher::kDefaultIID));
  // The watcher was started again and not stopped, so a count of zero shows that it was taken off
  // when its last reference went.
  EXPECT_EQ(dispatcher->CountWatchers(), 0);
}

}  // namespace

}  // namespace shell_test
