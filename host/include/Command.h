#pragma once
#include "CPMUnknown.h"
#include "ICommand.h"

// Base of every command implementation: keeps the item list, undoability and
// state. A command overrides Do, and DoNotify when it has observers to tell.
class Command : public CPMUnknown<ICommand> {
 public:
  explicit Command(IPMUnknown* boss) : CPMUnknown(boss) {}

  void SetItemList(const UIDList& items) override { items_ = items; }
  const UIDList* GetItemList() const override { return &items_; }
  void SetUndoability(Undoability undoability) override { undoability_ = undoability; }
  Undoability GetUndoability() const override { return undoability_; }
  ClassID GetClass() const override;
  // The processor never names commands nor runs short of memory; these are
  // answered for callers that ask.
  bool16 IsNameRequired() const override { return kFalse; }
  bool16 LowMemIsOK() const override { return kFalse; }
  CommandState GetCommandState() const override { return state_; }
  void SetCommandState(CommandState state) override { state_ = state; }

  void DoNotify() override {}

 private:
  UIDList items_;
  Undoability undoability_ = kRegularUndo;
  CommandState state_ = kNotDone;
};
