// The detail pane's handlers of the user's keys and clicks: Return and Enter
// save a typed name or note, typing a note shows its buttons, the delete icon
// of a note removes it after a question, and a double click on a shown value
// starts editing with the focus in that value's editor. Each finds its
// panel's controller as the nearest parent widget carrying it.
#include "QZUIDetailPaneEventHandlers.h"

#include <exception>

#include "CJobsPanelUtils.h"
#include "CJobsUIUtils.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IEventHandler.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IQZJobsController.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "ITip.h"
#include "QZDetailPaneIDs.h"
#include "QZMID.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

namespace {
using namespace qzdetail;
constexpr int32 kQZUIDetailPaneEventHandlersWholeTree = 9999;
constexpr int32 kConfirmDialogRsrcID = kQZUIConfirmationDialogRsrcID;

// Starts at the widget's parent, so an interface on the widget itself is not considered, and the
// closest ancestor carrying `iid` wins. The result is empty when the climb reaches the top without
// a match, so callers test it before use.
template <class T>
InterfacePtr<T> NearestParentWith(IPMUnknown* widget, PMIID iid) {
  for (IControlView* view = HostWidgets::GetParentWidget(widget); view; view = HostWidgets::GetParentWidget(view)) {
    InterfacePtr<T> found(view, iid);
    if (found) return found;
  }
  return InterfacePtr<T>();
}

InterfacePtr<IJobsPanelController> QZUIDetailPaneEventHandlersPanelOf(IPMUnknown* widget) {
  return NearestParentWith<IJobsPanelController>(widget, IID_IJOBSPANELCONTROLLER);
}

// A widget without text data and a box holding only white space both give an empty string, so
// callers need just IsEmpty. The stripping is done on a local copy; the box keeps what was typed.
PMString StrippedText(IPMUnknown* widget) {
  InterfacePtr<ITextControlData> text(widget, IID_ITEXTCONTROLDATA);
  PMString content = text ? text->GetString() : PMString();
  content.StripWhiteSpace();
  return content;
}

// A null event counts as neither key, so callers may pass theirs on unchecked.
bool IsReturnOrEnter(IEvent* e) {
  return e && (e->GetVirtualKey() == kVirtualReturnKey || e->GetVirtualKey() == kVirtualEnterKey);
}

// The job-name edit box: Return or Enter with a name saves it, as the save
// button would; the save button shows only while there is a name.
class CQZUIJobNameContentEditBoxEH : public CIDEditBoxEventHandler {
 public:
  using CIDEditBoxEventHandler::CIDEditBoxEventHandler;
  bool16 KeyDown(IEvent* e) override {
    InterfacePtr<IJobsPanelController> panel = QZUIDetailPaneEventHandlersPanelOf(GetBoss());
    if (!panel) return kFalse;
    // Return or Enter over a blank name does not save; it falls through to the base class like any
    // other key.
    if (!StrippedText(GetBoss()).IsEmpty() && IsReturnOrEnter(e)) {
      IControlView* save = panel->GetWidgetControlView(kSaveNameWidgetID);
      InterfacePtr<ISubject> subject(save, IID_ISUBJECT);
      // Announces a change on the save button's own subject, so whatever observes that button
      // reacts as to a press. The name is not passed along. The key counts as handled even when
      // the button or its subject is not found.
      if (subject) subject->Change(GetBossClass(save), IID_IBOOLEANCONTROLDATA, nullptr);
      return kTrue;
    }
    return CIDEditBoxEventHandler::KeyDown(e);
  }
  bool16 KeyUp(IEvent* e) override {
    // By key-up the base class has already dealt with the key press, so this sees the edited text:
    // typing the first letter shows the button (1), deleting the last one hides it (0). The base
    // handling follows whether or not a panel was found.
    if (InterfacePtr<IJobsPanelController> panel = QZUIDetailPaneEventHandlersPanelOf(GetBoss()))
      panel->ShowOrHideWidget(kSaveNameWidgetID, StrippedText(GetBoss()).IsEmpty() ? 0 : 1);
    return CIDEditBoxEventHandler::KeyUp(e);
  }
  bool16 RememberFocusIfInPalette() override { return kFalse; }
};
CREATE_PMINTERFACE(CQZUIJobNameContentEditBoxEH, kQZUIJobNameContentEditBoxEHImpl)

// The new note: its buttons show while it has text; Return or Enter adds it.
class CQZUIJobNoteContentEditBoxEH : public CIDEditBoxEventHandler {
 public:
  using CIDEditBoxEventHandler::CIDEditBoxEventHandler;
  bool16 KeyDown(IEvent* e) override {
    InterfacePtr<IJobsPanelController> panel = QZUIDetailPaneEventHandlersPanelOf(GetBoss());
    if (!panel) return kFalse;
    const bool hasText = !StrippedText(GetBoss()).IsEmpty();
    // The text is read before the base class handles this key, so it is the note as it stood
    // before the key press. Typing "a" into an empty box passes 0 here; KeyUp then reads "a" and
    // passes 1.
    panel->ToggleNoteEditMode(hasText ? 1 : 0);
    if (hasText && IsReturnOrEnter(e)) {
      panel->AddNoteToJob();
      return kTrue;
    }
    // With text in the box Return has already been taken above, so here it means a blank note and
    // is swallowed. Escape is swallowed with or without text.
    if (e && (e->GetVirtualKey() == kVirtualReturnKey || e->GetVirtualKey() == kVirtualEscapeKey)) return kTrue;
    // Enter over a blank note is reported as unhandled and, unlike ordinary keys, is not given to
    // the base class.
    if (e && e->GetVirtualKey() == kVirtualEnterKey) return kFalse;
    return CIDEditBoxEventHandler::KeyDown(e);
  }
  bool16 KeyUp(IEvent* e) override {
    if (InterfacePtr<IJobsPanelController> panel = QZUIDetailPaneEventHandlersPanelOf(GetBoss()))
      panel->ToggleNoteEditMode(StrippedText(GetBoss()).IsEmpty() ? 0 : 1);
    return CIDEditBoxEventHandler::KeyUp(e);
  }
  bool16 RememberFocusIfInPalette() override { return kFalse; }
};
CREATE_PMINTERFACE(CQZUIJobNoteContentEditBoxEH, kQZUIJobNoteContentEditBoxEHImpl)

// A note's delete icon: the note removed after the user confirmed; when the
// removal fails, the job's notes are read again from the server.
class CQZUIJobNoteDeleteIconEH : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  // The question comes before any lookup, so declining it touches nothing. Each path returns
  // kTrue, which keeps the click from being handled further whether the note was removed, kept or
  // could not be removed.
  bool16 LButtonDn(IEvent*) override {
    if (!QZUIUtils::ShowMessageDialog(PMString("0x1aa100kQZUIDeleteNoteTitlekey"),
                                      PMString("0x1aa100kQZUIDeleteNoteConfirmationMsgKey"), kConfirmDialogRsrcID))
      return kTrue;
    InterfacePtr<IJobsPanelController> panel = QZUIDetailPaneEventHandlersPanelOf(GetBoss());
    InterfacePtr<IControlView> icon(this, IID_ICONTROLVIEW);
    if (!panel || !icon) return kTrue;
    InterfacePtr<IQZJobsController> controller =
        NearestParentWith<IQZJobsController>(GetBoss(), IID_IQZJOBSCONTROLLER);
    // Read after the dialog has closed; only the first selected job is used, and an empty
    // selection ends the click without a removal.
    const K2Vector<PMString> selected = panel->GetSelectedJobs(0, 1);
    if (selected.empty()) return kTrue;
    const PMString jobID = selected[0];
    try {
      CJobsUIUtils::RemoveNoteFromJob(GetNoteID(icon.get()), controller, jobID);
    } catch (const std::exception& error) {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (!utils) return kTrue;
      // The removal's failure is told first, then the notes are refreshed, so a second failure
      // while reading them is told separately.
      utils->HandleException(error);
      // The re-read can fail for the same reason as the removal. This inner try keeps that
      // exception from leaving the event handler.
      try {
        // The job details are fetched while the arguments are evaluated, so nothing is broadcast
        // if the fetch throws.
        utils->Broadcast(kQZMNotesChangedMsg, GetJobDetailsArray(controller, jobID));
      } catch (const std::exception& again) {
        utils->HandleException(again);
      }
    }
    return kTrue;
  }
  // Searches below each ancestor in turn, from the innermost outwards. Stopping at the first one
  // that contains an ID widget matters, because an ancestor further out may hold several notes and
  // could yield another note's ID. Gives an empty string when no ancestor has one.
  static PMString GetNoteID(IControlView* icon) {
    // The icon sits in the note's header; the note's ID is its hidden text.
    for (IControlView* view = HostWidgets::GetParentWidget(icon); view; view = HostWidgets::GetParentWidget(view)) {
      InterfacePtr<IPanelControlData> panel(view, IID_IPANELCONTROLDATA);
      IControlView* id = panel ? panel->FindWidget(kQZUINoteIDWidgetID, kQZUIDetailPaneEventHandlersWholeTree) : nullptr;
      if (id) return StrippedText(id);
    }
    return PMString();
  }
  // Wraps the single ID in a list, as GetJobDetails takes several. Without a controller the result
  // is an empty list; an exception from the controller passes to the caller, which catches it.
  static K2Vector<CQZJobTO> GetJobDetailsArray(InterfacePtr<IQZJobsController>& controller, const PMString& jobID) {
    K2Vector<PMString> ids;
    ids.push_back(jobID);
    return controller ? controller->GetJobDetails(ids) : K2Vector<CQZJobTO>();
  }
};
CREATE_PMINTERFACE(CQZUIJobNoteDeleteIconEH, kQZUIJobNoteDeleteIconEHImpl)

class CQZUIDeleteNoteToolTipIconImpl : public AbstractTip {
 public:
  using AbstractTip::AbstractTip;
  // The tip is the text the icon's own boss holds, the same wherever the mouse is over it.
  PMString GetTipText(const PMPoint&) override {
    InterfacePtr<ITextControlData> text(this, IID_ITEXTCONTROLDATA);
    return text ? text->GetString() : PMString();
  }
};
CREATE_PMINTERFACE(CQZUIDeleteNoteToolTipIconImpl, kQZUIDeleteNoteToolTipIconImpl)

// A double click on a shown value: the metadata edited, the focus in the
// value's editor.
class CQZUIStandardMetaDataEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 ButtonDblClk(IEvent*) override {
    InterfacePtr<IJobsPanelController> panel = QZUIDetailPaneEventHandlersPanelOf(GetBoss());
    if (!panel) return kTrue;
    // The tests stop at the first that fails, so HandleJobLock(1) is called only for someone who
    // may edit and only while the metadata is not being edited already.
    if (!panel->CheckAccessRightsForEdit() || panel->IsMetaDataInEditMode() || !panel->HandleJobLock(1)) return kTrue;
    panel->SetJobsToEdit();
    panel->ToggleStandardMetaDataEditMode(1);
    InterfacePtr<IControlView> self(this, IID_ICONTROLVIEW);
    // Comes after the switch to edit mode, so that the editors are showing when one is given the
    // focus. The clicked widget decides which editor that is.
    CJobsPanelUtils::SetFocus(QZUIDetailPaneEditWidgets::EditWidgetOf(self.get(), panel.get()));
    return kTrue;
  }
};
CREATE_PMINTERFACE(CQZUIStandardMetaDataEventHandler, kQZUIStdMetaDataStaticTextEHImpl)

// A double click on the name: the name edited, the focus in its box.
class CQZUINameValueWidgetEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 ButtonDblClk(IEvent*) override {
    InterfacePtr<IJobsPanelController> panel = QZUIDetailPaneEventHandlersPanelOf(GetBoss());
    if (!panel || !panel->HandleJobLock(1)) return kTrue;
    panel->ToggleNameEditMode(1);
    panel->SetJobsToEdit();
    // The focus moves last, once the name's edit mode has been turned on.
    SetFocus();
    return kTrue;
  }
  void SetFocus() {
    // The nearest parent with panel data is taken as the row, and the box is looked up beneath it.
    InterfacePtr<IPanelControlData> parent = NearestParentWith<IPanelControlData>(GetBoss(), IID_IPANELCONTROLDATA);
    // The name's box sits beside the name in its row.
    CJobsPanelUtils::SetFocus(parent ? parent->FindWidget(kJobNameEditWidgetID, kQZUIDetailPaneEventHandlersWholeTree) : nullptr);
  }
};
CREATE_PMINTERFACE(CQZUINameValueWidgetEventHandler, kQZUINameValueStaticTextEHImpl)

const bool gBosses = [] {
  // These entries are shared by the five bosses below, which differ mainly in their event handler.
  // The delete icon has a tip in place of text measuring.
  const BossInterfaceEntry view{IID_ICONTROLVIEW, kControlViewImpl};
  const BossInterfaceEntry subject{IID_ISUBJECT, kSubjectImpl};
  const BossInterfaceEntry parent{IID_IWIDGETPARENT, kWidgetParentImpl};
  const BossInterfaceEntry text{IID_ITEXTCONTROLDATA, kTextControlDataImpl};
  const BossInterfaceEntry measure{IID_ITEXTMEASURE, kTextMeasureImpl};
  auto handler = [](ImplementationID impl) { return BossInterfaceEntry{IID_IEVENTHANDLER, impl}; };
  // Runs during static initialization, when the lambda fills gBosses. Each implementation ID named
  // here is bound to its class by a CREATE_PMINTERFACE above, so a new handler needs both that
  // line and a row in this table.
  ComponentRegistry::RegisterBossTable(
      "QuzaraUI detail pane handlers",
      {{kQZUIJobNameEditBoxBoss, "kQZUIJobNameEditBoxBoss",
        {view, subject, parent, text, measure, handler(kQZUIJobNameContentEditBoxEHImpl)}},
       {kQZUIJobNoteEditBoxBoss, "kQZUIJobNoteEditBoxBoss",
        {view, subject, parent, text, measure, handler(kQZUIJobNoteContentEditBoxEHImpl)}},
       {kQZUIJobNoteDeleteIconBoss, "kQZUIJobNoteDeleteIconBoss",
        {view, subject, parent, text, handler(kQZUIJobNoteDeleteIconEHImpl),
         {IID_ITIP, kQZUIDeleteNoteToolTipIconImpl}}},
       {kQZUIStdMetaDataStaticTextBoss, "kQZUIStdMetaDataStaticTextBoss",
        {view, subject, parent, text, measure, handler(kQZUIStdMetaDataStaticTextEHImpl)}},
       {kQZUINameValueStaticTextBoss, "kQZUINameValueStaticTextBoss",
        {view, subject, parent, text, measure, handler(kQZUINameValueStaticTextEHImpl)}}});
  return true;
}();
}  // namespace

// Finds the editor belonging to a shown value by looking only inside the value's own row. The
// row's custom metadata type is tried first, then the ID of the clicked text. Null means a missing
// argument, no row, or no matching editor.
IControlView* QZUIDetailPaneEditWidgets::EditWidgetOf(IControlView* clicked, IJobsPanelController* panel) {
  if (!clicked || !panel) return nullptr;
  InterfacePtr<IPanelControlData> row = NearestParentWith<IPanelControlData>(clicked, IID_IPANELCONTROLDATA);
  if (!row) return nullptr;
  // A custom metadata row, by its display type.
  const int32 type = panel->GetCustomMetaDataType(row.get());
  // Check boxes and radio buttons are children of a block, so the focus goes to the first of them
  // rather than to the block. A block that is absent or has no children gives null.
  auto firstChild = [&row](WidgetID id) -> IControlView* {
    InterfacePtr<IPanelControlData> block(row->FindWidget(id, kQZUIDetailPaneEventHandlersWholeTree), IID_IPANELCONTROLDATA);
    return block && block->Length() > 0 ? block->GetWidget(0) : nullptr;
  };
  // A known type returns at once, even when its widget is not found, and never goes on to the
  // standard fields. Type 1, for example, gives the first check box of the row or null.
  switch (type) {
    case 0: return row->FindWidget(kQZUIMetaDataChoiceWidgetID, kQZUIDetailPaneEventHandlersWholeTree);
    case 1: return firstChild(kQZUICMDCheckBoxesWidgetID);
    case 2: return row->FindWidget(kQZUICMDTextWidgetID, kQZUIDetailPaneEventHandlersWholeTree);
    case 3: return firstChild(kQZUICMDRadioButtonsWidgetID);
    case 4: return row->FindWidget(kQZUICMDMonthWidgetID, kQZUIDetailPaneEventHandlersWholeTree);
    case 5: return row->FindWidget(kQZUICMDChooseFileWidgetID, kQZUIDetailPaneEventHandlersWholeTree);
    case 99: return row->FindWidget(kQZUICMDListWidgetID, kQZUIDetailPaneEventHandlersWholeTree);
    // Any other type means the row is not treated as custom metadata, and the table below decides.
    default: break;
  }
  // A standard field, by the clicked text.
  const std::pair<WidgetID, WidgetID> fields[] = {{kJobNameWidgetID, kJobNameEditWidgetID},
                                                  {kAssignedToWidgetID, kAssigneeWidgetID},
                                                  {kJobStatusWidgetID, kStatusWidgetID},
                                                  {kWorkingFileWidgetID, kChooseWorkingFileWidgetID},
                                                  {kMediaTypeWidgetID, kMediaTypeListWidgetID}};
  // Compares the clicked widget's own ID with the left of each pair and looks up the right one in
  // the same row: a click on kAssignedToWidgetID leads to kAssigneeWidgetID. A new standard field
  // needs a pair here to receive the focus.
  for (const auto& [shown, editor] : fields)
    if (clicked->GetWidgetID() == shown) return row->FindWidget(editor, kQZUIDetailPaneEventHandlersWholeTree);
  return nullptr;
}
