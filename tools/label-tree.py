#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a tree of many small label files for the benchmark of korvena-cli on many files.

The text comes from the scan benchmark's generator (korvena_label_text, Russian and English
ingredient lists with their additives written every way), cut at blanks into files of 0.5 to
3 KB, a thousand to a folder; a third of the files are in Windows-1251 (characters it lacks
become '?'), the others in UTF-8. The same text and seed always give the same tree.

Usage: korvena_label_text 400 | tools/label-tree.py FOLDER [FILES [SEED]]
"""
import os
import random
import sys


def main():
    folder = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 200_000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 7)
    text = sys.stdin.buffer.read()
    at = 0
    for n in range(count):
        size = rng.randint(500, 3000)
        end = text.find(b" ", at + size)
        if end < 0:
            sys.exit(f"the text ends after {n} files: give the generator more MiB")
        chunk = text[at:end + 1]
        at = end + 1
        if rng.random() < 1 / 3:
            chunk = chunk.decode("utf-8").encode("cp1251", errors="replace")
        sub = os.path.join(folder, f"{n // 1000:03d}")
        if n % 1000 == 0:
            os.makedirs(sub, exist_ok=True)
        with open(os.path.join(sub, f"label-{n:06d}.txt"), "wb") as out:
            out.write(chunk)


if __name__ == "__main__":
    main()
