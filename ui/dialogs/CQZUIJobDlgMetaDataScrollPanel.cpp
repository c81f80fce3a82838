// The metadata panel's scroll panel: what can be scrolled (the visible
// content, vertically only, never past either end), the scroll bar bound to
// it, and the mouse wheel.
#include <algorithm>

#include "CPanorama.h"
#include "ComponentModel.h"
#include "DVControlView.h"
#include "HostIDs.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IEvent.h"
#include "IEventHandler.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISubject.h"
#include "QZJobMetaDataPanelRules.h"
#include "QZUIJobDetailsDialogIDs.h"

// The height a widget takes: its declared height, else what its visible
// children take (stacked in a column, side by side in a row), else a line.
double QZUIJobDlgMeasuredHeight(IControlView* view) {
  if (!view || !view->IsVisible()) return 0;
  const double declared = view->GetFrame().Height().GetValue();
  if (declared > 0) return declared;
  InterfacePtr<IPanelControlData> children(view, IID_IPANELCONTROLDATA);
  if (!children || children->Length() == 0) return children ? 0 : 24;
  const bool row = HostWidgets::IsLaidOutInRow(view) != 0;
  double height = 0;
  for (int32 i = 0; i < children->Length(); ++i) {
    const double child = QZUIJobDlgMeasuredHeight(children->GetWidget(i));
    height = row ? std::max(height, child) : height + child;
  }
  return height;
}

namespace {

// What is scrolled out of the panel is not drawn over the widgets around it.
class CQZUIJobDlgMetaDataScrollPanelControlView : public CIDErasablePanelView {
 public:
  using CIDErasablePanelView::CIDErasablePanelView;
  void DoPostCreate() override {
    CIDErasablePanelView::DoPostCreate();
    SetClipToFrame(kTrue);
  }
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataScrollPanelControlView, kQZUIJobDlgMetaDataScrollPanelCtrlViewImpl)

class CQZUIJobDlgMetaDataScrollPanelPanorama : public CPanorama {
 public:
  explicit CQZUIJobDlgMetaDataScrollPanelPanorama(IPMUnknown* boss) : CPanorama(boss, 20) {}

  // The visible children only: a hidden section takes no room.
  PMRect GetEnclosingRect() const {
    PMRect enclosing(0, 0, 0, 0);
    InterfacePtr<IPanelControlData> children(const_cast<CQZUIJobDlgMetaDataScrollPanelPanorama*>(this),
                                             IID_IPANELCONTROLDATA);
    for (int32 i = 0; children && i < children->Length(); ++i) {
      IControlView* child = children->GetWidget(i);
      if (!child->IsVisible()) continue;
      const PMRect frame = child->GetFrame();
      const double bottom = frame.Top().GetValue() + QZUIJobDlgMeasuredHeight(child);
      enclosing = PMRect(std::min(enclosing.Left().GetValue(), frame.Left().GetValue()),
                         std::min(enclosing.Top().GetValue(), frame.Top().GetValue()),
                         std::max(enclosing.Right().GetValue(), frame.Right().GetValue()),
                         std::max(enclosing.Bottom().GetValue(), bottom));
    }
    return enclosing;
  }
  // As wide as the panel, as tall as the visible content.
  PMRect GetBounds() const override {
    return PMRect(0, 0, Frame().Width(), GetEnclosingRect().Height());
  }
  PMPoint GetPanoramaDelta() const override { return PMPoint(1, 20); }
  PMPoint GetCentralBorderWhiteSpace() const override { return PMPoint(0, 0); }
  // Horizontally always at 0; vertically within the content.
  void ConstrainTo(PMPoint& where) const override {
    const double y = where.Y().GetValue();
    where = PMPoint(0, std::clamp(y, 0.0, std::max(0.0, MaxPosition())));
  }
  void ConstrainBy(PMPoint& delta) const override {
    const double position = -GetScrollOffset_neg().Y().GetValue();
    delta = PMPoint(0, QZJobMetaDataScrollRules::ConstrainBy(delta.Y().GetValue(), position, MaxPosition()));
  }

 private:
  PMRect Frame() const {
    InterfacePtr<IControlView> view(const_cast<CQZUIJobDlgMetaDataScrollPanelPanorama*>(this), IID_ICONTROLVIEW);
    return view ? view->GetFrame() : PMRect();
  }
  double MaxPosition() const { return GetBounds().Bottom().GetValue() - Frame().Height().GetValue(); }
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataScrollPanelPanorama, kQZUIJobDlgMetaDataScrollPanelPanoramaImpl)

// Binds the scroll bar to the panorama while attached.
class CQZUIJobDlgMetaDataScrollPanelObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown::CPMUnknown;
  ~CQZUIJobDlgMetaDataScrollPanelObserver() override { Release(); }
  void AutoAttach() override {
    Release();
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && !subject->IsAttached(this, IID_IPANORAMA)) subject->AttachObserver(this, IID_IPANORAMA);
    IControlView* bar = HostWidgets::FindRelatedWidget(this, kQZUIJobDlgScrollBarWidgetID);
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    fSyncer = CreateObject2<IPanoramaSyncer>(kPanoramaSyncerBoss, IID_IPANORAMASYNCER);
    if (fSyncer) fSyncer->Init(nullptr, bar, panorama.get());
  }
  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && subject->IsAttached(this, IID_IPANORAMA)) subject->DetachObserver(this, IID_IPANORAMA);
    Release();
  }
  void Update(ClassID, ISubject*, PMIID, void*) override {
    if (fSyncer) fSyncer->Sync();
  }

 private:
  void Release() {
    if (fSyncer) fSyncer->Release();
    fSyncer = nullptr;
  }
  IPanoramaSyncer* fSyncer = nullptr;
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataScrollPanelObserver, kQZUIJobDlgMetaDataScrollPanelObserverImpl)

// The wheel scrolls the panel; the turn goes no further either way.
class CQZUIJobDlgMetaDataScrollPanelEH : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 MouseWheel(IEvent* event) override {
    IControlView* bar = HostWidgets::FindRelatedWidget(this, kQZUIJobDlgScrollBarWidgetID);
    if (!bar || !bar->IsEnabled() || !event) return kTrue;
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    if (panorama)
      panorama->ScrollBy(PMPoint(0, QZJobMetaDataScrollRules::WheelMove(event->GetWheelDeltaY().GetValue(),
                                                                          event->IsScrollAccelerated() != 0)),
                         kTrue);
    return kTrue;
  }
};
CREATE_PMINTERFACE(CQZUIJobDlgMetaDataScrollPanelEH, kQZUIJobDlgMetaDataScrollPanelEHImpl)

}  // namespace
