// Arbitrary bytes as the server's plain-text replies: its version and the
// version of its interface ("/home/info/version.txt", "apiVersion.txt"),
// which the model hands on unjudged (IQZUtils::GetServerVersion,
// GetServerAPIVersion) for the log-in's version gate and the version report;
// served by the stand-in server on loopback.
//
// Checked: the text the model hands on is the reply, byte for byte, for
// every reply that is well-formed UTF-8 without a NUL. A crash or sanitizer
// report is a fault too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "FuzzSession.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "StandInServer.h"

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& input) {
  std::fprintf(stderr, "textreplies_fuzzer: %s\nreply: %s\n", what.c_str(), input.c_str());
  std::fflush(stderr);
  std::abort();
}

std::mutex gTextReplyMutex;
std::string gTextReply;


}  // namespace

QZ_FUZZ_UBSAN_OPTIONS

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qzfuzz::StartSessionOnce("qz-textreplies-fuzzer");
  static IQZUtils* utils = [] {
    qzserver::StandInServer::Options options;
    options.threads = 2;
    auto* server = new qzserver::StandInServer(options);  // held for the life of the process
    for (const char* path : {"/home/info/version.txt", "/home/info/apiVersion.txt"})
      server->AddGet(path, [](const qzserver::Request&, qzserver::Response& response) {
        std::lock_guard<std::mutex> lock(gTextReplyMutex);
        response.body = gTextReply;
        response.contentType = "text/plain; charset=UTF-8";
      });
    server->Start();
    InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>();
    if (!prefs) Fail("no session preference data", "");
    prefs->SetServerURL(PMString(server->BaseURL()));
    InterfacePtr<IQZUtils> service = QZServices::Utils();
    if (!service) Fail("no utility service", "");
    return service.forget();
  }();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  {
    std::lock_guard<std::mutex> lock(gTextReplyMutex);
    gTextReply = reply;
  }
  if (InterfacePtr<IQZServerFacade> facade = QZServices::ServerFacade()) facade->SetConnected();
  // One request per input (the round trip on loopback is nearly all of an
  // input's cost): the reply's length says which of the two texts is asked,
  // so both are asked across a run and each input always asks the same.
  const bool askApi = (size & 1) != 0;
  const std::string handed = (askApi ? utils->GetServerAPIVersion() : utils->GetServerVersion()).GetUTF8String();
  if (reply.find('\0') == std::string::npos && qzfuzz::WellFormedUTF8(reply) && handed != reply)
    Fail(std::string("the model hands on ") + (askApi ? "the interface version" : "the version") + " \"" + handed +
             "\"",
         reply);
  return 0;
}
