# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the real window: starts an X server of their own on a free
# display, with a private runtime folder, and stops both when the script exits.
# Sets DISPLAY, XDG_RUNTIME_DIR and private_display_pid.
start_private_display() {
    local display=${1:-90}
    while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do
        display=$((display + 1))
    done
    export DISPLAY=:$display
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    # -noreset: the server stays ready between clients instead of resetting after the last.
    Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
    private_display_pid=$!
    trap 'kill $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.05; done
    echo "the X server on $DISPLAY did not start" >&2
    return 1
}

# Prints the id of the first visible window whose name contains $1, waiting up to 5 s.
wait_for_window() {
    local window=""
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && { echo "$window"; return 0; }
        sleep 0.05
    done
    echo "no window named '$1' appeared" >&2
    return 1
}
