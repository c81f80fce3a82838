#!/usr/bin/env bash
# The layering check on small trees: a clean one passes, and each kind of slip
# fails naming the file and line.
#   check_layers_test.sh CHECKER [INTERPRETER ARGS...]
set -euo pipefail
check="$1"
shift
# The interpreter and its options, when given (else the checker's own #! line).
run=("$@")
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

make_tree() {
  rm -rf "$tmp/tree"
  mkdir -p "$tmp/tree"/{host/include,shared/interfaces,model/transport,model/jobs,model/processes,model/utils,ui/include,ui/utils,ui/shell,ui/actions,ui/palette,ui/dialogs,tools/demo}
  echo '#pragma once' > "$tmp/tree/host/include/PMString.h"
  echo '#include "PMString.h"' > "$tmp/tree/shared/CQZNoteTO.h"
  echo '#include "CQZNoteTO.h"' > "$tmp/tree/shared/interfaces/IQZUtils.h"
  printf '#include "IQZUtils.h"\n' > "$tmp/tree/model/transport/Facade.h"
  printf '#include "Facade.h"\n#include "IQZUtils.h"\n' > "$tmp/tree/model/utils/QZUtils.cpp"
  echo '#pragma once' > "$tmp/tree/ui/include/QZUIID.h"
  printf '#include "IQZUtils.h"\n#include "QZUIID.h"\n' > "$tmp/tree/ui/utils/UIUtils.h"
  printf '#include "UIUtils.h"\n' > "$tmp/tree/ui/shell/Shell.cpp"
  printf '#include "UIUtils.h"\n' > "$tmp/tree/ui/dialogs/Dialog.h"
  # The palette's controller is offered to the other areas from ui/include;
  # the actions, the palette and the dialogs each use it and the shell.
  echo '#pragma once' > "$tmp/tree/ui/include/IJobsPanelController.h"
  printf '#include "IJobsPanelController.h"\n#include "Shell.h"\n' > "$tmp/tree/ui/actions/Action.cpp"
  printf '#include "IJobsPanelController.h"\n#include "UIUtils.h"\n' > "$tmp/tree/ui/palette/Panel.h"
  printf '#include "IJobsPanelController.h"\n' >> "$tmp/tree/ui/dialogs/Dialog.h"
  echo '#pragma once' > "$tmp/tree/ui/shell/Shell.h"
  printf '#include "Facade.h"\n' > "$tmp/tree/model/jobs/QZJobCreation.h"
  # The processes build on the jobs area and the transport.
  printf '#include "QZJobCreation.h"\n#include "Facade.h"\n' > "$tmp/tree/model/processes/CQZMUploadProcess.h"
  printf '#include "IQZUtils.h"\n' > "$tmp/tree/tools/demo/demo.cpp"
}

expect() {  # expect STATUS PATTERN
  local status=0 out
  out="$("${run[@]}" "$check" "$tmp/tree")" || status=$?
  if [ "$status" -ne "$1" ] || ! grep -q -- "$2" <<<"$out"; then
    echo "expected exit $1 and \"$2\"; got exit $status:"; echo "$out"; exit 1
  fi
}

make_tree
expect 0 "keeps to its layer"

cases=(
  "shared/CQZNoteTO.h|Facade.h|shared/CQZNoteTO.h:2"
  "ui/shell/Shell.cpp|Facade.h|ui/shell/Shell.cpp:2"
  "ui/utils/UIUtils.h|Dialog.h|ui/utils/UIUtils.h:3"
  "ui/shell/Shell.cpp|Dialog.h|ui/shell/Shell.cpp:2"
  "ui/utils/UIUtils.h|Shell.h|ui/utils/UIUtils.h:3"
  "ui/dialogs/Dialog.h|Panel.h|ui/dialogs/Dialog.h:3"
  "ui/palette/Panel.h|Dialog.h|ui/palette/Panel.h:3"
  "ui/palette/Panel.h|Action.cpp|ui/palette/Panel.h:3"
  "ui/actions/Action.cpp|Panel.h|ui/actions/Action.cpp:3"
  "host/include/PMString.h|CQZNoteTO.h|host/include/PMString.h:2"
  "model/transport/Facade.h|QZUtils.cpp|model/transport/Facade.h:2"
  "tools/demo/demo.cpp|Facade.h|tools/demo/demo.cpp:2"
  "model/jobs/QZJobCreation.h|CQZMUploadProcess.h|model/jobs/QZJobCreation.h:2"
  "model/transport/Facade.h|CQZMUploadProcess.h|model/transport/Facade.h:2"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file header where <<<"$c"
  make_tree
  echo "#include \"$header\"" >> "$tmp/tree/$file"
  expect 1 "$where"
done
echo "check-layers test: all cases behave"
