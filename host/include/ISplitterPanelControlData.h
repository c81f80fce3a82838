#pragma once
// A splitter widget: two panes (its first two children) and the divider
// between them. The panes are laid out within the splitter's frame: side by
// side when the orientation is beside, one above the other otherwise; the
// first pane takes the splitter position (its width or height), the second
// the rest after the divider. A hidden second pane gives the first the
// whole frame.
#include "IPMUnknown.h"
#include "WidgetIDs.h"

class ISplitterPanelControlData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISPLITTERPANELCONTROLDATA.Get() };
  enum { kDividerSize = 6 };
  // True: the panes side by side (the divider is vertical).
  virtual bool16 GetOrientation() const = 0;
  virtual void SetOrientation(bool16 beside) = 0;
  // The first pane's width (beside) or height (above).
  virtual int32 GetSplitterPosition() const = 0;
  virtual void ShowSecondPane(bool16 show = kTrue) = 0;
  virtual void HideSecondPane() = 0;
  virtual bool16 IsSecondPaneShown() const = 0;
};

// The splitter itself: moving the divider and laying the panes out again.
class ISplitterControl : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISPLITTERCONTROL.Get() };
  // Moves the divider (kept within the frame); the panes follow at Layout.
  virtual void SetSplitterPosition(int32 position) = 0;
  // Sets the panes' frames from the splitter's frame, orientation and
  // position; notify tells the splitter's observers (kSplitterMovedMessage
  // under IID_ISPLITTERPANELCONTROLDATA).
  virtual void Layout(bool16 invalidate = kTrue, bool16 notify = kTrue) = 0;
};
