/*
 * Reads the preview widgets of a strip and sets their frames through the host's interfaces.
 * Previews gives the list that Frames takes, and its entries can go one by one to JobString, Part
 * and SetFrame; SetFrame finds the inner widgets through Part and sizes the image with ImageArea.
 * A missing interface yields an empty result.
 */
#include "QZPreviewWidgets.h"

#include "IPanelControlData.h"
#include "IStringData.h"
#include "InterfacePtr.h"
#include "QZUIID.h"
#include "QZUIPreviewIDs.h"

namespace QZPreviewWidgets {

std::vector<IControlView*> Previews(IControlView* strip) {
  std::vector<IControlView*> previews;
  InterfacePtr<IPanelControlData> children(strip, IID_IPANELCONTROLDATA);
  if (!children) return previews;
  // Null children are skipped, so a position in the result can differ from the child's index in
  // the strip.
  for (int32 i = 0; i < children->Length(); ++i)
    if (IControlView* child = children->GetWidget(i)) previews.push_back(child);
  return previews;
}

std::vector<PMRect> Frames(const std::vector<IControlView*>& previews) {
  std::vector<PMRect> frames;
  frames.reserve(previews.size());
  // Entries must not be null; lists from Previews meet this.
  for (IControlView* preview : previews) frames.push_back(preview->GetFrame());
  return frames;
}

PMString JobString(IControlView* preview) {
  InterfacePtr<IStringData> job(preview, IID_IQZUIJOBIDDATA);
  return job ? job->Get() : PMString();
}

IControlView* Part(IControlView* preview, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> parts(preview, IID_IPANELCONTROLDATA);
  return parts ? parts->FindWidget(widgetID) : nullptr;
}

PMRect ImageArea(const PMRect& frame) {
  const double width = double(frame.Width()) - kBadgeOverhangRight;
  const double height = double(frame.Height()) - kBadgeOverhangBelow;
  // Clamped at zero: a height of 120 leaves 104 for the image, a height of 10 would leave -6 and
  // gives 0.
  return PMRect(0, 0, width > 0 ? width : 0, height > 0 ? height : 0);
}

void SetFrame(IControlView* preview, const PMRect& frame, bool16 invalidate) {
  if (!preview) return;
  preview->SetFrame(frame, invalidate);
  if (IControlView* image = Part(preview, kQZUIPreviewImageWidgetID)) image->SetFrame(ImageArea(frame), invalidate);
  if (IControlView* text = Part(preview, kQZUITextPreviewPanelWidgetID))
    text->SetFrame(PMRect(0, 0, frame.Width(), frame.Height()), invalidate);
}

}  // namespace QZPreviewWidgets
