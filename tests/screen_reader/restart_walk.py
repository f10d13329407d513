#!/usr/bin/python3
"""Starts the real program again on the HOME an earlier run left behind,
after each state a user leaves: a finished first run (as the app wrote it,
and as this walk goes through it), a saved chart, My Details, a booking in
the diary, the dark theme, Hindi. Each second start must be alive 10 s
after launch, on Home, with what was kept in view and nothing in its log
about objects of one thread used from another. Each program ends as the
window's close ends it (SIGTERM closes the window).

No secret service runs on the walk's session bus: every start reads the
kept session through the keychain's failure path.

    restart_walk.py PROGRAM ASSETS_DIR [FIXTURE_HOME]

FIXTURE_HOME: a HOME after a finished first run (copied before use).
Screenshots of every second start are written as PNG files into
TARVANO_RESTART_SHOTS (default: restart_walk_shots in the current folder).
Exits 0 when every restart holds, 1 otherwise.
"""

import os
import shutil
import struct
import sys
import tempfile
import time
import zlib

# The walk's modules are read from the source tree; nothing is written there.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from reader_session import Session, wait_for, writable_copy  # noqa: E402
from screen_reader_walk import LANGUAGE_NAMES, THREAD_WARNING, Walk  # noqa: E402

# How long a second start must stay up before it counts as started.
ALIVE_AFTER = 10.0
# The returning-home fixture is started this many times in a row: a fault
# that strikes one start in some dozens (a race in the first moments) shows.
RETURNING_STARTS = int(os.environ.get("TARVANO_RETURNING_STARTS", "20"))
# How long each of those starts stays up once it stands on Home.
ALIVE_ON_HOME = 2.0
CHART_NAME = "Asha"
# A screen's mean luminance (0 to 1) below which it is dark: Home measures
# about 0.8 in the light theme and 0.16 in the dark one.
DARK_BELOW = 0.45
BOOKING_NAME = "Griha Pravesh Puja"
OWN_NAME = "Meera"
# Home's card that asks for one's own birth details (English in every language).
DETAILS_CARD = "Set your birth details"


class Restarts:
    def __init__(self, session, assets, shots):
        self.s = session
        self.w = Walk(session, assets)
        self.w.use_language("en")
        self.shots = shots
        self.failures = []
        self.checked = []

    # --- one restart ----------------------------------------------------------

    def quit(self, state):
        status = self.s.quit_program()
        self.check_log(state, status)

    def restart(self, state):
        """Ends the running program and starts it again on the same HOME;
        returns once it has been up for ALIVE_AFTER seconds on Home."""
        self.quit(state + " (the run before)")
        started = time.monotonic()
        self.s.start_program()
        self.settle(state, started)

    def start_again(self, state):
        """One more start on the same HOME: up, on Home, still up a moment
        later, and ended as a window's close ends it."""
        self.s.start_program()
        self.on_home(state)
        time.sleep(ALIVE_ON_HOME)
        if self.s.program.poll() is not None:
            raise AssertionError("%s ended with status %s on Home" % (state, self.s.program.returncode))
        self.quit(state)

    def settle(self, state, started):
        rest = ALIVE_AFTER - (time.monotonic() - started)
        if rest > 0:
            time.sleep(rest)
        if self.s.program.poll() is not None:
            raise AssertionError("after %s the second start ended with status %s within %.0f s" % (
                state, self.s.program.returncode, ALIVE_AFTER))
        self.on_home(state)
        # What Home shows, for a person and for the theme's check.
        self.home_picture = self.shot(state)
        self.check_log(state, None)
        self.checked.append(state)

    def on_home(self, state):
        try:
            self.s.wait_for_text(self.w.t("a11y_remedy_done"))
        except TimeoutError:
            self.shot(state + " not home")
            raise AssertionError("after %s the second start is not on Home; it shows: %s" % (
                state, " | ".join(t[:40] for t in self.s.texts()[:40])))

    def check_log(self, state, status):
        with open(self.s.program_log, encoding="utf-8", errors="replace") as f:
            lines = [line.rstrip() for line in f if THREAD_WARNING.search(line)]
        if lines:
            self.fail(state, "%d lines of the log about threads, the first: %s" % (len(lines), lines[0]))
        if status not in (None, 0):
            self.fail(state, "the program ended with status %s at SIGTERM" % status)

    def fail(self, state, what):
        self.failures.append("%s: %s" % (state, what))
        print("FAIL     %s: %s" % (state, what), flush=True)

    def shot(self, name):
        """The screen as a PNG for a person to look at; returns its pixels."""
        os.makedirs(self.shots, exist_ok=True)
        dump = os.path.join(self.s.root, "screen.xwd")
        self.s.screenshot(dump)
        if os.path.getsize(dump) < 100:
            raise AssertionError("no screen dump was made (xwd, from x11-apps, is needed)")
        width, height, rgb = read_xwd(dump)
        write_png(os.path.join(self.shots, name.replace(" ", "_") + ".png"), width, height, rgb)
        return width, height, rgb

    # --- the states a user leaves ------------------------------------------------

    def first_run(self):
        """Three slides, then Get Started (the walk presses it by keys)."""
        self.w.first_run()

    def save_chart(self):
        self.w.make_chart()
        self.w.press(self.w.t("report_general_title"))
        self.s.wait_for_text(self.w.t("saveKundali"))
        self.w.press(self.w.t("saveKundali"))
        notice = self.w.t("kundaliSavedMessage")
        self.s.wait_for_text(notice)
        self.s.key("Escape")
        wait_for("the notice to close", lambda: self.s.find(name=notice) is None)

    def chart_kept(self, state):
        self.listed(state, "saved_kundalis", "personal_kundalis", CHART_NAME, "the saved charts")

    def listed(self, state, entry, marker, text, page):
        """The drawer's entry opens a page that shows text."""
        self.w.go(entry, self.w.t(marker))
        try:
            wait_for("%r on %s" % (text, page), lambda: self.s.find(contains=text))
        except TimeoutError:
            self.shot(state + " " + entry)
            self.fail(state, "%r is not on %s" % (text, page))

    def my_details(self):
        """From Home's card asking for them: a name, the pickers' own date
        and time, a place from the suggestions."""
        self.w.go("home", self.w.t("a11y_remedy_done"))
        self.s.tab_to(lambda a: DETAILS_CARD in (a.name or ""), repr(DETAILS_CARD))
        self.s.key("Return")
        self.s.wait_for_text(self.w.t("prof_save_button"))
        self.s.tab_to_name(self.w.t("prof_your_name"), role="text")
        self.s.type(OWN_NAME)
        for pill in ("prof_select_date", "prof_select_time"):
            self.w.press(self.w.t(pill))
            self.s.wait_for_text(self.w.t("OK"))
            self.tab_out_of_sections(self.w.t("OK"))
            self.s.key("Return")
            wait_for("the picker to close", lambda: self.s.find(name=self.w.t("OK")) is None)
        self.s.tab_to(lambda a: a.getRoleName() == "text" and self.s.labelled_name(a) not in (
            self.w.t("prof_your_name"),), "the place field")
        self.s.type("Pune")
        self.s.wait_for_text("Pune", role="list item")
        wait_for("the suggestion Pune", lambda: self.w._pick_suggestion("Pune"))
        self.s.key("Return")
        wait_for("the suggestions to close", lambda: self.s.find(role="list item") is None)
        self.w.press(self.w.t("prof_save_button"))
        self.s.wait_for_text(self.w.t("a11y_remedy_done"))

    def tab_out_of_sections(self, name, limit=8):
        """Tabs from a date or time editor, whose Tab steps through its
        sections before it leaves (with no focus event on the way), to the
        button named name."""
        for _ in range(limit):
            self.s.key("Tab")
            try:
                return wait_for(repr(name), lambda: (f := self.s.focused()) is not None and f.name == name and f,
                                deadline=1.0)
            except TimeoutError:
                pass
        raise AssertionError("Tab never left the picker's editor for %r" % name)

    def details_kept(self, state):
        greeting = self.s.find(contains=", " + OWN_NAME)
        if greeting is None or self.s.find(contains=DETAILS_CARD) is not None:
            self.shot(state + " home")
            self.fail(state, "Home does not greet %s by name, or still asks for the details" % OWN_NAME)

    def book(self):
        self.w.go("appt_calendar", self.w.t("appt_month"))
        new = self.w.t("appt_new_booking")
        self.s.tab_to(lambda a: new in (a.name or "") and a.getRoleName() == "push button", repr(new))
        self.s.key("Return")
        self.s.wait_for_text(self.w.t("appt_new_title"))
        self.s.tab_to_name(self.w.t("appt_service"), role="text")
        self.s.type(BOOKING_NAME)
        self.s.tab_to_name(self.w.t("appt_client_name"), role="text")
        self.s.type(CHART_NAME)
        self.w.press(self.w.t("save"))
        wait_for("the booking form to close", lambda: self.s.find(name=self.w.t("appt_new_title")) is None)
        wait_for("the booking in the diary", lambda: self.s.find(contains=BOOKING_NAME))

    def booking_kept(self, state):
        self.listed(state, "appt_calendar", "appt_month", BOOKING_NAME, "the diary's month")

    def dark(self):
        self.w.settings()
        self.w.press(self.w.t("set_theme_dark"))
        wait_for("the dark theme", lambda: self.luminance(self.shot("dark set")) < DARK_BELOW)

    def hindi(self):
        self.w.settings()
        self.w.press(self.w._language_name(), role="combo box", keys=("space",))
        name = LANGUAGE_NAMES["hi"]
        wait_for("the language list", lambda: self.w._pick_language(name))
        self.s.key("Return")
        self.w.use_language("hi")
        self.s.wait_for_text(self.w.t("settings_check_for_updates"))

    def theme_kept(self, state, dark):
        level = self.luminance(self.home_picture)
        if (level < DARK_BELOW) != dark:
            self.fail(state, "Home is shown %s (mean luminance %.2f), not %s" % (
                "dark" if level < DARK_BELOW else "light", level, "dark" if dark else "light"))

    def language_kept(self, state):
        # The drawer's Home entry in the kept language, and not in English.
        english = self.w.lang != "en" and self.s.find(name=self.w.english["home"], role="push button")
        if self.s.find(name=self.w.t("home"), role="push button") is None or english:
            self.fail(state, "the drawer does not read in %s: %s" % (
                self.w.lang, " | ".join(t[:30] for t in self.s.texts()[:30])))

    def signed_out_kept(self, state):
        # Nothing here signs in: the drawer offers to log in.
        if self.s.find(name=self.w.t("login"), role="push button") is None:
            self.fail(state, "the drawer offers no %r: %s" % (
                self.w.t("login"), " | ".join(t[:30] for t in self.s.texts()[:30])))

    def as_first_run_left(self, state):
        self.language_kept(state)
        self.theme_kept(state, dark=False)
        self.signed_out_kept(state)

    @staticmethod
    def luminance(picture):
        width, height, rgb = picture
        # Every 97th pixel is plenty to tell a dark screen from a light one.
        total = count = 0
        for i in range(0, width * height, 97):
            r, g, b = rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]
            total += 0.2126 * r + 0.7152 * g + 0.0722 * b
            count += 1
        return total / count / 255.0


def read_xwd(path):
    """Width, height and RGB bytes of a TrueColor X window dump of 24 or 32
    bits a pixel with 8 bits a colour."""
    with open(path, "rb") as f:
        data = f.read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits, stride = fields[7], fields[11], fields[12]
    masks, colours = fields[14:17], fields[19]
    if bits not in (24, 32) or sorted(masks) != [0xFF, 0xFF00, 0xFF0000]:
        raise AssertionError("the screen dump has %d bits a pixel, masks %s" % (bits, [hex(m) for m in masks]))
    step = bits // 8
    # Where each colour's byte sits in a pixel, by the byte order.
    offsets = [((m.bit_length() - 1) // 8) for m in masks]
    if byte_order != 0:
        offsets = [step - 1 - o for o in offsets]
    pixels = data[header_size + 12 * colours:]
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = pixels[y * stride:y * stride + width * step]
        at = y * width * 3
        for channel, offset in enumerate(offsets):
            rgb[at + channel:at + width * 3:3] = row[offset::step]
    return width, height, bytes(rgb)


def write_png(path, width, height, rgb):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    stride = width * 3
    raw = b"".join(b"\0" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    program, assets = argv[1], argv[2]
    fixture = argv[3] if len(argv) > 3 else None
    shots = os.environ.get("TARVANO_RESTART_SHOTS", os.path.abspath("restart_walk_shots"))
    shutil.rmtree(shots, ignore_errors=True)
    started = time.monotonic()
    keep = bool(os.environ.get("TARVANO_READER_KEEP"))
    spare = tempfile.mkdtemp(prefix="tarvano-restart-")
    if fixture:
        # A returning user's HOME: the program's first start on it is a
        # second start.
        t0 = time.monotonic()
        session = Session(program, keep=keep, home=writable_copy(fixture, os.path.join(spare, "home")))
    else:
        session = Session(program, keep=keep)
    r = Restarts(session, assets, shots)
    error = None
    # Each step leaves a state on the HOME of the first run; the restart
    # after it finds that state kept. The states add up, as a user's do.
    steps = [
        ("first run", r.first_run, r.as_first_run_left),
        ("a saved chart", r.save_chart, r.chart_kept),
        ("My Details", r.my_details, r.details_kept),
        ("a booking", r.book, r.booking_kept),
        ("the dark theme", r.dark, lambda state: r.theme_kept(state, dark=True)),
        ("Hindi", r.hindi, lambda state: (r.language_kept(state), r.theme_kept(state, dark=True),
                                          r.signed_out_kept(state))),
    ]
    try:
        if fixture:
            state = "the returning-home fixture"
            r.settle(state, t0)
            r.as_first_run_left(state)
            print("%-28s %5.1f s" % (state, time.monotonic() - t0), flush=True)
            r.quit(state)
            for run in range(2, RETURNING_STARTS + 1):
                r.start_again("%s, start %d" % (state, run))
            print("%-28s %d starts, all alive" % (state, RETURNING_STARTS), flush=True)
            session.start_program(os.path.join(session.root, "home"))
        for state, leave, kept in steps:
            t0 = time.monotonic()
            leave()
            r.restart(state)
            kept(state)
            print("%-28s %5.1f s" % (state, time.monotonic() - t0), flush=True)
        r.quit("the last run")
    except Exception as e:  # a step that could not be taken ends the walk
        error = e
        try:
            if session.program is not None and session.program.poll() is None:
                r.shot("stopped")
                print("on screen: " + " | ".join(t[:40] for t in session.texts()[:80]))
            else:
                r.check_log("the run that ended", None)
                print("the program's last lines:\n" + tail(session.program_log))
        except Exception as why:
            print("could not read the screen: %s" % why)
    finally:
        session.close()
        shutil.rmtree(spare, ignore_errors=True)
    print("restarts checked: " + ", ".join(r.checked))
    print("screenshots in " + shots)
    print("took %.1f s" % (time.monotonic() - started))
    if error is not None:
        print("FAIL     the walk stopped: %s: %s" % (type(error).__name__, error))
        if session.keep:
            print("kept " + session.root)
        return 1
    return 1 if r.failures else 0


def tail(path, lines=15):
    with open(path, encoding="utf-8", errors="replace") as f:
        return "".join(f.readlines()[-lines:])


if __name__ == "__main__":
    sys.exit(main(sys.argv))
