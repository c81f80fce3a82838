// The jobs panel controller's preview strip: the previews laid out at
// normal size, the one in focus magnified with the later ones moved aside,
// found by job or by point, and scrolled into view. The arithmetic is
// QZPreviewGeometry's; here it meets the strip's widgets.
#include <memory>

#include "CJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "ISubject.h"
#include "QZPreviewGeometry.h"
#include "QZPreviewWidgets.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"

namespace {
namespace geometry = QZPreviewGeometry;

// The area the strip scrolls in.
// How far left the magnifier looks again when nothing is under its point.
constexpr double kMagnifierRetryOffset = 52;

void SetFrames(const std::vector<IControlView*>& previews, const std::vector<PMRect>& frames) {
  for (size_t i = 0; i < previews.size() && i < frames.size(); ++i)
    if (previews[i]->GetFrame() != frames[i]) QZPreviewWidgets::SetFrame(previews[i], frames[i]);
}
}  // namespace

PMReal CJobsPanelController::CalculatePreviewPaneWidth() {
  const std::vector<IControlView*> previews =
      QZPreviewWidgets::Previews(GetWidgetControlView(kQZUIPreviewStripWidgetID));
  if (previews.empty()) return PMReal(0);
  return previews.back()->GetFrame().Right() + geometry::kGap + CalculateWhiteSpaceWidth();
}

PMReal CJobsPanelController::CalculateWhiteSpaceWidth() {
  IControlView* strip = GetWidgetControlView(kQZUIPreviewStripWidgetID);
  // The area the previews scroll in: the strip's own view where the pane
  // has no separate area around it.
  IControlView* area = GetWidgetControlView(kQZUIPreviewAreaWidgetID);
  if (!area) area = strip;
  if (!area || !strip) return PMReal(0);
  // Room after the last of several previews that overflow the area, so
  // that it too can be scrolled to the middle.
  if (QZPreviewWidgets::Previews(strip).size() == 1) return PMReal(0);
  const PMReal areaWidth = area->GetFrame().Width();
  if (CalculatePanelRect(kQZUIPreviewStripWidgetID).Width() < areaWidth - 0.00000001) return PMReal(0);
  return areaWidth / 3;
}

IControlView* CJobsPanelController::FindFocusedPreviewWidget() {
  const std::vector<IControlView*> previews =
      QZPreviewWidgets::Previews(GetWidgetControlView(kQZUIPreviewStripWidgetID));
  const int32 index = geometry::FindFocused(QZPreviewWidgets::Frames(previews));
  return index < 0 ? nullptr : previews[size_t(index)];
}

IControlView* CJobsPanelController::FindPreviewWidget(const PMString& jobID) {
  const std::vector<IControlView*> previews =
      QZPreviewWidgets::Previews(GetWidgetControlView(kQZUIPreviewStripWidgetID));
  std::vector<PMString> jobs;
  for (IControlView* preview : previews) jobs.push_back(QZPreviewWidgets::JobString(preview));
  const int32 index = geometry::FindByJobID(jobs, jobID);
  return index < 0 ? nullptr : previews[size_t(index)];
}

IControlView* CJobsPanelController::FindPreviewWidget(const PMPoint& where) {
  const std::vector<IControlView*> previews =
      QZPreviewWidgets::Previews(GetWidgetControlView(kQZUIPreviewStripWidgetID));
  const int32 index = geometry::FindByPoint(QZPreviewWidgets::Frames(previews), where);
  return index < 0 ? nullptr : previews[size_t(index)];
}

namespace {
// The job's record as the panel's jobs model holds it, read for its counts.
PMString JobCount(IPMUnknown* boss, const PMString& jobID, bool words) {
  InterfacePtr<IQZJobsModel> model(boss, IID_IQZJOBSMODEL);
  if (!model) return PMString();
  std::unique_ptr<CQZJobTO> job(model->FindJob(jobID));
  if (!job || job->GetJobID().IsEmpty()) return PMString();
  return words ? job->GetWords() : job->GetCharacters();
}
}  // namespace

PMString CJobsPanelController::GetCharacters(const PMString& jobID) { return JobCount(this, jobID, false); }
PMString CJobsPanelController::GetWords(const PMString& jobID) { return JobCount(this, jobID, true); }

K2Vector<PMString> CJobsPanelController::GetSelectedJobsByDisplayOrder(int16 withChildren) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!utils || !utils->IsLoggedIn()) return K2Vector<PMString>();
  InterfacePtr<ITreeViewController> tree(QueryTreeController());
  if (!tree) return K2Vector<PMString>();
  return JobsOfNodes(tree->GetSelectedItemsDisplayOrder(), withChildren, 1);
}

void CJobsPanelController::ProcessMagnifyPreview() {
  LogInfo("ProcessMagnifyPreview", PMString());
  const K2Vector<PMString> jobs = GetSelectedJobsByDisplayOrder(0);
  if (jobs.empty()) return;
  MagnifyPreview(jobs[0], 1);
}

void CJobsPanelController::MagnifyPreview(const PMString& jobID, int16 scroll) {
  LogInfo("MagnifyPreview", PMString());
  if (!IsWidgetVisible(kQZUIPreviewStripWidgetID)) return;
  SetPreviewWidgetSize(PMReal(105), PMReal(geometry::kNormalHeight));
  MagnifyPreviewWidget(FindPreviewWidget(jobID), scroll);
}

void CJobsPanelController::MagnifyPreview(const PMPoint& where) {
  LogInfo("MagnifyPreview", PMString());
  if (!IsWidgetVisible(kQZUIPreviewStripWidgetID)) return;
  // A point in the gap between two previews counts for the one before it.
  IControlView* found = FindPreviewWidget(where);
  if (!found) found = FindPreviewWidget(PMPoint(where.X() - kMagnifierRetryOffset, where.Y()));
  if (!found) return;
  // Already magnified: the strip stays as it is.
  if (found->GetFrame().Height() > PMReal(geometry::kFocusedAbove)) return;
  SetPreviewWidgetSize(PMReal(105), PMReal(geometry::kNormalHeight));
  MagnifyPreviewWidget(found, 0);
}

void CJobsPanelController::SetPreviewWidgetSize(const PMReal& /*width*/, const PMReal& height) {
  const std::vector<IControlView*> previews =
      QZPreviewWidgets::Previews(GetWidgetControlView(kQZUIPreviewStripWidgetID));
  SetFrames(previews, geometry::LayoutAtHeight(QZPreviewWidgets::Frames(previews), height));
  for (IControlView* preview : previews) {
    InterfacePtr<IPanelControlData> parts(preview, IID_IPANELCONTROLDATA);
    if (parts) PositionPreviewCountWidget(parts.get());
  }
}

void CJobsPanelController::MagnifyPreviewWidget(IControlView* view, int16 scroll) {
  LogInfo("MagnifyPreviewWidget", PMString());
  if (!view) return;
  const std::vector<IControlView*> previews =
      QZPreviewWidgets::Previews(GetWidgetControlView(kQZUIPreviewStripWidgetID));
  int32 index = -1;
  for (size_t i = 0; i < previews.size(); ++i)
    if (previews[i] == view) index = int32(i);
  if (index < 0) return;
  PMReal growth = 0;
  const std::vector<PMRect> frames = geometry::Magnify(QZPreviewWidgets::Frames(previews), index, &growth);
  QZPreviewWidgets::SetFrame(view, frames[size_t(index)]);
  const PMRect magnified = frames[size_t(index)];
  MovePreviewWidgets(PMPoint((magnified.Left() + magnified.Right()) / 2, (magnified.Top() + magnified.Bottom()) / 2),
                     growth);
  BringPreviewInView(view, scroll);
  InterfacePtr<IPanelControlData> parts(view, IID_IPANELCONTROLDATA);
  if (parts) PositionPreviewCountWidget(parts.get());
}

void CJobsPanelController::MovePreviewWidgets(const PMPoint& centre, const PMReal& growth) {
  const std::vector<IControlView*> previews =
      QZPreviewWidgets::Previews(GetWidgetControlView(kQZUIPreviewStripWidgetID));
  bool shifting = false;
  for (IControlView* preview : previews) {
    const PMRect frame = preview->GetFrame();
    const bool holds = centre.X() >= frame.Left() && centre.X() <= frame.Right() && centre.Y() >= frame.Top() &&
                       centre.Y() <= frame.Bottom();
    if (holds) {
      shifting = true;
    } else if (shifting) {
      QZPreviewWidgets::SetFrame(preview,
                                 PMRect(frame.Left() + growth, frame.Top(), frame.Right() + growth, frame.Bottom()));
    }
    InterfacePtr<IPanelControlData> parts(preview, IID_IPANELCONTROLDATA);
    if (parts) PositionPreviewCountWidget(parts.get());
  }
}

void CJobsPanelController::BringPreviewInView(IControlView* view, int16 scroll) {
  LogInfo("BringPreviewInView", PMString());
  IControlView* strip = GetWidgetControlView(kQZUIPreviewStripWidgetID);
  if (!view || !strip) return;
  InterfacePtr<IPanorama> panorama(strip, IID_IPANORAMA);
  if (!panorama) return;
  const PMRect area = strip->GetFrame();
  PMPoint centre;
  if (!geometry::ScrollTarget(view->GetFrame(), area.Width(), area.Height(), panorama->GetScrollPosition(),
                              scroll ? kTrue : kFalse, &centre))
    return;
  // The host's panorama makes the point it scrolls to the top-left of what
  // it shows: the centre less half the strip's width centres the preview.
  panorama->ScrollTo(PMPoint(centre.X() - area.Width() / 2, 0), kTrue);
}

void CJobsPanelController::PositionPreviewCountWidget(IPanelControlData* panelData) {
  if (!panelData) return;
  // The badge stands under the image's bottom-right corner; the preview
  // keeps room for it there (QZPreviewWidgets::ImageArea).
  IControlView* image = panelData->FindWidget(kQZUIPreviewImageWidgetID);
  IControlView* badge = panelData->FindWidget(kQZUIPreviewPagesBadgeWidgetID);
  if (!image || !badge) return;
  const PMRect reference = image->GetFrame();
  const PMRect old = badge->GetFrame();
  const PMReal left = reference.Right() - old.Width() + QZPreviewWidgets::kBadgeOverhangRight;
  const PMReal top = reference.Bottom() - old.Height() + QZPreviewWidgets::kBadgeOverhangBelow;
  badge->SetFrame(PMRect(left, top, left + old.Width(), top + old.Height()));
}

void CJobsPanelController::NotifyRefreshPreviews() {
  LogInfo("NotifyRefreshPreviews", PMString());
  InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
  if (subject) subject->Change(ClassID(kQZUIRefreshPreviewsMsg), kQZUIControlViewProtocol, nullptr);
}
