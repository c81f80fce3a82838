// Small implementations the palette, the adornments and the remarks panels
// use: the command that stores a frame's adornment icon, and the remarks
// panels' views with their size limits.
#include <algorithm>

#include "CmdUtils.h"
#include "Command.h"
#include "ComponentModel.h"
#include "DVControlView.h"
#include "ErrorUtils.h"
#include "IDataBase.h"
#include "IQZAdornmentUtils.h"
#include "IQZAdornments.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "UIDRef.h"
#include "UtilsBoss.h"

namespace {

// "Set Icon path": the icon path of one page item's job-state adornment,
// the adornment added when the item has none yet.
class CQZSetIconPathCmd : public Command {
 public:
  using Command::Command;
  void Do() override {
    InterfacePtr<IStringData> path(this, IID_ISTRINGDATA);
    const UIDList* items = GetItemList();
    if (!path || !items || items->Length() != 1) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    const UIDRef item = items->GetRef(0);
    InterfacePtr<IQZAdornments> data = InstantiateInterface<IQZAdornments>(item, IID_IQZADORNMENTS);
    if (!data) {
      ErrorUtils::PMSetGlobalErrorCode(kFailure);
      return;
    }
    data->SetIconPath(path->Get());
    if (InterfacePtr<IQZAdornmentUtils> utils = UtilsBoss::Query<IQZAdornmentUtils>(IID_IQZADORNMENTUTILS))
      utils->AddFrameAdornment(item);
  }
};

// The remarks panel: never narrower than 345 nor lower than 520 points.
class CQZRemarksPanelControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    return PMPoint(std::clamp(dimensions.X().GetValue(), 345.0, 10000.0),
                   std::clamp(dimensions.Y().GetValue(), 520.0, 10000.0));
  }
};

// The remark reply panel: the host's panel view (it draws within its own
// bounds, as every view of this host does).
class CQZUIRemarksReplyPanelControlView : public DVPanelView {
 public:
  using DVPanelView::DVPanelView;
};

}  // namespace

CREATE_PMINTERFACE(CQZSetIconPathCmd, kQZSetIconPathCmdImpl)
CREATE_PMINTERFACE(CQZRemarksPanelControlView, kQZUIRemarksPanelControlViewImpl)
CREATE_PMINTERFACE(CQZUIRemarksReplyPanelControlView, kQZUIRemarksReplyPanelCtrlViewImpl)
