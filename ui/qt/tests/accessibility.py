"""Reads the running program's accessibility tree through AT-SPI, as a screen reader does.

accessibility.py <a11y fixture> <screenshot dir>: starts the program (under the session bus and
X server it is given), then checks that the seventeen logos are buttons named by their teams
with a press action that loads that team's matches, that F6 takes the keyboard focus into the
strip and arrows move it, each move told by a focus event naming the focused logo, that the two lists, the report list and
the two totals are named or labelled by their labels, and that a box of Qt speaks the desktop's
language. Exit 0 when all hold, 1 otherwise."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

TEAMS = ["BLG", "EDG", "FPX", "IG", "JDG", "LGD", "LNG", "OMG", "RA", "RNG", "RW", "SN",
         "TES", "TT", "UP", "V5", "WE"]
failures = []


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        failures.append(what)


def wait_for(condition, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return condition()


def pump(seconds):
    """Dispatches the AT-SPI events that come in the next few seconds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not context.iteration(False):
            time.sleep(0.02)


class FocusEvents:
    """The names and roles of the objects that AT-SPI says took the focus, in order."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(self.on_event, "object:state-changed:focused",
                                               "focus:")

    def on_event(self, event):
        if str(event.type).startswith("focus") or event.detail1 == 1:
            try:
                self.seen.append((event.source.name, event.source.getRole()))
            except Exception:  # an object gone meanwhile
                pass

    def wait_button(self, seconds=5.0):
        """The name of the next push button to take the focus, or None. The same focus may be
        told twice (as a focus event and as a state change): what follows one is dropped."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            pump(0.1)
            while self.seen:
                name, role = self.seen.pop(0)
                if role == pyatspi.ROLE_PUSH_BUTTON:
                    pump(0.5)
                    self.seen.clear()
                    return name
        return None


def find_app():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "kovarra":
            return app
    return None


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def nodes(app, role=None, name=None):
    return [n for n in walk(app)
            if (role is None or n.getRole() == role) and (name is None or n.name == name)]


def labels_of(node):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names += [relation.getTarget(i).name for i in range(relation.getNTargets())]
    return names


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def main():
    fixture, shots = sys.argv[1], sys.argv[2]
    log = tempfile.TemporaryFile("w+")
    program = subprocess.Popen([fixture], stdout=log, stderr=subprocess.STDOUT)
    try:
        app = wait_for(find_app, 30)
        check(app is not None, "the program is on the accessibility bus")
        if app is None:
            return 1
        frame = wait_for(lambda: [app.getChildAtIndex(i) for i in range(app.childCount)
                                  if app.getChildAtIndex(i).name == "KovarraV2.0"])
        check(bool(frame), "the window is there by its title")

        # The logos: buttons named by their teams, each with a press action; focusable through
        # F6, no tab stops added.
        logos = {}
        for team in TEAMS:
            found = nodes(app, pyatspi.ROLE_PUSH_BUTTON, team)
            check(len(found) == 1, "one button named " + team)
            if found:
                logos[team] = found[0]
                names = action_names(found[0])
                check(len(names) == 1 and names[0].lower() in ("press", "click"),
                      team + " has a press action (" + ",".join(names) + ")")
                check(found[0].getState().contains(pyatspi.STATE_FOCUSABLE),
                      team + " is focusable")

        combos = nodes(app, pyatspi.ROLE_COMBO_BOX)
        for label in ("当前页", "显示数量"):
            named = [c for c in combos
                     if c.name == label or label + ":" in labels_of(c) or label in labels_of(c)]
            check(len(named) == 1, "the list labelled " + label)

        def table():
            tables = nodes(app, pyatspi.ROLE_TABLE)
            return tables[0] if len(tables) == 1 else None
        check(table() is not None and table().name == "近期比赛",
              "the report list is named by its group's caption (%r)" % (table() and table().name))

        def total(title):
            return [n for n in nodes(app, pyatspi.ROLE_LABEL) if n.name.startswith(title)]
        for title in ("总页数", "总数量"):
            values = [n for n in total(title) if title + ":" in labels_of(n)]
            check(len(values) == 1, "the total value named and labelled " + title)

        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name",
                                 "^KovarraV2\\.0$"], capture_output=True, text=True,
                                timeout=20).stdout.split()[0]

        # F6 from the window: a logo takes the focus, and a screen reader hears its team's name;
        # an arrow moves it to the neighbour, heard the same way.
        focus = FocusEvents()
        subprocess.run(["xdotool", "windowfocus", "--sync", window])
        pump(0.5)
        focus.seen.clear()
        subprocess.run(["xdotool", "key", "F6"])
        entered = focus.wait_button()
        check(entered in TEAMS, "F6: a focus event names a logo (%r)" % entered)
        if entered in TEAMS:
            at = TEAMS.index(entered)
            key, step = ("Right", 1) if at + 1 < len(TEAMS) else ("Left", -1)
            subprocess.run(["xdotool", "key", key])
            moved = focus.wait_button()
            check(moved == TEAMS[at + step],
                  "%s from %s: a focus event names %s (%r)" % (key, entered, TEAMS[at + step],
                                                               moved))
            check(moved in logos and logos[moved].getState().contains(pyatspi.STATE_FOCUSED),
                  "the logo named is the focused one")
        subprocess.run(["xdotool", "key", "F6"])  # back to the tab stop

        # A box of Qt on this desktop: the next-page button before any logo gives a hint.
        subprocess.run(["xdotool", "mousemove", "--window", window, "319", "586", "click", "1"])
        def boxes():
            return [app.getChildAtIndex(i) for i in range(app.childCount)
                    if app.getChildAtIndex(i).name == "温馨提示"]
        box = wait_for(boxes)
        check(bool(box), "the hint's box is titled 温馨提示")
        if box:
            buttons = [b.name for b in nodes(box[0], pyatspi.ROLE_PUSH_BUTTON)]
            check(buttons == ["确定"], "the box's button reads 确定 (%s)" % ",".join(buttons))
            time.sleep(0.5)  # the window manager's frame is drawn
            shot = os.path.join(shots, "message-box-zh_CN.png")
            subprocess.run(["import", "-window", "root", shot])
            print("screenshot: " + shot, flush=True)
            subprocess.run(["xdotool", "key", "Return"])
            check(wait_for(lambda: not boxes(), 5),
                  "the box closes with Return")

        # A logo's press action loads that team's matches, as a left press does.
        if "WE" in logos:
            logos["WE"].queryAction().doAction(0)
            queried = wait_for(lambda: (log.seek(0), "p2=12&" in log.read())[1])
            check(queried, "the press action on WE queried team 12")
            check(bool(wait_for(lambda: table() is not None and table().name == "WE - 近期比赛")),
                  "the report list is named by the new caption")
            rows = wait_for(lambda: table() is not None and table().queryTable().nRows)
            check(rows == 5, "the list shows the team's first page (%s rows)" % rows)
            check(bool(wait_for(lambda: [n for n in total("总页数: ") if "总页数:" in labels_of(n)])),
                  "the total reads its value after its label: %s"
                  % [n.name for n in total("总页数")])
    finally:
        program.terminate()
        program.wait(10)
    for failure in failures:
        print("FAILED: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
