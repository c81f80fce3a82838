// The check-in of a layout when the utilities boss carries no layout job
// processor: nothing of the layout's preparation can run, yet the layout
// still goes in with the user's bytes, the job is given back only by a
// check-in that went through, and the document the check-in opened does not
// stay open behind the user's back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CheckinRoutes.h"
#include "ComponentModel.h"
#include "HostDocumentFile.h"
#include "HostIDs.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZMLayoutJobProcessor.h"
#include "IDataBase.h"
#include "IScriptLabel.h"
#include "ProcessHarness.h"
#include "ServerEnvelope.h"
#include "UtilsBoss.h"

// Compiled in one batch with other test files: its names stay its own.
namespace check_in_without_layout_processor_test {

namespace {

namespace fs = std::filesystem;

constexpr int64_t kServerTimeMs = 1767225600000LL;
constexpr const char* kUsersPage = "<page uid=\"3\" width=\"612\" height=\"792\"/>";

// The utilities boss with every interface the plug-ins give it but the
// layout job processor; it must live before the session makes the boss.
class UtilsWithoutLayoutProcessor {
 public:
  UtilsWithoutLayoutProcessor() : boss_(kUtilsBoss, Interfaces()) {}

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
    return entries;
  }
  ComponentRegistry::ScopedBossOverride boss_;
};

class CheckInWithoutLayoutProcessorTest : private UtilsWithoutLayoutProcessor, public qztest::DocumentProcessTest {
 protected:
  void SetUp() override {
    DocumentProcessTest::SetUp();
    ASSERT_FALSE(UtilsBoss::Query<IQZMLayoutJobProcessor>()) << "the processor is gone";
  }

  // A layout job the user holds, its working file a real layout the host
  // opens; returns the file's bytes.
  std::string HeldLayout(const std::string& id, CQZJobTO* record) {
    PutHeldJob(id, "Layout " + id, "S1");
    Store().AddRevision(id, "page.indd", "server copy", kServerTimeMs);
    *record = StoredRecord(id);
    const std::string path = record->GetLocalFile().GetUTF8String();
    fs::create_directories(fs::path(path).parent_path());
    const UIDRef document = documents_->NewDoc(IDFile(path).GetFileName());
    EXPECT_EQ(HostDocumentFile::Write(document, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    documents_->CloseDoc(document);
    return qztest::ReadFile(path);
  }


};

// A selection (the list check-in opens the closed layout itself) and the
// check-in dialog's values (revision first, then the check-in request), the
// latter also with the layout open and edited: the edit goes up, and the
// checked-in document is closed.
TEST_F(CheckInWithoutLayoutProcessorTest, ALayoutStillGoesInWithTheUsersBytes) {
  struct Case {
    const char* name;
    bool fromDialog;
    bool openAndEdited;
    std::vector<std::string> uploads;
  };
  const Case cases[] = {
      {"a selection", false, false, {qzserver::kUnifiedCheckinPath}},
      {"the dialog's values", true, false, {qzserver::kSetRevisionPath, qzserver::kUnifiedCheckinPath}},
      {"the dialog's values, the layout open and edited", true, true,
       {qzserver::kSetRevisionPath, qzserver::kUnifiedCheckinPath}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string id = std::to_string(8601 + n++);
    CQZJobTO job;
    ASSERT_NE(HeldLayout(id, &job).find(kUsersPage), std::string::npos);
    if (c.openAndEdited) {
      UIDRef document = kInvalidUIDRef;
      ASSERT_EQ(job.Open(document, job.GetLocalFile(), 0, K2::kSuppressUI), 0);
      InstantiateInterface<IScriptLabel>(document)->SetTag("userEdit", "the user's unsaved edit");
      document.GetDataBase()->SetModified(kTrue);
    }
    server_->ClearRequests();
    if (c.fromDialog) {
      CQZMCreateOrUpdateJobData data;
      data.AddJobTO(job);
      data.SetWorkFile(job.GetLocalFile());
      EXPECT_TRUE(model_->CheckIn(data));
    } else {
      {
        K2Vector<PMString> checkInIDs = qztest::IDList({id.c_str()});
        model_->CheckIn(checkInIDs, -1, PMString());
      }
    }
    const qztest::ProcessRun run = Pump();
    ASSERT_TRUE(run.ended);
    std::vector<std::string> uploads;
    for (const std::string& path : run.Paths())
      if (path == qzserver::kSetRevisionPath || path == qzserver::kUnifiedCheckinPath) uploads.push_back(path);
    EXPECT_EQ(uploads, c.uploads);
    EXPECT_EQ(Holder(id), "");
    // Opening the layout writes the job's labels into it; the user's page
    // stays, and the server has the file as it stands on disk.
    const std::string local = qztest::ReadFile(job.GetLocalFile().GetUTF8String());
    EXPECT_NE(local.find(kUsersPage), std::string::npos) << local;
    EXPECT_EQ(Store().Get(id)->Current()->bytes, local);
    if (c.openAndEdited) {
      EXPECT_NE(local.find("the user's unsaved edit"), std::string::npos) << local;
    }
    EXPECT_EQ(documents_->GetDocCount(), 0) << "a document the check-in opened stayed open";
    EXPECT_EQ(RunningProcesses(), 0);
    EXPECT_FALSE(utils_->IsCheckinInProcess(PMString(id)));
  }
}

}  // namespace

}  // namespace check_in_without_layout_processor_test
