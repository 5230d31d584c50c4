#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs one table of drive.py under Wine on a private X server:
#   run.sh [--window-manager] PREFIX TABLE KORVENA.EXE PROBE.EXE [MORE...]
# With --window-manager openbox manages the windows, as on a desktop: frames, activation,
# minimising, Alt+F4.
set -euo pipefail
manager=
if [ "$1" = --window-manager ]; then
    manager=openbox
    shift
fi
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tools/private-display.sh
. "$here/../../tools/private-display.sh"
# shellcheck source=prefix.sh
. "$here/prefix.sh"
start_private_display
prepare_prefix "$prefix"
wm=
trap 'end_wine; [ -z "$wm" ] || kill $wm 2>/dev/null; kill $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
if [ -n "$manager" ]; then
    "$manager" >/dev/null 2>&1 &
    wm=$!
    # Openbox names its theme once it has started and manages windows.
    for _ in $(seq 100); do xprop -root _OB_THEME 2>/dev/null | grep -q = && break; sleep 0.05; done
fi
/usr/bin/python3 "$here/drive.py" "$@"
