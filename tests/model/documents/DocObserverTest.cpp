// The observer of an open managed document: what it does for each command
// the host tells it ran, and for each change of the document's link model.
// Jobs on the stand-in server, their files in the work tree.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "HostDocumentChanges.h"
#include "IGeometry.h"
#include "IQZMProcessData.h"
#include "IQZQuzaraPreference.h"
#include "ISubject.h"
#include "MainLoop.h"
#include "QZMLinkCommandIDs.h"
#include "QZMObserverIDs.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;
namespace changes = HostDocumentChanges;

// The classes of the commands the observer scheduled, as they ran.
std::vector<ClassID> gRan;
class RecordingCmd : public Command {
 public:
  using Command::Command;
  void Do() override { gRan.push_back(GetClass()); }
};
constexpr ImplementationID kRecordingCmdImpl{0x1AFE81};
CREATE_PMINTERFACE(RecordingCmd, kRecordingCmdImpl)

constexpr ClassID kSomeCommand{0x7F0A01};

class DocObserverTest : public StoryJobTest {
 protected:
  void SetUp() override {
    StoryJobTest::SetUp();
    SeedJobList({"501", "502"}, {"601"}, "501");
    gRan.clear();
    qztest::TestUI().calls.clear();
  }
  void TearDown() override {
    if (observer_) observer_->AutoDetach();
    observer_ = InterfacePtr<IObserver>();
    StoryJobTest::TearDown();
  }

  // A layout of job 501 of the current tenant, its observer attached.
  UIDRef Watched(const char* jobID = "501") {
    const UIDRef doc = documents_list_->NewDoc("Layout.indd");
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(doc);
    labels->SetTag("com.corvash.quzara.jobid", jobID);
    labels->SetTag("com.corvash.quzara.tenantid", utils_->GetTenantID());
    observer_ = InstantiateInterface<IObserver>(doc, IID_IQZMDOCOBSERVER);
    EXPECT_TRUE(observer_);
    if (observer_) observer_->AutoAttach();
    return doc;
  }
  UIDRef FirstPage(const UIDRef& doc) {
    return UIDRef(doc.GetDataBase(), InstantiateInterface<IPageList>(doc)->GetNthPageUID(0));
  }
  size_t UICalls(const std::string& name) const {
    const auto& calls = qztest::TestUI().calls;
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), name));
  }
  size_t Logged(const std::string& method) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    const std::string tail = "15CQZMDocObserver - " + method;
    return std::count_if(lines.begin(), lines.end(),
                         [&](const std::string& l) { return l.find(tail) != std::string::npos; });
  }
  // Runs what the main loop has now (the link model tells its changes
  // there), the scheduled commands included.
  static void Settle() {
    for (int turns = 0; turns < 100 && HostMainLoop::RunOnce(0) > 0; ++turns) {
    }
    CmdUtils::ProcessScheduledCmds();
  }
  std::string JobLabel(const UIDRef& item) {
    return U8(InstantiateInterface<IScriptLabel>(item)->GetTag("com.corvash.quzara.jobid"));
  }
  fs::path WorkFile(const char* jobID) {
    std::unique_ptr<CQZJobTO> job(model_->FindJob(jobID));
    return job ? fs::path(U8(job->GetLocalFile())) : fs::path();
  }

  InterfacePtr<IObserver> observer_;
  InterfacePtr<IQZJobsModel> model_ = qztest::WorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL);
};

// Change × command class × first item's class → what the observer does:
// page changes made by the page commands (or any change of page geometry)
// have the remarks adornments drawn again from the command queue, a pasted
// text frame is handed to the copy-paste command; anything else is only
// logged.
TEST_F(DocObserverTest, EachCommandTheHostTellsOfHasItsAction) {
  ComponentRegistry::ScopedBossOverride adornments(kQZMAddRemarksAdornmentCmdBoss, {{IID_ICOMMAND, kRecordingCmdImpl}});
  ComponentRegistry::ScopedBossOverride pastes(kQZMProcessCopyPasteLinkCmdBoss, {{IID_ICOMMAND, kRecordingCmdImpl}});
  ComponentRegistry::ScopedBossOverride some(kSomeCommand, {{IID_ICOMMAND, kRecordingCmdImpl}});
  ComponentRegistry::ScopedBossOverride pasted(changes::kDuplicateItemsCmdBoss, {{IID_ICOMMAND, kRecordingCmdImpl}});
  enum Item { kDocument, kResizedPage, kTextFrame, kEmpty };
  enum Action { kNothing, kAdornments, kCopyPaste };
  const struct Row {
    const char* what;
    PMIID protocol;
    ClassID change;
    ClassID command;
    Item item;
    bool readOnly;
    Action action;
  } rows[] = {
      {"page added", changes::kDocumentCommandProtocol, changes::kPagesAddedChange, changes::kNewPageCmdBoss, kDocument,
       false, kAdornments},
      {"pages added by another command", changes::kDocumentCommandProtocol, changes::kPagesAddedChange,
       changes::kDeletePageCmdBoss, kDocument, false, kNothing},
      {"page deleted", changes::kDocumentCommandProtocol, changes::kPagesDeletedChange, changes::kDeletePageCmdBoss,
       kDocument, false, kAdornments},
      {"a page's geometry, whatever command", changes::kDocumentCommandProtocol, ClassID(0x0F03), kSomeCommand,
       kResizedPage, false, kAdornments},
      {"geometry of something else", changes::kDocumentCommandProtocol, ClassID(0x0F03), kSomeCommand, kTextFrame,
       false, kNothing},
      {"a pasted text frame", changes::kDocumentCommandProtocol, changes::kItemsCreatedChange,
       changes::kDuplicateItemsCmdBoss, kTextFrame, false, kCopyPaste},
      {"a pasted text frame in a read-only copy", changes::kDocumentCommandProtocol, changes::kItemsCreatedChange,
       changes::kDuplicateItemsCmdBoss, kTextFrame, true, kNothing},
      {"new items of another command", changes::kDocumentCommandProtocol, changes::kItemsCreatedChange,
       changes::kNewPageCmdBoss, kTextFrame, false, kNothing},
      {"any other change", changes::kDocumentCommandProtocol, ClassID(0x1234), changes::kNewPageCmdBoss, kDocument,
       false, kNothing},
      {"no items", changes::kDocumentCommandProtocol, changes::kPagesAddedChange, changes::kNewPageCmdBoss, kEmpty,
       false, kNothing},
      {"another protocol it hears", kQZMQuietDocumentProtocol, changes::kPagesAddedChange, changes::kNewPageCmdBoss, kDocument,
       false, kNothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const UIDRef doc = Watched();
    if (row.readOnly) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.readOnly", "true");
    IDataBase* db = doc.GetDataBase();
    UID frame;
    HostLayout::PlaceStory(FirstPage(doc), PMRect(0, 0, 10, 10), PMString("x"), URI("file:///nowhere/s.icml"), &frame);
    UIDList items(db);
    if (row.item == kDocument) items.Append(db->GetRootUID());
    if (row.item == kResizedPage) items.Append(FirstPage(doc).GetUID());
    if (row.item == kTextFrame) items.Append(frame);
    InterfacePtr<ICommand> cmd(CmdUtils::CreateCommand(row.command));
    ASSERT_TRUE(cmd);
    cmd->SetItemList(items);
    gRan.clear();
    qztest::TestUI().calls.clear();

    InterfacePtr<ISubject>(changes::QuerySubject(doc))->Change(row.change, row.protocol, cmd.get());
    EXPECT_TRUE(gRan.empty()) << "scheduled, not run inside the notification";
    CmdUtils::ProcessScheduledCmds();

    const std::vector<ClassID> expected =
        row.action == kAdornments  ? std::vector<ClassID>{kQZMAddRemarksAdornmentCmdBoss}
        : row.action == kCopyPaste ? std::vector<ClassID>{kQZMProcessCopyPasteLinkCmdBoss}
                                   : std::vector<ClassID>{};
    EXPECT_EQ(gRan, expected);
    EXPECT_EQ(UICalls("NotifyRefreshRemarksPanel"), row.action == kAdornments ? 1u : 0u);
    observer_->AutoDetach();
    documents_list_->CloseDoc(doc);
  }
}

// The host's own commands reach the observer: a new page has every page's
// remarks adornment drawn again; a duplicated graphic is a new placement,
// whose copied link loses the job label it came with (only the first link
// of the frame).
TEST_F(DocObserverTest, TheHostsCommandsReachTheObserver) {
  const UIDRef doc = Watched();
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<ICommand> newPage(CmdUtils::CreateCommand(changes::kNewPageCmdBoss));
  newPage->SetItemList(UIDList(doc));
  ASSERT_EQ(CmdUtils::ProcessCommand(newPage.get()), kSuccess);
  Settle();
  EXPECT_EQ(UICalls("AddRemarksAdornment"), 2u) << "one per page";

  const fs::path outside = documents_.path() / "elsewhere" / "a.jpg";
  qztest::WriteFile(outside, "jpg");
  UID first;
  const UID graphic = HostLayout::PlaceFile(FirstPage(doc), PMRect(0, 0, 50, 50),
                                            URI::FromFile(IDFile(outside.string())), &first);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  const UID second = links->CreateLink(kPlacedFileLinkBoss, URI::FromFile(IDFile(outside.string())), graphic);
  for (UID link : {first, second})
    InstantiateInterface<IScriptLabel>(UIDRef(db, link))->SetTag("com.corvash.quzara.jobid", "502");
  InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(changes::kDuplicateItemsCmdBoss));
  paste->SetItemList(UIDList(UIDRef(db, graphic)));
  ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
  const UID copy = (*paste->GetItemList())[0];
  const UIDList copied = links->GetLinksOfObject(copy);
  ASSERT_EQ(copied.Length(), 2);
  EXPECT_EQ(JobLabel(copied.GetRef(0)), "");
  EXPECT_EQ(JobLabel(copied.GetRef(1)), "502");
  EXPECT_EQ(JobLabel(UIDRef(db, first)), "502") << "the original keeps its label";
}

// Several graphics pasted at once are each a new placement: the copy of
// every one of them loses the job label its link came with, not only the
// first copy's.
TEST_F(DocObserverTest, EveryItemOfOnePasteIsANewPlacement) {
  const UIDRef doc = Watched();
  IDataBase* db = doc.GetDataBase();
  const fs::path outside = documents_.path() / "elsewhere" / "a.jpg";
  qztest::WriteFile(outside, "jpg");
  UIDList originals(db);
  std::vector<UID> originalLinks;
  for (int32 i = 0; i < 3; ++i) {
    UID link;
    const PMReal top = static_cast<PMReal>(60 * i);
    originals.Append(HostLayout::PlaceFile(FirstPage(doc), PMRect(0, top, 50, top + 50),
                                           URI::FromFile(IDFile(outside.string())), &link));
    InstantiateInterface<IScriptLabel>(UIDRef(db, link))->SetTag("com.corvash.quzara.jobid", "502");
    originalLinks.push_back(link);
  }
  InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(changes::kDuplicateItemsCmdBoss));
  paste->SetItemList(originals);
  ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
  Settle();

  const UIDList copies = *paste->GetItemList();
  ASSERT_EQ(copies.Length(), 3);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  for (int32 i = 0; i < copies.Length(); ++i) {
    const UIDList copied = links->GetLinksOfObject(copies[i]);
    ASSERT_EQ(copied.Length(), 1) << "copy " << i;
    EXPECT_EQ(JobLabel(copied.GetRef(0)), "") << "copy " << i;
  }
  for (UID link : originalLinks) EXPECT_EQ(JobLabel(UIDRef(db, link)), "502") << "the originals keep their labels";
}

// The host's page resize reaches the observer: every page's remarks
// adornment is drawn again, from the command queue, and the remarks panel is
// told at once.
TEST_F(DocObserverTest, ResizedPagesHaveTheirAdornmentsDrawnAgain) {
  const UIDRef doc = Watched();
  InterfacePtr<ICommand> newPage(CmdUtils::CreateCommand(changes::kNewPageCmdBoss));
  newPage->SetItemList(UIDList(doc));
  ASSERT_EQ(CmdUtils::ProcessCommand(newPage.get()), kSuccess);
  Settle();
  qztest::TestUI().calls.clear();

  InterfacePtr<ICommand> resize(CmdUtils::CreateCommand(changes::kResizePageCmdBoss));
  ASSERT_TRUE(resize);
  InterfacePtr<IGeometry>(resize, IID_IGEOMETRY)->SetBounds(PMRect(0, 0, 400, 300));
  resize->SetItemList(UIDList(FirstPage(doc)));
  ASSERT_EQ(CmdUtils::ProcessCommand(resize.get()), kSuccess);
  EXPECT_EQ(UICalls("NotifyRefreshRemarksPanel"), 1u);
  EXPECT_EQ(UICalls("AddRemarksAdornment"), 0u) << "scheduled, not run inside the notification";
  Settle();
  EXPECT_EQ(UICalls("AddRemarksAdornment"), 2u) << "one per page";
}

// The observer follows its document: attached when verified on open (see
// the verification's tests), detached when it closes or is asked to.
TEST_F(DocObserverTest, ADetachedObserverHearsNothing) {
  const UIDRef doc = Watched();
  InterfacePtr<ISubject> subject(changes::QuerySubject(doc));
  EXPECT_TRUE(subject->IsAttached(observer_.get(), changes::kDocumentCommandProtocol));
  EXPECT_TRUE(subject->IsLazilyAttached(observer_.get(), changes::kLinkModelProtocol));
  observer_->AutoDetach();
  EXPECT_FALSE(subject->IsAttached(observer_.get(), changes::kDocumentCommandProtocol));
  EXPECT_FALSE(subject->IsLazilyAttached(observer_.get(), changes::kLinkModelProtocol));
  InterfacePtr<ICommand> newPage(CmdUtils::CreateCommand(changes::kNewPageCmdBoss));
  newPage->SetItemList(UIDList(doc));
  ASSERT_EQ(CmdUtils::ProcessCommand(newPage.get()), kSuccess);
  Settle();
  EXPECT_EQ(UICalls("AddRemarksAdornment"), 0u);
}

// A managed local link whose file lies in a job's folder follows the job's
// working file: relinked to it when it points elsewhere in the folder,
// updated in place when it is that file and out of date. Weblinks, other
// tenants' documents and read-only copies are left alone; a document of the
// tenant the user came from is still the user's.
TEST_F(DocObserverTest, ChangedLinksFollowTheirJobsWorkingFile) {
  // The user switched here from tenant 6: both tenant IDs are set.
  std::string session = kSessionInfo;
  session.replace(session.find("<tenantID>7</tenantID>"), 22, "<tenantID>7</tenantID><oldTenantID>6</oldTenantID>");
  prefs_->SetSessionInfo(PMString(session.c_str()));
  ASSERT_EQ(U8(utils_->GetOldTenantID()), "6");
  const fs::path working = WorkFile("502");
  ASSERT_FALSE(working.empty());
  fs::create_directories(working.parent_path());
  const fs::path other = working.parent_path() / "older.indd";
  const struct Row {
    const char* what;
    const char* points;  // "working", "other" or "weblink"
    const char* tenant;  // the document's tenant label; "" for the current tenant, "-" for none
    bool readOnly;
    const char* expected;  // the link's resource afterwards: "working", "other" or "weblink"
    bool updated;          // the working file's new time taken
  } rows[] = {
      {"another file of the job's folder", "other", "", false, "working", false},
      {"the working file, changed", "working", "", false, "working", true},
      {"a weblink", "weblink", "", false, "weblink", false},
      {"a read-only copy", "other", "", true, "other", false},
      {"another tenant's document", "other", "9", false, "other", false},
      {"the previous tenant's document", "other", "6", false, "working", false},
      {"a document without tenant label, not in a work folder", "other", "-", false, "other", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    qztest::WriteFile(working, "v1");
    qztest::WriteFile(other, "old");
    const UIDRef doc = Watched();
    if (*row.tenant)
      InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.tenantid",
                                                       std::string(row.tenant) == "-" ? "" : row.tenant);
    if (row.readOnly) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.readOnly", "true");
    IDataBase* db = doc.GetDataBase();
    const URI workingURI = URI::FromFile(IDFile(working.string()));
    const URI otherURI = URI::FromFile(IDFile(other.string()));
    const URI weblink("weblink://502/" + working.filename().string());
    const std::string points = row.points;
    const URI placed = points == "working" ? workingURI : points == "other" ? otherURI : weblink;
    UID link;
    HostLayout::PlaceFile(FirstPage(doc), PMRect(0, 0, 50, 50), placed, &link);
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(UIDRef(db, link));
    labels->SetTag("com.corvash.quzara.jobid", "502");
    labels->SetTag("com.corvash.quzara.linktoid", "LT1");
    Settle();

    // The file changes on disk; the host notices when it looks.
    InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(UIDRef(db, link));
    IDTime later = hostLink->GetResourceModTime();
    later.SetRawTime(later.GetRawTime() + 600000000ULL);
    const fs::path onDisk = points == "other" ? other : working;
    ASSERT_TRUE(AFile::SetAttribute(IDFile(onDisk.string()), AFile::kModificationTime, later));
    InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
    facade->QueryLinkState(UIDRef(db, link), kTrue);
    hostLink->SetResourceModTime(IDTime(hostLink->GetResourceModTime().GetRawTime() + 1));
    Settle();

    const std::string expected = row.expected;
    const URI want = expected == "working" ? workingURI : expected == "other" ? otherURI : weblink;
    EXPECT_EQ(hostLink->GetResourceURI().GetURI(), want.GetURI());
    if (row.updated) {
      EXPECT_EQ(facade->QueryLinkState(UIDRef(db, link), kTrue), ILink::kNormal);
    }
    if (expected == "working" && points != "working") {
      EXPECT_EQ(JobLabel(UIDRef(db, link)), "502") << "labelled again as the job's link";
      EXPECT_EQ(U8(labels->GetTag("com.corvash.quzara.linktoid")), "LT1");
    }
    observer_->AutoDetach();
    documents_list_->CloseDoc(doc);
  }
}

// Links of a job whose working file is missing ask for it once per job, by
// the background download, and only where the user's preference (for a
// file that is not text) and access allow.
TEST_F(DocObserverTest, MissingWorkingFilesAreFetchedOncePerJob) {
  const fs::path working = WorkFile("502");
  fs::create_directories(working.parent_path());
  const UIDRef doc = Watched();
  IDataBase* db = doc.GetDataBase();
  std::vector<UID> links;
  for (int i = 0; i < 3; ++i) {
    UID link;
    HostLayout::PlaceFile(FirstPage(doc), PMRect(0, 0, 50, 50), URI::FromFile(IDFile(working.string())), &link);
    InstantiateInterface<IScriptLabel>(UIDRef(db, link))->SetTag("com.corvash.quzara.jobid", "502");
    links.push_back(link);
  }
  Settle();
  const size_t before = Logged("DownloadWorkFile");

  // Not asked for while the preference keeps placed assets on the server.
  for (UID link : links) InstantiateInterface<ILink>(UIDRef(db, link))->SetResourceModTime(IDTime(1));
  Settle();
  EXPECT_EQ(Logged("DownloadWorkFile"), before);

  InterfacePtr<IQZQuzaraPreference> prefs(qztest::WorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE));
  ASSERT_TRUE(prefs);
  prefs->SetDownloadPlacedAssetPreference(1);
  for (UID link : links) InstantiateInterface<ILink>(UIDRef(db, link))->SetResourceModTime(IDTime(2));
  Settle();
  EXPECT_EQ(Logged("DownloadWorkFile"), before + 1) << "one job, one download";
  EXPECT_TRUE(HostMainLoop::RunUntil([&] { return fs::exists(working); }, 20000)) << "fetched in the background";
}

}  // namespace

namespace {

// A pasted text frame whose story comes from a job's file is registered as a
// placement of that job in the layout, or cut loose from the file, as the
// user's paste preference says; one from a file of no job is left alone.
TEST_F(DocObserverTest, APastedTextFrameFollowsThePastePreference) {
  const fs::path storyFile = WorkFile("601");
  ASSERT_FALSE(storyFile.empty());
  fs::create_directories(storyFile.parent_path());
  qztest::WriteFile(storyFile, StoryFile("text"));
  const fs::path outside = documents_.path() / "elsewhere" / "s.icml";
  qztest::WriteFile(outside, StoryFile("text"));
  InterfacePtr<IQZQuzaraPreference> prefs(qztest::WorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE));
  ASSERT_TRUE(prefs);
  const struct {
    const char* what;
    fs::path file;
    int32 behaviour;
    const char* copyLink;  // the copy's link afterwards: its job label, or "(none)"
    bool undoCleared;
  } rows[] = {
      {"a job's story, pasted as a placement", storyFile, 1, "601", true},
      {"a job's story, pasted as plain text", storyFile, 0, "(none)", false},
      {"a story of no job", outside, 1, "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    prefs->SetTextFramePasteBehaviour(row.behaviour);
    const UIDRef doc = Watched();
    IDataBase* db = doc.GetDataBase();
    UID frame;
    HostLayout::PlaceStory(FirstPage(doc), PMRect(0, 0, 50, 50), PMString("text"),
                           URI::FromFile(IDFile(row.file.string())), &frame);
    Settle();
    qztest::TestUI().undoCleared.clear();

    InterfacePtr<ICommand> paste(CmdUtils::CreateCommand(changes::kDuplicateItemsCmdBoss));
    paste->SetItemList(UIDList(UIDRef(db, frame)));
    ASSERT_EQ(CmdUtils::ProcessCommand(paste.get()), kSuccess);
    const UIDRef copy(db, (*paste->GetItemList())[0]);
    Settle();

    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    const UIDList links = documents->GetItemLinks(copy);
    EXPECT_EQ(links.Length() == 0 ? std::string("(none)") : JobLabel(links.GetRef(0)), row.copyLink);
    EXPECT_EQ(!qztest::TestUI().undoCleared.empty(), row.undoCleared);
    observer_->AutoDetach();
    documents_list_->CloseDoc(doc);
  }
}

}  // namespace

namespace {

// Refreshing a story job's placed states tells the UI the job's check-out
// state for each frame that places it, in every open document, in document
// and page order; frames of other jobs are not told.
TEST_F(DocObserverTest, PlacedStoryStatesAreRefreshedForEveryFrameOfTheJob) {
  std::vector<UIDRef> frames;
  for (const char* name : {"A.indd", "B.indd"}) {
    const UIDRef doc = documents_list_->NewDoc(name);
    const UIDRef page = FirstPage(doc);
    for (const char* job : {"601", "ST9", "601"}) {
      UID frame, link;
      HostLayout::PlaceStory(page, PMRect(0, 0, 50, 50), PMString("text"), URI(std::string("weblink://") + job + "/s.icml"),
                             &frame, &link);
      InstantiateInterface<IScriptLabel>(UIDRef(doc.GetDataBase(), link))->SetTag("com.corvash.quzara.jobid", job);
      if (std::string(job) == "601") frames.push_back(UIDRef(doc.GetDataBase(), frame));
    }
  }
  qztest::TestUI().placedStates.clear();
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  documents->UpdatePlacedICMLStates("601");
  const auto& told = qztest::TestUI().placedStates;
  ASSERT_EQ(told.size(), frames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(told[i].item, frames[i]) << i;
    EXPECT_EQ(told[i].state, 2) << "not checked out";
  }
  qztest::TestUI().placedStates.clear();
  documents->UpdatePlacedICMLStates("NOJOB");
  EXPECT_TRUE(qztest::TestUI().placedStates.empty());
}

}  // namespace

namespace {

// A managed local link to an older file of a job whose working file the
// layout shows as a weblink is relinked to that weblink when its file
// changes: the link ends on the working file itself, whatever characters its
// name holds, and keeps its labels.
TEST_F(DocObserverTest, ALocalLinkIsRelinkedToItsJobsWeblink) {
  // "a%231.jpg" is a name of its own, not an escaped "a#1.jpg".
  const char* names[] = {"plain.jpg", "a#1.jpg", "what?.png", "100%.tif", "my photo.pdf", "a #1?%x.jpg", "a%231.jpg"};
  std::string results;
  for (size_t i = 0; i < std::size(names); ++i) {
    StoredJob job;
    job.id = "W" + std::to_string(i);
    job.name = "Job " + job.id;
    job.statusID = job.statusName = "OPEN";
    server_->Jobs().Put(job);
    server_->Jobs().AddRevision(job.id, names[i], "bytes", kServerFileTimeMs);
    results += qzserver::JobStore::JobXml(*server_->Jobs().Get(job.id));
  }
  model_->Create(PMString(("<ServerResponse><success>true</success><resultList>" + results +
                           "</resultList></ServerResponse>")
                              .c_str()));
  for (size_t i = 0; i < std::size(names); ++i) {
    const std::string jobID = "W" + std::to_string(i);
    SCOPED_TRACE(names[i]);
    std::unique_ptr<CQZJobTO> job(model_->FindJob(PMString(jobID.c_str())));
    ASSERT_TRUE(job);
    const std::string work = U8(model_->GetWorkFile(job->GetJobID()));
    ASSERT_EQ(work.rfind("weblink://", 0), 0u) << work;
    const fs::path local = U8(job->GetLocalFile());
    fs::create_directories(local.parent_path());
    qztest::WriteFile(local, std::string("working ") + names[i]);
    const fs::path older = local.parent_path() / "older.jpg";
    qztest::WriteFile(older, "old");

    const UIDRef doc = Watched();
    IDataBase* db = doc.GetDataBase();
    UID link;
    const UID frame =
        HostLayout::PlaceFile(FirstPage(doc), PMRect(0, 0, 50, 50), URI::FromFile(IDFile(older.string())), &link);
    InterfacePtr<IScriptLabel> labels = InstantiateInterface<IScriptLabel>(UIDRef(db, link));
    labels->SetTag("com.corvash.quzara.jobid", jobID.c_str());
    labels->SetTag("com.corvash.quzara.linktoid", "LT7");
    Settle();

    InstantiateInterface<ILink>(UIDRef(db, link))->SetResourceModTime(IDTime(1));
    Settle();

    InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
    const UIDRef relinked = documents->GetLinkFromItemRef(UIDRef(db, frame));
    InterfacePtr<ILink> now = InstantiateInterface<ILink>(relinked);
    ASSERT_TRUE(now);
    const URI uri = now->GetResourceURI();
    EXPECT_EQ(uri.GetURI(), work);
    EXPECT_EQ(U8(LinkResources::LocalFileOf(uri)), local.string());
    InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
    EXPECT_EQ(U8(facade->GetShortResourceName(relinked)), local.filename().string());
    InterfacePtr<IPMStream> stream(facade->CreateResourceReadStream(relinked));
    ASSERT_TRUE(stream);
    std::string read(64, '\0');
    read.resize(stream->XferByte(reinterpret_cast<unsigned char*>(read.data()), read.size()));
    EXPECT_EQ(read, std::string("working ") + names[i]);
    EXPECT_EQ(JobLabel(relinked), jobID);
    EXPECT_EQ(U8(InstantiateInterface<IScriptLabel>(relinked)->GetTag("com.corvash.quzara.linktoid")), "LT7");
    observer_->AutoDetach();
    documents_list_->CloseDoc(doc);
  }
}

}  // namespace

namespace {

// A fault while the observer handles a change is reported to the user once,
// from the command queue, and ends that handling: the utility service
// answers that it is not to be tried again, so nothing runs twice. The
// command that made the change completes, and the next change is handled.
TEST_F(DocObserverTest, AFaultWhileHandlingAChangeIsReportedOnceAndEndsIt) {
  ComponentRegistry::ScopedBossOverride adornments(kQZMAddRemarksAdornmentCmdBoss, {{IID_ICOMMAND, kRecordingCmdImpl}});
  const UIDRef doc = Watched();
  const std::string reported = "HandleException UI fault in NotifyRefreshRemarksPanel";
  const auto addPage = [&] {
    InterfacePtr<ICommand> newPage(CmdUtils::CreateCommand(changes::kNewPageCmdBoss));
    newPage->SetItemList(UIDList(doc));
    return CmdUtils::ProcessCommand(newPage.get());
  };

  qztest::TestUI().throwOnCall = "NotifyRefreshRemarksPanel";
  EXPECT_EQ(addPage(), kSuccess);
  EXPECT_EQ(UICalls(reported), 0u) << "reported from the queue, not inside the notification";
  qztest::TestUI().throwOnCall.clear();
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(UICalls("NotifyRefreshRemarksPanel"), 1u) << "not tried again";
  EXPECT_EQ(gRan, std::vector<ClassID>{kQZMAddRemarksAdornmentCmdBoss}) << "scheduled once";
  EXPECT_EQ(UICalls(reported), 1u);
  EXPECT_EQ(InstantiateInterface<IPageList>(doc)->GetPageCount(), 2);

  EXPECT_EQ(addPage(), kSuccess);
  CmdUtils::ProcessScheduledCmds();
  EXPECT_EQ(UICalls("NotifyRefreshRemarksPanel"), 2u);
  EXPECT_EQ(gRan.size(), 2u);
  EXPECT_EQ(UICalls(reported), 1u);
}

}  // namespace

namespace {

// The same for a change of the link model: a managed Word link brought up to
// date registers its unlabelled twin with the layout's job, which only the
// server knows; when the server fails, the fault is reported once and the
// server is not asked again.
TEST_F(DocObserverTest, AServerFaultWhileHandlingLinkChangesIsReportedOnce) {
  StoredJob layout;
  layout.id = "7100";
  layout.name = "Job 7100";
  layout.statusID = layout.statusName = "OPEN";
  server_->Jobs().Put(layout);
  server_->Jobs().AddRevision(layout.id, "7100.indd", "indd", kServerFileTimeMs);
  const UIDRef doc = Watched("7100");
  IDataBase* db = doc.GetDataBase();
  const fs::path file = documents_.path() / "words" / "Text.docx";
  qztest::WriteFile(file, "v1");
  UID managed, loose;
  HostLayout::PlaceFile(FirstPage(doc), PMRect(0, 0, 50, 50), URI::FromFile(IDFile(file.string())), &managed);
  HostLayout::PlaceFile(FirstPage(doc), PMRect(60, 0, 110, 50), URI::FromFile(IDFile(file.string())), &loose);
  InstantiateInterface<IScriptLabel>(UIDRef(db, managed))->SetTag("com.corvash.quzara.jobid", "502");
  Settle();
  server_->SetFault("/home/rest/job/details.xml", qzserver::Fault{500, "<html>down</html>", "text/html"});
  server_->ClearRequests();

  // The file changes on disk; the host notices when it looks.
  InterfacePtr<ILink> hostLink = InstantiateInterface<ILink>(UIDRef(db, managed));
  IDTime later = hostLink->GetResourceModTime();
  later.SetRawTime(later.GetRawTime() + 600000000ULL);
  ASSERT_TRUE(AFile::SetAttribute(IDFile(file.string()), AFile::kModificationTime, later));
  InterfacePtr<ILinkFacade> facade(UtilsBoss::Query<ILinkFacade>());
  facade->QueryLinkState(UIDRef(db, managed), kTrue);
  hostLink->SetResourceModTime(IDTime(hostLink->GetResourceModTime().GetRawTime() + 1));
  Settle();
  server_->ClearFaults();

  size_t asked = 0;
  for (const auto& request : server_->Requests()) asked += request.path == "/home/rest/job/details.xml";
  EXPECT_EQ(asked, 1u) << "not tried again";
  // Reported once, in plain words with the status: the server's page is not shown.
  const auto& calls = qztest::TestUI().calls;
  EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                          [](const std::string& call) {
                            return call.rfind("HandleException ", 0) == 0 &&
                                   call.find("0x1a4f00kHTTPServerErrorKey500") != std::string::npos &&
                                   call.find("<html>") == std::string::npos;
                          }),
            1);
  EXPECT_EQ(facade->QueryLinkState(UIDRef(db, managed), kTrue), ILink::kNormal) << "updated before the fault";
  EXPECT_EQ(JobLabel(UIDRef(db, loose)), "") << "not registered";
}

}  // namespace

namespace {

// Whether a job's missing working file is fetched when its link changes:
// a text job's always, another's only when the user wants placed files
// downloaded, and neither when the user may not see the job's status.
TEST_F(DocObserverTest, AMissingWorkingFileIsFetchedWhenThePreferenceAndAccessAllow) {
  InterfacePtr<IQZQuzaraPreference> prefs(qztest::WorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE));
  ASSERT_TRUE(prefs);
  std::string denied = kSessionInfo;
  const std::string access = "<canAccessReadOnly>true</canAccessReadOnly>";
  denied.replace(denied.find(access), access.size(), "<canAccessReadOnly>false</canAccessReadOnly>");
  const struct {
    const char* what;
    const char* jobID;
    int32 preference;
    bool accessible;
    bool fetched;
  } rows[] = {
      {"a layout, placed files kept on the server", "502", 0, true, false},
      {"a layout, placed files downloaded", "502", 1, true, true},
      {"a story, placed files kept on the server", "601", 0, true, true},
      {"a story whose status the user may not see", "601", 1, false, false},
      {"a layout whose status the user may not see", "502", 1, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    prefs->SetDownloadPlacedAssetPreference(row.preference);
    prefs_->SetSessionInfo(PMString(row.accessible ? kSessionInfo : denied.c_str()));
    const fs::path working = WorkFile(row.jobID);
    ASSERT_FALSE(working.empty());
    fs::create_directories(working.parent_path());
    fs::remove(working);
    const UIDRef doc = Watched();
    IDataBase* db = doc.GetDataBase();
    UID link;
    HostLayout::PlaceFile(FirstPage(doc), PMRect(0, 0, 50, 50), URI::FromFile(IDFile(working.string())), &link);
    InstantiateInterface<IScriptLabel>(UIDRef(db, link))->SetTag("com.corvash.quzara.jobid", row.jobID);
    Settle();
    const size_t before = Logged("DownloadWorkFile");

    InstantiateInterface<ILink>(UIDRef(db, link))->SetResourceModTime(IDTime(1));
    Settle();

    EXPECT_EQ(Logged("DownloadWorkFile"), before + (row.fetched ? 1 : 0));
    if (row.fetched)
      EXPECT_TRUE(HostMainLoop::RunUntil([&] { return fs::exists(working); }, 20000)) << "fetched in the background";
    else
      EXPECT_FALSE(fs::exists(working));
    observer_->AutoDetach();
    documents_list_->CloseDoc(doc);
    fs::remove(working);
  }
}

}  // namespace
