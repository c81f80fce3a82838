/*
 * Checks the document utilities on documents built for each case: the tests open documents through
 * the document list, label them or place files and stories on their first page, then compare what
 * the utilities return with the references kept while building. Job identity lives in script
 * labels on documents and on links alike, so several look-ups come down to reading the same few
 * keys. Order matters throughout, since many results are the first match in document, link or
 * member order. Placed paths are only turned into URIs here; the tests write no files of their
 * own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "HostLayout.h"
#include "ILink.h"
#include "IPageList.h"
#include "URI.h"
#include "IQZMDocumentUtils.h"
#include "IScriptLabel.h"
#include "QZServices.h"
#include "TestSupport.h"

namespace {

// The tests write these keys straight to the script labels and read the effect back through the
// utilities, so each must match the key the utilities use, character for character.
const char kJobIDKey[] = "com.corvash.quzara.jobid";
// Carried by links, not documents; it is the key of the map GetDocumentLinks returns.
const char kLinkToIDKey[] = "com.corvash.quzara.linktoid";
const char kReadOnlyKey[] = "com.corvash.quzara.readOnly";
const char kReadOnlyPrevVersionKey[] = "com.corvash.quzara.readOnlyPrevVersion";

// Googletest builds a new fixture object for each test, so the two interface pointers are fetched
// afresh every time.
class DocumentUtilsTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    documents_ = QueryDocumentList();
    utils_ = QZServices::DocumentUtils();
    // A fatal failure in SetUp keeps the test body from running, which is why the tests use both
    // pointers without checking them again.
    ASSERT_TRUE(documents_);
    ASSERT_TRUE(utils_) << "the document utilities are on the utilities boss";
  }

  // Opens a document carrying the given labels (key, value, key, value ...).
  UIDRef Open(const char* name, std::vector<const char*> labels) {
    const UIDRef doc = documents_->NewDoc(name);
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(doc);
    // Steps through the list in pairs; the i + 1 bound leaves out a trailing key without a value,
    // and an empty list sets no label at all. The labels go in through IScriptLabel, so this setup
    // does not depend on the utilities' own label writing.
    for (size_t i = 0; i + 1 < labels.size(); i += 2) label->SetTag(labels[i], labels[i + 1]);
    return doc;
  }

  std::string NameOf(const UIDRef& doc) {
    InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(doc);
    return document ? document->GetName().GetUTF8String() : "<none>";
  }

  InterfacePtr<IDocumentList> documents_;
  InterfacePtr<IQZMDocumentUtils> utils_;
};

// The opening order below is part of the test. J1 has a read-only copy first, then two editable
// documents, so the answer for J1 changes with skipReadOnly, and a search that took the last match
// would give J1-later.indd.
TEST_F(DocumentUtilsTest, FindsTheOpenDocumentOfAJobByItsLabel) {
  EXPECT_EQ(utils_->GetJobDocRef("J1", kFalse), kInvalidUIDRef) << "no document open";

  Open("unmanaged.indd", {});
  Open("J1-copy.indd", {kJobIDKey, "J1", kReadOnlyKey, "true"});
  Open("J2-previous.indd", {kJobIDKey, "J2", kReadOnlyPrevVersionKey, "true"});
  // The read-only key is present but holds "false": the value decides, not the presence of the
  // label.
  Open("J1.indd", {kJobIDKey, "J1", kReadOnlyKey, "false"});
  Open("J3-True.indd", {kJobIDKey, "J3", kReadOnlyKey, "True"});
  Open("J1-later.indd", {kJobIDKey, "J1"});

  const struct {
    const char* jobID;
    bool16 skipReadOnly;
    const char* found;
  } cases[] = {
      {"J1", kFalse, "J1-copy.indd"},  // the earliest in list order
      {"J1", kTrue, "J1.indd"},        // read-only copies passed over
      {"J2", kFalse, "J2-previous.indd"},
      {"J2", kTrue, "<none>"},            // its only document is a copy of a previous version
      {"J3", kTrue, "J3-True.indd"},      // only "true" marks a read-only copy
      {"j1", kFalse, "<none>"},           // compared with case
      {"J", kFalse, "<none>"},            // and as a whole
      {"", kFalse, "<none>"},             // an unmanaged document is no job's document
  };
  // Comparing names instead of references makes a failure show which document was picked.
  for (const auto& c : cases)
    EXPECT_EQ(NameOf(utils_->GetJobDocRef(c.jobID, c.skipReadOnly)), c.found) << c.jobID << " " << c.skipReadOnly;

  // With copies passed over this is J1.indd, whose read-only label is "false"; without that, the
  // same job ID leads to J1-copy.indd, as the check on its tag further down relies on.
  const UIDRef j1 = utils_->GetJobDocRef("J1", kTrue);
  EXPECT_EQ(utils_->GetItemJobID(j1).GetUTF8String(), "J1");
  EXPECT_FALSE(utils_->HasReadOnlyTag(j1));
  EXPECT_TRUE(utils_->HasReadOnlyTag(utils_->GetJobDocRef("J1", kFalse)));
  EXPECT_TRUE(utils_->HasReadOnlyPrevVersionTag(utils_->GetJobDocRef("J2", kFalse)));
  EXPECT_FALSE(utils_->HasReadOnlyTag(utils_->GetJobDocRef("J3", kFalse)));
  // An invalid reference reads as an unlabelled object: an empty job ID and no read-only tag.
  EXPECT_EQ(utils_->GetItemJobID(kInvalidUIDRef).GetUTF8String(), "");
  EXPECT_FALSE(utils_->HasReadOnlyTag(kInvalidUIDRef));
}

// UpdateDocLink fills the link-to label only while it is empty. LT-1 is written, LT-2 is refused
// because LT-1 is there, and LT-3 is accepted once the label has been cleared.
TEST_F(DocumentUtilsTest, WritesLabelsAndKeepsALinksFirstLinkToID) {
  const UIDRef doc = Open("Layout.indd", {kJobIDKey, "L1"});
  IDataBase* db = doc.GetDataBase();
  // A bare link object is enough, since only its labels are read and written; no file is placed.
  const UID link = db->NewUID(kPlacedFileLinkBoss);
  const UIDRef linkRef(db, link);

  utils_->UpdateDocLink(doc, link, "LT-1");
  EXPECT_EQ(utils_->GetScriptTagValue(linkRef, kLinkToIDKey).GetUTF8String(), "LT-1");
  utils_->UpdateDocLink(doc, link, "LT-2");
  EXPECT_EQ(utils_->GetScriptTagValue(linkRef, kLinkToIDKey).GetUTF8String(), "LT-1") << "an existing ID stays";
  // Clearing means writing an empty value, which UpdateDocLink then treats like a label that was
  // never set.
  utils_->UpdateScriptTagValue(linkRef, kLinkToIDKey, "");
  utils_->UpdateDocLink(doc, link, "LT-3");
  EXPECT_EQ(utils_->GetScriptTagValue(linkRef, kLinkToIDKey).GetUTF8String(), "LT-3") << "a cleared label is empty";

  // Nothing happens, and nothing breaks, without database or object.
  utils_->UpdateDocLink(kInvalidUIDRef, link, "LT-4");
  // The call above has a real link UID but no database; this one has a database but a UID under
  // which nothing was created.
  utils_->UpdateDocLink(doc, UID(999), "LT-4");
  utils_->UpdateScriptTagValue(UIDRef(db, UID(999)), kJobIDKey, "J9");
  EXPECT_EQ(utils_->GetScriptTagValue(UIDRef(db, UID(999)), kJobIDKey).GetUTF8String(), "");
  // Still LT-3, so neither LT-4 call reached the real link.
  EXPECT_EQ(utils_->GetScriptTagValue(linkRef, kLinkToIDKey).GetUTF8String(), "LT-3");

  // The link's job label is separate from its document's: J7 on the link leaves L1 on the layout.
  utils_->UpdateScriptTagValue(linkRef, kJobIDKey, "J7");
  EXPECT_EQ(utils_->GetItemJobID(linkRef).GetUTF8String(), "J7") << "links carry job IDs as documents do";
  EXPECT_EQ(utils_->GetItemJobID(doc).GetUTF8String(), "L1");
}

}  // namespace

namespace {

// The digits must follow the last "-v" and run up to the extension or the end of the name.
// "Pre-view-v2.indd" passes over the "-v" of "-view" and gives 2, while "Draft-v2.backup.indd"
// gives nothing because "2.backup" is not all digits. "-v2.indd" gives nothing either, as no name
// stands before the marker.
TEST_F(DocumentUtilsTest, TheVersionNumberIsTheDigitsAfterTheLastVersionMarker) {
  const struct {
    const char* name;
    const char* version;
  } cases[] = {
      {"Story-v12.indd", "12"},  {"Layout-v3", "3"},        {"Pre-view-v2.indd", "2"},
      {"A-v1-v2.indd", "2"},     {"-v2.indd", ""},          {"Plain.indd", ""},
      {"Draft-v.indd", ""},      {"Draft-vb.indd", ""},     {"Draft-v2.backup.indd", ""},
  };
  for (const auto& c : cases) {
    const UIDRef doc = documents_->NewDoc(c.name);
    EXPECT_EQ(utils_->GetVersionNumber(doc).GetUTF8String(), c.version) << c.name;
    documents_->CloseDoc(doc);
  }
  EXPECT_EQ(utils_->GetVersionNumber(kInvalidUIDRef).GetUTF8String(), "");
}

TEST_F(DocumentUtilsTest, TheLinkedFrameOfAFileIsTheHolderOfTheFrontDocumentsFirstLinkToIt) {
  EXPECT_EQ(utils_->GetLinkedFrameUIDRef("/work/J1/photo.jpg"), kInvalidUIDRef) << "no document open";
  const UIDRef layout = documents_->NewDoc("Layout.indd");
  // GetLinkedFrameUIDRef takes no document and searches the front one, so the layout has to be
  // brought to the front before any look-up can succeed.
  ASSERT_EQ(documents_->SetFrontDoc(layout), kSuccess);
  EXPECT_EQ(utils_->GetLinkedFrameUIDRef("/work/J1/photo.jpg"), kInvalidUIDRef) << "a document without links";

  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  ASSERT_TRUE(pages);
  const UIDRef page(layout.GetDataBase(), pages->GetNthPageUID(0));
  // A link to another file comes first, so returning the document's first link regardless of path
  // would fail.
  HostLayout::PlaceFile(page, PMRect(0, 0, 10, 10), URI::FromFile(IDFile(PMString("/work/J2/other.jpg"))));
  UID first = kInvalidUID;
  // The same file is placed twice; only the UID of the earlier link is kept, and both look-ups
  // below must lead to it.
  HostLayout::PlaceFile(page, PMRect(0, 20, 10, 30), URI::FromFile(IDFile(PMString("/work/J1/photo.jpg"))), &first);
  HostLayout::PlaceFile(page, PMRect(0, 40, 10, 50), URI::FromFile(IDFile(PMString("/work/J1/photo.jpg"))));

  InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(layout.GetDataBase(), first));
  ASSERT_TRUE(link);
  const UIDRef found = utils_->GetLinkedFrameUIDRef("/work/J1/photo.jpg");
  EXPECT_EQ(found, UIDRef(layout.GetDataBase(), link->GetObject())) << "the first link's holder";
  EXPECT_NE(found.GetUID(), kInvalidUID);
  // GetLinkUIDRef returns the link itself, not the frame holding it, and searches the document it
  // is given.
  EXPECT_EQ(utils_->GetLinkUIDRef("/work/J1/photo.jpg", layout), UIDRef(layout.GetDataBase(), first));
  // Near misses of the placed path: empty, another extension, its folder, and the bare file name.
  // The path has to match as a whole.
  const struct {
    const char* path;
  } misses[] = {{""}, {"/work/J1/photo.jpeg"}, {"/work/J1"}, {"photo.jpg"}};
  for (const auto& c : misses) {
    EXPECT_EQ(utils_->GetLinkedFrameUIDRef(c.path), kInvalidUIDRef) << c.path;
    EXPECT_EQ(utils_->GetLinkUIDRef(c.path, layout), kInvalidUIDRef) << c.path;
  }
  EXPECT_EQ(utils_->GetLinkUIDRef("/work/J1/photo.jpg", kInvalidUIDRef), kInvalidUIDRef);
  documents_->CloseDoc(layout);
}

TEST_F(DocumentUtilsTest, PlacedJobsAreTheJobLabelsOfTheLinksWithALinkToIDInAscendingOrder) {
  const UIDRef layout = Open("Layout.indd", {kJobIDKey, "L1"});
  EXPECT_TRUE(utils_->GetPlacedJobIDMap(layout).empty()) << "no links";
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout);
  ASSERT_TRUE(pages);
  const UIDRef page(layout.GetDataBase(), pages->GetNthPageUID(0));
  // (job ID, link-to ID) of each link, in link order.
  const std::vector<std::pair<const char*, const char*>> links = {
      {"J2", "LT-1"}, {"J1", "LT-2"}, {"", "LT-3"}, {"J9", ""}, {"J3", "LT-1"}, {"J1", "LT-4"}};
  // Runs parallel to links: made[i] is the link labelled from links[i].
  std::vector<UIDRef> made;
  for (size_t i = 0; i < links.size(); ++i) {
    UID link = kInvalidUID;
    HostLayout::PlaceFile(page, PMRect(0, 20.0 * i, 10, 20.0 * i + 10),
                          URI::FromFile(IDFile(PMString("/work/x/" + std::to_string(i) + ".jpg"))), &link);
    made.emplace_back(layout.GetDataBase(), link);
    // An empty string in the table means the label is never written, not that an empty value is
    // stored.
    if (*links[i].first) utils_->UpdateScriptTagValue(made.back(), kJobIDKey, links[i].first);
    if (*links[i].second) utils_->UpdateScriptTagValue(made.back(), kLinkToIDKey, links[i].second);
  }
  // Six links give four entries: J9 has no link-to ID and is left out, and J3 repeats LT-1, which
  // the J2 link already holds.
  const auto byLinkTo = utils_->GetDocumentLinks(layout);
  ASSERT_EQ(byLinkTo.size(), 4u);
  EXPECT_EQ(byLinkTo.at("LT-1"), made[0]) << "the first link of a link-to ID wins";
  // This link has no job label but does have a link-to ID, so it is kept here and brings the empty
  // key into the placed jobs below.
  EXPECT_EQ(byLinkTo.at("LT-3"), made[2]);

  std::vector<std::string> keys;
  // Keys are collected as the map yields them, so the comparison also checks the ascending order.
  // J1 sits on two links, LT-2 and LT-4, and appears once.
  for (const auto& entry : utils_->GetPlacedJobIDMap(layout)) {
    EXPECT_EQ(entry.first, entry.second);
    keys.push_back(entry.first.GetUTF8String());
  }
  // J3 only shares LT-1 with an earlier link; J9 has no link-to ID.
  EXPECT_EQ(keys, (std::vector<std::string>{"", "J1", "J2"}));
  EXPECT_TRUE(utils_->GetPlacedJobIDMap(kInvalidUIDRef).empty());
  documents_->CloseDoc(layout);
}

// The copies that copy-without-link puts on the clipboard: the linked items
// of a selection are found (a text frame through its story, a group through
// its member) and every one of their links is removed, while the frames stay
// and links of other items are left alone.
UIDList ListOf(IDataBase* db, std::vector<UID> uids) {
  UIDList list(db);
  for (UID uid : uids) list.Append(uid);
  return list;
}

// Plain numbers in list order, so that comparing two lists checks order as well as content. The
// database is dropped and has to be checked separately where it matters.
std::vector<int32> UidsOf(const UIDList& list) {
  std::vector<int32> uids;
  for (int32 i = 0; i < list.Length(); ++i) uids.push_back(list[i].Get());
  return uids;
}

TEST_F(DocumentUtilsTest, LinkedItemsAreFoundAndTheirLinksRemovedAlone) {
  const UIDRef doc = Open("links.indd", {});
  IDataBase* db = doc.GetDataBase();
  const UIDRef page(db, InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
  const UID image = HostLayout::PlaceFile(page, PMRect(0, 0, 10, 10), URI(std::string("weblink://J1/a.jpg")));
  const UID empty = HostLayout::CreateFrame(page, PMRect(20, 0, 30, 10));
  UID textFrame = kInvalidUID;
  HostLayout::PlaceStory(page, PMRect(40, 0, 50, 10), PMString("words"), URI(std::string("weblink://J2/s.icml")),
                         &textFrame);
  const UID member = HostLayout::PlaceFile(page, PMRect(60, 0, 70, 10), URI(std::string("weblink://J3/b.jpg")));
  // The link belongs to the member while the selection names only the group, so finding it means
  // looking inside the group.
  const UID group = HostLayout::GroupItems(ListOf(db, {member}));
  UID keptLink = kInvalidUID;
  const UID kept = HostLayout::PlaceFile(page, PMRect(80, 0, 90, 10), URI(std::string("weblink://J4/c.jpg")), &keptLink);
  ASSERT_NE(group, kInvalidUID);
  ASSERT_NE(textFrame, kInvalidUID);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  // Image, story, group member and the item kept out of the selection; the empty frame adds no
  // link.
  ASSERT_EQ(links->GetLinkCount(), 4);

  const UIDList selection = ListOf(db, {image, empty, textFrame, group});
  const UIDList linked = utils_->GetLinkedItems(selection);
  EXPECT_EQ(UidsOf(linked), UidsOf(ListOf(db, {image, textFrame, group}))) << "in the selection's order, the unlinked frame left out";
  EXPECT_EQ(utils_->GetLinkedItems(ListOf(db, {empty})).Length(), 0);

  utils_->DeleteItemLinks(linked);
  EXPECT_EQ(links->GetLinkCount(), 1);
  EXPECT_EQ(links->GetNthLinkUID(0), keptLink) << "a link of an item not given stays";
  EXPECT_EQ(utils_->GetLinkedItems(selection).Length(), 0);
  EXPECT_EQ(utils_->GetItemLinks(UIDRef(db, kept)).Length(), 1);
  // Six items were made, and the grouped image and its group count as one.
  EXPECT_EQ(HostLayout::GetFramesOnPage(page).Length(), 5) << "the items keep what they show";
  utils_->DeleteItemLinks(UIDList(db));  // nothing given, nothing happens
  EXPECT_EQ(links->GetLinkCount(), 1);
  documents_->CloseDoc(doc);
}

// The story of an item is found in the item itself or, for a group, in the
// first text frame among its members; a frame that shows no story has none.
TEST_F(DocumentUtilsTest, AnItemsTextModelIsTheStoryOfItsFirstTextFrame) {
  const UIDRef doc = Open("stories.indd", {});
  IDataBase* db = doc.GetDataBase();
  const UIDRef page(db, InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
  const UID image = HostLayout::PlaceFile(page, PMRect(0, 0, 10, 10), URI(std::string("weblink://J1/a.jpg")));
  UID textFrame = kInvalidUID;
  HostLayout::PlaceStory(page, PMRect(20, 0, 30, 10), PMString("one"), URI(std::string("weblink://J2/s.icml")),
                         &textFrame);
  const UID member = HostLayout::PlaceFile(page, PMRect(40, 0, 50, 10), URI(std::string("weblink://J3/b.jpg")));
  UID memberText = kInvalidUID;
  HostLayout::PlaceStory(page, PMRect(60, 0, 70, 10), PMString("two"), URI(std::string("weblink://J4/t.icml")),
                         &memberText);
  // The image is listed before the text frame, so a search that stopped at the first member would
  // find no story.
  const UID group = HostLayout::GroupItems(ListOf(db, {member, memberText}));
  ASSERT_NE(group, kInvalidUID);
  const UIDRef ownStory = utils_->GetStoryOfFrame(db, textFrame);
  const UIDRef memberStory = utils_->GetStoryOfFrame(db, memberText);
  ASSERT_TRUE(ownStory.GetDataBase());
  ASSERT_TRUE(memberStory.GetDataBase());
  // If the two stories were the same, the checks below could not tell the frame's own story from
  // the group member's.
  ASSERT_NE(ownStory.GetUID(), memberStory.GetUID());

  EXPECT_EQ(utils_->QueryItemTextModel(UIDRef(db, textFrame)).GetUID(), ownStory.GetUID());
  EXPECT_EQ(utils_->QueryItemTextModel(UIDRef(db, group)).GetUID(), memberStory.GetUID())
      << "a group's story is its text member's, past the image before it";
  // No story shows as a reference without a database, the same answer as for an invalid reference.
  EXPECT_FALSE(utils_->QueryItemTextModel(UIDRef(db, image)).GetDataBase());
  EXPECT_FALSE(utils_->QueryItemTextModel(kInvalidUIDRef).GetDataBase());
  documents_->CloseDoc(doc);
}

// The items inside an item are the links a placement lives on: what the item
// shows, then what each member of a group shows, nested groups opened in
// turn; a text frame counts by its story, and a story two frames share once.
TEST_F(DocumentUtilsTest, TheContentItemsOfAnItemAreTheLinksFoundInsideItInHierarchyOrder) {
  const UIDRef doc = Open("contents.indd", {});
  IDataBase* db = doc.GetDataBase();
  const UIDRef page(db, InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
  const auto placeFile = [&](double x, const char* uri, UID* link) {
    return HostLayout::PlaceFile(page, PMRect(x, 0, x + 10, 10), URI(std::string(uri)), link);
  };
  // Returns the story's UID and hands out its frame and its link separately; the story is needed
  // below to thread a second frame to it.
  const auto placeStory = [&](double x, const char* uri, UID* frame, UID* link) {
    return HostLayout::PlaceStory(page, PMRect(x, 20, x + 10, 30), PMString("words"), URI(std::string(uri)), frame,
                                  link);
  };
  UID imageLink = kInvalidUID, textFrame = kInvalidUID, storyLink = kInvalidUID;
  const UID image = placeFile(0, "weblink://J1/a.jpg", &imageLink);
  placeStory(0, "weblink://J2/s.icml", &textFrame, &storyLink);
  const UID empty = HostLayout::CreateFrame(page, PMRect(20, 0, 30, 10));

  // A group: an image, then a text frame.
  UID memberImageLink = kInvalidUID, memberText = kInvalidUID, memberStoryLink = kInvalidUID;
  const UID memberImage = placeFile(40, "weblink://J3/b.jpg", &memberImageLink);
  placeStory(40, "weblink://J4/t.icml", &memberText, &memberStoryLink);
  const UID group = HostLayout::GroupItems(ListOf(db, {memberImage, memberText}));

  // Nested: an empty frame, a group of a text frame and a second frame
  // threaded to the same story, and an image after that group.
  UID innerText = kInvalidUID, innerStoryLink = kInvalidUID, lastImageLink = kInvalidUID;
  const UID innerStory = placeStory(80, "weblink://J5/u.icml", &innerText, &innerStoryLink);
  // Passing the story makes this frame show the same text as innerText, so one link can be reached
  // through two frames.
  const UID threaded = HostLayout::CreateFrame(page, PMRect(100, 20, 110, 30), innerStory);
  const UID inner = HostLayout::GroupItems(ListOf(db, {innerText, threaded}));
  const UID outerEmpty = HostLayout::CreateFrame(page, PMRect(80, 0, 90, 10));
  const UID lastImage = placeFile(120, "weblink://J6/c.jpg", &lastImageLink);
  // Members are given in the order expected of the result, though outerEmpty was created after
  // inner. The walk finds nothing in outerEmpty, takes innerStoryLink from innerText, meets that
  // link again through the threaded frame and drops it, then ends with lastImageLink.
  const UID nested = HostLayout::GroupItems(ListOf(db, {outerEmpty, inner, lastImage}));
  ASSERT_NE(group, kInvalidUID);
  ASSERT_NE(inner, kInvalidUID);
  ASSERT_NE(nested, kInvalidUID);

  const struct {
    const char* name;
    UIDRef item;
    std::vector<UID> links;
  } cases[] = {
      {"a frame placing a file", UIDRef(db, image), {imageLink}},
      {"a text frame: its story's link", UIDRef(db, textFrame), {storyLink}},
      {"a group: each member's, in member order", UIDRef(db, group), {memberImageLink, memberStoryLink}},
      {"a nested group: opened in turn, a shared story once", UIDRef(db, nested), {innerStoryLink, lastImageLink}},
      {"an empty frame", UIDRef(db, empty), {}},
      {"a link has nothing inside it", UIDRef(db, imageLink), {}},
      {"a UID that is no object", UIDRef(db, UID(99999)), {}},
      {"the invalid reference", kInvalidUIDRef, {}},
  };
  for (const auto& c : cases) {
    const UIDList found = utils_->GetContentItems(c.item);
    EXPECT_EQ(UidsOf(found), UidsOf(ListOf(db, c.links))) << c.name;
    // Only a list that found something is held to the layout's database; the row with the invalid
    // reference has no database to give.
    if (found.Length() > 0) {
      EXPECT_EQ(found.GetDataBase(), db) << c.name;
    }
  }
  documents_->CloseDoc(doc);
}

}  // namespace
