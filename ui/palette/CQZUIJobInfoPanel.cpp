// The job info panel of a jobs panel's detail pane scrolls vertically only,
// by 20 points a step, as far as the detail pane's content reaches; the
// jobs panel keeps to its size limits, and the pane, beside the tree, to the
// width its rows fit. The arithmetic is
// QZJobInfoPanelLogic's; these are the host's views, handler, panorama and
// observer around it.
#include <algorithm>

#include "CPanorama.h"
#include "ComponentModel.h"
#include "DVControlView.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IEventHandler.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISplitterPanelControlData.h"
#include "ISubject.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "QZDetailPaneSections.h"
#include "QZJobInfoPanelLogic.h"
#include "QZUIColumnHeaderIDs.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "WidgetIDs.h"

namespace {

constexpr PMIID kTreeViewControllerProtocol{IID_ITREEVIEWCONTROLLER};

InterfacePtr<IJobsPanelController> ControllerAbove(const IPMUnknown* widget) {
  return InterfacePtr<IJobsPanelController>(
      HostWidgets::QueryParentFor<IJobsPanelController>(widget, IID_IJOBSPANELCONTROLLER));
}

class CJobInfopanelControlView : public DVPanelView {
 public:
  using DVPanelView::DVPanelView;
  void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) override {
    DVPanelView::Resize(dimensions, invalidate);
    if (InterfacePtr<IJobsPanelController> controller = ControllerAbove(this))
      controller->NotifyDetailPaneScrollEvent(this);
  }
};

class CQZUIJobInfoPanelEH : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 MouseWheel(IEvent* e) override {
    IControlView* bar = HostWidgets::FindRelatedWidget(this, kQZUIJobInfoScrollBarWidgetID);
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    if (bar && bar->IsEnabled() && panorama) {
      const PMReal step = QZJobInfoPanelLogic::WheelScrollStep(e->GetWheelDeltaY(), e->IsScrollAccelerated());
      panorama->ScrollBy(PMPoint(0, step), kTrue);
    }
    // The wheel over the info panel never scrolls what lies around it.
    return kTrue;
  }
};

class CQZUIJobInfoPanelPanorama : public CPanorama {
 public:
  explicit CQZUIJobInfoPanelPanorama(IPMUnknown* boss) : CPanorama(boss, kVerticalStep) {}
  PMRect GetBounds() const override {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    if (!view) return CPanorama::GetBounds();
    InterfacePtr<IJobsPanelController> controller = ControllerAbove(view.get());
    return QZJobInfoPanelLogic::ScrollBounds(view->GetFrame(),
                                             controller ? controller->CalculateDetailPaneHeight() : PMReal(0));
  }
  PMPoint GetCentralBorderWhiteSpace() const override { return PMPoint(0, 0); }
  PMPoint GetPanoramaDelta() const override { return PMPoint(1, kVerticalStep); }
  void ConstrainTo(PMPoint& where) const override {
    CPanorama::ConstrainTo(where);
    where = PMPoint(0, where.Y());
  }
  void ConstrainBy(PMPoint& delta) const override {
    InterfacePtr<IControlView> view(this, IID_ICONTROLVIEW);
    const PMReal height = view ? view->GetFrame().Height() : PMReal(0);
    delta = PMPoint(0, QZJobInfoPanelLogic::ConstrainScrollStep(GetScrollPosition().Y(), delta.Y(),
                                                                GetBounds().Bottom(), height));
  }

 private:
  static constexpr int32 kVerticalStep = 20;
};

class CQZUIJobInfoPanelObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown<IObserver>::CPMUnknown;

  void AutoAttach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && !subject->IsAttached(this, kTreeViewControllerProtocol))
      subject->AttachObserver(this, kTreeViewControllerProtocol);
    if (fScrollBarSync) return;
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    IControlView* bar = HostWidgets::FindRelatedWidget(this, kQZUIJobInfoScrollBarWidgetID);
    fScrollBarSync.reset(CreateObject2<IPanoramaSyncer>(kPanoramaSyncerBoss, IID_IPANORAMASYNCER));
    if (fScrollBarSync && panorama) fScrollBarSync->Init(nullptr, bar, panorama.get());
  }
  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject) subject->DetachObserver(this, kTreeViewControllerProtocol);
    fScrollBarSync.reset();
  }
  void Update(ClassID theChange, ISubject*, PMIID protocol, void*) override {
    if (protocol != kTreeViewControllerProtocol || theChange != kListSelectionChangedMessage || !fScrollBarSync) return;
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    if (!panorama) return;
    InterfacePtr<ISubject> subject(panorama.get(), IID_ISUBJECT);
    if (subject) subject->Change(kPanoramaChangedMessage, IID_IPANORAMA, nullptr);
    panorama->ScrollTo(PMPoint(0, 0), kTrue);
  }

 private:
  InterfacePtr<IPanoramaSyncer> fScrollBarSync;
};

// The jobs panel's own view: the size a person may drag it to.
class CJobsPanelControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;
  QZJobInfoPanelLogic::PanelLimits GetConstrainDimensions() const {
    InterfacePtr<IPanelControlData> panel(this, IID_IPANELCONTROLDATA);
    InterfacePtr<ISplitterPanelControlData> splitter(
        panel ? panel->FindWidget(kQZUIDetailSplitterWidgetID, 9999) : nullptr, IID_ISPLITTERPANELCONTROLDATA);
    // The pane counts as shown when the splitter shows its second pane and
    // the pane itself is visible (a panel made from its resource starts
    // with the pane hidden).
    IControlView* pane = panel ? panel->FindWidget(kQZUIDetailPaneWidgetID, 9999) : nullptr;
    const bool shown = splitter && splitter->IsSecondPaneShown() && pane && pane->IsVisible();
    return QZJobInfoPanelLogic::GetPanelLimits(shown, shown && splitter->GetOrientation());
  }
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    return QZJobInfoPanelLogic::ConstrainPanelSize(dimensions, GetConstrainDimensions());
  }
  void Resize(const PMPoint& dimensions, bool16 invalidate = kTrue) override {
    CIDErasablePanelView::Resize(dimensions, invalidate);
    InterfacePtr<IJobsPanelController> controller(this, IID_IJOBSPANELCONTROLLER);
    if (controller) controller->HandlePanelResizeAction();
  }
};

// The detail pane's view: never narrower than the info panel's least width
// and its scroll bar, which the splitter asks of it as the person drags the
// divider and as the panel narrows. Narrower, the rows' values had no room left between their names
// and the buttons bound to the right edge: the job's name shrank to nothing
// and Rename slid over it and over the row's name.
class CQZUIDetailPaneControlView : public DVPanelView {
 public:
  using DVPanelView::DVPanelView;
  PMPoint ConstrainDimensions(const PMPoint& dimensions) const override {
    constexpr int32 kLeast = QZDetailPaneSections::kMinPaneWidth + QZDetailPaneSections::kInfoScrollBarWidth;
    return PMPoint(std::max(dimensions.X().GetValue(), double(kLeast)), dimensions.Y());
  }
};

}  // namespace

CREATE_PMINTERFACE(CJobInfopanelControlView, kJobInfoPanelControlViewImpl)
CREATE_PMINTERFACE(CQZUIDetailPaneControlView, kQZUIDetailPaneControlViewImpl)
CREATE_PMINTERFACE(CQZUIJobInfoPanelEH, kJobInfoPanelEHImpl)
CREATE_PMINTERFACE(CQZUIJobInfoPanelPanorama, kJobInfoPanelPanoramaImpl)
CREATE_PMINTERFACE(CQZUIJobInfoPanelObserver, kJobInfoPanelObserverImpl)
CREATE_PMINTERFACE(CJobsPanelControlView, kQZUJobsPanelControlViewImpl)
