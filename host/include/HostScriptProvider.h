#pragma once
// How a plug-in offers script methods and properties to the host's
// JavaScript engine. A plug-in registers a provider with the methods and
// properties it answers, each by its four-character ID and the name scripts
// call it by, and says on which script objects each is found; the engine then
// calls the provider's HandleMethod or AccessProperty with the ID, the
// request (parameters in, the return value out) and the object it was called
// on. A code other than 0 becomes a script error whose text the provider
// gives (GetErrorString) and whose `number` is the code.
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "PMString.h"
#include "ScriptData.h"
#include "UIDRef.h"

// Object types of the host's own script objects.
constexpr ScriptID kApplicationObjectType = MakeScriptID("capp");
constexpr ScriptID kDocumentObjectType = MakeScriptID("docu");
constexpr ScriptID kPageObjectType = MakeScriptID("page");
constexpr ScriptID kPageItemObjectType = MakeScriptID("pitm");
constexpr ScriptID kStoryObjectType = MakeScriptID("stry");
constexpr ScriptID kLayerObjectType = MakeScriptID("layr");

// A script object as a provider sees it: its object type, the host object it
// stands for (document, page, page item, story) and, for a plug-in's proxy
// objects, the texts that make up its identity, by interface ID. Reference
// counted: the engine and whoever holds a reference keep it alive.
class IScript {
 public:
  IScript(ScriptID objectType, const UIDRef& ref, IScript* parent = nullptr);
  virtual ~IScript();
  IScript(const IScript&) = delete;
  IScript& operator=(const IScript&) = delete;

  void AddRef() const { ++fRefs; }
  void Release() const;

  ScriptID GetObjectType() const { return fType; }
  // The document, page, page item or story; invalid for others.
  const UIDRef& GetUIDRef() const { return fRef; }
  IScript* GetParent() const { return fParent; }
  // A name the object reports (a layer's); empty when it has none.
  const PMString& GetName() const { return fName; }
  void SetName(const PMString& name) { fName = name; }

  // Identity data of a proxy: false when the object carries none under `iid`.
  bool16 GetStringData(PMIID iid, PMString& out) const;
  bool16 HasStringData(PMIID iid) const;
  void SetStringData(PMIID iid, const PMString& value);

 private:
  ScriptID fType;
  UIDRef fRef;
  IScript* fParent;
  PMString fName;
  std::map<int64, PMString> fData;
  mutable std::atomic<int32> fRefs{1};
};

// The parameters of one call, and where its return value goes.
class IScriptRequestData {
 public:
  virtual ~IScriptRequestData() = default;
  // kSuccess with the value, or kScriptErrorParameterMissing.
  virtual ErrorCode ExtractRequestData(ScriptID parameter, ScriptData& out) = 0;
  virtual void AppendReturnData(IScript* target, ScriptID id, const ScriptData& value) = 0;
  // For a property access: whether the script reads it (else it writes).
  virtual bool16 IsPropertyGet() const = 0;
  // The values appended so far, oldest first.
  virtual const std::vector<ScriptData>& GetReturnData() const = 0;
};

// The base of a plug-in's provider: answers every ID with
// kScriptErrorUnknownID.
class CScriptProvider {
 public:
  virtual ~CScriptProvider() = default;
  virtual ErrorCode HandleMethod(ScriptID method, IScriptRequestData* request, IScript* target);
  virtual ErrorCode AccessProperty(ScriptID property, IScriptRequestData* request, IScript* target);
  // The text of a code the provider returned; empty leaves the host's text.
  virtual PMString GetErrorString(ErrorCode code);
};

namespace HostScripting {

struct Method {
  ScriptID id;
  std::string name;                 // as scripts call it
  std::vector<ScriptID> parameters; // in the order scripts pass them
  std::vector<ScriptID> objects;    // the object types that carry it
};
struct Property {
  ScriptID id;
  std::string name;
  std::vector<ScriptID> objects;
};

// Registers a provider until Unregister with the handle returned.
int Register(std::shared_ptr<CScriptProvider> provider, std::vector<Method> methods,
             std::vector<Property> properties);
void Unregister(int handle);

// The application's script object (a new reference).
IScript* QueryApplicationObject();
// A new proxy object of a plug-in's object type (a new reference).
IScript* CreateProxyScriptObject(ScriptID objectType, IScript* parent);

// Calls a registered method or property as the engine does: for tests and
// programs that drive a provider without a script. Unknown IDs give
// kScriptErrorUnknownID.
ErrorCode CallMethod(ScriptID method, IScriptRequestData* request, IScript* target);
ErrorCode CallProperty(ScriptID property, IScriptRequestData* request, IScript* target);
PMString GetErrorString(ErrorCode code);
std::vector<Method> RegisteredMethods();
std::vector<Property> RegisteredProperties();

// A request with the given parameters, for such direct calls.
class Request final : public IScriptRequestData {
 public:
  explicit Request(bool16 propertyGet = kTrue) : fGet(propertyGet) {}
  Request& Set(ScriptID parameter, const ScriptData& value) {
    fParams[parameter] = value;
    return *this;
  }
  ErrorCode ExtractRequestData(ScriptID parameter, ScriptData& out) override;
  void AppendReturnData(IScript* target, ScriptID id, const ScriptData& value) override;
  bool16 IsPropertyGet() const override { return fGet; }
  const std::vector<ScriptData>& GetReturnData() const override { return fReturns; }

 private:
  bool16 fGet;
  std::map<ScriptID, ScriptData> fParams;
  std::vector<ScriptData> fReturns;
};

// While alive, app.activeDocument of the scripts run on this thread is the
// given document rather than the front one: for scripts that must work on
// the document a caller names.
class ScopedActiveDocument {
 public:
  explicit ScopedActiveDocument(IDataBase* db);
  ~ScopedActiveDocument();
  ScopedActiveDocument(const ScopedActiveDocument&) = delete;
  ScopedActiveDocument& operator=(const ScopedActiveDocument&) = delete;

 private:
  IDataBase* fPrevious;
};
IDataBase* ActiveDocumentOverride();

}  // namespace HostScripting
