#include "QZUIPanelHeader.h"

#include <vector>

#include "HostWidgets.h"
#include "IColumnHeaderData.h"
#include "IControlView.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobGridColumnInfo.h"
#include "IStringData.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "QZMID.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

namespace QZUIPanelHeader {

void AddHeaderColumnWidgets(IControlView* header, IQZJobGridColumnInfo* columns, IJobsPanelController* controller) {
  InterfacePtr<IPanelControlData> data(header, IID_IPANELCONTROLDATA);
  if (!data) return;
  if (controller) {
    controller->ClearPanelWidgets(data.get());
  } else {
    while (data->Length() > 0) data->RemoveWidget(data->Length() - 1);
  }
  if (!columns) return;
  for (int32 i = 0; i < columns->GetColumnCount(); ++i) {
    const uint32 index = static_cast<uint32>(i);
    if (!columns->IsColumnVisible(index)) continue;
    int32 rsrcID = columns->GetColumnHeaderResourceID(index);
    if (rsrcID == 0 || !HostWidgets::FindViewResource(kQZUIPluginID, rsrcID)) rsrcID = kQZUITextColumnHeaderRsrcID;
    InterfacePtr<IControlView> column(HostWidgets::CreateViewFromResource(kQZUIPluginID, rsrcID));
    if (!column) continue;
    PMString name = columns->GetColumnName(index);
    // A field's name is the server's: shown as it stands.
    if (columns->IsCustomMetaDataColumn(index)) name.SetTranslatable(kFalse);
    InterfacePtr<ITextControlData> text(column.get(), IID_ITEXTCONTROLDATA);
    if (text) text->SetString(name, kFalse, kFalse);
    InterfacePtr<IStringData> columnName(column.get(), IID_IQZUICOLUMNNAMEDATA);
    if (columnName) columnName->Set(name);
    data->AddWidget(column.get(), -1, kFalse);
  }
}

void Initialize(IPMUnknown* panelBoss) {
  InterfacePtr<IQZJobGridColumnInfo> columns(panelBoss, IID_IQZGRIDCOLUMNINFO);
  InterfacePtr<IPanelControlData> panel(panelBoss, IID_IPANELCONTROLDATA);
  IControlView* header = panel ? panel->FindWidget(kQZUIColumnHeaderWidgetID, 9999) : nullptr;
  if (!header) return;
  InterfacePtr<IJobsPanelController> controller(panelBoss, IID_IJOBSPANELCONTROLLER);
  AddHeaderColumnWidgets(header, columns.get(), controller.get());
  if (columns) {
    K2Vector<int32> widths;
    columns->GetHeaderColumnsWidth(widths);
    InterfacePtr<IColumnHeaderData> data(header, IID_ICOLUMNHEADERDATA);
    if (data) data->SetColumnWidths(std::vector<int32>(widths.begin(), widths.end()), kTrue, kFalse);
  }
  if (controller) controller->SetSortOrder();
  header->Invalidate();
}

}  // namespace QZUIPanelHeader
