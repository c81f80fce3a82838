// Command sequences: the changes made while one is open, undone on abort.
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "CmdUtils.h"
#include "CommandSequencesInternal.h"

class ICommandSequence {
 public:
  std::vector<std::function<void()>> undos;  // oldest first
};

namespace {

// The open sequences, outermost first. The main thread's alone, as commands are.
std::vector<std::unique_ptr<ICommandSequence>>& Open() {
  static auto* open = new std::vector<std::unique_ptr<ICommandSequence>>;
  return *open;
}

// The position of the sequence among the open ones; -1 when it is not open.
int IndexOf(const ICommandSequence* sequence) {
  auto& open = Open();
  for (size_t i = 0; i < open.size(); ++i)
    if (open[i].get() == sequence) return static_cast<int>(i);
  return -1;
}

// While undoing, the label writes that put values back record nothing.
bool gUndoing = false;

}  // namespace

namespace CmdUtils {

ICommandSequence* BeginAbortableCmdSeq() {
  Open().push_back(std::make_unique<ICommandSequence>());
  return Open().back().get();
}

void EndCommandSequence(ICommandSequence* sequence) {
  const int at = IndexOf(sequence);
  if (at < 0) return;
  auto& open = Open();
  // What was done inside, also in sequences left open there, now belongs to
  // the sequence around it, if any.
  std::vector<std::function<void()>> kept;
  for (size_t i = static_cast<size_t>(at); i < open.size(); ++i)
    for (auto& undo : open[i]->undos) kept.push_back(std::move(undo));
  open.erase(open.begin() + at, open.end());
  if (!open.empty())
    for (auto& undo : kept) open.back()->undos.push_back(std::move(undo));
}

void AbortCommandSequence(ICommandSequence* sequence) {
  const int at = IndexOf(sequence);
  if (at < 0) return;
  auto& open = Open();
  std::vector<std::function<void()>> undos;
  for (size_t i = static_cast<size_t>(at); i < open.size(); ++i)
    for (auto& undo : open[i]->undos) undos.push_back(std::move(undo));
  // Closed before the undoing, which records nothing.
  open.erase(open.begin() + at, open.end());
  gUndoing = true;
  for (auto it = undos.rbegin(); it != undos.rend(); ++it) (*it)();
  gUndoing = false;
}

int32 CountOpenCommandSequences() { return static_cast<int32>(Open().size()); }

}  // namespace CmdUtils

namespace HostRuntime {

bool IsUndoingSequence() { return gUndoing; }

bool IsRecordingUndo() { return !gUndoing && !Open().empty(); }

void RecordUndo(std::function<void()> undo) {
  if (IsRecordingUndo()) Open().back()->undos.push_back(std::move(undo));
}

void DropCommandSequences() {
  std::vector<std::unique_ptr<ICommandSequence>> dropped;
  dropped.swap(Open());
}

}  // namespace HostRuntime
