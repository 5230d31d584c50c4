#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The help page: well formed, self-contained, and the whole catalogue as korvena-cli has it.

    check_page.py PAGE KORVENA_CLI

Every element closed in the order it was opened; the HTML5 doctype, a language, a charset and a
viewport; nothing loaded from the network; one table whose rows are the catalogue's codes in
catalogue order, each with the lines of `korvena-cli show --brief` as its report, its function
and vegan as `korvena-cli show` prints them in Russian and in English, and the source named
where the facts are; the source and its licence at the foot.
"""

import html.parser
import os
import re
import subprocess
import sys

# The elements that have no end tag.
VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}
# Attributes through which a page loads something as it opens.
LOADS = {"src", "srcset", "poster", "data", "background"}
SOURCE = "Open Food Facts, ODbL"


class Page(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.faults = []
        self.open = []
        self.tables = 0
        self.rows = []  # each row: a list of cells, each a list of its texts and lines
        self.metas = []
        self.html_lang = None
        self.styles = []
        self.footer = []
        self.links = []
        self._cell = None
        self._line = None
        self._spans = []  # the language of each open span, None where it names none
        self._in_style = False
        self._in_footer = 0

    def fault(self, text):
        self.faults.append(f"line {self.getpos()[0]}: {text}")

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        for name, value in attrs:
            if name in LOADS and value and re.match(r"\s*(https?:)?//", value, re.I):
                self.fault(f"<{tag} {name}={value}> loads from the network")
        if tag == "link" and re.match(r"\s*(https?:)?//", attributes.get("href") or "", re.I):
            self.fault(f"<link href={attributes['href']}> loads from the network")
        if tag == "script":
            self.fault("a script: the page needs none")
        if tag == "html":
            self.html_lang = attributes.get("lang")
        if tag == "meta":
            self.metas.append(attributes)
        if tag == "style":
            self._in_style = True
        if tag == "footer":
            self._in_footer += 1
        if tag == "a" and self._in_footer:
            self.links.append(attributes.get("href", ""))
        if tag == "table":
            self.tables += 1
        if tag == "tr" and "tbody" in self.open:
            self.rows.append([])
        if tag == "td" and "tbody" in self.open and self.rows:
            self._cell = {"text": "", "lines": [], "ru": [], "en": []}
            self.rows[-1].append(self._cell)
        if tag == "span" and attributes.get("class") == "line" and self._cell is not None:
            self._line = ""
        if tag == "span":
            # Each span of a language in a cell is one value, the spans inside it part of it.
            language = attributes.get("lang")
            if self._cell is not None and language in ("ru", "en") and not any(self._spans):
                self._cell[language].append("")
            self._spans.append(language)
        if tag not in VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attrs):
        if tag not in VOID:
            self.fault(f"<{tag}/>: only void elements may close themselves")
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.open.pop()

    def handle_endtag(self, tag):
        if tag in VOID:
            self.fault(f"</{tag}>: a void element has no end tag")
            return
        if not self.open or self.open[-1] != tag:
            self.fault(f"</{tag}> closes <{self.open[-1] if self.open else 'nothing'}>")
            if tag in self.open:
                del self.open[len(self.open) - 1 - self.open[::-1].index(tag):]
            return
        self.open.pop()
        if tag == "style":
            self._in_style = False
        if tag == "footer":
            self._in_footer -= 1
        if tag == "td":
            self._cell = None
        if tag == "span":
            self._spans.pop()
        if tag == "span" and self._line is not None:
            self._cell["lines"].append(self._line)
            self._line = None

    def handle_data(self, data):
        if self._in_style:
            self.styles.append(data)
        if self._in_footer:
            self.footer.append(data)
        if self._cell is not None:
            self._cell["text"] += data
            language = next((lang for lang in reversed(self._spans) if lang), None)
            if language in ("ru", "en"):
                self._cell[language][-1] += data
        if self._line is not None:
            self._line += data


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    page_path, program = sys.argv[1:]
    with open(page_path, encoding="utf-8") as file:
        text = file.read()
    page = Page()
    page.feed(text)
    page.close()
    faults = page.faults
    if page.open:
        faults.append(f"left open at the end: {' '.join('<' + tag + '>' for tag in page.open)}")
    if not text.startswith("<!DOCTYPE html>\n"):
        faults.append("no HTML5 doctype on the first line")
    if page.html_lang != "ru":
        faults.append(f"<html lang={page.html_lang}>, not ru")
    if not any(meta.get("charset", "").lower() == "utf-8" for meta in page.metas):
        faults.append("no <meta charset=utf-8>")
    if not any(meta.get("name") == "viewport" and "width=device-width" in meta.get("content", "")
               for meta in page.metas):
        faults.append("no viewport for phone screens")
    for style in page.styles:
        if re.search(r"@import|url\(\s*['\"]?\s*(https?:)?//", style, re.I):
            faults.append("the style sheet loads from the network")
    if page.tables != 1:
        faults.append(f"{page.tables} tables, not one")

    listed = subprocess.run([program, "list"], capture_output=True, check=True,
                            encoding="utf-8").stdout.splitlines()[1:]
    codes = [line.split("\t")[0] for line in listed]
    with_facts = {line.split("\t")[0] for line in listed if any(line.split("\t")[5:])}
    shown = [row[0]["text"] if row else "" for row in page.rows]
    if shown != codes:
        faults.append(f"{len(shown)} rows, not the catalogue's {len(codes)} codes in order"
                      + "".join(f"; row {i + 1}: {a!r} where {b!r}"
                                for i, (a, b) in enumerate(zip(shown, codes)) if a != b)[:400])

    # Every row's report is what show --brief prints for its code, line for line.
    reports = subprocess.run([program, "show", "--brief", *codes], capture_output=True,
                             check=True, encoding="utf-8").stdout.split("\n\n")
    for code, row, report in zip(codes, page.rows, reports):
        lines = row[1]["lines"] if len(row) > 1 else []
        if lines != report.strip("\n").split("\n"):
            faults.append(f"E-{code}: report {lines} where show --brief prints {report!r}")
        named = bool(row) and row[-1]["text"] == SOURCE
        if named != (code in with_facts):
            faults.append(f"E-{code}: source cell {row[-1]['text'] if row else None!r}")

    # The function and vegan cells: what show prints under those labels, in Russian and English.
    facts = {}
    for language, labels in (("en", ("Function", "Vegan")), ("ru", ("Назначение", "Для веганов"))):
        shown_facts = subprocess.run([program, "show", *codes], capture_output=True, check=True,
                                     encoding="utf-8",
                                     env={**os.environ, "LC_ALL": "C.UTF-8", "LANGUAGE": language})
        for code, block in zip(codes, shown_facts.stdout.split("\n\n")):
            values = dict(line.split(": ", 1) for line in block.split("\n")[3:] if ": " in line)
            facts[code, language] = [values.get(label, "") for label in labels]
    for code, row in zip(codes, page.rows):
        for language in ("ru", "en"):
            cells = [(row[i][language] or [row[i]["text"]])[0] if len(row) > i else None
                     for i in (3, 5)]
            if cells != facts[code, language]:
                faults.append(f"E-{code}: function and vegan {cells} where show prints "
                              f"{facts[code, language]} ({language})")

    footer = " ".join(page.footer)
    if SOURCE not in footer or not any("opendatacommons.org/licenses/odbl" in link
                                       for link in page.links):
        faults.append(f'the foot names no "{SOURCE}" with a link to the licence')

    for text in faults[:30]:
        print(text)
    if faults:
        print(f"{len(faults)} faults in {page_path}")
        return 1
    print(f"{page_path}: well formed, {len(shown)} codes, every report as show --brief prints it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
