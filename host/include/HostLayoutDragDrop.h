#pragma once
// Drag and drop on layout views.
//
// A layout view takes drops through the host's layout drop target, one boss
// (kLayoutDropTargetBoss) per view, whose IUIDData holds the document's
// root. The target first asks the flavor helpers plug-ins add to it
// (service providers of kDragDropTargetFlavorHelperService carrying
// IDragDropTargetFlavorHelper, in the order declared): the first that
// accepts the drag takes its drop. Otherwise the host takes files dragged
// from the desktop itself: they are loaded into the document's place gun
// and the first is placed where they were let go, as a click with the
// loaded place gun places it.
//
// Frames are dragged out of a layout view with the page-item flavor: the
// drag's handler (kPageItemDEHandlerBoss) carries the dragged page items in
// its IPageItemListData, and its source is the view's drag source
// (kLayoutDragSourceBoss), which drags the frames selected in the view.
#include <vector>

#include "HostDragDrop.h"
#include "HostIDs.h"
#include "IDFile.h"
#include "PMPoint.h"
#include "UIDRef.h"

// 'PITM': page items of a layout.
constexpr PMFlavor kPageItemFlavor = 0x5049544D;

constexpr ClassID kLayoutDropTargetBoss{0x7530};
constexpr ClassID kLayoutDragSourceBoss{0x7531};
constexpr ClassID kPageItemDEHandlerBoss{0x7532};
constexpr uint32 kDragDropTargetFlavorHelperService = 0x7533;

constexpr PMIID IID_IPAGEITEMLISTDATA{0x0F03};
constexpr PMIID IID_IDRAGDROPTARGETFLAVORHELPER{0x7505};

constexpr ImplementationID kLayoutDropTargetImpl{0x7530};
constexpr ImplementationID kLayoutDragSourceImpl{0x7531};
constexpr ImplementationID kPageItemDEHandlerImpl{0x7532};
constexpr ImplementationID kPageItemListDataImpl{0x7533};

// The page items a drag carries (on kPageItemDEHandlerBoss).
class IPageItemListData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IPAGEITEMLISTDATA.Get() };
  // A copy of the list: the caller's to keep.
  virtual UIDList GetItemList() const = 0;
  virtual void SetItemList(const UIDList& items) = 0;
};

// What a plug-in adds to the layout view's drop target for its own flavor.
class IDragDropTargetFlavorHelper : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDRAGDROPTARGETFLAVORHELPER.Get() };
  // Whether the helper takes the drag now over `target` (the layout drop
  // target); `flavors` are those its items promise, `source` the drag's
  // source (nullptr from the desktop).
  virtual DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget* target, const std::vector<PMFlavor>& flavors,
                                                    IDragDropSource* source, IDragDropController* controller) = 0;
  // The drop the helper accepted.
  virtual ErrorCode ProcessDragDropCommand(IDragDropTarget* target, IDragDropController* controller,
                                           DragDrop::eCommandType type) = 0;
};

// Base of flavor helpers: takes nothing.
class CDragDropTargetFlavorHelper : public CPMUnknown<IDragDropTargetFlavorHelper> {
 public:
  using CPMUnknown::CPMUnknown;
  DragDrop::TargetResponse CouldAcceptTypes(IDragDropTarget*, const std::vector<PMFlavor>&, IDragDropSource*,
                                            IDragDropController*) override {
    return {};
  }
  ErrorCode ProcessDragDropCommand(IDragDropTarget*, IDragDropController*, DragDrop::eCommandType) override {
    return kSuccess;
  }
};

namespace HostLayoutDragDrop {
// Moves the drag over the layout view of `doc`, at `viewPoint` (the view's
// pixels): as HostDragDrop::DragOver does for a widget.
DragDrop::TargetResponse DragOver(const UIDRef& doc, const PMPoint& viewPoint);
// Starts a drag of the frames selected in the layout view of `doc`. kFalse,
// and no drag, when the document has no view or nothing is selected there.
bool16 BeginFrameDrag(const UIDRef& doc, IEvent* event = nullptr);
}  // namespace HostLayoutDragDrop

// The scripted user's drags with layout views. Points are on the front
// document's pasteboard; each drag is left resting where it ends, and
// HostUIUser::Drop() lets go of it.
namespace HostUIUser {
// Drags from `source` (a jobs panel's row, say) over the front layout view
// at the point: the layout's answer while the drag rests there. Refused
// without a layout view in front or when no drag started.
DragDrop::TargetResponse DragOntoLayout(IControlView* source, const PMPoint& pasteboardPoint);
// Drags files from the desktop over the front layout view at the point.
DragDrop::TargetResponse DragFilesOntoLayout(const std::vector<IDFile>& files, const PMPoint& pasteboardPoint);
// Drags the frames selected in the front layout view out of it onto
// `target`: the target's answer. Refused when nothing is selected there.
DragDrop::TargetResponse DragFramesOnto(IControlView* target);
}  // namespace HostUIUser
