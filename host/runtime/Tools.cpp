// The toolbox, trackers, cursors and event watchers (HostTools.h).
#include "HostTools.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <utility>

#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "DragDropInternal.h"
#include "HostClock.h"
#include "HostLayoutView.h"
#include "HostSelection.h"
#include "IDataBase.h"
#include "IDocument.h"
#include "IDocumentList.h"
#include "IGeometry.h"
#include "ILink.h"
#include "IPageItem.h"
#include "IPageList.h"
#include "IPlaceGun.h"
#include "ISpread.h"
#include "HostLayout.h"
#include "HostUI.h"
#include "IResponder.h"
#include "IServiceRegistry.h"
#include "IStory.h"
#include "ISession.h"
#include "LoopHooks.h"
#include "UtilsBoss.h"

namespace {

// Made on the stack by the mouse functions below, so a watcher or tracker must not keep the
// pointer after its call. Despite its name, GlobalWhere holds the view point passed in, which is
// why trackers convert it with GlobalToPasteboard.
class HostEvent : public IEvent {
 public:
  HostEvent(EventType type, const PMPoint& where, int32 modifiers) : type_(type), where_(where), modifiers_(modifiers) {}
  EventType GetType() const override { return type_; }
  PMPoint GlobalWhere() const override { return where_; }
  int32 GetModifiers() const override { return modifiers_; }

 private:
  EventType type_;
  PMPoint where_;
  int32 modifiers_;
};

// --- the event dispatcher (session) ---

class EventDispatcher : public CPMUnknown<IEventDispatcher> {
 public:
  using CPMUnknown::CPMUnknown;
  // A watcher has one entry however often it is added; its masks are merged, so it hears an event
  // once. No reference is taken, so a watcher must remove itself before it dies.
  void AddEventWatcher(IEventWatcher* watcher, int32 mask) override {
    if (!watcher) return;
    for (auto& entry : watchers_)
      if (entry.first == watcher) {
        entry.second |= mask;
        return;
      }
    watchers_.emplace_back(watcher, mask);
  }
  void RemoveEventWatcher(IEventWatcher* watcher, int32 mask) override {
    for (auto it = watchers_.begin(); it != watchers_.end(); ++it)
      if (it->first == watcher) {
        // Clears the given kinds and drops the entry when none is left; a mask of ~0 removes the
        // watcher entirely.
        it->second &= ~mask;
        if (it->second == 0) watchers_.erase(it);
        return;
      }
  }
  int32 CountWatchers() const override { return static_cast<int32>(watchers_.size()); }
  void DispatchEvent(IEvent* event) override {
    // A copy: a watcher may remove itself or others while told.
    const auto told = watchers_;
    for (const auto& entry : told) {
      if (!(entry.second & event->GetType())) continue;
      // An earlier watcher may have removed this one, and perhaps destroyed it, so the pointer in
      // the copy is used only while it is still listed. A watcher added during the round waits for
      // the next event.
      if (std::none_of(watchers_.begin(), watchers_.end(), [&](const auto& e) { return e.first == entry.first; }))
        continue;
      // One watcher's exception must not keep the event from the rest.
      try {
        entry.first->WatchEvent(event);
      } catch (const std::exception& e) {
        std::fprintf(stderr, "host: an event watcher failed: %s\n", e.what());
      }
    }
  }

 private:
  std::vector<std::pair<IEventWatcher*, int32>> watchers_;
};
CREATE_PMINTERFACE(EventDispatcher, kEventDispatcherImpl)

// --- the host's own tools ---

class HostTool : public CTool {
 public:
  // One class serves both host tools; the class of the boss it sits on decides the name, widget
  // and script ID.
  explicit HostTool(IPMUnknown* boss) : CTool(boss, 0, 0, 0) {}
  void Init(int32, PluginID) override {
    const bool text = GetBossClass(this) == kTextToolBoss;
    SetName(PMString(text ? "Type Tool" : "Selection Tool"));
    InitWidget(text ? 0x0D31 : 0x0D30, 0, 0);
  }
  uint32 GetScriptID() const override { return GetBossClass(this) == kTextToolBoss ? 0x74787474u : 0x736C6374u; }
};
CREATE_PMINTERFACE(HostTool, kHostToolImpl)

// --- the tracker factory and the toolbox (per session) ---

class TrackerFactory : public ITrackerFactory {
 public:
  void InstallTracker(ClassID widgetClass, ClassID toolBoss, ClassID trackerBoss) override {
    // A later registration for the same widget and tool replaces the earlier one.
    trackers_[{widgetClass.Get(), toolBoss.Get()}] = trackerBoss;
  }
  ClassID GetTrackerClass(ClassID widgetClass, ClassID toolBoss) const override {
    const auto found = trackers_.find({widgetClass.Get(), toolBoss.Get()});
    return found == trackers_.end() ? kInvalidClass : found->second;
  }
  void Clear() { trackers_.clear(); }

 private:
  std::map<std::pair<uint32, uint32>, ClassID> trackers_;
};

// Shared by the toolbox and the mouse functions; ResetTools sets it back between uses.
struct ShellState {
  TrackerFactory factory;
  bool registersAsked = false;
  ClassID activeTool = kPointerToolBoss;
  // Set from a press whose tracker agreed to track until the release, and null otherwise.
  InterfacePtr<ITracker> tracking;
  PMPoint lastPoint;
};
ShellState& ToolsState() {
  // Never deleted, so a tracker still held at exit is not released during static destruction.
  static auto* state = new ShellState;
  return *state;
}

// Fills the factory from the registered services on first need; until then it knows no plug-in
// trackers.
void AskTrackerRegisters() {
  ShellState& s = ToolsState();
  if (s.registersAsked) return;
  // Set before the registers run, so one that leads back here does not start the round again.
  s.registersAsked = true;
  InterfacePtr<IServiceRegistry> registry(GetExecutionContextSession(), IID_ISERVICEREGISTRY);
  const int32 count = registry ? registry->GetServiceProviderCount(kTrackerRegisterService) : 0;
  for (int32 i = 0; i < count; ++i) {
    InterfacePtr<IPMUnknown> provider(registry->QueryNthServiceProvider(kTrackerRegisterService, i));
    InterfacePtr<ITrackerRegister> reg(provider.get(), PMIID(ITrackerRegister::kDefaultIID));
    if (reg) reg->Register(&s.factory);
  }
}

class ToolBoxUtils : public CPMUnknown<IToolBoxUtils> {
 public:
  using CPMUnknown::CPMUnknown;
  ITool* QueryActiveTool(int32) const override { return QueryTool(ToolsState().activeTool); }
  ClassID GetActiveToolClass() const override { return ToolsState().activeTool; }
  ErrorCode SetActiveTool(ClassID toolBoss) override {
    const std::vector<ClassID> tools = GetTools();
    // A class that is not a listed tool is refused and the active tool stays as it was.
    if (std::find(tools.begin(), tools.end(), toolBoss) == tools.end()) return kFailure;
    ToolsState().activeTool = toolBoss;
    return kSuccess;
  }
  // The host's two tools come first, then each other boss that offers ITool, in registry order.
  // The positions matter, because QueryTool passes them to Init.
  std::vector<ClassID> GetTools() const override {
    std::vector<ClassID> tools{kPointerToolBoss, kTextToolBoss};
    for (const auto& boss : ComponentRegistry::ListBosses()) {
      if (std::find(tools.begin(), tools.end(), boss.classID) != tools.end()) continue;
      for (const auto& entry : boss.interfaces)
        if (entry.iid == PMIID(ITool::kDefaultIID)) {
          tools.push_back(boss.classID);
          break;
        }
    }
    return tools;
  }
  // One boss per tool for the session, initialised when first made.
  ITool* QueryTool(ClassID cls) const {
    auto found = tools_.find(cls.Get());
    if (found == tools_.end()) {
      InterfacePtr<ITool> tool(static_cast<ITool*>(CreateObject(cls, PMIID(ITool::kDefaultIID))));
      if (!tool) return nullptr;
      const std::vector<ClassID> all = GetTools();
      // The tool's place in the list: 0 for the pointer tool, 1 for the text tool.
      tool->Init(static_cast<int32>(std::find(all.begin(), all.end(), cls) - all.begin()), 0);
      found = tools_.emplace(cls.Get(), std::move(tool)).first;
    }
    // The map keeps its own reference; this one is for the caller to release.
    found->second->AddRef();
    return found->second.get();
  }

 private:
  // Mutable because the const query makes tools on demand.
  mutable std::map<uint32, InterfacePtr<ITool>> tools_;
};
CREATE_PMINTERFACE(ToolBoxUtils, kToolBoxUtilsImpl)

// --- the host's own trackers ---

UIDRef ToolsFrontDoc() {
  InterfacePtr<IDocumentList> docs(QueryDocumentList());
  return docs ? docs->GetFrontDoc() : kInvalidUIDRef;
}

// The size of a frame the place gun makes, in points.
constexpr double kPlacedWidth = 200.0;
constexpr double kPlacedHeight = 150.0;

UIDRef HitAt(const PMPoint& pasteboardPoint) {
  InterfacePtr<ILayoutUIUtils> layout(UtilsBoss::Query<ILayoutUIUtils>());
  return layout ? layout->HitTest(pasteboardPoint) : kInvalidUIDRef;
}

// With the place gun loaded a click places its current resource: a new
// frame at the point, on the page nearest it, fed by a link to the resource;
// the resource leaves the place gun and the frame is selected.
bool PlaceFromGun(const PMPoint& point) {
  // Returns false before anything is changed if the gun is empty or the document lacks a part that
  // is needed, and the trackers then treat the press as an ordinary click.
  const UIDRef doc = ToolsFrontDoc();
  InterfacePtr<IPlaceGun> gun = InstantiateInterface<IPlaceGun>(doc);
  InterfacePtr<ISpread> spread = InstantiateInterface<ISpread>(doc);
  InterfacePtr<IPageList> pages = InstantiateInterface<IPageList>(doc);
  if (!gun || !gun->IsLoaded() || !spread || !pages) return false;
  const int32 index = spread->GetNearestPageIndex(point);
  const UID page = pages->GetNthPageUID(index);
  PMRect pageBounds;
  if (page == kInvalidUID || !spread->GetPagePasteboardBounds(page, pageBounds)) return false;
  // From pasteboard to page coordinates. A click at (350, 220) on a page whose corner is at (300,
  // 100) gives left 50 and top 120, so the frame runs to (250, 270).
  const PMReal left = point.X() - pageBounds.Left(), top = point.Y() - pageBounds.Top();
  const UID frame = HostLayout::PlaceFile(UIDRef(doc.GetDataBase(), page),
                                          PMRect(left, top, left + kPlacedWidth, top + kPlacedHeight), gun->GetNthItem(0));
  // The gun is still loaded at this point, so a failed placement keeps the resource for another
  // click.
  if (frame == kInvalidUID) return false;
  if (InterfacePtr<IPlaceGunUtils> utils = UtilsBoss::Query<IPlaceGunUtils>()) utils->UnloadCurrentItem(gun.get(), kTrue);
  HostSelection::Select(UIDList(UIDRef(doc.GetDataBase(), frame)));
  return true;
}

// Tells the person as well as answering, so call it only when an edit is really being tried. A
// null database is not refused.
bool16 ToolsRefuseEditOfReadOnly(IDataBase* db) {
  if (!db || !db->IsReadOnly()) return kFalse;
  InterfacePtr<IDocument> document = InstantiateInterface<IDocument>(UIDRef(db, db->GetRootUID()));
  const std::string name = document ? document->GetName().GetUTF8String() : std::string("This document");
  const std::string said = "\"" + name + "\" is a read-only copy: it cannot be changed.";
  HostUI::ShowStatusMessage(PMString(said.c_str(), PMString::kDontTranslateDuringCall));
  return kTrue;
}

// A press settles the selection and a drag moves it. moving_ carries the decision from
// BeginTracking to ContinueTracking.
class PointerTracker : public CTracker {
 public:
  using CTracker::CTracker;
  bool16 BeginTracking(IEvent* event) override {
    const PMPoint point = GlobalToPasteboard(event->GlobalWhere());
    // Returning kFalse keeps MouseDown from storing the tracker, so dragging on after a placement
    // does not move the new frame. Shift leaves the gun alone.
    if (!event->ShiftKeyDown() && PlaceFromGun(point)) return kFalse;
    const UIDRef hit = HitAt(point);
    last_ = point;
    // Shift adds or removes one item and leaves moving_ false, so a drag that follows moves
    // nothing.
    if (event->ShiftKeyDown()) {
      if (hit.GetDataBase()) HostSelection::Toggle(hit);
      return kTrue;
    }
    if (!hit.GetDataBase()) {
      HostSelection::DeselectAll();
      return kTrue;
    }
    // Pressing an item that is already selected keeps the whole selection, so that a drag can move
    // all of it together.
    if (!HostSelection::GetSelectedItems().Contains(hit.GetUID())) HostSelection::Select(UIDList(hit));
    // A frame of a read-only document is selected, not moved.
    moving_ = !hit.GetDataBase()->IsReadOnly();
    return kTrue;
  }
  // A drag moves the selected frames with the mouse.
  void ContinueTracking(const PMPoint& viewPoint, bool16 moved) override {
    // Has to come before the plain moving_ test, which would otherwise end a drag in a read-only
    // document without a word.
    if (moved && !moving_ && ToolsRefuseEditOfReadOnly(HostSelection::GetSelectedItems().GetDataBase())) return;
    if (!moving_ || !moved) return;
    const PMPoint point = GlobalToPasteboard(viewPoint);
    // Measured from the previous point, not from the press: x going from 100 to 110 to 115 moves
    // the frames by 10 and then by 5. Without the update of last_ the first step would be added
    // again.
    const PMReal dx = point.X() - last_.X(), dy = point.Y() - last_.Y();
    last_ = point;
    const UIDList items = HostSelection::GetSelectedItems();
    for (int32 i = 0; i < items.Length(); ++i) {
      InterfacePtr<IGeometry> geometry = InstantiateInterface<IGeometry>(items.GetRef(i));
      if (!geometry) continue;
      const PMRect b = geometry->GetStrokeBoundingBox();
      // Opposite edges shift by the same amount, so the size is kept.
      geometry->SetBounds(PMRect(b.Left() + dx, b.Top() + dy, b.Right() + dx, b.Bottom() + dy));
    }
    // One redraw request after all the items have moved.
    if (InterfacePtr<ILayoutUIUtils> layout = UtilsBoss::Query<ILayoutUIUtils>()) layout->InvalidateFrontView(kFalse);
  }

 private:
  bool moving_ = false;
  PMPoint last_;
};
CREATE_PMINTERFACE(PointerTracker, kPointerTrackerImpl)

HostTools::LinkedFramePressHandler& LinkedFramePressed() {
  // A function static, so it exists whenever it is first asked for; it starts with no handler.
  static HostTools::LinkedFramePressHandler handler;
  return handler;
}

// A press puts the caret into the story of the frame it hits, first giving an empty plain frame a
// story or letting a handler unlock a placed one. Dragging is left to the base class.
class TextTracker : public CTracker {
  // Links are looked up through the root of the frame's database, so the frame must have one.
  static bool IsLinkedFrame(const UIDRef& frame) {
    IDataBase* db = frame.GetDataBase();
    InterfacePtr<ILinkManager> links = InstantiateInterface<ILinkManager>(UIDRef(db, db->GetRootUID()));
    return links && links->GetLinksOfObject(frame.GetUID()).Length() > 0;
  }

 public:
  using CTracker::CTracker;
  bool16 BeginTracking(IEvent* event) override {
    const PMPoint point = GlobalToPasteboard(event->GlobalWhere());
    // A loaded place gun places under this tool as under the Selection
    // Tool: the person loaded it to place, and a click that did neither
    // placed nor told anything.
    if (!event->ShiftKeyDown() && PlaceFromGun(point)) return kFalse;
    const UIDRef hit = HitAt(point);
    // Nothing is typed into a read-only document: the person hears why.
    if (ToolsRefuseEditOfReadOnly(hit.GetDataBase())) {
      HostSelection::DeselectAll();
      return kTrue;
    }
    InterfacePtr<IPageItem> item = InstantiateInterface<IPageItem>(hit);
    UID content = item ? item->GetContentUID() : kInvalidUID;
    // An empty frame clicked with the Type Tool becomes a text frame: it is
    // given a story of no text, for the person to type into. A frame that
    // shows a linked file's content, or a plug-in's own item, stays as it is.
    if (item && content == kInvalidUID && hit.GetDataBase()->GetClass(hit.GetUID()) == kPageItemBoss &&
        !IsLinkedFrame(hit)) {
      // The new story is attached to the frame at once, because the check below reads the content
      // from the frame again.
      content = hit.GetDataBase()->NewUID(kStoryBoss);
      if (content != kInvalidUID) item->SetContentUID(content);
    }
    // A frame that shows a placed file, or a placed story not checked out
    // here, takes no typing: the person hears why. Whoever is told may take
    // the placed story in for editing (its check-out is the user's), and
    // the caret then goes into it.
    const auto typable = [&] {
      // Read afresh on each call, since the handler may give the frame another story. The
      // assignment also updates content for the caret code below.
      content = item ? item->GetContentUID() : kInvalidUID;
      return content != kInvalidUID && hit.GetDataBase()->GetClass(content) == kStoryBoss &&
             !HostPlacedStories::IsLocked(UIDRef(hit.GetDataBase(), content));
    };
    if (!typable()) {
      // Cleared before the handler runs, so no older caret is left standing if the press is
      // refused.
      HostSelection::DeselectAll();
      // A story found here is a locked one, because an unlocked story would have passed typable.
      const bool placed = content != kInvalidUID && hit.GetDataBase()->GetClass(content) == kStoryBoss;
      // The order matters: other frames end quietly, the handler is told only of linked or placed
      // ones, and its yes counts only if the frame has become typable.
      if (!item || !(placed || IsLinkedFrame(hit)) || !HostTools::TellLinkedFramePressed(hit) || !typable()) return kTrue;
    }
    const UIDRef story(hit.GetDataBase(), content);
    InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
    // The caret goes to the end of the text, counted in UTF-16 units, wherever in the frame the
    // press fell.
    const int32 end = text ? static_cast<int32>(text->GetText().GetUTF16().size()) : 0;
    HostSelection::SelectText(story, RangeData(end, end));
    return kTrue;
  }
};
CREATE_PMINTERFACE(TextTracker, kTextTrackerImpl)

const bool gToolBossesRegistered = [] {
  // Registered during static initialisation. Both tool bosses share one implementation, which
  // tells them apart by class.
  ComponentRegistry::RegisterBossTable(
      "Host", {
                  {kSessionBoss, "kSessionBoss", {{PMIID(IEventDispatcher::kDefaultIID), kEventDispatcherImpl}}},
                  {kUtilsBoss, "kUtilsBoss", {{PMIID(IToolBoxUtils::kDefaultIID), kToolBoxUtilsImpl}}},
                  {kPointerToolBoss, "kPointerToolBoss", {{PMIID(ITool::kDefaultIID), kHostToolImpl}}},
                  {kTextToolBoss, "kTextToolBoss", {{PMIID(ITool::kDefaultIID), kHostToolImpl}}},
                  {kPointerTrackerBoss, "kPointerTrackerBoss", {{PMIID(ITracker::kDefaultIID), kPointerTrackerImpl}}},
                  {kTextTrackerBoss, "kTextTrackerBoss", {{PMIID(ITracker::kDefaultIID), kTextTrackerImpl}}},
              });
  return true;
}();

bool HasFrontView() { return HostLayoutView::HasView(ToolsFrontDoc()); }

void Dispatch(IEvent* event) {
  InterfacePtr<IEventDispatcher> dispatcher(GetExecutionContextSession(), PMIID(IEventDispatcher::kDefaultIID));
  if (dispatcher) dispatcher->DispatchEvent(event);
}

// An installed tracker wins over the host's own, so a plug-in can replace the tracking of even the
// two host tools. Other tools without one get kInvalidClass.
ClassID TrackerFor(ClassID tool) {
  AskTrackerRegisters();
  const ClassID installed = ToolsState().factory.GetTrackerClass(kLayoutWidgetBoss, tool);
  if (installed != kInvalidClass) return installed;
  if (tool == kPointerToolBoss) return kPointerTrackerBoss;
  if (tool == kTextToolBoss) return kTextTrackerBoss;
  return kInvalidClass;
}

}  // namespace

CIdleMouseWatcher::~CIdleMouseWatcher() {
  // The dispatcher holds it without a reference: it must not outlive it there.
  if (!watching_) return;
  InterfacePtr<IEventDispatcher> dispatcher(GetExecutionContextSession(), PMIID(IEventDispatcher::kDefaultIID));
  if (dispatcher) dispatcher->RemoveEventWatcher(this, ~0);
}

int32 CIdleMouseWatcher::WatchEvent(IEvent* event) {
  // Events that come before the due time are dropped, not queued. The same mask is returned
  // whether or not the event was used.
  if (!watching_ || HostClock::NowMs() < nextDueMs_) return IEvent::kMouseMove | IEvent::kMouseDrag;
  last_ = event->GlobalWhere();
  // The clock is read again so that the wait starts after MouseMoved has finished. If it returns
  // 250 at 1000, the next call comes at 1250 or later; a negative answer counts as 0.
  nextDueMs_ = HostClock::NowMs() + std::max<int32>(0, MouseMoved(last_));
  return IEvent::kMouseMove | IEvent::kMouseDrag;
}

void CIdleMouseWatcher::StartWatching() {
  InterfacePtr<IEventDispatcher> dispatcher(GetExecutionContextSession(), PMIID(IEventDispatcher::kDefaultIID));
  // A second start changes nothing, and without a dispatcher the watcher stays stopped so that it
  // can be started later.
  if (watching_ || !dispatcher) return;
  dispatcher->AddEventWatcher(this, IEvent::kMouseMove | IEvent::kMouseDrag);
  watching_ = true;
  // Clears any wait left from earlier watching, so the first move is reported without delay.
  nextDueMs_ = 0;
}

void CIdleMouseWatcher::StopWatching() {
  InterfacePtr<IEventDispatcher> dispatcher(GetExecutionContextSession(), PMIID(IEventDispatcher::kDefaultIID));
  if (!watching_) return;
  // Cleared before the removal, so WatchEvent already ignores events and the destructor has
  // nothing left to do.
  watching_ = false;
  if (dispatcher) dispatcher->RemoveEventWatcher(this, ~0);
}

PMPoint CTracker::GlobalToPasteboard(const PMPoint& viewPoint) {
  // Uses the view of whichever document is in front at the time of the call.
  return HostLayoutView::ViewToPasteboard(ToolsFrontDoc(), viewPoint);
}

namespace HostTools {

// Watchers hear the press first, then the active tool's tracker is made and asked to begin. The
// result says only that there was a front view, not that a tracker took the press.
bool16 MouseDown(const PMPoint& viewPoint, int32 modifiers) {
  if (!HasFrontView()) return kFalse;
  HostEvent event(IEvent::kLButtonDn, viewPoint, modifiers);
  Dispatch(&event);
  ShellState& s = ToolsState();
  // Drops a tracker whose release never arrived; its EndTracking is not called.
  s.tracking.reset();
  s.lastPoint = viewPoint;
  InterfacePtr<ITracker> tracker(
      static_cast<ITracker*>(CreateObject(TrackerFor(s.activeTool), PMIID(ITracker::kDefaultIID))));
  // A tracker that declines is released here, and the drags and release that follow reach the
  // watchers alone.
  if (tracker && tracker->BeginTracking(&event)) s.tracking = std::move(tracker);
  return kTrue;
}

bool16 MouseDrag(const PMPoint& viewPoint) {
  if (!HasFrontView()) return kFalse;
  HostEvent event(IEvent::kMouseDrag, viewPoint, 0);
  Dispatch(&event);
  ShellState& s = ToolsState();
  // False when the same point is reported twice; the tracker is still called, with that answer.
  const bool moved = viewPoint.X() != s.lastPoint.X() || viewPoint.Y() != s.lastPoint.Y();
  s.lastPoint = viewPoint;
  // The local reference keeps the tracker alive if its own work resets the shared state.
  if (InterfacePtr<ITracker> tracker = s.tracking) tracker->ContinueTracking(viewPoint, moved);
  return kTrue;
}

bool16 MouseUp(const PMPoint& viewPoint) {
  if (!HasFrontView()) return kFalse;
  HostEvent event(IEvent::kLButtonUp, viewPoint, 0);
  Dispatch(&event);
  ShellState& s = ToolsState();
  // Taken out of the shared state first, so code run by the tracker's last calls finds no tracking
  // in progress.
  InterfacePtr<ITracker> tracker = std::move(s.tracking);
  if (tracker) {
    const bool moved = viewPoint.X() != s.lastPoint.X() || viewPoint.Y() != s.lastPoint.Y();
    // Covers a release away from the last drag point: with the last drag at 110 and the release at
    // 115, the final 5 would otherwise be lost.
    if (moved) tracker->ContinueTracking(viewPoint, kTrue);
    tracker->EndTracking(&event);
  }
  s.lastPoint = viewPoint;
  return kTrue;
}

// For moves without a button: neither the tracker nor lastPoint is touched.
bool16 MouseMove(const PMPoint& viewPoint) {
  if (!HasFrontView()) return kFalse;
  HostEvent event(IEvent::kMouseMove, viewPoint, 0);
  Dispatch(&event);
  return kTrue;
}

void SetLinkedFramePressHandler(LinkedFramePressHandler handler) { LinkedFramePressed() = std::move(handler); }

// True means that the handler dealt with the press, not that the text can now be edited; callers
// check the lock again. With no handler, or one that declines, the person gets the message.
bool TellLinkedFramePressed(const UIDRef& frame) {
  // A copy, so a handler may replace itself while it runs.
  const LinkedFramePressHandler handler = LinkedFramePressed();
  if (handler && handler(frame)) return true;
  HostUI::ShowStatusMessage(PMString::Verbatim("This frame shows a placed file: its text cannot be edited here."));
  return false;
}

bool16 RefuseEditOfReadOnly(IDataBase* db) { return ToolsRefuseEditOfReadOnly(db); }

CursorSpec GetCursor(const PMPoint& viewPoint, int32 modifiers) {
  InterfacePtr<IToolBoxUtils> toolbox(UtilsBoss::Query<IToolBoxUtils>());
  // Takes over the reference that QueryActiveTool added. A missing toolbox, tool or cursor
  // provider ends in a default CursorSpec.
  InterfacePtr<ITool> tool(toolbox ? toolbox->QueryActiveTool() : nullptr);
  InterfacePtr<ICursorProvider> provider(tool.get(), PMIID(ICursorProvider::kDefaultIID));
  return provider ? provider->GetCursor(nullptr, viewPoint, modifiers) : CursorSpec();
}

}  // namespace HostTools

namespace HostRuntime {
void ResetTools() {
  ShellState& s = ToolsState();
  s.factory.Clear();
  // Goes together with Clear: if the flag stayed set, the emptied factory would never be filled
  // again.
  s.registersAsked = false;
  s.activeTool = kPointerToolBoss;
  s.tracking.reset();
}
}  // namespace HostRuntime

namespace HostDragDropInternal {
// Gives drag and drop the same placement as a click, at a point already in pasteboard coordinates.
bool16 PlaceFromGunAt(const PMPoint& pasteboardPoint) { return PlaceFromGun(pasteboardPoint) ? kTrue : kFalse; }
}  // namespace HostDragDropInternal
