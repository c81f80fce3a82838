// A verified job document as the host saves and closes it: the working
// file's cache copy kept in step, the check-in offered on close where it
// should be, and what the document held released. Real files in the work
// tree, the host's own open, save and close.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "BroadcastRecorder.h"
#include "CmdUtils.h"
#include "FileUtils.h"
#include "HostAlerts.h"
#include "HostResponders.h"
#include "IBoolData.h"
#include "IDialogMgr.h"
#include "IDocumentCommands.h"
#include "IHostApplication.h"
#include "IQuzaraFilterData.h"
#include "QZMID.h"
#include "HostDocumentChanges.h"
#include "IDatabaseObserver.h"
#include "QZMObserverIDs.h"
#include "StoryJobSupport.h"

namespace {

using namespace storytest;

constexpr PMIID kClearFilterPanelMsg{kQZMClearFilterPanelMsg};
constexpr int32 kClearFilterMsg = kQZMClearFilterMsg;

// The direct changes of the workspace subject: the protocol and the text.
class WorkspaceChanges : public CObserver {
 public:
  WorkspaceChanges() : subject_(qztest::WorkspaceData<ISubject>(IID_ISUBJECT)) {
    for (PMIID protocol : {kClearFilterPanelMsg, kQZUISaveOnCloseDocumentMsg}) subject_->AttachObserver(this, protocol);
  }
  ~WorkspaceChanges() override {
    for (PMIID protocol : {kClearFilterPanelMsg, kQZUISaveOnCloseDocumentMsg}) subject_->DetachObserver(this, protocol);
  }
  void Update(ClassID, ISubject*, PMIID protocol, void* changedBy) override {
    const PMString* text = static_cast<const PMString*>(changedBy);
    seen.push_back(std::to_string(protocol.Get()) + ":" + (text ? text->GetUTF8String() : std::string("-")));
  }
  std::vector<std::string> seen;

 private:
  InterfacePtr<ISubject> subject_;
};

class DocumentSignalsTest : public StoryJobTest {
 protected:
  DocumentSignalsTest() { noDocResponder_.Lift(); }

  void SetUp() override {
    StoryJobTest::SetUp();
    // The user holds the layout 501: it can be checked in.
    SeedJobList({"501", "502"}, {"601"}, "501");
    WriteFiles();
    HostAlerts::Reset();
    HostStrings::AddTranslation("0x1a4f00kDocumentMenuPrefixKey", "Document: ");
    qztest::TestUI().calls.clear();
  }
  void TearDown() override {
    HostAlerts::Reset();
    StoryJobTest::TearDown();
  }

  // The layout opened as the user would: verified, backed up, filtered.
  UIDRef Open(const std::string& id) {
    InterfacePtr<IDocumentCommands> commands(UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS));
    UIDRef doc = kInvalidUIDRef;
    EXPECT_EQ(commands->Open(&doc, IDFile(PMString(LayoutFile(id).c_str())), K2::kFullUI,
                             IDocumentCommands::kOpenDefault, IDocumentCommands::kDontLock, kTrue, 0),
              kSuccess);
    CmdUtils::ProcessScheduledCmds();
    qztest::TestUI().calls.clear();
    qztest::TestUI().undoCleared.clear();
    return doc;
  }

  fs::path CacheOf(const std::string& id) {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    return fs::path(U8(docs->GetCacheFile(IDFile(PMString(LayoutFile(id).c_str())))));
  }

  std::vector<std::string> DocumentFilters() {
    std::vector<std::string> ids;
    InterfacePtr<IQuzaraFilterData> filters(qztest::WorkspaceData<IQuzaraFilterData>(IID_IQZSAVEDFILTERS));
    for (const CQZFilterEntry& entry : filters->GetFilterList())
      if (entry.fLocal) ids.push_back(U8(entry.fUniqueIdentifier));
    return ids;
  }

  // The responder's INFO lines of the method so far.
  size_t ResponderLogged(const std::string& method) {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    const std::string tail = "23CQZMHostDocumentAdapter - " + method;
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0;
    });
  }

  size_t RedrawsLogged() {
    const auto lines = qztest::ReadLogLines(qztest::LogsFolder(documents_.path(), "InDesign") / "QuzaraModel.log");
    return std::count_if(lines.begin(), lines.end(),
                         [](const std::string& line) { return line.find(" - InvalidateOpenDocs") != std::string::npos; });
  }

  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER);
};

// A working file deleted while its document was open is put back from the
// cache copy before the host saves; after the save the cache copy is the
// saved file and the document's undo stack is cleared.
TEST_F(DocumentSignalsTest, SavingKeepsTheWorkingFileAndItsCacheCopyInStep) {
  const UIDRef doc = Open("501");
  ASSERT_TRUE(doc.GetDataBase());
  const fs::path work = LayoutFile("501");
  const fs::path cache = CacheOf("501");
  ASSERT_TRUE(fs::exists(cache)) << "the open keeps a cache copy";
  const std::string opened = qztest::ReadFile(cache);
  fs::remove(work);
  // Only the responder's step can bring the file back before the save.
  HostResponders::SendDocumentSignal(HostSignals::kBeforeSaveDocSignal, doc, IDFile(work.string()), K2::kFullUI);
  ASSERT_TRUE(fs::exists(work));
  EXPECT_EQ(qztest::ReadFile(work), opened);

  InstantiateInterface<IScriptLabel>(doc)->SetTag("edited", "yes");
  fs::remove(work);
  ASSERT_EQ(files_->Save(doc, K2::kFullUI), kSuccess);

  const std::string saved = qztest::ReadFile(work);
  EXPECT_NE(saved.find("edited"), std::string::npos);
  EXPECT_EQ(qztest::ReadFile(cache), saved) << "the cache copy follows the save";
  const auto& cleared = qztest::TestUI().undoCleared;
  EXPECT_NE(std::find(cleared.begin(), cleared.end(), doc), cleared.end());
}

// A document outside the work tree has no cache copy: its save writes no
// cache file and nothing stops the save.
TEST_F(DocumentSignalsTest, AnUnmanagedDocumentSavesWithoutACacheCopy) {
  const fs::path file = documents_.path() / "plain" / "Plain.indd";
  fs::create_directories(file.parent_path());
  const UIDRef doc = documents_list_->NewDoc("Plain.indd");
  ASSERT_EQ(files_->SaveAs(doc, IDFile(file.string()), K2::kFullUI), kSuccess);
  EXPECT_TRUE(fs::exists(file));
  EXPECT_TRUE(qztest::TestUI().undoCleared.empty());
  EXPECT_FALSE(fs::exists(documents_.path() / "Quzara" / "cache"));
}

// Whether the close goes on to offer the check-in depends on its UI flags
// and on the document being a read-only copy or reverted; whatever it
// does, the filter entry, the cache copy and its emptied folder go.
TEST_F(DocumentSignalsTest, CloseConsidersTheCheckInWhereItShouldAndAlwaysReleasesTheDocument) {
  const struct {
    const char* what;
    int32 uiFlags;
    bool readOnly;
    bool reverted;
    bool considered;
  } rows[] = {
      {"a close the user made", K2::kFullUI, false, false, true},
      {"a close without user interface", K2::kSuppressUI, false, false, false},
      {"a read-only copy", K2::kFullUI, true, false, false},
      {"a document being reverted", K2::kFullUI, false, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const UIDRef doc = Open("501");
    ASSERT_TRUE(doc.GetDataBase());
    ASSERT_TRUE(fs::exists(CacheOf("501")));
    ASSERT_EQ(DocumentFilters(), std::vector<std::string>{"501"});
    if (row.readOnly) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.readOnly", "true");
    if (row.reverted) InstantiateInterface<IBoolData>(doc, IID_IQZMDOCUMENTREVERTED)->Set(kTrue);
    WorkspaceChanges changes;
    qztest::BroadcastRecorder broadcasts;
    const size_t consideredBefore = ResponderLogged("SaveOnClose");
    // Held past the close, to see the observer let go of the document.
    InterfacePtr<IObserver> observer = InstantiateInterface<IObserver>(doc, IID_IQZMDOCOBSERVER);
    InterfacePtr<ISubject> subject(HostDocumentChanges::QuerySubject(doc));
    ASSERT_TRUE(observer && subject);
    ASSERT_TRUE(subject->IsLazilyAttached(observer.get(), HostDocumentChanges::kLinkModelProtocol));
    InterfacePtr<IDatabaseObserver> dbObserver = InstantiateInterface<IDatabaseObserver>(doc, IID_IQZMDATABASEOBSERVER);
    InterfacePtr<IDatabaseObserverList> dbObservers = InstantiateInterface<IDatabaseObserverList>(doc);
    ASSERT_TRUE(dbObserver && dbObservers && dbObservers->IsObserving(dbObserver.get()));

    ASSERT_EQ(files_->Close(doc, row.uiFlags, kFalse, 0), kSuccess);
    EXPECT_FALSE(subject->IsAttached(observer.get(), HostDocumentChanges::kDocumentCommandProtocol));
    EXPECT_FALSE(subject->IsLazilyAttached(observer.get(), HostDocumentChanges::kLinkModelProtocol));
    EXPECT_FALSE(dbObservers->IsObserving(dbObserver.get()));
    qztest::BroadcastRecorder::Drain();

    EXPECT_EQ(ResponderLogged("SaveOnClose") > consideredBefore, row.considered);
    EXPECT_EQ(changes.seen, std::vector<std::string>{std::to_string(kClearFilterPanelMsg.Get()) + ":501"});
    const auto delivered = broadcasts.Delivered();
    EXPECT_TRUE(std::any_of(delivered.begin(), delivered.end(), [](const auto& d) {
      return d.messageID == kClearFilterMsg && d.workspaceText == "501";
    }));
    EXPECT_TRUE(DocumentFilters().empty());
    EXPECT_FALSE(fs::exists(CacheOf("501")));
    EXPECT_FALSE(fs::exists(CacheOf("501").parent_path())) << "the emptied folder goes with the copy";
  }
}

// A cache folder that still holds another file stays when the copy goes.
TEST_F(DocumentSignalsTest, ACacheFolderThatStillHoldsFilesStays) {
  const UIDRef doc = Open("501");
  const fs::path other = CacheOf("501").parent_path() / "notes.txt";
  qztest::WriteFile(other.string(), "keep");
  ASSERT_EQ(files_->Close(doc, K2::kSuppressUI, kFalse, 0), kSuccess);
  EXPECT_FALSE(fs::exists(CacheOf("501")));
  EXPECT_TRUE(fs::exists(other));
}

// Added or replaced links are taken up, with the open documents redrawn,
// unless the UI has the document utilities ignore link changes or the
// document is a read-only copy; the same holds for removed links.
TEST_F(DocumentSignalsTest, LinkSignalsAreLeftAloneWhileIgnoredAndOnReadOnlyCopies) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  const struct {
    const char* what;
    bool ignoring;
    bool readOnly;
    bool taken;
  } rows[] = {
      {"a managed layout", false, false, true},
      {"while the UI writes a document out", true, false, false},
      {"a read-only copy", false, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const UIDRef doc = documents_list_->NewDoc("Links.indd");
    InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.jobid", "501");
    if (row.readOnly) InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.readOnly", "true");
    IDataBase* db = doc.GetDataBase();
    UIDList items(db);
    items.Append(db->NewUID(kPageItemBoss));
    items.Append(db->NewUID(kPageItemBoss));
    docs->SetIgnoreLinkChanges(row.ignoring ? kTrue : kFalse);
    const size_t redrawsBefore = RedrawsLogged();
    const size_t addedBefore = ResponderLogged("HandleAddOrReplaceLink");
    const size_t removedBefore = ResponderLogged("ProcessRemoveJobLink");

    HostResponders::SendLinkSignal(HostSignals::kAfterAddLinkSignal, items);
    HostResponders::SendLinkSignal(HostSignals::kRemoveLinksSignal, items);
    docs->SetIgnoreLinkChanges(kFalse);
    qztest::BroadcastRecorder::Drain();

    EXPECT_EQ(ResponderLogged("HandleAddOrReplaceLink") - addedBefore, row.taken ? 1u : 0u);
    EXPECT_EQ(ResponderLogged("ProcessRemoveJobLink") - removedBefore, row.taken ? 1u : 0u);
    // The broadcast has the open documents redrawn from the queue.
    EXPECT_EQ(RedrawsLogged() > redrawsBefore, row.taken);
    documents_list_->CloseDoc(doc);
  }
}

// Items placed at once (a multi-file place) each become their job's
// placement in the managed layout, not only the first of them: the files of
// two jobs in either order, and three placements of one job's file.
TEST_F(DocumentSignalsTest, EveryItemPlacedAtOnceBecomesItsJobsPlacement) {
  const struct {
    const char* what;
    std::vector<std::string> jobs;  // the job of each item's file, in place order
  } rows[] = {
      {"one job's file three times", {"502", "502", "502"}},
      {"a layout's file, then a story's", {"502", "601"}},
      {"a story's file, then a layout's", {"601", "502"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const UIDRef doc = documents_list_->NewDoc("Placed.indd");
    InstantiateInterface<IScriptLabel>(doc)->SetTag("com.corvash.quzara.jobid", "501");
    InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
    const UIDRef page(doc.GetDataBase(), pages->GetNthPageUID(0));
    UIDList items(doc.GetDataBase());
    std::vector<UIDRef> links;
    for (size_t i = 0; i < row.jobs.size(); ++i) {
      const std::string file = row.jobs[i] == "601" ? U8(story_->GetLocalFile()) : LayoutFile(row.jobs[i]);
      const URI placedFile = URI::FromFile(IDFile(file));
      const PMReal top = static_cast<PMReal>(60 * i);
      UID link = kInvalidUID;
      items.Append(HostLayout::PlaceFile(page, PMRect(0, top, 50, top + 50), placedFile, &link));
      links.push_back(UIDRef(doc.GetDataBase(), link));
    }

    // The host told of each placement as it was made; the one signal for
    // all of them is what is under test here.
    for (const UIDRef& link : links) InstantiateInterface<IScriptLabel>(link)->SetTag("com.corvash.quzara.jobid", "");
    // Each is registered while the signal is handled: the refresh of the
    // open documents the signal queues comes later and is not what labels
    // them.
    HostResponders::SendLinkSignal(HostSignals::kAfterAddLinkSignal, items);
    for (size_t i = 0; i < links.size(); ++i)
      EXPECT_EQ(U8(InstantiateInterface<IScriptLabel>(links[i])->GetTag("com.corvash.quzara.jobid")), row.jobs[i])
          << "item " << i;
    qztest::BroadcastRecorder::Drain();
    documents_list_->CloseDoc(doc);
  }
}

}  // namespace

namespace {

// Closing the working file of a job the user holds offers to check it in:
// through the UI's check-in offer, or, while a modal dialog is on screen,
// by putting the job on the UI's save-on-exit list. A job the user does not
// hold is closed without an offer.
TEST_F(DocumentSignalsTest, ClosingAHeldJobsFileOffersItsCheckIn) {
  const struct {
    const char* what;
    const char* job;
    bool modal;
    bool offered;
    bool listed;
  } rows[] = {
      {"the user's job", "501", false, true, false},
      {"the user's job while a modal dialog is open", "501", true, false, true},
      {"a job the user does not hold", "502", false, false, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const UIDRef doc = Open(row.job);
    ASSERT_TRUE(doc.GetDataBase());
    InterfacePtr<IDialogMgr> dialogs(QueryHostApplication<IDialogMgr>());
    ASSERT_TRUE(dialogs);
    if (row.modal) dialogs->BeginModalDialog();
    qztest::TestUI().calls.clear();
    WorkspaceChanges changes;

    ASSERT_EQ(files_->Close(doc, K2::kFullUI, kFalse, 0), kSuccess);
    if (row.modal) dialogs->EndModalDialog();

    const auto& calls = qztest::TestUI().calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), std::string("SaveOnClose ") + row.job), row.offered ? 1 : 0);
    const std::string listed = std::to_string(kQZUISaveOnCloseDocumentMsg.Get()) + ":" + row.job;
    EXPECT_EQ(std::count(changes.seen.begin(), changes.seen.end(), listed), row.listed ? 1 : 0);
  }
}

}  // namespace
