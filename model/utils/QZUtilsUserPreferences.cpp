// The user's preferences that the UI and the jobs model read through the
// utility service: all kept in the user preferences stored on the server,
// and each off (0) before they are loaded.
#include "IQZQuzaraPreference.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {
InterfacePtr<IQZQuzaraPreference> Preferences() {
  return QueryWorkspaceData<IQZQuzaraPreference>(IID_IQZQUZARAPREFERENCE);
}
}  // namespace

bool16 QZUtils::CanShowJobToolTips() {
  InterfacePtr<IQZQuzaraPreference> preferences(Preferences());
  return preferences ? preferences->GetShowJobToolTips() : kFalse;
}

bool16 QZUtils::CanLaunchDocumentPanel() {
  InterfacePtr<IQZQuzaraPreference> preferences(Preferences());
  return preferences ? preferences->GetLaunchDocumentPanel() : kFalse;
}

int32 QZUtils::GetDownloadPlacedAssetPreference() {
  InterfacePtr<IQZQuzaraPreference> preferences(Preferences());
  return preferences ? preferences->GetDownloadPlacedAssetPreference() : 0;
}

int32 QZUtils::GetHandleLayoutClosingPreference() {
  InterfacePtr<IQZQuzaraPreference> preferences(Preferences());
  return preferences ? preferences->GetHandleLayoutClosingPreference() : 0;
}
