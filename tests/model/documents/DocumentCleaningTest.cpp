// A document stripped of the workflow, a working file put back from its
// cache copy, and a story's modified state, as the document utilities do
// them. Real files in the work tree.
#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

class DocumentCleaningTest : public StoryJobTest {
 protected:
  std::string Label(const UIDRef& item, const char* key) {
    return U8(InstantiateInterface<IScriptLabel>(item)->GetTag(key));
  }
  void Set(const UIDRef& item, const char* key, const char* value) {
    InstantiateInterface<IScriptLabel>(item)->SetTag(key, value);
  }
  std::string LogText() {
    std::string text;
    for (const std::string& line : qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      text += line + "\n";
    return text;
  }

  InterfacePtr<IQZMDocumentUtils> docs_ = QZServices::DocumentUtils();
};

// Five document labels go, the previous-version mark and the check-out
// note stay; every link loses its job labels and a weblink points at the
// file of the former tenant's work folder.
TEST_F(DocumentCleaningTest, CleaningEmptiesFiveLabelsAndTurnsWeblinksIntoLocalLinks) {
  const std::string tenant = U8(utils_->GetTenantID());
  ASSERT_FALSE(tenant.empty());
  const UIDRef doc = documents_list_->NewDoc("Copy.indd");
  const struct {
    const char* key;
    const char* value;
    const char* after;
  } labels[] = {
      {"com.corvash.quzara.version", "5", ""},
      {"com.corvash.quzara.jobid", "501", ""},
      {"com.corvash.quzara.jobname", "Job 501", ""},
      {"com.corvash.quzara.tenantid", tenant.c_str(), ""},
      {"com.corvash.quzara.readOnly", "true", ""},
      {"com.corvash.quzara.readOnlyPrevVersion", "true", "true"},
      {"CheckoutStateIgnored", "true", "true"},
  };
  for (const auto& label : labels) Set(doc, label.key, label.value);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  IDataBase* db = doc.GetDataBase();
  const URI weblink(std::string("weblink://P1/a b.jpg"));
  const UID web = links->CreateLink(kPlacedFileLinkBoss, weblink, db->NewUID(kPageItemBoss));
  const UID local = links->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(std::string("/elsewhere/p.jpg"))),
                                      db->NewUID(kPageItemBoss));
  for (UID link : {web, local}) {
    for (const char* key : {"com.corvash.quzara.jobid", "com.corvash.quzara.linkid", "com.corvash.quzara.linktoid",
                            "com.corvash.quzara.ispromise", "com.corvash.quzara.tenantid"})
      Set(UIDRef(db, link), key, "x");
  }
  const std::string expectedLocal = U8(utils_->GetLocalPathFromURI(weblink));
  ASSERT_FALSE(expectedLocal.empty());

  docs_->CleanDocument(doc);

  for (const auto& label : labels) EXPECT_EQ(Label(doc, label.key), label.after) << label.key;
  for (UID link : {web, local}) {
    for (const char* key : {"com.corvash.quzara.jobid", "com.corvash.quzara.linkid", "com.corvash.quzara.linktoid",
                            "com.corvash.quzara.ispromise"})
      EXPECT_EQ(Label(UIDRef(db, link), key), "") << key;
    // Each link remembers the tenant its file belonged to before the clean.
    EXPECT_EQ(Label(UIDRef(db, link), "com.corvash.quzara.tenantid"), tenant);
  }
  InterfacePtr<ILink> webLink = InstantiateInterface<ILink>(UIDRef(db, web));
  EXPECT_EQ(webLink->GetResourceURI().GetURI(), URI::FromFile(IDFile(expectedLocal)).GetURI());
  InterfacePtr<ILink> localLink = InstantiateInterface<ILink>(UIDRef(db, local));
  EXPECT_EQ(localLink->GetResourceURI().GetURI(), URI::FromFile(IDFile(std::string("/elsewhere/p.jpg"))).GetURI());
}

// An ordinary document stays unchanged, and is not marked modified.
TEST_F(DocumentCleaningTest, CleaningAnOrdinaryDocumentChangesNothing) {
  const UIDRef doc = documents_list_->NewDoc("Plain.indd");
  doc.GetDataBase()->SetModified(kFalse);
  docs_->CleanDocument(doc);
  EXPECT_FALSE(doc.GetDataBase()->IsModified());
}

// A missing working file comes back from its cache copy; a file that is
// there, or one outside the work tree, is left alone; a cache copy that is
// missing too is reported.
TEST_F(DocumentCleaningTest, AMissingWorkingFileComesBackFromItsCacheCopy) {
  const fs::path work = fs::path(U8(CJobFileManager::GetWorkPath(PMString(), PMString()))) / "501" / "Job.indd";
  const fs::path cache = U8(docs_->GetCacheFile(IDFile(work.string())));
  ASSERT_FALSE(cache.empty());
  const fs::path outside = documents_.path() / "networker" / "Job.indd";
  const struct {
    const char* what;
    fs::path path;
    const char* onDisk;  // the working file before, nullptr for none
    const char* cached;  // the cache copy, nullptr for none
    const char* after;   // the working file after, nullptr for none
    const char* logged;
  } rows[] = {
      {"missing, with a cache copy", work, nullptr, "cached", "cached", "Copying '"},
      {"present", work, "work", "cached", "work", nullptr},
      {"missing, no cache copy", work, nullptr, nullptr, nullptr, "Copy Failed!"},
      {"outside the work tree", outside, nullptr, nullptr, nullptr, "Could not get the cache file for '"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    fs::remove(row.path);
    fs::remove(cache);
    if (row.onDisk) qztest::WriteFile(row.path, row.onDisk);
    if (row.cached) qztest::WriteFile(cache, row.cached);
    const size_t logBefore = LogText().size();

    docs_->ManageMissingDocFile(PMString(row.path.string().c_str()));

    EXPECT_EQ(fs::exists(row.path), row.after != nullptr);
    if (row.after) {
      EXPECT_EQ(qztest::ReadFile(row.path), row.after);
    }
    const std::string logged = LogText().substr(logBefore);
    if (row.logged) {
      EXPECT_NE(logged.find(row.logged), std::string::npos) << logged;
    } else {
      EXPECT_EQ(logged.find("ManageMissingDocFile"), std::string::npos) << logged;
    }
  }
}

TEST_F(DocumentCleaningTest, AStorysModifiedStateIsSetWithItsDocuments) {
  const UIDRef doc = documents_list_->NewDoc("Story.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
  UID link = kInvalidUID;
  HostLayout::PlaceStory(page, PMRect(0, 0, 100, 100), PMString("Text"), URI(std::string("weblink://601/s.icml")), nullptr,
                         &link);
  InterfacePtr<ILink> placed = InstantiateInterface<ILink>(UIDRef(doc.GetDataBase(), link));
  const UIDRef story(doc.GetDataBase(), placed->GetObject());
  for (bool16 modified : {kTrue, kFalse}) {
    docs_->SetStoryModified(story, modified);
    EXPECT_EQ(docs_->IsStoryModified(story), modified ? 1 : 0);
    EXPECT_EQ(doc.GetDataBase()->IsModified(), modified);
  }
}

}  // namespace
