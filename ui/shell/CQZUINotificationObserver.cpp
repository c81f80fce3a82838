// Where the model's workflow notifications arrive in the UI: attached once,
// by the create-panels command at start-up, to the workspace's subject (the
// model's protocols), the command processor's (undo and redo), the menu
// manager's (user activity) and the active selection. The work itself is
// QZUINotificationHandlers'.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostIDs.h"
#include "HostMenuActivity.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "HostUndo.h"
#include "IActionManager.h"
#include "ICommandInterceptor.h"
#include "IHostApplication.h"
#include "ISession.h"
#include "ISubject.h"
#include "QZUINotificationHandlers.h"
#include "QZUIShellIDs.h"
#include "WidgetIDs.h"

namespace {
constexpr PMIID kCommandProcessorProtocol{HostUndo::kUndoRedoProtocol};
constexpr ClassID kUndoChange{HostUndo::kUndoChange};
constexpr ClassID kRedoChange{HostUndo::kRedoChange};
constexpr PMIID kMenuActivityProtocols[] = {PMIID(HostMenuActivity::kMenuChoiceProtocol),
                                            PMIID(HostMenuActivity::kMenuShownProtocol)};

InterfacePtr<ISubject> WorkspaceSubject() {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  return InterfacePtr<ISubject>(workspace.get(), IID_ISUBJECT);
}

class CQZUINotificationObserver : public CPMUnknown<IObserver> {
 public:
  explicit CQZUINotificationObserver(IPMUnknown* boss) : CPMUnknown<IObserver>(boss), fSelection() {}
  ~CQZUINotificationObserver() override { AutoDetach(); }

  void AutoAttach() override {
    // Attached once: a second attach would run every handler twice.
    if (fAttached) return;
    fAttached = true;
    fWatcher = InterfacePtr<IEventWatcher>(CreateObject2<IEventWatcher>(kQZUIEventWatcherBoss));
    if (fWatcher) fWatcher->StartWatching();
    fSelection.AttachToSelection();
    AttachDetachNotifications(1);
    AttachDetachCmdProcessorEvents(1);
    AttachDetachMenuManager(1);
  }

  void AutoDetach() override {
    if (!fAttached) return;
    fAttached = false;
    if (fWatcher) fWatcher->StopWatching();
    fWatcher = InterfacePtr<IEventWatcher>();
    fSelection.DetachFromSelection();
    AttachDetachNotifications(0);
    AttachDetachCmdProcessorEvents(0);
    AttachDetachMenuManager(0);
  }

  void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
    if (protocol == kCommandProcessorProtocol) {
      if (theChange == kUndoChange || theChange == kRedoChange) QZUINotificationHandlers::HandleUndoRedo();
      return;
    }
    for (PMIID menuProtocol : kMenuActivityProtocols) {
      if (protocol == menuProtocol) {
        QZUINotificationHandlers::RecordActivity();
        return;
      }
    }
    QZUINotificationHandlers::Dispatch(protocol, changedBy, fLastAutoRefresh);
  }

 private:
  void AttachDetachNotifications(int16 attach) {
    InterfacePtr<ISubject> subject = WorkspaceSubject();
    if (!subject) return;
    int32 count = 0;
    const PMIID* protocols = QZUINotificationHandlers::Protocols(&count);
    for (int32 i = 0; i < count; ++i) Toggle(subject.get(), protocols[i], attach);
  }

  void AttachDetachCmdProcessorEvents(int16 attach) {
    InterfacePtr<ICommandProcessor> processor = QueryHostApplication<ICommandProcessor>();
    InterfacePtr<ISubject> subject(processor.get(), IID_ISUBJECT);
    if (subject) Toggle(subject.get(), kCommandProcessorProtocol, attach);
  }

  void AttachDetachMenuManager(int16 attach) {
    InterfacePtr<IMenuManager> menus = QuerySessionInterface<IMenuManager>();
    InterfacePtr<ISubject> subject(menus.get(), IID_ISUBJECT);
    if (!subject) return;
    for (PMIID protocol : kMenuActivityProtocols) Toggle(subject.get(), protocol, attach);
  }

  void Toggle(ISubject* subject, PMIID protocol, int16 attach) {
    if (attach) {
      if (!subject->IsAttached(this, protocol)) subject->AttachObserver(this, protocol);
    } else {
      subject->DetachObserver(this, protocol);
    }
  }

  // The active selection's observer: a plain object the host holds without
  // a reference, kept as long as this observer.
  class SelectionObserver : public ActiveSelectionObserver {
   public:
    // A change inside the selection only shows the remarks panel when a
    // remark is selected; the selection of another document (or of text
    // after frames) also rebuilds what depends on the front document.
    void HandleSelectionChanged(HostSelection::Kind) override {
      QZUINotificationHandlers::HandleSelectionChanged(kTrue);
    }
    void HandleActiveSelectionChanged(HostSelection::Kind) override {
      QZUINotificationHandlers::HandleSelectionChanged(kFalse);
    }
  };

  bool fAttached = false;
  int64 fLastAutoRefresh = 0;
  InterfacePtr<IEventWatcher> fWatcher;
  SelectionObserver fSelection;
};
}  // namespace

CREATE_PMINTERFACE(CQZUINotificationObserver, kQZUINotificationObserverImpl)
