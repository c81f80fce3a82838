"""What the checker tests share: a checker run as the main module inside this
interpreter on a tree (its exit status and what it printed), and the
comparison of an outcome with the one expected."""
import contextlib
import io
import runpy
import sys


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
