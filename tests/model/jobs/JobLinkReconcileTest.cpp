// A layout's link list brought in step with its open document, and the
// placed job found for a document link: which missing jobs the server stands
// behind and which lookups only failed.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CQZJobTO.h"
#include "CheckinRoutes.h"
#include "JobRoutes.h"
#include "HostIDs.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZJobsModel.h"
#include "IScriptLabel.h"
#include "ModelTestSupport.h"
#include "QuzaraException.h"
#include "TestSupport.h"
#include "URI.h"

namespace {

using qztest::U8;

// The link-to ID goes in twice, as the link's own field and inside the client data, and the two
// may differ. Link("L2", "12", "OLD2") is link L2 to job 12 whose client data still reads
// "linktoid:OLD2".
CQZLinkTO Link(const char* linkToID, const char* jobID, const char* clientLinkToID) {
  CQZLinkTO link;
  link.SetClientData(PMString("link:1,assetid:") + jobID + "/a.jpg,parentid:2,linktoid:" + clientLinkToID +
                     ",promise:false");
  link.SetLinkToID(linkToID);
  CQZJobRefTO ref;
  ref.SetJobRefID(jobID);
  link.SetJobRefTO(ref);
  return link;
}

class JobLinkReconcileTest : public qztest::LoggedInTest {
 protected:
  void SetUp() override {
    LogInToNewServer([](qzserver::StandInServer& server) { InstallCheckinRoutes(server, qzserver::CheckinOptions()); });
    documents_list_ = QueryDocumentList();
    model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    // A fatal failure in SetUp keeps the test body from running, so the tests use both pointers
    // unchecked.
    ASSERT_TRUE(documents_list_);
    ASSERT_TRUE(model_);
  }
  // The application name is set through a static call and outlives the fixture. It is put back
  // here, which gtest runs after a failed assertion too, so "incopy" cannot leak into the next
  // test.
  void TearDown() override { HostSession::SetApplicationName("indesign"); }

  // A layout document whose links carry these link-to IDs.
  UIDRef OpenLayout(std::initializer_list<const char*> linkToIDs) {
    const UIDRef doc = documents_list_->NewDoc("layout.indd");
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    // Every link gets the same URI, so only the link-to label tells one from another.
    for (const char* id : linkToIDs) {
      const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI("weblink://1/a.jpg"), db->NewUID(kPageItemBoss)));
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link);
      label->SetTag("com.corvash.quzara.linktoid", id);
    }
    return doc;
  }
  // Joins the labels in the link manager's order, so one comparison checks the IDs, their number
  // and their order.
  static std::string DocLinkIDs(const UIDRef& doc) {
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    std::string ids;
    for (int32 i = 0; i < links->GetLinkCount(); ++i) {
      InterfacePtr<IScriptLabel> label =
          InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), links->GetNthLinkUID(i)));
      ids += (ids.empty() ? "" : ",") + U8(label->GetTag("com.corvash.quzara.linktoid"));
    }
    return ids;
  }
  static std::string ListIDs(const CQZJobTO& job) {
    std::string ids;
    for (int32 i = 0; i < job.GetLinksCount(); ++i) ids += (ids.empty() ? "" : ",") + U8(job.GetLinkTOID(i));
    return ids;
  }
  int Saves() const {
    int saves = 0;
    // Each comparison adds 0 or 1. The count covers the requests recorded since the last
    // ClearRequests.
    for (const auto& request : server_->Requests()) saves += request.path == qzserver::kUnifiedSavePath;
    return saves;
  }
  static CQZJobTO Layout() {
    CQZJobTO layout;
    layout.SetJobID("100");
    layout.SetTrueFileName("layout.indd");
    CQZLinkListTO list;
    // One link for each way of matching. Against a document labelled L1 and OLD2, the first is
    // found by its own ID, the second only by the ID in its client data, and the third by neither.
    list.SetLinkTOs({Link("L1", "11", "L1"), Link("L2", "12", "OLD2"), Link("L3", "13", "OLD3")});
    layout.SetLinkListTO(list);
    return layout;
  }

  InterfacePtr<IDocumentList> documents_list_;
  InterfacePtr<IQZJobsModel> model_;
};

TEST_F(JobLinkReconcileTest, LinksFollowTheDocumentAndTheServerHearsOfDroppedOnes) {
  const UIDRef doc = OpenLayout({"L1", "OLD2"});
  CQZJobTO layout = Layout();
  layout.InterrogateJobLinks(doc, model_.get());
  EXPECT_EQ(DocLinkIDs(doc), "L1,L2") << "the document link under the client data's old ID is relabelled";
  EXPECT_EQ(ListIDs(layout), "L1,L2") << "the link the document lost is dropped";
  EXPECT_EQ(Saves(), 1);

  // Without this the first pass's save would be counted again. The record and the document now
  // agree on L1 and L2, so the second pass has nothing to change.
  server_->ClearRequests();
  layout.InterrogateJobLinks(doc, model_.get());
  EXPECT_EQ(ListIDs(layout), "L1,L2");
  EXPECT_EQ(Saves(), 0) << "nothing dropped, nothing saved";
}

TEST_F(JobLinkReconcileTest, ADroppedLinkIsSavedOnlyFromAWritableLayoutInTheLayoutApplication) {
  {
    const UIDRef doc = OpenLayout({"L1"});
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    // The mark sits on the document itself, not on a link. L2 and L3 are still dropped from the
    // record; only the save is held back.
    label->SetTag("com.corvash.quzara.readOnly", "true");
    CQZJobTO layout = Layout();
    layout.InterrogateJobLinks(doc, model_.get());
    EXPECT_EQ(ListIDs(layout), "L1");
    EXPECT_EQ(Saves(), 0) << "read-only copy";
  }
  // The document opened next has no read-only label, so the missing save comes from the
  // application name.
  HostSession::SetApplicationName("incopy");
  const UIDRef doc = OpenLayout({"L1"});
  CQZJobTO layout = Layout();
  layout.InterrogateJobLinks(doc, model_.get());
  EXPECT_EQ(ListIDs(layout), "L1");
  EXPECT_EQ(Saves(), 0) << "the text editor";
}

TEST_F(JobLinkReconcileTest, APlacedJobIsGoneOnlyWhenTheServerSaysSo) {
  CQZJobTO linked;
  linked.SetJobID("12");
  linked.SetJobName("Photo");
  CQZJobTO deleted;
  deleted.SetJobID("13");
  deleted.SetDeletedOn("2026-01-01");
  const K2Vector<CQZJobTO> linkedJobs = {linked, deleted};
  const CQZJobTO layout = Layout();

  // A null result alone is ambiguous, and gone settles it: 1 for a job known to be deleted or a
  // label that cannot name one, 0 when the job was found or the lookup gave no answer.
  const struct {
    const char* what;
    const char* jobID;
    bool found;
    int16 gone;
  } cases[] = {
      {"a linked job", "12", true, 0},
      {"a deleted linked job", "13", false, 1},
      {"an old label that is no job ID", "J-12", false, 1},
      {"no label", "", false, 1},
      {"a job the lookup could not find", "99", false, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value no case expects, so a call that leaves gone unwritten fails the check.
    int16 gone = -1;
    // The caller owns the returned job, hence the unique_ptr.
    std::unique_ptr<CQZJobTO> placed(layout.GetPlacedJobTO(c.jobID, linkedJobs, model_.get(), &gone));
    EXPECT_EQ(placed != nullptr, c.found) << c.what;
    EXPECT_EQ(gone, c.gone) << c.what;
    if (placed) {
      EXPECT_EQ(U8(placed->GetJobName()), "Photo") << c.what;
    }
  }

  qzserver::Fault serverError;
  serverError.status = 500;
  server_->SetFault(qzserver::kJobDetailsPath, serverError);
  // Job 98 is not among the linked jobs, so the lookup has to ask the server and meets the fault.
  EXPECT_THROW(std::unique_ptr<CQZJobTO>(layout.GetPlacedJobTO("98", linkedJobs, model_.get())), QuzaraException)
      << "a server error ends the caller's walk and says nothing of the job";

  utils_->Logout();
  int16 gone = -1;
  // The fault is still set, yet this call returns null instead of throwing as the one for job 98
  // did.
  std::unique_ptr<CQZJobTO> placed(layout.GetPlacedJobTO("97", linkedJobs, model_.get(), &gone));
  EXPECT_FALSE(placed);
  EXPECT_EQ(gone, 0) << "logged out: nothing is known of the job";
}

// The server's ID of a placement, found through the document's own job in the
// jobs model.
TEST_F(JobLinkReconcileTest, TheServersLinkIDOfAPlacementInADocument) {
  CQZJobTO layout = Layout();
  CQZLinkListTO list = layout.GetLinkListTO();
  K2Vector<CQZLinkTO> links = list.GetLinkTOs();
  // The getters' results are held in local copies, so the changed link is written back through the
  // list into the layout before the model receives it.
  links[0].SetServerLinkToID("S-11");
  list.SetLinkTOs(links);
  layout.SetLinkListTO(list);
  model_->UpdateJobs({layout});

  const UIDRef doc = OpenLayout({"L1"});
  InterfacePtr<IScriptLabel> docLabel = InstantiateInterface<IScriptLabel>(doc);
  // This label leads from the document to job 100 in the model, whose link to job 11 holds the
  // server's ID.
  docLabel->SetTag("com.corvash.quzara.jobid", "100");
  InterfacePtr<ILinkManager> docLinks = InstantiateInterface<ILinkManager>(doc);
  const UIDRef link(doc.GetDataBase(), docLinks->GetNthLinkUID(0));
  InterfacePtr<IScriptLabel> linkLabel = InstantiateInterface<IScriptLabel>(link);
  linkLabel->SetTag("com.corvash.quzara.jobid", "11");

  CQZJobTO placed;
  placed.SetJobID("11");
  EXPECT_EQ(U8(placed.GetPlacedLinkIDFromDoc(link)), "S-11");
  EXPECT_EQ(U8(placed.GetPlacedLinkIDFromDoc(kInvalidUIDRef)), "S-11") << "the front document";
  CQZJobTO other;
  // Job 12 is in the layout's list as L2, but the document's only link is labelled with job 11.
  other.SetJobID("12");
  EXPECT_EQ(U8(other.GetPlacedLinkIDFromDoc(link)), "") << "not placed in that document";
  // Comes last because the lookups above need the document's job label.
  docLabel->SetTag("com.corvash.quzara.jobid", "");
  EXPECT_EQ(U8(placed.GetPlacedLinkIDFromDoc(link)), "") << "a document of no job";
}

}  // namespace
