#pragma once
// Bosses, factories and boss definitions.
//
// A boss is one object made of several implementations, each reached by an
// interface ID. Which implementations a boss class has is given by the boss
// tables of the host and of each plug-in; several tables may add interfaces to
// one class (the plug-ins add their services to the host's utilities boss).
// Implementations are created on the first query of one of their interfaces
// and destroyed together when the boss's last reference goes.
#include <functional>
#include <string>
#include <vector>

#include "IPMUnknown.h"

using ImplementationFactory = IPMUnknown* (*)(IPMUnknown* boss);

struct BossInterfaceEntry {
  PMIID iid;
  ImplementationID impl;
};

struct BossDefinition {
  ClassID classID;
  const char* name;  // for listings and diagnostics
  std::vector<BossInterfaceEntry> interfaces;
};

namespace ComponentRegistry {
// Registers a factory; a second registration of one ID keeps the first
// (both deliverables may carry the same shared code).
void RegisterFactory(ImplementationID impl, const char* implName, ImplementationFactory factory);
// Adds a table of boss definitions under the name of its owner (a plug-in or "Host").
void RegisterBossTable(const char* owner, const std::vector<BossDefinition>& bosses);
// Drops the tables of an owner (a plug-in being unloaded).
void UnregisterOwner(const char* owner);

bool HasFactory(ImplementationID impl);
std::string ImplementationName(ImplementationID impl);

struct ListedBoss {
  std::string owner;
  ClassID classID;
  std::string name;
  std::vector<BossInterfaceEntry> interfaces;
};
std::vector<ListedBoss> ListBosses();
// Changes whenever a boss table is added or dropped, so a caller may keep
// what it derived from ListBosses() until then.
uint64 TablesVersion();

// For tests: stand-ins that win over what the plug-ins register, for as long
// as the object lives. A plain registration cannot do that: the first factory
// of an ID is kept, and a boss answers an interface from the first table that
// lists it, so a stand-in registered after the real code would be ignored
// without a word. Overrides nest (the newest wins) and each removes only
// itself. A boss takes its interfaces when it is made and each factory when an
// interface is first queried, so an override is for bosses made while it lives.

// While alive, `impl` is made by `factory` whatever factory is registered.
class ScopedFactoryOverride {
 public:
  ScopedFactoryOverride(ImplementationID impl, const char* implName, ImplementationFactory factory);
  ~ScopedFactoryOverride();
  ScopedFactoryOverride(const ScopedFactoryOverride&) = delete;
  ScopedFactoryOverride& operator=(const ScopedFactoryOverride&) = delete;

 private:
  uint64 token_;
};

// While alive, a boss of class `classID` has exactly `interfaces`, in place of
// what every table gives the class (the class need not be in any table). With
// no interfaces the class answers none: the way to test "no such boss".
class ScopedBossOverride {
 public:
  ScopedBossOverride(ClassID classID, std::vector<BossInterfaceEntry> interfaces);
  ~ScopedBossOverride();
  ScopedBossOverride(const ScopedBossOverride&) = delete;
  ScopedBossOverride& operator=(const ScopedBossOverride&) = delete;

 private:
  uint64 token_;
};
}  // namespace ComponentRegistry

// Creates a boss of the given class and returns its interface `iid` with one
// reference, or nullptr when the class is unknown or lacks that interface.
IPMUnknown* CreateObject(ClassID classID, PMIID iid);

// Creates a boss and returns the boss itself with one reference (any of its
// interfaces can be queried from it), or nullptr for an unknown class.
IPMUnknown* CreateBoss(ClassID classID);

template <class T>
T* CreateObject2(ClassID classID, PMIID iid = PMIID(T::kDefaultIID)) {
  return static_cast<T*>(CreateObject(classID, iid));
}

// The class of the boss an interface belongs to.
ClassID GetBossClass(const IPMUnknown* anyInterface);

namespace HostDiagnostics {
// Number of bosses alive in this process (tests check lifetimes with it).
int LiveBossCount();
}

// Registers an implementation's factory from a static initialiser:
//   CREATE_PMINTERFACE(QZServerFacade, kQZMServerFacadeImpl)
// Each registration's name is numbered by __COUNTER__, not the line: files
// compiled together in one batch may register on the same line.
#define QZ_PP_CAT2(a, b) a##b
#define QZ_PP_CAT(a, b) QZ_PP_CAT2(a, b)
#define CREATE_PMINTERFACE(ImplClass, implID)                                           \
  namespace {                                                                          \
  const bool QZ_PP_CAT(qzRegistered_, __COUNTER__) = [] {                              \
    ComponentRegistry::RegisterFactory(                                                \
        ImplementationID(implID), #ImplClass,                                          \
        [](IPMUnknown* boss) -> IPMUnknown* { return new ImplClass(boss); });          \
    return true;                                                                       \
  }();                                                                                 \
  }
