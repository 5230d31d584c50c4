#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian packages, as a packager and a user meet them: CPack builds korvena and korvena-cli
# from the build folder, lintian finds no error in either, apt resolves their dependencies, the
# window's package names Qt and the command line's names none, and the programs they install
# work: the window under a private X server, korvena-cli on a code and on a label.
# Usage: check.sh BUILD-FOLDER
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
window=$(ls "$work"/korvena_*.deb)
cli=$(ls "$work"/korvena-cli_*.deb)
for deb in "$window" "$cli"; do
    echo "built $(basename "$deb"): Depends: $(dpkg-deb -f "$deb" Depends)"
done
dpkg-deb -f "$window" Recommends
dpkg-deb -f "$window" Depends | grep -q libqt6widgets6 || { echo "korvena does not depend on Qt"; exit 1; }
if dpkg-deb -f "$cli" Depends | grep -Eq 'qt|libx|libgl'; then
    echo "korvena-cli depends on a window library"; exit 1
fi
# korvena-cli reads pictures with Tesseract; the models it reads them with are recommended.
dpkg-deb -f "$cli" Depends | grep -q libtesseract5 || { echo "korvena-cli does not depend on Tesseract"; exit 1; }
for model in tesseract-ocr-rus tesseract-ocr-eng; do
    dpkg-deb -f "$cli" Recommends | grep -q "$model" || { echo "korvena-cli does not recommend $model"; exit 1; }
done
findings=$(lintian --fail-on error,warning "$window" "$cli" 2>&1) || { echo "$findings"; exit 1; }
echo "$findings" | grep -v "running with root privileges" || true
echo "lintian: no errors or warnings"
apt-get install --simulate "$window" "$cli" | grep -E '^(Inst|Conf) korvena'

dpkg-deb -x "$window" "$work/root"
dpkg-deb -x "$cli" "$work/root"
# The help page the window's Help notice names, where Debian keeps the program's documentation.
cmp "$build/Help.html" "$work/root/usr/share/doc/korvena/Help.html" ||
    { echo "korvena has not the help page in /usr/share/doc/korvena"; exit 1; }

# korvena-cli from the package: a code, and a label in Windows-1251 on standard input.
program="$work/root/usr/bin/korvena-cli"
expected=$'Пищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.'
shown=$("$program" show --brief 102)
[ "$shown" = "$expected" ] || { echo "korvena-cli show --brief 102 printed: $shown"; exit 1; }
# The facts are inside the installed program, with their source.
shown=$(LC_ALL=C.UTF-8 "$program" show 102)
[ "$(tail -1 <<<"$shown")" = "Source: Open Food Facts, ODbL" ] &&
    grep -qxF "Name: Tartrazine" <<<"$shown" || { echo "korvena-cli show 102 printed: $shown"; exit 1; }
found=$(printf 'Состав: вода, Е330, краситель e-110, 330 г.\n' | iconv -t CP1251 |
        "$program" scan --format codes | paste -sd' ')
[ "$found" = "330 110" ] || { echo "korvena-cli scan found: $found"; exit 1; }
# A label picture: the package's Tesseract module is found from the program's own folder.
convert=$(command -v convert-im6.q16 || command -v convert)
"$convert" -background white -fill black -font DejaVu-Sans -pointsize 28 \
    'label:Состав: вода, кислота (E330).' -bordercolor white -border 28 "$work/label.png"
found=$("$program" scan --format codes "$work/label.png")
[ "$found" = "330" ] || { echo "korvena-cli scan of a picture found: $found"; exit 1; }
echo "korvena-cli: show and scan work, on texts and pictures"

"$here/../e2e/run.sh" "$work/root/usr/bin/korvena"
