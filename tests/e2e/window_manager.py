# SPDX-License-Identifier: MIT
"""The real Korvena window under a window manager (openbox), as a desktop user meets it: report
lines cut at the list's edge without scroll bars, the about box owned by the main window, and the
menu keys starting on the first item wherever the pointer rests.

Usage: window_manager.py  (DISPLAY, openbox and the AT-SPI bus are set up by run-wm.sh)
Exits non-zero with a message on the first case that is not as it should be. Every wait that
involves the modal about box closes the box when it fails, so a fault fails in seconds.
"""
import subprocess
import threading
import time

import pyatspi

from drive import (HELP, application, before_failing, expect, fail, find, lines, wait_for,
                   window_by_name)

REPORT_462 = ["Пищевая добавка E-462", "Стабилизатор.",
              "Вызывает растройство кишечника.Не разрешена к примене-",
              "нию в связи с незавершенностью комплекса испытаний."]
MENU_BAR_HEIGHT = 19


class Window:
    """The program's main window and its controls, found once."""

    def __init__(self):
        self.app = wait_for("the program on the accessibility bus", program)
        self.frame = wait_for("the main window", lambda: find(self.app, pyatspi.ROLE_FRAME))
        self.id = int(wait_for("the main window on X", lambda: window_by_name("Индексы"))[0])
        self.entry = find(self.app, pyatspi.ROLE_TEXT, "Введите номер ингредиента:")
        self.report = find(self.app, pyatspi.ROLE_LIST, "Пояснение:")
        self.items = {item.name: item for item in find(self.app, pyatspi.ROLE_MENU_BAR)}


def program():
    # GTK may register a second, empty application of the same name: take the one with windows.
    found = application()
    return found if found and found.childCount else None


def x(*command):
    return subprocess.run(command, capture_output=True, text=True, check=False).stdout


def about_box(window):
    return find(window.app, pyatspi.ROLE_DIALOG, 'О программе "Korvena"')


def close_boxes():
    """Closes the about box and any error box, through their own buttons."""
    app = program()
    if not app:
        return
    for role in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME):
        for box in [c for c in app if c and c.getRole() == role]:
            if box.name.startswith(" Индексы"):
                continue
            for name in ("Ok", "OK", "&OK"):
                button = find(box, pyatspi.ROLE_PUSH_BUTTON, name)
                if button:
                    button.queryAction().doAction(0)
                    break


def guarded(what, action, seconds=3.0):
    """Runs an action that must come back at once (no modal loop of its own)."""
    thread = threading.Thread(target=action, daemon=True)
    thread.start()
    thread.join(seconds)
    if thread.is_alive():
        fail(f"{what} did not return: a modal window opened")


def client_origin(window_id):
    info = x("xwininfo", "-id", str(window_id))
    left = int(info.split("Absolute upper-left X:")[1].split()[0])
    top = int(info.split("Absolute upper-left Y:")[1].split()[0])
    return left, top


def mean_of(left, top, width, height):
    """The mean brightness (0 to 1) of a part of the screen."""
    return float(x("import", "-window", "root", "-crop", f"{width}x{height}+{left}+{top}",
                   "-colorspace", "gray", "-format", "%[fx:mean]", "info:"))


def colour_at(left, top):
    return x("import", "-window", "root", "-crop", f"1x1+{left}+{top}", "-format",
             "%[fx:int(255*r)],%[fx:int(255*g)],%[fx:int(255*b)]", "info:")


def x_state(window_id):
    return x("xprop", "-id", str(window_id), "WM_STATE", "_NET_WM_STATE")


def open_about(window):
    # A click, not an accessibility action: the action would wait for the modal box to close.
    subprocess.run(["xdotool", "mousemove", "--window", str(window.id), "20", "9", "click", "1"],
                   check=True)
    about = int(wait_for("the about box", lambda: window_by_name("О программе"), 5.0)[0])
    wait_for("the about box on the bus", lambda: about_box(window), 5.0)
    return about


def press_ok(window):
    box = about_box(window)
    if not box:
        fail("the about box is gone")
    guarded("Ok", lambda: find(box, pyatspi.ROLE_PUSH_BUTTON, "Ok").queryAction().doAction(0))
    wait_for("the about box to close", lambda: not window_by_name("О программе"), 5.0)


def help_runs(window):
    """Whether the Help command, pressed over the accessibility bus, writes its notice."""
    window.entry.queryEditableText().setTextContents("")
    window.entry.queryEditableText().setTextContents("102")
    wait_for("the report for 102", lambda: lines(window.report)[:1] == ["Пищевая добавка E-102"])
    guarded("Help", lambda: window.items["Help"].queryAction().doAction(0))
    time.sleep(0.2)
    return lines(window.report) == HELP


# ---- The cases ----------------------------------------------------------------------------------

def long_lines_are_cut(window):
    window.entry.queryEditableText().setTextContents("462")
    expect("report for 462", wait_for("the report", lambda: lines(window.report) == REPORT_462
                                      and lines(window.report)), REPORT_462)
    time.sleep(0.3)
    left, top = client_origin(window.id)
    top += MENU_BAR_HEIGHT + 56  # the list's frame, as designed
    # Below the fourth line a horizontal scroll bar would lie; beside the two short lines, a
    # vertical one. Both places are the list's white ground.
    below = mean_of(left + 4, top + 2 + 4 * 13 + 1, 280, 7)
    beside = mean_of(left + 289 - 16, top + 3, 12, 24)
    expect("nothing below the fourth line", below > 0.99, True)
    expect("nothing beside the short lines", beside > 0.99, True)


def about_belongs_to_the_main_window(window):
    about = open_about(window)
    try:
        owner = x("xprop", "-id", str(about), "WM_TRANSIENT_FOR")
        owner = int(owner.split("#")[-1], 16) if "#" in owner else None
        expect("WM_TRANSIENT_FOR of the about box", owner, window.id)
        expect("the box is modal", "_NET_WM_STATE_MODAL" in x_state(about), True)
        # The user brings the main window forward: the box stays above it.
        subprocess.run(["xdotool", "windowactivate", str(window.id)], check=False)
        time.sleep(0.3)
        stacking = x("xprop", "-root", "_NET_CLIENT_LIST_STACKING").split("#")[-1]
        order = [int(w.strip(), 16) for w in stacking.split(",")]
        expect("the box above the main window", order.index(about) > order.index(window.id),
               True)
    finally:
        close_boxes()
    wait_for("the about box to close", lambda: not window_by_name("О программе"), 5.0)


def no_command_runs_while_the_box_is_up(window):
    window.entry.queryEditableText().setTextContents("")
    window.entry.queryEditableText().setTextContents("102")
    wait_for("the report for 102", lambda: lines(window.report)[:1] == ["Пищевая добавка E-102"])
    open_about(window)
    try:
        for name in ("Help", "Exit", "About"):
            state = window.items[name].getState()
            expect(f"{name} is not enabled", state.contains(pyatspi.STATE_ENABLED), False)
            guarded(name, lambda: window.items[name].queryAction().doAction(0))
        time.sleep(0.3)
        expect("the report stays", lines(window.report)[:1], ["Пищевая добавка E-102"])
        expect("the program runs", program() is not None, True)
        left, top = client_origin(window.id)
        expect("the picture is not greyed", colour_at(left + 150, top + MENU_BAR_HEIGHT + 45),
               "251,230,247")
        expect("one about box, no error box",
               [c.name for c in program() if c and c.getRole() != pyatspi.ROLE_FRAME],
               ['О программе "Korvena"'])
    finally:
        close_boxes()
    wait_for("the about box to close", lambda: not window_by_name("О программе"), 5.0)
    expect("Help runs again", help_runs(window), True)


def minimising_the_box_keeps_it_modal(window):
    about = open_about(window)
    try:
        subprocess.run(["xdotool", "windowminimize", str(about)], check=True)
        wait_for("the box minimised", lambda: "Iconic" in x_state(about), 5.0)
        wait_for("the main window minimised with it", lambda: "Iconic" in x_state(window.id),
                 5.0)
        subprocess.run(["xdotool", "windowactivate", str(window.id)], check=False)
        wait_for("the main window restored", lambda: "Normal" in x_state(window.id), 5.0)
        wait_for("the box restored with it", lambda: "Normal" in x_state(about), 5.0)
        # Still modal: the box is there and the main window's commands still do not run.
        expect("the box is still shown", bool(window_by_name("О программе")), True)
        expect("Help is still not enabled",
               window.items["Help"].getState().contains(pyatspi.STATE_ENABLED), False)
        press_ok(window)
    finally:
        close_boxes()
    expect("Help runs after the box closed", help_runs(window), True)


def closing_gives_the_focus_back(window):
    subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], check=False)
    window.entry.queryComponent().grabFocus()
    wait_for("the field focused", lambda: window.entry.getState().contains(pyatspi.STATE_FOCUSED))
    open_about(window)
    press_ok(window)
    wait_for("the field focused again",
             lambda: window.entry.getState().contains(pyatspi.STATE_FOCUSED), 5.0)
    print("ok: the field has the focus again")


def menu_keys_start_on_the_first_item(window):
    """With the pointer resting on Help, "F10 (or Alt), Right, Return" runs Help: the keys start
    on the first item, so they never reach Exit."""
    box = window.items["Help"].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for key in ("F10", "alt"):
        window.entry.queryEditableText().setTextContents("")
        window.entry.queryEditableText().setTextContents("102")
        wait_for("the report for 102",
                 lambda: lines(window.report)[:1] == ["Пищевая добавка E-102"])
        subprocess.run(["xdotool", "windowactivate", "--sync", str(window.id)], check=False)
        subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                        str(box.y + box.height // 2)], check=True)
        time.sleep(0.3)
        subprocess.run(["xdotool", "key", "--delay", "100", key, "Right", "Return"], check=True)
        wait_for("the help notice", lambda: lines(window.report) == HELP, 5.0)
        expect(f"{key}, Right, Return with the pointer on Help runs Help", program() is not None,
               True)
    left, top = client_origin(window.id)
    subprocess.run(["xdotool", "mousemove", str(left + 150), str(top + MENU_BAR_HEIGHT + 45)],
                   check=True)


CASES = [
    ("long lines are cut, no scroll bars", long_lines_are_cut),
    ("the about box belongs to the main window", about_belongs_to_the_main_window),
    ("no command runs while the box is up", no_command_runs_while_the_box_is_up),
    ("minimising the box keeps it modal", minimising_the_box_keeps_it_modal),
    ("closing the box gives the focus back", closing_gives_the_focus_back),
    ("the menu keys start on the first item", menu_keys_start_on_the_first_item),
]


def main():
    before_failing.append(close_boxes)
    window = Window()
    if not (window.entry and window.report and window.items):
        fail("entry, report list or menu bar not found by name")
    for name, case in CASES:
        print(f"-- {name}")
        case(window)
    window.items["Exit"].queryAction().doAction(0)
    print("ok: exit pressed")


if __name__ == "__main__":
    main()
