#include "HostSession.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>

#include "CPMUnknown.h"
#include "CommandSequencesInternal.h"
#include "ComponentModel.h"
#include "ErrorUtils.h"
#include "HostWorkspace.h"
#include "IDataBase.h"
#include "IResponder.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "LoopHooks.h"
#include "MainLoop.h"
#include "UtilsBoss.h"

namespace {

struct SessionState {
  std::mutex mutex;
  IPMUnknown* session = nullptr;    // boss, one reference held here
  IPMUnknown* workspace = nullptr;  // boss
  IPMUnknown* utils = nullptr;      // boss
  bool workspaceAvailable = true;
  std::string applicationName = "indesign";
  std::string applicationVersion = "18.5.1";
};

SessionState& HostSessionState() {
  static SessionState* state = new SessionState;
  return *state;
}

std::atomic<ErrorCode> gGlobalError{kSuccess};

// One of the session's bosses with a reference added. Queries run outside the
// lock: making an implementation may ask for the session again.
IPMUnknown* HeldBoss(IPMUnknown* SessionState::*which, bool needsWorkspace = false) {
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  IPMUnknown* boss = s.*which;
  if (!boss || (needsWorkspace && !s.workspaceAvailable)) return nullptr;
  boss->AddRef();
  return boss;
}

class Session : public CPMUnknown<ISession> {
 public:
  using CPMUnknown::CPMUnknown;
  IWorkspace* QueryWorkspace() const override {
    InterfacePtr<IPMUnknown> workspace(HeldBoss(&SessionState::workspace, true));
    return workspace ? static_cast<IWorkspace*>(workspace->QueryInterface(IID_IWORKSPACE)) : nullptr;
  }
};
CREATE_PMINTERFACE(Session, kSessionImpl)

// The application's own database: its one object, the root, is the
// session's workspace. Nothing is made in it or removed from it, and it is
// no document: it is never modified, saved or undone.
class ApplicationDataBase final : public IDataBase {
 public:
  static constexpr UID kWorkspaceUID{1};
  bool16 IsValidUID(UID uid) const override {
    if (uid != kWorkspaceUID) return kFalse;
    InterfacePtr<IPMUnknown> workspace(Workspace());
    return workspace ? kTrue : kFalse;
  }
  ClassID GetClass(UID uid) const override { return IsValidUID(uid) ? kWorkspaceBoss : kInvalidClass; }
  IPMUnknown* Instantiate(UID uid, PMIID iid) const override {
    if (uid != kWorkspaceUID) return nullptr;
    InterfacePtr<IPMUnknown> workspace(Workspace());
    return workspace ? workspace->QueryInterface(iid) : nullptr;
  }
  UID GetRootUID() const override { return kWorkspaceUID; }
  UID NewUID(ClassID) override { return kInvalidUID; }
  ErrorCode DeleteUID(UID) override { return kFailure; }
  bool16 IsModified() const override { return kFalse; }
  void SetModified(bool16) override {}
  IDFile GetSysFile() const override { return IDFile(); }
  bool16 IsReadOnly() const override { return kFalse; }
  void BeginTransaction() override { ++fDepth; }
  void EndTransaction() override {
    if (fDepth > 0) --fDepth;
  }
  bool16 IsInTransaction() const override { return fDepth > 0 ? kTrue : kFalse; }
  int32 GetChangeSteps() const override { return 0; }

 private:
  // The workspace boss held, or nullptr while there is none to hand out.
  static IPMUnknown* Workspace() { return HeldBoss(&SessionState::workspace, true); }
  int32 fDepth = 0;
};

ApplicationDataBase& TheApplicationDataBase() {
  // Lives as long as the process: references to it may be kept in commands.
  static ApplicationDataBase* db = new ApplicationDataBase;
  return *db;
}

class Workspace : public CPMUnknown<IWorkspace> {
 public:
  using CPMUnknown::CPMUnknown;
};
CREATE_PMINTERFACE(Workspace, kWorkspaceImpl)

class ServiceRegistry : public CPMUnknown<IServiceRegistry> {
 public:
  using CPMUnknown::CPMUnknown;
  ~ServiceRegistry() override {
    // The newest first: a provider made later may use an earlier one.
    while (!fProviders.empty()) {
      fProviders.back().second->Release();
      fProviders.pop_back();
    }
  }
  IPMUnknown* QueryServiceProviderByClassID(uint32 serviceID, ClassID providerClass) const override {
    if (serviceID == kXMLParserService && providerClass == kXMLParserServiceBoss)
      return CreateBoss(providerClass);
    // A plug-in's provider of the service (a dialog creator, say), the one
    // the session keeps.
    for (IPMUnknown* provider : const_cast<ServiceRegistry*>(this)->ProvidersOf(serviceID))
      if (GetBossClass(provider) == providerClass) {
        provider->AddRef();
        return provider;
      }
    return nullptr;
  }
  int32 GetServiceProviderCount(uint32 serviceID) override {
    return static_cast<int32>(ProvidersOf(serviceID).size());
  }
  IPMUnknown* QueryNthServiceProvider(uint32 serviceID, int32 n) override {
    const std::vector<IPMUnknown*>& providers = ProvidersOf(serviceID);
    if (n < 0 || n >= static_cast<int32>(providers.size())) return nullptr;
    providers[static_cast<size_t>(n)]->AddRef();
    return providers[static_cast<size_t>(n)];
  }

 private:
  // Every boss class declaring a service provider gets its one boss, made
  // when first seen (plug-ins may add their tables while the session runs).
  // Callers walk the providers by count and index, often per notification,
  // so the answer is kept until the boss tables change.
  const std::vector<IPMUnknown*>& ProvidersOf(uint32 serviceID) {
    const uint64 version = ComponentRegistry::TablesVersion();
    if (version != fServingVersion) {
      fServing.clear();
      fServingVersion = version;
    }
    const auto known = fServing.find(serviceID);
    if (known != fServing.end()) return known->second;
    std::vector<IPMUnknown*> serving;
    for (const auto& boss : ComponentRegistry::ListBosses()) {
      bool provides = false;
      for (const auto& entry : boss.interfaces) provides = provides || entry.iid == IID_IK2SERVICEPROVIDER;
      if (!provides) continue;
      IPMUnknown* provider = Held(boss.classID);
      if (!provider || std::find(serving.begin(), serving.end(), provider) != serving.end()) continue;
      InterfacePtr<IK2ServiceProvider> service(provider, IID_IK2SERVICEPROVIDER);
      if (!service) continue;
      K2Vector<ServiceID> ids;
      service->GetServiceIDs(ids);
      if (std::find(ids.begin(), ids.end(), serviceID) != ids.end()) serving.push_back(provider);
    }
    return fServing[serviceID] = std::move(serving);
  }

  IPMUnknown* Held(ClassID cls) {
    for (const auto& held : fProviders)
      if (held.first == cls) return held.second;
    IPMUnknown* boss = CreateBoss(cls);
    if (boss) fProviders.emplace_back(cls, boss);
    return boss;
  }

  std::vector<std::pair<ClassID, IPMUnknown*>> fProviders;  // one reference each
  std::map<uint32, std::vector<IPMUnknown*>> fServing;      // borrowed from fProviders
  uint64 fServingVersion = ~uint64(0);
};
CREATE_PMINTERFACE(ServiceRegistry, kServiceRegistryImpl)

const bool gHostBossesRegistered = [] {
  ComponentRegistry::RegisterBossTable(
      "Host",
      {
          {kSessionBoss,
           "kSessionBoss",
           {{IID_ISESSION, kSessionImpl},
            {IID_ISERVICEREGISTRY, kServiceRegistryImpl},
            {IID_IIDLETASKMGR, kIdleTaskMgrImpl}}},
          {kWorkspaceBoss, "kWorkspaceBoss", {{IID_IWORKSPACE, kWorkspaceImpl}, {IID_ISUBJECT, kSubjectImpl}}},
          {kUtilsBoss, "kUtilsBoss", {}},
          {kXMLParserServiceBoss, "kXMLParserServiceBoss", {{IID_IXMLDOMPARSER, kXMLDOMParserImpl}}},
          {kTimerBoss, "kTimerBoss", {{IID_ITIMER, kTimerImpl}}},
      });
  return true;
}();

}  // namespace

namespace HostSession {

void Start() {
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.session) return;
  s.session = CreateBoss(kSessionBoss);
  s.workspace = CreateBoss(kWorkspaceBoss);
  s.utils = CreateBoss(kUtilsBoss);
  s.workspaceAvailable = true;
  gGlobalError = kSuccess;
  HostRuntime::ResetRecorders();
}

void Stop() {
  // Tasks use the session's services: they end while those still exist.
  HostRuntime::StopIdleTasks();
  HostRuntime::DropCommandSequences();
  IPMUnknown* session = nullptr;
  IPMUnknown* workspace = nullptr;
  IPMUnknown* utils = nullptr;
  {
    SessionState& s = HostSessionState();
    std::lock_guard<std::mutex> lock(s.mutex);
    session = std::exchange(s.session, nullptr);
    workspace = std::exchange(s.workspace, nullptr);
    utils = std::exchange(s.utils, nullptr);
  }
  // Outside the lock: destructors of services may still ask for the session.
  if (utils) utils->Release();
  if (workspace) workspace->Release();
  if (session) session->Release();
  HostMainLoop::Reset();
}

bool IsRunning() {
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.session != nullptr;
}

void SetWorkspaceAvailable(bool available) {
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.workspaceAvailable = available;
}

void SetApplicationName(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.applicationName = lower;
}

std::string GetApplicationName() {
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.applicationName;
}

void SetApplicationVersion(const std::string& version) {
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.applicationVersion = version;
}

std::string GetApplicationVersion() {
  SessionState& s = HostSessionState();
  std::lock_guard<std::mutex> lock(s.mutex);
  return s.applicationVersion;
}

void SetApplication(Application app) {
  SetApplicationName(app == Application::kTextEditor ? "incopy" : "indesign");
}

Application GetApplication() {
  return GetApplicationName().find("incopy") != std::string::npos ? Application::kTextEditor : Application::kLayout;
}

}  // namespace HostSession

UIDRef GetWorkspaceUIDRef(const IWorkspace* workspace) {
  // There is one workspace: the session's.
  if (!workspace) return kInvalidUIDRef;
  return UIDRef(&TheApplicationDataBase(), ApplicationDataBase::kWorkspaceUID);
}

ISession* GetExecutionContextSession() {
  InterfacePtr<IPMUnknown> boss(HeldBoss(&SessionState::session));
  // Borrowed, as the host hands it out: the session outlives every caller.
  InterfacePtr<ISession> session(boss.get(), IID_ISESSION);
  return session.get();
}

IPMUnknown* UtilsBoss::QueryUtils(PMIID iid) {
  InterfacePtr<IPMUnknown> boss(HeldBoss(&SessionState::utils));
  return boss ? boss->QueryInterface(iid) : nullptr;
}

namespace ErrorUtils {
void PMSetGlobalErrorCode(ErrorCode code) { gGlobalError = code; }
ErrorCode PMGetGlobalErrorCode() { return gGlobalError; }
}  // namespace ErrorUtils
