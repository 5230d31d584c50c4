#!/bin/bash
# SPDX-License-Identifier: MIT
# Screenshots of both windows under a private X server, into docs/.
# Usage: tools/screenshots.sh PATH-TO-KORVENA [SCALE | dark | tooltip]
#   SCALE 2 writes the 2x shot; "dark" the window under a dark GTK desktop theme; "tooltip" a
#   report with a line cut at the list's edge and its tooltip.
set -euo pipefail
program=$1
mode=${2:-1}
scale=1
[[ $mode =~ ^[0-9]+$ ]] && scale=$mode
docs=$(cd "$(dirname "$0")/.." && pwd)/docs
mkdir -p "$docs"

# shellcheck source=private-display.sh
. "$(dirname "$0")/private-display.sh"
start_private_display

if [ "$mode" = dark ]; then
    export QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
fi
code=123
[ "$mode" = tooltip ] && code=462
# A session bus of its own, which GTK would otherwise start and leave behind.
{ read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } < <(dbus-daemon --session --fork \
    --print-address=1 --print-pid=1)
export DBUS_SESSION_BUS_ADDRESS
trap 'kill $bus_pid $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
QT_SCALE_FACTOR=$scale "$program" &
app=$!
main=$(wait_for_window "Индексы")

# Click into the entry field (designed at 240, 8 below a 19-pixel menu bar) and type a code.
xdotool mousemove $(((300 + 250) * scale)) $(((200 + 19 + 16) * scale)) click 1
xdotool type --delay 20 $code
sleep 0.3
case $mode in
1) import -window "$main" "$docs/main-window.png" ;;
dark) import -window "$main" "$docs/main-window-dark.png" ;;
tooltip)
    # Rest the mouse on the fourth line, which is cut at the right edge.
    xdotool mousemove $((300 + 200)) $((200 + 19 + 56 + 3 * 13 + 6))
    sleep 1.5
    import -window root -crop 620x200+290+190 +repage "$docs/cut-line-tooltip.png" ;;
*) import -window "$main" "$docs/main-window@${scale}x.png" ;;
esac

if [ "$mode" = 1 ] || [ "$mode" = dark ]; then
    suffix=""
    [ "$mode" = dark ] && suffix="-dark"
    xdotool mousemove $((300 + 20)) $((200 + 9)) click 1 # the About item
    about=$(wait_for_window "О программе")
    sleep 0.3
    import -window "$about" "$docs/about-box$suffix.png"
fi
kill $app
wait $app 2>/dev/null || true
echo "written to $docs"
