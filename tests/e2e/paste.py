# SPDX-License-Identifier: MIT
"""Pastes into the running Korvena window as an X11 user does: a line copied with its line
break, by the middle button (the primary selection) and by Ctrl+V (the clipboard). Each gives
the report of the line's code.

Usage: run.sh PATH-TO-KORVENA paste.py
"""
import subprocess
import time

import pyatspi

from drive import application, click, expect, fail, find, lines, text_of, wait_for, window_by_name

owners = []


def offer(selection, text):
    """Makes xclip own the X selection with text until the run ends."""
    owner = subprocess.Popen(["xclip", "-quiet", "-selection", selection],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(text.encode())
    owner.stdin.close()
    owners.append(owner)
    wait_for(f"the {selection} selection", lambda: subprocess.run(
        ["xclip", "-o", "-selection", selection], capture_output=True).stdout == text.encode())


def main():
    app = wait_for("the program on the accessibility bus", application)
    wait_for("the main window", lambda: find(app, pyatspi.ROLE_FRAME))
    window = wait_for("the main window on X", lambda: window_by_name("Индексы"))[0]
    entry = find(app, pyatspi.ROLE_TEXT, "Введите номер ингредиента:")
    report = find(app, pyatspi.ROLE_LIST, "Пояснение:")
    bar = find(app, pyatspi.ROLE_MENU_BAR)
    if not (entry and report and bar):
        fail("entry, report list or menu bar not found by name")

    offer("primary", "102\n")
    click(entry, button=2)
    wait_for("the report", lambda: lines(report) or None)
    expect("middle button pastes the first line", text_of(entry), "102")
    expect("its report", lines(report)[0], "Пищевая добавка E-102")

    entry.queryEditableText().setTextContents("")
    offer("clipboard", "103\r\n")
    subprocess.run(["xdotool", "windowfocus", "--sync", window, "key", "ctrl+v"], check=True)
    wait_for("the next report", lambda: lines(report)[0] != "Пищевая добавка E-102" or None)
    expect("Ctrl+V pastes the first line", text_of(entry), "103")
    expect("its report", lines(report)[0], "Пищевая добавка E-103")

    {item.name: item for item in bar}["Exit"].queryAction().doAction(0)
    print("ok: exit pressed")


if __name__ == "__main__":
    try:
        main()
    finally:
        for owner in owners:
            owner.kill()
            owner.wait()
