#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows packages as a user meets them: installer.sh PREFIX BUILD-FOLDER
# CPack makes the installer and the zip; the installer runs silently under Wine (as "/S" from a
# deployment tool), must leave both programs, the Start-menu entry and the uninstaller, and the
# installed korvena-cli must answer; the uninstaller must take it all away again.
set -euo pipefail
prefix=$1
build=$2
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tools/private-display.sh
. "$here/../../tools/private-display.sh"
# shellcheck source=prefix.sh
. "$here/prefix.sh"
start_private_display
prepare_prefix "$prefix"
work=$(mktemp -d)
trap 'end_wine; rm -rf "$work"; kill $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
failed=0
check() { # check WHAT COMMAND...
    local what=$1
    shift
    if "$@"; then echo "ok   $what"; else echo "FAIL $what"; failed=1; fi
}

cpack --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; exit 1; }
installer=$(ls "$work"/korvena-*-win64.exe)
zip=$(ls "$work"/korvena-*-win64.zip)
check "a 64-bit installer" sh -c "file '$installer' | grep -q 'PE32+ executable (GUI) x86-64'"
check "the zip holds both programs" sh -c \
    "unzip -l '$zip' | grep -q '/bin/korvena.exe' && unzip -l '$zip' | grep -q '/bin/korvena-cli.exe'"

"$wine" "$installer" /S
"$wineserver" -w
root="$WINEPREFIX/drive_c/Program Files/Korvena"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvena"
check "installed under Program Files" test -f "$root/bin/korvena.exe" -a -f "$root/bin/korvena-cli.exe"
check "the Start-menu entry" test -f "$menu/Korvena.lnk"
check "the uninstaller" test -f "$root/Uninstall.exe"
"$wine" 'C:\Program Files\Korvena\bin\korvena-cli.exe' show 102 >"$work/show.txt" 2>&1 || true
check "the installed korvena-cli answers" grep -q "Пищевая добавка E-102" "$work/show.txt"

# The uninstaller starts a copy of itself from a temporary folder and returns at once.
"$wine" 'C:\Program Files\Korvena\Uninstall.exe' /S
"$wineserver" -w
check "uninstalled: no programs left" test ! -e "$root/bin/korvena.exe" -a ! -e "$root/bin/korvena-cli.exe"
check "uninstalled: no Start-menu entry" test ! -e "$menu/Korvena.lnk"
exit $failed
