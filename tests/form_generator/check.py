# SPDX-License-Identifier: MIT
"""The form description generator refuses what it does not know: check.py GENERATOR FORM.ui

Each case changes one thing in a real form description; the generator must stop with exit code 1
and a message that names what is wrong, for both back ends. The unchanged description must pass.
"""
import os
import subprocess
import sys
import tempfile

CASES = [
    # (name, text to replace, replacement, words the message must hold)
    ("unknown widget", 'class="vcl::TEdit" name="Edit1"', 'class="QSpinBox" name="Edit1"',
     "QSpinBox"),
    ("unknown property", '<property name="ItemHeight" stdset="0">',
     '<property name="ItemSpacing" stdset="0">', "ItemSpacing"),
    ("unknown colour", "<string notr=\"true\">clCaptionText</string>",
     "<string notr=\"true\">clCaption</string>", "clCaption"),
    ("unknown alignment", "<string notr=\"true\">alClient</string>",
     "<string notr=\"true\">alTop</string>", "alTop"),
    ("a number that is none", "<number>296</number>", "<number>wide</number>", "wide"),
    ("unknown font field", "<bold>true</bold>", "<italic>true</italic>", "italic"),
    ("unknown signal", "<signal>textChanged(QString)</signal>",
     "<signal>textEdited(QString)</signal>", "textEdited"),
    ("handler with arguments", "<slot>Edit1Change()</slot>\n  </connection>",
     "<slot>Edit1Change(QString)</slot>\n  </connection>", "Edit1Change(QString)"),
    ("handler of another class", "<receiver>TForm1</receiver>", "<receiver>TForm2</receiver>",
     "TForm2"),
    ("menu item that is none", '<addaction name="Help1"/>', '<addaction name="Help2"/>',
     "Help2"),
    ("unknown element", "<tabstops>", "<layoutdefault/>\n <tabstops>", "layoutdefault"),
]


def run(generator, backend, source, folder):
    header = os.path.join(folder, "form.h")
    command = [sys.executable, generator, backend, source, header]
    if backend == "win32":
        command += [os.path.join(folder, "form.rc"), folder]
    return subprocess.run(command, capture_output=True, text=True)


def main(argv):
    generator, form = argv[1], argv[2]
    with open(form, encoding="utf-8") as file:
        original = file.read()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "Korvena1.ui")
        for backend in ("qt", "win32"):
            with open(source, "w", encoding="utf-8") as file:
                file.write(original)
            if run(generator, backend, source, folder).returncode != 0:
                failures.append(f"{backend}: the description as it is was refused")
            for name, old, new, words in CASES:
                if old not in original:
                    failures.append(f"{name}: the description holds no '{old}'")
                    continue
                with open(source, "w", encoding="utf-8") as file:
                    file.write(original.replace(old, new, 1))
                result = run(generator, backend, source, folder)
                if result.returncode != 1 or words not in result.stderr:
                    failures.append(f"{backend}, {name}: exit code {result.returncode}, "
                                    f"message {result.stderr.strip()!r}")
                else:
                    print(f"ok   {backend}, {name}")
    for failure in failures:
        print(f"FAIL {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
