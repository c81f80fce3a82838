// What the document utilities tell from a document's file and folder: the
// job of an unlabelled story file by its numbered job folder, whether a job's
// layout is open, the folder a document lies in; and the per-document and
// workspace flags they keep. Real files on real temporary folders.
#include <string>

#include "CJobFileManager.h"
#include "IDocument.h"
#include "IStringData.h"
#include "NumberedStorySupport.h"
#include "QZServices.h"

namespace {

using namespace storytest;

// Asks the document utilities about documents written to disk and opened again, since most of the
// answers depend on the path of the open file. SetUp gives the server and the local jobs model a
// story 201 that user 1 holds, the state in which a folder named 201 can be told as that job.
// OpenAt turns a path into an open document, and the table tests open, ask and close one case at a
// time, so no case sees the document of the one before. The flag test needs no files and reads the
// workspace's value back directly.
class DocumentFilesTest : public NumberedStoryTest {
 protected:
  void SetUp() override {
    NumberedStoryTest::SetUp();
    docUtils_ = QZServices::DocumentUtils();
    ASSERT_TRUE(docUtils_);
    // The user holds the story 201; 202 is nobody's.
    StoredJob held = *server_->Jobs().Get("201");
    held.checkedOutByID = "1", held.checkedOutByName = "Demo User";
    // The record was copied out of the store, so the new holder reaches the server only through
    // Put. The model is updated after that.
    server_->Jobs().Put(held);
    Model()->UpdateJobs(K2Vector<CQZJobTO>{ServerRecord("201")});
  }

  // Writes a document to `path` (with a job label when given) and opens it.
  UIDRef OpenAt(const std::string& path, const char* jobLabel = nullptr) {
    // Creates the whole chain of folders; one that is there already is no error, which matters for
    // the cases that share the folder 201.
    fs::create_directories(fs::path(path).parent_path());
    const UIDRef draft = documents_list_->NewDoc(IDFile(path).GetFileName());
    // The label goes on before the write so that it is saved in the file. The draft is closed, and
    // the document returned is a new one read from disk.
    if (jobLabel)
      InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(draft))->SetTag("com.corvash.quzara.jobid", jobLabel);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns nothing.
    EXPECT_EQ(HostDocumentFile::Write(draft, IDFile(path)), kSuccess);
    documents_list_->CloseDoc(draft);
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&doc, IDFile(path), K2::kSuppressUI, 0, 0, kTrue, 0), kSuccess) << path;
    return doc;
  }

  // The cases append "201/..." without a slash of their own, so they rely on the path ending in
  // one.
  std::string WorkPath() { return U8(CJobFileManager::GetWorkPath(PMString(), PMString())); }

  InterfacePtr<IQZMDocumentUtils> docUtils_;
};

TEST_F(DocumentFilesTest, AnUnlabelledStoryFileIsTheJobOfItsNumberedFolderWhenTheUserHoldsIt) {
  // The first row alone meets every condition. The others each miss one: the holder, an all-digit
  // folder name, the place of the folder, the missing label or the extension. An empty job means
  // that the file was not taken for one.
  const struct {
    const char* what;
    std::string path;
    const char* label;
    const char* job;
  } cases[] = {
      {"a held job's folder", WorkPath() + "201/Story.icml", nullptr, "201"},
      {"a job nobody holds", WorkPath() + "202/Other.icml", nullptr, ""},
      {"a folder name with a letter", WorkPath() + "2a1/Story.icml", nullptr, ""},
      {"a saved copy", WorkPath() + "QuzaraSavedJobs/201/Story.icml", nullptr, ""},
      {"a labelled document", WorkPath() + "201/Labelled.icml", "201", ""},
      {"a layout file", WorkPath() + "201/Layout.indd", nullptr, ""},
      {"outside the work folder", (documents_.path() / "Elsewhere" / "201" / "Story.icml").string(), nullptr, ""},
  };
  for (const auto& c : cases) {
    const UIDRef doc = OpenAt(c.path, c.label);
    EXPECT_EQ(U8(docUtils_->GetICMLJobID(doc)), c.job) << c.what;
    documents_list_->CloseDoc(doc);
  }
  EXPECT_EQ(U8(docUtils_->GetICMLJobID(kInvalidUIDRef)), "");
}

// A managed story is told by its file alone: the labels play no part.
TEST_F(DocumentFilesTest, AManagedStoryIsAnICMLFileInTheJobFolderTree) {
  // The last two rows carry the label 201 and still are not managed, and the first two are managed
  // without a label.
  const struct {
    const char* what;
    std::string path;
    const char* label;
    bool managed;
  } cases[] = {
      {"a story in a job's folder", WorkPath() + "201/Story.icml", nullptr, true},
      {"an upper-case extension", WorkPath() + "202/Upper.ICML", nullptr, true},
      {"a layout in a job's folder", WorkPath() + "201/Layout.indd", "201", false},
      {"a labelled story outside the work folder", (documents_.path() / "Elsewhere" / "201" / "Story.icml").string(),
       "201", false},
  };
  for (const auto& c : cases) {
    const UIDRef doc = OpenAt(c.path, c.label);
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    EXPECT_EQ(docUtils_->IsQuzaraManagedICML(doc) != kFalse, c.managed) << c.what;
    // The reference and the interface pointer are separate overloads and must give the same
    // answer.
    EXPECT_EQ(docUtils_->IsQuzaraManagedICML(document.get()) != kFalse, c.managed) << c.what;
    documents_list_->CloseDoc(doc);
  }
  EXPECT_FALSE(docUtils_->IsQuzaraManagedICML(kInvalidUIDRef));
  EXPECT_FALSE(docUtils_->IsQuzaraManagedICML(static_cast<IPMUnknown*>(nullptr)));
}

TEST_F(DocumentFilesTest, ALayoutIsOpenByItsJobFolderAndADocumentKnowsItsFolder) {
  EXPECT_FALSE(docUtils_->IsJobDocumentOpen("101"));
  const UIDRef layout = OpenNumberedLayout();
  EXPECT_TRUE(docUtils_->IsJobDocumentOpen("101"));
  // "10" is the beginning of "101", so this fails if folder names are matched by prefix.
  EXPECT_FALSE(docUtils_->IsJobDocumentOpen("10"));
  EXPECT_FALSE(docUtils_->IsJobDocumentOpen("201")) << "no layout of the story is open";
  EXPECT_EQ(U8(docUtils_->GetDocFolderName(layout)), "101");
  EXPECT_EQ(U8(docUtils_->GetDocFolderName(documents_list_->NewDoc("Untitled"))), "") << "never saved";
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(layout);
  EXPECT_EQ(docUtils_->GetDocFile(document.get()), docUtils_->GetDocFile(layout));
  EXPECT_TRUE(docUtils_->GetDocFile(static_cast<IPMUnknown*>(nullptr)).IsEmpty());
}

TEST_F(DocumentFilesTest, TheUpdateCheckFlagIsEachDocumentsOwnAndTheWithdrawnPathTheWorkspaces) {
  const UIDRef first = documents_list_->NewDoc("First.indd");
  const UIDRef second = documents_list_->NewDoc("Second.indd");
  EXPECT_FALSE(docUtils_->IsUpdateCheckSuppressed(first));
  docUtils_->SetUpdateCheckSuppressed(first, kTrue);
  EXPECT_TRUE(docUtils_->IsUpdateCheckSuppressed(first));
  EXPECT_FALSE(docUtils_->IsUpdateCheckSuppressed(second));
  docUtils_->SetUpdateCheckSuppressed(first, kFalse);
  EXPECT_FALSE(docUtils_->IsUpdateCheckSuppressed(first));
  docUtils_->SetUpdateCheckSuppressed(kInvalidUIDRef, kTrue);  // nothing, and nothing breaks
  EXPECT_FALSE(docUtils_->IsUpdateCheckSuppressed(kInvalidUIDRef));

  docUtils_->SetWithdrawnDocumentPath("/tmp/copy.indd");
  // Fetched once and read twice, so the second read shows that clearing the path changes the same
  // stored value.
  InterfacePtr<IStringData> withdrawn(qztest::WorkspaceData<IStringData>(IID_IQZMWITHDRAWNDOCPATH));
  ASSERT_TRUE(withdrawn);
  EXPECT_EQ(U8(withdrawn->Get()), "/tmp/copy.indd");
  docUtils_->SetWithdrawnDocumentPath(PMString());
  EXPECT_EQ(U8(withdrawn->Get()), "");
}

}  // namespace
