#pragma once
// The document model's database and the runtime's own calls on it. Not part
// of the public API.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "CommandSequencesInternal.h"
#include "IDataBase.h"
#include "IPMUnknown.h"
#include "PMString.h"
#include "UIDRef.h"

class IDatabaseObserver;

namespace HostDocs {

// The observers of a database (the document's IDatabaseObserverList): told
// each change of a kind they ask for, in the order they were attached.
class DatabaseObservers {
 public:
  virtual void Tell(uint32 kind, const std::function<void(IDatabaseObserver*)>& tell) = 0;

 protected:
  ~DatabaseObservers() = default;
};
class PayloadFile;

class DataBase final : public IDataBase {
 public:
  enum class Kind { kLayout, kStory };
  // A new document: its root, first section and, with `firstPage`, one
  // Letter page. It starts unmodified.
  DataBase(const PMString& name, Kind kind, bool firstPage);
  ~DataBase() override;
  DataBase(const DataBase&) = delete;
  // Releases every object and leaves the database empty for good: nothing
  // is made in it any more, and every UID names nothing. Its serial ends.
  void Close();
  bool IsClosed() const { return fClosed; }
  DataBase& operator=(const DataBase&) = delete;

  bool16 IsValidUID(UID uid) const override;
  ClassID GetClass(UID uid) const override;
  IPMUnknown* Instantiate(UID uid, PMIID iid) const override;
  UID GetRootUID() const override { return fRoot; }
  UID NewUID(ClassID cls) override;
  ErrorCode DeleteUID(UID uid) override;
  bool16 IsModified() const override { return fModified ? kTrue : kFalse; }
  void SetModified(bool16 modified) override;
  IDFile GetSysFile() const override { return fFile; }
  bool16 IsReadOnly() const override { return fReadOnly ? kTrue : kFalse; }
  void BeginTransaction() override;
  void EndTransaction() override;
  bool16 IsInTransaction() const override { return fTransactionDepth > 0 ? kTrue : kFalse; }
  int32 GetChangeSteps() const override { return fSteps; }

  // Makes an object under a given UID (a document being read); false when
  // the UID is taken or not positive, or the class unknown.
  bool NewUIDAt(UID uid, ClassID cls);
  // The objects of a class in UID order.
  std::vector<UID> UIDsOfClass(ClassID cls) const;
  // The page items of every class (frames, groups, and the page items of
  // plug-in classes: objects whose class carries IPageItem), in UID order.
  std::vector<UID> PageItemUIDs() const;
  // The index of the objects' labels by key and value: kept by the labels
  // as they change, so that finding the objects that carry a value (a
  // link-to ID, a job ID) walks no object. Empty values are not indexed:
  // an empty label reads as no label.
  void IndexLabel(UID uid, const std::u16string& key, const std::u16string& value);
  void UnindexLabel(UID uid, const std::u16string& key, const std::u16string& value);
  std::vector<UID> ObjectsWithLabel(const std::u16string& key, const std::u16string& value) const;
  std::vector<std::pair<UID, PMString>> ObjectsWithLabelKey(const std::u16string& key) const;
  // Each value of `key` once, in code point order, with the first link
  // (in UID order) that carries it.
  std::vector<std::pair<PMString, UID>> FirstLinkOfEachValue(const std::u16string& key) const;
  // The links without a label `key`, in UID order.
  std::vector<UID> LinksWithoutLabel(const std::u16string& key) const;
  // Grows whenever an object is made or removed: lists derived from the
  // objects of a class stay valid while it keeps its value.
  uint64 Generation() const { return fGeneration; }
  int32 NextUID() const { return fNextUID; }
  void SetNextUID(int32 next) { if (next > fNextUID) fNextUID = next; }
  // Plug-in data read from the file that no loaded plug-in took
  // (IPMPersist.h), as read (hex), by object and interface ID: written back
  // on save so that nothing is lost.
  // The stories taken in from story files placed in the layout for editing
  // (PlacedStories.cpp): held while the document is open, never written.
  void MarkTakenIn(UID story) { fTakenIn.insert(story.Get()); }
  bool IsTakenIn(UID story) const { return fTakenIn.count(story.Get()) > 0 && IsValidUID(story); }
  void KeepData(UID uid, uint32 iid, std::string hex) { fKeptData[uid.Get()][iid] = std::move(hex); }
  const std::map<uint32, std::string>* KeptData(UID uid) const {
    const auto found = fKeptData.find(uid.Get());
    return found == fKeptData.end() ? nullptr : &found->second;
  }
  void SetSysFile(const IDFile& file, bool readOnly) { fFile = file; fReadOnly = readOnly; }
  Kind GetKind() const { return fKind; }
  bool IsConverted() const { return fConverted; }
  void SetConverted(bool converted) { fConverted = converted; }
  // While a document is read, changes do not mark it modified.
  void SetLoading(bool loading) { fLoading = loading; }
  bool IsLoading() const { return fLoading; }
  // The files the last save replaced, held open until the next save or the
  // close. The last name of a replaced file may go right after the save (the
  // working file's cache copy moves on to the new file), and letting go of a
  // large file written moments before waits until it reached the disk: held,
  // it goes later, when that wait is over.
  void KeepReplacedFiles(std::vector<std::shared_ptr<PayloadFile>> files) { fReplaced = std::move(files); }
  void Touch() {
    if (fLoading || fClosed) return;
    fChangedBesidesTakenIn = true;
    TouchAnyObject();
  }
  // A change of a story taken in (kept in its own file, not in the layout's).
  void TouchTakenIn() {
    if (fLoading || fClosed) return;
    TouchAnyObject();
  }
  // Whether the document changed since its last save in more than the
  // stories taken in.
  bool ChangedBesidesTakenIn() const { return fChangedBesidesTakenIn; }

 private:
  void TouchAnyObject() {
    ++fChangesInStep;
    const bool was = fModified;
    fModified = true;
    if (fTransactionDepth > 0)
      fTransactionChanged = true;
    else
      CountStep();
    if (!was) TellModified();
  }

 public:
  // One more undo step; inside a command sequence, taken back again when
  // the sequence is aborted (an aborted sequence leaves no steps).
  void CountStep();
  // The undo history a person walks with Edit > Undo and Redo. Each change
  // that can be taken back hands its undoing here before it counts as a
  // change (Touch); a step is kept for undo only when every change in it
  // was handed in. A step with a change the host cannot take back (an
  // object made or removed) ends the history: nothing before it can be
  // undone, so an undo never leaves the document half restored.
  bool IsRecordingSteps() const { return !fLoading && !HostRuntime::IsUndoingSequence(); }
  void RecordChangeUndo(std::function<void()> undo);
  bool CanUndo() const { return !fUndo.empty(); }
  bool CanRedo() const { return !fRedo.empty(); }
  // Takes the last step back (or does the last one taken back again); false
  // when there is none.
  bool UndoStep();
  bool RedoStep();
  void ClearUndoHistory();
  // The observers the database tells of its changes; set by the document's
  // observer list when it gets its first observer.
  void SetObservers(DatabaseObservers* observers) { fObservers = observers; }
  // Tells the observers that ask for `kind` (IDatabaseObserver's bits),
  // unless the document is being read or closed.
  template <class F>
  void Tell(uint32 kind, F&& tell) {
    if (fObservers && !fLoading) fObservers->Tell(kind, std::function<void(IDatabaseObserver*)>(std::forward<F>(tell)));
  }

 private:
  struct Object {
    IPMUnknown* boss;  // one reference
    ClassID cls;
  };
  std::unordered_map<int32, Object> fObjects;  // by UID
  // The UIDs of each class, so that a walk over one class (the links, the
  // stories) does not ask every object of the document for its class.
  std::map<uint32, std::set<int32>> fByClass;
  uint64 fGeneration = 0;
  // The links (both link classes) in UID order, for the walks by label
  // beside them; kept while fGeneration holds, as a walk over the classes'
  // sets costs more than the walk it serves.
  const std::vector<UID>& LinkUIDs() const;
  mutable std::vector<UID> fLinkUIDs;
  mutable uint64 fLinkUIDsGeneration = 0;
  mutable bool fLinkUIDsKept = false;
  // UTF-16 texts in the order of their code points: a surrogate (a code
  // point past the BMP) sorts after the BMP's last units, as in UTF-8.
  struct CodePointLess {
    static char16_t Rank(char16_t unit) {
      return unit >= 0xD800 ? static_cast<char16_t>(unit >= 0xE000 ? unit - 0x800 : unit + 0x2000) : unit;
    }
    bool operator()(const std::u16string& a, const std::u16string& b) const {
      const auto differ = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
      if (differ.second == b.end()) return false;
      if (differ.first == a.end()) return true;
      return Rank(*differ.first) < Rank(*differ.second);
    }
  };
  struct LabelKeyIndex {
    // In code point order, so that a walk by value gives the values sorted
    // as their UTF-8 texts sort.
    std::map<std::u16string, std::set<int32>, CodePointLess> byValue;
    std::map<int32, std::u16string> byUID;
  };
  std::unordered_map<std::u16string, LabelKeyIndex> fLabels;
  int32 fNextUID = 1;
  std::map<int32, std::map<uint32, std::string>> fKeptData;
  std::set<int32> fTakenIn;
  bool fChangedBesidesTakenIn = false;
  UID fRoot;
  Kind fKind;
  IDFile fFile;
  bool fReadOnly = false;
  bool fConverted = false;
  bool fModified = false;
  bool fLoading = false;
  int32 fTransactionDepth = 0;
  bool fTransactionChanged = false;
  int32 fSteps = 0;
  // The undo history: each step the undoings of its changes, oldest first.
  // While a step is undone or redone, fCollecting gathers the undoings of
  // what that does, which become the opposite history's step.
  struct UndoStep_ {
    int32 number = 0;  // fSteps when the step closed
    std::vector<std::function<void()>> undos;
  };
  std::vector<UndoStep_> fUndo, fRedo;
  std::vector<std::function<void()>> fPendingUndos;
  int32 fChangesInStep = 0;
  bool fStepTooLarge = false;
  std::vector<std::function<void()>>* fCollecting = nullptr;
  bool RunStep(std::vector<UndoStep_>& from, std::vector<UndoStep_>& to, int32 stepDelta);
  DatabaseObservers* fObservers = nullptr;
  bool fClosed = false;

  void TellModified();
  std::vector<std::shared_ptr<PayloadFile>> fReplaced;
};

// The serial of an open database: each database gets one no other database
// of the process ever had, so that a reference kept for later (a scheduled
// command's document) can tell that the database now at its address is
// another document's. 0 for an address where no database is open.
uint64 SerialOf(const IDataBase* db);

// Closes a document's database and keeps its empty shell at its address
// for the rest of the process, so that references kept past the close
// resolve to nothing (IDataBase.h).
void Retire(std::unique_ptr<DataBase> db);

// The database an object of a document belongs to; nullptr for a boss that
// is no object of an open document's database.
DataBase* OwnerOf(const IPMUnknown* boss);
// The same with the object's UID (kInvalidUID with no owner).
DataBase* OwnerOf(const IPMUnknown* boss, UID* uid);
// Marks the owner of the object modified.
void Touch(const IPMUnknown* boss);
// Puts a document read from a file into the session's document list, at the
// end and in front; the invalid UIDRef without a session.
UIDRef AdoptDocument(std::unique_ptr<DataBase> db);
// Reads a document file; nullptr when it is no readable document.
std::unique_ptr<DataBase> ReadDocumentFile(const IDFile& file, bool storyFile);
// Saves the document to `file`, which becomes the file its stories' texts
// are read from; kFailure when it cannot be written.
ErrorCode SaveDocumentFile(DataBase* db, const IDFile& file);

}  // namespace HostDocs

namespace HostDocs {
// A document file held open while its document is: the stories' texts are
// read from it when first asked for, and a save copies the texts that did
// not change from it. The host replaces a document file only by renaming a
// new one over it, so the bytes of the file it opened stay as they were.
class PayloadFile {
 public:
  // Opens the file for reading; nullptr when it cannot be opened.
  static std::shared_ptr<PayloadFile> Open(const std::string& path);
  ~PayloadFile();
  PayloadFile(const PayloadFile&) = delete;
  PayloadFile& operator=(const PayloadFile&) = delete;
  int Descriptor() const { return fd_; }
  uint64 Size() const { return size_; }
  // The bytes at [offset, offset + length); false when the file holds fewer.
  bool Read(uint64 offset, uint64 length, std::string* bytes) const;

 private:
  PayloadFile(int fd, uint64 size) : fd_(fd), size_(size) {}
  int fd_;
  uint64 size_;
};

// Where a story's text lies in a document file, as UTF-8.
struct TextSpan {
  std::shared_ptr<PayloadFile> file;
  uint64 offset = 0;
  uint64 length = 0;
};
// The story's text is the span's bytes, read when first asked for; the
// story stays as it was (not edited, the document not modified).
void SetStoryTextSpan(const UIDRef& story, TextSpan span);
// The span the story's text is still the same as: false when the story has
// none (its text was set since, or it was never read from or saved to a file).
bool GetStoryTextSpan(const UIDRef& story, TextSpan* span);
// After a save wrote the story's text to the document's new file: the text
// stays as read, and is the same as the span now.
void SetStoryTextSaved(const UIDRef& story, TextSpan span);

// A reader puts pages and sections back in their order under their own UIDs.
void RestorePage(DataBase* db, UID page);
void RestoreSection(DataBase* db, UID section, int32 start, const PMString& name, const PMString& prefix);
// A spread starting at `firstPage` under its own UID; false when the page
// cannot start a spread or the UID is taken.
bool RestoreSpread(DataBase* db, UID spread, UID firstPage);
}  // namespace HostDocs

// A story file placed in a layout (a link whose resource is a story file),
// taken in as a story of the layout for editing (PlacedStories.cpp).
namespace HostPlacedStories {
// Makes the file's text a story of the layout that the link feeds and its
// frame shows, the document left as changed as it was. The story the link
// feeds already, when it feeds one; kInvalidUID when the link places no
// story file in a frame that shows it, or the file cannot be read.
UID TakeIn(HostDocs::DataBase* db, UID link);
// The story file a story taken in is fed from; "" for another story.
PMString FileOf(const UIDRef& story);
// Whether the story is checked out here, to this host's own user.
bool IsHeldHere(const UIDRef& story);
// A placed story's text is not this host's to change unless it holds it.
bool IsLocked(const UIDRef& story);
// Shows a story taken in as its file holds it again (its edits given up, or
// the file brought up to date); false when it is none or the file cannot be
// read.
bool Reload(const UIDRef& story);
// Writes an edited placed story's text to its file (the story's state is
// left to the caller); kSuccess with nothing to write.
ErrorCode WriteBack(const UIDRef& story);
// Writes each edited placed story held here to its file, and marks it as
// saved; kFailure at the first that cannot be written.
ErrorCode WriteBackHeld(HostDocs::DataBase* db);
// The frame that shows a story taken in; kInvalidUID for another story.
UID FrameShowing(IDataBase* db, UID story);
// Once every story taken in is saved to its file: the layout counts as
// unchanged again when nothing but those stories changed since its save.
void SettleLayout(IDataBase* db);
}  // namespace HostPlacedStories
