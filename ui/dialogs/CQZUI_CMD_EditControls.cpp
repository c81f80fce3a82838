// The custom-metadata edit controls of the job-details dialog: check-box
// block, radio block, list box, drop-down, text edit box, file chooser and
// date and time picker. Each fills its widgets from the job being edited or
// from the field's default, reads its value text back from the widgets and
// writes it into the job; the value rules are QZCMDValueRules'.
#include <string>

#include "CJobsPanelUtils.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "FileUtils.h"
#include "HostWidgets.h"
#include "IDFile.h"
#include "IDropDownListController.h"
#include "IQZUIJobDetailsDlgData.h"
#include "IQZUI_CMD_EditControl.h"
#include "IStringListControlData.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "IWidgetParent.h"
#include "QZCMDValueRules.h"
#include "QZUIID.h"
#include "QZUIUtils.h"

// Picks the dialog resource for a custom-metadata field by its UI type, -1 for an unknown one, and
// implements the controls those resources show. Populate must come first: it stores the field,
// which decides widgets, source text and validity, and then calls the control's own Fill. Fill
// takes its text from the job or the field's default, depending on the mode held in the dialog's
// data. GetFieldValue reads the widgets anew on each call, and both IsValid and SetCMDValue build
// on such a read, so the widgets hold the current value, not a member.
int32 GetCMDEditControlRsrcID(const CQZCustomMetaDataFieldTO& field) {
  switch (field.GetUIType()) {
    case 0:
      return field.IsMultiple() ? kQZUI_CMD_ListBoxRsrcID : kQZUI_CMD_DropDownRsrcID;
    case 1:
      return kQZUI_CMD_CheckBoxBlockRsrcID;
    case 2:
      return kQZUI_CMD_TextEditBoxRsrcID;
    case 3:
      return kQZUI_CMD_RadioBlockRsrcID;
    case 4:
      return kQZUI_CMD_DateTimePickerRsrcID;
    case 5:
      return kQZUI_CMD_FileChooserRsrcID;
    case 99:
      return kQZUI_CMD_ListBoxRsrcID;
    default:
      return -1;
  }
}

namespace {
using Data = IQZUIJobDetailsDlgData;
using QZCMDValueRules::DateFields;

// Field names and values are data: marked as not translatable, they are not looked up as string
// keys.
PMString Plain(PMString text) {
  text.SetTranslatable(kFalse);
  return text;
}

// A view without text data reads as empty text, so callers need no check of their own.
PMString TextOf(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  return text ? text->GetString() : PMString();
}

// With notify false, observers do not hear the change. The label and most initial values are
// written that way; a picked file path and the parts of a date do notify.
void SetTextOf(IControlView* view, const PMString& value, bool16 notify) {
  if (InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA); text) text->SetString(value, kTrue, notify);
}

// A mixed state counts as not selected, like a view without tri-state data.
bool CQZUI_CMD_EditControlsIsSelected(IControlView* box) {
  InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
  return state && state->GetState() == ITriStateControlData::kSelected;
}

void CQZUI_CMD_EditControlsSetSelected(IControlView* box, bool selected) {
  QZUIUtils::SetTristateControlData(box, selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected);
}

// Attaches once: a subject asked first, so a second attach changes nothing.
void AttachOnce(IControlView* view, IObserver* observer, PMIID protocol) {
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  if (subject && observer && !subject->IsAttached(observer, protocol)) subject->AttachObserver(observer, protocol);
}

std::string Number(int32 value) { return std::to_string(value); }

// Holds the steps shared by the controls; a derived class supplies Fill and ValueWidgetID and
// overrides the reading, writing and attaching where its widgets differ.
class CQZUICMDEditControlBase : public CPMUnknown<IQZUI_CMD_EditControl> {
 public:
  using CPMUnknown::CPMUnknown;

  // The field is stored before anything else because the calls below read it: the text edit box
  // even picks its widget by the field's data type. The job may be nil, in which case JobValue
  // finds no value.
  void Populate(CQZCustomMetaDataFieldTO field, CQZJobTO* job, IObserver* observer) override {
    fField = field;
    if (!fField.IsNullable()) {
      // The asterisk is a string key and stays translatable, unlike the field name below, which
      // goes through Plain.
      SetTextOf(Find(kQZUICMD_RequiredMarkWidgetID), PMString("0x1aa100kQZUICustomMetaDataAsteriskString"), kFalse);
      AttachRequiredValueWidget(observer);
    }
    SetTextOf(Find(kQZUICMD_LabelWidgetID), Plain(fField.GetName()), kFalse);
    Fill(job, observer);
  }
  // Does nothing unless a control overrides it, as the file chooser and the date and time picker
  // do.
  void SetFieldValue(PMString) override {}
  // Judges what the widgets show at this moment. For the date and time picker that read can also
  // rewrite the day box.
  bool16 IsValid() override { return QZCMDValueRules::IsValid(fField.IsNullable(), GetFieldValue()); }
  int16 SetCMDValue(CQZJobTO& job) override { return job.UpdateCustomMetaData(fField.GetID(), GetFieldValue()); }
  void EnableOrDisable(bool16 enable) override {
    if (IControlView* view = Find(ValueWidgetID())) view->Enable(enable, kTrue);
  }

 protected:
  virtual void Fill(CQZJobTO* job, IObserver* observer) = 0;
  // The widget that carries the value or contains its parts: the text box itself, but the whole
  // block for check boxes and radio buttons, and the choose button for the file chooser.
  virtual WidgetID ValueWidgetID() const = 0;
  // Drop-down, text edit box and file chooser attach a required field's
  // value widget while they populate.
  virtual void AttachRequiredValueWidget(IObserver*) {}

  // The cast is there only because the interface query wants a non-const object; nothing is
  // changed. The view returned is borrowed and must not be released by the caller.
  IControlView* Find(WidgetID id) const {
    InterfacePtr<IPanelControlData> panel(const_cast<CQZUICMDEditControlBase*>(this), IID_IPANELCONTROLDATA);
    return panel ? panel->FindWidget(id) : nullptr;
  }
  // The data belong to a parent of this control, so the answer is nil while no such parent is
  // found. Each Fill checks for that before it calls FromJob or SourceText, which use the pointer
  // unchecked.
  InterfacePtr<Data> DataOf() const {
    return InterfacePtr<Data>(HostWidgets::QueryParentFor<Data>(this, IID_IQZUIJOBDETAILSDLGDATA));
  }
  // The job's value for edits, check-ins and failed creations; the
  // field's default for new jobs.
  static bool FromJob(const Data* data) {
    return data->IsEditJobFunctionType() || data->IsCreateJobFailFunctionType() || data->IsCheckInFunctionType();
  }
  // Finds the job's value for this field by field ID; the first match counts. It is copied into
  // the caller's holder and the result points there, so it is valid only as long as holder is. Nil
  // means no job or no value for the field.
  const CQZCustomMetaDataValueTO* JobValue(const CQZJobTO* job, CQZCustomMetaDataValueTO& holder) const {
    if (!job) return nullptr;
    for (const CQZCustomMetaDataValueTO& value : job->GetCustomMetaDataValue().GetCustomMetaData())
      if (value.GetCustomMetaDataFieldRef().GetID() == fField.GetID()) {
        holder = value;
        return &holder;
      }
    return nullptr;
  }
  // When the job is the source and has no value for the field, the text is empty; the default is
  // not put in its place.
  PMString SourceText(const Data* data, const CQZJobTO* job) const {
    if (!FromJob(data)) return Plain(fField.GetDefaultValue());
    CQZCustomMetaDataValueTO holder;
    const CQZCustomMetaDataValueTO* value = JobValue(job, holder);
    return Plain(value ? value->GetValueAsString() : PMString());
  }

  CQZCustomMetaDataFieldTO fField;
};

// --- check-box and radio blocks --------------------------------------------

// A block of generated boxes: read by walking the block's own children, so
// a box whose generated ID equals one of the dialog's fixed widgets is
// never taken for it, nor it for a box.
class CQZUIBlockEditControl : public CQZUICMDEditControlBase {
 public:
  using CQZUICMDEditControlBase::CQZUICMDEditControlBase;
  // Has effect only on boxes that exist already, which is why Fill calls it after its loop.
  // Optional fields are left unattached.
  void AttachToObserver(IObserver* observer) override {
    if (fField.IsNullable()) return;
    for (IControlView* box : Boxes()) AttachOnce(box, observer, IID_ITRISTATECONTROLDATA);
  }

 protected:
  virtual int32 BoxRsrcID() const = 0;
  virtual WidgetID FirstBoxID() const = 0;
  WidgetID ValueWidgetID() const override = 0;

  // Without a block the list is empty, so the field reads as having nothing selected. The views
  // are borrowed from the block.
  std::vector<IControlView*> Boxes() const {
    std::vector<IControlView*> boxes;
    InterfacePtr<IPanelControlData> block(Find(ValueWidgetID()), IID_IPANELCONTROLDATA);
    for (int32 i = 0; block && i < block->Length(); ++i) boxes.push_back(block->GetWidget(i));
    return boxes;
  }
  void Fill(CQZJobTO* job, IObserver* observer) override {
    InterfacePtr<IPanelControlData> block(Find(ValueWidgetID()), IID_IPANELCONTROLDATA);
    InterfacePtr<Data> data = DataOf();
    if (!block || !data) return;
    const PMString source = SourceText(data.get(), job);
    const K2Vector<PMString> values = fField.GetValueList();
    for (int32 i = 0; i < static_cast<int32>(values.size()); ++i) {
      InterfacePtr<IControlView> box(HostWidgets::CreateViewFromResource(kQZUIPluginID, BoxRsrcID()));
      // A box that cannot be made is skipped but its number is not reused: of three values with
      // the second failing, the boxes get the first ID and the first ID + 2.
      if (!box) continue;
      box->SetWidgetID(FirstBoxID() + i);
      block->AddWidget(box.get(), -1, kTrue);
      // The label is also the stored value: GetFieldValue reads it back, so it must be the listed
      // value unaltered.
      SetTextOf(box.get(), Plain(values[i]), kFalse);
      // The source may hold several values joined in one text, so each listed value is tested
      // against the whole by the rule and not by plain equality.
      CQZUI_CMD_EditControlsSetSelected(box.get(), QZCMDValueRules::IsListedValueSelected(values[i], source) != 0);
    }
    AttachToObserver(observer);
  }
};

class CQZUI_CMD_CheckBoxBlockEditControl : public CQZUIBlockEditControl {
 public:
  using CQZUIBlockEditControl::CQZUIBlockEditControl;
  // Ticked labels are joined in block order. With Red, Green and Blue listed and the first and
  // last ticked, the value is "Red,Blue"; the list box puts a blank after the comma.
  PMString GetFieldValue() override {
    K2Vector<PMString> chosen;
    for (IControlView* box : Boxes())
      if (CQZUI_CMD_EditControlsIsSelected(box)) chosen.push_back(TextOf(box));
    return QZCMDValueRules::Join(chosen, ",");
  }

 protected:
  int32 BoxRsrcID() const override { return kQZUI_CMD_CheckBoxRsrcID; }
  WidgetID FirstBoxID() const override { return kQZUICMD_CheckBoxFirstWidgetID; }
  WidgetID ValueWidgetID() const override { return kQZUICMD_CheckBoxBlockWidgetID; }
};
CREATE_PMINTERFACE(CQZUI_CMD_CheckBoxBlockEditControl, kQZUI_CMD_CheckBoxBlockEditControlImpl)

class CQZUI_CMD_RadioBlockEditControl : public CQZUIBlockEditControl {
 public:
  using CQZUIBlockEditControl::CQZUIBlockEditControl;
  // Returns the first selected button's label and looks no further; with none selected the value
  // is empty.
  PMString GetFieldValue() override {
    for (IControlView* button : Boxes())
      if (CQZUI_CMD_EditControlsIsSelected(button)) return Plain(TextOf(button));
    return PMString();
  }

 protected:
  int32 BoxRsrcID() const override { return kQZUI_CMD_RadioButtonRsrcID; }
  WidgetID FirstBoxID() const override { return kQZUICMD_RadioButtonFirstWidgetID; }
  WidgetID ValueWidgetID() const override { return kQZUICMD_RadioBlockWidgetID; }
};
CREATE_PMINTERFACE(CQZUI_CMD_RadioBlockEditControl, kQZUI_CMD_RadioBlockEditControlImpl)

// --- list box ---------------------------------------------------------------

class CQZUI_CMD_ListBoxEditControl : public CQZUICMDEditControlBase {
 public:
  using CQZUICMDEditControlBase::CQZUICMDEditControlBase;
  // Joins the texts of the ticked rows in row order, as in "Red, Blue".
  PMString GetFieldValue() override {
    K2Vector<PMString> chosen;
    InterfacePtr<IViewListBoxControlData> rows(Find(kQZUICMD_ListBoxWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    for (int32 i = 0; rows && i < rows->Length(); ++i) {
      InterfacePtr<IPanelControlData> row(rows->Get(i), IID_IPANELCONTROLDATA);
      // The rows share the same widget IDs, so the search is made in the row's own panel; asked of
      // the whole control, it could not tell one row from another.
      if (row && CQZUI_CMD_EditControlsIsSelected(row->FindWidget(kQZUICMD_ListRowCheckBoxWidgetID)))
        chosen.push_back(TextOf(row->FindWidget(kQZUICMD_ListRowTextWidgetID)));
    }
    return QZCMDValueRules::Join(chosen, ", ");
  }
  void AttachToObserver(IObserver* observer) override {
    if (fField.IsNullable()) return;
    InterfacePtr<IViewListBoxControlData> rows(Find(kQZUICMD_ListBoxWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    for (int32 i = 0; rows && i < rows->Length(); ++i) {
      InterfacePtr<IPanelControlData> row(rows->Get(i), IID_IPANELCONTROLDATA);
      if (row) AttachOnce(row->FindWidget(kQZUICMD_ListRowCheckBoxWidgetID), observer, IID_ITRISTATECONTROLDATA);
    }
  }

 protected:
  WidgetID ValueWidgetID() const override { return kQZUICMD_ListBoxWidgetID; }
  void Fill(CQZJobTO* job, IObserver* observer) override {
    InterfacePtr<IViewListBoxControlData> rows(Find(kQZUICMD_ListBoxWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    if (!rows) return;
    // Emptied before the data are asked for: a second Populate does not double the rows, and
    // without data the list stays empty instead of showing old ones.
    rows->Clear(kFalse, kFalse);
    InterfacePtr<Data> data = DataOf();
    if (data) {
      const PMString source = SourceText(data.get(), job);
      for (const PMString& value : fField.GetValueList()) {
        InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUI_CMD_ListRowRsrcID));
        InterfacePtr<IPanelControlData> cells(row.get(), IID_IPANELCONTROLDATA);
        if (!cells) continue;
        SetTextOf(cells->FindWidget(kQZUICMD_ListRowTextWidgetID), Plain(value), kFalse);
        CQZUI_CMD_EditControlsSetSelected(cells->FindWidget(kQZUICMD_ListRowCheckBoxWidgetID),
                    QZCMDValueRules::IsListedValueSelected(value, source) != 0);
        rows->Add(row.get(), IViewListBoxControlData::kEnd, kTrue, kTrue);
      }
    }
    // Must follow the loop, as the check boxes to attach come with the rows.
    AttachToObserver(observer);
  }
};
CREATE_PMINTERFACE(CQZUI_CMD_ListBoxEditControl, kQZUI_CMD_ListBoxEditControlImpl)

// --- drop-down --------------------------------------------------------------

class CQZUI_CMD_DropDownEditControl : public CQZUICMDEditControlBase {
 public:
  using CQZUICMDEditControlBase::CQZUICMDEditControlBase;
  PMString GetFieldValue() override { return Plain(QZUIUtils::GetDDSelectedName(Find(kQZUICMD_DropDownWidgetID))); }
  // Populate has already attached a required field's drop-down; AttachOnce makes this second call
  // harmless.
  void AttachToObserver(IObserver* observer) override {
    if (!fField.IsNullable()) AttachRequiredValueWidget(observer);
  }

 protected:
  WidgetID ValueWidgetID() const override { return kQZUICMD_DropDownWidgetID; }
  void AttachRequiredValueWidget(IObserver* observer) override {
    AttachOnce(Find(kQZUICMD_DropDownWidgetID), observer, IID_IDROPDOWNLISTCONTROLLER);
  }
  void Fill(CQZJobTO* job, IObserver*) override {
    IControlView* dropDown = Find(kQZUICMD_DropDownWidgetID);
    InterfacePtr<IStringListControlData> list(dropDown, IID_ISTRINGLISTCONTROLDATA);
    if (!list) return;
    // The entries have to be in place before GetIndex can find the source text among them. Without
    // the dialog's data the drop-down keeps its entries but no value is chosen here.
    CJobsPanelUtils::PopulateCMDDropDown(dropDown, fField.GetValueList());
    InterfacePtr<Data> data = DataOf();
    if (!data) return;
    const PMString source = SourceText(data.get(), job);
    // Empty text is not looked up: -1 asks for no selection.
    const int32 index = source.IsEmpty() ? -1 : list->GetIndex(source);
    QZUIUtils::SelectIndex(dropDown, index, kTrue);
  }
};
CREATE_PMINTERFACE(CQZUI_CMD_DropDownEditControl, kQZUI_CMD_DropDownEditControlImpl)

// --- text edit box ------------------------------------------------------------

class CQZUI_CMD_TextEditBoxEditControl : public CQZUICMDEditControlBase {
 public:
  using CQZUICMDEditControlBase::CQZUICMDEditControlBase;
  // Trimmed on reading only; the box keeps what was typed. Blanks alone count as empty text.
  PMString GetFieldValue() override {
    PMString text = TextOf(Find(ValueWidgetID()));
    text.StripWhiteSpace();
    return Plain(text);
  }
  void AttachToObserver(IObserver* observer) override {
    if (!fField.IsNullable()) AttachRequiredValueWidget(observer);
  }

 protected:
  // Numbers get the number box.
  WidgetID ValueWidgetID() const override {
    // Filling, reading and attaching go through this choice, so they reach the same box. It
    // depends on fField and is not meaningful before Populate.
    const auto type = fField.GetDataType();
    return type == CQZCustomMetaDataValueTO::kCMDDouble || type == CQZCustomMetaDataValueTO::kCMDLong
               ? kQZUICMD_RealTextEditBoxWidgetID
               : kQZUICMD_TextEditBoxWidgetID;
  }
  void AttachRequiredValueWidget(IObserver* observer) override {
    AttachOnce(Find(ValueWidgetID()), observer, IID_ITEXTCONTROLDATA);
  }
  void Fill(CQZJobTO* job, IObserver*) override {
    InterfacePtr<Data> data = DataOf();
    IControlView* box = Find(ValueWidgetID());
    if (!data || !box) return;
    // Only the box in use is shown here; the other is left as the resource has it.
    box->Show(kTrue);
    SetTextOf(box, NumberOrSourceText(data.get(), job), kFalse);
  }

 private:
  // A whole number the server stored reads as a date-time text (that is how
  // job records show "long" values); the box shows the number itself, or
  // OK would write the date text back and the number would be lost.
  PMString NumberOrSourceText(const Data* data, const CQZJobTO* job) const {
    CQZCustomMetaDataValueTO holder;
    // For a new job no value is looked up, and SourceText supplies the field's default.
    const CQZCustomMetaDataValueTO* value = FromJob(data) ? JobValue(job, holder) : nullptr;
    // The type of the stored value decides here, not the data type of the field that chose the
    // box.
    if (!value || value->GetValueType() != CQZCustomMetaDataValueTO::kCMDLong) return SourceText(data, job);
    // A stored 1500 is shown as "1500". The cast settles which std::to_string overload is taken,
    // whatever integer type GetValueLong returns.
    return Plain(PMString(std::to_string(static_cast<long long>(value->GetValueLong())).c_str()));
  }
};
CREATE_PMINTERFACE(CQZUI_CMD_TextEditBoxEditControl, kQZUI_CMD_TextEditBoxEditControlImpl)

// --- file chooser ---------------------------------------------------------------

class CQZUI_CMD_FileChooserEditControl : public CQZUICMDEditControlBase {
 public:
  using CQZUICMDEditControlBase::CQZUICMDEditControlBase;
  // The path the user picked in this dialog: only such a file is uploaded.
  void SetFieldValue(PMString value) override {
    // Notifies, unlike Fill, and remembers the path as picked, which Fill does not do.
    value.SetTranslatable(kFalse);
    SetTextOf(Find(kQZUICMD_FilePathWidgetID), value, kTrue);
    fPicked = value;
  }
  PMString GetFieldValue() override {
    PMString text = TextOf(Find(kQZUICMD_FilePathWidgetID));
    text.StripWhiteSpace();
    return Plain(text);
  }
  // Writes the path into the job first, then registers the file with the dialog's data if it was
  // picked here and exists. The result is that of the job update alone; whether a file was
  // registered does not show in it.
  int16 SetCMDValue(CQZJobTO& job) override {
    const PMString path = GetFieldValue();
    const int16 result = job.UpdateCustomMetaData(fField.GetID(), path);
    // A path the server stored may name some file on this disk by chance:
    // attaching it would upload a stranger's file. Only a picked one goes.
    PMString picked = fPicked;
    // GetFieldValue trims the path, so the picked one must be trimmed too: a picked "a.pdf" with a
    // trailing blank would otherwise never equal the "a.pdf" read back.
    picked.StripWhiteSpace();
    if (path.IsEmpty() || picked != path) return result;
    if (!FileUtils::DoesFileExist(IDFile(path.GetUTF8String()))) return result;
    CQZCustomMetaDataValueTO holder;
    // Works only after the update above, since the value handed on is looked up in the job.
    const CQZCustomMetaDataValueTO* value = JobValue(&job, holder);
    if (InterfacePtr<Data> data = DataOf(); data && value) data->AddCMDFileType(*value);
    return result;
  }
  // No test for a required field: the choose button matters for an optional one too. Populate
  // attaches the button just for required fields, so an optional one depends on this call.
  void AttachToObserver(IObserver* observer) override { AttachRequiredValueWidget(observer); }

 protected:
  WidgetID ValueWidgetID() const override { return kQZUICMD_FileChooseButtonWidgetID; }
  void AttachRequiredValueWidget(IObserver* observer) override {
    AttachOnce(Find(kQZUICMD_FileChooseButtonWidgetID), observer, IID_IBOOLEANCONTROLDATA);
  }
  void Fill(CQZJobTO* job, IObserver*) override {
    InterfacePtr<Data> data = DataOf();
    if (!data) return;
    // A default path means nothing on this computer: a new job starts empty.
    SetTextOf(Find(kQZUICMD_FilePathWidgetID), FromJob(data.get()) ? SourceText(data.get(), job) : PMString(),
              kFalse);
  }

 private:
  // Empty until SetFieldValue is called, so a path that Fill took from the job does not count as
  // picked.
  PMString fPicked;
};
CREATE_PMINTERFACE(CQZUI_CMD_FileChooserEditControl, kQZUI_CMD_FileChooserEditControlImpl)

// --- date and time picker -----------------------------------------------------------

class CQZUI_CMD_DateTimePickerEditControl : public CQZUICMDEditControlBase {
 public:
  using CQZUICMDEditControlBase::CQZUICMDEditControlBase;
  // The text is ignored: the fields are read again (and an impossible day
  // corrected).
  void SetFieldValue(PMString) override { BuildValue(kFalse); }
  // Builds with fillEmpty off, whereas SetCMDValue turns it on: the text that IsValid judges can
  // differ from the one the job receives.
  PMString GetFieldValue() override { return BuildValue(kFalse); }
  int16 SetCMDValue(CQZJobTO& job) override { return job.UpdateCustomMetaData(fField.GetID(), BuildValue(kTrue)); }
  // Attaches optional fields as well, because the parts together form one value. The period is a
  // drop-down and is watched through its list controller, the others through their text.
  void AttachToObserver(IObserver* observer) override {
    for (WidgetID id : {kQZUICMD_MonthWidgetID, kQZUICMD_DayWidgetID, kQZUICMD_YearWidgetID, kQZUICMD_HourWidgetID,
                        kQZUICMD_MinuteWidgetID, kQZUICMD_SecondWidgetID})
      AttachOnce(Find(id), observer, IID_ITEXTCONTROLDATA);
    AttachOnce(Find(kQZUICMD_PeriodWidgetID), observer, IID_IDROPDOWNLISTCONTROLLER);
  }

 protected:
  WidgetID ValueWidgetID() const override { return kQZUICMD_DateTimeGroupWidgetID; }
  void Fill(CQZJobTO* job, IObserver* observer) override {
    // The year gets no entries here, and the period's are expected to be in its list already, as
    // they are searched below.
    QZUIUtils::FillDatePartEntries(Find(kQZUICMD_DayWidgetID), Find(kQZUICMD_MonthWidgetID),
                                   Find(kQZUICMD_HourWidgetID), Find(kQZUICMD_MinuteWidgetID),
                                   Find(kQZUICMD_SecondWidgetID));
    // Attached before the values are written, and SetNumber notifies: the observer hears of each
    // part while later ones are still unset. It must cope with a half-filled date.
    AttachToObserver(observer);
    InterfacePtr<Data> data = DataOf();
    if (!data) return;
    int64 milliseconds = 0;
    if (FromJob(data.get())) {
      CQZCustomMetaDataValueTO holder;
      if (const CQZCustomMetaDataValueTO* value = JobValue(job, holder)) milliseconds = value->GetValueLong();
    } else {
      PMString text = fField.GetDefaultValue();
      text.StripWhiteSpace();
      if (!text.IsEmpty()) milliseconds = ConvertDefault(text);
    }
    // 0 stands for no value, be it a missing one, an unreadable default or a stored 0; the parts
    // are then left unset.
    if (milliseconds == 0) return;
    const DateFields shown = QZCMDValueRules::FieldsOf(milliseconds);
    SetNumber(kQZUICMD_MonthWidgetID, shown.month);
    SetNumber(kQZUICMD_DayWidgetID, shown.day);
    SetNumber(kQZUICMD_YearWidgetID, shown.year);
    SetNumber(kQZUICMD_HourWidgetID, shown.hour);
    SetNumber(kQZUICMD_MinuteWidgetID, shown.minute);
    SetNumber(kQZUICMD_SecondWidgetID, shown.second);
    IControlView* period = Find(kQZUICMD_PeriodWidgetID);
    InterfacePtr<IStringListControlData> periods(period, IID_ISTRINGLISTCONTROLDATA);
    // The period is selected by its text, so the text from FieldsOf must match an entry of the
    // list.
    if (periods) QZUIUtils::SelectIndex(period, periods->GetIndex(shown.period), kTrue);
  }

 private:
  static int64 ConvertDefault(const PMString& text) {
    const std::string digits = text.GetUTF8String();
    try {
      // Base 0 lets the prefix decide: "10" gives 10 and "0x10" gives 16. Reading stops at the
      // first character that does not fit, so "12abc" gives 12. Text without a leading number, or
      // a number out of range, throws and becomes 0, which Fill shows as no value.
      return static_cast<int64>(std::stoll(digits, nullptr, 0));
    } catch (const std::exception&) {
      return 0;
    }
  }
  void SetNumber(WidgetID id, int32 value) { SetTextOf(Find(id), Plain(PMString(Number(value).c_str())), kTrue); }
  // Reads the seven widgets into fields and has the rule make the value text. Reading can have a
  // side effect: an impossible day is corrected in fields and written back to its box, so
  // GetFieldValue, and with it IsValid, may change what the user sees.
  PMString BuildValue(bool16 fillEmpty) {
    DateFields fields;
    fields.day = QZCMDValueRules::ReadNumber(TextOf(Find(kQZUICMD_DayWidgetID)));
    fields.month = QZCMDValueRules::ReadNumber(TextOf(Find(kQZUICMD_MonthWidgetID)));
    fields.year = QZCMDValueRules::ReadNumber(TextOf(Find(kQZUICMD_YearWidgetID)));
    fields.hour = QZCMDValueRules::ReadNumber(TextOf(Find(kQZUICMD_HourWidgetID)));
    fields.minute = QZCMDValueRules::ReadNumber(TextOf(Find(kQZUICMD_MinuteWidgetID)));
    fields.second = QZCMDValueRules::ReadNumber(TextOf(Find(kQZUICMD_SecondWidgetID)));
    fields.period = QZUIUtils::GetDDSelectedName(Find(kQZUICMD_PeriodWidgetID));
    bool16 corrected = kFalse;
    const PMString value = QZCMDValueRules::BuildValueText(fields, fillEmpty, &corrected);
    // Written only after a correction, so an ordinary read leaves the box alone. SetNumber
    // notifies, and an attached observer hears this as one more change of the day.
    if (corrected) SetNumber(kQZUICMD_DayWidgetID, fields.day);
    return value;
  }
};
CREATE_PMINTERFACE(CQZUI_CMD_DateTimePickerEditControl, kQZUI_CMD_DateTimePickerEditControlImpl)

}  // namespace
