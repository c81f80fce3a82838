// The utility service's remaining job and profile questions: job fields by
// ID and by name (the jobs area answers from the workspace jobs model), the
// custom-metadata value a script reads by field name, the session's cache of
// profile details, and the two questions only the UI plug-in can answer.
#include "IQZProfileDetails.h"
#include "IQZUIFacade.h"
#include "QZJobQueries.h"
#include "QZServices.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

PMString QZUtils::GetJobPreviewFile(const PMString& jobID) { return QZJobQueries::GetJobPreviewFile(jobID); }
PMString QZUtils::GetJobIDByName(const PMString& jobName) { return QZJobQueries::GetJobIDByName(jobName); }
bool16 QZUtils::IsTxtJob(const PMString& jobID) { return QZJobQueries::IsTxtJob(jobID); }
bool16 QZUtils::IsJobPlacedInActiveDocument(const PMString& jobID) {
  return QZJobQueries::IsJobPlacedInActiveDocument(jobID);
}
void QZUtils::SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) {
  QZJobQueries::SetCanConfirmForClose(jobID, canConfirm);
}
bool16 QZUtils::IsConfigurationItemName(const PMString& name) { return QZJobQueries::IsConfigurationItemName(name); }
PMString QZUtils::GetNamedItemValue(const PMString& fieldName, const PMString& jobID) {
  return QZJobQueries::GetNamedItemValue(fieldName, jobID);
}

void QZUtils::AddProfileDetails(const CQZDNATO& profile) {
  InterfacePtr<IQZProfileDetails> cache(QueryWorkspaceData<IQZProfileDetails>(IID_IQZPROFILEDETAILS));
  if (cache) cache->AddProfile(profile);
}

CQZDNATO* QZUtils::FindProfileDetails(const PMString& profileID) {
  InterfacePtr<IQZProfileDetails> cache(QueryWorkspaceData<IQZProfileDetails>(IID_IQZPROFILEDETAILS));
  return cache ? cache->FindProfile(profileID) : nullptr;
}

bool16 QZUtils::IsStoryCheckedOut(const UIDRef& story) {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  return ui && ui->IsStoryCheckedOut(story) ? kTrue : kFalse;
}

UIDList QZUtils::GetSelectedItems() {
  InterfacePtr<IQZUIFacade> ui(QZServices::UIFacade());
  return ui ? ui->GetSelectedItems() : UIDList();
}
