// The create-layout process with a layout whose pages were previewed, run as
// the host runs it against the stand-in server: the previews go up with the
// revision, before the placed jobs are checked out in the layout's context.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CQZJobTO.h"
#include "CheckOutRoutes.h"
#include "CheckinRoutes.h"
#include "HostDocumentFile.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "JobCreateRoutes.h"
#include "JobStateRoutes.h"
#include "JobTreeRoutes.h"
#include "QZMProcessIDs.h"
#include "PreviewRoutes.h"
#include "ProcessHarness.h"
#include "ServerEnvelope.h"

namespace {

constexpr int32 kJobCreatedMsg = 0x1A4F1C;
constexpr int64_t kServerTimeMs = 1767225600000LL;

class LayoutCreationProcessTest : public qztest::ProcessTest {
 protected:
  CQZJobTO Record(const std::string& id) {
    qzserver::Envelope envelope;
    envelope.resultList = qzserver::JobStore::JobXml(*Store().Get(id));
    const K2Vector<CQZJobTO> jobs = utils_->BuildJobTOArray(PMString(qzserver::EnvelopeXml(envelope)));
    return jobs.empty() ? CQZJobTO() : jobs[0];
  }
  // The layout job, held by the user, its working file a one-page layout
  // whose page previews were made, as the layout's preparation makes them.
  CQZJobTO PreviewedLayout(const std::string& id) {
    CQZJobTO layout = HeldJob(id);
    Store().AddRevision(id, "page.indd", "server layout", kServerTimeMs);
    layout = Record(id);
    const std::string path = layout.GetLocalFile().GetUTF8String();
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef document = documents->NewDoc(IDFile(path).GetFileName());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_EQ(HostDocumentFile::Write(document, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    layout.DoExportPreview(0, document, PMString(path));
    documents->CloseDoc(document);
    return layout;
  }
};

TEST_F(LayoutCreationProcessTest, ThePreviewsGoUpWithTheRevisionBeforeThePlacedJobsAreCheckedOut) {
  const CQZJobTO layout = PreviewedLayout("7900");
  ASSERT_FALSE(layout.GetGeneratedPreviews().empty()) << "the fixture's layout has its previews";
  qzserver::StoredJob story;
  story.id = "7901";
  story.name = "Story 7901";
  Store().Put(story);
  Store().AddRevision("7901", "story.icml", "<story/>", kServerTimeMs);
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(layout);
  data.SetWorkFile(layout.GetLocalFile());
  data.SetCheckOutJob(kFalse);
  K2Vector<CQZJobTO> toOpen;
  toOpen.push_back(Record("7901"));
  data.SetJobsToOpen(toOpen);

  const qztest::ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);

  ASSERT_TRUE(run.ended);
  EXPECT_EQ(run.Paths(), (std::vector<std::string>{qzserver::kUnifiedSavePath, qzserver::kSetRevisionPath,
                                                   qzserver::kAddPreviewsPath, qzserver::kCheckOutPairsPath,
                                                   qzserver::kAssignPath, qzserver::kCheckInJobPath}));
  const auto previews = run.To(qzserver::kAddPreviewsPath);
  ASSERT_EQ(previews.size(), 1u);
  size_t pictures = 0;
  std::string jobID;
  for (const auto& part : previews[0].parts) {
    pictures += !part.filename.empty();
    if (part.name == "jobIdentifier") jobID = part.content;
  }
  EXPECT_EQ(jobID, "7900");
  EXPECT_EQ(pictures, layout.GetGeneratedPreviews().size()) << "one picture per page";
  EXPECT_TRUE(run.Broadcast(kJobCreatedMsg));
  EXPECT_TRUE(run.alerts.empty());
}

// A revision upload answered with no reply at all stops the creation and is
// told by the job's name, never silently.
TEST_F(LayoutCreationProcessTest, ARevisionAnsweredWithNothingIsTold) {
  const CQZJobTO layout = PreviewedLayout("7950");
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(layout);
  data.SetWorkFile(layout.GetLocalFile());
  data.SetCheckOutJob(kFalse);
  server_->SetFault(qzserver::kSetRevisionPath, qzserver::Fault{200, ""});

  const qztest::ProcessRun run = Run(kQZMCreateInDesignJobProcessBoss, data);
  server_->ClearFaults();

  ASSERT_TRUE(run.ended);
  EXPECT_TRUE(run.To(qzserver::kAddPreviewsPath).empty());
  std::string told;
  for (const auto& alert : run.alerts) told += alert.message.GetUTF8String() + "\n";
  EXPECT_NE(told.find("0x1a4f00kQZMFileUploadFailedMsgKey"), std::string::npos) << told;
}

// A layout made a job at once (the creation with a parent) goes up as the
// job's first revision, and its pages' previews follow from the document.
TEST_F(LayoutCreationProcessTest, ALayoutCreatedAtOnceSendsItsPagesPreviewsAfterItsRevision) {
  InterfacePtr<IQZJobsModel> model(qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  ASSERT_TRUE(model);
  const PMString path = UserFile("spread.indd", "");
  {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef document = documents->NewDoc(PMString("spread.indd"));
    ASSERT_EQ(HostDocumentFile::Write(document, IDFile(path), HostDocumentFile::kCurrentFormat), kSuccess);
    documents->CloseDoc(document);
  }
  CQZJobTO job;
  job.SetJobName(PMString("Spread"));
  CQZMCreateOrUpdateJobData data;
  data.AddJobTO(job);
  data.SetWorkFile(path);
  server_->ClearRequests();

  ASSERT_TRUE(model->CreateNewJob(data, PMString()));
  const qztest::ProcessRun run = Pump();

  std::vector<std::string> uploads;
  for (const std::string& sent : run.Paths())
    if (sent == qzserver::kAddWithDetailsPath || sent == qzserver::kSetRevisionPath ||
        sent == qzserver::kAddPreviewsPath)
      uploads.push_back(sent);
  EXPECT_EQ(uploads, (std::vector<std::string>{qzserver::kAddWithDetailsPath, qzserver::kSetRevisionPath,
                                               qzserver::kAddPreviewsPath}));
  const auto previews = run.To(qzserver::kAddPreviewsPath);
  ASSERT_EQ(previews.size(), 1u);
  size_t pictures = 0;
  for (const auto& part : previews[0].parts) pictures += !part.filename.empty();
  EXPECT_GE(pictures, 1u) << "the page's picture";
}

}  // namespace
