// The list of panels made at run time, on the session workspace.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IQZUIDynamicPanelListData.h"
#include "K2Vector.h"
#include "QZUIID.h"

class CQZUIDynamicPanelListData : public CPMUnknown<IQZUIDynamicPanelListData> {
 public:
  using CPMUnknown::CPMUnknown;
  void AddPanelID(UID panel) override { fPanels.push_back(panel); }
  // An index out of range answers kInvalidUID rather than reading past the list.
  UID GetPanelID(int32 index) const override {
    if (index < 0 || index >= GetPanelsCount()) return kInvalidUID;
    return fPanels[static_cast<size_t>(index)];
  }
  int32 GetPanelsCount() const override { return static_cast<int32>(fPanels.size()); }

 private:
  K2Vector<UID> fPanels;
};

CREATE_PMINTERFACE(CQZUIDynamicPanelListData, kQZUIDynamicPanelUIDListDataImpl)
