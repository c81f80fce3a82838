// Bringing the placed jobs of open layouts up to date and withdrawing the
// front document, over a model and documents that a table sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "QZLayoutUpdates.h"

// Compiled in one batch with other test files: its names stay its own.
namespace layout_updates_test {

namespace {

using Calls = std::vector<std::string>;

CQZJobTO Job(const char* id) {
  CQZJobTO job;
  job.SetJobID(PMString(id));
  return job;
}

// The comma goes in front of an ID once the text holds something, so A and B give "A,B" and an
// empty list gives "", which the log shows as "[]".
std::string Joined(const K2Vector<CQZJobTO>& jobs) {
  std::string text;
  for (const CQZJobTO& job : jobs) text += (text.empty() ? "" : ",") + job.GetJobID().GetUTF8String();
  return text;
}

// The database address is made up and must not be dereferenced. The fake only compares this
// reference with kInvalidUIDRef, so it just has to differ from that.
const UIDRef kSomeDoc(reinterpret_cast<IDataBase*>(0x10), UID(1));

// Stands in for the model and the open documents. The public fields are the answers a test sets
// beforehand, and the hooks that do work append a line to calls, so one list shows both what ran
// and in which order. Plain queries such as HasJobsController or FrontDocRef leave no line, so the
// tests do not pin when they are asked.
class FakeLayoutUpdates : public QZLayoutUpdates {
 public:
  bool controller = true, verified = true, workspaceModel = true, readOnly = false, readOnlyPrev = false;
  K2Vector<CQZJobTO> others, modified, upToDate;
  K2Vector<OpenDocument> open;
  UIDRef front = kSomeDoc;
  std::vector<std::string> editedJobs;
  Calls calls;

 protected:
  bool HasJobsController() override { return controller; }
  // Logs before it answers, so a refused check still leaves its line and a test can tell "asked
  // and refused" from "not asked".
  bool VerifyDocumentJob(const PMString& id) override {
    calls.push_back("Verify " + id.GetUTF8String());
    return verified;
  }
  K2Vector<CQZJobTO> OtherOpenLayoutJobs(const PMString&) override { return others; }
  K2Vector<CQZJobTO> FetchModifiedJobs(const PMString& id) override {
    calls.push_back("FetchModified " + id.GetUTF8String());
    return modified;
  }
  // Gives two results: jobs shrinks in place to those not listed in upToDate, and the whole
  // upToDate list is returned. With modified A,B and upToDate A, jobs ends as B and A comes back,
  // which is logged as "[B] [A]".
  K2Vector<CQZJobTO> RemoveUpToDateJobs(K2Vector<CQZJobTO>& jobs) override {
    // remove_if only moves the kept jobs to the front and returns their new end; without the erase
    // the list would keep its old length with leftover entries.
    jobs.erase(std::remove_if(jobs.begin(), jobs.end(),
                              [this](const CQZJobTO& job) {
                                for (const CQZJobTO& current : upToDate)
                                  if (current.GetJobID() == job.GetJobID()) return true;
                                return false;
                              }),
               jobs.end());
    return upToDate;
  }
  // The first and last arguments are not logged, so the tests pin the message key alone.
  void ShowMessage(const PMString&, const PMString& message, int32) override {
    calls.push_back("Message " + message.GetUTF8String());
  }
  void ProcessUpdateLinks(const PMString& id, const K2Vector<CQZJobTO>& toUpdate,
                          const K2Vector<CQZJobTO>& current) override {
    calls.push_back("ProcessUpdateLinks " + id.GetUTF8String() + " [" + Joined(toUpdate) + "] [" + Joined(current) +
                    "]");
  }
  void ClearUndoStackOfJobDocument(const PMString& id) override { calls.push_back("ClearUndo " + id.GetUTF8String()); }
  void ResetCheckForUpdateJobsTimestamp(const K2Vector<CQZJobTO>& jobs) override {
    calls.push_back("ResetTimestamps " + Joined(jobs));
  }
  K2Vector<OpenDocument> OpenDocuments() override { return open; }
  UIDRef FrontDocRef() override { return front; }
  bool HasReadOnlyTag(const UIDRef&) override { return readOnly; }
  bool HasReadOnlyPrevVersionTag(const UIDRef&) override { return readOnlyPrev; }
  bool HasWorkspaceJobsModel() override { return workspaceModel; }
  void SaveDocumentSilently(const UIDRef&) override { calls.push_back("Save"); }
  // Answers L1 for whatever reference it is given, so the empty ID expected without a front
  // document cannot have come from here.
  PMString DocJobID(const UIDRef&) override { return PMString("L1"); }
  // The two flags are logged as digits, read-only first: false and true give "01".
  void Withdraw(const UIDRef& doc, const PMString& id, bool ro, bool roPrev) override {
    calls.push_back("Withdraw " + std::string(doc == kInvalidUIDRef ? "nodoc" : "doc") + " '" + id.GetUTF8String() +
                    "' " + std::to_string(ro) + std::to_string(roPrev));
  }
  bool IsJobInEditModeInAnyPanel(const PMString& id) override {
    return std::find(editedJobs.begin(), editedJobs.end(), id.GetUTF8String()) != editedJobs.end();
  }
  void SaveJob(const PMString& id) override { calls.push_back("SaveJob " + id.GetUTF8String()); }
};

TEST(LayoutUpdatesTest, UpdateActiveDocTellsWhenNothingChangedAndStillRefreshesTheOtherLayouts) {
  const char* const kNothing = "Message 0x1aa100kQZUINoplacedJobsToUpdateMessageKey";
  struct Case {
    const char* name;
    std::vector<const char*> modified, upToDate;
    // Holds just the calls after the check and the fetch, which are the same in all three cases
    // and are put in front below.
    Calls tail;
  } const cases[] = {
      {"nothing changed", {}, {}, {kNothing, "ResetTimestamps O1"}},
      {"all up to date in the model",
       {"A"},
       {"A"},
       {kNothing, "ProcessUpdateLinks L1 [] [A]", "ClearUndo L1", "ResetTimestamps O1"}},
      {"one to update",
       {"A", "B"},
       {"A"},
       {"ProcessUpdateLinks L1 [B] [A]", "ClearUndo L1", "ResetTimestamps O1"}},
  };
  for (const Case& c : cases) {
    // A new fake per case, because calls keeps growing and would carry lines into the next
    // comparison.
    FakeLayoutUpdates updates;
    updates.others.push_back(Job("O1"));
    for (const char* id : c.modified) updates.modified.push_back(Job(id));
    for (const char* id : c.upToDate) updates.upToDate.push_back(Job(id));
    updates.UpdateActiveDoc(PMString("L1"));
    Calls expected{"Verify L1", "FetchModified L1"};
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    EXPECT_EQ(updates.calls, expected) << c.name;
  }
  FakeLayoutUpdates unverified;
  unverified.verified = false;
  unverified.UpdateActiveDoc(PMString("L1"));
  // A refused check ends the update before the fetch. The timestamp reset is skipped too: its hook
  // would log a line even with no other layouts.
  EXPECT_EQ(unverified.calls, Calls{"Verify L1"});
}

TEST(LayoutUpdatesTest, AllOpenDocumentsSkipReadOnlyCopiesAndUnmanagedOnes) {
  FakeLayoutUpdates updates;
  updates.verified = false;  // only which layouts are asked matters here
  // The second entry has its flag set and the third has an empty ID, so neither is verified,
  // although the second shares L1 with the first. Two of the four remain, in list order.
  updates.open = {{kSomeDoc, false, PMString("L1")},
                  {kSomeDoc, true, PMString("L1")},
                  {kSomeDoc, false, PMString()},
                  {kSomeDoc, false, PMString("L2")}};
  updates.UpdatePlacedItemsForAllOpenDocuments();
  EXPECT_EQ(updates.calls, (Calls{"Verify L1", "Verify L2"}));
}

TEST(LayoutUpdatesTest, OpenDocsAreUpdatedInListOrder) {
  FakeLayoutUpdates updates;
  updates.verified = false;  // each update stops after its check
  K2Vector<PMString> ids;
  // L2 is listed twice and is verified twice: repeated IDs are not merged.
  for (const char* id : {"L2", "L1", "L2"}) ids.push_back(PMString(id));
  updates.UpdateOpenDocs(ids);
  EXPECT_EQ(updates.calls, (Calls{"Verify L2", "Verify L1", "Verify L2"}));
  FakeLayoutUpdates none;
  none.UpdateOpenDocs(K2Vector<PMString>());
  EXPECT_TRUE(none.calls.empty());
}

TEST(LayoutUpdatesTest, WithdrawSavesAndPassesTheLabels) {
  FakeLayoutUpdates front;
  front.readOnlyPrev = true;
  front.WithdrawDocument();
  EXPECT_EQ(front.calls, (Calls{"Save", "Withdraw doc 'L1' 01"}));

  FakeLayoutUpdates none;
  none.front = kInvalidUIDRef;
  none.WithdrawDocument();
  // Without a front document nothing is saved, yet the withdrawal still runs, with an empty ID and
  // both flags false.
  EXPECT_EQ(none.calls, Calls{"Withdraw nodoc '' 00"});

  FakeLayoutUpdates noModel;
  noModel.workspaceModel = false;
  noModel.WithdrawDocument();
  // Without the workspace model even the save is left out.
  EXPECT_TRUE(noModel.calls.empty());
}

TEST(LayoutUpdatesTest, OnlyJobsBeingEditedAreSaved) {
  FakeLayoutUpdates updates;
  // S1 is missing here, so it is passed over although it comes first in the list.
  updates.editedJobs = {"S2"};
  K2Vector<PMString> ids;
  ids.push_back(PMString("S1"));
  ids.push_back(PMString("S2"));
  updates.SaveEditedJobs(ids);
  EXPECT_EQ(updates.calls, Calls{"SaveJob S2"});
}

}  // namespace

}  // namespace layout_updates_test
