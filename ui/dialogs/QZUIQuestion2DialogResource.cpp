// The second question dialog (60400): the same form as the first, a message
// and OK and Cancel, asked before a check-out is cancelled and before edits
// of job details are dropped. Without it those questions could not be made
// and would answer "no".
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

const bool gDeclared = [] {
  DeclareDialog(kQZUIQuestion2DialogRsrcID, kQZUIMessageDialogBoss, "0x1aa100kQZUIConfirmationBoxTitleKey",
                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID), OKCancel()});
  return true;
}();
}  // namespace
