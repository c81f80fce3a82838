// The remarks of one page and the remark tool's position on it. A change
// either stays in the list, to travel with the next check-in, or, for a
// read-only copy or in the story editor, goes to the server at once.
#include <cmath>
#include <exception>

#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "UtilsBoss.h"
#include "IDocumentList.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "IQZMDocumentUtils.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IQZUtils.h"
#include "ISpread.h"
#include "ModelLog.h"
#include "PMRect.h"
#include "QZMID.h"
#include "QZServices.h"

namespace {

const char kCQZPageRemarksDataClassName[] = "CQZPageRemarksData";
constexpr double kMarkerSize = 20.0;
constexpr double kNoPosition = -1.0;

bool IsSameRemark(const CQZRemarksTO& stored, const CQZRemarksTO& given) {
  const PMString id = stored.GetUniqueIdentifier();
  if (!id.IsEmpty() && id.IsEqual(given.GetUniqueIdentifier())) return true;
  const PMString uuid = stored.GetClientGeneratedUUID();
  return !uuid.IsEmpty() && uuid.IsEqual(given.GetClientGeneratedUUID());
}

// Closed rectangles: squares that only touch at an edge or corner count.
bool IntersectOrAbut(const PMRect& a, const PMRect& b) {
  return a.Left() <= b.Right() && b.Left() <= a.Right() && a.Top() <= b.Bottom() && b.Top() <= a.Bottom();
}

PMRect SquareAt(PMReal x, PMReal y) { return PMRect(x, y, x + kMarkerSize, y + kMarkerSize); }

}  // namespace

class CQZPageRemarksData : public CPMUnknown<IQZPageRemarksData> {
 public:
  explicit CQZPageRemarksData(IPMUnknown* boss) : CPMUnknown<IQZPageRemarksData>(boss) {}

  // In direct mode a change the server did not take is kept on the page
  // like any other, so it goes with the job's next check-in rather than
  // being lost with the failed post.
  void AddRemark(const CQZRemarksTO& remark) override {
    if (!IsDirectMode() || !SaveAtOnce(remark)) fRemarks.push_back(remark);
  }

  void DeletePageRemarks(int32 pageIndex) override {
    for (CQZRemarksTO& remark : fRemarks)
      if (remark.GetPageNumber() == pageIndex) remark.SetDeletedFlag(kTrue);
    for (CQZRemarksTO& remark : fRemarks)
      if (remark.GetPageNumber() > pageIndex) remark.SetPageNumber(remark.GetPageNumber() - 1);
  }

  void DeleteRemark(const CQZRemarksTO& remark) override {
    ResetPosition();
    if (remark.GetUniqueIdentifier().IsEmpty()) {
      // Never saved: nothing on the server to tell, so it simply goes.
      const PMString uuid = remark.GetClientGeneratedUUID();
      for (auto it = fRemarks.begin(); it != fRemarks.end(); ++it) {
        if (!it->GetClientGeneratedUUID().IsEmpty() && it->GetClientGeneratedUUID().IsEqual(uuid)) {
          fRemarks.erase(it);
          break;
        }
      }
      return;
    }
    if (IsDirectMode()) {
      CQZRemarksTO deleted(remark);
      deleted.SetDeletedFlag(kTrue);
      if (SaveAtOnce(deleted)) return;
    }
    CQZRemarksTO* found = Find(remark);
    if (!found) return;
    found->SetDeletedFlag(kTrue);
    const PMString id = found->GetUniqueIdentifier();
    for (CQZRemarksTO& reply : fRemarks)
      if (!reply.GetReplyToID().IsEmpty() && reply.GetReplyToID().IsEqual(id)) reply.SetDeletedFlag(kTrue);
  }

  CQZRemarksTO GetRemark() override {
    const int32 index = IndexAtPosition(SpreadOfPage());
    return index < 0 ? CQZRemarksTO() : fRemarks[index];
  }

  int32 GetRemarkIndex(IDataBase* db, UID spread) override {
    const int32 index = IndexAtPosition(UIDRef(db, spread));
    return index < 0 ? 0 : index;
  }

  K2Vector<CQZRemarksTO> GetRemarks(bool16 topLevelOnly) override {
    if (!topLevelOnly) return fRemarks;
    K2Vector<CQZRemarksTO> shown;
    for (const CQZRemarksTO& remark : fRemarks)
      if (!remark.IsDeleted() && !remark.IsMoving() && remark.GetReplyToID().IsEmpty()) shown.push_back(remark);
    if (HasPosition() && !IsExistingRemark()) {
      // Stands for the remark the user is about to write.
      CQZRemarksTO pending;
      const UIDRef page = Self();
      InterfacePtr<IQZUtils> utils(QZServices::Utils());
      if (utils && page.GetDataBase()) {
        IDataBase* db = page.GetDataBase();
        const PMPoint point =
            utils->GetPagePoint(db, db->GetRootUID(), fPosition, utils->GetDocumentPageIndex(db, page.GetUID()));
        pending.SetXCoordinate(point.X());
        pending.SetYCoordinate(point.Y());
      }
      shown.push_back(pending);
    }
    return shown;
  }

  const K2Vector<CQZRemarksTO>& GetRemarkList() const override { return fRemarks; }

  PMPoint GetPosition() override { return fPosition; }
  bool16 IsExistingRemark() override { return IndexAtPosition(SpreadOfPage()) >= 0 ? kTrue : kFalse; }
  bool16 IsNewRemark() override { return IsExistingRemark() ? kFalse : kTrue; }

  void UpdateRemark(const CQZRemarksTO& remark) override {
    if (remark.GetUniqueIdentifier().IsEmpty() && remark.GetClientGeneratedUUID().IsEmpty()) return;
    if (IsDirectMode() && SaveAtOnce(remark)) return;
    for (auto it = fRemarks.begin(); it != fRemarks.end(); ++it) {
      if (!IsSameRemark(*it, remark)) continue;
      fRemarks.erase(it);
      fRemarks.push_back(remark);
      return;
    }
  }

  void ResetPosition() override { fPosition = PMPoint(kNoPosition, kNoPosition); }

  void SetIsMovingFlag(const CQZRemarksTO& remark, bool16 moving) override {
    if (CQZRemarksTO* found = Find(remark)) found->SetIsMovingFlag(moving);
  }

  void SetRemarks(const K2Vector<CQZRemarksTO>& remarks) override {
    if (&remarks != &fRemarks) fRemarks = remarks;
  }

  void SetPosition(const PMPoint& position) override { fPosition = position; }

  void MergeRemarks(const K2Vector<CQZRemarksTO>& remarks) override {
    K2Vector<CQZRemarksTO> kept;
    for (const CQZRemarksTO& remark : fRemarks)
      if (remark.GetUniqueIdentifier().IsEmpty()) kept.push_back(remark);
    for (const CQZRemarksTO& remark : remarks) kept.push_back(remark);
    fRemarks = kept;
  }

 private:
  CQZRemarksTO* Find(const CQZRemarksTO& remark) {
    for (CQZRemarksTO& stored : fRemarks)
      if (IsSameRemark(stored, remark)) return &stored;
    return nullptr;
  }

  bool HasPosition() const {
    return std::fabs(fPosition.X() - kNoPosition) >= 1e-8 && std::fabs(fPosition.Y() - kNoPosition) >= 1e-8;
  }

  // The first remark at the position, the position seen from `spread`; -1 when none is.
  int32 IndexAtPosition(const UIDRef& spread) {
    if (fRemarks.empty()) return -1;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return -1;
    const PMPoint onPage = utils->GetPageItemPosition(spread.GetDataBase(), spread.GetUID(), fPosition);
    const PMRect position = SquareAt(onPage.X(), onPage.Y());
    for (size_t i = 0; i < fRemarks.size(); ++i) {
      const CQZRemarksTO& remark = fRemarks[i];
      // A remark the user is dragging is not where its marker was: the
      // position there is free for a new remark, as the list shows it.
      if (remark.IsDeleted() || remark.IsMoving() || !remark.GetReplyToID().IsEmpty()) continue;
      if (IntersectOrAbut(position, SquareAt(remark.GetXCoordinate(), remark.GetYCoordinate())))
        return static_cast<int32>(i);
    }
    return -1;
  }

  // The page this data belongs to. The host gives an implementation no way
  // to name its own object, so the open documents' pages are asked which
  // of them carries this boss.
  UIDRef Self() const {
    InterfacePtr<IDocumentList> documents = QueryDocumentList();
    if (!documents) return kInvalidUIDRef;
    for (int32 d = 0; d < documents->GetDocCount(); ++d) {
      const UIDRef doc = documents->GetNthDoc(d);
      InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
      if (!pages) continue;
      for (int32 p = 0; p < pages->GetPageCount(); ++p) {
        const UID page = pages->GetNthPageUID(p);
        InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(UIDRef(doc.GetDataBase(), page));
        if (data.get() == this) return UIDRef(doc.GetDataBase(), page);
      }
    }
    return kInvalidUIDRef;
  }

  // The spread that holds this page.
  UIDRef SpreadOfPage() const {
    const UIDRef page = Self();
    IDataBase* db = page.GetDataBase();
    if (!db) return kInvalidUIDRef;
    InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(UIDRef(db, db->GetRootUID()));
    for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
      const UID spreadUID = spreads->GetNthSpreadUID(s);
      InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, spreadUID));
      for (int32 p = 0; spread && p < spread->GetNumPages(); ++p)
        if (spread->GetNthPageUID(p) == page.GetUID()) return UIDRef(db, spreadUID);
    }
    return UIDRef(db, db->GetRootUID());
  }

  UIDRef OwnDocument() const {
    IDataBase* db = Self().GetDataBase();
    return db ? UIDRef(db, db->GetRootUID()) : kInvalidUIDRef;
  }

  bool IsDirectMode() const {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (utils && utils->IsInCopy()) return true;
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    const UIDRef doc = OwnDocument();
    return docs && doc.GetDataBase() && (docs->HasReadOnlyTag(doc) || docs->HasReadOnlyPrevVersionTag(doc));
  }

  // Whether the server took the change; false keeps it for the caller to
  // hold on the page.
  bool SaveAtOnce(const CQZRemarksTO& remark) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (!utils || !docs) return false;
    // The page's own document, which need not be the one in front.
    const UIDRef doc = OwnDocument();
    const PMString jobID = doc.GetDataBase() ? docs->GetItemJobID(doc) : PMString();
    if (jobID.IsEmpty()) return false;
    CQZRemarkListTO list;
    list.AddRemarks(remark);
    PMString reply;
    try {
      reply = utils->SaveRemarks(jobID, list);
    } catch (const std::exception& e) {
      ModelLogError(kCQZPageRemarksDataClassName, "SaveRemarks", PMString(e.what()));
    }
    const bool taken = !reply.IsEmpty() && CQZMXmlUtils::IsSuccess(reply);
    if (taken) {
      const K2Vector<CQZRemarksTO> saved = utils->BuildRemarkList(reply).GetRemarks();
      if (IsEchoOf(saved, remark)) {
        // A reply with only the saved remark says nothing of the others:
        // merge it, so the page keeps the remarks the reply leaves out.
        MergeSaved(saved.front(), remark);
      } else if (InterfacePtr<IQZRemarksUtil> remarks = UtilsBoss::Query<IQZRemarksUtil>()) {
        // The server's whole list, but the remarks it has not taken yet
        // (an earlier post that failed) stay for the check-in.
        remarks->MergePageRemarks(doc.GetDataBase(), doc.GetUID(), saved);
      }
      utils->InvalidateOpenDocs();
    } else {
      ModelLogError(kCQZPageRemarksDataClassName, "SaveRemarks", PMString("The server did not take the remark; it waits for the check-in"));
    }
    utils->NotifyRefreshRemarksPanel();
    return taken;
  }

  static bool IsEchoOf(const K2Vector<CQZRemarksTO>& saved, const CQZRemarksTO& sent) {
    if (saved.size() != 1) return false;
    const PMString id = sent.GetUniqueIdentifier();
    return id.IsEmpty() || id.IsEqual(saved.front().GetUniqueIdentifier());
  }

  void MergeSaved(const CQZRemarksTO& saved, const CQZRemarksTO& sent) {
    CQZRemarksTO taken(saved);
    // A remark's XML read back does not carry the flag; the sent one says it.
    if (sent.IsDeleted()) taken.SetDeletedFlag(kTrue);
    if (taken.GetClientGeneratedUUID().IsEmpty()) taken.SetClientGeneratedUUID(sent.GetClientGeneratedUUID());
    for (auto it = fRemarks.begin(); it != fRemarks.end(); ++it) {
      if (!IsSameRemark(*it, taken) && !IsSameRemark(*it, sent)) continue;
      if (taken.IsDeleted())
        fRemarks.erase(it);
      else
        *it = taken;
      return;
    }
    if (!taken.IsDeleted()) fRemarks.push_back(taken);
  }

  K2Vector<CQZRemarksTO> fRemarks;
  PMPoint fPosition{kNoPosition, kNoPosition};
};

CREATE_PMINTERFACE(CQZPageRemarksData, kQZMPageRemarksDataImpl)
