// The jobs panel controller's column header: the n-th visible column, the
// sort indicator, and the request to rebuild the header row.
#include "CJobsPanelController.h"
#include "IColumnHeaderData.h"
#include "IControlView.h"
#include "IQZJobGridColumnInfo.h"
#include "ISubject.h"
#include "QZMID.h"
#include "QZUIColumnHeaderIDs.h"

namespace {
// Passed as the change's ClassID by InitializeHeaderRow; an observer has to match this same value
// to recognise the request.
constexpr uint32 kInitializeHeaderRowChange = 0x1AA12C;
}

// The index goes through unchecked, and a panel without column info yields a default-constructed
// CQZColumnInfo.
CQZColumnInfo CJobsPanelController::GetNthVisibleColumnHeaderData(int32 index) {
  LogInfo("GetNthVisibleColumnHeaderData", PMString());
  InterfacePtr<IQZJobGridColumnInfo> columns(this, IID_IQZGRIDCOLUMNINFO);
  return columns ? columns->GetNthVisibleColumnHeaderData(index) : CQZColumnInfo();
}

// Needs both the column info and the header widget's data; if either is absent, the indicator
// stays as it was. Any nonzero direction is passed as true, so 1 gives true and 0 gives false.
void CJobsPanelController::SetSortOrder() {
  LogInfo("SetSortOrder", PMString());
  InterfacePtr<IQZJobGridColumnInfo> columns(this, IID_IQZGRIDCOLUMNINFO);
  InterfacePtr<IColumnHeaderData> header(GetWidgetControlView(kQZUIColumnHeaderWidgetID), IID_ICOLUMNHEADERDATA);
  if (!columns || !header) return;
  header->SetSortIndicator(columns->GetVisibleSortColumnIndex(), columns->GetSortedColumnDirection() != 0, kTrue);
}

// Only broadcasts on the column info's subject, with no change data, so observers must read the
// columns themselves.
void CJobsPanelController::InitializeHeaderRow() {
  LogInfo("InitializeHeaderRow", PMString());
  InterfacePtr<IQZJobGridColumnInfo> columns(this, IID_IQZGRIDCOLUMNINFO);
  InterfacePtr<ISubject> subject(columns.get(), IID_ISUBJECT);
  if (subject) subject->Change(ClassID(kInitializeHeaderRowChange), IID_IQZGRIDCOLUMNINFO, nullptr);
}
