// The view resources the detail pane fills at run time: one note of the notes
// list, and one custom metadata row with its hidden field description and an
// edit widget per display type (hidden until the pane is edited).
#include "HostWidgets.h"
#include "IQZUICMDValidation.h"
#include "QZDetailPaneIDs.h"
#include "QZUIDetailPaneEventHandlers.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"

namespace {
using HostWidgets::Widget;

WidgetSpec At(WidgetSpec spec, int32 left, int32 top, int32 right, int32 bottom) {
  spec.frame = PMRect(left, top, right, bottom);
  return spec;
}

WidgetSpec Hidden(WidgetSpec spec) {
  spec.visible = kFalse;
  return spec;
}

// Grows and shrinks with its panel's width (kWide), or keeps its distance
// to the panel's right edge (kRight): the pane is as wide as its dock makes
// it, and a row's editor follows it rather than run past its edge.
constexpr int32 kWide = kBindLeft | kBindRight;
constexpr int32 kRight = kBindRight;

WidgetSpec Bound(WidgetSpec spec, int32 binding) {
  spec.binding = binding;
  return spec;
}

WidgetSpec WithBoss(WidgetSpec spec, ClassID boss) {
  spec.boss = boss;
  return spec;
}

void QZUIDetailPaneResourcesDeclare(int32 rsrcID, WidgetSpec root) {
  ViewResource resource;
  resource.plugInID = kQZUIPluginID;
  resource.rsrcID = rsrcID;
  resource.root = std::move(root);
  HostWidgets::RegisterViewResource(resource);
}

constexpr int32 kWidth = 300;
// A custom field's value starts where the standard fields' values do
// (their names' column is as wide): the pane's fields share one left edge.
// The required mark stands after the name, before that edge.
constexpr int32 kValueLeft = 110;

// Day, month and year, then hour, minute and second, then AM/PM, a line
// each: 148 points wide, so that the block keeps within the value column of
// a pane no wider than its dock leaves it, each drop-down wide enough for
// two digits beside its arrow. The parts offer
// their numbers and take a typed one (the required-field check reads their
// texts); each says which part it is while empty. AM/PM is chosen from its
// two keys.
WidgetSpec DateTimePanel() {
  WidgetSpec date = WithBoss(At(Widget(WidgetKind::kPanel, kQZUICMDDateTimeWidgetID), kValueLeft, 0, kValueLeft + 148, 60),
                             kQZUICMDDateBlockBoss);
  const struct {
    WidgetID id;
    int32 left, top, right;
    const char* hint;
  } parts[] = {{kQZUICMDDayWidgetID, 0, 0, 44, "0x1aa100kQZUIDatePartDayKey"},
               {kQZUICMDMonthWidgetID, 50, 0, 94, "0x1aa100kQZUIDatePartMonthKey"},
               {kQZUICMDYearWidgetID, 100, 0, 148, "0x1aa100kQZUIDatePartYearKey"},
               {kQZUICMDHourWidgetID, 0, 20, 44, "0x1aa100kQZUIDatePartHourKey"},
               {kQZUICMDMinuteWidgetID, 50, 20, 94, "0x1aa100kQZUIDatePartMinuteKey"},
               {kQZUICMDSecondWidgetID, 100, 20, 144, "0x1aa100kQZUIDatePartSecondKey"}};
  for (const auto& part : parts) {
    // The year offers no entries: it is typed.
    const WidgetKind kind = part.id == kQZUICMDYearWidgetID ? WidgetKind::kEditBox : WidgetKind::kComboBox;
    WidgetSpec box = At(Widget(kind, part.id), part.left, part.top, part.right, part.top + 18);
    box.placeholder = PMString(part.hint);
    date.children.push_back(box);
  }
  // The parts read as one value, as a date and a time are written: the date's
  // parted by "/", the time's by ":".
  const struct {
    const char* text;
    int32 left, top;
  } separators[] = {{"/", 44, 0}, {"/", 94, 0}, {":", 44, 20}, {":", 94, 20}};
  for (const auto& separator : separators)
    date.children.push_back(At(Widget(WidgetKind::kStaticText, kInvalidWidgetID, separator.text), separator.left + 1,
                               separator.top, separator.left + 6, separator.top + 18));
  WidgetSpec period = At(Widget(WidgetKind::kDropDown, kQZUICMDPeriodWidgetID), 0, 40, 48, 58);
  period.strings = {PMString(kQZUIPeriodAMKey), PMString(kQZUIPeriodPMKey)};
  date.children.push_back(period);
  return date;
}

// Author on the left, the date and the delete icon on the right, the text
// below them; the text grows with its lines.
WidgetSpec Note() {
  WidgetSpec note = At(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, kWidth, 40);
  note.children.push_back(At(Widget(WidgetKind::kStaticText, kQZUINoteAuthorWidgetID), 0, 0, kWidth - 100, 18));
  WidgetSpec right = At(Widget(WidgetKind::kPanel, kQZUINoteHeaderRightWidgetID), kWidth - 100, 0, kWidth, 18);
  right.horizontal = kTrue;
  right.children.push_back(At(Widget(WidgetKind::kStaticText, kQZUINoteDateWidgetID), 0, 0, 80, 18));
  // Deletes the note after a question; its text is its tip.
  right.children.push_back(Hidden(WithBoss(At(Widget(WidgetKind::kButton, kQZUINoteDeleteIconWidgetID, "x"), 82, 0, 98, 18),
                                           kQZUIJobNoteDeleteIconBoss)));
  note.children.push_back(right);
  note.children.push_back(At(Widget(WidgetKind::kMultiLineEdit, kQZUINoteTextWidgetID), 0, 20, kWidth, 40));
  note.children.back().enabled = kFalse;  // read here; notes are written in the note editor
  note.children.push_back(Hidden(At(Widget(WidgetKind::kStaticText, kQZUINoteIDWidgetID), 0, 0, 1, 1)));
  return note;
}

WidgetSpec CustomMetaDataRow() {
  WidgetSpec row = Bound(At(Widget(WidgetKind::kPanel, kInvalidWidgetID), 0, 0, kWidth, 18), kWide);
  row.children.push_back(At(Widget(WidgetKind::kStaticText, kQZUICMDLabelWidgetID), 0, 0, kValueLeft - 10, 18));
  row.children.push_back(
      Hidden(At(Widget(WidgetKind::kStaticText, kQZUICMDAsteriskWidgetID, "*"), kValueLeft - 10, 0, kValueLeft - 2, 18)));
  // A double click on the value edits it.
  row.children.push_back(Bound(WithBoss(At(Widget(WidgetKind::kStaticText, kQZUICMDValueWidgetID), kValueLeft, 0, kWidth, 18),
                                        kQZUIStdMetaDataStaticTextBoss),
                               kWide));
  row.children.push_back(Hidden(Bound(WithBoss(At(Widget(WidgetKind::kStaticText, kQZUICMDMultipleValuesWidgetID), kValueLeft, 0, kWidth, 18),
                                         kQZUIStdMetaDataStaticTextBoss), kWide)));
  for (WidgetID hiddenText : {kQZUICMDNameWidgetID, kQZUICMDTypeWidgetID, kQZUICMDMandatoryWidgetID,
                              kQZUICMDValueTypeWidgetID, qzdetail::kCMDEditStartWidgetID})
    row.children.push_back(Hidden(At(Widget(WidgetKind::kStaticText, hiddenText), 0, 0, 1, 1)));
  // Each value widget's boss carries the required-field check the pane asks
  // before a save.
  row.children.push_back(Hidden(Bound(WithBoss(At(Widget(WidgetKind::kDropDown, kQZUIMetaDataChoiceWidgetID), kValueLeft, 0, kWidth, 18),
                                         kQZUICMDDropDownListBoss), kWide)));
  row.children.push_back(Hidden(Bound(WithBoss(At(Widget(WidgetKind::kPanel, kQZUICMDCheckBoxesWidgetID), kValueLeft, 0, kWidth, 18),
                                         kQZUICMDCheckBoxBlockBoss), kWide)));
  row.children.push_back(Hidden(Bound(WithBoss(At(Widget(WidgetKind::kEditBox, kQZUICMDTextWidgetID), kValueLeft, 0, kWidth, 18),
                                         kQZUICMDTextEditBoxBoss), kWide)));
  row.children.push_back(Hidden(Bound(WithBoss(At(Widget(WidgetKind::kEditBox, kQZUICMDNumberWidgetID), kValueLeft, 0, kWidth, 18),
                                         kQZUICMDRealEditBoxBoss), kWide)));
  row.children.push_back(Hidden(Bound(WithBoss(
      At(Widget(WidgetKind::kRadioCluster, kQZUICMDRadioButtonsWidgetID), kValueLeft, 0, kWidth, 18), kQZUICMDRadioBlockBoss), kWide)));
  row.children.push_back(Hidden(DateTimePanel()));
  // The file: its path as text and the button that chooses it.
  WidgetSpec file =
      Bound(WithBoss(At(Widget(WidgetKind::kPanel, kQZUICMDFileWidgetID), kValueLeft, 0, kWidth, 18), kQZUICMDFileValueBoss), kWide);
  file.children.push_back(Bound(At(Widget(WidgetKind::kEditBox, kQZUICMDFilePathWidgetID), 0, 0, kWidth - kValueLeft - 60, 18), kWide));
  file.children.push_back(
      Bound(At(Widget(WidgetKind::kButton, kQZUICMDChooseFileWidgetID, "..."), kWidth - kValueLeft - 56, 0, kWidth - kValueLeft, 18), kRight));
  row.children.push_back(Hidden(file));
  // The list sits in a panel whose boss carries its check. The panel shows
  // in every row: as high as its row (a line, or the list's height once the
  // row is the list's), it never reaches below it.
  constexpr int32 kWideAndHigh = kWide | kBindTop | kBindBottom;
  WidgetSpec list = Bound(
      WithBoss(At(Widget(WidgetKind::kPanel, kInvalidWidgetID), kValueLeft, 0, kWidth, 18), kQZUICMDTreeBasedListBoxBoss),
      kWideAndHigh);
  list.children.push_back(
      Hidden(Bound(At(Widget(WidgetKind::kListBox, kQZUICMDListWidgetID), 0, 0, kWidth - kValueLeft, 18), kWideAndHigh)));
  row.children.push_back(list);
  return row;
}

const bool gQZUIDetailPaneResourcesDeclared = [] {
  QZUIDetailPaneResourcesDeclare(kQZUINoteRsrcID, Note());
  QZUIDetailPaneResourcesDeclare(kQZUICustomMetaDataRowRsrcID, CustomMetaDataRow());
  QZUIDetailPaneResourcesDeclare(kQZUICMDRadioButtonRsrcID, At(Widget(WidgetKind::kRadioButton, kInvalidWidgetID), 0, 0, kWidth - kValueLeft, 18));
  QZUIDetailPaneResourcesDeclare(kQZUICMDCheckBoxRsrcID, At(Widget(WidgetKind::kCheckBox, kInvalidWidgetID), 0, 0, kWidth - kValueLeft, 18));
  return true;
}();
}  // namespace
