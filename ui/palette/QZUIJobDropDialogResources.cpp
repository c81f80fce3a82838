// The questions a drop on a job row asks: what to do with jobs dragged onto
// another job (move, duplicate, with or without their children) and with a
// file dropped on a job (its working file, or a new child job). Each answers
// with the button pressed; Cancel answers nothing, and the drop does nothing.
// Cancel is the default: a drop is easily made by mistake, and a file
// dropped on a job may replace its working file.
#include "HostWidgets.h"
#include "QZJobNodeDrop.h"
#include "QZUIID.h"
#include "QZUIResourceBuilders.h"

namespace {
using HostWidgets::Widget;
using namespace QZUIResources;

WidgetSpec Button(WidgetID id, const char* key) { return Widget(WidgetKind::kButton, id, key); }
WidgetSpec Cancel() { return Button(kCancelButtonWidgetID, "0x1aa100kQZUICancelButtonKey"); }

void Choice(int32 rsrcID, const char* messageKey, std::vector<WidgetSpec> buttons) {
  buttons.insert(buttons.begin(), Cancel());
  DeclareDialog(rsrcID, kQZUICustomMessageDialogBoss, "0x1aa100kQZUIDropChoiceTitleKey",
                {Widget(WidgetKind::kStaticText, kInvalidWidgetID, messageKey), Row(std::move(buttons))},
                kCancelButtonWidgetID);
}

const bool gQZUIJobDropDialogResourcesDeclared = [] {
  const WidgetSpec move = Button(QZJobNodeDrop::kMoveButton, "0x1aa100kQZUIMoveJobButtonKey");
  const WidgetSpec duplicate = Button(QZJobNodeDrop::kDuplicateButton, "0x1aa100kQZUIDuplicateJobButtonKey");
  Choice(QZJobNodeDrop::kMoveOrDuplicateDialog, "0x1aa100kQZUIMoveOrDuplicateMsgKey", {duplicate, move});
  Choice(QZJobNodeDrop::kDuplicateOnlyDialog, "0x1aa100kQZUIDuplicateOnlyMsgKey", {duplicate});
  Choice(QZJobNodeDrop::kMoveOnlyDialog, "0x1aa100kQZUIMoveOnlyMsgKey", {move});
  Choice(QZJobNodeDrop::kChildrenDialog, "0x1aa100kQZUIDuplicateChildrenMsgKey",
         {Button(QZJobNodeDrop::kWithoutChildrenButton, "0x1aa100kQZUIWithoutChildrenButtonKey"),
          Button(QZJobNodeDrop::kWithChildrenButton, "0x1aa100kQZUIWithChildrenButtonKey")});
  // A file dropped on a job: what the job allows decides which are offered.
  const WidgetSpec workingFile = Button(QZJobNodeDrop::kSetWorkingFileButton, "0x1aa100kQZUISetWorkingFileButtonKey");
  const WidgetSpec replaceFile =
      Button(QZJobNodeDrop::kReplaceWorkingFileButton, "0x1aa100kQZUIReplaceWorkingFileButtonKey");
  const WidgetSpec childJob = Button(QZJobNodeDrop::kChildJobButton, "0x1aa100kQZUICreateChildJobButtonKey");
  Choice(63560, "0x1aa100kQZUIDropFileAsWorkingFileMsgKey", {workingFile});
  Choice(63590, "0x1aa100kQZUIDropFileAsWorkingFileOrChildMsgKey", {childJob, workingFile});
  Choice(63570, "0x1aa100kQZUIDropFileReplacesWorkingFileMsgKey", {replaceFile});
  Choice(63600, "0x1aa100kQZUIDropFileReplacesOrChildMsgKey", {childJob, replaceFile});
  Choice(63610, "0x1aa100kQZUIDropFileAsChildMsgKey", {childJob});
  return true;
}();
}  // namespace
