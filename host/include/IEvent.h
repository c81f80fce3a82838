#pragma once
// A user's input: a mouse button, a double click, a drag, the wheel, a
// key. The host hands a widget's events to its IEventHandler
// (IEventHandler.h); a layout view's go to its tools and event watchers.
// Positions are in the coordinates of the widget or view that got it.
#include "PMPoint.h"
#include "PMTypes.h"

// Keys without a character of their own.
enum VirtualKey : int32 {
  kVirtualNullKey = 0,
  kVirtualReturnKey = 0x0D,
  kVirtualEnterKey = 0x03,
  kVirtualEscapeKey = 0x1B,
  kVirtualTabKey = 0x09,
  kVirtualBackspaceKey = 0x08,
  kVirtualDeleteKey = 0x7F,
  kVirtualLeftArrowKey = 0x1C,
  kVirtualRightArrowKey = 0x1D,
  kVirtualUpArrowKey = 0x1E,
  kVirtualDownArrowKey = 0x1F,
  // The context-menu key, or Shift+F10: what a right click opens, asked for
  // from the keyboard.
  kVirtualContextMenuKey = 0x5D,
};

class IEvent {
 public:
  // Bit values, so that a mask names several (an event watcher's).
  enum EventType : int32 {
    kLButtonDn = 1,
    kLButtonUp = 2,
    kMouseDrag = 4,
    kMouseMove = 8,
    kKeyDown = 16,
    kKeyUp = 32,
    kRButtonDn = 64,
    kRButtonUp = 128,
    kButtonDblClk = 256,
    kMouseWheel = 512,
  };
  enum Modifiers : int32 { kNoModifier = 0, kShift = 1, kCommand = 2, kOption = 4, kControl = 8 };

  IEvent() = default;
  explicit IEvent(EventType type, const PMPoint& where = PMPoint()) : type_(type), where_(where) {}
  IEvent(const IEvent&) = default;
  IEvent& operator=(const IEvent&) = default;
  // Views that make events of their own (a layout view) derive and answer
  // these from what they hold.
  virtual ~IEvent() = default;

  virtual EventType GetType() const { return type_; }
  // Where the mouse was, in the coordinates of the widget that got it.
  virtual PMPoint GetWhere() const { return where_; }
  void SetWhere(const PMPoint& where) { where_ = where; }
  // The same place, as the view that made the event reports it.
  virtual PMPoint GlobalWhere() const { return GetWhere(); }
  virtual int32 GetModifiers() const { return modifiers_; }
  void SetModifiers(int32 modifiers) { modifiers_ = modifiers; }
  bool16 ShiftKeyDown() const { return (GetModifiers() & kShift) != 0; }

  // Keys: the virtual key for keys without a character (Return, Escape, …),
  // kVirtualNullKey for a character key; the character typed (0 for none).
  VirtualKey GetVirtualKey() const { return key_; }
  char16_t GetChar() const { return char_; }
  void SetKey(VirtualKey key, char16_t character = 0) {
    key_ = key;
    char_ = character;
  }

  // The wheel: steps turned (positive: away from the user, towards the
  // top), and whether the turn was fast enough to scroll a page at a time
  // (the Shift key held, or a flick the platform accelerates).
  PMReal GetWheelDeltaX() const { return wheelX_; }
  PMReal GetWheelDeltaY() const { return wheelY_; }
  void SetWheelDelta(PMReal dx, PMReal dy) {
    wheelX_ = dx;
    wheelY_ = dy;
  }
  bool16 IsScrollAccelerated() const { return accelerated_ || ShiftKeyDown(); }
  void SetScrollAccelerated(bool16 accelerated) { accelerated_ = accelerated; }

  // A handler that reports the event unhandled may ask for it to go on to
  // the enclosing widget (an icon inside a header column lets the header
  // act on its clicks and drags).
  void PassToParent(bool16 pass = kTrue) { passToParent_ = pass; }
  bool16 IsPassedToParent() const { return passToParent_; }

 private:
  EventType type_ = kMouseMove;
  PMPoint where_;
  VirtualKey key_ = kVirtualNullKey;
  char16_t char_ = 0;
  int32 modifiers_ = kNoModifier;
  PMReal wheelX_ = 0;
  PMReal wheelY_ = 0;
  bool16 accelerated_ = kFalse;
  bool16 passToParent_ = kFalse;
};
