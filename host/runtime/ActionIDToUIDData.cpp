// The action IDs a dynamic menu recorded, in the order they were added.
#include <algorithm>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IActionIDToUIDData.h"

namespace {

// Keeps pairs of action ID and UID in a flat vector searched from the front. Add looks for the
// action before it appends, so an action has at most one entry and lookups can stop at the first
// match. Get answers kInvalidUID for an action without an entry; Contains tells that apart from an
// entry holding that value.
class ActionIDToUIDData : public CPMUnknown<IActionIDToUIDData> {
 public:
  using CPMUnknown::CPMUnknown;
  void Add(ActionID actionID, UID value) override {
    for (Entry& entry : entries_)
      if (entry.actionID == actionID) {
        // A repeated action keeps its place and takes the new value: (5, 10), (6, 11), (5, 12)
        // leaves (5, 12), (6, 11).
        entry.value = value;
        return;
      }
    entries_.push_back({actionID, value});
  }
  void Remove(ActionID actionID) override {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [actionID](const Entry& e) { return e.actionID == actionID; }),
                   entries_.end());
  }
  int32 Length() const override { return static_cast<int32>(entries_.size()); }
  bool16 Contains(ActionID actionID) const override { return Find(actionID) ? kTrue : kFalse; }
  UID Get(ActionID actionID) const override {
    const Entry* entry = Find(actionID);
    return entry ? entry->value : kInvalidUID;
  }

 private:
  struct Entry {
    ActionID actionID;
    UID value;
  };
  // The pointer goes into the vector, so it must not be kept across Add or Remove.
  const Entry* Find(ActionID actionID) const {
    for (const Entry& entry : entries_)
      if (entry.actionID == actionID) return &entry;
    return nullptr;
  }
  std::vector<Entry> entries_;
};

}  // namespace

CREATE_PMINTERFACE(ActionIDToUIDData, kActionIDToUIDDataImpl)
