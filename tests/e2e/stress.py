# SPDX-License-Identifier: MIT
"""Stress on the real window: 10,000 keystrokes typed, then a 1 MB paste. The program must stay
responsive, keep the typed text whole and the paste's beginning up to the entry's limit, and show
the right report throughout.

Usage: stress.py  (DISPLAY and the AT-SPI bus are set up by run.sh)
"""
import subprocess
import time

import pyatspi

from drive import application, expect, fail, find, lines, text_of, wait_for, window_by_name

REPORT_103 = ["Пищевая добавка E-103", "Краситель.", "Не разрешена к применению в России в связи",
              "с незавершенностью комплекса испытаний."]
REPORT_999 = ["Пищевая добавка E-999", "Пеногаситель.", "Разрешена к применению."]
LIMIT = 4096  # the most the entry holds
REPORT_240 = ["Пищевая добавка E-240", "консервант формальдегид.", "Разрешена к применению."]


def keys(window, names):
    # In batches: one xdotool call per batch keeps the argument list reasonable.
    for start in range(0, len(names), 2000):
        subprocess.run(["xdotool", "key", "--window", window, "--delay", "0"]
                       + names[start:start + 2000], check=True)


def timed(what, probe, seconds):
    started = time.monotonic()
    result = wait_for(what, probe, seconds)
    print(f"ok: {what} after {time.monotonic() - started:.2f} s")
    return result


def main():
    app = wait_for("the program on the accessibility bus", application)
    entry = wait_for("the entry", lambda: find(app, pyatspi.ROLE_TEXT))
    report = find(app, pyatspi.ROLE_LIST)
    window = wait_for("the main window on X", lambda: window_by_name("Индексы"))[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=False)
    entry.queryComponent().grabFocus()

    cycle = ["1", "0", "3", "BackSpace", "BackSpace", "BackSpace"]
    started = time.monotonic()
    # A last 5, then its deletion, mark the end of the rounds: the entry is empty only once
    # every key before them has been handled.
    keys(window, cycle * 1000 + ["5"])
    timed("1,000 rounds of 103 and back", lambda: text_of(entry) == "5", 60)
    expect("report after 103 typed and deleted", lines(report), REPORT_103)
    keys(window, ["BackSpace"] + ["9"] * 3998)  # 10,000 keys in all
    timed("all 10,000 keystrokes handled", lambda: text_of(entry) == "9" * 3998, 120)
    print(f"typing took {time.monotonic() - started:.1f} s")
    # The run of nines matched 999 on its third key, and nothing after.
    expect("report after the last match (999)", lines(report), REPORT_999)

    megabyte = "1" * (1 << 20)
    clip = subprocess.Popen(["xclip", "-selection", "clipboard", "-loops", "1", "-quiet"],
                            stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    clip.stdin.write(megabyte.encode())
    clip.stdin.close()
    time.sleep(0.3)
    keys(window, ["ctrl+a", "ctrl+v"])
    timed("the 1 MB paste in the entry", lambda: entry.queryText().characterCount == LIMIT, 60)
    expect("the paste's beginning is kept", text_of(entry) == megabyte[:LIMIT], True)
    expect("a miss keeps the report", lines(report), REPORT_999)
    clip.wait(timeout=10)

    # Still responsive: replace the megabyte by a code.
    keys(window, ["ctrl+a", "2", "4", "0"])
    timed("the report for 240", lambda: lines(report) == REPORT_240, 30)
    expect("entry after typing over the paste", text_of(entry), "240")

    bar = find(app, pyatspi.ROLE_MENU_BAR)
    {item.name: item for item in bar}["Exit"].queryAction().doAction(0)
    print("ok: exit pressed")


if __name__ == "__main__":
    main()
