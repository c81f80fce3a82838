/*
 * Keeps the columns of a jobs grid as one ordered list and changes, searches and sorts it. A
 * change to the columns raises the grid's layout version through LayoutChanged; moves, new widths
 * and visibility toggles also notify observers and ask for a deferred save. Columns are reached by
 * index in the whole list, by position among the visible ones, by name or by ID, and methods
 * convert one into another before acting. Code that adds or removes columns has to call
 * SortColumnsByName afterwards, because the list sorted by name is a separate copy.
 */
#include "CQZJobsGridColumnInfo.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZJobGridLayoutVersion.h"
#include "ISubject.h"
#include "QZMWorkspaceStateIDs.h"
#include "QZUIGridRsrcIDs.h"

namespace {

// The same key stands in kBuiltInColumns. Change both together, or the width floor, the first sort
// column and the fallback after hiding a sort column lose their target.
const char* const kNameColumnKey = "0x1a4f00kQZMColumnHeaderNameKey";
// The name column stays wide enough to read.
constexpr int32 kMinNameColumnWidth = 45;

// width applies when the constructor fills the list, resetWidth when AddDefaultColumns does: the
// name column starts at 140 and resets to 150.
struct BuiltInColumn {
  const char* id;
  int32 width;
  int32 resetWidth;
  int32 resourceID;
  int32 headerResourceID;
  bool visible;
  bool required;
  bool movable;
};

// Row order is the starting display order, since AddBuiltInColumns appends row by row. Only the
// checkout state column is fixed in place, and only it and the name column are required, so the
// others can be hidden.
constexpr BuiltInColumn kBuiltInColumns[] = {
    {"0x1a4f00kQZMColumnHeaderCheckoutStateKey", 16, 16, kQZUICheckoutStateCellRsrcID, kQZUICheckoutColumnHeaderRsrcID, true, true, false},
    {"0x1a4f00kQZMColumnHeaderNameKey", 140, 150, kQZUINameCellRsrcID, kQZUITextColumnHeaderRsrcID, true, true, true},
    {"0x1a4f00kQZMColumnHeaderProfileKey", 60, 37, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, true, false, true},
    {"0x1a4f00kQZMColumnHeaderStatusKey", 60, 37, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, true, false, true},
    {"0x1a4f00kQZMColumnHeaderAssigneeKey", 100, 50, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, true, false, true},
    {"0x1a4f00kQZMColumnHeaderCheckedOutByKey", 50, 50, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, false, false, true},
    {"0x1a4f00kQZMColumnHeaderWorkingFileKey", 100, 65, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, true, false, true},
    {"0x1a4f00kQZMColumnHeaderFileSizeKey", 50, 50, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, true, false, true},
    {"0x1a4f00kQZMColumnHeaderMediaTypeKey", 100, 60, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, true, false, true},
    {"0x1a4f00kQZMColumnHeaderPlacementStatusKey", 20, 32, kQZUIIconCellRsrcID, kQZUIPlacementColumnHeaderRsrcID, false, false, true},
    {"0x1a4f00kQZMColumnHeaderNotesKey", 20, 32, kQZUIIconCellRsrcID, kQZUINotesColumnHeaderRsrcID, false, false, true},
    {"0x1a4f00kQZMColumnHeaderLinkedKey", 20, 32, kQZUIIconCellRsrcID, kQZUILinkedColumnHeaderRsrcID, false, false, true},
    {"0x1a4f00kQZMColumnHeaderPlacedInJobKey", 100, 100, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, false, false, true},
    {"0x1a4f00kQZMColumnHeaderPlacedInThisJobKey", 100, 100, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, false, false, true},
};

// Translate() works in place, so a copy is translated and the caller's text stays as it was.
PMString Translated(const PMString& text) {
  PMString translated = text;
  translated.Translate();
  return translated;
}

bool16 Flag(bool value) { return value ? kTrue : kFalse; }

// One count for all grids: a version kept for one grid never matches another
// grid's, even one made later at the same address.
std::atomic<uint64> gLastLayoutVersion{0};

// Takes a fresh number from the shared counter at creation and at every LayoutChanged. A reader
// that kept an earlier number sees the difference and knows its rows are stale. Counting starts at
// 1, so no layout carries 0.
class CQZJobGridLayoutVersion : public CPMUnknown<IQZJobGridLayoutVersion> {
 public:
  explicit CQZJobGridLayoutVersion(IPMUnknown* boss) : CPMUnknown<IQZJobGridLayoutVersion>(boss) {}
  uint64 GetLayoutVersion() const override { return fVersion; }
  void LayoutChanged() override { fVersion = ++gLastLayoutVersion; }

 private:
  uint64 fVersion = ++gLastLayoutVersion;
};

}  // namespace

CREATE_PMINTERFACE(CQZJobGridLayoutVersion, kQZMJobGridLayoutVersionImpl)

void CQZJobsGridColumnInfo::LayoutChanged() {
  // The version sits in another interface of the same boss; where there is none, nothing happens.
  InterfacePtr<IQZJobGridLayoutVersion> version(this, IID_IQZJOBGRIDLAYOUTVERSION);
  if (version) version->LayoutChanged();
}

CQZJobsGridColumnInfo::CQZJobsGridColumnInfo(IPMUnknown* boss)
    : CPMUnknown<IQZJobGridColumnInfo>(boss), fSortOrderColumnID(kNameColumnKey) {
  // Sorting comes second because AddColumn leaves fColumnsSortedByName alone.
  AddBuiltInColumns(false, false);
  SortColumnsByName();
}

CQZJobsGridColumnInfo::~CQZJobsGridColumnInfo() { StopSaveTimer(); }

PMString CQZJobsGridColumnInfo::ClassName() const { return PMString(typeid(*this).name()); }

// Bounds check behind the methods that take an index. A negative int32 passed as uint32 becomes a
// huge value and fails the same test. The pointer is good only until fColumns grows, shrinks or is
// reordered.
const CQZColumnInfo* CQZJobsGridColumnInfo::At(uint32 index) const {
  return index < fColumns.size() ? &fColumns[index] : nullptr;
}
CQZColumnInfo* CQZJobsGridColumnInfo::At(uint32 index) {
  return index < fColumns.size() ? &fColumns[index] : nullptr;
}

void CQZJobsGridColumnInfo::AddBuiltInColumns(bool resetWidths, bool onlyMissing) {
  for (const BuiltInColumn& column : kBuiltInColumns) {
    // The table holds raw keys while the lookup compares GetName(), so the key is translated
    // first. With onlyMissing, columns already present keep their width, place and visibility, and
    // the missing ones go to the end.
    if (onlyMissing && GetColumnIndex(Translated(column.id)) != -1) continue;
    AddColumn(column.id, resetWidths ? column.resetWidth : column.width, column.resourceID, column.headerResourceID,
              1, 0, Flag(column.visible), Flag(column.required), Flag(column.movable), kFalse, nullptr);
  }
}

// Appends to whatever is there; without a ClearColumns before it, columns already present appear
// twice.
void CQZJobsGridColumnInfo::AddDefaultColumns() { AddBuiltInColumns(true, false); }

void CQZJobsGridColumnInfo::ClearColumns() {
  LayoutChanged();
  fColumns.clear();
}

// An index past the end removes nothing. A negative one is clamped to 0, so callers must rule out
// the -1 of GetColumnIndex first, as MoveColumn does.
void CQZJobsGridColumnInfo::RemoveColumn(int32 index) {
  LayoutChanged();
  const int32 at = std::max(index, 0);
  if (at < static_cast<int32>(fColumns.size())) fColumns.erase(fColumns.begin() + at);
}

// from and to are positions among the visible columns and are turned into indexes of the whole
// list before anything moves. Both columns must be movable, so no column can take the place of a
// fixed one such as the checkout state.
void CQZJobsGridColumnInfo::MoveColumn(uint32 from, uint32 to) {
  LayoutChanged();
  const CQZColumnInfo a = GetNthVisibleColumnHeaderData(static_cast<int32>(from));
  const CQZColumnInfo b = GetNthVisibleColumnHeaderData(static_cast<int32>(to));
  const int32 i = GetColumnIndex(a.GetName());
  const int32 j = GetColumnIndex(b.GetName());
  // A position the grid does not show moves nothing.
  if (i < 0 || j < 0 || !a.IsMovable() || !b.IsMovable()) return;
  CQZColumnInfo moved = fColumns[i];
  RemoveColumn(i);
  // j was found before the removal, and the column ends at index j either way. From 1 to 3, the
  // old column 3 slides to 2 and the moved one lands behind it; from 3 to 1, it lands in front of
  // the old column 1. If j was the last index, it now equals the size and the column is appended.
  if (j >= static_cast<int32>(fColumns.size())) fColumns.push_back(moved);
  else fColumns.insert(fColumns.begin() + std::max(j, 0), moved);
  NotifyObservers(kQZMPanelPreferencesChangedMsg);
  SavePanelPreference(kFalse);
}

// Appends without looking for a duplicate and without updating the sorted copy. Callers check for
// duplicates themselves and call SortColumnsByName once after their last column.
void CQZJobsGridColumnInfo::AddColumn(const PMString& columnID, int32 width, int32 resourceID,
                                      int32 columnHeaderResourceID, int32 editType, int32 sortOrder, bool16 visible,
                                      bool16 required, bool16 movable, bool16 customMetaData,
                                      const CQZCustomMetaDataFieldTO* field) {
  LayoutChanged();
  CQZColumnInfo column;
  column.SetName(columnID);
  column.SetWidth(width);
  column.SetResourceID(resourceID);
  column.SetColumnHeaderResourceID(columnHeaderResourceID);
  column.SetEditType(editType);
  column.SetSortOrder(sortOrder);
  column.SetIsVisibleFlag(visible);
  column.SetIsRequiredFlag(required);
  column.SetIsMovableFlag(movable);
  column.SetIsCustomMetaDataFlag(customMetaData);
  // The setter takes a non-const pointer, hence the cast. Built-in columns pass nullptr and skip
  // this.
  if (field) column.SetCustomMetaData(const_cast<CQZCustomMetaDataFieldTO*>(field));
  fColumns.push_back(column);
}

int32 CQZJobsGridColumnInfo::GetColumnCount() const { return static_cast<int32>(fColumns.size()); }

PMString CQZJobsGridColumnInfo::GetColumnName(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetName() : PMString();
}

PMString CQZJobsGridColumnInfo::GetColumnID(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetID() : PMString();
}

// Past the end this answers with the last visible name: with three visible columns, n = 7 gives
// the third. The result is empty when no column is visible.
PMString CQZJobsGridColumnInfo::GetNthVisibleColumnName(uint32 n) const {
  PMString last;
  uint32 seen = 0;
  for (const CQZColumnInfo& column : fColumns) {
    if (!column.IsVisible()) continue;
    last = column.GetName();
    if (seen++ == n) return last;
  }
  return last;
}

int32 CQZJobsGridColumnInfo::GetColumnWidth(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetWidth() : 0;
}

int32 CQZJobsGridColumnInfo::GetColumnEditType(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetEditType() : 0;
}

int32 CQZJobsGridColumnInfo::GetColumnSortOrder(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetSortOrder() : 0;
}

void CQZJobsGridColumnInfo::GetHeaderColumnsWidth(K2Vector<int32>& widths) const {
  widths.clear();
  for (const CQZColumnInfo& column : fColumns)
    if (column.IsVisible()) widths.push_back(column.GetWidth());
}

// widths follows the visible columns in display order, the form GetHeaderColumnsWidth returns;
// hidden columns use up no entry. In the starting layout {16, 30, 60} gives the checkout state 16,
// the name column 45 instead of 30, and the profile 60.
void CQZJobsGridColumnInfo::SetHeaderColumnsWidth(const K2Vector<int32>& widths) {
  LayoutChanged();
  const PMString nameColumn = Translated(kNameColumnKey);
  size_t k = 0;
  for (CQZColumnInfo& column : fColumns) {
    if (!column.IsVisible()) continue;
    // A short list leaves the remaining columns as they are.
    if (k >= widths.size()) break;
    int32 width = widths[k++];
    if (width < kMinNameColumnWidth && column.GetName() == nameColumn) width = kMinNameColumnWidth;
    column.SetWidth(width);
  }
  NotifyObservers(kQZMPanelPreferencesChangedMsg);
  SavePanelPreference(kFalse);
}

CQZColumnInfo CQZJobsGridColumnInfo::GetColumnInfo(int32 index) const {
  const CQZColumnInfo* column = index >= 0 ? At(static_cast<uint32>(index)) : nullptr;
  return column ? *column : CQZColumnInfo();
}

// seen goes up only for visible columns, because the && stops before the increment for hidden
// ones. A position that is not shown, negative ones included, gives a default CQZColumnInfo.
CQZColumnInfo CQZJobsGridColumnInfo::GetNthVisibleColumnHeaderData(int32 n) const {
  int32 seen = 0;
  for (const CQZColumnInfo& column : fColumns)
    if (column.IsVisible() && seen++ == n) return column;
  return CQZColumnInfo();
}

void CQZJobsGridColumnInfo::SetColumnActionID(uint32 index, int32 actionID) {
  LayoutChanged();
  if (CQZColumnInfo* column = At(index)) column->SetActionID(actionID);
}

int32 CQZJobsGridColumnInfo::GetColumnActionID(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetActionID() : 0;
}

bool16 CQZJobsGridColumnInfo::IsColumnVisible(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->IsVisible() : kFalse;
}

bool16 CQZJobsGridColumnInfo::IsCustomMetaDataColumn(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->IsCustomMetaDataColumn() : kFalse;
}

// The first column carrying the action ID decides; an unknown ID counts as hidden.
bool16 CQZJobsGridColumnInfo::IsColumnVisibleForActionID(int32 actionID) const {
  for (const CQZColumnInfo& column : fColumns)
    if (column.GetActionID() == actionID) return column.IsVisible();
  return kFalse;
}

// Returns the state after the call. A required column is left alone and reports its present state;
// a bad index reports kFalse. placeAt names the column in front of which a newly shown one goes;
// if that one is missing or hidden, the new one stays where it is in the list.
bool16 CQZJobsGridColumnInfo::ToggleColumnVisibility(uint32 index, const PMString& placeAt) {
  LayoutChanged();
  CQZColumnInfo* column = At(index);
  if (!column) return kFalse;
  if (column->IsRequired()) return column->IsVisible();
  const bool16 visible = column->IsVisible() ? kFalse : kTrue;
  column->SetIsVisibleFlag(visible);
  // Copied now, because MoveColumn reorders fColumns and column may then point at a different
  // entry.
  const PMString columnID = column->GetID();
  if (visible) {
    const int32 d = GetVisibleColumnIndex(columnID);
    const int32 k = GetColumnIndex(placeAt);
    const int32 f = k >= 0 ? GetVisibleColumnIndex(fColumns[k].GetID()) : -1;
    // With d = 1 and f = 4 the column goes to 3, since those between shift left and the place
    // column ends at 4 again. With d = 6 and f = 4 it takes 4 and pushes the place column to 5.
    if (d >= 0 && f >= 0) MoveColumn(static_cast<uint32>(d), static_cast<uint32>(d < f ? f - 1 : f));
  } else if (columnID == fSortOrderColumnID) {
    // The sort must not stay on a column that is no longer shown, so it returns to the name
    // column, which the built-in table marks as required.
    fSortOrderColumnID = kNameColumnKey;
    fSortedColumnDirection = 0;
  }
  NotifyObservers(kQZMPanelPreferencesChangedMsg);
  SavePanelPreference(kFalse);
  return visible;
}

K2Vector<PMString> CQZJobsGridColumnInfo::GetSortedColumnNames() const {
  K2Vector<PMString> names;
  for (const CQZColumnInfo& column : fColumnsSortedByName) names.push_back(column.GetName());
  return names;
}

K2Vector<PMString> CQZJobsGridColumnInfo::GetVisibleColumnIDs() const {
  K2Vector<PMString> ids;
  for (const CQZColumnInfo& column : fColumns)
    if (column.IsVisible()) ids.push_back(column.GetID());
  return ids;
}

// The name is compared as given, without the translation GetColumnActionIDByName applies, and only
// the first match is set.
void CQZJobsGridColumnInfo::SetColumnActionIDByName(const PMString& name, int32 actionID) {
  LayoutChanged();
  for (CQZColumnInfo& column : fColumns) {
    if (column.GetName() != name) continue;
    column.SetActionID(actionID);
    return;
  }
}

// Translating both sides lets a raw key and its translated text find the same column.
const CQZColumnInfo* CQZJobsGridColumnInfo::FindByTranslatedName(const PMString& name) const {
  const PMString wanted = Translated(name);
  for (const CQZColumnInfo& column : fColumns)
    if (Translated(column.GetName()) == wanted) return &column;
  return nullptr;
}

int32 CQZJobsGridColumnInfo::GetColumnActionIDByName(const PMString& name) const {
  const CQZColumnInfo* column = FindByTranslatedName(name);
  return column ? column->GetActionID() : 0;
}

void CQZJobsGridColumnInfo::SetColumnRequired(uint32 index, bool16 required) {
  LayoutChanged();
  if (CQZColumnInfo* column = At(index)) column->SetIsRequiredFlag(required);
}

bool16 CQZJobsGridColumnInfo::IsColumnRequired(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->IsRequired() : kFalse;
}

void CQZJobsGridColumnInfo::SetColumnMovable(uint32 index, bool16 movable) {
  LayoutChanged();
  if (CQZColumnInfo* column = At(index)) column->SetIsMovableFlag(movable);
}

bool16 CQZJobsGridColumnInfo::IsColumnMovable(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->IsMovable() : kFalse;
}

void CQZJobsGridColumnInfo::SetColumnResourceID(uint32 index, int32 resourceID) {
  LayoutChanged();
  if (CQZColumnInfo* column = At(index)) column->SetResourceID(resourceID);
}

int32 CQZJobsGridColumnInfo::GetColumnResourceID(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetResourceID() : 0;
}

int32 CQZJobsGridColumnInfo::GetColumnHeaderResourceID(uint32 index) const {
  const CQZColumnInfo* column = At(index);
  return column ? column->GetColumnHeaderResourceID() : 0;
}

bool16 CQZJobsGridColumnInfo::IsColumnRequiredByName(const PMString& name) const {
  for (const CQZColumnInfo& column : fColumns)
    if (column.GetName() == name) return column.IsRequired();
  return kFalse;
}

bool16 CQZJobsGridColumnInfo::IsColumnMovableByName(const PMString& name) const {
  const CQZColumnInfo* column = FindByTranslatedName(name);
  return column ? column->IsMovable() : kFalse;
}

// Exact match, first one wins. Callers depend on -1 for an absent name: AddBuiltInColumns then
// adds the column, MoveColumn gives up.
int32 CQZJobsGridColumnInfo::GetColumnIndex(const PMString& name) const {
  for (size_t i = 0; i < fColumns.size(); ++i)
    if (fColumns[i].GetName() == name) return static_cast<int32>(i);
  return -1;
}

// A hidden column gives -1 although it is in the list. In the starting layout the checked-out-by
// column at index 5 is hidden, so the working file column has index 6 but position 5.
int32 CQZJobsGridColumnInfo::GetVisibleColumnIndex(const PMString& columnID) const {
  int32 position = 0;
  for (const CQZColumnInfo& column : fColumns) {
    if (!column.IsVisible()) continue;
    if (column.GetID() == columnID) return position;
    ++position;
  }
  return -1;
}

// Replaces the whole set of custom columns: those that were shown, moved or resized come back
// hidden, at the end of the list and 60 wide. Use AddMissingCustomMetaDataColumns to keep them.
void CQZJobsGridColumnInfo::AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
  RemoveCustomMetaData();
  for (const CQZCustomMetaDataFieldTO& field : fields)
    AddColumn(field.GetID(), 60, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, 1, 0, kFalse, kFalse, kTrue, kTrue, &field);
  SortColumnsByName();
  NotifyObservers(kQZMPanelPreferencesChangedMsg);
}

// Leaves custom columns already present as they are and appends the rest hidden. No notification
// goes out from here.
void CQZJobsGridColumnInfo::AddMissingCustomMetaDataColumns(const K2Vector<CQZCustomMetaDataFieldTO>& fields) {
  for (const CQZCustomMetaDataFieldTO& field : fields)
    if (GetCustomMetaDataType(field.GetID()) == -1)
      AddColumn(field.GetID(), 60, kQZUITextCellRsrcID, kQZUITextColumnHeaderRsrcID, 1, 0, kFalse, kFalse, kTrue, kTrue, &field);
  SortColumnsByName();
}

void CQZJobsGridColumnInfo::RemoveCustomMetaData() {
  LayoutChanged();
  // Runs backwards, so an erase shifts only columns already checked. The signed counter starts at
  // -1 for an empty list and the loop does not run.
  for (int32 i = static_cast<int32>(fColumns.size()) - 1; i >= 0; --i)
    if (fColumns[i].IsCustomMetaDataColumn()) fColumns.erase(fColumns.begin() + i);
  SortColumnsByName();
}

K2Vector<int32> CQZJobsGridColumnInfo::GetCustomMetaDataActionIDs() const {
  K2Vector<int32> ids;
  for (const CQZColumnInfo& column : fColumns)
    if (column.IsCustomMetaDataColumn()) ids.push_back(column.GetActionID());
  return ids;
}

K2Vector<int32> CQZJobsGridColumnInfo::GetColumnActionIDs() const {
  K2Vector<int32> ids;
  for (const CQZColumnInfo& column : fColumns) ids.push_back(column.GetActionID());
  return ids;
}

// -1 means that no column carries the field, which AddMissingCustomMetaDataColumns takes as the
// sign to add it. A UI type other than 0 is returned as it is; for type 0, a field with multiple
// values gives 99 and a single one 0.
int32 CQZJobsGridColumnInfo::GetCustomMetaDataType(const PMString& fieldID) const {
  for (const CQZColumnInfo& column : fColumns) {
    const CQZCustomMetaDataFieldTO field = column.GetCustomMetaData();
    if (field.GetID() != fieldID) continue;
    if (field.GetUIType() != 0) return field.GetUIType();
    return field.IsMultiple() ? 99 : 0;
  }
  return -1;
}

K2Vector<PMString> CQZJobsGridColumnInfo::GetCustomMetaDataValueList(const PMString& fieldID) const {
  for (const CQZColumnInfo& column : fColumns) {
    const CQZCustomMetaDataFieldTO field = column.GetCustomMetaData();
    if (field.GetID() == fieldID) return field.GetValueList();
  }
  return K2Vector<PMString>();
}

// Observers hang on the subject of the same boss; without one the message is dropped. Methods here
// call this after their edit, so that observers read the new layout.
void CQZJobsGridColumnInfo::NotifyObservers(PMIID protocol) {
  InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
  if (subject) subject->Change(GetBossClass(this), protocol, nullptr);
}

// Rebuilds the sorted copy from fColumns and leaves the display order alone. Pairs of name and
// index are sorted first and the columns copied in that order afterwards, so whole columns are not
// swapped during the sort.
void CQZJobsGridColumnInfo::SortColumnsByName() {
  LayoutChanged();
  fColumnsSortedByName = fColumns;
  // Each name is lower-cased once, not at every comparison.
  std::vector<std::pair<PMString, size_t>> keys;
  keys.reserve(fColumnsSortedByName.size());
  for (size_t i = 0; i < fColumnsSortedByName.size(); ++i) {
    PMString key = fColumnsSortedByName[i].GetName();
    key.ToLower();
    keys.emplace_back(std::move(key), i);
  }
  // std::sort is not stable, so columns whose lower-cased names are equal may come in either
  // order.
  std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  K2Vector<CQZColumnInfo> sorted;
  sorted.reserve(keys.size());
  for (const auto& key : keys) sorted.push_back(fColumnsSortedByName[key.second]);
  fColumnsSortedByName = std::move(sorted);
}

// Searches from the end, so the last of several columns with one ID wins. kFalse makes the
// comparison ignore case, unlike the exact match in GetVisibleColumnIndex.
const CQZColumnInfo* CQZJobsGridColumnInfo::FindLastByID(const PMString& columnID) const {
  for (auto column = fColumns.rbegin(); column != fColumns.rend(); ++column)
    if (column->GetID().IsEqual(columnID, kFalse)) return &*column;
  return nullptr;
}

bool16 CQZJobsGridColumnInfo::IsCustomMetaDataColumnByID(const PMString& columnID) const {
  const CQZColumnInfo* column = FindLastByID(columnID);
  return column ? column->IsCustomMetaDataColumn() : kFalse;
}

bool16 CQZJobsGridColumnInfo::IsCustomMetaDataForProfile(const PMString& columnID, const PMString& profileID) const {
  const CQZColumnInfo* column = FindLastByID(columnID);
  return column ? column->IsCustomMetaDataForProfile(profileID) : kFalse;
}

PMString CQZJobsGridColumnInfo::GetPanelName() const { return fPanelName; }

// The sort column counts as layout, so the version rises although fColumns is unchanged. The
// detail panel setters below only ask for a save.
void CQZJobsGridColumnInfo::SetSortOrderColumnID(const PMString& columnID) {
  LayoutChanged();
  fSortOrderColumnID = columnID;
  SavePanelPreference(kFalse);
}
PMString CQZJobsGridColumnInfo::GetSortOrderColumnID() const { return fSortOrderColumnID; }

void CQZJobsGridColumnInfo::SetSortedColumnDirection(int32 direction) {
  LayoutChanged();
  fSortedColumnDirection = direction;
  SavePanelPreference(kFalse);
}
int32 CQZJobsGridColumnInfo::GetSortedColumnDirection() const { return fSortedColumnDirection; }

void CQZJobsGridColumnInfo::SetDetailPanelOrientation(int32 orientation) {
  fDetailPanelOrientation = orientation;
  SavePanelPreference(kFalse);
}
int32 CQZJobsGridColumnInfo::GetDetailPanelOrientation() const { return fDetailPanelOrientation; }

void CQZJobsGridColumnInfo::SetDetailPanelState(int32 state) {
  fDetailPanelState = state;
  SavePanelPreference(kFalse);
}
int32 CQZJobsGridColumnInfo::GetDetailPanelState() const { return fDetailPanelState; }

// Gives -1 while the sort column is hidden or its ID matches no column.
int32 CQZJobsGridColumnInfo::GetVisibleSortColumnIndex() const { return GetVisibleColumnIndex(fSortOrderColumnID); }

// Asks for the save at once, not deferred. The address test avoids assigning the list to itself
// when fActivePanels is passed in.
void CQZJobsGridColumnInfo::SetActivePanels(const K2Vector<PMString>& panels) {
  if (&panels != &fActivePanels) fActivePanels = panels;
  SavePanelPreference(kTrue);
}
K2Vector<PMString> CQZJobsGridColumnInfo::GetActivePanels() const { return fActivePanels; }

CREATE_PMINTERFACE(CQZJobsGridColumnInfo, kQZMJobsGridColumnInfoImpl)
