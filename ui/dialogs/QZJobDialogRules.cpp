/*
 * Holds the decisions of the job dialogs as stateless functions over plain values, so that the
 * same input gives the same answer without a dialog being open. One group maps list rows and names
 * to IDs, another decides whether a version can be viewed or restored and picks the string key
 * that explains a refusal, and the rest split, check and shorten names or build a label. The
 * paired functions must agree: a change to a Can function's conditions needs the same change in
 * its WhyNot counterpart. RenamedFileName builds on GetFileExtension and TruncateFileName.
 */
#include "QZJobDialogRules.h"

#include <regex.h>

#include "PMString.h"
#include "QZUITextReplace.h"

namespace QZJobDialogRules {

namespace {
// The rows before the groups: the empty entry, the unassigned entry, "-".
constexpr int32 kFirstGroupRow = 3;
}  // namespace

// Turns a row of the assignee list into an ID. With 2 groups and 3 users the groups are rows 3 and
// 4, row 5 lies between, and the users are rows 6 to 8. Other rows, negative ones included, give
// an empty ID, so the list must be filled in this same order.
PMString AssigneeIDAt(const CQZAssignmentDataTO& data, int32 index) {
  const K2Vector<CQZReferenceTO> groups = data.GetGroups();
  const K2Vector<CQZReferenceTO> users = data.GetUsers();
  const int32 groupCount = static_cast<int32>(groups.size());
  if (index >= kFirstGroupRow && index < kFirstGroupRow + groupCount)
    return groups[static_cast<size_t>(index - kFirstGroupRow)].GetReferenceID();
  // The extra 1 skips the row between the groups and the users.
  const int32 firstUserRow = kFirstGroupRow + groupCount + 1;
  if (index >= firstUserRow && index < firstUserRow + static_cast<int32>(users.size()))
    return users[static_cast<size_t>(index - firstUserRow)].GetReferenceID();
  return PMString();
}

// When two profiles share a name the first one wins; an unknown name gives an empty ID.
PMString ProfileIDNamed(const K2Vector<CQZReferenceTO>& profiles, const PMString& name) {
  for (const CQZReferenceTO& profile : profiles)
    if (profile.GetReferenceName() == name) return profile.GetReferenceID();
  return PMString();
}

// An empty choice means nothing to send, so a profile cannot be cleared this way.
bool ShouldSendProfile(const PMString& chosenID, const PMString& currentID) {
  return !chosenID.IsEmpty() && chosenID != currentID;
}

// Row 0 is the current version and a negative row means no selection, so restoring starts at row
// 1.
bool CanRestoreRow(int32 selectedRow, bool panelAllowsRestore, bool jobInEditMode) {
  return selectedRow >= 1 && panelAllowsRestore && !jobInEditMode;
}

bool CanViewVersion(const ViewVersionFacts& facts) {
  return facts.hasAssets && facts.readOnlyAccess && !facts.storyInLayoutProgram && !facts.alreadyOpen;
}

// Tests the facts in the order of CanViewVersion and returns nil exactly when that answers true.
// If several facts stand in the way, the first one tested is the reason given.
const char* WhyNotViewKey(const ViewVersionFacts& facts) {
  if (!facts.hasAssets) return "0x1aa100kQZUIWhyNotViewNoFileKey";
  if (!facts.readOnlyAccess) return "0x1aa100kQZUIWhyNotViewStatusKey";
  if (facts.storyInLayoutProgram) return "0x1aa100kQZUIWhyNotViewStoryKey";
  if (facts.alreadyOpen) return "0x1aa100kQZUIWhyNotViewOpenKey";
  return nullptr;
}

const char* WhyNotRestoreKey(const RestoreFacts& facts) {
  // Asking for a pick from an empty list sends the person looking for rows.
  if (facts.noVersions) return "0x1aa100kQZUIWhyNotNoVersionsKey";
  if (facts.selectedRow < 0) return "0x1aa100kQZUIWhyNotVersionPickedKey";
  if (facts.selectedRow == 0) return "0x1aa100kQZUIWhyNotRestoreCurrentKey";
  if (facts.jobInEditMode) return "0x1aa100kQZUIWhyNotRestoreEditingKey";
  // From here on the panel has refused; the lines below only choose which reason to show.
  if (facts.panelAllowsRestore) return nullptr;
  // Only a reason that is the job's: the panel may refuse for one of its
  // own (a folder has no versions to restore in any status).
  if (facts.heldByUser) return "0x1aa100kQZUIWhyNotRestoreHeldByYouKey";
  if (facts.heldByOther) return "0x1aa100kQZUIWhyNotRestoreHeldByKey";
  if (!facts.statusAllowsRestore) return "0x1aa100kQZUIWhyNotRestoreStatusKey";
  return "0x1aa100kQZUIWhyNotRestoreKey";
}

VersionLabels SplitVersionName(const PMString& versionName) {
  const std::u16string& text = versionName.GetUTF16();
  size_t digits = 0;
  while (digits < text.size() && text[digits] >= u'0' && text[digits] <= u'9') ++digits;
  VersionLabels labels;
  // Only digits followed by a space count as a number. "12 Draft" splits into "12" and "Draft",
  // while "12" and "2nd draft" stay whole as the name with an empty number.
  if (digits == 0 || digits == text.size() || text[digits] != u' ') {
    labels.name = versionName;
    return labels;
  }
  size_t nameStart = digits;
  while (nameStart < text.size() && text[nameStart] == u' ') ++nameStart;
  labels.number = PMString(text.substr(0, digits));
  labels.name = PMString(text.substr(nameStart));
  return labels;
}

PMString GetFileExtension(const PMString& name) {
  const std::u16string& text = name.GetUTF16();
  const size_t slash = text.find_last_of(u"/\\");
  const size_t dot = text.rfind(u'.');
  // A dot before the last slash belongs to a folder: "v1.2/cover" has no extension.
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return PMString();
  return name.Substring(static_cast<int32>(dot) + 1);
}

PMString GetBaseName(const PMString& name) {
  const std::u16string& text = name.GetUTF16();
  const size_t slash = text.find_last_of(u"/\\");
  const size_t start = slash == std::u16string::npos ? 0 : slash + 1;
  const size_t dot = text.rfind(u'.');
  // A dot in the folder part is ignored, and only the last extension is cut:
  // "v1.2/cover.final.txt" gives "cover.final". A name such as ".profile" gives an empty base.
  const size_t end = dot == std::u16string::npos || dot < start ? text.size() : dot;
  return name.Substring(static_cast<int32>(start), static_cast<int32>(end - start));
}

bool IsRegexPatternMatched(const std::string& text, const char* pattern) {
  regex_t expression;
  // A pattern that does not compile counts as no match. It returns before regfree, which is due
  // only after a successful regcomp.
  if (regcomp(&expression, pattern, REG_EXTENDED | REG_NOSUB) != 0) return false;
  const bool matched = regexec(&expression, text.c_str(), 0, nullptr, 0) == 0;
  regfree(&expression);
  return matched;
}

bool HasInvalidFileNameChars(const PMString& name) {
  // Inside a POSIX bracket a backslash is an ordinary character, so the set is * | : / < > ? " and
  // the backslash itself.
  return IsRegexPatternMatched(name.GetUTF8String(), "[\\*\\|\\:\\/\\<\\>\\?\\\"\\\\]");
}

void TruncateFileName(PMString& name) {
  if (name.CharCount() <= kMaxFileNameLength) return;
  const PMString extension = GetFileExtension(name);
  // The 1 is the dot, so the cut name comes out at exactly the limit. A three-letter extension
  // leaves the limit less 4 for the rest.
  const int32 keep = kMaxFileNameLength - 1 - extension.CharCount();
  // An extension that fills the whole limit cannot be kept, so the name is simply cut.
  if (keep <= 0) {
    name = name.Substring(0, kMaxFileNameLength);
    return;
  }
  PMString cut = name.Substring(0, keep);
  cut.Append(".");
  cut.Append(extension);
  name = cut;
}

PMString RenamedFileName(const PMString& currentName, const PMString& typedName) {
  PMString name(typedName);
  name.StripWhiteSpace();
  const PMString current = GetFileExtension(currentName);
  // A different typed extension is kept as part of the name: "photo.jpg" renamed to "cover.png"
  // becomes "cover.png.jpg", and "cover" becomes "cover.jpg".
  if (GetFileExtension(name) != current) {
    name.Append(".");
    name.Append(current);
  }
  // Shortening comes last because the appended extension counts toward the length.
  TruncateFileName(name);
  return name;
}

PMString DuplicateLabel(int32 jobCount, bool anyChildren, const PMString& singleJobName) {
  // This label is returned as a bare key, still to be translated, unlike the two below.
  if (anyChildren) return PMString("0x1aa100kQZUIDuplicateJobLabelKeyForJobsWithChildren");
  PMString text;
  // A count of 0 takes the plural text.
  if (jobCount == 1)
    text = QZUIReplaceEvery(HostStrings::Translate(PMString("0x1aa100kQZUIDuplicateSingleJobLabelKey")),
                            PMString("%JobName%"), singleJobName);
  else
    text = QZUIReplaceEvery(HostStrings::Translate(PMString("0x1aa100kQZUIDuplicateMultipleJobLabelKey")),
                            PMString("%NoOfJobs%"), PMString(std::to_string(jobCount).c_str()));
  // The text is already translated and holds a job name or a number, so it must not be looked up
  // as a key again.
  text.SetTranslatable(kFalse);
  return text;
}

}  // namespace QZJobDialogRules
