// The remarks panel's reply panel: it scrolls the reply list vertically
// only, 20 points a step, never past either end, with its scroll bar kept in
// step; and it scrolls back to the top whenever the list is filled again.
#include "CPanorama.h"
#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "ISubject.h"
#include "QZUIRemarksIDs.h"

namespace {

// Slack for the comparisons in ConstrainBy, so that a rounding remainder at either end does not
// count as overshooting.
constexpr double kEpsilon = 1e-8;

class CQZUIRemarksReplyPanelPanorama : public CPanorama {
 public:
  explicit CQZUIRemarksReplyPanelPanorama(IPMUnknown* boss) : CPanorama(boss, 1) {}

  // The scrollable area is the rectangle around the reply list's child widgets, worked out on each
  // call, so it follows a refilled list without being told. Without a list it is empty.
  PMRect GetBounds() const override {
    InterfacePtr<IPanelControlData> panel(const_cast<CQZUIRemarksReplyPanelPanorama*>(this), IID_IPANELCONTROLDATA);
    IControlView* list = panel ? panel->FindWidget(kQZUIRemarkReplyListWidgetID, 9999) : nullptr;
    InterfacePtr<IPanelControlData> replies(list, IID_IPANELCONTROLDATA);
    return replies ? CJobsPanelUtils::GetEnclosingRect(replies) : PMRect(0, 0, 0, 0);
  }
  PMPoint GetCentralBorderWhiteSpace() const override { return PMPoint(0, 0); }
  PMPoint GetPanoramaDelta() const override { return PMPoint(1.0, 20.0); }
  // Drops the horizontal part only; a vertical target passes unchanged, since the limits are
  // applied to steps in ConstrainBy.
  void ConstrainTo(PMPoint& where) const override { where = PMPoint(0, where.Y()); }
  // The distance already scrolled is -s, so dy - s is where the step would lead. With a list
  // bottom at 300 and a frame 200 high, max is 100. At s = -90 a step of 20 would reach 110 and is
  // cut to 100 - 90 = 10; at s = -10 a step of -20 would reach -10 and becomes -10, which ends at
  // 0.
  void ConstrainBy(PMPoint& delta) const override {
    const double s = GetScrollOffset_neg().Y().GetValue();
    InterfacePtr<IControlView> view(const_cast<CQZUIRemarksReplyPanelPanorama*>(this), IID_ICONTROLVIEW);
    const double max = GetBounds().Bottom().GetValue() - (view ? view->GetFrame().Height().GetValue() : 0.0);
    double dy = delta.Y().GetValue();
    if (dy - s > max + kEpsilon)
      dy = max + s;
    else if (dy - s < -kEpsilon)
      dy = s;
    delta = PMPoint(0, dy);
  }
};

// Holds the syncer that ties scroll bar and panorama together. It exists between AutoAttach and
// AutoDetach, and Update does nothing without it.
class CQZUIRemarksReplyPanelObserver : public CPMUnknown<IObserver> {
 public:
  using CPMUnknown<IObserver>::CPMUnknown;
  ~CQZUIRemarksReplyPanelObserver() override = default;

  void AutoAttach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject && !subject->IsAttached(this, kQZUIReplyPanelMsg)) subject->AttachObserver(this, kQZUIReplyPanelMsg);
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    if (!panorama) return;
    IControlView* bar = HostWidgets::FindRelatedWidget(this, kQZUIRemarkReplyScrollBarWidgetID);
    syncer_ = InterfacePtr<IPanoramaSyncer>(CreateObject2<IPanoramaSyncer>(kPanoramaSyncerBoss, IID_IPANORAMASYNCER));
    if (syncer_) syncer_->Init(nullptr, bar, panorama.get());
  }

  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (subject) subject->DetachObserver(this, kQZUIReplyPanelMsg);
    // Dropping the syncer ends the link between bar and panorama; the next AutoAttach builds a new
    // one with a freshly looked-up bar.
    syncer_.reset();
  }

  void Update(ClassID, ISubject*, PMIID protocol, void*) override {
    if (protocol != kQZUIReplyPanelMsg || !syncer_) return;
    InterfacePtr<IPanorama> panorama(this, IID_IPANORAMA);
    if (!panorama) return;
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    // The changed panorama is announced before the scroll, so its listeners hear of the new
    // content first and of the move to the top afterwards.
    if (subject) subject->Change(kPanoramaChangedMessage, IID_IPANORAMA, this);
    panorama->ScrollTo(PMPoint(0, 0), kTrue);
  }

 private:
  InterfacePtr<IPanoramaSyncer> syncer_;
};

}  // namespace

CREATE_PMINTERFACE(CQZUIRemarksReplyPanelPanorama, kRemarksReplyPanelPanoramaImpl)
CREATE_PMINTERFACE(CQZUIRemarksReplyPanelObserver, kRemarksReplyPanelObserverImpl)
