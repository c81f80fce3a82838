// The view resources of the new-assignments dialog: the dialog with its
// list, and the list's row (the job's name, its assignee, its file).
#include "HostWidgets.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

// The three columns: the heading row and every row share their places.
enum Column { kNameColumn, kAssigneeColumn, kFileColumn };
WidgetSpec Cell(Column column, WidgetID id, const char* heading = "") {
  static const PMReal kLeft[] = {0, 210, 360};
  static const PMReal kWidth[] = {200, 140, 160};
  WidgetSpec text = Widget(WidgetKind::kStaticText, id, heading);
  text.frame = PMRect(kLeft[column], 0, kLeft[column] + kWidth[column], 20);
  return text;
}

const bool gQZUINewAssignmentsResourcesDeclared = [] {
  WidgetSpec list = Widget(WidgetKind::kListBox, kQZUINewAssignmentsListWidgetID);
  list.frame = PMRect(0, 0, 520, 180);
  // It only informs: OK alone closes it.
  DeclareDialog(kQZUINewAssignmentsDialogRsrcID, kQZUINewAssignmentsDialogBoss,
                "0x1aa100kQZUINewAssignmentsDialogTitleKey",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, "0x1aa100kQZUINewAssignmentsMsgKey"),
                 Row({Cell(kNameColumn, kInvalidWidgetID, "0x1aa100kQZUIAssignmentJobNameHeadingKey"),
                      Cell(kAssigneeColumn, kInvalidWidgetID, "0x1aa100kQZUIAssignmentAssigneeHeadingKey"),
                      Cell(kFileColumn, kInvalidWidgetID, "0x1aa100kQZUIAssignmentFileHeadingKey")}),
                 std::move(list), OKCancel(kInvalidWidgetID)});

  ViewResource row;
  row.plugInID = kQZUIPluginID;
  row.rsrcID = kQZUINewAssignmentsRowRsrcID;
  row.root = Row({Cell(kNameColumn, kQZUIAssignmentRowJobNameWidgetID), Cell(kAssigneeColumn, kQZUIAssignmentRowAssigneeWidgetID),
                  Cell(kFileColumn, kQZUIAssignmentRowFileNameWidgetID)});
  HostWidgets::RegisterViewResource(row);
  return true;
}();
}  // namespace
