#include "ComponentModel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace {

struct FactoryEntry {
  std::string name;
  ImplementationFactory factory;
};

struct OwnedTable {
  std::string owner;
  std::vector<BossDefinition> bosses;
};

struct FactoryOverride {
  uint64 token;
  uint32 impl;
  FactoryEntry entry;
};

struct BossOverride {
  uint64 token;
  ClassID classID;
  std::vector<BossInterfaceEntry> interfaces;
};

// A class's interfaces as the tables (or an override) give them, with their
// IDs sorted for look-up: made once per class and shared by all its bosses,
// as bosses are queried far more often than they are made, and a query for
// an interface a boss lacks would otherwise read every entry.
struct BossLayout {
  std::vector<BossInterfaceEntry> interfaces;
  std::vector<std::pair<uint32, uint32>> byIID;  // (interface ID, first entry carrying it), by ID

  explicit BossLayout(std::vector<BossInterfaceEntry> all) : interfaces(std::move(all)) {
    byIID.reserve(interfaces.size());
    for (size_t i = 0; i < interfaces.size(); ++i)
      byIID.emplace_back(interfaces[i].iid.Get(), static_cast<uint32>(i));
    // Stable: of two entries with one ID the first listed answers.
    std::stable_sort(byIID.begin(), byIID.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    byIID.erase(std::unique(byIID.begin(), byIID.end(), [](const auto& a, const auto& b) { return a.first == b.first; }),
                byIID.end());
  }

  // The entry of `iid`, or -1.
  int64 Find(PMIID iid) const {
    const uint32 wanted = iid.Get();
    const auto at = std::lower_bound(byIID.begin(), byIID.end(), wanted,
                                     [](const std::pair<uint32, uint32>& e, uint32 id) { return e.first < id; });
    return at != byIID.end() && at->first == wanted ? static_cast<int64>(at->second) : -1;
  }
};

struct Registry {
  std::mutex mutex;
  std::map<uint32, FactoryEntry> factories;
  std::vector<OwnedTable> tables;
  // Tests' scoped stand-ins, newest last; they win over the two above.
  std::vector<FactoryOverride> factoryOverrides;
  std::vector<BossOverride> bossOverrides;
  uint64 nextToken = 1;
  uint64 tablesVersion = 0;  // moves on whenever a boss table comes or goes
  // The layouts made so far, by class; emptied whenever a table or a boss
  // override comes or goes, as any of them may change a class's interfaces.
  std::unordered_map<uint32, std::shared_ptr<const BossLayout>> layouts;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: static destructors of plug-ins may still ask
  return *registry;
}

// The factory entry of an implementation ID, or nullptr; the caller holds the mutex.
const FactoryEntry* FindFactory(const Registry& r, uint32 impl) {
  for (auto it = r.factoryOverrides.rbegin(); it != r.factoryOverrides.rend(); ++it)
    if (it->impl == impl) return &it->entry;
  auto it = r.factories.find(impl);
  return it == r.factories.end() ? nullptr : &it->second;
}

template <class Override>
void RemoveOverride(std::vector<Override>& overrides, uint64 token) {
  overrides.erase(std::remove_if(overrides.begin(), overrides.end(),
                                 [&](const Override& o) { return o.token == token; }),
                  overrides.end());
}

std::atomic<int> gLiveBosses{0};

// One object made of lazily created implementations.
class Boss final : public IPMUnknown {
 public:
  Boss(ClassID cls, std::shared_ptr<const BossLayout> layout)
      : class_(cls),
        layout_(std::move(layout)),
        instances_(new std::atomic<IPMUnknown*>[layout_->interfaces.size()]) {
    for (size_t i = 0; i < layout_->interfaces.size(); ++i) instances_[i].store(nullptr, std::memory_order_relaxed);
    ++gLiveBosses;
  }

  IPMUnknown* QueryInterface(PMIID iid) const override {
    auto* self = const_cast<Boss*>(this);
    if (iid == kBossIdentity) {
      self->AddRef();
      return self;
    }
    const int64 index = layout_->Find(iid);
    if (index < 0) return nullptr;
    IPMUnknown* impl = self->Instantiate(static_cast<size_t>(index));
    if (impl) self->AddRef();
    return impl;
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
    // Made once and kept: later queries take it without a lock, as a
    // document's objects are queried for every label and link read.
    if (IPMUnknown* made = instances_[index].load(std::memory_order_acquire)) return made;
    std::lock_guard<std::recursive_mutex> lock(createMutex_);
    if (IPMUnknown* made = instances_[index].load(std::memory_order_acquire)) return made;
    const ImplementationID implID = layout_->interfaces[index].impl;
    ImplementationFactory factory = nullptr;
    {
      Registry& r = TheRegistry();
      std::lock_guard<std::mutex> regLock(r.mutex);
      if (const FactoryEntry* entry = FindFactory(r, implID.Get())) factory = entry->factory;
    }
    if (!factory) return nullptr;
    IPMUnknown* impl = factory(this);
    made_.emplace_back(index, impl);
    instances_[index].store(impl, std::memory_order_release);
    return impl;
  }

  void Die() {
    dying_ = true;
    // Last made goes first: later implementations may use earlier ones.
    while (!made_.empty()) {
      IPMUnknown* impl = made_.back().second;
      instances_[made_.back().first].store(nullptr, std::memory_order_release);
      made_.pop_back();
      delete impl;
    }
    delete this;
  }

  ClassID class_;
  std::shared_ptr<const BossLayout> layout_;  // the class's interfaces as they were when the boss was made
  std::unique_ptr<std::atomic<IPMUnknown*>[]> instances_;  // by entry index; null until made
  std::vector<std::pair<size_t, IPMUnknown*>> made_;        // entry index -> instance, in the order made
  std::recursive_mutex createMutex_;
  mutable std::atomic<int> refs_{0};
  mutable std::atomic<bool> dying_{false};
};

// The interfaces all tables give the class; false when no table knows it.
// The caller holds the mutex.
bool InterfacesOf(const Registry& r, ClassID cls, std::vector<BossInterfaceEntry>* all) {
  for (auto it = r.bossOverrides.rbegin(); it != r.bossOverrides.rend(); ++it)
    if (it->classID == cls) {
      *all = it->interfaces;
      return true;
    }
  bool known = false;
  for (const auto& table : r.tables)
    for (const auto& boss : table.bosses)
      if (boss.classID == cls) {
        known = true;
        all->insert(all->end(), boss.interfaces.begin(), boss.interfaces.end());
      }
  return known;
}

// The class's layout, made on its first use since the tables last changed;
// nullptr when no table knows the class.
std::shared_ptr<const BossLayout> LayoutOf(ClassID cls) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto kept = r.layouts.find(cls.Get());
  if (kept != r.layouts.end()) return kept->second;
  std::vector<BossInterfaceEntry> all;
  if (!InterfacesOf(r, cls, &all)) return nullptr;
  auto layout = std::make_shared<const BossLayout>(std::move(all));
  r.layouts.emplace(cls.Get(), layout);
  return layout;
}

}  // namespace

namespace ComponentRegistry {

void RegisterFactory(ImplementationID impl, const char* implName, ImplementationFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const auto [at, added] = r.factories.emplace(impl.Get(), FactoryEntry{implName, factory});
  // The same shared code linked into two deliverables registers one name
  // twice, which is fine. Two implementations claiming one ID is a numbering
  // mistake that would silently hand out the wrong object: stop at start-up.
  if (!added && at->second.name != implName) {
    std::fprintf(stderr, "Implementation ID 0x%X is claimed by both %s and %s\n", static_cast<unsigned>(impl.Get()),
                 at->second.name.c_str(), implName);
    std::abort();
  }
}

void RegisterBossTable(const char* owner, const std::vector<BossDefinition>& bosses) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // As with implementations: two bosses of different names on one class ID
  // would make whichever table is read first win, silently. Stop at start-up.
  auto claimedBy = [&](const BossDefinition& boss) -> const char* {
    for (const auto& table : r.tables)
      for (const auto& other : table.bosses)
        if (other.classID == boss.classID && std::strcmp(other.name, boss.name) != 0) return other.name;
    for (const auto& other : bosses)
      if (&other != &boss && other.classID == boss.classID && std::strcmp(other.name, boss.name) != 0)
        return other.name;
    return nullptr;
  };
  for (const auto& boss : bosses)
    if (const char* other = claimedBy(boss)) {
      std::fprintf(stderr, "Boss class ID 0x%X is claimed by both %s and %s\n", static_cast<unsigned>(boss.classID.Get()),
                   other, boss.name);
      std::abort();
    }
  for (auto& table : r.tables)
    if (table.owner == owner) {
      table.bosses.insert(table.bosses.end(), bosses.begin(), bosses.end());
      ++r.tablesVersion;
      r.layouts.clear();
      return;
    }
  r.tables.push_back(OwnedTable{owner, bosses});
  ++r.tablesVersion;
  r.layouts.clear();
}

void UnregisterOwner(const char* owner) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.tables.erase(std::remove_if(r.tables.begin(), r.tables.end(),
                                [&](const OwnedTable& t) { return t.owner == owner; }),
                 r.tables.end());
  ++r.tablesVersion;
  r.layouts.clear();
}

bool HasFactory(ImplementationID impl) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return FindFactory(r, impl.Get()) != nullptr;
}

std::string ImplementationName(ImplementationID impl) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  const FactoryEntry* entry = FindFactory(r, impl.Get());
  return entry ? entry->name : std::string();
}

uint64 TablesVersion() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.tablesVersion;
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

ScopedFactoryOverride::ScopedFactoryOverride(ImplementationID impl, const char* implName,
                                             ImplementationFactory factory) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  token_ = r.nextToken++;
  r.factoryOverrides.push_back(FactoryOverride{token_, impl.Get(), FactoryEntry{implName, factory}});
}

ScopedFactoryOverride::~ScopedFactoryOverride() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  RemoveOverride(r.factoryOverrides, token_);
}

ScopedBossOverride::ScopedBossOverride(ClassID classID, std::vector<BossInterfaceEntry> interfaces) {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  token_ = r.nextToken++;
  r.bossOverrides.push_back(BossOverride{token_, classID, std::move(interfaces)});
  r.layouts.clear();
}

ScopedBossOverride::~ScopedBossOverride() {
  Registry& r = TheRegistry();
  std::lock_guard<std::mutex> lock(r.mutex);
  RemoveOverride(r.bossOverrides, token_);
  r.layouts.clear();
}

}  // namespace ComponentRegistry

IPMUnknown* CreateObject(ClassID classID, PMIID iid) {
  std::shared_ptr<const BossLayout> layout = LayoutOf(classID);
  if (!layout) return nullptr;
  auto* boss = new Boss(classID, std::move(layout));
  boss->AddRef();  // hold the boss while the first interface is made
  IPMUnknown* result = boss->QueryInterface(iid);
  boss->Release();  // with no such interface, the boss goes again here
  return result;
}

IPMUnknown* CreateBoss(ClassID classID) {
  std::shared_ptr<const BossLayout> layout = LayoutOf(classID);
  if (!layout) return nullptr;
  auto* boss = new Boss(classID, std::move(layout));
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
