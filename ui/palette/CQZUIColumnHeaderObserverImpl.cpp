// The column header of a jobs panel: its observer keeps the panel's column
// info in step with the header (moves, widths) and sorts on a click; its
// handlers open the column menu, and let clicks and drags on an icon inside
// a header column act on that column. The logic is QZColumnHeaderLogic's.
#include <typeinfo>

#include "CJobsPanelUtils.h"
#include "ComponentModel.h"
#include "HostWidgets.h"
#include "IActionManager.h"
#include "IColumnHeaderData.h"
#include "IControlView.h"
#include "IEventHandler.h"
#include "IJobsPanelController.h"
#include "IQZJobGridColumnInfo.h"
#include "ISubject.h"
#include "IWidgetParent.h"
#include "InterfacePtr.h"
#include "QZColumnHeaderLogic.h"
#include "QZMID.h"
#include "QZUIID.h"
#include "QZUIPanelHeader.h"
#include "QZUIUtils.h"
#include "QZWorkspaceData.h"
#include "WidgetIDs.h"

namespace {

// Relays header messages and mouse events to the jobs panel around the header. The observer
// listens to its own boss's subject and turns what arrives into calls on a HeaderLogic member.
// That logic answers the base class's questions by looking up interfaces at each call: header data
// on the boss itself, column info and controller on the widgets above. No looked-up interface is
// kept between calls, so a missing one makes a hook do nothing or give a neutral answer. The two
// event handlers keep no state of their own and share one function for the right click.
constexpr const char* kColumnMenuPath = "0x1aa100kQZUIDynMnuTargetMenuPath";
constexpr int32 kColumnMenuKind = 0;

class HeaderLogic : public QZColumnHeaderLogic {
 public:
  // Keeps the boss as a plain pointer without taking a reference. The observer below passes its
  // own boss and holds this object as a member, so the pointer must not be used beyond that boss's
  // life.
  explicit HeaderLogic(IPMUnknown* boss) : boss_(boss) {}

 protected:
  InterfacePtr<IControlView> View() const { return InterfacePtr<IControlView>(boss_, IID_ICONTROLVIEW); }
  InterfacePtr<IColumnHeaderData> Header() const {
    return InterfacePtr<IColumnHeaderData>(boss_, IID_ICOLUMNHEADERDATA);
  }
  // The panel's column info, or the workspace's when the panel has none.
  InterfacePtr<IQZJobGridColumnInfo> Columns() const {
    InterfacePtr<IQZJobGridColumnInfo> own(
        HostWidgets::QueryParentFor<IQZJobGridColumnInfo>(View().get(), IID_IQZGRIDCOLUMNINFO));
    return own ? own : QueryWorkspaceData<IQZJobGridColumnInfo>(IID_IQZGRIDCOLUMNINFO);
  }
  // Looked up above the header's view at each call. The result may be null, so the hooks that use
  // it test it first.
  InterfacePtr<IJobsPanelController> Controller() const {
    return InterfacePtr<IJobsPanelController>(
        HostWidgets::QueryParentFor<IJobsPanelController>(View().get(), IID_IJOBSPANELCONTROLLER));
  }

  // False means that no column info was found and leaves the list untouched, which differs from
  // true with an empty list.
  bool ColumnInfoWidths(K2Vector<int32>& widths) override {
    InterfacePtr<IQZJobGridColumnInfo> columns = Columns();
    if (!columns) return false;
    columns->GetHeaderColumnsWidth(widths);
    return true;
  }
  // Writes to whichever column info Columns() finds, so for a panel without its own the
  // workspace's widths change.
  void SetColumnInfoWidths(const K2Vector<int32>& widths) override {
    if (InterfacePtr<IQZJobGridColumnInfo> columns = Columns()) columns->SetHeaderColumnsWidth(widths);
  }
  void MoveColumn(int32 from, int32 to) override {
    InterfacePtr<IControlView> view = View();
    CJobsPanelUtils::MoveColumn(view, from, to);
  }
  // The widths a person gave the columns: the room the last one was given
  // beyond its stored width is the header's, not theirs to keep.
  std::vector<int32> HeaderWidths() override {
    return QZUIPanelHeader::StoredWidths(View().get());
  }
  void SetHeaderWidths(const std::vector<int32>& widths) override {
    if (InterfacePtr<IColumnHeaderData> header = Header()) header->SetColumnWidths(widths, kTrue, kFalse);
  }
  void SetSortOrder() override {
    if (InterfacePtr<IJobsPanelController> c = Controller()) c->SetSortOrder();
  }
  // Without a controller the caller gets a default-constructed column, not an error.
  CQZColumnInfo NthVisibleColumn(int32 n) override {
    InterfacePtr<IJobsPanelController> c = Controller();
    return c ? c->GetNthVisibleColumnHeaderData(n) : CQZColumnInfo();
  }
  // The 0 given without a controller is the value SetSortDirection reads as ascending.
  int32 SortDirection() override {
    InterfacePtr<IJobsPanelController> c = Controller();
    return c ? static_cast<int32>(c->GetSortDirection()) : 0;
  }
  int32 HeaderSortColumn() override {
    InterfacePtr<IColumnHeaderData> header = Header();
    return header ? header->GetSortColumn() : IColumnHeaderData::kNoSortColumn;
  }
  // Zero sorts ascending and any other number descending: 1 and -1 both become kSortDescending.
  void SetSortDirection(const PMString& columnID, int32 direction) override {
    if (InterfacePtr<IJobsPanelController> c = Controller())
      c->SetSortDirection(columnID, direction ? IQZJobsModel::kSortDescending : IQZJobsModel::kSortAscending);
  }
  void SetHeaderSortIndicator(int32 column, bool descending) override {
    if (InterfacePtr<IColumnHeaderData> header = Header()) header->SetSortIndicator(column, descending, kTrue);
  }

 private:
  IPMUnknown* boss_;
};

class CQZUIColumnHeaderObserverImpl : public CPMUnknown<IObserver> {
 public:
  explicit CQZUIColumnHeaderObserverImpl(IPMUnknown* boss) : CPMUnknown<IObserver>(boss), logic_(boss) {}

  // The IsAttached test lets this run twice without attaching the observer twice to the same
  // protocol.
  void AutoAttach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) return;
    for (PMIID protocol : {IID_ICOLUMNHEADERDATA, IID_ICOLUMNHEADERCLICK})
      if (!subject->IsAttached(this, protocol)) subject->AttachObserver(this, protocol);
  }
  // This list of protocols must match the one in AutoAttach, or an attachment would outlive the
  // detach.
  void AutoDetach() override {
    InterfacePtr<ISubject> subject(this, IID_ISUBJECT);
    if (!subject) return;
    for (PMIID protocol : {IID_ICOLUMNHEADERDATA, IID_ICOLUMNHEADERCLICK}) subject->DetachObserver(this, protocol);
  }
  // What changedBy points to depends on the protocol: two column indexes for a move, one for a
  // click. Exceptions from the logic end here, so the subject that sent the message doesn't see
  // them.
  void Update(ClassID theChange, ISubject*, PMIID protocol, void* changedBy) override {
    try {
      if (protocol == IID_ICOLUMNHEADERDATA) {
        // The indexes are read only when this is true. A move carrying {3, 1} becomes
        // HeaderChanged(true, 3, 1); another header change, such as a width, becomes
        // HeaderChanged(false, 0, 0).
        const bool moved = theChange == kColumnMovedMessage && changedBy;
        const auto* indexes = static_cast<const int32*>(changedBy);
        logic_.HeaderChanged(moved, moved ? indexes[0] : 0, moved ? indexes[1] : 0);
      } else if (protocol == IID_ICOLUMNHEADERCLICK && changedBy) {
        logic_.HeaderClicked(*static_cast<const int32*>(changedBy));
      }
    } catch (const std::exception& error) {
      QZUIUtils::HandleException(error);
    }
  }

 private:
  HeaderLogic logic_;
};

// The column menu, built from the panel's column info by the dynamic column
// menu.
bool16 PopUpColumnMenu(IEventHandler* handler, IEvent* e) {
  // typeid of the dereferenced handler gives its run-time class, so the log tells a click on the
  // header from one on its icon.
  QZUIUtils::LogInfo(PMString(typeid(*handler).name()), PMString("RButtonDn"), PMString());
  InterfacePtr<IMenuManager> menus = QuerySessionInterface<IMenuManager>();
  if (menus) menus->PopUpMenu(PMString(kColumnMenuPath), e->GetWhere(), handler, kColumnMenuKind);
  // The click counts as handled even when there was no menu manager to open the menu.
  return kTrue;
}

class CQZUIColumnHeaderEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 RButtonDn(IEvent* e) override { return PopUpColumnMenu(this, e); }
};

class CQZUIColumnHeaderIconEventHandler : public DVHostedWidgetEH {
 public:
  using DVHostedWidgetEH::DVHostedWidgetEH;
  bool16 RButtonDn(IEvent* e) override { return PopUpColumnMenu(this, e); }
  // Clicks and drags on the icon are the header column's.
  bool16 LButtonDn(IEvent* e) override { return PassOn(e); }
  bool16 LButtonUp(IEvent* e) override { return PassOn(e); }
  bool16 MouseDrag(IEvent* e) override { return PassOn(e); }

 private:
  // Both steps belong together: the event is marked for the parent, and kFalse says that the icon
  // did not use it up.
  static bool16 PassOn(IEvent* e) {
    e->PassToParent();
    return kFalse;
  }
};

}  // namespace

CREATE_PMINTERFACE(CQZUIColumnHeaderObserverImpl, kQZUIColumnHeaderObserverImpl)
CREATE_PMINTERFACE(CQZUIColumnHeaderEventHandler, kQZUIColumnHeaderEventHandlerImpl)
CREATE_PMINTERFACE(CQZUIColumnHeaderIconEventHandler, kQZUIColumnHeaderIconEventHandlerImpl)
