"""The check that no code tells errors apart by their words, on small trees: a
tree that reads error codes passes, with the look-alikes that are no branch on
an error's words (a code number or a character of syntax searched for in a
reply, a placeholder to fill in, a state compared with its key, a comment);
each way of branching on an error's words fails naming the file and line.
  check_error_texts_test.py CHECKER

The clean tree is checked by the checker run as a program; each planted slip
by running the checker's file as the main module inside this interpreter.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checker_harness import check_arguments, check_clean_and_slips  # noqa: E402

TREE = {
    "model/processes/Download.cpp": [
        "void Report(const QuzaraException& failure) {",
        "  const int32 code = CQZMXmlUtils::GetErrorCode(PMString(failure.what()));",
        "  if (code == kQZMDiskFullErrorCode || code != kQZMTimedOutErrorCode) Tell(code);",
        "  // if (message == \"Timed out\") was how it once was done",
        "  /* errorText.Contains(\"denied\") */",
        "}",
    ],
    "model/transport/Facade.cpp": [
        # The server names two refusals by a code inside its reply.
        "  if (reply.find(\"3012\") != std::string::npos) code = 3012;",
        "  const bool json = errorReply.IndexOfString(\"{\") == 0;",
        "  if (std::strcmp(text, \"Unknown error\") != 0) Log(text);",
    ],
    "ui/utils/Flavor.cpp": [
        # A placeholder found to be filled in.
        "  const size_t at = message.find(\"%status%\");",
        "  const auto hat = alertText.find(\"^1\");",
        # A state compared with its key; an action by its name.
        "  return state == PMString(\"0x1a4f00kQZMPlacedJobInActiveLayoutKey\");",
        "  if (name == \"CancelCheckoutActiveDocument\") Cancel();",
        "  const bool same = errorCode == kOther && msgID != kNone;",
        # A literal outside the search's own arguments.
        "  if (message.find(name) != npos && Log(\"Access denied\")) {}",
    ],
    # A variable that held an error's words and was given a state's key
    # afterwards; a parameter of the same name in the next function, and a
    # variable filled with words that are no error.
    "ui/dialogs/Status.cpp": [
        "void Show(const QuzaraException& e) {",
        "  PMString text(e.what());",
        "  Log(text);",
        "  text = Key(\"0x1aa100kQZUIReadyKey\");",
        "  if (text == \"Ready\") Done();",
        "}",
        "void Name(const PMString& text) {",
        "  if (text == \"Untitled\") Rename();",
        "  const PMString shown = job.GetName();",
        "  if (shown.Contains(\"Draft\")) Mark();",
        "}",
    ],
}

# file | the line added | where the slip is told
SLIPS = [
    ("model/processes/Download.cpp", "  if (message == \"The disk is full.\") return;",
     "model/processes/Download.cpp:7: compares an error text"),
    ("model/jobs/ReadBack.cpp", "  if (PMString(\"Timed out\") != errorText) retry = true;",
     "model/jobs/ReadBack.cpp:1: compares an error text"),
    ("model/jobs/ReadBack.cpp", "  catch (const QuzaraException& e) { if (std::string(e.what()).find(\"timed out\") != npos) {} }",
     "model/jobs/ReadBack.cpp:1: searches an error text"),
    ("ui/dialogs/Login.cpp", "  if (reply.GetErrorMessage().Contains(PMString(\"expired\"))) Relogin();",
     "ui/dialogs/Login.cpp:1: searches an error text"),
    ("ui/palette/Panel.cpp", "  if (fLastError.IndexOfString(\"0x1a4f00kQZMServerTimedOutErrorKey\") >= 0) {}",
     "ui/palette/Panel.cpp:1: searches an error text"),
    ("shared/Files.cpp", "  if (std::strcmp(failure->what(), \"No such file\") == 0) {}",
     "shared/Files.cpp:1: compares an error text"),
    ("model/session/Login.cpp", "  const bool denied = alerts[0].message ==\n      \"Access denied\";",
     "model/session/Login.cpp:1: compares an error text"),
    # Judged by what the code does, whatever the variable is called: filled
    # from what() by its declaration, by an assignment, through another
    # variable, and made a string of first.
    ("ui/dialogs/Renew.cpp", "void R(const std::exception& e) {\n  const PMString text(e.what());\n"
     "  if (text.Contains(\"Session expired\")) Relogin();\n}", "ui/dialogs/Renew.cpp:3: searches an error text"),
    ("ui/dialogs/Renew.cpp", "void R(const std::exception& caught) {\n  PMString said;\n  said = caught.what();\n"
     "  if (said == \"Session expired\") Relogin();\n}", "ui/dialogs/Renew.cpp:4: compares an error text"),
    ("model/jobs/Retry.cpp", "void T(const QuzaraException& caught) {\n  const std::string raw = caught.what();\n"
     "  const std::string head = raw.substr(0, 40);\n  if (head.find(\"timed out\") != npos) Retry();\n}",
     "model/jobs/Retry.cpp:4: searches an error text"),
    # In the model, filled from a reply's error message under a name of no kind.
    ("model/session/Renew.cpp", "void R(const QZReply& reply) {\n  const PMString text = reply.GetErrorMessage();\n"
     "  if (text.Contains(\"Session expired\")) Relogin();\n}", "model/session/Renew.cpp:3: searches an error text"),
    ("ui/dialogs/Status.cpp", "void S(const QuzaraException& e) {\n  const PMString text(e.what());\n"
     "  if (std::strcmp(text.GetUTF8String().c_str(), \"Access denied\") == 0) Deny();\n}",
     "ui/dialogs/Status.cpp:14: compares an error text"),
]


# A folder with files of other kinds only: headers, and .cpp files outside
# the folders the check reads.
NOT_CODE = {"model/Download.h": ['  if (message == "The disk is full.") return;'],
            "tests/Download.cpp": ['  if (message == "The disk is full.") return;']}


def main():
    checker = os.path.abspath(sys.argv[1])
    if not check_arguments(checker, "check-error-texts", NOT_CODE):
        return 1
    if not check_clean_and_slips(checker, TREE, ("codes read, look-alikes", "no code tells errors apart"), SLIPS):
        return 1
    print("check-error-texts test: all cases behave")
    return 0


if __name__ == "__main__":
    sys.exit(main())
