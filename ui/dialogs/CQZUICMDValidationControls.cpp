// The required-field checks of the custom-metadata rows of a jobs panel's
// detail pane: one member per kind of value widget, each reading its row
// afresh. A row is required when its hidden text says "kTrue".
#include <string>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IQZUICMDValidation.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IViewListBoxControlData.h"
#include "QZCMDValueRules.h"
#include "QZUIUtils.h"

namespace {

// Decides for one metadata row whether a required value is missing. IsValid in the base class
// takes the parent of the member's own widget as the row, reads the row's hidden required text
// and, if that asks for a value, calls the subclass's Value; an empty result fails the check. Some
// subclasses read a widget found by ID in the row, the others search their own block of widgets.
// At load time the gBosses initialiser puts each implementation on a widget boss under one shared
// interface ID, so a caller can query any of these widgets the same way.
PMString Stripped(IControlView* view) {
  InterfacePtr<ITextControlData> text(view, IID_ITEXTCONTROLDATA);
  // A null view or one without text data reads as the empty string, so a missing widget and an
  // empty one look alike to the callers.
  PMString value = text ? text->GetString() : PMString();
  value.StripWhiteSpace();
  return value;
}

// Only the selected state counts: a mixed state, or a widget that has no tri-state data at all,
// such as a label between the boxes, is read as not selected.
bool IsSelected(IControlView* box) {
  InterfacePtr<ITriStateControlData> state(box, IID_ITRISTATECONTROLDATA);
  return state && state->GetState() == ITriStateControlData::kSelected;
}

// The result may be null. Callers hand it straight to Stripped or IsSelected, which turn null into
// an empty text or false.
IControlView* FindIn(IControlView* panelView, WidgetID id) {
  InterfacePtr<IPanelControlData> panel(panelView, IID_IPANELCONTROLDATA);
  return panel ? panel->FindWidget(id) : nullptr;
}

class CQZUICMDValidationBase : public CPMUnknown<IQZUICMDValidation> {
 public:
  using CPMUnknown::CPMUnknown;
  // kFalse comes back in one case only: the row exists, is required and its value is empty. A
  // widget without a parent passes.
  bool16 IsValid() override {
    IControlView* row = Row();
    if (!row) return kTrue;
    // Anything but "kTrue" (a row without the text too) is not required.
    if (Stripped(FindIn(row, kQZUICMDRowRequiredWidgetID)) != PMString("kTrue")) return kTrue;
    // Only presence is tested, not content: in a required text row "0" passes, while a few blanks
    // are stripped to nothing and fail.
    return Value(row).IsEmpty() ? kFalse : kTrue;
  }

 protected:
  virtual PMString Value(IControlView* row) = 0;
  IControlView* Own() const {
    InterfacePtr<IControlView> view(const_cast<CQZUICMDValidationBase*>(this), IID_ICONTROLVIEW);
    // The InterfacePtr gives up its reference on return, so callers borrow the view from the boss
    // this member sits on and must not release it.
    return view.get();
  }
  IControlView* Row() const {
    IControlView* own = Own();
    // The row is the direct parent. If the value widget were moved into a group inside the row,
    // the required text would be looked up in that group, not be found, and the row would pass as
    // not required.
    return own ? HostWidgets::GetParentWidget(own) : nullptr;
  }
  // The text of the first selected box among the member's own children.
  PMString FirstSelectedChild() const {
    InterfacePtr<IPanelControlData> block(Own(), IID_IPANELCONTROLDATA);
    // Looks at direct children only and stops at the first selected box. If that box has no text
    // the result is empty, even when a later selected box has one.
    for (int32 i = 0; block && i < block->Length(); ++i)
      if (IsSelected(block->GetWidget(i))) return Stripped(block->GetWidget(i));
    return PMString();
  }
};

// The widget ID is a template argument, so a kind whose value is plain text needs no code beyond
// naming its widget.
template <int32 kWidget>
class CQZUICMDRowWidgetText : public CQZUICMDValidationBase {
 public:
  using CQZUICMDValidationBase::CQZUICMDValidationBase;

 protected:
  PMString Value(IControlView* row) override { return Stripped(FindIn(row, kWidget)); }
};

// A drop-down's value is its chosen item (its text, where a drop-down
// keeps one).
class CQZUICMDDropDownListControl : public CQZUICMDRowWidgetText<kQZUICMDRowDropDownWidgetID> {
  using CQZUICMDRowWidgetText::CQZUICMDRowWidgetText;

 protected:
  PMString Value(IControlView* row) override {
    PMString chosen = QZUIUtils::GetDDSelectedName(FindIn(row, kQZUICMDRowDropDownWidgetID));
    // Stripped before the test, so that a chosen item made of blanks falls through to the widget's
    // text and does not count as a value.
    chosen.StripWhiteSpace();
    // The qualified name calls the base class's version; an unqualified call would recurse into
    // this override.
    return chosen.IsEmpty() ? CQZUICMDRowWidgetText::Value(row) : chosen;
  }
};
CREATE_PMINTERFACE(CQZUICMDDropDownListControl, kQZUICMDDropDownListControlImpl)

class CQZUICMDTextEditBoxControl : public CQZUICMDRowWidgetText<kQZUICMDRowTextEditBoxWidgetID> {
  using CQZUICMDRowWidgetText::CQZUICMDRowWidgetText;
};
CREATE_PMINTERFACE(CQZUICMDTextEditBoxControl, kQZUICMDTextEditBoxControlImpl)

class CQZUICMDRealEditBoxControl : public CQZUICMDRowWidgetText<kQZUICMDRowRealEditBoxWidgetID> {
  using CQZUICMDRowWidgetText::CQZUICMDRowWidgetText;
};
CREATE_PMINTERFACE(CQZUICMDRealEditBoxControl, kQZUICMDRealEditBoxControlImpl)

class CQZUICMDFileChooseButtonControl : public CQZUICMDRowWidgetText<kQZUICMDRowFileNameWidgetID> {
  using CQZUICMDRowWidgetText::CQZUICMDRowWidgetText;
};
// The value is the text of the row's file-name widget, because the boss this member is registered
// on carries a panel and no text data.
CREATE_PMINTERFACE(CQZUICMDFileChooseButtonControl, kQZUICMDFileChooseButtonControlImpl)

class CQZUICMDCheckBoxBlockControl : public CQZUICMDValidationBase {
 public:
  using CQZUICMDValidationBase::CQZUICMDValidationBase;

 protected:
  // One box is enough for the answer, as IsValid only asks whether the text is empty; further
  // ticked boxes are not read.
  PMString Value(IControlView*) override { return FirstSelectedChild(); }
};
CREATE_PMINTERFACE(CQZUICMDCheckBoxBlockControl, kQZUICMDCheckBoxBlockControlImpl)

class CQZUICMDRadioBlockControl : public CQZUICMDValidationBase {
 public:
  using CQZUICMDValidationBase::CQZUICMDValidationBase;

 protected:
  PMString Value(IControlView*) override { return FirstSelectedChild(); }
};
CREATE_PMINTERFACE(CQZUICMDRadioBlockControl, kQZUICMDRadioBlockControlImpl)

class CQZUICMDTreeBasedListBoxControl : public CQZUICMDValidationBase {
 public:
  using CQZUICMDValidationBase::CQZUICMDValidationBase;

 protected:
  PMString Value(IControlView*) override {
    K2Vector<PMString> chosen;
    // The list is searched for inside this member's own panel, not in the metadata row. If it is
    // not found the loop does not run and nothing counts as chosen.
    InterfacePtr<IViewListBoxControlData> rows(FindIn(Own(), kQZUICMDRowListWidgetID), IID_IVIEWLISTBOXCONTROLDATA);
    for (int32 i = 0; rows && i < rows->Length(); ++i) {
      IControlView* row = rows->Get(i);
      // Here row is a line of the list, holding its own check box and text; the same two widget
      // IDs recur in each line, so they must be looked up per line.
      if (IsSelected(FindIn(row, kQZUICMDRowListCheckBoxWidgetID)))
        chosen.push_back(Stripped(FindIn(row, kQZUICMDRowListTextWidgetID)));
    }
    return QZCMDValueRules::Join(chosen, ", ");
  }
};
CREATE_PMINTERFACE(CQZUICMDTreeBasedListBoxControl, kQZUICMDTreeBasedListBoxControlImpl)

// The date block's fields built as the dialog's date control builds them,
// empty fields left empty; an impossible day is corrected in the block.
class CQZUICMDDateTimeBlockControl : public CQZUICMDValidationBase {
 public:
  using CQZUICMDValidationBase::CQZUICMDValidationBase;

 protected:
  // Unlike the other kinds, this check can change what the user sees: a corrected day is written
  // back to the day field while IsValid runs.
  PMString Value(IControlView*) override {
    IControlView* block = Own();
    QZCMDValueRules::DateFields fields;
    fields.day = QZCMDValueRules::ReadNumber(Stripped(FindIn(block, kQZUICMDRowDayWidgetID)));
    fields.month = QZCMDValueRules::ReadNumber(Stripped(FindIn(block, kQZUICMDRowMonthWidgetID)));
    fields.year = QZCMDValueRules::ReadNumber(Stripped(FindIn(block, kQZUICMDRowYearWidgetID)));
    fields.hour = QZCMDValueRules::ReadNumber(Stripped(FindIn(block, kQZUICMDRowHourWidgetID)));
    fields.minute = QZCMDValueRules::ReadNumber(Stripped(FindIn(block, kQZUICMDRowMinuteWidgetID)));
    fields.second = QZCMDValueRules::ReadNumber(Stripped(FindIn(block, kQZUICMDRowSecondWidgetID)));
    fields.period = QZUIUtils::GetDDSelectedName(FindIn(block, kQZUICMDRowPeriodWidgetID));
    bool16 corrected = kFalse;
    // The day shown below is taken from fields after this call, so the correction has to arrive in
    // fields as well as in the returned text.
    const PMString value = QZCMDValueRules::BuildValueText(fields, kFalse, &corrected);
    if (corrected) {
      InterfacePtr<ITextControlData> day(FindIn(block, kQZUICMDRowDayWidgetID), IID_ITEXTCONTROLDATA);
      PMString text(std::to_string(fields.day).c_str(), PMString::kDontTranslateDuringCall);
      // A number is not a string key, so it must not go through translation.
      text.SetTranslatable(kFalse);
      // The two kTrue arguments ask for a redraw and a change notification, so observers of the
      // day field can be called in the middle of a check.
      if (day) day->SetString(text, kTrue, kTrue);
    }
    return value;
  }
};
CREATE_PMINTERFACE(CQZUICMDDateTimeBlockControl, kQZUICMDDatePickerBlockControlImpl)

const bool gBosses = [] {
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  // The block members depend on this entry: they reach their children through the panel data of
  // their own boss. Without it no child is found and a required row fails whatever the user
  // ticked.
  const BossInterfaceEntry panel{IID_IPANELCONTROLDATA, kPanelControlDataImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  const BossInterfaceEntry strings{IID_ISTRINGLISTCONTROLDATA, kStringListControlDataImpl};
  const BossInterfaceEntry dropDown{IID_IDROPDOWNLISTCONTROLLER, kDropDownListControllerImpl};
  auto member = [](ImplementationID impl) { return BossInterfaceEntry{IID_IQZUICMDVALIDATION, impl}; };
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI custom metadata row checks",
      {{kQZUICMDTextEditBoxBoss, "kQZUICMDTextEditBoxBoss",
        {view, subject, parent, text, member(kQZUICMDTextEditBoxControlImpl)}},
       {kQZUICMDRealEditBoxBoss, "kQZUICMDRealEditBoxBoss",
        {view, subject, parent, text, member(kQZUICMDRealEditBoxControlImpl)}},
       {kQZUICMDDropDownListBoss, "kQZUICMDDropDownListBoss",
        {view, subject, parent, text, strings, dropDown, member(kQZUICMDDropDownListControlImpl)}},
       {kQZUICMDFileValueBoss, "kQZUICMDFileValueBoss",
        {view, subject, parent, panel, member(kQZUICMDFileChooseButtonControlImpl)}},
       {kQZUICMDCheckBoxBlockBoss, "kQZUICMDCheckBoxBlockBoss",
        {view, subject, parent, panel, member(kQZUICMDCheckBoxBlockControlImpl)}},
       {kQZUICMDRadioBlockBoss, "kQZUICMDRadioBlockBoss",
        {view, subject, parent, panel, member(kQZUICMDRadioBlockControlImpl)}},
       {kQZUICMDDateBlockBoss, "kQZUICMDDateBlockBoss",
        {view, subject, parent, panel, member(kQZUICMDDatePickerBlockControlImpl)}},
       {kQZUICMDTreeBasedListBoxBoss, "kQZUICMDTreeBasedListBoxBoss",
        {view, subject, parent, panel, member(kQZUICMDTreeBasedListBoxControlImpl)}}});
  return true;
}();

}  // namespace
