// What documents tell the observers of their subject: the commands that ran
// on their pages and page items, at once, and their link model's changes,
// lazily.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "CmdUtils.h"
#include "FileUtils.h"
#include "HostDocumentChanges.h"
#include "HostLayout.h"
#include "IDataBase.h"
#include "IDatabaseObserver.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "IStory.h"
#include "ISubject.h"
#include "MainLoop.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;
using Entry = LazyNotificationData::Entry;
using HostDocumentChanges::kLinkObject;
using HostDocumentChanges::kLinkResourceObject;

struct Told {
  ClassID change;
  ClassID commandClass;
  UIDList items;
};

class DocumentObserver : public CObserver {
 public:
  void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol != HostDocumentChanges::kDocumentCommandProtocol) return;
    auto* cmd = static_cast<ICommand*>(changedBy);
    told.push_back({theChange, cmd ? cmd->GetClass() : kInvalidClass, cmd ? *cmd->GetItemList() : UIDList()});
  }
  void LazyUpdate(ISubject*, PMIID protocol, const LazyNotificationData* data) override {
    if (protocol != HostDocumentChanges::kLinkModelProtocol || !data) return;
    ++lazyCalls;
    entries.insert(entries.end(), data->GetEntries().begin(), data->GetEntries().end());
  }
  std::vector<Told> told;
  std::vector<Entry> entries;
  int lazyCalls = 0;
};

class DocumentChangesTest : public qztest::SessionTest {
 protected:
  DocumentChangesTest() {
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    db_ = doc_.GetDataBase();
    subject_ = InterfacePtr<ISubject>(HostDocumentChanges::QuerySubject(doc_));
    pages_ = InstantiateInterface<IPageList>(doc_);
    links_ = InstantiateInterface<ILinkManager>(doc_);
    facade_ = UtilsBoss::Query<ILinkFacade>();
  }
  ~DocumentChangesTest() override {
    if (subject_) {
      subject_->DetachObserver(&observer_, HostDocumentChanges::kDocumentCommandProtocol);
      subject_->DetachLazyObserver(&observer_, HostDocumentChanges::kLinkModelProtocol);
    }
  }
  URI MakeFile(const std::string& name) {
    const fs::path path = documents_.path() / name;
    qztest::WriteFile(path, name);
    return URI::FromFile(IDFile(path.string()));
  }
  ErrorCode Run(ClassID cmdClass, const UIDList& items, UIDList* after = nullptr) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(cmdClass));
    if (!cmd) return kInvalidClass.Get();
    cmd->SetItemList(items);
    const ErrorCode result = CmdUtils::ProcessCommand(cmd.get());
    if (after) *after = *cmd->GetItemList();
    return result;
  }
  // Runs what the main loop has to run now.
  static void Settle() {
    for (int turns = 0; turns < 100 && HostMainLoop::RunOnce(0) > 0; ++turns) {
    }
  }

  UIDRef doc_;
  IDataBase* db_ = nullptr;
  InterfacePtr<ISubject> subject_;
  InterfacePtr<IPageList> pages_;
  InterfacePtr<ILinkManager> links_;
  InterfacePtr<ILinkFacade> facade_;
  DocumentObserver observer_;
};

// Each page and page-item command tells the document's subject once, after
// its work, with itself as changedBy: its class and its items say what ran
// on what.
TEST_F(DocumentChangesTest, CommandsTellWhatTheyDidOnTheDocument) {
  ASSERT_TRUE(subject_);
  subject_->AttachObserver(&observer_, HostDocumentChanges::kDocumentCommandProtocol);

  UIDList added;
  ASSERT_EQ(Run(HostDocumentChanges::kNewPageCmdBoss, UIDList(doc_), &added), kSuccess);
  ASSERT_EQ(pages_->GetPageCount(), 2);
  const UID page = pages_->GetNthPageUID(1);
  ASSERT_EQ(observer_.told.size(), 1u);
  EXPECT_EQ(observer_.told[0].change, HostDocumentChanges::kPagesAddedChange);
  EXPECT_EQ(observer_.told[0].commandClass, HostDocumentChanges::kNewPageCmdBoss);
  ASSERT_EQ(observer_.told[0].items.Length(), 1);
  EXPECT_EQ(observer_.told[0].items[0], page);

  ASSERT_EQ(Run(HostDocumentChanges::kDeletePageCmdBoss, UIDList(UIDRef(db_, page))), kSuccess);
  EXPECT_EQ(pages_->GetPageCount(), 1);
  ASSERT_EQ(observer_.told.size(), 2u);
  EXPECT_EQ(observer_.told[1].change, HostDocumentChanges::kPagesDeletedChange);
  EXPECT_EQ(observer_.told[1].commandClass, HostDocumentChanges::kDeletePageCmdBoss);

  // The last page cannot go: a failed command tells nothing.
  EXPECT_NE(Run(HostDocumentChanges::kDeletePageCmdBoss, UIDList(UIDRef(db_, pages_->GetNthPageUID(0)))), kSuccess);
  EXPECT_EQ(observer_.told.size(), 2u);

  // Detached, it hears nothing more.
  subject_->DetachObserver(&observer_, HostDocumentChanges::kDocumentCommandProtocol);
  ASSERT_EQ(Run(HostDocumentChanges::kNewPageCmdBoss, UIDList(doc_)), kSuccess);
  EXPECT_EQ(observer_.told.size(), 2u);
}

// Resizing pages gives each page of the list the command's size, from 0,0,
// and tells the document's subject once, with the pages as the items. A
// command without a positive size, without pages, or with an item that is no
// page changes no page and tells nothing.
TEST_F(DocumentChangesTest, ResizingPagesTellsWithThePages) {
  ASSERT_TRUE(subject_);
  subject_->AttachObserver(&observer_, HostDocumentChanges::kDocumentCommandProtocol);
  pages_->InsertPage(1, 612, 792);
  const UIDRef first(db_, pages_->GetNthPageUID(0));
  const UIDRef second(db_, pages_->GetNthPageUID(1));
  const UID frame = HostLayout::CreateFrame(first, PMRect(10, 10, 50, 50));
  const auto bounds = [](const UIDRef& item) { return InstantiateInterface<IGeometry>(item)->GetStrokeBoundingBox(); };
  const auto resize = [](const UIDList& items, const PMRect& size) -> ErrorCode {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(HostDocumentChanges::kResizePageCmdBoss));
    if (!cmd) return kFailure;
    InterfacePtr<IGeometry>(cmd, IID_IGEOMETRY)->SetBounds(size);
    cmd->SetItemList(items);
    return CmdUtils::ProcessCommand(cmd.get());
  };

  UIDList both(first);
  both.Append(second.GetUID());
  UIDList withFrame(first);
  withFrame.Append(frame);
  const struct {
    const char* what;
    UIDList items;
    PMRect size;
  } refused[] = {
      {"no width", both, PMRect(0, 0, 0, 200)},
      {"a negative height", both, PMRect(0, 0, 300, -1)},
      {"no pages", UIDList(db_), PMRect(0, 0, 300, 200)},
      {"a frame among the pages", withFrame, PMRect(0, 0, 300, 200)},
      {"the document itself", UIDList(doc_), PMRect(0, 0, 300, 200)},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    EXPECT_NE(resize(c.items, c.size), kSuccess);
    EXPECT_EQ(bounds(first), PMRect(0, 0, 612, 792));
    EXPECT_EQ(bounds(UIDRef(db_, frame)), PMRect(10, 10, 50, 50));
    EXPECT_TRUE(observer_.told.empty());
  }

  // A size placed anywhere is the pages' size from 0,0.
  ASSERT_EQ(resize(both, PMRect(20, 30, 320, 230)), kSuccess);
  EXPECT_EQ(bounds(first), PMRect(0, 0, 300, 200));
  EXPECT_EQ(bounds(second), PMRect(0, 0, 300, 200));
  EXPECT_EQ(bounds(UIDRef(db_, frame)), PMRect(10, 10, 50, 50)) << "frames keep their place";
  ASSERT_EQ(observer_.told.size(), 1u);
  EXPECT_EQ(observer_.told[0].change, HostDocumentChanges::kPagesResizedChange);
  EXPECT_EQ(observer_.told[0].commandClass, HostDocumentChanges::kResizePageCmdBoss);
  ASSERT_EQ(observer_.told[0].items.Length(), 2);
  EXPECT_EQ(observer_.told[0].items[0], first.GetUID());
  EXPECT_EQ(observer_.told[0].items[1], second.GetUID());
  EXPECT_EQ(db_->GetClass(observer_.told[0].items[0]), kPageBoss);
}

// A duplicated frame is a new frame like the original: its labels, and a link
// of its own to what fed the original, with the original link's labels. A
// text frame's copy shows a copy of the story.
TEST_F(DocumentChangesTest, DuplicatingFramesMakesCopiesWithTheirOwnLinks) {
  ASSERT_TRUE(subject_);
  subject_->AttachObserver(&observer_, HostDocumentChanges::kDocumentCommandProtocol);
  const UIDRef page(db_, pages_->GetNthPageUID(0));
  UID imageLink, storyLink, textFrame;
  const UID graphic = HostLayout::PlaceFile(page, PMRect(0, 0, 100, 100), MakeFile("a.jpg"), &imageLink);
  HostLayout::PlaceStory(page, PMRect(0, 200, 100, 300), PMString("Hello"), MakeFile("s.icml"), &textFrame, &storyLink);
  InstantiateInterface<IScriptLabel>(UIDRef(db_, imageLink))->SetTag(PMString("k"), PMString("image"));
  InstantiateInterface<IScriptLabel>(UIDRef(db_, graphic))->SetTag(PMString("k"), PMString("frame"));
  const int32 linksBefore = links_->GetLinkCount();

  UIDList source(db_);
  source.Append(graphic);
  source.Append(textFrame);
  UIDList copies;
  ASSERT_EQ(Run(HostDocumentChanges::kDuplicateItemsCmdBoss, source, &copies), kSuccess);
  ASSERT_EQ(copies.Length(), 2);
  ASSERT_EQ(observer_.told.size(), 1u);
  EXPECT_EQ(observer_.told[0].change, HostDocumentChanges::kItemsCreatedChange);
  EXPECT_EQ(observer_.told[0].commandClass, HostDocumentChanges::kDuplicateItemsCmdBoss);
  EXPECT_EQ(observer_.told[0].items.Length(), 2);
  EXPECT_EQ(links_->GetLinkCount(), linksBefore + 2);

  const UIDList imageCopyLinks = links_->GetLinksOfObject(copies[0]);
  ASSERT_EQ(imageCopyLinks.Length(), 1);
  EXPECT_NE(imageCopyLinks[0], imageLink);
  EXPECT_EQ(InstantiateInterface<ILink>(imageCopyLinks.GetRef(0))->GetResourceURI(), MakeFile("a.jpg"));
  EXPECT_EQ(InstantiateInterface<IScriptLabel>(imageCopyLinks.GetRef(0))->GetTag(PMString("k")), PMString("image"));
  EXPECT_EQ(InstantiateInterface<IScriptLabel>(copies.GetRef(0))->GetTag(PMString("k")), PMString("frame"));

  InterfacePtr<IPageItem> textCopy = InstantiateInterface<IPageItem>(copies.GetRef(1));
  ASSERT_TRUE(textCopy);
  const UID storyCopy = textCopy->GetContentUID();
  EXPECT_EQ(db_->GetClass(storyCopy), kStoryBoss);
  EXPECT_NE(storyCopy, InstantiateInterface<IPageItem>(UIDRef(db_, textFrame))->GetContentUID());
  EXPECT_EQ(InstantiateInterface<IStoryText>(UIDRef(db_, storyCopy))->GetText(), PMString("Hello"));
  EXPECT_EQ(links_->GetLinksOfObject(storyCopy).Length(), 1);

  // Only frames are duplicated.
  EXPECT_NE(Run(HostDocumentChanges::kDuplicateItemsCmdBoss, UIDList(UIDRef(db_, storyLink))), kSuccess);
  EXPECT_EQ(observer_.told.size(), 1u);
}

// The link model tells its lazy observers which links were added, changed
// and deleted, each once, after the change, and only of what changed.
TEST_F(DocumentChangesTest, TheLinkModelTellsItsChangesLazily) {
  ASSERT_TRUE(subject_);
  const URI a = MakeFile("a.jpg");
  const URI b = MakeFile("b.jpg");
  const UID frame = db_->NewUID(kPageItemBoss);

  // Nobody listens: nothing is gathered.
  const UID unheard = links_->CreateLink(kPlacedFileLinkBoss, a, frame);
  subject_->AttachLazyObserver(&observer_, HostDocumentChanges::kLinkModelProtocol);
  Settle();
  EXPECT_EQ(observer_.lazyCalls, 0);

  const UID link = links_->CreateLink(kPlacedFileLinkBoss, a, frame);
  EXPECT_EQ(observer_.lazyCalls, 0) << "told later, not inside the change";
  Settle();
  ASSERT_EQ(observer_.lazyCalls, 1);
  EXPECT_EQ(observer_.entries, (std::vector<Entry>{{kLinkObject, link, LazyNotificationData::kAdded}}));

  // A relink changes what the link points at; asking twice tells once.
  observer_.entries.clear();
  ASSERT_EQ(facade_->RelinkLink(UIDRef(db_, link), b, 0), kSuccess);
  ASSERT_EQ(facade_->RelinkLink(UIDRef(db_, link), b, 0), kSuccess);
  Settle();
  ASSERT_EQ(observer_.lazyCalls, 2);
  ASSERT_FALSE(observer_.entries.empty());
  EXPECT_EQ(observer_.entries[0], (Entry{kLinkResourceObject, link, LazyNotificationData::kModified}));
  for (const Entry& e : observer_.entries) EXPECT_EQ(e.uid, link);

  // The state found missing is a change of the link itself.
  observer_.entries.clear();
  fs::remove(documents_.path() / "b.jpg");
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, link), kTrue), ILink::kMissing);
  Settle();
  EXPECT_EQ(observer_.entries, (std::vector<Entry>{{kLinkObject, link, LazyNotificationData::kModified}}));

  // Setting what is there already tells nothing.
  observer_.entries.clear();
  InstantiateInterface<ILink>(UIDRef(db_, link))->SetResourceURI(b);
  Settle();
  EXPECT_TRUE(observer_.entries.empty());

  // Changes made inside commands are told once the queue has run empty.
  observer_.entries.clear();
  const int callsBefore = observer_.lazyCalls;
  ASSERT_EQ(links_->DeleteLink(unheard), kSuccess);
  EXPECT_EQ(observer_.entries.size(), 0u);
  Settle();
  EXPECT_EQ(observer_.lazyCalls, callsBefore + 1);
  EXPECT_EQ(observer_.entries, (std::vector<Entry>{{kLinkObject, unheard, LazyNotificationData::kDeleted}}));

  subject_->DetachLazyObserver(&observer_, HostDocumentChanges::kLinkModelProtocol);
  ASSERT_EQ(links_->DeleteLink(link), kSuccess);
  Settle();
  EXPECT_EQ(observer_.lazyCalls, callsBefore + 1);
}

// A change made while a command runs waits for the queue: the lazy observer
// hears of it once, after the last queued command.
TEST_F(DocumentChangesTest, LinkChangesOfCommandsWaitForTheQueue) {
  ASSERT_TRUE(subject_);
  subject_->AttachLazyObserver(&observer_, HostDocumentChanges::kLinkModelProtocol);
  const UIDRef page(db_, pages_->GetNthPageUID(0));
  const UID frame = HostLayout::PlaceFile(page, PMRect(0, 0, 10, 10), MakeFile("a.jpg"));
  Settle();
  observer_.entries.clear();
  const int before = observer_.lazyCalls;

  // Two duplications queued: their new links are told together.
  for (int i = 0; i < 2; ++i) {
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(HostDocumentChanges::kDuplicateItemsCmdBoss));
    ASSERT_TRUE(cmd);
    cmd->SetItemList(UIDList(UIDRef(db_, frame)));
    ASSERT_EQ(CmdUtils::ScheduleCommand(cmd.get()), kSuccess);
  }
  ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd());
  EXPECT_EQ(observer_.lazyCalls, before);
  ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd());
  EXPECT_EQ(observer_.lazyCalls, before + 1);
  ASSERT_EQ(observer_.entries.size(), 2u);
  for (const Entry& e : observer_.entries) {
    EXPECT_EQ(e.objectKind, kLinkObject);
    EXPECT_EQ(e.changeKind, LazyNotificationData::kAdded);
  }
  Settle();
  EXPECT_EQ(observer_.lazyCalls, before + 1);
}

// A queued command whose document closed before its turn is not done; the
// changes of the commands before it are told all the same, as the queue has
// run empty.
TEST_F(DocumentChangesTest, ACommandOfAClosedDocumentIsSkippedAndTheQueueStillTells) {
  ASSERT_TRUE(subject_);
  subject_->AttachLazyObserver(&observer_, HostDocumentChanges::kLinkModelProtocol);
  const UIDRef page(db_, pages_->GetNthPageUID(0));
  const UID frame = HostLayout::PlaceFile(page, PMRect(0, 0, 10, 10), MakeFile("a.jpg"));
  Settle();
  observer_.entries.clear();
  const int before = observer_.lazyCalls;

  InterfacePtr<ICommand> duplicate(CmdUtils::CreateCommand(HostDocumentChanges::kDuplicateItemsCmdBoss));
  ASSERT_TRUE(duplicate);
  duplicate->SetItemList(UIDList(UIDRef(db_, frame)));
  ASSERT_EQ(CmdUtils::ScheduleCommand(duplicate.get()), kSuccess);
  const UIDRef other = UtilsBoss::Query<IDocumentCommands>()->New("Other.indd");
  InterfacePtr<ICommand> newPage(CmdUtils::CreateCommand(HostDocumentChanges::kNewPageCmdBoss));
  ASSERT_TRUE(newPage);
  newPage->SetItemList(UIDList(other));
  ASSERT_EQ(CmdUtils::ScheduleCommand(newPage.get()), kSuccess);
  ASSERT_EQ(QueryDocumentList()->CloseDoc(other), kSuccess);

  ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd());
  EXPECT_EQ(duplicate->GetCommandState(), ICommand::kDone);
  EXPECT_EQ(observer_.lazyCalls, before);
  ASSERT_TRUE(CmdUtils::ProcessNextScheduledCmd());
  EXPECT_EQ(newPage->GetCommandState(), ICommand::kDoneWithError);
  EXPECT_EQ(observer_.lazyCalls, before + 1);
  EXPECT_EQ(observer_.entries.size(), 1u);
}

// A document keeps the observers of its database while they are attached,
// each once, and tells each the database it was attached to.
TEST_F(DocumentChangesTest, ADocumentKeepsItsDatabaseObservers) {
  struct Observer : IDatabaseObserver {
    IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
    void AddRef() const override {}
    void Release() const override {}
    void AttachedTo(IDataBase* db) override { attachedTo = db; }
    IDataBase* attachedTo = nullptr;
  } observer;
  InterfacePtr<IDatabaseObserverList> list = InstantiateInterface<IDatabaseObserverList>(doc_);
  ASSERT_TRUE(list);
  EXPECT_EQ(list->GetObserverCount(), 0);
  EXPECT_EQ(list->AddObserver(&observer), kSuccess);
  EXPECT_EQ(list->AddObserver(&observer), kSuccess);
  EXPECT_EQ(observer.attachedTo, db_);
  EXPECT_EQ(list->GetObserverCount(), 1);
  EXPECT_TRUE(list->IsObserving(&observer));
  EXPECT_EQ(list->RemoveObserver(&observer), kSuccess);
  EXPECT_EQ(list->RemoveObserver(&observer), kFailure);
  EXPECT_FALSE(list->IsObserving(&observer));
  EXPECT_EQ(list->AddObserver(nullptr), kFailure);
}

}  // namespace
