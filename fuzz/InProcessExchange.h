#pragma once
// A fuzz session whose server facade answers the network exchange in
// process: status 200 and the input's bytes as the body, as the server sends
// them, the address asked for kept. Everything after the exchange (the
// facade's handling of the reply, the model's reading of it) is the
// product's, with no loopback round trip per input.
#include <mutex>
#include <string>

#include "ComponentModel.h"
#include "FuzzSession.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "InterfacePtr.h"
#include "PMString.h"
#include "QZMID.h"
#include "QZServerFacade.h"
#include "QZWorkspaceData.h"

namespace qzfuzz {

class InProcessExchange {
 public:
  // Installs the facade before the session makes the utilities boss (held
  // for the life of the process), starts the session and gives it a server
  // address. False when the session has no preference data.
  static bool Start(const char* name) {
    static ComponentRegistry::ScopedFactoryOverride* facade = new ComponentRegistry::ScopedFactoryOverride(
        kQZMServerFacadeImpl, "InProcessFacade", [](IPMUnknown* boss) -> IPMUnknown* { return new Facade(boss); });
    (void)facade;
    StartSessionOnce(name);
    InterfacePtr<IQZMPrefData> prefs = QueryWorkspaceData<IQZMPrefData>();
    if (!prefs) return false;
    prefs->SetServerURL(PMString("http://server.invalid"));
    return true;
  }
  // The reply the next exchange gets; the address asked for is forgotten.
  static void SetReply(const std::string& reply) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().reply = reply;
    State().asked.clear();
  }
  static std::string AskedURL() {
    std::lock_guard<std::mutex> lock(State().mutex);
    return State().asked;
  }

 private:
  // The model may call the facade from any thread.
  struct Shared {
    std::mutex mutex;
    std::string reply;
    std::string asked;
  };
  static Shared& State() {
    static Shared shared;
    return shared;
  }
  class Facade : public QZServerFacade {
   public:
    using QZServerFacade::QZServerFacade;

   protected:
    CurlOutcome Exchange(const std::string& url, const char*, const std::string*, bool, bool) override {
      std::lock_guard<std::mutex> lock(State().mutex);
      State().asked = url;
      CurlOutcome outcome;
      outcome.facts.status = 200;
      outcome.facts.reachedServer = true;
      outcome.reply = State().reply;
      return outcome;
    }
  };
};

}  // namespace qzfuzz
