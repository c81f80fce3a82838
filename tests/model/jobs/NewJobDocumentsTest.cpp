// The document a new job was created from becoming the job's managed
// document: worked on as a copy, labelled, its chosen unmanaged links made
// child jobs named without their extensions, and copied into the job's
// folder; against the stand-in server, on real files.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "HostLayout.h"
#include "IDocumentCommands.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "QZServices.h"
#include "JobStateTestSupport.h"
#include "QZLabelKeys.h"
#include "ServerEnvelope.h"
#include "TestSupport.h"
#include "TestUIFacade.h"
#include "ToolRun.h"
#include "UtilsBoss.h"

namespace qztest {
namespace {

namespace fs = std::filesystem;

// Drives the model's ProcessDocument and CreateLinksToJob with real layouts on disk and job "P" as
// the parent. A test builds a layout, picks links from it with Chosen, hands both to the model,
// then reads the outcome back from two sides: the labels in the saved document and the jobs and
// links in the server's store. The layout builders save and close their document, so the model
// starts from the file on disk.
class NewJobDocumentsTest : public ScopedTestUIPlugIn, public JobStateTest {
 protected:
  void SetUp() override {
    JobStateTest::SetUp();
    model_ = WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    ASSERT_TRUE(model_);
    // The parent is held by user "1", and job_ is read only after seeding, so it describes the job
    // as the server stores it.
    Seed("P", "1", "");
    job_ = Record("P");
  }

  // A layout of the user's, outside the client's tree, placing two files.
  fs::path UserLayout() {
    const fs::path folder = documents_.path() / "mine";
    fs::create_directories(folder);
    WriteFile(folder / "photo.jpg", "jpeg");
    // Two dots in the name show which part counts as the extension: the job must be called
    // "Captions.final", not "Captions".
    WriteFile(folder / "Captions.final.txt", "captions");
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef doc = documents->NewDoc("layout.indd");
    const UIDRef page(doc.GetDataBase(), InstantiateInterface<IPageList>(doc)->InsertPage(0, 600, 800));
    HostLayout::PlaceFile(page, PMRect(0, 0, 50, 50), URI::FromFile(IDFile((folder / "photo.jpg").string())));
    HostLayout::PlaceFile(page, PMRect(60, 0, 90, 50),
                          URI::FromFile(IDFile((folder / "Captions.final.txt").string())));
    const fs::path path = folder / "layout.indd";
    // A fatal ASSERT_ returns without a value and cannot stand in a helper that returns a path, so
    // a failed save is recorded here and the test runs on.
    EXPECT_EQ(UtilsBoss::Query<IDocFileHandler>()->SaveAs(doc, IDFile(path.string()), 0), kSuccess);
    // Closed before the model runs; a document left open here would also spoil the later check
    // that no document stays open.
    documents->CloseDoc(doc);
    return path;
  }
  // Fills in the record of one chosen link and touches no disk, so a test may name a file that was
  // never written. The link name keeps its extension; the tests expect the job's name without it.
  static CUnmanagedLinkInfo Chosen(const fs::path& file, const char* profile, bool checkOut) {
    CUnmanagedLinkInfo link;
    link.SetLinkName(PMString(file.filename().string()));
    link.SetLinkFile(PMString(file.string()));
    link.SetProfileID(profile);
    link.SetCheckOut(checkOut ? kTrue : kFalse);
    return link;
  }
  // Reads the label from the XML on disk with xmllint instead of through the host, so only what
  // was really saved counts. XPath's string() turns a missing label into an empty string, while a
  // failed run comes back prefixed with "xmllint: " and cannot pass for a label's value. The key
  // stands in single quotes and must not contain one.
  std::string DocumentLabel(const std::string& file, const char* key) {
    const ToolRun run = RunTool("xmllint --xpath " + Quoted("string(/hostdocument/labels/label[@key='" +
                                                            std::string(key) + "']/@value)") +
                                " " + Quoted(file));
    std::string value = run.output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return run.status == 0 ? value : "xmllint: " + value;
  }
  // The jobs the server holds of that name, as "name/profile".
  std::vector<std::string> JobsNamed(const std::string& name) {
    // Names are compared whole, so "logo" does not find "logo (2)"; a job created twice under one
    // name would show as two entries.
    std::vector<std::string> found;
    for (const qzserver::StoredJob& job : Store().All())
      if (job.name == name) found.push_back(job.name + "/" + job.profileID);
    return found;
  }

  // Gives the first match in the store's order, so the answer is definite only while the name is
  // unique. Tests compare with "(none)" before they use the ID.
  std::string IDOf(const std::string& name) {
    for (const qzserver::StoredJob& job : Store().All())
      if (job.name == name) return job.id;
    return "(none)";
  }
  // A layout of the user's placing these files (one link per entry).
  fs::path UserLayoutPlacing(const std::vector<std::string>& files) {
    const fs::path folder = documents_.path() / "placing";
    fs::create_directories(folder);
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    const UIDRef doc = documents->NewDoc("placing.indd");
    const UIDRef page(doc.GetDataBase(), InstantiateInterface<IPageList>(doc)->InsertPage(0, 600, 800));
    PMReal left = 0;
    for (const std::string& file : files) {
      // Each file's content carries its own name, so a test can tell from the stored bytes which
      // file was uploaded.
      WriteFile(folder / file, "bytes of " + file);
      HostLayout::PlaceFile(page, PMRect(left, 0, left + 40, 40), URI::FromFile(IDFile((folder / file).string())));
      // Frames are 40 wide and start 50 apart, the first from 0 to 40 and the second from 50 to
      // 90, so they never overlap.
      left += 50;
    }
    const fs::path path = folder / "placing.indd";
    EXPECT_EQ(UtilsBoss::Query<IDocFileHandler>()->SaveAs(doc, IDFile(path.string()), 0), kSuccess);
    documents->CloseDoc(doc);
    return path;
  }
  // The job and link-to labels of each link of the saved document, in link
  // order, as "jobID|linkToID".
  std::vector<std::string> LinkLabels(const std::string& path) {
    // Reopens the saved file, so labels set only in memory would not show. A link without labels
    // gives "|", which is how the tests recognise an unmanaged placement.
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(UtilsBoss::Query<IDocumentCommands>()->Open(&doc, IDFile(path), 0, 0, 0, kFalse, 0), kSuccess);
    std::vector<std::string> labels;
    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    const UIDList links = documents->GetDocLinkUIDList(doc);
    for (int32 i = 0; i < links.Length(); ++i) {
      InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(links.GetRef(i));
      labels.push_back(label->GetTag(QZLabelKeys::kJobID).GetUTF8String() + "|" +
                       label->GetTag(QZLabelKeys::kLinkToID).GetUTF8String());
    }
    QueryDocumentList()->CloseDoc(doc);
    return labels;
  }

  InterfacePtr<IQZJobsModel> model_;
  CQZJobTO job_;
};

TEST_F(NewJobDocumentsTest, AForeignLayoutIsCopiedLabelledLinkedToChildJobsAndPutInTheJobsFolder) {
  const fs::path mine = UserLayout();
  // Taken before the model runs, as the reference for the later check that the user's file kept
  // its bytes.
  const std::string original = ReadFile(mine);
  CQZMCreateOrUpdateJobData data;
  data.SetWorkFile(PMString(mine.string()));
  K2Vector<CUnmanagedLinkInfo> links;
  links.push_back(Chosen(mine.parent_path() / "photo.jpg", "P-IMG", true));
  links.push_back(Chosen(mine.parent_path() / "Captions.final.txt", "P-TXT", false));
  data.SetUnManagedLinks(links);

  const std::string path = model_->ProcessDocument(data, job_).GetUTF8String();

  EXPECT_EQ(path, job_.GetJobIDFolderPath().GetUTF8String() + "layout.indd");
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(DocumentLabel(path, QZLabelKeys::kJobID), "P");
  EXPECT_EQ(ReadFile(mine), original) << "the user's own file is neither saved over nor labelled";
  EXPECT_EQ(JobsNamed("photo"), std::vector<std::string>{"photo/P-IMG"});
  EXPECT_EQ(JobsNamed("Captions.final"), std::vector<std::string>{"Captions.final/P-TXT"})
      << "only the last extension goes";
  EXPECT_EQ(QueryDocumentList()->GetDocCount(), 0) << "the document was closed";
}

TEST_F(NewJobDocumentsTest, ADocumentThatCannotBeOpenedGivesNoPathAndMakesNoJobs) {
  CQZMCreateOrUpdateJobData data;
  data.SetWorkFile(PMString((documents_.path() / "missing.indd").string()));
  K2Vector<CUnmanagedLinkInfo> links;
  links.push_back(Chosen(documents_.path() / "photo.jpg", "P-IMG", true));
  data.SetUnManagedLinks(links);
  // The store already holds the seeded parent, so the test compares counts instead of expecting an
  // empty store.
  const size_t before = Store().All().size();
  EXPECT_EQ(model_->ProcessDocument(data, job_).GetUTF8String(), "");
  EXPECT_EQ(Store().All().size(), before);
}

TEST_F(NewJobDocumentsTest, CreatingLinkJobsAnswersTheLastReplyAndSkipsRefusedLinks) {
  CQZMCreateOrUpdateJobData data;
  // The null document reference means there is no placement to label; this test looks only at the
  // jobs created and the reply.
  EXPECT_EQ(model_->CreateLinksToJob(data, job_, UIDRef()).GetUTF8String(), "") << "no link chosen";

  K2Vector<CUnmanagedLinkInfo> links;
  links.push_back(Chosen(documents_.path() / "a.jpg", "P-IMG", false));
  links.push_back(Chosen(documents_.path() / "b.jpg", "P-IMG", false));
  data.SetUnManagedLinks(links);
  qzserver::Fault refusal;
  // The refusal arrives as a successful HTTP reply whose envelope says failure, so the model has
  // to read the body to notice it.
  refusal.status = 200;
  refusal.body = qzserver::EnvelopeXml({false, "No such profile.", "", "", "", 7});
  // The fault is spent on the first create request, the one for a.jpg; the request for b.jpg then
  // reaches the server normally, and its reply is the one returned.
  refusal.times = 1;
  server_->SetFault("/home/rest/job/addBasic.xml", refusal);
  const PMString reply = model_->CreateLinksToJob(data, job_, UIDRef());
  EXPECT_TRUE(JobsNamed("a").empty()) << "the refused link is skipped";
  EXPECT_EQ(JobsNamed("b"), std::vector<std::string>{"b/P-IMG"});
  EXPECT_NE(reply.GetUTF8String().find("<name>b</name>"), std::string::npos) << reply.GetUTF8String();
}

// A link job is linked to its parent (on the server and in the placement's
// labels) once its file is up; one whose file the server refused keeps its
// placement unmanaged, and the parent gets no link to a job without a file.
TEST_F(NewJobDocumentsTest, ALinkJobIsLinkedToItsParentOnlyOnceItsFileIsUp) {
  const fs::path layout = UserLayoutPlacing({"photo.jpg", "caption.txt"});
  CQZMCreateOrUpdateJobData data;
  data.SetWorkFile(PMString(layout.string()));
  K2Vector<CUnmanagedLinkInfo> links;
  links.push_back(Chosen(layout.parent_path() / "photo.jpg", "P-IMG", false));
  links.push_back(Chosen(layout.parent_path() / "caption.txt", "P-TXT", false));
  data.SetUnManagedLinks(links);
  qzserver::Fault refusal;
  refusal.status = 200;
  refusal.body = qzserver::ErrorEnvelopeXml(5013, "Too large.");
  refusal.times = 1;  // the first link's file
  server_->SetFault("/home/rest/job/setRevision.xml", refusal);

  const std::string path = model_->ProcessDocument(data, job_).GetUTF8String();
  server_->ClearFaults();

  // Both jobs must exist, also the one whose file was refused: the job is created before its file
  // goes up, so a failed upload leaves a job without a file.
  const std::string photo = IDOf("photo"), caption = IDOf("caption");
  ASSERT_NE(caption, "(none)");
  ASSERT_NE(photo, "(none)");
  const std::vector<std::string> labels = LinkLabels(path);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0], "|") << "the link whose job has no file stays unmanaged";
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // bar belongs to it: with ID "12", a label "123|x" does not match "12|".
  ASSERT_EQ(labels[1].rfind(caption + "|", 0), 0u) << labels[1];
  // Skips the ID and the bar, leaving the link-to ID: for "12|x" and a two-character ID, it starts
  // at index 3 and gives "x".
  const std::string linkToID = labels[1].substr(caption.size() + 1);
  EXPECT_FALSE(linkToID.empty());

  const auto parent = Store().Get("P");
  ASSERT_EQ(parent->links.size(), 1u) << "the parent is linked to the job with a file only";
  EXPECT_EQ(parent->links[0].jobID, caption);
  EXPECT_EQ(parent->links[0].linkToID, linkToID) << "the server's link and the placement's labels agree";
  EXPECT_NE(parent->links[0].clientData.find("promise:false"), std::string::npos) << parent->links[0].clientData;
  EXPECT_EQ(Store().Get(caption)->Current()->bytes, "bytes of caption.txt");
}

// Two chosen links of one name (the same file placed twice) are two jobs,
// each linked through its own placement: the second never relabels the
// placement the first one got.
TEST_F(NewJobDocumentsTest, TwoChosenLinksOfOneNameTakeTwoPlacements) {
  const fs::path layout = UserLayoutPlacing({"logo.jpg"});
  // The same file placed once more.
  {
    UIDRef doc = kInvalidUIDRef;
    ASSERT_EQ(UtilsBoss::Query<IDocumentCommands>()->Open(&doc, IDFile(layout.string()), 0, 0, 0, kFalse, 0),
              kSuccess);
    // The second placement goes on the page the builder inserted. It is added later, so it is
    // expected at index 1 of the link order, after the original at index 0.
    const UIDRef page(doc.GetDataBase(), InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
    HostLayout::PlaceFile(page, PMRect(100, 100, 140, 140),
                          URI::FromFile(IDFile((layout.parent_path() / "logo.jpg").string())));
    // Without this save the second placement would be lost on closing, and the model, which works
    // from the file, would find one link for two choices.
    ASSERT_EQ(UtilsBoss::Query<IDocFileHandler>()->Save(doc, 0), kSuccess);
    QueryDocumentList()->CloseDoc(doc);
  }
  CQZMCreateOrUpdateJobData data;
  data.SetWorkFile(PMString(layout.string()));
  K2Vector<CUnmanagedLinkInfo> links;
  links.push_back(Chosen(layout.parent_path() / "logo.jpg", "P-IMG", false));
  links.push_back(Chosen(layout.parent_path() / "logo.jpg", "P-IMG", false));
  data.SetUnManagedLinks(links);

  const std::string path = model_->ProcessDocument(data, job_).GetUTF8String();

  // The server renames the second job, so an exact name lookup tells the two apart although both
  // were chosen as logo.jpg.
  const std::string first = IDOf("logo"), second = IDOf("logo (2)");
  ASSERT_NE(second, "(none)") << "the server made the second name unique";
  const std::vector<std::string> labels = LinkLabels(path);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[1].rfind(first + "|", 0), 0u) << "the first choice takes the last placement: " << labels[1];
  EXPECT_EQ(labels[0].rfind(second + "|", 0), 0u) << "the second takes the one before it: " << labels[0];
  // The parent has one link per placement, so sharing a file name does not merge the two.
  EXPECT_EQ(Store().Get("P")->links.size(), 2u);
}

}  // namespace
}  // namespace qztest
