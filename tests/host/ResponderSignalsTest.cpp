// The signals the host sends its responders as documents open, save and
// close and as links come and go, and the command sequences whose abort
// undoes what was changed inside.
#include <gtest/gtest.h>

#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostResponders.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "ILink.h"
#include "IResponder.h"
#include "IPageList.h"
#include "IScriptLabel.h"
#include "HostLayout.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

using namespace HostSignals;

// Small responder bosses are registered with the host, and each delivery they get is written to
// one shared record. The tests drive documents and links through the host's own commands, then
// compare that record with the signals expected, clearing it between steps so that each check sees
// one operation. The same shared state can tell the first responder to throw or to leave an error
// code, which shows how the host treats a faulty responder. The command sequence tests at the end
// use no responders: they change script labels inside nested sequences and look at what an abort
// restores.
constexpr ClassID kFirstResponderBoss{0x7F0300};
constexpr ClassID kSecondResponderBoss{0x7F0301};
constexpr ImplementationID kAllSignalsProviderImpl{0x7F0310};
constexpr ImplementationID kOpenOnlyProviderImpl{0x7F0311};
constexpr ImplementationID kRecordingResponderImpl{0x7F0312};
constexpr ClassID kNewItemResponderBoss{0x7F0302};
constexpr ImplementationID kNewItemProviderImpl{0x7F0313};

// A copy of what one delivery carried, so it can still be examined after the document or link is
// gone. The source is a bare pointer, kept for comparing addresses only.
struct Heard {
  std::string responder;
  ServiceID signal;
  UIDRef doc;
  std::string file;
  int32 uiFlags;
  bool skipped;
  IPMUnknown* source;
  UIDList list;
  // The job label of the first listed object, read while the signal runs.
  std::string firstLabel;
};

// Both triggers act when they equal the signal being delivered, and 0 stands for no signal.
struct Script {
  std::vector<Heard> heard;
  ServiceID throwOn = 0;         // the first responder throws on this signal
  ServiceID failOn = 0;          // the first responder leaves this error code on it
  ErrorCode failWith = kFailure;
};
// The host creates the responders from the boss table, so they have no link to the fixture. This
// one static object is where the two meet, and it outlives each test.
Script& TheScript() {
  static Script script;
  return script;
}

// The new-page-item signal is left out on purpose of this list: it goes to the third responder
// alone, so one delivery of it makes one record.
constexpr ServiceID kAll[] = {kBeforeOpenDocSignal,  kDuringOpenDocSignal,   kAfterOpenDocSignal,
                              kBeforeSaveDocSignal,  kAfterSaveDocSignal,    kBeforeCloseDocSignal,
                              kAfterCloseDocSignal,  kBeforeRemoveLinksSignal, kAfterAddLinkSignal,
                              kAfterReplaceLinkSignal, kRemoveLinksSignal};

class AllSignalsProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("all"); }
  ServiceID GetServiceID() const override { return kAll[0]; }
  bool16 HasMultipleIDs() const override { return kTrue; }
  // Appends to the vector and leaves alone what it already holds.
  void GetServiceIDs(K2Vector<ServiceID>& ids) const override { ids.insert(ids.end(), std::begin(kAll), std::end(kAll)); }
};
CREATE_PMINTERFACE(AllSignalsProvider, kAllSignalsProviderImpl)

// The second responder wants the after-open signal only (the base class's
// one ID).
class OpenOnlyProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("open"); }
  ServiceID GetServiceID() const override { return kAfterOpenDocSignal; }
};
CREATE_PMINTERFACE(OpenOnlyProvider, kOpenOnlyProviderImpl)

// A third responder wants only the new-page-item signal.
class NewItemProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("new items"); }
  ServiceID GetServiceID() const override { return kNewPageItemSignal; }
};
CREATE_PMINTERFACE(NewItemProvider, kNewItemProviderImpl)

class RecordingResponder : public CPMUnknown<CResponder> {
 public:
  using CPMUnknown::CPMUnknown;
  // The delivery is recorded before any scripted fault, so a signal on which the responder throws
  // still shows up in the record.
  void Respond(ISignalMgr* mgr) override {
    // Every boss other than the first is recorded as "second", the new-item responder included.
    // Tests on new items must therefore select by signal and not by name.
    const bool first = GetBossClass(this) == kFirstResponderBoss;
    // These values remain when the signal carries no document data: an invalid reference, an empty
    // file name and flags of -1.
    Heard h{first ? "first" : "second", mgr->GetServiceID(), kInvalidUIDRef, "", -1, false, nullptr, UIDList(), ""};
    if (InterfacePtr<IDocumentSignalData> doc{mgr, IID_IDOCUMENTSIGNALDATA}) {
      h.doc = doc->GetDocument();
      h.file = doc->GetFile().GetFileName().GetUTF8String();
      h.uiFlags = doc->GetUIFlags();
      h.skipped = doc->IsSkipped() != kFalse;
      h.source = doc->GetSourceObject();
    }
    // Link, removed-link and new-item signals carry their objects through different interfaces,
    // and whichever one the manager offers fills the same list.
    if (InterfacePtr<ILinkSignalData> links{mgr, IID_ILINKSIGNALDATA}) h.list = links->GetItems();
    if (InterfacePtr<IRemovedLinksData> links{mgr, IID_IREMOVEDLINKSDATA}) h.list = links->GetLinks();
    if (InterfacePtr<INewPageItemSignalData> item{mgr, IID_INEWPAGEITEMSIGNALDATA}) h.list = UIDList(item->GetPageItem());
    // The label has to be read now, since a removed link is no longer a valid UID once its signals
    // have been sent.
    if (h.list.Length() > 0)
      if (InterfacePtr<IScriptLabel> label = InstantiateInterface<IScriptLabel>(h.list.GetRef(0)))
        h.firstLabel = label->GetTag("job").GetUTF8String();
    TheScript().heard.push_back(h);
    // Faults are left to the first responder, so the second can show whether the host carries on
    // after one.
    if (!first) return;
    if (TheScript().throwOn == h.signal) throw std::runtime_error("responder fault");
    if (TheScript().failOn == h.signal) ErrorUtils::PMSetGlobalErrorCode(TheScript().failWith);
  }
};
CREATE_PMINTERFACE(RecordingResponder, kRecordingResponderImpl)

class ResponderSignalsTest : public qztest::SessionTest {
 protected:
  void SetUp() override {
    // The static record survives from test to test, so leftovers and old triggers are wiped here.
    TheScript() = Script();
    // The order of the bosses in this table matters: the first responder is expected to hear a
    // shared signal before the second.
    ComponentRegistry::RegisterBossTable(
        "TestResponders",
        {{kFirstResponderBoss,
          "kFirstResponderBoss",
          {{IID_IK2SERVICEPROVIDER, kAllSignalsProviderImpl}, {IID_IRESPONDER, kRecordingResponderImpl}}},
         {kSecondResponderBoss,
          "kSecondResponderBoss",
          {{IID_IK2SERVICEPROVIDER, kOpenOnlyProviderImpl}, {IID_IRESPONDER, kRecordingResponderImpl}}},
         {kNewItemResponderBoss,
          "kNewItemResponderBoss",
          {{IID_IK2SERVICEPROVIDER, kNewItemProviderImpl}, {IID_IRESPONDER, kRecordingResponderImpl}}}});
    ASSERT_TRUE(commands_ && files_ && list_);
  }
  // For the test that unregisters the owner itself, this is a second call with the same name.
  void TearDown() override { ComponentRegistry::UnregisterOwner("TestResponders"); }

  // A layout file on disk holding one frame, its job label "J1".
  IDFile MakeLayoutFile(const char* name) {
    const UIDRef doc = list_->NewDoc(name);
    IDataBase* db = doc.GetDataBase();
    const UID frame = db->NewUID(kPageItemBoss);
    InstantiateInterface<IScriptLabel>(UIDRef(db, frame))->SetTag("job", "J1");
    const IDFile file(PMString((documents_.str() + "/" + name).c_str()));
    EXPECT_EQ(files_->SaveAs(doc, file, 0), kSuccess);
    list_->CloseDoc(doc);
    // Whatever was heard while the file was made is dropped, so a test starts from an empty
    // record. The triggers are not reset, so tests set them after calling this helper.
    TheScript().heard.clear();
    return file;
  }

  ErrorCode Open(const IDFile& file, UIDRef* doc, int32 uiFlags = K2::kFullUI) {
    return commands_->Open(doc, file, uiFlags, IDocumentCommands::kOpenDefault, IDocumentCommands::kDontLock, kTrue, 0);
  }

  // The signals the first responder heard, in order.
  std::vector<ServiceID> FirstHeard() const {
    // Leaving out the other responders gives the bare order of signals, with no doubled entry for
    // after-open.
    std::vector<ServiceID> ids;
    for (const Heard& h : TheScript().heard)
      if (h.responder == "first") ids.push_back(h.signal);
    return ids;
  }
  bool IsOpen(const UIDRef& doc) const {
    for (int32 i = 0; i < list_->GetDocCount(); ++i)
      if (list_->GetNthDoc(i) == doc) return true;
    return false;
  }

  InterfacePtr<IDocumentCommands> commands_ = UtilsBoss::Query<IDocumentCommands>();
  InterfacePtr<IDocFileHandler> files_ = UtilsBoss::Query<IDocFileHandler>();
  InterfacePtr<IDocumentList> list_ = QueryDocumentList();
};

TEST_F(ResponderSignalsTest, OpenSaveAndCloseSendTheirSignalsInOrderWithTheDocumentAndFile) {
  const IDFile file = MakeLayoutFile("Cover.indd");
  UIDRef doc;
  // Minimal UI differs from the helper's default of full UI, so the flags checked below must have
  // come from this call.
  ASSERT_EQ(Open(file, &doc, K2::kMinimalUI), kSuccess);
  ASSERT_EQ(FirstHeard(), (std::vector<ServiceID>{kBeforeOpenDocSignal, kDuringOpenDocSignal, kAfterOpenDocSignal}));
  // This refers to the live record and not to a copy, so the indexes hold only until the next
  // clear. Entries 0 to 2 are the first responder's before, during and after, and entry 3 is the
  // second's after-open.
  const auto& heard = TheScript().heard;
  EXPECT_EQ(heard[0].doc, kInvalidUIDRef) << "before open the document is not read yet";
  EXPECT_EQ(heard[2].doc, doc);
  for (const Heard& h : heard) {
    EXPECT_EQ(h.file, "Cover.indd");
    EXPECT_EQ(h.uiFlags, K2::kMinimalUI);
    EXPECT_FALSE(h.skipped);
    EXPECT_EQ(h.source, nullptr) << "the host's own commands name no source";
  }
  ASSERT_EQ(heard.size(), 4u) << "the second responder wants the after-open signal only";
  EXPECT_EQ(heard[3].responder, "second");
  EXPECT_EQ(heard[3].signal, kAfterOpenDocSignal) << "responders run in the order their bosses are declared";

  TheScript().heard.clear();
  // The document is still open from the first call, and doc goes on being used for the saves
  // below.
  Open(file, &doc);
  EXPECT_TRUE(TheScript().heard.empty()) << "a document already open is not opened again";

  EXPECT_EQ(files_->Save(doc, K2::kSuppressUI), kSuccess);
  EXPECT_TRUE(FirstHeard().empty()) << "nothing to save, nothing written, no signal";
  // Setting a label marks the document modified, which gives the next save something to write.
  InstantiateInterface<IScriptLabel>(doc)->SetTag("k", "v");
  EXPECT_EQ(files_->Save(doc, K2::kSuppressUI), kSuccess);
  EXPECT_EQ(FirstHeard(), (std::vector<ServiceID>{kBeforeSaveDocSignal, kAfterSaveDocSignal}));

  TheScript().heard.clear();
  const IDFile other(PMString((documents_.str() + "/Other.indd").c_str()));
  EXPECT_EQ(files_->SaveAs(doc, other, 0), kSuccess);
  EXPECT_EQ(FirstHeard(), (std::vector<ServiceID>{kBeforeSaveDocSignal, kAfterSaveDocSignal}));
  EXPECT_EQ(TheScript().heard[0].file, "Other.indd") << "a save-as names the file written";

  TheScript().heard.clear();
  EXPECT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 0), kSuccess);
  ASSERT_EQ(FirstHeard(), (std::vector<ServiceID>{kBeforeCloseDocSignal, kAfterCloseDocSignal}));
  EXPECT_EQ(TheScript().heard[0].doc, doc) << "before close the document is still there";
  // After the close there is no document to refer to, but the file name is still delivered, and it
  // is the one from the save-as.
  EXPECT_EQ(TheScript().heard[1].doc, kInvalidUIDRef);
  EXPECT_EQ(TheScript().heard[1].file, "Other.indd");
  EXPECT_FALSE(IsOpen(doc));
}

TEST_F(ResponderSignalsTest, LinksAddedReplacedAndRemovedAreSignalled) {
  const UIDRef doc = list_->NewDoc("Layout.indd");
  IDataBase* db = doc.GetDataBase();
  const UID frame = db->NewUID(kPageItemBoss);
  InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(doc);
  for (const char* name : {"a.jpg", "b.jpg"}) qztest::WriteFile(documents_ / name, "image");
  // The add signal lists the frame the link feeds, while the removal signals further down list the
  // link itself. A responder cannot treat the two lists alike.
  const UID link = links->CreateLink(kPlacedFileLinkBoss, URI("file://" + (documents_ / "a.jpg").string()), frame);
  ASSERT_EQ(FirstHeard(), (std::vector<ServiceID>{kAfterAddLinkSignal}));
  EXPECT_EQ(TheScript().heard[0].list.Length(), 1);
  EXPECT_EQ(TheScript().heard[0].list.GetRef(0), UIDRef(db, frame)) << "the item the link feeds";

  TheScript().heard.clear();
  InterfacePtr<ILinkFacade> facade = UtilsBoss::Query<ILinkFacade>();
  EXPECT_EQ(facade->RelinkLink(UIDRef(db, link), URI("file://" + (documents_ / "b.jpg").string()), 0), kSuccess);
  EXPECT_EQ(FirstHeard(), (std::vector<ServiceID>{kAfterReplaceLinkSignal}));
  TheScript().heard.clear();
  // An empty URI gives the relink no target, so it fails and must stay silent.
  EXPECT_EQ(facade->RelinkLink(UIDRef(db, link), URI(), 0), kFailure);
  EXPECT_TRUE(FirstHeard().empty()) << "a relink that did not happen is no replacement";

  // The label is set on the link so that the responder can prove the link was still readable
  // during both removal signals.
  InstantiateInterface<IScriptLabel>(UIDRef(db, link))->SetTag("job", "J7");
  EXPECT_EQ(links->DeleteLink(link), kSuccess);
  ASSERT_EQ(FirstHeard(), (std::vector<ServiceID>{kBeforeRemoveLinksSignal, kRemoveLinksSignal}));
  for (const Heard& h : TheScript().heard) {
    EXPECT_EQ(h.list.GetRef(0), UIDRef(db, link)) << "the link itself";
    EXPECT_EQ(h.firstLabel, "J7") << "its labels are still readable";
  }
  EXPECT_FALSE(db->IsValidUID(link)) << "gone once the signals are sent";
}

TEST_F(ResponderSignalsTest, AResponderThatLeavesAnErrorFailsTheOpen) {
  const IDFile file = MakeLayoutFile("Refused.indd");
  TheScript().failOn = kAfterOpenDocSignal;
  // The code is set explicitly so that the value Open returns can be recognised as the responder's
  // own.
  TheScript().failWith = 2;
  // The reference starts out as something other than invalid, so the check below shows that a
  // failed open resets it.
  UIDRef doc = UIDRef(nullptr, UID(7));
  EXPECT_EQ(Open(file, &doc), 2);
  EXPECT_EQ(doc, kInvalidUIDRef);
  EXPECT_EQ(list_->GetDocCount(), 0) << "the refused document is closed again";
  EXPECT_EQ(ErrorUtils::PMGetGlobalErrorCode(), 2);
  EXPECT_EQ(FirstHeard(), (std::vector<ServiceID>{kBeforeOpenDocSignal, kDuringOpenDocSignal, kAfterOpenDocSignal}))
      << "no close signals for a document the user never had open";

  TheScript() = Script();
  // The script was reset, so no responder leaves an error this time. The 5 is already there when
  // the open starts and must not be taken for a refusal.
  ErrorUtils::PMSetGlobalErrorCode(5);
  EXPECT_EQ(Open(file, &doc), kSuccess) << "an error left before the open is not the responders' verdict";
}

TEST_F(ResponderSignalsTest, AResponderThatThrowsEndsNeitherTheSignalNorTheOperation) {
  const IDFile file = MakeLayoutFile("Throws.indd");
  // Only the first responder listens to before-open, while both listen to after-open. The two
  // rounds thus cover a fault early in the operation and a fault with another responder still
  // waiting.
  for (ServiceID signal : {kBeforeOpenDocSignal, kAfterOpenDocSignal}) {
    TheScript() = Script();
    TheScript().throwOn = signal;
    UIDRef doc;
    ASSERT_EQ(Open(file, &doc), kSuccess) << std::hex << signal;
    EXPECT_TRUE(IsOpen(doc));
    EXPECT_EQ(FirstHeard().size(), 3u) << "the later signals still come";
    // The last entry is the second responder's after-open, which in the second round follows
    // directly on the throw.
    EXPECT_EQ(TheScript().heard.back().responder, "second") << "the next responder still gets the signal";
    // Without this close the next round would find the document already open, and no signals would
    // be sent.
    EXPECT_EQ(files_->Close(doc, 0, kFalse, 0), kSuccess);
  }
}

TEST_F(ResponderSignalsTest, SignalsCarryTheSkipTestAndTheSourceAsSent) {
  const UIDRef doc = list_->NewDoc("Direct.indd");
  // Any boss would do as the source, since only its address is compared. The pointer holds it
  // until the comparison is done.
  InterfacePtr<IPMUnknown> source(CreateBoss(kTimerBoss));
  // The result is the number of responders reached: 2 for after-open, 1 for during-open, which
  // only the first one wants, and 0 for an ID that no provider lists.
  EXPECT_EQ(HostResponders::SendDocumentSignal(kAfterOpenDocSignal, doc, IDFile(std::string("/x/Direct.indd")), 0, kTrue,
                                               source.get()),
            2);
  ASSERT_EQ(TheScript().heard.size(), 2u);
  EXPECT_TRUE(TheScript().heard[0].skipped);
  EXPECT_EQ(TheScript().heard[0].source, source.get());
  EXPECT_EQ(HostResponders::SendDocumentSignal(kDuringOpenDocSignal, doc, IDFile(), 0), 1);
  EXPECT_EQ(HostResponders::SendDocumentSignal(0xBAD, doc, IDFile(), 0), 0) << "a service nobody serves";
}

TEST_F(ResponderSignalsTest, AFrameMadeOnAPageIsAnnouncedOnceAndFramesReadFromAFileAreNot) {
  auto newItems = [] {
    std::vector<UIDRef> items;
    for (const Heard& h : TheScript().heard)
      if (h.signal == kNewPageItemSignal) items.push_back(h.list.Length() == 1 ? h.list.GetRef(0) : kInvalidUIDRef);
    return items;
  };
  const IDFile file = MakeLayoutFile("Frames.indd");
  UIDRef doc;
  ASSERT_EQ(Open(file, &doc, K2::kMinimalUI), kSuccess);
  EXPECT_TRUE(newItems().empty()) << "a frame read from the file is not new";
  IDataBase* db = doc.GetDataBase();
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  ASSERT_TRUE(pages && pages->GetPageCount() > 0);
  const UIDRef page(db, pages->GetNthPageUID(0));

  const UID drawn = HostLayout::CreateFrame(page, PMRect(10, 10, 60, 60));
  // The comparison is with a list of one entry, so a second announcement of the same frame would
  // fail it.
  ASSERT_EQ(newItems(), (std::vector<UIDRef>{UIDRef(db, drawn)}));
  TheScript().heard.clear();
  UID link = kInvalidUID;
  const UID placed = HostLayout::PlaceFile(page, PMRect(100, 10, 160, 60), URI("file:///tmp/photo.jpg"), &link);
  EXPECT_EQ(newItems(), (std::vector<UIDRef>{UIDRef(db, placed)})) << "a placed file's frame is new too";
  EXPECT_EQ(files_->CloseDocument(doc, kFalse, K2::kSuppressUI, kFalse, 0), kSuccess);
}

TEST_F(ResponderSignalsTest, WithNoResponderRegisteredDocumentsOpenSaveAndCloseAsBefore) {
  const IDFile file = MakeLayoutFile("Plain.indd");
  // This comes after the file is made, and the empty record checked below covers the open, the
  // save and the close that follow.
  ComponentRegistry::UnregisterOwner("TestResponders");
  UIDRef doc;
  ASSERT_EQ(Open(file, &doc), kSuccess);
  InstantiateInterface<IScriptLabel>(doc)->SetTag("k", "v");
  EXPECT_EQ(files_->Save(doc, 0), kSuccess);
  EXPECT_EQ(files_->Close(doc, 0, kFalse, 0), kSuccess);
  // With no responders the count is 0, even for a signal that names no document.
  EXPECT_EQ(HostResponders::SendDocumentSignal(kAfterOpenDocSignal, kInvalidUIDRef, IDFile(), 0), 0);
  EXPECT_TRUE(TheScript().heard.empty());
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
  EXPECT_EQ(registry->GetServiceProviderCount(kAfterOpenDocSignal), 0);
  EXPECT_EQ(registry->QueryNthServiceProvider(kAfterOpenDocSignal, 0), nullptr);
}

TEST_F(ResponderSignalsTest, TheRegistryMakesEachProviderOnceForTheSession) {
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
  // After-open has two providers, the first at index 0 and the second at index 1, so index 2 asked
  // for below is one past the end and gives null.
  ASSERT_EQ(registry->GetServiceProviderCount(kAfterOpenDocSignal), 2);
  EXPECT_EQ(registry->GetServiceProviderCount(kBeforeOpenDocSignal), 1);
  InterfacePtr<IPMUnknown> a(registry->QueryNthServiceProvider(kAfterOpenDocSignal, 0));
  InterfacePtr<IPMUnknown> b(registry->QueryNthServiceProvider(kBeforeOpenDocSignal, 0));
  // The same pointer for two different signals shows that the provider is created once and shared,
  // so any state it holds is shared between its signals as well.
  EXPECT_EQ(a.get(), b.get()) << "one boss serves all its signals";
  EXPECT_EQ(GetBossClass(a.get()), kFirstResponderBoss);
  EXPECT_EQ(registry->QueryNthServiceProvider(kAfterOpenDocSignal, 2), nullptr);
}

// --- command sequences ---

class CommandSequenceTest : public qztest::SessionTest {
 protected:
  // The order of these two members matters: label_ is initialised from doc_ and must be declared
  // after it.
  UIDRef doc_ = QueryDocumentList()->NewDoc("Seq.indd");
  InterfacePtr<IScriptLabel> label_ = InstantiateInterface<IScriptLabel>(doc_);
  std::string Tag(const char* key) const { return label_->GetTag(key).GetUTF8String(); }
};

TEST_F(CommandSequenceTest, AbortPutsBackEveryLabelAndTheModifiedStateEndKeepsThem) {
  label_->SetTag("kept", "before");
  // Clearing the state gives the abort a known point to return to: one label, "before", and an
  // unmodified document.
  doc_.GetDataBase()->SetModified(kFalse);
  ICommandSequence* sequence = CmdUtils::BeginAbortableCmdSeq();
  label_->SetTag("kept", "inside");
  // The label goes from "before" to "inside" to "twice" and is then removed. The abort has to
  // return to the value from before the sequence, not to the last one replaced.
  label_->SetTag("kept", "twice");
  label_->SetTag("new", "inside");
  label_->RemoveTag("kept");
  EXPECT_TRUE(doc_.GetDataBase()->IsModified());
  CmdUtils::AbortCommandSequence(sequence);
  EXPECT_EQ(Tag("kept"), "before");
  EXPECT_EQ(Tag("new"), "");
  // Reading a missing label also gives an empty text, so the number of keys is what proves that
  // "new" was removed and not just emptied.
  EXPECT_EQ(label_->GetKeys().size(), 1u) << "a key set only inside is gone";
  EXPECT_FALSE(doc_.GetDataBase()->IsModified());
  EXPECT_EQ(CmdUtils::CountOpenCommandSequences(), 0);

  sequence = CmdUtils::BeginAbortableCmdSeq();
  label_->SetTag("kept", "ended");
  CmdUtils::EndCommandSequence(sequence);
  EXPECT_EQ(Tag("kept"), "ended");
  EXPECT_TRUE(doc_.GetDataBase()->IsModified());
  CmdUtils::AbortCommandSequence(sequence);  // ended: nothing left to undo
  EXPECT_EQ(Tag("kept"), "ended");
}

TEST_F(CommandSequenceTest, AnInnerSequenceThatEndsIsUndoneWithTheOuterOne) {
  ICommandSequence* outer = CmdUtils::BeginAbortableCmdSeq();
  label_->SetTag("a", "outer");
  ICommandSequence* inner = CmdUtils::BeginAbortableCmdSeq();
  label_->SetTag("b", "inner");
  // Ending the inner sequence does not make its change final: "b" stays for now and is undone when
  // the outer sequence aborts.
  CmdUtils::EndCommandSequence(inner);
  ICommandSequence* aborted = CmdUtils::BeginAbortableCmdSeq();
  label_->SetTag("c", "aborted");
  // This abort reaches back only to its own start, so "c" goes while "a" and "b" remain.
  CmdUtils::AbortCommandSequence(aborted);
  EXPECT_EQ(Tag("c"), "");
  EXPECT_EQ(Tag("b"), "inner");
  CmdUtils::AbortCommandSequence(outer);
  EXPECT_EQ(Tag("a"), "");
  EXPECT_EQ(Tag("b"), "");
  label_->SetTag("d", "after");  // recorded by no sequence
  EXPECT_EQ(CmdUtils::CountOpenCommandSequences(), 0);

  outer = CmdUtils::BeginAbortableCmdSeq();
  // The returned pointer is dropped, so nothing but the abort of the outer sequence can close this
  // one.
  CmdUtils::BeginAbortableCmdSeq();  // left open inside
  label_->SetTag("e", "inside");
  CmdUtils::AbortCommandSequence(outer);
  EXPECT_EQ(Tag("e"), "") << "a sequence left open inside goes with the outer one";
  EXPECT_EQ(CmdUtils::CountOpenCommandSequences(), 0);
  // "d" was set between the two outer sequences, so neither abort may touch it.
  EXPECT_EQ(Tag("d"), "after");
}

}  // namespace
