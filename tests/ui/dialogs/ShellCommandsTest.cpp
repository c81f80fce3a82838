// The shell's small commands and the rename dialog's observer: the panel
// resize announced on its item's subject, a saved version of a deleted job
// refused with the model's message, every story of a layout checked out by
// one command, and OK offered only for a name with more than blanks.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CJobsUIUtils.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostClock.h"
#include "HostIDs.h"
#include "HostUIUser.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZUIJobListData.h"
#include "IQZViewVersionData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "QZUIID.h"
#include "UITestSupport.h"
#include "WidgetIDs.h"
#include "WorldRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace shell_commands_test {

namespace {
using qzuitest::Find;

// Records the changes told under the subject's own protocol.
class ChangeRecorder : public IObserver {
 public:
  // Reference counting does nothing here because the recorder lives on the test's stack: a release
  // must not delete it, and holding a reference does not keep it alive.
  void AddRef() const override {}
  void Release() const override {}
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  void AutoAttach() override {}
  void AutoDetach() override {}
  // Changes under another protocol are dropped. The changer is kept as a bare pointer without a
  // reference, good for comparing addresses while the test still holds the command.
  void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol == IID_ISUBJECT) changes.push_back({theChange, changedBy});
  }
  struct Change {
    ClassID change;
    void* changedBy;
  };
  std::vector<Change> changes;
};

class ShellCommandsTest : public qztest::LoggedInTest {
 protected:
  // The scripted user is reset here and again in TearDown, so turns queued or dialogs recorded by
  // one test do not count in the next.
  void SetUp() override {
    qzuitest::RegisterUIStrings();
    HostClock::UseVirtualClock();
    HostUIUser::Reset();
  }
  void TearDown() override { HostUIUser::Reset(); }

  // Counts lines, not occurrences: a line holding the text twice adds one. The whole log is read
  // at each call, so counts taken later in a test include the earlier ones.
  size_t CountLogLines(const std::string& text) const {
    size_t count = 0;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      count += line.find(text) != std::string::npos;
    return count;
  }
  // The path must match exactly; a request to a longer path with the same beginning is not
  // counted.
  size_t CountRequests(const std::string& path) const {
    size_t count = 0;
    for (const auto& request : server_->Requests()) count += request.path == path;
    return count;
  }
};

TEST_F(ShellCommandsTest, TheResizeIsAnnouncedOnTheFirstItemsSubjectOnlyWhenThereIsOne) {
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const UIDRef doc = documents->NewDoc(PMString("resize.indd"));
  InterfacePtr<ISubject> subject = InstantiateInterface<ISubject>(doc, IID_ISUBJECT);
  ASSERT_TRUE(subject);
  ChangeRecorder recorder;
  subject->AttachObserver(&recorder, IID_ISUBJECT);
  const struct {
    const char* what;
    UIDList items;
    size_t changes;
  } cases[] = {{"no item", UIDList(), 0}, {"the document", UIDList(doc), 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both rows share one recorder, so without this the count of a row would depend on the rows
    // before it.
    recorder.changes.clear();
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUINotifyResizePanelCmdBoss));
    ASSERT_TRUE(command);
    command->SetItemList(c.items);
    EXPECT_EQ(CmdUtils::ProcessCommand(command.get()), kSuccess);
    // Stops the test on a wrong count, so that changes[0] below is not read from an empty vector.
    ASSERT_EQ(recorder.changes.size(), c.changes);
    if (c.changes == 1) {
      EXPECT_EQ(recorder.changes[0].change, ClassID(kQZUIResizePanelMsg.Get()));
      // The addresses compare equal only if the command passed its ICommand pointer; a pointer to
      // another of its interfaces could differ.
      EXPECT_EQ(recorder.changes[0].changedBy, static_cast<void*>(command.get())) << "the command as the changer";
    }
  }
  // The subject was given the address of a local, so the recorder has to be detached before it
  // goes out of scope.
  subject->DetachObserver(&recorder, IID_ISUBJECT);
}

TEST_F(ShellCommandsTest, AVersionOfADeletedJobIsRefusedWithTheModelsMessageAndNothingOpens) {
  LogInToNewServer();
  qzserver::StoredJob job;
  job.id = "7301";
  job.name = "Gone";
  // The job stays in the store under its ID with the flag set, so the command meets a deleted job
  // and not an unknown one.
  job.deleted = true;
  server_->Jobs().Put(job);
  const std::unique_ptr<IIDXMLDOMDocument> xml(CQZMXmlUtils::ParseXML(PMString(
      "<VersionInfoTO><uniqueIdentifier>ver-1</uniqueIdentifier><modelObjectTO class=\"JobTO\"><name>Gone</name>"
      "<uniqueIdentifier>7301</uniqueIdentifier></modelObjectTO></VersionInfoTO>")));
  ASSERT_TRUE(xml);
  const CQZVersionInfoTO version(xml->GetDocumentElement());
  // The XML holds two identifiers, ver-1 for the version and 7301 for the job inside it. Had the
  // job taken the wrong one, the refusal below would be about some other job.
  ASSERT_EQ(version.GetJob().GetJobID(), PMString("7301"));

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUIViewVersionCmdBoss));
  InterfacePtr<IQZViewVersionData> data(command.get(), IID_IQZVIEWVERSIONDATA);
  ASSERT_TRUE(data);
  data->SetVersionTO(version);
  // Queued before the command runs, since the dialog is answered as it opens: the expected dialog,
  // no actions in it, then OK to close it.
  HostUIUser::QueueTurn({kQZUIMessageDialogRsrcID, nullptr, kOKButtonWidgetID});
  // As the manage-versions dialog hands it over: scheduled, run later.
  ASSERT_EQ(CmdUtils::ScheduleCommand(command.get()), kSuccess);
  EXPECT_TRUE(HostUIUser::GetRecord().empty()) << "nothing before the queue runs";
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);

  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  ASSERT_EQ(HostUIUser::GetRecord().size(), 1u);
  EXPECT_EQ(HostUIUser::GetRecord()[0].rsrcID, kQZUIMessageDialogRsrcID);
  EXPECT_EQ(CountRequests("/home/rest/fileStream/retrieveFile"), 0u);
  // Shows that the command did run, so the missing download above comes from the refusal and not
  // from a command that was never processed.
  EXPECT_EQ(CountLogLines("CQZUIViewVersionCommand - Do"), 1u);
}

TEST_F(ShellCommandsTest, TheCheckOutOfAllStoriesReachesTheModelEvenEmptyButNothingWithoutItsList) {
  LogInToNewServer([](qzserver::StandInServer& server) { qzserver::InstallWorld(server); });
  // The three counts are running totals, as neither the log nor the server's requests are cleared
  // between rows, so the order of the rows matters. The empty list adds one model call and one
  // refresh but no request (1, 1, 0); the story then adds one of each (2, 2, 1).
  const struct {
    const char* what;
    bool withList;
    K2Vector<PMString> jobIDs;
    size_t modelCalls, refreshes, checkOuts;
  } cases[] = {
      {"no list data", false, {}, 0, 0, 0},
      {"an empty list", true, {}, 1, 1, 0},
      {"a story", true, {PMString("7051")}, 2, 2, 1},  // the demo user's, in their tenant
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the command, so it outlives it, and gone at the end of the pass, so the
    // later rows get the command with its list again.
    std::unique_ptr<ComponentRegistry::ScopedBossOverride> withoutList;
    if (!c.withList)
      withoutList = std::make_unique<ComponentRegistry::ScopedBossOverride>(
          kQZUICheckoutAllInCopyStoriesCmdBoss,
          std::vector<BossInterfaceEntry>{{IID_ICOMMAND, kQZUICheckoutAllInCopyStoriesCmdImpl}});
    InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZUICheckoutAllInCopyStoriesCmdBoss));
    ASSERT_TRUE(command);
    // Under the override the command has only ICommand, the query yields null and no list is set.
    if (InterfacePtr<IQZUIJobIDListData> list(command.get(), IID_IQZUIJOBIDLIST); list) list->Set(c.jobIDs);
    CmdUtils::ProcessCommand(command.get());
    EXPECT_EQ(CountLogLines("CQZJobsModel - CheckoutAllInCopyStories"), c.modelCalls);
    EXPECT_EQ(CountLogLines("QZUIUtils - UpdatePlacedICMLState"), c.refreshes);
    EXPECT_EQ(CountRequests("/home/rest/job/checkOutJobContextPairs.xml"), c.checkOuts);
  }
}

// The rename dialog's observer on a dialog of the rename dialog's widgets
// (the dialog itself is declared with its controller).
constexpr ClassID kTestRenameDialogBoss{0x1AA31F};
// Serves as the resource's ID, as its root widget's ID and as the dialog the queued turn expects;
// the three have to agree.
constexpr int32 kTestRenameDialogRsrcID = 63851;

TEST_F(ShellCommandsTest, RenameOffersOKOnlyForANameWithMoreThanBlanksAndKeepsTheBlanks) {
  // Only the observer is the plug-in's own; the view, subject and panel data are the host's plain
  // ones, which give it widgets to find and changes to hear.
  ComponentRegistry::ScopedBossOverride boss(kTestRenameDialogBoss,
                                             {{IID_ICONTROLVIEW, kControlViewImpl},
                                              {IID_ISUBJECT, kSubjectImpl},
                                              {IID_IPANELCONTROLDATA, kPanelControlDataImpl},
                                              {IID_IOBSERVER, kQZUIRenameWorkingFileDialogObserverImpl}});
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = kTestRenameDialogRsrcID;
  resource.root = HostWidgets::Widget(WidgetKind::kPanel, kTestRenameDialogRsrcID);
  resource.root.boss = kTestRenameDialogBoss;
  WidgetSpec name = HostWidgets::Widget(WidgetKind::kEditBox, kQZUIRenameWorkingFileNameWidgetID);
  resource.root.children = {name, HostWidgets::Widget(WidgetKind::kButton, kCancelButtonWidgetID, "Cancel"),
                            HostWidgets::Widget(WidgetKind::kButton, kOKButtonWidgetID, "OK")};
  HostWidgets::RegisterViewResource(resource);

  // Typed one after another into the same open dialog, so OK has to go off again when "a" gives
  // way to an empty name. The name with outer blanks stays last, because the text read back
  // afterwards is compared with it.
  const struct {
    const char* typed;
    bool okEnabled;
  } cases[] = {{"   ", false}, {"a", true}, {"", false}, {"  story.txt ", true}};
  std::vector<bool> enabled;
  // Holds whether OK was enabled at opening. It starts as true so that a turn that never runs
  // fails the check below.
  bool emptyAtOpen = true;
  std::string kept;
  HostUIUser::QueueTurn({kTestRenameDialogRsrcID,
                         [&] {
                           emptyAtOpen = Find(kOKButtonWidgetID)->IsEnabled();
                           for (const auto& c : cases) {
                             // A failed ASSERT leaves only this lambda, not the test; the size
                             // check after the dialog then notices the missing answers.
                             ASSERT_TRUE(HostUIUser::SetText(kQZUIRenameWorkingFileNameWidgetID, PMString(c.typed)));
                             enabled.push_back(Find(kOKButtonWidgetID)->IsEnabled());
                           }
                           kept = qzuitest::TextOf(kQZUIRenameWorkingFileNameWidgetID);
                         },
                         kCancelButtonWidgetID});
  CJobsUIUtils::ShowDialog(kTestRenameDialogRsrcID, static_cast<IControlView*>(nullptr), PMString(), 0);

  EXPECT_EQ(HostUIUser::CountQueuedTurns(), 0);
  EXPECT_FALSE(emptyAtOpen) << "an empty name cannot be confirmed before anything is typed";
  // Also keeps the loop below within the table, as it indexes the cases by the number of answers.
  ASSERT_EQ(enabled.size(), std::size(cases));
  for (size_t i = 0; i < enabled.size(); ++i) EXPECT_EQ(enabled[i], cases[i].okEnabled) << '"' << cases[i].typed << '"';
  EXPECT_EQ(kept, "  story.txt ");
}

}  // namespace

}  // namespace shell_commands_test
