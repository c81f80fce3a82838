"""How CTest's tests are cut from a test program's cases: every case runs in
exactly one test, long suites are split, small ones share a process within the
limits, and the suites kept apart stay apart.
  test_groups_test.py CMAKE GROUPS_SCRIPT

The cutting script is run as CTest runs it, on a stand-in program that lists
the cases of a made-up listing; the tests it writes are read back and their
filters matched against that listing as the test framework matches them.
"""
import fnmatch
import os
import re
import subprocess
import sys
import tempfile

GROUP_SIZE = 4
PACK_SIZE = 6
NAME_LIMIT = 100  # the script's bound on a shared test's name
ALONE = ["SlowProgramTest"]
OWN = ["HeavyTest"]
OWN_PATTERN = "RoadTest$"

# suite -> cases, in the order the program lists them. Names long enough
# that the name bound, not only the case count, closes some shared tests.
LISTING = [
    ("ATestWhoseNameIsLongEnoughToFillMoreThanHalfOfTheNameBound", ["One"]),
    ("AnotherTestWhoseNameIsLongEnoughToFillMoreThanHalfOfIt", ["One"]),
    ("TinyTest", ["One"]),
    ("SmallTest", ["One", "Two"]),
    ("HeavyTest", ["One"]),
    ("PairTest", ["One", "Two"]),
    ("LongTest", ["C%d" % i for i in range(1, 10)]),
    ("SlowProgramTest", ["First", "Second", "Third"]),
    ("CheckOutRoadTest", ["Walk"]),
    ("FullTest", ["A", "B", "C", "D"]),
    ("Kinds/ValuedTest", ["Case/0  # GetParam() = 1", "Case/1  # GetParam() = 2"]),
    ("WithDisabledTest", ["Runs", "DISABLED_Waits"]),
    ("LastTest", ["One"]),
]


def listing_text():
    lines = []
    for suite, cases in LISTING:
        lines.append(suite + ".")
        lines.extend("  " + case for case in cases)
    return "\n".join(lines) + "\n"


def cases_to_run():
    out = []
    for suite, cases in LISTING:
        for case in cases:
            name = case.split("#")[0].strip()
            if not name.startswith("DISABLED_"):
                out.append(suite + "." + name)
    return out


def matches(filter_text, case):
    return any(fnmatch.fnmatchcase(case, pattern) for pattern in filter_text.split(":"))


def write_tests(cmake, script, tmp, prefix, program_cost=""):
    program = os.path.join(tmp, "program")
    listing = os.path.join(tmp, "listing.txt")
    with open(listing, "w", encoding="utf-8") as f:
        f.write(listing_text())
    with open(program, "w", encoding="utf-8") as f:
        f.write('#!/bin/sh\n[ "$1" = --gtest_list_tests ] && exec cat "%s"\nexit 1\n' % listing)
    os.chmod(program, 0o755)
    out = os.path.join(tmp, "groups.cmake")
    driver = os.path.join(tmp, "driver.cmake")
    with open(driver, "w", encoding="utf-8") as f:
        f.write('include([==[%s]==])\n' % script)
        f.write('qz_test_groups_write([==[%s]==] [==[%s]==] [==[%s]==] %d 600 [==[A=1|B=2]==] [==[%s]==] %d '
                '[==[%s]==] [==[%s]==] [==[%s]==])\n'
                % (program, out, prefix, GROUP_SIZE, "|".join(ALONE), PACK_SIZE, "|".join(OWN), OWN_PATTERN,
                   program_cost))
    subprocess.run([cmake, "-P", driver], check=True)
    tests = []
    with open(out, encoding="utf-8") as f:
        text = f.read()
    for m in re.finditer(r"add_test\(\[==\[(.*?)\]==\] \[==\[(.*?)\]==\] \[==\[--gtest_filter=(.*?)\]==\]\)\n"
                         r"set_tests_properties\(\[==\[(.*?)\]==\] PROPERTIES (.*?)\)\n", text):
        name, prog, filt, again, props = m.groups()
        tests.append({"name": name, "program": prog, "filter": filt, "props": props, "same": again == name})
    return tests, text


def check(tests, text, prefix):
    problems = []
    if not tests:
        return ["no tests written:\n" + text]
    names = [t["name"] for t in tests]
    if len(set(names)) != len(names):
        problems.append("a name is used twice: %s" % names)
    for t in tests:
        if not t["same"]:
            problems.append("%s: its properties are set on another name" % t["name"])
        # The environment given, and the test's own name, under which a
        # group that passes with some cases skipped says so.
        if "TIMEOUT 600" not in t["props"] or 'ENVIRONMENT "A=1;B=2;QZ_TEST_GROUP=%s"' % t["name"] not in t["props"]:
            problems.append("%s: time-out, environment or name lost: %s" % (t["name"], t["props"]))
    # Every case to run is in exactly one test.
    for case in cases_to_run():
        holders = [t["name"] for t in tests if matches(t["filter"], case)]
        if len(holders) != 1:
            problems.append("%s runs in %d tests: %s" % (case, len(holders), holders))
    sizes = dict(LISTING)
    for t in tests:
        suites = sorted({p.split(".")[0] for p in t["filter"].split(":")})
        ran = [c for c in cases_to_run() if matches(t["filter"], c)]
        if not ran:
            problems.append("%s runs nothing" % t["name"])
        if len(suites) > 1:
            # Shared: whole small suites only, within both bounds, named after them in order.
            if len(ran) > PACK_SIZE:
                problems.append("%s shares %d cases, more than %d" % (t["name"], len(ran), PACK_SIZE))
            if len(t["name"]) > NAME_LIMIT:
                problems.append("%s: a name of %d characters" % (t["name"], len(t["name"])))
            in_order = [p.split(".")[0] for p in t["filter"].split(":")]
            if t["name"] != ",".join(prefix + s for s in in_order):
                problems.append("%s is not named after its suites %s" % (t["name"], in_order))
            for s in suites:
                if s in ALONE or s in OWN or re.search(OWN_PATTERN, s) or len(sizes[s]) > GROUP_SIZE:
                    problems.append("%s shares a process with others in %s" % (s, t["name"]))
        # Without cost data CTest starts the tests by the cost they carry:
        # the slow suites' cases first, the heavy suites next, the rest after.
        kept_apart = suites[0] in OWN or re.search(OWN_PATTERN, suites[0])
        want = "COST 1000" if suites[0] in ALONE else "COST 100" if kept_apart else None
        if want and want not in t["props"] or not want and "COST" in t["props"]:
            problems.append("%s: %s, not the cost its suite should start by" % (t["name"], t["props"]))
    # The slow suite: one test per case, each started first.
    alone = [t for t in tests if t["filter"].startswith("SlowProgramTest.")]
    if len(alone) != 3 or not all("COST 1000" in t["props"] for t in alone):
        problems.append("the slow suite is not one test per case started first: %s" % alone)
    # The long suite: split into parts of at most the group size.
    parts = [t for t in tests if t["name"].startswith(prefix + "LongTest#")]
    if len(parts) != 3:
        problems.append("the long suite is not in three parts: %s" % [t["name"] for t in parts])
    # The suites kept apart run alone, under their own names.
    for s in ["HeavyTest", "CheckOutRoadTest"]:
        if prefix + s not in names:
            problems.append("%s has no test of its own: %s" % (s, names))
    # Something was shared at all, and a shared test was closed by the name bound.
    shared = [t for t in tests if "," in t["name"]]
    if not shared:
        problems.append("no small suites share a process: %s" % names)
    if any("ATestWhoseNameIsLongEnough" in t["name"] and "AnotherTestWhoseName" in t["name"] for t in shared):
        problems.append("two long names share one test past the name bound")
    return problems


def main():
    cmake, script = sys.argv[1], sys.argv[2]
    problems = []
    for prefix in ["", "Qt."]:
        with tempfile.TemporaryDirectory() as tmp:
            tests, text = write_tests(cmake, script, tmp, prefix)
            problems += ["(prefix %r) %s" % (prefix, p) for p in check(tests, text, prefix)]
    # A program whose every test is among the phase's longest carries its
    # cost on all of them (and only that one), so CTest starts them first;
    # among them a test of more cases first, and the cases run alone before
    # any group, so that no long one is started last.
    with tempfile.TemporaryDirectory() as tmp:
        tests, text = write_tests(cmake, script, tmp, "", "2000")
        for t in tests:
            ran = [c for c in cases_to_run() if matches(t["filter"], c)]
            alone = t["filter"].startswith("SlowProgramTest.")
            want = 2000 + (GROUP_SIZE + 1 if alone else len(ran))
            if re.findall(r"COST \d+", t["props"]) != ["COST %d" % want]:
                problems.append("(program cost 2000) %s: %s, not COST %d" % (t["name"], t["props"], want))
        if not tests:
            problems.append("(program cost 2000) no tests written:\n" + text)
    for p in problems:
        print(p)
    if problems:
        return 1
    print("test groups: every case runs in exactly one test")
    return 0


if __name__ == "__main__":
    sys.exit(main())
