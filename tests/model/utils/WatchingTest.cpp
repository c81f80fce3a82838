// Starting and stopping the observer that an object's boss carries: the
// utility service asks the object for it and lets it attach or detach itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "ISubject.h"
#include "ModelTestSupport.h"

namespace {

constexpr ImplementationID kRecordingObserverImpl{0x7F5187};

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

class RecordingObserver : public CPMUnknown<IObserver> {
 public:
  explicit RecordingObserver(IPMUnknown* boss) : CPMUnknown<IObserver>(boss) {}
  void Update(ClassID, ISubject*, PMIID, void*) override {}
  void AutoAttach() override { Calls().push_back("attach"); }
  void AutoDetach() override { Calls().push_back("detach"); }
};

CREATE_PMINTERFACE(RecordingObserver, kRecordingObserverImpl)

class WatchingTest : public qztest::SessionTest {
 protected:
  WatchingTest() {
    Calls().clear();
    ComponentRegistry::RegisterBossTable("WatchingTest",
                                         {{kDocBoss, "kDocBoss", {{IID_IOBSERVER, kRecordingObserverImpl}}}});
  }
  ~WatchingTest() override { ComponentRegistry::UnregisterOwner("WatchingTest"); }
  InterfacePtr<IQZUtils> utils_ = qztest::Utils();
};

TEST_F(WatchingTest, TheItemsOwnObserverAttachesAndDetachesItself) {
  ASSERT_TRUE(utils_);
  InterfacePtr<IDocumentList> documents(QueryDocumentList());
  ASSERT_TRUE(documents);
  const UIDRef document = documents->NewDoc("watched");
  utils_->StartWatching(document);
  utils_->StopWatching(document);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"attach", "detach"}));

  // No database, or an object that carries no observer: nothing to start.
  utils_->StartWatching(UIDRef(nullptr, document.GetUID()));
  utils_->StopWatching(UIDRef(nullptr, document.GetUID()));
  utils_->StartWatching(UIDRef(document.GetDataBase(), UID(document.GetUID().Get() + 1000)));
  EXPECT_EQ(Calls().size(), 2u);
}

}  // namespace
