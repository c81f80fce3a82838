// The view resource of the select-layout dialog of a story placed in several
// layouts: the layouts' drop-down, and the box to open the other layouts,
// hidden until the controller shows it in the text editor.
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

const bool gQZUISelectLayoutDialogResourceDeclared = [] {
  WidgetSpec openOthers =
      Widget(WidgetKind::kCheckBox, kQZUIOpenOtherLayoutsCheckBoxWidgetID, "0x1aa100kQZUIOpenOtherLayoutsKey");
  openOthers.visible = kFalse;
  DeclareDialog(kQZUISelectLayoutDialogRsrcID, kQZUISelectLayoutDialogBoss, "0x1aa100kQZUISelectLayoutDialogTitleKey",
                {Labelled("0x1aa100kQZUILayoutLabelKey", Widget(WidgetKind::kDropDown, kQZUISelectLayoutDropDownWidgetID)),
                 openOthers, OKCancel(kCancelButtonWidgetID, "0x1aa100kQZUIOpenLayoutButtonKey")});
  return true;
}();
}  // namespace
