// Drag and drop: the session's drag-drop controller, the desktop's file
// handler, and the hand that moves a drag from a source over targets to a
// drop. Headless; the Qt back end and the scripted user move it.
#include <algorithm>
#include <map>
#include <string>

#include "ComponentModel.h"
#include "DragDropInternal.h"
#include "HostDesktop.h"
#include "HostDragDrop.h"
#include "IPMStream.h"
#include "HostWidgets.h"
#include "IHostApplication.h"
#include "InterfacePtr.h"
#include "MainLoop.h"
#include "UIInternal.h"

namespace {

// Carries one drag at a time from a source, or from a list of desktop files, over targets to a
// drop, a cancel or the world outside. The session's controller holds what is dragged, while a
// separate Drag record holds the target underneath and its rest timer. Starting a drag fills the
// controller, moving it swaps targets and asks the current one for its answer, and ending it
// leaves the target before the controller is cleared. The map here ties a flavor to the boss
// created to handle it, and is built on first use.
std::map<PMFlavor, ClassID>& Handlers() {
  static std::map<PMFlavor, ClassID> handlers;
  return handlers;
}

class SysFileListData : public CPMUnknown<ISysFileListData> {
 public:
  using CPMUnknown::CPMUnknown;
  int32 Length() const override { return static_cast<int32>(files_.size()); }
  IDFile GetSysFile(int32 index) const override {
    // An index out of range, negative ones included, yields an empty IDFile.
    return index >= 0 && index < Length() ? files_[static_cast<size_t>(index)] : IDFile();
  }
  void Append(const IDFile& file) override { files_.push_back(file); }
  void Clear() override { files_.clear(); }

 private:
  std::vector<IDFile> files_;
};
CREATE_PMINTERFACE(SysFileListData, kSysFileListDataImpl)

// The desktop's files: offered to the world outside as files again.
class SysFileDEHandler : public CDataExchangeHandlerFor {
 public:
  using CDataExchangeHandlerFor::CDataExchangeHandlerFor;
  PMFlavor GetFlavor() const override { return kSysFileFlavor; }
};
CREATE_PMINTERFACE(SysFileDEHandler, kSysFileDEHandlerImpl)

// What a drag writes for the world outside: its bytes, until the writer
// closes it.
class OutsideStream final : public IPMStream {
 public:
  IPMUnknown* QueryInterface(PMIID iid) const override {
    if (iid != PMIID(kDefaultIID)) return nullptr;
    AddRef();
    return const_cast<OutsideStream*>(this);
  }
  void AddRef() const override { ++refs_; }
  void Release() const override {
    // The count starts at 1, so whoever creates the stream already holds a reference, and the last
    // Release deletes it.
    if (--refs_ == 0) delete this;
  }
  size_t XferByte(unsigned char* buffer, size_t size) override {
    // Once closed, the stream takes nothing more and reports 0 bytes, but what was written stays
    // readable through GetBuffer.
    if (closed_) return 0;
    bytes_.append(reinterpret_cast<const char*>(buffer), size);
    return size;
  }
  size_t GetLength() const override { return bytes_.size(); }
  const char* GetBuffer() const override { return bytes_.data(); }
  bool16 IsWriting() const override { return kTrue; }
  void Close() override { closed_ = true; }

 private:
  std::string bytes_;
  bool closed_ = false;
  mutable int refs_ = 1;
};

// Declared ahead because the controller's destructor needs it before Drag is defined.
void ForgetTarget();

class DragDropController : public CPMUnknown<IDragDropController> {
 public:
  using CPMUnknown::CPMUnknown;
  // A drag left over a target when the session ends goes with it: nothing
  // of the session may be held past it.
  ~DragDropController() override { ForgetTarget(); }

  // Creates a new handler object on each call from the boss registered for the flavor; an
  // unregistered flavor gives nullptr.
  IDataExchangeHandler* QueryHandler(PMFlavor flavor) override {
    const auto found = Handlers().find(flavor);
    if (found == Handlers().end()) return nullptr;
    return CreateObject2<IDataExchangeHandler>(found->second, IID_IDATAEXCHANGEHANDLER);
  }
  void SetSourceHandler(IDataExchangeHandler* handler) override {
    handler_ = InterfacePtr<IDataExchangeHandler>(handler, IID_IDATAEXCHANGEHANDLER);
  }
  void AddDragItem(int32 itemNumber) override {
    // Adding an item twice keeps its first place in the list.
    if (std::find(items_.begin(), items_.end(), itemNumber) == items_.end()) items_.push_back(itemNumber);
  }
  void AddItemFlavor(int32 itemNumber, PMFlavor flavor, uint32) override {
    // A flavor promised on an item nobody added promises nothing.
    if (std::find(items_.begin(), items_.end(), itemNumber) == items_.end()) return;
    // Flavors are kept for the drag as a whole, not per item: if items 1 and 2 both promise the
    // same flavor, it is listed once.
    if (std::find(flavors_.begin(), flavors_.end(), flavor) == flavors_.end()) flavors_.push_back(flavor);
  }

  bool16 IsDragInProgress() const override { return dragging_; }
  // Returns the handler given to SetSourceHandler, with a reference added that the caller must
  // release.
  IDataExchangeHandler* QueryTargetHandler() const override {
    if (!handler_) return nullptr;
    handler_->AddRef();
    return handler_.get();
  }
  std::vector<PMFlavor> GetItemFlavors() const override { return flavors_; }
  std::vector<int32> GetDragItems() const override { return items_; }
  IDragDropSource* QueryDragSource() const override {
    if (!source_) return nullptr;
    source_->AddRef();
    return source_.get();
  }
  // Copies the desktop's files into the handler's file list, whatever flavors are passed. A list
  // that already has entries is left alone, so with 3 files a second call finds 3 and does not
  // make them 6. A handler without a file list gets nothing.
  void InternalizeDrag(PMFlavor, PMFlavor) override {
    InterfacePtr<ISysFileListData> list(handler_.get(), IID_ISYSFILELISTDATA);
    if (!list || list->Length() > 0) return;
    for (const IDFile& file : desktopFiles_) list->Append(file);
  }
  void SetTrackingCursorFeedback(const CursorSpec& cursor) override { cursor_ = cursor; }
  CursorSpec GetTrackingCursorFeedback() const override { return cursor_; }
  bool16 IsDropCancelled() const override { return cancelled_; }
  PMPoint GetDragMouseLocation() const override { return where_; }
  void SetDragMouseLocation(const PMPoint& where) { where_ = where; }

  // --- the hand's side
  void Begin(IDragDropSource* source, std::vector<IDFile> desktopFiles) {
    // Clearing comes first, since End would otherwise wipe the source and files set below. It also
    // means that items, flavors and handler must be added after Begin.
    End();
    dragging_ = kTrue;
    cancelled_ = kFalse;
    source_ = InterfacePtr<IDragDropSource>(source, IID_IDRAGDROPSOURCE);
    desktopFiles_ = std::move(desktopFiles);
  }
  // Drops all that belongs to the drag except cancelled_, which can still be asked about
  // afterwards and is reset by the next Begin. The target lives in TheDrag, so callers deal with
  // it through Leave.
  void End() {
    dragging_ = kFalse;
    handler_.reset();
    source_.reset();
    items_.clear();
    flavors_.clear();
    desktopFiles_.clear();
    cursor_ = CursorSpec();
    where_ = PMPoint(0.0, 0.0);
  }
  void SetCancelled(bool16 cancelled) { cancelled_ = cancelled; }

 private:
  bool16 dragging_ = kFalse;
  bool16 cancelled_ = kFalse;
  InterfacePtr<IDataExchangeHandler> handler_;
  InterfacePtr<IDragDropSource> source_;
  std::vector<int32> items_;
  std::vector<PMFlavor> flavors_;
  std::vector<IDFile> desktopFiles_;
  CursorSpec cursor_;
  PMPoint where_{0.0, 0.0};
};
CREATE_PMINTERFACE(DragDropController, kDragDropControllerImpl)

DragDropController* Controller() { return static_cast<DragDropController*>(HostDragDrop::GetController()); }

// The drag's place: the target under it and the timer that tells a target
// the drag rests on it.
struct Drag {
  InterfacePtr<IDragDropTarget> target;
  DragDrop::TargetResponse response;
  // 0 means that no timer is running.
  HostMainLoop::TimerID restTimer = 0;
};
Drag& TheDrag() {
  static Drag drag;
  return drag;
}

// Unlike Leave, this lets the target go without calling DoDragLeave on it.
void ForgetTarget() {
  if (TheDrag().restTimer) HostMainLoop::CancelTimer(TheDrag().restTimer);
  TheDrag().restTimer = 0;
  TheDrag().target.reset();
  TheDrag().response = DragDrop::TargetResponse();
}

void StopResting() {
  if (TheDrag().restTimer) HostMainLoop::CancelTimer(TheDrag().restTimer);
  TheDrag().restTimer = 0;
}

void Leave() {
  StopResting();
  // The target is taken out of the shared record before it is told, so a call back into this code
  // during DoDragLeave finds no target there; the local pointer holds it for the call.
  InterfacePtr<IDragDropTarget> left = std::move(TheDrag().target);
  TheDrag().response = DragDrop::TargetResponse();
  if (left) left->DoDragLeave();
}

DragDrop::TargetResponse Ask(IDragDropTarget* target) {
  DragDropController* controller = Controller();
  return target->CouldAcceptTypes(controller ? controller->GetItemFlavors() : std::vector<PMFlavor>());
}

// The widget itself when its boss carries `iid`, else the nearest widget
// above it that does: a drag begun on a row's cell text drags the row.
template <class I>
InterfacePtr<I> NearestCarrying(IControlView* view, PMIID iid) {
  if (!view) return InterfacePtr<I>();
  InterfacePtr<I> own(view, iid);
  if (own) return own;
  // The cast relies on `iid` being the ID of interface I, so the two must be passed as a matching
  // pair.
  return InterfacePtr<I>(static_cast<I*>(HostWidgets::QueryParentFor(view, iid)));
}

// Initializing this constant runs the registration. The file handler's boss carries a file list
// beside the handler, which is how InternalizeDrag reaches the list from the handler alone.
const bool gDragDropBosses = [] {
  ComponentRegistry::RegisterBossTable(
      "Host", {{kSessionBoss, "kSessionBoss", {{IID_IDRAGDROPCONTROLLER, kDragDropControllerImpl}}},
               {kSysFileDEHandlerBoss,
                "kSysFileDEHandlerBoss",
                {{IID_IDATAEXCHANGEHANDLER, kSysFileDEHandlerImpl}, {IID_ISYSFILELISTDATA, kSysFileListDataImpl}}}});
  return true;
}();

}  // namespace

namespace HostDragDropInternal {

bool16 BeginFrom(IDragDropSource* source, IEvent* event) {
  DragDropController* controller = Controller();
  if (!controller || !source) return kFalse;
  // A drag still under way is cancelled before the new source is even asked, so it ends even when
  // that source refuses.
  HostDragDrop::CancelDrag();
  if (!source->WillDrag(event)) return kFalse;
  controller->Begin(source, {});
  // A source that put nothing on the drag (no handler, no item with a
  // flavor) started none.
  if (!source->DoAddDragContent(controller) || controller->GetItemFlavors().empty()) {
    // Plain End, not CancelDrag: the drag counts as never started, and the cancelled flag stays
    // kFalse.
    controller->End();
    return kFalse;
  }
  return kTrue;
}

DragDrop::TargetResponse DragOverTarget(InterfacePtr<IDragDropTarget> target) {
  DragDropController* controller = Controller();
  if (!controller || !controller->IsDragInProgress()) return {};
  // Targets are compared by pointer. A change leaves the old one, enters the new one and starts
  // its timer; the same target again only gets DoDragWithin.
  if (target.get() != TheDrag().target.get()) {
    Leave();
    // The cursor set by the previous target must not linger over the next one or over nothing.
    controller->SetTrackingCursorFeedback(CursorSpec());
    if (!target) return {};
    TheDrag().target = target;
    target->DoDragEnter();
    // A drag that rests is still over the target: it is told so on a timer,
    // which is what lets a row under a resting drag open.
    TheDrag().restTimer = HostMainLoop::StartTimer(HostDragDrop::kRestIntervalMs, HostDragDrop::kRestIntervalMs, [] {
      // The target is looked up at each tick and held locally, as DoDragWithin may itself move or
      // end the drag. The answer is stored only if the same target is still current.
      InterfacePtr<IDragDropTarget> under = TheDrag().target;
      if (!under) return;
      under->DoDragWithin();
      if (TheDrag().target.get() == under.get()) TheDrag().response = Ask(under.get());
    });
  } else if (target) {
    target->DoDragWithin();
  }
  // Enter or within may have ended the drag or changed its target, so the shared record is read
  // again instead of trusting the argument.
  if (!TheDrag().target) return {};
  TheDrag().response = Ask(TheDrag().target.get());
  return TheDrag().response;
}

InterfacePtr<IDragDropTarget> CurrentTarget() { return TheDrag().target; }

void SetDragMouseLocation(const PMPoint& where) {
  if (DragDropController* controller = Controller()) controller->SetDragMouseLocation(where);
}

}  // namespace HostDragDropInternal

namespace HostDragDrop {

void RegisterHandler(PMFlavor flavor, ClassID handlerBoss) { Handlers()[flavor] = handlerBoss; }
void UnregisterHandler(PMFlavor flavor) { Handlers().erase(flavor); }

IDragDropController* GetController() {
  InterfacePtr<IDragDropController> controller(QueryHostApplication<IDragDropController>());
  return controller.get();  // borrowed: the session keeps it
}

bool16 BeginDrag(IControlView* sourceView, IEvent* event) {
  auto source = NearestCarrying<IDragDropSource>(sourceView, IID_IDRAGDROPSOURCE);
  return HostDragDropInternal::BeginFrom(source.get(), event);
}

bool16 BeginDesktopDrag(const std::vector<IDFile>& files) {
  DragDropController* controller = Controller();
  // An empty list returns before CancelDrag, so a drag under way goes on.
  if (!controller || files.empty()) return kFalse;
  CancelDrag();
  controller->Begin(nullptr, files);
  InterfacePtr<IDataExchangeHandler> handler(
      CreateObject2<IDataExchangeHandler>(kSysFileDEHandlerBoss, IID_IDATAEXCHANGEHANDLER));
  controller->SetSourceHandler(handler.get());
  // One item stands for the whole list: 3 files still make item 1 alone, and the files themselves
  // wait in the controller for InternalizeDrag. The item must precede its flavor, or the flavor is
  // ignored.
  controller->AddDragItem(1);
  controller->AddItemFlavor(1, kSysFileFlavor, 0);
  return kTrue;
}

DragDrop::TargetResponse DragOver(IControlView* targetView) {
  return HostDragDropInternal::DragOverTarget(NearestCarrying<IDragDropTarget>(targetView, IID_IDRAGDROPTARGET));
}

CursorSpec GetCursor() {
  DragDropController* controller = Controller();
  return controller ? controller->GetTrackingCursorFeedback() : CursorSpec();
}

// Returns kTrue only when the target accepts and its command succeeds; either way the drag is
// over. A refused drop does not set the cancelled flag.
bool16 Drop() {
  DragDropController* controller = Controller();
  if (!controller || !controller->IsDragInProgress()) return kFalse;
  InterfacePtr<IDragDropTarget> target = TheDrag().target;
  bool16 dropped = kFalse;
  if (target) {
    StopResting();
    // The last word is the target's answer as the button is let go.
    if (Ask(target.get()).Accepts()) {
      target->DoDragLeave();
      // The target has been told already, so it is removed here to keep the Leave below from
      // telling it twice. The local pointer keeps it for the command.
      TheDrag().target.reset();
      dropped = target->ProcessDragDropCommand(controller, DragDrop::kDropCommand) == kSuccess ? kTrue : kFalse;
    }
  }
  Leave();
  // Ended only after the command, which gets the controller and may still read the handler, items
  // and flavors from it.
  controller->End();
  return dropped;
}

void CancelDrag() {
  DragDropController* controller = Controller();
  if (!controller || !controller->IsDragInProgress()) return;
  // Set before Leave, so a target that asks during DoDragLeave already sees the drop as cancelled.
  controller->SetCancelled(kTrue);
  Leave();
  controller->End();
}

std::vector<PMFlavor> GetExternalFlavors() {
  std::vector<PMFlavor> flavors;
  DragDropController* controller = Controller();
  if (!controller || !controller->IsDragInProgress()) return flavors;
  InterfacePtr<IDataExchangeHandler> handler(controller->QueryTargetHandler());
  if (handler) handler->AddExternalizeableFlavorsToList(&flavors);
  return flavors;
}

// Writes the drag's data in one of its offered flavors; on failure `bytes` is left untouched.
bool16 Externalize(PMFlavor flavor, std::string* bytes) {
  const std::vector<PMFlavor> offered = GetExternalFlavors();
  // With no controller or no drag the offered list is empty, so this return also covers the use of
  // Controller() below.
  if (flavor == kNoFlavor || std::find(offered.begin(), offered.end(), flavor) == offered.end()) return kFalse;
  InterfacePtr<IDataExchangeHandler> handler(Controller()->QueryTargetHandler());
  InterfacePtr<IPMStream> stream(new OutsideStream);
  if (!handler || !stream) return kFalse;
  // Promised data is made first, then written for the flavor asked.
  if (handler->ExternalizePromises(handler.get()) != kSuccess ||
      handler->Externalize(handler.get(), flavor, stream.get()) != kSuccess)
    return kFalse;
  // The length is passed explicitly, so zero bytes inside the data survive. A null `bytes` only
  // tests whether the writing works.
  if (bytes) bytes->assign(stream->GetBuffer() ? stream->GetBuffer() : "", stream->GetLength());
  return kTrue;
}

bool16 DropOnDesktop() {
  DragDropController* controller = Controller();
  if (!controller || !controller->IsDragInProgress()) return kFalse;
  // Out of the application: no target of ours is under the drag any more.
  Leave();
  std::string bytes;
  // Must run before End, which releases the handler that writes the data.
  const bool16 taken = Externalize(kDesktopExternalFlavor, &bytes);
  if (taken)
    HostDesktop::ReceiveDrop(bytes);
  else
    controller->SetCancelled(kTrue);
  controller->End();
  return taken;
}

bool16 IsDragging() {
  DragDropController* controller = Controller();
  return controller && controller->IsDragInProgress() ? kTrue : kFalse;
}

}  // namespace HostDragDrop
