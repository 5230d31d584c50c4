#!/bin/bash
# SPDX-License-Identifier: MIT
# Screenshots of the Windows window under Wine, into docs/: the main window with the report on
# E-123, and the about box over it. Wine's own desktop window draws the frames, as Windows would.
# Usage: tools/screenshots-wine.sh BUILD-FOLDER   (a windows preset build)
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
docs=$here/../docs
# shellcheck source=private-display.sh
. "$here/private-display.sh"
# shellcheck source=../tests/win32/prefix.sh
. "$here/../tests/win32/prefix.sh"
start_private_display
prepare_prefix "$build/wine-window"
trap 'end_wine; kill $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
"$wine" explorer /desktop=korvena,800x600 "$build/app/korvena.exe" &
desktop=""
for _ in $(seq 100); do
    desktop=$(xdotool search --name 'korvena - Wine desktop' 2>/dev/null | head -1 || true)
    [ -n "$desktop" ] && break
    sleep 0.1
done
sleep 2
# The main window's frame is at (300, 200) as designed; its field at (240, 8) in the client area.
xdotool mousemove 560 255 click 1
xdotool type --delay 100 123
sleep 0.5
import -window root -crop 310x185+297+197 +repage "$docs/main-window-windows.png"
xdotool key F10
sleep 0.3
xdotool key Return
sleep 1
import -window root -crop 365x355+297+197 +repage "$docs/about-box-windows.png"
xdotool key Return
sleep 0.3
xdotool key F10 Right Right Return
wait
