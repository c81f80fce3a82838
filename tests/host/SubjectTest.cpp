/*
 * Checks how a subject tells its observers of changes, using the subject found on the session's
 * workspace. Observers attach for a protocol, and Change calls the Update of those attached for
 * that protocol before it returns. A recording observer keeps the arguments and thread of its
 * calls, and the tests compare these with what was attached at the time. The observers are locals
 * that die before the fixture's subject, so a test detaches those still attached before it ends.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "HostIDs.h"
#include "HostSession.h"
#include "ISession.h"
#include "ISubject.h"
#include "InterfacePtr.h"

// Compiled in one batch with other test files: its names stay its own.
namespace subject_test {

namespace {

constexpr PMIID kProtocolA{0x7F0101};
constexpr PMIID kProtocolB{0x7F0102};
constexpr ClassID kSomeChange{0x7F0201};

// The arguments of one Update, plus the thread it ran on for the delivery test.
struct Call {
  ClassID change;
  ISubject* subject;
  PMIID protocol;
  void* changedBy;
  std::thread::id thread;
};

class RecordingObserver : public CObserver {
 public:
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    calls.push_back({theChange, theSubject, protocol, changedBy, std::this_thread::get_id()});
    // The call is recorded before the hook runs, so an observer that detaches itself in the hook
    // still shows that call. The hook is optional, and calling an empty std::function would throw.
    if (onUpdate) onUpdate(theSubject, protocol);
  }
  std::vector<Call> calls;
  std::function<void(ISubject*, PMIID)> onUpdate;
};

class SubjectTest : public ::testing::Test {
 protected:
  // The lookups are here and not in a constructor because ASSERT_TRUE returns from the function,
  // which a constructor does not allow.
  void SetUp() override {
    InterfacePtr<IWorkspace> ws(GetExecutionContextSession()->QueryWorkspace());
    ASSERT_TRUE(ws);
    subject_ = InterfacePtr<ISubject>(ws, IID_ISUBJECT);
    ASSERT_TRUE(subject_);
  }
  // Declared before subject_, so it is destroyed after it: the pointer is released while the
  // session still exists.
  ScopedHostSession session_;
  InterfacePtr<ISubject> subject_;
};

TEST_F(SubjectTest, AttachChangeDetach) {
  RecordingObserver obs;
  int marker = 0;
  subject_->AttachObserver(&obs, kProtocolA);
  subject_->AttachObserver(&obs, kProtocolA);  // a second attach does not double the calls
  EXPECT_TRUE(subject_->IsAttached(&obs, kProtocolA));

  subject_->Change(kSomeChange, kProtocolA, &marker);
  ASSERT_EQ(obs.calls.size(), 1u);
  EXPECT_EQ(obs.calls[0].change, kSomeChange);
  EXPECT_EQ(obs.calls[0].subject, subject_.get());
  EXPECT_EQ(obs.calls[0].protocol, kProtocolA);
  EXPECT_EQ(obs.calls[0].changedBy, &marker);

  // One detach undoes both attaches above; attachments are not counted.
  subject_->DetachObserver(&obs, kProtocolA);
  EXPECT_FALSE(subject_->IsAttached(&obs, kProtocolA));
  subject_->Change(kSomeChange, kProtocolA);
  EXPECT_EQ(obs.calls.size(), 1u);
}

TEST_F(SubjectTest, TheWorkspaceKeepsOneSubject) {
  RecordingObserver obs;
  subject_->AttachObserver(&obs, kProtocolA);
  InterfacePtr<IWorkspace> ws(GetExecutionContextSession()->QueryWorkspace());
  // Asks the workspace a second time. The observer attached through the first pointer hears a
  // change sent through this one, so both reach the same list of observers.
  InterfacePtr<ISubject> again(ws, IID_ISUBJECT);
  again->Change(kSomeChange, kProtocolA);
  EXPECT_EQ(obs.calls.size(), 1u);
  subject_->DetachObserver(&obs, kProtocolA);
}

TEST_F(SubjectTest, OnlyTheChangedProtocolIsTold) {
  RecordingObserver onA, onB, onBoth;
  subject_->AttachObserver(&onA, kProtocolA);
  subject_->AttachObserver(&onB, kProtocolB);
  subject_->AttachObserver(&onBoth, kProtocolA);
  subject_->AttachObserver(&onBoth, kProtocolB);

  subject_->Change(kSomeChange, kProtocolB);
  EXPECT_TRUE(onA.calls.empty());
  ASSERT_EQ(onB.calls.size(), 1u);
  ASSERT_EQ(onBoth.calls.size(), 1u);
  EXPECT_EQ(onBoth.calls[0].protocol, kProtocolB);

  // Detaching from one protocol leaves the other attachment.
  subject_->DetachObserver(&onBoth, kProtocolB);
  subject_->Change(kSomeChange, kProtocolA);
  // One call from the change of kProtocolB and one from this change of kProtocolA.
  EXPECT_EQ(onBoth.calls.size(), 2u);
  EXPECT_TRUE(subject_->IsAttached(&onBoth, kProtocolA));
  // Some of these pairs are not attached, such as onA with kProtocolB; detaching them is expected
  // to do nothing.
  for (RecordingObserver* o : {&onA, &onB, &onBoth}) {
    subject_->DetachObserver(o, kProtocolA);
    subject_->DetachObserver(o, kProtocolB);
  }
}

TEST_F(SubjectTest, ObserversMayDetachDuringUpdate) {
  RecordingObserver self, later, attachedDuring;
  // The first observer detaches itself and the last one, and attaches a new one.
  RecordingObserver removed;
  // Changes the list of observers while Change is going through it.
  self.onUpdate = [&](ISubject* s, PMIID protocol) {
    s->DetachObserver(&self, protocol);
    s->DetachObserver(&removed, protocol);
    s->AttachObserver(&attachedDuring, protocol);
  };
  // The order matters: self must be told first, so that removed is detached before its turn comes.
  subject_->AttachObserver(&self, kProtocolA);
  subject_->AttachObserver(&later, kProtocolA);
  subject_->AttachObserver(&removed, kProtocolA);

  subject_->Change(kSomeChange, kProtocolA);
  EXPECT_EQ(self.calls.size(), 1u);
  EXPECT_EQ(later.calls.size(), 1u);            // the others in the round are still told
  EXPECT_TRUE(removed.calls.empty());           // detached before its turn: never told
  EXPECT_TRUE(attachedDuring.calls.empty());    // joins from the next change on

  // The second round goes to later and attachedDuring, so their counts become 2 and 1, while self
  // stays at 1.
  subject_->Change(kSomeChange, kProtocolA);
  EXPECT_EQ(self.calls.size(), 1u);
  EXPECT_EQ(later.calls.size(), 2u);
  EXPECT_EQ(attachedDuring.calls.size(), 1u);
  subject_->DetachObserver(&later, kProtocolA);
  subject_->DetachObserver(&attachedDuring, kProtocolA);
}

TEST_F(SubjectTest, DeliveryIsSynchronousOnTheCallingThread) {
  RecordingObserver obs;
  subject_->AttachObserver(&obs, kProtocolA);
  std::thread worker([&] { subject_->Change(kSomeChange, kProtocolA); });
  // Read before the join, since a joined thread no longer has its id.
  const std::thread::id workerId = worker.get_id();
  // Joining first keeps the two changes apart, so the observer's unguarded vector is never written
  // by both threads at once, and the worker's call is calls[0].
  worker.join();
  subject_->Change(kSomeChange, kProtocolA);
  // Each call was complete by the time Change returned, on the caller's thread.
  ASSERT_EQ(obs.calls.size(), 2u);
  EXPECT_EQ(obs.calls[0].thread, workerId);
  EXPECT_EQ(obs.calls[1].thread, std::this_thread::get_id());
  subject_->DetachObserver(&obs, kProtocolA);
}

}  // namespace

}  // namespace subject_test
