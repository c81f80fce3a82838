#pragma once
#include <type_traits>
#include <utility>

#include "IPMUnknown.h"

// Owning, reference-counting pointer to a host interface. Every interface the
// plug-ins hold is held through one of these; it releases on scope exit.
template <class T>
class InterfacePtr {
 public:
  InterfacePtr() = default;
  // Adopts a pointer that already carries a reference (from QueryInterface or CreateObject).
  explicit InterfacePtr(T* adopted) : p_(adopted) {}
  // Queries `from` for `iid`; a null `from` gives a null pointer.
  InterfacePtr(const IPMUnknown* from, PMIID iid)
      : p_(from ? static_cast<T*>(from->QueryInterface(iid)) : nullptr) {}
  // Queries `from` for T's default interface ID.
  explicit InterfacePtr(const IPMUnknown* from)
      : InterfacePtr(from, PMIID(T::kDefaultIID)) {}
  // A bare IPMUnknown* is what Instantiate, QueryInterface and CreateBoss
  // hand back, already carrying a reference: querying it once more would take
  // a second reference nobody gives back, and keep a closed document's
  // objects alive. Say which is meant: adopt it with static_cast<T*>, or
  // query a borrowed boss through a const pointer.
  template <class U, std::enable_if_t<std::is_same_v<U, IPMUnknown> && !std::is_same_v<T, IPMUnknown>, int> = 0>
  explicit InterfacePtr(U* owned) = delete;

  InterfacePtr(const InterfacePtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  InterfacePtr(InterfacePtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  InterfacePtr& operator=(InterfacePtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~InterfacePtr() { reset(); }

  T* get() const { return p_; }
  T* operator->() const { return p_; }
  T& operator*() const { return *p_; }
  explicit operator bool() const { return p_ != nullptr; }
  operator T*() const { return p_; }

  // Hands the reference to the caller.
  T* forget() { return std::exchange(p_, nullptr); }
  void reset(T* adopted = nullptr) {
    T* old = std::exchange(p_, adopted);
    if (old) old->Release();
  }

 private:
  T* p_ = nullptr;
};
