// A link that stops being managed: its labels are emptied and a weblink
// becomes an ordinary link to the local file it stood for, never to a file
// outside the work tree.
#include <gtest/gtest.h>

#include <string>

#include "CJobFileManager.h"
#include "FileUtils.h"
#include "HostIDs.h"
#include "IDFile.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "IQZMPrefData.h"
#include "IScriptLabel.h"
#include "QZServices.h"
#include "TestSupport.h"
#include "URI.h"

namespace {

// Places links in a document made anew for each test, hands them to the document utilities, and
// reads the outcome back from the link itself: its script labels after a clearing, its resource
// URI after a conversion. The interfaces initialised in the class body exist before SetUp runs, so
// SetUp only checks them and then takes the link manager from the new document.
class ReleasedLinksTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(utils_);
    ASSERT_TRUE(list_);
    doc_ = list_->NewDoc("layout.indd");
    links_ = InstantiateInterface<ILinkManager>(doc_);
    ASSERT_TRUE(links_);
  }
  UIDRef Place(const std::string& uri) {
    IDataBase* db = doc_.GetDataBase();
    // Each link gets a page item of its own, created in the same database the returned reference
    // names.
    return UIDRef(db, links_->CreateLink(kPlacedFileLinkBoss, URI(uri), db->NewUID(kPageItemBoss)));
  }
  std::string ResourceOf(const UIDRef& link) {
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(link);
    return hostLink->GetResourceURI().GetURI();
  }

  InterfacePtr<IQZMDocumentUtils> utils_ = QZServices::DocumentUtils();
  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
  UIDRef doc_;
  InterfacePtr<ILinkManager> links_;
};

TEST_F(ReleasedLinksTest, ClearingEmptiesTheProductLabelsOnly) {
  const UIDRef link = Place("weblink://12/a.jpg");
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(link);
  const char* product[] = {"com.corvash.quzara.jobid", "com.corvash.quzara.linkid", "com.corvash.quzara.linktoid",
                           "com.corvash.quzara.ispromise", "com.corvash.quzara.tenantid"};
  for (const char* key : product) label->SetTag(key, "v");
  // This key shares the prefix of the emptied ones and must still survive, so clearing by prefix
  // alone would fail here.
  label->SetTag("com.corvash.quzara.originalLinkPath", "/old/a.jpg");
  label->SetTag("user", "kept");

  utils_->ClearQuzaraLinkReferences(link, "");
  for (const char* key : product) EXPECT_EQ(label->GetTag(key).GetUTF8String(), "") << key;
  EXPECT_EQ(label->GetTag("com.corvash.quzara.originalLinkPath").GetUTF8String(), "/old/a.jpg");
  EXPECT_EQ(label->GetTag("user").GetUTF8String(), "kept");
  utils_->ClearQuzaraLinkReferences(kInvalidUIDRef, "");  // nothing to clear, nothing breaks
}

TEST_F(ReleasedLinksTest, AWeblinkBecomesALinkToItsLocalFile) {
  // The folder name is appended without a separator, so the test relies on the work path ending in
  // one.
  const std::string work = CJobFileManager::GetWorkPath(PMString(), PMString()).GetUTF8String();
  FileUtils::CreateFolderIfNeeded(IDFile(PMString((work + "12").c_str())));
  qztest::WriteFile(work + "12/a b.jpg", "image");

  // The %20 has to be decoded to find the file written above as "a b.jpg".
  const UIDRef web = Place("weblink://12/a%20b.jpg");
  utils_->ConvertWebLinkToLocalLink(web, doc_, "");
  EXPECT_EQ(ResourceOf(web), URI::FromFile(IDFile(PMString((work + "12/a b.jpg").c_str()))).GetURI());

  // Left as they are: a link that is already a local file, a path that climbs out of folder 12,
  // and one whose first part is itself "..".
  const char* untouched[] = {"file:///tmp/x.jpg", "weblink://12/../../../../etc/passwd", "weblink://../x.jpg"};
  for (const char* uri : untouched) {
    const UIDRef link = Place(uri);
    utils_->ConvertWebLinkToLocalLink(link, doc_, "");
    EXPECT_EQ(ResourceOf(link), uri);
  }
}

}  // namespace
