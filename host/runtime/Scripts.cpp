// The JavaScript runner: records every script, then answers through the
// responder a test installed, or runs it on the engine.
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "HostScripts.h"
#include "ScriptEngine.h"

namespace {

struct ScriptsRecorded {
  std::mutex mutex;
  std::vector<std::string> scripts;
  HostScripts::Responder responder;
  std::map<std::string, std::string> args;
  std::chrono::milliseconds limit{10000};
  bool kept = false;  // SetEngineKept
};
ScriptsRecorded& Runner() {
  static ScriptsRecorded* recorded = new ScriptsRecorded;
  return *recorded;
}

// Records the script; the responder to answer it, if any.
HostScripts::Responder Record(const std::string& script, std::chrono::milliseconds* limit) {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.scripts.push_back(script);
  *limit = r.limit;
  return r.responder;
}

// Runs scripts run on this thread now, from inside one another's host calls.
thread_local int tDepth = 0;

// One run, from the outermost: with a kept engine, what was set for it
// (the script arguments, the time limit) is forgotten when it ends.
struct Outermost {
  Outermost() { ++tDepth; }
  ~Outermost() {
    if (--tDepth > 0) return;
    ScriptsRecorded& r = Runner();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.kept) return;
    r.args.clear();
    r.limit = std::chrono::milliseconds(10000);
  }
  Outermost(const Outermost&) = delete;
  Outermost& operator=(const Outermost&) = delete;
};

}  // namespace

namespace HostScripts {

Result RunJavaScript(const PMString& script) {
  const Outermost run;
  const std::string text = script.GetUTF8String();
  std::chrono::milliseconds limit{};
  const Responder responder = Record(text, &limit);
  // Outside the lock: a responder or the script may run scripts of its own.
  if (responder) return responder(text);
  return HostScriptEngine::Run(text, "script", Output(), limit);
}

Result RunScriptFile(const std::string& path, const Output& output) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Result failed;
    failed.error = kFailure;
    failed.value = PMString::Verbatim("cannot read the script file " + path);
    return failed;
  }
  const Outermost run;
  std::ostringstream text;
  text << in.rdbuf();
  std::chrono::milliseconds limit{};
  const Responder responder = Record(text.str(), &limit);
  if (responder) return responder(text.str());
  return HostScriptEngine::Run(text.str(), path, output, limit);
}

void SetScriptArg(const std::string& name, const std::string& value) {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.args[name] = value;
}

std::string GetScriptArg(const std::string& name) {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto it = r.args.find(name);
  return it == r.args.end() ? std::string() : it->second;
}

bool HasScriptArg(const std::string& name) {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.args.count(name) > 0;
}

void ClearScriptArgs() {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.args.clear();
}

void SetTimeLimit(std::chrono::milliseconds limit) {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.limit = limit;
}

void SetEngineKept(bool kept) {
  {
    ScriptsRecorded& r = Runner();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.kept = kept;
  }
  HostScriptEngine::SetKept(kept);
}

void SetResponder(Responder responder) {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.responder = std::move(responder);
}

std::vector<std::string> RecordedScripts() {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.scripts;
}

void Reset() {
  ScriptsRecorded& r = Runner();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.scripts.clear();
  r.responder = nullptr;
  r.args.clear();
  r.limit = std::chrono::milliseconds(10000);
}

}  // namespace HostScripts
