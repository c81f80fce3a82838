"""The check that no .cpp file or test spells an ID again by value, that no
message is spelled by number where it stands for a message, and that no two
interfaces share a number, on small trees: a tree whose IDs each have one
home passes, and each way of writing an ID out again, of spelling a message
by number, and of giving two interfaces one number, fails naming the file
and line; numbers that only look alike (the same number standing for an ID
of another kind), and a second name of the same interface, pass.
  check_ids_test.py CHECKER

Each tree is checked by running the checker's file as the main module inside
this interpreter (the same code and exit status, without an interpreter's
start per tree); the clean tree also by the checker run as a program.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checker_harness import check_arguments, check_clean_and_slips  # noqa: E402

# A tree with one home per ID: headers define, .cpp files use the names or
# alias them.
TREE = {
    "shared/interfaces/QZMID.h": [
        "constexpr PMIID IID_IQZUTILS{0x1A4F02};",
        "constexpr int32 kQZMJobsCheckedInMsg = 0x1A4F0A;",
        # An interface's IID_ name and its class's kDefaultIID: one interface.
        "constexpr PMIID IID_IQZJOBSCONTROLLER{0x1A4F07};",
        # A message may carry an interface's number.
        "constexpr int32 kQZMJobsCheckedOutMsg = 0x1A4F07;",
        "constexpr PMIID IID_IQZMPROCESSTASK{0x1A4F1F};",
        # The same string data under a second name, taken by name.
        "constexpr PMIID IID_IQZMSAVEACOPYDATA{0x1A4F19};",
        "constexpr PMIID IID_IQZMCLOSEDOCPATHDATA = IID_IQZMSAVEACOPYDATA;",
        # A number fixed from outside that two interfaces of different bosses share.
        "constexpr PMIID IID_IQZMOPENJOBSPROTOCOLDATA{0x1A4F40};",
        "constexpr PMIID IID_IQZMNOTIFYOBSERVERDATA{0x1A4F40};",
    ],
    "shared/interfaces/IQZJobsController.h": ["class IQZJobsController : public IPMUnknown {",
                                              "  enum { kDefaultIID = IID_IQZJOBSCONTROLLER.Get() };",
                                              "  enum { kJobsDeletedMsg = 0x1A4F06 };",
                                              "};"],
    # A face of the process task interface takes its number by name.
    "shared/interfaces/IQZMProcessTask.h": ["class IQZMProcessTask : public IPMUnknown {",
                                            "  enum { kDefaultIID = IID_IQZMPROCESSTASK.Get() };",
                                            "};",
                                            "class IQZMExportICMLProcess : public IQZMProcessTask {",
                                            "  enum { kDefaultIID = IQZMProcessTask::kDefaultIID };",
                                            "};"],
    # Resources, numbered in decimal: the dialogs the model shows too, and
    # one of the UI's own.
    "shared/interfaces/QZUIDialogRsrcIDs.h": ["constexpr RsrcID kQZUIMessageDialogRsrcID = 40400;"],
    # Each of them is declared by a view resource of the UI; a file that only
    # shows one declares nothing.
    "ui/dialogs/QZUIMessageResources.cpp": ["const bool gDeclared = [] {",
                                            "  DeclareDialog(kQZUIMessageDialogRsrcID, kQZUIMessageDialogBoss, \"t\",",
                                            "                {Widget(WidgetKind::kStaticText, kQZUIMessageTextWidgetID)});",
                                            "  return true;",
                                            "}();"],
    "ui/palette/Warn.cpp": ["void Warn(IQZUtils& utils) { utils.ShowAlert(PMString(), PMString(), kQZUIMessageDialogRsrcID); }"],
    "ui/include/QZUIDialogs.h": ["constexpr RsrcID kQZUIDeleteJobDialogRsrcID = 60000;",
                                 "constexpr RsrcID kQZUITextCellRsrcID = 60800;",
                                 "constexpr RsrcID kQZUINameCellRsrcID = kQZUITextCellRsrcID;",
                                 # A panel's resource, numbered below ten thousand.
                                 "constexpr RsrcID kQZUIJobsPanelRsrcID = 301;",
                                 "constexpr int32 kDeleteDialog = kQZUIDeleteJobDialogRsrcID;",
                                 # A dialog of the UI's own, which the model has no business with.
                                 "constexpr RsrcID kQZUIRenameDialogRsrcID = 64120;"],
    # An everyday number equal to a resource's (a time-out, a size) is no
    # resource where nothing stands for one; resources are passed by name.
    "ui/palette/Opening.cpp": ["constexpr int32 kWaitMs = 60000;",
                               "void Open(Turn& turn) {",
                               "  RunUntil(Done, 60000);",
                               "  Resize(301, 60000);",
                               "  turn.expectRsrcID = kDeleteDialog;",
                               "  HostWidgets::CreateViewFromResource(kQZUIPluginID, kQZUIJobsPanelRsrcID);",
                               "}"],
    # A limit, not a resource: no home for a literal of its number.
    "shared/CQZColumnInfo.h": ["  static constexpr int32 kMaxColumnHeaderResourceID = 65534;"],
    "tests/ui/palette/PanelTest.cpp": ["  EXPECT_EQ(::seteuid(65534), 0);",
                                       "  EXPECT_EQ(record[0].rsrcID, kQZUIJobsPanelRsrcID);"],
    "host/include/HostWidgets.h": ["IControlView* CreateViewFromResource(PluginID plugInID, int32 rsrcID);",
                                   "bool16 RunUntil(const std::function<bool()>& done, int32 ms);"],
    "host/include/WidgetIDs.h": ["constexpr WidgetID kOKButtonWidgetID = 1;"],
    "model/jobs/Alerts.cpp": ["constexpr RsrcID kMessage = kQZUIMessageDialogRsrcID;",
                              "void A(IQZUtils* u) { u->ShowAlert(PMString(), PMString(\"Ask 40400\"), kMessage); }",
                              # A round number is as often a time-out; the
                              # model sees no UI resource (it cannot include them).
                              "constexpr int32 kWaitMs = 60000;",
                              "int32 Cell() { return 60800; }"],
    # The host sees its own resources alone and numbers its own: a number of
    # the UI's there is another resource, under any name.
    "host/runtime/Alerts.cpp": ["constexpr int32 kHostDialog = 40400;",
                                "constexpr int32 kHostCellResource = 60800;"],
    # A grid's columns, with the cell resource a column is drawn with.
    "shared/interfaces/IQZJobGridColumnInfo.h": [
        "  virtual void AddColumn(const PMString& columnID, int32 width, int32 resourceID) = 0;"],
    # A width equal to a cell's number is no resource; the cell is passed on
    # by name.
    "model/session/Grid.cpp": ["void G(IQZJobGridColumnInfo* g, int32 cellRsrcID) {",
                               "  g->AddColumn(PMString(), 60800, cellRsrcID);",
                               "}"],
    # The same number in the model, standing for no resource.
    "model/documents/Signals.cpp": ["constexpr int32 kChunkBytes = 64120;"],
    "tests/host/ui/DialogsTest.cpp": ["  Open(40400);"],
    "ui/include/QZUIID.h": ["constexpr int32 kQZUINoteEditWidgetID = 0x1AA19A;",
                            "constexpr ClassID kQZUICountCmdBoss{0x1AA119};",
                            "constexpr PMIID IID_IQZUIDIALOGRESULT{0x1AA104};",
                            # A message by design, and a comment, beside an interface.
                            "constexpr PMIID kQZUIResizePanelMsg{0x1AA104};",
                            "// constexpr PMIID IID_IQZUIOLD{0x1AA104};"],
    "model/processes/CheckIn.cpp": [
        "constexpr int32 kLocalCheckedIn = kQZMJobsCheckedInMsg;",
        "constexpr auto kAlias = kQZMJobsCheckedInMsg;",
        # A number of its own, used by this file alone.
        "constexpr int32 kQZMOnlyHereMsg = 0x1A4F77;",
    ],
    "ui/palette/Notes.cpp": [
        "constexpr WidgetID kNoteEdit{kQZUINoteEditWidgetID};",
        # The same number in another kind is another ID.
        "constexpr PMIID kCountProtocol{0x1AA119};",
        "constexpr ActionID kShowNotes = 0x1AA19A;",
        # Not IDs: sizes and masks.
        "constexpr int32 kRowHeight = 0x12;",
        "  // constexpr WidgetID kOld = 0x1AA19A;  (a comment defines nothing)",
    ],
    # A message of the UI's own, whose number an action of the UI has too.
    "ui/include/QZUIPaletteIDs.h": ["constexpr int32 kQZUIFilesDroppedMsg = 0x1AA101;",
                                    "constexpr int32 kQZUIShowLogFolderActionID = 0x1AA101;"],
    "host/include/HostShell.h": ["constexpr ActionID kOutputAndCloseActionID = 0x9C02;"],
    # Functions that take a message, one in either place of its two, and ones
    # that take an integer of another kind.
    "shared/interfaces/IQZUtils.h": ["class IQZUtils : public IPMUnknown {",
                                     "  virtual void Broadcast(int32 messageID, const PMString& text) = 0;",
                                     "  virtual void BroadcastWithData(const PMString& data, int32 messageID) = 0;",
                                     "  virtual bool16 ShowDialog(int32 dialogID) = 0;",
                                     "};"],
    "model/commands/QZModelCommands.h": ["bool BroadcastWithData(int32 messageID, const PMString& data);"],
    "ui/palette/Observer.h": ["  void ProcessRefresh(int32 messageID);",
                              "  void DoAction(ActionID actionID);",
                              "  void ShowWidget(int32 widgetID);",
                              # The same name taking a message or a widget: neither counts.
                              "  void Touch(int32 messageID);",
                              "  void Touch(int32 widgetID);"],
    # Messages, actions and widgets by name; a number where it stands for no
    # message at all.
    "ui/palette/Observer.cpp": [
        "void Observer::Handle(int32 messageID) {",
        "  switch (messageID) {",
        "    case kQZMJobsCheckedInMsg:",
        "      switch (actionID) {",
        "        case kQZUIShowLogFolderActionID: DoAction(kQZUIShowLogFolderActionID); break;",
        "      }",
        "      ProcessRefresh(messageID);",
        "      return;",
        "    case kQZUIFilesDroppedMsg: ShowWidget(kQZUINoteEditWidgetID); return;",
        "  }",
        "  if (actionID == kQZUIShowLogFolderActionID || kQZUINoteEditWidgetID != widgetID) return;",
        "  Touch(kQZMJobsCheckedInMsg);",
        # No message at all: spelled so, it names nothing.
        "  ProcessRefresh(-1);",
        "  utils->Broadcast(static_cast<int32>(0xFFFFFFFF), PMString());",
        '  LogInfo("case 0x1A4F0A:", PMString("ProcessRefresh(0x1A4F0A)"));',
        "  // ProcessRefresh(0x1A4F0A);",
        "  /* switch (messageID) { case 0x1A4F0A: } */",
        "}",
        "void Observer::Act(ActionID actionID) {",
        "  switch (actionID) {",
        "    case kQZUIShowLogFolderActionID: ShowLogFolder(); return;",
        "  }",
        "}",
    ],
    # A UI boss numbered past the UI's first blocks, and a widget of a row.
    "ui/palette/QZUIJobRowIDs.h": ["constexpr ClassID kQZUIJobNodeIconBoss{0x1AA4D2};",
                                   "constexpr WidgetID kQZUICMDAsteriskWidgetID = 0x1B55A2;"],
    # Large decimal numbers outside the plug-ins' ranges are quantities.
    "ui/palette/Rows.cpp": ["void Rows::Grow() { Reserve(2097152); Wait(1500000); }"],
    # Tests that take the IDs from their homes; a host test's plug-in numbers
    # its widgets for itself.
    "tests/model/CheckInTest.cpp": ["constexpr int32 kCheckedIn = kQZMJobsCheckedInMsg;",
                                    "constexpr int32 kNeverSentMsg = 0x1A4F02;",
                                    "constexpr ActionID kNoteAction = 0x1AA19A;"],
    "tests/host/ui/TestPlugIn.h": ["constexpr WidgetID kMessageText = 0x1AA19A;"],
    # A script's error codes, and a second name for one that takes it by name.
    "model/scripting/QZMScriptIDs.h": ["enum : ErrorCode {", "  kJobNotExportableError = 0x1A4F0A,", "};"],
    "model/jobs/Downloads.h": ["constexpr ErrorCode kQZMJobNotExportableError = qzscript::kJobNotExportableError;"],
    # A tree's changes, told by the host and by the panel.
    "ui/palette/TreeLogic.h": ["class TreeLogic {",
                               "  void Update(uint32 change, const void* data);",
                               "  static constexpr uint32 kSelectionChange = 0x1AA150;",
                               "};"],
    # A panel's protocols and changes: an interface's number carried by a
    # protocol, the others taken from their senders by name.
    "ui/palette/PanelLogic.h": ["class PanelLogic {",
                                "  static constexpr uint32 kProcessTaskProtocol = 0x1A4F1F;",
                                "  static constexpr uint32 kCheckedOutProtocol = kQZMJobsCheckedOutMsg;",
                                "  static constexpr uint32 kTreeSelectionChange = TreeLogic::kSelectionChange;",
                                "};"],
    # A number outside the plug-ins' ranges is no ID of theirs (a resource type).
    "ui/dialogs/Details.cpp": ["  return RsrcSpec{0, kQZUIPluginID, 0x56494557, kDetailsRsrcID};"],
    # Changes and protocols by name, and the interface ID made from its name.
    "ui/palette/Tree.cpp": ["void TreeLogic::Update(uint32 change, const void* data) {",
                            "  if (change == kSelectionChange) Refresh();",
                            "  subject->AttachObserver(this, PMIID(IQZMProcessTask::kDefaultIID));",
                            "  subject->Change(ClassID(kQZUICountCmdBoss), PMIID(PanelLogic::kProcessTaskProtocol), this);",
                            "}"],
    # The server's error codes: one home, used by name or aliased from it.
    "shared/interfaces/QZServerCodes.h": ["enum class QZServerCode : int32 {",
                                          "  kUnreachable = 100,",
                                          "  kSessionExpired = 412,",
                                          "};"],
    "ui/utils/Login.cpp": ["constexpr int32 kExpiredCode = CodeOf(QZServerCode::kSessionExpired);",
                           "void Handle(int32 code, int32 status) {",
                           "  if (code == QZServerCode::kUnreachable) Logout();",
                           # An HTTP status is no code, and a number of no code is none.
                           "  if (status == 412) Renew();",
                           "  if (code == 7) Retry();",
                           "}"],
}

# file | the line added | where the slip is told
SLIPS = [
    # A widget's home is a header; a .cpp file spells it again.
    ("ui/palette/Notes.cpp", "constexpr WidgetID kQZPaletteNoteEditWidgetID = 0x1AA19A;", "ui/palette/Notes.cpp:6"),
    # The same message spelled in two .cpp files, with no header at all.
    ("ui/dialogs/Save.cpp", "constexpr int32 kQZMOnlyHereMsg = 0x1A4F77;", "ui/dialogs/Save.cpp:1"),
    # An interface ID in braces.
    ("model/utils/Utils.cpp", "static constexpr PMIID kUtils{0x1A4F02};", "model/utils/Utils.cpp:1"),
    # A message an interface names as an enumerator.
    ("ui/actions/Jobs.cpp", "  static constexpr int32 kDeletedMsg = 0x1A4F06;", "ui/actions/Jobs.cpp:1"),
    # A class ID given through its type's constructor.
    ("ui/palette/Count.cpp", "const ClassID kCountDone = ClassID(0x1AA119);", "ui/palette/Count.cpp:1"),
    # A second interface name given an interface's number in another header.
    ("ui/include/QZUIJobDetailsDialog.h", "constexpr PMIID IID_IQZUIDIALOGAPPLIEDDATA{0x1AA104};",
     "ui/include/QZUIJobDetailsDialog.h:1 IID_IQZUIDIALOGAPPLIEDDATA"),
    # Two classes with one kDefaultIID, neither naming the other.
    ("shared/interfaces/IQZMSaveVersionProcess.h",
     "class IQZMSaveVersionProcess : public IQZMProcessTask {\n  enum { kDefaultIID = 0x1A4F1F };\n};",
     "shared/interfaces/IQZMSaveVersionProcess.h:2 IQZMSaveVersionProcess::kDefaultIID"),
    # A class whose kDefaultIID is another interface's IID_ number.
    ("host/include/IStory.h", "class IInCopyStoryList : public IPMUnknown {\n  enum { kDefaultIID = 0x1A4F19 };\n};",
     "host/include/IStory.h:2 IInCopyStoryList::kDefaultIID"),
    # A third interface at a number two fixed interfaces share.
    ("model/jobs/IQZMPanelData.h", "constexpr PMIID IID_IQZMPANELDATA{0x1A4F40};", "model/jobs/IQZMPanelData.h:1 IID_IQZMPANELDATA"),
    # A namespaced IID_ name, defined in a .cpp file.
    ("model/scripting/Script.cpp", "namespace qzscript {\nconstexpr PMIID IID_JOBIDDATA{0x1A4F07};\n}",
     "model/scripting/Script.cpp:2 IID_JOBIDDATA"),
    # A test's own copy of a message, of a widget in braces, of an interface's
    # enumerator, and a host test's of a host action.
    ("tests/model/processes/CheckInProcessTest.cpp", "constexpr int32 kJobsCheckedInMsg = 0x1A4F0A;",
     "tests/model/processes/CheckInProcessTest.cpp:1"),
    ("tests/ui/palette/NotesTest.cpp", "  static constexpr WidgetID kNoteEdit{0x1AA19A};", "tests/ui/palette/NotesTest.cpp:1"),
    ("tests/model/support/Recorder.h", "enum { kJobsDeletedMsg = 0x1A4F06 };", "tests/model/support/Recorder.h:1"),
    ("tests/host/ui/ActionsTest.cpp", "constexpr ActionID kClose = 0x9C02;", "tests/host/ui/ActionsTest.cpp:1"),
    # A message's number as a case of a switch on a message, also one after a
    # switch on an action inside it.
    ("ui/palette/Refresh.cpp", "bool Can(int32 messageID) {\n  switch (messageID) {\n    case 0x1A4F0A: return false;\n"
     "    default: return true;\n  }\n}", "ui/palette/Refresh.cpp:3: message 0x1A4F0A"),
    ("ui/palette/Drop.cpp", "void H(int32 msgID) {\n  switch (msgID) {\n    case kQZMJobsCheckedInMsg:\n"
     "      switch (actionID) { case 0x1AA101: break; }\n      return;\n    case 0x1AA101: return;\n  }\n}",
     "ui/palette/Drop.cpp:6: message 0x1AA101"),
    # As the message a function takes, in either place, cast, or in decimal.
    ("model/jobs/Jobs.cpp", "void F(IQZUtils* utils) { utils->Broadcast(0x1A4F0A, PMString()); }",
     "model/jobs/Jobs.cpp:1: message 0x1A4F0A"),
    ("model/jobs/Layouts.cpp", "void G() {\n  BroadcastWithData(frontJobID, 0x1A4F0A);\n}",
     "model/jobs/Layouts.cpp:2: message 0x1A4F0A"),
    ("model/commands/Queue.cpp", "void Q() { qzcommands::BroadcastWithData(0x1AA101, text); }",
     "model/commands/Queue.cpp:1: message 0x1AA101"),
    ("ui/palette/Observer.cpp", "void R() { ProcessRefresh(static_cast<int32>(0x1A4F0A)); }",
     "ui/palette/Observer.cpp:24: message 0x1A4F0A"),
    ("ui/palette/Observer.cpp", "void R() { ProcessRefresh(1724170); }", "ui/palette/Observer.cpp:24: message 1724170"),
    # Beside == or != with a message.
    ("ui/palette/Observer.cpp", "bool S(int32 messageID) { return 0x1A4F0A != messageID; }",
     "ui/palette/Observer.cpp:24: message 0x1A4F0A"),
    # A message's number that only a .cpp file names, and one nothing names.
    ("ui/palette/Observer.cpp", "void R() { ProcessRefresh(0x1A4F77); }",
     "ui/palette/Observer.cpp:24: message 0x1A4F77 spelled by number as the message of ProcessRefresh(); "
     "defined at model/processes/CheckIn.cpp:3 kQZMOnlyHereMsg"),
    ("ui/palette/Observer.cpp", "void R() { ProcessRefresh(0x1A4F99); }",
     "ui/palette/Observer.cpp:24: message 0x1A4F99 spelled by number as the message of ProcessRefresh() has no name"),
    # The headers: a widget's number under a second name in another header, in
    # the same header, and the same name in a second header.
    ("ui/palette/QZUIDetailIDs.h", "constexpr WidgetID kNoteEditor = 0x1AA19A;", "ui/palette/QZUIDetailIDs.h:1 kNoteEditor"),
    ("ui/include/QZUIID.h", "constexpr int32 kQZUINoteEditorWidgetID = 0x1AA19A;",
     "ui/include/QZUIID.h:6 kQZUINoteEditorWidgetID"),
    ("model/include/Copy.h", "constexpr int32 kQZMJobsCheckedInMsg = 0x1A4F0A;", "model/include/Copy.h:1 kQZMJobsCheckedInMsg"),
    # An error code of the scripts defined again by number in another header.
    ("model/jobs/Downloads.h", "constexpr ErrorCode kQZMJobCannotBeExportedError = 0x1A4F0A;",
     "model/jobs/Downloads.h:2 kQZMJobCannotBeExportedError"),
    # A protocol given its sender's message by number; two subject messages,
    # and a protocol, given one number.
    ("ui/palette/PanelLogic.h", "  static constexpr uint32 kCheckedInProtocol = 0x1A4F0A;",
     "ui/palette/PanelLogic.h:6 kCheckedInProtocol"),
    ("shared/interfaces/QZMNotes.h", "constexpr PMIID kQZMNotesMsg{0x1AA104};", "shared/interfaces/QZMNotes.h:1 kQZMNotesMsg"),
    ("ui/palette/PanelLogic.h", "  static constexpr uint32 kResizeProtocol = 0x1AA104;",
     "ui/palette/PanelLogic.h:6 kResizeProtocol"),
    # A number of the plug-ins standing for an action or a widget: as a case of
    # a switch on an action, a call's action or widget, beside an action, or
    # where the function may take a message or a widget.
    ("ui/palette/Observer.cpp", "void W(ActionID actionID) {\n  switch (actionID) { case 0x1AA101: return; }\n}",
     "ui/palette/Observer.cpp:25: ID 0x1AA101 spelled by number; named at "),
    ("ui/palette/Observer.cpp", "void W() { DoAction(0x1AA101); }", "ui/palette/Observer.cpp:24: ID 0x1AA101"),
    ("ui/palette/Observer.cpp", "void W() { ShowWidget(0x1AA19A); }", "ui/palette/Observer.cpp:24: ID 0x1AA19A"),
    ("ui/palette/Observer.cpp", "bool W(ActionID actionID) { return actionID != 0x1AA101; }",
     "ui/palette/Observer.cpp:24: ID 0x1AA101"),
    ("ui/palette/Observer.cpp", "void W() { Touch(0x1A4F0A); }", "ui/palette/Observer.cpp:24: ID 0x1A4F0A"),
    # A UI boss numbered from 0x1AA400 on, and a widget compared in decimal:
    # the same IDs all the same.
    ("ui/palette/Observer.cpp", "bool W(ClassID boss) { return boss.Get() == 0x1AA4D2; }",
     "ui/palette/Observer.cpp:24: ID 0x1AA4D2 spelled by number; named at ui/palette/QZUIJobRowIDs.h:1 "
     "kQZUIJobNodeIconBoss"),
    ("ui/palette/Observer.cpp", "void W() { Make(0x1AA4F7); }",
     "ui/palette/Observer.cpp:24: ID 0x1AA4F7 spelled by number has no name"),
    ("ui/palette/Observer.cpp", "bool W(const WidgetID& widget) { return widget.Get() == 1791394; }",
     "ui/palette/Observer.cpp:24: ID 0x1B55A2 (as 1791394) spelled by number; named at "
     "ui/palette/QZUIJobRowIDs.h:2 kQZUICMDAsteriskWidgetID"),
    ("ui/palette/Observer.cpp", "constexpr int32 kAsterisk = 1791394;",
     "ui/palette/Observer.cpp:24: kAsterisk is given 0x1B55A2, a number of the plug-ins' ranges"),
    # Numbers of the plug-ins that nothing names, in a table and in a range test.
    ("ui/palette/Panels.cpp", "const PanelEntry kPanels[] = {{kQZUIFilterPanel1WidgetID, 0x1AA11F},\n"
     "                             {0x1B551C, 0x1AA120}};",
     "ui/palette/Panels.cpp:2: ID 0x1B551C spelled by number has no name"),
    ("ui/palette/Panels.cpp", "bool Ours(uint32 id) { return id >= 0x1A4F00 && id < kQZMEnd; }",
     "ui/palette/Panels.cpp:1: ID 0x1A4F00 spelled by number has no name"),
    # One of two names that share a number on purpose, defined again.
    ("shared/interfaces/QZMExtra.h", "constexpr PMIID IID_IQZMNOTIFYOBSERVERDATA{0x1A4F40};",
     "shared/interfaces/QZMExtra.h:1 IID_IQZMNOTIFYOBSERVERDATA"),
    # A change defined by number twice in the headers, and one that is a
    # command's class defined again as a change.
    ("ui/palette/PanelLogic.h", "  static constexpr uint32 kRefreshTreeChange = 0x1AA150;",
     "ui/palette/PanelLogic.h:6 kRefreshTreeChange"),
    ("ui/palette/PanelLogic.h", "  static constexpr uint32 kCountDoneChange = 0x1AA119;",
     "ui/palette/PanelLogic.h:6 kCountDoneChange"),
    ("ui/palette/TreeLogic.h", "  static constexpr uint32 kSelectionChanged = 0x1AA150;",
     "ui/palette/TreeLogic.h:5 kSelectionChanged"),
    # A change defined again in a .cpp file and in a test.
    ("ui/palette/Tree.cpp", "constexpr uint32 kSelectionChanged = 0x1AA150;", "ui/palette/Tree.cpp:6: kSelectionChanged"),
    ("tests/ui/palette/TreeTest.cpp", "constexpr uint32 kSelection = TreeLogic::kSelectionChange;\n"
     "constexpr uint32 kRefreshChange = 0x1AA150;", "tests/ui/palette/TreeTest.cpp:2: kRefreshChange"),
    # A change spelled by number: beside a change, as a case of a switch on a
    # change, as the change a function takes, made into a class ID with no
    # name anywhere.
    ("ui/palette/Tree.cpp", "bool T(uint32 change) { return change == 0x1AA150; }",
     "ui/palette/Tree.cpp:6: change 0x1AA150 spelled by number beside change"),
    ("ui/palette/Tree.cpp", "void V(uint32 theChange) {\n  switch (theChange) {\n    case 0x1AA150: return;\n  }\n}",
     "ui/palette/Tree.cpp:8: change 0x1AA150"),
    ("ui/palette/Panel.cpp", "void U(TreeLogic& logic) { logic.Update(0x1AA150, nullptr); }",
     "ui/palette/Panel.cpp:1: change 0x1AA150 spelled by number as the change of Update()"),
    ("model/session/Login.cpp", "void L(ISubject* s) { s->Change(ClassID(0x2201), kQZMJobsCheckedInMsg, nullptr); }",
     "model/session/Login.cpp:1: change 0x2201 spelled by number as ClassID(0x2201) has no name"),
    # A protocol spelled by number: made into an interface ID (also inside a
    # table), and beside a protocol.
    ("ui/palette/Attach.cpp", "void A(ISubject* s) { s->AttachObserver(this, PMIID(0x1A4F1F)); }",
     "ui/palette/Attach.cpp:1: protocol 0x1A4F1F spelled by number as PMIID(0x1A4F1F); defined at "),
    ("ui/palette/Attach.cpp", "constexpr PMIID kHeard[] = {PMIID{0x1AA104}, IID_IQZUTILS};",
     "ui/palette/Attach.cpp:1: protocol 0x1AA104"),
    ("ui/palette/Panel.cpp", "bool P(uint32 protocol) { return protocol == 0x1A4F0A; }",
     "ui/palette/Panel.cpp:1: protocol 0x1A4F0A"),
    # An interface's class giving its number again beside its IID_ constant:
    # the same number, and a number that has drifted.
    ("shared/interfaces/IQZJobsControllerFace.h", "class IQZJobsController {\n  enum { kDefaultIID = 0x1A4F07 };\n};",
     "interface IQZJOBSCONTROLLER is given its number 2 times"),
    ("shared/interfaces/IQZUtilsFace.h", "class IQZUtils {\n  enum { kDefaultIID = 0x1A4F03 };\n};",
     "interface IQZUTILS is given its number 2 times (0x1A4F02, 0x1A4F03)"),
    # An ID of the plug-ins' under a plain integer whose name tells no kind:
    # a widget's number, and a number nothing else names.
    ("ui/palette/Notes.cpp", "constexpr int32 kNoteEditor = 0x1AA19A;", "ui/palette/Notes.cpp:6: kNoteEditor is given 0x1AA19A"),
    ("ui/palette/QZUIPaletteIDs.h", "constexpr uint32 kNodeKind = 0x1AA1F1;", "QZUIPaletteIDs.h:1: kNodeKind is given 0x1AA1F1"),
    ("tests/model/CheckInTest.cpp", "  constexpr int32 kLinkRemoved = 0x1A4F13;", "CheckInTest.cpp:4: kLinkRemoved is given"),
    # A resource spelled in decimal where its home names it: as a plain
    # constant, as a call's argument in the model, in a test's comparison, in
    # the UI beside others; and a second definition of one in a header.
    ("ui/palette/Notes.cpp", "constexpr int32 kMessageDialog = 40400;",
     "ui/palette/Notes.cpp:6: kMessageDialog spells RsrcID 40400 again, defined at "),
    ("model/jobs/Alerts.cpp", "void B(IQZUtils* u) { u->ShowAlert(PMString(), PMString(), 40400); }",
     "model/jobs/Alerts.cpp:5: resource 40400"),
    ("tests/ui/palette/NotesTest.cpp", "  EXPECT_EQ(alerts[0].dialogID, 40400);", "tests/ui/palette/NotesTest.cpp:1: resource 40400"),
    ("ui/palette/Cells.cpp", "int32 Cell(bool name) { return name ? kQZUINameCellRsrcID : 60800; }",
     "ui/palette/Cells.cpp:1: resource 60800"),
    ("ui/dialogs/QZUIJobDetailsDialogIDs.h", "constexpr RsrcID kQZUIMessageRsrcID = 40400;",
     "RsrcID 40400 is defined by number in the headers 2 times"),
    # A resource numbered as a round ten thousand or below ten thousand,
    # spelled where the code stands for a resource: as a call's resource, a
    # case of a switch on one, beside one in a test, given to one; defined
    # again under a name that says resource, in a header, a .cpp file and a
    # test.
    ("ui/actions/Delete.cpp", "void D(IQZUtils* u) { u->ShowDialog(60000); }",
     "ui/actions/Delete.cpp:1: resource 60000 spelled by number as the resource of ShowDialog()"),
    ("tests/ui/palette/PanelTest.cpp", "  IControlView* panel = HostWidgets::CreateViewFromResource(kQZUIPluginID, 301);",
     "tests/ui/palette/PanelTest.cpp:3: resource 301 spelled by number as the resource of CreateViewFromResource()"),
    ("ui/palette/Answers.cpp", "bool16 Answer(int32 rsrcID) {\n  switch (rsrcID) {\n    case 301: return kTrue;\n  }\n"
     "  return kFalse;\n}", "ui/palette/Answers.cpp:3: resource 301 spelled by number in a case of a switch on a resource"),
    ("tests/ui/palette/PanelTest.cpp", "  EXPECT_EQ(60000, record[0].rsrcID);",
     "tests/ui/palette/PanelTest.cpp:3: resource 60000 spelled by number beside rsrcID"),
    ("ui/palette/Opening.cpp", "void Q(Turn& turn) { turn.expectRsrcID = 60000; }",
     "ui/palette/Opening.cpp:8: resource 60000 spelled by number given to expectRsrcID"),
    ("ui/actions/QZPanelActions.h", "  static constexpr int32 kDeleteJobDialog = 60000;",
     "RsrcID 60000 is defined by number in the headers 2 times"),
    ("ui/palette/Panels.cpp", "constexpr int32 kJobsPanelRsrcID = 301;",
     "ui/palette/Panels.cpp:1: kJobsPanelRsrcID spells RsrcID 301 again"),
    ("tests/ui/dialogs/DeleteTest.cpp", "constexpr int32 kDeleteDialogRsrc = 60000;",
     "tests/ui/dialogs/DeleteTest.cpp:1: kDeleteDialogRsrc spells RsrcID 60000 again"),
    # A copy of a number that only the UI defines, where the model (and its
    # tests) cannot see it: the two definitions are of one dialog all the
    # same, and a renumbering in the UI would leave the model asking for
    # another one.
    ("model/documents/Signals.cpp", "constexpr int32 kRelinkFailureDialogID = 64120;",
     "model/documents/Signals.cpp:2: kRelinkFailureDialogID spells RsrcID 64120 again, defined at "
     "ui/include/QZUIDialogs.h:6 kQZUIRenameDialogRsrcID; model cannot see it there"),
    ("tests/model/TestUIFacade.h", "constexpr int32 kRelinkFailureDialogID = 64120;",
     "tests/model/TestUIFacade.h:1: kRelinkFailureDialogID spells RsrcID 64120 again, defined at "
     "ui/include/QZUIDialogs.h:6 kQZUIRenameDialogRsrcID: include the home and use its name; model cannot see it"),
    # A dialog the model shows that the UI declares no view resource for:
    # the host would open nothing and the model read every answer as no.
    ("shared/interfaces/QZUIDialogRsrcIDs.h", "constexpr RsrcID kQZUIUpdatePlacementsDialogRsrcID = 64210;",
     "shared/interfaces/QZUIDialogRsrcIDs.h:2: kQZUIUpdatePlacementsDialogRsrcID, a dialog the model shows, is "
     "declared by no view resource of the UI"),
    # A copy of a cell's number, which only the UI names, where the shared code
    # and the model cannot see it: under a name that says resource, and as
    # the resource a grid's column is drawn with.
    ("shared/Columns.cpp", "constexpr int32 kTextCellResource = 60800;",
     "shared/Columns.cpp:1: kTextCellResource spells RsrcID 60800 again, defined at "
     "ui/include/QZUIDialogs.h:2 kQZUITextCellRsrcID; shared cannot see it there"),
    ("model/session/Grid.cpp", "void H(IQZJobGridColumnInfo* g) { g->AddColumn(PMString(), 60, 60800); }",
     "model/session/Grid.cpp:4: resource 60800 spelled by number as the resource of AddColumn(); named at "
     "ui/include/QZUIDialogs.h:2 kQZUITextCellRsrcID; model cannot see it there"),
    # A host widget numbered below ten thousand, defined again by number.
    ("ui/dialogs/Login.cpp", "constexpr WidgetID kOK = 1;", "ui/dialogs/Login.cpp:1: kOK spells WidgetID 0x1 again"),
    # A server code defined a second time, in a .cpp file, a header or a test,
    # or under a second name in its home; and compared by its number.
    ("model/jobs/Lookups.cpp", "constexpr int32 kSessionExpiredCode = 412;",
     "model/jobs/Lookups.cpp:1: kSessionExpiredCode defines server code 412 again"),
    ("model/jobs/Uploads.h", "  static constexpr int32 kFileRefusedErrorCode{100};",
     "model/jobs/Uploads.h:1: kFileRefusedErrorCode defines server code 100 again"),
    ("tests/model/LoginTest.cpp", "const int kLostError = 100;",
     "tests/model/LoginTest.cpp:1: kLostError defines server code 100 again"),
    ("shared/interfaces/QZServerCodes.h", "  kSessionGone = 412,",
     "shared/interfaces/QZServerCodes.h:5: kSessionGone names server code 412 again"),
    ("ui/utils/Login.cpp", "  if (CQZMXmlUtils::GetErrorCode(PMString(e.what())) == 412) Renew();",
     "ui/utils/Login.cpp:7: compares a code with 412"),
    ("ui/utils/Login.cpp", "  if (100 != code) Renew();", "ui/utils/Login.cpp:7: compares a code with 100"),
]


# A folder with files of other kinds only, in the folders the check reads.
NOT_CODE = {"shared/README.md": ["constexpr PMIID IID_IQZUTILS{0x1A4F02};"], "model/ids.py": ["X = 0x1A4F02"],
            "docs/QZMID.h": ["constexpr PMIID IID_IQZUTILS{0x1A4F02};"]}


def main():
    checker = os.path.abspath(sys.argv[1])
    if not check_arguments(checker, "check-ids", NOT_CODE):
        return 1
    if not check_clean_and_slips(checker, TREE, ("one home per ID", "is its own"), SLIPS):
        return 1
    print("check-ids test: all cases behave")
    return 0


if __name__ == "__main__":
    sys.exit(main())
