#include "CQZJobTO.h"

#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobCompare.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "InterfacePtr.h"
#include "QZRecordXml.h"
#include "UtilsBoss.h"

namespace {

InterfacePtr<IQZUtils> QueryUtils() { return UtilsBoss::Query<IQZUtils>(IID_IQZUTILS); }

// The job ID label of an open document; "" for none.
PMString DocumentJobID(const UIDRef& document) {
  if (document == kInvalidUIDRef) return PMString();
  InterfacePtr<IQZMDocumentUtils> documentUtils(UtilsBoss::Query<IQZMDocumentUtils>(IID_IQZMDOCUMENTUTILS));
  return documentUtils ? documentUtils->GetItemJobID(document) : PMString();
}

UIDRef FrontDocument() {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  return documents ? documents->GetFrontDoc() : kInvalidUIDRef;
}

}  // namespace

CQZJobTO::CQZJobTO() { Initialize(); }

CQZJobTO::CQZJobTO(IIDXMLDOMNode* node) : CQZJobTO() { ParseJobNode(node); }

// The notes, profile, revision files, target media, placements and custom
// metadata are left as they are: a record is initialised empty, and a
// re-initialised one keeps the transfer objects it was sent with.
void CQZJobTO::Initialize() {
  fJobName.clear();
  fJobID.clear();
  fRevisionNumber = 0;
  fChildJobs.clear();
  fAssignedTo = CQZAssignedTo();
  fHasSubJobs = 0;
  fLastModified = "0";
  fWorkflowStatusRef = CQZWorkflowStatusRef();
  fCheckOutBy = CQZCheckOutBy();
  fLinkListTO = CQZLinkListTO();
  fDeletedBy = CQZDeletedBy();
  fDeletedOn.clear();
  fJobLocked = 0;
  fLocation.clear();
  fVersionNumber.clear();
  fCanDownloadLinkJob = kTrue;
  fHasAssets = kFalse;
  fCanCheckout = kFalse;
  fCanCheckIn = kFalse;
  fIsVornithProfile = kFalse;
  fJobElementSelected = kFalse;
}

PMString CQZJobTO::GetJobName() const {
  // Lists and sorts ask for the name of every job: most names hold no
  // entity, so the decoder runs only for those that do.
  if (fJobName.IndexOfCharacter(u'&') < 0) return fJobName;
  return CQZMXmlUtils::DecodeXMlEscapeChars(fJobName);
}

void CQZJobTO::ParseJobNode(IIDXMLDOMNode* node) {
  qz::ForEachChild(node, [this](IIDXMLDOMNode* child) { ProcessJobElement(child); });
}

void CQZJobTO::ProcessJobElement(IIDXMLDOMNode* child) {
  const std::u16string name = qz::ElementName(child);
  if (name == u"name") fJobName = qz::ElementText(child);
  else if (name == u"uniqueIdentifier") fJobID = qz::ElementText(child);
  else if (name == u"revisionNumber") fRevisionNumber = qz::ElementInt(child);
  else if (name == u"revisionFiles") fRevisionFiles = CQZRevisionFiles(child);
  else if (name == u"outputFiles") fOutputFiles = CQZOutputFiles(child);
  else if (name == u"assignedTo") fAssignedTo = CQZAssignedTo(child);
  else if (name == u"hasSubJobs") fHasSubJobs = qz::ElementBool(child);
  else if (name == u"noteList")
    qz::ForEachChildElement(child, [this](IIDXMLDOMNode* note) { fNoteList.push_back(CQZNoteTO(note)); });
  else if (name == u"lastModified") fLastModified = qz::ElementText(child);
  else if (name == u"dnaRefTO") fDnaRefTO = CQZDnaRefTO(child);
  else if (name == u"workflowStatusRef") fWorkflowStatusRef = CQZWorkflowStatusRef(child);
  else if (name == u"targetMediaRefTOs") fTargetMediaRefTOs = CQZTargetMediaRefTOs(child);
  else if (name == u"checkOutBy") fCheckOutBy = CQZCheckOutBy(child);
  else if (name == u"linkListTO") fLinkListTO = CQZLinkListTO(child);
  else if (name == u"jobsLinkedToThis") SetJobsLinkedToThis(CQZListOfJobsLinkedToThis(child));
  else if (name == u"customMetaDataValueListTO") SetCustomMetaDataValue(CQZCustomMetaDataValueListTO(child));
  else if (name == u"deletedBy") fDeletedBy = CQZDeletedBy(child);
  else if (name == u"deletedOn") fDeletedOn = qz::ElementText(child);
}

bool16 CQZJobTO::CanDownloadLinkJob(const CQZJobTO& /*parent*/) const { return fCanDownloadLinkJob; }

// --- the job tree ---

void CQZJobTO::AddChildJob(const CQZJobTO& job) {
  for (const CQZJobTO& child : fChildJobs)
    if (child.GetJobID() == job.GetJobID()) return;
  fChildJobs.push_back(job);
  fHasSubJobs = 1;
}

void CQZJobTO::SortJobs(IQZJobsModel* jobsModel) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  if (!workspace) return;
  InterfacePtr<IQZJobsModel> workspaceModel(workspace.get(), IID_IQZJOBSMODEL);
  if (!workspaceModel) return;
  // One comparator for the whole subtree: the grid's column and direction
  // cannot change while it is sorted.
  const CQZJobCompare compare(jobsModel ? jobsModel : workspaceModel.get());
  SortChildJobs(compare);
}

void CQZJobTO::SortChildJobs(const CQZJobCompare& compare) {
  compare.Sort(fChildJobs);
  for (CQZJobTO& child : fChildJobs) child.SortChildJobs(compare);
}

// --- the jobs grid's columns ---

PMString CQZJobTO::GetPlacementState() const { return GetPlacementState(FrontDocument()); }

PMString CQZJobTO::GetPlacementState(const UIDRef& document) const {
  return fJobsLinkedToThis.GetPlacementState(HasAssets(), IsContainerOnly(), DocumentJobID(document));
}

PMString CQZJobTO::GetPlacedInThisJob() const {
  if (!CJobFileManager::IsInDesignFile(GetTrueFileName()) && !IsVornithProfile()) return PMString("--");
  return fLinkListTO.GetUniqueListAsString();
}

PMString CQZJobTO::GetLinkedElementState() const {
  if (!IsJobElementSelected()) return PMString();
  return PMString("0x1a4f00kQZMLinkIsSelectedKey", PMString::kDontTranslateDuringCall);
}

bool16 CQZJobTO::IsJobDeleted() const {
  return !fDeletedBy.GetID().IsEmpty() || !fDeletedOn.IsEmpty() ? kTrue : kFalse;
}

void CQZJobTO::SetJobLock(int16 locked) {
  InterfacePtr<IQZUtils> utils(QueryUtils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SetJobLock", utils->GetBoolAsString(locked));
  fJobLocked = locked;
}

bool16 CQZJobTO::IsJobLocked() const {
  InterfacePtr<IQZUtils> utils(QueryUtils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "IsJobLocked", utils->GetBoolAsString(fJobLocked));
  return fJobLocked;
}

int32 CQZJobTO::GetJobCheckedoutState(int16 contextTest, const UIDRef& /*item*/) const {
  InterfacePtr<IQZUtils> utils(QueryUtils());
  if (utils && utils->IsCheckinInProcess(fJobID)) return 4;
  if (utils && utils->IsCheckoutInProcess(fJobID)) return 5;
  if (IsJobDeleted()) return 3;
  // The lock is read without IsJobLocked's log line: the jobs grid asks for
  // the state of every job whenever it sorts by it.
  if (fJobLocked) return 0;
  if (fCheckOutBy.GetCheckOutByName().IsEmpty()) {
    if (contextTest == 0) return 2;
    return utils && utils->IsStatusAccessible(GetStatusTORefID()) ? 2 : 6;
  }
  const PMString userID = utils ? utils->GetUserID() : PMString();
  if (userID != fCheckOutBy.GetCheckOutByID()) return 1;
  // Held by the current user. Whether a placed InCopy story is held in
  // another layout's check-out context is decided with the story check-out.
  return 0;
}

int32 CQZJobTO::CompareCMDValues(const CQZJobTO& other, const PMString& fieldID, IQZJobsModel* jobsModel) const {
  return fCustomMetaDataValueList.CompareCMDValues(other.fCustomMetaDataValueList, fieldID, jobsModel);
}
