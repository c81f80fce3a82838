#pragma once
// The column layout of one jobs grid and the panel state that goes with it
// (interface 0x1A4F0E), on the boss of each jobs panel and on the session
// workspace: the columns in display order (fourteen built-in ones and one per
// custom metadata field), a copy sorted by name, the panel's name, the sort
// column and direction, the detail pane's orientation and state and the
// active panels. The layout is kept on the server as the client preference
// "IDPIClientPreference" + the URL-encoded panel name; changes the UI makes
// are saved ten seconds after the first one.
//
// Indexes count from 0 over all columns unless "visible" is said. An index
// outside the list is ignored: setters do nothing, getters answer an empty
// value (0, false, "", an empty record).
#include "CQZColumnInfo.h"
#include "CQZCustomMetaDataFieldTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class IIDXMLDOMNode;

class IQZJobGridColumnInfo : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZGRIDCOLUMNINFO.Get() };

  virtual void ClearColumns() = 0;
  virtual void RemoveColumn(int32 index) = 0;
  // Moves the column at visible position `from` onto visible position `to`;
  // nothing when either column is not movable.
  virtual void MoveColumn(uint32 from, uint32 to) = 0;
  virtual void AddColumn(const PMString& columnID, int32 width, int32 resourceID, int32 columnHeaderResourceID,
                         int32 editType, int32 sortOrder, bool16 visible, bool16 required, bool16 movable,
                         bool16 customMetaData, const CQZCustomMetaDataFieldTO* field) = 0;
  virtual int32 GetColumnCount() const = 0;
  virtual PMString GetColumnName(uint32 index) const = 0;
  virtual PMString GetColumnID(uint32 index) const = 0;
  // The last visible name when n is beyond them; "" when none is visible.
  virtual PMString GetNthVisibleColumnName(uint32 n) const = 0;
  virtual int32 GetColumnWidth(uint32 index) const = 0;
  virtual int32 GetColumnEditType(uint32 index) const = 0;
  virtual int32 GetColumnSortOrder(uint32 index) const = 0;
  virtual void GetHeaderColumnsWidth(K2Vector<int32>& widths) const = 0;
  // The k-th width goes to the k-th visible column (the name column at
  // least 45 wide); widths beyond the visible columns are ignored.
  virtual void SetHeaderColumnsWidth(const K2Vector<int32>& widths) = 0;
  virtual CQZColumnInfo GetColumnInfo(int32 index) const = 0;
  virtual CQZColumnInfo GetNthVisibleColumnHeaderData(int32 n) const = 0;
  virtual void SetColumnActionID(uint32 index, int32 actionID) = 0;
  virtual int32 GetColumnActionID(uint32 index) const = 0;
  virtual bool16 IsColumnVisible(uint32 index) const = 0;
  virtual bool16 IsCustomMetaDataColumn(uint32 index) const = 0;
  virtual bool16 IsColumnVisibleForActionID(int32 actionID) const = 0;
  // Shows or hides the column (a required one stays); a shown column moves
  // to the place of the column named `placeAt`. Answers its visible flag.
  virtual bool16 ToggleColumnVisibility(uint32 index, const PMString& placeAt) = 0;
  virtual K2Vector<PMString> GetSortedColumnNames() const = 0;
  virtual K2Vector<PMString> GetVisibleColumnIDs() const = 0;
  virtual void SetColumnActionIDByName(const PMString& name, int32 actionID) = 0;
  virtual int32 GetColumnActionIDByName(const PMString& name) const = 0;
  virtual void SetColumnRequired(uint32 index, bool16 required) = 0;
  virtual bool16 IsColumnRequired(uint32 index) const = 0;
  virtual void SetColumnMovable(uint32 index, bool16 movable) = 0;
  virtual bool16 IsColumnMovable(uint32 index) const = 0;
  virtual void SetColumnResourceID(uint32 index, int32 resourceID) = 0;
  virtual int32 GetColumnResourceID(uint32 index) const = 0;
  virtual int32 GetColumnHeaderResourceID(uint32 index) const = 0;
  virtual bool16 IsColumnRequiredByName(const PMString& name) const = 0;
  virtual bool16 IsColumnMovableByName(const PMString& name) const = 0;
  // -1 when no column has the name.
  virtual int32 GetColumnIndex(const PMString& name) const = 0;
  // -1 when no visible column has the ID.
  virtual int32 GetVisibleColumnIndex(const PMString& columnID) const = 0;
  // Replaces the custom-metadata columns by one hidden column per field, in
  // order, each carrying a copy of its field definition.
  virtual void AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) = 0;
  virtual void RemoveCustomMetaData() = 0;
  virtual K2Vector<int32> GetCustomMetaDataActionIDs() const = 0;
  virtual K2Vector<int32> GetColumnActionIDs() const = 0;
  // The field's UI type (99 for a multi-value field of type 0); -1 when no
  // column carries the field.
  virtual int32 GetCustomMetaDataType(const PMString& fieldID) const = 0;
  virtual K2Vector<PMString> GetCustomMetaDataValueList(const PMString& fieldID) const = 0;
  // now false: saves ten seconds after the first change that asks; true: at
  // once (a failure is thrown as QuzaraException).
  virtual void SavePanelPreference(bool16 now) = 0;
  // 0 applied, 1 no usable root element, 2 nothing that parses; the layout
  // is saved at once in every case.
  virtual uint8 ProcessPreferences() = 0;
  // The default layout, written under every filter name.
  virtual void ResetPreferences() = 0;
  virtual void NotifyObservers(PMIID protocol) = 0;
  virtual void SortColumnsByName() = 0;
  // The flag of the last column with that ID (ignoring case).
  virtual bool16 IsCustomMetaDataColumnByID(const PMString& columnID) const = 0;
  virtual void SetPanelName(const PMString& panelName) = 0;
  virtual PMString GetPanelName() const = 0;
  // A column header key or a custom-metadata field's ID.
  virtual void SetSortOrderColumnID(const PMString& columnID) = 0;
  virtual PMString GetSortOrderColumnID() const = 0;
  // 0 ascending, any other value descending.
  virtual void SetSortedColumnDirection(int32 direction) = 0;
  virtual int32 GetSortedColumnDirection() const = 0;
  virtual void SetDetailPanelOrientation(int32 orientation) = 0;
  virtual int32 GetDetailPanelOrientation() const = 0;
  virtual void SetDetailPanelState(int32 state) = 0;
  virtual int32 GetDetailPanelState() const = 0;
  virtual int32 GetVisibleSortColumnIndex() const = 0;
  // Whether the field of the last column with that ID (ignoring case)
  // applies to the profile; false when no column has the ID.
  virtual bool16 IsCustomMetaDataForProfile(const PMString& columnID, const PMString& profileID) const = 0;
  // Saves at once.
  virtual void SetActivePanels(const K2Vector<PMString>& panels) = 0;
  virtual K2Vector<PMString> GetActivePanels() const = 0;
  // Sends the docks that hold jobs panels as "QuzaraIDPreference".
  virtual void SavePreferenceAndUserWorkspace() = 0;
  virtual void SavePanelPreferenceToServer(const PMString& encodedDocument) = 0;
  virtual PMString GetPanelPreferenceFromServer() = 0;
  virtual void ProcessPanelPreferenceNode(IIDXMLDOMNode* node, const K2Vector<CQZCustomMetaDataFieldTO>& fields) = 0;
  virtual PMString GetUserWorkspaceFromServer() = 0;
  virtual void ProcessColumnList(IIDXMLDOMNode* node, const K2Vector<CQZCustomMetaDataFieldTO>& fields) = 0;
  virtual void SavePanelPreferenceNow() = 0;
  // The host's workspace layout, written to the user's workspace file in the
  // work folder and read back; "" when the host cannot write it.
  virtual PMString GetUserWorkspaceText() = 0;
  // Appends the fourteen built-in columns with their reset widths.
  virtual void AddDefaultColumns() = 0;
  // Whether a deferred save is pending.
  virtual bool16 IsSavePending() const = 0;
};
