#include <algorithm>
#include <vector>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "ISubject.h"

namespace {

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

 private:
  struct Entry {
    IObserver* observer;
    PMIID protocol;
  };
  std::vector<Entry> observers_;
};
CREATE_PMINTERFACE(Subject, kSubjectImpl)

}  // namespace
