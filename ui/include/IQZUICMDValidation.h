#pragma once
// Whether one custom-metadata row of a jobs panel's detail pane may be
// saved: the pane asks the row's value widget before it enables saving. A
// row carries a hidden text (kQZUICMDRowRequiredWidgetID) that says
// "kTrue" for a required field; the value widget's boss carries one of the
// members below, each reading its own kind of widget.
#include "IPMUnknown.h"
#include "PMTypes.h"
#include "QZUIID.h"

constexpr PMIID IID_IQZUICMDVALIDATION{0x1AA11A};

class IQZUICMDValidation : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUICMDVALIDATION.Get() };
  // True unless the field is required and its value is empty.
  virtual bool16 IsValid() = 0;
};

constexpr ImplementationID kQZUICMDTextEditBoxControlImpl{0x1AA17E};
constexpr ImplementationID kQZUICMDRealEditBoxControlImpl{0x1AA17F};
constexpr ImplementationID kQZUICMDDropDownListControlImpl{0x1AA180};
constexpr ImplementationID kQZUICMDFileChooseButtonControlImpl{0x1AA181};
constexpr ImplementationID kQZUICMDCheckBoxBlockControlImpl{0x1AA182};
constexpr ImplementationID kQZUICMDRadioBlockControlImpl{0x1AA183};
constexpr ImplementationID kQZUICMDDatePickerBlockControlImpl{0x1AA184};
constexpr ImplementationID kQZUICMDTreeBasedListBoxControlImpl{0x1AA185};

// The value widgets' bosses for the detail pane's resources: the host's
// widget of the kind plus the member.
constexpr ClassID kQZUICMDTextEditBoxBoss{0x1AA287};
constexpr ClassID kQZUICMDRealEditBoxBoss{0x1AA288};
constexpr ClassID kQZUICMDDropDownListBoss{0x1AA289};
constexpr ClassID kQZUICMDFileValueBoss{0x1AA28A};
constexpr ClassID kQZUICMDCheckBoxBlockBoss{0x1AA28B};
constexpr ClassID kQZUICMDRadioBlockBoss{0x1AA28C};
constexpr ClassID kQZUICMDDateBlockBoss{0x1AA28D};
constexpr ClassID kQZUICMDTreeBasedListBoxBoss{0x1AA28E};

// The row's widgets.
constexpr int32 kQZUICMDRowRequiredWidgetID = 0x1B55A1;
constexpr int32 kQZUICMDRowDropDownWidgetID = 0x1AA1BD;
constexpr int32 kQZUICMDRowCheckBoxBlockWidgetID = 0x1AA1BE;
constexpr int32 kQZUICMDRowTextEditBoxWidgetID = 0x1AA1BF;
constexpr int32 kQZUICMDRowRealEditBoxWidgetID = 0x1B5533;
constexpr int32 kQZUICMDRowRadioBlockWidgetID = 0x1AA1C0;
constexpr int32 kQZUICMDRowDateBlockWidgetID = 0x1AA1C1;
constexpr int32 kQZUICMDRowFileValueWidgetID = 0x1AA1C2;
constexpr int32 kQZUICMDRowFileNameWidgetID = 0x1AA1C3;
constexpr int32 kQZUICMDRowListWidgetID = 0x1AA1CF;
constexpr int32 kQZUICMDRowListCheckBoxWidgetID = kQZUIRowCheckBoxWidgetID;
constexpr int32 kQZUICMDRowListTextWidgetID = kQZUIRowTextWidgetID;
// The first check box and the first radio button of a value's choices; the
// others follow with consecutive IDs.
constexpr int32 kQZUICMD_CheckBoxFirstWidgetID = 0x1AA1D3;
constexpr int32 kQZUICMD_RadioButtonFirstWidgetID = 0x1B5500;
// The date block's fields. The block has one seconds field: it is filled,
// read and observed under kQZUICMDRowSecondWidgetID alone.
constexpr int32 kQZUICMDRowDayWidgetID = 0x1AA1C6;
constexpr int32 kQZUICMDRowMonthWidgetID = 0x1AA1C7;
constexpr int32 kQZUICMDRowYearWidgetID = 0x1AA1C8;
constexpr int32 kQZUICMDRowHourWidgetID = 0x1AA1E5;
constexpr int32 kQZUICMDRowMinuteWidgetID = 0x1AA1E7;
constexpr int32 kQZUICMDRowSecondWidgetID = 0x1B5535;
constexpr int32 kQZUICMDRowPeriodWidgetID = 0x1AA1ED;
