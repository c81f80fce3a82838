// The session's status rights and the user's role flags, as the model
// preference data hold them. A status the session does not list grants
// nothing; the empty status ID is the preference data's own shortcut.
#include "IQZMPrefData.h"
#include "IQZUIFacade.h"
#include "CQZTenantInfoTO.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {
template <class R, class F>
R WithPrefs(R fallback, F&& f) {
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  return prefs ? f(*prefs) : fallback;
}
// A status right holds for the empty status (a job without one) and when the
// session has no preference data to judge by: the server still refuses what
// the user may not do.
template <class F>
bool16 StatusRight(const PMString& id, F&& f) {
  if (id.IsEmpty()) return kTrue;
  return WithPrefs(bool16(kTrue), f);
}
}  // namespace

bool16 QZUtils::CanEditMetadata(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanEditMetadata(id); });
}
bool16 QZUtils::CanChangeStatus(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanChangeStatus(id); });
}
bool16 QZUtils::CanChangeAssignment(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanChangeAssignment(id); });
}
bool16 QZUtils::CanChangeProfile(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanChangeProfile(id); });
}
bool16 QZUtils::CanCheckOutInStatus(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanCheckOut(id); });
}
bool16 QZUtils::CanViewPreview(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanViewPreview(id); });
}
bool16 QZUtils::CanRestoreVersion(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanRestoreVersion(id); });
}
bool16 QZUtils::CanMarkForDeletion(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanMarkForDeletion(id); });
}
bool16 QZUtils::CanDuplicate(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanDuplicate(id); });
}
bool16 QZUtils::CanMove(const PMString& id) {
  return StatusRight(id, [&](IQZMPrefData& p) { return p.CanMove(id); });
}

// The job record asks this of a story nobody holds: the same test as the
// read-only path's, so a job without a status (which no status can forbid)
// is accessible, and nothing is without preference data to judge by.
bool16 QZUtils::IsStatusAccessible(const PMString& id) { return IsReadOnlyAccessAllowedForStatus(id); }

bool16 QZUtils::CanOverrideJob() {
  return WithPrefs(bool16(kFalse), [](IQZMPrefData& p) { return p.HasJobOverrideRole(); });
}
bool16 QZUtils::CanShowOtherUsersJobs() {
  return WithPrefs(bool16(kFalse), [](IQZMPrefData& p) { return p.CanAccessJobsForOtherUsers(); });
}
bool16 QZUtils::GetDontNotifyUser() {
  return WithPrefs(bool16(kTrue), [](IQZMPrefData& p) { return p.GetDontNotifyUser(); });
}
ErrorCode QZUtils::SetPersistentFlag(int16 value) {
  return WithPrefs(ErrorCode(kFailure), [&](IQZMPrefData& p) {
    p.SetSavedLoginFlag(value ? kTrue : kFalse);
    return ErrorCode(kSuccess);
  });
}

PMString QZUtils::GetManageFiltersURL() { return fSession.GetManageFiltersURL(); }

// The tenant's toolbox settings come with the configuration.
bool16 QZUtils::IsToolboxExportEnabled() { return GetTenantInfo().IsToolboxExportEnabled(); }
bool16 QZUtils::IsToolboxTaggingEnabled() { return GetTenantInfo().IsToolboxTaggingEnabled(); }

int32 QZUtils::GetQuzaraPanelID() {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  return ui ? ui->GetQuzaraPanelID() : -1;
}
