#pragma once
// The long operations the jobs area starts (check-in, create, update, save
// version, set revision, download, ICML export) run as the processes area's
// bosses. That area builds on this one, so this one does not name its
// bosses: the processes area registers, when the plug-in loads, the class
// that runs each kind of process, and the jobs area makes one by its kind.
#include "IPMUnknown.h"
#include "PMTypes.h"

namespace qzjobs {

enum class ProcessKind {
  kCreateJob,
  kCreateLayoutJob,
  kUpdateJob,
  kSetRevision,
  kSaveVersion,
  kMultiJobCheckIn,
  kSingleJobCheckIn,
  kSingleLayoutJobCheckIn,
  kDownload,
  kExportICML,
};

// The processes area's registration: the boss class that runs `kind`.
void RegisterProcessClass(ProcessKind kind, ClassID boss);

// A new process of `kind`, queried for `iid` (the caller owns the
// reference); nullptr when no class is registered for it or the host made
// none.
IPMUnknown* MakeProcess(ProcessKind kind, PMIID iid);

// How the log names the kind.
const char* ProcessKindName(ProcessKind kind);

}  // namespace qzjobs
