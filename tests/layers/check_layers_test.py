"""The layering check on small trees: a clean one passes, and each kind of slip
fails naming the file and line.
  check_layers_test.py CHECKER

The clean tree is checked by the checker run as a program, as the build's own
check runs it. The slips are checked by running the checker's file as the main
module inside this interpreter: the same code and the same exit status, without
starting an interpreter per slip (a start costs more than the check itself).
"""
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checker_harness import expect, run_in_process, write_files  # noqa: E402

# The tree: each file and the lines it holds.
TREE = {
    "host/include/PMString.h": ["#pragma once"],
    "shared/CQZNoteTO.h": ['#include "PMString.h"'],
    "shared/interfaces/IQZUtils.h": ['#include "CQZNoteTO.h"'],
    "model/transport/Facade.h": ['#include "IQZUtils.h"'],
    "model/utils/QZUtils.cpp": ['#include "Facade.h"', '#include "IQZUtils.h"'],
    "ui/include/QZUIID.h": ["#pragma once"],
    "ui/utils/UIUtils.h": ['#include "IQZUtils.h"', '#include "QZUIID.h"'],
    "ui/shell/Shell.cpp": ['#include "UIUtils.h"'],
    # The palette's controller is offered to the other areas from ui/include;
    # the actions, the palette and the dialogs each use it and the shell.
    "ui/dialogs/Dialog.h": ['#include "UIUtils.h"', '#include "IJobsPanelController.h"'],
    "ui/include/IJobsPanelController.h": ["#pragma once"],
    "ui/actions/Action.cpp": ['#include "IJobsPanelController.h"', '#include "Shell.h"'],
    "ui/palette/Panel.h": ['#include "IJobsPanelController.h"', '#include "UIUtils.h"'],
    "ui/shell/Shell.h": ["#pragma once"],
    "model/jobs/QZJobCreation.h": ['#include "Facade.h"'],
    # The processes build on the jobs area and the transport.
    "model/processes/CQZMUploadProcess.h": ['#include "QZJobCreation.h"', '#include "Facade.h"'],
    "tools/demo/demo.cpp": ['#include "IQZUtils.h"'],
    # Bosses: the processes area's upload process, a command of the jobs
    # area, and the host's document boss that every area adds to.
    "host/include/HostIDs.h": ["constexpr ClassID kDocBoss{0x0101};"],
    "shared/interfaces/QZMID.h": ["constexpr ClassID kQZMUploadProcessBoss{0x1A4F13};",
                                  "constexpr ClassID kQZMRefreshCmdBoss{0x1A4F20};"],
    "model/QZMBossTable.cpp": [
        "const bool kDone = [] {",
        '  ComponentRegistry::RegisterBossTable("QuzaraModel", {',
        '      {kQZMUploadProcessBoss, "kQZMUploadProcessBoss",',
        "       {{IID_IIDLETASK, kQZMUploadProcessImpl}, {IID_IQZMPROCESSTASK, kQZMProcessTaskImpl}}},",
        '      {kQZMRefreshCmdBoss, "kQZMRefreshCmdBoss", {{IID_ICOMMAND, kQZMRefreshCmdImpl}}},',
        '      {kDocBoss, "kDocBoss", {{IID_IQZMDOCOBSERVER, kQZMDocObserverImpl}}}});',
        "  return true;",
        "}();",
    ],
    "model/processes/CQZMUploadProcess.cpp": ["CREATE_PMINTERFACE(CQZMUploadProcess, kQZMUploadProcessImpl)",
                                              "CREATE_PMINTERFACE(CQZMProcessTask, kQZMProcessTaskImpl)"],
    "model/jobs/QZJobCreation.cpp": ['#include "QZJobCreation.h"',
                                     "CREATE_PMINTERFACE(CQZMRefreshCmd, kQZMRefreshCmdImpl)"],
    "model/utils/QZUtilsDocs.cpp": ["CREATE_PMINTERFACE(CQZMDocObserver, kQZMDocObserverImpl)"],
    # The edges between areas, as the build declares them (comments and the
    # function's own definition are not declarations).
    "model/CMakeLists.txt": [
        "#   qz_model_area(name USES area... LIBS library...)",
        "function(qz_model_area name)",
        "endfunction()",
        "qz_model_area(transport LIBS CURL::libcurl Threads::Threads)",
        "qz_model_area(jobs USES transport)",
        "qz_model_area(processes USES transport jobs LIBS ZLIB::ZLIB)",
        "qz_model_area(utils USES transport jobs processes)",
    ],
    "ui/CMakeLists.txt": [
        "qz_ui_area(utils)",
        "qz_ui_area(shell USES utils)",
        "qz_ui_area(actions USES utils shell)",
        "qz_ui_area(palette USES utils shell)",
        "qz_ui_area(dialogs USES utils shell)",
    ],
}

# file given an extra include | the header it includes | where the slip is told
SLIPS = [
    ("shared/CQZNoteTO.h", "Facade.h", "shared/CQZNoteTO.h:2"),
    ("ui/shell/Shell.cpp", "Facade.h", "ui/shell/Shell.cpp:2"),
    ("ui/utils/UIUtils.h", "Dialog.h", "ui/utils/UIUtils.h:3"),
    ("ui/shell/Shell.cpp", "Dialog.h", "ui/shell/Shell.cpp:2"),
    ("ui/utils/UIUtils.h", "Shell.h", "ui/utils/UIUtils.h:3"),
    ("ui/dialogs/Dialog.h", "Panel.h", "ui/dialogs/Dialog.h:3"),
    ("ui/palette/Panel.h", "Dialog.h", "ui/palette/Panel.h:3"),
    ("ui/palette/Panel.h", "Action.cpp", "ui/palette/Panel.h:3"),
    ("ui/actions/Action.cpp", "Panel.h", "ui/actions/Action.cpp:3"),
    ("host/include/PMString.h", "CQZNoteTO.h", "host/include/PMString.h:2"),
    ("model/transport/Facade.h", "QZUtils.cpp", "model/transport/Facade.h:2"),
    ("tools/demo/demo.cpp", "Facade.h", "tools/demo/demo.cpp:2"),
    ("model/jobs/QZJobCreation.h", "CQZMUploadProcess.h", "model/jobs/QZJobCreation.h:2"),
    ("model/transport/Facade.h", "CQZMUploadProcess.h", "model/transport/Facade.h:2"),
    # A path that climbs out of the file's own folder, and an angled include
    # the include path would find, are judged by the file they reach.
    ("ui/palette/Panel.h", "../../model/transport/Facade.h", "ui/palette/Panel.h:3"),
    ("ui/palette/Panel.h", "../utils/../../shared/../model/jobs/QZJobCreation.h", "ui/palette/Panel.h:3"),
    ("ui/palette/Panel.h", "<Facade.h>", "ui/palette/Panel.h:3"),
    ("shared/CQZNoteTO.h", "<interfaces/../../model/transport/Facade.h>", "shared/CQZNoteTO.h:2"),
]

# file given an extra include | the header it includes: each keeps to its layer
KEPT = [
    ("ui/palette/Panel.h", "../include/QZUIID.h"),
    ("ui/palette/Panel.h", "<UIUtils.h>"),
    ("ui/palette/Panel.h", "<vector>"),
    ("model/utils/QZUtils.cpp", "../transport/Facade.h"),
]


# The build's declarations decide the edges between areas: an edge the CMake
# file adds lets the include through, one it takes away makes it a slip, and
# declarations that cannot be trusted stop the check.
# file | the line replaced | its replacement | file given an extra include |
# the header it includes | exit status | what is told
EDGES = [
    ("ui/CMakeLists.txt", "qz_ui_area(palette USES utils shell)", "qz_ui_area(palette USES utils shell actions)",
     "ui/palette/Panel.h", "Action.cpp", 0, "keeps to its layer"),
    ("model/CMakeLists.txt", "qz_model_area(processes USES transport jobs LIBS ZLIB::ZLIB)",
     "qz_model_area(processes USES transport LIBS ZLIB::ZLIB)",
     "model/processes/CQZMUploadProcess.h", None, 1, "model/processes/CQZMUploadProcess.h:1"),
    ("model/CMakeLists.txt", "qz_model_area(jobs USES transport)", "qz_model_area(jobs USES transport\n  processes)",
     "model/jobs/QZJobCreation.h", "CQZMUploadProcess.h", 0, "keeps to its layer"),
    ("model/CMakeLists.txt", "qz_model_area(utils USES transport jobs processes)", "", None, None, 1,
     "model/utils: holds code, but model/CMakeLists.txt declares no area utils"),
    ("ui/CMakeLists.txt", "qz_ui_area(shell USES utils)", "qz_ui_area(shell USES utils tools)", None, None, 1,
     "area shell uses tools, which it does not declare"),
    ("ui/CMakeLists.txt", None, "# qz_ui_area(utils)", None, None, 1, "declares no area"),
]


# What a file does at run time that no include shows: the line added to
# the file | where the slip is told (None: the line keeps to the layers).
RUNTIME = [
    # An area makes the boss of an area above it by its class ID, by name or
    # by number; the area itself and those above it may.
    ("model/jobs/QZJobCreation.cpp", "IPMUnknown* p = CreateObject(kQZMUploadProcessBoss, IID_IQZMPROCESSTASK);",
     "model/jobs/QZJobCreation.cpp:3: names the class kQZMUploadProcessBoss"),
    ("model/transport/Facade.h", "const ClassID boss = kQZMUploadProcessBoss;",
     "model/transport/Facade.h:2: names the class kQZMUploadProcessBoss"),
    ("model/jobs/QZJobCreation.cpp", "IPMUnknown* p = CreateObject(ClassID{0x1A4F13}, IID_IQZMPROCESSTASK);",
     "model/jobs/QZJobCreation.cpp:3: makes the class kQZMUploadProcessBoss of model/processes by its number"),
    ("model/processes/CQZMUploadProcess.h", "IPMUnknown* p = CreateObject(kQZMUploadProcessBoss, IID_IIDLETASK);", None),
    ("model/utils/QZUtils.cpp", "IPMUnknown* p = CreateObject(kQZMUploadProcessBoss, IID_IIDLETASK);", None),
    # A comment or a text names nothing.
    ("model/jobs/QZJobCreation.cpp", "// made as kQZMUploadProcessBoss", None),
    ("model/jobs/QZJobCreation.cpp", 'const char* name = "kQZMUploadProcessBoss";', None),
    # A command is handed to the host's queue, and the host's bosses belong
    # to no area: any area names them.
    ("model/transport/Facade.h", "ICommand* c = CreateCommand(kQZMRefreshCmdBoss);", None),
    ("model/transport/Facade.h", "UIDRef doc(kDocBoss);", None),
    # The transport reports outcomes and never talks to the person.
    ("model/transport/Facade.h", "utils->ShowBackgroundMessage(message, title, kMessage);",
     "model/transport/Facade.h:2: calls ShowBackgroundMessage"),
    ("model/transport/Facade.h", "utils->ShowAlert(title, message, kMessage);",
     "model/transport/Facade.h:2: calls ShowAlert"),
    ("model/transport/Facade.h", "const int32 dialog = kQZUIMessageDialogRsrcID;",
     "model/transport/Facade.h:2: names the dialog kQZUIMessageDialogRsrcID"),
    ("model/transport/Facade.h", '#include "QZUIDialogRsrcIDs.h"',
     'model/transport/Facade.h:2: includes "QZUIDialogRsrcIDs.h"'),
    ("model/jobs/QZJobCreation.cpp", "utils->ShowAlert(title, message, kQZUIMessageDialogRsrcID);", None),
    # Operations of the utilities that tell the person though their names do
    # not say so: the transport answers the refusal, its caller tells it.
    ("model/transport/Facade.h", "if (utils && utils->HandleFileUploadFailure(text, jobID)) return {};",
     "model/transport/Facade.h:2: calls HandleFileUploadFailure"),
    ("model/transport/Facade.h", "utils->HandleServerError(PMString(reply));",
     "model/transport/Facade.h:2: calls HandleServerError"),
    ("model/transport/Facade.h", "if (!utils->HandleException(e)) throw;",
     "model/transport/Facade.h:2: calls HandleException"),
    ("model/transport/Facade.h", "// utils->HandleFileUploadFailure(text, jobID) is the caller's", None),
    ("model/jobs/QZJobCreation.cpp", "utils->HandleFileUploadFailure(PMString(reply), jobID);", None),
    # The session services the transport reads are no talk to the person.
    ("model/transport/Facade.h", "utils->CreateServerResponseData(text, IID_IQZSERVERERRORRESPONSEDATA);", None),
]


def make_tree(root, extra=None, edit=None, line=None):
    """Writes the tree under root; extra is (file, header): that file also
    includes that header, on a line of its own after its others. edit is
    (file, line, replacement): that line of that file is replaced (a line of
    None replaces the whole file)."""
    files = {}
    for rel, lines in TREE.items():
        lines = list(lines)
        if edit and edit[0] == rel:
            lines = [edit[2]] if edit[1] is None else [edit[2] if line == edit[1] else line for line in lines]
        if extra and extra[0] == rel:
            header = extra[1]
            lines.append("#include %s" % (header if header.startswith("<") else '"%s"' % header))
        if line and line[0] == rel:
            lines.append(line[1])
        files[rel] = lines
    write_files(root, files)


def main():
    checker = os.path.abspath(sys.argv[1])
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "tree")
        make_tree(root)
        interpreter = [sys.executable] + (["-S"] if sys.flags.no_site else [])
        done = subprocess.run(interpreter + [checker, root], stdout=subprocess.PIPE, text=True)
        ok &= expect("clean tree", done.returncode, done.stdout, 0, "keeps to its layer")
        for rel, header, where in SLIPS:
            make_tree(root, (rel, header))
            status, out = run_in_process(checker, root)
            ok &= expect("%s including %s" % (rel, header), status, out, 1, where)
        for rel, header in KEPT:
            make_tree(root, (rel, header))
            status, out = run_in_process(checker, root)
            ok &= expect("%s including %s" % (rel, header), status, out, 0, "keeps to its layer")
        for rel, line, replacement, includer, header, want_status, want_text in EDGES:
            make_tree(root, (includer, header) if header else None, (rel, line, replacement))
            status, out = run_in_process(checker, root)
            ok &= expect("%s with %r" % (rel, replacement), status, out, want_status, want_text)
        for rel, line, where in RUNTIME:
            make_tree(root, line=(rel, line))
            status, out = run_in_process(checker, root)
            if where:
                ok &= expect("%s with %s" % (rel, line), status, out, 1, where)
            else:
                ok &= expect("%s with %s" % (rel, line), status, out, 0, "every call by class ID too")
    if not ok:
        return 1
    print("check-layers test: all cases behave")
    return 0


if __name__ == "__main__":
    sys.exit(main())
