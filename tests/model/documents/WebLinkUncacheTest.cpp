// A document's cached weblink copies dropped through the uncache-link
// command: only managed weblinks are uncached, and the document is saved to
// its own file, from the command queue, only when one was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CJobFileManager.h"
#include "CmdUtils.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "ModelTestSupport.h"
#include "QZLabelKeys.h"
#include "QZServices.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// Each test builds a layout through Layout(), which records its links in links_ in placement
// order, then compares the log and the file on disk before and after the command queue runs. Saves
// are only queued until CmdUtils::ProcessScheduledCmds(), so a check placed before that call sees
// the old file.
class WebLinkUncacheTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(docs_ && list_ && facade_ && files_);
    // The path ends in a separator: the first test appends "J7/c.jpg" to it directly.
    work_ = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      fs::create_directories(fs::path(work_) / "J7");
      qztest::WriteFile(fs::path(work_) / "J7" / name, std::string(name) + " bytes");
    }
  }
  // Runs whatever is still queued, so a test that stopped at a failed check leaves no pending save
  // behind.
  void TearDown() override { CmdUtils::ProcessScheduledCmds(); }

  struct Placed {
    const char* uri;
    // The label that makes a link managed; the value itself is not checked here.
    const char* linkToID;  // "" for an unmanaged link
    bool read;             // read through the host, which keeps a copy
  };
  // A layout with these links, saved to its file.
  UIDRef Layout(const std::vector<Placed>& placed, const fs::path& file) {
    const UIDRef doc = list_->NewDoc("layout.indd");
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
    for (const Placed& p : placed) {
      // Each link gets a page item of its own, so two entries with the same address stay separate
      // links.
      const UIDRef link(db, links->CreateLink(kPlacedFileLinkBoss, URI(p.uri), db->NewUID(kPageItemBoss)));
      if (*p.linkToID) docs_->UpdateScriptTagValue(link, PMString(QZLabelKeys::kLinkToID), PMString(p.linkToID));
      // The stream is released at once; the read alone leaves the cached copy.
      if (p.read) InterfacePtr<IPMStream>(facade_->CreateResourceReadStream(link));
      links_.push_back(link);
    }
    // Gives the document a file, which a later save in place needs.
    EXPECT_EQ(files_->SaveAs(doc, IDFile(file.string()), K2::kSuppressUI), kSuccess);
    return doc;
  }
  int32 CacheState(const UIDRef& link) { return InstantiateInterface<ILink>(link)->GetResourceCacheState(); }
  // Counts over the whole log, earlier saves included, so callers compare two counts instead of
  // using one.
  size_t SavingLines() {
    size_t count = 0;
    for (const std::string& line :
         qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log"))
      count += line.find("Saving the document to the same location.") != std::string::npos;
    return count;
  }

  InterfacePtr<IQZMDocumentUtils> docs_ = QZServices::DocumentUtils();
  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
  InterfacePtr<ILinkFacade> facade_ = UtilsBoss::Query<ILinkFacade>();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();
  std::string work_;
  std::vector<UIDRef> links_;
};

TEST_F(WebLinkUncacheTest, OnlyADocumentThatLostACachedWeblinkCopyIsSaved) {
  // A link to the same file by its file address: labelled and read like the weblinks, but expected
  // to hold no copy at the end.
  const std::string local = URI::FromFile(IDFile(PMString((work_ + "J7/c.jpg").c_str()))).GetURI();
  const struct Case {
    const char* what;
    std::vector<Placed> placed;
    // Must have one entry per placed link, since the check indexes it by position in links_.
    std::vector<int32> statesAfter;  // of the links, in order
    bool saved;
  } cases[] = {
      {"cached managed weblinks",
       {{"weblink://J7/a.jpg", "2", true},
        {"weblink://J7/b.jpg", "1", true},
        {"weblink://J7/c.jpg", "3", false},
        {"weblink://J7/c.jpg", "", true},
        {local.c_str(), "4", true}},
       {ILink::kNotCached, ILink::kNotCached, ILink::kNotCached, ILink::kCached, ILink::kNotCached},
       true},
      {"no links", {}, {}, false},
      {"weblinks without a copy", {{"weblink://J7/a.jpg", "1", false}, {"weblink://J7/b.jpg", "2", false}},
       {ILink::kNotCached, ILink::kNotCached}, false},
      {"only an unmanaged weblink has a copy", {{"weblink://J7/a.jpg", "", true}, {"weblink://J7/b.jpg", "1", false}},
       {ILink::kCached, ILink::kNotCached}, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Layout() appends, so links of the previous case would shift the indexes into statesAfter.
    links_.clear();
    const fs::path file = documents_.path() / ("layout" + std::to_string(++n) + ".indd");
    const UIDRef doc = Layout(c.placed, file);
    // A time the save would change whatever the clock's resolution.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(file, old);
    const std::string before = qztest::ReadFile(file);
    // Taken after Layout() has saved, so only lines logged from here on count.
    const size_t linesBefore = SavingLines();

    docs_->UnCacheWebLinks(doc);

    // The copies are dropped at once; only the save is deferred.
    for (size_t i = 0; i < links_.size(); ++i) EXPECT_EQ(CacheState(links_[i]), c.statesAfter[i]) << "link " << i;
    EXPECT_EQ(qztest::ReadFile(file), before) << "the save waits in the command queue";
    CmdUtils::ProcessScheduledCmds();
    // One save per document, not per link: the first case drops the copies of a.jpg and b.jpg and
    // still logs one line.
    EXPECT_EQ(SavingLines() - linesBefore, c.saved ? 1u : 0u);
    EXPECT_EQ(fs::last_write_time(file) != old, c.saved);
    EXPECT_EQ(qztest::ReadFile(file) != before, c.saved);
    if (c.saved) {
      // The copies that went are gone from the file; the unmanaged link's stays.
      const std::string after = qztest::ReadFile(file);
      size_t copies = 0;
      for (size_t at = after.find(" cache="); at != std::string::npos; at = after.find(" cache=", at + 1)) ++copies;
      // Of the five links in the saved case, only the fourth, c.jpg without a link-to ID, keeps
      // its copy.
      EXPECT_EQ(copies, 1u);
    }
    list_->CloseDoc(doc);
  }
}

// Saving in place and under a file run from the command queue; saving in
// place without scheduling writes at once.
TEST_F(WebLinkUncacheTest, SavesAreScheduledUnlessAskedForAtOnce) {
  const fs::path file = documents_.path() / "layout.indd";
  const UIDRef doc = Layout({}, file);
  const std::string empty = qztest::ReadFile(file);
  // Changing a label gives the document something to save.
  docs_->UpdateScriptTagValue(doc, PMString("k"), PMString("scheduled"));
  // Success here means the save was queued, not that the file was written.
  EXPECT_EQ(docs_->SaveDocument(doc, kTrue), kSuccess);
  EXPECT_EQ(qztest::ReadFile(file), empty);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_NE(qztest::ReadFile(file).find("scheduled"), std::string::npos);

  docs_->UpdateScriptTagValue(doc, PMString("k"), PMString("at once"));
  EXPECT_EQ(docs_->SaveDocument(doc, kFalse), kSuccess);
  EXPECT_NE(qztest::ReadFile(file).find("at once"), std::string::npos);
  // The save just before left no changes, so the answer is 1 and not kSuccess; an invalid document
  // gets the same answer.
  EXPECT_EQ(docs_->SaveDocument(doc, kTrue), 1) << "nothing to save";
  EXPECT_EQ(docs_->SaveDocument(kInvalidUIDRef, kTrue), 1);

  const fs::path other = documents_.path() / "other.indd";
  // True is answered before the file exists; once the queue has run, the document belongs to the
  // new file.
  EXPECT_TRUE(docs_->SaveDocumentAs(doc, IDFile(other.string())));
  EXPECT_FALSE(fs::exists(other));
  CmdUtils::ProcessScheduledCmds();
  EXPECT_TRUE(fs::exists(other));
  EXPECT_EQ(docs_->GetDocFile(doc), IDFile(other.string()));
  EXPECT_FALSE(docs_->SaveDocumentAs(kInvalidUIDRef, IDFile(other.string())));
}

}  // namespace
