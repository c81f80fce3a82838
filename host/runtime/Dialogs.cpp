// Dialogs: made from a plug-in's view resource, run through their
// controller's life cycle, stacked when modal, answered by the scripted user
// or a person, and recorded.
#include <algorithm>
#include <exception>
#include <vector>

#include "CDialogController.h"
#include "CDialogObserver.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostTextValidation.h"
#include "HostWidgets.h"
#include "IDialogMgr.h"
#include "IDropDownListController.h"
#include "IHostApplication.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "IActiveContext.h"
#include "InterfacePtr.h"
#include "CTreeViewWidgetMgr.h"
#include "ITreeNodeIDData.h"
#include "ITreeViewController.h"
#include "IWidgetParent.h"
#include "SelectableDialogs.h"
#include "UIInternal.h"

namespace {

// Creates dialogs from view resources, tracks which are open and how many are modal, and takes
// each from opening to its result. Opening initializes the fields through the controllers,
// attaches the observers and, for a modal dialog, runs a scripted turn or the backend before it
// returns. A press notifies the button's observers first; OK then validates, applies and closes,
// while Cancel closes without applying. Every close of an open dialog ends in Finish, which
// detaches, leaves the manager's list and drops the dialog's hold on itself. The controller and
// observer base classes at the end give plug-in code access to the widgets and a way to close the
// dialog around them.
class DialogMgr : public CPMUnknown<IDialogMgr> {
 public:
  using CPMUnknown::CPMUnknown;
  IDialog* CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type) override;
  // The most recently opened dialog that is still open, modal or not.
  IDialog* GetFrontmostDialog() const override { return open_.empty() ? nullptr : open_.back(); }
  std::vector<IDialog*> GetOpenDialogs() const override { return open_; }
  bool16 IsModalDialogOpen() const override { return modal_ > 0 ? kTrue : kFalse; }
  void BeginModalDialog() override {
    ++modal_;
    HostUIInternal::AddModalDepth(1);
  }
  void EndModalDialog() override {
    // An end without a matching begin is ignored, so neither this count nor the shared depth is
    // lowered by it.
    if (modal_ <= 0) return;
    --modal_;
    HostUIInternal::AddModalDepth(-1);
  }
  // Gives back what this manager still has counted in the shared depth: destroyed with two modal
  // dialogs counted, it adds -2.
  ~DialogMgr() override { HostUIInternal::AddModalDepth(-modal_); }
  void SetApplicationState(int16 state) override { state_ = state; }
  int16 GetApplicationState() const override { return state_; }

  void Opened(IDialog* dialog) { open_.push_back(dialog); }
  // Removes the dialog wherever it stands, since dialogs need not close in the reverse of their
  // opening order.
  void Closed(IDialog* dialog) { open_.erase(std::remove(open_.begin(), open_.end(), dialog), open_.end()); }
  int32 ModalDepth() const { return modal_; }

 private:
  std::vector<IDialog*> open_;  // borrowed: an open dialog holds itself
  int32 modal_ = 0;
  int16 state_ = 0;
};
CREATE_PMINTERFACE(DialogMgr, kDialogMgrImpl)

DialogMgr* TheDialogMgr() {
  InterfacePtr<IDialogMgr> mgr(QueryHostApplication<IDialogMgr>());
  // The cast relies on the session boss being registered with kDialogMgrImpl for this interface,
  // as the boss table below does.
  return static_cast<DialogMgr*>(mgr.get());  // borrowed: the session keeps it
}

// Depth-first search through nested panels; the root counts as containing itself, and a view that
// is no panel ends its branch.
bool Contains(IControlView* root, const IControlView* view) {
  if (root == view) return true;
  InterfacePtr<IPanelControlData> panel(root, IID_IPANELCONTROLDATA);
  if (!panel) return false;
  for (int32 i = 0; i < panel->Length(); ++i)
    if (Contains(panel->GetWidget(i), view)) return true;
  return false;
}

// One dialog, which can be opened again after it has closed: Open resets the result and selection
// and starts a new record. While open it holds a reference to itself, so methods that may close it
// take a further one before they go on using members.
class Dialog : public CPMUnknown<IDialog> {
 public:
  using CPMUnknown::CPMUnknown;

  // Has to run before Open, which works on the panel and the resource ID stored here.
  void Init(IControlView* panel, const RsrcSpec& spec, const PMString& title, DialogType type) {
    panel_ = InterfacePtr<IControlView>(panel, IID_ICONTROLVIEW);
    spec_ = spec;
    title_ = title;
    type_ = type;
  }

  void Open(IControlView* parent, bool16 modal) override {
    DialogMgr* mgr = TheDialogMgr();
    if (open_ || !mgr) return;
    // Held while the dialog is open: its controller works on what it was
    // opened over (a jobs panel's list).
    owner_ = InterfacePtr<IControlView>(parent, IID_ICONTROLVIEW);
    InterfacePtr<IDialog> keep(this, IID_IDIALOG);
    open_ = kTrue;
    // A dialog created as kModeless stays modeless even when the caller asks for modal.
    modal_ = modal && type_ != kModeless ? kTrue : kFalse;
    result_ = kNotClosed;
    selected_ = kInvalidWidgetID;
    // This is a deliberate reference cycle; Finish breaks it by resetting self_.
    self_ = keep;  // an open dialog is held by its being open
    HostUIUser::DialogRecord record;
    record.rsrcID = spec_.rsrcID;
    record.title = GetTitle();
    // Read before BeginModalDialog counts this dialog, so a first modal dialog records depth 0 and
    // one opened over it records 1.
    record.depth = mgr->ModalDepth();
    record.modal = modal_;
    record_ = HostUIInternal::RecordOpened(record);
    // Listed before the fields are initialized, so a controller step can already find this dialog
    // through the manager.
    mgr->Opened(this);
    if (modal_) mgr->BeginModalDialog();

    // On a throw, StepOn has already closed the dialog and reported the failure, so only the
    // unused turn is left to deal with.
    if (!Step([&](IDialogController* c) { c->InitializeDialogFields(HostUI::GetActiveContext(panel_.get())); })) {
      // Its turn goes with it, not to the next dialog.
      HostUIUser::Turn unused;
      // Finish leaves modal_ unchanged, so it still tells here whether a turn was due.
      if (modal_) HostUIInternal::TakeTurn(spec_.rsrcID, &unused);
      return;
    }
    // Attached only after the fields are initialized, so the changes made while filling them do
    // not reach observers that attach here.
    for (IControlView* panel : Panels())
      if (InterfacePtr<IObserver> observer(panel, IID_IOBSERVER); observer) observer->AutoAttach();
    // What the fields open with is what a refused entry goes back to.
    HostTextValidation::RememberEntries(panel_.get());
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->DialogOpened(this);
    if (auto* r = HostUIInternal::RecordAt(record_)) r->dumpWhenOpened = HostWidgets::Dump(panel_.get());
    // A modeless dialog is left open for its caller; for a modal one, Open returns only once it
    // has closed.
    if (!modal_) return;
    RunModalTurn();
  }

  // Closing with kTrue applies the fields without validating them; validation happens in
  // OKPressed, which calls this when nothing was refused.
  void Close(bool16 ok) override {
    if (!open_) return;
    // Finish resets self_, which may be the last other reference.
    InterfacePtr<IDialog> keep(this, IID_IDIALOG);
    if (ok) {
      // If applying throws, the dialog has already ended as kClosedFailed and must not be finished
      // again as OK.
      if (!Step([&](IDialogController* c) { c->ApplyDialogFields(HostUI::GetActiveContext(panel_.get()), kOKButtonWidgetID); })) return;
      Finish(kClosedOK);
    } else {
      Step([](IDialogController* c) { c->UserCancelled(); });
      // A throw in UserCancelled has already finished the dialog as failed; the check keeps that
      // result.
      if (open_) Finish(kClosedCancelled);
    }
  }
  bool16 IsOpen() const override { return open_; }
  bool16 IsModal() const override { return modal_; }
  Result GetResult() const override { return result_; }
  IControlView* GetDialogPanel() const override { return panel_.get(); }
  IControlView* GetOwner() const override { return owner_.get(); }
  IDialogController* GetController() const override {
    InterfacePtr<IDialogController> controller(panel_.get(), IID_IDIALOGCONTROLLER);
    return controller.get();  // borrowed: the panel's boss keeps it
  }
  PMString GetTitle() const override { return HostUI::ShownText(title_); }
  void SetTitle(const PMString& title) override {
    title_ = title;
    HostUIInternal::Changed(panel_.get(), WidgetAspect::kValue);
  }
  PluginID GetPluginID() const override { return spec_.plugInID; }
  int32 GetRsrcID() const override { return spec_.rsrcID; }

  bool16 PressButton(WidgetID widgetID) override {
    if (!open_) return kFalse;
    InterfacePtr<IPanelControlData> panel(panel_.get(), IID_IPANELCONTROLDATA);
    IControlView* button = panel ? panel->FindWidget(widgetID) : nullptr;
    // A press reaches only a button that a user could press: one that exists, is visible and is
    // enabled.
    if (!button || !button->IsVisible() || !button->IsEnabled()) return kFalse;
    InterfacePtr<IDialog> keep(this, IID_IDIALOG);
    Pressed(button);
    // kTrue means the press was delivered, not that the dialog closed: an OK that was refused also
    // gives kTrue.
    return kTrue;
  }
  WidgetID GetSelectedWidget() const override { return selected_; }

  // A press of one of this dialog's buttons.
  void Pressed(IControlView* button) {
    // Both callers hold a reference to the dialog, because an observer may close it here and open_
    // is read afterwards.
    InterfacePtr<ISubject> subject(button, IID_ISUBJECT);
    if (subject) subject->Change(kTrueStateMessage, IID_IBOOLEANCONTROLDATA, nullptr);
    if (!open_) return;  // the observer closed it
    switch (button->GetWidgetID()) {
      case kOKButtonWidgetID: OKPressed(); break;
      case kCancelButtonWidgetID: Close(kFalse); break;
      // Reset runs on each controller and leaves the dialog open, unless one of them throws.
      case kResetButtonWidgetID: Step([&](IDialogController* c) { c->ResetDialogFields(HostUI::GetActiveContext(panel_.get())); }); break;
      default: break;
    }
  }

 private:
  void OKPressed() {
    // The widgets' own validators first: a refused entry is reported, takes
    // the focus and keeps the dialog open before any controller is asked.
    if (IControlView* entry = HostTextValidation::FirstRefused(panel_.get())) {
      selected_ = entry->GetWidgetID();
      if (auto* r = HostUIInternal::RecordAt(record_)) r->refusals.push_back(selected_);
      return;
    }
    WidgetID refused = kInvalidWidgetID;
    IDialogController* refusing = nullptr;
    // The dialog's own fields first, then each panel's; the first refusal
    // counts, and a panel that refused is shown.
    if (!Step([&](IDialogController* c) {
          // Returning from here does not stop Step, which goes on to the next controller; this
          // check keeps later ones from overwriting the first refusal and from replacing refusing.
          if (refused != kInvalidWidgetID) return;
          refused = c->ValidateDialogFields(HostUI::GetActiveContext(panel_.get()));
          refusing = c;
        }))
      return;
    if (refused != kInvalidWidgetID) {
      for (IControlView* panel : HostSelectableDialogs::LoadedPanels(panel_.get())) {
        InterfacePtr<IDialogController> controller(panel, IID_IDIALOGCONTROLLER);
        // The refusing controller identifies its panel. When no loaded panel carries it, no panel
        // is switched to.
        if (controller.get() != refusing) continue;
        if (ISelectableDialogSwitcher* switcher = HostSelectableDialogs::FindSwitcher(panel_.get()))
          switcher->SwitchDialogPanelByID(panel->GetWidgetID());
      }
      selected_ = refused;
      if (auto* r = HostUIInternal::RecordAt(record_)) r->refusals.push_back(refused);
      InterfacePtr<IPanelControlData> panel(panel_.get(), IID_IPANELCONTROLDATA);
      // The refusal is already recorded, so a refused ID with no widget behind it merely moves no
      // focus.
      if (IControlView* widget = panel ? panel->FindWidget(refused) : nullptr)
        HostUIInternal::Changed(widget, WidgetAspect::kFocus);
      return;
    }
    Close(kTrue);
  }

  // The dialog's panel, then the panels of a selectable dialog, each of
  // which may carry its own controller and observer.
  std::vector<IControlView*> Panels() const {
    // The dialog's own panel comes first, which sets the order in which controllers are
    // initialized, validated and applied.
    std::vector<IControlView*> panels{panel_.get()};
    // Asked for at each call, so a panel loaded after opening takes part in later steps and in the
    // closing.
    for (IControlView* panel : HostSelectableDialogs::LoadedPanels(panel_.get())) panels.push_back(panel);
    return panels;
  }

  // Runs one step on each controller, the dialog's first; stops when one
  // fails (the dialog is then closed).
  template <class F>
  bool Step(F step) {
    // The list is a copy made before the loop, so a panel loaded by one step does not join the
    // pass already running.
    for (IControlView* panel : Panels()) {
      InterfacePtr<IDialogController> controller(panel, IID_IDIALOGCONTROLLER);
      if (controller && !StepOn(controller.get(), step)) return false;
    }
    return true;
  }

  // Runs one controller step; a throw closes the dialog as failed and is
  // reported once it is closed. kFalse when the dialog failed.
  template <class F>
  bool StepOn(IDialogController* controller, F step) {
    if (!controller) return true;
    std::string failure;
    try {
      step(controller);
      return true;
    } catch (const std::exception& e) {
      failure = e.what();
    } catch (...) {
      failure = "unknown exception";
    }
    // Written while the dialog is still open; RecordAt can give null, so its result is checked at
    // each use.
    if (auto* r = HostUIInternal::RecordAt(record_)) r->failure = failure;
    // Copied before Finish, which may release the last reference to this dialog; after that call
    // only locals are used.
    const PMString title = GetTitle();
    Finish(kClosedFailed);
    HostUI::ReportFailure(failure, title);
    return false;
  }

  // Ends an open dialog with the given result; a second call does nothing.
  void Finish(Result result) {
    if (!open_) return;
    InterfacePtr<IDialog> keep(this, IID_IDIALOG);
    // Cleared before any observer or controller runs, so a Close called from one of them returns
    // at once instead of finishing twice.
    open_ = kFalse;
    result_ = result;
    for (IControlView* panel : Panels()) {
      // Detached before ClosingDialog, so changes made while closing no longer reach the observers
      // detached here.
      if (InterfacePtr<IObserver> observer(panel, IID_IOBSERVER); observer) observer->AutoDetach();
      InterfacePtr<IDialogController> controller(panel, IID_IDIALOGCONTROLLER);
      if (!controller) continue;
      try {
        // A standard exception here is reported and the closing goes on, so the manager, the
        // backend and the record still learn of it.
        controller->ClosingDialog();
      } catch (const std::exception& e) {
        HostUI::ReportFailure(e.what(), GetTitle());
      }
    }
    if (DialogMgr* mgr = TheDialogMgr()) {
      mgr->Closed(this);
      // Matches the BeginModalDialog in Open, which ran only for a modal dialog.
      if (modal_) mgr->EndModalDialog();
    }
    if (HostUIBackend* backend = HostUI::GetBackend()) backend->DialogClosed(this);
    if (auto* r = HostUIInternal::RecordAt(record_)) r->result = result;
    owner_.reset();
    // Last, because this may leave the local keep as the only reference, and that one holds until
    // return.
    self_.reset();
  }

  void RunModalTurn() {
    HostUIUser::Turn turn;
    // A scripted turn takes precedence; the backend is asked only when there is none.
    if (HostUIInternal::TakeTurn(spec_.rsrcID, &turn)) {
      if (auto* r = HostUIInternal::RecordAt(record_)) r->answered = kTrue;
      // An expected ID of 0 accepts any dialog. A turn expecting 120 that meets dialog 130 records
      // the mismatch and cancels, without running its actions.
      if (turn.expectRsrcID != 0 && turn.expectRsrcID != spec_.rsrcID) {
        if (auto* r = HostUIInternal::RecordAt(record_))
          r->failure = "the scripted turn expected dialog " + std::to_string(turn.expectRsrcID);
        Close(kFalse);
        return;
      }
      if (turn.actions) {
        try {
          // The actions may press buttons and close this dialog themselves. A standard exception
          // is recorded but does not close it, so the turn's end button is still pressed.
          turn.actions();
        } catch (const std::exception& e) {
          if (auto* r = HostUIInternal::RecordAt(record_)) r->failure = std::string("scripted turn: ") + e.what();
        }
      }
      // kInvalidWidgetID as the end presses nothing; a dialog still open then falls through to the
      // cancel below.
      if (open_ && turn.end != kInvalidWidgetID) PressButton(turn.end);
    } else if (HostUIBackend* backend = HostUI::GetBackend(); backend && backend->RunModal(this)) {
      if (auto* r = HostUIInternal::RecordAt(record_)) r->answered = kTrue;
    }
    // A modal dialog never outlives its turn: what is left open (no one to
    // answer, an OK refused) is cancelled.
    if (open_) Close(kFalse);
  }

  InterfacePtr<IControlView> panel_;
  // Set only while the dialog is open.
  InterfacePtr<IDialog> self_;
  InterfacePtr<IControlView> owner_;
  RsrcSpec spec_;
  PMString title_;
  DialogType type_ = kMovableModal;
  bool16 open_ = kFalse;
  bool16 modal_ = kFalse;
  Result result_ = kNotClosed;
  // The widget that last refused an OK, or kInvalidWidgetID if none has since opening.
  WidgetID selected_ = kInvalidWidgetID;
  // Index of the current or latest opening's record; the largest size_t until the first Open.
  size_t record_ = static_cast<size_t>(-1);
};
CREATE_PMINTERFACE(Dialog, kDialogImpl)

IDialog* DialogMgr::CreateNewDialog(const RsrcSpec& spec, IDialog::DialogType type) {
  const ViewResource* resource = HostWidgets::FindViewResource(spec.plugInID, spec.rsrcID);
  // Looked up before anything is created, since the resource also supplies the title.
  if (!resource) return nullptr;
  InterfacePtr<IControlView> panel(HostWidgets::CreateViewFromResource(spec.plugInID, spec.rsrcID));
  InterfacePtr<IDialog> dialog(CreateObject2<IDialog>(kDialogBoss, IID_IDIALOG));
  if (!panel || !dialog) return nullptr;
  // The cast relies on kDialogBoss being registered with kDialogImpl, as the boss table below
  // does.
  static_cast<Dialog*>(dialog.get())->Init(panel.get(), spec, resource->title, type);
  // The reference passes to the caller, who has to release it.
  return dialog.forget();
}

// Searches open dialogs only, in opening order, so a view in a closed dialog finds none. The
// pointer is borrowed; callers that may close the dialog take their own reference.
Dialog* DialogHolding(IControlView* view) {
  DialogMgr* mgr = TheDialogMgr();
  if (!mgr) return nullptr;
  for (IDialog* dialog : mgr->GetOpenDialogs())
    if (Contains(dialog->GetDialogPanel(), view)) return static_cast<Dialog*>(dialog);
  return nullptr;
}

}  // namespace

WidgetID HostWidgets::DefaultButtonFor(IControlView* widget) {
  const Dialog* dialog = DialogHolding(widget);
  const ViewResource* resource =
      dialog ? HostWidgets::FindViewResource(dialog->GetPluginID(), dialog->GetRsrcID()) : nullptr;
  // Falls back to OK for a widget outside any open dialog, or when the resource is not found.
  return resource ? resource->defaultButton : kOKButtonWidgetID;
}

namespace {

// The value itself is not used; initializing it registers both bosses before the session or a
// dialog asks for them.
const bool gDialogBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kSessionBoss, "kSessionBoss", {{IID_IDIALOGMGR, kDialogMgrImpl}}},
               {kDialogBoss, "kDialogBoss", {{IID_IDIALOG, kDialogImpl}}}});
  return true;
}();

}  // namespace

void HostUI::UserPressed(IControlView* button) {
  if (!button) return;
  // A row's expander opens or closes the row's node in its tree.
  if (button->GetWidgetID() == kTreeNodeExpanderWidgetID) {
    InterfacePtr<ITreeNodeIDData> row(HostWidgets::QueryParentFor<ITreeNodeIDData>(button));
    InterfacePtr<ITreeViewMgr> tree(HostWidgets::QueryParentFor<ITreeViewMgr>(button));
    // Both the row and its tree are needed; without either, the press is handled like that of any
    // other button.
    if (row && tree) {
      if (tree->IsNodeExpanded(row->Get())) tree->CollapseNode(row->Get());
      else tree->ExpandNode(row->Get());
      return;
    }
  }
  if (Dialog* dialog = DialogHolding(button)) {
    // The press may close the dialog, which drops its hold on itself while Pressed is still
    // running.
    InterfacePtr<IDialog> keep(dialog, IID_IDIALOG);
    dialog->Pressed(button);
    return;
  }
  // Outside a dialog a press is only a notification; there is no default OK or Cancel action.
  InterfacePtr<ISubject> subject(button, IID_ISUBJECT);
  if (subject) subject->Change(kTrueStateMessage, IID_IBOOLEANCONTROLDATA, nullptr);
}

// --- CDialogController ------------------------------------------------------

IPanelControlData* CDialogController::GetPanelControlData() const {
  InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
  return panel.get();  // borrowed: the same boss
}

IControlView* CDialogController::FindWidget(WidgetID widgetID) const {
  IPanelControlData* panel = GetPanelControlData();
  // Null when the panel or the widget is missing. The setters below then do nothing, and the
  // getters return an empty string, kFalse or -1.
  return panel ? panel->FindWidget(widgetID) : nullptr;
}

void CDialogController::SetTextControlData(WidgetID widgetID, const PMString& text, bool16 notify) {
  InterfacePtr<ITextControlData> data(FindWidget(widgetID), IID_ITEXTCONTROLDATA);
  if (data) data->SetString(text, kTrue, notify);
}

PMString CDialogController::GetTextControlData(WidgetID widgetID) const {
  InterfacePtr<ITextControlData> data(FindWidget(widgetID), IID_ITEXTCONTROLDATA);
  return data ? data->GetString() : PMString();
}

void CDialogController::SetTriStateControlData(WidgetID widgetID, bool16 selected, bool16 notify) {
  InterfacePtr<ITriStateControlData> data(FindWidget(widgetID), IID_ITRISTATECONTROLDATA);
  if (data) data->SetState(selected ? ITriStateControlData::kSelected : ITriStateControlData::kUnselected, kTrue, notify);
}

bool16 CDialogController::GetTriStateControlData(WidgetID widgetID) const {
  InterfacePtr<ITriStateControlData> data(FindWidget(widgetID), IID_ITRISTATECONTROLDATA);
  return data && data->IsSelected() ? kTrue : kFalse;
}

void CDialogController::SelectDropDownListElement(WidgetID widgetID, int32 index, bool16 notify) {
  InterfacePtr<IDropDownListController> data(FindWidget(widgetID), IID_IDROPDOWNLISTCONTROLLER);
  if (data) data->Select(index, kTrue, notify);
}

int32 CDialogController::GetSelectedDropDownListElement(WidgetID widgetID) const {
  InterfacePtr<IDropDownListController> data(FindWidget(widgetID), IID_IDROPDOWNLISTCONTROLLER);
  return data ? data->GetSelected() : -1;
}

// --- CDialogObserver --------------------------------------------------------

// Attachments end with AutoDetach, which every close runs; by the time the
// boss goes, its widgets may already be gone, so nothing is touched here.
CDialogObserver::~CDialogObserver() = default;

// A panel lacking either button is fine, since AttachToWidget skips what it cannot find.
void CDialogObserver::AutoAttach() {
  AttachToWidget(kOKButtonWidgetID, IID_IBOOLEANCONTROLDATA);
  AttachToWidget(kCancelButtonWidgetID, IID_IBOOLEANCONTROLDATA);
}

void CDialogObserver::AutoDetach() {
  std::vector<Attached> attached;
  // Emptied before anything is detached, so a nested or second call finds no entries and no
  // reference is released twice.
  attached.swap(attached_);
  for (Attached& a : attached) {
    // Takes a second reference, so the subject outlives the Release below and can still be asked
    // to detach.
    InterfacePtr<ISubject> subject(a.subject, IID_ISUBJECT);
    a.subject->Release();  // the reference AttachToWidget took
    if (subject) subject->DetachObserver(this, a.protocol);
  }
}

// The default ignores changes. OK and Cancel still work, because Dialog::Pressed acts on them
// after notifying.
void CDialogObserver::Update(ClassID, ISubject*, PMIID, void*) {}

void CDialogObserver::AttachToWidget(WidgetID widgetID, PMIID protocol, IPanelControlData* panel) {
  if (!panel) panel = GetPanelControlData();
  IControlView* widget = panel ? panel->FindWidget(widgetID) : nullptr;
  InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
  // An existing attachment is not added again, so each entry in attached_ stands for one reference
  // and one attachment made here.
  if (!subject || subject->IsAttached(this, protocol)) return;
  subject->AttachObserver(this, protocol);
  // The widget stays while this observer watches it.
  attached_.push_back({subject.forget(), protocol});
}

void CDialogObserver::DetachFromWidget(WidgetID widgetID, PMIID protocol, IPanelControlData* panel) {
  if (!panel) panel = GetPanelControlData();
  IControlView* widget = panel ? panel->FindWidget(widgetID) : nullptr;
  InterfacePtr<ISubject> subject(widget, IID_ISUBJECT);
  if (!subject) return;
  // Detaches even when attached_ has no entry for the pair; the loop below only gives back the
  // reference AttachToWidget kept.
  subject->DetachObserver(this, protocol);
  for (auto it = attached_.begin(); it != attached_.end(); ++it) {
    if (it->subject == subject.get() && it->protocol == protocol) {
      it->subject->Release();
      attached_.erase(it);
      // Erasing invalidates the iterator, and a pair is listed no more than once, so the search
      // ends here.
      break;
    }
  }
}

void CDialogObserver::CloseDialog(bool16 ok) {
  InterfacePtr<IControlView> panel(this, IID_ICONTROLVIEW);
  // Found by containment, so an observer on a nested panel closes the whole dialog; once that
  // dialog has closed, this does nothing.
  if (Dialog* dialog = DialogHolding(panel.get())) dialog->Close(ok);
}

IPanelControlData* CDialogObserver::GetPanelControlData() const {
  InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
  return panel.get();
}

WidgetID CDialogObserver::WidgetOf(ISubject* theSubject) {
  InterfacePtr<IControlView> view(theSubject, IID_ICONTROLVIEW);
  return view ? view->GetWidgetID() : kInvalidWidgetID;
}
