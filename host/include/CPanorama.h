#pragma once
// The host's panorama of a scrolling panel, for plug-ins to derive from.
// Bounds: the union of the children's frames from (0, 0); steps: 1 point a
// line horizontally, `lineStep` vertically; positions kept so that the
// shown part stays within the bounds.
#include "CPMUnknown.h"
#include "IPanorama.h"

class CPanorama : public CPMUnknown<IPanorama> {
 public:
  explicit CPanorama(IPMUnknown* boss, int32 lineStep = 10);
  PMRect GetBounds() const override;
  PMPoint GetPanoramaDelta() const override;
  PMPoint GetCentralBorderWhiteSpace() const override { return PMPoint(0, 0); }
  PMPoint GetScrollPosition() const override { return position_; }
  PMPoint GetScrollOffset_neg() const override { return PMPoint(-position_.X(), -position_.Y()); }
  void ScrollTo(const PMPoint& where, bool16 redraw = kTrue) override;
  void ScrollBy(const PMPoint& delta, bool16 redraw = kTrue) override;
  void ConstrainTo(PMPoint& where) const override;
  void ConstrainBy(PMPoint& delta) const override;

 private:
  void MoveTo(const PMPoint& where);
  int32 lineStep_;
  PMPoint position_;
};
