#pragma once
// A scrolling panel's view onto its content: the content's bounds, the
// part shown (the scroll position), and the steps it scrolls by. The content
// is the panel's children at their frames; the panel shows the rectangle
// from the scroll position to the position plus the panel's size. A plug-in
// shapes scrolling by deriving from CPanorama (CPanorama.h) and overriding
// the bounds, the steps and the constraints.
//
// Observers of the panel's subject hear kPanoramaChangedMessage under
// IID_IPANORAMA when it scrolled; a panorama syncer (IPanoramaSyncer) keeps
// scroll bars in step with it.
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "PMRect.h"
#include "WidgetIDs.h"

class IPanorama : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPANORAMA.Get() };
  // The whole content, in the panel's content coordinates.
  virtual PMRect GetBounds() const = 0;
  // The size of one scroll step horizontally and vertically.
  virtual PMPoint GetPanoramaDelta() const = 0;
  // The white space kept around the content (nothing by default).
  virtual PMPoint GetCentralBorderWhiteSpace() const = 0;
  // The top-left of the content shown.
  virtual PMPoint GetScrollPosition() const = 0;
  // The scroll position negated (the content's offset in the panel).
  virtual PMPoint GetScrollOffset_neg() const = 0;
  // Scrolls to a position (ConstrainTo first) or by a step (ConstrainBy
  // first); a scroll that moves tells observers.
  virtual void ScrollTo(const PMPoint& where, bool16 redraw = kTrue) = 0;
  virtual void ScrollBy(const PMPoint& delta, bool16 redraw = kTrue) = 0;
  // Corrects a wanted position or step; the default keeps the shown part
  // within the bounds.
  virtual void ConstrainTo(PMPoint& where) const = 0;
  virtual void ConstrainBy(PMPoint& delta) const = 0;
};

// Couples scroll bars to a panorama: the bars' ranges and values follow the
// panorama when its subject hears kPanoramaChangedMessage, and moving a bar
// scrolls the panorama. Made from kPanoramaSyncerBoss.
class IControlView;
class IPanoramaSyncer : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPANORAMASYNCER.Get() };
  // Either bar may be nullptr. The syncer watches them and the panorama
  // until it goes.
  virtual void Init(IControlView* horizontalBar, IControlView* verticalBar, IPanorama* panorama) = 0;
  // Sets the bars from the panorama now.
  virtual void Sync() = 0;
};
