#!/bin/bash
# SPDX-License-Identifier: MIT
# The Debian package, as a packager and a user meet it: CPack builds it from the build folder,
# lintian finds no error, apt resolves its dependencies, and the program it installs starts
# and works under a private X server.  Usage: check.sh BUILD-FOLDER
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
deb=$(ls "$work"/korvena_*.deb)
echo "built $(basename "$deb")"
dpkg-deb -f "$deb" Depends Recommends
findings=$(lintian --fail-on error "$deb" 2>&1) || { echo "$findings"; exit 1; }
echo "$findings" | grep -v "running with root privileges" || true
echo "lintian: no errors"
apt-get install --simulate "$deb" | grep -E '^(Inst|Conf) korvena'

dpkg-deb -x "$deb" "$work/root"
"$here/../e2e/run.sh" "$work/root/usr/bin/korvena"
