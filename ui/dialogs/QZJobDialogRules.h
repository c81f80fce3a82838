#pragma once
// The decisions of the assign, set-profile, manage-versions and rename
// dialogs that need no widget: what a chosen row stands for, which buttons
// a selection enables, and the name a working file is renamed to. The
// dialogs' controllers read their widgets and ask here, so the rules are
// tested as tables.
#include <string>

#include "CQZAssignmentDataTO.h"
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"

namespace QZJobDialogRules {

// --- the assign dialog ---
// The drop-down holds an empty entry, the unassigned entry, "-", the groups,
// "-", the users. The ID of the entry at `index`: a group's or a user's by
// the section the row lies in, so a group named like a user gives the
// group. Empty for the empty entry, the unassigned entry, a separator or a
// row outside the list.
PMString AssigneeIDAt(const CQZAssignmentDataTO& data, int32 index);

// --- the set-profile dialogs ---
// The ID of the first offered profile of that name (case-sensitive); empty
// for the none entry or a name not offered.
PMString ProfileIDNamed(const K2Vector<CQZReferenceTO>& profiles, const PMString& name);
// Whether a profile change is to be sent: a profile is chosen and it is not
// the one the job has.
bool ShouldSendProfile(const PMString& chosenID, const PMString& currentID);

// --- the manage-versions dialog ---
// OK restores: a row after the first (the current version) is selected, the
// panel allows the restore, and the job is not being edited in a panel.
bool CanRestoreRow(int32 selectedRow, bool panelAllowsRestore, bool jobInEditMode);
struct ViewVersionFacts {
  bool hasAssets = false;
  bool readOnlyAccess = false;
  bool storyInLayoutProgram = false;  // an InCopy story while the host is InDesign
  bool alreadyOpen = false;           // its read-only copy is an open document
};
bool CanViewVersion(const ViewVersionFacts& facts);
// The words key saying why View is greyed for these facts, nullptr when
// View may run.
const char* WhyNotViewKey(const ViewVersionFacts& facts);
// What Restore hangs on for the row picked.
struct RestoreFacts {
  int32 selectedRow = -1;
  bool panelAllowsRestore = false;
  bool jobInEditMode = false;
  bool heldByUser = false;
  bool heldByOther = false;           // the holder is named where the words say so
  bool statusAllowsRestore = true;
  bool noVersions = false;            // the list is empty: nothing to pick
};
// The words key saying why Restore is greyed, nullptr when it may run
// (CanRestoreRow of the same facts). Without a row, the key asking for one;
// without any row to pick, the key saying the job has no versions yet.
const char* WhyNotRestoreKey(const RestoreFacts& facts);
// A row shows a version's number and its name in columns of their own: the
// server's version name is the number, a space and the job's name then
// ("2 Homepage Banner"). A name that does not start so is all name.
struct VersionLabels {
  PMString number;
  PMString name;
};
VersionLabels SplitVersionName(const PMString& versionName);

// --- the rename working file dialog ---
// The text after the last dot of the name's last path part, "" without one.
PMString GetFileExtension(const PMString& name);
// The name without its extension.
PMString GetBaseName(const PMString& name);
// True when the name holds one of * | : / < > ? " and backslash.
bool HasInvalidFileNameChars(const PMString& name);
// True when the POSIX extended expression matches the UTF-8 text; false when
// it does not compile.
bool IsRegexPatternMatched(const std::string& text, const char* pattern);
// Names longer than 256 characters keep their extension and are cut before
// it to exactly 256.
void TruncateFileName(PMString& name);
constexpr int32 kMaxFileNameLength = 256;
// The name sent to the server: the typed name (stripped) keeps the working
// file's extension, appended when the typed one differs (case-sensitively),
// then cut to the longest name allowed.
PMString RenamedFileName(const PMString& currentName, const PMString& typedName);

// --- the duplicate dialog ---
// The label: the with-children key when any job has children (left for the
// host to translate), else the single-job text with the job's name, else
// the several-jobs text with their number.
PMString DuplicateLabel(int32 jobCount, bool anyChildren, const PMString& singleJobName);

}  // namespace QZJobDialogRules
