// The registry of plug-ins' script providers, the values and objects they
// exchange with the engine, and the host's own script objects.
#include <cmath>
#include <cstdio>
#include <mutex>

#include "HostScriptProvider.h"

// --- ScriptData ---------------------------------------------------------------

void ScriptData::SetBoolean(bool16 value) {
  *this = ScriptData(kBoolean);
  // Assigning a fresh value of the new type first, as each setter here does, drops the text,
  // object or list held before. Nonzero input such as 5 is stored as true and reads back as kTrue.
  fBool = value != kFalse;
}
void ScriptData::SetPMString(const PMString& value) {
  *this = ScriptData(kString);
  fText = value;
}
void ScriptData::SetInt32(int32 value) {
  *this = ScriptData(kInteger);
  // Integers and reals share fNumber, which is why GetInt32 and GetReal both accept either type.
  fNumber = value;
}
void ScriptData::SetReal(double value) {
  *this = ScriptData(kReal);
  fNumber = value;
}
void ScriptData::SetEnumeration(ScriptID value) {
  *this = ScriptData(kEnumeration);
  fEnum = value;
}
// Takes its own reference, so the caller keeps and releases theirs. A null object still makes a
// kObject value, one for which QueryObject returns null.
void ScriptData::SetObject(IScript* object, const PMString& text) {
  *this = ScriptData(kObject);
  fText = text;
  if (object) {
    object->AddRef();
    // The deleter gives back the reference taken above. Copies of this value share the one
    // pointer, so the release comes when the last copy goes.
    fObject = std::shared_ptr<IScript>(object, [](IScript* o) { o->Release(); });
  }
}
// A null entry stays in the list as an object value without an object; GetObjectList skips it
// later.
void ScriptData::SetObjectList(const std::vector<IScript*>& objects) {
  std::vector<ScriptData> values;
  for (IScript* o : objects) {
    ScriptData v;
    v.SetObject(o);
    values.push_back(v);
  }
  SetList(values);
}
void ScriptData::SetList(const std::vector<ScriptData>& values) {
  *this = ScriptData(kList);
  fList = values;
}

// Like the getters below, leaves `out` untouched when the type does not fit.
ErrorCode ScriptData::GetBoolean(bool16& out) const {
  if (fType != kBoolean) return kScriptErrorWrongType;
  out = fBool ? kTrue : kFalse;
  return kSuccess;
}
ErrorCode ScriptData::GetPMString(PMString& out) const {
  if (fType != kString) return kScriptErrorWrongType;
  out = fText;
  return kSuccess;
}
ErrorCode ScriptData::GetInt32(int32& out) const {
  if (fType != kInteger && fType != kReal) return kScriptErrorWrongType;
  // Runs before the cast, since converting NaN or an out-of-range double to int32 is undefined. A
  // real of 3.0 passes as 3; 3.5 and 2147483648.0 are refused.
  if (!std::isfinite(fNumber) || fNumber != std::trunc(fNumber) || fNumber < -2147483648.0 || fNumber > 2147483647.0)
    return kScriptErrorWrongType;
  out = static_cast<int32>(fNumber);
  return kSuccess;
}
ErrorCode ScriptData::GetReal(double& out) const {
  if (fType != kInteger && fType != kReal) return kScriptErrorWrongType;
  out = fNumber;
  return kSuccess;
}
ErrorCode ScriptData::GetEnumeration(ScriptID& out) const {
  if (fType == kEnumeration) {
    out = fEnum;
    return kSuccess;
  }
  // Scripts write an enumerator as its number or as its four characters.
  int32 number = 0;
  if (GetInt32(number) == kSuccess) {
    // The number has passed through int32, so -1 becomes 0xFFFFFFFF and anything above 2147483647
    // is refused.
    out = static_cast<uint32>(number);
    return kSuccess;
  }
  if (fType == kString) {
    const std::string t = fText.GetUTF8String();
    if (t.size() == 4) {
      // Counts UTF-8 bytes, first one highest: "abcd" gives 0x61626364. The uint8_t casts keep
      // bytes from 0x80 up from being sign-extended into the higher ones.
      out = (uint32(uint8_t(t[0])) << 24) | (uint32(uint8_t(t[1])) << 16) | (uint32(uint8_t(t[2])) << 8) | uint8_t(t[3]);
      return kSuccess;
    }
  }
  return kScriptErrorWrongType;
}
ErrorCode ScriptData::GetFile(IDFile& out) const {
  if (fType != kString) return kScriptErrorWrongType;
  out = IDFile(fText.GetUTF8String());
  return kSuccess;
}
ErrorCode ScriptData::GetList(std::vector<ScriptData>& out) const {
  if (fType != kList) return kScriptErrorWrongType;
  out = fList;
  return kSuccess;
}
// Appends to `out`, where GetList replaces it. Each pointer added carries a reference the caller
// must release; items that hold no object are left out.
ErrorCode ScriptData::GetObjectList(std::vector<IScript*>& out) const {
  if (fType != kList) return kScriptErrorWrongType;
  std::vector<IScript*> objects;
  for (const ScriptData& v : fList) {
    if (IScript* o = v.QueryObject()) objects.push_back(o);
  }
  out.insert(out.end(), objects.begin(), objects.end());
  return kSuccess;
}
ErrorCode ScriptData::GetValueAsString(PMString& out) const {
  switch (fType) {
    case kBoolean:
      out = PMString::Verbatim(fBool ? "true" : "false");
      return kSuccess;
    case kString:
    case kObject:
      out = fText;
      return kSuccess;
    case kInteger:
    case kReal: {
      char buf[64];
      // Whole numbers print without a fraction, so 2.0 gives "2"; the 1e15 bound also keeps
      // infinity away from the integer cast. The other branch prints 17 significant digits, enough
      // to read the same double back: 0.1 gives 0.10000000000000001.
      if (fNumber == std::trunc(fNumber) && std::fabs(fNumber) < 1e15)
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(fNumber));
      else
        std::snprintf(buf, sizeof buf, "%.17g", fNumber);
      out = PMString::Verbatim(buf);
      return kSuccess;
    }
    case kEnumeration:
      out = PMString::Verbatim(std::to_string(fEnum));
      return kSuccess;
    case kList: {
      std::string joined;
      for (size_t i = 0; i < fList.size(); ++i) {
        PMString item;
        // The result is ignored on purpose of the join: an item with no text form leaves an empty
        // place, as in "1,,3". Nested lists flatten, so 1 and the list 2,3 give "1,2,3".
        fList[i].GetValueAsString(item);
        if (i) joined += ",";
        joined += item.GetUTF8String();
      }
      out = PMString::Verbatim(joined);
      return kSuccess;
    }
    default:
      return kScriptErrorWrongType;
  }
}
PMString ScriptData::GetTypeAsString() const {
  switch (fType) {
    case kBoolean: return PMString::Verbatim("Boolean");
    case kString: return PMString::Verbatim("String");
    case kInteger:
    case kReal: return PMString::Verbatim("Number");
    case kEnumeration: return PMString::Verbatim("Enumeration");
    case kObject:
    case kObjectReference: return PMString::Verbatim("Object");
    case kList: return PMString::Verbatim("List");
    default: return PMString::Verbatim("Invalid");
  }
}
// Adds a reference for the caller, who must release it.
IScript* ScriptData::QueryObject() const {
  if (!fObject) return nullptr;
  fObject->AddRef();
  return fObject.get();
}

// --- IScript -------------------------------------------------------------------

IScript::IScript(ScriptID objectType, const UIDRef& ref, IScript* parent) : fType(objectType), fRef(ref), fParent(parent) {
  // A child keeps its parent alive until its own destructor runs.
  if (fParent) fParent->AddRef();
}
IScript::~IScript() {
  if (fParent) fParent->Release();
}
void IScript::Release() const {
  // The object deletes itself here, so it must come from new, and a caller may not touch it after
  // giving up its reference.
  if (--fRefs == 0) delete this;
}
bool16 IScript::GetStringData(PMIID iid, PMString& out) const {
  const auto it = fData.find(static_cast<int64>(iid.Get()));
  if (it == fData.end()) return kFalse;
  out = it->second;
  return kTrue;
}
bool16 IScript::HasStringData(PMIID iid) const { return fData.count(static_cast<int64>(iid.Get())) ? kTrue : kFalse; }
void IScript::SetStringData(PMIID iid, const PMString& value) { fData[static_cast<int64>(iid.Get())] = value; }

// --- providers -------------------------------------------------------------------

ErrorCode CScriptProvider::HandleMethod(ScriptID, IScriptRequestData*, IScript*) { return kScriptErrorUnknownID; }
ErrorCode CScriptProvider::AccessProperty(ScriptID, IScriptRequestData*, IScript*) { return kScriptErrorUnknownID; }
// Empty text means the provider has none for this code, and HostScripting::GetErrorString moves on
// to the next one.
PMString CScriptProvider::GetErrorString(ErrorCode) { return PMString(); }

namespace {

struct Entry {
  int handle;
  std::shared_ptr<CScriptProvider> provider;
  std::vector<HostScripting::Method> methods;
  std::vector<HostScripting::Property> properties;
};
// The mutex guards both the entries and the next handle. Handles count up from 1 and are not
// reused after Unregister.
struct ScriptProvidersRegistry {
  std::mutex mutex;
  std::vector<Entry> entries;
  int next = 1;
};
ScriptProvidersRegistry& ScriptProvidersTheRegistry() {
  // Allocated and not deleted, so the registry stays usable while other statics are destroyed at
  // exit.
  static ScriptProvidersRegistry* registry = new ScriptProvidersRegistry;
  return *registry;
}

// The first provider registered for an ID wins. The shared pointer returned keeps it alive through
// a call even if it is unregistered meanwhile.
std::shared_ptr<CScriptProvider> ProviderOf(ScriptID id, bool method) {
  ScriptProvidersRegistry& r = ScriptProvidersTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (const Entry& e : r.entries) {
    if (method) {
      for (const auto& m : e.methods)
        if (m.id == id) return e.provider;
    } else {
      for (const auto& p : e.properties)
        if (p.id == id) return e.provider;
    }
  }
  return nullptr;
}

// One override per thread; a scope on one thread does not change what another sees.
thread_local IDataBase* gActiveOverride = nullptr;

}  // namespace

namespace HostScripting {

int Register(std::shared_ptr<CScriptProvider> provider, std::vector<Method> methods, std::vector<Property> properties) {
  ScriptProvidersRegistry& r = ScriptProvidersTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const int handle = r.next++;
  r.entries.push_back(Entry{handle, std::move(provider), std::move(methods), std::move(properties)});
  return handle;
}

void Unregister(int handle) {
  // Declared before the lock so that it is destroyed after it: if this is the last reference, the
  // provider's destructor runs with the mutex free and may use the registry. An unknown handle
  // changes nothing.
  std::shared_ptr<CScriptProvider> released;
  ScriptProvidersRegistry& r = ScriptProvidersTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto it = r.entries.begin(); it != r.entries.end(); ++it) {
    if (it->handle == handle) {
      released = it->provider;
      r.entries.erase(it);
      break;
    }
  }
}

IScript* QueryApplicationObject() {
  static IScript* app = new IScript(kApplicationObjectType, UIDRef());
  // The reference is for the caller to release; every call returns the same object.
  app->AddRef();
  return app;
}

IScript* CreateProxyScriptObject(ScriptID objectType, IScript* parent) { return new IScript(objectType, UIDRef(), parent); }

ErrorCode CallMethod(ScriptID method, IScriptRequestData* request, IScript* target) {
  // ProviderOf has let go of the lock by the time the handler runs, so a handler may register
  // providers or call other methods.
  const std::shared_ptr<CScriptProvider> provider = ProviderOf(method, true);
  return provider ? provider->HandleMethod(method, request, target) : kScriptErrorUnknownID;
}

ErrorCode CallProperty(ScriptID property, IScriptRequestData* request, IScript* target) {
  const std::shared_ptr<CScriptProvider> provider = ProviderOf(property, false);
  return provider ? provider->AccessProperty(property, request, target) : kScriptErrorUnknownID;
}

PMString GetErrorString(ErrorCode code) {
  // Providers are copied under the lock and asked outside it, since their code may come back to
  // the registry. They are asked before the built-in texts, so a provider can word even the host's
  // own codes.
  std::vector<std::shared_ptr<CScriptProvider>> providers;
  {
    ScriptProvidersRegistry& r = ScriptProvidersTheRegistry();
    std::lock_guard<std::mutex> lock(r.mutex);
    for (const Entry& e : r.entries) providers.push_back(e.provider);
  }
  for (const auto& p : providers) {
    const PMString text = p->GetErrorString(code);
    if (!text.IsEmpty()) return text;
  }
  switch (code) {
    case kScriptErrorUnknownID: return PMString::Verbatim("The object does not support this method or property.");
    case kScriptErrorParameterMissing: return PMString::Verbatim("A required parameter is missing.");
    case kScriptErrorWrongType: return PMString::Verbatim("A parameter has the wrong type.");
    default: {
      char buf[64];
      std::snprintf(buf, sizeof buf, "Script error 0x%X", static_cast<unsigned>(code));
      return PMString::Verbatim(buf);
    }
  }
}

// Returns a copy in order of registration; an ID registered twice appears twice.
std::vector<Method> RegisteredMethods() {
  ScriptProvidersRegistry& r = ScriptProvidersTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<Method> all;
  for (const Entry& e : r.entries) all.insert(all.end(), e.methods.begin(), e.methods.end());
  return all;
}

std::vector<Property> RegisteredProperties() {
  ScriptProvidersRegistry& r = ScriptProvidersTheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<Property> all;
  for (const Entry& e : r.entries) all.insert(all.end(), e.properties.begin(), e.properties.end());
  return all;
}

ErrorCode Request::ExtractRequestData(ScriptID parameter, ScriptData& out) {
  const auto it = fParams.find(parameter);
  if (it == fParams.end()) return kScriptErrorParameterMissing;
  out = it->second;
  return kSuccess;
}

// Values pile up in the order they are appended; the object and the ID passed with them are not
// kept.
void Request::AppendReturnData(IScript*, ScriptID, const ScriptData& value) { fReturns.push_back(value); }

// Scopes nest: with B opened inside A, closing B brings A back. They must therefore end on the
// thread that opened them, in reverse order.
ScopedActiveDocument::ScopedActiveDocument(IDataBase* db) : fPrevious(gActiveOverride) { gActiveOverride = db; }
ScopedActiveDocument::~ScopedActiveDocument() { gActiveOverride = fPrevious; }
IDataBase* ActiveDocumentOverride() { return gActiveOverride; }

}  // namespace HostScripting
