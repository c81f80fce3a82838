// The remarks utility: the server's remarks of a document's job spread over
// its pages, collected again page by page, and the local changes written as
// the XML a check-in carries. Holds nothing; each call reads the pages'
// remark data afresh.
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "IQZMDocumentUtils.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IQZUtils.h"
#include "ISpread.h"
#include "QZMID.h"
#include "QZServices.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const char kClassName[] = "CQZRemarksUtil";
// Bytes a remark's XML element takes, about: its dozen nodes and a sentence
// of text.
constexpr size_t kRemarkXMLEstimate = 400;

// The pages of a document in spread order.
K2Vector<UID> PagesInSpreadOrder(IDataBase* db, UID document) {
  K2Vector<UID> pages;
  if (!db) return pages;
  InterfacePtr<ISpreadList> spreads = InstantiateInterface<ISpreadList>(UIDRef(db, document));
  for (int32 s = 0; spreads && s < spreads->GetSpreadCount(); ++s) {
    InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, spreads->GetNthSpreadUID(s)));
    for (int32 p = 0; spread && p < spread->GetNumPages(); ++p) pages.push_back(spread->GetNthPageUID(p));
  }
  return pages;
}

}  // namespace

class CQZRemarksUtil : public CPMUnknown<IQZRemarksUtil> {
 public:
  explicit CQZRemarksUtil(IPMUnknown* boss) : CPMUnknown<IQZRemarksUtil>(boss) {}

  void AddRemarksAdornment(IDataBase* db, UID document) override {
    // The adornment itself belongs to the UI plug-in; it keeps one per page.
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return;
    for (UID page : PagesInSpreadOrder(db, document)) utils->AddRemarksAdornment(UIDRef(db, page));
  }

  PMString GetDateAsString(const PMString& milliseconds) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return PMString();
    utils->Log("INFO", kClassName, "GetDateAsString", PMString());
    const IDTime time = utils->ConvertUnixTimeToIDTime(static_cast<uint64>(utils->ConvertStringToInt64(milliseconds)));
    int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dayOfWeek = 0;
    time.GetTime(&year, &month, &day, &hour, &minute, &second, &dayOfWeek);
    dayOfWeek += 1;
    PMString result;
    if (dayOfWeek >= 8) {
      PMString message("nDayOfWeek = ");
      message.AppendNumber(dayOfWeek);
      utils->Log("ERROR", kClassName, "GetDateAsString", message);
    } else if (month >= 13) {
      PMString message("nMonth = ");
      message.AppendNumber(month);
      utils->Log("ERROR", kClassName, "GetDateAsString", message);
    } else {
      PMString yearText;
      yearText.AppendNumber(year);
      if (yearText.CharCount() == 4) yearText = PMString(yearText.GetUTF8String().substr(2).c_str());
      result.AppendNumber(month);
      result.Append("/");
      result.AppendNumber(day);
      result.Append("/");
      result.Append(yearText);
      result.Append(" at ");
      result.Append(time.TimeToString());
    }
    utils->Log("INFO", kClassName, "GetDateAsString", PMString("strNoteModifiedDate = ") + result);
    return result;
  }

  K2Vector<CQZRemarksTO> GetRemarks(IDataBase* db, UID document, bool16 topLevelOnly) override {
    const K2Vector<CQZRemarksTO> all = CollectRemarks(db, document);
    if (!topLevelOnly) return all;
    K2Vector<CQZRemarksTO> top;
    for (const CQZRemarksTO& remark : all)
      if (!remark.IsDeleted() && remark.GetReplyToID().IsEmpty()) top.push_back(remark);
    return top;
  }

  UIDRef GetRemarkItemForPage(IDataBase* db, UID document, int32 pageIndex) override {
    InterfacePtr<IPageList> pages =
        db ? InstantiateInterface<IPageList>(UIDRef(db, document)) : InterfacePtr<IPageList>();
    const int32 count = pages ? pages->GetPageCount() : 0;
    if (count <= 0) return kInvalidUIDRef;
    const int32 index = pageIndex < 0 ? 0 : pageIndex >= count ? count - 1 : pageIndex;
    return UIDRef(db, pages->GetNthPageUID(index));
  }

  PMString GetRemarksXML(const PMString& jobID) override {
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    const UIDRef doc = docs ? docs->GetJobDocRef(jobID, kTrue) : kInvalidUIDRef;
    IDataBase* db = doc.GetDataBase();
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!db || !utils) return PMString();
    struct PageList {
      int32 index;
      const K2Vector<CQZRemarksTO>* remarks;
      InterfacePtr<IQZPageRemarksData> owner;  // keeps the list alive
    };
    std::vector<PageList> lists;
    size_t count = 0;
    for (UID page : PagesInSpreadOrder(db, doc.GetUID())) {
      InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(UIDRef(db, page));
      if (!data || data->GetRemarkList().empty()) continue;
      count += data->GetRemarkList().size();
      const K2Vector<CQZRemarksTO>* remarks = &data->GetRemarkList();
      lists.push_back({utils->GetDocumentPageIndex(db, page), remarks, std::move(data)});
    }
    // Written in one pass straight from the pages' own lists into one buffer
    // sized up front: a layout with thousands of remarks spent its time
    // copying them, their text and the growing XML.
    bool changed = false;
    std::string xml = "<updatedRemarksList>";
    xml.reserve(count * kRemarkXMLEstimate);
    for (const PageList& list : lists) {
      for (const CQZRemarksTO& remark : *list.remarks) {
        const bool unsaved = remark.GetUniqueIdentifier().IsEmpty();
        if (!remark.IsDeleted() && !unsaved) continue;
        changed = true;
        // Made and removed here: the server never knew it.
        if (remark.IsDeleted() && unsaved) continue;
        remark.AppendXML(xml, list.index);
      }
    }
    if (!changed) return PMString();
    xml += "</updatedRemarksList>";
    return PMString(xml);
  }

  K2Vector<CQZRemarksTO> GetReplies(IDataBase* db, UID page, const PMString& remarkID) override {
    K2Vector<CQZRemarksTO> replies;
    InterfacePtr<IQZPageRemarksData> data =
        db ? InstantiateInterface<IQZPageRemarksData>(UIDRef(db, page)) : InterfacePtr<IQZPageRemarksData>();
    if (!data) return replies;
    for (const CQZRemarksTO& remark : data->GetRemarkList())
      if (!remark.GetReplyToID().IsEmpty() && remark.GetReplyToID().IsEqual(remarkID)) replies.push_back(remark);
    return replies;
  }

  void RebuildRemarks(IDataBase* db, UID document) override {
    bool labelled = false;
    const K2Vector<CQZRemarksTO> remarks = FetchRemarks(db, document, labelled);
    if (!labelled) return;
    AddRemarksAdornment(db, document);
    if (!remarks.empty()) SetPageRemarks(db, document, remarks);
  }

  void RefreshRemarks(IDataBase* db, UID document) override {
    bool labelled = false;
    const K2Vector<CQZRemarksTO> remarks = FetchRemarks(db, document, labelled);
    if (remarks.empty()) return;
    MergePageRemarks(db, document, remarks);
    if (InterfacePtr<IQZUtils> utils = QZServices::Utils()) utils->NotifyRefreshRemarksPanel();
  }

  void SetPageRemarks(IDataBase* db, UID document, const K2Vector<CQZRemarksTO>& remarks) override {
    GivePages(db, document, remarks, false);
  }

  void MergePageRemarks(IDataBase* db, UID document, const K2Vector<CQZRemarksTO>& remarks) override {
    GivePages(db, document, remarks, true);
  }

 private:
  K2Vector<CQZRemarksTO> CollectRemarks(IDataBase* db, UID document) {
    K2Vector<CQZRemarksTO> all;
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!db || !utils) return all;
    for (UID page : PagesInSpreadOrder(db, document)) {
      InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(UIDRef(db, page));
      if (!data) continue;
      const int32 index = utils->GetDocumentPageIndex(db, page);
      for (const CQZRemarksTO& remark : data->GetRemarkList()) {
        all.push_back(remark);
        all.back().SetPageNumber(index);
      }
    }
    return all;
  }

  // The job's remarks for the document's version; `labelled` says whether
  // the document has a job at all.
  K2Vector<CQZRemarksTO> FetchRemarks(IDataBase* db, UID document, bool& labelled) {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
    if (!db || !utils || !docs) return {};
    const UIDRef doc(db, document);
    const PMString jobID = docs->GetItemJobID(doc);
    labelled = !jobID.IsEmpty();
    if (!labelled) return {};
    return utils->GetRemarks(jobID, docs->GetVersionNumber(doc)).GetRemarks();
  }

  void GivePages(IDataBase* db, UID document, const K2Vector<CQZRemarksTO>& remarks, bool merge) {
    InterfacePtr<IPageList> pages =
        db ? InstantiateInterface<IPageList>(UIDRef(db, document)) : InterfacePtr<IPageList>();
    for (int32 index = 0; pages && index < pages->GetPageCount(); ++index) {
      InterfacePtr<IQZPageRemarksData> data =
          InstantiateInterface<IQZPageRemarksData>(UIDRef(db, pages->GetNthPageUID(index)));
      if (!data) continue;
      K2Vector<CQZRemarksTO> selection;
      for (const CQZRemarksTO& remark : remarks)
        if (remark.GetPageNumber() == index) selection.push_back(remark);
      if (merge)
        data->MergeRemarks(selection);
      else
        data->SetRemarks(selection);
    }
  }
};

CREATE_PMINTERFACE(CQZRemarksUtil, kQZMRemarksUtilImpl)
