// The utility service's configuration queries: forwarded to the
// configuration data of the session's workspace, neutral answers without it.
#include "IQZConfigurationData.h"
#include "QZUtils.h"
#include "QZWorkspaceData.h"

namespace {
// Looks the interface up anew on each call and keeps nothing between calls, so every query below
// works with what the lookup finds at that moment. The result may be null and has to be tested
// before use. The caller's InterfacePtr holds the reference until its method returns, by which
// time the result has been built.
InterfacePtr<IQZConfigurationData> Configuration() {
  return QueryWorkspaceData<IQZConfigurationData>(IID_IQZCONFIGURATIONDATA);
}
}  // namespace

K2Vector<CQZDNATO> QZUtils::GetAllProfiles() {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // Both branches need the same type, hence the explicitly constructed empty list. A caller cannot
  // tell a missing configuration from one that holds no profiles.
  return configuration ? configuration->GetDNAList() : K2Vector<CQZDNATO>();
}

K2Vector<CQZDNATO> QZUtils::GetProfilesForID(const PMString& id) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  return configuration ? configuration->GetProfilesForID(id) : K2Vector<CQZDNATO>();
}

K2Vector<CQZReferenceTO> QZUtils::GetCMDListForProfile(const PMString& profileID) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // The list consists of the references to the profile's children, not of the profile itself.
  return configuration ? configuration->GetChildProfileRefs(profileID) : K2Vector<CQZReferenceTO>();
}

K2Vector<CQZReferenceTO> QZUtils::FilterProfiles(const K2Vector<CQZReferenceTO>& profileRefs) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // Without a configuration the input is not handed back unfiltered: three references in give none
  // out.
  return configuration ? configuration->FilterProfiles(profileRefs) : K2Vector<CQZReferenceTO>();
}

K2Vector<CQZReferenceTO> QZUtils::GetProfileList(const K2Vector<CQZReferenceTO>& profileRefs) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  return configuration ? configuration->GetProfileList(profileRefs) : K2Vector<CQZReferenceTO>();
}

K2Vector<CQZCustomMetaDataFieldTO> QZUtils::GetCustomMetaDataFields(int32 kind) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  return configuration ? configuration->GetCustomMetaDataFields(kind) : K2Vector<CQZCustomMetaDataFieldTO>();
}

K2Vector<CQZCustomMetaDataFieldTO> QZUtils::GetCMDFieldsForProfile(const PMString& profileID, int32 kind) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // Unlike GetCustomMetaDataFields, this asks for the fields of one profile; the kind is passed on
  // unchanged in both.
  return configuration ? configuration->GetCustomMetaDataFieldsForProfile(profileID, kind)
                       : K2Vector<CQZCustomMetaDataFieldTO>();
}

K2Vector<CQZWorkflowStatusTO> QZUtils::GetWorkflowStatusList(const PMString& workflowID) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  return configuration ? configuration->GetWorkflowStatusList(workflowID) : K2Vector<CQZWorkflowStatusTO>();
}

CQZTenantInfoTO QZUtils::GetTenantInfo() {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // The fallback is a default-constructed record, so the call itself signals no failure.
  return configuration ? configuration->GetTenantInfo() : CQZTenantInfoTO();
}

CQZStatusTORef QZUtils::GetStatusRef(const PMString& profileID, const PMString& statusID) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // Both IDs are PMStrings, so swapping them would still compile: the profile comes first, then
  // the status.
  return configuration ? configuration->GetStatusRef(profileID, statusID) : CQZStatusTORef();
}

bool16 QZUtils::CanCompress(const PMString& fileName) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // kFalse here can mean either that the configuration said no or that there was none to ask.
  return configuration ? configuration->CanCompress(fileName) : kFalse;
}

PMString QZUtils::GetMimeType(const PMString& fileName) {
  InterfacePtr<IQZConfigurationData> configuration(Configuration());
  // The fallback is an empty string, not a generic type, so callers have to be ready for an empty
  // answer.
  return configuration ? configuration->GetMimeType(fileName) : PMString();
}
