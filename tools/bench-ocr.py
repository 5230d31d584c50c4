#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Label pictures read three ways, by difficulty: korvena-cli scan PICTURE; plain Tesseract
piped into korvena-cli scan; and the best command-line recipe (ImageMagick deskew and x2 scale
read as English in one block, a Russian and English pass on the picture as it came, the union
repaired with sed and scanned).

  bench-ocr.py BUILD-FOLDER [--count N] [--seed S] [--jobs J] [--set FOLDER]

For each: recall (codes found of those printed), precision (codes found that were printed),
wall and CPU seconds per picture with one thread (OMP_THREAD_LIMIT=1; each picture in a
process of its own, models loaded every time), and the largest peak RSS. Pictures come from
tools/render-labels.py, N per difficulty (default 20). J pictures run at once (default 4).
"""
import argparse
import collections
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# The recipe's repair of recognition's confusions, in sed: E look-alikes before digits, digit
# look-alikes after an E, a misread separator.
RECIPE_SED = r"""
s/[£€@$]\([1-9][0-9][0-9]\)/E\1/g
s/\([EЕ]\)[.,:·_~] \?\([1-9]\)/\1-\2/g
s/\([EЕ]-\?\)З/\13/g
s/\([EЕ]-\?[0-9]\)[ОOo]/\10/g
s/\([EЕ]-\?[0-9][0-9]\)[ОOo]/\10/g
s/\([EЕ]-\?[0-9]*\)\//\17/g
s/\([EЕ]-\?[0-9]*\)\]/\11/g
s/\([EЕ]-\?[1-9][0-9]\?\) \([0-9]\)/\1\2/g
s/\([EЕ][0-9][0-9][0-9]\)а/\1a/g
"""


def measure(commands):
    """Runs shell commands one after the other in a fresh shell; (output, wall, cpu, rss)."""
    script = " && ".join(commands)
    wrapper = ["/usr/bin/time", "-f", "@@ %e %U %S %M", "sh", "-c", script]
    started = time.monotonic()
    result = subprocess.run(wrapper, capture_output=True, text=True, timeout=300,
                            env=dict(os.environ, OMP_THREAD_LIMIT="1"))
    wall = time.monotonic() - started
    line = [l for l in result.stderr.splitlines() if l.startswith("@@ ")][-1].split()
    return result.stdout, wall, float(line[2]) + float(line[3]), int(line[4])


def quote(path):
    return "'" + path.replace("'", "'\\''") + "'"


def methods(cli, work):
    sed = os.path.join(work, "recipe.sed")
    with open(sed, "w", encoding="utf-8") as f:
        f.write(RECIPE_SED)
    convert = shutil.which("convert-im6.q16") or shutil.which("convert")

    def korvena(picture, scratch):
        return [cli + " scan --format codes " + quote(picture) + " || true"]

    def plain(picture, scratch):
        return ["tesseract " + quote(picture) + " - -l rus+eng --psm 3 | " + cli +
                " scan --format codes || true"]

    def recipe(picture, scratch):
        straight = os.path.join(scratch, "straight.png")
        return [convert + " " + quote(picture) + " -colorspace Gray -deskew 40% -resize 200% " +
                straight,
                "{ tesseract " + straight + " - -l eng --psm 6; tesseract " + quote(picture) +
                " - -l rus+eng --psm 3; } | sed -f " + sed + " | " + cli +
                " scan --format codes || true"]

    return {"korvena-cli": korvena, "plain tesseract": plain, "recipe": recipe}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--count", type=int, default=20)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--set", help="a folder of pictures rendered before, with labels.tsv")
    parser.add_argument("--only", help="run only this method")
    arguments = parser.parse_args()
    cli = os.path.join(os.path.abspath(arguments.build), "cli", "korvena-cli")
    for tool in [cli, shutil.which("tesseract"), "/usr/bin/time"]:
        if not tool or not os.path.exists(tool):
            sys.exit("missing %s (build korvena-cli; packaging/install-deps --bench)" % tool)

    work = tempfile.mkdtemp()
    try:
        folder = arguments.set
        if not folder:
            folder = os.path.join(work, "labels")
            subprocess.run([sys.executable, os.path.join(HERE, "render-labels.py"), folder,
                            "--count", str(arguments.count), "--seed", str(arguments.seed)],
                           check=True)
        pictures = []
        with open(os.path.join(folder, "labels.tsv"), encoding="utf-8") as listing:
            for row in listing:
                name, difficulty, codes = row.rstrip("\n").split("\t")
                pictures.append((os.path.join(folder, name), difficulty, codes.split()))

        table = methods(cli, work)
        if arguments.only:
            table = {arguments.only: table[arguments.only]}
        print("%-16s %-7s %6s %6s %9s %9s %9s %6s" % ("method", "set", "recall", "prec.",
                                                     "wall s", "CPU s", "RSS MiB", "codes"))
        for name, commands in table.items():
            def one(item):
                index, (picture, difficulty, expected) = item
                scratch = os.path.join(work, "scratch%d" % index)
                os.makedirs(scratch, exist_ok=True)
                output, wall, cpu, rss = measure(commands(picture, scratch))
                return difficulty, expected, output.split(), wall, cpu, rss

            with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
                results = list(pool.map(one, enumerate(pictures)))
            totals = collections.OrderedDict()
            for difficulty, expected, found, wall, cpu, rss in results:
                for key in (difficulty, "all"):
                    t = totals.setdefault(key, [0, 0, 0, 0.0, 0.0, 0, 0])
                    t[0] += len(set(found) & set(expected))
                    t[1] += len(set(found))
                    t[2] += len(set(expected))
                    t[3] += wall
                    t[4] += cpu
                    t[5] = max(t[5], rss)
                    t[6] += 1
            for key, (right, said, printed, wall, cpu, rss, count) in totals.items():
                print("%-16s %-7s %5.1f%% %5.1f%% %9.2f %9.2f %9.1f %6d" % (
                    name, key, 100 * right / max(printed, 1), 100 * right / max(said, 1),
                    wall / count, cpu / count, rss / 1024, printed))
            sys.stdout.flush()
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
