#pragma once
// The UI plug-in's script provider: the method 'eSpk' ("speak", parameter
// 'pSed') shows its text in an information alert; the property 'pRsp'
// ("response", read only) answers "Hello back to you". Both sit on the
// application object.
#include <vector>

#include "HostScriptProvider.h"

class QZUIScriptProvider : public CScriptProvider {
 public:
  ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target) override;
  ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target) override;

  // 0 when the text was read and shown, else the code of the failed read.
  ErrorCode Speak(IScriptRequestData* request);
  // 0 for a read, 1 for a write (refused).
  ErrorCode AccessResponse(IScriptRequestData* request, IScript* target);

  static std::vector<HostScripting::Method> Methods();
  static std::vector<HostScripting::Property> Properties();
};
