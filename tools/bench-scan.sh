#!/bin/bash
# SPDX-License-Identifier: MIT
# korvena-cli's scan against the regular-expression tools and the limits of the machine, on the
# same label-like text in UTF-8, Windows-1251 and UTF-16LE (with its byte-order mark), in one run:
#   mentions     every tool's count of mentions in each text: a text on which ripgrep's and the
#                scanner's differ is measured no further; a tool that counts differently gets no
#                speed for that text, since a tool that finds less may well be faster
#   throughput   MiB/s of the text's own bytes, one scan each, every program pinned to the same
#                core, in rounds that alternate the programs and the texts (so drift of the
#                machine hits all alike): the slowest and the median round, and how many times
#                faster korvena-cli --format codes is; then korvena-cli free to use every core
#   peak RSS     of korvena-cli's scan at two sizes (/usr/bin/time), to show it does not grow
#                and of its JSON formats, against the JSON they write
#   start-up     instructions (callgrind) of `korvena-cli show --brief 102` against a C++
#                program that prints the same three lines with std::cout, and of `show 102`
# The greps print every mention they find with an expression of the scanner's rules (ugrep 3.11
# maps UTF-8 files into memory: reading through its own buffer it loses a mention now and then,
# and it always does for the texts it converts); Hyperscan
# counts them with the same expression, its look-arounds made into characters (compiled
# before the clock runs); korvena-cli
# prints the report of each distinct additive, after finding every mention too, and the
# scanner's own count comes from korvena_scan_count, which is also timed alone: the scan on
# UTF-8 bytes (the CP1251 and UTF-16 texts written as UTF-8 for it), the same with no name looked
# for (--numbers-only: what names cost), and (--code-points) the
# same text decoded whole and scanned as code points, as the platform's charsets are. What the
# vectors alone cost, korvena_classify_count: the scanner's kernel classifies every block and
# finds its candidates, no rule asked and no position kept (the bytes as they are, in every
# charset: the limit of a scan on those masks). The limits: `cat >/dev/null`, `wc -l`,
# and read() with memchr to every line feed (korvena_line_feeds). Beside them, ripgrep looking for
# the names alone, every name of the facts as a fixed string in any case, counting lines: the
# cost of a plain search for names, next to the scanner's with names and without.
# Usage: tools/bench-scan.sh BUILD-FOLDER [MIB [ROUNDS]]   (a release build; bench_scan runs it)
# BENCH_CORE chooses the core (default 2).
set -euo pipefail
# The expressions below go unquoted into the commands: no file name expansion.
set -f
build=$(cd "$1" && pwd)
size=${2:-256}
rounds=${3:-5}
core=${BENCH_CORE:-2}
cli=$build/cli/korvena-cli
for program in "$cli" "$build"/bench/korvena_{label_text,three_lines,scan_count,classify_count,line_feeds,hyperscan_count}; do
    [ -x "$program" ] || { echo "missing $program: build the bench preset first" >&2; exit 1; }
done
for tool in rg ugrep grep iconv valgrind /usr/bin/time taskset; do
    command -v "$tool" >/dev/null || { echo "missing $tool (packaging/install-deps --bench)" >&2; exit 1; }
done
export LC_ALL=C.UTF-8

source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/korvena_label_text" "$size" >"$work/utf8.txt"
"$build/bench/korvena_label_text" $((size / 8)) >"$work/small.txt"
# Windows-1251 has no non-breaking hyphen: a plain one stands for it, a mention still.
sed 's/\xe2\x80\x91/-/g' "$work/utf8.txt" | iconv -f UTF-8 -t CP1251 >"$work/cp1251.txt"
{ printf '\377\376'; iconv -f UTF-8 -t UTF-16LE "$work/utf8.txt"; } >"$work/utf16.txt"
texts=(utf8 cp1251 utf16)
declare -A label=([utf8]=UTF-8 [cp1251]=CP1251 [utf16]=UTF-16LE)
declare -A rgEncoding=([utf8]=utf-8 [cp1251]=windows-1251 [utf16]=utf-16le)
declare -A ugrepEncoding=([utf8]=--mmap [cp1251]=--encoding=CP1251 [utf16]=--encoding=UTF-16LE)

# The scanner's rules as expressions. Prefix E/e, Cyrillic Е/е or INS; one separator at most;
# three or four digits, the first not 0; a letter and a numeral (i)..(v); a whole word.
separators='[-\x{2010}\x{2011}\x{2012}\x{2013}\x{2212}\x{20}\x{A0}\x{202F}]?'
body="(?:[EeЕе]|[Ii][Nn][Ss])$separators[1-9][0-9]{2,3}(?:[A-Za-z](?:\\((?:iv|v|i{1,3})\\))?)?"
pcre="(?<![\\p{L}\\p{N}])$body(?![\\p{L}\\p{N}])"
word='[^\p{L}\p{N}]'
hyperscan="(?:^|$word)$body(?:$word|\z)"
twice="(?:^|$word)(?:[EeЕе]|[Ii][Nn][Ss])$separators[1-9][0-9]{2,3}[A-Za-z]\\((?:iv|v|i{1,3})\\)(?:$word|\z)"
# The same in Windows-1251's bytes, for Hyperscan on that text as it is: Е and е are C5 and E5,
# the letters those of the Cyrillic alphabets and µ, the separators the dash, the en dash (96),
# the space and the no-break space (A0), all that charset has of them.
letters1251='A-Za-z0-9\x80\x81\x83\x8A\x8C-\x90\x9A\x9C-\x9F\xA1-\xA3\xA5\xA8\xAA\xAF\xB2-\xB5\xB8\xBA\xBC-\xFF'
separators1251='[-\x96\x20\xA0]?'
body1251="(?:[Ee\xC5\xE5]|[Ii][Nn][Ss])$separators1251[1-9][0-9]{2,3}(?:[A-Za-z](?:\\((?:iv|v|i{1,3})\\))?)?"
hyperscan1251="(?:^|[^$letters1251])$body1251(?:[^$letters1251]|\z)"
twice1251="(?:^|[^$letters1251])(?:[Ee\xC5\xE5]|[Ii][Nn][Ss])$separators1251[1-9][0-9]{2,3}[A-Za-z]\\((?:iv|v|i{1,3})\\)(?:[^$letters1251]|\z)"

# Every name of the facts of three characters or more, one a line, for ripgrep's search of the
# same names as fixed strings in any case: what a search for the names alone costs there.
grep -v '^#' "$source/data/additives.tsv" | tail -n +2 | cut -f2-7 | tr '\t|' '\n\n' |
    awk 'length($0) >= 3' | sort -u >"$work/names.txt"

# The programs, by text; a program a text has no entry for cannot read that encoding.
declare -A run count
for text in "${texts[@]}"; do
    file=$work/$text.txt
    run[$text,korvena-cli codes]="$cli scan --format codes $file"
    run[$text,korvena-cli text]="$cli scan --format text $file"
    run[$text,rg -o -P]="rg -j1 -a -o -P -E ${rgEncoding[$text]} --no-filename --no-line-number $pcre $file"
    run[$text,rg -c -F -i names]="rg -j1 -a -c -F -i -E ${rgEncoding[$text]} -f $work/names.txt $file"
    run[$text,ugrep -a -o -P]="ugrep -J1 -a -o -P ${ugrepEncoding[$text]} $pcre $file"
    run[$text,scan on bytes]="$build/bench/korvena_scan_count $file"
    run[$text,scan on bytes, numbers only]="$build/bench/korvena_scan_count --numbers-only $file"
    run[$text,scan on code points]="$build/bench/korvena_scan_count --code-points $file"
    run[$text,classify only]="$build/bench/korvena_classify_count $file"
    run[$text,cat]="cat $file"
    run[$text,wc -l]="wc -l $file"
    run[$text,read + memchr]="$build/bench/korvena_line_feeds $file"
    count[$text,korvena-cli]="$build/bench/korvena_scan_count $file"
    count[$text,rg -o -P]="${run[$text,rg -o -P]}"
    count[$text,ugrep -a -o -P]="${run[$text,ugrep -a -o -P]}"
done
run[utf8,grep -o -P]="grep -a -o -P $pcre $work/utf8.txt"
"$build/bench/korvena_hyperscan_count" compile "$work/hyperscan.db" "$hyperscan" "$twice"
run[utf8,Hyperscan]="$build/bench/korvena_hyperscan_count $work/hyperscan.db $work/utf8.txt"
count[utf8,grep -o -P]="${run[utf8,grep -o -P]}"
count[utf8,Hyperscan]="${run[utf8,Hyperscan]}"
"$build/bench/korvena_hyperscan_count" compile --bytes "$work/hyperscan1251.db" "$hyperscan1251" "$twice1251"
run[cp1251,Hyperscan]="$build/bench/korvena_hyperscan_count $work/hyperscan1251.db $work/cp1251.txt"
count[cp1251,Hyperscan]="${run[cp1251,Hyperscan]}"
programs=("korvena-cli codes" "korvena-cli text" "scan on bytes" "scan on bytes, numbers only"
          "scan on code points"
          "classify only" "rg -o -P" "rg -c -F -i names"
          "ugrep -a -o -P" "grep -o -P" Hyperscan cat "wc -l" "read + memchr")

echo "mentions in $size MiB of label text:"
declare -A wrong
disagree=()
for text in "${texts[@]}"; do
    line="  $(printf '%-9s' "${label[$text]}")"
    for name in korvena-cli "rg -o -P" "ugrep -a -o -P" "grep -o -P" Hyperscan; do
        command=${count[$text,$name]:-}
        [ -n "$command" ] || continue
        if [ "$name" = Hyperscan ] || [ "$name" = korvena-cli ]; then
            found=$($command)
        else
            found=$($command | wc -l)
        fi
        line="$line  $name $found"
        [ "$name" = korvena-cli ] && expected=$found
        [ "$found" = "$expected" ] || wrong[$text,$name]=$found
    done
    echo "$line"
    if [ -n "${wrong[$text,rg -o -P]:-}" ]; then
        echo "  ripgrep and the scanner do not agree on the mentions in ${label[$text]}: no speeds for it"
        disagree+=("$text")
    fi
done
if [ ${#disagree[@]} -gt 0 ]; then
    for text in "${disagree[@]}"; do
        texts=("${texts[@]/$text/}")
    done
    read -ra texts <<<"${texts[*]}"
fi
[ ${#texts[@]} -gt 0 ] || exit 1

declare -A times
for round in $(seq "$rounds"); do
    for text in "${texts[@]}"; do
        for name in "${programs[@]}" "all cores"; do
            if [ "$name" = "all cores" ]; then
                command="${run[$text,korvena-cli codes]}"
                pin=()
            else
                command=${run[$text,$name]:-}
                pin=(taskset -c "$core")
            fi
            [ -n "$command" ] || continue
            start=$(date +%s%N)
            # Into a file: a grep whose output is /dev/null may stop at its first match.
            "${pin[@]}" $command >"$work/out"
            end=$(date +%s%N)
            times[$text,$name]="${times[$text,$name]:-} $(((end - start) / 1000))"
        done
    done
    echo "round $round of $rounds done" >&2
done

# The slowest and the median of the rounds, in microseconds.
slowest() { tr ' ' '\n' | sed '/^$/d' | sort -n | tail -1; }
median() { tr ' ' '\n' | sed '/^$/d' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo
echo "throughput in MiB/s of each text's bytes, $rounds rounds; every program on core $core but"
echo "the last row; ratio: korvena-cli --format codes (median) is that many times as fast"
echo
header="| program |"
rule="|---|"
for text in "${texts[@]}"; do
    mib=$(awk -v b="$(stat -c %s "$work/$text.txt")" 'BEGIN { printf "%.0f", b / 1048576 }')
    header="$header ${label[$text]} ($mib MiB) slowest | median | ratio |"
    rule="$rule---:|---:|---:|"
done
echo "$header"
echo "$rule"
for name in "${programs[@]}" "all cores"; do
    row="| ${name/all cores/korvena-cli codes, all cores} |"
    for text in "${texts[@]}"; do
        if [ -z "${times[$text,$name]:-}" ]; then
            row="$row – | – | – |"
            continue
        fi
        if [ -n "${wrong[$text,$name]:-}" ]; then
            row="$row found ${wrong[$text,$name]} | – | – |"
            continue
        fi
        bytes=$(stat -c %s "$work/$text.txt")
        base=$(echo "${times[$text,korvena-cli codes]}" | median)
        row="$row $(awk -v b="$bytes" -v slow="$(echo "${times[$text,$name]}" | slowest)" \
            -v mid="$(echo "${times[$text,$name]}" | median)" -v base="$base" \
            'BEGIN { printf "%.0f | %.0f | %.2f |", b / 1.048576 / slow, b / 1.048576 / mid, mid / base }')"
    done
    echo "$row"
done

echo
echo "peak RSS of korvena-cli scan, on one thread and on every core (its pieces and their"
echo "output waiting their turn):"
for jobs in 1 "$(nproc)"; do
    for format in text grep; do
        for file in small utf8; do
            kib=$(/usr/bin/time -f %M "$cli" scan -j "$jobs" --format $format "$work/$file.txt" 2>&1 >/dev/null | tail -1)
            printf '  -j %-3s %-5s %5d MiB of text: %6d KiB\n' "$jobs" "$format" \
                "$(($(stat -c %s "$work/$file.txt") >> 20))" "$kib"
        done
    done
done

# The JSON array holds every mention until the end; each waits packed, in fewer bytes than the
# JSON written for it. JSON Lines holds none.
echo
echo "peak RSS of korvena-cli scan --format json and jsonl, and the JSON written:"
for format in json jsonl; do
    for file in small utf8; do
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
# The report alone (--brief) is what the three lines match; the facts after it are extra work.
korvena=$(instructions "$cli" show --brief 102)
facts=$(instructions "$cli" show 102)
floor=$(instructions "$build/bench/korvena_three_lines")
awk -v k="$korvena" -v f="$floor" -v a="$facts" 'BEGIN {
    printf "  korvena-cli show --brief 102  %10d\n  std::cout, 3 lines            %10d\n  ratio                         %10.3f\n  korvena-cli show 102 (facts)  %10d\n", k, f, k / f, a }'
