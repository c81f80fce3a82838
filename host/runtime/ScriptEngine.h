#pragma once
// The JavaScript engine behind HostScripts. Not part of the public API.
#include <chrono>
#include <string>

#include "HostScripts.h"

namespace HostScriptEngine {

// Runs `source` in a fresh engine (or as in one: see SetKept) against the host's object model; the value
// of its last statement as text, or the error's text and line. `fileName`
// names the source in error texts.
// Runs the scripts that follow on one kept engine (see HostScripts::
// SetEngineKept), or each on a fresh one again.
void SetKept(bool kept);

HostScripts::Result Run(const std::string& source, const std::string& fileName, const HostScripts::Output& output,
                        std::chrono::milliseconds limit);

}  // namespace HostScriptEngine
