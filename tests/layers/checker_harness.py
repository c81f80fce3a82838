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
