# SPDX-License-Identifier: MIT
"""Drives Korvena's Windows window under Wine: drive.py TABLE KORVENA.EXE PROBE.EXE [FAILING.EXE]

Run by run.sh on a private X server with a prepared prefix. The probe (probe.cpp), a program of
our own in the same prefix, reads and drives the window by window messages; xdotool types and
presses keys on the X server as a user would. Each table is one kind of behaviour; a failed row
names itself and the test ends with exit code 1 after every row has run.
"""
import os
import subprocess
import sys
import time

WINE = "/usr/lib/wine/wine64"
MAIN_CAPTION = " Индексы пищевых ингредиентов."
ABOUT_CAPTION = 'О программе "Korvena"'
HELP = ["Фаил справки находится в том же каталоге,", " где установлена программа.",
        "Фаил справки - Help.html"]
UNTESTED = "нию в связи с незавершенностью комплекса испытаний."

# One code of every category and of every status a code has, with the lines the list must show.
REPORTS = {
    "100": ["Краситель.", "Разрешена к применению."],
    "102": ["Краситель.", "Опасная пищевая добавка."],
    "103": ["Краситель.", "Не разрешена к применению в России в связи",
            "с незавершенностью комплекса испытаний."],
    "104": ["Краситель.", "Подозрительная пищевая добавка."],
    "105": ["Краситель.", "Запрещенная пищевая добавка."],
    "121": ["Краситель цитрусовый красный.", "Запрещенная пищевая добавка."],
    "123": ["Краситель.", "Запрещенная пищевая добавка", "Очень опасная!"],
    "160d": ["Краситель.", "Не разрешена к применению в России в связи",
             "с незавершенностью комплекса испытаний."],
    "210": ["Консервант.", "Вызывает раковые заболевания."],
    "213": ["Консервант.", "Вызывает раковые заболевания.Не разрешена к примене-", UNTESTED],
    "221": ["Консервант.", "Вызывает растройство кишечника."],
    "226": ["Консервант.", "Вызывает растройство кишечника.Не разрешена к примене-", UNTESTED],
    "230": ["Консервант.", "Вредна для кожи.Не разрешена к примене-", UNTESTED],
    "240": ["консервант формальдегид.", "Разрешена к применению."],
    "250": ["Консервант.", "Повышает давление."],
    "311": ["Антиокислитель.", "Сильный аллерген.Не разрешена к примене-", UNTESTED],
    "320": ["Антиокислитель.", "Ухудшает работу печени и почек."],
    "407": ["Стабилизатор.", "Вызывает растройство кишечника."],
    "500": ["Эмульгатор.", "Разрешена к применению."],
    "621": ["Усилитель вкуса и аромата.", "Разрешена к применению."],
    "900": ["Пеногаситель.", "Разрешена к применению."],
}

failures = []


def fail(row, message):
    failures.append(f"{row}: {message}")
    print(f"FAIL {row}: {message}", flush=True)


def expect(row, seen, wanted):
    if seen != wanted:
        fail(row, f"got {seen!r}, expected {wanted!r}")
    else:
        print(f"ok   {row}", flush=True)


def wait_for(condition, seconds=5.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    return condition()


def windows_path(path):
    """The path as Wine's programs see it: the Unix root is drive Z:."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def report(code):
    return [f"Пищевая добавка E-{code}"] + REPORTS[code]


class Probe:
    def __init__(self, program):
        self.process = subprocess.Popen([WINE, program], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def ask(self, command):
        self.process.stdin.write((command + "\n").encode())
        self.process.stdin.flush()
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError(f"the probe ended on '{command}'")
            line = line.decode().rstrip("\r\n")
            if line == ".":
                return lines
            lines.append(line)

    def one(self, command):
        answer = self.ask(command)
        return answer[0] if answer else ""

    def close(self):
        try:
            self.ask("exit")
        except (RuntimeError, BrokenPipeError):
            pass
        self.process.wait(timeout=10)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], capture_output=True, text=True).stdout.strip()


def x_window(name):
    found = wait_for(lambda: xdotool("search", "--onlyvisible", "--name", name))
    return found.split()[0] if found else None


def keys(*names):
    # One key at a time, with the time a user leaves between them, for Wine's menu loop to see each.
    for name in names:
        xdotool("key", "--delay", "60", name)
        time.sleep(0.15)


class Program:
    """korvena.exe under Wine, with the probe beside it."""

    def __init__(self, program, probe, *arguments):
        self.process = subprocess.Popen([WINE, program, *arguments], stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.probe = Probe(probe)

    def start(self):
        if self.probe.one("wait") != "ok":
            raise RuntimeError("the main window did not come up")
        window = x_window(MAIN_CAPTION)
        # The pointer away from the menu; a click in the picture makes the window active.
        x, y, _, _ = self.client("main")
        xdotool("mousemove", str(x + 150), str(y + 128), "click", "1")
        wait_for(lambda: "active main" in self.probe.one("focus"))
        return window

    def client(self, form):
        return [int(value) for value in self.probe.one(f"client {form}").split()]

    def items(self):
        return self.probe.ask("items")

    def focus(self):
        return self.probe.one("focus")

    def state(self):
        return self.probe.one("state")

    def end(self, seconds=10):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            return "still running"
        finally:
            self.probe.close()

    def stop(self):
        keys("alt+F4")
        code = self.end()
        return code


# ---- the tables ------------------------------------------------------------------------------

def reports_table(program, probe):
    app = Program(program, probe)
    app.start()
    expect("report lines 13 pixels high", app.probe.one("itemheight"), "13")
    # Wine 8 reads the manifest's PerMonitorV2 but answers for it as for the first version,
    # which Windows tells apart.
    expect("DPI aware per monitor, by the manifest",
           app.probe.one("awareness") in ("per monitor v2", "per monitor"), True)
    for code in REPORTS:
        app.probe.ask(f"type {code}")
        expect(f"report {code}", app.items(), report(code))
    # A text that is no code leaves the last report; so does one with a blank or a letter.
    for miss in ["1020", "E102", " 102", "", "102 "]:
        app.probe.ask("type 900")
        app.probe.ask(f"type {miss}")
        expect(f"miss '{miss}'", app.items(), report("900"))
    # A line cut at the list's edge shows whole as its tooltip; a line that fits has none.
    app.probe.ask("type 462")
    x, y, _, _ = app.client("main")
    for line, tip in [(2, "Вызывает растройство кишечника.Не разрешена к примене-"), (0, None)]:
        xdotool("mousemove", str(x + 100), str(y + 58 + 13 * line + 6))
        time.sleep(0.2)
        xdotool("mousemove", str(x + 101), str(y + 58 + 13 * line + 6))
        shown = wait_for(lambda: app.probe.ask("tooltip"), 3) if tip else (
            time.sleep(1.5) or app.probe.ask("tooltip"))
        expect(f"tooltip of line {line + 1}", shown, [tip] if tip else [])
    # Typed on the keyboard, digit by digit: the report comes with the last digit.
    app.probe.ask("type ")
    x, y, _, _ = app.client("main")
    xdotool("mousemove", str(x + 260), str(y + 18), "click", "1")
    keys("1", "2", "3")
    expect("typed 123", wait_for(lambda: app.items() == report("123") and app.items())
           or app.items(), report("123"))
    expect("typed text", app.probe.one("field"), "123")
    # The field holds 4,096 characters, as on Linux: a longer paste keeps its beginning.
    expect("the field's limit", app.probe.one("limit"), "4096")
    for pasted, kept in [(100, "100"), (4096, "4096"), (5000, "4096")]:
        app.probe.ask("type ")
        app.probe.ask(f"paste {pasted}")
        expect(f"a paste of {pasted} characters keeps {kept}", app.probe.one("fieldlength"), kept)
    # Typing on the keyboard stops at the limit too.
    for pasted, typed, kept in [(4094, 1, "4095"), (4095, 2, "4096"), (4096, 1, "4096")]:
        app.probe.ask("type ")
        app.probe.ask(f"paste {pasted}")
        keys(*["3"] * typed)
        expect(f"{typed} typed after {pasted} keeps {kept}",
               wait_for(lambda: app.probe.one("fieldlength") == kept, 3)
               and kept or app.probe.one("fieldlength"), kept)
    app.probe.ask("close main")
    expect("the close box ends it with exit code 0", app.end(), 0)


def keyboard_table(program, probe):
    app = Program(program, probe)
    app.start()
    expect("first focus", app.focus(), "focus Edit1 active main menu 0")
    rows = [
        # (keys, what then holds)
        ("F10 Right Return: Help", ["F10", "Right", "Return"], lambda: app.items() == HELP),
        ("Tab to the list", ["Tab"], lambda: app.focus().startswith("focus ListBox1")),
        ("Tab back to the field", ["Tab"], lambda: app.focus().startswith("focus Edit1")),
        ("F10 Escape: focus back", ["F10", "Escape"],
         lambda: app.focus() == "focus Edit1 active main menu 0"),
        ("Alt Right Return: Help", ["alt", "Right", "Return"], lambda: app.items() == HELP),
    ]
    for name, presses, holds in rows:
        app.probe.ask("type 100")
        keys(*presses)
        expect(name, bool(wait_for(holds, 3)), True)
    # F10 starts on the first item, About, wherever the pointer rests.
    for name, ok_keys in [("Return", "Return"), ("Enter", "KP_Enter"), ("Space", "space"),
                          ("Escape", "Escape")]:
        x, y, _, _ = app.client("main")
        xdotool("mousemove", str(x + 80), str(y - 10))  # over the menu bar's Help
        keys("F10", "Return")
        shown = wait_for(lambda: "about shown 1" in app.state(), 3)
        expect(f"F10 Return opens About ({name})", bool(shown), True)
        expect(f"Ok has the focus ({name})",
               wait_for(lambda: app.focus().startswith("focus Button1"), 3)
               and "focus Button1" or app.focus(), "focus Button1")
        xdotool("mousemove", str(x + 150), str(y + 128))
        keys(ok_keys)
        closed = wait_for(lambda: "about shown 0" in app.state(), 3)
        expect(f"{name} closes the about box", bool(closed), True)
        expect(f"focus back after {name}",
               wait_for(lambda: app.focus() == "focus Edit1 active main menu 0" and app.focus(), 3)
               or app.focus(), "focus Edit1 active main menu 0")
    # The focus goes back where it was, in the list too.
    keys("Tab")
    keys("F10", "Return")
    wait_for(lambda: "about shown 1" in app.state(), 3)
    keys("Return")
    expect("focus back in the list",
           wait_for(lambda: app.focus().startswith("focus ListBox1") and app.focus(), 3)
           or app.focus(), "focus ListBox1 active main menu 0")
    keys("F10", "Right", "Right", "Return")  # Exit
    expect("F10 Right Right Return: Exit, exit code", app.end(), 0)


def modal_table(program, probe):
    app = Program(program, probe, "--anything", "/S")
    app.start()
    # The application's window has no size: only its taskbar button, "Korvena", is seen.
    expect("arguments change nothing: one window", app.probe.ask("windows"),
           ["vclTForm [ Индексы пищевых ингредиентов.]", "vclTApplication [Korvena]"])
    expect("main window owned by the application", app.probe.one("owner main"), "Korvena")
    expect("about box owned by the main window", app.probe.one("owner about"), MAIN_CAPTION)
    expect("about box hidden at start", app.state(), "main enabled 1 about shown 0")
    expect("the icon in four sizes", app.probe.one(f"icons {windows_path(program)}"),
           "16x16 32x32 48x48 256x256")
    app.probe.ask("type 102")
    keys("F10", "Return")
    expect("About: main disabled, box shown",
           wait_for(lambda: app.state() == "main enabled 0 about shown 1" and app.state(), 3)
           or app.state(), "main enabled 0 about shown 1")
    expect("the about box's texts in reading order", app.probe.ask("about"), [
        "Static Программа:", "Static Korvena", "Static Версия:  1.03", "Static Разработчик:",
        "Static Проект Korvena", "Static E-mail: korvena@example.org",
        "Static © 2026 Проект Korvena", "Static Лицензия MIT.", "Button Ok"])
    # A click into the main window's field and keys typed go nowhere near it.
    x, y, _, _ = app.client("main")
    xdotool("mousemove", str(x + 260), str(y + 18), "click", "1")
    keys("1", "0", "3")
    expect("no input to the main window", app.probe.one("field"), "102")
    expect("report kept", app.items(), report("102"))
    app.probe.ask("move about 500 420")
    moved = app.client("about")
    app.probe.ask("close about")
    expect("the close box ends the modal state",
           wait_for(lambda: app.state() == "main enabled 1 about shown 0" and app.state(), 3)
           or app.state(), "main enabled 1 about shown 0")
    keys("F10", "Return")
    wait_for(lambda: "about shown 1" in app.state(), 3)
    expect("reopened where it was left", app.client("about"), moved)
    keys("Return")
    expect("closed with Ok", wait_for(lambda: "about shown 0" in app.state(), 3) and "closed",
           "closed")
    expect("Alt+F4 ends it with exit code 0", app.stop(), 0)


def active_x_window():
    """The window the window manager has made active (its _NET_ACTIVE_WINDOW)."""
    return xdotool("getactivewindow")


def about_box_wm_table(program, probe):
    """Under a window manager: the about box is the active window while it shows, so Alt+F4
    closes it and nothing else, and the main window is active again afterwards."""
    app = Program(program, probe)
    main = app.start()
    x, y, _, _ = app.client("main")
    ways = [("keys", lambda: keys("F10", "Return")),
            # The menu bar's first item, About, under the pointer.
            ("mouse", lambda: xdotool("mousemove", str(x + 20), str(y - 10), "click", "1"))]
    for way, open_about in ways:
        expect(f"main window active before About ({way})",
               wait_for(lambda: active_x_window() == main, 3) and "main", "main")
        open_about()
        about = x_window(ABOUT_CAPTION)
        expect(f"the about box shown ({way})", about is not None, True)
        expect(f"the window manager makes the about box active ({way})",
               wait_for(lambda: active_x_window() == about, 5) and "about", "about")
        expect(f"Ok has the focus ({way})",
               wait_for(lambda: app.focus() == "focus Button1 active about menu 0" and app.focus(),
                        3) or app.focus(), "focus Button1 active about menu 0")
        keys("alt+F4")
        expect(f"Alt+F4 closes the about box ({way})",
               wait_for(lambda: app.state() == "main enabled 1 about shown 0" and app.state(), 5)
               or app.state(), "main enabled 1 about shown 0")
        expect(f"and not the program ({way})", app.process.poll(), None)
        if "about shown 1" in app.state():
            app.probe.ask("close about")  # so that the next row starts as it should
        expect(f"the main window active again ({way})",
               wait_for(lambda: active_x_window() == main, 5) and "main", "main")
        expect(f"the focus back in the field ({way})",
               wait_for(lambda: app.focus() == "focus Edit1 active main menu 0" and app.focus(), 3)
               or app.focus(), "focus Edit1 active main menu 0")
        app.probe.ask("type ")
        keys("1", "0", "2")
        expect(f"keys reach the field after About ({way})",
               wait_for(lambda: app.items() == report("102"), 3) and app.items(), report("102"))
    expect("Alt+F4 then ends it with exit code 0", app.stop(), 0)


def restore_wm_table(program, probe):
    """Under a window manager: minimised, and restored through the application's window (the
    one the taskbar lists), the main window is active and takes keys, without a click; the
    about box alike while it shows."""
    app = Program(program, probe)
    main = app.start()
    taskbar = wait_for(lambda: xdotool("search", "--name", "^Korvena$"))
    taskbar = taskbar.split()[0] if taskbar else None
    expect("the application's window on X", taskbar is not None, True)
    for round_ in (1, 2):
        app.probe.ask("type ")
        xdotool("windowminimize", main)
        expect(f"minimised ({round_})",
               wait_for(lambda: app.probe.one("iconic") == "iconic 1", 5) and "iconic",
               "iconic")
        # What a taskbar does when its button is pressed: asks for the window to be active.
        xdotool("windowactivate", taskbar)
        expect(f"restored ({round_})",
               wait_for(lambda: app.probe.one("iconic") == "iconic 0", 5) and "restored",
               "restored")
        expect(f"the main window active on X ({round_})",
               wait_for(lambda: active_x_window() == main, 5) and "main", "main")
        expect(f"the focus in the field ({round_})",
               wait_for(lambda: app.focus() == "focus Edit1 active main menu 0" and app.focus(), 5)
               or app.focus(), "focus Edit1 active main menu 0")
        keys("1", "0", "2")
        expect(f"a code typed after restoring gives its report ({round_})",
               wait_for(lambda: app.items() == report("102"), 3) and app.items(), report("102"))
    # With the about box shown it is the box that comes back active.
    keys("F10", "Return")
    about = x_window(ABOUT_CAPTION)
    wait_for(lambda: active_x_window() == about, 5)
    xdotool("windowminimize", main)
    wait_for(lambda: app.probe.one("iconic") == "iconic 1", 5)
    xdotool("windowactivate", taskbar)
    expect("restored with About: the about box active on X",
           wait_for(lambda: active_x_window() == about, 5) and "about", "about")
    expect("restored with About: Ok has the focus",
           wait_for(lambda: app.focus() == "focus Button1 active about menu 0" and app.focus(), 5)
           or app.focus(), "focus Button1 active about menu 0")
    keys("Return")
    expect("the about box closes with Return",
           wait_for(lambda: app.state() == "main enabled 1 about shown 0" and app.state(), 5)
           or app.state(), "main enabled 1 about shown 0")
    expect("Alt+F4 ends it with exit code 0", app.stop(), 0)


def failed_start_table(failing, probe):
    process = subprocess.Popen([WINE, failing, "--anything"], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE)
    checker = Probe(probe)
    checker.ask("errorbox wait")
    expect("nothing but the error box shown", checker.ask("windows"), ["#32770 [Korvena]"])
    box = checker.ask("errorbox")
    expect("error box", box, ["caption Korvena", "text The main window could not be created."])
    try:
        code = process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        code = "still running"
    checker.close()
    expect("exit code after a failed start", code, 1)
    expect("the about box never made", process.stderr.read().decode(), "")


def handler_error_table(throwing, probe):
    app = Program(throwing, probe)
    app.start()
    for entry, message in [("1", "Обработчик не справился."), ("2", "Out of memory")]:
        app.probe.process.stdin.write(f"type {entry}\n".encode())
        app.probe.process.stdin.flush()  # answered once the error box is closed
        checker = Probe(probe)
        expect(f"error box for '{entry}'", checker.ask("errorbox"),
               ["caption Korvena", f"text {message}"])
        checker.close()
        app.probe.process.stdout.readline()
    keys("F10", "Right", "Return")
    expect("the program carried on", wait_for(lambda: app.items() == ["carried on"], 3)
           and app.items(), ["carried on"])
    expect("exit code", app.stop(), 0)


def layer_table(tests):
    """The layer's own tests, in one process under Wine: they pass or name what failed."""
    run = subprocess.run([WINE, tests], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         timeout=120)
    output = run.stdout.decode(errors="replace")
    print(output)
    expect("the layer's tests", run.returncode, 0)


def pixels_table(program, probe, shot):
    app = Program(program, probe)
    app.start()
    app.probe.ask("type 102")
    time.sleep(0.3)
    x, y, width, height = app.client("main")
    expect("client area as designed", (width, height), (296, 133))
    subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                    shot], check=True)
    header, data = read_ppm(shot)
    w = header[0]

    def pixel(px, py):
        at = (py * w + px) * 3
        return tuple(data[at:at + 3])

    def share(box, colour):
        left, top, right, bottom = box
        total = (right - left) * (bottom - top)
        hits = sum(1 for py in range(top, bottom) for px in range(left, right)
                   if pixel(px, py) == colour)
        return hits / total

    pink, white = (251, 230, 247), (255, 255, 255)
    rows = [
        ("pink ground under the list", share((0, 122, 296, 133), pink) > 0.6),
        ("pink ground left of the field", share((200, 28, 236, 40), pink) > 0.5),
        ("picture cut at the client's right edge", pixel(295, 125) == pink),
        ("Label1's white box", share((17, 9, 230, 23), white) > 0.5),
        ("Label1's black text on it", share((17, 9, 230, 23), (0, 0, 0)) > 0.05),
        ("Label2's white box", share((9, 41, 80, 55), white) > 0.5),
        ("the field where designed", share((242, 10, 287, 27), white) > 0.8
         and pixel(230, 18) != white),
        ("the list where designed", share((2, 58, 287, 119), white) > 0.6),
        ("a magenta E-330 at (9, 11)", share((9, 11, 51, 23), (226, 39, 184)) > 0.03),
    ]
    for name, holds in rows:
        expect(name, holds, True)
    expect("exit code", app.stop(), 0)


class Density:
    """The prefix's dots per inch, for this run only."""

    def __init__(self, dpi):
        self.dpi = dpi

    def __enter__(self):
        setting = ["reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t",
                   "REG_DWORD", "/d", str(self.dpi), "/f"]
        subprocess.run([WINE, *setting], capture_output=True, check=True)
        # The setting is read when Wine's server starts; it is ended after every run anyway.
        subprocess.run([WINE.replace("wine64", "wineserver64"), "-k"], capture_output=True)

    def __exit__(self, *_):
        subprocess.run([WINE, "reg", "delete", r"HKCU\Control Panel\Desktop", "/v", "LogPixels",
                        "/f"], capture_output=True)


def labels_120_table(program, probe):
    """At 120 dots per inch every label of the about box holds its text with a dialog's slack to
    spare: the last pixel columns of each label are its ground, never a stroke of a letter."""
    with Density(120):
        app = Program(program, probe)
        app.start()
        keys("F10", "Return")
        expect("About shown", bool(wait_for(lambda: "about shown 1" in app.state(), 3)), True)
        time.sleep(0.3)  # painted
        labels = [line.split("\t") for line in app.probe.ask("labels")]
        expect("eight labels", len(labels), 8)
        shot = os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "labels-120.png")
        subprocess.run(["import", "-window", "root", shot], check=True)
        (width, _), data = read_ppm(shot)

        def pixel(px, py):
            at = (py * width + px) * 3
            return tuple(data[at:at + 3])

        for text, box in labels:
            left, top, w, h = (int(value) for value in box.split())
            ground = pixel(left, top)
            inked = [(px, py) for px in range(left + w - 2, left + w) for py in range(top, top + h)
                     if pixel(px, py) != ground]
            expect(f"'{text}' ends before its label's last two columns", inked, [])
        keys("Return")
        wait_for(lambda: "about shown 0" in app.state(), 3)
        expect("exit code", app.stop(), 0)


def high_density_table(program, probe, picture):
    """At 192 dots per inch: everything twice the size, the picture from its @2x variant."""
    with Density(192):
        app = Program(program, probe)
        app.start()
        x, y, width, height = app.client("main")
        expect("client area twice as designed", (width, height), (592, 266))
        shot = os.path.join(os.path.dirname(picture), "high-density-grab.png")
        subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                        "+repage", shot], check=True)
        (grab_width, _), grab = read_ppm(shot)
        (dense_width, _), dense = read_ppm(picture)
        # Below the list, where no control covers the picture, it is the @2x picture itself,
        # pixel for pixel: a stretched 1x picture would differ at every edge of the texts.
        differing = sum(1 for py in range(248, 264) for px in range(0, 590)
                        if grab[(py * grab_width + px) * 3:(py * grab_width + px) * 3 + 3]
                        != dense[(py * dense_width + px) * 3:(py * dense_width + px) * 3 + 3])
        expect("the @2x picture drawn one to one", differing, 0)
        expect("exit code", app.stop(), 0)


def read_ppm(path):
    """The picture as (width, height) and RGB bytes, by way of ImageMagick's plain PPM."""
    raw = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], capture_output=True,
                         check=True).stdout
    parts = raw.split(maxsplit=4)
    width, height = int(parts[1]), int(parts[2])
    return (width, height), raw[len(raw) - width * height * 3:]


def main(argv):
    table, program, probe = argv[1], argv[2], argv[3]
    if table == "reports":
        reports_table(program, probe)
    elif table == "keyboard":
        keyboard_table(program, probe)
    elif table == "modal":
        modal_table(program, probe)
    elif table == "about_box_wm":
        about_box_wm_table(program, probe)
    elif table == "restore_wm":
        restore_wm_table(program, probe)
    elif table == "failed_start":
        failed_start_table(argv[4], probe)
    elif table == "handler_error":
        handler_error_table(argv[4], probe)
    elif table == "layer":
        layer_table(argv[4])
    elif table == "pixels":
        pixels_table(program, probe, argv[4])
    elif table == "labels_120":
        labels_120_table(program, probe)
    elif table == "high_density":
        high_density_table(program, probe, argv[4])
    else:
        print(f"no table {table}", file=sys.stderr)
        return 2
    if failures:
        print(f"{len(failures)} failed:", *failures, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
