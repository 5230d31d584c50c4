#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs one table of drive.py under Wine on a private X server:
#   run.sh PREFIX TABLE KORVENA.EXE PROBE.EXE [MORE...]
# The prefix is made once, with the fonts the window's face maps to copied in: Debian's Wine
# does not read the folder of fonts-wine, and would draw every face as Liberation Sans. Each run
# ends the prefix's Wine server, whose desktop process belongs to this run's X server.
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tools/private-display.sh
. "$here/../../tools/private-display.sh"
start_private_display
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineserver=/usr/lib/wine/wineserver64
[ -x "$wineserver" ] || wineserver=$(command -v wineserver)
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -e "$prefix/.ready" ]; then
        /usr/lib/wine/wine64 wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
        "$wineserver" -w 9>&-
        mkdir -p "$prefix/drive_c/windows/Fonts"
        cp /usr/share/wine/fonts/tahoma.ttf /usr/share/wine/fonts/tahomabd.ttf \
            "$prefix/drive_c/windows/Fonts/"
        touch "$prefix/.ready"
    fi
) 9>"$prefix.lock"
trap '"$wineserver" -k 2>/dev/null || true; kill $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
/usr/bin/python3 "$here/drive.py" "$@"
