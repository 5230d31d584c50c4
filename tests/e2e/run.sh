#!/bin/bash
# SPDX-License-Identifier: MIT
# End to end on the real program: a private X server, session bus and accessibility bus; the
# program started with arguments it must ignore; drive.py reads and drives it; the exit code
# must be 0. Usage: run.sh PATH-TO-KORVENA [DRIVER]   (DRIVER: drive.py, the default, or stress.py)
set -euo pipefail
program=$1
driver=${2:-drive.py}
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../tools/private-display.sh
. "$here/../../tools/private-display.sh"
start_private_display

export PROGRAM=$program DRIVER=$here/$driver
dbus-run-session -- bash -c '
    set -u
    /usr/libexec/at-spi-bus-launcher --launch-immediately & spi=$!
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" -reverse -style windows -platform offscreen --anything &
    app=$!
    /usr/bin/python3 "$DRIVER"; driven=$?
    for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.05; done
    if kill -0 $app 2>/dev/null; then echo "FAIL: still running after Exit"; kill $app; fi
    wait $app; code=$?
    echo "exit code $code"
    kill $spi 2>/dev/null
    [ $driven -eq 0 ] && [ $code -eq 0 ]'
