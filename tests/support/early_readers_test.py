#!/usr/bin/env python3
"""No shell script that sets pipefail pipes into a reader that may quit
before its input ends (grep -q, grep -m, grep -l, head): the writer then dies
of SIGPIPE when it writes after the reader has gone, the pipe's status is
141, and the step fails (or, as an if's condition, takes the other branch)
by chance of timing and load. Read the text first (a variable, a here-string,
a file) or let the reader take the whole stream.

    early_readers_test.py ROOT          checks the project's scripts
    early_readers_test.py --self-test   checks the checker on small samples
"""
import os
import re
import sys

FOLDERS = ("scripts", "tests", ".ci", "bench", "tools", "testing", "fuzz", "examples")
# A pipe (not ||) into grep with -q, -m or -l among its short options, or
# into head.
EARLY_READER = re.compile(r"(?<![|])\|(?![|])\s*(?:grep\s+(?:-[A-Za-z]*[qml][A-Za-z]*\b|--quiet|--max-count)|head\b)")


def is_shell(path, text):
    first = text.split("\n", 1)[0]
    return path.endswith(".sh") or (first.startswith("#!") and re.search(r"\b(ba)?sh\b", first) is not None)


def slips(text):
    if "pipefail" not in text:
        return []
    found = []
    for number, line in enumerate(text.split("\n"), 1):
        code = line.split("#", 1)[0] if line.lstrip().startswith("#") else line
        if EARLY_READER.search(code):
            found.append((number, line.strip()))
    return found


def check(root):
    failures = []
    for folder in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames[:] = [d for d in dirnames if not d.startswith("build")]
            for name in filenames:
                path = os.path.join(dirpath, name)
                try:
                    with open(path, encoding="utf-8") as f:
                        text = f.read()
                except (UnicodeDecodeError, OSError):
                    continue
                if not is_shell(path, text):
                    continue
                for number, line in slips(text):
                    failures.append("%s:%d: %s" % (os.path.relpath(path, root), number, line))
    return failures


def self_test():
    cases = [
        ('set -o pipefail\necho "$out" | grep -q loaded\n', 1),
        ('set -euo pipefail\nif ldd "$x" | grep -q libQt6; then :; fi\n', 1),
        ("set -euo pipefail\nprintf '%s\\n' \"$@\" | grep -qxE '1|2'\n", 1),
        ("set -euo pipefail\nx=$(find . -name '*.c' | head -n 1)\n", 1),
        ("set -euo pipefail\ngrep -E err log | grep -m 3 x\n", 1),
        ('set -euo pipefail\ngrep -q loaded <<<"$out"\n', 0),
        ("set -euo pipefail\nsort x | uniq | wc -l\n", 0),
        ("set -euo pipefail\n[ -f a ] || grep -q x a\n", 0),
        ("set -euo pipefail\n# echo x | grep -q y\n", 0),
        ('set -eu\necho "$out" | grep -q loaded\n', 0),
    ]
    bad = [(text, want) for text, want in cases if len(slips(text)) != want]
    for text, want in bad:
        print("the checker finds %d, not %d, in:\n%s" % (len(slips(text)), want, text))
    return not bad


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        sys.exit(0 if self_test() else 1)
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    failures = check(sys.argv[1])
    for failure in failures:
        print(failure)
    if failures:
        print("a pipe into a reader that may quit early, under pipefail: read the text first")
        sys.exit(1)
    print("no pipe into an early-quitting reader under pipefail")


if __name__ == "__main__":
    main()
