// The jobs tree's panel data: keeps the column header row above the tree in
// step with the tree's sideways scrolling, so each header column stays over
// its cells.
#include <cmath>

#include "CTreeViewWidgetMgr.h"
#include "ComponentModel.h"
#include "DVPanelControlData.h"
#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIPanelHeader.h"

namespace {

class CQZUIJobsTreePanelControlData : public DVPanelControlData {
 public:
  using DVPanelControlData::DVPanelControlData;

  void WidgetAttributeChanged(IControlView* widget, const PMIID& attribute) override {
    DVPanelControlData::WidgetAttributeChanged(widget, attribute);
    // The rows' content panel moves as the tree scrolls sideways.
    if (attribute != kWidgetFrameAttribute || !widget || widget->GetWidgetID() != kTreeContentPanelWidgetID) return;
    InterfacePtr<IJobsPanelController> panel(
        static_cast<IJobsPanelController*>(HostWidgets::QueryParentFor(this, IID_IJOBSPANELCONTROLLER)));
    IControlView* header = panel ? panel->GetWidgetControlView(kQZUIColumnHeaderWidgetID) : nullptr;
    if (!header) return;
    const PMReal left = widget->GetFrame().Left();
    const PMRect frame = header->GetFrame();
    if (std::abs(frame.Left().GetValue() - left.GetValue()) < 1e-8) return;
    header->MoveTo(PMPoint(left, frame.Top()));
    // Moved left, it reaches as far right as the rows show.
    QZUIPanelHeader::ShareFreeWidth(panel.get());
    header->Invalidate();
  }
};
CREATE_PMINTERFACE(CQZUIJobsTreePanelControlData, kJobsTreePanelControlDataImpl)

// The jobs tree's boss takes this panel data (the host's tree has none of
// its own).
const bool gCQZUIJobsTreePanelControlDataDeclared = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI", {{kQZUIJobsTreeViewBoss,
                    "kQZUIJobsTreeViewBoss",
                    {{IID_IPANELCONTROLDATA, kJobsTreePanelControlDataImpl}}}});
  return true;
}();

}  // namespace
