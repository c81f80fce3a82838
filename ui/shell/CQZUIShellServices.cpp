// Small services the plug-in registers with the host: the watcher that
// records when the user was last active (the model's auto-refresh waits while
// the user is away), and the about dialog's observer.
#include "CDialogObserver.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostTools.h"
#include "IHostApplication.h"
#include "IQZUtils.h"
#include "QZServices.h"
#include "QZUIShellIDs.h"
#include "WidgetIDs.h"

namespace {

class CQZUIEventWatcher : public CPMUnknown<IEventWatcher> {
 public:
  using CPMUnknown::CPMUnknown;
  // The dispatcher holds watchers without a reference: one that goes away
  // takes itself off first.
  ~CQZUIEventWatcher() override { StopWatching(); }

  int32 WatchEvent(IEvent*) override {
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils())
      utils->SetLastActivityTime(utils->GetCurrentTimeInMilliseconds());
    return kQZUIActivityEventMask;
  }

  void StartWatching() override {
    if (fWatching) return;
    InterfacePtr<IEventDispatcher> dispatcher = QueryHostApplication<IEventDispatcher>();
    if (!dispatcher) return;
    dispatcher->AddEventWatcher(this, kQZUIActivityEventMask);
    fWatching = true;
  }

  void StopWatching() override {
    if (!fWatching) return;
    fWatching = false;
    if (InterfacePtr<IEventDispatcher> dispatcher = QueryHostApplication<IEventDispatcher>())
      dispatcher->RemoveEventWatcher(this, kQZUIAllEventsMask);
  }

 private:
  bool fWatching = false;
};

class QZUIAboutQuzaraDialogObserver : public CDialogObserver {
 public:
  using CDialogObserver::CDialogObserver;
  void AutoAttach() override {
    CDialogObserver::AutoAttach();
    AttachToWidget(kQZUIAboutCloseButtonWidgetID, IID_IBOOLEANCONTROLDATA);
  }
  void AutoDetach() override {
    CDialogObserver::AutoDetach();
    DetachFromWidget(kQZUIAboutCloseButtonWidgetID, IID_IBOOLEANCONTROLDATA);
  }
  void Update(ClassID theChange, ISubject* theSubject, PMIID protocol, void* changedBy) override {
    CDialogObserver::Update(theChange, theSubject, protocol, changedBy);
    if (theChange == kTrueStateMessage && WidgetOf(theSubject) == kQZUIAboutCloseButtonWidgetID) CloseDialog(kFalse);
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZUIEventWatcher, kQZUIEventWatcherImpl)
CREATE_PMINTERFACE(QZUIAboutQuzaraDialogObserver, kQZUIAboutQuzaraDialogObserverImpl)
