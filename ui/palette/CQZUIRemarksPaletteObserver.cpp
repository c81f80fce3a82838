// The remarks panel's observer: hears the remarks tool, the refresh and
// keep-pending messages on the session workspace, the panel's buttons and
// status choice, and the host's selection, and hands each to the panel's
// logic (QZRemarksPalette). A failure of a handler is reported and ends the
// message; the panel keeps the state it had reached.
#include <exception>
#include <memory>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "ISession.h"
#include "ISubject.h"
#include "QZRemarksPalette.h"
#include "QZUIID.h"
#include "QZUIRemarksIDs.h"
#include "QZUIUtils.h"
#include "WidgetIDs.h"

namespace {

constexpr int32 kSearchDepth = 9999;
// The same two constants serve attaching, detaching and the test in Update, so a widget kind added
// to the panel needs its protocol in all three places. The interface IDs double as protocols here.
const PMIID kButtonProtocol{IID_IBOOLEANCONTROLDATA};
const PMIID kDropDownProtocol{IID_IDROPDOWNLISTCONTROLLER};

// The buttons in the order the panel attaches to them.
constexpr WidgetID kButtons[] = {kQZUIRemarkReplyButtonWidgetID,      kQZUIRemarkCancelButtonWidgetID,
                                 kQZUIRemarkCancelReplyButtonWidgetID, kQZUIRemarkSaveButtonWidgetID,
                                 kQZUIRemarkSendReplyButtonWidgetID,   kQZUIRemarkPreviousButtonWidgetID,
                                 kQZUIRemarkNextButtonWidgetID,        kQZUIRemarkDeleteButtonWidgetID};

// Goes from the session to its workspace and asks that for its subject. Without a session the
// result is empty, so callers test it before attaching or detaching.
InterfacePtr<ISubject> WorkspaceSubject() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return InterfacePtr<ISubject>(workspace.get(), IID_ISUBJECT);
}

// Joins three sources of events to one QZRemarksPalette: workspace messages and widget changes
// come in through Update, selection changes through the nested SelectionWatch. The panel logic's
// own calls other than HandleDetach pass through Run.
class CQZUIRemarksPaletteObserver : public CPMUnknown<IObserver> {
 public:
  explicit CQZUIRemarksPaletteObserver(IPMUnknown* boss)
      : CPMUnknown<IObserver>(boss), palette_(std::make_unique<QZRemarksPalette>(boss)), selection_(this) {}

  // HandleAttach comes last, when the messages, the widgets and the event watcher are already
  // connected, so the panel logic starts with its sources in place.
  void AutoAttach() override {
    selection_.AttachToSelection();
    InterfacePtr<ISubject> workspace(WorkspaceSubject());
    if (workspace) {
      workspace->AttachObserver(this, kQZUIRemarksPanelObserverMsg);
      workspace->AttachObserver(this, kQZUIRefreshRemarksPanelMsg);
    }
    for (WidgetID id : kButtons) AttachTo(id, kButtonProtocol);
    AttachTo(kQZUIRemarkStatusWidgetID, kDropDownProtocol);
    if (workspace) workspace->AttachObserver(this, kQZUIUpdateRemarksPanelMsg);
    // A new remark can be pending only while the panel shows: a press
    // elsewhere with another tool keeps its text from then on.
    if (!watcher_)
      watcher_ = InterfacePtr<IEventWatcher>(CreateObject2<IEventWatcher>(kQZUIDocumentEventwatcherBoss));
    // The watcher object is created once and kept; AutoDetach merely stops it, so it has to be
    // started again on each attach.
    if (watcher_) watcher_->StartWatching();
    Run([this] { palette_->HandleAttach(); });
  }

  // Undoes AutoAttach source by source, with the same IDs and protocols. An attachment added there
  // needs its counterpart here, or the subject would keep notifying this observer after the panel
  // has gone.
  void AutoDetach() override {
    selection_.DetachFromSelection();
    InterfacePtr<ISubject> workspace(WorkspaceSubject());
    if (workspace) {
      workspace->DetachObserver(this, kQZUIRemarksPanelObserverMsg);
      workspace->DetachObserver(this, kQZUIRefreshRemarksPanelMsg);
    }
    for (WidgetID id : kButtons) DetachFrom(id, kButtonProtocol);
    DetachFrom(kQZUIRemarkStatusWidgetID, kDropDownProtocol);
    if (workspace) workspace->DetachObserver(this, kQZUIUpdateRemarksPanelMsg);
    if (watcher_) watcher_->StopWatching();
    palette_->HandleDetach();
  }

  // The protocol alone identifies a workspace message; a widget message must also carry the
  // expected change. A button going back to its false state therefore matches no branch and does
  // nothing.
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    if (protocol == kQZUIUpdateRemarksPanelMsg) {
      // The page is the sender's: copied for the work, never freed here.
      const auto* page = static_cast<const UIDRef*>(changedBy);
      // A message without a page is passed on as kInvalidUIDRef. The lambda captures the copy by
      // value, so the handler never reads the sender's memory.
      const UIDRef target = page ? *page : kInvalidUIDRef;
      Run([this, target] { palette_->HandleUpdateRemarksPanel(target); });
    } else if (protocol == kQZUIRemarksPanelObserverMsg) {
      Run([this] { palette_->ProcessNewRemarks(); });
    } else if (protocol == kQZUIRefreshRemarksPanelMsg) {
      Run([this] { palette_->HandleRefreshRemarksPanel(); });
    } else if ((protocol == kButtonProtocol && theChange == kTrueStateMessage) ||
               (protocol == kDropDownProtocol && theChange == kPopupChangeStateMessage)) {
      // One handler serves the buttons and the status list, told apart by widget ID. A subject
      // without a control view arrives there as kInvalidWidgetID.
      InterfacePtr<IControlView> widget(theSubject, IID_ICONTROLVIEW);
      const WidgetID id = widget ? widget->GetWidgetID() : kInvalidWidgetID;
      Run([this, id] { palette_->HandleWidget(id); });
    }
  }

  QZRemarksPalette& Palette() { return *palette_; }

 private:
  // Being nested, it may use the owner's private Run and palette_. The owner pointer is not
  // counted; it stays valid because the watch is itself a member of that owner.
  class SelectionWatch : public ActiveSelectionObserver {
   public:
    explicit SelectionWatch(CQZUIRemarksPaletteObserver* owner) : owner_(owner) {}
    void HandleSelectionChanged(HostSelection::Kind) override {
      owner_->Run([this] { owner_->palette_->HandleSelectionChanged(); });
    }

   private:
    CQZUIRemarksPaletteObserver* owner_;
  };

  template <class F>
  void Run(F&& handler) {
    // Exceptions derived from std::exception end here, so they do not travel into the host's
    // notification code. Handlers should throw no other kind, since nothing else is caught.
    try {
      handler();
    } catch (const std::exception& error) {
      QZUIUtils::HandleException(error);
    }
  }

  InterfacePtr<ISubject> WidgetSubject(WidgetID id) {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    IControlView* widget = panel ? panel->FindWidget(id, kSearchDepth) : nullptr;
    return InterfacePtr<ISubject>(widget, IID_ISUBJECT);
  }
  void AttachTo(WidgetID id, PMIID protocol) {
    InterfacePtr<ISubject> subject(WidgetSubject(id));
    // The IsAttached test keeps a repeated AutoAttach from registering the observer twice, which
    // would run a handler twice for one press. A widget that is not found is passed over.
    if (subject && !subject->IsAttached(this, protocol)) subject->AttachObserver(this, protocol);
  }
  void DetachFrom(WidgetID id, PMIID protocol) {
    InterfacePtr<ISubject> subject(WidgetSubject(id));
    if (subject) subject->DetachObserver(this, protocol);
  }

  // Declared before selection_, and so destroyed after it: the selection watch calls into palette_
  // and must go first.
  std::unique_ptr<QZRemarksPalette> palette_;
  SelectionWatch selection_;
  InterfacePtr<IEventWatcher> watcher_;
};

}  // namespace

CREATE_PMINTERFACE(CQZUIRemarksPaletteObserver, kQZUIRemarksPaletteObserverImpl)
