// Arbitrary bytes as the server's plain-text replies: its version and the
// version of its interface ("/home/info/version.txt", "apiVersion.txt"),
// which the model hands on unjudged (IQZUtils::GetServerVersion,
// GetServerAPIVersion) for the log-in's version gate and the version report.
//
// The reply comes from the server facade's exchange answered in process
// (InProcessFacade below): everything after the exchange (the facade's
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
#include <mutex>
#include <string>

#include "ComponentModel.h"
#include "FuzzSession.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServerFacade.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "textreplies_fuzzer: %s\nreply: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

// The reply of the input and the address last asked for. The model asks on
// the fuzzer's own thread, but the facade is the model's to call from any.
std::mutex gExchangeMutex;
std::string gTextReply;
std::string gAskedURL;

// The server facade with the network exchange answered here: status 200 and
// the input's bytes as the body, as the server sends a text.
class InProcessFacade : public QZServerFacade {
 public:
  using QZServerFacade::QZServerFacade;

 protected:
  CurlOutcome Exchange(const std::string& url, const char*, const std::string*, bool) override {
    std::lock_guard<std::mutex> lock(gExchangeMutex);
    gAskedURL = url;
    CurlOutcome outcome;
    outcome.status = 200;
    outcome.reply = gTextReply;
    return outcome;
  }
};

}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static IQZUtils* utils = [] {
    // Before the session makes the utilities boss, and held for the life of
    // the process.
    static ComponentRegistry::ScopedFactoryOverride* facade = new ComponentRegistry::ScopedFactoryOverride(
        kQZMServerFacadeImpl, "InProcessFacade", [](IPMUnknown* boss) -> IPMUnknown* {
          return new InProcessFacade(boss);
        });
    (void)facade;
    qzfuzz::StartSessionOnce("qz-textreplies-fuzzer");
    InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>();
    if (!prefs) Fail("no session preference data", "");
    prefs->SetServerURL(PMString("http://server.invalid"));
    InterfacePtr<IQZUtils> service = QZServices::Utils();
    if (!service) Fail("no utility service", "");
    return service.forget();
  }();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  {
    std::lock_guard<std::mutex> lock(gExchangeMutex);
    gTextReply = reply;
    gAskedURL.clear();
  }
  // One request per input: the reply's length says which of the two texts
  // is asked, so both are asked across a run and each input always asks the
  // same.
  const bool askApi = (size & 1) != 0;
  const std::string handed = (askApi ? utils->GetServerAPIVersion() : utils->GetServerVersion()).GetUTF8String();
  const std::string wanted = std::string("http://server.invalid/home/info/") + (askApi ? "apiVersion.txt" : "version.txt");
  {
    std::lock_guard<std::mutex> lock(gExchangeMutex);
    if (gAskedURL.compare(0, wanted.size(), wanted) != 0) Fail("the model asked for \"" + gAskedURL + "\"", reply);
  }
  if (reply.find('\0') == std::string::npos && qzfuzz::WellFormedUTF8(reply) && handed != reply)
    Fail(std::string("the model hands on ") + (askApi ? "the interface version" : "the version") + " \"" + handed +
             "\"",
         reply);
  return 0;
}
