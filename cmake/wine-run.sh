#!/bin/sh
# SPDX-License-Identifier: MIT
# Runs a Windows program under Wine in a private prefix, quietly: wine-run.sh PREFIX PROGRAM ARGS...
#
# Two costs of Wine's first start would otherwise fall on a test and its timeout: making the
# prefix (some seconds, once per build folder) and starting Wine's server and services (about a
# second). And whatever Wine starts from a test's program holds on to the test's output, so ctest
# would wait for those helpers after every test. So, under a lock (tests run in parallel):
# the prefix is made once (the lock stays with this script, never with what it starts); a server is started here, detached, that stays ten seconds after its
# last program, and Wine's services are brought up by a throw-away program with no output. The
# test's program then finds everything running and nothing keeps its output open.
set -eu
prefix=$1
shift
export WINEPREFIX="$prefix" WINEDEBUG=-all
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
if [ -x /usr/lib/wine/wineserver64 ]; then wineserver=/usr/lib/wine/wineserver64
else wineserver=$(command -v wineserver); fi

mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -e "$prefix/.ready" ]; then
        # No Mono or Gecko: nothing here needs them, and their installers would ask.
        WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init </dev/null >/dev/null 2>&1 9>&- || true
        # The registry reaches the disk when the server ends.
        "$wineserver" -w 9>&-
        [ -e "$prefix/system.reg" ] || { echo "wine-run.sh: could not make $prefix" >&2; exit 1; }
        touch "$prefix/.ready"
    fi
    # Succeeds only when no server was running for this prefix.
    if "$wineserver" -p10 </dev/null >/dev/null 2>&1 9>&-; then
        "$wine" cmd.exe /c exit </dev/null >/dev/null 2>&1 9>&- || true
    fi
) 9>"$prefix.lock"
# Now and then Wine ends at once, with a failure and no output, without having run the
# program (seen once in some thousands of starts: a test over in 10 ms, where a program that
# does nothing takes some 50). A start that ends that soon ran nothing, so it is made once more.
started=$(date +%s%N)
status=0
"$wine" "$@" || status=$?
[ "$status" -ne 0 ] && [ $(($(date +%s%N) - started)) -lt 20000000 ] && exec "$wine" "$@"
exit "$status"
