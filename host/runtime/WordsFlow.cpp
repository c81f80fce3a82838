// The Word-document plug-in's stand-in: installed or not, its calls and the
// responder that answers them.
#include <fstream>
#include <mutex>

#include "HostWordsFlow.h"

namespace {

// One record shared by every function below. The mutex guards the other three fields, so touch
// them only while holding it.
struct WordsFlowState {
  std::mutex mutex;
  bool installed = false;
  HostWordsFlow::Responder responder;
  std::vector<HostWordsFlow::Call> calls;
};
WordsFlowState& Plugin() {
  // Made on the first call and never deleted, so it outlives static objects that may still use it
  // at exit.
  static WordsFlowState* state = new WordsFlowState;
  return *state;
}

// Returns an empty string on success and a message on failure. An existing file is replaced.
std::string WriteText(const HostWordsFlow::Call& call) {
  std::ofstream out(call.path, std::ios::binary | std::ios::trunc);
  if (!out) return "Error: cannot write the file " + call.path;
  out << call.text;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, still shows in
  // the test below.
  out.close();
  return out ? std::string() : "Error: cannot write the file " + call.path;
}

}  // namespace

namespace HostWordsFlow {

void SetInstalled(bool installed) {
  WordsFlowState& s = Plugin();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.installed = installed;
}

bool IsInstalled() {
  WordsFlowState& s = Plugin();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.installed;
}

void SetResponder(Responder responder) {
  WordsFlowState& s = Plugin();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.responder = std::move(responder);
}

std::vector<Call> RecordedCalls() {
  WordsFlowState& s = Plugin();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.calls;
}

void Reset() {
  WordsFlowState& s = Plugin();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.installed = false;
  s.responder = nullptr;
  s.calls.clear();
}

std::string Perform(const Call& call) {
  Responder responder;
  {
    WordsFlowState& s = Plugin();
    std::lock_guard<std::mutex> lock(s.mutex);
    // Recorded before it is answered, so the responder finds its own call in the list.
    s.calls.push_back(call);
    responder = s.responder;
  }
  // Outside the lock: a responder may look at the recordings.
  return responder ? responder(call) : WriteText(call);
}

}  // namespace HostWordsFlow
