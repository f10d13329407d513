#!/usr/bin/python3
"""Walks the real program's main screens by key events and reads each the
way a screen reader does (AT-SPI): every Tab stop has a role and a name, a
dialog carries the dialog role and its title and takes the focus when it
opens (which is when a reader announces it), and the current item of a
switch, a chip row or the drawer says it is selected. The details page's
section chips are one Tab stop, as every row of like chips is; the cells of
its painted tables say where they are drawn, and the date picker reads its
days as whole dates. A dialog is one dialog, not one inside another; a list
or a calendar puts the focus on its item, not on itself.

    screen_reader_walk.py PROGRAM ASSETS_DIR [LANGUAGE ...]

Exits 0 when every check holds or is listed in PENDING, 1 otherwise.
"""

import json
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reader_session  # noqa: E402
from reader_session import Session, wait_for  # noqa: E402

# Roles that tell a listener nothing about what a Tab stop does.
MEANINGLESS_ROLES = {"filler", "unknown", "panel", "invalid", "redundant object", "frame",
                     "layered pane", "scroll pane"}
SELECTED_STATES = {"selected", "checked", "pressed"}
# What holds controls rather than being one: a page is read as a document.
CONTAINER_ROLES = MEANINGLESS_ROLES | {"document frame"}
DIALOG_ROLES = {"dialog", "alert", "file chooser"}
# A field named by the pattern of what it holds rather than by what it is.
FORMAT_NAME = re.compile(r"^[dmyhs/.:\- ]+$", re.IGNORECASE)

# Checks this walk makes that fail today because the in-process work on
# those controls has not landed yet: (screen or "*", check, subject). A
# finding that matches one is reported as pending; an entry that no finding
# matched is reported as met, to be taken off this list.
PENDING = []


class Finding:
    def __init__(self, screen, check, subject, detail):
        self.screen, self.check, self.subject, self.detail = screen, check, subject, detail

    def pending_entry(self):
        for entry in PENDING:
            screen, check, subject = entry
            if screen in ("*", self.screen) and check == self.check and subject in ("*", self.subject):
                return entry
        return None

    def __str__(self):
        return "%s: %s (%s): %s" % (self.screen, self.check, self.subject, self.detail)


class Walk:
    def __init__(self, session, assets):
        self.s = session
        self.assets = assets
        self.findings = []
        self.view = []
        self.screens = []
        self.lang = "en"
        self.texts = {}
        self.english = self._load("en")

    def _load(self, lang):
        with open(os.path.join(self.assets, "translations", lang + ".json"), encoding="utf-8") as f:
            return json.load(f)

    def use_language(self, lang):
        self.lang = lang
        self.texts = self._load(lang)

    def t(self, key):
        """The text of a key in the language in force, English where it has none."""
        return self.texts.get(key) or self.english.get(key) or key

    def note(self, screen, check, subject, detail):
        self.findings.append(Finding(screen, check, subject, detail))

    # --- the checks ---------------------------------------------------------

    def check_controls(self, screen, root=None):
        """Every Tab stop on the screen has a role that says what it is and a
        name; a field is named for what it holds, not by its format, and a
        button for what it does, not only by the value it shows."""
        self.screens.append("%s [%s]" % (screen, self.lang))
        self.view = list(self.s.walk(root))
        count = 0
        for acc, role, name, states, _ in self.view:
            if "focusable" not in states or role in DIALOG_ROLES:
                continue  # a dialog itself is checked as it opens
            count += 1
            spoken = self.s.labelled_name(acc)
            where = self.s.context_of(acc)
            if role in MEANINGLESS_ROLES:
                self.note(screen, "no role", role, "a Tab stop that is a %s %s" % (role, where))
            if not spoken:
                self.note(screen, "no name", role, "an unnamed %s %s" % (role, where))
            elif role in ("text", "entry", "password text") and FORMAT_NAME.match(spoken):
                self.note(screen, "named by format", role, "a field named %r %s" % (spoken, where))
            elif role == "push button" and self._only_a_value(spoken):
                self.note(screen, "named by value", role, "a button named only %r %s" % (spoken, where))
        if count == 0:
            self.note(screen, "no controls", "-", "nothing on the screen takes the focus")
        return count

    def _only_a_value(self, name):
        # A date or a time and nothing else: "17/12/2026", "9:00 AM".
        rest = name
        for key in ("time_am", "time_pm"):
            rest = rest.replace(self.t(key), "")
        return bool(re.search(r"\d", rest)) and not re.search(r"[^\W\d_]", rest)

    def check_days(self, screen, root):
        """A calendar's days read as whole dates, as the diary's grid
        reads them, not by their bare numbers."""
        days = [n for _, r, n, _, _ in self.s.walk(root) if r == "table cell" and n]
        if not days:
            self.note(screen, "missing", "days", "no day of the calendar is read")
            return
        bare = [n for n in days if not re.search(r"[^\W\d_]", n)]
        if bare:
            self.note(screen, "named by value", "days", "%d of %d days read only %r" % (len(bare), len(days), bare[:3]))

    def section_chips(self, sections):
        """The chips are one Tab stop, entered at the section shown; the
        arrows move along them: the next one, the general section, holds
        the planet table and the chart."""
        current = [n for n in sections if (h := self._seen_control(n)) and SELECTED_STATES & h[3]]
        if len(current) != 1:
            return  # check_one_selected has said so
        chip = self.s.tab_to_name(current[0], role="push button")
        self.s.key("Tab")
        wait_for("the focus to leave the chip", lambda: (f := self.s.focused()) is not None and f != chip)
        after = self.s.focused()
        if after is not None and after.name in sections:
            self.note("details", "many Tab stops", "sections", "Tab goes from chip %r to chip %r" % (
                current[0], after.name))
        self.s.key("shift+Tab")
        wait_for("the focus back on the chip", lambda: self.s.focused() is not None and self.s.focused().name == current[0])
        self.s.key("Right", "Return")
        wait_for("the planet table", lambda: self.s.find(role="table cell") is not None)
        self.check_cells_placed("details")

    def check_cells_placed(self, screen):
        """Every cell of a table the screen paints (the planet table, the
        chart's houses) says where it is drawn."""
        tables = [a for a, r, _, _, _ in self.s.walk() if r == "table"]
        cells = 0
        for table in tables:
            for i in range(table.childCount):
                cell = table.getChildAtIndex(i)
                if cell is None or cell.getRoleName() != "table cell" or not (cell.name or "").strip():
                    continue
                cells += 1
                box = cell.queryComponent().getExtents(0)
                if box.width <= 0 or box.height <= 0:
                    self.note(screen, "no extents", "table cell", "%r of %r is %d x %d" % (
                        cell.name[:40], table.name, box.width, box.height))
        if not cells:
            self.note(screen, "missing", "table cell", "no painted table is read")

    def check_one_selected(self, screen, group, names):
        """Of a row of choices, the one in force says it is selected."""
        found, chosen = [], []
        for name in names:
            hit = self._seen_control(name)
            if hit is None:
                continue
            found.append(name)
            if SELECTED_STATES & hit[3]:
                chosen.append(name)
        if not found:
            self.note(screen, "missing", group, "none of %s is on the screen" % names)
        elif len(chosen) != 1:
            self.note(screen, "no selected state", group,
                      "of %s, %s say they are selected" % (found, chosen or "none"))

    def check_one_stop(self, screen, group, names):
        """A row of like chips is one Tab stop: Tab from its chip in force
        goes to a control outside the row."""
        current = [n for n in names if (h := self._seen_control(n)) and SELECTED_STATES & h[3]]
        entry = current[0] if current else next((n for n in names if self._seen_control(n)), None)
        if entry is None:
            return  # check_one_selected has said so
        chip = self.s.tab_to_name(entry)
        self.s.key("Tab")
        wait_for("the focus to leave the chip", lambda: (f := self.s.focused()) is not None and f != chip)
        after = self.s.focused()
        if after is not None and self.s.labelled_name(after) in names:
            self.note(screen, "many Tab stops", group, "Tab goes from chip %r to chip %r" % (
                entry, self.s.labelled_name(after)))

    def check_focus_on_item(self, screen, roles, item_roles):
        """Tabbed to, a list or a table of items puts the focus on its
        current item (which a reader reads), not on itself."""
        focus = self.s.tab_to(lambda a: a.getRoleName() in roles | item_roles, "the %s" % "/".join(sorted(roles)))
        try:
            wait_for("the focus on an item", lambda: (f := self.s.focused()) is not None and
                     f.getRoleName() in item_roles, deadline=min(reader_session.DEADLINE, 5))
        except TimeoutError:
            self.note(screen, "focus on the view", focus.getRoleName(), "the focus stays on %s, not on an item" %
                      self.s.describe(self.s.focused()))

    def check_drawer(self, screen, key):
        """The drawer's entry of the screen says it is the current one."""
        entries = [self.t(k) for k in DRAWER]
        current = self.t(key)
        hit = self._seen(current, "push button")
        if hit is None:
            self.note(screen, "missing", "drawer", "no drawer entry %r" % current)
            return
        others = [n for n in entries if n != current and (h := self._seen(n, "push button"))
                  and SELECTED_STATES & h[3]]
        if not SELECTED_STATES & hit[3] or others:
            self.note(screen, "no selected state", "drawer",
                      "the current entry %r is not the one selected (also: %s)" % (current, others))

    def check_folding(self, screen, name):
        """A card whose body folds away says whether it is expanded or
        collapsed, and says so afresh once pressed; its header is no
        checkable button."""
        hit = self._seen(name, "push button")
        if hit is None:
            self.note(screen, "missing", "folding card", "no header %r" % name)
            return

        def reads_as(which):
            states = self.s.states(hit[0])
            return "expandable" in states and which in states and not {"checkable", "checked"} & states

        if not reads_as("collapsed"):
            self.note(screen, "no expanded state", name, "the header reads %s" % sorted(self.s.states(hit[0])))
            return
        self.press(name, keys=("space",))
        try:
            wait_for("%r to read as expanded" % name, lambda: reads_as("expanded"), deadline=10)
        except TimeoutError:
            self.note(screen, "no expanded state", name, "pressed, the header reads %s" % sorted(
                self.s.states(hit[0])))
        # Folded again, the screen stays as the rest of the walk knows it.
        self.s.key("space")
        wait_for("%r to read as collapsed" % name, lambda: reads_as("collapsed"), deadline=10)

    def _seen_control(self, name):
        """The control of the last screen read with that name: a page named
        by a heading that reads the same is passed by."""
        for entry in self.view:
            if entry[2] == name and entry[1] not in CONTAINER_ROLES:
                return entry
        return None

    def _seen(self, name, role=None):
        """The entry of the last screen read with that name (and role)."""
        for entry in self.view:
            if entry[2] == name and (role is None or entry[1] == role):
                return entry
        return None

    def open_dialog(self, screen, marker, title, marker_role=None):
        # screen names the dialog in findings: "pdf sheet", "new booking".
        """After the keys that open it: waits for the marker text, reads the
        dialog's controls, and checks that it carries the dialog role and its
        title and that the focus went into it (a reader announces a dialog
        as the focus enters it). Returns the dialog's subtree."""
        node = self.s.wait_for_text(marker, role=marker_role)
        top = self.s.top_of(node)
        chain = self.s.ancestors(node)
        dialogs = [a for a in chain if a.getRoleName() in DIALOG_ROLES]
        if not dialogs:
            self.note(screen, "dialog not announced", "*", "%r opens as %s, not as a dialog" % (
                title or marker, " < ".join(self.s.describe(a) for a in chain[1:4])))
        else:
            named = (dialogs[0].name or "").strip()
            if not named or (title and named != title):
                self.note(screen, "dialog not announced", "*",
                          "the dialog of %r is named %r" % (title or marker, named))
            if len(dialogs) > 1:
                self.note(screen, "nested dialogs", "*", "%r reads as %d dialogs, one inside another: %s" % (
                    title or marker, len(dialogs), " < ".join(self.s.describe(a) for a in dialogs)))
        try:
            wait_for("the focus inside the dialog", lambda: self._focus_in(top),
                     deadline=min(reader_session.DEADLINE, 10))
        except TimeoutError:
            self.note(screen, "focus not in dialog", "*", "%r opens and the focus stays on %s" % (
                title or marker, self.s.describe(self.s.focused())))
        self.check_controls(screen, top)
        return top

    def close_dialog(self, marker):
        self.s.key("Escape")
        wait_for("%r to close" % marker, lambda: self.s.find(name=marker) is None)

    def _focus_in(self, top):
        focus = self.s.focused(any_role=True)
        return focus is not None and top in self.s.ancestors(focus)

    # --- moving around ------------------------------------------------------

    def press(self, name, role="push button", keys=("Return",)):
        """Tabs to a control and presses it by keys."""
        self.s.tab_to_name(name, role=role)
        self.s.key(*keys)

    def go(self, key, marker):
        """Opens a drawer entry by keys and waits for the screen's marker."""
        self.press(self.t(key))
        return self.s.wait_for_text(marker)

    # --- the screens --------------------------------------------------------

    def first_run(self):
        self.s.wait_for_text(self.t("onb_desktop_next"))
        self.check_controls("first run")
        self.s.tab_to_name(self.t("onb_desktop_next"))
        for _ in range(3):  # three slides, then the chart form
            self.s.key("Return")
        self.s.wait_for_text(self.t("create_kundali"))

    def chart_form(self):
        self.check_controls("chart form")
        self.check_one_selected("chart form", "chart kind",
                                [self.t("personalKundali"), self.t("match_making_kundali")])
        self.check_one_selected("chart form", "AM/PM", [self.t("time_am"), self.t("time_pm")])
        self.check_drawer("chart form", "kundali")

    def make_chart(self):
        """Types a birth chart into the form by keys, picks the country and
        the place from their suggestions and creates it: the reports page."""
        self.go("kundali", self.t("create_kundali"))
        fields = [("Name", "Asha"), ("Day of birth", "15"), ("Month of birth", "08"), ("Year of birth", "1990"),
                  ("Hour of birth", "10"), ("Minute of birth", "30")]
        for field, text in fields:
            self.s.tab_to_name(self.t(FIELD_KEYS[field]), role="text")
            self.s.type(text)
        for field, text, choice in (("Country", "India", "India"), ("Place of Birth", "Pune", "Pune")):
            self.s.tab_to_name(self.t(FIELD_KEYS[field]), role="text")
            self.s.type(text)
            self.s.wait_for_text(choice, role="list item")
            # Down through the suggestions to the one wanted, then Return.
            wait_for("the suggestion %r" % choice, lambda: self._pick_suggestion(choice))
            self.s.key("Return")
            wait_for("the suggestions to close", lambda: self.s.find(role="list item") is None)
        self.press(self.t("create_kundali"))
        self.s.wait_for_text(self.t("report_select_title"))
        self.check_controls("reports")

    def _pick_suggestion(self, choice):
        focus = self.s.focused()
        if focus is not None and focus.getRoleName() == "list item" and focus.name == choice:
            return True
        self.s.key("Down")
        return False

    def details(self):
        self.press(self.t("report_general_title"))
        self.s.wait_for_text(self.t("createReport"))
        self.check_controls("details")
        # The rail's entries say which is selected too: the sections are
        # the selectable buttons outside it.
        rail = self._seen(self.t("home"), "push button")
        rail_parent = rail[0].parent if rail is not None else None
        sections = [n for a, r, n, st, _ in self.view
                    if r == "push button" and "selectable" in st and (rail_parent is None or a.parent != rail_parent)]
        self.check_one_selected("details", "sections", sections)
        self.section_chips(sections)
        # The PDF sheet.
        self.press(self.t("createReport"))
        self.open_dialog("pdf sheet", self.t("save_as_pdf"), self.t("createPdfTitle"))
        self.close_dialog(self.t("save_as_pdf"))
        # Saved, for the screens that read saved charts; a notice says so.
        self.press(self.t("saveKundali"))
        self.open_dialog("saved notice", self.t("kundaliSavedMessage"), None)
        self.close_dialog(self.t("kundaliSavedMessage"))

    def kundali_again(self):
        """The Kundali entry again: the chart form, in the new language."""
        self.go("kundali", self.t("create_kundali"))
        self.chart_form()

    def home(self):
        self.go("home", self.t("a11y_remedy_done"))
        self.check_controls("home")
        self.check_drawer("home", "home")
        self.check_folding("home", self.t("home_best_time_today"))
        # Today's panchang opens from its card as a sheet whose close cross
        # is named.
        tithi, sunrise = self.t("home_tithi"), self.t("home_sunrise")
        self.s.tab_to(lambda a: a.getRoleName() == "push button" and tithi in (a.name or "") and
                      sunrise in (a.name or ""), "the panchang card")
        self.s.key("Return")
        # Its title reads as the card's first words in a script without
        # capitals: the sheet is found by its close cross, which only it has.
        self.open_dialog("panchang sheet", self.t("close"), self.t("home_panchang_label"), marker_role="push button")
        self.close_dialog(self.t("close"))

    def panchang(self):
        self.go("panchang", self.t("get_panchang"))
        self.check_controls("panchang")
        self.check_one_selected("panchang", "panchang system",
                                [self.t("panchang_amanta"), self.t("panchang_purnimanta")])
        self.check_drawer("panchang", "panchang")
        # The date picker shows no title of its own: any name will do.
        self.press(self.t("a11y_pick_date"))
        top = self.open_dialog("date picker", self.t("Cancel"), None)
        self.check_days("date picker", top)
        self.check_focus_on_item("date picker", {"table"}, {"table cell"})
        self.close_dialog(self.t("Cancel"))

    def muhurta(self):
        self.go("muhurta_title", self.t("muhurta_filter_by_month"))
        self.check_controls("muhurta")
        self.check_one_selected("muhurta", "events", [self.t(k) for k in MUHURTA_EVENTS])
        self.check_one_stop("muhurta", "events", [self.t(k) for k in MUHURTA_EVENTS])
        self.check_drawer("muhurta", "muhurta_title")

    def services(self):
        self.go("services", self.t("acg_title"))
        self.check_controls("services")
        self.check_drawer("services", "services")

    def astrocartography(self):
        self.press(self.t("acg_title"))
        self.s.wait_for_text(self.t("acg_switch_chart"))
        self.check_controls("astrocartography")
        self.press(self.t("back"))
        self.s.wait_for_text(self.t("acg_title"))

    def jaap(self):
        self.go("jaap_mantra_title", self.t("jaap_custom_add"))
        self.check_controls("jaap")
        self.check_drawer("jaap", "jaap_mantra_title")
        # The categories, "All" first, are one Tab stop.
        everything = self._seen(self.t("jaap_mantra_all"), "push button")
        if everything is None:
            self.note("jaap", "missing", "categories", "no chip %r" % self.t("jaap_mantra_all"))
        else:
            self.check_one_stop("jaap", "categories", [n for a, r, n, _, _ in self.view
                                                       if r == "push button" and a.parent == everything[0].parent])
        # The first mantra's sheet.
        self.s.tab_to(lambda a: a.getRoleName() == "push button" and self.t("jaap_custom_add") not in
                      (a.name or "") and "," in (a.name or ""), "the first mantra card")
        self.s.key("Return")
        self.open_dialog("mantra sheet", self.t("jaap_counter_begin"), None)
        self.close_dialog(self.t("jaap_counter_begin"))

    def diary(self):
        self.go("appt_calendar", self.t("appt_month"))
        self.check_controls("diary")
        self.check_one_selected("diary", "view", [self.t("appt_month"), self.t("appt_week")])
        self.check_drawer("diary", "appt_calendar")
        # Its button reads "+ New booking".
        new = self.t("appt_new_booking")
        self.s.tab_to(lambda a: new in (a.name or "") and a.getRoleName() == "push button", repr(new))
        self.s.key("Return")
        self.open_dialog("new booking", self.t("appt_manage_list"), self.t("appt_new_title"))
        self.close_dialog(self.t("appt_manage_list"))

    def numerology(self):
        self.go("numerology_service_title", self.t("numerology_pick_date"))
        self.check_controls("numerology")
        self.check_drawer("numerology", "numerology_service_title")

    def saved_charts(self):
        self.go("saved_kundalis", self.t("personal_kundalis"))
        self.check_controls("saved charts")
        self.check_one_selected("saved charts", "chart kind",
                                [self.t("personal_kundalis"), self.t("match_making_kundalis")])
        self.check_focus_on_item("saved charts", {"list"}, {"list item"})
        self.check_drawer("saved charts", "saved_kundalis")

    def ask_ai_without_chart(self):
        self.press(self.t("askAiTitle"))
        self.open_dialog("ask ai notice", self.t("askAiNeedsChart"), self.t("askAiTitle"))
        self.close_dialog(self.t("askAiNeedsChart"))

    def ask_ai(self):
        self.press(self.t("askAiTitle"))
        # The chat screen reads the same in every language.
        self.s.wait_for_text("Question", role="text")
        self.check_controls("ask ai")

    def store(self):
        self.go("saravo", "Search products")
        self.check_controls("store")
        self.check_drawer("store", "saravo")

    def settings(self):
        self.go("settings", self.t("settings_check_for_updates"))
        self.check_controls("settings")
        self.check_one_selected("settings", "theme",
                                [self.t("set_theme_light"), self.t("set_theme_dark"), self.t("set_theme_auto")])
        self.check_drawer("settings", "settings")

    def to_dark_and(self, lang):
        """On settings: the dark theme, then the language from its list."""
        name = LANGUAGE_NAMES[lang]
        self.press(self.t("set_theme_dark"))
        wait_for("the dark theme", lambda: self.s.find(name=self.t("set_theme_dark")) is not None)
        self.press(self._language_name(), role="combo box", keys=("space",))
        wait_for("the language list", lambda: self._pick_language(name))
        self.s.key("Return")
        self.use_language(lang)
        self.s.wait_for_text(self.t("settings_check_for_updates"))

    def _language_name(self):
        for _, role, name, _, _ in self.view:
            if role == "combo box":
                return name
        raise AssertionError("no language list on the settings page")

    def _pick_language(self, name):
        focus = self.s.focused(any_role=True)
        if focus is not None and focus.getRoleName() == "list item" and focus.name == name:
            return True
        if self.s.find(name=name, role="list item") is None:
            return False
        self.s.key("Down")
        return False


# The drawer's entries in their order (keys of their labels).
DRAWER = ["home", "kundali", "horoscope", "panchang", "muhurta_title", "appt_calendar",
          "numerology_service_title", "jaap_mantra_title", "services", "saved_kundalis", "saravo",
          "account", "notifications_title", "settings"]
# The language list names each language in its own script, in every
# app language.
LANGUAGE_NAMES = {"en": "English", "hi": "हिन्दी"}
FIELD_KEYS = {"Name": "name", "Day of birth": "a11y_birth_day", "Month of birth": "a11y_birth_month",
              "Year of birth": "a11y_birth_year", "Hour of birth": "a11y_birth_hour",
              "Minute of birth": "a11y_birth_minute", "Country": "country", "Place of Birth": "placeOfBirth"}
MUHURTA_EVENTS = ["muhurta_event_graha_pravesh", "muhurta_event_marriage", "muhurta_event_vehicle_purchase",
                  "muhurta_event_mundan", "muhurta_event_vastu_shanti", "muhurta_event_bhoomi_pujan",
                  "muhurta_event_shop_opening", "muhurta_event_naming_ceremony",
                  "muhurta_event_annaprashan", "muhurta_event_engagement", "muhurta_event_office_opening"]


def plan(walk):
    """The screens in the order they are walked, in English and light, then
    (switched on the settings page) in Hindi and dark."""
    w = walk
    english = [w.first_run, w.chart_form, w.ask_ai_without_chart, w.make_chart, w.details, w.home, w.panchang,
               w.muhurta, w.services, w.astrocartography, w.jaap, w.diary, w.numerology, w.saved_charts,
               w.ask_ai, w.store, w.settings]
    hindi = [w.settings, w.kundali_again, w.home, w.panchang, w.muhurta, w.services, w.astrocartography, w.jaap, w.diary,
             w.numerology, w.saved_charts, w.ask_ai, w.store]
    return [("en", english), ("hi", hindi)]


# Qt's words when an object is used from a thread it does not belong to.
THREAD_WARNING = re.compile(r"different thread|another thread|outside the GUI thread|must be created in the GUI thread")


def thread_warnings(session, program):
    """The lines of the program's log in which Qt warned of a thread fault."""
    path = os.path.join(session.root, os.path.basename(program) + ".log")
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return [line.strip() for line in f if THREAD_WARNING.search(line)]
    except OSError:
        return []


def main(argv):
    if len(argv) < 3:
        print(__doc__)
        return 2
    program, assets = argv[1], argv[2]
    session = Session(program, keep=bool(os.environ.get("TARVANO_READER_KEEP")))
    walk = Walk(session, assets)
    return run(walk, program, plan(walk))


def run(walk, program, steps_by_language):
    """Takes the steps, language by language, then reports what they found
    and whether the program warned of a thread fault; returns the exit
    status. The session is closed at the end."""
    session = walk.s
    started = time.monotonic()
    walk.use_language("en")
    error = None
    try:
        for lang, steps in steps_by_language:
            if lang != walk.lang:
                walk.to_dark_and(lang)
            for step in steps:
                t0 = time.monotonic()
                step()
                print("%-22s %5.1f s" % ("%s [%s]" % (step.__name__, walk.lang), time.monotonic() - t0), flush=True)
    except Exception as e:  # a step that could not be taken ends the walk
        error = e
        try:
            print("focus: " + session.describe(session.focused(any_role=True)))
            print("on screen: " + " | ".join(t[:40] for t in session.texts()[:80]))
            if session.keep and shutil.which("xwd"):
                session.screenshot(os.path.join(session.root, "stopped.xwd"))
        except Exception as why:
            print("could not read the screen: %s" % why)
    finally:
        # The log is read once the program has ended: its teardown speaks too.
        keep, session.keep = session.keep, True
        session.close()
        thread_faults = thread_warnings(session, program)
        if not keep:
            shutil.rmtree(session.root, ignore_errors=True)
        session.keep = keep

    met = set()
    failures = []
    counts = {}
    for f in walk.findings:
        counts[str(f)] = counts.get(str(f), 0) + 1
    printed = set()
    for f in walk.findings:
        text = str(f)
        if text in printed:
            continue
        printed.add(text)
        times = " (x%d)" % counts[text] if counts[text] > 1 else ""
        entry = f.pending_entry()
        if entry:
            met.add(entry)
            print("pending  " + text + times)
        else:
            failures.append(f)
            print("FAIL     " + text + times)
    for entry in PENDING if error is None else []:
        if entry not in met:
            print("met      %s: %s (%s): no longer fails; take it off PENDING" % entry)
    for line in thread_faults:
        failures.append(line)
        print("FAIL     the program warned of a thread fault: " + line)
    print("screens read: " + ", ".join(walk.screens))
    print("took %.1f s" % (time.monotonic() - started))
    if error is not None:
        print("FAIL     the walk stopped: %s: %s" % (type(error).__name__, error))
        if session.keep:
            print("kept " + session.root)
        return 1
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
