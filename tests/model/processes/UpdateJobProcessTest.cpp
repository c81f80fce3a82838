// The update-job process, run as the host runs it against the stand-in
// server, with a recording layout job processor on the utilities boss: a
// layout's temporary copy goes up only after its scheduled close has run, a
// close that never comes ends the update with a report, and only a stored
// file is announced.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "CheckinRoutes.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IDocumentCommands.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZMLayoutJobProcessor.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "CIdleTaskThread.h"
#include "IScriptLabel.h"
#include "PreviewRoutes.h"
#include "ProcessHarness.h"
#include "QZWrites.h"
#include "QZMProcessIDs.h"
#include "ServerEnvelope.h"
#include "UtilsBoss.h"
#include "QZMID.h"

namespace {

using qzserver::kSetRevisionPath;

constexpr int32 kJobUpdatedMsg = kQZMJobUpdatedMsg;
constexpr ImplementationID kRecordingProcessorImpl{0x1A4FF7};

// What the processor was asked, and the document whose close it scheduled.
struct ProcessorLog {
  std::vector<std::string> calls;
  UIDRef closing;
};
ProcessorLog& Log() {
  static ProcessorLog log;
  return log;
}

class RecordingProcessor : public CPMUnknown<IQZMLayoutJobProcessor> {
 public:
  explicit RecordingProcessor(IPMUnknown* boss) : CPMUnknown<IQZMLayoutJobProcessor>(boss) {}
  void AddLinkAndScriptTags(CQZJobTO&, CQZJobTO&, IDataBase*, UID) override {}
  K2Vector<CQZLinkTO> ProcessLayoutJobItems(IDataBase*, UID) override { return {}; }
  // The document is left for the test to close, as the scheduled command
  // would on a later turn of the main loop.
  void CloseDocumentCmd(IDataBase* db, UID document, const PMString&, int16, int16) override {
    Log().calls.push_back("close");
    Log().closing = UIDRef(db, document);
  }
  void CheckInNormal(CQZJobTO&, IDataBase*, UID, K2Vector<CQZJobTO>&) override {}
  void CreatePreview(CQZJobTO&, IDataBase*, UID, const PMString&) override {}
  void PreInDesignJobCheckInProcess(CQZMCreateOrUpdateJobData&) override {}
  void PreInDesignJobCreateProcess(CQZMCreateOrUpdateJobData&) override {}
  void ProcessInCopyCheckOut(UIDList*) override {}
  // Marks the copy, so that the upload shows whether it was processed.
  void Update(CQZJobTO& job, IDataBase* db, UID document, const PMString&) override {
    Log().calls.push_back("update " + job.GetJobID().GetUTF8String());
    InstantiateInterface<IScriptLabel>(UIDRef(db, document))->SetTag("processed", "yes");
  }
};

// Puts the recording processor on the utilities boss, beside what the
// plug-ins give it; it must live before the session makes the boss.
class RecordingProcessorOnUtils {
 public:
  RecordingProcessorOnUtils()
      : factory_(kRecordingProcessorImpl, "RecordingProcessor",
                 [](IPMUnknown* boss) -> IPMUnknown* { return new RecordingProcessor(boss); }),
        boss_(kUtilsBoss, Interfaces()) {
    Log() = ProcessorLog();
  }

 private:
  static std::vector<BossInterfaceEntry> Interfaces() {
    std::vector<BossInterfaceEntry> entries;
    for (const ComponentRegistry::ListedBoss& listed : ComponentRegistry::ListBosses()) {
      if (listed.classID != kUtilsBoss) continue;
      for (const BossInterfaceEntry& entry : listed.interfaces) {
        bool known = entry.iid == IID_IQZMLAYOUTJOBPROCESSOR;
        for (const BossInterfaceEntry& kept : entries) known = known || kept.iid == entry.iid;
        if (!known) entries.push_back(entry);
      }
    }
    entries.push_back({IID_IQZMLAYOUTJOBPROCESSOR, kRecordingProcessorImpl});
    return entries;
  }
  ComponentRegistry::ScopedFactoryOverride factory_;
  ComponentRegistry::ScopedBossOverride boss_;
};

class UpdateJobProcessTest : private RecordingProcessorOnUtils, public qztest::ProcessTest {
 protected:
  // A layout file the user saved, outside the client's tree.
  PMString UserLayout() {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef doc = documents->NewDoc("layout.indd");
    const PMString path((folder_.path() / "layout.indd").string());
    EXPECT_EQ(UtilsBoss::Query<IDocFileHandler>()->SaveAs(doc, IDFile(path), 0), kSuccess);
    documents->CloseDoc(doc);
    return path;
  }
  qztest::ProcessRun Update(const PMString& workFile, int32 checkInState,
                            const std::function<void()>& onTurn = nullptr) {
    return Update(HeldJob("J"), workFile, checkInState, onTurn);
  }
  qztest::ProcessRun Update(const CQZJobTO& job, const PMString& workFile, int32 checkInState,
                            const std::function<void()>& onTurn = nullptr) {
    CQZMCreateOrUpdateJobData data;
    data.AddJobTO(job);
    data.SetWorkFile(workFile);
    {
      InterfacePtr<IQZMProcessTask> task(
          CreateObject2<IQZMProcessTask>(kQZMUpdateJobProcessBoss, IID_IQZMPROCESSTASK));
      InterfacePtr<IQZMUploadProcess> setup(task.get(), IID_IQZMUPLOADPROCESS);
      InterfacePtr<IIdleTask> idle(task.get(), IID_IIDLETASK);
      EXPECT_TRUE(task && setup && idle);
      if (!task || !setup || !idle) return qztest::ProcessRun();
      setup->SetJobData(data);
      setup->SetPanelID(-1);
      setup->SetCheckInState(checkInState);
      idle->InstallTask(1000);
      utils_->IncrementRunningThreadCount();
    }
    return Pump(onTurn);
  }
  static bool IsOpen(const UIDRef& doc) {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    for (int32 i = 0; i < documents->GetDocCount(); ++i)
      if (documents->GetNthDoc(i).GetDataBase() == doc.GetDataBase()) return true;
    return false;
  }
};

TEST_F(UpdateJobProcessTest, ATextFileGoesUpAsTheRevisionAndTheUpdatedJobIsAnnounced) {
  const qztest::ProcessRun run = Update(UserFile("notes.txt", "new words"), 0);
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.To(kSetRevisionPath).size(), 1u);
  EXPECT_TRUE(run.To(qzserver::kAddPreviewsPath).empty()) << "no previews for a text file";
  EXPECT_EQ(Store().Get("J")->Current()->bytes, "new words");
  EXPECT_TRUE(run.Broadcast(kJobUpdatedMsg));
  EXPECT_TRUE(Log().calls.empty());
}

// Details saved without a check-in (state 1) leave a job the user may check
// out as the user had it: the upload's reply does not hand it a holder. In
// any other state the reply's holder stands.
TEST_F(UpdateJobProcessTest, SavedWithoutACheckInTheJobKeepsItsHolderNotTheReplys) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const struct {
    const char* what;
    int32 state;
    const char* holder;  // of the job the models hold afterwards
  } cases[] = {{"saved only", 1, ""}, {"checked in", 2, "7"}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = "F" + std::to_string(++n);
    qzserver::StoredJob free;
    free.id = id;
    free.name = "Free " + id;
    free.statusID = "S1";  // a status the user may check out in
    free.statusName = "Draft";
    Store().Put(free);
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const CQZJobTO job = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)))[0];
    ASSERT_TRUE(job.CanCheckoutForEdit());
    // The server's reply names another holder than the job had.
    qzserver::StoredJob replied = free;
    replied.checkedOutByID = "7";
    replied.checkedOutByName = "someone";
    qzserver::Envelope reply;
    reply.resultList = qzserver::JobStore::JobXml(replied);
    server_->SetFault(kSetRevisionPath, {200, qzserver::EnvelopeXml(reply)});

    const qztest::ProcessRun run = Update(job, UserFile("notes.txt", "new words"), c.state);
    server_->ClearFaults();

    ASSERT_TRUE(run.ended);
    ASSERT_TRUE(run.Broadcast(kJobUpdatedMsg));
    const std::unique_ptr<CQZJobTO> held(model->FindJob(PMString(id)));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->GetCheckedOutBy().GetCheckOutByID().GetUTF8String(), c.holder);
  }
}

TEST_F(UpdateJobProcessTest, ARefusedUploadIsReportedAndNothingIsAnnounced) {
  server_->SetFault(kSetRevisionPath, {200, qzserver::EnvelopeXml({false, "The file is refused.", "", "", "", 5})});
  const qztest::ProcessRun run = Update(UserFile("notes.txt", "new words"), 0);
  ASSERT_TRUE(run.ended);
  EXPECT_FALSE(run.Broadcast(kJobUpdatedMsg));
  ASSERT_EQ(run.alerts.size(), 1u);
  EXPECT_EQ(run.alerts[0].message.GetUTF8String(), "The file is refused.");
}

// An upload answered with no reply at all is told by the job's name (the
// job read back without the file: not saved), as the server's refusal of
// the file (5013, whose reply the upload's caller empties once it has told
// it) is: never silently.
TEST_F(UpdateJobProcessTest, AnUploadAnsweredWithNothingIsToldOnce) {
  const std::string notMade =
      HostStrings::Translate(PMString(QZWrites::Spec(QZWrites::Write::kSetRevision).notMadeKey)).GetUTF8String();
  const struct {
    const char* what;
    qzserver::Fault fault;
    std::string says;
  } cases[] = {
      {"an empty body", {200, ""}, notMade},
      {"the file refused (5013)", {200, qzserver::ErrorEnvelopeXml(5013, "Too large")},
       "0x1a4f00kQZMFileUploadFailedMsgKey"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostAlerts::Reset();
    server_->SetFault(kSetRevisionPath, c.fault);
    const qztest::ProcessRun run = Update(UserFile("notes.txt", "new words"), 0);
    server_->ClearFaults();
    ASSERT_TRUE(run.ended);
    EXPECT_FALSE(run.Broadcast(kJobUpdatedMsg));
    std::string told;
    for (const auto& alert : run.alerts) told += alert.title.GetUTF8String() + "|" + alert.message.GetUTF8String() + "\n";
    ASSERT_EQ(run.alerts.size(), 1u) << told;
    EXPECT_EQ(run.alerts[0].message.GetUTF8String().rfind(c.says, 0), 0u)
        << run.alerts[0].message.GetUTF8String();
  }
}

TEST_F(UpdateJobProcessTest, ALayoutsProcessedCopyGoesUpOnlyAfterItsScheduledCloseHasRun) {
  const PMString layout = UserLayout();
  int openTurns = 0;
  size_t uploadsWhileOpen = 0;
  const qztest::ProcessRun run = Update(layout, 0, [&] {
    const UIDRef closing = Log().closing;
    if (!closing.GetDataBase() || !IsOpen(closing)) return;
    for (const auto& request : server_->Requests()) uploadsWhileOpen += request.path == kSetRevisionPath;
    // The scheduled close runs a few turns later, saving the copy.
    if (++openTurns == 5)
      UtilsBoss::Query<IDocFileHandler>()->CloseDocument(closing, kTrue, 0, kFalse, 0);
  });
  ASSERT_TRUE(run.ended);
  EXPECT_EQ(Log().calls, (std::vector<std::string>{"update J", "close"}));
  EXPECT_EQ(openTurns, 5);
  EXPECT_EQ(uploadsWhileOpen, 0u) << "nothing went up while the copy was open";
  ASSERT_FALSE(run.To(kSetRevisionPath).empty());
  EXPECT_NE(Store().Get("J")->Current()->bytes.find("processed"), std::string::npos) << "the processed copy went up";
  EXPECT_TRUE(run.Broadcast(kJobUpdatedMsg));
}

TEST_F(UpdateJobProcessTest, ACopyThatNeverClosesEndsTheUpdateWithAReport) {
  const qztest::ProcessRun run = Update(UserLayout(), 0);
  ASSERT_TRUE(run.ended) << "the wait is bounded";
  EXPECT_TRUE(run.To(kSetRevisionPath).empty());
  EXPECT_FALSE(run.Broadcast(kJobUpdatedMsg));
  ASSERT_EQ(run.alerts.size(), 1u);
  EXPECT_NE(run.alerts[0].message.GetUTF8String().find("UpdateDocNotClosed"), std::string::npos)
      << run.alerts[0].message.GetUTF8String();
  if (Log().closing.GetDataBase()) QueryDocumentList()->CloseDoc(Log().closing);
}

}  // namespace
