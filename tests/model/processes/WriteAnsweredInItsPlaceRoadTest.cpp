// A check-in the server carried out, whose reply was then replaced on its
// way back: by a redirect to a place that cannot be reached, or by a
// gateway's page. The server holds the new revision and has given the job
// back; the write reached it once and is never sent again (neither by a
// retry nor by following the redirect), and the person is told what the
// server holds, read back, never that the job was not checked in.
#include <gtest/gtest.h>

#include <string>

#include "AssignmentQueryRoutes.h"
#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CheckinRoutes.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "FaultSchedule.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMProcessTask.h"
#include "IQZMUploadProcess.h"
#include "IQZServerFacade.h"
#include "IScriptLabel.h"
#include "ProcessHarness.h"
#include "QZMProcessIDs.h"
#include "QZServices.h"

// Compiled in one batch with other test files: its names stay its own.
namespace write_answered_in_its_place_road_test {

namespace {

using qztest::ProcessRun;


std::string U8(const PMString& text) { return text.GetUTF8String(); }

// Answers in place of the server's reply after the route has run.
qzserver::Fault ActedThen(int status, const std::string& location) {
  qzserver::Fault fault = location.empty() ? qzserver::HtmlErrorFault(status) : qzserver::Fault();
  fault.status = status;
  fault.location = location;
  fault.acted = true;
  fault.times = 1;
  return fault;
}

class WriteAnsweredInItsPlaceRoadTest : public qztest::DocumentProcessTest {
 protected:
  // A layout job the user holds at revision 1, checked out here and edited.
  // Answers the working file.
  std::string EditedLayout(const std::string& id) {
    const std::string work = CheckedOutLayout(id);
    EditLayout(id, "edited");
    return work;
  }

  static std::string Text(const char* key) {
    const std::string text = U8(HostStrings::Translate(PMString(key)));
    return text.substr(0, std::min(text.find('%'), text.size()));
  }
};

TEST_F(WriteAnsweredInItsPlaceRoadTest, ACheckInTheServerCarriedOutIsToldAsCheckedIn) {
  enum class Kind { kStory, kStoryList, kLayout };
  struct Road {
    const char* name;
    Kind kind;
    const char* path;  // the write whose reply is replaced
  };
  const Road roads[] = {
      {"a story's check-in", Kind::kStory, qzserver::kUnifiedSavePath},
      {"a list's check-in", Kind::kStoryList, qzserver::kUnifiedCheckinPath},
      {"a layout's check-in, its file's upload", Kind::kLayout, qzserver::kSetRevisionPath},
      {"a layout's check-in", Kind::kLayout, qzserver::kUnifiedCheckinPath},
  };
  const struct {
    const char* name;
    qzserver::Fault fault;
  } answers[] = {
      {"307 to a closed port", ActedThen(307, "http://127.0.0.1:1/gone")},
      {"302 to a host that does not resolve", ActedThen(302, "http://qz-nowhere.invalid/")},
      {"a gateway's page", ActedThen(502, "")},
  };
  // Words that would tell the person the job stayed checked out to them.
  const std::string notCheckedIn = Text("0x1a4f00kCouldNotConnectToServerErrorKey");
  int n = 0;
  for (const Road& road : roads) {
    for (const auto& answer : answers) {
      SCOPED_TRACE(std::string(road.name) + ", " + answer.name);
      const std::string id = std::to_string(9500 + n++);
      const bool layout = road.kind == Kind::kLayout;
      const std::string work = layout ? EditedLayout(id) : CheckedOutStory(id, "edited " + id);
      server_->ClearFaults();
      server_->SetFault(road.path, answer.fault);
      server_->ClearRequests();
      HostAlerts::Reset();
      const CQZJobTO job = StoredRecord(id);
      ProcessRun run;
      if (road.kind == Kind::kStory) {
        run = RunProcess(kQZMSingleJobCheckInProcessBoss, [&](IPMUnknown* task) {
          CQZMCreateOrUpdateJobData data;
          data.AddJobTO(job);
          data.SetWorkFile(job.GetLocalFile());
          InterfacePtr<IQZMUploadProcess> setup(task, IID_IQZMUPLOADPROCESS);
          setup->SetJobData(data);
          setup->SetPanelID(-1);
        });
      } else if (road.kind == Kind::kStoryList) {
        run = RunProcess(kQZMMultiJobCheckInProcessBoss, [&](IPMUnknown* task) {
          InterfacePtr<IQZMMultiJobCheckIn> multi(task, IID_IQZMMULTIJOBCHECKIN);
          InterfacePtr<IQZMUploadProcess> setup(task, IID_IQZMUPLOADPROCESS);
          multi->SetJobs(K2Vector<CQZJobTO>{job});
          setup->SetPanelID(-1);
        });
      } else {
        CQZMCreateOrUpdateJobData data;
        data.AddJobTO(job);
        data.SetWorkFile(job.GetLocalFile());
        EXPECT_TRUE(model_->CheckIn(data));
        run = Pump();
      }
      server_->ClearFaults();
      ASSERT_TRUE(run.ended);
      // Once, and never anywhere else: nothing was sent again.
      EXPECT_EQ(run.To(road.path).size(), 1u) << ::testing::PrintToString(run.Paths());
      const std::string told = run.Told();
      // The server carried the check-in out: the user's bytes are revision 2
      // (the layout's whole, as its check-in saved it), the job is free.
      EXPECT_EQ(Revisions(id), 2u) << told;
      EXPECT_EQ(ServerBytes(id), qztest::ReadFile(work));
      const bool checksIn = std::string(road.path) != qzserver::kSetRevisionPath;
      if (checksIn) {
        EXPECT_EQ(Holder(id), "") << told;
        EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 2) << told;
        // What was read back is what is told: the job went in.
        EXPECT_TRUE(told.empty()) << told;
      } else {
        // The file went up as revision 2; the check-in stopped before its
        // own request, with the job still held and the copy recorded as the
        // revision the server made of it.
        EXPECT_EQ(CJobFileManager::ReadCopyRevision(PMString(work)).number, 2) << told;
        EXPECT_EQ(Holder(id), "1") << told;
      }
      EXPECT_EQ(told.find(notCheckedIn), std::string::npos) << told;
      InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
      EXPECT_TRUE(facade->IsConnected()) << "the server was reached all along";
      while (documents_->GetDocCount() > 0) documents_->CloseDoc(documents_->GetNthDoc(0));
    }
  }
}

}  // namespace
}  // namespace write_answered_in_its_place_road_test
