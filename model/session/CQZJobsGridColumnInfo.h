/*
 * Gives access to a grid's columns in two numberings that must not be mixed: an index counts all
 * entries of fColumns, a position only the visible ones. MoveColumn and the GetNthVisible methods
 * take positions; GetColumnIndex turns a name into an index and GetVisibleColumnIndex an ID into a
 * position, both with -1 for none. Methods that change columns raise the layout version through
 * LayoutChanged, and saving is requested separately through SavePanelPreference.
 */
#pragma once
// The column layout of one jobs grid with its panel state (the columns in
// CQZJobsGridColumnInfo.cpp) and its store on the server (the deferred save,
// the load, the reset and the user workspace in
// CQZJobsGridColumnInfoStore.cpp).
#include "CPMUnknown.h"
#include "CQZColumnInfo.h"
#include "IQZJobGridColumnInfo.h"
#include "ITimer.h"
#include "InterfacePtr.h"

// Calls with an index out of range do not fail: getters answer with 0, kFalse, an empty string or
// a default CQZColumnInfo, and the setters leave the columns alone. Lists and column data are
// returned by value, so a caller's copy does not follow later changes.
class CQZJobsGridColumnInfo : public CPMUnknown<IQZJobGridColumnInfo> {
 public:
  explicit CQZJobsGridColumnInfo(IPMUnknown* boss);
  // A pending deferred save goes with the object: its timer holds this
  // object as user data and must never call it afterwards.
  ~CQZJobsGridColumnInfo() override;

  void ClearColumns() override;
  void RemoveColumn(int32 index) override;
  void MoveColumn(uint32 from, uint32 to) override;
  void AddColumn(const PMString& columnID, int32 width, int32 resourceID, int32 columnHeaderResourceID,
                 int32 editType, int32 sortOrder, bool16 visible, bool16 required, bool16 movable,
                 bool16 customMetaData, const CQZCustomMetaDataFieldTO* field) override;
  int32 GetColumnCount() const override;
  PMString GetColumnName(uint32 index) const override;
  PMString GetColumnID(uint32 index) const override;
  PMString GetNthVisibleColumnName(uint32 n) const override;
  int32 GetColumnWidth(uint32 index) const override;
  int32 GetColumnEditType(uint32 index) const override;
  int32 GetColumnSortOrder(uint32 index) const override;
  void GetHeaderColumnsWidth(K2Vector<int32>& widths) const override;
  void SetHeaderColumnsWidth(const K2Vector<int32>& widths) override;
  CQZColumnInfo GetColumnInfo(int32 index) const override;
  CQZColumnInfo GetNthVisibleColumnHeaderData(int32 n) const override;
  void SetColumnActionID(uint32 index, int32 actionID) override;
  int32 GetColumnActionID(uint32 index) const override;
  bool16 IsColumnVisible(uint32 index) const override;
  bool16 IsCustomMetaDataColumn(uint32 index) const override;
  bool16 IsColumnVisibleForActionID(int32 actionID) const override;
  bool16 ToggleColumnVisibility(uint32 index, const PMString& placeAt) override;
  K2Vector<PMString> GetSortedColumnNames() const override;
  K2Vector<PMString> GetVisibleColumnIDs() const override;
  void SetColumnActionIDByName(const PMString& name, int32 actionID) override;
  int32 GetColumnActionIDByName(const PMString& name) const override;
  void SetColumnRequired(uint32 index, bool16 required) override;
  bool16 IsColumnRequired(uint32 index) const override;
  void SetColumnMovable(uint32 index, bool16 movable) override;
  bool16 IsColumnMovable(uint32 index) const override;
  void SetColumnResourceID(uint32 index, int32 resourceID) override;
  int32 GetColumnResourceID(uint32 index) const override;
  int32 GetColumnHeaderResourceID(uint32 index) const override;
  bool16 IsColumnRequiredByName(const PMString& name) const override;
  bool16 IsColumnMovableByName(const PMString& name) const override;
  int32 GetColumnIndex(const PMString& name) const override;
  int32 GetVisibleColumnIndex(const PMString& columnID) const override;
  void AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) override;
  void RemoveCustomMetaData() override;
  K2Vector<int32> GetCustomMetaDataActionIDs() const override;
  K2Vector<int32> GetColumnActionIDs() const override;
  int32 GetCustomMetaDataType(const PMString& fieldID) const override;
  K2Vector<PMString> GetCustomMetaDataValueList(const PMString& fieldID) const override;
  // Moves, widths, visibility and sort changes pass kFalse; SetActivePanels passes kTrue.
  void SavePanelPreference(bool16 now) override;
  uint8 ProcessPreferences() override;
  void ResetPreferences() override;
  void NotifyObservers(PMIID protocol) override;
  void SortColumnsByName() override;
  bool16 IsCustomMetaDataColumnByID(const PMString& columnID) const override;
  void SetPanelName(const PMString& panelName) override;
  PMString GetPanelName() const override;
  void SetSortOrderColumnID(const PMString& columnID) override;
  PMString GetSortOrderColumnID() const override;
  void SetSortedColumnDirection(int32 direction) override;
  int32 GetSortedColumnDirection() const override;
  void SetDetailPanelOrientation(int32 orientation) override;
  int32 GetDetailPanelOrientation() const override;
  void SetDetailPanelState(int32 state) override;
  int32 GetDetailPanelState() const override;
  int32 GetVisibleSortColumnIndex() const override;
  bool16 IsCustomMetaDataForProfile(const PMString& columnID, const PMString& profileID) const override;
  void SetActivePanels(const K2Vector<PMString>& panels) override;
  K2Vector<PMString> GetActivePanels() const override;
  void SavePreferenceAndUserWorkspace() override;
  void SavePanelPreferenceToServer(const PMString& encodedDocument) override;
  PMString GetPanelPreferenceFromServer() override;
  void ProcessPanelPreferenceNode(IIDXMLDOMNode* node, const K2Vector<CQZCustomMetaDataFieldTO>& fields) override;
  PMString GetUserWorkspaceFromServer() override;
  void ProcessColumnList(IIDXMLDOMNode* node, const K2Vector<CQZCustomMetaDataFieldTO>& fields) override;
  void SavePanelPreferenceNow() override;
  PMString GetUserWorkspaceText() override;
  void AddDefaultColumns() override;
  bool16 IsSavePending() const override;

  // The built-in columns; the reset widths when `resetWidths`.
  void AddBuiltInColumns(bool resetWidths, bool onlyMissing);
  // Sorts the name list again even when no field was missing.
  void AddMissingCustomMetaDataColumns(const K2Vector<CQZCustomMetaDataFieldTO>& fields);

 private:
  // Told by every change to the columns, so what is kept per layout (the
  // tree's rows) is made again.
  void LayoutChanged();
  // The default columns at their reset widths.
  void UseDefaultColumns();
  // The default layout: the default columns, sorted by name, the detail
  // panel in its first place.
  void UseDefaultLayout();
  // Static, so it has no object of its own; data carries the one that started the timer.
  static int32 SavePreferenceTimerCallBack(void* data);
  // The destructor calls this whether or not a save was ever put off, so a null fSaveTimer has to
  // be acceptable here.
  void StopSaveTimer();
  PMString ClassName() const;
  // Gives nullptr for an index out of range, so the result needs a test before use.
  const CQZColumnInfo* At(uint32 index) const;
  CQZColumnInfo* At(uint32 index);
  // Both finders return a pointer into fColumns, or nullptr when nothing matches; do not keep it
  // across a change to the list.
  const CQZColumnInfo* FindLastByID(const PMString& columnID) const;
  const CQZColumnInfo* FindByTranslatedName(const PMString& name) const;
  PMString PanelPreferenceDocument() const;

  PMString fPanelName;
  // Compared with GetID() of the columns, not with GetName(). Starts as the key of the name column
  // and returns to it when the sort column is hidden.
  PMString fSortOrderColumnID;
  // Goes back to 0 together with the sort column when that column is hidden.
  int32 fSortedColumnDirection = 0;
  int32 fDetailPanelOrientation = 1;
  int32 fDetailPanelState = 0;
  // The order of the entries is the display order, hidden columns included, so moving a column
  // means moving its entry.
  K2Vector<CQZColumnInfo> fColumns;
  // A copy of fColumns as of the last SortColumnsByName. Later edits to a column do not reach it,
  // and GetSortedColumnNames reads just the names from it.
  K2Vector<CQZColumnInfo> fColumnsSortedByName;
  K2Vector<PMString> fActivePanels;
  // InterfacePtr holds a reference to the timer and releases it when this object goes.
  InterfacePtr<ITimer> fSaveTimer;
};
