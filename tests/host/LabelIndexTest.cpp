// Finding a document's objects by label key and value: the answers follow
// every way a label changes (set, changed, removed, undone, the object
// removed) and a document read back from its file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "CmdUtils.h"
#include "ICommand.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "ILink.h"
#include "IScriptLabel.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

// Labels objects in a fresh document and checks that lookups by key and value keep up with each
// change. The fixture makes the document, sets labels through the object's own interface and asks
// the index through separate calls, so an answer can only be right if the label change reached the
// index. One group of tests asks for objects of any kind, after edits, deletion, an aborted
// sequence and a reload. The other asks for links alone: the first link of each value, and the
// links that have no value. UIDs rise in the order objects are made, and the expected lists rely
// on that.
constexpr const char* kKey = "com.corvash.quzara.linktoid";

class LabelIndexTest : public qztest::SessionTest {
 protected:
  // The member initialisers, commands_ among them, have run before this body, so the document can
  // be made here.
  LabelIndexTest() {
    doc_ = commands_->New("Indexed.indd");
    db_ = doc_.GetDataBase();
  }
  void Set(UID uid, const char* key, const char* value) {
    InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db_, uid));
    // A failed ASSERT leaves only this helper and not the test that called it, so the calling test
    // goes on with the label unset.
    ASSERT_TRUE(label);
    label->SetTag(key, value);
  }
  std::vector<UID> With(const char* key, const char* value) const {
    return ScriptLabels::ObjectsWith(db_, key, value);
  }
  // Turned into plain integers and UTF-8 strings so that the results compare directly with the
  // literal lists in the tests.
  std::vector<std::pair<int32, std::string>> WithKey(const char* key) const {
    std::vector<std::pair<int32, std::string>> found;
    for (const auto& entry : ScriptLabels::ObjectsWithKey(db_, key))
      found.emplace_back(entry.first.Get(), entry.second.GetUTF8String());
    return found;
  }

  InterfacePtr<IDocumentCommands> commands_ = UtilsBoss::Query<IDocumentCommands>();
  UIDRef doc_;
  IDataBase* db_ = nullptr;
};

using Found = std::vector<std::pair<int32, std::string>>;

TEST_F(LabelIndexTest, ObjectsAreFoundByKeyAndValueAsTheirLabelsChange) {
  const UID a = db_->NewUID(kPageItemBoss);
  const UID b = db_->NewUID(kStoryBoss);
  const UID c = db_->NewUID(kPageItemBoss);
  // The highest UID is labelled first, so an index that kept the order of labelling would answer
  // {c, a} and fail below.
  Set(c, kKey, "L1");
  Set(a, kKey, "L1");
  Set(b, kKey, "L2");
  // The same value under a second key: were keys mixed up, a would turn up twice or in the wrong
  // list.
  Set(a, "other", "L1");
  EXPECT_EQ(With(kKey, "L1"), (std::vector<UID>{a, c})) << "in UID order, whatever order they were labelled in";
  EXPECT_EQ(With("other", "L1"), (std::vector<UID>{a})) << "keys are apart";
  EXPECT_EQ(WithKey(kKey), (Found{{a.Get(), "L1"}, {b.Get(), "L2"}, {c.Get(), "L1"}}));

  // One set has to do two things to the index: take a out of L1 and put it into L2, ahead of b.
  Set(a, kKey, "L2");  // changed
  EXPECT_EQ(With(kKey, "L1"), (std::vector<UID>{c}));
  EXPECT_EQ(With(kKey, "L2"), (std::vector<UID>{a, b}));

  Set(b, kKey, "");  // an empty label reads as none
  EXPECT_EQ(With(kKey, "L2"), (std::vector<UID>{a}));
  EXPECT_TRUE(With(kKey, "").empty());
  EXPECT_EQ(WithKey(kKey), (Found{{a.Get(), "L2"}, {c.Get(), "L1"}}));

  // The second way to lose a label: b's was emptied above, c's is taken away outright. It leaves
  // no object with L1.
  InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(UIDRef(db_, c));
  ASSERT_EQ(label->RemoveTag(kKey), kSuccess);
  EXPECT_TRUE(With(kKey, "L1").empty());

  // At this point a still has L2, so the deletion itself must clear the entry; no label call does
  // it.
  ASSERT_EQ(db_->DeleteUID(a), kSuccess);
  EXPECT_TRUE(With(kKey, "L2").empty()) << "a removed object is found no more";
  // Taken before the deletion, because the interface could not be asked for by UID afterwards.
  InterfacePtr<IScriptLabel> held = InstantiateInterface<IScriptLabel>(UIDRef(db_, b));
  ASSERT_EQ(db_->DeleteUID(b), kSuccess);
  held->SetTag(kKey, "L9");  // an interface held past the removal labels no object of the document
  EXPECT_TRUE(With(kKey, "L9").empty());
  // The held object still keeps its own value; only the document's index must not learn of it.
  EXPECT_EQ(held->GetTag(kKey).GetUTF8String(), "L9");

  // Another document, and no document, have their own answers.
  const UIDRef other = commands_->New("Other.indd");
  EXPECT_TRUE(ScriptLabels::ObjectsWith(other.GetDataBase(), kKey, "L1").empty());
  EXPECT_TRUE(ScriptLabels::ObjectsWith(nullptr, kKey, "L1").empty());
  EXPECT_TRUE(ScriptLabels::ObjectsWithKey(nullptr, kKey).empty());
}

TEST_F(LabelIndexTest, AnAbortedSequenceTakesItsLabelsOutOfTheIndexAgain) {
  const UID a = db_->NewUID(kPageItemBoss);
  const UID b = db_->NewUID(kPageItemBoss);
  // Set outside the sequence, so the abort has to bring this value back and not just clear the
  // key.
  Set(a, kKey, "before");
  ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
  ASSERT_NE(sequence, nullptr);
  Set(a, kKey, "during");
  Set(b, kKey, "during");
  // The index follows changes at once, while the sequence is still open, and does not wait for its
  // end.
  EXPECT_EQ(With(kKey, "during"), (std::vector<UID>{a, b}));
  // The two labels are undone differently: a goes back from "during" to "before", while b, which
  // had none, must vanish from the index.
  CmdUtils::AbortCommandSequence(sequence);
  EXPECT_TRUE(With(kKey, "during").empty());
  EXPECT_EQ(With(kKey, "before"), (std::vector<UID>{a}));
  EXPECT_EQ(WithKey(kKey), (Found{{a.Get(), "before"}}));
}

TEST_F(LabelIndexTest, ADocumentReadFromItsFileHasItsLabelsIndexed) {
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc_);
  const UID frame = db_->NewUID(kPageItemBoss);
  const UID l1 = links->CreateLink(kPlacedFileLinkBoss, URI("file:///a.jpg"), frame);
  const UID l2 = links->CreateLink(kPlacedFileLinkBoss, URI("file:///b.jpg"), frame);
  Set(l1, kKey, "L1");
  Set(l2, kKey, "L1");
  // A second key on an object that is not a link, so the reload is checked for more than links.
  Set(frame, "com.corvash.quzara.jobid", "J7");
  const IDFile file((documents_.path() / "Indexed.indd").string());
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  ASSERT_EQ(files->SaveAs(doc_, file, K2::kSuppressUI), kSuccess);
  // The document is closed first so that the labels found later can only come from the file. From
  // here on db_ must not be used; the UIDs stay valid as numbers because the file keeps them.
  ASSERT_EQ(files->CloseDocument(doc_, kFalse, K2::kSuppressUI, kFalse, 1), kSuccess);

  UIDRef reopened;
  ASSERT_EQ(commands_->Open(&reopened, file, K2::kSuppressUI, IDocumentCommands::kOpenDefault,
                            IDocumentCommands::kUseLockFile, kTrue, 0),
            kSuccess);
  EXPECT_EQ(ScriptLabels::ObjectsWith(reopened.GetDataBase(), kKey, "L1"), (std::vector<UID>{l1, l2}));
  EXPECT_EQ(ScriptLabels::ObjectsWith(reopened.GetDataBase(), "com.corvash.quzara.jobid", "J7"),
            (std::vector<UID>{frame}));
  EXPECT_FALSE(reopened.GetDataBase()->IsModified()) << "reading the labels changed nothing";
}

// Each link-to ID once, with its first link, in the order of the UTF-8
// texts: a character past the BMP (a surrogate pair) sorts after the BMP's
// last characters, where plain UTF-16 order would put it before them.
TEST_F(LabelIndexTest, EachValueComesOnceWithItsFirstLinkInTheOrderOfItsCodePoints) {
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc_);
  const UID frame = db_->NewUID(kPageItemBoss);
  // All these links share one address and one frame, so only their UIDs and labels tell them
  // apart. Each call makes a new link with a higher UID.
  const auto link = [&] { return links->CreateLink(kPlacedFileLinkBoss, URI("file:///a.jpg"), frame); };
  // In UTF-8 this character starts with byte EF and the emoji below with F0, so it sorts first. In
  // UTF-16 it is FF21 against a leading D83D, which would turn the order round.
  const PMString fullwidthA(std::u16string(u"\uFF21"));
  const PMString emoji(std::u16string(u"\U0001F600"));
  Set(frame, kKey, "A");  // no link: passed over, though first in UID order
  const UID a1 = link();
  const UID a2 = link();
  const UID z = link();
  const UID wide = link();
  const UID high = links->CreateLink(kPlacedStoryLinkBoss, URI("file:///s.icml"), db_->NewUID(kStoryBoss));
  // The later link is labelled first, so a1 can only win by its lower UID and not by being
  // labelled earlier.
  Set(a2, kKey, "A");
  Set(a1, kKey, "A");
  Set(z, kKey, "z");
  // Set takes plain char text, so the two values given as UTF-16 go straight to the label.
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db_, wide)))->SetTag(kKey, fullwidthA);
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db_, high)))->SetTag(kKey, emoji);
  // A link that has only another key must not appear in the list for kKey.
  Set(link(), "other", "A");

  std::vector<std::pair<std::string, int32>> found;
  for (const auto& entry : LinkLabels::FirstLinkOfEachValue(db_, kKey))
    found.emplace_back(entry.first.GetUTF8String(), entry.second.Get());
  const std::vector<std::pair<std::string, int32>> expected = {
      {"A", a1.Get()}, {"z", z.Get()}, {fullwidthA.GetUTF8String(), wide.Get()}, {emoji.GetUTF8String(), high.Get()}};
  EXPECT_EQ(found, expected);
  // std::string compares bytes as unsigned values, so this is UTF-8 order. The strict comparison
  // also shows that no value comes twice.
  for (size_t i = 1; i < found.size(); ++i) EXPECT_LT(found[i - 1].first, found[i].first) << "sorted as UTF-8";

  Set(a1, kKey, "");
  // Guards the [0] in the next check, which would read past the end of an empty list.
  ASSERT_FALSE(LinkLabels::FirstLinkOfEachValue(db_, kKey).empty());
  EXPECT_EQ(LinkLabels::FirstLinkOfEachValue(db_, kKey)[0].second, a2) << "the next link of the value takes its place";
  EXPECT_TRUE(LinkLabels::FirstLinkOfEachValue(db_, "none").empty());
  EXPECT_TRUE(LinkLabels::FirstLinkOfEachValue(nullptr, kKey).empty());
}

// The links without a label, as the link manager lists them: a label emptied
// or removed counts as none, objects other than links never count.
TEST_F(LabelIndexTest, TheLinksWithoutALabelAreListedInLinkOrder) {
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc_);
  const UID frame = db_->NewUID(kPageItemBoss);
  const UID a = links->CreateLink(kPlacedFileLinkBoss, URI("file:///a.jpg"), frame);
  const UID story = links->CreateLink(kPlacedStoryLinkBoss, URI("file:///s.icml"), db_->NewUID(kStoryBoss));
  const UID b = links->CreateLink(kPlacedFileLinkBoss, URI("file:///b.jpg"), frame);
  const UID c = links->CreateLink(kPlacedFileLinkBoss, URI("file:///c.jpg"), frame);
  const UID d = links->CreateLink(kPlacedFileLinkBoss, URI("file:///d.jpg"), frame);
  Set(frame, kKey, "F");
  Set(b, kKey, "L1");
  Set(d, kKey, "L2");
  Set(c, kKey, "L3");
  // c had a label and lost it, so it must be listed just like a and story, which were never given
  // one.
  Set(c, kKey, "");
  EXPECT_EQ(LinkLabels::LinksWithout(db_, kKey), (std::vector<UID>{a, story, c}));
  // One link gains a label and another loses its own, so the list must drop a and take in d at its
  // place in the order.
  Set(a, kKey, "L4");
  ASSERT_EQ(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db_, d)))->RemoveTag(kKey), kSuccess);
  EXPECT_EQ(LinkLabels::LinksWithout(db_, kKey), (std::vector<UID>{story, c, d}));
  // All five links and nothing else: the frame and the story lack this key too, but they are not
  // links.
  EXPECT_EQ(LinkLabels::LinksWithout(db_, "never set"), (std::vector<UID>{a, story, b, c, d}));
  // The list follows links made and removed after it was asked.
  const UID e = links->CreateLink(kPlacedFileLinkBoss, URI("file:///e.jpg"), frame);
  // c was on the list for want of a label; deleting the link has to take it off as well, while the
  // new e joins at the end.
  ASSERT_EQ(links->DeleteLink(c), kSuccess);
  EXPECT_EQ(LinkLabels::LinksWithout(db_, kKey), (std::vector<UID>{story, d, e}));
  EXPECT_TRUE(LinkLabels::LinksWithout(nullptr, kKey).empty());
}

}  // namespace
