#!/bin/bash
# SPDX-License-Identifier: MIT
# korvena-cli as a user and a script meet it: outputs, exit codes and messages of the real
# program.  Usage: check.sh PROGRAM CASE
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

r102=$'Пищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n'
r160d=$'Пищевая добавка E-160d\nКраситель.\nНе разрешена к применению в России в связи\nс незавершенностью комплекса испытаний.\n'
r330=$'Пищевая добавка E-330\nАнтиокислитель.\nВызывает раковые заболевания.\n'
r110=$'Пищевая добавка E-110\nКраситель.\nОпасная пищевая добавка.\n'
label=$'Состав: вода, сахар, регулятор кислотности Е330,\nкраситель E-110, е 102, E1002, 330 г, Е330.\n'

case $case_name in
show_text)
    run show 102
    expect_code 0; expect_out "$r102"; expect_no_err
    run show E102 е-160D 'e 160d'
    expect_code 0; expect_out "$r102"$'\n'"$r160d"$'\n'"$r160d"; expect_no_err ;;
show_no_code)
    run show 1020 102 0102 102xy E--102 160D
    expect_code 1; expect_out "$r102"$'\n'"$r160d"
    for bad in 1020 0102 102xy E--102; do expect_err "\"$bad\" is no additive code"; done
    [ "$(wc -l <"$work/err")" = 4 ] || fail "one message per bad code: $err"
    run show 183
    expect_code 1; expect_out "" ;;
show_codes)
    run show --format codes Е-102 160D INS\ 211
    expect_code 0; expect_out $'102\n160d\n211\n' ;;
show_json)
    run show --format json 330 123
    expect_code 0; expect_no_err
    expect_out '[
  {
    "code": "330",
    "title": "Пищевая добавка E-330",
    "category": "Антиокислитель.",
    "status": [
      "Вызывает раковые заболевания."
    ]
  },
  {
    "code": "123",
    "title": "Пищевая добавка E-123",
    "category": "Краситель.",
    "status": [
      "Запрещенная пищевая добавка",
      "Очень опасная!"
    ]
  }
]
' ;;
scan_text)
    printf '%s' "$label" >"$work/label.txt"
    run scan "$work/label.txt"
    expect_code 0; expect_no_err; expect_out "$r330"$'\n'"$r110"$'\n'"$r102"
    # Standard input, as "-" and as no file at all; the order is of first mention overall.
    out=$(printf 'E-110 E330' | "$cli" scan - "$work/label.txt"; echo .)
    [ "$out" = "$r110"$'\n'"$r330"$'\n'"$r102." ] || fail "standard input first: $out"
    out=$(printf 'e 102' | "$cli" scan; echo .)
    [ "$out" = "$r102." ] || fail "no file reads standard input: $out" ;;
scan_codes)
    printf '%s' "$label" >"$work/label.txt"
    run scan --format codes "$work/label.txt"
    expect_code 0; expect_out $'330\n110\n102\n' ;;
scan_json)
    printf '%s' "$label" >"$work/label.txt"
    cd "$work" || exit 1
    run scan --format json label.txt
    expect_code 0; expect_no_err
    expect_out '[
  {
    "code": "330",
    "title": "Пищевая добавка E-330",
    "category": "Антиокислитель.",
    "status": [
      "Вызывает раковые заболевания."
    ],
    "mentions": [
      {
        "file": "label.txt",
        "line": 1,
        "column": 44,
        "text": "Е330"
      },
      {
        "file": "label.txt",
        "line": 2,
        "column": 39,
        "text": "Е330"
      }
    ]
  },
  {
    "code": "110",
    "title": "Пищевая добавка E-110",
    "category": "Краситель.",
    "status": [
      "Опасная пищевая добавка."
    ],
    "mentions": [
      {
        "file": "label.txt",
        "line": 2,
        "column": 11,
        "text": "E-110"
      }
    ]
  },
  {
    "code": "102",
    "title": "Пищевая добавка E-102",
    "category": "Краситель.",
    "status": [
      "Опасная пищевая добавка."
    ],
    "mentions": [
      {
        "file": "label.txt",
        "line": 2,
        "column": 18,
        "text": "е 102"
      }
    ]
  }
]
'
    out=$(printf 'E102' | "$cli" scan --format json | python3 -c 'import json,sys; print(json.load(sys.stdin)[0]["mentions"][0]["file"])')
    [ "$out" = "-" ] || fail "standard input is named '-': $out"
    run scan --format json /dev/null
    expect_code 1; expect_out $'[]\n' ;;
list_tsv)
    run list
    expect_code 0; expect_no_err
    [ "$(wc -l <"$work/out")" = 694 ] || fail "a header and 693 rows"
    [ "$(head -1 "$work/out")" = $'code\ttitle\tcategory\tstatus1\tstatus2' ] || fail "header"
    grep -qxF $'100\tПищевая добавка E-100\tКраситель.\tРазрешена к применению.\t' "$work/out" || fail "row 100"
    grep -qxF $'123\tПищевая добавка E-123\tКраситель.\tЗапрещенная пищевая добавка\tОчень опасная!' "$work/out" || fail "row 123"
    [ "$(tail -1 "$work/out" | cut -f1)" = 1521 ] || fail "catalogue order"
    [ "$(sed -n 63p "$work/out" | cut -f1)" = 160d ] || fail "160d after 160"
    awk -F'\t' 'NF != 5 { exit 1 }' "$work/out" || fail "five fields in every row"
    run list --format tsv
    [ "$(wc -l <"$work/out")" = 694 ] || fail "--format tsv" ;;
list_csv)
    run list --format csv
    expect_code 0; expect_no_err
    [ "$(head -c 41 "$work/out")" = $'code,title,category,status1,status2\r\n100,' ] || fail "header ends in CR LF"
    grep -qF $'\r\n1521,Пищевая добавка E-1521,Пеногаситель.,Не разрешена к применению в России в связи,с незавершенностью комплекса испытаний.\r\n' "$work/out" || fail "row 1521"
    # Every row reads back as five fields with Python's RFC 4180 reader.
    python3 -c '
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), strict=True))
assert len(rows) == 694 and all(len(r) == 5 for r in rows), len(rows)
assert rows[1] == ["100", "Пищевая добавка E-100", "Краситель.", "Разрешена к применению.", ""]
' "$work/out" || fail "RFC 4180 reading" ;;
list_json)
    run list --format json
    expect_code 0; expect_no_err
    python3 -c '
import json, sys
records = json.load(open(sys.argv[1], encoding="utf-8"))
assert len(records) == 693
assert [list(r) for r in records[:1]] == [["code", "title", "category", "status"]]
assert records[-1]["code"] == "1521" and len(records[-1]["status"]) == 2
' "$work/out" || fail "list as JSON" ;;
encodings)
    # The same label in Windows-1251, UTF-16LE with its mark, and KOI8-R forced by name.
    printf '%s' "$label" | iconv -f UTF-8 -t CP1251 >"$work/cp1251.txt"
    { printf '\xff\xfe'; printf '%s' "$label" | iconv -f UTF-8 -t UTF-16LE; } >"$work/utf16.txt"
    printf '%s' "$label" | iconv -f UTF-8 -t KOI8-R >"$work/koi8.txt"
    for file in cp1251.txt utf16.txt; do
        run scan --format codes "$work/$file"
        expect_code 0; expect_out $'330\n110\n102\n'
    done
    run scan --format codes --encoding KOI8-R "$work/koi8.txt"
    expect_code 0; expect_out $'330\n110\n102\n'
    run scan --format json --encoding koi8-r "$work/koi8.txt"
    grep -qF '"column": 44' "$work/out" || fail "columns in characters of the decoded text"
    # Invalid bytes and NULs separate words and never end the scan.
    printf 'E330\x00E-110\xff\xfe\xfd' >"$work/bad.txt"; printf '\x80e 102\n' >>"$work/bad.txt"
    run scan --format codes --encoding UTF-8 "$work/bad.txt"
    expect_code 0; expect_out $'330\n110\n102\n'
    run scan --encoding NO-SUCH-ENCODING "$work/bad.txt"
    expect_code 2; expect_out ""; expect_err 'unknown encoding "NO-SUCH-ENCODING"'; expect_err "Usage:"
    run scan --encoding "" "$work/bad.txt"
    expect_code 2; expect_out ""; expect_err 'unknown encoding ""' ;;
exit_codes)
    printf 'E330' >"$work/one.txt"
    printf 'nothing here, 330 g' >"$work/none.txt"
    run scan "$work/none.txt"
    expect_code 1; expect_out ""; expect_no_err
    run scan "$work/missing.txt" "$work" "$work/one.txt"
    expect_code 2; expect_out "$r330"
    expect_err "$work/missing.txt: cannot be read: No such file or directory"
    expect_err "$work: cannot be read: Is a directory"
    # An unreadable file decides the exit code even when nothing was found.
    run scan "$work/none.txt" "$work/missing.txt"
    expect_code 2; expect_out ""
    for usage in "--bogus" "show" "show --bogus 102" "list --format text" "scan --format csv" "" "frobnicate"; do
        # shellcheck disable=SC2086
        run $usage
        expect_code 2; expect_out ""; expect_err "Usage: korvena-cli show"
    done
    run --version
    expect_code 0; expect_out $'korvena-cli 1.03\n'
    for help in --help "show --help" "scan -h"; do
        # shellcheck disable=SC2086
        run $help
        expect_code 0; expect_no_err
        grep -qF "scan [FILE...]" "$work/out" || fail "$help prints the help"
    done ;;
closed_output)
    # A reader that goes away ends the output quietly.
    "$cli" list 2>"$work/err" | head -1 >"$work/out"
    code=${PIPESTATUS[0]}
    [ "$code" = 0 ] || fail "the program ends by itself, not by a signal: exit code $code"
    [ "$(cat "$work/out")" = $'code\ttitle\tcategory\tstatus1\tstatus2' ] || fail "first line"
    [ ! -s "$work/err" ] || fail "message on a closed pipe: $(cat "$work/err")"
    yes 'E330 E102 ' | head -c 20000000 | "$cli" scan 2>"$work/err" | head -1 >/dev/null
    [ ! -s "$work/err" ] || fail "message on a closed pipe during a scan: $(cat "$work/err")"
    # A standard output that is closed, or a full disk, is an error worth a message.
    "$cli" list >&- 2>"$work/err"
    code=$?
    [ "$code" = 2 ] || fail "closed standard output: exit code $code"
    grep -qF "cannot write to standard output" "$work/err" || fail "no message: $(cat "$work/err")"
    if [ -w /dev/full ]; then
        "$cli" show 102 >/dev/full 2>"$work/err"
        code=$?
        [ "$code" = 2 ] || fail "full disk: exit code $code"
        grep -qF "No space left on device" "$work/err" || fail "no message: $(cat "$work/err")"
    fi ;;
messages_russian)
    LC_ALL=ru_RU.UTF-8 run show 1020 102
    expect_code 1; expect_out "$r102"; expect_err "«1020» — не код пищевой добавки"
    LC_ALL= LANG=ru_RU.UTF-8 run scan "$work/missing"
    expect_err "не удаётся прочитать"
    # Where the C library has its reasons in Russian, they come in Cyrillic, not transliterated.
    # (Windows' runtime has them in English only.)
    case "$cli" in
    *-emulated) ;;
    *) expect_err "не удаётся прочитать: Нет такого файла или каталога" ;;
    esac
    LC_ALL=ru_RU.UTF-8 run --help
    grep -qF "Команды:" "$work/out" || fail "help in Russian"
    LC_ALL=C run show 1020
    expect_err '"1020" is no additive code' ;;
*)
    echo "no case $case_name"; exit 2 ;;
esac
[ "$failures" = 0 ] || exit 1
echo "ok $case_name"
