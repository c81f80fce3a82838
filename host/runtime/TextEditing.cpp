// The host's text editing state (IHostTextEditing.h).
#include "CPMUnknown.h"
#include "CmdUtils.h"
#include "ICommand.h"
#include "ComponentModel.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "IDataBase.h"
#include "IHostTextEditing.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

#include <memory>

namespace {

constexpr ImplementationID kHostTextEditingImpl{0x0944};

void ChoosePointerTool() {
  if (InterfacePtr<IToolBoxUtils> tools = UtilsBoss::Query<IToolBoxUtils>())
    if (tools->GetActiveToolClass() != kPointerToolBoss) tools->SetActiveTool(kPointerToolBoss);
}

class HostTextEditing : public CPMUnknown<IHostTextEditing> {
 public:
  using CPMUnknown::CPMUnknown;
  bool16 IsEditingText() const override { return HostSelection::GetKind() == HostSelection::Kind::kText ? kTrue : kFalse; }
  void EndTextEditing(IPMUnknown*) override {
    if (!IsEditingText()) return;
    const UIDRef story = HostSelection::GetTextStory();
    const UIDList frames = HostLayout::GetFramesShowing(UIDRef(story.GetDataBase(), story.GetDataBase()->GetRootUID()),
                                                        story.GetUID());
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
  ComponentRegistry::RegisterBossTable(
      "Host", {{kUtilsBoss, "kUtilsBoss", {{PMIID(IHostTextEditing::kDefaultIID), kHostTextEditingImpl}}}});
  return true;
}();

}  // namespace

namespace HostTextEditing {
void EndIfEditing() {
  InterfacePtr<IHostTextEditing> editing = UtilsBoss::Query<IHostTextEditing>();
  if (editing && editing->IsEditingText()) editing->EndTextEditing(nullptr);
}

ErrorCode TypeText(const PMString& text) {
  if (text.IsEmpty() || HostSelection::GetKind() != HostSelection::Kind::kText) return kFailure;
  const UIDRef story = HostSelection::GetTextStory();
  const RangeData range = HostSelection::GetTextRange();
  InterfacePtr<ITextModelCmds> cmds = InstantiateInterface<ITextModelCmds>(story);
  InterfacePtr<ICommand> insert(cmds ? cmds->InsertCmd(range.End(), std::make_shared<WideString>(text)) : nullptr);
  if (!insert) return kFailure;
  const ErrorCode result = CmdUtils::ProcessCommand(insert.get());
  if (result != kSuccess) return result;
  const int32 after = range.End() + static_cast<int32>(text.GetUTF16().size());
  HostSelection::SelectText(story, RangeData(after, after));
  return kSuccess;
}
}  // namespace HostTextEditing
