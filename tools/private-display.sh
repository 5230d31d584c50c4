# SPDX-License-Identifier: MIT
# Sourced by the scripts that run the real window: starts an X server of their own on a free
# display, with a private runtime folder, and stops both when the script exits.
# Sets DISPLAY, XDG_RUNTIME_DIR and private_display_pid.
start_private_display() {
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    # The server picks a free display itself and writes its number once it is ready: a check of
    # the lock files first would let two scripts started at once take the same number.
    # -noreset: the server stays ready between clients instead of resetting after the last.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
        3>"$XDG_RUNTIME_DIR/display" >/dev/null 2>&1 &
    private_display_pid=$!
    trap 'kill $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
    for _ in $(seq 100); do
        if [ -s "$XDG_RUNTIME_DIR/display" ]; then
            DISPLAY=:$(head -1 "$XDG_RUNTIME_DIR/display")
            export DISPLAY
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        sleep 0.05
    done
    echo "the private X server did not start" >&2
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
