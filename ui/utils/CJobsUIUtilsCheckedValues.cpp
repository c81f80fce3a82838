/*
 * Walks a list box's rows from first to last, letting AddSelectedValue fill the returned list;
 * without row data it stays empty.
 */
#include "CJobsUIUtils.h"
#include "IViewListBoxControlData.h"
#include "InterfacePtr.h"

K2Vector<PMString> CJobsUIUtils::GetCheckedValues(IControlView* listBox) {
  K2Vector<PMString> values;
  InterfacePtr<IViewListBoxControlData> rows(listBox, IID_IVIEWLISTBOXCONTROLDATA);
  for (int32 i = 0; rows && i < rows->Length(); ++i) AddSelectedValue(rows->Get(i), values);
  return values;
}
