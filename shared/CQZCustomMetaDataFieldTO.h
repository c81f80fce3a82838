#pragma once
// The definition of a custom metadata field of the tenant: its name, value
// type, edit control, offered values, default and the profiles it applies to.
// Read from the configuration data; never written back.
#include "CQZCustomMetaDataValueTO.h"
#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"

class IIDXMLDOMNode;

// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZCustomMetaDataFieldTO final {
 public:
  CQZCustomMetaDataFieldTO() = default;
  explicit CQZCustomMetaDataFieldTO(IIDXMLDOMNode* node);

  virtual void SetName(const PMString& name);
  virtual PMString GetName() const;
  virtual void SetID(const PMString& id);
  virtual PMString GetID() const;
  // The edit-control code of the job dialogs, stored as the server sends it.
  virtual void SetUIType(int32 uiType);
  virtual int32 GetUIType() const;
  virtual void SetIsMultipleFlag(bool16 multiple);
  virtual bool16 IsMultiple() const;
  virtual void SetValueList(K2Vector<PMString> values);
  virtual K2Vector<PMString> GetValueList() const;
  // Overwrites every field with those of `other`.
  virtual void Copy(CQZCustomMetaDataFieldTO other);
  // Whether one of the profile references has that ID (with case).
  virtual bool16 IsCustomMetaDataForProfile(const PMString& profileID) const;
  virtual void SetIsNullableFlag(bool16 nullable);
  virtual bool16 IsNullable() const;
  virtual void SetIsVisibleFlag(bool16 visible);
  virtual bool16 IsVisible() const;
  virtual void SetDefaultValue(const PMString& value);
  virtual PMString GetDefaultValue() const;
  virtual void SetDataType(CQZCustomMetaDataValueTO::ValueType type);
  virtual CQZCustomMetaDataValueTO::ValueType GetDataType() const;

  // The value type of a server data-type code ("dataType").
  CQZCustomMetaDataValueTO::ValueType GetDataTypeValue(int code) const;
  void ParseMetaDataFieldTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessMetaDataFieldTOElement(IIDXMLDOMNode* child);
  // The text of every child node of `node`, in document order.
  K2Vector<PMString> ExtractValueList(IIDXMLDOMNode* node) const;
  // Appends one profile reference per child element of `node`.
  void ExtractReferenceToList(IIDXMLDOMNode* node);

 private:
  PMString fName;
  PMString fID;
  // The server sends none of these for some fields: such a field has no
  // type, no control code and every flag off.
  CQZCustomMetaDataValueTO::ValueType fDataType = CQZCustomMetaDataValueTO::kCMDNone;
  int32 fUIType = 0;
  bool16 fIsMultiple = kFalse;
  K2Vector<PMString> fValueList;
  K2Vector<CQZReferenceTO> fProfileRefs;
  bool16 fIsNullable = kFalse;
  bool16 fIsVisible = kFalse;
  PMString fDefaultValue;
};

// Sorts definitions by name, ignoring letter case.
class CustomMetaDataFieldTOCompare {
 public:
  bool Compare(const CQZCustomMetaDataFieldTO& a, const CQZCustomMetaDataFieldTO& b) const;
};
