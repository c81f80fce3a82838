#include "CQZJobTO.h"

#include <algorithm>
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
// knows its document's job; "" for an item outside a managed document. The
// placement's ID is written on the link: a frame or a story (what the marks
// and the story's check-out ask about) carries none of its own and is read
// through the link that places it.
PMString PlacedLinkID(const UIDRef& item) {
  IDataBase* db = item.GetDataBase();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (!db || !utils || !documentUtils) return PMString();
  PMString linkToID = documentUtils->GetScriptTagValue(item, QZLabelKeys::kLinkToID);
  if (linkToID.IsEmpty()) linkToID = documentUtils->GetItemLinkToID(item);
  if (linkToID.IsEmpty()) return PMString();
  const UIDRef document(db, db->GetRootUID());
  return utils->GetPlacedLinkID(document, linkToID);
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

const CQZJobTO::Data& CQZJobTO::Initial() {
  // With the control block of make_shared, values of up to 128 bytes take an
  // allocation of 160 bytes: one member more, and each record of a list
  // costs 16 bytes more.
  static_assert(sizeof(void*) != 8 || sizeof(Data) <= 128, "a record's values outgrew their allocation");
  static const Data kInitial;
  return kInitial;
}

const CQZJobTO::Details& CQZJobTO::InitialDetails() {
  static const Details kInitial;
  return kInitial;
}

CQZJobTO::CQZJobTO(const CQZJobTO* source) {
  if (!source) {
    Initialize();
    return;
  }
  *this = *source;
  if (Details* details = M().fDetails.Get()) {
    details->fDNATO.reset();
    details->fCreatorVersion.clear();
  }
  if (RareMembers* rare = OwnRare()) rare->fDeletedLinksJobsList.clear();
}

const CQZJobTO::RareMembers& CQZJobTO::Rare() const {
  static const RareMembers kInitial;
  const RareMembers* rare = PeekRare();
  return rare ? *rare : kInitial;
}

// The children, notes, job path, transfer objects and generated previews are
// left as they are: a record is initialised empty, and a re-initialised one
// keeps what it was sent with. The creator version and the list of jobs whose
// links were deleted are kept too.
void CQZJobTO::Initialize() {
  M().fJobName.clear();
  M().fJobID.clear();
  M().fRevisionNumber = 0;
  M().fHasSubJobs = 0;
  M().fRelinkChildren = 0;
  M().fCanEditPermissions = 0;
  M().fConverted = 0;
  M().fChildrenFetched = 0;
  M().fCanCloseOnCheckin = 1;
  M().fCanConfirmForClose = 1;
  M().fJobLocked = 0;
  M().fUpdateDesignFlag = 0;
  M().fDirty = 0;
  M().fJobOpened = 0;
  // Details never written hold these values already.
  if (Details* details = M().fDetails.Get()) {
    details->fLastModified = PMString(std::u16string(u"0"));
    details->fAssigneeLastModified = 0;
    details->fDocRef = kInvalidUIDRef;
    details->fCharacters = PMString(std::u16string(u"0"));
    details->fWords = PMString(std::u16string(u"0"));
    details->fJobGUID.clear();
    details->fJobSourceID.clear();
  }
  if (RareMembers* rare = OwnRare()) {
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
  if (M().fJobName.IndexOfCharacter(u'&') < 0) return M().fJobName;
  return CQZMXmlUtils::DecodeXMlEscapeChars(M().fJobName);
}

const std::u16string& CQZJobTO::GetSortName(bool& foldAscii) const {
  // A record never written has the initial values, whose name is empty.
  static const std::u16string kNoName;
  foldAscii = false;
  if (!fData) return kNoName;
  Data::SortName& flags = fData->fSortName;
  const std::u16string& own = fData->fJobName.GetUTF16();
  if (!flags.have) {
    // Lowering ASCII only folds A-Z, and a name without "&" decodes to
    // itself: such a name needs no copy.
    flags.isOwn =
        std::all_of(own.begin(), own.end(), [](char16_t unit) { return unit < 0x80 && unit != u'&'; });
    if (!flags.isOwn) {
      PMString lowered = GetJobName();
      lowered.ToLower();
      Data::SortKeys::Kept& kept = fData->fSortKeys.Make();
      kept.name = lowered.GetUTF16();
      kept.nameLowered = true;
    }
    flags.have = true;
  }
  foldAscii = flags.isOwn;
  return flags.isOwn ? own : fData->fSortKeys.kept->name;
}

const std::u16string& CQZJobTO::GetKeptSortName(bool& foldAscii) const {
  const std::u16string& name = GetSortName(foldAscii);
  Data::SortKeys::Kept* kept = fData ? fData->fSortKeys.kept.get() : nullptr;
  if (!foldAscii || !kept) return name;
  if (!kept->nameLowered) {
    // ASCII: lowering folds A-Z alone.
    kept->name.assign(name);
    for (char16_t& unit : kept->name)
      if (unit >= u'A' && unit <= u'Z') unit = static_cast<char16_t>(unit + (u'a' - u'A'));
    kept->nameLowered = true;
  }
  foldAscii = false;
  return kept->name;
}

PMString CQZJobTO::GetLoweredSortName() const {
  bool fold = false;
  PMString name(GetSortName(fold));
  if (fold) name.ToLower();
  return name;
}

const PMString* CQZJobTO::KeepSortText(int16 column, PMString text) const {
  if (!fData) return nullptr;
  Data::SortKeys::Kept& kept = fData->fSortKeys.Make();
  kept.text = std::move(text);
  kept.textColumn = column;
  return &kept.text;
}

void CQZJobTO::KeepSortNumber(int16 key, int64 number) const {
  if (!fData) return;
  Data::SortKeys::Kept& kept = fData->fSortKeys.Make();
  kept.number = number;
  kept.numberKey = key;
}

const CQZCustomMetaDataValueTO::SortKey& CQZJobTO::GetSortFieldKey(const PMString& fieldID) const {
  // A record never written has the initial values, which hold no value.
  static const CQZCustomMetaDataValueTO::SortKey kNoValue = CQZCustomMetaDataValueListTO().GetSortKey(PMString());
  if (!fData) return kNoValue;
  Data::SortKeys::Kept& kept = fData->fSortKeys.Make();
  if (!kept.field) kept.field = std::make_unique<Data::SortKeys::Kept::Field>();
  if (!kept.haveField || !kept.field->id.IsEqual(fieldID)) {
    kept.field->key = MD().fCustomMetaDataValueList.GetSortKey(fieldID);
    kept.field->id = fieldID;
    kept.haveField = true;
  }
  return kept.field->key;
}

void CQZJobTO::SetAssignedTo(const CQZAssignedTo* assignedTo) {
  if (!assignedTo) return;
  MD().fAssignedTo.SetAssignedToName(assignedTo->GetAssignedToName());
  MD().fAssignedTo.SetAssignedToID(assignedTo->GetAssignedToID());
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
  for (const CQZLinkTO& link : MD().fLinkListTO.GetLinkTOs())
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
  for (const CQZJobTO& child : M().fChildJobs)
    if (child.GetJobID() == job.GetJobID()) return;
  M().fChildJobs.push_back(job);
  M().fHasSubJobs = 1;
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

// A subtree already in order is left as it is, shared with the copies it
// may have (another panel's list sorted the same way).
void CQZJobTO::SortChildJobs(const CQZJobCompare& compare) {
  if (SubtreeSorted(compare)) return;
  compare.Sort(M().fChildJobs);
  for (CQZJobTO& child : M().fChildJobs) child.SortChildJobs(compare);
}

bool CQZJobTO::SubtreeSorted(const CQZJobCompare& compare) const {
  const K2Vector<CQZJobTO>& children = M().fChildJobs;
  if (!std::is_sorted(children.begin(), children.end(), compare)) return false;
  for (const CQZJobTO& child : children)
    if (!child.SubtreeSorted(compare)) return false;
  return true;
}

// --- the jobs grid's columns ---

PMString CQZJobTO::GetPlacementState() const { return GetPlacementState(FrontDocument()); }

PMString CQZJobTO::GetPlacementState(const UIDRef& document) const {
  return MD().fJobsLinkedToThis.GetPlacementState(HasAssets(), IsContainerOnly(), DocumentJobID(document));
}

PMString CQZJobTO::GetPlacedInThisJob() const {
  if (!CJobFileManager::IsInDesignFile(GetTrueFileName()) && !IsVornithProfile()) return PMString("--");
  return MD().fLinkListTO.GetUniqueListAsString();
}

PMString CQZJobTO::GetLinkedElementState() const {
  if (!IsJobElementSelected()) return PMString();
  return PMString("0x1a4f00kQZMLinkIsSelectedKey", PMString::kDontTranslateDuringCall);
}

bool16 CQZJobTO::IsJobDeleted() const {
  const RareMembers* rare = PeekRare();
  return rare && (!rare->fDeletedBy.GetID().IsEmpty() || !rare->fDeletedOn.IsEmpty()) ? kTrue : kFalse;
}

void CQZJobTO::SetJobLock(int16 locked) {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "SetJobLock", utils->GetBoolAsString(locked));
  M().fJobLocked = locked != 0;
}

bool16 CQZJobTO::IsJobLocked() const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "IsJobLocked", utils->GetBoolAsString(M().fJobLocked));
  return M().fJobLocked;
}

int32 CQZJobTO::GetJobCheckedoutState(int16 contextTest, const UIDRef& item) const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils && utils->IsCheckinInProcess(M().fJobID)) return 4;
  if (utils && utils->IsCheckoutInProcess(M().fJobID)) return 5;
  if (IsJobDeleted()) return 3;
  // The lock is read without IsJobLocked's log line: the jobs grid asks for
  // the state of every job whenever it sorts by it.
  if (M().fJobLocked) return 0;
  if (MD().fCheckOutBy.GetCheckOutByName().IsEmpty()) {
    if (contextTest == 0) return 2;
    return utils && utils->IsStatusAccessible(GetStatusTORefID()) ? 2 : 6;
  }
  // An unknown user (no session info yet) holds nothing.
  const PMString userID = utils ? utils->GetUserID() : PMString();
  if (userID.IsEmpty() || userID != MD().fCheckOutBy.GetCheckOutByID()) return 1;
  // A story held by the user is editable only in the layout whose link it
  // was checked out through.
  if (contextTest != 0 && CJobFileManager::IsInCopyFile(GetWorkFile())) {
    const PMString& context = Rare().fCheckoutContext;
    if (context.IsEmpty()) return 1;
    if (context != PlacedLinkID(item)) return 1;
  }
  return 0;
}

int32 CQZJobTO::GetListCheckedoutState(bool16 inCheckIn, bool16 inCheckOut, const PMString& userID) const {
  if (inCheckIn) return 4;
  if (inCheckOut) return 5;
  return ListCheckedoutState(GetOwnCheckedoutState(), kFalse, kFalse, MD().fCheckOutBy.PeekCheckOutByID(), userID);
}

int32 CQZJobTO::GetOwnCheckedoutState() const {
  if (IsJobDeleted()) return 3;
  if (M().fJobLocked) return 0;
  if (MD().fCheckOutBy.PeekCheckOutByName().IsEmpty()) return 2;
  return -1;
}

int32 CQZJobTO::ListCheckedoutState(int32 ownState, bool16 inCheckIn, bool16 inCheckOut, const PMString& holderID,
                                    const PMString& userID) {
  if (inCheckIn) return 4;
  if (inCheckOut) return 5;
  if (ownState >= 0) return ownState;
  return userID.IsEmpty() || userID != holderID ? 1 : 0;
}

int32 CQZJobTO::CompareCMDValues(const CQZJobTO& other, const PMString& fieldID, IQZJobsModel* jobsModel) const {
  return MD().fCustomMetaDataValueList.CompareCMDValues(other.MD().fCustomMetaDataValueList, fieldID, jobsModel);
}
