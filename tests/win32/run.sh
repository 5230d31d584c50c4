#!/bin/bash
# SPDX-License-Identifier: MIT
# Runs one table of drive.py under Wine on a private X server:
#   run.sh PREFIX TABLE KORVENA.EXE PROBE.EXE [MORE...]
set -euo pipefail
prefix=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../../tools/private-display.sh
. "$here/../../tools/private-display.sh"
# shellcheck source=prefix.sh
. "$here/prefix.sh"
start_private_display
prepare_prefix "$prefix"
trap 'end_wine; kill $private_display_pid 2>/dev/null; rm -rf "$XDG_RUNTIME_DIR"' EXIT
/usr/bin/python3 "$here/drive.py" "$@"
