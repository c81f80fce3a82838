#include "QZDetailPaneLayout.h"

#include "PMRect.h"
#include "QZUIPanelHeader.h"

namespace {
PMPoint SizeOf(const IControlView& view) {
  const PMRect frame = view.GetFrame();
  return PMPoint(frame.Width(), frame.Height());
}
}  // namespace

void QZDetailPaneLayout::ResizePanel(const PMPoint& size) {
  fPanel.Resize(size, kTrue);
  const PMRect at = fSplitterView.GetFrame();
  fSplitterView.Resize(PMPoint(size.X() - at.Left(), size.Y() - at.Top()), kTrue);
}

// The splitter's position counts from its own edge, which lies below the
// panel's controls at the top (and could lie in from the left): the panel's
// size along the splitter's axis is the position plus that offset. Reckoned
// from the panel's edge instead, the pane below the tree would be short by
// the controls' height.
PMReal QZDetailPaneLayout::SplitterOffset(bool beside) const {
  const PMRect at = fSplitterView.GetFrame();
  return beside ? at.Left() : at.Top();
}

void QZDetailPaneLayout::Show() {
  const bool beside = fOrientation != 0;
  const int32 extent = beside ? kBesideExtent : kBelowExtent;
  if (fSplitter.GetOrientation() != (beside ? kTrue : kFalse)) fSplitter.SetOrientation(beside ? kTrue : kFalse);
  const PMPoint old = SizeOf(fPanel);
  const PMPoint size = beside ? PMPoint(old.X() + extent, old.Y()) : PMPoint(old.X(), old.Y() + extent);
  ResizePanel(size);
  fSplitter.ShowSecondPane(kTrue);
  if (fPane) fPane->Show(kTrue);
  // The tree keeps the size it had; the pane takes the extent.
  const PMReal position = (beside ? size.X() : size.Y()) - SplitterOffset(beside) - extent;
  fControl.SetSplitterPosition(static_cast<int32>(static_cast<double>(position)));
  fControl.Layout(kTrue, kTrue);
  // The tree is narrower or lower now, its panel the same: the column header
  // shares the room the tree shows again.
  QZUIPanelHeader::ShareFreeWidth(&fPanel);
}

void QZDetailPaneLayout::Hide() {
  const bool beside = fOrientation != 0;
  const PMPoint old = SizeOf(fPanel);
  const PMReal position = fSplitter.GetSplitterPosition() + SplitterOffset(beside);
  const PMPoint size = beside ? PMPoint(position, old.Y()) : PMPoint(old.X(), position);
  fSplitter.HideSecondPane();
  if (fPane) fPane->Hide();
  ResizePanel(size);
}

void QZDetailPaneLayout::SwitchOrientation() {
  if (!fPane || !fPane->IsVisible()) return;
  const PMPoint size = SizeOf(fPanel);
  const bool beside = fOrientation == 1;
  // The tree's part as it was (along the old axis) becomes the panel's size
  // across the new one; the tree keeps the panel's old size along the new axis.
  const PMReal tree = fSplitter.GetSplitterPosition() + SplitterOffset(!beside);
  const PMPoint newSize = beside ? PMPoint(size.X() + kBesideExtent, tree) : PMPoint(tree, size.Y() + kBelowExtent);
  const PMReal newPosition = (beside ? size.X() : size.Y()) - SplitterOffset(beside);
  // Turned before the resize: the panel's size limits, which the window it
  // shows in follows, are those of the new orientation.
  fSplitter.SetOrientation(beside ? kTrue : kFalse);
  ResizePanel(newSize);
  fControl.SetSplitterPosition(static_cast<int32>(static_cast<double>(newPosition)));
  fControl.Layout(kTrue, kTrue);
  QZUIPanelHeader::ShareFreeWidth(&fPanel);
}
