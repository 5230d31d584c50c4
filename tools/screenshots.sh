#!/bin/bash
# SPDX-License-Identifier: MIT
# Screenshots of both windows under a private X server, into docs/.
# Usage: tools/screenshots.sh PATH-TO-KORVENA [SCALE]   (SCALE 2 writes the 2x shot)
set -euo pipefail
program=$1
scale=${2:-1}
docs=$(cd "$(dirname "$0")/.." && pwd)/docs
mkdir -p "$docs"

# shellcheck source=private-display.sh
. "$(dirname "$0")/private-display.sh"
start_private_display

QT_SCALE_FACTOR=$scale "$program" &
app=$!
main=$(wait_for_window "Индексы")

# Click into the entry field (designed at 240, 8 below a 19-pixel menu bar) and type a code.
xdotool mousemove $(((300 + 250) * scale)) $(((200 + 19 + 16) * scale)) click 1
xdotool type --delay 20 123
sleep 0.3
suffix=""
[ "$scale" = 1 ] || suffix="@${scale}x"
import -window "$main" "$docs/main-window$suffix.png"

if [ "$scale" = 1 ]; then
    xdotool mousemove $((300 + 20)) $((200 + 9)) click 1 # the About item
    about=$(wait_for_window "О программе")
    sleep 0.3
    import -window "$about" "$docs/about-box.png"
fi
kill $app
wait $app 2>/dev/null || true
echo "written to $docs"
