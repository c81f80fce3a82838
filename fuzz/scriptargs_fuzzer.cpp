// Arbitrary bytes as one script argument of `qzhost --script FILE
// name=value`: split the way qzhost splits it (HostScriptArgs::Parse), set
// as qzhost sets it, and read by a script through app.scriptArgs on the
// host's JavaScript engine.
//
// The split keeps every byte (name, "=", value give the text back), the name
// holds no "=", a text without a name is refused; and the script reads the
// value the user gave, byte for byte (for the texts a command line can hold
// that are well-formed UTF-8). A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSession.h"
#include "HostScriptArgs.h"
#include "HostScripts.h"
#include "PMString.h"

namespace {

// Where the script finds the name to read: a name qzhost never makes (the
// split leaves no "=" in a name), so it cannot clash with the user's.
const char* const kNameHolder = "=name";

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "scriptargs_fuzzer: %s\nargument: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}


}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-scriptargs-fuzzer");
  // One engine for the whole run: a new one for each input cost far more
  // than the input (each run still starts as on a new engine).
  static const bool kept = (HostScripts::SetEngineKept(true), true);
  (void)kept;
  const std::string input(reinterpret_cast<const char*>(data), size);
  if (input.find('\0') != std::string::npos) return 0;  // no command line holds one

  std::string name, value;
  const bool parsed = HostScriptArgs::Parse(input, &name, &value);
  const size_t equals = input.find('=');
  if (parsed != (equals != std::string::npos && equals > 0)) Fail("refused or took the wrong texts", input);
  if (!parsed) return 0;
  if (name + "=" + value != input) Fail("the split lost or added bytes", input);
  if (name.find('=') != std::string::npos) Fail("a name holds \"=\"", input);

  // The runner records every script it runs: forgotten for each input, so
  // a long run does not grow.
  HostScripts::Reset();
  HostScripts::SetScriptArg(name, value);
  HostScripts::SetScriptArg(kNameHolder, name);
  if (HostScripts::GetScriptArg(name) != value) Fail("the host keeps another value", input);
  const HostScripts::Result result = HostScripts::RunJavaScript(PMString(
      "var n = app.scriptArgs.get('=name'); app.scriptArgs.isDefined(n) ? app.scriptArgs.get(n) : '<undefined>';"));
  if (result.error != kSuccess) Fail("the script failed: " + result.value.GetUTF8String(), input);
  if (qzfuzz::WellFormedUTF8(input) && result.value.GetUTF8String() != value)
    Fail("the script reads \"" + result.value.GetUTF8String() + "\"", input);
  HostScripts::Reset();
  return 0;
}
