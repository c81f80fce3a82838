#include <utility>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZJobGridColumnInfo.h"

// Holds the custom-metadata columns and the sort direction of a jobs grid.
class CQZJobsGridColumnInfo : public CPMUnknown<IQZJobGridColumnInfo> {
 public:
  explicit CQZJobsGridColumnInfo(IPMUnknown* boss) : CPMUnknown<IQZJobGridColumnInfo>(boss) {}

  void AddCustomMetaDataColumnInfo(const K2Vector<CQZCustomMetaDataFieldTO>& fields) override {
    K2Vector<Column> kept;
    for (const Column& column : fColumns)
      if (!column.isCustomMetaData) kept.push_back(column);
    for (const CQZCustomMetaDataFieldTO& field : fields) kept.push_back(Column{field.GetID(), kTrue, field});
    fColumns = std::move(kept);
  }

  void SetSortedColumnDirection(int32 direction) override { fSortedColumnDirection = direction; }
  int32 GetSortedColumnDirection() const override { return fSortedColumnDirection; }

  bool16 IsCustomMetaDataForProfile(const PMString& columnID, const PMString& profileID) const override {
    for (auto column = fColumns.rbegin(); column != fColumns.rend(); ++column)
      if (column->id.IsEqual(columnID, kFalse)) return column->field.IsCustomMetaDataForProfile(profileID);
    return kFalse;
  }

 private:
  struct Column {
    PMString id;  // a custom-metadata column's ID is its field's ID
    bool16 isCustomMetaData = kFalse;
    CQZCustomMetaDataFieldTO field;
  };

  K2Vector<Column> fColumns;
  int32 fSortedColumnDirection = 0;
};

CREATE_PMINTERFACE(CQZJobsGridColumnInfo, kQZMJobsGridColumnInfoImpl)
