#pragma once
// The host's JavaScript runner. Every script is recorded, in the order run.
// A script runs on the host's JavaScript engine against the host's object
// model (app, its documents, pages, layers, frames and links), unless a test
// or the driver installed a responder: then the responder answers, until the
// session ends.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "PMString.h"
#include "ScriptData.h"

namespace HostScripts {

struct Result {
  // On a script error: the error's own `number` when it has one (the code
  // of a plug-in's method), else kFailure.
  ErrorCode error = kSuccess;
  // The value of the script's last statement, as text (empty when it has
  // no value); on a script error, the error's text.
  PMString value;
  // On a script error, the script's line the error names (0 when unknown).
  int32 line = 0;
  // The value of the last statement as data: the objects a script returns
  // (page items it placed, say) reach the caller here.
  ScriptData data = ScriptData();
};

// Runs the script against the front document.
Result RunJavaScript(const PMString& script);

// What a script writes with print(); without one, it goes nowhere.
using Output = std::function<void(const std::string& line)>;
// Runs a script file's text on the engine (a responder answers in its place
// when installed); errors name the file and the line. A file that cannot be
// read fails with its reason.
Result RunScriptFile(const std::string& path, const Output& output);

// The script arguments a running script reads as app.scriptArgs: callers
// pass names and paths here instead of splicing them into script text. The
// store is the host's and outlives a run; a new session empties it.
void SetScriptArg(const std::string& name, const std::string& value);
// The value set for a name; empty when none.
std::string GetScriptArg(const std::string& name);
bool HasScriptArg(const std::string& name);
void ClearScriptArgs();

// A script that runs longer stops with an error, whatever it does: the
// caller gets the time-limit error at the limit, also from a loop that
// neither allocates nor calls the host (see ScriptEngine.cpp for how).
// Defaults to 10 seconds.
void SetTimeLimit(std::chrono::milliseconds limit);

// Keeps one engine for the runs that follow, until turned off: for a caller
// that runs many short scripts one after another (a fuzz target), where
// starting an engine costs more than the script. Each run still starts as
// on a new engine: what a run defined or changed (its globals, the
// built-ins) is gone when the next starts, and the script arguments and the
// time limit set for a run are forgotten when it ends. A run from inside
// another's host call, or alongside it from another thread, gets an engine
// of its own.
void SetEngineKept(bool kept);

using Responder = std::function<Result(const std::string& script)>;
// Answers later scripts; an empty responder restores the default answer.
void SetResponder(Responder responder);

// The scripts run, oldest first.
std::vector<std::string> RecordedScripts();
// Forgets the recordings, the responder and the script arguments (a new
// session does too).
void Reset();

}  // namespace HostScripts
