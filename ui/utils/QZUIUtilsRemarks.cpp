// Remarks drawn as icons on pages, and the UI-internal notifications that
// drive the remarks panel.
#include "CQZRemarksTO.h"
#include "HostLayoutView.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPageItem.h"
#include "IQZMDocumentUtils.h"
#include "IQZPageRemarksData.h"
#include "IQZRemarksUtil.h"
#include "ISpread.h"
#include "ISubject.h"
#include "ISession.h"
#include "PNGArt.h"
#include "QZServices.h"
#include "QZUIID.h"
#include "QZUIUtils.h"
#include "UtilsBoss.h"

namespace {

// A remark's icon has its top-left corner this far above and left of the
// remark's point; for the overlap test a remark is a square this wide.
constexpr double kIconOffset = 10.0;
constexpr double kRemarkSquare = 20.0;

// The top-left of a page on the pasteboard; false for no page.
bool PageOrigin(const UIDRef& page, PMPoint* origin) {
  IDataBase* db = page.GetDataBase();
  if (!db) return false;
  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(UIDRef(db, db->GetRootUID()));
  PMRect bounds;
  if (!spread || !spread->GetPagePasteboardBounds(page.GetUID(), bounds)) return false;
  *origin = PMPoint(bounds.Left(), bounds.Top());
  return true;
}

UIDRef PageOfItem(const UIDRef& item) {
  InterfacePtr<IPageItem> pageItem = InstantiateInterface<IPageItem>(item);
  return pageItem ? UIDRef(item.GetDataBase(), pageItem->GetPageUID()) : kInvalidUIDRef;
}

PMRect Moved(const PMRect& r, double dx, double dy) {
  return PMRect(r.Left() + dx, r.Top() + dy, r.Right() + dx, r.Bottom() + dy);
}

bool IntersectOrAbut(const PMRect& a, const PMRect& b) {
  return a.Left() <= b.Right() && b.Left() <= a.Right() && a.Top() <= b.Bottom() && b.Top() <= a.Bottom();
}

void Signal(PMIID protocol, void* data) {
  ISession* session = GetExecutionContextSession();
  InterfacePtr<IWorkspace> workspace(session ? session->QueryWorkspace() : nullptr);
  InterfacePtr<ISubject> subject(workspace.get(), IID_ISUBJECT);
  if (subject) subject->Change(kWorkspaceBoss, protocol, data);
}

}  // namespace

void QZUIUtils::DrawRemarks(IGraphicsPort* port, const UIDRef& page, const UIDRef& item) {
  if (!port || !page.GetDataBase()) return;
  InterfacePtr<IQZPageRemarksData> data = InstantiateInterface<IQZPageRemarksData>(page);
  if (!data) return;
  for (const CQZRemarksTO& listed : data->GetRemarks(kTrue)) {
    if (listed.IsDeleted() || listed.IsMoving()) continue;
    CQZRemarksTO remark(listed);
    if (!CanDrawRemark(remark, item, page)) continue;
    port->gsave();
    const PMReal x = remark.GetXCoordinate(), y = remark.GetYCoordinate();
    PNGArt art;
    art.SetRsrc(kQZUIPluginID, kQZUIRemarkIconRsrcID, kFalse, kFalse, 1.0, 2.0);
    port->setopacity(1.0);
    PMString text("Drawing remark : PageNumber=");
    text.AppendNumber(listed.GetPageNumber());
    text.Append(" X=");
    text.AppendNumber(listed.GetXCoordinate(), -1, kFalse, kFalse);
    text.Append(" Y=");
    text.AppendNumber(listed.GetYCoordinate(), -1, kFalse, kFalse);
    LogInfo("QZUIUtils", "DrawRemarks", text);
    art.Draw(port, PMPoint(x - kIconOffset, y - kIconOffset), 0);
    port->grestore();
  }
}

bool16 QZUIUtils::CanDrawRemark(CQZRemarksTO& remark, const UIDRef& item, const UIDRef& page) {
  if (!item.GetDataBase()) return kTrue;
  const PMReal x = remark.GetXCoordinate(), y = remark.GetYCoordinate();
  PMRect square(x, y, x + kRemarkSquare, y + kRemarkSquare);
  // Both in pasteboard coordinates: a frame on another page of the spread
  // meets only the remarks that lie on it.
  PMPoint remarkPage, itemPage;
  InterfacePtr<IQZMDocumentUtils> docs(QZServices::DocumentUtils());
  if (!docs || !PageOrigin(page, &remarkPage) || !PageOrigin(PageOfItem(item), &itemPage)) return kFalse;
  const PMRect bounds = Moved(docs->GetItemBoundsOnPage(item), itemPage.X(), itemPage.Y());
  if (!IntersectOrAbut(bounds, Moved(square, remarkPage.X(), remarkPage.Y()))) return kFalse;
  square = TransformRemarksToPageItemCoordinate(square, item, page);
  remark.SetXCoordinate(square.Left());
  remark.SetYCoordinate(square.Top());
  return kTrue;
}

PMRect QZUIUtils::TransformRemarksToPageItemCoordinate(PMRect rect, const UIDRef& item, const UIDRef& page) {
  // An item draws in the coordinates of its own page.
  PMPoint from, to;
  if (!item.GetDataBase() || !PageOrigin(page, &from) || !PageOrigin(PageOfItem(item), &to)) return rect;
  return Moved(rect, from.X() - to.X(), from.Y() - to.Y());
}

bool16 QZUIUtils::IsRemarksItemSelected() {
  const UIDList items = GetSelectedItems();
  if (items.Length() != 1) return kFalse;
  IDataBase* db = items.GetDataBase();
  return db && db->GetClass(items[0]) == kQZUIRemarksItemBoss ? kTrue : kFalse;
}

UIDRef QZUIUtils::GetSpreadLayerRef(UIDRef document) {
  if (!document.GetDataBase()) return UIDRef();
  return GetDefaultSpreadLayerRef(document, 0);
}

void QZUIUtils::NotifyRefreshRemarksPanel() { Signal(kQZUIRefreshRemarksPanelMsg, nullptr); }

void QZUIUtils::NotifyRemarksPanelObserver() { Signal(kQZUIRemarksPanelObserverMsg, nullptr); }

void QZUIUtils::NotifyUpdateRemarksPanel(const UIDRef& page) {
  // The page stays this sender's while the observers are told (ISubject's
  // rule): told to no one or to several, it is freed once.
  UIDRef told(page);
  Signal(kQZUIUpdateRemarksPanelMsg, &told);
}

void QZUIUtils::RebuildRemarks() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  InterfacePtr<IQZRemarksUtil> remarks(UtilsBoss::Query<IQZRemarksUtil>());
  if (!docs) return;
  for (int32 i = 0; remarks && i < docs->GetDocCount(); ++i) {
    const UIDRef doc = docs->GetNthDoc(i);
    remarks->RebuildRemarks(doc.GetDataBase(), doc.GetUID());
  }
  NotifyRefreshRemarksPanel();
}
