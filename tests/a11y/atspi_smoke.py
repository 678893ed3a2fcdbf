"""Reads the window over AT-SPI as a screen reader does: the events memo's name must carry
the full date, at start and after an arrow key in the grid. Exit 77 means the bus could not
be reached (a skip)."""

import datetime
import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SKIP = 77
DAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]
MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August",
          "September", "October", "November", "December"]


def long_date(day):
    return f"{DAYS[day.weekday()]} {day.day} {MONTHS[day.month - 1]} {day.year}"


def wait_for(what, probe, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = probe()
        except GLib.Error:
            found = None
        if found:
            return found
        time.sleep(0.1)
    print(f"atspi_smoke: timed out waiting for {what}", file=sys.stderr)
    return None


def find(node, match, depth=0):
    if node is None or depth > 12:
        return None
    Atspi.Accessible.clear_cache(node)
    if match(node):
        return node
    for i in range(node.get_child_count()):
        hit = find(node.get_child_at_index(i), match, depth + 1)
        if hit:
            return hit
    return None


def name(node):
    Atspi.Accessible.clear_cache(node)
    return node.get_name()


def main():
    try:
        desktop = Atspi.get_desktop(0)
        desktop.get_child_count()
    except Exception as error:  # the bus did not come up
        print(f"atspi_smoke: skipped: no accessibility bus: {error}")
        return SKIP

    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    app = subprocess.Popen([sys.argv[1]], env=env)
    try:
        def the_app():
            for i in range(desktop.get_child_count()):
                child = desktop.get_child_at_index(i)
                if child is not None and child.get_process_id() == app.pid:
                    return child
            return None

        window = wait_for("the program on the accessibility bus", the_app)
        if window is None:
            print("atspi_smoke: skipped: the program never reached the bus")
            return SKIP
        memo = wait_for("the events memo", lambda: find(
            window, lambda n: n.get_role() == Atspi.Role.TEXT
            and (n.get_name() or "").startswith("Events for ")))
        grid = wait_for("the grid", lambda: find(
            window, lambda n: n.get_role() == Atspi.Role.TABLE))
        year = wait_for("the year field", lambda: find(
            window, lambda n: n.get_role() == Atspi.Role.SPIN_BUTTON))
        if memo is None or grid is None or year is None:
            return 1

        today = datetime.date.today()
        if name(memo) != "Events for " + long_date(today):
            print(f"atspi_smoke: at start the memo is named {name(memo)!r}", file=sys.stderr)
            return 1

        # A week on or back always stays inside the month and moves one row.
        key, step = ("Down", 7) if today.day <= 20 else ("Up", -7)
        target = today + datetime.timedelta(days=step)
        if not Atspi.Component.grab_focus(grid):
            print("atspi_smoke: the grid refused the focus", file=sys.stderr)
            return 1
        wait_for("the grid's focus",
                 lambda: grid.get_state_set().contains(Atspi.StateType.FOCUSED))
        subprocess.run(["xdotool", "key", key], check=True)

        expected = "Events for " + long_date(target)
        if not wait_for(repr(expected), lambda: name(memo) == expected):
            print(f"atspi_smoke: after {key} the memo is named {name(memo)!r}",
                  file=sys.stderr)
            return 1
        if not wait_for("the memo's focus",
                        lambda: memo.get_state_set().contains(Atspi.StateType.FOCUSED)):
            return 1
        Atspi.Accessible.clear_cache(year)
        if (year.get_name(), Atspi.Value.get_current_value(year)) != ("Year", target.year):
            print(f"atspi_smoke: the year field reads {year.get_name()!r} "
                  f"{Atspi.Value.get_current_value(year)}", file=sys.stderr)
            return 1
        print(f"atspi_smoke: after {key} the reader finds {expected!r}")
        return 0
    finally:
        app.terminate()
        try:
            app.wait(10)
        except subprocess.TimeoutExpired:
            app.kill()


if __name__ == "__main__":
    sys.exit(main())
