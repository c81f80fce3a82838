// The custom-metadata edit controls' bosses and view resources: one per
// member (label, required mark, value widgets), and the generated parts of
// the blocks and the list (a check box, a radio button, a list row).
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IQZUI_CMD_EditControl.h"
#include "QZCMDValueRules.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using QZUIResources::Panel;
using QZUIResources::Row;

const bool gQZUICMDEditControlResourcesBosses = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  auto boss = [&](ClassID id, const char* name, ImplementationID impl) {
    return BossDefinition{id, name, {view, subject, panel, parent, {IID_IQZUI_CMD_EDITCONTROL, impl}}};
  };
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI custom metadata controls",
      {boss(kQZUI_CMD_TextEditBoxBoss, "kQZUI_CMD_TextEditBoxBoss", kQZUI_CMD_TextEditBoxEditControlImpl),
       boss(kQZUI_CMD_DropDownBoss, "kQZUI_CMD_DropDownBoss", kQZUI_CMD_DropDownEditControlImpl),
       boss(kQZUI_CMD_ListBoxBoss, "kQZUI_CMD_ListBoxBoss", kQZUI_CMD_ListBoxEditControlImpl),
       boss(kQZUI_CMD_RadioBlockBoss, "kQZUI_CMD_RadioBlockBoss", kQZUI_CMD_RadioBlockEditControlImpl),
       boss(kQZUI_CMD_CheckBoxBlockBoss, "kQZUI_CMD_CheckBoxBlockBoss", kQZUI_CMD_CheckBoxBlockEditControlImpl),
       boss(kQZUI_CMD_FileChooserBoss, "kQZUI_CMD_FileChooserBoss", kQZUI_CMD_FileChooserEditControlImpl),
       boss(kQZUI_CMD_DateTimePickerBoss, "kQZUI_CMD_DateTimePickerBoss", kQZUI_CMD_DateTimePickerEditControlImpl)});
  return true;
}();

void Declare(int32 rsrcID, WidgetSpec root) {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.root = std::move(root);
  HostWidgets::RegisterViewResource(resource);
}

// The field's name, the required mark (empty unless required), then the
// value widgets.
WidgetSpec Control(ClassID boss, std::vector<WidgetSpec> values) {
  WidgetSpec control = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  control.boss = boss;
  // Placed, not spread over the row: the mark stays right before the name
  // it marks, whatever the row's width.
  WidgetSpec mark = Widget(WidgetKind::kStaticText, kQZUICMD_RequiredMarkWidgetID);
  mark.frame = PMRect(0, 0, 10, 20);
  WidgetSpec label = Widget(WidgetKind::kStaticText, kQZUICMD_LabelWidgetID);
  label.frame = PMRect(12, 0, 380, 20);
  control.children = {Row({mark, label})};
  for (WidgetSpec& value : values) control.children.push_back(std::move(value));
  return control;
}

WidgetSpec Sized(WidgetSpec spec, PMReal width, PMReal height = 0) {
  spec.frame = PMRect(0, 0, width, height);
  return spec;
}

WidgetSpec At(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}

// The date and time field: one field beside its name, in the form's column
// of names, as a date and a time are written. The date's parts on its first line, parted by "/"; the
// time's (hour, minute, second, then AM/PM) on the second, parted by ":",
// each under the date's part of its place.
// Month, day, hour, minute and second offer their numbers and take a typed
// one; the year is typed. Each says which part it is while empty, wide
// enough for those words.
WidgetSpec DateTimeControl() {
  constexpr int32 kLine = 26, kSecondLine = 30;
  const struct {
    WidgetKind kind;
    WidgetID id;
    const char* hint;
    int32 left, right, top;
  } parts[] = {{WidgetKind::kComboBox, kQZUICMD_MonthWidgetID, "0x1aa100kQZUIDatePartMonthKey", 0, 76, 0},
               {WidgetKind::kComboBox, kQZUICMD_DayWidgetID, "0x1aa100kQZUIDatePartDayKey", 86, 146, 0},
               {WidgetKind::kEditBox, kQZUICMD_YearWidgetID, "0x1aa100kQZUIDatePartYearKey", 156, 212, 0},
               {WidgetKind::kComboBox, kQZUICMD_HourWidgetID, "0x1aa100kQZUIDatePartHourKey", 0, 76, kSecondLine},
               {WidgetKind::kComboBox, kQZUICMD_MinuteWidgetID, "0x1aa100kQZUIDatePartMinuteKey", 86, 146, kSecondLine},
               {WidgetKind::kComboBox, kQZUICMD_SecondWidgetID, "0x1aa100kQZUIDatePartSecondKey", 156, 212, kSecondLine}};
  WidgetSpec field = At(Widget(WidgetKind::kPanel, kQZUICMD_DateTimeGroupWidgetID), 0, 0, 280, kSecondLine + kLine);
  for (const auto& part : parts) {
    WidgetSpec box = At(Widget(part.kind, part.id), part.left, part.top, part.right, part.top + kLine);
    box.placeholder = PMString(part.hint);
    field.children.push_back(box);
  }
  const struct {
    const char* text;
    int32 left, top;
  } separators[] = {{"/", 76, 0}, {"/", 146, 0}, {":", 76, kSecondLine}, {":", 146, kSecondLine}};
  for (const auto& separator : separators)
    field.children.push_back(At(Widget(WidgetKind::kStaticText, kInvalidWidgetID, separator.text), separator.left + 2,
                                separator.top, separator.left + 9, separator.top + kLine));
  WidgetSpec period = At(Widget(WidgetKind::kDropDown, kQZUICMD_PeriodWidgetID), 220, kSecondLine, 280, kSecondLine + kLine);
  period.strings = {PMString(QZCMDValueRules::kPeriodAMKey), PMString(QZCMDValueRules::kPeriodPMKey)};
  field.children.push_back(period);
  // A required field's mark right after the date, on its first line: the
  // name stands in the form's column of names, its field on the fields'
  // edge.
  field.children.push_back(At(Widget(WidgetKind::kStaticText, kQZUICMD_RequiredMarkWidgetID), 218, 0, 228, kLine));

  WidgetSpec control = Widget(WidgetKind::kPanel, kInvalidWidgetID);
  control.boss = kQZUI_CMD_DateTimePickerBoss;
  control.children = {Row({Widget(WidgetKind::kStaticText, kQZUICMD_LabelWidgetID), field})};
  return control;
}

const bool gResources = [] {
  WidgetSpec numberBox = Sized(Widget(WidgetKind::kEditBox, kQZUICMD_RealTextEditBoxWidgetID), 120);
  numberBox.visible = kFalse;
  WidgetSpec textBox = Sized(Widget(WidgetKind::kEditBox, kQZUICMD_TextEditBoxWidgetID), 240);
  textBox.visible = kFalse;
  Declare(kQZUI_CMD_TextEditBoxRsrcID, Control(kQZUI_CMD_TextEditBoxBoss, {textBox, numberBox}));
  Declare(kQZUI_CMD_DropDownRsrcID,
          Control(kQZUI_CMD_DropDownBoss, {Sized(Widget(WidgetKind::kDropDown, kQZUICMD_DropDownWidgetID), 240)}));
  Declare(kQZUI_CMD_ListBoxRsrcID,
          Control(kQZUI_CMD_ListBoxBoss, {Sized(Widget(WidgetKind::kListBox, kQZUICMD_ListBoxWidgetID), 240, 90)}));
  Declare(kQZUI_CMD_RadioBlockRsrcID,
          Control(kQZUI_CMD_RadioBlockBoss, {Widget(WidgetKind::kRadioCluster, kQZUICMD_RadioBlockWidgetID)}));
  Declare(kQZUI_CMD_CheckBoxBlockRsrcID,
          Control(kQZUI_CMD_CheckBoxBlockBoss, {Panel(kQZUICMD_CheckBoxBlockWidgetID, {})}));
  Declare(kQZUI_CMD_FileChooserRsrcID,
          Control(kQZUI_CMD_FileChooserBoss,
                  {Row({Widget(WidgetKind::kButton, kQZUICMD_FileChooseButtonWidgetID, "0x1aa100kQZUIChooseFileKey"),
                        Sized(Widget(WidgetKind::kStaticText, kQZUICMD_FilePathWidgetID), 200)})}));
  Declare(kQZUI_CMD_DateTimePickerRsrcID, DateTimeControl());
  Declare(kQZUI_CMD_CheckBoxRsrcID, Widget(WidgetKind::kCheckBox, kInvalidWidgetID));
  Declare(kQZUI_CMD_RadioButtonRsrcID, Widget(WidgetKind::kRadioButton, kInvalidWidgetID));
  // The row is the media types' too: they keep the box's first state in a
  // hidden text.
  WidgetSpec initialState = Widget(WidgetKind::kStaticText, kQZUIRowInitialStateWidgetID);
  initialState.visible = kFalse;
  initialState.frame = PMRect(0, 0, 1, 1);
  // The box and its text placed side by side, as a check box with its
  // label: a row spread over the list's width parted them.
  WidgetSpec rowBox = Widget(WidgetKind::kCheckBox, kQZUICMD_ListRowCheckBoxWidgetID);
  rowBox.frame = PMRect(2, 0, 22, 20);
  WidgetSpec rowText = Widget(WidgetKind::kStaticText, kQZUICMD_ListRowTextWidgetID);
  rowText.frame = PMRect(24, 0, 236, 20);
  WidgetSpec row = Row({rowBox, rowText, initialState});
  Declare(kQZUI_CMD_ListRowRsrcID, row);
  return true;
}();
}  // namespace
