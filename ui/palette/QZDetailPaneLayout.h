#pragma once
// Showing, hiding and turning a jobs panel's detail pane. The panel's view
// grows by the pane's extent when it is shown (300 beside the tree, 150 below
// it) and shrinks back when it is hidden, so the tree keeps its size. A plain
// class over the panel's view, its splitter and the stored orientation, which
// the panel's controller finds and hands in.
#include "IControlView.h"
#include "ISplitterPanelControlData.h"
#include "PMTypes.h"

class QZDetailPaneLayout {
 public:
  static constexpr int32 kBesideExtent = 300;
  static constexpr int32 kBelowExtent = 150;

  // `orientation`: 0 below the tree, 1 beside it.
  // The splitter fills the panel below its top controls and follows its size.
  QZDetailPaneLayout(IControlView& panel, IControlView& splitterView, ISplitterPanelControlData& splitter,
                     ISplitterControl& control, IControlView* pane, int32 orientation)
      : fPanel(panel), fSplitterView(splitterView), fSplitter(splitter), fControl(control), fPane(pane),
        fOrientation(orientation) {}

  void Show();
  void Hide();
  // After the new orientation was stored; nothing while the pane is hidden.
  void SwitchOrientation();

 private:
  void ResizePanel(const PMPoint& size);
  // Where the splitter begins in the panel along its axis (beside: from the
  // left; below: from the top).
  PMReal SplitterOffset(bool beside) const;

  IControlView& fPanel;
  IControlView& fSplitterView;
  ISplitterPanelControlData& fSplitter;
  ISplitterControl& fControl;
  IControlView* fPane;
  int32 fOrientation;
};
