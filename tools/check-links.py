#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks that every relative link of README.md and docs/*.md resolves: the file it names
exists, and a #fragment names a heading of that file (as GitHub makes anchors of headings).
Links to the web are not followed. Links inside code blocks and code spans are no links.
Usage: tools/check-links.py [--allow-missing PATH]...   (PATH relative to the source tree:
a page another branch adds, whose links are taken on trust until it is here)
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")


def prose(text):
    """The text with fenced code blocks and code spans blanked out, lines kept."""
    lines = []
    fenced = False
    for line in text.split("\n"):
        if line.lstrip().startswith("```"):
            fenced = not fenced
            lines.append("")
            continue
        lines.append("" if fenced else re.sub(r"`[^`]*`", "``", line))
    return lines


def anchors(path):
    """The anchors GitHub gives the headings of a Markdown file."""
    found = set()
    seen = {}
    for line in prose(open(path, encoding="utf-8").read()):
        match = re.match(r"#{1,6}\s+(.*?)\s*#*\s*$", line)
        if not match:
            continue
        heading = re.sub(r"`", "", match.group(1)).strip().lower()
        anchor = re.sub(r"[^\w\- ]", "", heading).replace(" ", "-")
        count = seen.get(anchor, 0)
        seen[anchor] = count + 1
        found.add(anchor if count == 0 else "%s-%d" % (anchor, count))
    return found


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--allow-missing", action="append", default=[], metavar="PATH")
    arguments = parser.parse_args()
    allowed = {os.path.normpath(path) for path in arguments.allow_missing}

    pages = [os.path.join(ROOT, "README.md")]
    docs = os.path.join(ROOT, "docs")
    pages += sorted(os.path.join(docs, name) for name in os.listdir(docs) if name.endswith(".md"))
    problems = 0
    links = 0
    for page in pages:
        for number, line in enumerate(prose(open(page, encoding="utf-8").read()), 1):
            for match in LINK.finditer(line):
                target = match.group(1)
                if re.match(r"[a-z][a-z0-9+.-]*:", target):
                    continue
                links += 1
                path, _, fragment = target.partition("#")
                resolved = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
                where = "%s:%d: %s" % (os.path.relpath(page, ROOT), number, target)
                relative = os.path.relpath(resolved, ROOT)
                if not os.path.exists(resolved):
                    if relative in allowed:
                        continue
                    print("%s: no such file" % where)
                    problems += 1
                elif fragment and (not resolved.endswith(".md") or fragment not in anchors(resolved)):
                    print("%s: no such heading" % where)
                    problems += 1
    print("%d links in %d pages, %d broken" % (links, len(pages), problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
