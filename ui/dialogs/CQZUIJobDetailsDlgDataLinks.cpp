// The unmanaged links of the job-details dialog's working file: which links
// of an InDesign document may become jobs of their own, one record per link,
// and the user's choices for them.
//
// How a link's place is judged in this host: a link that feeds a story (a
// placed text is always its own) is offered at once; a link that feeds a
// frame or a group is offered when that item is a candidate
// (IsValidLinkItem), and when it lies in a group, when the group is a
// candidate too. A plain frame is a candidate when it is linked; an item that
// holds others is one only when exactly one link feeds them all: two links
// in one group, or none, belong to no single job.
#include <algorithm>
#include <exception>
#include <unordered_map>
#include <utility>

#include "CJobFileManager.h"
#include "CQZUIJobDetailsDlgData.h"
#include "ErrorUtils.h"
#include "HostAlerts.h"
#include "HostIDs.h"
#include "IDataBase.h"
#include "IDocumentCommands.h"
#include "IHierarchy.h"
#include "ILink.h"
#include "IQZMDocumentUtils.h"
#include "IQZUtils.h"
#include "LinkStateCheckRun.h"
#include "QZServices.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {
constexpr const char* kCQZUIJobDetailsDlgDataLinksClassName = "CQZUIJobDetailsDlgData";
// A link in this state cannot be read and is never offered.
constexpr int32 kUnreadableLinkState = ILink::kInaccessible;
// The object classes the checks tell apart (see the file's head).
constexpr ClassID kOwnTextClass = kStoryBoss;
constexpr ClassID kFrameClass = kPageItemBoss;
constexpr ClassID kHolderClass = kGroupItemBoss;

// How many links feed each object of a document, read in one pass over its
// links: asking the document for one object's links walks all of them.
using LinksPerObject = std::unordered_map<uint32, int32>;

LinksPerObject CountLinksPerObject(IDataBase* db) {
  LinksPerObject counts;
  InterfacePtr<ILinkManager> links =
      db ? InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID())) : InterfacePtr<ILinkManager>();
  if (!links) return counts;
  for (int32 i = 0; i < links->GetLinkCount(); ++i)
    if (InterfacePtr<ILink> link = InstantiateInterface<ILink>(UIDRef(db, links->GetNthLinkUID(i))); link)
      ++counts[link->GetObject().Get()];
  return counts;
}

int32 LinksOf(const LinksPerObject& counts, UID object) {
  const auto found = counts.find(object.Get());
  return found == counts.end() ? 0 : found->second;
}

// The links that feed the items below `item`, added up.
int32 CountLinksBelow(IDataBase* db, UID item, const LinksPerObject& counts) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(UIDRef(db, item));
  if (!hierarchy) return 0;
  int32 total = 0;
  for (int32 i = 0; i < hierarchy->GetChildCount(); ++i) {
    const UID child = hierarchy->GetChildUID(i);
    total += LinksOf(counts, child) + CountLinksBelow(db, child, counts);
  }
  return total;
}

// The counts of links per object, read at the first question that needs
// them: a layout whose linked frames hold nothing and lie in no group needs
// none.
class LazyLinkCounts {
 public:
  explicit LazyLinkCounts(IDataBase* db) : fDB(db) {}
  // Whether the document lists its links: every link it lists is counted
  // for the object it feeds.
  bool Listed() {
    if (fListed < 0)
      fListed = fDB && InstantiateInterface<ILinkManager>(UIDRef(fDB, fDB->GetRootUID())) ? 1 : 0;
    return fListed == 1;
  }
  const LinksPerObject& Get() {
    if (!fRead) {
      fCounts = CountLinksPerObject(fDB);
      fRead = true;
    }
    return fCounts;
  }

 private:
  IDataBase* fDB;
  bool fRead = false;
  int fListed = -1;
  LinksPerObject fCounts;
};

// IsValidLinkItem of an item whose hierarchy is at hand. `fedByLink`: a link
// of the document is known to feed the item itself.
bool IsValidLinkItemOf(const UIDRef& item, const IHierarchy* hierarchy, LazyLinkCounts& counts, bool fedByLink) {
  if (!hierarchy) return false;
  // A frame without items of its own: a candidate when it is linked itself.
  if (hierarchy->GetChildCount() == 0)
    return (fedByLink && counts.Listed()) || LinksOf(counts.Get(), item.GetUID()) > 0;
  return CountLinksBelow(item.GetDataBase(), item.GetUID(), counts.Get()) == 1;
}
}  // namespace

bool CQZUIJobDetailsDlgData::IsValidLinkItem(const UIDRef& item) {
  InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(item);
  LazyLinkCounts counts(item.GetDataBase());
  return IsValidLinkItemOf(item, hierarchy.get(), counts, false);
}

UIDList CQZUIJobDetailsDlgData::GetValidLinksToAdd(const UIDRef& document, const UIDList& links) const {
  IDataBase* db = links.GetDataBase() ? links.GetDataBase() : document.GetDataBase();
  UIDList kept(db);
  InterfacePtr<ILinkFacade> facade = UtilsBoss::Query<ILinkFacade>(IID_ILINKFACADE);
  LazyLinkCounts counts(db);
  // One run of state checks: the links of a layout mostly share a few
  // folders, each looked up once for the whole list, and a file unchanged
  // since an earlier listing is not looked at again.
  const HostLinks::StateCheckRun run;
  for (int32 i = 0; i < links.Length(); ++i) {
    const UIDRef linkRef(db, links[i]);
    if (facade && facade->QueryLinkState(linkRef, kTrue) == kUnreadableLinkState) continue;
    if (!db) continue;
    InterfacePtr<ILink> link = InstantiateInterface<ILink>(linkRef);
    if (!link) continue;
    const UID object = link->GetObject();
    const ClassID objectClass = db->GetClass(object);
    if (objectClass == kOwnTextClass) {
      kept.Append(links[i]);
      continue;
    }
    // The object's hierarchy answers both the object's test and its parent's.
    InterfacePtr<IHierarchy> hierarchy = InstantiateInterface<IHierarchy>(UIDRef(db, object));
    if ((objectClass == kFrameClass || objectClass == kHolderClass) &&
        !IsValidLinkItemOf(UIDRef(db, object), hierarchy.get(), counts, true))
      continue;
    if (!hierarchy) continue;
    const UID parent = hierarchy->GetParentUID();
    if (parent != kInvalidUID && db->IsValidUID(parent) && db->GetClass(parent) == kHolderClass) {
      InterfacePtr<IHierarchy> group = InstantiateInterface<IHierarchy>(UIDRef(db, parent));
      if (!IsValidLinkItemOf(UIDRef(db, parent), group.get(), counts, false)) continue;
    }
    kept.Append(links[i]);
  }
  return kept;
}

void CQZUIJobDetailsDlgData::SetUnManagedLinkInfo(const UIDRef& document, const UIDList& links) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  fUnmanagedLinks.reserve(fUnmanagedLinks.size() + static_cast<size_t>(std::max<int32>(links.Length(), 0)));
  for (int32 i = 0; i < links.Length(); ++i) {
    CUnmanagedLinkInfo info;
    // No link becomes a job before the user chooses it (on the links panel,
    // one by one or for all).
    info.SetCreateJobFor(kFalse);
    info.SetUnmanagedLinkUID(links.GetRef(i));
    if (documents) {
      info.SetLinkName(documents->GetLinkName(document, links[i]));
      info.SetLinkFile(documents->GetLinkPath(document, links[i]));
    }
    fUnmanagedLinks.push_back(std::move(info));
  }
}

void CQZUIJobDetailsDlgData::AddLinksOf(const UIDRef& document) {
  InterfacePtr<IQZMDocumentUtils> documents(QZServices::DocumentUtils());
  if (!documents) return;
  const UIDList candidates = documents->GetUnManagedLinks(document, kFalse);
  SetUnManagedLinkInfo(document, GetValidLinksToAdd(document, candidates));
}

void CQZUIJobDetailsDlgData::SetUnManagedLinks(const IDFile& workingFile) {
  QZUIUtils::LogInfo(kCQZUIJobDetailsDlgDataLinksClassName, "SetUnManagedLinks", "");
  const PMString path = workingFile.GetPathString();
  if (!CJobFileManager::IsInDesignFile(path)) return;
  InterfacePtr<IQZUtils> utils(QZServices::Utils());
  const UIDRef open = utils ? utils->GetDocumentByPath(path) : kInvalidUIDRef;
  if (open != kInvalidUIDRef && open.GetDataBase()) {
    AddLinksOf(open);
    return;
  }
  if (!fLastUnopenableFile.GetPath().empty() && fLastUnopenableFile.GetPath() == workingFile.GetPath()) return;
  InterfacePtr<IDocumentCommands> commands = UtilsBoss::Query<IDocumentCommands>(IID_IDOCUMENTCOMMANDS);
  if (!commands) return;
  CAlert::SetShowAlerts(kFalse);
  UIDRef opened = kInvalidUIDRef;
  try {
    const ErrorCode status = commands->Open(&opened, workingFile, 0, 0, IDocumentCommands::kDontLock, kFalse, 0);
    if (status != kSuccess || opened == kInvalidUIDRef) {
      fLastUnopenableFile = workingFile;
      ErrorUtils::PMSetGlobalErrorCode(kSuccess);
    } else {
      // Read, then closed unsaved whatever the reading did.
      try {
        AddLinksOf(opened);
      } catch (...) {
        CJobFileManager::CloseDocument(opened, kFalse, 0);
        throw;
      }
      CJobFileManager::CloseDocument(opened, kFalse, 0);
    }
  } catch (const std::exception& failure) {
    CAlert::SetShowAlerts(kTrue);
    QZUIUtils::HandleException(failure);
    return;
  }
  CAlert::SetShowAlerts(kTrue);
}

void CQZUIJobDetailsDlgData::UpdateLinkNode(const CUnmanagedLinkInfo* link) {
  if (!link) return;
  // The record of that very link: two links may place files of one name.
  // A record that names no link falls back to the first of that name.
  const UIDRef wanted = link->GetUnmanagedLinkUID();
  const bool byLink = wanted.GetUID() != kInvalidUID;
  for (CUnmanagedLinkInfo& held : fUnmanagedLinks) {
    const bool same = byLink ? held.GetUnmanagedLinkUID() == wanted : held.GetLinkName() == link->GetLinkName();
    if (!same) continue;
    held.update(link);
    return;
  }
}

void CQZUIJobDetailsDlgData::CreateForAllJobs(int16 create) {
  for (CUnmanagedLinkInfo& link : fUnmanagedLinks) link.SetCreateJobFor(create);
}

void CQZUIJobDetailsDlgData::CheckOutForAll(int16 checkOut) {
  for (CUnmanagedLinkInfo& link : fUnmanagedLinks) link.SetCheckOut(checkOut);
}

void CQZUIJobDetailsDlgData::ProfileForAll(const PMString& profileName) {
  const PMString profileID = GetLinkJobProfileID(profileName);
  for (CUnmanagedLinkInfo& link : fUnmanagedLinks) {
    link.SetSelectedProfile(profileName);
    link.SetProfileID(profileID);
  }
}

K2Vector<CUnmanagedLinkInfo> CQZUIJobDetailsDlgData::GetUnmanagedLinksToCreate() const {
  K2Vector<CUnmanagedLinkInfo> chosen;
  for (const CUnmanagedLinkInfo& link : fUnmanagedLinks)
    if (link.GetCreateJobFor()) chosen.push_back(link);
  return chosen;
}
