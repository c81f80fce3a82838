// The adornment that draws a page's remarks on it (never printed, never hit),
// and the event watcher that lets the remarks panel keep a typed new remark
// when the user presses somewhere outside the panel with another tool.
#include <exception>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostLayoutView.h"
#include "HostTools.h"
#include "IEvent.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "QZServices.h"
#include "QZUIRemarksIDs.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {

bool16 IsLoggedIn() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->IsLoggedIn();
}

class CQZUIRemarksAdornment : public CPMUnknown<IAdornmentShape> {
 public:
  using CPMUnknown<IAdornmentShape>::CPMUnknown;
  int32 GetDrawOrderBits() override { return kAfterShape; }
  void DrawAdornment(const UIDRef& shape, int32 drawOrder, GraphicsData* gd, int32 flags) override {
    if (drawOrder != kAfterShape || (flags & (kPrinting | kSnapshot)) != 0 || !gd) return;
    if (!IsLoggedIn()) return;
    try {
      if (IGraphicsPort* port = gd->GetGraphicsPort()) QZUIUtils::DrawRemarks(port, shape, kInvalidUIDRef);
    } catch (const std::exception&) {
      // A drawing that fails leaves the page without its markers this time.
    }
  }
  PMRect GetPaintedAdornmentBounds(const UIDRef&, const PMRect& shapeBounds) override { return shapeBounds; }
  PMRect GetPrintedAdornmentBounds(const UIDRef&, const PMRect& shapeBounds) override { return shapeBounds; }
  void AddToContentInkBounds(const UIDRef&, PMRect*) override {}
  PMReal GetPriority() override { return 0.0; }
  void Inval(const UIDRef&) override {
    InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::Query<ILayoutUIUtils>());
    if (layout) layout->InvalidateViews(layout->GetFrontDocument());
  }
  bool16 WillPrint() override { return kFalse; }
  bool16 WillDraw(const UIDRef&) override { return kTrue; }
  bool16 HitTest(const UIDRef&, const PMPoint&) override { return kFalse; }
};

class CQZUIDocumentEventwatcher : public CPMUnknown<IEventWatcher> {
 public:
  using CPMUnknown<IEventWatcher>::CPMUnknown;
  ~CQZUIDocumentEventwatcher() override { StopWatching(); }

  int32 WatchEvent(IEvent*) override {
    if (IsLoggedIn()) {
      InterfacePtr<IToolBoxUtils> toolbox(UtilsBoss::Query<IToolBoxUtils>());
      InterfacePtr<ITool> tool(toolbox ? toolbox->QueryActiveTool(kLayoutToolKind) : nullptr);
      // The host tells its event watchers of the layout view's events only,
      // so a press here always lies outside the remarks panel. (The widget
      // the host last saw the mouse over may be a panel's, left before the
      // press: it says nothing of where this press is.)
      if (tool && tool->GetScriptID() != kQZUIRemarksToolScriptID) QZUIUtils::NotifyRemarksPanelObserver();
    }
    return kQZUIDocumentEventMask;
  }

  void StartWatching() override {
    if (watching_) return;
    InterfacePtr<IEventDispatcher> dispatcher(Dispatcher());
    if (!dispatcher) return;
    dispatcher->AddEventWatcher(this, kQZUIDocumentEventMask);
    watching_ = true;
  }

  void StopWatching() override {
    if (!watching_) return;
    watching_ = false;
    if (InterfacePtr<IEventDispatcher> dispatcher = Dispatcher()) dispatcher->RemoveEventWatcher(this, ~0);
  }

 private:
  static InterfacePtr<IEventDispatcher> Dispatcher() {
    ISession* session = GetExecutionContextSession();
    return session ? InterfacePtr<IEventDispatcher>(session, PMIID(IEventDispatcher::kDefaultIID))
                   : InterfacePtr<IEventDispatcher>();
  }
  bool16 watching_ = kFalse;
};

}  // namespace

CREATE_PMINTERFACE(CQZUIRemarksAdornment, kQZUIRemarksAdornmentsImpl)
CREATE_PMINTERFACE(CQZUIDocumentEventwatcher, kQZUIDocumentEventwatcherImpl)
