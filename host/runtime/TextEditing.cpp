// The host's text editing state (IHostTextEditing.h).
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "ComponentModel.h"
#include "DocumentsInternal.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "IDataBase.h"
#include "IHostTextEditing.h"
#include "IStory.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr ImplementationID kHostTextEditingImpl{0x0944};

// Leaves the toolbox alone when the pointer tool is already active.
void ChoosePointerTool() {
  if (InterfacePtr<IToolBoxUtils> tools = UtilsBoss::Query<IToolBoxUtils>())
    if (tools->GetActiveToolClass() != kPointerToolBoss) tools->SetActiveTool(kPointerToolBoss);
}

class HostTextEditing : public CPMUnknown<IHostTextEditing> {
 public:
  using CPMUnknown::CPMUnknown;
  // Derived from the selection each time, so there is no separate editing flag to keep in step
  // with it.
  bool16 IsEditingText() const override { return HostSelection::GetKind() == HostSelection::Kind::kText ? kTrue : kFalse; }
  // Turns the text selection into a selection of the frame that shows the story, then leaves the
  // Type Tool. The story has to be read first, because selecting the frame replaces the text
  // selection it comes from.
  void EndTextEditing(IPMUnknown*) override {
    if (!IsEditingText()) return;
    const UIDRef story = HostSelection::GetTextStory();
    const UIDList frames = HostLayout::GetFramesShowing(UIDRef(story.GetDataBase(), story.GetDataBase()->GetRootUID()),
                                                        story.GetUID());
    // A story shown by several frames selects the first one; a story no frame shows leaves nothing
    // selected.
    if (frames.Length() > 0)
      HostSelection::Select(UIDList(frames.GetRef(0)));
    else
      HostSelection::DeselectAll();
    ChoosePointerTool();
  }
  void ResetTool(IPMUnknown*) override { ChoosePointerTool(); }
};
CREATE_PMINTERFACE(HostTextEditing, kHostTextEditingImpl)

const bool gTextEditingRegistered = [] {
  // Runs during static initialisation and adds the interface to kUtilsBoss, which is where
  // EndIfEditing looks for it.
  ComponentRegistry::RegisterBossTable(
      "Host", {{kUtilsBoss, "kUtilsBoss", {{PMIID(IHostTextEditing::kDefaultIID), kHostTextEditingImpl}}}});
  return true;
}();

}  // namespace

namespace {
// A placed story not checked out here takes no edit (its check-in may have
// come while the caret stood in it): the person hears why, and whoever is
// told may take it in again.
bool TextEditingRefusesLocked(const UIDRef& story) {
  if (!HostPlacedStories::IsLocked(story)) return false;
  const UID frame = HostPlacedStories::FrameShowing(story.GetDataBase(), story.GetUID());
  // With no frame showing the story there is nothing to report as pressed, so the edit is refused
  // without a message.
  if (frame == kInvalidUID) return true;
  // The lock is asked about again because a handler that returns true has only dealt with the
  // press; the story may still be locked.
  return !HostTools::TellLinkedFramePressed(UIDRef(story.GetDataBase(), frame)) || HostPlacedStories::IsLocked(story);
}
}  // namespace

namespace HostTextEditing {
// Does nothing when no text is being edited.
void EndIfEditing() {
  InterfacePtr<IHostTextEditing> editing = UtilsBoss::Query<IHostTextEditing>();
  if (editing && editing->IsEditingText()) editing->EndTextEditing(nullptr);
}

// Inserts through a command and then puts the caret behind the new text. Empty text, a selection
// that is not text, or a locked story gives kFailure before any command is made.
ErrorCode TypeText(const PMString& text) {
  if (text.IsEmpty() || HostSelection::GetKind() != HostSelection::Kind::kText) return kFailure;
  const UIDRef story = HostSelection::GetTextStory();
  if (TextEditingRefusesLocked(story)) return kFailure;
  // Read after the lock check, since that check can run a handler, and the handler may change the
  // selection.
  const RangeData range = HostSelection::GetTextRange();
  InterfacePtr<ITextModelCmds> cmds = InstantiateInterface<ITextModelCmds>(story);
  InterfacePtr<ICommand> insert(cmds ? cmds->InsertCmd(range.End(), std::make_shared<WideString>(text)) : nullptr);
  if (!insert) return kFailure;
  const ErrorCode result = CmdUtils::ProcessCommand(insert.get());
  if (result != kSuccess) return result;
  // Positions count UTF-16 units, not characters: typing three plain letters at 5 puts the caret
  // at 8, while one character made of a surrogate pair moves it by 2.
  const int32 after = range.End() + static_cast<int32>(text.GetUTF16().size());
  HostSelection::SelectText(story, RangeData(after, after));
  return kSuccess;
}

namespace {
// UTF-16 writes a character above U+FFFF as a high unit followed by a low one. Deleting one
// without the other would leave broken text.
bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// What a Backspace (forward: a Delete) takes at the text selection: the
// selected range, else the one character beside the caret. Empty when there
// is nothing on that side.
RangeData RangeToDelete(const std::u16string& units, const RangeData& selected, bool forward) {
  const int32 length = static_cast<int32>(units.size());
  // Both ends are clamped to the text, so a selection of 3 to 9 in a text of 5 units becomes 3 to
  // 5.
  const int32 start = std::min(selected.Start(), length);
  const int32 end = std::min(selected.End(), length);
  if (start != end) return RangeData(start, end);
  if (forward) {
    if (end >= length) return RangeData(end, end);
    // The bounds test comes first so that the unit after the caret is read only if it exists. With
    // the caret at 0 before a pair the result is 0 to 2; an unpaired surrogate counts as one unit.
    const bool pair = end + 1 < length && IsHighSurrogate(units[static_cast<size_t>(end)]) &&
                      IsLowSurrogate(units[static_cast<size_t>(end + 1)]);
    return RangeData(end, end + (pair ? 2 : 1));
  }
  if (start <= 0) return RangeData(start, start);
  // The mirror of the forward case: with the caret at 2 behind a pair, the low unit is at 1 and
  // the high one at 0, so the result is 0 to 2.
  const bool pair = start >= 2 && IsLowSurrogate(units[static_cast<size_t>(start - 1)]) &&
                    IsHighSurrogate(units[static_cast<size_t>(start - 2)]);
  return RangeData(start - (pair ? 2 : 1), start);
}

// Works out the doomed range from the current text, deletes it by command and leaves the caret at
// its start. A caret with nothing on the asked side gives kFailure, and no command is run.
ErrorCode DeleteAtSelection(bool forward) {
  if (HostSelection::GetKind() != HostSelection::Kind::kText) return kFailure;
  const UIDRef story = HostSelection::GetTextStory();
  if (TextEditingRefusesLocked(story)) return kFailure;
  InterfacePtr<IStoryText> text = InstantiateInterface<IStoryText>(story);
  if (!text) return kFailure;
  // Kept to tell afterwards whether the command really changed the text.
  const PMString before = text->GetText();
  const RangeData doomed = RangeToDelete(before.GetUTF16(), HostSelection::GetTextRange(), forward);
  if (doomed.IsCaret()) return kFailure;
  InterfacePtr<ITextModelCmds> cmds = InstantiateInterface<ITextModelCmds>(story);
  InterfacePtr<ICommand> remove(cmds ? cmds->DeleteCmd(doomed) : nullptr);
  if (!remove) return kFailure;
  const ErrorCode result = CmdUtils::ProcessCommand(remove.get());
  // An interceptor that took the command over may have left the text as it
  // was: then the caret stays where it was too.
  if (result == kSuccess && text->GetText() != before)
    HostSelection::SelectText(story, RangeData(doomed.Start(), doomed.Start()));
  return result;
}
}  // namespace

ErrorCode DeleteBackward() { return DeleteAtSelection(false); }
ErrorCode DeleteForward() { return DeleteAtSelection(true); }
}  // namespace HostTextEditing
