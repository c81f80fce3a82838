/*
 * Answers questions about jobs and profiles that are identified by an ID or a name. Job questions
 * go through FromModel or FromJob to the workspace's jobs model and return a neutral default when
 * the model or the record is missing. Profile questions have two sources: the workspace
 * configuration, and a fresh server request made through Get. Nothing is cached here, so two calls
 * can give different answers if the model, the configuration or the server has changed in between.
 */
#include "QZJobQueries.h"

#include <memory>

#include "CJobFileManager.h"
#include "CQZMXmlUtils.h"
#include "IDataBase.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZMPrefData.h"
#include "IQZServerFacade.h"
#include "IQZUtils.h"
#include "ModelLog.h"
#include "QZLabelKeys.h"
#include "QZRecordXml.h"
#include "QZServices.h"
#include "QZTextHelpers.h"
#include "QZWorkspaceData.h"

namespace QZJobQueries {

namespace {

// The class name under which the log entries of these functions appear; search the log for this
// and not for the namespace.
const char kClassName[] = "7QZUtils";

// The workspace jobs model's own answer; `fallback` without the model.
template <class R, class F>
R FromModel(const PMString& jobID, R fallback, F&& answer) {
  // R is deduced from the fallback alone, which is why callers write bool16(kFalse) or int32(2)
  // instead of a bare constant. A caller cannot tell the fallback from the same value given by the
  // model.
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  return jobsModel ? answer(*jobsModel, jobID) : fallback;
}

// Asks the record in place: copying it would copy its whole subtree. The
// record is only valid until the model changes, so `answer` must not keep it.
template <class R, class F>
R FromJob(const PMString& jobID, R fallback, F&& answer) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  // A missing model and a missing record both end in the fallback. The answer is returned by
  // value, so it outlives the record it was read from.
  const CQZJobTO* job = jobsModel ? jobsModel->PeekJob(jobID) : nullptr;
  return job ? answer(*job) : fallback;
}

// Server text is data and not a string key, so it is marked as untranslatable and the host does
// not look it up in its string tables.
PMString FromUTF8(const std::string& bytes) {
  PMString text(bytes);
  text.SetTranslatable(kFalse);
  return text;
}

// A GET of the server's; values of `parameters` travel URL-encoded.
PMString Get(const char* method, const PMString& servletPath, IQZServerFacade::ParameterMap parameters) {
  // Without the preferences or the server facade the reply is empty, and no request is sent.
  InterfacePtr<IQZMPrefData> prefs(QueryWorkspaceData<IQZMPrefData>());
  InterfacePtr<IQZServerFacade> facade(QZServices::ServerFacade());
  if (!prefs || !facade) return PMString();
  // This joined text, such as a=1&b=2, is for the log only; the request is made from the map
  // itself. It has to be built before the call below, which moves the map away.
  PMString logged;
  for (const auto& [name, value] : parameters) {
    if (!logged.IsEmpty()) logged.Append("&");
    logged.Append(PMString(name + "=" + value));
  }
  ModelLogDebug(kClassName, method, PMString(" - strBaseUrl :") + prefs->GetServerURL());
  ModelLogDebug(kClassName, method, PMString(" - strServletpath :") + servletPath);
  ModelLogDebug(kClassName, method, PMString(" - strParams :") + logged);
  return FromUTF8(facade->CallServlet(prefs->GetServerURL(), servletPath, std::move(parameters),
                                      IQZServerFacade::kMethodGet));
}

// Asks the server anew on each call. A refused reply, one that cannot be parsed and one without a
// result list all give an empty list, so an empty result does not mean that the server has no
// profiles.
K2Vector<CQZDNATO> FetchAllProfiles() {
  K2Vector<CQZDNATO> profiles;
  const PMString reply = Get("FetchAllProfiles", "/home/dna/rest/getAll.xml", {});
  if (!CQZMXmlUtils::IsSuccess(reply)) return profiles;
  // The document has to stay alive until the loop is done, because the nodes read below belong to
  // its tree.
  std::unique_ptr<IIDXMLDOMDocument> doc = CQZMXmlUtils::ParseXML(reply);
  IIDXMLDOMNode* list = doc ? CQZMXmlUtils::GetNodeByName("resultList", doc.get()) : nullptr;
  if (list) qz::ForEachChildElement(list, [&profiles](IIDXMLDOMNode* child) { profiles.push_back(CQZDNATO(child)); });
  return profiles;
}

// The pointer refers into the caller's list, so that list must outlive it and must not grow
// meanwhile. Do not pass a temporary. Of several profiles with the same ID, the first one is
// found.
const CQZDNATO* FindProfile(const K2Vector<CQZDNATO>& profiles, const PMString& id) {
  for (const CQZDNATO& profile : profiles)
    if (profile.GetDNA_ID() == id) return &profile;
  return nullptr;
}

// Reads the configuration that the workspace already holds, without a server request from here. An
// empty ID or a missing configuration gives a default profile, so callers can read its flags
// without a null check.
CQZDNATO ConfiguredProfile(const PMString& profileID) {
  if (profileID.IsEmpty()) return CQZDNATO();
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  return configuration ? configuration->GetDNAInfo(profileID) : CQZDNATO();
}

}  // namespace

PMString GetJobName(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetJobName(id); });
}

PMString GetWorkingFileName(const PMString& jobID) {
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  // The name the working file has on disk: the server's name through the one
  // rule every server-given file name goes through, so that an opened layout
  // is recognised as the job's whatever the server called its file.
  return jobsModel ? CJobFileManager::GetSafeFileName(jobsModel->GetTrueFileName(jobID)) : PMString();
}

// Takes what follows the last dot: report.final.docx gives docx, without the dot. The test is for
// greater than 0, so a name that merely starts with its only dot, such as .layout, has no
// extension, and neither has a name without a dot.
PMString GetWorkingFileExtension(const PMString& jobID) {
  const PMString name = GetWorkingFileName(jobID);
  const int32 dot = name.LastIndexOfString(".");
  return dot > 0 ? name.Substring(dot + 1) : PMString();
}

PMString GetProfileNameForJob(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetProfileName(id); });
}
PMString GetJobAssignee(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetJobAssignee(id); });
}
PMString GetStatusName(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetStatusName(id); });
}
PMString GetStatusTORefID(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetStatusTORefID(id); });
}
PMString GetMediaTypeValues(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetMediaType(id); });
}
PMString GetUTCModifiedDateString(const PMString& jobID) {
  return FromModel(jobID, PMString(),
                   [](IQZJobsModel& model, const PMString& id) { return model.GetUTCModifiedDateString(id); });
}
// The attribute returned is the model's script job path and nothing more general, whatever the
// function's name suggests.
PMString GetJobAttribute(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetScriptJobPath(id); });
}
PMString GetCheckedOutUser(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetCheckedOutByUserName(id); });
}
// Read from the record itself, so here an unknown job gives the empty string directly, without a
// question to the model.
PMString GetCheckoutContext(const PMString& jobID) {
  return FromJob(jobID, PMString(), [](const CQZJobTO& job) { return job.GetCheckoutContext(); });
}
bool16 IsJobCheckedOut(const PMString& jobID) {
  return FromModel(jobID, bool16(kFalse), [](IQZJobsModel& model, const PMString& id) { return model.IsJobCheckedOut(id); });
}
bool16 IsJobDeleted(const PMString& jobID) {
  return FromModel(jobID, bool16(kFalse), [](IQZJobsModel& model, const PMString& id) { return model.IsJobDeleted(id, kFalse); });
}
// The test is the model's IsNonICMLTextJob, which is narrower than the name says. It is a
// different call from the record's own IsTextJob, so the two should not be swapped without
// checking.
bool16 IsTextJob(const PMString& jobID) {
  return FromModel(jobID, bool16(kFalse), [](IQZJobsModel& model, const PMString& id) { return model.IsNonICMLTextJob(id); });
}

PMString GetJobPreviewFile(const PMString& jobID) {
  return FromModel(jobID, PMString(), [](IQZJobsModel& model, const PMString& id) { return model.GetPreviewFile(id); });
}
// The helper's ID parameter carries the job's name here; FromModel only hands the string on and
// does not treat it as an ID.
PMString GetJobIDByName(const PMString& jobName) {
  return FromModel(jobName, PMString(), [](IQZJobsModel& model, const PMString& name) { return model.GetJobIDByName(name); });
}
bool16 IsTxtJob(const PMString& jobID) {
  return FromModel(jobID, bool16(kFalse), [](IQZJobsModel& model, const PMString& id) { return model.IsTxtJob(id); });
}

bool16 IsJobPlacedInActiveDocument(const PMString& jobID) {
  // Kept in a variable so that the log shows the value that is returned, including the kFalse
  // given when there is no model.
  const bool16 placed = FromModel(jobID, bool16(kFalse), [](IQZJobsModel& model, const PMString& id) {
    return model.IsJobPlacedInActiveDocument(id);
  });
  ModelLogInfo(kClassName, "IsJobPlacedInActiveDocument", qz::GetBoolAsString(placed));
  return placed;
}

void SetCanConfirmForClose(const PMString& jobID, int16 canConfirm) {
  // FromModel needs a value to return, so the lambda gives a 0 that nobody reads. Without the
  // model the setting is dropped silently.
  FromModel(jobID, 0, [canConfirm](IQZJobsModel& model, const PMString& id) {
    model.SetCanConfirmForClose(id, canConfirm);
    return 0;
  });
}

namespace {
// The first visible custom-metadata field of exactly that name.
bool FindVisibleField(const PMString& name, CQZCustomMetaDataFieldTO& found) {
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  if (!configuration) return false;
  for (const CQZCustomMetaDataFieldTO& field : configuration->GetCustomMetaDataFields(0)) {
    // The comparison is case-sensitive: a field called Section is not found under section. When
    // nothing matches, found keeps the value the caller gave it.
    if (field.GetName().IsEqual(name, kTrue)) {
      found = field;
      return true;
    }
  }
  return false;
}
}  // namespace

// Only the presence of the field counts, and the copy that is found is thrown away. The question
// still passes through FromModel, so without a jobs model the answer is kFalse even if the
// configuration has the field.
bool16 IsConfigurationItemName(const PMString& name) {
  CQZCustomMetaDataFieldTO field;
  return FromModel(name, bool16(kFalse),
                   [&field](IQZJobsModel&, const PMString& n) { return FindVisibleField(n, field) ? kTrue : kFalse; });
}

// Works in two steps, because records store their values by field ID: the name is turned into an
// ID through the configuration, then the job is asked for that ID's value. An unknown field, an
// unknown job and an empty value all look the same to the caller.
PMString GetNamedItemValue(const PMString& fieldName, const PMString& jobID) {
  CQZCustomMetaDataFieldTO field;
  if (!FindVisibleField(fieldName, field)) return PMString();
  return FromJob(jobID, PMString(), [&field](const CQZJobTO& job) { return job.GetCustomMetaDataValue(field.GetID()); });
}

// Both the question and the answer are logged, except when the jobs model is missing: then kFalse
// is returned after the first entry. An unknown job cannot be checked in.
bool16 CanCheckIn(const PMString& jobID) {
  ModelLogInfo(kClassName, "CanCheckIn", PMString("strJobID = ") + jobID);
  InterfacePtr<IQZJobsModel> jobsModel(QueryWorkspaceData<IQZJobsModel>(IID_IQZJOBSMODEL));
  if (!jobsModel) return kFalse;
  const CQZJobTO* job = jobsModel->PeekJob(jobID);
  const bool16 can = job && job->CanCheckIn() ? kTrue : kFalse;
  ModelLogInfo(kClassName, "CanCheckIn", PMString("bCanCheckIn = ") + qz::GetBoolAsString(can));
  return can;
}

// Without the jobs model the result is 2 and not 0, so callers must not read zero as the sign of a
// missing model.
int32 GetJobCheckedoutState(const PMString& jobID, int16 contextTest, const UIDRef& item) {
  return FromModel(jobID, int32(2), [&](IQZJobsModel& model, const PMString& id) {
    return model.GetJobCheckedoutState(id, contextTest, item);
  });
}

// Finds the layout's job through the label on the document, then translates the link's ID through
// that job's link list. An invalid document, or one whose job has no record, gives an empty
// string.
PMString GetPlacedLinkID(const UIDRef& document, const PMString& linkToID) {
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!documentUtils || document == kInvalidUIDRef) return PMString();
  return FromJob(documentUtils->GetItemJobID(document), PMString(),
                 [&linkToID](const CQZJobTO& layout) { return layout.GetLinkListTO().GetServerLinkTOID(linkToID); });
}

// Gives one key per job in the same order, so keys and jobs can be matched by index. Job J7 with
// version 3 and file cover.indd becomes J7~3~cover.indd; without a version number the key is just
// J7, with neither separators nor file name.
K2Vector<PMString> GetJobVersionKeys(const K2Vector<CQZJobTO>& jobs) {
  K2Vector<PMString> keys;
  for (const CQZJobTO& job : jobs) {
    PMString key = job.GetJobID();
    if (!job.GetVersionNumber().IsEmpty()) key = key + "~" + job.GetVersionNumber() + "~" + job.GetTrueFileName();
    keys.push_back(key);
  }
  return keys;
}

// Comes from the workspace configuration, unlike GetProfileNames and GetChildProfiles, which ask
// the server; the two lists may therefore differ.
K2Vector<CQZDNATO> GetAllProfiles() {
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  return configuration ? configuration->GetDNAList() : K2Vector<CQZDNATO>();
}

// Names are compared exactly, and the first match wins if two profiles share a name. Empty when no
// profile has the name.
PMString GetProfileID(const PMString& profileName) {
  for (const CQZDNATO& profile : GetAllProfiles())
    if (profile.GetDNA_name() == profileName) return profile.GetDNA_ID();
  return PMString();
}

// Returns whole profiles, not just their names, and only those flagged to be shown on top, in the
// order of the server's reply.
K2Vector<CQZDNATO> GetProfileNames() {
  K2Vector<CQZDNATO> onTop;
  for (const CQZDNATO& profile : FetchAllProfiles())
    if (profile.IsShowProfileOnTop()) onTop.push_back(profile);
  return onTop;
}

// An empty ID, or a parent set to allow all child profiles, gives the full list. An ID that the
// server's list lacks gives no children at all.
K2Vector<CQZDNATO> GetChildProfiles(const PMString& profileID) {
  const K2Vector<CQZDNATO> all = FetchAllProfiles();
  const CQZDNATO* parent = FindProfile(all, profileID);
  if (profileID.IsEmpty() || (parent && parent->IsAllChildProfileSetting())) return all;
  K2Vector<CQZDNATO> children;
  if (!parent) return children;
  // The parent holds only references, so each is resolved against the fetched list. References to
  // B, C and X, where X is not in the list, give B and C in that order. The children are copied
  // because the list they point into ends with this function.
  for (const CQZReferenceTO& reference : parent->GetChildDNARefTOs().GetReferenceTOs())
    if (const CQZDNATO* child = FindProfile(all, reference.GetReferenceID())) children.push_back(*child);
  return children;
}

// Asks the server for one profile instead of reading the configuration. An empty ID sends no
// request, and a refused reply gives a default profile, just as an empty ID does.
CQZDNATO GetDNADetails(const PMString& profileID) {
  if (profileID.IsEmpty()) return CQZDNATO();
  const PMString reply = Get("GetDNADetails", "/home/dna/details.xml", {{"id", profileID.GetUTF8String()}});
  return CQZMXmlUtils::IsSuccess(reply) ? CQZDNATO(reply) : CQZDNATO();
}

// Any one of the three flags is enough to rule out content. The flags come from the configured
// profile, so no server request is made here.
bool16 CanProfileHaveContent(const PMString& profileID) {
  const CQZDNATO profile = ConfiguredProfile(profileID);
  return profile.IsContainerOnly() || profile.IsVornithProfile() || profile.IsVornithComponentType() ? kFalse
                                                                                                       : kTrue;
}

// The flag meant is the Vornith one, read from the configured profile.
bool16 IsProfileFlagSet(const PMString& profileID) { return ConfiguredProfile(profileID).IsVornithProfile(); }

}  // namespace QZJobQueries
