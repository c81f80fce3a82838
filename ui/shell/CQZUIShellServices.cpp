// Small services the plug-in registers with the host: the watcher that
// records when the user was last active (the model's auto-refresh waits while
// the user is away), the about dialog's observer, and the filter that hands
// some of the host's actions to the plug-in's action component.
#include "CDialogObserver.h"
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostTools.h"
#include "IActionFilter.h"
#include "IActionManager.h"
#include "IResponder.h"
#include "IHostApplication.h"
#include "IQZUtils.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIShellIDs.h"
#include "QZUIUtils.h"
#include "ITextControlData.h"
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
    // Which version runs: what a person reporting a problem is asked first.
    if (IPanelControlData* panel = GetPanelControlData()) {
      InterfacePtr<ITextControlData> version(panel->FindWidget(kQZUIAboutVersionWidgetID), IID_ITEXTCONTROLDATA);
      if (version)
        version->SetString(QZUIUtils::TextReplace(PMString("0x1aa100kQZUIAboutVersionKey", PMString::kTranslateDuringCall),
                                                  PMString("%version%"), QZUIUtils::GetPluginVersion()),
                           kTrue, kFalse);
    }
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

// Routes the host's story workflow, output and PDF-style export actions, and
// the plug-in's active-document panel action, to the plug-in's action
// component, which then handles each or passes it back to the host.
class CQZUIActionFilter : public CPMUnknown<IActionFilter> {
 public:
  using CPMUnknown::CPMUnknown;
  void FilterAction(ClassID* componentClass, ActionID* actionID, PMString*, PMString*, int32*, int32* enablingType,
                    bool16*) override {
    if (!componentClass || !actionID) return;
    const uint32 id = static_cast<uint32>(*actionID);
    const bool workflow = (id >= 0x18F03 && id <= 0x18F07) || id == 0x18F0C || id == static_cast<uint32>(kQZUIActiveDocumentPanelActionID);
    const bool output = id == 0x9C02 || id == 0x13202 || id == 0x13208 || id == 0x1BB03 || (id >= 0x2504 && id <= 0x25DC);
    if (!workflow && !output) return;
    *componentClass = kQZUIActionComponentBoss;
    if (workflow && enablingType) *enablingType = IActionManager::kAlwaysEnabled;
  }
};

class CQZUIActionFilterProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  PMString GetName() const override { return PMString("Quzara UI action filter"); }
  ServiceID GetServiceID() const override { return kActionFilterService; }
};

}  // namespace

CREATE_PMINTERFACE(CQZUIActionFilter, kQZUIActionFilterImpl)
CREATE_PMINTERFACE(CQZUIActionFilterProvider, kQZUIActionFilterProviderImpl)
CREATE_PMINTERFACE(CQZUIEventWatcher, kQZUIEventWatcherImpl)
CREATE_PMINTERFACE(QZUIAboutQuzaraDialogObserver, kQZUIAboutQuzaraDialogObserverImpl)
