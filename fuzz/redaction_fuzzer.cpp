// Arbitrary bytes through the log-redaction scanners.
//
// Every scanner runs on the raw bytes, and two promises of the header file are
// checked on texts built around them: a Cookie header line comes out masked
// whatever its value, and so does a secret item at the end of a form.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "FuzzSession.h"
#include "QZLogRedaction.h"

namespace {

[[noreturn]] void Fail(const char* what, std::string_view input, const std::string& output) {
  std::fprintf(stderr, "redaction_fuzzer: %s\ninput:  %.*s\noutput: %s\n", what, static_cast<int>(input.size()),
               input.data(), output.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace QZLogRedaction;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  qzfuzz::gSink = qzfuzz::gSink + (IsSecretName(text) ? 1u : 0u);
  qzfuzz::Use(RedactFormText(text));
  qzfuzz::Use(RedactHeaders(text));
  qzfuzz::Use(RedactCurlText(text));
  qzfuzz::Use(RedactBody(text));

  // One header line: the input without its line breaks as a cookie's value.
  std::string value;
  for (char c : text)
    if (c != '\r' && c != '\n') value.push_back(c);
  const std::string cookie = RedactHeaders("Cookie: " + value + "\r\n");
  if (cookie != std::string("Cookie: ") + kMask + "\r\n") Fail("a Cookie header kept its value", text, cookie);

  // A form ending in a password item, whatever comes before it.
  std::string secret;
  for (char c : text)
    if (c != '&') secret.push_back(c);
  const std::string form = RedactFormText(std::string(text) + "&j_password=" + secret);
  const std::string tail = std::string("&j_password=") + kMask;
  if (form.size() < tail.size() || form.compare(form.size() - tail.size(), tail.size(), tail) != 0)
    Fail("a form's password item kept its value", text, form);
  return 0;
}
