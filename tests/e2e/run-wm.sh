#!/bin/bash
# SPDX-License-Identifier: MIT
# The real program under a window manager: a private X server with openbox, a session bus and
# an accessibility bus; window_manager.py reads and drives it; the exit code must be 0.
# Usage: run-wm.sh PATH-TO-KORVENA
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../../tools/private-display.sh
. "$here/../../tools/private-display.sh"
start_private_display 110

export PROGRAM=$program DRIVER=$here/window_manager.py
dbus-run-session -- bash -c '
    set -u
    /usr/libexec/at-spi-bus-launcher --launch-immediately & spi=$!
    openbox >/dev/null 2>&1 & wm=$!
    # Openbox names its theme once it has started and manages windows.
    for _ in $(seq 100); do xprop -root _OB_THEME 2>/dev/null | grep -q = && break; sleep 0.05; done
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$PROGRAM" & app=$!
    timeout 90 /usr/bin/python3 "$DRIVER"; driven=$?
    for _ in $(seq 100); do kill -0 $app 2>/dev/null || break; sleep 0.05; done
    if kill -0 $app 2>/dev/null; then echo "FAIL: still running after Exit"; kill $app; fi
    wait $app; code=$?
    echo "exit code $code"
    kill $wm $spi 2>/dev/null
    [ $driven -eq 0 ] && [ $code -eq 0 ]'
