// The document utilities on one fixture layout: two spreads, groups inside
// groups, text frames and graphics fed through labelled links, an item whose
// own label must not count; a second open document showing a job of the
// first; and the labels' rules (empty and absent alike, only "true" is true,
// the label command seen only once the queue ran, four keys in one step).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IInCopyWorkflowUtils.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IQZMDocumentUtils.h"
#include "IQZQuzaraPreference.h"
#include "IQZUtils.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "ModelTestSupport.h"
#include "QZServices.h"
#include "TestSupport.h"
#include "URI.h"

namespace {

// Checks how the document utilities read items, links and labels, mostly on one layout that
// BuildLayout puts together from pages, frames, groups and links. Many tests compare UIDs in
// order, so the order in which BuildLayout creates things is part of what they expect. Story and
// Graphic note the link behind each frame in links_, and the tests then name a link by its frame.
// The label tests work on plain documents instead, and compare labels written at once with labels
// written through the command queue.
const char kJobID[] = "com.corvash.quzara.jobid";
const char kLinkToID[] = "com.corvash.quzara.linktoid";
const char kReadOnly[] = "com.corvash.quzara.readOnly";
const char kPrevVersion[] = "com.corvash.quzara.readOnlyPrevVersion";

// Writes at once, unlike UpdateScriptTagValueCmd, whose value can be read only after the scheduled
// commands have run.
void Label(const UIDRef& item, const char* key, const char* value) {
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(item))->SetTag(key, value);
}

// Plain UTF-8 strings let a whole list be compared, order included, and printed when it differs.
std::vector<std::string> Texts(const K2Vector<PMString>& list) {
  std::vector<std::string> out;
  for (const PMString& s : list) out.push_back(s.GetUTF8String());
  return out;
}

// The layout "Layout-v3.indd" of job L1. Spread 1 holds page 1; spread 2
// pages 2 and 3. On page 1: the text frame t1 of story job J1, the graphic
// g1 of J2, an empty frame `plain` that carries J9 on itself (not on a
// link), and the group `outer` of the group `inner` (the graphics g2, g3, g4
// of J3) and the text frame t2 of an unmanaged story. On page 2 the graphic
// g5 of J2, whose link repeats g1's link-to ID. On page 3 the graphic g6,
// unmanaged, of g1's file, and g8, whose link has a link-to ID and no job.
class DocumentFixtureTest : public qztest::SessionTest {
 protected:
  // The layout is not built here, because the order of opening matters: one test opens two copies
  // before it, and the label tests do without it.
  void SetUp() override {
    documents_list_ = QueryDocumentList();
    utils_ = QZServices::DocumentUtils();
    ASSERT_TRUE(documents_list_ && utils_);
  }

  void BuildLayout() {
    layout_ = documents_list_->NewDoc("Layout-v3.indd");
    db_ = layout_.GetDataBase();
    Label(layout_, kJobID, "L1");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
    // The new document already has its first page, so two inserts, at positions 1 and 2, make
    // three.
    pages->InsertPage(1, 400, 300);
    pages->InsertPage(2, 400, 300);
    InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(layout_);
    // The spread is started at the second page, and the third page falls into it as well.
    ASSERT_NE(spreads->AddSpread(pages->GetNthPageUID(1)), kInvalidUID);
    const UIDRef p1(db_, pages->GetNthPageUID(0)), p2(db_, pages->GetNthPageUID(1)),
        p3(db_, pages->GetNthPageUID(2));

    // From here on the order of the calls decides the order of the items on a page and of the
    // links in the document. Moving a line changes the lists the tests expect.
    t1_ = Story(p1, "weblink://J1/Story.icml", "J1", "LT1");
    g1_ = Graphic(p1, "/work/J2/photo.jpg", "J2", "LT2");
    plain_ = HostLayout::CreateFrame(p1, PMRect(0, 0, 10, 10));
    Label(UIDRef(db_, plain_), kJobID, "J9");
    g2_ = Graphic(p1, "/work/J3/a.jpg", "J3", "LT3");
    g3_ = Graphic(p1, "/work/J3/b.jpg", "J3", "");
    g4_ = Graphic(p1, "/work/J3/c.jpg", "J3", "");
    t2_ = Story(p1, "file:///notes/notes.txt", "", "");
    // The inner group has to exist before the outer one can take it as a member. The member order
    // counts too, as the walk over all items runs through it backwards.
    inner_ = HostLayout::GroupItems(List({g2_, g3_, g4_}));
    outer_ = HostLayout::GroupItems(List({inner_, t2_}));
    ASSERT_NE(outer_, kInvalidUID);
    // The repeats come after page 1 on purpose: g5 repeats a link-to ID and g6 a file that g1 had
    // first, so the tests can tell which of two matches wins.
    g5_ = Graphic(p2, "/work/J2/photo2.jpg", "J2", "LT2");
    g6_ = Graphic(p3, "/work/J2/photo.jpg", "", "");
    g8_ = Graphic(p3, "/work/other/logo.png", "", "LT9");
  }

  // A frame showing a new story fed by a link labelled with the job and
  // link-to ID (none when empty). Returns the frame.
  UID Story(const UIDRef& page, const char* uri, const char* job, const char* linkTo) {
    UID frame, link;
    HostLayout::PlaceStory(page, PMRect(0, 0, 100, 50), PMString("Text"), URI(uri), &frame, &link);
    LabelLink(link, job, linkTo);
    // The key is the frame's UID alone, which is unique only within one database. Frames of
    // another document must not be entered here.
    links_[frame.Get()] = link;
    return frame;
  }
  UID Graphic(const UIDRef& page, const char* path, const char* job, const char* linkTo) {
    UID link;
    const UID frame =
        HostLayout::PlaceFile(page, PMRect(0, 0, 100, 50), URI::FromFile(IDFile(std::string(path))), &link);
    LabelLink(link, job, linkTo);
    links_[frame.Get()] = link;
    return frame;
  }
  void LabelLink(UID link, const char* job, const char* linkTo) {
    // An empty text writes no label at all, so an unmanaged link lacks the key and does not carry
    // an empty one.
    if (*job) Label(UIDRef(db_, link), kJobID, job);
    if (*linkTo) Label(UIDRef(db_, link), kLinkToID, linkTo);
  }
  // A frame without a noted link, such as plain_, makes at() throw, where operator[] would quietly
  // add an entry.
  UID LinkOf(UID frame) { return UID(links_.at(frame.Get())); }
  // The list is tied to db_, so it needs BuildLayout first and takes UIDs of the layout only.
  UIDList List(std::vector<UID> uids) {
    UIDList list(db_);
    for (UID u : uids) list.Append(u);
    return list;
  }
  // Both overloads give the same type, so a list from the utilities and one written in a test
  // compare element by element, in order, and print as numbers.
  static std::vector<int32> Ints(const UIDList& list) {
    std::vector<int32> out;
    for (int32 i = 0; i < list.Length(); ++i) out.push_back(list[i].Get());
    return out;
  }
  static std::vector<int32> Ints(std::vector<UID> uids) {
    std::vector<int32> out;
    for (UID u : uids) out.push_back(u.Get());
    return out;
  }

  InterfacePtr<IDocumentList> documents_list_;
  InterfacePtr<IQZMDocumentUtils> utils_;
  UIDRef layout_;
  // Belongs to layout_, and stays null in a test that does not call BuildLayout.
  IDataBase* db_ = nullptr;
  UID t1_, g1_, plain_, g2_, g3_, g4_, t2_, inner_, outer_, g5_, g6_, g8_;
  std::map<int32, UID> links_;  // frame -> the link that feeds it
};

TEST_F(DocumentFixtureTest, AllItemsOpenNestedGroupsFromTheirLastMemberToTheirFirst) {
  BuildLayout();
  // The outer group was made from inner and t2, so from the last member it gives t2 and then opens
  // inner. That was made from g2, g3 and g4 and gives g4, g3, g2. The groups themselves are not
  // listed, which leaves ten items.
  EXPECT_EQ(Ints(utils_->GetAllItemsUIDList(layout_)),
            Ints({t1_, g1_, plain_, t2_, g4_, g3_, g2_, g5_, g6_, g8_}))
      << "spread by spread, page by page; outer's members last to first, inner opened in place";
  EXPECT_EQ(utils_->GetAllItemsUIDList(UIDRef(db_, g1_)).Length(), 0) << "a page item is no document";
  EXPECT_EQ(utils_->GetAllItemsUIDList(kInvalidUIDRef).Length(), 0);
}

TEST_F(DocumentFixtureTest, AnItemsJobIsTheLabelOfItsFirstLinkNeverItsOwn) {
  BuildLayout();
  // The three members of the inner group all carry J3, so its row holds whichever of them is asked
  // first.
  const struct {
    const char* what;
    UID item;
    const char* job;
  } cases[] = {
      {"a text frame: its story's link", t1_, "J1"},
      {"a graphic: its own link", g1_, "J2"},
      {"a frame labelled itself, without a link", plain_, ""},
      {"an unmanaged story", t2_, ""},
      {"a group: its first member with a link", inner_, "J3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utils_->GetFrameJobID(UIDRef(db_, c.item)).GetUTF8String(), c.job) << c.what;
    // The first character of the expected ID decides: an empty ID also means that the frame is not
    // managed, so one column serves both questions.
    EXPECT_EQ(utils_->IsManagedFrame(UIDRef(db_, c.item)), *c.job ? kTrue : kFalse) << c.what;
  }
  EXPECT_EQ(Ints(utils_->GetJobItems("J3")), Ints({g4_, g3_, g2_})) << "the front document's items, in item order";
  EXPECT_EQ(Ints(utils_->GetJobItems(layout_, "J2")), Ints({g1_, g5_}));
  EXPECT_EQ(utils_->GetJobItems("J9").Length(), 0) << "a label on the item itself does not count";
  EXPECT_EQ(utils_->GetJobItems("j3").Length(), 0) << "compared with case";
  // J2 feeds two frames and J3 three, yet each is listed once. J9 is missing because it stands on
  // a frame and not on a link.
  EXPECT_EQ(Texts(utils_->GetPlacedQZJobs(layout_)), (std::vector<std::string>{"J1", "J2", "J3"}));
  EXPECT_EQ(Texts(utils_->GetPlacedJobIDs(layout_)), (std::vector<std::string>{"J1", "J2", "J3"}));
  EXPECT_EQ(utils_->GetItemLinkToID(UIDRef(db_, t1_)).GetUTF8String(), "LT1");
  EXPECT_EQ(utils_->GetItemLinkToID(UIDRef(db_, plain_)).GetUTF8String(), "");
  EXPECT_TRUE(utils_->IsLinkedTextFrame(UIDRef(db_, t1_)));
  EXPECT_FALSE(utils_->IsLinkedTextFrame(UIDRef(db_, g1_)));
  // g1 is dropped because it is no text frame, t1 and t2 are kept, and 9999 ends the walk. Were
  // 9999 merely skipped, the t1 behind it would be reached as well.
  EXPECT_EQ(Ints(utils_->GetTextFrames(List({g1_, t1_, t2_, UID(9999), t1_}))), Ints({t1_, t2_}))
      << "up to the first item that is no item";

  // The frame of a link's object, and the page an item lies on.
  InterfacePtr<IPageItem> text = InstantiateInterface<IPageItem>(UIDRef(db_, t1_));
  // BuildLayout keeps only frames, so the story's UID is read from the frame that shows it.
  const UIDRef story(db_, text->GetContentUID());
  EXPECT_EQ(utils_->GetStoryFrameRef(story), UIDRef(db_, t1_));
  EXPECT_EQ(utils_->GetOwningFrameRef(story), UIDRef(db_, t1_));
  // A story leads to the frame that shows it, while a frame is its own answer.
  EXPECT_EQ(utils_->GetOwningFrameRef(UIDRef(db_, g1_)), UIDRef(db_, g1_));
  EXPECT_EQ(utils_->GetStoryOfFrame(db_, t1_), story);
  EXPECT_EQ(utils_->GetStoryOfFrame(db_, g1_), kInvalidUIDRef);
  // g5 is the telling choice: its link shares the link-to ID LT2 with g1's, so a search by that ID
  // would end at g1.
  EXPECT_EQ(utils_->GetFrameUIDRefFromLinkID(UIDRef(db_, LinkOf(g5_))), UIDRef(db_, g5_));
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
  EXPECT_EQ(utils_->GetOwnerPageUID(UIDRef(db_, g5_)), pages->GetNthPageUID(1));
  EXPECT_EQ(utils_->GetOwnerPageUID(story), kInvalidUID) << "a story lies on no page";
}

TEST_F(DocumentFixtureTest, AJobsFramesAcrossOpenDocumentsComeDocumentByDocument) {
  BuildLayout();
  // Opened after the layout, so this document is last in the list and also the front one. The last
  // check of the test depends on that.
  const UIDRef other = documents_list_->NewDoc("Other.indd");
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(other);
  UID link;
  const UID shown = HostLayout::PlaceFile(UIDRef(other.GetDataBase(), pages->GetNthPageUID(0)), PMRect(0, 0, 5, 5),
                                         URI::FromFile(IDFile(std::string("/work/J2/photo.jpg"))), &link);
  // LabelLink writes to the layout's database, so a link of this other document is labelled
  // directly.
  Label(UIDRef(other.GetDataBase(), link), kJobID, "J2");

  const K2Vector<UIDRef> frames = utils_->GetFrameUIDList("J2");
  // Fatal, because the lines below index the first three entries.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], UIDRef(db_, g1_)) << "the earlier document first";
  EXPECT_EQ(frames[1], UIDRef(db_, g5_));
  EXPECT_EQ(frames[2], UIDRef(other.GetDataBase(), shown));
  EXPECT_EQ(utils_->GetFrameUIDList("J3").size(), 3u);
  EXPECT_TRUE(utils_->GetFrameUIDList("nobody").empty());
  EXPECT_EQ(Ints(utils_->GetJobItems("J2")), Ints({shown})) << "the front document is the one opened last";
}

TEST_F(DocumentFixtureTest, TheJobsDocumentPassesOverReadOnlyCopiesOnlyWhenAsked) {
  // Both copies are opened before the layout, so the list runs copy, previous, layout, and all
  // three carry L1. Without the wish to pass over read-only copies the first one wins; with it,
  // each copy is passed over for its own label and the layout remains.
  const UIDRef copy = documents_list_->NewDoc("Layout_ReadOnly.indd");
  Label(copy, kJobID, "L1");
  Label(copy, kReadOnly, "true");
  const UIDRef previous = documents_list_->NewDoc("Layout-v2.indd");
  Label(previous, kJobID, "L1");
  Label(previous, kPrevVersion, "true");
  EXPECT_EQ(utils_->GetJobDocRef("L1", kTrue), kInvalidUIDRef) << "only read-only copies are open";
  BuildLayout();
  EXPECT_EQ(utils_->GetJobDocRef("L1", kFalse), copy) << "the earliest in list order";
  EXPECT_EQ(utils_->GetJobDocRef("L1", kTrue), layout_);
  // Documents are counted and not jobs: three of them show the same L1. The untitled one below
  // raises the number of open documents to 4 but not this count.
  EXPECT_EQ(utils_->GetManagedLayoutsCount(), 3);
  documents_list_->NewDoc("Untitled");
  EXPECT_EQ(utils_->GetOpenDocCount(), 4);
  EXPECT_EQ(utils_->GetManagedLayoutsCount(), 3);
  // BuildLayout sets no version label, so the 3 is read from the name "Layout-v3.indd".
  EXPECT_EQ(utils_->GetVersionNumber(layout_).GetUTF8String(), "3");
  EXPECT_EQ(utils_->GetFrontDocJobID().GetUTF8String(), "") << "the untitled document is in front";
}

TEST_F(DocumentFixtureTest, LinksOfTheDocumentByLinkToIDByNameAndUnmanaged) {
  BuildLayout();
  const std::map<std::string, UIDRef> byLinkTo = utils_->GetDocumentLinks(layout_);
  // Five links carry a link-to ID, those of t1, g1, g2, g5 and g8, but g1 and g5 share LT2, so
  // there are four keys.
  ASSERT_EQ(byLinkTo.size(), 4u);
  EXPECT_EQ(byLinkTo.at("LT2"), UIDRef(db_, LinkOf(g1_))) << "the first link of a link-to ID wins";
  EXPECT_EQ(byLinkTo.at("LT3"), UIDRef(db_, LinkOf(g2_)));
  EXPECT_EQ(byLinkTo.at("LT9"), UIDRef(db_, LinkOf(g8_)));

  std::vector<std::string> keys;
  // The map gives each job ID as its own value. The links of t2, g6 and g8 have no job and fall
  // together under the empty key.
  for (const auto& entry : utils_->GetPlacedJobIDMap(layout_)) {
    keys.push_back(entry.first.GetUTF8String());
    EXPECT_EQ(entry.first, entry.second);
  }
  EXPECT_EQ(keys, (std::vector<std::string>{"", "J1", "J2", "J3"})) << "ascending; a link without a job gives \"\"";

  const struct {
    const char* name;
    int16 unmanagedOnly;
    UID link;
  } matching[] = {
      {"photo.jpg", 0, LinkOf(g1_)},
      {"photo.jpg", 1, LinkOf(g6_)},  // the managed link of that name is passed over
      {"Photo.jpg", 0, kInvalidUID},
      {"nothing.jpg", 0, kInvalidUID},
  };
  // Not found means kInvalidUIDRef, which has no database, so the expected value must not be built
  // from db_ and an invalid UID.
  for (const auto& m : matching)
    EXPECT_EQ(utils_->GetMatchingLink(layout_, m.name, m.unmanagedOnly),
              m.link == kInvalidUID ? kInvalidUIDRef : UIDRef(db_, m.link))
        << m.name << " " << m.unmanagedOnly;

  const UID t2Link = LinkOf(t2_);
  EXPECT_EQ(utils_->GetItemJobID(UIDRef(db_, t2Link)).GetUTF8String(), "");
  // With kTrue a file may come up again, as photo.jpg does through g6. With kFalse only the first
  // link to a file counts, managed or not: g1 uses up photo.jpg, and of the unmanaged files
  // notes.txt and logo.png remain.
  EXPECT_EQ(Ints(utils_->GetUnManagedLinks(layout_, kTrue)), Ints({t2Link, LinkOf(g6_), LinkOf(g8_)}));
  EXPECT_EQ(Ints(utils_->GetUnManagedLinks(layout_, kFalse)), Ints({t2Link, LinkOf(g8_)}))
      << "the managed g1 link comes first with the same file and hides g6's";
  EXPECT_TRUE(utils_->HasManagedLinks(layout_));
  // Only links with a job give a name, so notes.txt and logo.png are absent. The order is that in
  // which the links were made, a, b, c, and not the backward order of the item walk through the
  // group.
  EXPECT_EQ(Texts(utils_->GetUniqueQZLinkNames(layout_, utils_->GetDocLinkUIDList(layout_))),
            (std::vector<std::string>{"Story.icml", "photo.jpg", "a.jpg", "b.jpg", "c.jpg", "photo2.jpg"}));
  EXPECT_EQ(utils_->GetLinkName(layout_, LinkOf(g8_)).GetUTF8String(), "logo.png");
  EXPECT_EQ(utils_->GetLinkPathFromLink(UIDRef(db_, LinkOf(g8_))).GetUTF8String(), "/work/other/logo.png");
  EXPECT_EQ(utils_->GetLinkPathFromLink(kInvalidUIDRef).GetUTF8String(), "");

  // A document without links gives empty answers, not even the empty key in the job map.
  const UIDRef bare = documents_list_->NewDoc("Bare.indd");
  EXPECT_FALSE(utils_->HasManagedLinks(bare));
  EXPECT_TRUE(utils_->GetDocumentLinks(bare).empty());
  EXPECT_TRUE(utils_->GetPlacedJobIDMap(bare).empty());
}

// The unmanaged listing leaves out each link whose file the user's
// preferences exclude, by extension or by folder, whichever side asked.
TEST_F(DocumentFixtureTest, TheUnmanagedLinksLeaveOutTheFilesThePreferencesExclude) {
  BuildLayout();
  InterfacePtr<IQZQuzaraPreference> preferences = qztest::WorkspaceData<IQZQuzaraPreference>();
  ASSERT_TRUE(preferences);
  const UID notes = LinkOf(t2_), photo = LinkOf(g6_), logo = LinkOf(g8_);
  // "PNG" drops logo.png, so case does not count and no dot is needed. "txt, jpg" is a list with a
  // space after the comma and drops notes.txt and photo.jpg. "/work/J2" takes photo.jpg out of the
  // first column, while the second never had it, since g1 hides it there.
  const struct {
    const char* extensions;
    const char* locations;
    std::vector<UID> all;
    std::vector<UID> firstOfEachFile;
  } rounds[] = {
      {"", "", {notes, photo, logo}, {notes, logo}},
      {"PNG", "", {notes, photo}, {notes}},
      {"txt, jpg", "", {logo}, {logo}},
      {"", "/work/other", {notes, photo}, {notes}},
      {"", "/work/J2", {notes, logo}, {notes, logo}},
  };
  for (const auto& round : rounds) {
    SCOPED_TRACE(std::string(round.extensions) + " | " + round.locations);
    // Both preferences are set in each round, so nothing carries over from the round before.
    preferences->SetExcludeFileExtensions(round.extensions);
    preferences->SetFileLocations(round.locations);
    EXPECT_EQ(Ints(utils_->GetUnManagedLinks(layout_, kTrue)), Ints(round.all));
    EXPECT_EQ(Ints(utils_->GetUnManagedLinks(layout_, kFalse)), Ints(round.firstOfEachFile));
  }
  // The preferences belong to the workspace and not to the document, so they are emptied again at
  // the end.
  preferences->SetExcludeFileExtensions("");
  preferences->SetFileLocations("");
}

TEST_F(DocumentFixtureTest, ALinkOfAStoryWithoutOneIsTheStorysDatabaseWithUIDZero) {
  BuildLayout();
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(layout_);
  const UIDRef page(db_, pages->GetNthPageUID(0));
  // Made directly in the database, so no link feeds this story; the frame below shows it.
  const UID story = db_->NewUID(kStoryBoss);
  HostLayout::CreateFrame(page, PMRect(0, 0, 5, 5), story);
  const UIDRef link = utils_->GetLinkFromItemRef(UIDRef(db_, story));
  EXPECT_EQ(link.GetDataBase(), db_);
  // There are two ways of saying "no link". For a story the database is filled in and the UID is
  // invalid, so a comparison with kInvalidUIDRef alone would take it for a link; the UID has to be
  // checked as well. An empty frame gives kInvalidUIDRef itself.
  EXPECT_EQ(link.GetUID(), kInvalidUID);
  EXPECT_NE(link, kInvalidUIDRef);
  EXPECT_EQ(utils_->GetLinkFromItemRef(UIDRef(db_, plain_)), kInvalidUIDRef);
  EXPECT_EQ(utils_->GetLinkFromItemRef(kInvalidUIDRef), kInvalidUIDRef);
}

// A story job the workspace's jobs model does not hold is found by its frames:
// the check-out of the story of its first frame is cancelled.
TEST_F(DocumentFixtureTest, AbortingTheCheckOutOfAnUnheldJobReleasesTheStoryOfItsFirstFrame) {
  BuildLayout();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  // The record of calls is static, so the test counts from the length it finds and does not assume
  // an empty one.
  const size_t before = HostStoryWorkflow::Calls().size();
  utils->AbortInCopyCheckout("nobody");
  utils->AbortInCopyCheckout("J2");  // a graphic's job: its frame shows no story
  EXPECT_EQ(HostStoryWorkflow::Calls().size(), before) << "no story, no call";

  utils->AbortInCopyCheckout("J1");
  // A copy is kept because the reference taken below points into it. Exactly one added call makes
  // the last entry the one to look at.
  const std::vector<HostStoryWorkflow::Call> calls = HostStoryWorkflow::Calls();
  ASSERT_EQ(calls.size(), before + 1);
  const HostStoryWorkflow::Call& call = calls.back();
  InterfacePtr<IPageItem> text = InstantiateInterface<IPageItem>(UIDRef(db_, t1_));
  EXPECT_EQ(call.op, HostStoryWorkflow::Op::kRelease);
  EXPECT_EQ(call.db, db_);
  // The release names the story's UID and not that of the frame through which it was found.
  EXPECT_EQ(Ints(call.stories), Ints({text->GetContentUID()}));
  EXPECT_EQ(call.args, (std::vector<int32>{1, 1, 0, 2}));
}

// --- labels ---

class LabelsTest : public DocumentFixtureTest {};

TEST_F(LabelsTest, AnAbsentKeyAndAnEmptyKeyReadAlikeAndOnlyTrueIsTrue) {
  // Covers a key never written, one written empty and one with a value. The first two must read
  // alike.
  const struct {
    const char* value;  // nullptr: never set
    bool managed;
  } jobs[] = {{nullptr, false}, {"", false}, {"J1", true}};
  for (const auto& c : jobs) {
    const UIDRef doc = documents_list_->NewDoc("Doc.indd");
    if (c.value) Label(doc, kJobID, c.value);
    EXPECT_EQ(utils_->GetItemJobID(doc).GetUTF8String(), c.value ? c.value : "");
    EXPECT_EQ(utils_->HasJobIDTag(doc), c.managed ? kTrue : kFalse) << (c.value ? c.value : "<unset>");
    EXPECT_EQ(utils_->IsManagedItem(doc), c.managed ? 1 : 0);
  }

  // All but one of the values miss "true" narrowly or plainly, by case, by a number or by a
  // leading space, which shows that the text is compared exactly.
  const struct {
    const char* value;
    bool isTrue;
  } flags[] = {{nullptr, false}, {"", false}, {"true", true}, {"True", false}, {"TRUE", false},
               {"1", false},     {"false", false}, {" true", false}};
  for (const auto& c : flags) {
    const UIDRef doc = documents_list_->NewDoc("Copy.indd");
    if (c.value) {
      // Both labels get the same value, so one expected result serves all the questions below.
      Label(doc, kReadOnly, c.value);
      Label(doc, kPrevVersion, c.value);
    }
    const char* shown = c.value ? c.value : "<unset>";
    const bool16 expected = c.isTrue ? kTrue : kFalse;
    EXPECT_EQ(utils_->HasReadOnlyTag(doc), expected) << shown;
    EXPECT_EQ(utils_->HasReadOnlyPrevVersionTag(doc), expected) << shown;
    EXPECT_EQ(utils_->IsQZReadOnlyDoc(doc.GetDataBase()), expected) << shown;
    EXPECT_EQ(utils_->IsQZReadOnlyPrevVersionDoc(doc.GetDataBase()), expected) << shown;
    EXPECT_EQ(utils_->IsReadOnlyDocument(doc), expected) << shown << ": no \"_ReadOnly\" in its path";
  }
  EXPECT_FALSE(utils_->IsQZReadOnlyDoc(nullptr));
  EXPECT_FALSE(utils_->IsQZReadOnlyPrevVersionDoc(nullptr));

  // A previous version's label alone is no read-only document.
  const UIDRef previous = documents_list_->NewDoc("Prev.indd");
  // The loop sets the two labels together and cannot tell which of them IsReadOnlyDocument reads.
  // This document carries only the one that must not count.
  Label(previous, kPrevVersion, "true");
  EXPECT_FALSE(utils_->IsReadOnlyDocument(previous));
}

TEST_F(LabelsTest, TheLabelCommandIsSeenOnlyOnceTheQueueRan) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  ASSERT_TRUE(utils);
  const UIDRef doc = documents_list_->NewDoc("Layout.indd");
  // The command below is given a document and a key but no job, so the L7 whose entry ends has to
  // come from this label.
  Label(doc, kJobID, "L7");
  Label(doc, kReadOnly, "false");
  // L7 is entered in both lists, so the test can see that each label ends only its own entry.
  utils->AddToOpenReadOnlyJobs("L7");
  utils->AddToOpenReadOnlyVersionJobs("L7");

  // This only schedules the change. Until the queue has run, the label, the flag and the job's
  // entry all keep their old state.
  utils_->UpdateScriptTagValueCmd(doc.GetDataBase(), doc.GetUID(), kReadOnly, "true");
  EXPECT_EQ(utils_->GetScriptTagValue(doc, kReadOnly).GetUTF8String(), "false") << "still the old value";
  EXPECT_FALSE(utils_->HasReadOnlyTag(doc));
  EXPECT_TRUE(utils->IsOpenReadOnly("L7"));
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  EXPECT_EQ(utils_->GetScriptTagValue(doc, kReadOnly).GetUTF8String(), "true");
  EXPECT_FALSE(utils->IsOpenReadOnly("L7")) << "the job's read-only entry ended";
  EXPECT_TRUE(utils->IsOpenReadOnlyPrevVersion("L7")) << "not its previous-version entry";

  // The same step with the other key, which now removes the entry the first command left in place.
  utils_->UpdateScriptTagValueCmd(doc.GetDataBase(), doc.GetUID(), kPrevVersion, "true");
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  EXPECT_TRUE(utils_->HasReadOnlyPrevVersionTag(doc));
  EXPECT_FALSE(utils->IsOpenReadOnlyPrevVersion("L7"));

  // An object without labels stays unlabelled; nothing breaks.
  utils_->UpdateScriptTagValueCmd(doc.GetDataBase(), UID(9999), kJobID, "J1");
  utils_->UpdateScriptTagValueCmd(nullptr, UID(1), kJobID, "J1");
  CmdUtils::ProcessScheduledCmds(ICommand::kLowPriority);
  // Read after the queue has run, so it shows that neither of the two J1 commands touched this
  // document.
  EXPECT_EQ(utils_->GetItemJobID(doc).GetUTF8String(), "L7");
}

TEST_F(LabelsTest, AJobsLabelsAreWrittenAsOneStepAndLeaveTheReadOnlyLabels) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const UIDRef doc = documents_list_->NewDoc("Layout.indd");
  // Old values are put in first, so the test shows that they are replaced and not only that
  // missing ones are added.
  Label(doc, kJobID, "OLD");
  Label(doc, "com.corvash.quzara.jobname", "Old name");
  Label(doc, kReadOnly, "true");
  Label(doc, "CheckoutStateIgnored", "true");
  CQZJobTO job;
  // Only the ID and the name are set on the job. The version 5 expected below is not taken from
  // it, and the tenant is compared with the one the utilities report.
  job.SetJobID("J42");
  job.SetJobName("Spring issue");
  // Taken after the labels above, so only the steps of the update are counted.
  const int32 before = doc.GetDataBase()->GetChangeSteps();
  utils_->UpdateDocScriptTags(doc, job);
  EXPECT_EQ(doc.GetDataBase()->GetChangeSteps(), before + 1) << "four labels, one transaction";
  EXPECT_FALSE(doc.GetDataBase()->IsInTransaction());
  // The first four rows are written by the update. The last two were set beforehand and must come
  // through unchanged.
  const struct {
    const char* key;
    std::string value;
  } expected[] = {
      {"com.corvash.quzara.version", "5"},
      {kJobID, "J42"},
      {"com.corvash.quzara.jobname", "Spring issue"},
      {"com.corvash.quzara.tenantid", utils->GetTenantID().GetUTF8String()},
      {kReadOnly, "true"},
      {"CheckoutStateIgnored", "true"},
  };
  for (const auto& e : expected) EXPECT_EQ(utils_->GetScriptTagValue(doc, e.key).GetUTF8String(), e.value) << e.key;
  utils_->UpdateDocScriptTags(kInvalidUIDRef, job);  // nothing, and nothing breaks
}

}  // namespace
