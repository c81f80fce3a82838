// The remarks utility: the server's remarks of a document's job spread over
// its pages, collected again page by page, and the local changes written as
// the XML a check-in carries. Holds nothing; each call reads the pages'
// remark data afresh.
#include "CPMUnknown.h"
#include "CQZMXmlUtils.h"
#include "ComponentModel.h"
#include "IDataBase.h"
#include "IHierarchy.h"
#include "IPageList.h"
#include "IQZMDocumentUtils.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "IQZUtils.h"
#include "QZMID.h"
#include "QZServices.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const char kCQZRemarksUtilClassName[] = "CQZRemarksUtil";
// Units a remark's XML element takes, about: its dozen nodes and a sentence
// of text.
constexpr size_t kRemarkXMLEstimate = 400;

struct IndexedPage {
  UID page;
  int32 index;
};

// The pages of a document in spread order, with their indices in the
// document. The page list keeps its pages in spread order, so a page's
// place in the list is both: one walk over the list, where a walk over the
// spreads and a lookup of each page's index cost a walk of the list per page.
std::vector<IndexedPage> PagesInSpreadOrder(IDataBase* db, UID document) {
  std::vector<IndexedPage> pages;
  InterfacePtr<IPageList> list = db ? InstantiateInterface<IPageList>(UIDRef(db, document)) : InterfacePtr<IPageList>();
  const int32 count = list ? list->GetPageCount() : 0;
  pages.reserve(static_cast<size_t>(count > 0 ? count : 0));
  for (int32 index = 0; index < count; ++index) {
    const UID page = list->GetNthPageUID(index);
    if (page != kInvalidUID) pages.push_back({page, index});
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
    for (const IndexedPage& page : PagesInSpreadOrder(db, document)) utils->AddRemarksAdornment(UIDRef(db, page.page));
  }

  PMString GetDateAsString(const PMString& milliseconds) override {
    InterfacePtr<IQZUtils> utils(QZServices::Utils());
    if (!utils) return PMString();
    utils->Log("INFO", kCQZRemarksUtilClassName, "GetDateAsString", PMString());
    const IDTime time = utils->ConvertUnixTimeToIDTime(static_cast<uint64>(utils->ConvertStringToInt64(milliseconds)));
    int32 year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dayOfWeek = 0;
    time.GetTime(&year, &month, &day, &hour, &minute, &second, &dayOfWeek);
    dayOfWeek += 1;
    PMString result;
    if (dayOfWeek >= 8) {
      PMString message("nDayOfWeek = ");
      message.AppendNumber(dayOfWeek);
      utils->Log("ERROR", kCQZRemarksUtilClassName, "GetDateAsString", message);
    } else if (month >= 13) {
      PMString message("nMonth = ");
      message.AppendNumber(month);
      utils->Log("ERROR", kCQZRemarksUtilClassName, "GetDateAsString", message);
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
    utils->Log("INFO", kCQZRemarksUtilClassName, "GetDateAsString", PMString("strNoteModifiedDate = ") + result);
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
    if (!db) return PMString();
    // The local changes, read in place from the pages' own lists: a layout
    // with thousands of remarks spent its time copying them and their text.
    struct Change {
      const CQZRemarksTO* remark;
      int32 page;
    };
    std::vector<InterfacePtr<IQZPageRemarksData>> owners;  // keep the lists alive
    std::vector<Change> changes;
    bool changed = false;
    for (const IndexedPage& page : PagesInSpreadOrder(db, doc.GetUID())) {
      InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(UIDRef(db, page.page));
      if (!data) continue;
      for (const CQZRemarksTO& remark : data->GetRemarkList()) {
        const bool unsaved = !remark.HasUniqueIdentifier();
        if (!remark.IsDeleted() && !unsaved) continue;
        changed = true;
        // Made and removed here: the server never knew it.
        if (remark.IsDeleted() && unsaved) continue;
        changes.push_back({&remark, page.index});
      }
      owners.push_back(std::move(data));
    }
    if (!changed) return PMString();
    // Written in one pass as the UTF-16 units of the answer, into a string
    // sized up front.
    std::u16string xml;
    xml.reserve(changes.size() * kRemarkXMLEstimate + 64);
    {
      CQZMXmlUnitWriter writer(xml);
      writer.StartTag("updatedRemarksList");
      for (const Change& change : changes) change.remark->AppendXML(writer, change.page);
      writer.EndTag("updatedRemarksList");
    }
    return PMString(std::move(xml));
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
    for (const IndexedPage& page : PagesInSpreadOrder(db, document)) {
      InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(UIDRef(db, page.page));
      if (!data) continue;
      for (const CQZRemarksTO& remark : data->GetRemarkList()) {
        all.push_back(remark);
        all.back().SetPageNumber(page.index);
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
