#include "ComponentModel.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>

namespace {

struct FactoryEntry {
  std::string name;
  ImplementationFactory factory;
};

struct OwnedTable {
  std::string owner;
  std::vector<BossDefinition> bosses;
};

struct Registry {
  std::mutex mutex;
  std::map<uint32, FactoryEntry> factories;
  std::vector<OwnedTable> tables;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: static destructors of plug-ins may still ask
  return *registry;
}

std::atomic<int> gLiveBosses{0};

// One object made of lazily created implementations.
class Boss final : public IPMUnknown {
 public:
  Boss(ClassID cls, std::vector<BossInterfaceEntry> interfaces)
      : class_(cls), interfaces_(std::move(interfaces)) {
    ++gLiveBosses;
  }

  IPMUnknown* QueryInterface(PMIID iid) const override {
    auto* self = const_cast<Boss*>(this);
    if (iid == kBossIdentity) {
      self->AddRef();
      return self;
    }
    for (size_t i = 0; i < interfaces_.size(); ++i) {
      if (interfaces_[i].iid != iid) continue;
      IPMUnknown* impl = self->Instantiate(i);
      if (impl) self->AddRef();
      return impl;
    }
    return nullptr;
  }

  void AddRef() const override {
    if (!dying_) ++refs_;
  }

  void Release() const override {
    if (dying_) return;  // implementations releasing each other while the boss goes
    if (--refs_ == 0) const_cast<Boss*>(this)->Die();
  }

  ClassID GetClass() const { return class_; }

  // The interface ID under which a boss answers with itself.
  static constexpr PMIID kBossIdentity{0xFFFFFFFE};

 private:
  ~Boss() override { --gLiveBosses; }

  // One instance per interface entry: a boss may carry one implementation
  // class under several interface IDs, each with its own state.
  IPMUnknown* Instantiate(size_t index) {
    std::lock_guard<std::recursive_mutex> lock(createMutex_);
    const ImplementationID implID = interfaces_[index].impl;
    for (auto& made : made_)
      if (made.first == index) return made.second;
    ImplementationFactory factory = nullptr;
    {
      Registry& r = TheRegistry();
      std::lock_guard<std::mutex> regLock(r.mutex);
      auto it = r.factories.find(implID.Get());
      if (it != r.factories.end()) factory = it->second.factory;
    }
    if (!factory) return nullptr;
    IPMUnknown* impl = factory(this);
    made_.emplace_back(index, impl);
    return impl;
  }

  void Die() {
    dying_ = true;
    // Last made goes first: later implementations may use earlier ones.
    while (!made_.empty()) {
      IPMUnknown* impl = made_.back().second;
      made_.pop_back();
      delete impl;
    }
    delete this;
  }

  ClassID class_;
  std::vector<BossInterfaceEntry> interfaces_;
  std::vector<std::pair<size_t, IPMUnknown*>> made_;  // entry index -> instance
  std::recursive_mutex createMutex_;
  mutable std::atomic<int> refs_{0};
  mutable std::atomic<bool> dying_{false};
};

// The interfaces all tables give the class; false when no table knows it.
bool InterfacesOf(ClassID cls, std::vector<BossInterfaceEntry>* all) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  bool known = false;
  for (const auto& table : r.tables)
    for (const auto& boss : table.bosses)
      if (boss.classID == cls) {
        known = true;
        all->insert(all->end(), boss.interfaces.begin(), boss.interfaces.end());
      }
  return known;
}

}  // namespace

namespace ComponentRegistry {

void RegisterFactory(ImplementationID impl, const char* implName, ImplementationFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.factories.emplace(impl.Get(), FactoryEntry{implName, factory});
}

void RegisterBossTable(const char* owner, const std::vector<BossDefinition>& bosses) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  for (auto& table : r.tables)
    if (table.owner == owner) {
      table.bosses.insert(table.bosses.end(), bosses.begin(), bosses.end());
      return;
    }
  r.tables.push_back(OwnedTable{owner, bosses});
}

void UnregisterOwner(const char* owner) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.tables.erase(std::remove_if(r.tables.begin(), r.tables.end(),
                                [&](const OwnedTable& t) { return t.owner == owner; }),
                 r.tables.end());
}

bool HasFactory(ImplementationID impl) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.factories.count(impl.Get()) != 0;
}

std::string ImplementationName(ImplementationID impl) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto it = r.factories.find(impl.Get());
  return it == r.factories.end() ? std::string() : it->second.name;
}

std::vector<ListedBoss> ListBosses() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  std::vector<ListedBoss> out;
  for (const auto& table : r.tables)
    for (const auto& boss : table.bosses)
      out.push_back(ListedBoss{table.owner, boss.classID, boss.name, boss.interfaces});
  return out;
}

}  // namespace ComponentRegistry

IPMUnknown* CreateObject(ClassID classID, PMIID iid) {
  std::vector<BossInterfaceEntry> interfaces;
  if (!InterfacesOf(classID, &interfaces)) return nullptr;
  auto* boss = new Boss(classID, std::move(interfaces));
  boss->AddRef();  // hold the boss while the first interface is made
  IPMUnknown* result = boss->QueryInterface(iid);
  boss->Release();  // with no such interface, the boss goes again here
  return result;
}

IPMUnknown* CreateBoss(ClassID classID) {
  std::vector<BossInterfaceEntry> interfaces;
  if (!InterfacesOf(classID, &interfaces)) return nullptr;
  auto* boss = new Boss(classID, std::move(interfaces));
  boss->AddRef();
  return boss;
}

ClassID GetBossClass(const IPMUnknown* anyInterface) {
  if (!anyInterface) return kInvalidClass;
  IPMUnknown* boss = anyInterface->QueryInterface(Boss::kBossIdentity);
  if (!boss) return kInvalidClass;
  ClassID cls = static_cast<Boss*>(boss)->GetClass();
  boss->Release();
  return cls;
}

namespace HostDiagnostics {
int LiveBossCount() { return gLiveBosses.load(); }
}  // namespace HostDiagnostics
