/*
 * Keeps one boss class per process kind in a table indexed by the enum's value. Registration fills
 * a slot and making a process reads it, so a kind made before its registration yields nullptr.
 */
#include "QZProcessMakers.h"

#include <array>

#include "ComponentModel.h"

namespace qzjobs {

namespace {

// Sized from the last enumerator: a kind added after kExportICML would index past the table's end.
constexpr size_t kKinds = static_cast<size_t>(ProcessKind::kExportICML) + 1;

// Filled while the plug-in loads, before anything runs; read only after.
std::array<ClassID, kKinds>& Registered() {
  // Built on the first call, so it is ready however early a registration comes; the braces leave
  // each slot equal to ClassID(), which MakeProcess takes as unregistered.
  static std::array<ClassID, kKinds> classes{};
  return classes;
}

}  // namespace

// A second registration of a kind replaces the first.
void RegisterProcessClass(ProcessKind kind, ClassID boss) { Registered()[static_cast<size_t>(kind)] = boss; }

IPMUnknown* MakeProcess(ProcessKind kind, PMIID iid) {
  const ClassID boss = Registered()[static_cast<size_t>(kind)];
  return boss == ClassID() ? nullptr : CreateObject(boss, iid);
}

const char* ProcessKindName(ProcessKind kind) {
  switch (kind) {
    case ProcessKind::kCreateJob: return "create-job";
    case ProcessKind::kCreateLayoutJob: return "create-layout-job";
    case ProcessKind::kUpdateJob: return "update-job";
    case ProcessKind::kSetRevision: return "set-revision";
    case ProcessKind::kSaveVersion: return "save-version";
    case ProcessKind::kMultiJobCheckIn: return "multi-job check-in";
    case ProcessKind::kSingleJobCheckIn: return "check-in";
    case ProcessKind::kSingleLayoutJobCheckIn: return "layout check-in";
    case ProcessKind::kDownload: return "download";
    case ProcessKind::kExportICML: return "ICML export";
  }
  return "unknown";
}

}  // namespace qzjobs
