#pragma once
// One custom-metadata field of the job-details dialog's metadata panel: a
// widget made from a view resource whose boss carries this interface. It
// keeps the field's definition, fills its widgets from the job or the
// field's default, answers whether a required field is filled and writes
// its value text into the job on apply.
#include "CQZCustomMetaDataFieldTO.h"
#include "CQZJobTO.h"
#include "IPMUnknown.h"
#include "IQZUICMDValidation.h"
#include "ISubject.h"
#include "PMString.h"
#include "QZUIID.h"

constexpr PMIID IID_IQZUI_CMD_EDITCONTROL{0x1AA113};

class IQZUI_CMD_EditControl : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZUI_CMD_EDITCONTROL.Get() };
  virtual void Populate(CQZCustomMetaDataFieldTO field, CQZJobTO* job, IObserver* observer) = 0;
  // Only the file chooser takes the text (the path the user picked).
  virtual void SetFieldValue(PMString value) = 0;
  virtual PMString GetFieldValue() = 0;
  virtual bool16 IsValid() = 0;
  // Whether the job holds a value for the field afterwards.
  virtual int16 SetCMDValue(CQZJobTO& job) = 0;
  virtual void AttachToObserver(IObserver* observer) = 0;
  virtual void EnableOrDisable(bool16 enable) = 0;
};

// The members and their view resources.
constexpr ImplementationID kQZUI_CMD_TextEditBoxEditControlImpl{0x1AA162};
constexpr ImplementationID kQZUI_CMD_DropDownEditControlImpl{0x1AA163};
constexpr ImplementationID kQZUI_CMD_ListBoxEditControlImpl{0x1AA166};
constexpr ImplementationID kQZUI_CMD_RadioBlockEditControlImpl{0x1AA167};
constexpr ImplementationID kQZUI_CMD_CheckBoxBlockEditControlImpl{0x1AA168};
constexpr ImplementationID kQZUI_CMD_FileChooserEditControlImpl{0x1AA169};
constexpr ImplementationID kQZUI_CMD_DateTimePickerEditControlImpl{0x1AA16A};

constexpr ClassID kQZUI_CMD_TextEditBoxBoss{0x1AA280};
constexpr ClassID kQZUI_CMD_DropDownBoss{0x1AA281};
constexpr ClassID kQZUI_CMD_ListBoxBoss{0x1AA282};
constexpr ClassID kQZUI_CMD_RadioBlockBoss{0x1AA283};
constexpr ClassID kQZUI_CMD_CheckBoxBlockBoss{0x1AA284};
constexpr ClassID kQZUI_CMD_FileChooserBoss{0x1AA285};
constexpr ClassID kQZUI_CMD_DateTimePickerBoss{0x1AA286};

constexpr RsrcID kQZUI_CMD_TextEditBoxRsrcID = 63200;
constexpr RsrcID kQZUI_CMD_DropDownRsrcID = 63300;
constexpr RsrcID kQZUI_CMD_ListBoxRsrcID = 63320;
constexpr RsrcID kQZUI_CMD_RadioBlockRsrcID = 63330;
constexpr RsrcID kQZUI_CMD_CheckBoxBlockRsrcID = 63340;
constexpr RsrcID kQZUI_CMD_FileChooserRsrcID = 63350;
constexpr RsrcID kQZUI_CMD_DateTimePickerRsrcID = 63360;

// Widgets of every member.
constexpr int32 kQZUICMD_LabelWidgetID = 0x1B556B;
constexpr int32 kQZUICMD_RequiredMarkWidgetID = 0x1B55A3;
// Value widgets.
constexpr int32 kQZUICMD_TextEditBoxWidgetID = 0x1B556C;
constexpr int32 kQZUICMD_RealTextEditBoxWidgetID = 0x1B5585;
constexpr int32 kQZUICMD_DropDownWidgetID = 0x1B556D;
constexpr int32 kQZUICMD_CheckBoxBlockWidgetID = 0x1B5571;
constexpr int32 kQZUICMD_RadioBlockWidgetID = 0x1B5584;
constexpr int32 kQZUICMD_ListBoxWidgetID = 0x1B5583;
constexpr int32 kQZUICMD_ListRowCheckBoxWidgetID = kQZUIRowCheckBoxWidgetID;
constexpr int32 kQZUICMD_ListRowTextWidgetID = kQZUIRowTextWidgetID;
constexpr int32 kQZUICMD_FileChooseButtonWidgetID = 0x1B5572;
constexpr int32 kQZUICMD_FilePathWidgetID = 0x1B5573;
// The date and time picker.
constexpr int32 kQZUICMD_MonthWidgetID = 0x1B5575;
constexpr int32 kQZUICMD_DayWidgetID = 0x1B5577;
constexpr int32 kQZUICMD_YearWidgetID = 0x1B5579;
constexpr int32 kQZUICMD_HourWidgetID = 0x1B557B;
constexpr int32 kQZUICMD_MinuteWidgetID = 0x1B557D;
constexpr int32 kQZUICMD_SecondWidgetID = 0x1B557F;
constexpr int32 kQZUICMD_PeriodWidgetID = 0x1B5580;
constexpr int32 kQZUICMD_DateTimeGroupWidgetID = 0x1B55E9;

// The resource of a field's control by its edit-control code; -1: none.
int32 GetCMDEditControlRsrcID(const CQZCustomMetaDataFieldTO& field);
