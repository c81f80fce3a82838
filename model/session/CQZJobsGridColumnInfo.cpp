#include "CPMUnknown.h"
#include "CQZColumnInfo.h"
#include "ComponentModel.h"
#include "IQZJobGridColumnInfo.h"

// The columns of a jobs grid and the column and direction it is sorted by.
class CQZJobsGridColumnInfo : public CPMUnknown<IQZJobGridColumnInfo> {
 public:
  explicit CQZJobsGridColumnInfo(IPMUnknown* boss) : CPMUnknown<IQZJobGridColumnInfo>(boss) {}

  void AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) override {
    RemoveCustomMetaData();
    for (CQZCustomMetaDataFieldTO field : fields) fColumns.push_back(CustomMetaDataColumn(field));
  }

  void SetSortedColumnDirection(int32 direction) override { fSortedColumnDirection = direction; }
  int32 GetSortedColumnDirection() const override { return fSortedColumnDirection; }

  bool16 IsCustomMetaDataForProfile(const PMString& columnID, const PMString& profileID) const override {
    const CQZColumnInfo* column = FindLastByID(columnID);
    return column ? column->IsCustomMetaDataForProfile(profileID) : kFalse;
  }

  void SetSortOrderColumnID(const PMString& columnID) override { fSortOrderColumnID = columnID; }
  PMString GetSortOrderColumnID() const override { return fSortOrderColumnID; }

  bool16 IsCustomMetaDataColumnByID(const PMString& columnID) const override {
    const CQZColumnInfo* column = FindLastByID(columnID);
    return column ? column->IsCustomMetaDataColumn() : kFalse;
  }

 private:
  // A column for a field: hidden, movable, drawn as text.
  static CQZColumnInfo CustomMetaDataColumn(CQZCustomMetaDataFieldTO& field) {
    CQZColumnInfo column;
    column.SetName(field.GetID());
    column.SetWidth(60);
    column.SetResourceID(60800);
    column.SetColumnHeaderResourceID(60600);
    column.SetEditType(1);
    column.SetIsVisibleFlag(kFalse);
    column.SetIsCustomMetaDataFlag(kTrue);
    column.SetCustomMetaData(&field);
    return column;
  }

  void RemoveCustomMetaData() {
    for (int32 i = fColumns.Length() - 1; i >= 0; --i)
      if (fColumns[i].IsCustomMetaDataColumn()) fColumns.erase(fColumns.begin() + i);
  }

  // Column IDs are matched ignoring case; the last match wins.
  const CQZColumnInfo* FindLastByID(const PMString& columnID) const {
    for (auto column = fColumns.rbegin(); column != fColumns.rend(); ++column)
      if (column->GetID().IsEqual(columnID, kFalse)) return &*column;
    return nullptr;
  }

  PMString fSortOrderColumnID{"0x1a4f00kQZMColumnHeaderNameKey"};
  int32 fSortedColumnDirection = 0;
  K2Vector<CQZColumnInfo> fColumns;
};

CREATE_PMINTERFACE(CQZJobsGridColumnInfo, kQZMJobsGridColumnInfoImpl)
