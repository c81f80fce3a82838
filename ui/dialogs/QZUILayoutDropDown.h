#pragma once
// The layouts a story sits in, offered in a drop-down: both select-layout
// dialogs fill it this way and read the choice back by row, so two layouts of
// one name still give their own IDs.
#include "CQZReferenceTO.h"
#include "IControlView.h"
#include "IStringListControlData.h"
#include "InterfacePtr.h"
#include "K2Vector.h"
#include "PMString.h"
#include "QZUIUtils.h"

namespace QZUILayoutDropDown {

// One entry per layout, in order; the first chosen (none without layouts).
inline void Fill(IControlView* dropDown, const K2Vector<CQZReferenceTO>& layouts) {
  InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
  if (!list) return;
  QZUIUtils::ClearDropDownList(dropDown);
  for (const CQZReferenceTO& layout : layouts) {
    PMString name = layout.GetReferenceName();
    name.SetTranslatable(kFalse);
    list->AddString(name, IStringListControlData::kEnd, kTrue, kFalse);
  }
  QZUIUtils::SelectIndex(dropDown, layouts.empty() ? -1 : 0, kTrue);
}

// The layout job of the chosen row; "" for none.
inline PMString ChosenID(const K2Vector<CQZReferenceTO>& layouts, int32 row) {
  if (row < 0 || row >= static_cast<int32>(layouts.size())) return PMString();
  return layouts[static_cast<size_t>(row)].GetReferenceID();
}

}  // namespace QZUILayoutDropDown
