// The UI plug-in's own script provider: one method that shows a script's
// text to the user and one read-only property that answers, so a script can
// tell that the UI plug-in is loaded and can reach the user. Registered with
// the host's engine when the plug-in loads, gone when it unloads.
#include "HostAlerts.h"
#include "HostScriptProvider.h"
#include "QZUIScriptProvider.h"

namespace {

constexpr ScriptID kSpeakMethod = MakeScriptID("eSpk");
constexpr ScriptID kSpeechParameter = MakeScriptID("pSed");
constexpr ScriptID kResponseProperty = MakeScriptID("pRsp");
constexpr ErrorCode kWriteRefused = kFailure;

}  // namespace

ErrorCode QZUIScriptProvider::HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) {
  if (method == kSpeakMethod) return Speak(request);
  return CScriptProvider::HandleMethod(method, request, target);
}

ErrorCode QZUIScriptProvider::AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) {
  if (property == kResponseProperty) return AccessResponse(request, target);
  return CScriptProvider::AccessProperty(property, request, target);
}

ErrorCode QZUIScriptProvider::Speak(IScriptRequestData* request) {
  ScriptData data;
  const ErrorCode read = request ? request->ExtractRequestData(kSpeechParameter, data) : kFailure;
  if (read != kSuccess) return read;
  PMString text;
  data.GetValueAsString(text);
  // The script's own words, shown as they are.
  text.SetTranslatable(kFalse);
  CAlert::InformationAlert(text);
  return kSuccess;
}

ErrorCode QZUIScriptProvider::AccessResponse(IScriptRequestData* request, IScript* target) {
  if (!request || !request->IsPropertyGet()) return kWriteRefused;
  ScriptData answer;
  answer.SetPMString(PMString::Verbatim("Hello back to you"));
  request->AppendReturnData(target, kResponseProperty, answer);
  return kSuccess;
}

std::vector<HostScripting::Method> QZUIScriptProvider::Methods() {
  return {{kSpeakMethod, "speak", {kSpeechParameter}, {kApplicationObjectType}}};
}

std::vector<HostScripting::Property> QZUIScriptProvider::Properties() {
  return {{kResponseProperty, "response", {kApplicationObjectType}}};
}

namespace {
struct Registration {
  Registration() {
    handle = HostScripting::Register(std::make_shared<QZUIScriptProvider>(), QZUIScriptProvider::Methods(),
                                     QZUIScriptProvider::Properties());
  }
  ~Registration() { HostScripting::Unregister(handle); }
  int handle = 0;
};
const Registration gRegistration;
}  // namespace
