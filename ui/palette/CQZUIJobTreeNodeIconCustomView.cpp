// The job icon of a jobs tree's row: a view that draws the PNG file its file
// data names, at its own size from its top-left corner. A missing or
// unreadable file draws nothing.
#include "ComponentModel.h"
#include "DVControlView.h"
#include "HostSaveCommands.h"
#include "InterfacePtr.h"
#include "PNGArt.h"
#include "QZUIID.h"
#include "QZUIJobRowIDs.h"

namespace {

constexpr ImplementationID kQZUIIconCustomViewImpl{0x1AA11B};

class CQZUIJobTreeNodeIconCustomView : public DVControlView {
 public:
  using DVControlView::DVControlView;
  bool16 Draw(IGraphicsPort* port) override {
    if (!port) return kFalse;
    InterfacePtr<ISysFileData> file(this, IID_ISYSFILEDATA);
    PNGArt art;
    // Drawn (nothing) also when the file cannot be read: the view is the
    // icon's, there is nothing else to show in its place.
    if (file && art.SetFile(file->GetSysFile())) art.Draw(port, PMPoint(0, 0));
    return kTrue;
  }
};
CREATE_PMINTERFACE(CQZUIJobTreeNodeIconCustomView, kQZUIIconCustomViewImpl)

const bool gDeclared = [] {
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI", {{kQZUIJobNodeIconBoss,
                    "kQZUIJobNodeIconBoss",
                    {{IID_ICONTROLVIEW, kQZUIIconCustomViewImpl},
                     {IID_ISUBJECT, kSubjectImpl},
                     {IID_IWIDGETPARENT, kWidgetParentImpl},
                     {IID_ISYSFILEDATA, kWidgetFileDataImpl}}}});
  return true;
}();

}  // namespace
