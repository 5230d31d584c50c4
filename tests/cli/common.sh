# SPDX-License-Identifier: MIT
# What the scripts that run korvena-cli share, sourced with the program and the case as $1, $2:
# a scratch folder, the program run with its output, messages and exit code kept, and the checks.
set -uo pipefail
cli=$(realpath "$1")
case_name=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LC_ALL=en_US.UTF-8
failures=0

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# run ARGS...: runs the program; its output, errors and exit code land in $out, $err, $code.
run() {
    "$cli" "$@" >"$work/out" 2>"$work/err"
    code=$?
    out=$(cat "$work/out"; echo .)
    out=${out%.}
    err=$(cat "$work/err")
}

expect_code() { [ "$code" = "$1" ] || fail "exit code $code, expected $1 ($*)"; }
expect_out() { [ "$out" = "$1" ] || fail "output differs:"$'\n'"$(diff <(printf '%s' "$1") <(printf '%s' "$out"))"; }
expect_no_err() { [ -z "$err" ] || fail "unexpected message: $err"; }
expect_err() { grep -qF -- "$1" <<<"$err" || fail "no message '$1' in: $err"; }

