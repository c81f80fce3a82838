#include "QZJobRowCells.h"

#include <memory>

#include "QZJobsTONodeID.h"
#include "QZUIUtils.h"

namespace QZJobRowCells {

namespace {
PMString Translated(const char* key) {
  PMString text(key);
  text.Translate();
  return text;
}

PMString WorkingFile(const CQZJobTO& job) {
  if (job.IsContainerOnly()) return Translated("0x1a4f00kQZMContainerOnlyAssetNameKey");
  if (!job.CanShowWorkFile()) return Translated("0x1aa100kHtmlEditFileMessageKey");
  if (job.HasAssets()) return job.GetUITrueFileName();
  return Translated("0x1a4f00kQZMJobHasNoAssetsKey");
}

PMString FileSize(const CQZJobTO& job) {
  if (!job.IsContainerOnly() && job.GetUITrueFileName().IsEmpty()) return PMString();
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

PMString CellValue(const PMString& columnKey, const CQZJobTO* job) {
  if (!job) return PMString();
  PMString key(columnKey);
  if (key.GetTranslatable() && !key.HasTranslated()) key.Translate();
  PMString value;
  if (key == Translated("0x1a4f00kQZMColumnHeaderCheckoutStateKey")) {
    value = key;
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderNameKey")) {
    value = job->GetJobName();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderProfileKey")) {
    value = job->GetProfileName();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderStatusKey")) {
    value = job->GetStatusName();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderAssigneeKey")) {
    value = job->GetAssigneeName();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderCheckedOutByKey")) {
    value = job->GetCheckedOutByUserName();
    if (value.IsEmpty()) value = PMString("--");
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderWorkingFileKey")) {
    value = WorkingFile(*job);
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderFileSizeKey")) {
    value = FileSize(*job);
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderMediaTypeKey")) {
    value = job->GetMediaTypeValues();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderPlacementStatusKey")) {
    value = job->IsContainerOnly() ? PMString("0x1aa100kQZUIJobCannotBePlacedKey") : job->GetPlacementState();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderNotesKey")) {
    value = job->GetNotesState();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderLinkedKey")) {
    value = job->GetLinkedElementState();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderPlacedInJobKey")) {
    value = job->GetPlacedInJob();
  } else if (key == Translated("0x1a4f00kQZMColumnHeaderPlacedInThisJobKey")) {
    value = job->GetPlacedInThisJob();
  } else {
    value = job->GetCustomMetaDataValue(key);
  }
  value.SetTranslatable(kFalse);
  return value;
}

K2Vector<PMString> RowValues(const K2Vector<PMString>& columnKeys, const CQZJobTO* job) {
  K2Vector<PMString> values;
  values.reserve(columnKeys.size());
  for (const PMString& key : columnKeys) values.push_back(CellValue(key, job));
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
  for (const auto& entry : kIcons)
    if (value == PMString(entry.key)) return entry.icon;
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
  // Each step drops one segment of the path, so the walk ends at the root.
  int32 indent = 0;
  std::unique_ptr<QZJobsTONodeID> parent(job->GetParentNode());
  while (!parent->GetJobID(kFalse).IsEmpty()) {
    indent += 5;
    parent.reset(parent->GetParentNode());
  }
  return indent;
}

}  // namespace QZJobRowCells
