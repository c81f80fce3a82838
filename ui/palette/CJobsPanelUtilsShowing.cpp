// Showing the jobs panels for the login road: the filter panels closed, the
// default panel set up, and the active-document panel opened, named and
// refreshed.
//
// Each is defined weak: the palette's fuller definitions, where it has them,
// take their place at link time, so the login road has these to call
// whichever definitions the build holds.
#include "CJobsPanelUtils.h"
#include "IPanelMgr.h"
#include "ISubject.h"
#include "QZMID.h"
#include "QZUIPaletteIDs.h"
#include "QZUIUtils.h"

#define QZ_PALETTE_FALLBACK __attribute__((weak))

namespace {
constexpr WidgetID kFilterPanels[] = {0x1B551B, 0x1B551C, 0x1B551D, 0x1B551E, 0x1B551F};
}  // namespace

QZ_PALETTE_FALLBACK void CJobsPanelUtils::CloseAllPanels() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels) return;
  for (WidgetID widgetID : kFilterPanels)
    if (panels->IsPanelShown(widgetID)) panels->HidePanel(widgetID);
}

QZ_PALETTE_FALLBACK void CJobsPanelUtils::SetDefaultPanel() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(kQZUIFilterPanel1WidgetID)) return;
  panels->ShowPanel(kQZUIFilterPanel1WidgetID);
  PMString myJobs("0x1a4f00kQZMyJobsFilterKey");
  myJobs.Translate();
  myJobs.SetTranslatable(kFalse);
  QZUIUtils::SetPanelTitleAndMenuName(kQZUIFilterPanel1WidgetID, myJobs);
  SetFilter(kQZUIFilterPanel1WidgetID, myJobs);
  QZUIUtils::ResetPreferences();
}

QZ_PALETTE_FALLBACK void CJobsPanelUtils::SetActiveDocumentFilterMenuAndPaletteName() {
  IControlView* view = GetJobsPanelView(kQZUIActiveDocumentPanelWidgetID);
  if (!view) return;
  SetPanelTitleAndMenuName(InterfacePtr<IControlView>(view, IID_ICONTROLVIEW), GetActiveDocumentFilterPanelName());
  NotifyActiveDocPanelObserver();
}

QZ_PALETTE_FALLBACK void CJobsPanelUtils::NotifyActiveDocPanelObserver() {
  IControlView* view = GetJobsPanelView(kQZUIActiveDocumentPanelWidgetID);
  InterfacePtr<ISubject> subject(view, IID_ISUBJECT);
  if (subject) subject->Change(ClassID(IID_IQZJOBSMODEL.Get()), IID_IQZJOBSMODEL, nullptr);
}

QZ_PALETTE_FALLBACK bool16 CJobsPanelUtils::IsActiveDocumentPanelOpen() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  return panels && panels->IsPanelShown(kQZUIActiveDocumentPanelWidgetID) ? kTrue : kFalse;
}

QZ_PALETTE_FALLBACK void CJobsPanelUtils::OpenActiveDocumentPanel() {
  InterfacePtr<IPanelMgr> panels(QueryPanelMgr());
  if (!panels || !panels->IsPanelRegistered(kQZUIActiveDocumentPanelWidgetID)) return;
  panels->ShowPanel(kQZUIActiveDocumentPanelWidgetID);
  panels->BringPaletteToFront(kQZUIActiveDocumentPanelWidgetID);
  SetActiveDocumentFilterMenuAndPaletteName();
}
