// The selection of the front document and its suites (HostSelection.h).
#include "HostSelection.h"

#include <algorithm>
#include <map>
#include <utility>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "ErrorUtils.h"
#include "HostTools.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IStory.h"
#include "LoopHooks.h"

namespace {

// One document's selection, kept while it is open (by its serial, so a
// database opened later at the same address starts with none).
struct DocSelection {
  // Not owned. The entry is found by serial first, and the pointer is used only after that lookup
  // succeeds.
  IDataBase* db = nullptr;
  // In the order the items were chosen and without duplicates, which Select and Toggle both keep.
  // An item may have been deleted since; GetSelectedItems leaves such items out when it reads the
  // list.
  std::vector<UID> items;
  UID story = kInvalidUID;  // a text selection while valid
  // Has a meaning only while story is valid; ending a text selection leaves the old value here.
  RangeData range;
};

// Allocated once and never destroyed, so code that runs during static destruction at exit can
// still reach the map.
std::map<uint64, DocSelection>& Selections() {
  static auto* selections = new std::map<uint64, DocSelection>;
  return *selections;
}

UIDRef SelectionFrontDoc() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  return docs ? docs->GetFrontDoc() : kInvalidUIDRef;
}

// Finds the entry for a database, and makes an empty one only when make is true. Null means the
// database has no serial, or has no entry and none was wanted. The pointer survives later
// insertions, since std::map nodes don't move, but not the erase in ForgetDocument or the clear in
// ResetSelection.
DocSelection* Of(IDataBase* db, bool make) {
  const uint64 serial = HostDocs::SerialOf(db);
  if (serial == 0) return nullptr;
  auto found = Selections().find(serial);
  if (found == Selections().end()) {
    if (!make) return nullptr;
    found = Selections().emplace(serial, DocSelection{db, {}, kInvalidUID, {}}).first;
  }
  return &found->second;
}

DocSelection* Front(bool make = false) { return Of(SelectionFrontDoc().GetDataBase(), make); }

void TellChanged();

// Counts UTF-16 units, the same units the ranges and the text commands use, so a character outside
// the basic plane counts as two. The answer -1 means there is no such story, which keeps it apart
// from 0 for an empty one.
int32 TextLength(IDataBase* db, UID story) {
  InterfacePtr<IStoryText> text(db ? static_cast<IStoryText*>(db->Instantiate(story, IID_ISTORYTEXT)) : nullptr);
  return text ? static_cast<int32>(text->GetText().GetUTF16().size()) : -1;
}

// --- the concrete selection bosses ---

class LayoutTarget : public CPMUnknown<ILayoutTarget> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDList GetUIDList(int32) const override { return HostSelection::GetSelectedItems(); }
  // Probes each selected item for the interface and keeps the selection's order. Without a front
  // document the list is empty, so the loop never touches the null database.
  UIDList GetUIDListOf(PMIID iid) const override {
    const UIDList all = HostSelection::GetSelectedItems();
    UIDList carrying(all.GetDataBase());
    for (int32 i = 0; i < all.Length(); ++i) {
      InterfacePtr<IPMUnknown> has(all.GetDataBase()->Instantiate(all[i], iid));
      if (has) carrying.Append(all[i]);
    }
    return carrying;
  }
};
CREATE_PMINTERFACE(LayoutTarget, kLayoutTargetImpl)

class TextFocus : public CPMUnknown<ITextFocus> {
 public:
  using CPMUnknown::CPMUnknown;
  RangeData GetCurrentRange() const override { return HostSelection::GetTextRange(); }
  UIDRef GetTextModel() const override { return HostSelection::GetTextStory(); }
};
CREATE_PMINTERFACE(TextFocus, kTextFocusImpl)

class TextTarget : public CPMUnknown<ITextTarget> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDRef GetTextModel() const override { return HostSelection::GetTextStory(); }
  // The focus sits on the same boss as this target, so it is a plain query there. Null is answered
  // unless text is selected, and the caller must release what it gets.
  ITextFocus* QueryTextFocus() const override {
    if (HostSelection::GetKind() != HostSelection::Kind::kText) return nullptr;
    return static_cast<ITextFocus*>(QueryInterface(PMIID(ITextFocus::kDefaultIID)));
  }
};
CREATE_PMINTERFACE(TextTarget, kTextTargetImpl)

// --- the abstract selection boss and the utilities ---

class SelectionUtils;
SelectionUtils* gUtils = nullptr;  // the session's, while its utilities boss lives

// Makes the abstract boss and the two concrete bosses on first demand and then keeps them. The
// concrete bosses hold no selection of their own: their targets ask HostSelection at every call,
// so one boss of each kind serves all documents.
class SelectionUtils : public CPMUnknown<ISelectionUtils> {
 public:
  explicit SelectionUtils(IPMUnknown* boss) : CPMUnknown(boss) { gUtils = this; }
  // Clears the pointer only if it is still this object's, so that a newer instance already
  // registered there is not lost.
  ~SelectionUtils() override {
    if (gUtils == this) gUtils = nullptr;
  }
  // Answers the abstract boss's suite, not the concrete one, and only if the current selection has
  // a concrete suite with the same id. With no document open the second test fails and the answer
  // is null, even for an interface the abstract boss carries. The reference passes to the caller.
  IPMUnknown* QuerySuite(PMIID iid) const override {
    IPMUnknown* abstract = GetAbstractSelectionBoss();
    InterfacePtr<IPMUnknown> suite(abstract ? abstract->QueryInterface(iid) : nullptr);
    if (!suite || ConcreteSuites(iid).empty()) return nullptr;
    return suite.forget();
  }
  // The pointer is borrowed; the caller must not release it. The boss has to stay the same one
  // while this object lives, because observers attach to its subject.
  IPMUnknown* GetAbstractSelectionBoss() const override {
    if (!abstract_) abstract_ = InterfacePtr<IPMUnknown>(CreateBoss(kAbstractSelectionBoss));
    return abstract_.get();
  }
  // Answers one suite at most, from the boss of the current kind. A front document with nothing
  // selected still counts as layout, so its suites are found although their lists are empty.
  std::vector<InterfacePtr<IPMUnknown>> ConcreteSuites(PMIID iid) const {
    std::vector<InterfacePtr<IPMUnknown>> suites;
    const HostSelection::Kind kind = HostSelection::GetKind();
    if (kind == HostSelection::Kind::kNone) return suites;
    InterfacePtr<IPMUnknown>& boss = kind == HostSelection::Kind::kText ? text_ : layout_;
    if (!boss) boss = InterfacePtr<IPMUnknown>(CreateBoss(kind == HostSelection::Kind::kText ? kTextSelectionBoss
                                                                                           : kLayoutSelectionBoss));
    InterfacePtr<IPMUnknown> suite(boss ? boss->QueryInterface(iid) : nullptr);
    if (suite) suites.push_back(std::move(suite));
    return suites;
  }

 private:
  // These three are mutable because the const queries fill them on first use.
  mutable InterfacePtr<IPMUnknown> abstract_;
  mutable InterfacePtr<IPMUnknown> layout_;
  mutable InterfacePtr<IPMUnknown> text_;
};
CREATE_PMINTERFACE(SelectionUtils, kSelectionUtilsImpl)

class SelectionIntegrator : public CPMUnknown<IIntegratorTarget> {
 public:
  using CPMUnknown::CPMUnknown;
  // Without the utilities there is no selection boss to ask, so the list is empty.
  std::vector<InterfacePtr<IPMUnknown>> GetConcreteSuites(PMIID iid) const override {
    return gUtils ? gUtils->ConcreteSuites(iid) : std::vector<InterfacePtr<IPMUnknown>>{};
  }
};
CREATE_PMINTERFACE(SelectionIntegrator, kSelectionIntegratorImpl)

// What the last change told was selected: the front document and the kind.
// A change that finds another of either is a change of the active selection.
struct SelectionToldContext {
  // Zero is the serial that Of treats as no document. Together with kNone it describes the state
  // before anything was told.
  uint64 front = 0;
  HostSelection::Kind kind = HostSelection::Kind::kNone;
};
SelectionToldContext& LastTold() {
  static SelectionToldContext told;
  return told;
}

// Compares the present state with the last one told to choose the message. Adding a second frame
// to a selection in the same document gives kSelectionChangedMsg; going from frames to text, or to
// another document, gives kActiveSelectionChangedMsg. Without the utilities it returns before
// recording anything, so NoteFrontDocument can still notice the difference later.
void TellChanged() {
  if (!gUtils) return;
  InterfacePtr<ISubject> subject(gUtils->GetAbstractSelectionBoss(), IID_ISUBJECT);
  HostSelection::Kind kind = HostSelection::GetKind();
  const uint64 front = HostDocs::SerialOf(SelectionFrontDoc().GetDataBase());
  SelectionToldContext& told = LastTold();
  const bool active = told.front != front || told.kind != kind;
  // Recorded before the observers hear of it, so one that calls NoteFrontDocument from its handler
  // doesn't set off the same message again.
  told.front = front;
  told.kind = kind;
  // The kind travels as the address of a local variable, so observers may read it only during the
  // call.
  if (subject) subject->Change(active ? kActiveSelectionChangedMsg : kSelectionChangedMsg, IID_ISELECTIONPROTOCOL, &kind);
}

// --- inserting text ---

// The story a text command edits: the first item of its list (the story's own
// text model hands it over when it makes the command). The caller owns the
// reference it answers.
IStoryText* StoryOfCommand(const ICommand& command) {
  // A missing list, an empty one or one without a database all give null, which the commands turn
  // into a failure.
  const UIDList* items = command.GetItemList();
  IDataBase* db = items && items->Length() > 0 ? items->GetDataBase() : nullptr;
  return db ? static_cast<IStoryText*>(db->Instantiate((*items)[0], IID_ISTORYTEXT)) : nullptr;
}

// Takes its position and text through Set, and its story from the item list, both before it is
// processed. Do has no return value, so failures are reported through the global error code.
class InsertTextCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    // A read-only document's text stays as it is: the person hears why.
    if (const UIDList* items = GetItemList(); items && HostTools::RefuseEditOfReadOnly(items->GetDataBase()))
      return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    InterfacePtr<IStoryText> story(StoryOfCommand(*this));
    if (!story || !text_) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    std::u16string units = story->GetText().GetUTF16();
    // The position may equal the length, which appends. A story of 3 units takes positions 0 to 3,
    // and 4 fails.
    if (position_ < 0 || static_cast<size_t>(position_) > units.size())
      return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    units.insert(static_cast<size_t>(position_), text_->GetUTF16());
    // The whole text is read, changed as a copy and written back, so a failure above leaves the
    // story untouched.
    story->SetText(PMString(units));
  }
  void Set(int32 position, std::shared_ptr<WideString> text) {
    position_ = position;
    text_ = std::move(text);
  }

 private:
  int32 position_ = 0;
  // Shared with the caller and read only in Do, so a change made to the string before then is what
  // gets inserted.
  std::shared_ptr<WideString> text_;
};
CREATE_PMINTERFACE(InsertTextCmd, kInsertTextCmdImpl)

// --- deleting text ---

constexpr ImplementationID kDeleteTextCmdImpl{0x1AA901};

// Works like InsertTextCmd, with a range in place of a position and a text.
class DeleteTextCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    if (const UIDList* items = GetItemList(); items && HostTools::RefuseEditOfReadOnly(items->GetDataBase()))
      return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    InterfacePtr<IStoryText> story(StoryOfCommand(*this));
    if (!story) return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    std::u16string units = story->GetText().GetUTF16();
    // The bounds are tested before the caret case, so an empty range beyond the end fails instead
    // of passing quietly.
    if (range_.Start() < 0 || static_cast<size_t>(range_.End()) > units.size())
      return ErrorUtils::PMSetGlobalErrorCode(kFailure);
    // An empty range changes nothing, so it leaves the story (and the
    // document) unmodified.
    if (range_.IsCaret()) return;
    // A start of 1 and a length of 2 turn "hello" into "hlo".
    units.erase(static_cast<size_t>(range_.Start()), static_cast<size_t>(range_.Length()));
    story->SetText(PMString(units));
  }
  void Set(const RangeData& range) { range_ = range; }

 private:
  RangeData range_;
};
CREATE_PMINTERFACE(DeleteTextCmd, kDeleteTextCmdImpl)

class TextModelCmds : public CPMUnknown<ITextModelCmds> {
 public:
  using CPMUnknown::CPMUnknown;
  // Only prepares the command; the story changes when it is processed. This object sits on the
  // story's own boss, so OwnerOf gives the database and UID that go into the item list, where
  // StoryOfCommand finds them again.
  ICommand* InsertCmd(int32 position, std::shared_ptr<WideString> text) override {
    if (!text) return nullptr;
    IDataBase* db = nullptr;
    UID self = kInvalidUID;
    db = HostDocs::OwnerOf(GetBoss(), &self);
    ICommand* cmd = CmdUtils::CreateCommand(kInsertTextCmdBoss);
    if (!cmd) return nullptr;
    // The cast relies on the boss table below giving this boss InsertTextCmd as its IID_ICOMMAND.
    // Another implementation there would make it invalid.
    static_cast<InsertTextCmd*>(cmd)->Set(position, std::move(text));
    UIDList items(db);
    items.Append(self);
    cmd->SetItemList(items);
    return cmd;
  }
  // The range is not checked here but in Do, against the text as it is at that time.
  ICommand* DeleteCmd(const RangeData& range) override {
    UID self = kInvalidUID;
    IDataBase* db = HostDocs::OwnerOf(GetBoss(), &self);
    ICommand* cmd = CmdUtils::CreateCommand(kDeleteTextCmdBoss);
    if (!cmd) return nullptr;
    static_cast<DeleteTextCmd*>(cmd)->Set(range);
    UIDList items(db);
    items.Append(self);
    cmd->SetItemList(items);
    return cmd;
  }
};
CREATE_PMINTERFACE(TextModelCmds, kTextModelCmdsImpl)

const bool gSelectionBossesRegistered = [] {
  // Runs during static initialisation, as the initialiser of the constant, so nothing has to call
  // it.
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kUtilsBoss, "kUtilsBoss", {{PMIID(ISelectionUtils::kDefaultIID), kSelectionUtilsImpl}}},
                  {kAbstractSelectionBoss,
                   "kAbstractSelectionBoss",
                   {{IID_ISUBJECT, kSubjectImpl}, {PMIID(IIntegratorTarget::kDefaultIID), kSelectionIntegratorImpl}}},
                  {kLayoutSelectionBoss, "kLayoutSelectionBoss", {{PMIID(ILayoutTarget::kDefaultIID), kLayoutTargetImpl}}},
                  {kTextSelectionBoss,
                   "kTextSelectionBoss",
                   {{PMIID(ITextTarget::kDefaultIID), kTextTargetImpl}, {PMIID(ITextFocus::kDefaultIID), kTextFocusImpl}}},
                  {kStoryBoss, "kStoryBoss", {{PMIID(ITextModelCmds::kDefaultIID), kTextModelCmdsImpl}}},
                  {kInsertTextCmdBoss, "kInsertTextCmdBoss", {{IID_ICOMMAND, kInsertTextCmdImpl}}},
                  {kDeleteTextCmdBoss, "kDeleteTextCmdBoss", {{IID_ICOMMAND, kDeleteTextCmdImpl}}},
              });
  return true;
}();

// Makes sure the utilities (and so the subject observers attach to) exist.
void EnsureUtils() {
  // The query is made for its effect: constructing SelectionUtils sets gUtils. The local pointer
  // is released at once, so something else has to keep the boss alive.
  if (!gUtils) InterfacePtr<ISelectionUtils> utils(UtilsBoss::Query<ISelectionUtils>());
}

}  // namespace

namespace HostSelection {

// An open front document without any selection is kLayout; kNone means no document at all. Whether
// the stored story still exists is GetTextStory's to check.
Kind GetKind() {
  const UIDRef front = SelectionFrontDoc();
  if (!front.GetDataBase()) return Kind::kNone;
  const DocSelection* s = Of(front.GetDataBase(), false);
  return s && s->story != kInvalidUID ? Kind::kText : Kind::kLayout;
}

// The list carries the front document's database even when it is empty. Deleted items are skipped
// but stay stored, so one that becomes valid again is listed again.
UIDList GetSelectedItems() {
  const UIDRef front = SelectionFrontDoc();
  UIDList items(front.GetDataBase());
  if (const DocSelection* s = Of(front.GetDataBase(), false))
    for (UID uid : s->items)
      if (s->db->IsValidUID(uid)) items.Append(uid);
  return items;
}

// Replaces the selection of the list's document, which need not be the front one. A list without a
// database refers to the front document, so an empty one clears the selection there.
void Select(const UIDList& items) {
  IDataBase* db = items.GetDataBase();
  if (!db) db = SelectionFrontDoc().GetDataBase();
  DocSelection* s = Of(db, true);
  if (!s) return;
  std::vector<UID> chosen;
  // Keeps the first of each valid item in the order given: 5, 7, 5 becomes 5, 7.
  for (int32 i = 0; i < items.Length(); ++i)
    if (db->IsValidUID(items[i]) && std::find(chosen.begin(), chosen.end(), items[i]) == chosen.end())
      chosen.push_back(items[i]);
  // Selecting the same items again tells nobody. The story has to be tested too, because during a
  // text selection the items are empty and would equal an empty choice.
  if (chosen == s->items && s->story == kInvalidUID) return;
  s->items = std::move(chosen);
  s->story = kInvalidUID;
  // Has to come before TellChanged, which drops the message while there are no utilities.
  EnsureUtils();
  TellChanged();
}

// Adds the item at the end, or takes it out if it is there. SelectText empties the items, so
// toggling a frame during a text selection leaves just that frame selected.
void Toggle(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  DocSelection* s = Of(db, true);
  if (!s || !db->IsValidUID(item.GetUID())) return;
  const auto found = std::find(s->items.begin(), s->items.end(), item.GetUID());
  if (found != s->items.end()) s->items.erase(found);
  else s->items.push_back(item.GetUID());
  s->story = kInvalidUID;
  EnsureUtils();
  TellChanged();
}

// Does not create the utilities: an observer attaches through them, so while they don't exist
// nobody is listening.
void DeselectAll() {
  DocSelection* s = Front();
  if (!s || (s->items.empty() && s->story == kInvalidUID)) return;
  s->items.clear();
  s->story = kInvalidUID;
  TellChanged();
}

// The length is taken first, so a UID that is no story neither makes an entry nor disturbs the
// present selection. Unlike Select, it tells the change even when the same range is selected
// again.
void SelectText(const UIDRef& story, const RangeData& range) {
  IDataBase* db = story.GetDataBase();
  const int32 length = TextLength(db, story.GetUID());
  DocSelection* s = length < 0 ? nullptr : Of(db, true);
  if (!s) return;
  s->items.clear();
  s->story = story.GetUID();
  // A range of 3 to 12 in a story of 10 units is kept as 3 to 10.
  s->range = RangeData(std::clamp(range.Start(), 0, length), std::clamp(range.End(), 0, length));
  EnsureUtils();
  TellChanged();
}

UIDRef GetTextStory() {
  const DocSelection* s = Front();
  return s && s->story != kInvalidUID && s->db->IsValidUID(s->story) ? UIDRef(s->db, s->story) : kInvalidUIDRef;
}

RangeData GetTextRange() {
  const DocSelection* s = Front();
  if (!s || s->story == kInvalidUID) return RangeData();
  // The text may have shrunk since it was selected.
  const int32 length = std::max(0, TextLength(s->db, s->story));
  // A stored range of 4 to 9 reads as 4 to 6 once the story has 6 units, and as 0 to 0 if the
  // story is gone. The stored range itself stays as it was.
  return RangeData(std::min(s->range.Start(), length), std::min(s->range.End(), length));
}

// Drops the listed items from their document's selection and tells only if one of them was
// selected. A text selection is left alone.
void Forget(const UIDList& items) {
  DocSelection* s = Of(items.GetDataBase(), false);
  if (!s) return;
  const size_t before = s->items.size();
  s->items.erase(std::remove_if(s->items.begin(), s->items.end(), [&](UID uid) { return items.Contains(uid); }),
                 s->items.end());
  if (s->items.size() != before) TellChanged();
}

// Has to run while SerialOf still knows the database, or the entry can't be found. If there was no
// entry, the front document may still have changed, so that is checked instead.
void ForgetDocument(IDataBase* db) {
  const uint64 serial = HostDocs::SerialOf(db);
  if (serial != 0 && Selections().erase(serial) > 0) TellChanged();
  else NoteFrontDocument();
}

// Tells a change only if the front document or the kind differs from what was last told, so
// repeated calls are quiet.
void NoteFrontDocument() {
  const uint64 front = HostDocs::SerialOf(SelectionFrontDoc().GetDataBase());
  if (front != LastTold().front || HostSelection::GetKind() != LastTold().kind) TellChanged();
}

}  // namespace HostSelection

// Attaching twice has no effect. The query also brings the utilities into being, so later changes
// have a subject to go through.
void ActiveSelectionObserver::AttachToSelection() {
  if (subject_) return;
  InterfacePtr<ISelectionUtils> utils(UtilsBoss::Query<ISelectionUtils>());
  subject_ = InterfacePtr<ISubject>(utils ? utils->GetAbstractSelectionBoss() : nullptr, IID_ISUBJECT);
  if (subject_) subject_->AttachObserver(this, IID_ISELECTIONPROTOCOL);
}

void ActiveSelectionObserver::DetachFromSelection() {
  if (!subject_) return;
  // Names the same protocol as the attach, which is what identifies the attachment.
  subject_->DetachObserver(this, IID_ISELECTIONPROTOCOL);
  subject_.reset();
}

// Only these two messages on this protocol carry a kind behind changedBy, so the pointer is cast
// only for them. Everything else goes to HandleSelectionUpdate, including one of these messages
// with a null pointer.
void ActiveSelectionObserver::Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) {
  if (theChange == kSelectionChangedMsg && protocol == IID_ISELECTIONPROTOCOL && changedBy)
    HandleSelectionChanged(*static_cast<HostSelection::Kind*>(changedBy));
  else if (theChange == kActiveSelectionChangedMsg && protocol == IID_ISELECTIONPROTOCOL && changedBy)
    HandleActiveSelectionChanged(*static_cast<HostSelection::Kind*>(changedBy));
  else HandleSelectionUpdate(theChange, theSubject, protocol, changedBy);
}

namespace HostRuntime {
// Tells nobody and leaves LastTold as it was, so the next NoteFrontDocument compares with the
// state from before the reset.
void ResetSelection() { Selections().clear(); }
}  // namespace HostRuntime
