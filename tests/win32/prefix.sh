# SPDX-License-Identifier: MIT
# Sourced by the scripts that run Windows programs under Wine: prepare_prefix PREFIX makes the
# prefix once (under a lock, since tests run in parallel), with the fonts the window needs copied
# in: Debian's Wine does not read the folder of fonts-wine and would draw every face as
# Liberation Sans and the caption buttons as letters. Sets WINEPREFIX, wine and wineserver; end_wine ends the prefix's server,
# whose desktop process belongs to the X server of the run.
prepare_prefix() {
    WINEPREFIX=$(realpath -m "$1") # Wine takes no relative one
    export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    wine=/usr/lib/wine/wine64
    wineserver=/usr/lib/wine/wineserver64
    [ -x "$wineserver" ] || wineserver=$(command -v wineserver)
    mkdir -p "$(dirname "$WINEPREFIX")"
    (
        flock 9
        if [ ! -e "$WINEPREFIX/.ready" ]; then
            "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
            "$wineserver" -w 9>&-
            touch "$WINEPREFIX/.ready"
        fi
        # Tahoma for the forms' face, Marlett for the caption buttons.
        mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
        for font in tahoma tahomabd marlett; do
            cp -n "/usr/share/wine/fonts/$font.ttf" "$WINEPREFIX/drive_c/windows/Fonts/"
        done
    ) 9>"$WINEPREFIX.lock"
}

end_wine() {
    "$wineserver" -k 2>/dev/null || true
}
