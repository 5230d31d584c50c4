#!/bin/bash
# SPDX-License-Identifier: MIT
# korvena-cli against ripgrep and ugrep on the same label-like text, in one run:
#   throughput   MiB/s of one scan of a 256 MiB file on one core, median of 5 rounds that
#                alternate the programs (so drift of the machine hits all alike), with the spread
#   peak RSS     of korvena-cli's scan at two sizes (/usr/bin/time), to show it does not grow;
#                and of its JSON formats, against the JSON they write
#   start-up     instructions (callgrind) of `korvena-cli show 102` against a C++ program that
#                prints the same three lines with std::cout
# The greps print every mention they find with an expression equivalent to the scanner's rules;
# korvena-cli prints the report of each distinct additive, after finding every mention too.
# Usage: tools/bench-scan.sh BUILD-FOLDER [MIB]   (a release build; target bench_scan runs it)
set -euo pipefail
# The expressions below go unquoted into the commands: no file name expansion.
set -f
build=$(cd "$1" && pwd)
size=${2:-256}
cli=$build/cli/korvena-cli
for program in "$cli" "$build/bench/korvena_label_text" "$build/bench/korvena_three_lines"; do
    [ -x "$program" ] || { echo "missing $program: build the release preset first" >&2; exit 1; }
done
for tool in rg ugrep valgrind /usr/bin/time taskset; do
    command -v "$tool" >/dev/null || { echo "missing $tool (packaging/install-deps --bench)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/korvena_label_text" "$size" >"$work/large.txt"
"$build/bench/korvena_label_text" $((size / 8)) >"$work/small.txt"

# The scanner's rules as expressions. Prefix E/e, Cyrillic Е/е or INS; one separator at most;
# three or four digits, the first not 0; a letter and a numeral (i)..(v); a whole word.
separators='[-\x{2010}\x{2011}\x{2012}\x{2013}\x{2212}\x{20}\x{A0}\x{202F}]?'
body="(?:[EeЕе]|[Ii][Nn][Ss])$separators[1-9][0-9]{2,3}(?:[A-Za-z](?:\\((?:iv|v|i{1,3})\\))?)?"
pcre="(?<![\\p{L}\\p{N}])$body(?![\\p{L}\\p{N}])"

declare -A run
run[korvena-cli]="$cli scan $work/large.txt"
run[rg]="rg -j1 -a -o -P --no-filename --no-line-number $pcre $work/large.txt"
run[ugrep]="ugrep -J1 -a -o -P $pcre $work/large.txt"
order=(korvena-cli rg ugrep)

echo "mentions in $size MiB of label text:"
for name in rg ugrep; do
    printf '  %-12s %s\n' "$name" "$(${run[$name]} | wc -l)"
done
printf '  %-12s %s distinct additives\n' korvena-cli "$(${run[korvena-cli]} --format codes | wc -l)"

declare -A times
for round in 1 2 3 4 5; do
    for name in "${order[@]}"; do
        start=$(date +%s%N)
        # Into a file: a grep whose output is /dev/null may stop at its first match.
        taskset -c 1 ${run[$name]} >"$work/out"
        end=$(date +%s%N)
        times[$name]="${times[$name]:-} $(((end - start) / 1000000))"
    done
    echo "round $round done" >&2
done

median() { tr ' ' '\n' | sed '/^$/d' | sort -n | sed -n 3p; }
spread() { tr ' ' '\n' | sed '/^$/d' | sort -n | sed -n '1p;$p' | paste -sd- ; }
echo
echo "throughput, $size MiB, one core, median of 5 alternating rounds:"
base=$(echo "${times[korvena-cli]}" | median)
for name in "${order[@]}"; do
    ms=$(echo "${times[$name]}" | median)
    awk -v n="$name" -v ms="$ms" -v mib="$size" -v base="$base" -v sp="$(echo "${times[$name]}" | spread)" \
        'BEGIN { printf "  %-12s %7.1f MiB/s  %6d ms (%s ms)", n, mib * 1000 / ms, ms, sp
                 if (ms != base) printf "  korvena-cli is %.2fx as fast", ms / base
                 printf "\n" }'
done

echo
echo "peak RSS of korvena-cli scan:"
for file in small large; do
    kib=$(/usr/bin/time -f %M "$cli" scan "$work/$file.txt" 2>&1 >/dev/null | tail -1)
    printf '  %-6s %5d MiB of text: %6d KiB\n' "$file" "$(($(stat -c %s "$work/$file.txt") >> 20))" "$kib"
done

# The JSON array holds every mention until the end; each waits packed, in fewer bytes than the
# JSON written for it. JSON Lines holds none.
echo
echo "peak RSS of korvena-cli scan --format json and jsonl, and the JSON written:"
for format in json jsonl; do
    for file in small large; do
        bytes=$(/usr/bin/time -f %M -o "$work/rss" "$cli" scan --format $format "$work/$file.txt" | wc -c)
        printf '  %-6s %5d MiB of text: %6d KiB, %6d MiB written\n' "$format" \
            "$(($(stat -c %s "$work/$file.txt") >> 20))" "$(tail -1 "$work/rss")" "$((bytes >> 20))"
    done
done

instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
echo
echo "start to exit, instructions (callgrind):"
korvena=$(instructions "$cli" show 102)
floor=$(instructions "$build/bench/korvena_three_lines")
awk -v k="$korvena" -v f="$floor" 'BEGIN {
    printf "  korvena-cli show 102  %10d\n  std::cout, 3 lines    %10d\n  ratio                 %10.3f\n", k, f, k / f }'
