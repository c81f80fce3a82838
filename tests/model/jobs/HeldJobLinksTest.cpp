// The jobs controller's link work: the stories placed in the current job's
// open layout that its link list does not know, the current job's links
// handed to the models, and layouts refused a new file name while one of
// their placed stories is held.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CQZLinkTO.h"
#include "HostAlerts.h"
#include "HostIDs.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "JobStateTestSupport.h"
#include "JobStateRoutes.h"
#include "JobTreeRoutes.h"
#include "LinkedJobRoutes.h"
#include "QZLabelKeys.h"
#include "TestSupport.h"
#include "TestUIFacade.h"

namespace qztest {
namespace {

using qztest::U8;

// A link of the layout's list to a placed job, as the server returned it.
CQZLinkTO Link(const char* linkToID, const char* jobID, const char* serverLinkID) {
  CQZLinkTO link;
  link.SetLinkToID(linkToID);
  link.SetServerLinkToID(serverLinkID);
  CQZJobRefTO ref;
  ref.SetJobRefID(jobID);
  link.SetJobRefTO(ref);
  return link;
}

CQZJobTO WithLinks(CQZJobTO job, const K2Vector<CQZLinkTO>& links) {
  CQZLinkListTO list;
  list.SetLinkTOs(links);
  job.SetLinkListTO(list);
  return job;
}

class HeldJobLinksTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    HostAlerts::Reset();
    linked_ = std::make_shared<qzserver::LinkedJobTable>();
    qzserver::InstallLinkedJobRoutes(*server_, linked_);
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    controller_ = WorkspaceData<IQZJobsController>(IID_IQZJOBSCONTROLLER);
    documents_ = QueryDocumentList();
    ASSERT_TRUE(model_ && controller_ && documents_);
  }
  void TearDown() override { HostAlerts::Reset(); }

  void Hold(const std::vector<CQZJobTO>& jobs) {
    K2Vector<CQZJobTO> list(jobs.begin(), jobs.end());
    model_->UpdateJobs(list);
  }
  // An open layout of job `jobID` with one placed story per story job.
  UIDRef OpenLayout(const char* jobID, std::initializer_list<const char*> stories) {
    const UIDRef doc = documents_->NewDoc("layout.indd");
    InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag(QZLabelKeys::kJobID, jobID);
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->InsertPage(0, 600, 800));
    for (const char* story : stories) {
      UID link;
      HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), PMString("text"),
                             URI(std::string("file:///tmp/") + story + ".icml"), nullptr, &link);
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link));
      label->SetTag(QZLabelKeys::kJobID, story);
      label->SetTag(QZLabelKeys::kLinkToID, std::string("lt-") + story);
    }
    return doc;
  }
  std::vector<std::string> Alerts() {
    std::vector<std::string> texts;
    for (const auto& alert : HostAlerts::GetRecord()) texts.push_back(U8(alert.title) + " | " + U8(alert.message));
    return texts;
  }

  std::shared_ptr<qzserver::LinkedJobTable> linked_;
  InterfacePtr<IQZJobsModel> model_;
  InterfacePtr<IQZJobsController> controller_;
  InterfacePtr<IDocumentList> documents_;
};

// A link is missing from a job the model holds whose link list has no link
// of that link-to ID; of a job the model does not hold nothing is said to be
// missing.
TEST_F(HeldJobLinksTest, ALinkIsMissingOnlyFromAHeldJobWhoseListLacksIt) {
  Seed("LAY", "1", "layout.indd");
  Hold({WithLinks(Record("LAY"), {Link("lt-a", "STA", "ctx-STA"), Link("lt-b", "STB", "ctx-STB")})});
  const struct {
    const char* job;
    const char* linkToID;
    bool missing;
  } cases[] = {
      {"LAY", "lt-a", false}, {"LAY", "lt-b", false}, {"LAY", "lt-c", true},
      {"LAY", "LT-A", true},  // link-to IDs match exactly
      {"OTHER", "lt-a", false}, {"OTHER", "lt-c", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(model_->IsLinkMissing(c.job, c.linkToID) != kFalse, c.missing) << c.job << " / " << c.linkToID;
}

TEST_F(HeldJobLinksTest, NewLinkIDsAreThePlacedStoriesTheCurrentJobDoesNotLink) {
  // The user holds both stories through the layout; the model's layout
  // record knows both links, the current job (an older copy) only STA's.
  Seed("LAY", "1", "layout.indd");
  K2Vector<CQZJobTO> stories;
  for (const char* id : {"STB", "STA"}) {
    Seed(id, "1", std::string(id) + ".icml");
    Store().Update(id, [](qzserver::StoredJob& job) { job.statusID = "S1"; });
    CQZJobTO story = Record(id);
    story.SetCheckoutContext(PMString("ctx-") + id);
    stories.push_back(story);
  }
  model_->UpdateJobs(stories);
  Hold({WithLinks(Record("LAY"), {Link("lt-a", "STA", "ctx-STA"), Link("lt-b", "STB", "ctx-STB")})});
  const CQZJobTO current = WithLinks(Record("LAY"), {Link("lt-a", "STA", "ctx-STA")});
  EXPECT_TRUE(controller_->GetNewLinkIDs().empty()) << "no current job";

  controller_->SetCurrentJob({current}, "LAY");
  EXPECT_TRUE(controller_->GetNewLinkIDs().empty()) << "its layout is not open";

  const UIDRef doc = OpenLayout("LAY", {"STB", "STA"});
  EXPECT_EQ(ToStrings(controller_->GetNewLinkIDs()), (std::vector<std::string>{"STB"}));
  documents_->CloseDoc(doc);
}

TEST_F(HeldJobLinksTest, OnlyTheCurrentJobTakesItsLinksIntoTheModels) {
  Seed("LAY", "1", "layout.indd");
  Seed("OTHER", "1", "other.indd");
  // The model knows the placements; the current job also knows the IDs the
  // server gave them.
  Hold({WithLinks(Record("LAY"), {Link("lt-a", "STA", ""), Link("lt-b", "STB", "")}), Record("OTHER")});
  const CQZJobTO current =
      WithLinks(Record("LAY"), {Link("lt-a", "STA", "srv-a"), Link("lt-b", "STB", "srv-b")});
  controller_->SetCurrentJob({current}, "LAY");

  controller_->UpdateCurrentJobLinks("OTHER", IDList({"STA"}));
  EXPECT_TRUE(controller_->HasCurrentJob()) << "another job's update leaves the current job";
  EXPECT_EQ(U8(model_->PeekJob("LAY")->GetLinkListTO().GetServerLinkTOID("lt-a")), "");

  controller_->UpdateCurrentJobLinks("LAY", IDList({"STA"}));
  EXPECT_FALSE(controller_->HasCurrentJob());
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  const CQZLinkListTO links = model_->PeekJob("LAY")->GetLinkListTO();
  EXPECT_EQ(U8(links.GetServerLinkTOID("lt-a")), "srv-a");
  EXPECT_EQ(U8(links.GetServerLinkTOID("lt-b")), "") << "only the links of the given IDs";
}

TEST_F(HeldJobLinksTest, ALayoutWhosePlacedStoryIsHeldKeepsItsName) {
  // The details request takes numeric job IDs only.
  Seed("301", "", "page.indd");
  Seed("302", "", "cover.indd");
  Seed("311", "7", "a.icml");
  Seed("312", "", "b.icml");
  Seed("313", "7", "c.txt");
  linked_->Set("301", {"312", "311"});
  linked_->Set("302", {"312", "313"});
  Hold({Record("301"), Record("302")});
  server_->ClearRequests();

  controller_->ConvertFileName(IDList({"301", "302"}));

  EXPECT_EQ(Store().Get("301")->Current()->fileName, "page.indd");
  EXPECT_EQ(Store().Get("302")->Current()->fileName, "Job 302.indd")
      << "a held text file that is no story does not hold the layout";
  EXPECT_EQ(RequestsTo(qzserver::kRenameWorkingFilePath), 1u);
  EXPECT_EQ(Alerts(), std::vector<std::string>{
                          "0x1a4f00kQZMRenameConflictTitleKey | 0x1a4f00kQZMRenameConflictPlacedJobErrorMsgkey\n\nJob 301"});
}

TEST_F(HeldJobLinksTest, LinkedJobsComeFromTheServersListOnlyWhenItSucceeded) {
  for (const char* id : {"401", "402", "403"}) Seed(id, "");
  linked_->Set("401", {"403", "402", "404"});
  Hold({Record("401")});
  EXPECT_EQ(ToStrings(model_->BuildJobNames(model_->GetLinkedJobTOs("401"))),
            (std::vector<std::string>{"Job 403", "Job 402"}));
  const std::string request = server_->Requests().back().query;
  EXPECT_EQ(request.substr(0, request.find("&correlationId=")), "jobIdentifier=401&filterLinks=false");

  qzserver::Fault refusal;
  refusal.status = 200;
  refusal.body = "<ServerResponse><success>false</success><message>busy</message></ServerResponse>";
  server_->SetFault(qzserver::kLinkedJobsPath, refusal);
  EXPECT_TRUE(model_->GetLinkedJobTOs("401").empty());
  EXPECT_TRUE(model_->GetLinkedJobTOs("no such job").empty()) << "nothing is asked for a job nobody finds";
  EXPECT_EQ(model_->GetLinksCount("no such job"), 0);
}

}  // namespace
}  // namespace qztest
