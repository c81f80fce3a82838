#pragma once
// A user's input on a widget: a mouse button, a double click, the wheel,
// a key. The host hands it to the widget's IEventHandler (IEventHandler.h).
// Positions are in the coordinates of the widget that got the event.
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
};

class IEvent {
 public:
  enum EventType : int32 {
    kLButtonDn,
    kLButtonUp,
    kRButtonDn,
    kRButtonUp,
    kButtonDblClk,
    kMouseDrag,
    kMouseMove,
    kMouseWheel,
    kKeyDown,
    kKeyUp,
  };
  enum Modifiers : int32 { kNoModifier = 0, kShift = 1, kCommand = 2, kControl = 4, kOption = 8 };

  explicit IEvent(EventType type, const PMPoint& where = PMPoint()) : type_(type), where_(where) {}

  EventType GetType() const { return type_; }
  // Where the mouse was, in the widget's coordinates.
  PMPoint GetWhere() const { return where_; }
  void SetWhere(const PMPoint& where) { where_ = where; }

  // Keys: the virtual key for keys without a character (Return, Escape, …),
  // kVirtualNullKey for a character key; the character typed (0 for none).
  VirtualKey GetVirtualKey() const { return key_; }
  char16_t GetChar() const { return char_; }
  void SetKey(VirtualKey key, char16_t character = 0) {
    key_ = key;
    char_ = character;
  }
  int32 GetModifiers() const { return modifiers_; }
  void SetModifiers(int32 modifiers) { modifiers_ = modifiers; }

  // The wheel: steps turned (positive: away from the user, towards the
  // top), and whether the turn was fast enough to scroll a page at a time
  // (the Shift key held, or a flick the platform accelerates).
  PMReal GetWheelDeltaX() const { return wheelX_; }
  PMReal GetWheelDeltaY() const { return wheelY_; }
  void SetWheelDelta(PMReal dx, PMReal dy) {
    wheelX_ = dx;
    wheelY_ = dy;
  }
  bool16 IsScrollAccelerated() const { return accelerated_ || (modifiers_ & kShift) != 0; }
  void SetScrollAccelerated(bool16 accelerated) { accelerated_ = accelerated; }

  // A handler that reports the event unhandled may ask for it to go on to
  // the enclosing widget (an icon inside a header column lets the header
  // act on its clicks and drags).
  void PassToParent(bool16 pass = kTrue) { passToParent_ = pass; }
  bool16 IsPassedToParent() const { return passToParent_; }

 private:
  EventType type_;
  PMPoint where_;
  VirtualKey key_ = kVirtualNullKey;
  char16_t char_ = 0;
  int32 modifiers_ = kNoModifier;
  PMReal wheelX_ = 0;
  PMReal wheelY_ = 0;
  bool16 accelerated_ = kFalse;
  bool16 passToParent_ = kFalse;
};
