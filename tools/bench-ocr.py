#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Label pictures read three ways, by class: korvena-cli scan PICTURE; plain Tesseract
(`tesseract --psm 3`, Russian and English) piped into korvena-cli scan; and the best
command-line recipe (ImageMagick deskew and x2 scale read as English in one block, a Russian
and English pass on the picture as it came, the union repaired with sed and scanned).

  bench-ocr.py BUILD-FOLDER [--count N] [--seed S[,S...]] [--jobs J] [--classes LIST] [--set FOLDER[,...]]
               [--only METHOD] [--renders] [--before OTHER-BUILD-FOLDER] [--keep FOLDER]
               [--misses]

Pictures come from tools/render-photos.py (label crops easy to very hard and whole package
scenes at 12 and 1.5 megapixels, as phones take them), N a class (default 10), made from the
seed at each run (with several seeds, N a class from each, rendered side by side); with
--renders, from the older tools/render-labels.py instead.

For each class and method: recall (codes found of those printed), precision (codes found that
were printed), the median wall and CPU seconds a picture with one thread (OMP_THREAD_LIMIT=1;
each picture in a process of its own, models loaded every time), the largest peak RSS, and for
korvena-cli the pictures called too unclear (exit 3) and those that hold codes but were
answered "no additives" (exit 1). With --before, another build's korvena-cli (say, of the
revision before a change) reads the same pictures in the same run, as "korvena-cli before". J
pictures run at once (default 4): pin the run (taskset) on a shared machine and keep J at most
the cores given. With --keep, the pictures are rendered into FOLDER and left there (read them
again with --set FOLDER/labels-SEED); with --misses, each picture a method read wrong is
listed with the codes it missed and those it read that were not printed.
"""
import argparse
import collections
import concurrent.futures
import os
import shutil
import statistics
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


def methods(cli, work, before=None):
    sed = os.path.join(work, "recipe.sed")
    with open(sed, "w", encoding="utf-8") as f:
        f.write(RECIPE_SED)
    convert = shutil.which("convert-im6.q16") or shutil.which("convert")

    def korvena(picture, scratch, cli=cli):
        return [cli + " scan --format codes " + quote(picture) + "; echo @status $?"]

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

    table = {"korvena-cli": korvena}
    if before:
        table["korvena-cli before"] = lambda picture, scratch: korvena(picture, scratch, before)
    table.update({"plain tesseract": plain, "recipe": recipe})
    return table


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--count", type=int, default=10)
    parser.add_argument("--seed", default="23", help="a seed, or several comma-separated")
    parser.add_argument("--classes", help="render-photos.py's classes, comma-separated")
    parser.add_argument("--renders", action="store_true",
                        help="the older, tidier renders of render-labels.py")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--set", help="folders of pictures rendered before, each with labels.tsv "
                        "(comma-separated)")
    parser.add_argument("--only", help="run only these methods (comma-separated)")
    parser.add_argument("--before", help="another build folder, its korvena-cli run beside")
    parser.add_argument("--keep", help="render the pictures into this folder and keep them")
    parser.add_argument("--misses", action="store_true",
                        help="list each picture's missed and wrong codes")
    arguments = parser.parse_args()
    cli = os.path.join(os.path.abspath(arguments.build), "cli", "korvena-cli")
    before = None
    if arguments.before:
        before = os.path.join(os.path.abspath(arguments.before), "cli", "korvena-cli")
    for tool in [cli, before or cli, shutil.which("tesseract"), "/usr/bin/time"]:
        if not tool or not os.path.exists(tool):
            sys.exit("missing %s (build korvena-cli; packaging/install-deps --bench)" % tool)

    work = tempfile.mkdtemp()
    try:
        folders = arguments.set.split(",") if arguments.set else []
        if not arguments.set:
            if arguments.renders:
                maker = [sys.executable, os.path.join(HERE, "render-labels.py")]
            else:  # numpy and PIL are Debian's, for Debian's Python
                maker = ["/usr/bin/python3", os.path.join(HERE, "render-photos.py")]
                if arguments.classes:
                    maker += ["--classes", arguments.classes]
            makers = []
            for seed in arguments.seed.split(","):
                folders.append(os.path.join(arguments.keep or work, "labels-" + seed))
                makers.append(subprocess.Popen(maker + [folders[-1], "--count",
                                                        str(arguments.count), "--seed", seed]))
            if any(m.wait() != 0 for m in makers):
                sys.exit("the pictures could not be rendered")
        pictures = []
        for folder in folders:
            with open(os.path.join(folder, "labels.tsv"), encoding="utf-8") as listing:
                for row in listing:
                    name, difficulty, codes = row.rstrip("\n").split("\t")
                    pictures.append((os.path.join(folder, name), difficulty, codes.split()))

        table = methods(cli, work, before)
        if arguments.only:
            table = {name: table[name] for name in arguments.only.split(",")}
        print("%-16s %-18s %6s %6s %8s %8s %8s %6s %7s %8s" % (
            "method", "class", "recall", "prec.", "wall s", "CPU s", "RSS MiB", "codes",
            "unclear", "no-codes"))
        print("%-16s %-18s %6s %6s %8s %8s" % ("", "", "", "", "median", "median"))
        for name, commands in table.items():
            def one(item):
                index, (picture, difficulty, expected) = item
                scratch = os.path.join(work, "scratch%d" % index)
                os.makedirs(scratch, exist_ok=True)
                output, wall, cpu, rss = measure(commands(picture, scratch))
                words = output.split()
                status = None
                if "@status" in words:
                    at = words.index("@status")
                    status = int(words[at + 1])
                    words = words[:at] + words[at + 2:]
                return difficulty, expected, words, wall, cpu, rss, status

            with concurrent.futures.ThreadPoolExecutor(arguments.jobs) as pool:
                results = list(pool.map(one, enumerate(pictures)))
            if arguments.misses:
                for (picture, _, _), (_, expected, found, _, _, _, status) in zip(pictures,
                                                                               results):
                    missed = sorted(set(expected) - set(found))
                    wrong = sorted(set(found) - set(expected))
                    if missed or wrong:
                        where = os.path.relpath(picture, os.path.dirname(os.path.dirname(picture)))
                        print("%s: %s missed %s of %d, wrong %s, exit %s" % (
                            name, where,
                            " ".join(missed) or "none", len(set(expected)),
                            " ".join(wrong) or "none", status))
            totals = collections.OrderedDict()
            for difficulty, expected, found, wall, cpu, rss, status in results:
                keys = [difficulty]
                if difficulty.startswith("crop-") and difficulty != "crop-veryhard":
                    keys.append("crops e+m+h")
                if difficulty.startswith("scene-mild"):
                    keys.append("scenes mild")
                for key in keys + ["all"]:
                    t = totals.setdefault(key, dict(right=0, said=0, printed=0, walls=[],
                                                    cpus=[], rss=0, unclear=0, none=0))
                    t["right"] += len(set(found) & set(expected))
                    t["said"] += len(set(found))
                    t["printed"] += len(set(expected))
                    t["walls"].append(wall)
                    t["cpus"].append(cpu)
                    t["rss"] = max(t["rss"], rss)
                    t["unclear"] += status == 3
                    t["none"] += status == 1 and bool(expected)
            for key, t in totals.items():
                print("%-16s %-18s %5.1f%% %5.1f%% %8.2f %8.2f %8.1f %6d %7s %8s" % (
                    name, key, 100 * t["right"] / max(t["printed"], 1),
                    100 * t["right"] / max(t["said"], 1), statistics.median(t["walls"]),
                    statistics.median(t["cpus"]), t["rss"] / 1024, t["printed"],
                    t["unclear"] if name.startswith("korvena-cli") else "-",
                    t["none"] if name.startswith("korvena-cli") else "-"))
            sys.stdout.flush()
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
