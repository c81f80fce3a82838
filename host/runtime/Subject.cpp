#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "ISubject.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "MainLoop.h"

namespace {

class Subject;
// Subjects with lazy changes not yet told, each held until it is told.
std::vector<InterfacePtr<Subject>>& Waiting() {
  static auto* waiting = new std::vector<InterfacePtr<Subject>>;
  return *waiting;
}

class Subject : public CPMUnknown<ISubject> {
 public:
  using CPMUnknown::CPMUnknown;

  void AttachObserver(IObserver* observer, PMIID protocol) override {
    if (!observer || IsAttached(observer, protocol)) return;
    observers_.push_back({observer, protocol});
  }

  void DetachObserver(IObserver* observer, PMIID protocol) override {
    observers_.erase(std::remove_if(observers_.begin(), observers_.end(),
                                    [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; }),
                     observers_.end());
  }

  bool16 IsAttached(IObserver* observer, PMIID protocol) const override {
    return std::any_of(observers_.begin(), observers_.end(),
                       [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
  }

  void Change(ClassID theChange, PMIID protocol, void* changedBy) override {
    // A copy: observers may detach (or attach others) while being told.
    std::vector<Entry> now = observers_;
    for (const Entry& e : now) {
      if (e.protocol != protocol || !IsAttached(e.observer, protocol)) continue;
      e.observer->Update(theChange, this, protocol, changedBy);
    }
  }

  void LazyChange(ClassID theChange, PMIID protocol) override {
    if (!HasPending()) Wait();
    pending_[protocol].insert(theChange.Get());
  }

  void AttachLazyObserver(IObserver* observer, PMIID protocol) override {
    if (!observer || IsLazilyAttached(observer, protocol)) return;
    lazyObservers_.push_back({observer, protocol});
  }

  void DetachLazyObserver(IObserver* observer, PMIID protocol) override {
    lazyObservers_.erase(std::remove_if(lazyObservers_.begin(), lazyObservers_.end(),
                                        [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; }),
                         lazyObservers_.end());
  }

  bool16 IsLazilyAttached(IObserver* observer, PMIID protocol) const override {
    return std::any_of(lazyObservers_.begin(), lazyObservers_.end(),
                       [&](const Entry& e) { return e.observer == observer && e.protocol == protocol; });
  }

  bool16 HasLazyObservers(PMIID protocol) const override {
    return std::any_of(lazyObservers_.begin(), lazyObservers_.end(), [&](const Entry& e) { return e.protocol == protocol; });
  }

  void ModelChange(PMIID protocol, const LazyNotificationData::Entry& entry) override {
    if (!HasLazyObservers(protocol)) return;
    const bool waiting = HasPending();
    const bool firstModelChange = modelPending_.empty();
    modelPending_[protocol].Add(entry);
    if (!waiting) Wait();
    // A change made outside any command is told at the next turn of the
    // loop; one made by a command, when the queue has run empty after it.
    if (firstModelChange) HostMainLoop::PostTask([] {
      if (CmdUtils::CountScheduledCmds() == 0) HostRuntime::FlushLazyChanges();
    });
  }

  void TellLazyChanges() {
    std::map<PMIID, std::set<uint32>> told;
    told.swap(pending_);
    std::map<PMIID, LazyNotificationData> data;
    data.swap(modelPending_);
    for (const auto& protocol : told) {
      for (uint32 id : protocol.second) Change(ClassID(id), protocol.first, nullptr);
      if (!HasLazyObservers(protocol.first)) continue;
      // The lazy observers hear the whole batch at once, so that a failure
      // can run it again from its first ID.
      LazyNotificationData changed;
      for (uint32 id : protocol.second) changed.AddChangedItem(ClassID(id));
      TellLazyObservers(protocol.first, changed);
    }
    for (const auto& protocol : data) TellLazyObservers(protocol.first, protocol.second);
  }

  void TellLazyObservers(PMIID protocol, const LazyNotificationData& data) {
    // A copy: observers may detach (or attach others) while being told.
    const std::vector<Entry> now = lazyObservers_;
    for (const Entry& e : now) {
      if (e.protocol != protocol || !IsLazilyAttached(e.observer, e.protocol)) continue;
      e.observer->LazyUpdate(this, protocol, &data);
    }
  }

  void ForgetLazyChanges() {
    pending_.clear();
    modelPending_.clear();
  }

 private:
  bool HasPending() const { return !pending_.empty() || !modelPending_.empty(); }
  void Wait() {
    AddRef();
    Waiting().emplace_back(this);
  }

  struct Entry {
    IObserver* observer;
    PMIID protocol;
  };
  std::vector<Entry> observers_;
  std::vector<Entry> lazyObservers_;
  std::map<PMIID, std::set<uint32>> pending_;
  std::map<PMIID, LazyNotificationData> modelPending_;
};
CREATE_PMINTERFACE(Subject, kSubjectImpl)

}  // namespace

namespace HostRuntime {

void FlushLazyChanges() {
  // An observer told now may make further lazy changes: they wait for the
  // next time the queue runs empty.
  std::vector<InterfacePtr<Subject>> now;
  now.swap(Waiting());
  for (const auto& subject : now) subject->TellLazyChanges();
}

void DropLazyChanges() {
  std::vector<InterfacePtr<Subject>> dropped;
  dropped.swap(Waiting());
  for (const auto& subject : dropped) subject->ForgetLazyChanges();
}

}  // namespace HostRuntime
