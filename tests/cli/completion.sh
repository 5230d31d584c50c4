#!/bin/bash
# SPDX-License-Identifier: MIT
# korvena-cli's bash completion, as bash calls it: words so far in, the offers out.
# Usage: completion.sh COMPLETION-SCRIPT PROGRAM
set -uo pipefail
source "$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/files"
ln -s "$(realpath "$2")" "$work/bin/korvena-cli"
PATH=$work/bin:$PATH
failures=0

# offers "WORD WORD ..." EXPECTED: completes the last word (bash's own splitting at '=').
offers() {
    local line=$1 expected=$2
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _korvena_cli
    local got
    got=$(printf '%s|' "${COMPREPLY[@]}")
    [ "$got" = "$expected" ] || { echo "FAIL: '$line' offers '$got', expected '$expected'"; failures=$((failures + 1)); }
}
compopt() { :; } # only bash's own completion may call it

offers "korvena-cli s" "show|scan|"
offers "korvena-cli scan --format " "text|codes|grep|json|jsonl|"
offers "korvena-cli scan --format = " "text|codes|grep|json|jsonl|"
offers "korvena-cli list --format = j" "json|jsonl|"
offers "korvena-cli scan --color = a" "auto|always|"
offers "korvena-cli scan --f" "--format|--files-with-matches|"
offers "korvena-cli show 160" "160|160d|160f|"
offers "korvena-cli scan --j" "--jobs|"
nproc() { echo 3; }
offers "korvena-cli scan -j " "1|2|3|"
offers "korvena-cli scan --jobs = 2" "2|"
offers "korvena-cli show --format codes 102" "102|"
# File names with spaces stay one offer each.
touch "$work/files/label one.txt" "$work/files/label two.txt"
cd "$work/files" || exit 1
offers "korvena-cli scan -r lab" "label one.txt|label two.txt|"
[ "$failures" = 0 ] || exit 1
echo ok
