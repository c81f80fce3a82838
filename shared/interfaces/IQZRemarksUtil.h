#pragma once
// The remarks utility (interface 0x1A4F51 on the utilities boss): loads the
// remarks of a document's job from the server and spreads them over its
// pages, collects them again page by page, and writes the locally changed
// ones as the "<updatedRemarksList>" XML a check-in or saved version carries.
// Stateless: the remarks live in each page's remark data
// (IQZPageRemarksData). Absent until the model plug-in registers it.
//
// A document is given as database and UID; a null database stands for none.
#include "CQZRemarksTO.h"
#include "IPMUnknown.h"
#include "K2Vector.h"
#include "PMString.h"
#include "UIDRef.h"

class IDataBase;

constexpr PMIID IID_IQZREMARKSUTIL{0x1A4F51};

class IQZRemarksUtil : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IQZREMARKSUTIL.Get() };

  // Gives every page, in spread order, the UI's remarks adornment.
  virtual void AddRemarksAdornment(IDataBase* db, UID document) = 0;
  // "M/D/YY at <time of day>" of a time in milliseconds since 1970 (decimal
  // text); empty for a time that cannot be split into a valid date.
  virtual PMString GetDateAsString(const PMString& milliseconds) = 0;
  // The remarks of every page in spread order, each numbered with its page's
  // index; `topLevelOnly` keeps those neither deleted nor replies.
  virtual K2Vector<CQZRemarksTO> GetRemarks(IDataBase* db, UID document, bool16 topLevelOnly) = 0;
  // The page of the index, clamped to the document's pages; kInvalidUIDRef
  // for a document without pages.
  virtual UIDRef GetRemarkItemForPage(IDataBase* db, UID document, int32 pageIndex) = 0;
  // The local changes of the job's open document as "<updatedRemarksList>"
  // XML; empty when nothing changed.
  virtual PMString GetRemarksXML(const PMString& jobID) = 0;
  // The replies to a remark on the page, in list order.
  virtual K2Vector<CQZRemarksTO> GetReplies(IDataBase* db, UID page, const PMString& remarkID) = 0;
  // Adornments on every page, then the server's remarks replace the pages'.
  virtual void RebuildRemarks(IDataBase* db, UID document) = 0;
  // The server's remarks replace the pages' saved ones, keeping unsaved ones.
  virtual void RefreshRemarks(IDataBase* db, UID document) = 0;
  // Each page in page-list order takes the remarks numbered with its index,
  // replacing its list (Set) or its saved remarks (Merge).
  virtual void SetPageRemarks(IDataBase* db, UID document, const K2Vector<CQZRemarksTO>& remarks) = 0;
  virtual void MergePageRemarks(IDataBase* db, UID document, const K2Vector<CQZRemarksTO>& remarks) = 0;
};
