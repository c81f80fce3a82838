#pragma once
// Custom metadata a job carries: one typed value of one field, and the list of
// a job's values ("customMetaDataValueListTO" of the job XML).
//
// Field definitions include this header for ValueType: it must not include
// CQZCustomMetaDataFieldTO.h (the definition is forward-declared here).
#include <string>

#include "CQZReferenceTO.h"
#include "K2Vector.h"
#include "PMString.h"
#include "PMTypes.h"

class CQZCustomMetaDataFieldTO;
class IIDXMLDOMNode;
class IQZJobsModel;

// Final: a value, never a base. Its operations are virtual but its destructor
// is not, so nothing may derive from it.
class CQZCustomMetaDataValueTO final {
 public:
  // Which value a custom metadata value holds; stored as a 32-bit integer.
  enum ValueType : int32 {
    kCMDString = 0,
    kCMDDouble = 1,
    // Also date-times, as milliseconds since 1970-01-01 UTC.
    kCMDLong = 2,
    // A name and an identifier (file-type fields).
    kCMDReferenceTO = 3,
    kCMDList = 4,
    kCMDBoolean = 5,
    // No value.
    kCMDNone = 6
  };

  CQZCustomMetaDataValueTO();
  explicit CQZCustomMetaDataValueTO(IIDXMLDOMNode* node);
  CQZCustomMetaDataValueTO(const CQZCustomMetaDataValueTO&) = default;
  CQZCustomMetaDataValueTO& operator=(const CQZCustomMetaDataValueTO&) = default;
  // Declared because the copies are: without them every move of a job
  // record would copy its custom-metadata values.
  CQZCustomMetaDataValueTO(CQZCustomMetaDataValueTO&&) = default;
  CQZCustomMetaDataValueTO& operator=(CQZCustomMetaDataValueTO&&) = default;

  // The plain setters set one field each and keep the display text and the
  // typed value out of step; reading and UpdateCustomMetaData set both.
  virtual void SetName(PMString name);
  virtual PMString GetName() const;
  virtual void SetID(PMString id);
  virtual PMString GetID() const;
  virtual void SetValueString(PMString value);
  virtual PMString GetValueString() const;
  virtual void SetValueDouble(double value);
  virtual double GetValueDouble() const;
  virtual void SetValueLong(int64 value);
  virtual int64 GetValueLong() const;
  virtual void SetValueReferenceTO(CQZReferenceTO value);
  virtual CQZReferenceTO GetValueReferenceTO() const;
  virtual void SetValueList(K2Vector<PMString> values);
  virtual K2Vector<PMString> GetValueList() const;
  virtual void SetValueBoolean(int16 value);
  virtual int16 GetValueBoolean() const;
  virtual void SetCustomMetaDataFieldRef(CQZCustomMetaDataFieldRef fieldRef);
  virtual CQZCustomMetaDataFieldRef GetCustomMetaDataFieldRef() const;
  // The field's ID in place, uncopied: a sort looks each job's value up by it.
  const PMString& PeekFieldID() const { return fFieldRef.PeekID(); }
  virtual void SetValueAsString(PMString text);
  virtual PMString GetValueAsString() const;
  virtual ValueType GetValueType() const;
  virtual void SetValueType(ValueType type);
  // Both answer 0 for values of different names; otherwise they compare the
  // display texts (with case).
  virtual bool16 IsValueDifferent(const CQZCustomMetaDataValueTO& other) const;
  virtual bool16 IsEqual(const CQZCustomMetaDataValueTO& other) const;
  virtual PMString GenerateXML() const;
  // Sets the value from the text an edit control shows.
  virtual void UpdateCustomMetaData(PMString text);
  // -1, 0 or 1, turned for a descending sort of the jobs model's grid. A
  // strict weak ordering over values of any type: missing values (kCMDNone)
  // first, then by type, and values of one type in that type's order.
  virtual int32 CompareCMDValues(const CQZCustomMetaDataValueTO& other, IQZJobsModel* jobsModel) const;

  // What the sort order compares of a value, taken once per value so that a
  // sort of many jobs does not read and copy values at every comparison.
  struct SortKey {
    int32 group = 0;
    double real = 0;      // reals
    int64 integer = 0;    // integers and booleans
    std::u16string text;  // texts, references and lists
  };
  SortKey GetSortKey() const;
  // -1, 0 or 1 in ascending order, the order CompareCMDValues turns for a
  // descending sort.
  static int32 CompareSortKeys(const SortKey& a, const SortKey& b);
  // Whether CompareSortKeys orders keys of this key's group by their texts
  // alone (code units, with case); keys of different groups it orders by
  // their groups.
  static bool IsTextSortKey(const SortKey& key);

  void Init();
  // Whether the configuration's definition of this value's field takes several values.
  bool16 IsMultipleFieldType() const;
  // The display text of a real.
  PMString FormatDoubleValue(double value) const;
  void ParseMetaDataValueTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessMetaDataValueTOElement(IIDXMLDOMNode* child);
  void ProcessValue(IIDXMLDOMNode* valueNode);
  K2Vector<PMString> ProcessValueList(IIDXMLDOMNode* valueNode) const;
  void ProcessMetaDataFieldRef(IIDXMLDOMNode* node);

  PMString BuildValueNodeXML() const;
  PMString BuildValueStringNode() const;
  PMString BuildValueDoubleNode() const;
  PMString BuildValueLongNode() const;
  PMString BuildValueReferenceTONode() const;
  PMString BuildValueListNode() const;
  PMString BuildValueBooleanNode() const;

 private:
  PMString fName;
  PMString fID;
  PMString fValueString;
  double fValueDouble = 0;
  int64 fValueLong = 0;
  CQZReferenceTO fValueReferenceTO;
  K2Vector<PMString> fValueList;
  int16 fValueBoolean = 0;
  CQZCustomMetaDataFieldRef fFieldRef;
  PMString fValueAsString;
  ValueType fValueType = kCMDNone;
};

// The values of one job, in the order read or added.
class CQZCustomMetaDataValueListTO {
 public:
  CQZCustomMetaDataValueListTO() = default;
  explicit CQZCustomMetaDataValueListTO(IIDXMLDOMNode* node);

  virtual void SetCustomMetaDataName(PMString name);
  virtual PMString GetCustomMetaDataName() const;
  virtual void SetCustomMetaDataID(PMString id);
  virtual PMString GetCustomMetaDataID() const;
  virtual void Add(CQZCustomMetaDataValueTO value);
  // The values whose field the configuration shows (visible definitions).
  virtual K2Vector<CQZCustomMetaDataValueTO> GetCustomMetaData() const;
  // The text of a custom-metadata cell: the stored value's display text; for
  // a job without one, "" when the field belongs to the job's profile, else "--".
  virtual PMString GetValueAsString(const PMString& fieldID, const PMString& profileID) const;
  // The first file-type value of the field of that name, alone; empty when none.
  virtual K2Vector<CQZCustomMetaDataValueTO> GetCMDFilesCustomMetaDataValueTO(const PMString& fieldName) const;
  // This job's value of the field against the other job's, as the value compares.
  virtual int32 CompareCMDValues(const CQZCustomMetaDataValueListTO& other, const PMString& fieldID,
                                 IQZJobsModel* jobsModel) const;
  virtual void Clear();
  // Merges this job's values into `combined`: one entry per field name holding
  // the common display text or the multiple-values text.
  virtual void CombineCustomMetaData(K2Vector<CQZCustomMetaDataValueTO>& combined) const;
  virtual PMString GenerateXML() const;
  // Gives the definition's data type to the value of that field (ID ignoring case).
  virtual void SetValueType(CQZCustomMetaDataFieldTO field);
  // Replaces the value with the same ID, or adds it.
  virtual void UpdateCMD(CQZCustomMetaDataValueTO value);
  // 1 when a value of that field (ID or name, with case) was found and set from the text.
  virtual int16 UpdateCustomMetaData(const PMString& fieldID, const PMString& text);
  virtual int16 UpdateCustomMetaDataByName(const PMString& fieldName, const PMString& text);

  // A copy of the value of that field (ID ignoring case); an empty value when none.
  CQZCustomMetaDataValueTO GetCMDValueTOFromFieldRef(const PMString& fieldID) const;
  // The sort key of that value, without copying the value.
  CQZCustomMetaDataValueTO::SortKey GetSortKey(const PMString& fieldID) const;
  static void CombineMetaData(const CQZCustomMetaDataValueTO& value, K2Vector<CQZCustomMetaDataValueTO>& combined);
  void ParseMetaDataValueListTONode(IIDXMLDOMNode* node);

 protected:
  void ProcessMetaDataValueListTOElement(IIDXMLDOMNode* child);
  void ProcessCustomMetaDataValueTO(IIDXMLDOMNode* listNode);

 private:
  PMString fName;
  PMString fID;
  K2Vector<CQZCustomMetaDataValueTO> fValues;
};
