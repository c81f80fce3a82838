// A job's working file as a host document: opened by kind, saved, closed,
// rendered into previews that go to the stand-in server, exported as a story
// file; and the file manager's operations on open documents. Real documents
// on real temporary folders; JPEG and XML checked with the tools a user has.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "CQZMXmlUtils.h"
#include "CmdUtils.h"
#include "HostDesktop.h"
#include "HostDocumentFile.h"
#include "HostLayout.h"
#include "HostStoryExport.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IIDXMLDOMNode.h"
#include "ILink.h"
#include "IPageList.h"
#include "IQZJobsModel.h"
#include "IQZMPrefData.h"
#include "IQZTransferData.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "IUIDData.h"
#include "QZMID.h"
#include "JobStore.h"
#include "ModelTestSupport.h"
#include "NoDocResponder.h"
#include "PreviewRoutes.h"
#include "TestSupport.h"
#include "ToolRun.h"
#include "TransportRoutes.h"

// Compiled in one batch with other test files: its names stay its own.
namespace job_document_test {

namespace {

namespace fs = std::filesystem;
using qzserver::FormPart;
using qzserver::StoredJob;
using qzserver::StoredUpload;

using qztest::U8;

// The user ID 1 and the status OPEN here are the ones Seed gives its jobs, so a seeded job is held
// by the session's user, in a status with all four rights granted.
constexpr const char* kSessionInfo =
    "<ServerResponse><success>true</success><resultList><SessionInfoTO><tenantName>Default</tenantName>"
    "<tenantID>7</tenantID><userName>demo</userName><userID>1</userID><roles><role>ROLE_INDESIGN_PI_USER</role>"
    "</roles><statusRights><StatusRightsTO><statusTORef><name>OPEN</name><uniqueIdentifier>OPEN</uniqueIdentifier>"
    "</statusTORef><canCheckOut>true</canCheckOut><canEditMetadata>true</canEditMetadata>"
    "<canChangeStatus>true</canChangeStatus><canChangeAssignment>true</canChangeAssignment></StatusRightsTO>"
    "</statusRights></SessionInfoTO></resultList></ServerResponse>";

// The tests get their jobs from Seed, write a working file at the job's GetLocalFile() and then
// drive the job or the file manager. Seed writes no file to that path, so a test that skips the
// writing has a job whose working file is missing.
class JobDocumentTest : public qztest::LoggedInTest {
 protected:
  // Job IDs like "S1" get no details from the server: the documents these
  // tests open are not verified.
  qztest::ScopedNoDocResponder noDocResponder_;

  // The session info is set after the login, so that it is the one in force during the test.
  // HostDesktop is reached through static calls and keeps its record of opened files between them,
  // hence the reset before and after each test.
  void SetUp() override {
    LogInToNewServer();
    prefs_->SetSessionInfo(PMString(kSessionInfo));
    documents_list_ = QueryDocumentList();
    ASSERT_TRUE(documents_list_);
    HostDesktop::Reset();
  }
  void TearDown() override { HostDesktop::Reset(); }

  qzserver::JobStore& Store() { return server_->Jobs(); }

  // A job held by the user, known to the server and to the jobs model.
  CQZJobTO Seed(const std::string& id, const std::string& fileName) {
    // The server's record comes first, because the XML for the model and for the returned job is
    // made from it. All three therefore agree on the holder, the status and the file name.
    StoredJob job;
    job.id = id;
    job.name = "Job " + id;
    job.statusID = job.statusName = "OPEN";
    job.checkedOutByID = "1";
    job.checkedOutByName = "Demo User";
    Store().Put(job);
    Store().AddRevision(id, fileName, "old", 1767225600000LL);
    const std::string reply = "<ServerResponse><success>true</success><resultList>" +
                              qzserver::JobStore::JobXml(*Store().Get(id)) + "</resultList></ServerResponse>";
    InterfacePtr<IQZJobsModel> model = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
    model->Create(PMString(reply));
    // The parsed document owns the node the job is built from, so it is kept in a local that lives
    // until the returned job has been constructed.
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(PMString(reply));
    return CQZJobTO(CQZMXmlUtils::GetNodeByName("modelObjectTO", document.get()));
  }

  // Writes a layout of the given pages (width, height) to `path`, each page
  // with a frame of its own grey; `format` as HostDocumentFile writes it.
  void WriteLayout(const std::string& path, std::vector<std::pair<double, double>> sizes,
                   int32 format = HostDocumentFile::kCurrentFormat, const char* sectionName = nullptr) {
    // A new document already has its first page, so the loop starts at 1 and sizes[0] is not read.
    // Callers give 612 by 792 there, the size the new page has, and their own sizes only from the
    // second page on.
    const UIDRef doc = documents_list_->NewDoc(IDFile(path).GetFileName());
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    for (size_t i = 1; i < sizes.size(); ++i) pages->InsertPage(static_cast<int32>(i), sizes[i].first, sizes[i].second);
    for (int32 i = 0; i < pages->GetPageCount(); ++i) {
      const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(i));
      // The frame depends on the page's index: (20, 20, 200, 100) on the first page, (30, 20, 200,
      // 140) on the second. Pages of equal size therefore still give different previews.
      HostLayout::CreateFrame(page, PMRect(20 + 10 * i, 20, 200, 100 + 40 * i));
    }
    if (sectionName) {
      InterfacePtr<ISectionList> sections = InstantiateInterface<ISectionList>(doc);
      sections->AddSection(1, sectionName, "");
    }
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_EQ(HostDocumentFile::Write(doc, IDFile(path), format), kSuccess);
    // Closed again, so that OpenDoc finds nothing under this path until a test opens the file
    // through the job.
    documents_list_->CloseDoc(doc);
  }

  // For a file that is not open the reference has no database, so the tests compare GetDataBase()
  // with null to learn whether a document is open.
  UIDRef OpenDoc(const std::string& path) { return documents_list_->FindDoc(IDFile(path)); }

  // Gives the first part of that name. The text "(absent)" keeps a missing part apart from one
  // that was sent empty.
  static std::string Value(const StoredUpload& upload, const std::string& name) {
    for (const FormPart& part : upload.parts)
      if (part.name == name) return part.content;
    return "(absent)";
  }

  // Takes the uploads by path alone and does not look at whether they were accepted; a test that
  // needs this checks it itself.
  std::vector<StoredUpload> UploadsTo(const char* path) {
    std::vector<StoredUpload> found;
    for (const StoredUpload& upload : Store().Uploads())
      if (upload.path == path) found.push_back(upload);
    return found;
  }

  // Reads the log file anew at each call, so it also sees lines written since the last one.
  bool Logged(const std::string& fragment) const {
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      if (line.find(fragment) != std::string::npos) return true;
    return false;
  }

  InterfacePtr<IDocumentList> documents_list_;
};

// Each row names the file, what lies at its path and the three results that are checked apart from
// each other: the return value, whether the host has the document open, and whether the desktop
// was given the file. The story row shows why they are apart, since it succeeds with neither of
// the other two.
TEST_F(JobDocumentTest, OpenFileOpensDocumentsInTheHostAndOtherFilesInTheirApplicationWithZeroForSuccess) {
  const struct {
    const char* what;
    const char* file;
    int content;  // 0 layout, 1 story XML, 2 plain bytes, 3 garbage layout, 4 a folder, 5 no file
    // Matters only in the rows whose file reaches the desktop: the two PDF rows differ in nothing
    // but this answer, and it decides between success and failure.
    ErrorCode desktopAnswer;
    bool success;
    bool inHost;
    bool toDesktop;
  } cases[] = {
      {"a layout", "Cover.indd", 0, kSuccess, true, true, false},
      // The layout application opens a story only inside an open layout
      // that places it; by itself it is taken over and left closed.
      {"a story", "Story.icml", 1, kSuccess, true, false, false},
      {"a PDF", "Spec.pdf", 2, kSuccess, true, false, true},
      {"a PDF its application refuses", "Spec.pdf", 2, kFailure, false, false, true},
      {"a layout the host cannot read", "Broken.indd", 3, kSuccess, false, false, false},
      {"a folder", "Images.pdf", 4, kSuccess, false, false, false},
      {"a missing layout", "Gone.indd", 5, kSuccess, false, false, false},
  };
  // Gives every row a job of its own, O1 to O7, so the two rows for Spec.pdf do not meet in one
  // job folder.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HostDesktop::Reset();
    HostDesktop::SetDefaultApplicationResult(c.desktopAnswer);
    CQZJobTO job = Seed("O" + std::to_string(++n), c.file);
    const std::string path = U8(job.GetLocalFile());
    fs::create_directories(fs::path(path).parent_path());
    if (c.content == 0) WriteLayout(path, {{612, 792}});
    if (c.content == 1) qztest::WriteFile(path, "<story><p>Hello</p></story>");
    if (c.content == 2) qztest::WriteFile(path, "%PDF-1.4\n");
    if (c.content == 3) qztest::WriteFile(path, "<hostdocument format=");
    // The path itself becomes a folder, so a check for mere existence would take it for a PDF. For
    // content 5 nothing is written and only the parent folder exists.
    if (c.content == 4) fs::create_directories(path);

    const int32 result = job.OpenFile(1, K2::kSuppressUI, 0);
    EXPECT_EQ(result == 0, c.success) << result;
    EXPECT_EQ(OpenDoc(path).GetDataBase() != nullptr, c.inHost);
    const std::vector<std::string> opened = HostDesktop::OpenedFiles();
    EXPECT_EQ(std::find(opened.begin(), opened.end(), path) != opened.end(), c.toDesktop);
    // Only documents that opened as expected are closed here, so the count after the loop shows
    // what a failing row left behind.
    if (c.inHost) documents_list_->CloseDoc(OpenDoc(path));
  }
  EXPECT_EQ(documents_list_->GetDocCount(), 0) << "a document that failed to open leaves nothing open";
}

// The broken job goes through the check-out first and must lose it on the server and in the list
// of running check-outs. The good job then takes the same road and must keep its check-out, so
// cancelling depends on the failed opening alone.
TEST_F(JobDocumentTest, ADownloadedDocumentThatWillNotOpenHasItsCheckOutCancelled) {
  CQZJobTO broken = Seed("B1", "Broken.indd");
  qztest::WriteFile(U8(broken.GetLocalFile()), "not a document");
  // Puts the job among the check-outs in process, as it would be after a download; the failed
  // opening has to take it out again.
  utils_->AddJobToCheckoutProcess("B1");
  EXPECT_NE(broken.OpenCheckedoutJob(1, K2::kSuppressUI), 0);
  EXPECT_EQ(Store().Get("B1")->checkedOutByID, "") << "the server no longer holds it for the user";
  EXPECT_FALSE(utils_->IsCheckoutInProcess("B1"));

  CQZJobTO good = Seed("G1", "Good.indd");
  WriteLayout(U8(good.GetLocalFile()), {{612, 792}});
  // The last argument is 1 here, where the test of the file kinds passes 0, and this is what leads
  // OpenFile through the check-out.
  EXPECT_EQ(good.OpenFile(1, K2::kSuppressUI, 1), 0) << "through the check-out road";
  EXPECT_EQ(Store().Get("G1")->checkedOutByID, "1") << "an opened document stays checked out";
  EXPECT_NE(OpenDoc(U8(good.GetLocalFile())).GetDataBase(), nullptr);
}

// Save and Close answer 1 when they did something and 0 when there was nothing to do, so both are
// called once in each state.
TEST_F(JobDocumentTest, ASavedDocumentReopensWithItsLabelsAndLinks) {
  CQZJobTO job = Seed("S1", "Layout.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}});
  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  EXPECT_EQ(job.Save(), 0) << "nothing changed, nothing saved";

  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("com.corvash.quzara.jobid", "S1");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  UID link;
  HostLayout::PlaceFile(UIDRef(doc.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 100, 100),
                        URI("weblink://P7/photo.jpg"), &link);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link)))
      ->SetTag("com.corvash.quzara.linktoid", "L-1");
  // Save goes by the database's modified flag. The test sets it by hand after its edits, so that
  // the next Save has something to write.
  doc.GetDataBase()->SetModified(kTrue);
  EXPECT_EQ(job.Save(), 1);
  EXPECT_EQ(job.Close(0), 1);
  EXPECT_EQ(OpenDoc(path).GetDataBase(), nullptr);
  EXPECT_EQ(job.Close(0), 0) << "nothing left to close";

  UIDRef again;
  ASSERT_EQ(job.Open(again, PMString(path), 1, K2::kSuppressUI), 0);
  EXPECT_EQ(U8(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(again))->GetTag("com.corvash.quzara.jobid")),
            "S1");
  // The link keeps its UID through the file, but the reopened document has a new database, so the
  // reference is put together from the old UID and the new database.
  InterfacePtr<ILink> reopened = InstantiateInterface<ILink>(UIDRef(again.GetDataBase(), link));
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->GetResourceURI().GetURI(), "weblink://P7/photo.jpg");
  EXPECT_EQ(U8(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(again.GetDataBase(), link)))
                   ->GetTag("com.corvash.quzara.linktoid")),
            "L-1");
}

// Unsaved changes of the open working file count as a modified file, as
// much as a newer file on disk does.
TEST_F(JobDocumentTest, UnsavedChangesOfTheOpenWorkingFileCountAsModified) {
  // The file's date is moved out of the way first, so the open document's modified flag is the
  // only thing left that can change the answer between the checks.
  CQZJobTO job = Seed("M1", "Layout.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}});
  // A date of 2 to the power of 62 lies far beyond that of a file written now, so the comparison
  // with the disk cannot report a change.
  job.SetTrueFileModifiedDate(uint64(1) << 62);  // the file on disk is not newer
  EXPECT_FALSE(job.IsWorkFileModified()) << "not open";
  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  EXPECT_FALSE(job.IsWorkFileModified()) << "open, nothing changed";
  doc.GetDataBase()->SetModified(kTrue);
  EXPECT_TRUE(job.IsWorkFileModified());
  EXPECT_EQ(job.Save(), 1);
  EXPECT_FALSE(job.IsWorkFileModified()) << "saved";
}

// A placed job's state in a layout is its state at the frame of its link;
// a job not placed there counts as editable (0).
TEST_F(JobDocumentTest, APlacedJobsCheckOutStateInALayoutIsTheStateAtItsFrame) {
  // This job is known neither to the server nor to the model and has only an ID and a file name,
  // so nobody is given as its holder.
  CQZJobTO placed;
  placed.SetJobID("P5");
  placed.SetTrueFileName("photo.jpg");
  const UIDRef layout = documents_list_->NewDoc("Layout");
  EXPECT_EQ(placed.GetCheckoutState(layout), 0) << "not placed";

  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  UID link = kInvalidUID;
  const UID frame = HostLayout::PlaceFile(UIDRef(layout.GetDataBase(), pages->GetNthPageUID(0)),
                                          PMRect(0, 0, 50, 50), URI("weblink://P5/photo.jpg"), &link);
  // The label ties the link to the job. Before it is set there is nothing in the layout that names
  // P5 except the link's address.
  InstantiateInterface<IScriptLabel>(UIDRef(layout.GetDataBase(), link))->SetTag("com.corvash.quzara.jobid", "P5");
  const int32 atFrame = placed.GetJobCheckedoutState(1, UIDRef(layout.GetDataBase(), frame));
  // Needed for the comparison after it: were the state at the frame 0 as well, the answer for a
  // job that is not placed would pass for the right one.
  EXPECT_NE(atFrame, 0) << "nobody holds the job";
  EXPECT_EQ(placed.GetCheckoutState(layout), atFrame);
  documents_list_->CloseDoc(layout);
}

// The file is written in the older format, so that opening it gives a converted document. Close(1)
// must then both write the current format and carry the unsaved label along, which the two
// searches in the saved text check one by one.
TEST_F(JobDocumentTest, ClosingAConvertedDocumentWritesItInTheCurrentFormatFirst) {
  CQZJobTO job = Seed("C1", "Old.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}}, HostDocumentFile::kOlderFormat);
  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("note", "edited");
  doc.GetDataBase()->SetModified(kTrue);

  EXPECT_EQ(job.Close(1), 1);
  EXPECT_EQ(documents_list_->GetDocCount(), 0);
  const std::string saved = qztest::ReadFile(path);
  EXPECT_NE(saved.find("format=\"2\""), std::string::npos) << saved.substr(0, 200);
  EXPECT_NE(saved.find("edited"), std::string::npos) << "the change went into the save-as";
}

// One call to SetRevisionForJob has to open the closed layout, render its pages, send them and
// close it again. The test then follows the three images from the preview folder through the
// manifest to the bytes the server received.
TEST_F(JobDocumentTest, PreviewsOfAThreePageLayoutGoUpWithTheRevisionAsJpegsAndAManifest) {
  if (!qztest::HasProgram("djpeg") || !qztest::HasProgram("xmllint") || !qztest::HasProgram("file"))
    GTEST_SKIP() << "djpeg, xmllint and file are needed";
  CQZJobTO job = Seed("J1", "Cover.final.indd");
  // A second job with the same file name: only the job ID in front of the preview's name keeps the
  // two sets of images apart in the shared folder.
  CQZJobTO other = Seed("J2", "Cover.final.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}, {612, 792}, {300, 200}}, HostDocumentFile::kCurrentFormat, "Back & Forth");
  WriteLayout(U8(other.GetLocalFile()), {{612, 792}});

  const PMString reply = job.SetRevisionForJob();
  ASSERT_TRUE(CQZMXmlUtils::IsSuccess(reply)) << U8(reply);
  EXPECT_EQ(documents_list_->GetDocCount(), 0) << "opened for the previews and closed again";
  // Renders without sending, so the server still has one upload. It runs after the first job's
  // export, so that an overwritten image of J1 would be noticed at the end.
  other.ExportPreview(0, PMString());

  const std::vector<StoredUpload> previews = UploadsTo(qzserver::kAddPreviewsPath);
  ASSERT_EQ(previews.size(), 1u);
  EXPECT_TRUE(previews[0].accepted);
  std::string names;
  // Joins the part names in the order they were sent, which fixes the order too: the files by
  // page, then the job, the manifest and the closing field.
  for (const FormPart& part : previews[0].parts) names += (names.empty() ? "" : ",") + part.name;
  EXPECT_EQ(names, "previewFile0,previewFile1,previewFile2,jobIdentifier,manifest,submit");
  EXPECT_EQ(Value(previews[0], "jobIdentifier"), "J1");

  const std::string manifest = Value(previews[0], "manifest");
  EXPECT_EQ(manifest, U8(job.GetPreviewManifestXML())) << "the manifest arrives whole";
  const fs::path manifestFile = documents_.path() / "manifest.xml";
  qztest::WriteFile(manifestFile, manifest);
  const qztest::ToolRun lint = qztest::RunTool("xmllint --noout " + qztest::Quoted(manifestFile.string()));
  EXPECT_EQ(lint.status, 0) << lint.output;
  EXPECT_NE(manifest.find("<section>Back &amp; Forth</section>"), std::string::npos) << manifest;
  EXPECT_EQ(manifest.find(documents_.path().string()), std::string::npos) << "no paths in the manifest";

  // The images are twice the page in points: 612 by 792 gives 1224 by 1584, and 300 by 200 gives
  // 600 by 400. The names keep "Cover.final", as only the last extension is cut, and count pages
  // from 1.
  const struct {
    const char* file;
    int width, height;
  } pages[] = {{"J1_Cover.final_1.jpg", 1224, 1584},
               {"J1_Cover.final_2.jpg", 1224, 1584},
               {"J1_Cover.final_3.jpg", 600, 400}};
  const K2Vector<CGeneratedPreview>& entries = job.GetGeneratedPreviews();
  ASSERT_EQ(entries.size(), 3u);
  std::vector<std::string> images;
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(pages[i].file);
    const std::string jpeg = U8(CJobFileManager::GetPreviewPath()) + pages[i].file;
    EXPECT_EQ(U8(entries[i].GetLargePreviewFile()), jpeg);
    // The form's parameter names count from 0 while page numbers count from 1, so page 1 travels
    // as previewFile0.
    EXPECT_EQ(U8(entries[i].GetFileParameterName()), "previewFile" + std::to_string(i));
    EXPECT_EQ(static_cast<int>(static_cast<double>(entries[i].GetWidth())), pages[i].width);
    EXPECT_EQ(entries[i].GetPageNumber(), i + 1);
    // rfind with position 0 can match only at the start, so this asks whether the tool's answer
    // begins with these words.
    EXPECT_EQ(qztest::RunTool("file -b " + qztest::Quoted(jpeg)).output.rfind("JPEG image data", 0), 0u);
    const fs::path pnm = documents_.path() / "page.pnm";
    // Decodes the whole image, since a file that merely starts like a JPEG would satisfy the check
    // before.
    const qztest::ToolRun decoded =
        qztest::RunTool("djpeg -pnm -outfile " + qztest::Quoted(pnm.string()) + " " + qztest::Quoted(jpeg));
    ASSERT_EQ(decoded.status, 0) << decoded.output;
    // The decoded file starts with "P6", a line with the width and height, and more. The search
    // for the line end starts at 3, behind the first one, so the part compared for page 1 is "P6",
    // a line break and "1224 1584".
    const std::string header = qztest::ReadFile(pnm).substr(0, 20);
    EXPECT_EQ(header.substr(0, header.find('\n', 3)),
              "P6\n" + std::to_string(pages[i].width) + " " + std::to_string(pages[i].height));
    EXPECT_NE(manifest.find("<width>" + std::to_string(pages[i].width) + "</width><height>" +
                            std::to_string(pages[i].height) + "</height>"),
              std::string::npos);
    images.push_back(qztest::ReadFile(jpeg));
    EXPECT_EQ(Value(previews[0], "previewFile" + std::to_string(i)), images.back()) << "the server got the file";
  }
  // Pages 1 and 2 have the same size, so only their frames can make the images differ; equal ones
  // would mean that one page was rendered twice.
  EXPECT_NE(images[0], images[1]) << "two pages with different frames give different images";
  EXPECT_TRUE(fs::exists(U8(CJobFileManager::GetPreviewPath()) + "J2_Cover.final_1.jpg")) << "the other job's own preview";
  EXPECT_EQ(qztest::ReadFile(U8(CJobFileManager::GetPreviewPath()) + "J1_Cover.final_1.jpg"), images[0]);

  // A run on a file that is no layout keeps no previews of the last one.
  job.ExportPreview(0, PMString(U8(documents_.path().string() + "/notes.txt")));
  EXPECT_TRUE(job.GetGeneratedPreviews().empty());
  // With no previews left the upload answers with an empty text and sends no request, so the
  // server's count of uploads stays at one.
  EXPECT_EQ(U8(job.UploadPreviews()), "") << "nothing to send";
  EXPECT_EQ(UploadsTo(qzserver::kAddPreviewsPath).size(), 1u);
}

// Every layout name gives its pages previews, named after the name without
// its last extension: names with dots of their own, and names that start with
// one (a server's "../../x.indd" made safe) which once gave none at all.
TEST_F(JobDocumentTest, EveryLayoutNameGivesPreviewsNamedWithoutItsLastExtension) {
  // The name is cut at its last dot, so "Issue.12.indd" keeps "Issue.12". In ".indd" the only dot
  // is the first character and there would be no name left, so it is kept whole and the preview is
  // "P4_.indd_1.jpg".
  const struct {
    const char* id;
    const char* name;
    const char* preview;
  } cases[] = {
      {"P1", "Cover.indd", "P1_Cover_1.jpg"},
      {"P2", "Issue.12.indd", "P2_Issue.12_1.jpg"},
      {"P3", ".._.._x.indd", "P3_.._.._x_1.jpg"},
      {"P4", ".indd", "P4_.indd_1.jpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CQZJobTO job = Seed(c.id, c.name);
    const std::string path = U8(job.GetLocalFile());
    // Makes sure the working file carries exactly the name of the row; otherwise the preview's
    // name would be checked against a different one.
    ASSERT_EQ(fs::path(path).filename().string(), c.name);
    WriteLayout(path, {{612, 792}});
    job.ExportPreview(0, PMString());
    const K2Vector<CGeneratedPreview>& entries = job.GetGeneratedPreviews();
    ASSERT_EQ(entries.size(), 1u) << "the page has its preview";
    const std::string jpeg = U8(CJobFileManager::GetPreviewPath()) + c.preview;
    EXPECT_EQ(U8(entries[0].GetLargePreviewFile()), jpeg);
    EXPECT_TRUE(fs::exists(jpeg));
  }
}

TEST_F(JobDocumentTest, TheServersLargePreviewIsFetchedOnceIntoThePreviewFolder) {
  CQZJobTO job = Seed("V1", "Cover.indd");
  // The server makes up the content for such an ID, here 4000 bytes, which is the size the fetched
  // file must have.
  const std::string id = qzserver::GeneratedFileID(4000, 3);
  // The small preview comes first and the large one, of kind 1, second, so taking the first entry
  // instead of looking at the kind would give the ID "small".
  const std::string xml = "<previews><name>P</name><uniqueIdentifier>pv</uniqueIdentifier><fileInfos>"
                          "<FileInfoTO><name>cover_small.jpg</name><uniqueIdentifier>small</uniqueIdentifier>"
                          "<size>10</size><previewKind>0</previewKind></FileInfoTO>"
                          "<FileInfoTO><name>../cover.jpg</name><uniqueIdentifier>" + id +
                          "</uniqueIdentifier><lastModifiedMillisUTC>1700000000456</lastModifiedMillisUTC>"
                          "<size>4000</size><previewKind>1</previewKind></FileInfoTO></fileInfos></previews>";
  std::unique_ptr<IIDXMLDOMDocument> parsed = CQZMXmlUtils::ParseXML(PMString(xml));
  job.SetPreviewFiles(CQZPreviewFiles(parsed->GetDocumentElement()));
  EXPECT_EQ(job.GetPreviewCount(1), 1);
  EXPECT_EQ(U8(job.GetPreviewFileIdentifier(1)), id);

  // The slash in "../cover.jpg" becomes an underscore and the job's ID goes in front, so the name
  // can no longer lead out of the folder.
  const std::string expected = U8(CJobFileManager::GetPreviewPath()) + "V1_.._cover.jpg";
  EXPECT_EQ(U8(job.GetJobPreviewFile(1)), expected) << "the server's name kept inside the preview folder";
  EXPECT_EQ(qztest::ReadFile(expected).size(), 4000u);
  // Empties the server's record, so that whatever is in it after the second call comes from that
  // call.
  server_->ClearRequests();
  EXPECT_EQ(U8(job.GetJobPreviewFile(1)), expected);
  EXPECT_TRUE(server_->Requests().empty()) << "a current copy is not fetched again";
}

TEST_F(JobDocumentTest, ARefusedPreviewUploadIsLoggedAndAnOpenDocumentStaysOpenUnchanged) {
  CQZJobTO job = Seed("R1", "Page.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}});
  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  job.ExportPreview(0, PMString());
  ASSERT_EQ(job.GetGeneratedPreviews().size(), 1u);
  // Compares the whole reference, so a document that was closed and opened again for the export
  // would not pass.
  EXPECT_EQ(OpenDoc(path), doc) << "a document that was open stays open";
  EXPECT_FALSE(doc.GetDataBase()->IsModified());

  // The previews are already made, so the ID the server does not know affects the upload alone.
  job.SetJobID("R-unknown");
  const PMString reply = job.UploadPreviews();
  EXPECT_FALSE(CQZMXmlUtils::IsSuccess(reply));
  EXPECT_TRUE(Logged("UploadPreviews")) << "the refusal is in the log";
}

// An upload's progress counts the pages' previews that go up with the
// file: its total holds their bytes beside the file's, and the bytes
// reported reach it only with the previews' too.
TEST_F(JobDocumentTest, AnUploadsProgressCountsThePreviewsBytes) {
  CQZJobTO job = Seed("PB1", "Pages.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}, {300, 200}});
  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  job.ExportPreview(0, PMString());
  ASSERT_EQ(job.GetGeneratedPreviews().size(), 2u);
  // Sums the small and the large files of both pages. An empty name means that this size was not
  // made, and it has to be skipped because file_size fails on it.
  int64 previewBytes = 0;
  for (const CGeneratedPreview& preview : job.GetGeneratedPreviews())
    for (const PMString& file : {preview.GetSmallPreviewFile(), preview.GetLargePreviewFile()})
      if (!file.IsEmpty()) previewBytes += static_cast<int64>(fs::file_size(U8(file)));
  // Without any preview bytes the totals with and without previews would be equal, and the checks
  // below would show nothing.
  ASSERT_GT(previewBytes, 0);

  InterfacePtr<IQZTransferData> transfers = qztest::WorkspaceData<IQZTransferData>(IID_IQZTRANSFERDATA);
  ASSERT_TRUE(transfers);
  // The transfer data belongs to the workspace, not to this test, so entries of other transfers
  // would count in the totals.
  transfers->ClearTransferData();
  ASSERT_TRUE(transfers->AddWorkFileUpload(job));
  const int64 fileBytes = static_cast<int64>(fs::file_size(path));
  // The totals are summed as bytes are reported.
  transfers->UpdateUploadTransferData(job.GetJobID(), 0);
  ASSERT_EQ(transfers->GetTotalBytes(), fileBytes);

  job.SetPreviewTransferData();
  transfers->UpdateUploadTransferData(job.GetJobID(), 0);
  EXPECT_EQ(transfers->GetTotalBytes(), fileBytes + previewBytes) << "the previews' bytes are in the total";
  // Each call reports further bytes, not the sum so far. With a file of 1000 bytes and previews of
  // 300 the total is 1300: this call brings the bytes done to 1000, and the one for the previews
  // to 1300.
  transfers->UpdateUploadTransferData(job.GetJobID(), fileBytes);
  EXPECT_LT(transfers->GetBytesDone(), transfers->GetTotalBytes()) << "the file alone is not the whole upload";
  EXPECT_LT(transfers->GetPercentDone(), 100);
  transfers->UpdateUploadTransferData(job.GetJobID(), previewBytes);
  EXPECT_EQ(transfers->GetBytesDone(), fileBytes + previewBytes);
  EXPECT_EQ(transfers->GetBytesDone(), transfers->GetTotalBytes());
  // Leaves no entries behind for whoever reads the workspace's transfers next.
  transfers->ClearTransferData();
}

TEST_F(JobDocumentTest, FileManagerNeverDropsUnsavedChangesAndOnlySchedulesASaveACopy) {
  CQZJobTO job = Seed("F1", "Plan.indd");
  const std::string target = U8(job.GetLocalFile());
  const fs::path source = documents_.path() / "incoming" / "Plan.indd";
  // Two pages, where the target gets one, so the bytes of the target tell whether it was replaced.
  WriteLayout(source.string(), {{612, 792}, {612, 792}});
  const std::string sourceBytes = qztest::ReadFile(source);

  const struct {
    const char* what;
    bool open, modified;
    const char* from;  // "" = the source layout
    bool added;
  } cases[] = {
      {"an unchanged open document is closed before the copy", true, false, "", true},
      {"a changed open document is kept and not replaced", true, true, "", false},
      {"a copy from a missing file leaves the old target", false, false, "missing.indd", false},
      {"no document open", false, false, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Writes the target afresh for each row, so a copy made by the row before does not count as
    // this row's result.
    WriteLayout(target, {{612, 792}});
    const std::string oldBytes = qztest::ReadFile(target);
    UIDRef doc;
    if (c.open) {
      ASSERT_EQ(job.Open(doc, PMString(target), 1, K2::kSuppressUI), 0);
      if (c.modified) doc.GetDataBase()->SetModified(kTrue);
    }
    const IDFile from(*c.from ? (documents_.path() / c.from).string() : source.string());
    // The answer is empty when nothing was copied, so it must agree with the bytes found in the
    // target afterwards.
    const PMString added = CJobFileManager::AddFileToJobFolder(job, from);
    EXPECT_EQ(!added.IsEmpty(), c.added);
    EXPECT_EQ(qztest::ReadFile(target), c.added ? sourceBytes : oldBytes);
    // An open document survives only a refused copy. In the first row it is open and the copy is
    // made, so it must be closed; in the second it must still be open.
    EXPECT_EQ(OpenDoc(target).GetDataBase() != nullptr, c.open && !c.added);
    if (OpenDoc(target).GetDataBase()) documents_list_->CloseDoc(OpenDoc(target));
  }

  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(target), 1, K2::kSuppressUI), 0);
  doc.GetDataBase()->SetModified(kTrue);
  // The same document is tried twice and only the modified flag changes in between. With the flag
  // set, file and document stay; without it, the document is closed and the file deleted.
  EXPECT_FALSE(CJobFileManager::DeleteFile(IDFile(target)));
  EXPECT_TRUE(fs::exists(target));
  doc.GetDataBase()->SetModified(kFalse);
  EXPECT_TRUE(CJobFileManager::DeleteFile(IDFile(target)));
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(documents_list_->GetDocCount(), 0);

  const int32 queued = CmdUtils::CountScheduledCmds();
  // The result says only that the command was accepted, so the queue's length is compared before
  // and after, and the queue is then run until it is empty.
  EXPECT_TRUE(CJobFileManager::SaveACopy(PMString(source.string())));
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), queued + 1) << "scheduled, not run";
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(CmdUtils::CountScheduledCmds(), 0);
}

TEST_F(JobDocumentTest, ClosingPutsBackAMissingWorkingFileFromTheCacheAndDropsChangesOnlyWhenAsked) {
  CQZJobTO job = Seed("M1", "Issue.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}});
  // The cache mirrors the work tree. Eight characters take "/Quzara/" along and twelve skip
  // "/Quzara/work", so "/tmp/Quzara/work/a/b.indd" becomes "/tmp/Quzara/cache/a/b.indd".
  const std::string cached = path.substr(0, path.find("/Quzara/work/") + 8) + "cache" +
                             path.substr(path.find("/Quzara/work/") + 12);
  qztest::WriteFile(cached, qztest::ReadFile(path));

  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  // This label exists only in the open document. A file written from that document would hold it
  // and differ from the cache, so equal bytes afterwards mean that the cached copy was used.
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("com.corvash.quzara.jobid", "M1");
  fs::remove(path);
  EXPECT_EQ(job.Close(0), 1);
  EXPECT_EQ(qztest::ReadFile(path), qztest::ReadFile(cached)) << "the cache's copy is back in the work tree";

  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("note", "unsaved");
  doc.GetDataBase()->SetModified(kTrue);
  // kFalse asks for closing without saving, so the label set just before must not reach the file
  // even though the document is marked as modified.
  EXPECT_TRUE(CJobFileManager::CloseDocument(doc, kFalse, K2::kSuppressUI));
  EXPECT_EQ(documents_list_->GetDocCount(), 0);
  EXPECT_EQ(qztest::ReadFile(path).find("unsaved"), std::string::npos) << "closed without saving, as asked";

  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("note", "kept");
  doc.GetDataBase()->SetModified(kTrue);
  EXPECT_TRUE(CJobFileManager::SaveDocument(doc));
  EXPECT_NE(qztest::ReadFile(path).find("kept"), std::string::npos);
  // An invalid reference names no document, so there is nothing to close and the answer is false,
  // even with saving asked for.
  EXPECT_FALSE(CJobFileManager::CloseDocument(kInvalidUIDRef, kTrue, K2::kSuppressUI));
}

TEST_F(JobDocumentTest, TheSelectedStoryIsExportedBesideTheWorkingFileWithItsLastExtensionReplaced) {
  if (!qztest::HasProgram("xmllint")) GTEST_SKIP() << "xmllint is needed";
  CQZJobTO job = Seed("T1", "a.b.docx");
  const std::string local = U8(job.GetLocalFile());
  // Cuts the five characters of ".docx", so "a.b.docx" becomes "a.b.icml" with its inner dot kept.
  const std::string icml = local.substr(0, local.size() - 5) + ".icml";
  ASSERT_EQ(fs::path(icml).filename(), "a.b.icml");

  // The path starts with a text of its own to show that a failed export clears it, so a caller
  // cannot go on with the name of an earlier file.
  PMString path("stale");
  EXPECT_FALSE(utils_->ConvertToICML(job, path)) << "no document in front";
  EXPECT_EQ(U8(path), "");

  const UIDRef layout = documents_list_->NewDoc("Layout.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  UID frame;
  // The text holds an ampersand and angle brackets, which must be escaped in the export and read
  // back unchanged.
  HostLayout::PlaceStory(UIDRef(layout.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 300, 300),
                         PMString("Tom & Jerry <run>"), URI("weblink://T1/a.b.docx"), &frame);
  PMString unselected("stale");
  EXPECT_FALSE(job.ExportToICML(unselected)) << "nothing selected";
  EXPECT_EQ(U8(unselected), "");

  fs::create_directories(fs::path(icml).parent_path());
  // A file from an earlier export already lies at the path; the new one has to take its place, as
  // the later reading would otherwise find this text.
  qztest::WriteFile(icml, "old export");
  UIDList selection(layout.GetDataBase());
  selection.Append(frame);
  // The export takes the story from the host's selection, so the same call that failed without one
  // now succeeds.
  HostSelection::Select(selection);
  EXPECT_TRUE(utils_->ConvertToICML(job, path));
  EXPECT_EQ(U8(path), icml);
  EXPECT_TRUE(utils_->IsJobBeingReplaced("T1"));

  const std::string written = qztest::ReadFile(icml);
  std::unique_ptr<IIDXMLDOMDocument> parsed = CQZMXmlUtils::ParseXML(PMString(written));
  ASSERT_TRUE(parsed) << written;
  // The node belongs to the parsed document and is valid only as long as that is kept.
  IIDXMLDOMNode* content = CQZMXmlUtils::GetNodeByName("content", parsed.get());
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(U8(PMString(content->GetFirstChildValue())), "Tom & Jerry <run>");
  EXPECT_EQ(qztest::RunTool("xmllint --noout " + qztest::Quoted(icml)).status, 0);

  // The host opens the export as a story document holding the same words.
  UIDRef story;
  ASSERT_EQ(job.Open(story, PMString(icml), 1, K2::kSuppressUI), 0);
  InterfacePtr<IInCopyStoryList> stories = InstantiateInterface<IInCopyStoryList>(story);
  ASSERT_TRUE(stories);
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(stories->GetNthUIDRef(0));
  ASSERT_TRUE(text);
  EXPECT_NE(U8(text->GetText()).find("Tom & Jerry <run>"), std::string::npos);
}

}  // namespace

// The document's modified flag and the file on disk are looked at on both sides of running the
// queue, so scheduling and saving are told apart.
TEST_F(JobDocumentTest, TheSaveDocumentCommandSavesItsDocumentWhenTheQueueRunsAndNotBefore) {
  CQZJobTO job = Seed("S2", "Queued.indd");
  const std::string path = U8(job.GetLocalFile());
  WriteLayout(path, {{612, 792}});
  UIDRef doc;
  ASSERT_EQ(job.Open(doc, PMString(path), 1, K2::kSuppressUI), 0);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(doc))->SetTag("note", "queued");
  doc.GetDataBase()->SetModified(kTrue);

  InterfacePtr<ICommand> command(CmdUtils::CreateCommand(kQZMSaveDocumentCmdBoss));
  ASSERT_TRUE(command);
  // The command finds its document through its own UID data, so this must be set before the
  // command is scheduled.
  InterfacePtr<IUIDData>(command.get(), IID_IUIDDATA)->Set(doc);
  CmdUtils::ScheduleCommand(command.get(), ICommand::kNormalPriority);
  EXPECT_EQ(qztest::ReadFile(path).find("queued"), std::string::npos) << "nothing is saved before the queue runs";
  CmdUtils::ProcessScheduledCmds();
  EXPECT_NE(qztest::ReadFile(path).find("queued"), std::string::npos);
  EXPECT_FALSE(doc.GetDataBase()->IsModified());
  documents_list_->CloseDoc(doc);
}

}  // namespace job_document_test
