"""The running program as a screen reader meets it.

A private X display (Xvfb) with a window manager (openbox) so that key
events reach the focused window, a private session bus on which the
accessibility bus (at-spi2-core) is started on demand, and the real
program on both, with HOME and the XDG folders in a fresh folder. Keys are
sent with xdotool; what the program exposes is read over AT-SPI with
pyatspi, as Orca reads it.

Every wait polls for the state it needs with a generous deadline: the
machine running this may be loaded.
"""

import os
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

# A deadline long enough for a loaded two-core machine; a wait ends as soon
# as its state is there.
DEADLINE = float(os.environ.get("TARVANO_READER_DEADLINE", "30"))


class SetupError(RuntimeError):
    pass


def wait_for(what, probe, deadline=DEADLINE):
    end = time.monotonic() + deadline
    delay = 0.02
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError("gave up waiting for " + what)
        time.sleep(delay)
        delay = min(delay * 1.5, 0.25)


def writable_copy(fixture, into):
    """A copy of a HOME fixture the program may write to (the fixture may be
    laid read-only); returns its path."""
    shutil.copytree(fixture, into, symlinks=True)
    for folder, dirs, files in os.walk(into):
        for name in dirs + files + ["."]:
            path = os.path.join(folder, name)
            os.chmod(path, os.lstat(path).st_mode | stat.S_IWUSR | (stat.S_IXUSR if name in dirs + ["."] else 0))
    return into


# Services the walks' buses may start on demand: only the accessibility bus.
A11Y_SERVICE = "/usr/share/dbus-1/services/org.a11y.Bus.service"


def own_bus_config(folder, services=(A11Y_SERVICE,)):
    """A session bus configuration listening in `folder`, whose only
    services are copies of `services`; returns its path."""
    service_dir = os.path.join(folder, "bus-services")
    os.makedirs(service_dir, mode=0o700, exist_ok=True)
    for service in services:
        if os.path.exists(service):
            shutil.copy(service, service_dir)
    path = os.path.join(folder, "bus.conf")
    with open(path, "w") as f:
        f.write("""<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <servicedir>%s</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
""" % (os.path.join(folder, "bus"), service_dir))
    return path


class Session:
    """Display, buses, window manager and program; `close` ends them all."""

    def __init__(self, program, extra_env=None, keep=False, home=None):
        """home: a folder that holds what an earlier run left (its .config
        and .local/share); a fresh one when None."""
        self.procs = []
        self.keep = keep
        self.runs = 0
        self.program = None
        self.root = tempfile.mkdtemp(prefix="tarvano-reader-")
        try:
            self._start(program, extra_env or {}, home)
        except BaseException:
            self.close()
            raise

    # --- start-up ---------------------------------------------------------

    def _spawn(self, args, env=None, stdout=None, log_name=None, **kw):
        log = open(os.path.join(self.root, log_name or os.path.basename(args[0]) + ".log"), "ab")
        proc = subprocess.Popen(args, env=env, stdout=stdout or log, stderr=log,
                                stdin=subprocess.DEVNULL, start_new_session=True, **kw)
        self.procs.append(proc)
        return proc

    def _home_env(self, home):
        env = {
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
        }
        for k in ("XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"):
            os.makedirs(env[k], mode=0o700, exist_ok=True)
        return env

    def _start(self, program, extra_env, home):
        home = home or os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "run")
        for d in (home, runtime):
            os.makedirs(d, mode=0o700, exist_ok=True)
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "XDG_RUNTIME_DIR": runtime,
            "TMPDIR": runtime,
            "LANG": "C.UTF-8",
            # Nothing leaves the machine: no proxy, and the program is
            # built without a backend address, so it runs offline.
            "no_proxy": "*",
        }
        env.update(self._home_env(home))

        # A display of our own: Xvfb picks a free number and writes it.
        read_end, write_end = os.pipe()
        self._spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1440x900x24",
                     "-nolisten", "tcp", "-noreset"], env=env, pass_fds=(write_end,))
        os.close(write_end)
        number = b""
        end = time.monotonic() + DEADLINE
        while not number.endswith(b"\n"):
            chunk = os.read(read_end, 16)
            if not chunk or time.monotonic() > end:
                raise SetupError("Xvfb did not start")
            number += chunk
        os.close(read_end)
        env["DISPLAY"] = ":" + number.decode().strip()

        # A session bus of our own; the accessibility bus is started on it
        # by activation (org.a11y.Bus) when the program asks for it. Its
        # configuration is ours too: the system's session one lists the
        # machine's service folders, and whatever is installed there (a
        # secret service, a notification daemon) would start on demand.
        bus = self._spawn(["dbus-daemon", "--config-file=" + own_bus_config(runtime), "--nofork",
                           "--print-address=1"], env=env, stdout=subprocess.PIPE)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise SetupError("the session bus did not start")
        env["DBUS_SESSION_BUS_ADDRESS"] = address
        # A11y tools and the program find the accessibility bus through the
        # session bus only (not a property of a shared root window).
        self._spawn(["openbox", "--sm-disable"], env=env)
        self.env = env
        os.environ.update({k: env[k] for k in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR")})
        wait_for("the window manager", self._wm_running)

        self.program_path = program
        self.extra_env = extra_env

        import pyatspi  # only now: it reads the bus address from the environment

        self.pyatspi = pyatspi
        from gi.repository import GLib

        self._context = GLib.MainContext.default()
        self._focus = None
        self.announced = []  # (role, name) of windows and dialogs as they came
        pyatspi.Registry.registerEventListener(self._on_event, "object:state-changed:focused",
                                               "window:activate", "window:create")
        self.start_program()

    def start_program(self, home=None):
        """Starts the program (again) on this display and bus; on another
        HOME when home is given. Its output goes to program_log."""
        if home is not None:
            self.env.update(self._home_env(home))
        app_env = dict(self.env)
        app_env.update({"QT_QPA_PLATFORM": "xcb", "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
                        "QT_ACCESSIBILITY": "1"})
        app_env.update(self.extra_env)
        self.runs += 1
        name = os.path.basename(self.program_path)
        log_name = name + ".log" if self.runs == 1 else "%s-%d.log" % (name, self.runs)
        self.program_log = os.path.join(self.root, log_name)
        self.program = self._spawn([self.program_path], env=app_env, log_name=log_name)
        self.app_env = app_env
        self._focus = None
        self.app = wait_for("the program on the accessibility bus", self._find_app)
        self.window = wait_for("the program's window", self._find_window)
        # The window fills the 1440 x 900 screen and has the keyboard.
        win = wait_for("the program's X window", lambda: self._xdotool(
            "search", "--onlyvisible", "--pid", str(self.program.pid), "--name", ".", check=False))
        self.xid = win.split()[0]
        self._xdotool("windowmove", self.xid, "0", "0")
        self._xdotool("windowsize", self.xid, "1440", "900")
        self._xdotool("windowactivate", "--sync", self.xid, check=False)
        wait_for("the window to be active", lambda: self.has_state(self.window, "active"))

    def quit_program(self, deadline=DEADLINE):
        """Ends the program as the window's close does (SIGTERM closes the
        window) and returns its exit status."""
        os.kill(self.program.pid, signal.SIGTERM)
        try:
            return self.program.wait(timeout=deadline)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within %d s of SIGTERM" % deadline)

    def _wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True)
        return "window id" in out.stdout

    def _find_app(self):
        if self.program.poll() is not None:
            raise SetupError("the program ended at start-up with %s" % self.program.returncode)
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == "Veltrana" and self._app_pid(app) == self.program.pid:
                return app
        return None

    def _app_pid(self, app):
        # The bus may still list an earlier run of the program for a moment.
        try:
            return app.get_process_id()
        except Exception:
            return None

    def _find_window(self):
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and child.getRoleName() == "frame" and self.has_state(child, "showing"):
                return child
        return None

    def _xdotool(self, *args, check=True):
        out = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True)
        if check and out.returncode != 0:
            raise SetupError("xdotool %s: %s" % (" ".join(args), out.stderr.strip()))
        return out.stdout.strip()

    # --- reading ----------------------------------------------------------

    def states(self, acc):
        try:
            return {self.pyatspi.stateToString(s) for s in acc.getState().getStates()}
        except Exception:
            return set()

    def has_state(self, acc, state):
        return state in self.states(acc)

    def windows(self):
        """The program's showing top-level windows (frames and dialogs)."""
        out = []
        for i in range(self.app.childCount):
            child = self.app.getChildAtIndex(i)
            if child is not None and "showing" in self.states(child):
                out.append(child)
        return out

    def walk(self, root=None, only_showing=True):
        """Yields (accessible, role, name, states, depth) under root."""
        roots = [root] if root is not None else self.windows()
        stack = [(r, 0) for r in reversed(roots)]
        while stack:
            acc, depth = stack.pop()
            try:
                role = acc.getRoleName()
                name = acc.name or ""
                states = self.states(acc)
                count = acc.childCount
            except Exception:
                continue  # gone while we read it
            if only_showing and depth and "showing" not in states:
                continue
            yield acc, role, name, states, depth
            children = []
            for i in range(count):
                try:
                    c = acc.getChildAtIndex(i)
                except Exception:
                    c = None
                if c is not None:
                    children.append((c, depth + 1))
            stack.extend(reversed(children))

    def _on_event(self, event):
        try:
            if event.type.startswith("window:"):
                self.announced.append((event.source.getRoleName(), event.source.name or ""))
            elif event.detail1:
                self._focus = event.source
            elif self._focus is not None and event.source == self._focus:
                self._focus = None
        except Exception:
            pass  # the object went away while its event travelled

    def pump(self):
        """Lets the events that have arrived reach their listeners."""
        while self._context.iteration(False):
            pass

    def focused(self, any_role=False):
        """The control with the keyboard focus, as the focus events told; a
        window or a dialog itself only with any_role."""
        self.pump()
        acc = self._focus
        if acc is not None and self.has_state(acc, "focused"):
            try:
                if any_role or acc.getRoleName() not in ("frame", "dialog", "window"):
                    return acc
            except Exception:
                pass
        return None

    def describe(self, acc):
        if acc is None:
            return "(nothing)"
        try:
            return "%s %r" % (acc.getRoleName(), acc.name or "")
        except Exception:
            return "(gone)"

    def ancestors(self, acc):
        """acc and its ancestors up to the top-level window, nearest first."""
        chain = []
        while acc is not None and len(chain) < 64:
            try:
                role = acc.getRoleName()
            except Exception:
                break
            if role == "application":
                break
            chain.append(acc)
            try:
                acc = acc.parent
            except Exception:
                break
        return chain

    def top_of(self, acc):
        """The subtree acc lives in: a top-level window of its own, or an
        overlay laid over the window's content (a direct child of the frame)."""
        chain = self.ancestors(acc)
        if not chain:
            return None
        if len(chain) >= 2 and chain[-1].getRoleName() == "frame":
            return chain[-2]
        return chain[-1]

    def context_of(self, acc):
        """Where a control is, for a person reading a failure: the names
        around it."""
        try:
            parent = acc.parent
            index = acc.getIndexInParent()
            for i in range(index - 1, -1, -1):
                sibling = parent.getChildAtIndex(i)
                if sibling is not None and (sibling.name or "").strip():
                    return "after %r" % sibling.name.strip()[:60]
            for a in self.ancestors(acc)[1:8]:
                if (a.name or "").strip():
                    return "inside %r" % a.name.strip()[:60]
        except Exception:
            pass
        return ""

    def labelled_name(self, acc):
        """The name a reader speaks: the accessible name, else the labels."""
        name = (acc.name or "").strip()
        if name:
            return name
        try:
            for rel in acc.getRelationSet():
                if rel.getRelationType() == self.pyatspi.RELATION_LABELLED_BY:
                    for i in range(rel.getNTargets()):
                        target = rel.getTarget(i)
                        if target is not None and (target.name or "").strip():
                            return target.name.strip()
        except Exception:
            pass
        return ""

    def texts(self, root=None):
        """Every showing name and text under root, in tree order."""
        out = []
        for acc, role, name, states, _ in self.walk(root):
            if name:
                out.append(name)
        return out

    def wait_for_text(self, text, role=None, deadline=DEADLINE):
        return wait_for("%r on screen" % text, lambda: self.find(name=text, role=role), deadline)

    def find(self, name=None, role=None, root=None, contains=None):
        for acc, r, n, states, _ in self.walk(root):
            if role is not None and r != role:
                continue
            if name is not None and n != name:
                continue
            if contains is not None and contains not in n:
                continue
            return acc
        return None

    # --- keys -------------------------------------------------------------

    def key(self, *keys):
        for k in keys:
            self._xdotool("key", "--clearmodifiers", k)

    def type(self, text):
        self._xdotool("type", "--delay", "20", text)

    def tab_to(self, matches, what, limit=200, back=False):
        """Tabs until the focused control matches; returns it. The controls
        passed on the way are what a keyboard user meets in that order."""
        previous = self.focused()
        if previous is not None and matches(previous):
            return previous
        seen = []
        for _ in range(limit):
            self.key("shift+Tab" if back else "Tab")
            current = wait_for("focus to move from %s" % self.describe(previous),
                                lambda: self._moved(previous), deadline=DEADLINE)
            current = current if current is not True else None
            seen.append(self.describe(current))
            if current is not None and matches(current):
                return current
            previous = current
        # The stops of one round are enough to see where Tab goes.
        shown = seen[:60] + (["..."] if len(seen) > 60 else [])
        raise AssertionError("Tab never reached %s; it went through: %s" % (what, ", ".join(shown)))

    def _moved(self, previous):
        now = self.focused()
        if now is None:
            return None
        if previous is None:
            return now
        try:
            if now != previous:
                return now
        except Exception:
            return now
        return None

    def tab_to_name(self, name, role=None, **kw):
        def matches(acc):
            n = self.labelled_name(acc)
            return (n == name or n.startswith(name)) and (role is None or acc.getRoleName() == role)
        return self.tab_to(matches, repr(name), **kw)

    def screenshot(self, path):
        """The screen as an X window dump (xwd), for a person to look at.
        xwd walks the window tree, so a window that goes while it does (a
        notice closing) fails the dump with BadWindow: it is tried again."""
        for attempt in range(5):
            with open(path, "wb") as out:
                done = subprocess.run(["xwd", "-root", "-silent"], env=self.env, stdout=out, check=False)
            if done.returncode == 0 and os.path.getsize(path) >= 100:
                return
            time.sleep(0.2)

    # --- end --------------------------------------------------------------

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.procs):
            try:
                proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(proc.pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass
                proc.wait()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

