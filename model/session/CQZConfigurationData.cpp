/*
 * Keeps the configuration taken from an XML reply (profiles, custom fields, target media,
 * statuses, workflows, compressible types, tenant data and a last-updated value) in memory and
 * answers look-ups from it. ParseConfigurationData merges a reply section by section into the held
 * fields, while the setters replace one collection outright; the getters read the same fields and
 * return copies. A profile ID is the usual way in: it leads to child profiles, to a workflow with
 * its statuses, and to the custom fields that apply. Questions about a job's custom field first
 * resolve the job to its profile through IQZUtils. Because a section absent from a reply keeps its
 * old content, ResetConfigurationData has to come first when nothing old may survive.
 */
#include <memory>
#include <utility>

#include "CJobFileManager.h"
#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

// The container's children as records; false when the reply has no such
// container or it is empty, so the held list stays.
template <class Record>
bool ReadList(IIDXMLDOMDocument* document, const char* container, K2Vector<Record>& list) {
  IIDXMLDOMNode* node = CQZMXmlUtils::GetNodeByName(container, document);
  if (!node || node->GetChildCount() == 0) return false;
  // Cleared only once the container is known to have children, so a reply replaces a list whole
  // and never appends to it.
  list.clear();
  qz::ForEachChild(node, [&list](IIDXMLDOMNode* child) { list.push_back(Record(child)); });
  return true;
}

}  // namespace

// Look-ups take the first match in list order, IDs compared with case.
class CQZConfigurationData : public CPMUnknown<IQZConfigurationData> {
 public:
  explicit CQZConfigurationData(IPMUnknown* boss) : CPMUnknown<IQZConfigurationData>(boss) {}

  CQZCustomMetaDataFieldTO GetCustomMetaDataField(const PMString& fieldID) const override {
    for (const CQZCustomMetaDataFieldTO& field : fFields)
      if (field.GetID() == fieldID) return field;
    return CQZCustomMetaDataFieldTO();
  }

  CQZDNATO GetDNAInfo(const PMString& profileID) const override {
    const CQZDNATO* profile = FindProfile(profileID);
    return profile ? *profile : CQZDNATO();
  }

  K2Vector<CQZDNATO> GetDNAList() const override { return fProfiles; }

  // Replaces the list even with an empty one, unlike a parsed reply, whose empty container leaves
  // the held list alone.
  void SetDNAList(const K2Vector<CQZDNATO>& profiles) override { fProfiles = profiles; }
  void SetCustomMetaDataFields(const K2Vector<CQZCustomMetaDataFieldTO>& fields) override { fFields = fields; }

  // Layouts always travel compressed, whatever the server lists.
  bool16 CanCompress(const PMString& fileName) const override {
    const PMString extension = CJobFileManager::GetFileExtension(fileName);
    if (extension == "indd") return kTrue;
    // An extension listed with an empty MIME type counts as not compressible, the same as one that
    // is not listed.
    const auto type = fCompressableTypes.find(extension);
    return type != fCompressableTypes.end() && !type->second.IsEmpty() ? kTrue : kFalse;
  }

  void SetCompressableTypes(const std::map<PMString, PMString>& types) override { fCompressableTypes = types; }

  int64 GetLatestUpdated() const override { return fLatestUpdated; }

  // Clears what ParseConfigurationData and the setters fill. Parsing alone cannot empty a list,
  // since a missing or childless container is skipped.
  void ResetConfigurationData() override {
    fProfiles.clear();
    fFields.clear();
    fTargetMedia.clear();
    fStatuses.clear();
    fWorkflows.clear();
    fCompressableTypes.clear();
    fTenant.Clear();
    fLatestUpdated = 0;
  }

  // A reply that cannot be parsed changes nothing. Otherwise each section stands alone: a reply
  // holding just "wfList" with two workflows replaces fWorkflows and leaves profiles, fields and
  // the rest as they were.
  void ParseConfigurationData(const PMString& reply) override {
    std::unique_ptr<IIDXMLDOMDocument> document = CQZMXmlUtils::ParseXML(reply);
    if (!document) return;
    ReadList(document.get(), "dnaList", fProfiles);
    ReadList(document.get(), "cmdfList", fFields);
    ReadList(document.get(), "tmList", fTargetMedia);
    ReadList(document.get(), "wfList", fWorkflows);
    ReadList(document.get(), "statusList", fStatuses);
    IIDXMLDOMNode* types = CQZMXmlUtils::GetNodeByName("compressableTypes", document.get());
    if (types && types->GetChildCount() > 0) {
      // The old map goes as soon as the section has children, even if the loop then skips them as
      // childless entries; the map is empty in that case.
      fCompressableTypes.clear();
      qz::ForEachChild(types, [this](IIDXMLDOMNode* type) {
        if (type->GetChildCount() == 0) return;
        // The first entry of an extension wins.
        fCompressableTypes.emplace(DirectChildText(type, "extension"), DirectChildText(type, "mimeType"));
      });
    }
    // Unlike the lists, the tenant data is replaced whenever the element is present, with or
    // without children.
    if (IIDXMLDOMNode* tenant = CQZMXmlUtils::GetNodeByName("tenantInfo", document.get())) fTenant = CQZTenantInfoTO(tenant);
    if (IIDXMLDOMNode* latest = CQZMXmlUtils::GetNodeByName("latestUpdated", document.get())) {
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      // Without the utilities interface the element's own integer reading is used, so the value is
      // still updated.
      fLatestUpdated = utils ? utils->ConvertStringToInt64(qz::ElementText(latest)) : qz::ElementInt64(latest);
    }
  }

  // Reads the map alone, without the layout rule of CanCompress: for an "indd" file with no entry,
  // CanCompress answers true while this returns an empty string.
  PMString GetMimeType(const PMString& fileName) const override {
    const auto type = fCompressableTypes.find(CJobFileManager::GetFileExtension(fileName));
    return type == fCompressableTypes.end() ? PMString() : type->second;
  }

  // Complement of GetProfileList: each reference passed in ends up in exactly one of the two
  // results. A reference to a profile that is not held counts as no document type, so it is kept
  // here and dropped there.
  K2Vector<CQZReferenceTO> FilterProfiles(const K2Vector<CQZReferenceTO>& profiles) const override {
    return ProfilesByDocumentType(profiles, false);
  }

  K2Vector<CQZReferenceTO> GetProfileList(const K2Vector<CQZReferenceTO>& profiles) const override {
    return ProfilesByDocumentType(profiles, true);
  }

  K2Vector<CQZCustomMetaDataFieldTO> GetCustomMetaDataFields(int32 selector) const override {
    K2Vector<CQZCustomMetaDataFieldTO> fields;
    // The range test relies on kVisibleFields being the lowest selector and kAllFields the
    // highest; a selector outside them yields an empty list.
    if (selector < kVisibleFields || selector > kAllFields) return fields;
    // For a selector other than kAllFields, a field stays when its visibility equals "selector is
    // kVisibleFields". With a selector between the two bounds that side is false, so a hidden
    // field (false == false) is kept and a visible one (true == false) is not.
    for (const CQZCustomMetaDataFieldTO& field : fFields)
      if (selector == kAllFields || (selector == kVisibleFields) == static_cast<bool>(field.IsVisible()))
        fields.push_back(field);
    return fields;
  }

  K2Vector<CQZCustomMetaDataFieldTO> GetCustomMetaDataFieldsForProfile(const PMString& profileID,
                                                                       int32 selector) const override {
    K2Vector<CQZCustomMetaDataFieldTO> fields;
    for (const CQZCustomMetaDataFieldTO& field : GetCustomMetaDataFields(selector))
      if (field.IsCustomMetaDataForProfile(profileID)) fields.push_back(field);
    return fields;
  }

  K2Vector<CQZReferenceTO> GetChildProfileRefs(const PMString& profileID) const override {
    const CQZDNATO* profile = FindProfile(profileID);
    return profile ? profile->GetChildDNARefTOs().GetReferenceTOs() : K2Vector<CQZReferenceTO>();
  }

  // Child references without a held profile are dropped, so three references with one unknown ID
  // give two profiles. The order is that of the references, not of fProfiles.
  K2Vector<CQZDNATO> GetProfilesForID(const PMString& profileID) const override {
    K2Vector<CQZDNATO> profiles;
    for (const CQZReferenceTO& child : GetChildProfileRefs(profileID))
      if (const CQZDNATO* profile = FindProfile(child.GetReferenceID())) profiles.push_back(*profile);
    return profiles;
  }

  // An empty ID, or a profile set to allow all children, gives the full list; an unknown ID falls
  // through to GetProfilesForID and gives an empty one.
  K2Vector<CQZDNATO> GetAllowedChildProfiles(const PMString& profileID) const override {
    if (profileID.IsEmpty()) return fProfiles;
    const CQZDNATO* profile = FindProfile(profileID);
    if (profile && profile->IsAllChildProfileSetting()) return fProfiles;
    return GetProfilesForID(profileID);
  }

  K2Vector<CQZDNATO> GetShowOnTopProfiles() const override {
    K2Vector<CQZDNATO> profiles;
    for (const CQZDNATO& profile : fProfiles)
      if (profile.IsShowProfileOnTop()) profiles.push_back(profile);
    return profiles;
  }

  K2Vector<CQZStatusTO> GetStatusList() const override { return fStatuses; }

  // Goes from profile to workflow to status. The match is on the workflow status's own ID, but the
  // name and ID returned come from the status reference inside it. If the workflow ID is empty or
  // no status matches, the reference comes back as constructed.
  CQZStatusTORef GetStatusRef(const PMString& profileID, const PMString& statusID) const override {
    const PMString workflowID = GetDNAInfo(profileID).GetWorkflowRefTO().GetID();
    CQZStatusTORef ref;
    if (workflowID.IsEmpty()) return ref;
    for (const CQZWorkflowStatusTO& status : GetWorkflowStatusList(workflowID)) {
      if (status.GetID() != statusID) continue;
      ref.SetName(status.GetStatusTORef().GetName());
      ref.SetID(status.GetStatusTORef().GetID());
      break;
    }
    return ref;
  }

  K2Vector<CQZTargetMediaTO> GetTargetMediaList() const override { return fTargetMedia; }
  CQZTenantInfoTO GetTenantInfo() const override { return fTenant; }

  // Returns -1 for a profile that is not held.
  int32 GetVornithComponentType(const PMString& profileID) const override {
    const CQZDNATO* profile = FindProfile(profileID);
    return profile ? profile->GetVornithComponentType() : -1;
  }

  K2Vector<CQZWorkflowTO> GetWorkflowList() const override { return fWorkflows; }

  K2Vector<CQZWorkflowStatusTO> GetWorkflowStatusList(const PMString& workflowID) const override {
    for (const CQZWorkflowTO& workflow : fWorkflows)
      if (workflow.GetWorkflowID() == workflowID) return workflow.GetWorkflowStatusList();
    return K2Vector<CQZWorkflowStatusTO>();
  }

  bool16 IsVornithProfile(const PMString& profileID) const override {
    const CQZDNATO* profile = FindProfile(profileID);
    return profile ? profile->IsVornithProfile() : kFalse;
  }
  bool16 IsShowProfileOnTop(const PMString& profileID) const override {
    const CQZDNATO* profile = FindProfile(profileID);
    return profile ? profile->IsShowProfileOnTop() : kFalse;
  }
  bool16 IsVornithDocumentType(const PMString& profileID) const override {
    const CQZDNATO* profile = FindProfile(profileID);
    return profile ? profile->IsVornithDocumentType() : kFalse;
  }

  bool16 HasCustomMetaDataField(const PMString& jobID, const PMString& fieldName) const override {
    return JobField(jobID, fieldName).first ? kTrue : kFalse;
  }

  // Checks the kind of value against the field's data type, not its content: list elements are not
  // looked at, and double and long fields share one rule, so 2.5 passes for either. An unknown
  // field or a data type without a case is refused.
  bool16 IsValidCustomMetaDataValue(const PMString& jobID, const PMString& fieldName,
                                    const ScriptData& value) const override {
    const auto [found, field] = JobField(jobID, fieldName);
    if (!found) return kFalse;
    const ScriptData::ScriptDataType type = value.GetType();
    switch (field.GetDataType()) {
      case CQZCustomMetaDataValueTO::kCMDString:
        return type == ScriptData::kString ? kTrue : kFalse;
      case CQZCustomMetaDataValueTO::kCMDDouble:
      case CQZCustomMetaDataValueTO::kCMDLong:
        return type == ScriptData::kReal || type == ScriptData::kInteger ? kTrue : kFalse;
      case CQZCustomMetaDataValueTO::kCMDReferenceTO:
        return type == ScriptData::kObject || type == ScriptData::kObjectReference ? kTrue : kFalse;
      case CQZCustomMetaDataValueTO::kCMDList:
        return type == ScriptData::kList ? kTrue : kFalse;
      case CQZCustomMetaDataValueTO::kCMDBoolean:
        return type == ScriptData::kBoolean ? kTrue : kFalse;
      default:
        return kFalse;
    }
  }

 private:
  // The first field of the job's profile with that name, and whether there is one.
  std::pair<bool, CQZCustomMetaDataFieldTO> JobField(const PMString& jobID, const PMString& fieldName) const {
    // The job yields a profile name, which is then turned into the ID the fields are matched by.
    // The search uses kAllFields, so hidden fields are found too. Callers must test the first
    // member, because on a miss the second is just a default field.
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return {false, CQZCustomMetaDataFieldTO()};
    const PMString profileID = utils->GetProfileID(utils->GetProfileNameForJob(jobID));
    for (const CQZCustomMetaDataFieldTO& field : GetCustomMetaDataFieldsForProfile(profileID, kAllFields))
      if (field.GetName() == fieldName) return {true, field};
    return {false, CQZCustomMetaDataFieldTO()};
  }

  // Returns a pointer into fProfiles, or null when no ID matches. It becomes invalid once the list
  // is set, parsed or reset, so use it at once and do not store it.
  const CQZDNATO* FindProfile(const PMString& profileID) const {
    for (const CQZDNATO& profile : fProfiles)
      if (profile.GetDNA_ID() == profileID) return &profile;
    return nullptr;
  }

  K2Vector<CQZReferenceTO> ProfilesByDocumentType(const K2Vector<CQZReferenceTO>& profiles, bool documentType) const {
    K2Vector<CQZReferenceTO> kept;
    for (const CQZReferenceTO& profile : profiles)
      if (static_cast<bool>(IsVornithDocumentType(profile.GetReferenceID())) == documentType) kept.push_back(profile);
    return kept;
  }

  // Looks at direct children only and takes the first non-empty text under that name: an empty
  // "extension" followed by one holding "pdf" gives "pdf". The result is empty when none has text.
  static PMString DirectChildText(IIDXMLDOMNode* node, const char* name) {
    PMString text;
    qz::ForEachChild(node, [&text, name](IIDXMLDOMNode* child) {
      if (text.IsEmpty() && child->GetNodeNameUTF8() == name) text = qz::ElementText(child);
    });
    return text;
  }

  K2Vector<CQZDNATO> fProfiles;
  K2Vector<CQZCustomMetaDataFieldTO> fFields;
  K2Vector<CQZTargetMediaTO> fTargetMedia;
  K2Vector<CQZStatusTO> fStatuses;
  K2Vector<CQZWorkflowTO> fWorkflows;
  std::map<PMString, PMString> fCompressableTypes;  // extension -> MIME type
  CQZTenantInfoTO fTenant;
  // Stays 0 until a reply carries "latestUpdated", and returns to 0 on reset.
  int64 fLatestUpdated = 0;
};

CREATE_PMINTERFACE(CQZConfigurationData, kQZMConfigurationDataImpl)
