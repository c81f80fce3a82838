#pragma once
// Tools, trackers, cursors and event watchers of the layout view.
//
// The toolbox holds the host's selection tool (kPointerToolBoss: a click
// selects the frame under it, a shift-click adds or removes it, a drag
// moves the selected frames; with the front document's place gun loaded a
// click places its current file in a new 200 x 150 point frame there) and text tool (kTextToolBoss: a click in a
// text frame puts the caret at the end of its story; an empty frame, with no
// story and no linked file, is first given an empty story; typed keys go in
// at the caret, HostTextEditing::TypeText), then every plug-in
// boss that carries ITool, in the order declared. One tool is active.
//
// A press, drags and release of the mouse in a layout view are tracked by a
// tracker: the tracker factory's entry for (kLayoutWidgetBoss, the active
// tool's boss), which trackers registers (ITrackerRegister services, asked
// once when first needed) install, else the host's own tracker of the tool.
// Every event first goes to the event watchers of the dispatcher whose mask
// takes it.
#include <functional>
#include <vector>

#include "CPMUnknown.h"
#include "CursorSpec.h"
#include "HostIDs.h"
#include "IEvent.h"
#include "IPMUnknown.h"
#include "InterfacePtr.h"
#include "PMPoint.h"
#include "PMString.h"
#include "UIDRef.h"

class IControlView;
// A plug-in's ID (the UI plug-in's is 0x1AA100).
using PluginID = uint32;

constexpr ClassID kLayoutWidgetBoss{0x1D003};
constexpr ClassID kPointerToolBoss{0x0D20};
constexpr ClassID kTextToolBoss{0x0D21};
constexpr ClassID kPointerTrackerBoss{0x0D22};
constexpr ClassID kTextTrackerBoss{0x0D23};
constexpr uint32 kTrackerRegisterService = 0x0D24;
// The toolbox utilities' "active tool of the layout" kind.
constexpr int32 kLayoutToolKind = 0x1D010;

// A mouse or key event of a layout view.
class IEventWatcher : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D25 };
  // What the watcher wants to hear next (a mask of event types; the
  // dispatcher keeps the mask it was added with).
  virtual int32 WatchEvent(IEvent* event) = 0;
  virtual void StartWatching() = 0;
  virtual void StopWatching() = 0;
};

// On the session: who hears events before the tools.
class IEventDispatcher : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x010A };
  // Adds the watcher for the event types of `mask` (a second add widens the
  // mask); held without a reference: a watcher removes itself before it
  // goes.
  virtual void AddEventWatcher(IEventWatcher* watcher, int32 mask) = 0;
  // Removes the event types of `mask`; a watcher left with none is dropped.
  virtual void RemoveEventWatcher(IEventWatcher* watcher, int32 mask) = 0;
  virtual int32 CountWatchers() const = 0;
  // Tells the watchers whose mask takes the event, in the order added.
  virtual void DispatchEvent(IEvent* event) = 0;
};

// Base of idle mouse watchers: an event watcher told of the mouse's moves
// over the layout view, at most once per the delay its last MouseMoved
// answered (on the host's clock). StartWatching adds it to the session's
// event dispatcher for moves and drags; StopWatching removes it.
class CIdleMouseWatcher : public CPMUnknown<IEventWatcher> {
 public:
  using CPMUnknown::CPMUnknown;
  ~CIdleMouseWatcher() override;
  // The wait in milliseconds before it wants to hear of a move again.
  virtual int32 MouseMoved(const PMPoint& viewPoint) = 0;
  int32 WatchEvent(IEvent* event) override;
  void StartWatching() override;
  void StopWatching() override;
  // Where the mouse was when it was last told (or when it started).
  PMPoint StartingMousePoint() const { return last_; }

 private:
  bool watching_ = false;
  int64 nextDueMs_ = 0;
  PMPoint last_{0.0, 0.0};
};

class ITool : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D26 };
  virtual void Init(int32 number, PluginID plugIn) = 0;
  virtual PMString GetName() const = 0;
  virtual int32 GetToolWidgetID() const = 0;
  // A four-character ID scripts know the tool by.
  virtual uint32 GetScriptID() const = 0;
};

// Base of tools: keeps the name and widget the tool's Init gives.
class CTool : public CPMUnknown<ITool> {
 public:
  CTool(IPMUnknown* boss, int32 toolType, int32 cursorKind, int32 flags)
      : CPMUnknown(boss), toolType_(toolType), cursorKind_(cursorKind), flags_(flags) {}
  void Init(int32, PluginID) override {}
  PMString GetName() const override { return name_; }
  int32 GetToolWidgetID() const override { return widget_; }
  uint32 GetScriptID() const override { return 0; }

 protected:
  void SetName(const PMString& name) { name_ = name; }
  void InitWidget(int32 widgetID, int32 /*number*/, PluginID /*plugIn*/) { widget_ = widgetID; }
  // What the tool's boss was made with, for tools that tell their kinds apart.
  int32 GetToolType() const { return toolType_; }
  int32 GetCursorKind() const { return cursorKind_; }
  int32 GetFlags() const { return flags_; }

 private:
  int32 toolType_, cursorKind_, flags_;
  PMString name_;
  int32 widget_ = 0;
};

// On a tool's boss: the cursor over a view.
class ICursorProvider : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D27 };
  virtual CursorSpec GetCursor(IControlView* view, const PMPoint& viewPoint, int32 modifiers) = 0;
};

class CToolCursorProvider : public CPMUnknown<ICursorProvider> {
 public:
  using CPMUnknown::CPMUnknown;
  CursorSpec GetCursor(IControlView*, const PMPoint&, int32) override { return CursorSpec(); }
};

class ITracker : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D28 };
  // The press; kFalse ends the tracking at once.
  virtual bool16 BeginTracking(IEvent* event) = 0;
  // Each move while the button is held (and once more at the release point);
  // `moved` whether the point changed since the last call.
  virtual void ContinueTracking(const PMPoint& viewPoint, bool16 moved) = 0;
  virtual bool16 EndTracking(IEvent* event) = 0;
  virtual bool16 DoBeginTracking(IEvent* event) = 0;
};

// Base of trackers: DoBeginTracking at the press, nothing else.
class CTracker : public CPMUnknown<ITracker> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 BeginTracking(IEvent* event) override { return DoBeginTracking(event); }
  void ContinueTracking(const PMPoint&, bool16) override {}
  bool16 EndTracking(IEvent*) override { return kTrue; }
  bool16 DoBeginTracking(IEvent*) override { return kTrue; }
  // A view point of the front layout view on the pasteboard.
  static PMPoint GlobalToPasteboard(const PMPoint& viewPoint);
};

class ITrackerFactory {
 public:
  virtual ~ITrackerFactory() = default;
  virtual void InstallTracker(ClassID widgetClass, ClassID toolBoss, ClassID trackerBoss) = 0;
  // The tracker boss installed for the pair; kInvalidClass when none.
  virtual ClassID GetTrackerClass(ClassID widgetClass, ClassID toolBoss) const = 0;
};

// A plug-in's service (kTrackerRegisterService) that installs its trackers.
class ITrackerRegister : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x0D29 };
  virtual void Register(ITrackerFactory* factory) = 0;
};

// The toolbox utilities (utilities boss).
class IToolBoxUtils : public IPMUnknown {
 public:
  enum { kDefaultIID = 0x019B };
  // The active tool with a reference; `kind` is kLayoutToolKind.
  virtual ITool* QueryActiveTool(int32 kind = kLayoutToolKind) const = 0;
  virtual ClassID GetActiveToolClass() const = 0;
  // kFailure for a class that is not in the toolbox.
  virtual ErrorCode SetActiveTool(ClassID toolBoss) = 0;
  // The toolbox's tool classes, in order.
  virtual std::vector<ClassID> GetTools() const = 0;
};

class IDataBase;

namespace HostTools {
// The person's mouse in the front document's layout view (view pixels).
// Each answers kFalse when there is no layout view in front.
bool16 MouseDown(const PMPoint& viewPoint, int32 modifiers = 0);
bool16 MouseDrag(const PMPoint& viewPoint);
bool16 MouseUp(const PMPoint& viewPoint);
// A move with no button: only the event watchers hear it.
bool16 MouseMove(const PMPoint& viewPoint);
// The active tool's cursor over the front view.
CursorSpec GetCursor(const PMPoint& viewPoint, int32 modifiers = 0);

// Who hears that the text tool was pressed in a frame whose content is a
// linked file, or a story placed from a story file that is not checked out
// here, which nobody can type into: the plug-in that placed the file
// answers kTrue once it told the person why (HostUI::ShowStatusMessage), or
// once it took the placed story in for editing and checked it out here
// (IInCopyStoryList::AddPlacedStory): the caret then goes into the story.
// Otherwise, or with nobody listening, the host's own status line says the
// frame's text cannot be edited. One listener; an empty function takes it
// off.
using LinkedFramePressHandler = std::function<bool16(const UIDRef& frame)>;
void SetLinkedFramePressHandler(LinkedFramePressHandler handler);
// Tells the listener (or the status line) that typing into the frame was
// refused, as a press in it does; true when the listener answered.
bool TellLinkedFramePressed(const UIDRef& frame);

// Whether the document of `db` was opened read-only (a read-only copy, an
// earlier version of a job): nothing of it may change then, and the status
// line tells the person why their edit was refused, as it tells why a
// placed file's frame takes no typing. kFalse for any other document.
bool16 RefuseEditOfReadOnly(IDataBase* db);
}  // namespace HostTools
