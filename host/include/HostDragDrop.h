#pragma once
// Drag and drop between widgets, and from the desktop onto widgets.
//
// A drag carries data of one or more flavors. A widget that can be dragged
// from carries IDragDropSource on its boss: it says whether a drag may start
// (WillDrag) and fills the drag (DoAddDragContent) through the drag-drop
// controller, which hands it the data-exchange handler of a flavor (a new
// boss of the class the flavor's owner registered) to put its data on. A
// widget that takes drops carries IDragDropTarget: while a drag moves over
// it, the host tells it of entering, resting (on a timer, so a drag that
// rests is noticed without moving) and leaving, and asks whether it would
// take the drop; a drop it accepts is handed to ProcessDragDropCommand.
//
// Files dragged from the desktop arrive as the host's system-file handler
// (kSysFileDEHandlerBoss) whose ISysFileListData lists them once the target
// has asked the controller to internalize the drag.
//
// One drag at a time, on the main thread. HostDragDrop below is the hand
// that moves it: the Qt back end's mouse and the scripted user.
#include <string>
#include <vector>

#include "CPMUnknown.h"
#include "CursorSpec.h"
#include "IControlView.h"
#include "IDFile.h"
#include "IPMUnknown.h"
#include "PMPoint.h"
#include "WidgetIDs.h"

class IEvent;
class IPMStream;
class IDragDropController;

// A four-character flavor code ('QZJN' is 0x515A4A4E).
using PMFlavor = uint32;
constexpr PMFlavor kNoFlavor = 0;
// What a drag offers to the world outside the application.
constexpr PMFlavor kDesktopExternalFlavor = 0x4445534B;  // 'DESK'
// Files of the desktop.
constexpr PMFlavor kSysFileFlavor = 0x5346494C;  // 'SFIL'

constexpr PMIID IID_IDRAGDROPCONTROLLER{0x7501};  // on the session
constexpr PMIID IID_IDRAGDROPSOURCE{0x7502};
constexpr PMIID IID_IDRAGDROPTARGET{0x7503};
constexpr PMIID IID_IDATAEXCHANGEHANDLER{0x7504};
constexpr PMIID IID_ISYSFILELISTDATA{0x0E12};

// The host's handler of files dragged from the desktop.
constexpr ClassID kSysFileDEHandlerBoss{0x750C};

constexpr ImplementationID kDragDropControllerImpl{0x7510};
constexpr ImplementationID kSysFileDEHandlerImpl{0x7511};
constexpr ImplementationID kSysFileListDataImpl{0x7512};

namespace DragDrop {
enum eCommandType { kDragMoveCommand = 1, kDropCommand = 2 };
// What a target answers while a drag is over it: response and feedback 1
// (accept) or 0 (refuse).
struct TargetResponse {
  int32 response = 0;
  int32 feedback = 0;
  int32 reserved1 = 0;
  int32 reserved2 = 0;
  bool Accepts() const { return response != 0; }
};
constexpr int32 kWontAcceptTargetResponse = 0;
constexpr int32 kWillAcceptTargetResponse = 1;
}  // namespace DragDrop


// The data of one flavor of a drag. Its boss carries the data interfaces
// the flavor's owner reads and writes.
class IDataExchangeHandler : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDATAEXCHANGEHANDLER.Get() };
  virtual PMFlavor GetFlavor() const = 0;
  // Adds the flavors this data can be turned into outside the application.
  virtual void AddExternalizeableFlavorsToList(std::vector<PMFlavor>* flavors) const = 0;
  virtual ErrorCode ExternalizePromises(IPMUnknown* dataObject) = 0;
  // Writes the data as `flavor` into `stream` (a drop outside the
  // application).
  virtual ErrorCode Externalize(IPMUnknown* dataObject, PMFlavor flavor, IPMStream* stream) = 0;
};

// Base of a plug-in's data-exchange handler: no outside flavors, nothing
// written.
class CDataExchangeHandlerFor : public CPMUnknown<IDataExchangeHandler> {
 public:
  using CPMUnknown::CPMUnknown;
  void AddExternalizeableFlavorsToList(std::vector<PMFlavor>*) const override {}
  ErrorCode ExternalizePromises(IPMUnknown*) override { return kSuccess; }
  ErrorCode Externalize(IPMUnknown*, PMFlavor, IPMStream*) override { return kSuccess; }
};

// The files of a desktop drag (on kSysFileDEHandlerBoss).
class ISysFileListData : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_ISYSFILELISTDATA.Get() };
  virtual int32 Length() const = 0;
  virtual IDFile GetSysFile(int32 index) const = 0;
  virtual void Append(const IDFile& file) = 0;
  virtual void Clear() = 0;
};

class IDragDropSource : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDRAGDROPSOURCE.Get() };
  // Whether a drag may start from this widget now (the event is the mouse
  // drag that would start it; nullptr when a script drags).
  virtual bool16 WillDrag(IEvent* event) const = 0;
  // Fills the drag: handlers of its flavors, drag items. kFalse: no drag.
  virtual bool16 DoAddDragContent(IDragDropController* controller) = 0;
};

class CDragDropSource : public CPMUnknown<IDragDropSource> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 WillDrag(IEvent*) const override { return kTrue; }
  bool16 DoAddDragContent(IDragDropController*) override { return kFalse; }
};

class IDragDropTarget : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDRAGDROPTARGET.Get() };
  // Whether the drag now over the widget may be dropped there, asked as it
  // enters and each time it moves or rests; `flavors` are those the drag's
  // items promise.
  virtual DragDrop::TargetResponse CouldAcceptTypes(const std::vector<PMFlavor>& flavors) = 0;
  virtual void DoDragEnter() = 0;
  // The drag moved or rested over the widget (the host asks again about
  // every tenth of a second while it rests).
  virtual void DoDragWithin() = 0;
  virtual void DoDragLeave() = 0;
  // The drop, when CouldAcceptTypes accepted it.
  virtual ErrorCode ProcessDragDropCommand(IDragDropController* controller, DragDrop::eCommandType type) = 0;
};

class CDragDropTarget : public CPMUnknown<IDragDropTarget> {
 public:
  using CPMUnknown::CPMUnknown;
  DragDrop::TargetResponse CouldAcceptTypes(const std::vector<PMFlavor>&) override { return {}; }
  void DoDragEnter() override {}
  void DoDragWithin() override {}
  void DoDragLeave() override {}
  ErrorCode ProcessDragDropCommand(IDragDropController*, DragDrop::eCommandType) override { return kSuccess; }
};

// The drag in progress (on the session boss).
class IDragDropController : public IPMUnknown {
 public:
  enum { kDefaultIID = IID_IDRAGDROPCONTROLLER.Get() };
  // --- the source's side
  // A new handler of `flavor` (the boss its owner registered), with one
  // reference; nullptr when no one registered the flavor.
  virtual IDataExchangeHandler* QueryHandler(PMFlavor flavor) = 0;
  // The handler whose data the drag carries.
  virtual void SetSourceHandler(IDataExchangeHandler* handler) = 0;
  // Adds drag item `itemNumber` (its number is the source's to choose).
  virtual void AddDragItem(int32 itemNumber) = 0;
  // Promises `flavor` on an item added before.
  virtual void AddItemFlavor(int32 itemNumber, PMFlavor flavor, uint32 flags) = 0;

  // --- the target's side
  virtual bool16 IsDragInProgress() const = 0;
  // The drag's data: the source's handler, nullptr when it set none.
  virtual IDataExchangeHandler* QueryTargetHandler() const = 0;
  // The flavors the drag's items promise, each once, in the order promised.
  virtual std::vector<PMFlavor> GetItemFlavors() const = 0;
  // The drag items' numbers in the order added.
  virtual std::vector<int32> GetDragItems() const = 0;
  // The source of a drag inside the application, with one reference;
  // nullptr for a drag from the desktop.
  virtual IDragDropSource* QueryDragSource() const = 0;
  // Brings outside data in: the files of a desktop drag are listed in the
  // system-file handler's ISysFileListData only after this.
  virtual void InternalizeDrag(PMFlavor externalFlavor, PMFlavor internalFlavor) = 0;
  virtual void SetTrackingCursorFeedback(const CursorSpec& cursor) = 0;
  virtual CursorSpec GetTrackingCursorFeedback() const = 0;
  // Whether the drop was called off (the user let go outside any target or
  // pressed Escape): nothing is to be dropped.
  virtual bool16 IsDropCancelled() const = 0;
  // Where the drag is over a layout view, in the view's pixels (0,0 before
  // it was over one): layout drop targets turn it into a pasteboard point.
  virtual PMPoint GetDragMouseLocation() const = 0;
};

namespace HostDragDrop {
// The flavor's handler: QueryHandler makes a new boss of this class.
void RegisterHandler(PMFlavor flavor, ClassID handlerBoss);
void UnregisterHandler(PMFlavor flavor);

// The session's controller (borrowed), nullptr without a session.
IDragDropController* GetController();

// Starts a drag from `source`'s widget (the nearest widget up from it
// carrying IDragDropSource). kFalse, and no drag, when there is none, it
// refuses (WillDrag) or it puts nothing on the drag.
bool16 BeginDrag(IControlView* source, IEvent* event = nullptr);
// Starts a drag of files from the desktop.
bool16 BeginDesktopDrag(const std::vector<IDFile>& files);
// Moves the drag over `target`'s widget (the nearest one up from it that
// carries IDragDropTarget; nullptr: over nothing). The one left is told, the
// one entered is told and asked; the answer of the target now under the
// drag, refused over nothing. While the drag rests, a main-loop timer tells
// the target every kRestIntervalMs.
DragDrop::TargetResponse DragOver(IControlView* target);
constexpr int32 kRestIntervalMs = 100;
// The cursor the target under the drag asked for.
CursorSpec GetCursor();
// Lets go: the target under the drag is asked once more and, when it
// accepts, given the drop. kTrue when it was dropped.
bool16 Drop();
// Calls the drag off (Escape): the target is told the drag left.
void CancelDrag();
// What the drag can become outside the application: the flavors its data's
// handler says it can be written as (AddExternalizeableFlavorsToList). None
// without a drag or a handler; a drag of desktop files offers none.
std::vector<PMFlavor> GetExternalFlavors();
// Writes the drag's data as `flavor` for the world outside: the handler
// externalizes it into a stream whose bytes go to *bytes. kFalse without a
// drag, when the handler does not offer the flavor or when it fails.
bool16 Externalize(PMFlavor flavor, std::string* bytes);
// Lets go of the drag outside the application, over the desktop: the target
// it was over is told it left; a drag offering kDesktopExternalFlavor is
// written for the desktop (Externalize) and the desktop takes what was
// written (HostDesktop::DroppedOnDesktop). A drag that offers the desktop
// nothing is refused there, as a drop called off. kTrue when taken.
bool16 DropOnDesktop();
bool16 IsDragging();
}  // namespace HostDragDrop
