#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The help page as a browser has it: Chromium, headless, opens the file, and the table of the
document it has built holds every catalogue code, in catalogue order.

    chromium_page.py PAGE KORVENA_CLI

Exit status 77: skipped, Chromium is not installed (Debian's package `chromium`).
"""

import html.parser
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


class Rows(html.parser.HTMLParser):
    """The first cell of each row of the table's body, as the browser's DOM has them."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.codes = []
        self.tables = 0
        self._body = False
        self._first = False  # a row has begun and its first cell not yet
        self._cell = None

    def handle_starttag(self, tag, attrs):
        if tag == "table":
            self.tables += 1
        elif tag == "tbody":
            self._body = True
        elif tag == "tr" and self._body:
            self._first = True
        elif tag == "td" and self._first:
            self._first = False
            self._cell = ""

    def handle_endtag(self, tag):
        if tag == "tbody":
            self._body = False
        elif tag == "td" and self._cell is not None:
            self.codes.append(self._cell)
            self._cell = None

    def handle_data(self, data):
        if self._cell is not None:
            self._cell += data


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    page, program = sys.argv[1:]
    chromium = shutil.which("chromium")
    if not chromium:
        print("skipped: no chromium (packaging/install-deps --tests installs it)")
        return SKIPPED
    with tempfile.TemporaryDirectory() as home:
        # A profile of its own, so that no browser the user runs is touched.
        dom = subprocess.run(
            [chromium, "--headless", "--no-sandbox", "--disable-gpu", "--no-first-run",
             f"--user-data-dir={home}", "--dump-dom", "file://" + os.path.abspath(page)],
            capture_output=True, encoding="utf-8", timeout=120, env={**os.environ, "HOME": home})
    if dom.returncode != 0 or "</html>" not in dom.stdout:
        print(f"chromium failed ({dom.returncode}):\n{dom.stderr[-2000:]}")
        return 1
    rows = Rows()
    rows.feed(dom.stdout)
    listed = subprocess.run([program, "list"], capture_output=True, check=True,
                            encoding="utf-8").stdout.splitlines()[1:]
    codes = [line.split("\t")[0] for line in listed]
    if rows.tables != 1 or rows.codes != codes:
        missing = [code for code in codes if code not in rows.codes]
        print(f"the rendered page has {rows.tables} tables and {len(rows.codes)} rows, "
              f"not the {len(codes)} codes of the catalogue in order; missing: {missing[:20]}")
        return 1
    print(f"chromium's table holds all {len(codes)} codes in catalogue order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
