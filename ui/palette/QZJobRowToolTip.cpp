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

PMString Build(const CQZJobTO& job, const Translate& translate) {
  PMString tip;
  AddLine(tip, translate, "0x1aa100kQZUIToolTipNameKey", OrDashes(job.GetJobName()));
  tip.Append(PMString("\n"));
  AddLine(tip, translate, "0x1aa100kQZUIToolTipCheckOutToKey", OrDashes(job.GetCheckedOutByUserName()));
  tip.Append(PMString("\n"));
  const PMString file =
      job.CanShowWorkFile() ? job.GetUITrueFileName() : translate("0x1aa100kHtmlEditFileMessageKey");
  AddLine(tip, translate, "0x1aa100kQZUIToolTipRevesionFileKey", OrDashes(file));
  tip.Append(PMString("\n"));
  const PMString state = job.IsContainerOnly() ? PMString("0x1aa100kQZUIJobCannotBePlacedKey") : job.GetPlacementState();
  AddLine(tip, translate, "0x1aa100kQZUIToolTipPlaceStatusKey", translate(state.GetUTF8String().c_str()));
  const bool inActiveLayoutOnly = state == PMString("0x1a4f00kQZMPlacedJobInActiveLayoutKey") ||
                                  state == PMString("0x1a4f00kQZMPlacedPromiseInActiveLayoutKey");
  if (!inActiveLayoutOnly) {
    tip.Append(PMString(" "));
    tip.Append(job.GetPlacedInJob());
  }
  const bool placesOthers = CJobFileManager::IsInDesignFile(job.GetUITrueFileName()) || job.IsVornithProfile();
  // Every line with a successor ends with a line break, also the placement
  // line of a job placed in the active layout only.
  if (placesOthers) {
    tip.Append(PMString("\n"));
    AddLine(tip, translate, "0x1aa100kQZUIToolTipPlaceInThisJobKey", job.GetPlacedInThisJob());
  }
  // Shown as it stands: the labels are translated here, the values are the
  // server's.
  tip.SetTranslatable(kFalse);
  return tip;
}

}  // namespace QZJobRowToolTip
