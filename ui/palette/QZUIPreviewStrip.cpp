/*
 * Rebuilds the row of previews from the current selection and tells the strip's observer when it
 * is done. Nothing is kept here between calls: the functions look up widgets and controllers again
 * from the panel they are given. A refresh empties the strip, then for each job makes a widget,
 * fills it from the job's preview file as text or as a picture, and places it to the right of the
 * last one. Filling comes before placing, because a picture changes its widget's width and the
 * next preview starts from that edge.
 */
#include "QZUIPreviewStrip.h"

#include <filesystem>
#include <memory>

#include "CJobFileManager.h"
#include "CJobsUIUtils.h"
#include "HostWidgets.h"
#include "IJobsPanelController.h"
#include "IPanelControlData.h"
#include "IPanorama.h"
#include "IQZJobsController.h"
#include "IQZJobsModel.h"
#include "IQZUtils.h"
#include "IStringData.h"
#include "ISubject.h"
#include "ITextControlData.h"
#include "InterfacePtr.h"
#include "PNGArt.h"
#include "QZPreviewGeometry.h"
#include "QZPreviewWidgets.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIPreviewIDs.h"
#include "QZUIUtils.h"
#include "HostSaveCommands.h"

namespace QZUIPreviewStrip {

namespace {
// How much of a text preview's end the strip reads.
constexpr int64 kTextPreviewTailBytes = 16 * 1024;

// The entries carry the name QZUIJobsPaletteObserver, so search the log for that and not for this
// namespace.
void LogInfo(const char* method) {
  QZUIUtils::LogInfo(PMString("QZUIJobsPaletteObserver"), PMString(method), PMString());
}
IControlView* FindWidget(IPMUnknown* panel, WidgetID widgetID) {
  InterfacePtr<IPanelControlData> data(panel, IID_IPANELCONTROLDATA);
  return data ? data->FindWidget(widgetID) : nullptr;
}
// The error_code overloads report a failed query instead of throwing. An empty path or a directory
// does not count as a file.
bool IsFile(const PMString& path) {
  std::error_code error;
  const std::filesystem::path p(path.GetUTF8String());
  return !path.IsEmpty() && std::filesystem::exists(p, error) && !std::filesystem::is_directory(p, error);
}
void SetText(IControlView* view, const PMString& text) {
  InterfacePtr<ITextControlData> data(view, IID_ITEXTCONTROLDATA);
  if (!data) return;
  PMString shown = text;
  // Job texts are data, not string keys: marked untranslatable, they are shown as they stand.
  shown.SetTranslatable(kFalse);
  data->SetString(shown);
}
}  // namespace

void WatchStrip(IPMUnknown* panel, bool watch) {
  InterfacePtr<IObserver> observer(FindWidget(panel, kQZUIPreviewStripWidgetID), IID_IOBSERVER);
  if (!observer) return;
  if (watch) observer->AutoAttach();
  else observer->AutoDetach();
}

void ClearPreview(IPMUnknown* panel) {
  LogInfo("ClearPreview");
  InterfacePtr<IPanelControlData> strip(FindWidget(panel, kQZUIPreviewStripWidgetID), IID_IPANELCONTROLDATA);
  if (!strip) return;
  // Going down from the end keeps the remaining indexes valid: three widgets go as 2, 1, 0. An
  // empty strip starts at -1 and skips the loop.
  for (int32 i = strip->Length() - 1; i >= 0; --i) strip->RemoveWidget(i, kFalse);
}

void RefreshPreviews(IPMUnknown* panel) {
  LogInfo("RefreshPreviews");
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  if (!controller) return;
  // The strip's own flag says nothing of the pane it sits in: a hidden pane
  // is not rebuilt either, as every rebuild may download previews.
  if (!controller->IsWidgetVisible(kQZUIPreviewStripWidgetID) ||
      !controller->IsWidgetVisible(kQZUIDetailPaneWidgetID))
    return;
  ClearPreview(panel);
  // The order of the IDs becomes the order from left to right, as a new preview goes after the
  // last one present.
  for (const PMString& jobID : controller->GetSelectedJobsByDisplayOrder(0)) AddPreviewWidget(panel, jobID);
  // The notice comes after this, so that the scroll bar follows the strip as the rebuild and the
  // magnifying leave it.
  controller->ProcessMagnifyPreview();
  NotifyPreviewPanel(panel);
}

void AddPreviewWidget(IPMUnknown* panel, const PMString& jobID) {
  LogInfo("AddPreviewWidget");
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // Tested before the preview file is asked for, so that a job whose previews may not be seen
  // causes no download.
  if (!utils || !utils->CanViewPreview(utils->GetStatusTORefID(jobID))) return;
  IControlView* stripView = FindWidget(panel, kQZUIPreviewStripWidgetID);
  InterfacePtr<IPanelControlData> strip(stripView, IID_IPANELCONTROLDATA);
  if (!strip) return;
  InterfacePtr<IControlView> preview(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIPreviewWidgetRsrcID));
  if (!preview) return;
  InterfacePtr<IStringData> job(preview, IID_IQZUIJOBIDDATA);
  if (job) job->Set(jobID);
  const PMString path = GetPreviewFile(panel, jobID);
  if (IsTextFile(path)) SetTextPreviewData(panel, jobID, preview.get(), path);
  else SetPreviewIconData(panel, jobID, preview.get(), path);
  // The first preview starts at the margin, a later one a gap past its neighbour: if the last ends
  // at 210, the next begins at 210 + kGap. A job that was skipped leaves no hole.
  const double left = strip->Length() > 0
                          ? double(strip->GetWidget(strip->Length() - 1)->GetFrame().Right()) + QZPreviewGeometry::kGap
                          : QZPreviewGeometry::kMargin;
  // Read after the filling, which may have changed the width; from here on the widget is moved but
  // keeps its size.
  const PMRect frame = preview->GetFrame();
  QZPreviewWidgets::SetFrame(preview.get(),
                             PMRect(left, QZPreviewGeometry::kNormalTop, left + frame.Width(),
                                    QZPreviewGeometry::kNormalTop + frame.Height()));
  preview->Show();
  // The next call takes the strip's last widget for the rightmost one, so previews have to be
  // added in the order they are placed.
  strip->AddWidget(preview.get(), -1, kTrue);
}

// Without a model the path is empty, which IsFile rejects; the job then still gets a widget, in
// the placeholder's proportion.
PMString GetPreviewFile(IPMUnknown* panel, const PMString& jobID) {
  InterfacePtr<IQZJobsModel> model(panel, IID_IQZJOBSMODEL);
  return model ? model->GetPreviewFile(jobID) : PMString();
}

// The name is tested first, so the disk is asked about text names alone. A text name with no file
// behind it takes the picture branch.
bool16 IsTextFile(const PMString& path) { return QZPreviewGeometry::HasTextPreviewName(path) && IsFile(path); }

void SetTextPreviewData(IPMUnknown* panel, const PMString& jobID, IControlView* preview, const PMString& path) {
  LogInfo("SetTextPreviewData");
  // Without the text part the widget is left as the resource made it, picture part included.
  IControlView* text = QZPreviewWidgets::Part(preview, kQZUITextPreviewWidgetID);
  if (!text) return;
  if (IControlView* image = QZPreviewWidgets::Part(preview, kQZUIPreviewImageWidgetID)) image->Hide();
  if (IControlView* badge = QZPreviewWidgets::Part(preview, kQZUIPreviewPagesBadgeWidgetID)) badge->Hide();
  if (IControlView* part = QZPreviewWidgets::Part(preview, kQZUITextPreviewPanelWidgetID)) part->Show();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // The end of the text, never the whole file: a preview file may be large,
  // and the strip shows only its last lines.
  SetText(text, utils ? utils->GetTailOfFile(path, kTextPreviewTailBytes) : PMString());
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  InterfacePtr<IPanelControlData> parts(preview, IID_IPANELCONTROLDATA);
  if (!controller || !parts) return;
  SetTextDetails(parts.get(), kQZUITextPreviewCharactersWidgetID, controller->GetCharacters(jobID));
  SetTextDetails(parts.get(), kQZUITextPreviewWordsWidgetID, controller->GetWords(jobID));
}

void SetPreviewIconData(IPMUnknown* panel, const PMString& jobID, IControlView* preview, const PMString& path) {
  LogInfo("SetPreviewIconData");
  IControlView* image = QZPreviewWidgets::Part(preview, kQZUIPreviewImageWidgetID);
  InterfacePtr<ISysFileData> file(image, IID_ISYSFILEDATA);
  if (!image || !file) return;
  uint32 width = 0, height = 0;
  if (IsFile(path)) {
    file->Set(IDFile(path.GetUTF8String()));
    // A failed measurement clears both sizes, so that a half-read pair cannot distort the widget.
    if (!QZUIUtils::GetImageWidthAndHeight(IDFile(path.GetUTF8String()), width, height)) width = height = 0;
  }
  PNGArt placeholder;
  placeholder.SetRsrc(kQZUIPluginID, kQZUIPreviewPlaceholderRsrcID);
  // A size still unknown comes from the placeholder, whether the file is missing or could not be
  // measured.
  if (width == 0) width = uint32(placeholder.GetWidth());
  if (height == 0) height = uint32(placeholder.GetHeight());
  const PMRect frame = preview->GetFrame();
  // The widget keeps its height; its width follows the picture's proportion
  // (a picture of no height leaves the widget as it is).
  if (height > 0) {
    // For example, a 600 by 300 picture in a widget 150 high gives s = 0.5 and a frame of 300 by
    // 150.
    const double s = double(frame.Height()) / double(height);
    QZPreviewWidgets::SetFrame(preview,
                               PMRect(frame.Left(), frame.Top(), frame.Left() + width * s, frame.Top() + height * s));
  }
  image->Show();
  if (IControlView* part = QZPreviewWidgets::Part(preview, kQZUITextPreviewPanelWidgetID)) part->Hide();
  InterfacePtr<IPanelControlData> parts(preview, IID_IPANELCONTROLDATA);
  SetPreviewPagesCount(panel, jobID, parts.get());
}

void SetPreviewPagesCount(IPMUnknown* panel, const PMString& jobID, IPanelControlData* preview) {
  LogInfo("SetPreviewPagesCount");
  if (!preview) return;
  IControlView* badge = preview->FindWidget(kQZUIPreviewPagesBadgeWidgetID);
  // Hidden before anything can fail, so that the early returns below leave no badge showing.
  if (badge) badge->Hide();
  InterfacePtr<IQZJobsController> jobs(panel, IID_IQZJOBSCONTROLLER);
  // The fetched job is owned here and freed on return; a null result ends the work with the badge
  // hidden.
  std::unique_ptr<CQZJobTO> job(CJobsUIUtils::FetchJobDetails(jobID, jobs.get()));
  if (!job) return;
  const int32 pages = job->GetPreviewCount(0);
  if (!CJobFileManager::IsInDesignFile(job->GetWorkFile()) || pages < 1 || !badge) return;
  badge->Show();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  SetTextDetails(preview, kQZUIPreviewPagesCountWidgetID, utils ? utils->GetAsString(pages) : PMString());
  InterfacePtr<IJobsPanelController> controller(panel, IID_IJOBSPANELCONTROLLER);
  if (controller) controller->PositionPreviewCountWidget(preview);
}

void SetTextDetails(IPanelControlData* preview, WidgetID widgetID, const PMString& text) {
  if (!preview) return;
  if (IControlView* view = preview->FindWidget(widgetID)) SetText(view, text);
}

void NotifyPreviewPanel(IPMUnknown* panel, bool scrollToStart) {
  LogInfo("NotifyPreviewPanel");
  IControlView* strip = FindWidget(panel, kQZUIPreviewStripWidgetID);
  if (!strip) return;
  InterfacePtr<IPanorama> panorama(strip, IID_IPANORAMA);
  // Scrolled before the notice goes out, so that the observer finds the strip at its new position.
  // A strip without a panorama is still announced.
  if (panorama && scrollToStart) panorama->ScrollTo(PMPoint(0, 1), kTrue);
  InterfacePtr<ISubject> subject(strip, IID_ISUBJECT);
  if (subject) subject->Change(ClassID(kQZUIPreviewStripChangedMsg), IID_IPANORAMA, nullptr);
}

}  // namespace QZUIPreviewStrip
