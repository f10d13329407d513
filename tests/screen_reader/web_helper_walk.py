#!/usr/bin/python3
"""The web page's helper program ends with the app, however the app ends.

Starts the real program on a returning user's HOME (a copy of
FIXTURE_HOME), on a display, window manager and session bus of its own,
opens Settings > Privacy Policy by keys and waits until the real helper
(VeltranaWebView) has the page drawn by the web engine's own processes.
Then the program is ended, in turn, by closing its window (the window
manager's close, Alt+F4), by SIGTERM and by SIGKILL; each time, within
END_WITHIN seconds no process of the helper is left: neither the helper nor
any engine process it started.

As root the engine runs only with its sandbox off, which this walk, and it
alone, turns on for the program it starts (QTWEBENGINE_DISABLE_SANDBOX).

    web_helper_walk.py PROGRAM ASSETS_DIR FIXTURE_HOME

Exits 0 when every way of ending leaves nothing behind, 1 otherwise.
"""

import os
import shutil
import signal
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from reader_session import Session, wait_for  # noqa: E402
from restart_walk import writable_copy  # noqa: E402
from screen_reader_walk import Walk  # noqa: E402

HELPER = "VeltranaWebView"
# What is left of the helper must be gone this long after the program ends.
END_WITHIN = 2.0


def processes():
    """{pid: (parent pid, program name, command line as bytes)} of every
    process."""
    out = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry, "rb") as f:
                stat = f.read().decode(errors="replace")
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                # The engine's processes rewrite theirs as one string.
                command = f.read().replace(b"\0", b" ").strip()
        except OSError:
            continue
        # The name is in parentheses and may hold spaces; the fields after it
        # are the state and the parent's pid.
        fields = stat[stat.rfind(")") + 2:].split()
        if fields and fields[0] == "Z":
            continue  # ended, only not yet reaped
        name = os.path.basename(command.split(b" ")[0].decode(errors="replace")) if command else ""
        out[int(entry)] = (int(fields[1]) if len(fields) > 1 else 0, name, command)
    return out


def descendants(root, table):
    found, stack = set(), [root]
    while stack:
        pid = stack.pop()
        for child, (parent, _, _) in table.items():
            if parent == pid and child not in found:
                found.add(child)
                stack.append(child)
    return found


def helper_tree(program_pid):
    """The helper the program started and every process under it."""
    table = processes()
    for pid in descendants(program_pid, table):
        if table[pid][1] == HELPER:
            return {pid} | descendants(pid, table), table
    return set(), table


def renderer_running(tree, table):
    """Whether the engine has a page drawn: a renderer under the helper."""
    return any(b"--type=renderer" in table[pid][2] for pid in tree if pid in table)


def alive(pids):
    table = processes()
    return sorted(pid for pid in pids if pid in table)


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    program, assets, fixture = argv[1], argv[2], argv[3]
    started = time.monotonic()
    extra = {"QTWEBENGINE_DISABLE_SANDBOX": "1"} if os.geteuid() == 0 else {}
    keep = bool(os.environ.get("TARVANO_READER_KEEP"))
    spare = tempfile.mkdtemp(prefix="tarvano-web-helper-")
    session = Session(program, extra_env=extra, keep=keep, home=writable_copy(fixture, os.path.join(spare, "home")))
    failures = []
    error = None
    try:
        for run, way in enumerate(("the window's close", "SIGTERM", "SIGKILL")):
            if run:
                session.start_program()
            walk = Walk(session, assets)
            walk.use_language("en")
            session.wait_for_text(walk.t("a11y_remedy_done"))
            walk.go("settings", walk.t("settings_check_for_updates"))
            walk.press(walk.t("privacy_policy"))
            pid = session.program.pid
            tree, table = wait_for("the helper to draw the policy page", lambda: (
                (lambda t: t if t[0] and renderer_running(*t) else None)(helper_tree(pid))), deadline=90)
            # Whatever else the engine starts meanwhile belongs to the tree too.
            time.sleep(1.0)
            tree, _ = helper_tree(pid)
            names = sorted({processes().get(p, (0, "?", []))[1] for p in tree})
            if way == "the window's close":
                session._xdotool("windowactivate", "--sync", session.xid, check=False)
                session.key("alt+F4")
            elif way == "SIGTERM":
                os.kill(pid, signal.SIGTERM)
            else:
                os.kill(pid, signal.SIGKILL)
            try:
                session.program.wait(timeout=30)
            except Exception:
                failures.append("%s: the program did not end" % way)
                os.kill(pid, signal.SIGKILL)
                session.program.wait()
            ended = time.monotonic()
            left = alive(tree)
            while left and time.monotonic() - ended < END_WITHIN:
                time.sleep(0.05)
                left = alive(tree)
            took = time.monotonic() - ended
            if left:
                table = processes()
                failures.append("%s: %d of %d processes of the helper were left %.1f s after the program ended: %s"
                                % (way, len(left), len(tree), END_WITHIN,
                                   ", ".join("%d %s" % (p, table[p][1]) for p in left if p in table)))
                for p in left:
                    try:
                        os.kill(p, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
            print("%-20s %d processes (%s) gone in %.2f s" % (way, len(tree), ", ".join(names), took), flush=True)
    except Exception as e:  # a step that could not be taken ends the walk
        error = e
        try:
            print("on screen: " + " | ".join(t[:40] for t in session.texts()[:60]))
        except Exception as why:
            print("could not read the screen: %s" % why)
    finally:
        session.close()
        shutil.rmtree(spare, ignore_errors=True)
    print("took %.1f s" % (time.monotonic() - started))
    for f in failures:
        print("FAIL     " + f)
    if error is not None:
        print("FAIL     the walk stopped: %s: %s" % (type(error).__name__, error))
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
