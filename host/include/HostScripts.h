#pragma once
// The host's JavaScript runner. There is no script engine here: every script
// is recorded, in the order run, and answered by the responder a test or the
// driver installs (success with an empty value without one), until the
// session ends.
#include <functional>
#include <string>
#include <vector>

#include "PMString.h"

namespace HostScripts {

struct Result {
  ErrorCode error = kSuccess;
  // The value of the script's last statement, as text.
  PMString value;
};

// Runs the script against the front document.
Result RunJavaScript(const PMString& script);

using Responder = std::function<Result(const std::string& script)>;
// Answers later scripts; an empty responder restores the default answer.
void SetResponder(Responder responder);

// The scripts run, oldest first.
std::vector<std::string> RecordedScripts();
// Forgets the recordings and the responder (a new session does too).
void Reset();

}  // namespace HostScripts
