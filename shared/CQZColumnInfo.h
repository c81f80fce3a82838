#pragma once
// One column of a jobs grid: its key, width, type, sort order, flags, the UI
// resources that draw it and, for a custom-metadata column, the field it
// shows. The grid's column info keeps a list of them and stores each in the
// user's panel preferences on the server as a "columnDetails" element.
#include "CQZCustomMetaDataFieldTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"

class IIDXMLDOMNode;

class CQZColumnInfo {
 public:
  // The header resource ID is a 16-bit resource number on the UI side.
  static constexpr int32 kMaxColumnHeaderResourceID = 65534;

  // Leaves the column as Initialize does; the field record is empty.
  CQZColumnInfo();
  // Reads a "columnDetails" element.
  explicit CQZColumnInfo(IIDXMLDOMNode* node);

  // Resets everything but the attached field record.
  void Initialize();
  // Walks the children of a "columnDetails" element into this column.
  void ParseColumnInfoNode(IIDXMLDOMNode* node);

  void SetName(const PMString& key) { fKey = key; }
  // The key as stored: a header string key, or a custom-metadata field's ID.
  PMString GetID() const { return fKey; }
  // The header text: the field's name for a custom-metadata column, else
  // the key through the string tables.
  PMString GetName() const;
  PMString GetCustomMetaDataName() const { return fCustomMetaData.GetName(); }

  void SetWidth(int32 width) { fWidth = width; }
  int32 GetWidth() const { return fWidth; }
  void SetType(int32 type) { fType = type; }
  int32 GetType() const { return fType; }
  void SetEditType(int32 editType) { fEditType = editType; }
  int32 GetEditType() const { return fEditType; }
  void SetSortOrder(int32 sortOrder) { fSortOrder = sortOrder; }
  int32 GetSortOrder() const { return fSortOrder; }
  void SetIsVisibleFlag(bool16 visible) { fVisible = visible; }
  bool16 IsVisible() const { return fVisible; }
  void SetActionID(int32 actionID) { fActionID = actionID; }
  int32 GetActionID() const { return fActionID; }
  void SetIsRequiredFlag(bool16 required) { fRequired = required; }
  bool16 IsRequired() const { return fRequired; }
  void SetIsMovableFlag(bool16 movable) { fMovable = movable; }
  bool16 IsMovable() const { return fMovable; }
  void SetResourceID(int32 resourceID) { fResourceID = resourceID; }
  // The cell resource the grid draws with (the stored ID mapped for the
  // check-out state, name and custom-metadata columns).
  int32 GetResourceID() const;
  // Stores `resourceID`, or 0 when it is above the 16-bit range; returns what
  // was stored.
  int32 SetColumnHeaderResourceID(int32 resourceID);
  int32 GetColumnHeaderResourceID() const { return fColumnHeaderResourceID; }
  void SetIsCustomMetaDataFlag(bool16 isCustomMetaData) { fIsCustomMetaData = isCustomMetaData; }
  bool16 IsCustomMetaDataColumn() const { return fIsCustomMetaData; }

  // Nothing for a null field; otherwise the column takes a copy of it.
  void SetCustomMetaData(CQZCustomMetaDataFieldTO* field);
  CQZCustomMetaDataFieldTO GetCustomMetaData() const { return fCustomMetaData; }
  // The first field of `fields` whose ID equals `id` (with case); an empty
  // field record when none does.
  CQZCustomMetaDataFieldTO GetCustomMetaData(PMString id, K2Vector<CQZCustomMetaDataFieldTO> fields) const;
  bool16 IsCustomMetaDataForProfile(const PMString& profileID) const;

  // The "columnDetails" element. The edit type, the action ID and the field
  // record stay on this side.
  PMString GenerateXML() const;

 protected:
  void ProcessColumnInfoElement(IIDXMLDOMNode* child);

 private:
  PMString fKey;
  int32 fWidth = 0;
  int32 fType = 0;
  int32 fEditType = 0;
  int32 fSortOrder = 0;
  bool16 fVisible = kTrue;
  int32 fActionID = 0;
  bool16 fRequired = kFalse;
  bool16 fMovable = kTrue;
  int32 fResourceID = 0;
  int32 fColumnHeaderResourceID = 0;
  bool16 fIsCustomMetaData = kFalse;
  CQZCustomMetaDataFieldTO fCustomMetaData;
};
