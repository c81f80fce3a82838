#pragma once
// The selection: what the user has selected in the front document's layout
// view, either page items (the layout selection) or a range of a story's
// text (the text selection; a caret is an empty range). Clicks of the
// selection and text tools and the scripted user change it through the same
// calls (HostSelection below).
//
// Plug-ins read it through selection suites, as the host's selection
// architecture has them: a plug-in adds an abstract suite to
// kAbstractSelectionBoss and concrete suites of the same IID to
// kLayoutSelectionBoss (which carries ILayoutTarget) and kTextSelectionBoss
// (ITextTarget, ITextFocus), in its boss table. ISelectionUtils::QuerySuite
// answers the abstract suite while the active selection's concrete boss
// carries that IID; the abstract suite reaches the concrete ones through the
// integrator (IIntegratorTarget on the abstract boss).
//
// Every change of the selection is told on the abstract boss's ISubject,
// protocol IID_ISELECTIONPROTOCOL; changedBy is the HostSelection::Kind now
// selected. A change inside the active selection (items of the front
// document selected or deselected, text selected in the same story kind) is
// kSelectionChangedMsg; the active selection itself changing (another front
// document, none, or layout turned to text and back) is
// kActiveSelectionChangedMsg. ActiveSelectionObserver is the base of
// observers of it.
#include <memory>
#include <vector>

#include "HostIDs.h"
#include "ICommand.h"
#include "IPMUnknown.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "UIDRef.h"
#include "UtilsBoss.h"
#include "WideString.h"

constexpr ClassID kAbstractSelectionBoss{0x0D10};
constexpr ClassID kLayoutSelectionBoss{0x0D11};
constexpr ClassID kTextSelectionBoss{0x0D12};
constexpr ClassID kInsertTextCmdBoss{0x0D13};
constexpr ClassID kDeleteTextCmdBoss{0x1AA900};
constexpr PMIID IID_ISELECTIONPROTOCOL{0x0D16};
constexpr ClassID kSelectionChangedMsg{0x0D17};
constexpr ClassID kActiveSelectionChangedMsg{0x0D18};

// A range of a story's text in UTF-16 units: [start, end). A caret when empty.
class RangeData {
 public:
  RangeData() = default;
  RangeData(int32 start, int32 end) : start_(start < end ? start : end), end_(start < end ? end : start) {}
  int32 Start() const { return start_; }
  int32 End() const { return end_; }
  int32 Length() const { return end_ - start_; }
  bool16 IsCaret() const { return start_ == end_; }
  friend bool operator==(const RangeData& a, const RangeData& b) { return a.start_ == b.start_ && a.end_ == b.end_; }

 private:
  int32 start_ = 0;
  int32 end_ = 0;
};

// On kLayoutSelectionBoss: the selected page items of the front document.
class ILayoutTarget : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x017F };
  // Options of the host's selection lists; this host has no standoffs and no
  // locked groups, so both leave the list as it is.
  enum ListOptions : int32 { kNoStripping = 0, kStripStandoffs = 1, kDontStripIfParentLocked = 2 };
  // The selected items, in the order they were selected.
  virtual UIDList GetUIDList(int32 options) const = 0;
  // The selected items that carry the interface.
  virtual UIDList GetUIDListOf(PMIID iid) const = 0;
};

// On kTextSelectionBoss: the selected range of the text selection's story.
class ITextFocus : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D14 };
  virtual RangeData GetCurrentRange() const = 0;
  virtual UIDRef GetTextModel() const = 0;
};

class ITextTarget : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D15 };
  // The story of the text selection; kInvalidUIDRef when there is none.
  virtual UIDRef GetTextModel() const = 0;
  // The focus (on the same boss) with a reference; nullptr without a text
  // selection.
  virtual ITextFocus* QueryTextFocus() const = 0;
};

// On kAbstractSelectionBoss: the concrete suites of the active selection.
class IIntegratorTarget : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x019E };
  // The interface `iid` of each concrete selection boss now active (the
  // layout one while page items may be selected, the text one while text is)
  // that carries it, one reference each.
  virtual std::vector<InterfacePtr<IPMUnknown>> GetConcreteSuites(PMIID iid) const = 0;
};

// The selection utilities (utilities boss).
class ISelectionUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x16103 };
  // The abstract suite `iid` of the active selection, with a reference;
  // nullptr when the abstract boss lacks it or no active concrete boss
  // carries it (a text suite while page items are selected, say).
  virtual IPMUnknown* QuerySuite(PMIID iid) const = 0;
  // The abstract selection boss (borrowed): its subject tells the changes.
  virtual IPMUnknown* GetAbstractSelectionBoss() const = 0;
};

template <class T>
InterfacePtr<T> QueryActiveSelectionSuite() {
  InterfacePtr<ISelectionUtils> utils(UtilsBoss::Query<ISelectionUtils>());
  return InterfacePtr<T>(utils ? static_cast<T*>(utils->QuerySuite(PMIID(T::kDefaultIID))) : nullptr);
}

// On a story (kStoryBoss): commands that change its text.
class ITextModelCmds : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x02FE };
  // A command that inserts `text` at `position` (UTF-16 units from the
  // start) when processed; it fails for a position past the end. nullptr for
  // a null text.
  virtual ICommand* InsertCmd(int32 position, std::shared_ptr<WideString> text) = 0;
  // A command that removes the text of `range` (UTF-16 units) when
  // processed; it fails for a range that reaches past the end, and does
  // nothing for an empty one. Its caller keeps a character's two surrogate
  // units together.
  virtual ICommand* DeleteCmd(const RangeData& range) = 0;
};

namespace HostSelection {
enum class Kind : int32 { kNone = 0, kLayout = 1, kText = 2 };
// kText while a story's text is selected, else kLayout while a document is
// open, else kNone.
Kind GetKind();

// The front document's selected page items (in the order selected).
UIDList GetSelectedItems();
// Selects exactly these items of an open document; an empty list without a
// database deselects the front document's. Text selection ends. The
// selection belongs to that document and is the active one while it is in
// front.
void Select(const UIDList& items);
// Adds the item when it is not selected, removes it when it is (a
// shift-click).
void Toggle(const UIDRef& item);
void DeselectAll();

// Selects a range of a story's text (clamped to the text); the page items
// of its document are deselected.
void SelectText(const UIDRef& story, const RangeData& range);
UIDRef GetTextStory();
RangeData GetTextRange();

// Items or a document going: they leave the selection (told as a change).
void Forget(const UIDList& items);
void ForgetDocument(IDataBase* db);
// The front document may have changed: when it did, the active selection
// changed with it and its observers are told.
void NoteFrontDocument();
}  // namespace HostSelection

// Base of observers of the active selection: attach, and hear each change in
// HandleSelectionChanged.
class ActiveSelectionObserver : public CObserver {
 public:
  ~ActiveSelectionObserver() override { DetachFromSelection(); }
  void AttachToSelection();
  void DetachFromSelection();
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override;
  // A change inside the active selection.
  virtual void HandleSelectionChanged(HostSelection::Kind kind) = 0;
  // The active selection itself changed; by default heard as any change.
  virtual void HandleActiveSelectionChanged(HostSelection::Kind kind) { HandleSelectionChanged(kind); }
  // Any other change of the selection's subject.
  virtual void HandleSelectionUpdate(ClassID, ISubject*, PMIID, void*) {}

 private:
  InterfacePtr<ISubject> subject_;
};
