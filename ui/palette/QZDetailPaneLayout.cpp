#include "QZDetailPaneLayout.h"

#include "PMRect.h"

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

void QZDetailPaneLayout::Show() {
  const bool beside = fOrientation != 0;
  const int32 extent = beside ? kBesideExtent : kBelowExtent;
  if (fSplitter.GetOrientation() != (beside ? kTrue : kFalse)) fSplitter.SetOrientation(beside ? kTrue : kFalse);
  const PMPoint old = SizeOf(fPanel);
  const PMPoint size = beside ? PMPoint(old.X() + extent, old.Y()) : PMPoint(old.X(), old.Y() + extent);
  ResizePanel(size);
  fSplitter.ShowSecondPane(kTrue);
  if (fPane) fPane->Show(kTrue);
  fControl.SetSplitterPosition(static_cast<int32>(static_cast<double>(beside ? size.X() : size.Y())) - extent);
  fControl.Layout(kTrue, kTrue);
}

void QZDetailPaneLayout::Hide() {
  const bool beside = fOrientation != 0;
  const PMPoint old = SizeOf(fPanel);
  const int32 position = fSplitter.GetSplitterPosition();
  const PMPoint size = beside ? PMPoint(position, old.Y()) : PMPoint(old.X(), position);
  fSplitter.HideSecondPane();
  if (fPane) fPane->Hide();
  ResizePanel(size);
}

void QZDetailPaneLayout::SwitchOrientation() {
  if (!fPane || !fPane->IsVisible()) return;
  const PMRect frame = fPanel.GetFrame();
  const PMPoint size = SizeOf(fPanel);
  const int32 position = fSplitter.GetSplitterPosition();
  const bool beside = fOrientation == 1;
  const PMPoint newSize = beside ? PMPoint(size.X() + kBesideExtent, position) : PMPoint(position, size.Y() + kBelowExtent);
  const PMReal newPosition = beside ? frame.Right() : frame.Bottom();
  ResizePanel(newSize);
  fSplitter.SetOrientation(beside ? kTrue : kFalse);
  fControl.SetSplitterPosition(static_cast<int32>(static_cast<double>(newPosition)));
  fControl.Layout(kTrue, kTrue);
}
