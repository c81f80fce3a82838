// Drag and drop on layout views: the view's drop target with the plug-ins'
// flavor helpers and the host's own drop of desktop files, and frames
// dragged out of a view.
#include <vector>

#include "ComponentModel.h"
#include "DragDropInternal.h"
#include "HostLayoutDragDrop.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "HostSession.h"
#include "IDataBase.h"
#include "IDocumentList.h"
#include "IPlaceGun.h"
#include "IResponder.h"
#include "IServiceRegistry.h"
#include "ISession.h"
#include "IUIDData.h"
#include "InterfacePtr.h"
#include "URI.h"

namespace {

// Sits on the same boss as PageItemDEHandler and carries the dragged frames: LayoutDragSource
// fills it as the drag begins, and whoever takes the drop can read them from the handler.
class PageItemListData : public CPMUnknown<IPageItemListData> {
 public:
  using CPMUnknown::CPMUnknown;
  UIDList GetItemList() const override { return items_; }
  void SetItemList(const UIDList& items) override { items_ = items; }

 private:
  UIDList items_;
};
CREATE_PMINTERFACE(PageItemListData, kPageItemListDataImpl)

class PageItemDEHandler : public CDataExchangeHandlerFor {
 public:
  using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
  PMFlavor GetFlavor() const override { return kPageItemFlavor; }
};
CREATE_PMINTERFACE(PageItemDEHandler, kPageItemDEHandlerImpl)

UIDRef DocumentOf(const IPMUnknown* boss) {
  // The view's document is kept in the IUIDData beside the drop target or drag source on its boss.
  // A boss without that interface gives kInvalidUIDRef, which the callers treat as a document
  // without a view.
  InterfacePtr<IUIDData> doc(const_cast<IPMUnknown*>(boss), IID_IUIDDATA);
  return doc ? doc->GetRef() : kInvalidUIDRef;
}

// The frames selected in the view of the document the source's IUIDData
// names.
UIDList SelectedFramesOf(const UIDRef& doc) {
  const UIDList items = HostSelection::GetSelectedItems();
  // The selection is asked for without naming a document, so it may belong to another one. UIDs
  // mean something only within their own database; a list from elsewhere counts as nothing
  // selected.
  if (!doc.GetDataBase() || items.GetDataBase() != doc.GetDataBase()) return UIDList();
  return items;
}

// Offers the frames selected in one document as a drag. BeginFrameDrag has to set the document in
// this boss's IUIDData first, since both methods look it up there.
class LayoutDragSource : public CDragDropSource {
 public:
  using CDragDropSource::CDragDropSource;
  bool16 WillDrag(IEvent*) const override {
    const UIDRef doc = DocumentOf(this);
    return HostLayoutView::HasView(doc) && SelectedFramesOf(doc).Length() > 0 ? kTrue : kFalse;
  }
  // The selection is read again here, not kept from WillDrag, so an emptied selection gives
  // kFalse. The list is filled before the handler is handed to the controller as the source's.
  bool16 DoAddDragContent(IDragDropController* controller) override {
    const UIDList frames = SelectedFramesOf(DocumentOf(this));
    if (!controller || frames.Length() == 0) return kFalse;
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryHandler(kPageItemFlavor));
    InterfacePtr<IPageItemListData> list(handler.get(), IID_IPAGEITEMLISTDATA);
    if (!list) return kFalse;
    list->SetItemList(frames);
    controller->SetSourceHandler(handler.get());
    // The whole selection travels as one drag item, number 1, whatever the number of frames; the
    // flavor has to be added under that same number.
    controller->AddDragItem(1);
    controller->AddItemFlavor(1, kPageItemFlavor, 0);
    return kTrue;
  }
};
CREATE_PMINTERFACE(LayoutDragSource, kLayoutDragSourceImpl)

std::vector<InterfacePtr<IDragDropTargetFlavorHelper>> FlavorHelpers() {
  // The list is built anew from the service registry on each call. Without a registry the count is
  // 0, so the loop does not touch the null pointer; providers lacking the helper interface are
  // left out.
  std::vector<InterfacePtr<IDragDropTargetFlavorHelper>> helpers;
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
  const int32 count = registry ? registry->GetServiceProviderCount(kDragDropTargetFlavorHelperService) : 0;
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kDragDropTargetFlavorHelperService, i));
    InterfacePtr<IDragDropTargetFlavorHelper> helper(provider.get(), IID_IDRAGDROPTARGETFLAVORHELPER);
    if (helper) helpers.push_back(helper);
  }
  return helpers;
}

// Answers for one document's view. CouldAcceptTypes settles who takes the drag and keeps an
// accepting plug-in helper in helper_; ProcessDragDropCommand then gives the drop to that helper
// or, with none kept, to the host's own placing of desktop files.
class LayoutDropTarget : public CDragDropTarget {
 public:
  using CDragDropTarget::CDragDropTarget;

  DragDrop::TargetResponse CouldAcceptTypes(const std::vector<PMFlavor>& flavors) override {
    // Each question starts afresh: a helper kept from an earlier answer would otherwise get a drop
    // that it has since declined.
    helper_.reset();
    IDragDropController* controller = HostDragDrop::GetController();
    if (!controller || !HostLayoutView::HasView(DocumentOf(this))) return {};
    InterfacePtr<IDragDropSource> source(controller->QueryDragSource());
    // Helpers are asked in the registry's order and the first to accept wins; the rest are not
    // asked. The host's own answer for desktop files comes only after all of them have declined.
    for (const InterfacePtr<IDragDropTargetFlavorHelper>& helper : FlavorHelpers()) {
      const DragDrop::TargetResponse answer = helper->CouldAcceptTypes(this, flavors, source.get(), controller);
      if (!answer.Accepts()) continue;
      helper_ = helper;
      return answer;
    }
    DragDrop::TargetResponse answer;
    // An empty list means the drag holds no desktop files, and the answer goes back as it was
    // made, without acceptance.
    if (!DesktopFiles(controller).empty())
      answer.response = answer.feedback = DragDrop::kWillAcceptTargetResponse;
    return answer;
  }

  ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType type) override {
    // The helper that accepted the drag as it was let go takes the drop.
    if (InterfacePtr<IDragDropTargetFlavorHelper> helper = std::move(helper_))
      return helper->ProcessDragDropCommand(this, controller, type);
    return PlaceDesktopFiles(controller);
  }

 private:
  static std::vector<IDFile> DesktopFiles(IDragDropController* controller) {
    std::vector<IDFile> files;
    // The list is empty for a drag of another kind, told by the class of the handler's boss.
    // CouldAcceptTypes uses that as its test, and PlaceDesktopFiles turns it into kFailure.
    InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
    if (!handler || GetBossClass(handler.get()) != kSysFileDEHandlerBoss) return files;
    // Comes before the list is read, so that the files are asked for only after the controller has
    // been told to bring the drag's data in.
    controller->InternalizeDrag(kNoFlavor, kNoFlavor);
    InterfacePtr<ISysFileListData> list(handler.get(), IID_ISYSFILELISTDATA);
    for (int32 i = 0; list && i < list->Length(); ++i) files.push_back(list->GetSysFile(i));
    return files;
  }

  // The files go into the document's place gun, the first placed where they
  // were let go. The drop goes to the front document: the one whose view is
  // shown.
  ErrorCode PlaceDesktopFiles(IDragDropController* controller) {
    const UIDRef doc = DocumentOf(this);
    InterfacePtr<IDocumentList> documents(QueryDocumentList());
    // Refuses a drop on a document that has meanwhile stopped being the front one, before its
    // place gun is loaded.
    if (!controller || !documents || documents->GetFrontDoc() != doc) return kFailure;
    K2Vector<URI> resources;
    for (const IDFile& file : DesktopFiles(controller)) resources.push_back(URI::FromFile(file));
    InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc);
    if (!gun || resources.empty() || gun->LoadPlaceGun(resources, 0) != kSuccess) return kFailure;
    // The mouse location is the view point that DragOver stored. It becomes a pasteboard point
    // through the document's present zoom and scroll, since PlaceFromGunAt is given pasteboard
    // coordinates.
    const PMPoint at = HostLayoutView::ViewToPasteboard(doc, controller->GetDragMouseLocation());
    return HostDragDropInternal::PlaceFromGunAt(at) ? kSuccess : kFailure;
  }

  // The plug-in helper that accepted the latest question, or empty when none did. It lives from
  // CouldAcceptTypes to the drop, which is why the same target object has to serve the whole drag
  // over a view.
  InterfacePtr<IDragDropTargetFlavorHelper> helper_;
};
CREATE_PMINTERFACE(LayoutDropTarget, kLayoutDropTargetImpl)

const bool gLayoutDragDropBosses = [] {
  // Target and source each get an IUIDData to hold their document. The handler boss joins the
  // exchange handler and the item list, so either can be reached from the other. The class is
  // registered before the flavor that names it.
  ComponentRegistry::RegisterBossTable(
      "Host", {{kLayoutDropTargetBoss,
                "kLayoutDropTargetBoss",
                {{IID_IDRAGDROPTARGET, kLayoutDropTargetImpl}, {IID_IUIDDATA, kUIDDataImpl}}},
               {kLayoutDragSourceBoss,
                "kLayoutDragSourceBoss",
                {{IID_IDRAGDROPSOURCE, kLayoutDragSourceImpl}, {IID_IUIDDATA, kUIDDataImpl}}},
               {kPageItemDEHandlerBoss,
                "kPageItemDEHandlerBoss",
                {{IID_IDATAEXCHANGEHANDLER, kPageItemDEHandlerImpl}, {IID_IPAGEITEMLISTDATA, kPageItemListDataImpl}}}});
  HostDragDrop::RegisterHandler(kPageItemFlavor, kPageItemDEHandlerBoss);
  return true;
}();

}  // namespace

namespace HostLayoutDragDrop {

// Call this for each move of the drag over the view. It stores the mouse point, finds or makes the
// drop target for the document and passes it on; the answer is empty when no drag is under way.
DragDrop::TargetResponse DragOver(const UIDRef& doc, const PMPoint& viewPoint) {
  if (!HostDragDrop::IsDragging()) return {};
  // A document without a view still reports an empty target rather than returning at once, so the
  // drag machinery hears that the drag is over nothing that takes it.
  if (!HostLayoutView::HasView(doc)) return HostDragDropInternal::DragOverTarget(InterfacePtr<IDragDropTarget>());
  // Stored before the target is asked, so that a helper looking up the location while it answers
  // finds this move's point and not the last one's.
  HostDragDropInternal::SetDragMouseLocation(viewPoint);
  // The same view's target stays under the drag: it hears the move as a
  // move within it, not as a new entering.
  InterfacePtr<IDragDropTarget> target = HostDragDropInternal::CurrentTarget();
  // A new target is made when there is none, when the current one is of another kind, or when it
  // stands for another document. Otherwise the old object is used again and keeps its helper_.
  if (!target || GetBossClass(target.get()) != kLayoutDropTargetBoss || DocumentOf(target.get()) != doc) {
    target = InterfacePtr<IDragDropTarget>(CreateObject2<IDragDropTarget>(kLayoutDropTargetBoss, IID_IDRAGDROPTARGET));
    InterfacePtr<IUIDData> data(target.get(), IID_IUIDDATA);
    if (!data) return {};
    // Has to precede DragOverTarget: CouldAcceptTypes reads the document from here and would
    // refuse the drag without it.
    data->Set(doc);
  }
  return HostDragDropInternal::DragOverTarget(target);
}

// Makes a new source for each drag. The document is set before BeginFrom, because the source finds
// its frames through it; without IUIDData no drag begins.
bool16 BeginFrameDrag(const UIDRef& doc, IEvent* event) {
  InterfacePtr<IDragDropSource> source(CreateObject2<IDragDropSource>(kLayoutDragSourceBoss, IID_IDRAGDROPSOURCE));
  InterfacePtr<IUIDData> data(source.get(), IID_IUIDDATA);
  if (!data) return kFalse;
  data->Set(doc);
  return HostDragDropInternal::BeginFrom(source.get(), event);
}

}  // namespace HostLayoutDragDrop

// --- the scripted user's drags with layout views ---
namespace {
using HostLayoutView::FrontLayout;
// Scripted drags name pasteboard points, while DragOver expects view points as a mouse would give
// them; this turns one into the other with the front layout's zoom and scroll.
PMPoint LayoutDragDropToView(const PMPoint& pasteboardPoint) {
  return HostLayoutView::PasteboardToView(FrontLayout(), pasteboardPoint);
}
// A person reaches only widgets that are shown and enabled.
bool DropTargetCanReach(IControlView* view) { return view && view->IsVisible() && view->IsEnabled(); }
}  // namespace

namespace HostUIUser {
DragDrop::TargetResponse DragOntoLayout(IControlView* source, const PMPoint& pasteboardPoint) {
  const UIDRef front = FrontLayout();
  // BeginDrag stands last in the condition on purpose: with no front layout or an unreachable
  // source the function returns before any drag has been started.
  if (!front.GetDataBase() || !DropTargetCanReach(source) || !HostDragDrop::BeginDrag(source)) return {};
  return HostLayoutDragDrop::DragOver(front, LayoutDragDropToView(pasteboardPoint));
}

DragDrop::TargetResponse DragFilesOntoLayout(const std::vector<IDFile>& files, const PMPoint& pasteboardPoint) {
  const UIDRef front = FrontLayout();
  // No widget is checked here since the files come from the desktop. The drag is begun only once a
  // front layout is known to be there to receive it.
  if (!front.GetDataBase() || !HostDragDrop::BeginDesktopDrag(files)) return {};
  return HostLayoutDragDrop::DragOver(front, LayoutDragDropToView(pasteboardPoint));
}

DragDrop::TargetResponse DragFramesOnto(IControlView* target) {
  const UIDRef front = FrontLayout();
  // The target is checked before the drag begins, so a hidden or disabled widget leaves no drag
  // behind. The front layout is the source here, and the widget goes through the general DragOver.
  if (!front.GetDataBase() || !DropTargetCanReach(target) || !HostLayoutDragDrop::BeginFrameDrag(front)) return {};
  return HostDragDrop::DragOver(target);
}
}  // namespace HostUIUser
