// Arbitrary bytes as the server's plain-text replies: its version and the
// version of its interface ("/home/info/version.txt", "apiVersion.txt"),
// which the model hands on unjudged (IQZUtils::GetServerVersion,
// GetServerAPIVersion) for the log-in's version gate and the version report.
//
// The reply comes from the server facade's exchange answered in process
// (qzfuzz::InProcessExchange): everything after the exchange (the facade's
// judging of the status and of the reply's form, the session service's
// reading of the text) is the product's own, and an input costs no round
// trip on loopback, which was nearly all of its time.
//
// Checked: the text the model hands on is the reply, byte for byte, for
// every reply that is well-formed UTF-8 without a NUL; the request asked for
// the text wanted. A crash or sanitizer report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSession.h"
#include "InProcessExchange.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "textreplies_fuzzer: %s\nreply: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IQZUtils* utils = [] {
    if (!qzfuzz::InProcessExchange::Start("qz-textreplies-fuzzer")) Fail("no session preference data", "");
    InterfacePtr<IQZUtils> service = QZServices::Utils();
    if (!service) Fail("no utility service", "");
    return service.forget();
  }();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  qzfuzz::InProcessExchange::SetReply(reply);
  // One request per input: the reply's length says which of the two texts
  // is asked, so both are asked across a run and each input always asks the
  // same.
  const bool askApi = (size & 1) != 0;
  const std::string handed = (askApi ? utils->GetServerAPIVersion() : utils->GetServerVersion()).GetUTF8String();
  const std::string wanted = std::string("http://server.invalid/home/info/") + (askApi ? "apiVersion.txt" : "version.txt");
  if (const std::string asked = qzfuzz::InProcessExchange::AskedURL(); asked.compare(0, wanted.size(), wanted) != 0)
    Fail("the model asked for \"" + asked + "\"", reply);
  if (reply.find('\0') == std::string::npos && qzfuzz::WellFormedUTF8(reply) && handed != reply)
    Fail(std::string("the model hands on ") + (askApi ? "the interface version" : "the version") + " \"" + handed +
             "\"",
         reply);
  return 0;
}
