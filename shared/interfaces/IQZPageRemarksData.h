#pragma once
// The remarks pinned to one page (interface 0x1A4F52 on the host's page
// boss) and the pasteboard position where the user last pressed the remark
// tool. Kept in memory only: the remarks come again from the server when a
// document opens. A change stays on the page until the next check-in, or,
// for a read-only document or in the story editor, goes to the server at once.
#include "CQZRemarksTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMPoint.h"
#include "UIDRef.h"

class IDataBase;

constexpr PMIID IID_IQZPAGEREMARKSDATA{0x1A4F52};

class IQZPageRemarksData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZPAGEREMARKSDATA.Get() };

  virtual void AddRemark(const CQZRemarksTO& remark) = 0;
  // Flags the remarks of the page index and renumbers those after it.
  virtual void DeletePageRemarks(int32 pageIndex) = 0;
  virtual void DeleteRemark(const CQZRemarksTO& remark) = 0;
  // The remark at the position; an empty remark when none is.
  virtual CQZRemarksTO GetRemark() = 0;
  // The list index of the remark at the position seen from the spread; 0 when none.
  virtual int32 GetRemarkIndex(IDataBase* db, UID spread) = 0;
  // With `topLevelOnly`, the remarks shown as markers, plus a new empty remark
  // at the position when one is set and no remark is there.
  virtual K2Vector<CQZRemarksTO> GetRemarks(bool16 topLevelOnly) = 0;
  // The page's whole list as it stands, without a copy; valid until the
  // list next changes.
  virtual const K2Vector<CQZRemarksTO>& GetRemarkList() const = 0;
  virtual PMPoint GetPosition() = 0;
  virtual bool16 IsExistingRemark() = 0;
  virtual bool16 IsNewRemark() = 0;
  virtual void UpdateRemark(const CQZRemarksTO& remark) = 0;
  virtual void ResetPosition() = 0;
  virtual void SetIsMovingFlag(const CQZRemarksTO& remark, bool16 moving) = 0;
  virtual void SetRemarks(const K2Vector<CQZRemarksTO>& remarks) = 0;
  virtual void SetPosition(const PMPoint& position) = 0;
  // Keeps the unsaved remarks and replaces the others with `remarks`.
  virtual void MergeRemarks(const K2Vector<CQZRemarksTO>& remarks) = 0;
};
