// The JavaScript runner, recorded: no engine runs the scripts.
#include <mutex>

#include "HostScripts.h"

namespace {

struct Recorded {
  std::mutex mutex;
  std::vector<std::string> scripts;
  HostScripts::Responder responder;
};
Recorded& Runner() {
  static Recorded* recorded = new Recorded;
  return *recorded;
}

}  // namespace

namespace HostScripts {

Result RunJavaScript(const PMString& script) {
  Recorded& r = Runner();
  Responder responder;
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.scripts.push_back(script.GetUTF8String());
    responder = r.responder;
  }
  // Outside the lock: a responder may run scripts of its own.
  return responder ? responder(script.GetUTF8String()) : Result();
}

void SetResponder(Responder responder) {
  Recorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.responder = std::move(responder);
}

std::vector<std::string> RecordedScripts() {
  Recorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.scripts;
}

void Reset() {
  Recorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.scripts.clear();
  r.responder = nullptr;
}

}  // namespace HostScripts
