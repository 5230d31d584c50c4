#!/bin/bash
# SPDX-License-Identifier: MIT
# The Windows packages as a user meets them: installer.sh PREFIX BUILD-FOLDER
# CPack makes the installer and the zip; the installer runs silently under Wine (as "/S" from a
# deployment tool), must leave both programs, the Start-menu entries, the uninstaller and an
# Add/Remove Programs entry Windows can read, and the installed korvena-cli must answer. A second
# install into another folder takes the first away; without the window component there is no
# shortcut or icon to it; the uninstaller must take it all away again, registry keys included.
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
check "the zip holds the help page beside them" sh -c "unzip -l '$zip' | grep -q '/bin/Help.html'"

entry='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Korvena'
vendor='HKLM\Software\The Korvena project'
value() { # value NAME: the type and data of the Add/Remove entry's value, as "TYPE DATA"
    { "$wine" reg query "$entry" /v "$1" 2>/dev/null || true; } | tr -d '\r' |
        sed -n "s/^ *$1 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p"
}
no_key() { ! "$wine" reg query "$1" >/dev/null 2>&1; }
install() { # install [FOLDER]: silent, as a deployment tool runs it
    if [ -n "${1:-}" ]; then "$wine" "$installer" /S "/D=$1"; else "$wine" "$installer" /S; fi
    "$wineserver" -w
}
uninstall() { # uninstall FOLDER: its uninstaller starts a copy of itself and returns at once
    "$wine" "$1\\Uninstall.exe" /S
    "$wineserver" -w
}
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Korvena"
root="$WINEPREFIX/drive_c/Program Files/Korvena"
second="$WINEPREFIX/drive_c/Korvena2"
# The prefix is shared with the window tests: whatever a failed run left installed goes first.
rm -rf "$root" "$second" "$menu"
for key in "$entry" "$vendor"; do "$wine" reg delete "$key" /f >/dev/null 2>&1 || true; done

install
check "installed under Program Files" test -f "$root/bin/korvena.exe" -a -f "$root/bin/korvena-cli.exe"
check "the Start-menu entry" test -f "$menu/Korvena.lnk"
check "the Uninstall entry, named for the program" test -f "$menu/Uninstall Korvena.lnk"
check "the uninstaller" test -f "$root/Uninstall.exe"
check "the help page in the programs' folder, as the build made it" \
    cmp -s "$root/bin/Help.html" "$build/Help.html"
"$wine" 'C:\Program Files\Korvena\bin\korvena-cli.exe' show 102 >"$work/show.txt" 2>&1 || true
check "the installed korvena-cli answers" grep -q "Пищевая добавка E-102" "$work/show.txt"
# The Add/Remove Programs entry: each value with its type as Windows reads it.
for row in "NoModify REG_DWORD 0x1" "NoRepair REG_DWORD 0x1" \
    "InstallLocation REG_SZ C:\\Program Files\\Korvena" \
    "QuietUninstallString REG_SZ \"C:\\Program Files\\Korvena\\Uninstall.exe\" /S" \
    "DisplayIcon REG_SZ C:\\Program Files\\Korvena\\bin\\korvena.exe"; do
    name=${row%% *}
    check "Add/Remove: $name" test "$name $(value "$name")" = "$row"
done
size=$(value EstimatedSize)
kib=$(du -sk "$root" | cut -f1)
check "Add/Remove: EstimatedSize a DWORD of the folder's KiB ($size, du $kib)" sh -c \
    "case '$size' in 'REG_DWORD 0x'*) s=\$((\${1#REG_DWORD })); [ \$s -gt \$((\$2 / 2)) ] && [ \$s -le \$((\$2 * 2)) ];; *) false;; esac" \
    _ "$size" "$kib"

# A second install into another folder takes the first away: files, uninstaller and folder.
install 'C:\Korvena2'
check "second install: in the new folder" test -f "$second/bin/korvena.exe" -a -f "$second/Uninstall.exe"
check "second install: the old folder gone" test ! -e "$root"
check "second install: the entry points to the new folder" \
    test "$(value InstallLocation)" = 'REG_SZ C:\Korvena2'
check "second install: one Start-menu entry, to the new folder" sh -c \
    "test -f '$menu/Korvena.lnk' && grep -qa 'Korvena2' '$menu/Korvena.lnk'"

uninstall 'C:\Korvena2'
check "uninstalled: no programs, no folder left" test ! -e "$second"
check "uninstalled: no Start-menu folder" test ! -e "$menu"
check "uninstalled: no Add/Remove entry" no_key "$entry"
check "uninstalled: no vendor key" no_key "$vendor"

# Without the window (a component left unticked, as the installer remembers it): neither its
# Start-menu entry nor an icon pointing to it.
"$wine" reg add "$entry\\Components\\window" /v Installed /t REG_DWORD /d 0 /f >/dev/null 2>&1
install
check "without the window: korvena-cli alone" \
    test ! -e "$root/bin/korvena.exe" -a -f "$root/bin/korvena-cli.exe"
check "without the window: no Start-menu entry for it" test ! -e "$menu/Korvena.lnk"
check "without the window: no DisplayIcon" test -z "$(value DisplayIcon)"
check "without the window: the help page all the same" test -f "$root/bin/Help.html"
uninstall 'C:\Program Files\Korvena'
check "uninstalled again: no folder, no Start-menu folder" test ! -e "$root" -a ! -e "$menu"
check "uninstalled again: no Add/Remove entry" no_key "$entry"
check "uninstalled again: no vendor key" no_key "$vendor"

# Under a Russian Windows the installer's own texts are Russian: the Uninstall entry's name shows.
LC_ALL=ru_RU.UTF-8 install
check "in Russian: the Uninstall entry's Russian name" test -f "$menu/Удалить Korvena.lnk"
LC_ALL=ru_RU.UTF-8 uninstall 'C:\Program Files\Korvena'
check "in Russian: uninstalled, nothing left" test ! -e "$root" -a ! -e "$menu"
exit $failed
