// A document of another tenant saved as a copy that becomes a new job: the
// job is created on the stand-in server, the copy opens from its folder
// labelled for it and goes up as its revision; a refused creation opens
// nothing.
#include <algorithm>
#include <filesystem>
#include <string>

#include "BroadcastRecorder.h"
#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "IStringData.h"
#include "QZMID.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

// Writes a layout labelled for another tenant's job, asks CJobFileManager to save it as a copy,
// and compares the state before and after the queued work has run. SaveACopy only starts the job,
// so its result says nothing about the server's answer; the outcome can be checked once
// BroadcastRecorder::Drain has returned. Each recorder is set up before the save so that it also
// catches what the save sends. Evidence comes from the server's requests, the open documents, the
// withdrawn path in the workspace and the delivered messages.
constexpr const char* kAddBasicPath = "/home/rest/job/addBasic.xml";
constexpr const char* kSetRevisionPath = "/home/rest/job/setRevision.xml";
constexpr int32 kRefreshAllMsg = kQZMRefreshAllMsg;

class SaveACopyTest : public StoryJobTest {
 protected:
  // A layout of another tenant's job, with a weblink, written outside the
  // user's work tree.
  std::string OtherTenantsLayout() {
    const fs::path path = documents_.path() / "mail" / "Brochure.indd";
    fs::create_directories(path.parent_path());
    const UIDRef doc = documents_list_->NewDoc("Brochure.indd");
    for (const auto& [key, value] : {std::pair<const char*, const char*>{"com.corvash.quzara.jobid", "900"},
                                     {"com.corvash.quzara.tenantid", "99"},
                                     {"com.corvash.quzara.jobname", "Their job"}})
      InstantiateInterface<IScriptLabel>(doc)->SetTag(key, value);
    EXPECT_EQ(HostDocumentFile::Write(doc, IDFile(path.string()), HostDocumentFile::kCurrentFormat), kSuccess);
    // Closed again so that the tests start with no open document and can count the copy alone.
    documents_list_->CloseDoc(doc);
    return path.string();
  }

  // Counts by path alone, whatever the query or method; a repeated call therefore shows as 2
  // instead of passing unnoticed.
  size_t Asked(const std::string& path) const {
    const auto requests = server_->Requests();
    return std::count_if(requests.begin(), requests.end(), [&](const auto& r) { return r.path == path; });
  }

  std::string WithdrawnPath() {
    InterfacePtr<IStringData> data(qztest::WorkspaceData<IStringData>(IID_IQZMWITHDRAWNDOCPATH));
    return U8(data->Get());
  }

  std::string Label(const UIDRef& doc, const char* key) {
    return U8(InstantiateInterface<IScriptLabel>(doc)->GetTag(key));
  }
};

TEST_F(SaveACopyTest, TheCopyBecomesANewJobsWorkingFileAndItsFirstRevision) {
  const std::string original = OtherTenantsLayout();
  qztest::BroadcastRecorder broadcasts;
  // True means the save was taken on. The refused case below gets the same answer.
  ASSERT_TRUE(CJobFileManager::SaveACopy(PMString(original.c_str())));
  EXPECT_EQ(documents_list_->GetDocCount(), 0) << "the copy is made from the queue";
  qztest::BroadcastRecorder::Drain();

  EXPECT_EQ(Asked(kAddBasicPath), 1u);
  ASSERT_EQ(documents_list_->GetDocCount(), 1);
  const UIDRef copy = documents_list_->GetNthDoc(0);
  const std::string jobID = Label(copy, "com.corvash.quzara.jobid");
  ASSERT_FALSE(jobID.empty());
  // The original carried job 900 and tenant 99, so labels merely copied along would fail here and
  // at the tenant check.
  EXPECT_NE(jobID, "900");
  EXPECT_EQ(Label(copy, "com.corvash.quzara.tenantid"), U8(utils_->GetTenantID()));
  const fs::path copyFile = U8(copy.GetDataBase()->GetSysFile().GetPathString());
  EXPECT_EQ(copyFile.parent_path().filename().string(), jobID) << "the copy lies in the new job's folder";
  EXPECT_TRUE(fs::exists(original)) << "the original stays where it was";
  EXPECT_EQ(Asked(kSetRevisionPath), 1u);
  EXPECT_EQ(WithdrawnPath(), "");
  const auto delivered = broadcasts.Delivered();
  // Other messages may be delivered as well, so the refresh is searched for rather than expected
  // at a fixed place.
  EXPECT_TRUE(std::any_of(delivered.begin(), delivered.end(),
                          [](const auto& d) { return d.messageID == kRefreshAllMsg; }));
}

TEST_F(SaveACopyTest, ARefusedJobCreationOpensNothing) {
  const std::string original = OtherTenantsLayout();
  server_->SetFault(kAddBasicPath, qzserver::Fault{500, "<ServerResponse><success>false</success></ServerResponse>"});
  // A known value is planted first; if the refused save wrote or emptied the path, "before" would
  // be gone.
  InterfacePtr<IStringData>(qztest::WorkspaceData<IStringData>(IID_IQZMWITHDRAWNDOCPATH))->Set("before");
  qztest::BroadcastRecorder broadcasts;
  ASSERT_TRUE(CJobFileManager::SaveACopy(PMString(original.c_str())));
  qztest::BroadcastRecorder::Drain();

  EXPECT_EQ(documents_list_->GetDocCount(), 0);
  // With no job created there is nothing to hang a revision on, so this request must not be sent.
  EXPECT_EQ(Asked(kSetRevisionPath), 0u);
  EXPECT_EQ(WithdrawnPath(), "before");
  const auto delivered = broadcasts.Delivered();
  EXPECT_FALSE(std::any_of(delivered.begin(), delivered.end(),
                           [](const auto& d) { return d.messageID == kRefreshAllMsg; }));
}

}  // namespace
