"""What the checker tests share: a small tree written afresh, a checker run as
the main module inside this interpreter on it (its exit status and what it
printed), the comparison of an outcome with the one expected, and the run of
a clean tree and then each planted slip."""
import contextlib
import io
import os
import runpy
import shutil
import subprocess
import sys
import tempfile


def write_files(root, files):
    """Writes files ({path under root: its lines}) under root, afresh."""
    shutil.rmtree(root, ignore_errors=True)
    for rel, lines in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


def write_tree(root, tree, extra=None):
    """Writes tree under root; extra is (file, line): that line is added at
    the end of that file (made when the tree has no such file)."""
    files = {rel: list(lines) for rel, lines in tree.items()}
    if extra:
        files.setdefault(extra[0], []).append(extra[1])
    write_files(root, files)


def run_in_process(checker, root):
    """The checker's exit status and what it printed, run as the main module."""
    out = io.StringIO()
    saved_argv = sys.argv
    sys.argv = [checker, root]
    status = 0
    try:
        with contextlib.redirect_stdout(out):
            runpy.run_path(checker, run_name="__main__")
    except SystemExit as e:
        status = e.code if isinstance(e.code, int) else (0 if e.code is None else 1)
    finally:
        sys.argv = saved_argv
    return status, out.getvalue()


def expect(label, status, out, want_status, want_text):
    if status != want_status or want_text not in out:
        print('%s: expected exit %d and "%s"; got exit %d:\n%s' % (label, want_status, want_text, status, out))
        return False
    return True


def check_clean_and_slips(checker, tree, clean, slips):
    """The clean tree checked by the checker run as a program, which must pass
    saying clean = (label, text); then each slip (file, line, where) planted
    in it, checked in this interpreter, which must fail naming where. True
    when every case behaves."""
    ok = True
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "tree")
        write_tree(root, tree)
        interpreter = [sys.executable] + (["-S"] if sys.flags.no_site else [])
        done = subprocess.run(interpreter + [checker, root], stdout=subprocess.PIPE, text=True)
        ok &= expect(clean[0], done.returncode, done.stdout, 0, clean[1])
        for rel, line, where in slips:
            write_tree(root, tree, (rel, line))
            status, out = run_in_process(checker, root)
            ok &= expect("%s with %s" % (rel, line.strip()), status, out, 1, where)
    return ok


def check_arguments(checker, name, not_code):
    """The checker's answers to what is no source root, run as a program:
    --help its usage (exit 0, checking nothing); an unknown option, a root
    that does not exist, and a folder with none of the code it reads (the
    files not_code, {path: lines}, are no such code) each exit 2 saying why,
    where a check of nothing would pass. True when every case behaves."""
    ok = True
    interpreter = [sys.executable] + (["-S"] if sys.flags.no_site else [])
    with tempfile.TemporaryDirectory() as tmp:
        empty = os.path.join(tmp, "not-code")
        write_files(empty, not_code)
        cases = [
            ("--help", ["--help"], 0, "usage: scripts/%s [SOURCE-ROOT]" % name),
            ("-h", ["-h"], 0, "usage: scripts/%s [SOURCE-ROOT]" % name),
            ("an unknown option", ["--root"], 2, "unknown option --root"),
            ("a root that does not exist", [os.path.join(tmp, "no-such-folder")], 2, "is no folder"),
            ("a file for a root", [os.path.join(empty, sorted(not_code)[0])], 2, "is no folder"),
            ("a folder with none of the code", [empty], 2, "nothing checked"),
            ("two roots", [empty, empty], 2, "one source root at most"),
        ]
        for label, args, want_status, want_text in cases:
            done = subprocess.run(interpreter + [checker] + args, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                  text=True)
            ok &= expect(label, done.returncode, done.stdout + done.stderr, want_status, want_text)
            if want_status != 0 and done.stdout:
                print("%s: printed a verdict on stdout:\n%s" % (label, done.stdout))
                ok = False
    return ok
