// Links of documents, their states and the host's link operations.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "FileUtils.h"
#include "HostLayout.h"
#include "IGeometry.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IStory.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "ILink.h"
#include "IPlaceGun.h"
#include "IScriptLabel.h"
#include "ISpread.h"
#include "AsAnotherUser.h"
#include "LinkStateCheckRun.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

namespace fs = std::filesystem;

// Gives a test a new document of its own with a single page item, frame_, for links to feed. Tests
// write files with a chosen time, link to them, and compare what the facade finds on disk with
// what the link has stored.
class LinksTest : public qztest::SessionTest {
 protected:
  // The order matters: the database, the link manager and the frame are all taken from doc_, so
  // the document has to be made first.
  LinksTest() {
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    db_ = doc_.GetDataBase();
    links_ = InstantiateInterface<ILinkManager>(doc_);
    facade_ = UtilsBoss::Query<ILinkFacade>();
    frame_ = db_->NewUID(kPageItemBoss);
  }
  // The time is set after the content, since writing would replace it with the present time. The
  // file lies directly in the documents folder, as no folders are made for a name that holds some.
  URI MakeFile(const std::string& name, uint64 ticks) {
    const fs::path path = documents_.path() / name;
    qztest::WriteFile(path, name);
    SetTime(path, ticks);
    return URI::FromFile(IDFile(path.string()));
  }
  // Returns void because ASSERT_TRUE leaves its function with a plain return. A failure here
  // therefore ends this helper alone: the calling test is marked as failed but runs on.
  static void SetTime(const fs::path& path, uint64 ticks) {
    ASSERT_TRUE(AFile::SetAttribute(IDFile(path.string()), AFile::kModificationTime, IDTime(ticks)));
  }
  // Asks for the interface anew at each call. Callers use the result without checking it, so the
  // UID has to be that of a link in this document.
  InterfacePtr<ILink> Link(UID uid) const { return InstantiateInterface<ILink>(UIDRef(db_, uid)); }

  // Ticks run ten million to the second and are counted from 1601. kT1 is 1,700,000,000 seconds
  // past 1970 and kT2 is 3600 seconds, or 36,000,000,000 ticks, later. Both are whole seconds past
  // 1970, so a file system that keeps times to the second still tells them apart and gives them
  // back unchanged.
  static constexpr uint64 kT1 = kTicksFrom1601To1970 + 1700000000ULL * 10000000ULL;
  static constexpr uint64 kT2 = kT1 + 3600ULL * 10000000ULL;
  UIDRef doc_;
  IDataBase* db_ = nullptr;
  InterfacePtr<ILinkManager> links_;
  InterfacePtr<ILinkFacade> facade_;
  // A UID means something only together with its database, which is why the tests pair it with db_
  // in a UIDRef before handing it to the facade.
  UID frame_;
};

TEST_F(LinksTest, AFileLinksStateFollowsItsFileOnDisk) {
  // The file has to exist before the link is made, because CreateLink reads the file's time into
  // the link. That time is what later checks compare with the disk.
  const URI image = MakeFile("photo 1.jpg", kT1);
  const UID link = links_->CreateLink(kPlacedFileLinkBoss, image, frame_);
  ASSERT_NE(link, kInvalidUID);
  EXPECT_EQ(Link(link)->GetResourcePath().GetUTF8String(), (documents_.path() / "photo 1.jpg").string());
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT1)) << "a new link knows its file's time";
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, link), kTrue), ILink::kNormal);

  SetTime(documents_.path() / "photo 1.jpg", kT2);
  // The disk already holds kT2 while the link holds kT1, but kFalse returns the stored state
  // without a look. The query with kTrue then compares the two times and finds the difference.
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, link), kFalse), ILink::kNormal) << "not looked at: the state last found";
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, link), kTrue), ILink::kOutOfDate);
  EXPECT_FALSE(ILink::NeedsRelink(ILink::kOutOfDate));

  // No force is needed, as the link is out of date. The update copies the file's time into the
  // link, so both sides hold kT2 and the next look finds them equal.
  EXPECT_EQ(facade_->UpdateLinks(UIDList(UIDRef(db_, link)), kFalse, K2::kSuppressUI), kSuccess);
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT2));
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, link), kTrue), ILink::kNormal);

  fs::remove(documents_.path() / "photo 1.jpg");
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, link), kTrue), ILink::kMissing);
  // This relies on the query just before it: a look with kTrue also stores what it found, and
  // kFalse reads that back.
  EXPECT_TRUE(ILink::NeedsRelink(facade_->QueryLinkState(UIDRef(db_, link), kFalse)));
  EXPECT_EQ(facade_->UpdateLinks(UIDList(UIDRef(db_, link)), kTrue, K2::kSuppressUI), kFailure)
      << "a missing file cannot be updated";
  // A UID that names no link gives kUnknown, which keeps it apart from kMissing, the state of a
  // real link whose file is gone.
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, UID(999)), kTrue), ILink::kUnknown);
}

TEST_F(LinksTest, UpdatesTakeTheFilesTimeAndLeaveOtherResourcesToTheirHandlers) {
  const URI image = MakeFile("a.jpg", kT1);
  const UID link = links_->CreateLink(kPlacedFileLinkBoss, image, frame_);
  // Here the link is moved ahead of its file: the link says kT2, the file still kT1. A link counts
  // as out of date when the times differ, not just when the file is the newer one, and the update
  // takes the link back to kT1.
  ASSERT_EQ(facade_->SetResourceModTime(UIDRef(db_, link), IDTime(kT2)), kSuccess);
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT2));
  // Without force only out-of-date links are touched; this one is (kT2 != kT1).
  EXPECT_EQ(facade_->UpdateLinks(UIDList(UIDRef(db_, link)), kFalse, 0), kSuccess);
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT1));

  EXPECT_EQ(facade_->UpdateLinks(UIDList(UIDRef(db_, link)), kTrue, 0), kSuccess) << "forced on a current link";
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT1));

  // A resource another handler serves keeps the state it was given.
  const UID promise = links_->CreateLink(kPlacedStoryLinkBoss, URI("weblink://12345/story.icml"), frame_);
  // With no local file to look at, a new link starts as normal, whereas a link to a "file:"
  // address with nothing behind it starts as missing.
  EXPECT_EQ(Link(promise)->GetStoredState(), ILink::kNormal);
  Link(promise)->SetStoredState(ILink::kInaccessible);
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, promise), kTrue), ILink::kInaccessible);
  // Force does not override a stored state of inaccessible: the update fails and leaves the state
  // alone. Once the state is set to normal, the very same call succeeds, so for such a resource
  // the stored state decides the outcome.
  EXPECT_EQ(facade_->UpdateLinks(UIDList(UIDRef(db_, promise)), kTrue, 0), kFailure) << "it still cannot be reached";
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, promise), kFalse), ILink::kInaccessible);
  Link(promise)->SetStoredState(ILink::kNormal);
  EXPECT_EQ(facade_->UpdateLinks(UIDList(UIDRef(db_, promise)), kTrue, 0), kSuccess);
  EXPECT_EQ(facade_->UpdateLinks(UIDList(UIDRef(db_, UID(999))), kTrue, 0), kFailure) << "no link";
}

// A scheme with a handler is read from the local file the handler names, as a
// "file:" resource is; what the handler cannot name keeps its stored state.
TEST_F(LinksTest, AResourceOfAHandledSchemeFollowsTheFileItsHandlerNames) {
  const std::string folder = documents_.path().string();
  LinkResources::RegisterScheme("handled", [folder](const URI& resource) {
    return resource.GetAuthority() == "known" ? PMString(folder + resource.GetPath()) : PMString();
  });
  MakeFile("h.jpg", kT1);
  const UID link = links_->CreateLink(kPlacedFileLinkBoss, URI("handled://known/h.jpg"), frame_);
  const UIDRef ref(db_, link);
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT1));
  EXPECT_EQ(facade_->QueryLinkState(ref, kTrue), ILink::kNormal);
  SetTime(documents_.path() / "h.jpg", kT2);
  EXPECT_EQ(facade_->QueryLinkState(ref, kTrue), ILink::kOutOfDate);
  fs::remove(documents_.path() / "h.jpg");
  EXPECT_EQ(facade_->QueryLinkState(ref, kTrue), ILink::kMissing);
  EXPECT_EQ(facade_->RelinkLink(ref, URI("handled://known/none.jpg"), 0), kFailure) << "its file is not there";

  MakeFile("there.jpg", kT2);
  EXPECT_EQ(facade_->RelinkLink(ref, URI("handled://known/there.jpg"), 0), kSuccess);
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT2));
  // The embedded state serves as a marker that a look at the disk would not give here. It is set
  // before the address changes, so the query also shows that SetResourceURI leaves the stored
  // state as it was.
  Link(link)->SetStoredState(ILink::kEmbedded);
  Link(link)->SetResourceURI(URI("handled://unknown/x.jpg"));
  EXPECT_EQ(facade_->QueryLinkState(ref, kTrue), ILink::kEmbedded) << "named by no handler: the state last set";
  EXPECT_EQ(LinkResources::LocalFileOf(URI("handled://known/a.jpg")).GetUTF8String(), folder + "/a.jpg");
  EXPECT_EQ(LinkResources::LocalFileOf(URI("unhandled://known/a.jpg")).GetUTF8String(), "");
}

TEST_F(LinksTest, RelinkingPointsTheLinkAtTheNewResource) {
  const UID link = links_->CreateLink(kPlacedFileLinkBoss, URI("file:///gone/old.jpg"), frame_);
  EXPECT_EQ(Link(link)->GetStoredState(), ILink::kMissing);
  // The label is set before relinking, so that finding it afterwards shows the link object was
  // kept and pointed elsewhere, not replaced by a new one.
  InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db_, link)))->SetTag("com.corvash.quzara.jobid", "J");

  const URI fresh = MakeFile("new.jpg", kT2);
  ASSERT_EQ(facade_->RelinkLink(UIDRef(db_, link), fresh, K2::kSuppressUI), kSuccess);
  EXPECT_EQ(Link(link)->GetResourceURI(), fresh);
  EXPECT_EQ(Link(link)->GetResourceModTime(), IDTime(kT2));
  EXPECT_EQ(facade_->QueryLinkState(UIDRef(db_, link), kTrue), ILink::kNormal);
  EXPECT_EQ(Link(link)->GetObject(), frame_) << "the link still feeds its object";
  EXPECT_EQ(InterfacePtr<IScriptLabel>(InstantiateInterface<IScriptLabel>(UIDRef(db_, link)))
                ->GetTag("com.corvash.quzara.jobid")
                .GetUTF8String(),
            "J")
      << "and keeps its labels";

  // An empty address is refused before anything changes, so the link still points at the fresh
  // file.
  EXPECT_EQ(facade_->RelinkLink(UIDRef(db_, link), URI(), 0), kFailure);
  EXPECT_EQ(Link(link)->GetResourceURI(), fresh);
  EXPECT_EQ(facade_->RelinkLink(UIDRef(db_, frame_), fresh, 0), kFailure) << "a frame is no link";
  // This failure leaves a trace, unlike the one for an empty address: the link was normal before,
  // and its stored state is missing afterwards without a further query. It comes last because it
  // spoils the link for other checks.
  EXPECT_EQ(facade_->RelinkLink(UIDRef(db_, link), URI("file:///gone/again.jpg"), 0), kFailure);
  EXPECT_EQ(Link(link)->GetStoredState(), ILink::kMissing);
}

TEST_F(LinksTest, TheDocumentsLinksAreListedInOrderAndByObject) {
  const UID other = db_->NewUID(kStoryBoss);
  const UID l1 = links_->CreateLink(kPlacedFileLinkBoss, URI("file:///a"), frame_);
  const UID l2 = links_->CreateLink(kPlacedStoryLinkBoss, URI("file:///b"), other);
  const UID l3 = links_->CreateLink(kPlacedFileLinkBoss, URI("file:///c"), frame_);
  // A class that is no link class yields kInvalidUID and adds nothing, so the count that follows
  // is three and not four.
  EXPECT_EQ(links_->CreateLink(kPageItemBoss, URI("file:///d"), frame_), kInvalidUID) << "no link class";
  ASSERT_EQ(links_->GetLinkCount(), 3);
  EXPECT_EQ(links_->GetNthLinkUID(0), l1);
  EXPECT_EQ(links_->GetNthLinkUID(1), l2);
  EXPECT_EQ(links_->GetNthLinkUID(3), kInvalidUID);
  // The links of one object keep the order of the whole list with the others left out: from l1,
  // l2, l3 the frame gets l1 and l3, so l3 is at index 1.
  const UIDList ofFrame = links_->GetLinksOfObject(frame_);
  ASSERT_EQ(ofFrame.Length(), 2);
  EXPECT_EQ(ofFrame[1], l3);
  EXPECT_EQ(links_->DeleteLink(frame_), kFailure) << "only links are deleted here";
  EXPECT_EQ(links_->DeleteLink(l1), kSuccess);
  EXPECT_EQ(links_->GetLinkCount(), 2);
  EXPECT_FALSE(db_->IsValidUID(l1));
}

TEST_F(LinksTest, TheLinkListFollowsEveryObjectMadeOrRemovedBetweenReads) {
  // Walked by index, as callers do: each read sees the document as it is.
  const UID l1 = links_->CreateLink(kPlacedFileLinkBoss, URI("file:///a"), frame_);
  // Reading the count before the next object is made matters: a list the manager might keep from
  // this read would be stale after the change, and the reads that follow would show it.
  ASSERT_EQ(links_->GetLinkCount(), 1);
  const UID item = db_->NewUID(kPageItemBoss);
  EXPECT_EQ(links_->GetLinkCount(), 1) << "a page item is no link";
  const UID l2 = links_->CreateLink(kPlacedStoryLinkBoss, URI("file:///b"), item);
  ASSERT_EQ(links_->GetLinkCount(), 2);
  EXPECT_EQ(links_->GetNthLinkUID(1), l2);
  // Nothing here tells the link manager of the deletion, yet its next read has to leave l1 out and
  // move l2 from index 1 to index 0.
  ASSERT_EQ(db_->DeleteUID(l1), kSuccess) << "removed through the database, past the link manager";
  ASSERT_EQ(links_->GetLinkCount(), 1);
  EXPECT_EQ(links_->GetNthLinkUID(0), l2);
  EXPECT_EQ(db_->GetClass(l1), kInvalidClass);
  EXPECT_EQ(db_->GetClass(l2), kPlacedStoryLinkBoss);
  EXPECT_EQ(links_->GetLinksOfObject(item).Length(), 1);
  const UID l3 = links_->CreateLink(kPlacedFileLinkBoss, URI("file:///c"), frame_);
  ASSERT_EQ(links_->GetLinkCount(), 2);
  // There are two links again, as before the deletion, but not the same two. The index tells this
  // apart where the count alone would not.
  EXPECT_EQ(links_->GetNthLinkUID(1), l3);

  // Another document's links are its own.
  const UIDRef other = UtilsBoss::Query<IDocumentCommands>()->New("Other.indd");
  InterfacePtr<ILinkManager> otherLinks = InstantiateInterface<ILinkManager>(other);
  ASSERT_TRUE(otherLinks);
  EXPECT_EQ(otherLinks->GetLinkCount(), 0);
  EXPECT_EQ(links_->GetLinkCount(), 2);
}

// A run of checks looks files up through handles on their folders: each
// check still sees its file as it is then, a run inside a run leaves the
// outer one's handles alone, a layout of more folders than a run holds
// handles for is checked all the same, and a folder replaced after a run is
// seen by the next one.
TEST_F(LinksTest, ARunOfStateChecksSeesEachFileAsItIsNow) {
  const fs::path folder = documents_.path() / "run";
  // Makes a file of time kT1 with its folders and links to it. The time is set before the link is
  // made, so each link placed this way starts out normal.
  auto place = [&](const fs::path& path) {
    fs::create_directories(path.parent_path());
    qztest::WriteFile(path, path.filename().string());
    SetTime(path, kT1);
    return UIDRef(db_, links_->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(path.string())), frame_));
  };
  const UIDRef kept = place(folder / "kept.jpg");
  const UIDRef touched = place(folder / "touched.jpg");
  const UIDRef removed = place(folder / "removed.jpg");
  // Neither the file nor its folder exists yet, so a run finds no folder to look the file up in.
  const UIDRef nowhere(db_, links_->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile((folder / "none" / "x.jpg").string())), frame_));
  std::vector<UIDRef> spread;
  // Forty folders with one file each, to go past the number of handles a run holds. If that number
  // is ever raised, this count has to stay above it or the case is no longer tested.
  for (int i = 0; i < 40; ++i) spread.push_back(place(folder / ("f" + std::to_string(i)) / "p.jpg"));
  {
    // The run is not passed to the queries: it works for them simply by being alive, until the end
    // of this block.
    const HostLinks::StateCheckRun run;
    EXPECT_EQ(facade_->QueryLinkState(kept, kTrue), ILink::kNormal);
    EXPECT_EQ(facade_->QueryLinkState(touched, kTrue), ILink::kNormal);
    EXPECT_EQ(facade_->QueryLinkState(removed, kTrue), ILink::kNormal);
    // Both files were checked once already in this run, so the changes come after the run has had
    // reason to open their folder.
    SetTime(folder / "touched.jpg", kT2);
    fs::remove(folder / "removed.jpg");
    EXPECT_EQ(facade_->QueryLinkState(touched, kTrue), ILink::kOutOfDate);
    EXPECT_EQ(facade_->QueryLinkState(removed, kTrue), ILink::kMissing);
    EXPECT_EQ(facade_->QueryLinkState(nowhere, kTrue), ILink::kMissing);
    fs::create_directories(folder / "none");
    qztest::WriteFile(folder / "none" / "x.jpg", "x");
    // Compared with missing and not with normal, because the file is written without a set time
    // and the link was made when there was no file to take a time from.
    EXPECT_NE(facade_->QueryLinkState(nowhere, kTrue), ILink::kMissing) << "its folder made during the run";
    {
      const HostLinks::StateCheckRun inner;
      EXPECT_EQ(facade_->QueryLinkState(kept, kTrue), ILink::kNormal);
    }
    EXPECT_EQ(facade_->QueryLinkState(kept, kTrue), ILink::kNormal) << "after a run inside this one";
    for (const UIDRef& link : spread) EXPECT_EQ(facade_->QueryLinkState(link, kTrue), ILink::kNormal);
  }
  // The folder moved away and another made in its place, without the file.
  fs::rename(folder, documents_.path() / "moved");
  fs::create_directories(folder);
  // The earlier run has to have ended by now. An open handle follows a folder when it is renamed,
  // so a handle from before would still find kept.jpg in "moved" instead of nothing in the new
  // folder.
  const HostLinks::StateCheckRun next;
  EXPECT_EQ(facade_->QueryLinkState(kept, kTrue), ILink::kMissing);
  EXPECT_EQ(facade_->QueryLinkState(spread.front(), kTrue), ILink::kMissing);
}

TEST(URITest, PartsOfAddresses) {
  const struct {
    const char* text;
    bool valid;
    const char* scheme;
    const char* authority;
    const char* path;
  } rows[] = {
      {"file:///work/a%20b.indd", true, "file", "", "/work/a b.indd"},
      {"file:///work/plain.indd", true, "file", "", "/work/plain.indd"},
      {"file:///work/caf\xC3\xA9.indd", true, "file", "", "/work/caf\xC3\xA9.indd"},
      {"file:///work/caf%C3%A9.indd", true, "file", "", "/work/caf\xC3\xA9.indd"},
      // An escaped byte that is no UTF-8 reads as the replacement character.
      {"file:///work/bad%FF.indd", true, "file", "", "/work/bad\xEF\xBF\xBD.indd"},
      {"weblink://12345/photo.jpg", true, "weblink", "12345", "/photo.jpg"},
      {"HTTPS://host:8080", true, "https", "host:8080", ""},
      {"file://../../etc/passwd", true, "file", "..", "/../etc/passwd"},
      {"/plain/path", false, "", "", ""},
      {"1abc://x/y", false, "", "", ""},
      {"", false, "", "", ""},
  };
  for (const auto& row : rows) {
    const URI uri(row.text);
    EXPECT_EQ(uri.IsValid(), row.valid) << row.text;
    EXPECT_EQ(uri.GetScheme(), row.scheme) << row.text;
    EXPECT_EQ(uri.GetAuthority(), row.authority) << row.text;
    EXPECT_EQ(uri.GetPath(), row.path) << row.text;
  }
  // Space, "#" and "%" become %20, %23 and %25, while slashes stay. GetPath undoes this, so a file
  // name survives the way to an address and back. A relative path has no such address and gives an
  // empty one.
  EXPECT_EQ(URI::FromFile(IDFile(std::string("/work/a b/#1%.indd"))).GetURI(), "file:///work/a%20b/%231%25.indd");
  EXPECT_EQ(URI::FromFile(IDFile(std::string("/work/a b/#1%.indd"))).GetPath(), "/work/a b/#1%.indd");
  EXPECT_TRUE(URI::FromFile(IDFile(std::string("relative/x"))).IsEmpty());
}

TEST_F(LinksTest, ThePlaceGunHoldsWhatWasLoadedUntilUnloaded) {
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc_);
  ASSERT_TRUE(gun);
  EXPECT_FALSE(gun->IsLoaded());
  EXPECT_EQ(gun->LoadPlaceGun({}, 0), kFailure);
  // One empty address refuses the whole load, the good one before it included.
  EXPECT_EQ(gun->LoadPlaceGun({URI("file:///a.jpg"), URI()}, 0), kFailure);
  EXPECT_FALSE(gun->IsLoaded()) << "a refused load loads nothing";
  ASSERT_EQ(gun->LoadPlaceGun({URI("file:///a.jpg"), URI("weblink://7/b.icml")}, K2::kFullUI), kSuccess);
  EXPECT_EQ(gun->GetItemCount(), 2);
  EXPECT_EQ(gun->GetNthItem(1), URI("weblink://7/b.icml"));
  EXPECT_EQ(gun->GetNthItem(2), URI());
  EXPECT_EQ(gun->Unload(URI("file:///a.jpg")), kSuccess);
  // The first call took the item out, so the same address is no longer there to unload.
  EXPECT_EQ(gun->Unload(URI("file:///a.jpg")), kFailure);
  EXPECT_EQ(gun->GetItemCount(), 1);
  gun->Abort();
  EXPECT_FALSE(gun->IsLoaded());
}

// Each loaded item is a page item of the document on no page, fed by a link
// to its file, as a placed frame is; neither is the document's content: not
// among its links or on a page, no change to it, not saved. A reload keeps
// the items of the files it still holds; an unload takes the item and its
// link out of the database.
TEST_F(LinksTest, ThePlaceGunsItemsArePageItemsFedByLinksOutsideTheDocument) {
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc_);
  InterfacePtr<IDocFileHandler> files = UtilsBoss::Query<IDocFileHandler>();
  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(doc_);
  ASSERT_TRUE(gun && files && spread);
  const fs::path saved = documents_.path() / "Saved.indd";
  // Saving first gives an unmodified document, without which IsModified could not show whether
  // loading the gun counts as an edit.
  ASSERT_EQ(files->SaveAs(doc_, IDFile(saved.string()), K2::kSuppressUI), kSuccess);
  ASSERT_FALSE(db_->IsModified());
  const int32 steps = db_->GetChangeSteps();
  const URI a = MakeFile("a.jpg", kT1), b = MakeFile("b.jpg", kT1), c = MakeFile("c.jpg", kT1);

  ASSERT_EQ(gun->LoadPlaceGun({a, b}, 0), kSuccess);
  std::vector<UID> items, itemLinks;
  for (int32 i = 0; i < gun->GetItemCount(); ++i) {
    SCOPED_TRACE(i);
    const UID item = gun->GetNthItemUID(i);
    ASSERT_NE(item, kInvalidUID);
    EXPECT_EQ(db_->GetClass(item), kPlaceGunItemBoss);
    InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(UIDRef(db_, item));
    ASSERT_TRUE(pageItem);
    EXPECT_EQ(pageItem->GetPageUID(), kInvalidUID);
    // Asked by object, the link manager does give the gun's link, although its count and list of
    // the document's links leave it out.
    const UIDList fed = links_->GetLinksOfObject(item);
    ASSERT_EQ(fed.Length(), 1);
    EXPECT_EQ(Link(fed[0])->GetObject(), item);
    EXPECT_EQ(Link(fed[0])->GetResourceURI(), i == 0 ? a : b);
    EXPECT_EQ(gun->GetNthItem(i), i == 0 ? a : b);
    items.push_back(item);
    itemLinks.push_back(fed[0]);
  }
  EXPECT_EQ(gun->GetNthItemUID(2), kInvalidUID);
  EXPECT_EQ(gun->GetNthItemUID(-1), kInvalidUID);
  EXPECT_EQ(links_->GetLinkCount(), 0) << "the gun's links are not the document's";
  EXPECT_EQ(spread->GetItemsOnPage(0).Length(), 0);
  EXPECT_FALSE(db_->IsModified()) << "loading is no edit";
  EXPECT_EQ(db_->GetChangeSteps(), steps);

  // The items turn with the gun.
  gun->Advance(kTrue);
  // Turning [a, b] gives [b, a]. The item's UID moves together with its address, so index 0 now
  // has the item made second.
  EXPECT_EQ(gun->GetNthItemUID(0), items[1]);
  EXPECT_EQ(gun->GetNthItem(0), b);

  // b stays loaded as it was; a goes with its link; c comes.
  ASSERT_EQ(gun->LoadPlaceGun({b, c}, 0), kSuccess);
  // The same UID as before shows that the item of b was kept and not made anew, while the item of
  // a and its link are gone from the database.
  EXPECT_EQ(gun->GetNthItemUID(0), items[1]);
  EXPECT_FALSE(db_->IsValidUID(items[0]));
  EXPECT_FALSE(db_->IsValidUID(itemLinks[0]));
  const UID third = gun->GetNthItemUID(1);
  ASSERT_TRUE(db_->IsValidUID(third));

  // What is written is the document alone.
  ASSERT_EQ(files->SaveAs(doc_, IDFile(saved.string()), K2::kSuppressUI), kSuccess);
  // At the time of saving the gun holds b and c, so their names would be in the written file if
  // its items were saved.
  const std::string written = qztest::ReadFile(saved);
  EXPECT_EQ(written.find("b.jpg"), std::string::npos) << written;
  EXPECT_EQ(written.find("c.jpg"), std::string::npos) << written;

  EXPECT_EQ(gun->Unload(b), kSuccess);
  EXPECT_FALSE(db_->IsValidUID(items[1]));
  EXPECT_FALSE(db_->IsValidUID(itemLinks[1]));
  gun->Abort();
  EXPECT_FALSE(db_->IsValidUID(third));
  EXPECT_FALSE(gun->IsLoaded());
  // The save above left the document unmodified, so this covers both ways out of the gun, Unload
  // for b and Abort for c.
  EXPECT_FALSE(db_->IsModified()) << "unloading is no edit";
}

TEST_F(LinksTest, PlacedStoriesAndFilesAreFramesFedByLinks) {
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc_);
  const UIDRef page(db_, pages->GetNthPageUID(0));
  UID frame, link;
  // The story is the return value, while its frame and link come back through the two pointers.
  const UID story = HostLayout::PlaceStory(page, PMRect(10, 10, 200, 100), "Body", URI("file:///x/a.icml"), &frame, &link);
  ASSERT_NE(story, kInvalidUID);
  EXPECT_TRUE(InterfacePtr<IStoryState>(InstantiateInterface<IStoryState>(UIDRef(db_, story)))->IsUpToDate(kTrue))
      << "a story just placed is not edited";
  EXPECT_EQ(InstantiateInterface<IStoryText>(UIDRef(db_, story))->GetText().GetUTF8String(), "Body");
  EXPECT_EQ(InstantiateInterface<IPageItem>(UIDRef(db_, frame))->GetContentUID(), story);
  EXPECT_EQ(db_->GetClass(link), kPlacedStoryLinkBoss);
  // A placed story's link feeds the story, which the frame shows as its content. A placed file has
  // no such object between, so its link feeds the frame itself.
  EXPECT_EQ(Link(link)->GetObject(), story);

  UID fileLink;
  const UID imageFrame = HostLayout::PlaceFile(page, PMRect(0, 0, 5, 5), URI("weblink://1/p.jpg"), &fileLink);
  EXPECT_EQ(Link(fileLink)->GetObject(), imageFrame);
  EXPECT_EQ(db_->GetClass(fileLink), kPlacedFileLinkBoss);

  const UIDList showing = HostLayout::GetFramesShowing(doc_, story);
  ASSERT_EQ(showing.Length(), 1);
  EXPECT_EQ(showing[0], frame);
  const UIDList onPage = HostLayout::GetFramesOnPage(page);
  EXPECT_EQ(onPage.Length(), 2) << "the frame made in the fixture lies on no page";
  EXPECT_TRUE(onPage.Contains(imageFrame));
  EXPECT_EQ(HostLayout::PlaceStory(UIDRef(db_, frame), PMRect(), "x", URI()), kInvalidUID) << "a frame is no page";
}

// Whether a linked file may be read is judged as the system judges it for
// the user running the client: by the owner bits for the user's own files,
// by the system for anyone else's. As the superuser reads everything, the
// check runs in a child process that has become another user.
TEST_F(LinksTest, AFileTheUserMayNotReadIsInaccessibleWhetherTheUserOwnsItOrNot) {
  const uid_t other = qztest::kOtherUser;
  const bool root = qztest::RunsAsSuperuser();
  // The process id in the name keeps test processes that run at the same time out of each other's
  // folder.
  const fs::path folder = fs::temp_directory_path() / ("qz-link-read-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  // Set explicitly, since the process's umask may have taken bits away when the folder was made.
  // The other user needs read and search rights here to reach the files at all.
  fs::permissions(folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
  const uid_t reader = root ? other : ::getuid();
  struct Case {
    const char* name;
    bool ownedByReader;
    mode_t mode;
    int32 state;
  };
  // The system picks one set of bits and does not fall back on another. With 0204 the owner has
  // write only, so the owner is refused although others may read. With 0604 a reader who is not
  // the owner falls under the last digit, 4, and may read; with 0640 that digit is 0.
  const Case cases[] = {
      {"own file the owner may read", true, 0400, ILink::kNormal},
      {"own file only others may read", true, 0204, ILink::kInaccessible},
      {"another's file others may read", false, 0604, ILink::kNormal},
      {"another's file others may not read", false, 0640, ILink::kInaccessible},
  };
  std::vector<UID> made;
  for (const Case& c : cases) {
    const fs::path path = folder / (std::string(c.name) + ".jpg");
    qztest::WriteFile(path, c.name);
    // The link is made while the file is still as written, and the mode and owner change after
    // that. Neither change touches the modification time, so a readable file is still normal and
    // not out of date.
    made.push_back(links_->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(path.string())), frame_));
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    if (root) {
      ASSERT_EQ(::chown(path.c_str(), c.ownedByReader ? other : 0, c.ownedByReader ? other : 0), 0);
    }
  }
  // Each case's state as a byte of the answer, checked alone and within a
  // run of checks (through a handle on the folder).
  const std::string states = qztest::AsAnotherUser(reader, [&] {
    // The answer travels as a string because the check runs in another process, whose variables
    // and test failures this one would not see. Each case adds two bytes, first checked alone and
    // then in a run.
    std::string answer;
    for (size_t i = 0; i < made.size(); ++i)
      for (const bool inRun : {false, true}) {
        // An optional lets the run exist for the second check alone, and it ends with that turn of
        // the loop, so the next case starts without one.
        std::optional<HostLinks::StateCheckRun> run;
        if (inRun) run.emplace();
        const bool applies = root || cases[i].ownedByReader;  // without the superuser there is no other owner
        answer += applies ? static_cast<char>(facade_->QueryLinkState(UIDRef(db_, made[i]), kTrue)) : char(-1);
      }
    return answer;
  });
  // Four cases give eight bytes. This has to stop the test when it fails, since the loop below
  // reads the bytes by index.
  ASSERT_EQ(states.size(), made.size() * 2);
  size_t next = 0;
  for (size_t i = 0; i < made.size(); ++i)
    for (const char* how : {"alone", "in a run"}) {
      const char state = states[next++];
      if (state == -1) continue;
      EXPECT_EQ(state, static_cast<char>(cases[i].state)) << cases[i].name << ", " << how;
    }
  // With an error code given, a failed clean-up does not throw and so does not fail the test.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
