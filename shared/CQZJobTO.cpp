#include "CQZJobTO.h"

#include <optional>
#include <type_traits>
#include <typeinfo>

#include "CJobFileManager.h"
#include "CQZJobCompare.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IQZJobsModel.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "ISession.h"
#include "QZLabelKeys.h"
#include "InterfacePtr.h"
#include "QZRecordXml.h"
#include "QZServices.h"

namespace {

// The job ID label of an open document; "" for none.
PMString DocumentJobID(const UIDRef& document) {
  if (document == kInvalidUIDRef) return PMString();
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  return documentUtils ? documentUtils->GetItemJobID(document) : PMString();
}

// The server ID of the link under which `item` is placed, as the jobs model
// knows its document's job; "" for an item outside a managed document.
PMString PlacedLinkID(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!db || !utils || !documentUtils) return PMString();
  const UIDRef document(db, db->GetRootUID());
  return utils->GetPlacedLinkID(document, documentUtils->GetScriptTagValue(item, QZLabelKeys::kLinkToID));
}

UIDRef FrontDocument() {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  return documents ? documents->GetFrontDoc() : kInvalidUIDRef;
}

}  // namespace

// Vectors of records grow and sort by moving them; a move that could throw
// would make every reallocation copy whole subtrees instead.
static_assert(std::is_nothrow_move_constructible<CQZJobTO>::value, "records must move without copying");
static_assert(std::is_nothrow_move_assignable<CQZJobTO>::value, "records must move without copying");

// The members' own initial values are those Initialize gives: a list of
// thousands of records is read into records made this way.
CQZJobTO::CQZJobTO() = default;

CQZJobTO::CQZJobTO(const CQZJobTO* source) {
  if (!source) {
    Initialize();
    return;
  }
  *this = *source;
  fDNATO.reset();
  fCreatorVersion.clear();
  if (RareMembers* rare = fRare.Get()) rare->fDeletedLinksJobsList.clear();
}

const CQZJobTO::RareMembers& CQZJobTO::Rare() const {
  static const RareMembers kInitial;
  const RareMembers* rare = fRare.Get();
  return rare ? *rare : kInitial;
}

// The children, notes, job path, transfer objects and generated previews are
// left as they are: a record is initialised empty, and a re-initialised one
// keeps what it was sent with. The creator version and the list of jobs whose
// links were deleted are kept too.
void CQZJobTO::Initialize() {
  fJobName.clear();
  fJobID.clear();
  fRevisionNumber = 0;
  fHasSubJobs = 0;
  fLastModified = PMString(std::u16string(u"0"));
  fAssigneeLastModified = 0;
  fRelinkChildren = 0;
  fCanEditPermissions = 0;
  fDocRef = kInvalidUIDRef;
  fConverted = 0;
  fChildrenFetched = 0;
  fCanCloseOnCheckin = 1;
  fCanConfirmForClose = 1;
  fCharacters = PMString(std::u16string(u"0"));
  fWords = PMString(std::u16string(u"0"));
  fJobLocked = 0;
  fUpdateDesignFlag = 0;
  fJobGUID.clear();
  fJobSourceID.clear();
  fDirty = 0;
  fJobOpened = 0;
  if (RareMembers* rare = fRare.Get()) {
    rare->fDeletedOn.clear();
    rare->fGeneratedPreviewFile.clear();
    rare->fSmallPreviewFile.clear();
    rare->fCheckoutContext.clear();
    rare->fLocation.clear();
    rare->fVersionNumber.clear();
    rare->fRemarksXML.clear();
    rare->fDeletedLinks.clear();
    rare->fModifiedLinks.clear();
  }
}

PMString CQZJobTO::GetJobName() const {
  // Lists and sorts ask for the name of every job: most names hold no
  // entity, so the decoder runs only for those that do.
  if (fJobName.IndexOfCharacter(u'&') < 0) return fJobName;
  return CQZMXmlUtils::DecodeXMlEscapeChars(fJobName);
}

void CQZJobTO::SetAssignedTo(const CQZAssignedTo* assignedTo) {
  if (!assignedTo) return;
  fAssignedTo.SetAssignedToName(assignedTo->GetAssignedToName());
  fAssignedTo.SetAssignedToID(assignedTo->GetAssignedToID());
}

void CQZJobTO::SetCheckoutContext(const PMString& context) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils)
    utils->Log("INFO", typeid(*this).name(), "SetCheckoutContext", PMString("strCheckoutContext : ") + context);
  SetRare(&RareMembers::fCheckoutContext, context);
}

PMString CQZJobTO::GetCheckoutContext() const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "GetCheckoutContext", Rare().fCheckoutContext);
  return Rare().fCheckoutContext;
}

CQZLinkTO CQZJobTO::GetMatchedLinkTO(const PMString& jobID) const {
  CQZLinkTO matched;
  for (const CQZLinkTO& link : fLinkListTO.GetLinkTOs())
    if (link.GetLinkJobID() == jobID) matched = link;
  return matched;
}

// Asked of a placed job by the layout that places it: whether the placed
// file is to be fetched again before the layout's links are brought up to date.
bool16 CQZJobTO::CanDownloadLinkJob(const CQZJobTO& layout) const {
  if (!CanDownload(GetLocalFile())) return kFalse;
  if (IsTextJob() || IsEPSJob()) return kTrue;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils && (utils->IsHighQualityDisplay() || utils->GetDownloadPlacedAssetPreference() == 1)) return kTrue;
  if (layout.GetRevisionFiles().GetTrueFileModifiedDate() < GetTrueFileModifiedDate()) return kTrue;
  return layout.GetMatchedLinkTO(GetJobID()).IsPromiseChanged();
}

// --- the job tree ---

void CQZJobTO::AddChildJob(const CQZJobTO& job) {
  for (const CQZJobTO& child : fChildJobs)
    if (child.GetJobID() == job.GetJobID()) return;
  fChildJobs.push_back(job);
  fHasSubJobs = 1;
}

namespace {

// The comparator SortJobs sorts with; none while the workspace has no jobs model.
std::optional<CQZJobCompare> SubtreeOrder(IQZJobsModel* jobsModel) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  if (!workspace) return std::nullopt;
  InterfacePtr<IQZJobsModel> workspaceModel(workspace.get(), IID_IQZJOBSMODEL);
  if (!workspaceModel) return std::nullopt;
  return CQZJobCompare(jobsModel ? jobsModel : workspaceModel.get());
}

}  // namespace

// One comparator for the whole subtree: the grid's column and direction
// cannot change while it is sorted.
void CQZJobTO::SortJobs(IQZJobsModel* jobsModel) {
  if (const std::optional<CQZJobCompare> compare = SubtreeOrder(jobsModel)) SortChildJobs(*compare);
}

// Making the comparator reads the grid's settings: once for a whole list,
// not once per job of it.
void CQZJobTO::SortSubtrees(K2Vector<CQZJobTO>& jobs, IQZJobsModel* jobsModel) {
  if (jobs.empty()) return;
  if (const std::optional<CQZJobCompare> compare = SubtreeOrder(jobsModel))
    for (CQZJobTO& job : jobs) job.SortChildJobs(*compare);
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
  const RareMembers* rare = fRare.Get();
  return rare && (!rare->fDeletedBy.GetID().IsEmpty() || !rare->fDeletedOn.IsEmpty()) ? kTrue : kFalse;
}

void CQZJobTO::SetJobLock(int16 locked) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SetJobLock", utils->GetBoolAsString(locked));
  fJobLocked = locked;
}

bool16 CQZJobTO::IsJobLocked() const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "IsJobLocked", utils->GetBoolAsString(fJobLocked));
  return fJobLocked;
}

int32 CQZJobTO::GetJobCheckedoutState(int16 contextTest, const UIDRef& item) const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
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
  // An unknown user (no session info yet) holds nothing.
  const PMString userID = utils ? utils->GetUserID() : PMString();
  if (userID.IsEmpty() || userID != fCheckOutBy.GetCheckOutByID()) return 1;
  // A story held by the user is editable only in the layout whose link it
  // was checked out through.
  if (contextTest != 0 && CJobFileManager::IsInCopyFile(GetWorkFile())) {
    const PMString& context = Rare().fCheckoutContext;
    if (context.IsEmpty()) return 1;
    if (context != PlacedLinkID(item)) return 1;
  }
  return 0;
}

int32 CQZJobTO::CompareCMDValues(const CQZJobTO& other, const PMString& fieldID, IQZJobsModel* jobsModel) const {
  return fCustomMetaDataValueList.CompareCMDValues(other.fCustomMetaDataValueList, fieldID, jobsModel);
}
