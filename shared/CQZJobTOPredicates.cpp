// What the rest of the system asks of a job before it offers or runs an
// operation on it. The answers come from the record, the session (user,
// roles, status rights) through the utility service, the running
// application and the open documents; nothing is cached, so a changed
// session or document list answers at once.
#include <memory>
#include <typeinfo>
#include <utility>

#include "CJobFileManager.h"
#include "CQZJobTO.h"
#include "IDocumentCommands.h"
#include "CQZMXmlUtils.h"
#include "IDFile.h"
#include "IDocumentList.h"
#include "IIDXMLDOMNode.h"
#include "IQZConfigurationData.h"
#include "IDataBase.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "IQZUIFacade.h"
#include "IQZUtils.h"
#include "InterfacePtr.h"
#include "QZServices.h"
#include "QZWorkspaceData.h"
#include "UtilsBoss.h"

namespace {

// Without the utility service the ID comes back empty, and SameUser then refuses the match, so a
// missing service makes nobody the holder.
PMString CurrentUserID() {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->GetUserID() : PMString();
}

// A holder matches the user only when both are known: before the session
// info is loaded the user ID is empty, and an empty ID must not claim a job
// that nobody holds.
bool SameUser(const PMString& userID, const PMString& holderID, bool16 caseSensitive) {
  return !userID.IsEmpty() && !holderID.IsEmpty() && userID.IsEqual(holderID, caseSensitive);
}

bool RunningInDesign() { return CJobFileManager::GetApplicationName().Contains("indesign"); }
bool RunningInCopy() { return CJobFileManager::GetApplicationName().Contains("incopy"); }

PMString CQZJobTOPredicatesLowerCased(const PMString& text) {
  PMString lower = text;
  lower.ToLower();
  return lower;
}

// An empty path and a missing utility service both count as not open. Predicates that negate the
// answer, such as CanOpenWorkingFile, therefore read a missing service as "nothing has this file
// open".
bool IsOpenDocument(const PMString& path) {
  if (path.IsEmpty()) return false;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils && utils->GetDocumentByPath(path) != kInvalidUIDRef;
}

// The placement states that count as active, for a placed job and for a placed promise alike. They
// are compared as whole strings with what GetPlacementState returns, so a key spelled differently
// there would silently stop matching here.
const PMString kActiveKeys[] = {
    PMString("0x1a4f00kQZMPlacedJobInActiveLayoutKey", PMString::kDontTranslateDuringCall),
    PMString("0x1a4f00kQZMPlacedJobInActiveAndOtherLayoutsKey", PMString::kDontTranslateDuringCall),
    PMString("0x1a4f00kQZMPlacedPromiseInActiveLayoutKey", PMString::kDontTranslateDuringCall),
    PMString("0x1a4f00kQZMPlacedPromiseInActiveAndOtherLayoutsKey", PMString::kDontTranslateDuringCall),
};

bool IsActiveKey(const PMString& key) {
  for (const PMString& active : kActiveKeys)
    if (key == active) return true;
  return false;
}

// A status right of the session for the job's status; true for an empty ID
// (the utility service answers that shortcut itself).
template <class Right>
bool16 StatusRight(const PMString& statusID, Right right) {
  // The right is passed as a pointer to an IQZUtils member, so one helper serves them all. Without
  // the service every right is refused, even for an empty status ID, because the shortcut for that
  // lives in the service.
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? ((*utils).*right)(statusID) : kFalse;
}

}  // namespace

namespace {
// The one INFO line a logged predicate writes after deciding.
bool16 Logged(const CQZJobTO& job, const char* method, bool16 result) {
  // The result is handed back unchanged so that a predicate can end in "return Logged(...)".
  // Predicates that call one another each write their own line: one CanCheckout call can log
  // CanCheckoutVornithJob and CanOpenWorkingFile before itself.
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(job).name(), method, utils->GetBoolAsString(result));
  return result;
}
}  // namespace

// --- who holds the job ---

bool16 CQZJobTO::IsJobCheckedOut() const { return MD().fCheckOutBy.GetCheckOutByID().IsEmpty() ? kFalse : kTrue; }

// Upper and lower case count here, while CanCheckIn ignores them. For a holder "Anna" and a user
// "anna" this answers no where CanCheckIn can answer yes, so the two are not interchangeable.
bool16 CQZJobTO::IsJobCheckedOutBycurrentUser() const {
  return SameUser(CurrentUserID(), MD().fCheckOutBy.GetCheckOutByID(), kTrue) ? kTrue : kFalse;
}

// A job with a Vornith profile is refused even to its own holder. Callers that use this as "held
// by me" must allow for that, as CanAssign does with its extra test at the end.
bool16 CQZJobTO::CanCheckIn() const {
  if (IsVornithProfile()) return kFalse;
  return SameUser(CurrentUserID(), MD().fCheckOutBy.GetCheckOutByID(), kFalse) ? kTrue : kFalse;
}

// A free job and one held by this user both pass; only another holder blocks. Status rights are
// not asked here.
bool16 CQZJobTO::CanEdit() const {
  return !IsJobCheckedOut() || IsJobCheckedOutBycurrentUser() ? kTrue : kFalse;
}

// Holding the job or being assigned to it is enough. SameUser rejects empty IDs, so an unassigned,
// free job lands in nobody's list.
bool16 CQZJobTO::CanBeInMyJobs() const {
  const PMString userID = CurrentUserID();
  if (SameUser(userID, GetCheckedOutBy().GetCheckOutByID(), kTrue)) return kTrue;
  return SameUser(userID, MD().fAssignedTo.GetAssignedToID(), kTrue) ? kTrue : kFalse;
}

bool16 CQZJobTO::CanEnableInCopyCheckout() const { return IsJobCheckedOut() ? kFalse : kTrue; }

bool16 CQZJobTO::IsJobOpen() const { return IsOpenDocument(GetLocalFile()) ? kTrue : kFalse; }

// --- what may be done to it ---

bool16 CQZJobTO::CanRenameWorkingFile() const {
  return HasAssets() && !IsVornithDocumentType() && !IsJobCheckedOut() ? kTrue : kFalse;
}

// The holder gets no exception: while the job is checked out, even by the current user, its
// profile stays as it is. CanDeleteJob follows the same rule.
bool16 CQZJobTO::CanSetProfile() const {
  return StatusRight(GetStatusTORefID(), &IQZUtils::CanChangeProfile) && !IsJobCheckedOut() ? kTrue : kFalse;
}

bool16 CQZJobTO::CanShowWorkFile() const { return !IsVornithDocumentType() && !IsArticleTypeJob() ? kTrue : kFalse; }

bool16 CQZJobTO::CanHaveAssets() const { return !IsContainerOnly() && !IsVornithProfile() ? kTrue : kFalse; }

bool16 CQZJobTO::CanDeleteJob() const {
  return !IsJobCheckedOut() && StatusRight(GetStatusTORefID(), &IQZUtils::CanMarkForDeletion) ? kTrue : kFalse;
}

// The local file has to stay while it is open, while the job is active in an editable layout whose
// own job is checked out, or while this user could still check it in, since it may hold work the
// server does not have yet.
bool16 CQZJobTO::CanDeleteWorkFile() const {
  return !IsJobOpen() && !IsJobPlacedInActiveCheckedoutDocument() && !CanCheckIn() ? kTrue : kFalse;
}

bool16 CQZJobTO::CanRestoreVersion() const {
  // CanCheckout already demands a free job, so a version cannot be restored while somebody holds
  // the job, the current user included. The restore right is asked on top of the checkout right.
  return !IsVornithProfile() && !IsContainerOnly() && CanCheckout() &&
                 StatusRight(GetStatusTORefID(), &IQZUtils::CanRestoreVersion)
             ? kTrue
             : kFalse;
}

// A Vornith profile passes whatever CanCheckout says, so for such a job this can be true even
// while it is checked out.
bool16 CQZJobTO::CanCheckoutForEdit() const { return CanCheckout() || IsVornithProfile() ? kTrue : kFalse; }

// One direct child that qualifies is enough, and a job without children answers no. The child list
// is read as it stands, without the ProcessSubJobs call that IsNameExist makes first.
bool16 CQZJobTO::CanCheckoutChildren() const {
  for (const CQZJobTO& child : M().fChildJobs)
    if (child.CanDoCheckoutChildren()) return kTrue;
  return kFalse;
}

bool16 CQZJobTO::CanAssign() const {
  // The status right comes before any question of holding: without it even the holder cannot
  // assign. After it, a free job or one held by this user passes, and a job held by somebody else
  // does not.
  if (!StatusRight(GetStatusTORefID(), &IQZUtils::CanChangeAssignment)) return kFalse;
  if (CanCheckIn()) return kTrue;
  if (!IsJobCheckedOut()) return kTrue;
  // CanCheckIn never holds for a Vornith profile: its holder assigns it here.
  return IsVornithProfile() && IsJobCheckedOutBycurrentUser() ? kTrue : kFalse;
}

bool16 CQZJobTO::CanAbortCheckout() const {
  bool16 result = kFalse;
  // A free job has no checkout to abort, so the override right is asked only once there is a
  // holder.
  if (IsJobCheckedOut() && !IsVornithProfile()) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    const bool overrides = utils && utils->CanOverrideJob();
    // The override right lets a user end somebody else's checkout. Otherwise the holder is matched
    // without regard to case, as in CanCheckIn.
    result = overrides || SameUser(CurrentUserID(), MD().fCheckOutBy.GetCheckOutByID(), kFalse) ? kTrue : kFalse;
  }
  return Logged(*this, "CanAbortCheckout", result);
}

bool16 CQZJobTO::CanCheckout() const {
  bool16 result = kFalse;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  // At this point the job is known to be free, so CanCheckIn is false and CanOpenWorkingFile can
  // be true by one path only: a local InDesign file that is not native and not open. Such a file
  // blocks the checkout until it is open or gone. The tests run left to right and stop at the
  // first refusal, so the creator version is compared last.
  if (!IsJobCheckedOut() && StatusRight(GetStatusTORefID(), &IQZUtils::CanCheckOutInStatus) &&
      CanCheckoutVornithJob() && !CanOpenWorkingFile() && !IsPlacedOnReadOnlyLayout())
    result = utils && utils->CompareCreatorVersion(GetCreatorVersion()) ? kTrue : kFalse;
  return Logged(*this, "CanCheckout", result);
}

// Jobs without a Vornith profile pass at once, which lets CanCheckout and CanDoCheckoutChildren
// call this for any job. With the profile, the HTML editor and the access right are both needed;
// then a document type passes, a text component needs at least one valid layout, and other types
// are refused.
bool16 CQZJobTO::CanCheckoutVornithJob() const {
  bool16 result = kTrue;
  if (IsVornithProfile()) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils || !utils->IsHTMLEditorEnabled() || !utils->CanAccessVornith())
      result = kFalse;
    else if (IsVornithDocumentType())
      result = kTrue;
    else if (IsVornithTextComponentType())
      result = GetValidLayouts(0).empty() ? kFalse : kTrue;
    else
      result = kFalse;
  }
  return Logged(*this, "CanCheckoutVornithJob", result);
}

// Looser than CanCheckout: the creator version, a working file that could be opened and a
// read-only layout do not stop a job from being checked out as a child. In InCopy a job whose work
// file is an InDesign file is left out.
bool16 CQZJobTO::CanDoCheckoutChildren() const {
  bool16 result = kFalse;
  if (!IsJobCheckedOut() && StatusRight(GetStatusTORefID(), &IQZUtils::CanCheckOutInStatus) &&
      CanCheckoutVornithJob())
    result = RunningInCopy() ? !CJobFileManager::IsInDesignFile(GetWorkFile()) : kTrue;
  return Logged(*this, "CanDoCheckoutChildren", result);
}

bool16 CQZJobTO::IsPlacedOnReadOnlyLayout() const {
  // The question arises only for an InCopy file seen from InDesign. In other cases it is answered
  // here, before the document list is touched.
  if (!RunningInDesign() || !CJobFileManager::IsInCopyFile(GetTrueFileName())) return kFalse;
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  const UIDRef front = documents ? documents->GetFrontDoc() : kInvalidUIDRef;
  if (front == kInvalidUIDRef) return kFalse;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  // Only the front document's read-only tag is looked at; read-only layouts behind it do not block
  // a checkout.
  if (!documentUtils || !documentUtils->HasReadOnlyTag(front)) return kFalse;
  return IsJobActive();
}

bool16 CQZJobTO::CanSaveVersion() const {
  if (RunningInCopy() && CJobFileManager::IsInDesignFile(GetWorkFile())) return kFalse;
  // The holder is compared directly instead of through CanCheckIn, so the holder of a job with a
  // Vornith profile is not refused at this step.
  if (!SameUser(CurrentUserID(), MD().fCheckOutBy.GetCheckOutByID(), kFalse)) return kFalse;
  // A changed file on disk or in an open document is enough on its own; the story is examined only
  // when the file shows no change.
  return IsWorkFileModified() || IsJobInEditMode() ? kTrue : kFalse;
}

// An open story is not enough: the answer is yes only when the story has been modified.
// CanSaveVersion relies on that, since an untouched story gives no new version.
bool16 CQZJobTO::IsJobInEditMode() const {
  bool16 result = kFalse;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (documentUtils && CJobFileManager::IsInCopyFile(GetWorkFile())) {
    const UIDRef story = GetInCopyStoryUIDRef(kInvalidUIDRef);
    // Whether the user may check the story in is the UI's to say; without
    // the UI plug-in no story of a job is open for editing.
    InterfacePtr<IQZUIFacade> ui(QueryWorkspaceData<IQZUIFacade>(IID_IQZUIFACADE));
    // The story must really exist in a database and carry this job's ID, so that changes to
    // another job's story are not counted for this one.
    if (story.GetDataBase() && story.GetUID() != kInvalidUID && documentUtils->GetStoryJobID(story) == GetJobID() &&
        ui && ui->CanCheckinStory(story))
      result = documentUtils->IsStoryModified(story) ? kTrue : kFalse;
  }
  return Logged(*this, "IsJobInEditMode", result);
}

bool16 CQZJobTO::IsWorkFileModified() const {
  bool16 result = kFalse;
  const PMString local = GetLocalFile();
  if (!local.IsEmpty()) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    const int64 onDisk = utils ? utils->GetFileModifiedTime(local) : 0;
    // Only a strictly newer file counts. With a recorded time of 1000, a file at 1001 is modified,
    // while one at 1000 goes on to the check for unsaved changes. A missing service gives 0 and
    // normally ends up there too.
    if (static_cast<int64>(GetTrueFileModifiedDate()) < onDisk) {
      result = kTrue;
    } else {
      // Changes not saved yet count too, while the file is open.
      InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
      const UIDRef open = documents ? documents->GetDocRefFromFilePath(local) : kInvalidUIDRef;
      InterfacePtr<IDocFileHandler> handler(UtilsBoss::Query<IDocFileHandler>(IID_IDOCFILEHANDLER));
      // A document that is not open has no database, so the result stays false; otherwise the
      // host's answer on whether the document can be saved stands for unsaved changes.
      if (open.GetDataBase() && handler) result = handler->CanSave(open);
    }
  }
  return Logged(*this, "IsWorkFileModified", result);
}

bool16 CQZJobTO::IsJobElementSelected() const {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  // A job without an ID must stop here, or it would match any selected element that reports an
  // empty job ID.
  if (!documents || GetJobID().IsEmpty()) return kFalse;
  for (const PMString& selected : documents->GetSelectedJobIDs())
    if (selected == GetJobID()) return kTrue;
  return kFalse;
}

// The permission is granted by a reply whose "success" node reads "true", then withdrawn if the
// "deny" list names the user. Invalid XML, a missing node or any other value leaves it refused,
// while a successful reply without a "deny" node grants it.
bool16 CQZJobTO::IsUserHasEditPermission(const PMString& permissionsXML) const {
  bool16 result = kFalse;
  if (CQZMXmlUtils::IsValidXML(permissionsXML)) {
    // The document is owned here and the node pointers below merely point into it, so none of them
    // may be kept after this block.
    std::unique_ptr<IIDXMLDOMDocument> reply = CQZMXmlUtils::ParseXML(permissionsXML);
    IIDXMLDOMNode* success = reply ? CQZMXmlUtils::GetNodeByName("success", reply.get()) : nullptr;
    if (success && CQZMXmlUtils::GetNodeValue(success) == "true") {
      result = kTrue;
      IIDXMLDOMNode* deny = CQZMXmlUtils::GetNodeByName("deny", reply.get());
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      const PMString userName = utils ? utils->GetUsername() : PMString();
      // Entries are matched by user name, not by user ID. Nothing in the loop sets the result back
      // to true, so one match is final.
      for (IIDXMLDOMNode* child = deny ? deny->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
        if (CQZReferenceTO(child).GetReferenceName() == userName) result = kFalse;
    }
  }
  return Logged(*this, "IsUserHasEditPermission", result);
}

// The local file's kind picks the rule. A native InDesign file needs its holder, any other
// InDesign file may be opened by anyone, an InCopy file needs its holder and no open linked job,
// and remaining kinds need the holder and assets. CanCheckout depends on this answer, so a change
// here also changes which jobs can be checked out.
bool16 CQZJobTO::CanOpenWorkingFile() const {
  bool16 result = kFalse;
  const PMString local = GetLocalFile();
  if (CJobFileManager::IsInDesignFile(local)) {
    if (CJobFileManager::IsNativeFile(local))
      result = CanCheckIn() && !IsOpenDocument(local) ? kTrue : kFalse;
    else
      result = IsOpenDocument(local) ? kFalse : kTrue;
  } else if (CJobFileManager::IsInCopyFile(local)) {
    if (CanCheckIn() && MD().fJobsLinkedToThis.GetAllOpenJobRef().empty()) {
      // In InDesign a story also needs at least one valid layout; in other applications the
      // layouts are not asked for.
      if (!(RunningInDesign() && GetValidLayouts(0).empty())) result = IsOpenDocument(local) ? kFalse : kTrue;
    }
  } else {
    // Unlike the branches above, this one does not ask whether the file is already open, so a
    // second opening is allowed.
    result = CanCheckIn() && HasAssets() ? kTrue : kFalse;
  }
  return Logged(*this, "CanOpenWorkingFile", result);
}

bool16 CQZJobTO::CanOpenReadOnly() const {
  if (IsVornithProfile() || !HasAssets()) return kFalse;
  const PMString trueName = GetTrueFileName();
  // An InCopy file passes only if it is native and the job is not active in a layout. Files of
  // other kinds skip both conditions.
  if (CJobFileManager::IsInCopyFile(trueName) && (!CJobFileManager::IsNativeFile(trueName) || IsJobActive()))
    return kFalse;
  // What counts as already open is the read-only copy's path, not the local working file's, so an
  // open working file does not refuse this.
  if (IsOpenDocument(GetReadOnlyFilePath())) return kFalse;
  return StatusRight(GetStatusTORefID(), &IQZUtils::CanAccessReadOnly);
}

// The first reason that applies is the one reported, so the order decides what the caller learns:
// a container-only job whose status also denies reading gives kPlaceContainerOnly. CanPlace
// reduces the answer to yes or no, so a new reason added here also closes CanPlace.
CQZJobTO::PlaceRefusal CQZJobTO::WhyNotPlaceable(const IDFile& file) const {
  if (file.GetPathString() == GetLocalFile()) return kPlaceIntoItself;
  if (IsContainerOnly()) return kPlaceContainerOnly;
  if (IsVornithDocumentType() || IsVornithVideoType()) return kPlaceKindOfContent;
  if (!StatusRight(GetStatusTORefID(), &IQZUtils::CanAccessReadOnly)) return kPlaceWithoutReadRight;
  // An article brings its sub-jobs to the layout, so one without any is refused.
  if (IsArticleTypeJob() && !HasSubJobs()) return kPlaceEmptyArticle;
  return kPlaceable;
}

bool16 CQZJobTO::CanPlace(const IDFile& file) const { return WhyNotPlaceable(file) == kPlaceable ? kTrue : kFalse; }

// Either a document is found for the job itself, or the job's work file is an InCopy file and some
// job linked to it is open.
bool16 CQZJobTO::CanUpdatePlacedJob() const {
  bool16 result = kFalse;
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  if (documentUtils && documentUtils->GetJobDocRef(M().fJobID, kTrue) != kInvalidUIDRef)
    result = kTrue;
  else
    result = CJobFileManager::IsInCopyFile(GetWorkFile()) && !MD().fJobsLinkedToThis.GetAllOpenJobRef().empty() ? kTrue
                                                                                                          : kFalse;
  return Logged(*this, "CanUpdatePlacedJob", result);
}

bool16 CQZJobTO::CanUpdateWFJob() const {
  // CanCheckout needs a free job and CanCheckIn needs this user as holder, so together they rule
  // out a job held by somebody else. The revision files are asked first, which spares the checks
  // and log lines of CanCheckout when they already refuse.
  return MD().fRevisionFiles.CanUpdateWFJob() && (CanCheckout() || CanCheckIn()) ? kTrue : kFalse;
}

bool16 CQZJobTO::CanReplaceWFJob() const {
  return MD().fRevisionFiles.CanReplaceWFJob() && (CanCheckout() || CanCheckIn()) ? kTrue : kFalse;
}

// The revision files decide, told whether this user holds the job, and a deleted job is refused
// whatever they say. ImportImageAndLoadPlaceGun uses this answer for the local file when it
// chooses between the work file and a placeholder.
bool16 CQZJobTO::CanDownload(const PMString& path) const {
  const bool16 byMe = SameUser(CurrentUserID(), MD().fCheckOutBy.GetCheckOutByID(), kTrue) ? kTrue : kFalse;
  return MD().fRevisionFiles.CanDownload(path, byMe) && !IsJobDeleted() ? kTrue : kFalse;
}

// --- the profile's rules ---

namespace {
// The configured profile of the job; its ID is empty when there is none.
CQZDNATO ConfiguredProfile(const PMString& profileID) {
  if (profileID.IsEmpty()) return CQZDNATO();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  return utils ? utils->GetDNAInfo(profileID) : CQZDNATO();
}
}  // namespace

bool16 CQZJobTO::CanHaveNewChildren(const PMString& childProfileID) const {
  // A job whose profile is missing or not configured comes back with an empty ID and is not
  // restricted: each child profile is then allowed. DoesChildProfileExists treats an unknown
  // profile the same way.
  const CQZDNATO profile = ConfiguredProfile(GetDNARefID());
  return profile.GetDNA_ID().IsEmpty() ? kTrue : profile.CanHaveNewChildren(childProfileID);
}

bool16 CQZJobTO::DoesChildProfileExists(const PMString& childProfileID) const {
  const CQZDNATO profile = ConfiguredProfile(GetDNARefID());
  return profile.GetDNA_ID().IsEmpty() ? kTrue : profile.DoesChildProfileExists(childProfileID);
}

// Only a session without configuration leaves the profile's rule unknown;
// a profile the configuration does not list has no place on top.
bool16 CQZJobTO::IsShowProfileOnTop() const {
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  // A job without a profile ID passes as well, so it can still be moved to the root if
  // CanMoveToRoot's other conditions hold.
  if (GetDNARefID().IsEmpty() || !configuration) return kTrue;
  return configuration->GetDNAInfo(GetDNARefID()).IsShowProfileOnTop();
}

// -1 means the type is unknown, because the job names no profile or the session has no
// configuration.
int32 CQZJobTO::GetVornithComponentType() const {
  InterfacePtr<IQZConfigurationData> configuration(QueryWorkspaceData<IQZConfigurationData>());
  const int32 type = GetDNARefID().IsEmpty() || !configuration
                         ? -1
                         : configuration->GetDNAInfo(GetDNARefID()).GetVornithComponentType();
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "GetVornithComponentType", utils->GetAsString(type));
  return type;
}

// The profile is a cache of what the profile reference names, the same for
// every record that shares these values: it is filled in where the values
// are, without making them this record's own (the tree views ask for the
// icon of every row they show). A profile the configuration does not list
// is asked for again each time, as it may be listed by then; its (empty)
// answer is used as it comes and kept nowhere, so that a row whose profile
// is unknown costs no copy of it.
PMString CQZJobTO::GetJobIcon(const PMString& iconFolder) {
  // The values are reached through the shared pointer and not through MD(), so that showing an
  // icon does not split them off from the other records that use them.
  Details* values = fData ? fData->fDetails.Get() : nullptr;
  if (!values || !values->fDNATO || values->fDNATO->GetDNA_ID().IsEmpty()) {
    CQZDNATO profile = (values ? values->fDnaRefTO : InitialDetails().fDnaRefTO).GetDNADetails();
    if (profile.GetDNA_ID().IsEmpty()) {
      // A stored profile with an empty ID is dropped, so the shared values do not go on carrying a
      // useless answer.
      if (values) values->fDNATO.reset();
      return profile.GetJobIcon(iconFolder, HasAssets(), HasSubJobs());
    }
    // A record without values of its own gets them only now that there is a profile worth keeping;
    // up to here the initial values served for reading.
    if (!values) values = &MD();
    values->fDNATO = std::make_shared<const CQZDNATO>(std::move(profile));
  }
  return values->fDNATO->GetJobIcon(iconFolder, HasAssets(), HasSubJobs());
}

bool16 CQZJobTO::CanMoveToRoot() const {
  return IsShowProfileOnTop() && !IsJobCheckedOut() && !M().fJobLocked &&
                 StatusRight(GetStatusTORefID(), &IQZUtils::CanMove)
             ? kTrue
             : kFalse;
}

// --- the tree, names and links ---

bool16 CQZJobTO::DoesChildJobExists(const PMString& jobID) const {
  // Only direct children are compared; a job deeper in the tree is not found.
  for (const CQZJobTO& child : M().fChildJobs)
    if (child.GetJobID() == jobID) return kTrue;
  return kFalse;
}

bool16 CQZJobTO::DoesChildJobExists(const K2Vector<PMString>& jobIDs) const {
  for (const PMString& id : jobIDs)
    if (DoesChildJobExists(id)) return kTrue;
  return kFalse;
}

// Each entry of the job path is compared, so an ID given for a distant ancestor counts as much as
// that of the direct parent.
bool16 CQZJobTO::IsAChild(const K2Vector<PMString>& jobIDs) const {
  for (const CQZReferenceTO& ancestor : MD().fJobPath)
    for (const PMString& id : jobIDs)
      if (ancestor.GetReferenceID() == id) return kTrue;
  return kFalse;
}

// A plain search of the given list: the record itself plays no part in the answer.
bool16 CQZJobTO::IsParentExist(const K2Vector<PMString>& jobIDs, const PMString& jobID) {
  for (const PMString& id : jobIDs)
    if (id == jobID) return kTrue;
  return kFalse;
}

bool16 CQZJobTO::IsNameExist(const PMString& name) {
  // The sub-jobs are processed before the names are compared, which is why this method is not
  // const while the other child lookups are.
  ProcessSubJobs();
  // Both sides are lowered, so "Cover" and "cover" count as the same name.
  const PMString wanted = CQZJobTOPredicatesLowerCased(name);
  for (const CQZJobTO& child : M().fChildJobs)
    if (CQZJobTOPredicatesLowerCased(child.GetJobName()) == wanted) return kTrue;
  return kFalse;
}

bool16 CQZJobTO::HasContext(const PMString& contextID) const {
  // The lookup gives an index, and 0 is a valid hit; only a negative value means not found.
  return MD().fLinkListTO.GetServerLinkTOIDLinkIndex(contextID) >= 0 ? kTrue : kFalse;
}

// The context belongs to the job named by the argument, while the links searched are this
// record's. A job checked out without a context matches everything, and so does a missing utility
// service, which leaves the context empty.
bool16 CQZJobTO::DoesCheckoutContextMatch(const PMString& jobID) const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const PMString context = utils ? utils->GetCheckoutContext(jobID) : PMString();
  if (MD().fLinkListTO.GetServerLinkTOIDLinkIndex(context) >= 0) return kTrue;
  return context.IsEmpty() ? kTrue : kFalse;
}

bool16 CQZJobTO::CanSetResourceModTime(const PMString& path) const {
  // Only the file name is examined, so a folder called "clips.mov" does not count, and lowering it
  // lets "CLIP.MOV" match ".mov".
  const PMString name = CQZJobTOPredicatesLowerCased(IDFile(path).GetFileName());
  for (const char* extension : {".mp4", ".flv", ".f4v", ".mov", ".mp3", ".swf", ".avi"})
    if (name.Contains(extension)) return kTrue;
  return kFalse;
}

// --- placement and notes ---

bool16 CQZJobTO::IsJobActive() const { return IsActiveKey(GetPlacementState()) ? kTrue : kFalse; }

bool16 CQZJobTO::IsJobPlacedInActiveCheckedoutDocument() const {
  InterfacePtr<IDocumentList> documents = QueryDocumentList();
  InterfacePtr<IQZMDocumentUtils> documentUtils(QZServices::DocumentUtils());
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (!documents || !documentUtils || !utils) return kFalse;
  for (int32 i = 0; i < documents->GetDocCount(); ++i) {
    const UIDRef document = documents->GetNthDoc(i);
    // A read-only layout does not tie down the work file, so it is skipped before its job is
    // looked up.
    if (documentUtils->HasReadOnlyTag(document)) continue;
    // Both must hold for the same document: the layout's own job is checked out, and this job is
    // active in that layout. CanDeleteWorkFile keeps the file as long as one such document is
    // open.
    if (utils->IsJobCheckedOut(documentUtils->GetItemJobID(document)) && IsActiveKey(GetPlacementState(document)))
      return kTrue;
  }
  return kFalse;
}

// The result is a string key and not translated text. A job without notes gives an empty string,
// one note the single key, two or more the multiple key.
PMString CQZJobTO::GetNotesState() const {
  if (MD().fNoteList.empty()) return PMString();
  if (MD().fNoteList.size() == 1)
    return PMString("0x1a4f00kQZMJobHasSingleNoteKey", PMString::kDontTranslateDuringCall);
  return PMString("0x1a4f00kQZMJobHasMultipleNotesKey", PMString::kDontTranslateDuringCall);
}

int32 CQZJobTO::GetCheckoutState(const UIDRef& document) const {
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  if (utils) utils->Log("INFO", typeid(*this).name(), "GetCheckoutState", PMString());
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return 0;
  const UIDList links = documents->GetLinksOfJob(document, GetJobID());
  // 0 stands for "not linked in this document", and is also the answer when the first link cannot
  // be read as a link.
  if (links.Length() == 0 || !InterfacePtr<ILink>(InstantiateInterface<ILink>(links.GetRef(0)))) return 0;
  // Only the first link is followed to its frame, so a job placed several times in the document is
  // judged by that one placement.
  return GetJobCheckedoutState(1, documents->GetFrameUIDRefFromLinkID(links.GetRef(0)));
}
