// The text editor's story workflow: what each call does to the stories, and
// the record of the calls for the tests.
#include <map>
#include <mutex>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "HostSelection.h"
#include "IDocumentCommands.h"
#include "IHostTextEditing.h"
#include "IInCopyWorkflowUtils.h"
#include "ILink.h"
#include "IStory.h"
#include "UtilsBoss.h"

namespace {

using StoryCall = HostStoryWorkflow::Call;
using HostStoryWorkflow::Op;

struct WorkflowRecord {
  std::mutex mutex;
  std::vector<StoryCall> calls;
  std::map<Op, ErrorCode> results;
};
WorkflowRecord& Workflow() {
  static WorkflowRecord* record = new WorkflowRecord;
  return *record;
}

ErrorCode Note(Op op, const UIDList& stories, std::vector<int32> args, const PMString& userName = PMString()) {
  WorkflowRecord& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto set = r.results.find(op);
  const ErrorCode result = set == r.results.end() ? kSuccess : set->second;
  StoryCall call{op, stories.GetDataBase(), {}, std::move(args), result, userName.GetUTF8String()};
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

// A story placed in a layout from a story file is kept in that file, not in
// the layout: saving it writes the file, so that what a check-in then sends
// holds what was typed. kFailure when an edited one could not be written.
ErrorCode SavePlacedStories(const UIDList& stories) {
  for (int32 i = 0; i < stories.Length(); ++i)
    if (!HostPlacedStories::FileOf(stories.GetRef(i)).IsEmpty() &&
        HostPlacedStories::WriteBack(stories.GetRef(i)) != kSuccess)
      return kFailure;
  return kSuccess;
}

// Placed stories not checked out here show their files' texts again.
void ReloadPlacedStories(const UIDList& stories) {
  for (int32 i = 0; i < stories.Length(); ++i) {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(stories.GetRef(i));
    if (state && !state->IsCheckedOut() && !HostPlacedStories::FileOf(stories.GetRef(i)).IsEmpty())
      HostPlacedStories::Reload(stories.GetRef(i));
  }
}

// A story document's story is kept in its document's file: saving the story
// writes the document, so that what a check-in then sends (the file) holds
// what was typed. A layout's own stories are saved with the layout by its
// own save. kFailure when the document has changes and could not be written.
ErrorCode SaveStoryDocument(const UIDList& stories) {
  IDataBase* db = stories.GetDataBase();
  if (!db || !db->IsModified()) return kSuccess;
  const UIDRef root(db, db->GetRootUID());
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(root);
  if (!document || !document->IsStoryDocument()) return kSuccess;
  InterfacePtr<IDocFileHandler> files(UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER));
  return files ? files->Save(root, K2::kSuppressUI) : kFailure;
}

// After a workflow call on stories taken into a layout: the layout counts as
// unchanged when only those stories changed and each is saved in its file.
// A caret left in a story taken in that is no longer held here would offer
// typing that is refused: the text editing ends, its frame selected.
struct StoryWorkflowSettle {
  const UIDList& stories;
  ~StoryWorkflowSettle() {
    HostPlacedStories::SettleLayout(stories.GetDataBase());
    if (HostSelection::GetKind() != HostSelection::Kind::kText) return;
    const UIDRef editing = HostSelection::GetTextStory();
    for (int32 i = 0; i < stories.Length(); ++i)
      if (stories.GetRef(i) == editing && HostPlacedStories::IsLocked(editing)) HostTextEditing::EndIfEditing();
  }
};

class InCopyWorkflowUtils : public CPMUnknown<IInCopyWorkflowUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ErrorCode DoSave(const UIDList& stories, int32 saveMode) override {
    const StoryWorkflowSettle settle{stories};
    const ErrorCode set = Note(Op::kSave, stories, {saveMode});
    if (set != kSuccess) return set;
    // A placed story is written while it is still edited (what tells that
    // there is something to write); its edits not in its file, it stays so.
    if (const ErrorCode placed = SavePlacedStories(stories); placed != kSuccess) return placed;
    const ErrorCode result = ForEachStory(stories, [](IStoryState* s) { s->SetEdited(kFalse); });
    if (const ErrorCode saved = SaveStoryDocument(stories); saved != kSuccess) {
      // Its edits are not in its file: it stays edited.
      ForEachStory(stories, [](IStoryState* s) { s->SetEdited(kTrue); });
      return saved;
    }
    return result;
  }
  ErrorCode DoCheckIn(const UIDList& stories, int32 a, int32 b, int32 c, int32 d, int32 e) override {
    const StoryWorkflowSettle settle{stories};
    const ErrorCode set = Note(Op::kCheckIn, stories, {a, b, c, d, e});
    if (set != kSuccess) return set;
    // Edits not saved yet go into the placed story's file with it, never lost.
    if (const ErrorCode placed = SavePlacedStories(stories); placed != kSuccess) return placed;
    const ErrorCode result = ForEachStory(stories, [](IStoryState* s) {
      s->SetEdited(kFalse);
      s->SetCheckedOut(kFalse);
    });
    // A story document's file is what goes to the server after a check-in:
    // it is written again, so that it holds the story as checked in and not
    // as still checked out here.
    if (const ErrorCode saved = SaveStoryDocument(stories); saved != kSuccess) return saved;
    return result;
  }
  ErrorCode DoRelease(const UIDList& stories, int32 a, int32 b, int32 c, int32 d) override {
    const StoryWorkflowSettle settle{stories};
    const ErrorCode set = Note(Op::kRelease, stories, {a, b, c, d});
    if (set != kSuccess) return set;
    const ErrorCode result = ForEachStory(stories, [](IStoryState* s) { s->SetCheckedOut(kFalse); });
    // Let go, a placed story shows what its file holds: what was typed and
    // not saved is not the story's any more.
    ReloadPlacedStories(stories);
    return result;
  }
  ErrorCode DoCancelCheckOut(const UIDList& stories, int32 a, int32 b, int32 c, int32 d) override {
    const StoryWorkflowSettle settle{stories};
    const ErrorCode set = Note(Op::kCancelCheckOut, stories, {a, b, c, d});
    if (set != kSuccess) return set;
    const ErrorCode result = ForEachStory(stories, [](IStoryState* s) {
      s->SetCheckedOut(kFalse);
      s->SetEdited(kFalse);
    });
    // A placed story's edits given up: it shows its file's text again.
    ReloadPlacedStories(stories);
    return result;
  }
  ErrorCode DoCheckOut(const UIDList& stories, int32 uiFlags) override {
    const StoryWorkflowSettle settle{stories};
    const ErrorCode set = Note(Op::kCheckOut, stories, {uiFlags});
    if (set != kSuccess) return set;
    return ForEachStory(stories, [](IStoryState* s) {
      s->SetCheckedOut(kTrue);
      s->SetCheckedOutBy(PMString());
    });
  }
  ErrorCode DoCheckOut(const UIDList& stories, int32 flag, const PMString& userName, int32 a, int32 b) override {
    const StoryWorkflowSettle settle{stories};
    const ErrorCode set = Note(Op::kCheckOut, stories, {flag, a, b}, userName);
    if (set != kSuccess) return set;
    return ForEachStory(stories, [&](IStoryState* s) {
      s->SetCheckedOut(kTrue);
      s->SetCheckedOutBy(userName);
    });
  }
  ErrorCode DoUpdate(const UIDList& stories, int32 a, int32 b, int32 c) override {
    const StoryWorkflowSettle settle{stories};
    const ErrorCode set = Note(Op::kUpdate, stories, {a, b, c});
    if (set != kSuccess) return set;
    const ErrorCode result = ForEachStory(stories, [](IStoryState* s) {
      if (!s->IsCheckedOut()) s->SetEdited(kFalse);
    });
    // A placed story not checked out here shows its file as it is now.
    ReloadPlacedStories(stories);
    return result;
  }
};
CREATE_PMINTERFACE(InCopyWorkflowUtils, kInCopyWorkflowUtilsImpl)

class InCopyStoryUtils : public CPMUnknown<IInCopyStoryUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 GetStoryFilePath(const UIDRef& story, PMString& path) const override {
    IDataBase* db = story.GetDataBase();
    InterfacePtr<ILinkManager> links =
        db ? InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID())) : InterfacePtr<ILinkManager>();
    const UIDList feeding = links ? links->GetLinksOfObject(story.GetUID()) : UIDList();
    for (int32 i = 0; i < feeding.Length(); ++i) {
      InterfacePtr<ILink> link(static_cast<ILink*>(db->Instantiate(feeding[i], IID_ILINK)));
      const PMString found = link ? link->GetResourcePath() : PMString();
      if (found.IsEmpty()) continue;
      path = found;
      return kTrue;
    }
    path.clear();
    return kFalse;
  }
  ErrorCode LockStory(const UIDRef& story, bool16 lock) override {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
    return state ? kSuccess : kFailure;
  }
};
CREATE_PMINTERFACE(InCopyStoryUtils, kInCopyStoryUtilsImpl)

class InCopyStoryState : public CPMUnknown<IInCopyStoryState> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 CanCheckIn(const UIDRef& story) const override {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
    return state && state->IsCheckedOut() && state->GetCheckedOutBy().IsEmpty();
  }
  bool16 CanCheckOut(const UIDRef& story) const override {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
    return state && !state->IsCheckedOut();
  }
  bool16 IsCheckedOut(const UIDRef& story) const override {
    InterfacePtr<IStoryState> state = InstantiateInterface<IStoryState>(story);
    return state && state->IsCheckedOut();
  }
};
CREATE_PMINTERFACE(InCopyStoryState, kInCopyStoryStateImpl)

const bool gWorkflowBossesRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kUtilsBoss, "kUtilsBoss",
                {{IID_IINCOPYWORKFLOWUTILS, kInCopyWorkflowUtilsImpl},
                 {PMIID(IInCopyStoryUtils::kDefaultIID), kInCopyStoryUtilsImpl},
                 {PMIID(IInCopyStoryState::kDefaultIID), kInCopyStoryStateImpl}}}});
  return true;
}();

}  // namespace

namespace HostStoryWorkflow {

std::vector<StoryCall> Calls() {
  WorkflowRecord& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.calls;
}

void SetResult(Op op, ErrorCode result) {
  WorkflowRecord& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.results[op] = result;
}

void Reset() {
  WorkflowRecord& r = Workflow();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.calls.clear();
  r.results.clear();
}

}  // namespace HostStoryWorkflow
