// What a document's database tells the observers attached to it: each
// change as it happens, to each observer that asks for its kind, in the
// order they were attached.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IDataBase.h"
#include "IDatabaseObserver.h"
#include "IDocumentCommands.h"
#include "IDocumentList.h"
#include "IScriptLabel.h"
#include "TestSupport.h"
#include "UtilsBoss.h"

namespace {

using Observer = IDatabaseObserver;

// Writes what it is told as lines: "dirty 5", "new 5 0x0A02", "end 1".
class RecordingObserver : public IDatabaseObserver {
 public:
  // An empty name stays empty, while "all" becomes the prefix "all: " so that several observers
  // can share one log. By default every bit of wanted is set, which asks for all kinds of change.
  explicit RecordingObserver(std::vector<std::string>* log, std::string name = std::string(),
                             uint32 wanted = 0xFFFFFFFF)
      : log_(log), name_(name.empty() ? name : name + ": "), wanted_(wanted) {}
  IPMUnknown* QueryInterface(PMIID) const override { return nullptr; }
  // The test owns the observer, so references neither keep nor free it; it has to live for as long
  // as it is attached.
  void AddRef() const override {}
  void Release() const override {}

  void SetDirty(IDataBase* db, UID uid) override { Write(db, "dirty " + Num(uid.Get())); }
  void NewUID(IDataBase* db, UID uid, ClassID cls) override {
    // The class is written in decimal: 0x0A02 appears as 2562.
    Write(db, "new " + Num(uid.Get()) + " " + Num(static_cast<int32>(cls.Get())));
  }
  void DeleteUID(IDataBase* db, UID uid) override {
    // The suffix records whether the object could still be found at this moment, which shows that
    // the deletion is announced before it happens.
    Write(db, "delete " + Num(uid.Get()) + (db->IsValidUID(uid) ? " (still there)" : ""));
  }
  void UndeleteUID(IDataBase* db, UID uid) override { Write(db, "undelete " + Num(uid.Get())); }
  void DestroyDeletedUID(IDataBase* db, UID uid) override {
    Write(db, "destroy " + Num(uid.Get()) + (db->IsValidUID(uid) ? " (still there)" : ""));
  }
  void BeginTransaction(IDataBase* db) override { Write(db, "begin"); }
  void EndTransaction(IDataBase* db, bool16 modified) override { Write(db, "end " + Num(modified ? 1 : 0)); }
  void SetModified(IDataBase* db, bool16 modified) override { Write(db, "modified " + Num(modified ? 1 : 0)); }
  uint32 GetObservedChanges() const override { return wanted_; }

  // Compared with the database of each call; a change from any other one is marked in the log
  // line.
  IDataBase* expected = nullptr;
  std::function<void()> onTold;

 private:
  static std::string Num(int32 n) { return std::to_string(n); }
  void Write(IDataBase* db, const std::string& line) {
    log_->push_back(name_ + line + (db == expected ? "" : " (another database)"));
    // Runs after the line is logged and still inside the database's round of telling, so a test
    // can change the list of observers in the middle of one.
    if (onTold) onTold();
  }
  std::vector<std::string>* log_;
  std::string name_;
  uint32 wanted_;
};

class DatabaseObserversTest : public qztest::SessionTest {
 protected:
  DatabaseObserversTest() {
    doc_ = UtilsBoss::Query<IDocumentCommands>()->New("Layout.indd");
    db_ = doc_.GetDataBase();
    list_ = InstantiateInterface<IDatabaseObserverList>(doc_);
    root_ = db_->GetRootUID();
  }
  // The database is set before attaching, so that even the first line told is compared with the
  // right one.
  void Attach(RecordingObserver& observer) {
    observer.expected = db_;
    ASSERT_EQ(list_->AddObserver(&observer), kSuccess);
  }
  void Label(UID uid, const char* value) {
    InstantiateInterface<IScriptLabel>(UIDRef(db_, uid))->SetTag("key", value);
  }
  std::string Num(UID uid) const { return std::to_string(uid.Get()); }

  UIDRef doc_;
  IDataBase* db_ = nullptr;
  InterfacePtr<IDatabaseObserverList> list_;
  UID root_;
  std::vector<std::string> log_;
};

// Each change of an open document is told once, as it happens; the first
// change of an unmodified document also tells that it is modified now.
TEST_F(DatabaseObserversTest, EachChangeIsToldAsItHappens) {
  RecordingObserver observer(&log_);
  Attach(observer);
  // Shared by three rows that depend on their order: one makes the object, the next removes it,
  // and the third tries again and fails.
  UID story = kInvalidUID;
  const struct Row {
    const char* what;
    std::function<void()> change;
    // A function rather than a plain list, because the new object's UID is known only after the
    // change has run.
    std::function<std::vector<std::string>()> told;
  } rows[] = {
      {"a label of a page", [&] { Label(root_, "a"); }, [&] { return std::vector<std::string>{"modified 1", "dirty " + Num(root_)}; }},
      {"an object made",
       [&] { story = db_->NewUID(kStoryBoss); },
       [&] {
         return std::vector<std::string>{"modified 1", "new " + Num(story) + " " + std::to_string(kStoryBoss.Get())};
       }},
      {"an object removed",
       [&] { ASSERT_EQ(db_->DeleteUID(story), kSuccess); },
       [&] {
         // The object is still there at "delete" and gone at "destroy"; the document counts as
         // modified in between.
         return std::vector<std::string>{"delete " + Num(story) + " (still there)", "modified 1", "destroy " + Num(story)};
       }},
      {"nothing removed", [&] { EXPECT_EQ(db_->DeleteUID(story), kFailure); EXPECT_EQ(db_->DeleteUID(db_->GetRootUID()), kFailure); },
       [&] { return std::vector<std::string>{}; }},
      {"nested transactions are one",
       [&] {
         db_->BeginTransaction();
         Label(root_, "b");
         db_->BeginTransaction();
         Label(root_, "c");
         db_->EndTransaction();
         db_->EndTransaction();
       },
       [&] {
         // Only the outer begin and end are told, but both label changes are, with "modified 1"
         // just before the first.
         return std::vector<std::string>{"begin", "modified 1", "dirty " + Num(root_), "dirty " + Num(root_), "end 1"};
       }},
      {"a transaction that changed nothing, and an end without a begin",
       [&] {
         db_->BeginTransaction();
         db_->EndTransaction();
         // No transaction is open by now, so this end adds no line.
         db_->EndTransaction();
       },
       [&] { return std::vector<std::string>{"begin", "end 0"}; }},
      {"the modified state set", [&] { db_->SetModified(kTrue); db_->SetModified(kFalse); },
       [&] { return std::vector<std::string>{"modified 1", "modified 0"}; }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row starts unmodified, or "modified 1" would show up in the first row only. The log is
    // cleared afterwards because this call may itself be told.
    db_->SetModified(kFalse);
    log_.clear();
    row.change();
    EXPECT_EQ(log_, row.told());
  }
  EXPECT_EQ(list_->RemoveObserver(&observer), kSuccess);
  log_.clear();
  Label(root_, "d");
  EXPECT_TRUE(log_.empty()) << "a detached observer hears nothing";
}

// Observers are told in the order they were attached, each only of the
// kinds it asks for; one attached or detached while they are told is told
// only while it is attached.
TEST_F(DatabaseObserversTest, ObserversHearWhatTheyAskForInTheirOrder) {
  RecordingObserver all(&log_, "all");
  RecordingObserver transactions(&log_, "transactions", Observer::kTransactionChanges);
  RecordingObserver none(&log_, "none", 0);
  RecordingObserver late(&log_, "late");
  Attach(all);
  Attach(transactions);
  Attach(none);
  // Marked modified beforehand so that no "modified 1" line mixes with the expected ones.
  db_->SetModified(kTrue);
  log_.clear();
  db_->BeginTransaction();
  Label(root_, "a");
  db_->EndTransaction();
  EXPECT_EQ(log_, (std::vector<std::string>{"all: begin", "transactions: begin", "all: dirty " + Num(root_), "all: end 1",
                                            "transactions: end 1"}));

  // The first takes the second off and brings another in.
  all.onTold = [&] {
    // Happens during the first "begin": transactions is taken off before its turn and misses it,
    // and late, added in the same round, hears only the end. The callback clears itself, so the
    // second line told does not repeat this.
    list_->RemoveObserver(&transactions);
    late.expected = db_;
    list_->AddObserver(&late);
    all.onTold = nullptr;
  };
  log_.clear();
  db_->BeginTransaction();
  db_->EndTransaction();
  // The end says 1 though nothing changed in between, because the document was already modified;
  // an unmodified one gave "end 0" in the test above.
  EXPECT_EQ(log_, (std::vector<std::string>{"all: begin", "all: end 1", "late: end 1"}));
  list_->RemoveObserver(&all);
  list_->RemoveObserver(&none);
  list_->RemoveObserver(&late);

  // However many there are.
  std::vector<std::unique_ptr<RecordingObserver>> many;
  std::vector<std::string> expected;
  // Twelve, so that the order of attaching differs from that of the names: "10" would sort before
  // "2".
  for (int i = 0; i < 12; ++i) {
    many.push_back(std::make_unique<RecordingObserver>(&log_, std::to_string(i)));
    Attach(*many.back());
    expected.push_back(std::to_string(i) + ": dirty " + Num(root_));
  }
  log_.clear();
  Label(root_, "b");
  EXPECT_EQ(log_, expected);
  for (auto& observer : many) list_->RemoveObserver(observer.get());
}

// A document tells nothing while it closes, and the observers it had are
// not told of another document's changes.
TEST_F(DatabaseObserversTest, AClosingDocumentTellsNothing) {
  RecordingObserver observer(&log_);
  Attach(observer);
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef other = UtilsBoss::Query<IDocumentCommands>()->New("Other.indd");
  // Leaves the document with a change, so the closing below is that of a modified document.
  Label(root_, "a");
  log_.clear();
  InstantiateInterface<IScriptLabel>(other)->SetTag("key", "b");
  EXPECT_TRUE(log_.empty());
  // The observer is still attached here, so the empty log means the closing itself told nothing.
  documents->CloseDoc(doc_);
  EXPECT_TRUE(log_.empty());
}

}  // namespace
