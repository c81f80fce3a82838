"""The check that no committed doc or picture holds a path of the computer it
was made on, on small trees: a tree whose docs name only neutral places (the
server's addresses below /home, ~/Documents, a folder below the documents
folder, /tmp) and whose pictures' generator works in its neutral folder
passes; each kind of home folder or test temporary in a doc or in a
picture's text chunk, and each folder of the generator's outside the
neutral one, fails naming the file and line; and what is no source root is
refused, not passed.
  check_doc_paths_test.py CHECKER
"""
import os
import struct
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checker_harness import check_arguments, check_clean_and_slips, expect, run_in_process, write_tree  # noqa: E402

TREE = {
    "README.md": [
        "# Quzara",
        "The client calls `/home/rest/job/checkOut.xml`, `/home/signIn` and `/home/user/rest/sessionInfo.xml`.",
        "Logs go below the documents folder (`~/Documents`) in `Quzara/work/InDesign/logs/`.",
        "A crash report: /tmp/qz-test-crashes/PROGRAM-PID.txt; pictures in /tmp/Quzara-example.",
    ],
    "docs/ui.md": [
        "**Delete jobs**: names each working file, such as",
        "/tmp/Quzara-example/t1/Quzara/work/In Design/127.0.0.1_8080/H21/homepage banner.psd.",
    ],
    "scripts/screens": [
        "neutral=/tmp/Quzara-example",
        'documents="$(mktemp -d "$neutral/Documents.XXXXXX")"',
        'QT_QPA_PLATFORM=offscreen QZ_DOCUMENTS_DIR="${QZ_DOCUMENTS_DIR:-$documents}" \\',
        '  "$build/bin/qzhost" --screens "$out"',
        '  road="$(mktemp -d "$neutral/road.XXXXXX")"',
        '  QZ_DOCUMENTS_DIR="$road/fetch" "$build/bin/qzhost" --script road.js',
        '  QT_QPA_PLATFORM=offscreen QZ_SCREENS_DIR="$out" QZ_TEST_TMP="$neutral" \\',
        '    "$build/bin/ui_dialogs_qt_tests" --gtest_filter=JobDialogsRoadTest.Delete*',
        "# QZ_TEST_TMP=$build/test-tmp was where they were made once.",
    ],
}

# file | the line added at its end | where the slip is told
SLIPS = [
    ("docs/ui.md", "Its file: /home/erin/Documents/Quzara/work/H21/banner.psd", "docs/ui.md:3: a home folder (/home/"),
    ("README.md", "Built in /root/src/quzara.", "README.md:5: a home folder (/root)"),
    ("docs/window.md", "Open /Users/Erin Editor/Documents/spread.indd", "docs/window.md:1: a home folder (/Users/"),
    ("docs/window.md", "Open C:\\Users\\erin\\Documents\\spread.indd", "docs/window.md:1: a home folder (a Windows"),
    ("docs/ui.md", "working file: /work/questions/build/test-tmp/t24739-0-74732/Quzara/work/H21/banner.psd",
     "docs/ui.md:3: a test's temporary folder"),
    ("scripts/screens", '  QZ_SCREENS_DIR="$out" QZ_TEST_TMP="$build/test-tmp" "$build/bin/ui_palette_qt_tests"',
     'scripts/screens:10: QZ_TEST_TMP="$build/test-tmp" is outside the neutral folder'),
    ("scripts/screens", 'QZ_DOCUMENTS_DIR="$(mktemp -d)" "$build/bin/qzhost"',
     "scripts/screens:10: QZ_DOCUMENTS_DIR="),
    ("scripts/screens", "neutral=$HOME/pictures", "the pictures' neutral folder is to be set once"),
]


def png(chunks):
    """A 1x1 PNG with the given extra chunks ((type, data)) before its image."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = chunk(b"IHDR", struct.pack(">IIBBBBB", 1, 1, 8, 0, 0, 0, 0))
    image = chunk(b"IDAT", zlib.compress(b"\0\0"))
    return b"\x89PNG\r\n\x1a\n" + header + b"".join(chunk(k, d) for k, d in chunks) + image + chunk(b"IEND", b"")


# A picture | what the check says (None: it passes)
PICTURES = [
    ("a neutral text chunk", png([(b"tEXt", b"Software\0Quzara screens /tmp/Quzara-example")]), None),
    ("a home folder in a text chunk", png([(b"tEXt", b"Comment\0made in /home/erin/quzara")]),
     "docs/ui/a.png:1: its tEXt chunk holds a home folder (/home/"),
    ("a test's folder in a compressed chunk",
     png([(b"zTXt", b"Comment\0\0" + zlib.compress(b"build/test-tmp/t1-2-3/Quzara"))]),
     "docs/ui/a.png:1: its zTXt chunk holds a test's temporary folder"),
    ("a home folder in an international chunk", png([(b"iTXt", b"Source\0\0\0en\0\0/root/shots")]),
     "docs/ui/a.png:1: its iTXt chunk holds a home folder (/root)"),
    ("no PNG", b"GIF89a", "docs/ui/a.png:1: no PNG picture"),
]


def check_pictures(checker):
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "tree")
        for label, data, where in PICTURES:
            write_tree(root, TREE)
            picture = os.path.join(root, "docs", "ui", "a.png")
            os.makedirs(os.path.dirname(picture), exist_ok=True)
            with open(picture, "wb") as f:
                f.write(data)
            status, out = run_in_process(checker, root)
            ok &= expect(label, status, out, 0 if where is None else 1, where or "no doc or picture holds a path")
    return ok


# A folder with no doc: a picture and a script only.
NOT_CODE = {"docs/ui/README.txt": ["/home/erin"], "scripts/screens": ['QZ_TEST_TMP="$build/test-tmp"']}


def main():
    checker = os.path.abspath(sys.argv[1])
    if not check_arguments(checker, "check-doc-paths", NOT_CODE):
        return 1
    if not check_clean_and_slips(checker, TREE, ("neutral paths", "no doc or picture holds a path"), SLIPS):
        return 1
    if not check_pictures(checker):
        return 1
    print("check-doc-paths test: all cases behave")
    return 0


if __name__ == "__main__":
    sys.exit(main())
