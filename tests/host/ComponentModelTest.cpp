#include <gtest/gtest.h>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "InterfacePtr.h"

namespace {

constexpr ClassID kTestBoss{0x7F0001};
constexpr PMIID IID_ICOUNTER{0x7F0010};
constexpr PMIID IID_INAME{0x7F0011};
constexpr ImplementationID kCounterImpl{0x7F0020};
constexpr ImplementationID kNameImpl{0x7F0021};

int gCounterMade = 0;
int gCounterGone = 0;
int gNameMade = 0;

class ICounter : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7F0010 };
  virtual int Next() = 0;
};
class IName : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x7F0011 };
  virtual int CounterNext() = 0;
};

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
  EXPECT_EQ(name->CounterNext(), 2) << "the same counter instance serves every query";
  EXPECT_EQ(gCounterMade, 1);
  EXPECT_EQ(GetBossClass(name), kTestBoss);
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
    EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 1);
    EXPECT_EQ(gCounterGone, 0) << "the name interface still holds the boss";
  }
  EXPECT_EQ(gCounterGone, 1);
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
}

TEST_F(ComponentModelTest, UnknownClassOrInterfaceGivesNothingAndLeaksNoBoss) {
  const int before = HostDiagnostics::LiveBossCount();
  EXPECT_EQ(CreateObject(ClassID(0x7FFFFF), IID_ICOUNTER), nullptr);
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
  InterfacePtr<ICounter> c(std::move(a));
  EXPECT_FALSE(a);
  c.reset();
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before + 1);
  b.reset();
  EXPECT_EQ(HostDiagnostics::LiveBossCount(), before);
}

}  // namespace
