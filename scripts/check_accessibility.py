"""Walks the running program's accessible tree as a screen reader does.

Run by scripts/check_accessibility.sh inside Xvfb and a D-Bus session, with
Debian's python3 (pyatspi comes with it). Arguments: the program, a copy of
the library. At stage 0 the title panel is checked; then the 3-input trigger
is resumed at stage 7 from a kept exercise this script writes, as a student's
earlier run would have left it, and every answer control is checked: named,
no two alike, as many as a 3-input sheet has. Exits 1 on any failure.
"""

import hashlib
import os
import subprocess
import sys
import time

import pyatspi

PROGRAM, LIBRARY = (sys.argv[1], sys.argv[2]) if len(sys.argv) == 3 else (None, None)
TRIGGER = "SYNC\\10003.tgr"  # CJK, three inputs
ANSWER_CONTROLS_AT_7 = 16 + 8 + 12 + 12 + 4 + 16 + 1
ANSWER_ROLES = {pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}
CONTROL_ROLES = ANSWER_ROLES | {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON,
    pyatspi.ROLE_LIST, pyatspi.ROLE_IMAGE}

failures = []


def fail(text):
    failures.append(text)
    print("FAIL: " + text)


def wait_for(what, find, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit("FAIL: no " + what + " within %d s" % seconds)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:  # a node that went away meanwhile
        return False


def walk(node, out):
    """The shown controls below node, in the reader's order (a popup list's
    hidden items are not shown, so not controls)."""
    if node is None or not showing(node):
        return
    if node.getRole() in CONTROL_ROLES:
        out.append(node)
    for k in range(node.childCount):
        walk(node.getChildAtIndex(k), out)


def find(node, role, name, shown=True):
    """The first node of the role and name below node; a closed menu's items
    are found with shown=False."""
    if node is None:
        return None
    if node.getRole() == role and node.name == name and (not shown or showing(node)):
        return node
    for k in range(node.childCount):
        hit = find(node.getChildAtIndex(k), role, name, shown)
        if hit is not None:
            return hit
    return None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for k in range(desktop.childCount):
        app = desktop.getChildAtIndex(k)
        if app is not None and app.name == "Quorvane":
            return app
    return None


def window(app, name):
    for k in range(app.childCount):
        w = app.getChildAtIndex(k)
        if w is not None and w.name == name and showing(w):
            return w
    return None


def press(node, *names):
    action = node.queryAction()
    for k in range(action.nActions):
        if action.getName(k) in names:
            action.doAction(k)
            return
    raise SystemExit("FAIL: %s has none of the actions %s" % (node.name, names))


def press_detached(window_name, role_name, name):
    """Presses a control whose action opens a modal window. The program answers
    such a call only when that window closes, so another process presses it and
    this one goes on."""
    return subprocess.Popen([sys.executable, __file__, "--press", window_name, role_name, name])


def press_found(window_name, role_name, name):
    app = wait_for("program", application)
    w = wait_for("window " + window_name, lambda: window(app, window_name))
    role = getattr(pyatspi, "ROLE_" + role_name)
    node = wait_for(name, lambda: find(w, role, name, False))
    try:
        press(node, "Press", "press")
    except Exception:  # the reply comes only once the modal window closes, if ever
        pass


def select(listing, row):
    """Selects a list's row by whichever interface the toolkit offers."""
    try:
        listing.querySelection().selectChild(row)
        return
    except NotImplementedError:
        pass
    try:
        listing.queryTable().addRowSelection(row)
        return
    except NotImplementedError:
        pass
    item = listing.getChildAtIndex(row)
    action = item.queryAction()
    print("list item actions: " + ", ".join(action.getName(k) for k in range(action.nActions)))
    action.doAction(0)


def value(node):
    try:
        text = node.queryText()
        return text.getText(0, text.characterCount)
    except NotImplementedError:
        return ""


def check_named(controls, where):
    for c in controls:
        if not c.name:
            fail("%s: a %s without a name" % (where, c.getRoleName()))


def answer_controls(main):
    controls = []
    walk(main, controls)
    return [c for c in controls if c.getRole() in ANSWER_ROLES]


def write_kept_exercise(data_home):
    """The progress file an earlier run leaves for TRIGGER at stage 7, with the
    trigger's own answers in every cell."""
    with open(os.path.join(LIBRARY, TRIGGER.replace("\\", "/")), "rb") as f:
        record = f.read()

    def short_string(offset):
        return record[offset + 1:offset + 1 + record[offset]]

    cells = []
    for k in range(16):
        cells.append(("full%d" % (k + 1), short_string(1282 + k * 256)))
    for k in range(8):
        cells.append(("reduced%d" % (k + 1), short_string(5378 + k * 256)))
    for i in range(3):
        for t in range(4):
            cells.append(("matrix%d%d" % (i + 1, t + 1), short_string(7426 + (i * 4 + t) * 256)))
    for t in range(4):
        for i in range(3):
            cells.append(("alphabet%d%d" % (t + 1, i + 1),
                          short_string(10498 + (t * 3 + i) * 256)))
    for a in range(4):
        cells.append(("arc%d" % (a + 1), short_string(13570 + a * 256)))
    for c in range(4):
        for r in range(4):
            cells.append(("karnaugh%d%d" % (c + 1, r + 1),
                          short_string(14594 + (c * 4 + r) * 256)))
    cells.append(("formula", short_string(18690)))

    def escaped(raw):
        return "".join(chr(b) if 0x20 < b < 0x7F and b != 0x25 else "%%%02X" % b for b in raw)

    lines = ["QuorvaneProgress 1", "file=" + escaped(TRIGGER.encode()),
             "record=" + hashlib.blake2b(record, digest_size=32).hexdigest(), "stage=7"]
    lines += ["%s=%s" % (name, escaped(text)) for name, text in cells if text]
    root_key = hashlib.sha256(os.path.abspath(LIBRARY).encode()).hexdigest()[:32]
    path_key = hashlib.sha256(TRIGGER.encode()).hexdigest()[:32]
    folder = os.path.join(data_home, "Quorvane", "Quorvane", "progress")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "%s-%s.progress" % (root_key, path_key)), "w") as f:
        f.write("\n".join(lines) + "\n")


def main():
    write_kept_exercise(os.environ["XDG_DATA_HOME"])
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               QT_ACCESSIBILITY="1")
    program = None
    pressers = []
    try:
        time.sleep(1)
        program = subprocess.Popen([PROGRAM, "--library", LIBRARY], env=env)
        app = wait_for("program on the accessibility bus", application)
        main_window = wait_for("main window", lambda: window(app, "Лабораторная работа №1"))
        print("found the program: %s, window \"%s\"" % (app.name, main_window.name))

        # Stage 0: the title panel, its pictures named, no answer control shown.
        shown = []
        walk(main_window, shown)
        check_named(shown, "stage 0")
        pictures = [c for c in shown if c.getRole() == pyatspi.ROLE_IMAGE]
        if len(pictures) != 2:
            fail("stage 0: %d pictures on the title panel, not 2" % len(pictures))
        if answer_controls(main_window):
            fail("stage 0: answer controls shown")
        print("stage 0: " + ", ".join("%s \"%s\"" % (c.getRoleName(), c.name) for c in shown))

        # The kept exercise: Выполнение → Синхронный, the trigger, Выбрать, Да.
        pressers.append(press_detached(main_window.name, "MENU_ITEM", "Синхронный"))
        chooser = wait_for("trigger chooser", lambda: window(app, "Выбор триггера"))
        trigger_list = wait_for("list of triggers",
                                lambda: find(chooser, pyatspi.ROLE_LIST, "Триггеры"))
        dialog_controls = []
        walk(chooser, dialog_controls)
        check_named(dialog_controls, "the chooser")
        names = [trigger_list.getChildAtIndex(k).name for k in range(trigger_list.childCount)]
        row = names.index("CJK")
        select(trigger_list, row)
        pressers.append(press_detached(chooser.name, "PUSH_BUTTON", "Выбрать"))
        question = wait_for("question about the kept exercise",
                            lambda: window(app, "Quorvane"))
        yes = wait_for("button Да", lambda: find(question, pyatspi.ROLE_PUSH_BUTTON, "Да") or
                       find(question, pyatspi.ROLE_PUSH_BUTTON, "Yes"))
        press(yes, "Press", "press")

        def all_cells():
            cells = answer_controls(main_window)
            return cells if len(cells) >= ANSWER_CONTROLS_AT_7 else None
        cells = wait_for("stage 7's answer controls", all_cells)
        print("stage 7: %d answer controls" % len(cells))
        for c in cells:
            print("  %s \"%s\"%s" % (c.getRoleName(), c.name,
                                    " = \"%s\"" % value(c) if value(c) else ""))
        if len(cells) != ANSWER_CONTROLS_AT_7:
            fail("stage 7: %d answer controls, not %d" % (len(cells), ANSWER_CONTROLS_AT_7))
        check_named(cells, "stage 7")
        names = [c.name for c in cells]
        for name in sorted(set(n for n in names if names.count(n) > 1)):
            fail("stage 7: two controls named \"%s\"" % name)
        shown = []
        walk(main_window, shown)
        check_named(shown, "stage 7")
    finally:
        for presser in pressers:
            presser.kill()
            presser.wait()
        if program is not None:
            program.terminate()
            program.wait(10)
        bus.terminate()
        bus.wait(10)
    if failures:
        print("%d failure(s)" % len(failures))
        return 1
    print("accessibility check passed")
    return 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--press"]:
        press_found(*sys.argv[2:5])
        sys.exit(0)
    sys.exit(main())
