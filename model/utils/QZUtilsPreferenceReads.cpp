// The user's preferences that the UI, the job record and the jobs model read
// through the utility service; without the preferences each is off.
#include "IQZQuzaraPreference.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {

template <class R, class Read>
R ReadPreference(R off, Read&& read) {
  InterfacePtr<IQZQuzaraPreference> preferences(QueryWorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE));
  return preferences ? read(*preferences) : off;
}

}  // namespace

bool16 QZUtils::CanShowJobToolTips() {
  return ReadPreference(bool16(kFalse), [](IQZQuzaraPreference& p) { return p.GetShowJobToolTips(); });
}

bool16 QZUtils::CanLaunchDocumentPanel() {
  return ReadPreference(bool16(kFalse), [](IQZQuzaraPreference& p) { return p.GetLaunchDocumentPanel(); });
}

int32 QZUtils::GetDownloadPlacedAssetPreference() {
  return ReadPreference(int32(0), [](IQZQuzaraPreference& p) { return p.GetDownloadPlacedAssetPreference(); });
}

int32 QZUtils::GetHandleLayoutClosingPreference() {
  return ReadPreference(int32(0), [](IQZQuzaraPreference& p) { return p.GetHandleLayoutClosingPreference(); });
}
