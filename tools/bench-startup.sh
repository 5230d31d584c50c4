#!/bin/bash
# SPDX-License-Identifier: MIT
# Start-up to first paint, measured three ways in one run under a private X server: Korvena
# (built to quit after its first paint), a bare Qt window and a bare GTK 3 window.
#   instructions  valgrind's callgrind: the same figure on a busy machine
#   wall time     hyperfine, median of 30 runs
#   peak RSS      median of 10 runs
# Usage: tools/bench-startup.sh BUILD-FOLDER   (a release build; target bench_startup runs it)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=private-display.sh
. "$here/private-display.sh"
start_private_display 100

export BENCH_PROGRAMS="korvena=$build/bench/korvena_startup_probe qt=$build/bench/korvena_bare_qt"
[ -x "$build/bench/korvena_bare_gtk" ] && BENCH_PROGRAMS="$BENCH_PROGRAMS gtk=$build/bench/korvena_bare_gtk"

# One session bus for all, as a desktop would have; without one Qt and GTK start their own.
dbus-run-session -- /usr/bin/python3 - <<'PYTHON'
import json, os, re, resource, statistics, subprocess, tempfile

programs = dict(item.split("=", 1) for item in os.environ["BENCH_PROGRAMS"].split())

def instructions(path):
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", path],
                         capture_output=True, text=True, check=True)
    return int(re.search(r"Collected : (\d+)", run.stderr).group(1))

def wall_ms(path):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(["hyperfine", "-N", "--warmup", "3", "--runs", "30", "--export-json",
                        out.name, path], capture_output=True, check=True)
        return statistics.median(json.load(open(out.name))["results"][0]["times"]) * 1000

def peak_rss_kib(path):
    peaks = []
    for _ in range(10):
        child = subprocess.Popen([path])
        _, _, usage = os.wait4(child.pid, 0)
        peaks.append(usage.ru_maxrss)
    return statistics.median(peaks)

figures = {name: (instructions(p), wall_ms(p), peak_rss_kib(p)) for name, p in programs.items()}
print(f"{'window':<10}{'instructions':>16}{'wall ms':>10}{'peak RSS KiB':>14}")
for name, (ins, ms, rss) in figures.items():
    print(f"{name:<10}{ins:>16,}{ms:>10.1f}{rss:>14,.0f}")
k, q = figures["korvena"], figures["qt"]
print(f"korvena / bare Qt: instructions {k[0] / q[0]:.3f}, wall {k[1] / q[1]:.3f}, "
      f"peak RSS {k[2] / q[2]:.3f}")
if "gtk" in figures:
    print(f"korvena / bare GTK 3 wall time: {k[1] / figures['gtk'][1]:.3f}")
PYTHON
