// The remarks tool: its place in the toolbox, its cursor over a managed
// layout, the tracker that places a remark where it is pressed and moves a
// remark that was hit, and the register that gives the host that tracker.
// The remarks themselves live in each page's remark data; the remarks panel
// hears of every press (the update-remarks-panel notification) and shows
// either the remark hit or an entry for a new one.
#include <exception>

#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "CursorSpec.h"
#include "HostLayoutView.h"
#include "HostTools.h"
#include "HostUI.h"
#include "IDocument.h"
#include "IDataBase.h"
#include "IQZMDocumentUtils.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IQZUtils.h"
#include "IResponder.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIRemarksIDs.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {

bool16 CQZUIRemarksToolIsLoggedIn() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->IsLoggedIn();
}

UIDRef CQZUIRemarksToolFrontDocument() {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  return docs ? docs->GetFrontDocRef() : kInvalidUIDRef;
}

bool16 IsManaged(const UIDRef& document) {
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  return docs && document.GetDataBase() && docs->HasJobIDTag(document);
}

InterfacePtr<ILayoutUIUtils> Layout() { return UtilsBoss::Query<ILayoutUIUtils>(); }

// The page under a pasteboard point of the front layout and its index; an
// invalid page when there is no layout, spread or page remark data.
struct PageAt {
  UIDRef page = kInvalidUIDRef;
  UIDRef spread = kInvalidUIDRef;
  int32 index = -1;
};

PageAt FindPageAt(const UIDRef& document, const PMPoint& point) {
  PageAt found;
  InterfacePtr<ILayoutUIUtils> layout(Layout());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZRemarksUtil> remarks(UtilsBoss::Query<IQZRemarksUtil>(IID_IQZREMARKSUTIL));
  if (!layout || !utils || !remarks || !document.GetDataBase() || !layout->HasFrontLayout()) return found;
  const UIDRef spread = layout->GetSpreadUnderPoint(point);
  if (!spread.GetDataBase()) return found;
  const int32 index = utils->GetPageIndexOfItem(spread.GetDataBase(), spread.GetUID(), point);
  const UIDRef page = remarks->GetRemarkItemForPage(document.GetDataBase(), document.GetUID(), index);
  InterfacePtr<IQZPageRemarksData> data(page.GetDataBase() ? InstantiateInterface<IQZPageRemarksData>(page)
                                                           : InterfacePtr<IQZPageRemarksData>());
  if (!data) return found;
  found.page = page;
  found.spread = spread;
  found.index = index;
  return found;
}

class CQZUIRemarksTool : public CTool {
 public:
  explicit CQZUIRemarksTool(IPMUnknown* boss) : CTool(boss, 64, 1, 0) {}
  void Init(int32 number, PluginID plugIn) override {
    SetName(PMString("0x1aa100kQZUIRemarksToolStringKey"));
    InitWidget(kQZUIRemarksToolWidgetID, number, plugIn);
  }
  uint32 GetScriptID() const override { return kQZUIRemarksToolScriptID; }
};

class CQZUIRemarksToolCursorProvider : public CToolCursorProvider {
 public:
  using CToolCursorProvider::CToolCursorProvider;
  CursorSpec GetCursor(IControlView* view, const PMPoint& point, int32 modifiers) override {
    CursorSpec spec = CToolCursorProvider::GetCursor(view, point, modifiers);
    if (spec.cursorID != CursorSpec::kBaseCursor || !IsManaged(CQZUIRemarksToolFrontDocument()) || !CQZUIRemarksToolIsLoggedIn()) return spec;
    CursorSpec remarks;
    remarks.cursorID = kQZUIRemarksToolCursorRsrcID;
    remarks.plugIn = kQZUIPluginID;
    return remarks;
  }
};

class CQZUIRemarksTracker : public CTracker {
 public:
  using CTracker::CTracker;
  ~CQZUIRemarksTracker() override = default;

  bool16 BeginTracking(IEvent* event) override {
    const PMPoint point = GlobalToPasteboard(event->GlobalWhere());
    const UIDRef document = CQZUIRemarksToolFrontDocument();
    // A typed new remark elsewhere is kept before this press moves the point.
    QZUIUtils::NotifyRemarksPanelObserver();
    if (!CQZUIRemarksToolIsLoggedIn() || !IsManaged(document)) {
      TellWhyNothing(document);
    } else {
      const PageAt at = FindPageAt(document, point);
      if (at.page.GetDataBase()) {
        InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(at.page);
        data->SetPosition(point);
        const bool16 hit = data->IsExistingRemark();
        if (hit) tracked_ = data->GetRemark();
        // The panel is told before the remark is picked up: a remark being
        // moved is no remark at the point, and the panel would offer a new
        // one in place of the remark the user pressed on.
        QZUIUtils::ShowOrHidePanel(kQZUIRemarksPanelWidget, kTrue);
        QZUIUtils::NotifyUpdateRemarksPanel(at.page);
        if (hit) {
          SetIsMovingFlag(kTrue);
          InvalidateView();
        }
      }
    }
    return CTracker::BeginTracking(event);
  }

  void ContinueTracking(const PMPoint& viewPoint, bool16 moved) override {
    if (!moved || !CQZUIRemarksToolIsLoggedIn()) return;
    // Only a press that hit a remark drags one.
    if (tracked_.GetUniqueIdentifier().IsEmpty() && tracked_.GetClientGeneratedUUID().IsEmpty()) return;
    UpdateRemark(GlobalToPasteboard(viewPoint));
    InvalidateView();
  }

  bool16 EndTracking(IEvent* event) override {
    SetIsMovingFlag(kFalse);
    return CTracker::EndTracking(event);
  }

  bool16 DoBeginTracking(IEvent*) override { return kTrue; }

  void SetIsMovingFlag(bool16 moving) {
    const UIDRef document = CQZUIRemarksToolFrontDocument();
    InterfacePtr<IQZRemarksUtil> remarks(UtilsBoss::Query<IQZRemarksUtil>(IID_IQZREMARKSUTIL));
    if (!document.GetDataBase() || !remarks) return;
    const UIDRef page = remarks->GetRemarkItemForPage(document.GetDataBase(), document.GetUID(), tracked_.GetPageNumber());
    InterfacePtr<IQZPageRemarksData> data(page.GetDataBase() ? InstantiateInterface<IQZPageRemarksData>(page)
                                                             : InterfacePtr<IQZPageRemarksData>());
    if (!data) return;
    data->SetIsMovingFlag(tracked_, moving);
    if (InterfacePtr<ILayoutUIUtils> layout = Layout()) layout->InvalidateViews(document);
  }

  void UpdateRemark(const PMPoint& point) {
    const UIDRef document = CQZUIRemarksToolFrontDocument();
    const PageAt at = FindPageAt(document, point);
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!at.page.GetDataBase() || !utils) return;
    InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(at.page);
    data->SetPosition(point);
    const PMPoint onPage = utils->GetPageItemPosition(at.spread.GetDataBase(), at.spread.GetUID(), point);
    tracked_.SetXCoordinate(onPage.X());
    tracked_.SetYCoordinate(onPage.Y());
    tracked_.SetPageNumber(at.index);
    data->UpdateRemark(tracked_);
    if (InterfacePtr<ILayoutUIUtils> layout = Layout()) layout->InvalidateViews(document);
  }

  // A press that places nothing says why, in the window's status bar: the
  // tool is the active one and the click looked like any other.
  static void TellWhyNothing(const UIDRef& document) {
    if (!CQZUIRemarksToolIsLoggedIn()) {
      HostUI::ShowStatusMessage(PMString("0x1aa100kQZUIRemarksToolLogInKey"));
      return;
    }
    InterfacePtr<IDocument> open =
        document.GetDataBase() ? InstantiateInterface<IDocument>(document) : InterfacePtr<IDocument>();
    PMString line = HostStrings::Translate(PMString("0x1aa100kQZUIRemarksToolUnmanagedKey"));
    line = QZUIUtils::TextReplace(line, PMString("%document%"), open ? open->GetName() : PMString());
    line.SetTranslatable(kFalse);
    HostUI::ShowStatusMessage(line);
  }

  void InvalidateView() {
    if (InterfacePtr<ILayoutUIUtils> layout = Layout()) layout->InvalidateFrontView(kTrue);
  }

 private:
  CQZRemarksTO tracked_;
};

// Reference counting goes to the boss; a query for the register itself
// answers the boss's.
class CQZUITrackerRegister : public CPMUnknown<ITrackerRegister> {
 public:
  using CPMUnknown<ITrackerRegister>::CPMUnknown;
  void Register(ITrackerFactory* factory) override {
    if (factory) factory->InstallTracker(kLayoutWidgetBoss, kQZUIRemarksToolBoss, kQZUIRemarksTrackerBoss);
  }
};

class CQZUITrackerRegisterProvider : public CPMUnknown<CServiceProvider> {
 public:
  using CPMUnknown<CServiceProvider>::CPMUnknown;
  PMString GetName() const override { return PMString("Quzara remarks tracker register"); }
  ServiceID GetServiceID() const override { return ServiceID(kTrackerRegisterService); }
};

}  // namespace

CREATE_PMINTERFACE(CQZUIRemarksTool, kQZUIRemarksToolImpl)
CREATE_PMINTERFACE(CQZUIRemarksToolCursorProvider, kQZUIRemarksToolCursorProviderImpl)
CREATE_PMINTERFACE(CQZUIRemarksTracker, kQZUIRemarksTrackerImpl)
CREATE_PMINTERFACE(CQZUITrackerRegister, kQZUITrackerRegisterImpl)
CREATE_PMINTERFACE(CQZUITrackerRegisterProvider, kQZUITrackerRegisterProviderImpl)
