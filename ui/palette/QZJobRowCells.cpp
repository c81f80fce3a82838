#include "QZJobRowCells.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "CQZDNATO.h"
#include "QZJobsTONodeID.h"
#include "QZUIUtils.h"

namespace QZJobRowCells {

namespace {
PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

PMString WorkingFile(const RowRecord& row) {
  const CQZJobTO& job = *row.Job();
  if (row.IsContainerOnly()) return Translated("0x1a4f00kQZMContainerOnlyAssetNameKey");
  if (!row.CanShowWorkFile()) return Translated("0x1aa100kHtmlEditFileMessageKey");
  if (job.HasAssets()) return job.GetUITrueFileName();
  return Translated("0x1a4f00kQZMJobHasNoAssetsKey");
}

PMString FileSize(const RowRecord& row) {
  const CQZJobTO& job = *row.Job();
  if (!row.IsContainerOnly() && job.GetUITrueFileName().IsEmpty()) return PMString();
  return QZUIUtils::GetDisplayfileSize(job.GetUITrueFileSize());
}
}  // namespace

RowLayout PlaceCells(const std::vector<int32>& columnWidths) {
  RowLayout row;
  int32 x = 0;
  int32 total = 0;
  for (int32 width : columnWidths) {
    row.cells.push_back(CellPlacement{x, width + 4});
    total += width + 8;
    x += width + 8;
  }
  row.width = total - 4;
  return row;
}

namespace {
// The standard columns in the order their keys are compared.
const char* const kStandardKeys[] = {
    "0x1a4f00kQZMColumnHeaderCheckoutStateKey",  "0x1a4f00kQZMColumnHeaderNameKey",
    "0x1a4f00kQZMColumnHeaderProfileKey",        "0x1a4f00kQZMColumnHeaderStatusKey",
    "0x1a4f00kQZMColumnHeaderAssigneeKey",       "0x1a4f00kQZMColumnHeaderCheckedOutByKey",
    "0x1a4f00kQZMColumnHeaderWorkingFileKey",    "0x1a4f00kQZMColumnHeaderFileSizeKey",
    "0x1a4f00kQZMColumnHeaderMediaTypeKey",      "0x1a4f00kQZMColumnHeaderPlacementStatusKey",
    "0x1a4f00kQZMColumnHeaderNotesKey",          "0x1a4f00kQZMColumnHeaderLinkedKey",
    "0x1a4f00kQZMColumnHeaderPlacedInJobKey",    "0x1a4f00kQZMColumnHeaderPlacedInThisJobKey",
};
}  // namespace

ColumnKeys::ColumnKeys() {
  fKeys.reserve(sizeof kStandardKeys / sizeof kStandardKeys[0]);
  for (const char* key : kStandardKeys) fKeys.push_back(Translated(key));
}

int32 ColumnKeys::Find(const PMString& translatedKey) const {
  for (size_t i = 0; i < fKeys.size(); ++i)
    if (translatedKey == fKeys[i]) return static_cast<int32>(i);
  return -1;
}

void RowRecord::AskProfile() const {
  if (fAsked) return;
  fAsked = true;
  // The record's profile reference, whose every question fetches the
  // configured profile: fetched here once for all of them.
  CQZDnaRefTO reference;
  reference.SetDnaRefID(fJob->GetDNARefID());
  const CQZDNATO profile = reference.GetDNADetails();
  fContainerOnly = profile.IsContainerOnly() != kFalse;
  fCanShowWorkFile = !profile.IsVornithDocumentType() && !profile.IsArticleType();
}

bool RowRecord::IsContainerOnly() const {
  AskProfile();
  return fContainerOnly;
}

bool RowRecord::CanShowWorkFile() const {
  AskProfile();
  return fCanShowWorkFile;
}

PMString ColumnKeys::Value(int32 column, const PMString& key, const CQZJobTO* job) const {
  return Value(column, key, RowRecord(job));
}

PMString ColumnKeys::Value(int32 column, const PMString& key, const RowRecord& row) const {
  const CQZJobTO* job = row.Job();
  if (!job) return PMString();
  PMString value;
  switch (column) {
    case 0: value = key; break;
    case 1: value = job->GetJobName(); break;
    case 2: value = job->GetProfileName(); break;
    case 3: value = job->GetStatusName(); break;
    case 4: value = job->GetAssigneeName(); break;
    case 5:
      value = job->GetCheckedOutByUserName();
      if (value.IsEmpty()) value = PMString("--");
      break;
    case 6: value = WorkingFile(row); break;
    case 7: value = FileSize(row); break;
    case 8: value = job->GetMediaTypeValues(); break;
    case 9: value = row.IsContainerOnly() ? PMString("0x1aa100kQZUIJobCannotBePlacedKey") : job->GetPlacementState(); break;
    case 10: value = job->GetNotesState(); break;
    case 11: value = job->GetLinkedElementState(); break;
    case 12: value = job->GetPlacedInJob(); break;
    case 13: value = job->GetPlacedInThisJob(); break;
    default: value = job->GetCustomMetaDataValue(key); break;
  }
  value.SetTranslatable(kFalse);
  return value;
}

PMString CellValue(const PMString& columnKey, const CQZJobTO* job) {
  if (!job) return PMString();
  PMString key(columnKey);
  if (key.GetTranslatable() && !key.HasTranslated()) key.Translate();
  const ColumnKeys keys;
  return keys.Value(keys.Find(key), key, job);
}

K2Vector<PMString> RowValues(const K2Vector<PMString>& columnKeys, const CQZJobTO* job) {
  K2Vector<PMString> values;
  values.reserve(columnKeys.size());
  const ColumnKeys keys;
  const RowRecord row(job);
  for (const PMString& columnKey : columnKeys) {
    PMString key(columnKey);
    if (key.GetTranslatable() && !key.HasTranslated()) key.Translate();
    values.push_back(keys.Value(keys.Find(key), key, row));
  }
  return values;
}

int32 GetIconID(const PMString& value) {
  static const struct {
    const char* key;
    int32 icon;
  } kIcons[] = {
      {"0x1a4f00kQZMUnplacedPromiseKey", 63410},
      {"0x1a4f00kQZMPlacedPromiseInSingleLayoutKey", 63420},
      {"0x1a4f00kQZMPlacedPromiseInMultipleLayoutsKey", 63430},
      {"0x1a4f00kQZMPlacedPromiseInActiveLayoutKey", 63440},
      {"0x1a4f00kQZMPlacedPromiseInActiveAndOtherLayoutsKey", 63450},
      {"0x1a4f00kQZMUnplacedJobKey", 63460},
      {"0x1a4f00kQZMPlacedJobInSingleLayoutKey", 63470},
      {"0x1a4f00kQZMPlacedJobInMultipleLayoutsKey", 63480},
      {"0x1a4f00kQZMPlacedJobInActiveLayoutKey", 63490},
      {"0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey", 63500},
      {"0x1a4f00kQZMJobHasSingleNoteKey", 63520},
      {"0x1a4f00kQZMJobHasMultipleNotesKey", 63530},
      {"0x1a4f00kQZMLinkIsSelectedKey", 63550},
      {"0x1aa100kQZUIJobCannotBePlacedKey", 63405},
  };
  // Every icon cell of every row asks. The keys share their first dozen
  // characters but few share a length, so a value is compared in full only
  // with the keys as long as it is, as memory; most values are compared with
  // none (hashing a value cost more than this whole search).
  struct Key {
    std::u16string text;
    int32 icon;
  };
  static const std::vector<Key> keys = [] {
    std::vector<Key> made;
    for (const auto& entry : kIcons) made.push_back(Key{PMString(entry.key).GetUTF16(), entry.icon});
    return made;
  }();
  const std::u16string& text = value.GetUTF16();
  if (text.empty()) return 0;
  for (const Key& key : keys)
    if (key.text.size() == text.size() &&
        std::memcmp(key.text.data(), text.data(), text.size() * sizeof(char16_t)) == 0)
      return key.icon;
  return 0;
}

CheckoutIcons IconsForState(int32 state) {
  switch (state) {
    case 0:
    case 4:
    case 5:
      return {true, false};
    case 1:
      return {false, true};
    default:
      return {};
  }
}

int32 GetNodeIndent(const NodeID& node) {
  const QZJobsTONodeID* job = NodeIDCast<QZJobsTONodeID>(node);
  if (!job) return 0;
  // One step per ancestor: each "@" starts the path of the node's next
  // ancestor, and only one at the very end leads to no ancestor (an empty
  // path, the root). Counted in the path itself: every row asks, and making
  // each ancestor node to look at its path cost more than the rest of the
  // indent.
  // A level is as wide as the expander and its gap, so that a child's name
  // starts right of its parent's and reads as the parent's child (a few
  // pixels read as a sibling's).
  constexpr int32 kIndentPerLevel = 16;
  const PMString path = job->GetJobID(kFalse);
  const std::u16string& text = path.GetUTF16();
  int32 indent = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i)
    if (text[i] == u'@') indent += kIndentPerLevel;
  return indent;
}

}  // namespace QZJobRowCells
