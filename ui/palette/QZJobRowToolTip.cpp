#include "QZJobRowToolTip.h"

#include "CJobFileManager.h"
#include "CQZJobTO.h"

namespace QZJobRowToolTip {

namespace {
PMString OrDashes(const PMString& value) { return value.IsEmpty() ? PMString("--") : value; }

void AddLine(PMString& tip, const Translate& translate, const char* labelKey, const PMString& value) {
  tip.Append(translate(labelKey));
  tip.Append(PMString(" "));
  tip.Append(value);
}
}  // namespace

JobValues ValuesOf(const CQZJobTO& job) {
  JobValues values;
  values.name = job.GetJobName();
  values.checkedOutBy = job.GetCheckedOutByUserName();
  values.canShowWorkFile = job.CanShowWorkFile() != kFalse;
  values.fileName = job.GetUITrueFileName();
  values.containerOnly = job.IsContainerOnly() != kFalse;
  values.placementState = job.GetPlacementState();
  values.placedIn = job.GetPlacedInJob();
  values.placesHere = job.GetPlacedInThisJob();
  values.placesJobs = CJobFileManager::IsInDesignFile(job.GetUITrueFileName()) || job.IsVornithProfile();
  return values;
}

PMString Build(const JobValues& job, const Translate& translate) {
  PMString tip;
  AddLine(tip, translate, "0x1aa100kQZUIToolTipNameKey", OrDashes(job.name));
  tip.Append(PMString("\n"));
  AddLine(tip, translate, "0x1aa100kQZUIToolTipCheckOutToKey", OrDashes(job.checkedOutBy));
  tip.Append(PMString("\n"));
  const PMString file =
      job.canShowWorkFile ? job.fileName : translate("0x1aa100kHtmlEditFileMessageKey");
  AddLine(tip, translate, "0x1aa100kQZUIToolTipRevesionFileKey", OrDashes(file));
  tip.Append(PMString("\n"));
  const PMString state = job.containerOnly ? PMString("0x1aa100kQZUIJobCannotBePlacedKey") : job.placementState;
  AddLine(tip, translate, "0x1aa100kQZUIToolTipPlaceStatusKey", translate(state.GetUTF8String().c_str()));
  const bool inActiveLayoutOnly = state == PMString("0x1a4f00kQZMPlacedJobInActiveLayoutKey") ||
                                  state == PMString("0x1a4f00kQZMPlacedPromiseInActiveLayoutKey");
  if (!inActiveLayoutOnly) {
    // The placed-in list closes its line, also when it is the last line.
    tip.Append(PMString(" "));
    tip.Append(job.placedIn);
    tip.Append(PMString("\n"));
  }
  if (job.placesJobs) {
    // A job placed in the active layout only has no list to close its
    // line: the line break still comes before the next line.
    if (inActiveLayoutOnly) tip.Append(PMString("\n"));
    AddLine(tip, translate, "0x1aa100kQZUIToolTipPlaceInThisJobKey", job.placesHere);
  }
  // Shown as it stands: the labels are translated here, the values are the
  // server's.
  tip.SetTranslatable(kFalse);
  return tip;
}

}  // namespace QZJobRowToolTip
