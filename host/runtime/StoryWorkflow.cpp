// The text editor's story workflow: what each call does to the stories, and
// the record of the calls for the tests.
#include <map>
#include <mutex>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IInCopyWorkflowUtils.h"
#include "IStory.h"

namespace {

using HostStoryWorkflow::Call;
using HostStoryWorkflow::Op;

struct Record {
  std::mutex mutex;
  std::vector<Call> calls;
  std::map<Op, ErrorCode> results;
};
Record& Workflow() {
  static Record* record = new Record;
  return *record;
}

ErrorCode Note(Op op, const UIDList& stories, std::vector<int32> args) {
  Record& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto set = r.results.find(op);
  const ErrorCode result = set == r.results.end() ? kSuccess : set->second;
  Call call{op, stories.GetDataBase(), {}, std::move(args), result};
  for (int32 i = 0; i < stories.Length(); ++i) call.stories.push_back(stories[i]);
  r.calls.push_back(std::move(call));
  return result;
}

// Applies `change` to each story of the list; kFailure when one is no story.
template <class Change>
ErrorCode ForEachStory(const UIDList& stories, Change change) {
  ErrorCode result = stories.Length() > 0 ? kSuccess : kFailure;
  for (int32 i = 0; i < stories.Length(); ++i) {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(stories.GetRef(i));
    if (state)
      change(state.get());
    else
      result = kFailure;
  }
  return result;
}

class InCopyWorkflowUtils : public CPMUnknown<IInCopyWorkflowUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode DoSave(const UIDList& stories, int32 saveMode) override {
    const ErrorCode set = Note(Op::kSave, stories, {saveMode});
    if (set != kSuccess) return set;
    return ForEachStory(stories, [](IStoryState* s) { s->SetEdited(kFalse); });
  }
  ErrorCode DoCheckIn(const UIDList& stories, int32 a, int32 b, int32 c, int32 d, int32 e) override {
    const ErrorCode set = Note(Op::kCheckIn, stories, {a, b, c, d, e});
    if (set != kSuccess) return set;
    return ForEachStory(stories, [](IStoryState* s) {
      s->SetEdited(kFalse);
      s->SetCheckedOut(kFalse);
    });
  }
  ErrorCode DoRelease(const UIDList& stories, int32 a, int32 b, int32 c, int32 d) override {
    const ErrorCode set = Note(Op::kRelease, stories, {a, b, c, d});
    if (set != kSuccess) return set;
    return ForEachStory(stories, [](IStoryState* s) { s->SetCheckedOut(kFalse); });
  }
  ErrorCode DoCancelCheckOut(const UIDList& stories, int32 a, int32 b, int32 c, int32 d) override {
    const ErrorCode set = Note(Op::kCancelCheckOut, stories, {a, b, c, d});
    if (set != kSuccess) return set;
    return ForEachStory(stories, [](IStoryState* s) {
      s->SetCheckedOut(kFalse);
      s->SetEdited(kFalse);
    });
  }
  ErrorCode DoCheckOut(const UIDList& stories, int32 uiFlags) override {
    const ErrorCode set = Note(Op::kCheckOut, stories, {uiFlags});
    if (set != kSuccess) return set;
    return ForEachStory(stories, [](IStoryState* s) { s->SetCheckedOut(kTrue); });
  }
  ErrorCode DoUpdate(const UIDList& stories, int32 a, int32 b, int32 c) override {
    const ErrorCode set = Note(Op::kUpdate, stories, {a, b, c});
    if (set != kSuccess) return set;
    return ForEachStory(stories, [](IStoryState* s) {
      if (!s->IsCheckedOut()) s->SetEdited(kFalse);
    });
  }
};
CREATE_PMINTERFACE(InCopyWorkflowUtils, kInCopyWorkflowUtilsImpl)

const bool gWorkflowBossesRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kUtilsBoss, "kUtilsBoss", {{IID_IINCOPYWORKFLOWUTILS, kInCopyWorkflowUtilsImpl}}}});
  return true;
}();

}  // namespace

namespace HostStoryWorkflow {

std::vector<Call> Calls() {
  Record& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.calls;
}

void SetResult(Op op, ErrorCode result) {
  Record& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.results[op] = result;
}

void Reset() {
  Record& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.calls.clear();
  r.results.clear();
}

}  // namespace HostStoryWorkflow
