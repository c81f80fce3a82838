/*
 * Checks the object model under the host: bosses made from registered tables, implementations made
 * on first query, reference counts, and overrides that last for a scope. Two small interfaces
 * share one boss class; the counter's return values tell the tests which implementation answered
 * and whether it was a fresh one. The registry belongs to the whole process, so tests that add a
 * table take it out again by its owner's name, while overrides go with their scope. Boss counts
 * are compared with the count at the test's start, not with zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "InterfacePtr.h"

// Compiled in one batch with other test files: its names stay its own.
namespace component_model_test {

namespace {

constexpr ClassID kTestBoss{0x7F0001};
constexpr PMIID IID_ICOUNTER{0x7F0010};
constexpr PMIID IID_INAME{0x7F0011};
constexpr ImplementationID kCounterImpl{0x7F0020};
constexpr ImplementationID kNameImpl{0x7F0021};

// Constructions and destructions since the last SetUp; they show when an implementation is made,
// which its callers cannot see.
int gCounterMade = 0;
int gCounterGone = 0;
int gNameMade = 0;

class ICounter : public IPMUnknown {
 public:
  // Has to stay equal to IID_ICOUNTER: CreateObject2<ICounter> is called with a class only, so the
  // interface ID must come from the type.
  enum { kDefaultIID = 0x7F0010 };
  virtual int Next() = 0;
};
class IName : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7F0011 };
  virtual int CounterNext() = 0;
};

// The count lives in the instance, so a 1 means a fresh counter and a 2 means the same one was
// reached again.
class Counter : public CPMUnknown<ICounter> {
 public:
  explicit Counter(IPMUnknown* boss) : CPMUnknown(boss) { ++gCounterMade; }
  ~Counter() override { ++gCounterGone; }
  int Next() override { return ++n_; }

 private:
  int n_ = 0;
};
CREATE_PMINTERFACE(Counter, kCounterImpl)

class Name : public CPMUnknown<IName> {
 public:
  explicit Name(IPMUnknown* boss) : CPMUnknown(boss) { ++gNameMade; }
  // Reaches a sibling interface through the boss, as implementations do.
  int CounterNext() override {
    // The query goes by interface ID, so whichever implementation the boss has for it answers;
    // without one the result is -1.
    InterfacePtr<ICounter> counter(this, IID_ICOUNTER);
    return counter ? counter->Next() : -1;
  }
};
CREATE_PMINTERFACE(Name, kNameImpl)

const bool gTable = [] {
  ComponentRegistry::RegisterBossTable("Test", {{kTestBoss, "kTestBoss", {{IID_ICOUNTER, kCounterImpl}, {IID_INAME, kNameImpl}}}});
  return true;
}();

class ComponentModelTest : public ::testing::Test {
 protected:
  void SetUp() override { gCounterMade = gCounterGone = gNameMade = 0; }
};

TEST_F(ComponentModelTest, ImplementationsAreMadeLazilyAndSharedPerBoss) {
  InterfacePtr<IName> name(CreateObject2<IName>(kTestBoss));
  ASSERT_TRUE(name);
  EXPECT_EQ(gNameMade, 1);
  EXPECT_EQ(gCounterMade, 0) << "counter must not exist before it is queried";
  EXPECT_EQ(name->CounterNext(), 1);
  // The InterfacePtr inside CounterNext is gone after each call, but the boss keeps the counter
  // and its count of 1, so the second call gives 2.
  EXPECT_EQ(name->CounterNext(), 2) << "the same counter instance serves every query";
  EXPECT_EQ(gCounterMade, 1);
  EXPECT_EQ(GetBossClass(name), kTestBoss);
}

TEST_F(ComponentModelTest, ConcurrentFirstQueriesShareOneImplementation) {
  // A boss queried for the first time from several threads at once (the
  // transfer thread and the main thread) makes the implementation once.
  for (int round = 0; round < 20; ++round) {
    // Each round needs a new boss and a zero count, since only the first query of a boss can race.
    gCounterMade = 0;
    InterfacePtr<IName> name(CreateObject2<IName>(kTestBoss));
    ASSERT_TRUE(name);
    constexpr int kThreads = 6;
    // A starting gate: each thread counts itself in and spins until all six have, so that their
    // queries come as close together as possible.
    std::atomic<int> waiting{kThreads};
    // Sized beforehand so that each thread writes a slot of its own and the vector does not move
    // meanwhile.
    std::vector<const ICounter*> got(kThreads, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        --waiting;
        while (waiting.load() > 0) std::this_thread::yield();
        InterfacePtr<ICounter> counter(name, IID_ICOUNTER);
        // The raw pointer outlasts this thread's reference, but name still holds the boss; it is
        // only compared.
        got[static_cast<size_t>(t)] = counter.get();
      });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(gCounterMade, 1);
    for (const ICounter* counter : got) EXPECT_EQ(counter, got[0]);
    // Needed besides the comparison above, which six null pointers would pass as well.
    EXPECT_NE(got[0], nullptr);
  }
}

TEST_F(ComponentModelTest, BossDiesWithItsLastReference) {
  const int before = HostDiagnostics::LiveBossCount();
  {
    InterfacePtr<ICounter> counter(CreateObject2<ICounter>(kTestBoss));
    ASSERT_TRUE(counter);
    InterfacePtr<IName> name(counter, IID_INAME);
    {
      InterfacePtr<ICounter> copy = counter;
      counter.reset();
      EXPECT_EQ(gCounterGone, 0) << "a copy still holds the boss";
    }
    // Two interface pointers, but one boss: a reference to either interface counts for the whole
    // boss.
    EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 1);
    EXPECT_EQ(gCounterGone, 0) << "the name interface still holds the boss";
  }
  EXPECT_EQ(gCounterGone, 1);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
}

TEST_F(ComponentModelTest, UnknownClassOrInterfaceGivesNothingAndLeaksNoBoss) {
  const int before = HostDiagnostics::LiveBossCount();
  EXPECT_EQ(CreateObject(ClassID(0x7FFFFF), IID_ICOUNTER), nullptr);
  // The class is known here and only the interface is not, so a boss made for the attempt must be
  // gone again when the call returns.
  EXPECT_EQ(CreateObject(kTestBoss, PMIID(0x7FFFFE)), nullptr);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
  InterfacePtr<ICounter> counter(CreateObject2<ICounter>(kTestBoss));
  InterfacePtr<IName> none(counter, PMIID(0x7FFFFE));
  EXPECT_FALSE(none);
}

TEST_F(ComponentModelTest, MovedAndReassignedPointersKeepCountsExact) {
  const int before = HostDiagnostics::LiveBossCount();
  InterfacePtr<ICounter> a(CreateObject2<ICounter>(kTestBoss));
  InterfacePtr<ICounter> b(CreateObject2<ICounter>(kTestBoss));
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 2);
  b = a;  // b's boss goes
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 1);
  // A move hands the reference over without changing the count: a is empty and c and b now hold
  // the one boss left.
  InterfacePtr<ICounter> c(std::move(a));
  EXPECT_FALSE(a);
  c.reset();
  // c has let go, but b took its own reference in the assignment, so the boss stays until b is
  // reset.
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 1);
  b.reset();
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
}

// A stand-in counter: counts from 100, so the test can tell which one it got.
class StandInCounter : public CPMUnknown<ICounter> {
 public:
  explicit StandInCounter(IPMUnknown* boss) : CPMUnknown(boss) {}
  int Next() override { return n_ += 100; }

 private:
  int n_ = 0;
};
constexpr ImplementationID kStandInCounterImpl{0x7F0022};
CREATE_PMINTERFACE(StandInCounter, kStandInCounterImpl)

IPMUnknown* MakeStandInCounter(IPMUnknown* boss) { return new StandInCounter(boss); }

// The first counter value of a new boss of the class; 0 when it has no counter.
int FirstCount(ClassID cls) {
  // The boss is new on every call and goes on return, so the result names the implementation: 1
  // for Counter, 100 for StandInCounter.
  InterfacePtr<ICounter> counter(CreateObject2<ICounter>(cls));
  return counter ? counter->Next() : 0;
}

// Overrides: what tests use so that their stand-ins run even when the real
// implementations were registered first, and only while the test runs.
TEST_F(ComponentModelTest, ABossOverrideWinsOverEveryTableAndGoesWithItsScope) {
  // A later table for the class does not win: the reason overrides exist.
  ComponentRegistry::RegisterBossTable("Late", {{kTestBoss, "kTestBoss", {{IID_ICOUNTER, kStandInCounterImpl}}}});
  // Still 1: the earlier table's entry for the counter stands.
  EXPECT_EQ(FirstCount(kTestBoss), 1);
  {
    // An override replaces the class's whole interface list, so the name interface has to be
    // listed again to be available below.
    ComponentRegistry::ScopedBossOverride outer(kTestBoss, {{IID_ICOUNTER, kStandInCounterImpl}, {IID_INAME, kNameImpl}});
    EXPECT_EQ(FirstCount(kTestBoss), 100);
    InterfacePtr<IName> name(CreateObject2<IName>(kTestBoss));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->CounterNext(), 100) << "siblings are reached through the override too";
    {
      ComponentRegistry::ScopedBossOverride none(kTestBoss, {});
      EXPECT_EQ(FirstCount(kTestBoss), 0) << "the newest override wins; without interfaces the class answers none";
    }
    EXPECT_EQ(FirstCount(kTestBoss), 100) << "the inner override removed itself only";
    constexpr ClassID kNewBoss{0x7F0002};
    EXPECT_EQ(FirstCount(kNewBoss), 0);
    ComponentRegistry::ScopedBossOverride added(kNewBoss, {{IID_ICOUNTER, kCounterImpl}});
    EXPECT_EQ(FirstCount(kNewBoss), 1) << "a class no table knows";
  }
  EXPECT_EQ(FirstCount(kTestBoss), 1);
  // The same number as kNewBoss, whose name ended with the scope.
  EXPECT_EQ(FirstCount(ClassID(0x7F0002)), 0);
  // The table would otherwise stay registered for the tests that follow.
  ComponentRegistry::UnregisterOwner("Late");
}

TEST_F(ComponentModelTest, AFactoryOverrideWinsOverTheRegisteredFactoryAndGoesWithItsScope) {
  const int before = HostDiagnostics::LiveBossCount();
  // A second registration of an ID under its own name (shared code in two
  // deliverables) keeps the first: it cannot replace it.
  ComponentRegistry::RegisterFactory(kCounterImpl, "Counter", &MakeStandInCounter);
  EXPECT_EQ(FirstCount(kTestBoss), 1);
  {
    ComponentRegistry::ScopedFactoryOverride standIn(kCounterImpl, "StandInCounter", &MakeStandInCounter);
    EXPECT_EQ(FirstCount(kTestBoss), 100);
    EXPECT_EQ(ComponentRegistry::ImplementationName(kCounterImpl), "StandInCounter");
    constexpr ImplementationID kUnregistered{0x7F0023};
    EXPECT_FALSE(ComponentRegistry::HasFactory(kUnregistered));
    ComponentRegistry::ScopedFactoryOverride fresh(kUnregistered, "StandInCounter", &MakeStandInCounter);
    EXPECT_TRUE(ComponentRegistry::HasFactory(kUnregistered));
  }
  EXPECT_EQ(FirstCount(kTestBoss), 1);
  EXPECT_EQ(ComponentRegistry::ImplementationName(kCounterImpl), "Counter");
  // An ID that had no factory before the override has none after it, rather than an empty
  // leftover.
  EXPECT_FALSE(ComponentRegistry::HasFactory(ImplementationID(0x7F0023)));
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
}

// The first counter value a boss answers under `iid`; 0 without one.
int CountUnder(IPMUnknown* boss, PMIID iid) {
  // Unlike FirstCount this asks a boss that lives on, so a second call with the same ID would give
  // 2. The ID must lead to an ICounter, as the result is used as one.
  InterfacePtr<ICounter> counter(boss, iid);
  return counter ? counter->Next() : 0;
}

TEST_F(ComponentModelTest, ABossAnswersEveryListedInterfaceTheFirstListingWinningAndNoOther) {
  // Listed out of order, one ID twice: the stand-in (100) is listed first.
  constexpr ClassID kManyBoss{0x7F0003};
  const std::vector<PMIID> listed = {PMIID(0x7F0039), PMIID(0x7F0031), PMIID(0x7F0037), PMIID(0x7F0033),
                                     PMIID(0x7F0035), PMIID(0x7F0032), PMIID(0x7F0038), PMIID(0x7F0034)};
  std::vector<BossInterfaceEntry> entries;
  for (PMIID iid : listed) entries.push_back({iid, kCounterImpl});
  // Lands at index 3 of ten entries, while the competing one goes to the end, so the answer of 100
  // depends on the listing order.
  entries.insert(entries.begin() + 3, {PMIID(0x7F0036), kStandInCounterImpl});
  entries.push_back({PMIID(0x7F0036), kCounterImpl});
  ComponentRegistry::ScopedBossOverride many(kManyBoss, entries);
  InterfacePtr<IPMUnknown> boss(CreateBoss(kManyBoss));
  ASSERT_TRUE(boss);
  // Eight IDs share kCounterImpl and each still gives 1: instances are kept per interface ID, not
  // per implementation.
  for (PMIID iid : listed) EXPECT_EQ(CountUnder(boss, iid), 1) << "interface 0x" << std::hex << iid.Get();
  EXPECT_EQ(CountUnder(boss, PMIID(0x7F0036)), 100) << "of two entries for one ID the first answers";
  // One ID just below the listed range, one just above it and one far off, to catch a lookup that
  // settles for a neighbour.
  for (PMIID absent : {PMIID(0x7F0030), PMIID(0x7F003A), PMIID(0x7F0001)})
    EXPECT_EQ(CountUnder(boss, absent), 0) << "interface 0x" << std::hex << absent.Get();
}

TEST_F(ComponentModelTest, TablesThatComeOrGoReachTheBossesMadeAfterThem) {
  constexpr PMIID IID_IEXTRA{0x7F0040};
  InterfacePtr<IPMUnknown> before(CreateBoss(kTestBoss));
  ASSERT_TRUE(before);
  // Asked before the table comes and again after it, on the same boss, so that the two answers can
  // be compared.
  EXPECT_EQ(CountUnder(before, IID_IEXTRA), 0);
  ComponentRegistry::RegisterBossTable("Extra", {{kTestBoss, "kTestBoss", {{IID_IEXTRA, kStandInCounterImpl}}}});
  {
    InterfacePtr<IPMUnknown> after(CreateBoss(kTestBoss));
    EXPECT_EQ(CountUnder(after, IID_IEXTRA), 100) << "a table added later adds to the class";
    EXPECT_EQ(CountUnder(after, IID_ICOUNTER), 1);
    EXPECT_EQ(CountUnder(before, IID_IEXTRA), 0) << "a boss keeps the interfaces it was made with";
  }
  // Takes away the entries of this owner only; the counter from the "Test" table still answers
  // below.
  ComponentRegistry::UnregisterOwner("Extra");
  InterfacePtr<IPMUnknown> gone(CreateBoss(kTestBoss));
  EXPECT_EQ(CountUnder(gone, IID_IEXTRA), 0) << "the table's owner went";
  EXPECT_EQ(CountUnder(gone, IID_ICOUNTER), 1);
}

TEST_F(ComponentModelTest, TwoImplementationsClaimingOneIDStopTheProgram) {
  // This style starts the test program anew for the statement that dies, instead of going on in a
  // forked copy, which matters in a process that has used threads.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The ID is taken under the name Counter, and the differing name makes this a clash; the same
  // name would just keep the first factory.
  EXPECT_DEATH(ComponentRegistry::RegisterFactory(kCounterImpl, "StandInCounter", &MakeStandInCounter),
               "claimed by both Counter and StandInCounter");
}

TEST_F(ComponentModelTest, TwoBossesClaimingOneClassIDStopTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The same boss registered again (one shared table in two deliverables) is
  // fine; another boss under its class ID is a numbering mistake.
  ComponentRegistry::RegisterBossTable("again", {{kTestBoss, "kTestBoss", {}}});
  ComponentRegistry::UnregisterOwner("again");
  // Only the boss's name differs from the registration above, so the name is what decides.
  EXPECT_DEATH(ComponentRegistry::RegisterBossTable("clash", {{kTestBoss, "kOtherBoss", {}}}),
               "claimed by both kTestBoss and kOtherBoss");
}

}  // namespace

}  // namespace component_model_test
