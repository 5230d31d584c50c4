# SPDX-License-Identifier: MIT
"""Drives the running Korvena window the way a screen reader would, over AT-SPI.

Usage: drive.py  (DISPLAY and the AT-SPI bus are set up by run.sh)
Exits non-zero with a message on the first thing that is not as it should be.
"""
import subprocess
import sys
import time

import pyatspi

REPORT_102 = ["Пищевая добавка E-102", "Краситель.", "Опасная пищевая добавка."]
HELP = ["Фаил справки находится в том же каталоге,", " где установлена программа.",
        "Фаил справки - Help.html"]


# What a driver must undo before it gives up, such as a modal box left open.
before_failing = []


def fail(message):
    for undo in before_failing:
        undo()
    print("FAIL:", message)
    sys.exit(1)


def expect(what, actual, wanted):
    if actual != wanted:
        fail(f"{what}: got {actual!r}, wanted {wanted!r}")
    print("ok:", what)


def wait_for(what, probe, seconds=10.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.05)
    fail(f"timed out waiting for {what}")
    return None


def text_of(entry):
    text = entry.queryText()
    return text.getText(0, text.characterCount)


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app and "korvena" in (app.name or "").lower():
            return app
    return None


def find(root, role, name=None):
    return pyatspi.findDescendant(
        root, lambda a: a.getRole() == role and (name is None or a.name == name))


def lines(report):
    return [item.name for item in report]


def window_by_name(name):
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                            capture_output=True, text=True)
    return result.stdout.split()


def click(accessible, button=1):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                    str(box.y + box.height // 2), "click", str(button)], check=True)


def main():
    app = wait_for("the program on the accessibility bus", application)
    frame = wait_for("the main window", lambda: find(app, pyatspi.ROLE_FRAME))
    expect("window caption", frame.name, " Индексы пищевых ингредиентов.")

    # What the window manager reads: the caption as designed, nothing appended; the class.
    window = wait_for("the main window on X", lambda: window_by_name("Индексы"))[0]
    props = subprocess.run(["xprop", "-id", window, "WM_CLASS", "_NET_WM_NAME"],
                           capture_output=True, text=True).stdout.splitlines()
    expect("window class and caption", props,
           ['WM_CLASS(STRING) = "korvena", "Korvena"',
            '_NET_WM_NAME(UTF8_STRING) = " Индексы пищевых ингредиентов."'])

    entry = find(app, pyatspi.ROLE_TEXT, "Введите номер ингредиента:")
    report = find(app, pyatspi.ROLE_LIST, "Пояснение:")
    bar = find(app, pyatspi.ROLE_MENU_BAR)
    if not (entry and report and bar):
        fail("entry, report list or menu bar not found by name")
    where = entry.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    # Left to right, at its designed place: the user's -reverse reached nothing.
    expect("entry position", (where.x, where.y), (300 + 240, 200 + 19 + 8))
    expect("report list starts empty", lines(report), [])

    entry.queryEditableText().setTextContents("102")
    expect("report for 102", wait_for("the report", lambda: lines(report) or None), REPORT_102)
    entry.queryEditableText().setTextContents("1020")
    time.sleep(0.1)
    expect("a miss keeps the report", lines(report), REPORT_102)

    items = {item.name: item for item in bar}
    items["Help"].queryAction().doAction(0)
    expect("help notice", wait_for("the notice", lambda: lines(report) != REPORT_102 and lines(report)), HELP)

    # About opens a modal box, which an AT-SPI action would wait on: click it instead.
    click(items["About"])
    wait_for("the about box", lambda: window_by_name("О программе"))
    about = wait_for("the about box on the bus, a dialog",
                     lambda: find(app, pyatspi.ROLE_DIALOG, 'О программе "Korvena"'))
    texts = [c.name for c in pyatspi.findAllDescendants(
        about, lambda a: a.getRole() in (pyatspi.ROLE_LABEL, pyatspi.ROLE_PUSH_BUTTON))]
    expect("the about box's first texts, in reading order", texts[:4],
           ["Программа:", "Korvena", "Версия:  1.03", "Разработчик:"])
    expect("Ok comes last", texts[-1:], ["Ok"])
    ok = find(about, pyatspi.ROLE_PUSH_BUTTON, "Ok")
    if not ok:
        fail("no Ok button in the about box")
    ok.queryAction().doAction(0)
    wait_for("the about box to close", lambda: not window_by_name("О программе"))
    print("ok: about box opened and closed")

    items["Exit"].queryAction().doAction(0)
    print("ok: exit pressed")


if __name__ == "__main__":
    main()
