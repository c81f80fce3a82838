// Link resources of schemes other than "file": the host reads, names and
// updates them through the factory a plug-in registers for the scheme.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "ILink.h"
#include "ILinkResource.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// Gives the host a made-up "memo" scheme and checks how links of that scheme are read, named,
// updated, cached and saved. A factory is registered for the scheme and hands out a handler and a
// state updater, both from one boss class. The tests work through the link facade and the link
// interface, and steer the handler through globals: the bytes it serves, whether a copy may be
// kept, and a log of updater calls. Changing the bytes after a read shows whether the next read
// came from the host's copy or from the resource. Ordinary files and unserved schemes go through
// the same calls for comparison.
const char kMemoBytes[] = "memo bytes";
// The updater writes its calls here in order, since the host creates that object and the tests
// cannot reach it.
std::vector<std::string> gCalls;
// What "memo" resources hold now, and whether the host may keep a copy.
std::string gMemoBytes = kMemoBytes;
bool gMemoCacheable = false;

// Serves "memo" resources from memory; its name is the address's path.
class MemoHandler : public CPMUnknown<ILinkResourceHandler> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 Init(const UIDRef&, const URI&) override { return kTrue; }
  bool16 IsResourceURIValid(const UIDRef&, const URI&) const override { return kTrue; }
  bool16 AreResourceIdsEquivalent(const URI& a, const URI& b) const override { return a == b; }
  FileTypeInfo GetResourceDataType(const UIDRef&, const URI&) const override { return {}; }
  WideString GetShortResourceName(const UIDRef&, const URI& uri, bool16) const override {
    return WideString(uri.GetPath().c_str());
  }
  WideString GetLongResourceName(const UIDRef&, const URI& uri, bool16) const override {
    return WideString(uri.GetURI().c_str());
  }
  WideString GetResourceStateInfo(const UIDRef&, const URI&) const override { return {}; }
  bool16 AreStampsEquivalent(const WideString& a, const WideString& b) const override { return a == b; }
  bool16 CanReadResource(const UIDRef&, const URI&) const override { return kTrue; }
  // Memo resources can only be read. From here on, each refused ability has a matching method that
  // returns a null stream or kFailure, so the two never disagree.
  bool16 CanWriteResource(const UIDRef&, const URI&) const override { return kFalse; }
  bool16 CanReadWriteResource(const UIDRef&, const URI&) const override { return kFalse; }
  bool16 CanCreateResourceStream(const UIDRef&, const URI&) const override { return kTrue; }
  IPMStream* CreateResourceReadStream(const UIDRef&, const URI&) const override {
    // The length is passed along with the pointer, so a zero byte inside the data does not end the
    // stream.
    return StreamUtil::CreatePointerStreamRead(gMemoBytes.data(), gMemoBytes.size());
  }
  IPMStream* CreateResourceWriteStream(const UIDRef&, const URI&) const override { return nullptr; }
  IPMStream* CreateResourceReadWriteStream(const UIDRef&, const URI&) const override { return nullptr; }
  // Looked up at each call, so a test can change the answer for links it has already placed.
  bool16 CanCacheResource(const UIDRef&, const URI&) const override { return gMemoCacheable; }
  bool16 CanEmbedResource(const UIDRef&, const URI&) const override { return kFalse; }
  bool16 CanUnembedResource(const UIDRef&, const URI&) const override { return kFalse; }
  bool16 CanCopyToFile(const UIDRef&, const URI&) const override { return kFalse; }
  ErrorCode CopyToFile(const UIDRef&, const URI&, const IDFile&) const override { return kFailure; }
  bool16 CanEditResource(const UIDRef&, const URI&) const override { return kFalse; }
  ErrorCode EditResource(const UIDRef&, const URI&) const override { return kFailure; }
  bool16 CanRevealResource(const UIDRef&, const URI&) const override { return kFalse; }
  ErrorCode RevealResource(const UIDRef&, const URI&) const override { return kFailure; }
  bool16 CanRevealResourceInBridge(const UIDRef&, const URI&) const override { return kFalse; }
  ErrorCode RevealResourceInBridge(const UIDRef&, const URI&) const override { return kFailure; }
  bool16 CanRevealResourceInCloudLibraries(const UIDRef&, const URI&) const override { return kFalse; }
  ErrorCode RevealResourceInCloudLibraries(const UIDRef&, const URI&) const override { return kFailure; }
  bool16 CanRevealResourceInMiniBridge(const UIDRef&, const URI&) const override { return kFalse; }
  ErrorCode RevealResourceInMiniBridge(const UIDRef&, const URI&) const override { return kFailure; }
};

// Logs the asynchronous path only. The synchronous call leaves no entry, so the log shows which
// way the host chose.
class MemoUpdater : public CPMUnknown<ILinkResourceStateUpdater> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode UpdateResourceStateSync(const UIDRef&) override { return kSuccess; }
  ErrorCode UpdateResourceStateAsync(const UIDRef& link) override {
    gCalls.push_back("async " + std::to_string(link.GetUID().Get()));
    // Neither kSuccess nor a code used elsewhere in these tests, so seeing it come out of the
    // facade proves that the result was passed on.
    return 3;
  }
  void CancelUpdateResourceState(const UIDRef&) override {}
  void WaitForUpdateResourceStateCompletion(const UIDRef&) override { gCalls.push_back("wait"); }
  ErrorCode ResolveResource(const UIDRef&) override { return kSuccess; }
};

// Class IDs and implementation IDs are separate types, so using the same number for one of each
// does not clash.
constexpr ClassID kMemoFactoryBoss{0x1AFE80};
constexpr ClassID kMemoResourceBoss{0x1AFE81};
constexpr ImplementationID kMemoFactoryImpl{0x1AFE80};
constexpr ImplementationID kMemoHandlerImpl{0x1AFE81};
constexpr ImplementationID kMemoUpdaterImpl{0x1AFE82};

// Lists only "memo": registered for another scheme it serves nothing.
class MemoFactory : public CPMUnknown<ILinkResourceFactory> {
 public:
  using CPMUnknown::CPMUnknown;
  void GetSchemes(K2Vector<WideString>& schemes) const override {
    // Emptied first, so the list holds just this factory's scheme whatever the caller passed in.
    schemes.clear();
    schemes.push_back(WideString("memo"));
  }
  // The scheme is ignored and a handler is made for any name, so it is the list from GetSchemes
  // that keeps "note" links unserved. Each call creates a new object that the caller must release.
  ILinkResourceHandler* QueryHandler(const WideString&) const override {
    return CreateObject2<ILinkResourceHandler>(kMemoResourceBoss);
  }
  ILinkResourceStateUpdater* QueryStateUpdater(const WideString&) const override {
    return CreateObject2<ILinkResourceStateUpdater>(kMemoResourceBoss);
  }
};

// These macros tie each class to its implementation ID; the boss tables in the fixture refer to
// the classes by those IDs alone.
CREATE_PMINTERFACE(MemoHandler, kMemoHandlerImpl)
CREATE_PMINTERFACE(MemoUpdater, kMemoUpdaterImpl)
CREATE_PMINTERFACE(MemoFactory, kMemoFactoryImpl)

class LinkResourcesTest : public qztest::SessionTest {
 protected:
  // The two bosses are put in place by the member initialisers, before the body registers the
  // factory under its class ID.
  LinkResourcesTest()
      : factory_(kMemoFactoryBoss, {{PMIID(ILinkResourceFactory::kDefaultIID), kMemoFactoryImpl}}),
        resource_(kMemoResourceBoss, {{PMIID(ILinkResourceHandler::kDefaultIID), kMemoHandlerImpl},
                                      {PMIID(ILinkResourceStateUpdater::kDefaultIID), kMemoUpdaterImpl}}) {
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    db_ = doc_.GetDataBase();
    links_ = InstantiateInterface<ILinkManager>(doc_);
    facade_ = UtilsBoss::Query<ILinkFacade>();
    LinkResources::RegisterFactory("memo", kMemoFactoryBoss);
    // The same factory under a scheme it does not list, for the case where being registered is not
    // enough.
    LinkResources::RegisterFactory("note", kMemoFactoryBoss);
    // The globals outlive each test, so they are put back to a known state before every one.
    gCalls.clear();
    gMemoBytes = kMemoBytes;
    gMemoCacheable = false;
  }
  // The body runs before the members are destroyed, so the schemes are unregistered while the
  // factory's boss still exists.
  ~LinkResourcesTest() override {
    LinkResources::UnregisterFactory("memo");
    LinkResources::UnregisterFactory("note");
  }
  UIDRef Place(const URI& uri) {
    // Each link gets a page item of its own, so links made by one test do not share an owner.
    return UIDRef(db_, links_->CreateLink(kPlacedFileLinkBoss, uri, db_->NewUID(kPageItemBoss)));
  }
  std::string Streamed(const UIDRef& link) {
    InterfacePtr<IPMStream> stream(facade_->CreateResourceReadStream(link));
    // The marker keeps a resource that cannot be opened apart from one that is merely empty.
    return stream ? qztest::ReadAll(stream.get()) : std::string("<none>");
  }

  ComponentRegistry::ScopedBossOverride factory_;
  ComponentRegistry::ScopedBossOverride resource_;
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  InterfacePtr<ILinkManager> links_;
  InterfacePtr<ILinkFacade> facade_;
};

TEST_F(LinkResourcesTest, AResourceIsReadAndNamedByItsSchemesHandler) {
  const fs::path file = documents_.path() / "a b.txt";
  qztest::WriteFile(file, "file bytes");
  const struct {
    URI uri;
    std::string bytes;
    std::string name;
  } cases[] = {
      {URI("memo://x/n1.txt"), "memo bytes", "/n1.txt"},
      {URI::FromFile(IDFile(file.string())), "file bytes", "a b.txt"},
      {URI::FromFile(IDFile((documents_.path() / "gone.txt").string())), "<none>", "gone.txt"},
      // Registered, but the factory does not list the scheme.
      {URI("note://x/n1.txt"), "<none>", ""},
      {URI("other://x/n1.txt"), "<none>", ""},
  };
  // A missing file has no stream but still has a name, because the name comes from the address. A
  // scheme without a handler gives neither.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri.GetURI());
    const UIDRef link = Place(c.uri);
    EXPECT_EQ(Streamed(link), c.bytes);
    EXPECT_EQ(facade_->GetShortResourceName(link).GetUTF8String(), c.name);
  }
}

TEST_F(LinkResourcesTest, TheSchemesUpdaterBringsTheStateUpToDate) {
  const UIDRef memo = Place(URI("memo://x/n1.txt"));
  // The updater's own code comes back, and not a general success or failure.
  EXPECT_EQ(facade_->UpdateResourceState(memo), 3);
  // A synchronous update is made of the asynchronous one followed by a wait, in that order.
  // Waiting first would find nothing under way.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"async " + std::to_string(memo.GetUID().Get()), "wait"}));

  // Cleared so that the check at the end sees only what the next two updates do.
  gCalls.clear();
  const fs::path file = documents_.path() / "a.txt";
  qztest::WriteFile(file, "a");
  EXPECT_EQ(facade_->UpdateResourceState(Place(URI::FromFile(IDFile(file.string())))), kSuccess);
  // With no updater there is nothing to bring up to date, and that counts as success and not as an
  // error.
  EXPECT_EQ(facade_->UpdateResourceState(Place(URI("other://x/y"))), kSuccess);
  EXPECT_TRUE(gCalls.empty()) << "the host looks at files itself; an unserved scheme has no updater";
}

TEST_F(LinkResourcesTest, ARelinkIsRefusedOnlyWhenNothingWouldChange) {
  const fs::path a = documents_.path() / "a.txt";
  const fs::path b = documents_.path() / "b.txt";
  qztest::WriteFile(a, "a");
  qztest::WriteFile(b, "b");
  const URI uriA = URI::FromFile(IDFile(a.string()));
  const UIDRef link = Place(uriA);
  // The same address and a file that is there: the relink would change nothing.
  EXPECT_FALSE(facade_->CanRelinkLink(link, uriA));
  EXPECT_TRUE(facade_->CanRelinkLink(link, URI::FromFile(IDFile(b.string()))));
  // The address stays the same, but with the file gone the answer must turn round, so comparing
  // addresses alone would not do.
  fs::remove(a);
  EXPECT_TRUE(facade_->CanRelinkLink(link, uriA)) << "a missing file may be relinked to where it was";
  EXPECT_FALSE(facade_->CanRelinkLink(link, URI()));
}

TEST_F(LinkResourcesTest, UnlinkingRemovesEachLinkOnce) {
  const UIDRef first = Place(URI("memo://x/1"));
  const UIDRef second = Place(URI("memo://x/2"));
  const UIDRef kept = Place(URI("memo://x/3"));
  // A third link is left off this list, so the test would notice if unlinking took more than it
  // was given.
  UIDList gone(db_);
  gone.Append(first.GetUID());
  gone.Append(second.GetUID());
  facade_->UnlinkLinks(gone);
  ASSERT_EQ(links_->GetLinkCount(), 1);
  // The count alone could be right with the wrong link left, so the survivor is checked by its
  // UID.
  EXPECT_EQ(links_->GetNthLinkUID(0), kept.GetUID());
}

// Asks the link afresh on each call, so the state is the document's current one and not one held
// by the test.
int32 CacheState(const UIDRef& link) { return InstantiateInterface<ILink>(link)->GetResourceCacheState(); }
ErrorCode Uncache(const UIDRef& link) { return InstantiateInterface<ILink>(link)->UncacheResource(); }

// The host keeps what it read of a resource its handler lets it cache, and
// shows that copy until the copy is dropped or the link updated or pointed
// elsewhere.
TEST_F(LinkResourcesTest, TheHostKeepsACopyOfAResourceItReadUntilItIsDropped) {
  // Switched on before the first read, since that is when the host decides whether to keep a copy.
  gMemoCacheable = true;
  const UIDRef link = Place(URI("memo://x/n1.txt"));
  EXPECT_EQ(CacheState(link), ILink::kNotCached) << "placing reads nothing";
  EXPECT_EQ(Uncache(link), kFailure) << "no copy to drop";

  EXPECT_EQ(Streamed(link), "memo bytes");
  EXPECT_EQ(CacheState(link), ILink::kCached);
  // The source now differs from what was read, so the next read tells the copy and the resource
  // apart.
  gMemoBytes = "changed";
  EXPECT_EQ(Streamed(link), "memo bytes") << "read from the copy";

  // Making the link and reading it may have marked the document as changed. Clearing the mark
  // means that only dropping the copy can set it again.
  db_->SetModified(kFalse);
  EXPECT_EQ(Uncache(link), kSuccess);
  EXPECT_EQ(CacheState(link), ILink::kNotCached);
  EXPECT_TRUE(db_->IsModified()) << "the copy was part of the document";
  // Dropping is not repeatable: the second call finds no copy and fails just as it did before the
  // first read.
  EXPECT_EQ(Uncache(link), kFailure);
  EXPECT_EQ(Streamed(link), "changed") << "read from the resource again, and kept";
  EXPECT_EQ(CacheState(link), ILink::kCached);

  // An update or a relink takes the resource as it is now.
  gMemoBytes = "newer";
  // The update only throws the old copy away. It does not read the new bytes, which is why the
  // state is kNotCached until the read below.
  ASSERT_EQ(facade_->UpdateLinks(UIDList(link), kTrue, 0), kSuccess);
  EXPECT_EQ(CacheState(link), ILink::kNotCached);
  EXPECT_EQ(Streamed(link), "newer");
  // The read just before made a copy again, so finding none after this call is the relink's work.
  ASSERT_EQ(facade_->RelinkLink(link, URI("memo://x/n2.txt"), 0), kSuccess);
  EXPECT_EQ(CacheState(link), ILink::kNotCached);
}

TEST_F(LinkResourcesTest, OnlyWhatAHandlerLetsBeCachedIsKept) {
  const fs::path file = documents_.path() / "a.txt";
  qztest::WriteFile(file, "file bytes");
  const UIDRef memo = Place(URI("memo://x/n1.txt"));
  const UIDRef local = Place(URI::FromFile(IDFile(file.string())));
  gMemoCacheable = true;
  const UIDRef unserved = Place(URI("other://x/n1.txt"));
  // Off again before the loop reads anything, so the memo handler says no when its link is read.
  gMemoCacheable = false;
  // Three different reasons for keeping nothing: the handler refuses, the host reads files from
  // disk itself, and the last link has no handler to read it.
  for (const UIDRef& link : {memo, local, unserved}) {
    // The read is made for its effect on the cache, so its text is not looked at.
    Streamed(link);
    EXPECT_EQ(CacheState(link), ILink::kNotCached) << InstantiateInterface<ILink>(link)->GetResourceURI().GetURI();
  }
}

// The copy is saved with the document, whatever bytes it holds, and a
// document saved after it was dropped holds none.
TEST_F(LinkResourcesTest, TheCopyIsSavedWithTheDocument) {
  gMemoCacheable = true;
  // The length is given because the text has a zero byte after "bin", where a plain C string would
  // stop at 3 of the 17 bytes. The rest holds markup characters, a line end and a byte that is not
  // valid UTF-8, all of which a text format could damage.
  gMemoBytes = std::string("bin\0ary ]]> <&\"\n\xff", 17);
  const UIDRef link = Place(URI("memo://x/n1.txt"));
  // This read is what creates the copy, so it has to come before the document is saved.
  const std::string cached = Streamed(link);
  ASSERT_EQ(cached, gMemoBytes);
  InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>());
  InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>());
  const IDFile file((documents_.path() / "Layout.indd").string());
  // Saves, closes and opens the document again, so what comes back can only come from the file.
  // The old references are dead afterwards; the result joins the new database with the link's
  // unchanged UID.
  const auto reopen = [&](const UIDRef& doc) {
    // EXPECT is used because ASSERT needs a function returning void, and this one returns a
    // reference.
    EXPECT_EQ(files->SaveAs(doc, file, 0), kSuccess);
    EXPECT_EQ(files->Close(doc, 0, kFalse, 0), kSuccess);
    UIDRef again;
    EXPECT_EQ(commands->Open(&again, file, 0, IDocumentCommands::kOpenDefault, IDocumentCommands::kDontLock, kFalse, 0),
              kSuccess);
    return UIDRef(again.GetDataBase(), link.GetUID());
  };

  const UIDRef reopened = reopen(doc_);
  // Changed only after the reload: if the old bytes still come out, they were in the file and were
  // not read from the handler.
  gMemoBytes = "changed";
  EXPECT_EQ(CacheState(reopened), ILink::kCached);
  EXPECT_EQ(Streamed(reopened), cached);

  ASSERT_EQ(Uncache(reopened), kSuccess);
  // The reference held here is to the link, while saving needs the document, which is found as the
  // root of the same database.
  const UIDRef dropped = reopen(UIDRef(reopened.GetDataBase(), reopened.GetDataBase()->GetRootUID()));
  EXPECT_EQ(CacheState(dropped), ILink::kNotCached);
}

// Needs no session and no files, since the type is worked out from the path's text alone.
TEST(FileTypeRegistryTest, TypesComeFromTheNamesExtension) {
  // The extension comes back in lower case, so photo.JPG gives "jpg". One the registry does not
  // know gives the same empty result as a name without any.
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {{"/a/photo.JPG", "jpg"}, {"weblink-path/a.indd", "indd"}, {"/a/notes", ""}, {"/a/x.unknown", ""}};
  for (const auto& c : cases) {
    const FileTypeInfo info = FileTypeRegistry::GetCurrentFileTypeInfo(FileTypeRegistry::GetFileTypeInfoIDForFile(IDFile(PMString(c.path))));
    EXPECT_EQ(info.fExtension.GetUTF8String(), c.extension) << c.path;
    // The type is nonzero exactly when an extension is expected; the comparison with the first
    // character is a test for an empty string.
    EXPECT_EQ(info.fFileType != 0, *c.extension != '\0') << c.path;
  }
}

}  // namespace
