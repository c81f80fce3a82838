// The view resources of the new-assignments dialog: the dialog with its
// list, and the list's row (the job's name, its assignee, its file).
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

WidgetSpec Column(WidgetID id, PMReal width, const char* heading = "") {
  WidgetSpec text = Widget(WidgetKind::kStaticText, id, heading);
  text.frame = PMRect(0, 0, width, 20);
  return text;
}

const bool gDeclared = [] {
  WidgetSpec list = Widget(WidgetKind::kListBox, kQZUINewAssignmentsListWidgetID);
  list.frame = PMRect(0, 0, 520, 180);
  // It only informs: OK alone closes it.
  DeclareDialog(kQZUINewAssignmentsDialogRsrcID, kQZUINewAssignmentsDialogBoss,
                "0x1aa100kQZUINewAssignmentsDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUINewAssignmentsMsgKey"),
                 Row({Column(kInvalidWidgetID, 200, "0x1aa100kQZUIAssignmentJobNameHeadingKey"),
                      Column(kInvalidWidgetID, 140, "0x1aa100kQZUIAssignmentAssigneeHeadingKey"),
                      Column(kInvalidWidgetID, 180, "0x1aa100kQZUIAssignmentFileHeadingKey")}),
                 std::move(list), OKCancel(kInvalidWidgetID)});

  ViewResource row;
  row.plugInID = kQZUIPluginID;
  row.rsrcID = kQZUINewAssignmentsRowRsrcID;
  row.root = Row({Column(kQZUIAssignmentRowJobNameWidgetID, 200), Column(kQZUIAssignmentRowAssigneeWidgetID, 140),
                  Column(kQZUIAssignmentRowFileNameWidgetID, 180)});
  HostWidgets::RegisterViewResource(row);
  return true;
}();
}  // namespace
