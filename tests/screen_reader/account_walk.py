#!/usr/bin/python3
"""The screens of a signed-in account read over AT-SPI, walked by keys: the
program beside an App started against a stand-in backend on 127.0.0.1 (a
signed-in account with three orders, a diary whose sync fails), on a
returning user's HOME. The diary says its sync failed in words a reader
reaches; My Orders reads every order's card, by its order id, as an item
of the orders list. Both in English and light, then in Hindi and dark.

    account_walk.py PROGRAM ASSETS_DIR RETURNING_HOME

Exits 0 when every check holds, 1 otherwise.
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import reader_session  # noqa: E402
from reader_session import Session, wait_for, writable_copy  # noqa: E402
from screen_reader_walk import MEANINGLESS_ROLES, Walk, run  # noqa: E402

# The ids of the orders the stand-in backend holds for the account.
ORDER_IDS = ["order-1001", "order-1002", "order-1003"]


class AccountWalk(Walk):
    def settled(self):
        """Home, with the keys in the window: a Tab sent before the window
        has them is lost, so one is sent every few seconds until a control
        takes the focus."""
        self.s.wait_for_text(self.t("home"))
        end = time.monotonic() + reader_session.DEADLINE
        while self.s.focused() is None:
            if time.monotonic() > end:
                raise TimeoutError("no control took the focus on Home")
            self.s.key("Tab")
            try:
                wait_for("the first focus", self.s.focused, deadline=3)
            except TimeoutError:
                pass

    def diary_sync_failed(self):
        """The diary's chip says the sync failed, read as text a reader
        meets, not as a nameless panel."""
        self.go("appt_calendar", self.t("appt_month"))
        failed = self.t("appt_sync_failed")
        try:
            wait_for("%r in the tree" % failed, lambda: self.s.find(name=failed))
        except TimeoutError:
            self.note("diary", "missing", "sync status", "the diary says nothing a reader reaches of its failed "
                      "sync; on screen: %s" % " | ".join(n[:30] for n in self.s.texts()[:60]))
            return
        self.check_controls("diary")
        roles = [r for _, r, n, _, _ in self.s.walk() if n == failed]
        if not [r for r in roles if r not in MEANINGLESS_ROLES]:
            self.note("diary", "no role", "sync status", "%r reads only as %s" % (failed, roles))

    def my_orders(self):
        """From the store, My Orders by keys: each order is an item of the
        orders list, named by its id, and Tab puts the focus on one."""
        # The store's bar reads the same in every language.
        self.go("saravo", "Search products")
        self.press("My Orders")
        title = self.t("ord_my_orders")
        wait_for("the orders page", lambda: self.s.find(name=title, role="list") is not None or
                 any(i in " ".join(self.s.texts()) for i in ORDER_IDS))
        self.check_controls("my orders")
        cards = {}

        def read_cards():
            cards.clear()
            for _, role, name, _, _ in self.s.walk():
                for order in ORDER_IDS:
                    if order in name:
                        cards.setdefault(order, []).append(role)
            return len(cards) == len(ORDER_IDS)

        try:
            wait_for("every order's card", read_cards)
        except TimeoutError:
            pass
        for order in ORDER_IDS:
            roles = cards.get(order)
            if not roles:
                self.note("my orders", "missing", "order card", "no card of %s in the tree" % order)
            elif "list item" not in roles:
                self.note("my orders", "no role", "order card", "the card of %s reads as %s, not as an item of "
                          "the orders list" % (order, roles))
        self.check_focus_on_item("my orders", {"list"}, {"list item"})

    def to_dark_in_hindi(self):
        self.go("settings", self.t("settings_check_for_updates"))
        self.check_controls("settings")
        self.to_dark_and("hi")


def main(argv):
    if len(argv) < 4:
        print(__doc__)
        return 2
    program, assets, fixture = argv[1], argv[2], argv[3]
    keep = bool(os.environ.get("TARVANO_READER_KEEP"))
    spare = tempfile.mkdtemp(prefix="tarvano-account-")
    session = Session(program, extra_env={"TARVANO_ASSETS_DIR": assets}, keep=keep,
                      home=writable_copy(fixture, os.path.join(spare, "home")))
    walk = AccountWalk(session, assets)
    w = walk
    try:
        return run(walk, program, [("en", [w.settled, w.diary_sync_failed, w.my_orders, w.to_dark_in_hindi]),
                                   ("hi", [w.diary_sync_failed, w.my_orders])])
    finally:
        shutil.rmtree(spare, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
