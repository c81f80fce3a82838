// The document's links found by their labels: only links count, in link
// order, whatever else of the document carries the same label; and the
// asset ID a link's path gives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDataBase.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "QZServices.h"
#include "TestSupport.h"
#include "URI.h"

// Compiled in one batch with other test files: its names stay its own.
namespace link_label_lookup_test {

namespace {

const char kJobIDKey[] = "com.corvash.quzara.jobid";
const char kLinkToIDKey[] = "com.corvash.quzara.linktoid";

class LinkLabelLookupTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    documents_ = QueryDocumentList();
    utils_ = QZServices::DocumentUtils();
    ASSERT_TRUE(documents_ && utils_);
    doc_ = documents_->NewDoc("Layout.indd");
    db_ = doc_.GetDataBase();
    links_ = InstantiateInterface<ILinkManager>(doc_);
  }
  void Label(UID uid, const char* key, const char* value) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db_, uid));
    ASSERT_TRUE(label);
    label->SetTag(key, value);
  }
  std::string LabelOf(UID uid, const char* key) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db_, uid));
    return label ? label->GetTag(key).GetUTF8String() : "<none>";
  }
  UID NewLink(const char* path) {
    return links_->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(PMString(path))), db_->NewUID(kPageItemBoss));
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZMDocumentUtils> utils_;
  InterfacePtr<ILinkManager> links_;
  UIDRef doc_;
  IDataBase* db_ = nullptr;
};

TEST_F(LinkLabelLookupTest, OnlyLinksAreFoundAndTheFirstLinkWins) {
  // A frame labelled as a link would be, made before the links: never a link.
  const UID frame = db_->NewUID(kPageItemBoss);
  Label(frame, kJobIDKey, "J1");
  Label(frame, kLinkToIDKey, "LT1");
  Label(doc_.GetUID(), kJobIDKey, "J1");
  const UID a = NewLink("/work/J1/a.jpg");
  const UID b = NewLink("/work/J2/b.jpg");
  const UID c = NewLink("/work/J1/c.jpg");
  Label(c, kJobIDKey, "J1");
  Label(c, kLinkToIDKey, "LT1");
  Label(a, kJobIDKey, "J1");  // labelled after c, but earlier in link order
  Label(a, kLinkToIDKey, "LT1");
  Label(b, kJobIDKey, "J2");
  Label(b, kLinkToIDKey, "LT2");

  const UIDList ofJob = utils_->GetLinksOfJob(doc_, "J1");
  ASSERT_EQ(ofJob.Length(), 2);
  EXPECT_EQ(ofJob[0], a);
  EXPECT_EQ(ofJob[1], c);
  EXPECT_EQ(utils_->GetLinksOfJob(doc_, "j1").Length(), 0) << "job IDs compare exactly";
  EXPECT_EQ(utils_->GetLinksOfJob(doc_, "").Length(), 0);

  const auto byLinkTo = utils_->GetDocumentLinks(doc_);
  ASSERT_EQ(byLinkTo.size(), 2u);
  EXPECT_EQ(byLinkTo.at("LT1"), UIDRef(db_, a));
  EXPECT_EQ(byLinkTo.at("LT2"), UIDRef(db_, b));

  std::vector<std::string> jobs;
  for (const PMString& job : utils_->GetPlacedJobIDs(doc_)) jobs.push_back(job.GetUTF8String());
  EXPECT_EQ(jobs, (std::vector<std::string>{"J1", "J2"})) << "each job once, in link order";

  utils_->UpdateLinkToID(doc_, "LT1", "LT9");
  EXPECT_EQ(LabelOf(a, kLinkToIDKey), "LT9") << "the first link of the old ID takes the new one";
  EXPECT_EQ(LabelOf(c, kLinkToIDKey), "LT1");
  EXPECT_EQ(LabelOf(frame, kLinkToIDKey), "LT1");
  EXPECT_EQ(utils_->GetDocumentLinks(doc_).at("LT1"), UIDRef(db_, c)) << "the lookup follows the change";

  ASSERT_EQ(links_->DeleteLink(c), kSuccess);
  EXPECT_EQ(utils_->GetDocumentLinks(doc_).count("LT1"), 0u);
  EXPECT_EQ(utils_->GetLinksOfJob(doc_, "J1").Length(), 1);
  EXPECT_TRUE(utils_->GetDocumentLinks(kInvalidUIDRef).empty());
  EXPECT_EQ(utils_->GetLinksOfJob(kInvalidUIDRef, "J1").Length(), 0);
}

// Link-to IDs are keyed by their UTF-8 text: halves of a character, each
// alone, all read as the replacement character there. The links they label
// share that one key, and the first of them in link order keeps it, whatever
// order the IDs themselves sort in.
TEST_F(LinkLabelLookupTest, IDsThatShareAUtf8KeyKeepTheirFirstLink) {
  const UID first = NewLink("/work/J1/a.jpg");
  const UID second = NewLink("/work/J1/b.jpg");
  const UID third = NewLink("/work/J1/c.jpg");
  const auto labelWith = [&](UID link, char16_t unit) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db_, link));
    label->SetTag(kLinkToIDKey, PMString(std::u16string(1, unit)));
  };
  labelWith(third, 0xD800);  // sorts first of the three texts
  labelWith(first, 0xDC00);
  labelWith(second, 0xFFFD);

  const auto byLinkTo = utils_->GetDocumentLinks(doc_);
  ASSERT_EQ(byLinkTo.size(), 1u);
  EXPECT_EQ(byLinkTo.begin()->first, "\xEF\xBF\xBD");
  EXPECT_EQ(byLinkTo.begin()->second, UIDRef(db_, first));
}

TEST_F(LinkLabelLookupTest, TheAssetIDIsThePathsLastTwoNames) {
  const struct {
    const char* path;
    const char* asset;
  } rows[] = {
      {"/work/J1/photo.jpg", "J1/photo.jpg"},
      {"/work/J1//photo.jpg", "J1/photo.jpg"},
      {"/work/J1/photo.jpg/", "J1/photo.jpg"},
      {"C:\\work\\J1\\photo.jpg", "J1/photo.jpg"},
      {"Volume:work:J1:photo.jpg", "J1/photo.jpg"},
      {"J1/photo.jpg", "J1/photo.jpg"},
      {"photo.jpg", ""},
      {"/photo.jpg", ""},
      {"", ""},
      {"///", ""},
      {"weblink://J7/a%20b.jpg", "J7/a b.jpg"},
  };
  for (const auto& row : rows)
    EXPECT_EQ(utils_->GetAssetIdFromPath(row.path).GetUTF8String(), row.asset) << row.path;
}

}  // namespace

}  // namespace link_label_lookup_test
