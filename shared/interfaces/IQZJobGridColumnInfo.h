#pragma once
// The column layout of one jobs grid and how it is sorted (interface
// 0x1A4F0E), on the boss of each jobs panel and on the session workspace.
#include "CQZCustomMetaDataFieldTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZMID.h"

class IQZJobGridColumnInfo : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x1A4F0E };

  // Replaces the custom-metadata columns by one column per field, in order,
  // each carrying a copy of its field definition.
  virtual void AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) = 0;
  // 0 ascending, any other value descending.
  virtual void SetSortedColumnDirection(int32 direction) = 0;
  virtual int32 GetSortedColumnDirection() const = 0;
  // Whether the field of the last column with that ID (ignoring case) applies
  // to the profile (ID with case); false when no column has the ID.
  virtual bool16 IsCustomMetaDataForProfile(const PMString& columnID, const PMString& profileID) const = 0;
  // The key of the column the grid is sorted by: a column header key, or a
  // custom-metadata field's ID.
  virtual void SetSortOrderColumnID(const PMString& columnID) = 0;
  virtual PMString GetSortOrderColumnID() const = 0;
  // The custom-metadata flag of the last column with that ID (ignoring
  // case); false when no column has the ID.
  virtual bool16 IsCustomMetaDataColumnByID(const PMString& columnID) const = 0;
};
