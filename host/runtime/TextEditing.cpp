// The host's text editing state (IHostTextEditing.h).
#include "CPMUnknown.h"
#include "ComponentModel.h"
#include "HostLayout.h"
#include "HostSelection.h"
#include "HostTools.h"
#include "IDataBase.h"
#include "IHostTextEditing.h"
#include "InterfacePtr.h"
#include "UtilsBoss.h"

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
}  // namespace HostTextEditing
