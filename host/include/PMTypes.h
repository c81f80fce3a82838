#pragma once
// Basic value types and ID spaces of the host layer.
#include <cstdint>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using bool16 = std::int16_t;
using textchar = char16_t;

constexpr bool16 kTrue = 1;
constexpr bool16 kFalse = 0;

using ErrorCode = int32;
// A resource's number (a dialog's, a panel's, a row's): its own type so that
// the ID check compares a definition with the others of its kind.
using RsrcID = int32;
constexpr ErrorCode kSuccess = 0;
constexpr ErrorCode kFailure = 1;

// Interface, class (boss) and implementation IDs live in separate number spaces.
// Distinct wrapper types keep one from being passed where another is expected.
template <class Tag>
struct HostID {
  uint32 value = 0;
  constexpr HostID() = default;
  constexpr explicit HostID(uint32 v) : value(v) {}
  constexpr uint32 Get() const { return value; }
  friend constexpr bool operator==(HostID a, HostID b) { return a.value == b.value; }
  friend constexpr bool operator!=(HostID a, HostID b) { return a.value != b.value; }
  friend constexpr bool operator<(HostID a, HostID b) { return a.value < b.value; }
};
struct PMIIDTag {};
struct ClassIDTag {};
struct ImplementationIDTag {};
using PMIID = HostID<PMIIDTag>;
using ClassID = HostID<ClassIDTag>;
using ImplementationID = HostID<ImplementationIDTag>;

constexpr PMIID kInvalidInterfaceID{0};
constexpr ClassID kInvalidClass{0};
