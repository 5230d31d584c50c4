#!/bin/bash
# SPDX-License-Identifier: MIT
# Start-up to first paint under a private X server: Korvena (built to quit after its first
# paint) against the same main window written in plain Qt, which is the headline (what the form
# layer itself costs), and, for scale, a bare Qt window and a bare GTK 3 window.
#   every program is started once, uncounted, before anything is measured: the first client of a
#   fresh X server pays for one-off work (GTK probes GL and loads a software renderer)
#   instructions  valgrind's callgrind, median of 3 runs: the same figure on a busy machine
#   wall time     rounds that start each program once, in an order that turns every round, so
#                 that a drift of the machine falls on all alike; the ratio is taken per round
#   peak RSS      the program's own peak, from /usr/bin/time -f %M, in the same rounds
# Usage: tools/bench-startup.sh BUILD-FOLDER [ROUNDS]   (a bench preset build; target
# bench_startup runs it)
set -euo pipefail
build=$(cd "$1" && pwd)
export BENCH_ROUNDS=${2:-30}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=private-display.sh
. "$here/private-display.sh"
start_private_display

export BENCH_PROGRAMS="korvena=$build/bench/korvena_startup_probe
plain-qt=$build/bench/korvena_plain_qt bare-qt=$build/bench/korvena_bare_qt"
[ -x "$build/bench/korvena_bare_gtk" ] && BENCH_PROGRAMS="$BENCH_PROGRAMS bare-gtk=$build/bench/korvena_bare_gtk"

# One session bus for all, as a desktop would have; without one Qt and GTK start their own.
dbus-run-session -- /usr/bin/python3 - <<'PYTHON'
import os, re, statistics, subprocess, tempfile, time

programs = dict(item.split("=", 1) for item in os.environ["BENCH_PROGRAMS"].split())
names = list(programs)
rounds = int(os.environ["BENCH_ROUNDS"])
quiet = {"stdout": subprocess.DEVNULL, "stderr": subprocess.DEVNULL}

def start_once(path):
    """One start to first paint: wall seconds, and the program's own peak RSS in KiB."""
    with tempfile.NamedTemporaryFile(mode="r") as out:
        began = time.perf_counter()
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name, path], check=True, **quiet)
        elapsed = time.perf_counter() - began
        return elapsed, int(out.read().split()[-1])

def instructions(path):
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", path],
                         capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", run.stderr).group(1))

def turned(turn):
    return names[turn % len(names):] + names[:turn % len(names)]

def quartiles(values):
    q1, _, q3 = statistics.quantiles(values, n=4)
    return q1, q3

for name in names:  # the uncounted first start of each
    start_once(programs[name])

counted = {name: [] for name in names}
for turn in range(3):
    for name in turned(turn):
        counted[name].append(instructions(programs[name]))

wall = {name: [] for name in names}
rss = {name: [] for name in names}
for turn in range(rounds):
    for name in turned(turn):
        seconds, kib = start_once(programs[name])
        wall[name].append(seconds * 1000)
        rss[name].append(kib)

print(f"{rounds} rounds; instructions: median of 3 (min-max), wall: median (quartiles), "
      "peak RSS: median (min-max)")
print(f"{'window':<10}{'instructions':>16}{'min-max':>24}{'wall ms':>9}{'quartiles':>14}"
      f"{'peak RSS KiB':>14}{'min-max':>16}")
for name in names:
    ins, ms, kib = counted[name], wall[name], rss[name]
    q1, q3 = quartiles(ms)
    print(f"{name:<10}{statistics.median(ins):>16,.0f}{min(ins):>12,}-{max(ins):<11,}"
          f"{statistics.median(ms):>9.1f}{q1:>8.1f}-{q3:<5.1f}"
          f"{statistics.median(kib):>14,.0f}{min(kib):>8,}-{max(kib):<7,}")

print()
print("korvena against each, same rounds (wall: median of the per-round ratios, quartiles):")
for other in names[1:]:
    ratios = [k / o for k, o in zip(wall["korvena"], wall[other])]
    q1, q3 = quartiles(ratios)
    ins = statistics.median(counted["korvena"]) / statistics.median(counted[other])
    mem = statistics.median(rss["korvena"]) / statistics.median(rss[other])
    print(f"  / {other:<9} instructions {ins:.3f}, wall {statistics.median(ratios):.3f} "
          f"({q1:.3f}-{q3:.3f}), peak RSS {mem:.3f}")
PYTHON
