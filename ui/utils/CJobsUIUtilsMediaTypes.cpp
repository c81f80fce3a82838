// The target media types of the selected jobs as a list of boxes, the
// statuses they may move to, a profile by ID, and the 12-hour clock of the
// date fields.
#include "CJobsUIUtils.h"
#include "HostWidgets.h"
#include "IControlView.h"
#include "IQZUtils.h"
#include "ITextControlData.h"
#include "ITriStateControlData.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "QZUIWorkspaceObjects.h"

namespace {
// Compares the media types of the selected jobs and shows them as three-state rows: selected when
// all jobs have the type, mixed when some do, unselected when none does. BuildMediaTypeListBox
// first sorts the names into common and partial lists, then makes a row for each offered type from
// them. The same-type checks compare texts fetched from the workspace's controller instead, and
// the profile, hour and layout helpers work on their arguments alone.
const PMString kMediaTypeSeparator(", ");

// A text of "Print, Web" gives two names. A null job gives none, so no name can be common to a
// selection that holds one.
K2Vector<PMString> MediaTypesOf(const CQZJobTO* job) {
  return job ? QZUIUtils::BuildArrayFromString(job->GetMediaTypeValues(), kMediaTypeSeparator) : K2Vector<PMString>();
}

void SetRowText(IPanelControlData& row, WidgetID widgetID, const PMString& text) {
  InterfacePtr<ITextControlData> data(row.FindWidget(widgetID, IPanelControlData::kDefaultSearchDepth),
                                      IID_ITEXTCONTROLDATA);
  if (data) data->SetString(text, kTrue, kTrue);
}
}  // namespace

void CJobsUIUtils::BuildMediaTypeListBox(IControlView* listBox, const K2Vector<CQZTargetMediaTO>& mediaTypes,
                                         const K2Vector<CQZJobTO*>& jobs) {
  InterfacePtr<IViewListBoxControlData> rows(listBox, IID_IVIEWLISTBOXCONTROLDATA);
  if (!rows) return;
  // Clearing and adding run with both flags off; the one Invalidate after the last row redraws the
  // box.
  rows->Clear(kFalse, kFalse);
  K2Vector<PMString> common;
  K2Vector<PMString> partial;
  BuildSelectedJobsMediaTypes(common, partial, jobs);
  for (const CQZTargetMediaTO& mediaType : mediaTypes) AddMediaTypeRow(rows, mediaType, common, partial);
  listBox->Invalidate();
}

// With jobs "Print, Web" and "Web, Tablet", common becomes Web, and partial starts as Print, then
// takes Web and Tablet from the second job. So partial may repeat a common name, and readers must
// look in common first. With no jobs both lists stay as they were passed.
void CJobsUIUtils::BuildSelectedJobsMediaTypes(K2Vector<PMString>& common, K2Vector<PMString>& partial,
                                               const K2Vector<CQZJobTO*>& jobs) {
  if (jobs.empty()) return;
  for (const PMString& name : MediaTypesOf(jobs[0])) {
    if (IsPresentInOtherJobs(name, jobs))
      common.push_back(name);
    else
      partial.push_back(name);
  }
  for (std::size_t i = 1; i < jobs.size(); ++i) CombineArrays(partial, MediaTypesOf(jobs[i]));
}

void CJobsUIUtils::AddMediaTypeRow(InterfacePtr<IViewListBoxControlData>& listBox, const CQZTargetMediaTO& mediaType,
                                   const K2Vector<PMString>& common, const K2Vector<PMString>& partial) {
  if (!listBox) return;
  PMString name = mediaType.GetName();
  name.SetTranslatable(kFalse);
  InterfacePtr<IControlView> row(HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIMediaTypeRowRsrcID));
  InterfacePtr<IPanelControlData> cells(row.get(), IID_IPANELCONTROLDATA);
  if (!row || !cells) return;
  InterfacePtr<ITriStateControlData> box(cells->FindWidget(kQZUIRowCheckBoxWidgetID, IPanelControlData::kDefaultSearchDepth),
                                         IID_ITRISTATECONTROLDATA);
  if (!box) return;
  // Common is tested before partial because a shared name can stand in both lists; the other way
  // round it would show as mixed.
  const int16 state = QZUIUtils::IsStringFound(name, common)    ? ITriStateControlData::kSelected
                      : QZUIUtils::IsStringFound(name, partial) ? ITriStateControlData::kMixed
                                                                : ITriStateControlData::kUnselected;
  box->SetState(state, kTrue, kTrue);
  // The state as first set, so the panel can tell later whether the user
  // changed the row.
  InterfacePtr<IQZUtils> utils = QZUIWorkspaceObjects::Utils();
  PMString initial = utils ? utils->GetAsString(box->GetState()) : PMString::Verbatim(std::to_string(box->GetState()));
  initial.SetTranslatable(kFalse);
  SetRowText(*cells, kQZUIRowInitialStateWidgetID, initial);
  SetRowText(*cells, kQZUIRowTextWidgetID, name);
  // Added last, so a row whose view or check box could not be had never reaches the list.
  listBox->Add(row.get(), IViewListBoxControlData::kEnd, kFalse, kFalse);
}

// Starts at 1 because the name comes from job 0. A single job has no others to fail the test, so
// all its types are common.
bool16 CJobsUIUtils::IsPresentInOtherJobs(const PMString& name, const K2Vector<CQZJobTO*>& jobs) {
  for (std::size_t i = 1; i < jobs.size(); ++i)
    if (!QZUIUtils::IsStringFound(name, MediaTypesOf(jobs[i]))) return kFalse;
  return kTrue;
}

void CJobsUIUtils::CombineArrays(K2Vector<PMString>& target, const K2Vector<PMString>& source) {
  for (const PMString& value : source)
    if (!QZUIUtils::IsStringFound(value, target)) target.push_back(value);
}

K2Vector<CQZTargetMediaTO> CJobsUIUtils::GetMediaTypeList(InterfacePtr<IQZJobsController>& controller) {
  InterfacePtr<IQZJobsController> asked = QZUIWorkspaceObjects::Controller(controller.get());
  return asked ? asked->GetMediaTypeList() : K2Vector<CQZTargetMediaTO>();
}

PMString CJobsUIUtils::GetMediaType(const PMString& jobID) {
  InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Query<IQZJobsController>();
  return controller ? controller->GetMediaType(jobID) : PMString();
}

K2Vector<CQZTransitionTO> CJobsUIUtils::GetStatusList(const K2Vector<PMString>& jobIDs, int16 includeCurrent) {
  InterfacePtr<IQZJobsController> controller = QZUIWorkspaceObjects::Query<IQZJobsController>();
  return controller ? controller->GetStatusList(jobIDs, includeCurrent) : K2Vector<CQZTransitionTO>();
}

// The first job is skipped: the text passed in is expected to be its value. Whole texts are
// compared, so "Print, Web" and "Web, Print" count as different.
bool16 CJobsUIUtils::CheckForSameMediaType(const K2Vector<PMString>& jobIDs, const PMString& mediaTypes) {
  for (std::size_t i = 1; i < jobIDs.size(); ++i)
    if (!GetMediaType(jobIDs[i]).IsEqual(mediaTypes, kFalse)) return kFalse;
  return kTrue;
}

bool16 CJobsUIUtils::IsSameMediaType(const K2Vector<PMString>& jobIDs, const PMString& mediaTypes) {
  if (jobIDs.empty()) return kFalse;
  if (jobIDs.size() == 1) return kTrue;
  return CheckForSameMediaType(jobIDs, mediaTypes);
}

// The first match wins. With no match the result is a default-built profile, so the caller has to
// check its ID.
CQZDNATO CJobsUIUtils::GetDNATOForProfile(const PMString& profileID, const K2Vector<CQZDNATO>& profiles) {
  for (const CQZDNATO& profile : profiles)
    if (profile.GetDNA_ID() == profileID) return profile;
  return CQZDNATO();
}

// 12 AM becomes 0, 12 PM stays 12, 1 PM becomes 13 and 9 AM stays 9. The period is compared with
// the string keys themselves; anything else leaves the hour as it is.
int32 CJobsUIUtils::ConvertTo24Hour(int32 hour, const PMString& period) {
  if (hour == 12 && period == PMString("0x1aa100kQZUIPeriodAM_Key")) return 0;
  if (hour < 12 && period == PMString("0x1aa100kQZUIPeriodPM_Key")) return hour + 12;
  return hour;
}

bool16 CJobsUIUtils::DoesExistInSelectedLayouts(const K2Vector<PMString>& list, const PMString& text) {
  for (const PMString& entry : list)
    if (entry == text) return kTrue;
  return kFalse;
}
