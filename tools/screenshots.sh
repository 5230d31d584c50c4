#!/bin/bash
# SPDX-License-Identifier: MIT
# Screenshots of both windows under a private X server, into docs/.
# Usage: tools/screenshots.sh PATH-TO-KORVENA [SCALE]   (SCALE 2 writes the 2x shot)
set -euo pipefail
program=$1
scale=${2:-1}
docs=$(cd "$(dirname "$0")/.." && pwd)/docs
mkdir -p "$docs"

display=95
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
export DISPLAY=:$display
XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $app $xvfb 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.05; done

QT_SCALE_FACTOR=$scale "$program" & app=$!
main=""
for _ in $(seq 100); do
    main=$(xdotool search --onlyvisible --name "Индексы" 2>/dev/null | head -1 || true)
    [ -n "$main" ] && break
    sleep 0.05
done
[ -n "$main" ] || { echo "the main window did not appear" >&2; exit 1; }

# Click into the entry field (designed at 240, 8 below a 19-pixel menu bar) and type a code.
xdotool mousemove $(((300 + 250) * scale)) $(((200 + 19 + 16) * scale)) click 1
xdotool type --delay 20 123
sleep 0.3
suffix=""
[ "$scale" = 1 ] || suffix="@${scale}x"
import -window "$main" "$docs/main-window$suffix.png"

if [ "$scale" = 1 ]; then
    xdotool mousemove $((300 + 20)) $((200 + 9)) click 1 # the About item
    about=""
    for _ in $(seq 100); do
        about=$(xdotool search --onlyvisible --name "О программе" 2>/dev/null | head -1 || true)
        [ -n "$about" ] && break
        sleep 0.05
    done
    [ -n "$about" ] || { echo "the about box did not appear" >&2; exit 1; }
    sleep 0.3
    import -window "$about" "$docs/about-box.png"
fi
echo "written to $docs"
