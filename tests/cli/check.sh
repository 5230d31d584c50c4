#!/bin/bash
# SPDX-License-Identifier: MIT
# korvena-cli as a user and a script meet it: outputs, exit codes and messages of the real
# program.  Usage: check.sh PROGRAM CASE
. "$(dirname "$0")/common.sh"

r102=$'Пищевая добавка E-102\nКраситель.\nОпасная пищевая добавка.\n'
r160d=$'Пищевая добавка E-160d\nКраситель.\nНе разрешена к применению в России в связи\nс незавершенностью комплекса испытаний.\n'
r330=$'Пищевая добавка E-330\nАнтиокислитель.\nВызывает раковые заболевания.\n'
# A number the catalogue lacks is reported too, marked so.
r1002=$'Пищевая добавка E-1002\nНет в каталоге.\n'
r1020=$'Пищевая добавка E-1020\nНет в каталоге.\n'
r183=$'Пищевая добавка E-183\nНет в каталоге.\n'
r160=$'Пищевая добавка E-160\nКраситель.\nРазрешена к применению.\n'
r110=$'Пищевая добавка E-110\nКраситель.\nОпасная пищевая добавка.\n'
# The facts after a report: in English outside a Russian locale, in Russian under one.
f102=$'Name: Tartrazine\nOther names: Yellow 5, Yellow number 5, Yellow no 5, Yellow no5, FD&C Yellow 5, FD&C Yellow no 5, FD&C Yellow no5, FD and C Yellow no. 5, FD and C Yellow 5, Yellow 5 lake\nFunction: colour\nVegan: yes\nVegetarian: yes\nEFSA evaluation: 2009-11-12, "Scientific Opinion on the re-evaluation Tartrazine (E 102)"\nEFSA opinion: http://dx.doi.org/10.2903/j.efsa.2009.1331\nWikidata: Q407158\nSource: Open Food Facts, ODbL\n'
f102ru=$'Название: Тартразин\nДругие названия: Tartrazine\nНазначение: краситель\nДля веганов: да\nДля вегетарианцев: да\nОценка EFSA: 2009-11-12, «Scientific Opinion on the re-evaluation Tartrazine (E 102)»\nЗаключение EFSA: http://dx.doi.org/10.2903/j.efsa.2009.1331\nWikidata: Q407158\nИсточник: Open Food Facts, ODbL\n'
label=$'Состав: вода, сахар, регулятор кислотности Е330,\nкраситель E-110, е 102, E1002, 330 г, Е330.\n'
# Whether eight threads print and complain as one does, scanning "$@" (in the case's folder).
same_on_eight() {
    "$cli" scan -j 1 "$@" >one 2>one.err
    "$cli" scan -j 8 "$@" >eight 2>eight.err
    cmp -s one eight || fail "$*: -j 8 prints otherwise"
    cmp -s one.err eight.err || fail "$*: -j 8 complains otherwise"
}

case $case_name in
show_text)
    run show 102
    expect_code 0; expect_out "$r102$f102"; expect_no_err
    # --brief: the report alone, as it always was.
    run show --brief 102
    expect_code 0; expect_out "$r102"; expect_no_err
    run show --brief E102 е-160D 'e 160d'
    expect_code 0; expect_out "$r102"$'\n'"$r160d"$'\n'"$r160d"; expect_no_err ;;
show_no_code)
    # A letter no code takes (102x) makes no code; a number the catalogue lacks (1020) is
    # answered as scan answers its mention.
    run show --brief 1020 102 0102 102xy E--102 160D 102x 330q
    expect_code 1; expect_out "$r1020"$'\n'"$r102"$'\n'"$r160d"
    for bad in 0102 102xy E--102 102x 330q; do expect_err "\"$bad\" is no additive code"; done
    [ "$(wc -l <"$work/err")" = 5 ] || fail "one message per bad code: $err"
    run show 183
    expect_code 1; expect_out "$r183"; expect_no_err
    out=$(printf 'E183' | "$cli" scan -)
    [ "$out" = "${r183%$'\n'}" ] || fail "scan answers E183 otherwise: $out"
    # A lettered code the catalogue lacks: its family's report, and a word that it is so.
    run show --brief 160e
    expect_code 1; expect_out "$r160"
    expect_err "E-160e is not in the catalogue; the report is of E-160"
    run show --format jsonl 183 160e
    [ "$(head -1 "$work/out")" = '{"code":null,"number":"183","title":null,"category":null,"status":[],"facts":null}' ] ||
        fail "jsonl of 183: $out"
    grep -qF '{"code":"160","number":"160e","title":"Пищевая добавка E-160","category":"Краситель.","status":["Разрешена к применению."],"facts":{"names":{"en":["Carotenoids"],"de":["Carotinoide"]},' "$work/out" ||
        fail "jsonl of 160e: $out" ;;
show_facts)
    # Under a Russian locale the Russian name; where the source has none, the English one, said
    # so; a code the source lacks says that; a number the catalogue lacks has no facts at all.
    LC_ALL=ru_RU.UTF-8 run show 330 123 108 1442
    expect_code 1
    for line in "Название: Лимонная кислота" "Название (по-английски): Amaranth" \
        "Другие названия (по-английски): FD&C Red 2" "Оценка EFSA: 2010-07-26, «Scientific Opinion on the re‐evaluation of Amaranth (E 123) as a food additive»" \
        "Риск превысить допустимое потребление: нет" "В Open Food Facts нет сведений о E-108." \
        "Источник: Open Food Facts, ODbL"; do
        grep -qxF -- "$line" "$work/out" || fail "no line '$line' in: $out"
    done
    [ "$(grep -c '^Источник: ' "$work/out")" = 2 ] || fail "a source line for each code with facts: $out"
    [ "$(tail -2 "$work/out")" = $'Пищевая добавка E-1442\nНет в каталоге.' ] || fail "1442: $out"
    run show 200 172
    expect_code 0
    for line in "Acceptable daily intake: 3 mg per kg of body weight a day" \
        "Risk of intake above the ADI: high (mean intake above the ADI: adults, the elderly, adolescents, children, toddlers)" \
        "Acceptable daily intake: none set" "Name: Iron oxides and iron hydroxides"; do
        grep -qxF -- "$line" "$work/out" || fail "no line '$line' in: $out"
    done
    # The facts follow the report; the next report after one empty line, as before.
    run show 102 160d
    start="$r102$f102"$'\n'"$r160d"$'Name: Lycopene\n'
    [ "${out:0:${#start}}" = "$start" ] || fail "facts between the reports: $out"
    [ "${out: -30}" = $'Source: Open Food Facts, ODbL\n' ] || fail "the last line: $out" ;;
show_names)
    # A name or synonym in any language the facts have, case, ё, hyphens and blanks folded; the
    # code taken is said on standard error.
    run show --brief "лимонная кислота" "CITRIC ACID" "жёлтый солнечный-закат" "Сорбінова кислота"
    expect_code 0; expect_out "$r330"$'\n'"$r330"$'\n'"$r110"$'\nПищевая добавка E-200\nКонсервант.\nРазрешена к применению.\n'
    expect_err '"лимонная кислота" is E-330'
    expect_err '"жёлтый солнечный-закат" is E-110'
    # A name of several additives lists them and answers none; a name no additive has is no code.
    run show --brief nitrogen вода 102
    expect_code 1; expect_out "$r102"
    expect_err '"nitrogen" names several additives: E-931, E-941'
    expect_err '"вода" is no additive code'
    [ "$(wc -l <"$work/err")" = 2 ] || fail "one message a name: $err"
    # A class word the source lists among E330's names is refused.
    run show Цитраты
    expect_code 1; expect_out ""
    LC_ALL=ru_RU.UTF-8 run show --format codes "Лимонная Кислота"
    expect_code 0; expect_out $'330\n'; expect_err "«Лимонная Кислота» — это E-330"
    printf 'лимонная кислота\n102\n' >"$work/names"
    run show --format codes - <"$work/names"
    expect_code 0; expect_out $'330\n102\n' ;;
show_codes)
    run show --format codes Е-102 160D INS\ 211
    expect_code 0; expect_out $'102\n160d\n211\n' ;;
show_json)
    run show --format json 330 123
    expect_code 0; expect_no_err
    # Today's fields as they were, byte for byte, and the facts after them.
    python3 -c '
import json, sys
text = open(sys.argv[1], encoding="utf-8").read()
records = json.loads(text)
assert [list(r) for r in records] == [["code", "number", "title", "category", "status", "facts"]] * 2
assert records[0]["facts"]["names"]["en"] == ["Citric acid"], records[0]["facts"]
assert records[0]["facts"]["names"]["ru"][0] == "Лимонная кислота"
assert records[1]["facts"]["efsa"]["date"] == "2010-07-26"
assert records[1]["facts"]["source"] == "Open Food Facts, ODbL"
for r in records:
    facts = json.dumps(r.pop("facts"), ensure_ascii=False, indent=2).replace("\n", "\n    ")
    assert ",\n    \"facts\": " + facts + "\n  }" in text, r["code"]
assert json.dumps(records, ensure_ascii=False, indent=2) + "\n" == """[
  {
    "code": "330",
    "number": "330",
    "title": "Пищевая добавка E-330",
    "category": "Антиокислитель.",
    "status": [
      "Вызывает раковые заболевания."
    ]
  },
  {
    "code": "123",
    "number": "123",
    "title": "Пищевая добавка E-123",
    "category": "Краситель.",
    "status": [
      "Запрещенная пищевая добавка",
      "Очень опасная!"
    ]
  }
]
"""
' "$work/out" || fail "show as JSON: $out" ;;
scan_text)
    printf '%s' "$label" >"$work/label.txt"
    run scan "$work/label.txt"
    expect_code 0; expect_no_err; expect_out "$r330"$'\n'"$r110"$'\n'"$r102"$'\n'"$r1002"
    # Standard input, as "-" and as no file at all; the order is of first mention overall.
    out=$(printf 'E-110 E330' | "$cli" scan - "$work/label.txt"; echo .)
    [ "$out" = "$r110"$'\n'"$r330"$'\n'"$r102"$'\n'"$r1002." ] || fail "standard input first: $out"
    out=$(printf 'e 102' | "$cli" scan; echo .)
    [ "$out" = "$r102." ] || fail "no file reads standard input: $out" ;;
scan_codes)
    printf '%s' "$label" >"$work/label.txt"
    run scan --format codes "$work/label.txt"
    expect_code 0; expect_out $'330\n110\n102\n1002\n' ;;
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
        "text": "Е330",
        "number": "330",
        "by": "number",
        "charset": "UTF-8"
      },
      {
        "file": "label.txt",
        "line": 2,
        "column": 39,
        "text": "Е330",
        "number": "330",
        "by": "number",
        "charset": "UTF-8"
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
        "text": "E-110",
        "number": "110",
        "by": "number",
        "charset": "UTF-8"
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
        "text": "е 102",
        "number": "102",
        "by": "number",
        "charset": "UTF-8"
      }
    ]
  },
  {
    "code": null,
    "title": null,
    "category": null,
    "status": [],
    "mentions": [
      {
        "file": "label.txt",
        "line": 2,
        "column": 25,
        "text": "E1002",
        "number": "1002",
        "by": "number",
        "charset": "UTF-8"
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
    [ "$(head -1 "$work/out")" = $'code\ttitle\tcategory\tstatus1\tstatus2\tname_ru\tname_en\tname_uk\tname_kk\tname_be\tname_de\tclasses\tvegan\tvegetarian\tefsa_date\tefsa_url\tefsa_title\tefsa_adi\tefsa_adi_established\tefsa_overexposure_risk\tefsa_exposed_groups\twikidata' ] || fail "header"
    # The report's five fields as they always were, then the facts.
    cut -f1-5 "$work/out" >"$work/report"
    grep -qxF $'100\tПищевая добавка E-100\tКраситель.\tРазрешена к применению.\t' "$work/report" || fail "row 100"
    grep -qxF $'123\tПищевая добавка E-123\tКраситель.\tЗапрещенная пищевая добавка\tОчень опасная!' "$work/report" || fail "row 123"
    grep -qxF $'200\tПищевая добавка E-200\tКонсервант.\tРазрешена к применению.\t\tсорбиновая кислота\tSorbic acid\tСорбінова кислота\t\t\tSorbinsäure\tpreservative\tyes\tyes\t2015-06-30\thttps://efsa.onlinelibrary.wiley.com/doi/epdf/10.2903/j.efsa.2015.4144\tScientific Opinion on the re‐evaluation of sorbic acid (E 200), potassium sorbate (E 202) and calcium sorbate (E 203) as food additives\t3\tyes\thigh\tadults,elderly,adolescents,children,toddlers\tQ407131' "$work/out" || fail "row 200"
    grep -qxF $'108\tПищевая добавка E-108\tКраситель.\tРазрешена к применению.\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t' "$work/out" || fail "row 108, no facts"
    [ "$(tail -1 "$work/out" | cut -f1)" = 1521 ] || fail "catalogue order"
    [ "$(sed -n 63p "$work/out" | cut -f1)" = 160d ] || fail "160d after 160"
    awk -F'\t' 'NF != 22 { exit 1 }' "$work/out" || fail "22 fields in every row"
    run list --format tsv
    [ "$(wc -l <"$work/out")" = 694 ] || fail "--format tsv" ;;
list_csv)
    run list --format csv
    expect_code 0; expect_no_err
    [ "$(head -c 226 "$work/out")" = $'code,title,category,status1,status2,name_ru,name_en,name_uk,name_kk,name_be,name_de,classes,vegan,vegetarian,efsa_date,efsa_url,efsa_title,efsa_adi,efsa_adi_established,efsa_overexposure_risk,efsa_exposed_groups,wikidata\r\n100,' ] || fail "header ends in CR LF"
    grep -qF $'\r\n1521,Пищевая добавка E-1521,Пеногаситель.,Не разрешена к применению в России в связи,с незавершенностью комплекса испытаний.,,Polyethylene glycol,' "$work/out" || fail "row 1521"
    # Every row reads back as 22 fields with Python's RFC 4180 reader.
    python3 -c '
import csv, sys
rows = list(csv.reader(open(sys.argv[1], newline="", encoding="utf-8"), strict=True))
assert len(rows) == 694 and all(len(r) == 22 for r in rows), len(rows)
assert rows[1][:5] == ["100", "Пищевая добавка E-100", "Краситель.", "Разрешена к применению.", ""]
assert rows[1][5:8] == ["куркумины", "Curcumin", "куркумін"], rows[1]
e330 = [r for r in rows if r[0] == "330"][0]
assert e330[11] == "antioxidant,sequestrant" and e330[16].startswith("Scientific Opinion on the safety"), e330
' "$work/out" || fail "RFC 4180 reading" ;;
list_json)
    run list --format json
    expect_code 0; expect_no_err
    python3 -c '
import json, sys
records = json.load(open(sys.argv[1], encoding="utf-8"))
assert len(records) == 693
assert [list(r) for r in records[:1]] == [["code", "title", "category", "status", "facts"]]
assert sum(1 for r in records if r["facts"]) == 434
assert sum(1 for r in records if r["facts"] and "ru" in r["facts"]["names"]) == 121
assert records[-1]["code"] == "1521" and len(records[-1]["status"]) == 2
' "$work/out" || fail "list as JSON" ;;
encodings)
    # The same label in Windows-1251, UTF-16LE with its mark, and KOI8-R forced by name.
    printf '%s' "$label" | iconv -f UTF-8 -t CP1251 >"$work/cp1251.txt"
    { printf '\xff\xfe'; printf '%s' "$label" | iconv -f UTF-8 -t UTF-16LE; } >"$work/utf16.txt"
    printf '%s' "$label" | iconv -f UTF-8 -t KOI8-R >"$work/koi8.txt"
    for file in cp1251.txt utf16.txt; do
        run scan --format codes "$work/$file"
        expect_code 0; expect_out $'330\n110\n102\n1002\n'
    done
    run scan --format codes --encoding KOI8-R "$work/koi8.txt"
    expect_code 0; expect_out $'330\n110\n102\n1002\n'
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
    expect_code 0
    expect_out $'korvena-cli 1.03\nAdditive facts: Open Food Facts additives taxonomy (https://world.openfoodfacts.org), under the Open Database License 1.0, its contents under the Database Contents License 1.0\n'
    # Each command has its own help; before a command, the general one.
    for help in "--help|scan [FILE...]" "show --help|Usage: korvena-cli show [--format FORMAT] CODE..." \
        "scan -h|-l, --files-with-matches" "list --help|tsv (the default), csv, json or jsonl"; do
        # shellcheck disable=SC2086
        run ${help%%|*}
        expect_code 0; expect_no_err
        grep -qF -- "${help#*|}" "$work/out" || fail "${help%%|*} prints its help: $out"
        [ "$(grep -c "^Usage:" "$work/out")" = 1 ] || fail "${help%%|*}: one command's help: $out"
    done ;;
option_errors)
    # Our own sentences, with the values that would do, in English and in Russian.
    for usage in "show --format 2 102|invalid value '2' for '--format' [possible values: text, codes, json, jsonl]" \
        "sho 102|unknown command 'sho'; did you mean 'show'?" \
        "scan --colour=never|unknown option '--colour'; did you mean '--color'?" \
        "list --format=text|invalid value 'text' for '--format' [possible values: json, jsonl, tsv, csv]" \
        "scan --format|'--format' needs a value [possible values: text, codes, grep, json, jsonl]"; do
        # shellcheck disable=SC2086
        run ${usage%%|*}
        expect_code 2; expect_out ""
        [ "$(head -1 "$work/err")" = "korvena-cli: ${usage#*|}" ] || fail "${usage%%|*}: $err"
    done
    LC_ALL=ru_RU.UTF-8 run sho 102
    expect_code 2; expect_err "korvena-cli: неизвестная команда «sho»; может быть, «show»?"
    LC_ALL=ru_RU.UTF-8 run show --format 2 102
    expect_err "недопустимое значение «2» для «--format» [возможные значения: text, codes, json, jsonl]"
    LC_ALL=ru_RU.UTF-8 run scan -h
    grep -qF "имя каждого файла с упоминанием" "$work/out" || fail "scan's help in Russian" ;;
scan_grep)
    printf '%s' "$label" >"$work/label.txt"
    cd "$work" || exit 1
    run scan --format grep label.txt
    expect_code 0; expect_no_err
    expect_out $'label.txt:1:79: Е330 -> E-330 Пищевая добавка E-330\nlabel.txt:2:20: E-110 -> E-110 Пищевая добавка E-110\nlabel.txt:2:27: е 102 -> E-102 Пищевая добавка E-102\nlabel.txt:2:35: E1002 -> E-1002 Нет в каталоге.\nlabel.txt:2:50: Е330 -> E-330 Пищевая добавка E-330\n'
    # The column counts bytes, as vim's quickfix and ripgrep do: of the line's UTF-8, whatever
    # charset the file is in (a 4-byte emoji, CR LF, a mention over a line break).
    printf 'Сок \U0001F600 E330\r\nсоль Е\n202, вода E-110\n' >>label.txt
    iconv -f UTF-8 -t UTF-16LE label.txt >label16.txt
    sed 's/\xf0\x9f\x98\x80/x/' label.txt >label8.txt
    iconv -f UTF-8 -t CP1251 label8.txt >label1251.txt
    for input in label.txt label16.txt label1251.txt; do
        run scan --format grep "$input"
        python3 -c '
import re, subprocess, sys
utf8 = subprocess.run(["iconv", "-f", sys.argv[3], "-t", "UTF-8", sys.argv[1]],
                      capture_output=True, check=True).stdout
lines = re.split(rb"\r\n|\r|\n", utf8)
found = open(sys.argv[2], "rb").read().splitlines()
assert len(found) == 8, found
for entry in found:
    line, column, text = re.match(rb"[^:]*:(\d+):(\d+): (.*) -> ", entry).groups()
    at = lines[int(line) - 1][int(column) - 1:]
    first = text.split(b" ")[0] if text.startswith((b"\xd0\x95 ", b"\xd0\xb5 ")) else text
    assert at.startswith(first) or first.startswith(at), (entry, at)
' "$input" "$work/out" "$( [ "$input" = label16.txt ] && echo UTF-16LE || { [ "$input" = label1251.txt ] && echo CP1251 || echo UTF-8; })" ||
            fail "$input: grep columns are not the bytes of the line: $(cat "$work/out")"
    done
    printf '%s' "$label" >label.txt
    # Colour only when asked for or on a terminal, and never under NO_COLOR unless asked for.
    run scan --format grep --color=always label.txt
    [ "$(head -1 "$work/out")" = $'\e[35mlabel.txt\e[0m:\e[32m1\e[0m:\e[32m79\e[0m: \e[1;31mЕ330\e[0m -> E-330 Пищевая добавка E-330' ] ||
        fail "coloured: $(head -1 "$work/out" | cat -v)"
    NO_COLOR=1 run scan --format grep --color=always label.txt
    grep -q $'\e\\[' "$work/out" || fail "--color=always outweighs NO_COLOR"
    case "$cli" in
    *-emulated) ;; # Wine's console is no terminal script(1) can stand in for here
    *)
        if command -v script >/dev/null; then
            TERM=xterm script -qec "$cli scan --format grep label.txt" /dev/null >"$work/tty" </dev/null
            grep -q $'\e\\[1;31mЕ330' "$work/tty" || fail "no colour on a terminal: $(cat -v "$work/tty")"
            NO_COLOR=1 TERM=xterm script -qec "$cli scan --format grep label.txt" /dev/null >"$work/tty" </dev/null
            ! grep -q $'\e\\[' "$work/tty" || fail "colour under NO_COLOR: $(cat -v "$work/tty")"
            TERM=dumb script -qec "$cli scan --format grep label.txt" /dev/null >"$work/tty" </dev/null
            grep -q 'Е330' "$work/tty" && ! grep -q $'\e\\[' "$work/tty" ||
                fail "colour on a dumb terminal: $(cat -v "$work/tty")"
        fi ;;
    esac ;;
scan_jsonl)
    printf '%s' "$label" >"$work/label.txt"
    cd "$work" || exit 1
    run scan --format jsonl label.txt
    expect_code 0; expect_no_err
    python3 -c '
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
records = [json.loads(line) for line in lines]
assert [r["code"] for r in records] == ["330", "110", "102", None, "330"], records
assert records[3]["text"] == "E1002" and records[3]["title"] is None and records[3]["status"] == []
assert all(r["charset"] == "UTF-8" for r in records)
assert [(r["line"], r["column"], r["text"]) for r in records][:2] == [(1, 44, "Е330"), (2, 11, "E-110")]
first = records[0]
assert list(first)[:10] == ["file", "line", "column", "text", "number", "by", "code", "title", "category", "status"], first
# Every mention gives its number as read, whether or not the catalogue has it.
assert [r["number"] for r in records] == ["330", "110", "102", "1002", "330"], records
assert first["file"] == "label.txt" and first["title"] == "Пищевая добавка E-330"
assert first["status"] == ["Вызывает раковые заболевания."]
' "$work/out" || fail "JSON Lines: $out"
    run show --format jsonl 102 330
    [ "$(wc -l <"$work/out")" = 2 ] || fail "show: one object a line: $out"
    run list --format jsonl
    [ "$(wc -l <"$work/out")" = 693 ] || fail "list: one object a line" ;;
summaries)
    cd "$work" || exit 1
    printf 'E330 E-330\nE102\n' >two.txt
    printf 'nothing\n' >none.txt
    printf 'E110\n' >one.txt
    run scan -c two.txt none.txt one.txt
    expect_code 0; expect_out $'two.txt:3\none.txt:1\n'
    run scan --count two.txt
    expect_out $'3\n'
    run scan -l two.txt none.txt one.txt
    expect_code 0; expect_out $'two.txt\none.txt\n'
    "$cli" scan -l0 two.txt one.txt >"$work/out"
    [ "$(tr '\0' '|' <"$work/out")" = "two.txt|one.txt|" ] || fail "-0: $(tr '\0' '|' <"$work/out")"
    "$cli" scan -c0 two.txt one.txt >"$work/out"
    [ "$(tr '\0' '|' <"$work/out")" = $'two.txt|3\none.txt|1' ] || fail "-c0: $(tr '\0' '|' <"$work/out")"
    run scan -q two.txt
    expect_code 0; expect_out ""; expect_no_err
    run scan -q none.txt
    expect_code 1; expect_out ""
    # -q answers at the first mention: a never-ending input ends the scan there.
    timeout 60 sh -c "yes E330 | \"$cli\" scan -q"
    code=$?
    [ "$code" = 0 ] || fail "-q on an endless input: exit code $code"
    # A mention found outweighs an unreadable file under -q, as in grep.
    run scan -q missing.txt two.txt
    expect_code 0 ;;
jobs)
    # On many cores the output is byte for byte that of one thread: big files in pieces (LF and
    # CR LF lines, a mention over a line break, a line of 1 MiB, a line in Windows-1251 late
    # in the text, a byte-order mark, no line feed at all), many files at once, and the
    # unreadable and binary ones among them in their place.
    cd "$work" || exit 1
    line=$'Состав: вода, сахар, регулятор кислотности Е330, краситель E-110, е 102, E1002,\n'
    line+=$'витамин\nЕ 300, соль Е\n211; vitamin\nE300; INS 954c, e202a(ii), 330 г, E330mg.\r\n'
    # A worker keeps a few thousand mentions of a piece: denser text is scanned again as it
    # is printed.
    printf "%.0s$line" {1..5000} >dense.txt
    line+=$(printf 'сахар, соль, мука пшеничная, %.0s' {1..40})$'\n'
    big=$(printf "%.0s$line" {1..600}) # 1.2 MB, three pieces
    printf '%s' "$big" >lf.txt
    printf '\xef\xbb\xbf%s' "$big" >mark.txt
    { printf '%s' "$big"; printf 'Сахар E%.0s' {1..50000}; printf '330\n%s' "$line"; } >long.txt
    # The charset of the first line decides what the pieces after it are read as.
    cp1251=$'E\xd1\xee\xeb\xfc E330\n'
    printf '%s' "$cp1251$big$cp1251$line" >cp1251.txt
    printf '%s' "$big$cp1251$line" >cp1251-late.txt
    # No split point after the first piece, in more pieces than wait their turn: the pieces
    # after hold nothing.
    yes 'сахар;E330;' | head -n 700000 | tr -d '\n' >no-cut.txt
    # A piece of more mentions than a worker keeps, and a line in Windows-1251 after them.
    { printf '%s' "$big"; printf 'сахар;E330;%.0s' {1..20000}; printf '\n%s' "$cp1251$line"; } >dense-late.txt
    tr '\n' ' ' <lf.txt >one-line.txt
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE lf.txt; printf 'E'; } >utf16le.txt
    { printf '\xfe\xff'; iconv -f UTF-8 -t UTF-16BE one-line.txt; } >utf16be.txt
    mkdir tree
    for n in $(seq 10 40); do printf 'E%d0, Е-%d1\nx\n' "$n" "$n" >"tree/$n.txt"; done
    printf 'E160\0\001\002\003\000\000E211' >tree/25.bin
    cp lf.txt tree/30-big.txt
    touch tree/33-unreadable.txt; chmod 000 tree/33-unreadable.txt
    same() {
        "$cli" scan -j 1 "$@" >one 2>one.err; one=$?
        "$cli" scan -j 4 "$@" >four 2>four.err; four=$?
        cmp -s one four || fail "$*: -j 4 prints otherwise"
        cmp -s one.err four.err || fail "$*: -j 4 complains otherwise"
        [ "$one" = "$four" ] || fail "$*: exit code $four, not $one"
    }
    for input in lf.txt mark.txt long.txt cp1251-late.txt one-line.txt dense.txt dense-late.txt \
        utf16le.txt utf16be.txt; do
        same --format grep "$input"
    done
    for format in text codes json jsonl; do same --format "$format" -r tree; done
    same --format jsonl mark.txt cp1251.txt utf16le.txt dense-late.txt
    # An 8-bit text in pieces, once its first 64 KiB of 8-bit lines have fixed the charset: the
    # pieces start after a stop and a line feed, at a letter of either reading ("С" of
    # Windows-1251 is the first byte of UTF-8's "р"), never within a name or a mention; lines
    # that are UTF-8 only by chance ("(Е 150)" with a no-break space reads as "(Š150)" in
    # Windows-1251, "(е 202)" as "(Ś202)" in KOI8-R) are 8-bit lines, lines of UTF-8 among
    # them UTF-8, named "UTF-8+CP1251" from the first on, in the pieces after it too.
    eight=$'Состав: сорбат калия, вода, E330.\nсорбат\nкалия; бензоат натрия E211.\n'
    eight+=$'Аскорбиновая кислота, яблоко, хлеб (Е\xc2\xa0150), хлеб.\n(е\xc2\xa0202), соль Е\n211!\r\n'
    eight+=$'Бензоат натрия, сахар, е 102?\nюг; чай, Е-110, Ж.\nхлеб, сорбат калия, E202.\n'
    utf8=$'рис, сорбат калия E202, лимонная кислота.\n'
    for charset in CP1251 KOI8-R; do
        block=$(printf '%s.' "$eight" | iconv -f UTF-8 -t "$charset")
        block=${block%.}
        {
            # 20 KiB of lines that read alike in both, "е 102" in KOI8-R, "Е 102" in
            # Windows-1251 (the commoner, chosen), and lines of ASCII, named in it: the next
            # lines choose the charset anew, until 64 KiB of them fix it.
            printf '\xc5 102.\n%.0s' {1..3000}
            printf 'Water, E330.\n%.0s' {1..300}
            for n in $(seq 1 6000); do
                printf '%s' "$block"
                [ $((n % 700)) = 0 ] && printf '%s' "$utf8" # UTF-8, after the first pieces
                [ "$n" = 3500 ] && printf 'Сахар E%.0s' {1..20000} | iconv -t "$charset"
            done
        } >"$charset.txt"
        [ "$(stat -c %s "$charset.txt")" -gt 1048576 ] || fail "$charset.txt is under 1 MiB"
        for format in grep jsonl codes text; do
            same_on_eight --format "$format" "$charset.txt"
        done
        "$cli" scan -j 8 -c "$charset.txt" >eight
        [ "$(cat eight)" = $((3300 + 6000 * 13 + 8 * 2)) ] || fail "$charset: $(cat eight) mentions"
        "$cli" scan -j 8 --format jsonl "$charset.txt" >eight
        grep -c "\"charset\":\"UTF-8+$charset\"" eight >count
        [ "$(cat count)" -gt 20000 ] || fail "$charset: $(cat count) mentions after UTF-8"
    done
    same --format codes lf.txt
    same -c -r tree
    same -c no-cut.txt lf.txt
    same --format codes no-cut.txt lf.txt
    same -l -r tree
    [ "$(wc -l <one.err)" = 1 ] || [ "$(id -u)" = 0 ] || fail "one file cannot be read: $(cat one.err)"
    # Standard input redirected from a file is a file too, read from where it stands.
    { head -c 100 >/dev/null; "$cli" scan -j 4 --format grep -; } <long.txt >four
    tail -c +101 long.txt | "$cli" scan -j 1 --format grep - >one
    cmp -s one four || fail "standard input from a file: -j 4 prints otherwise" ;;
jobs_names)
    # Names broken over a line, a name and its number either side of a line break, names that
    # hold ", ": on many cores a big file is cut only where none of them runs over the cut, so
    # the output is byte for byte that of one thread, in UTF-8 and UTF-16.
    cd "$work" || exit 1
    line=$'Состав: сахар.\nлимонная\nкислота, соль, лимон-\nная кислота; E330\nлимонная кислота, '
    line+=$'вода, E202 (\nкалия сорбат), citric\r\nacid, вода, E330\n\ncitric acid, мука, '
    line+=$'L-Glutamic acid, monosodium salt, мука.\nC.I.\nFood Red 1, хлеб, '
    line+=$'Sodium (E, E)-hexa-2, 4-dienoate, Calcium Phosphate,\nTribasic, хлеб.\r\n'
    printf "%.0s$line" {1..4000} >names.txt # 1.3 MB
    { printf '\xff\xfe'; iconv -f UTF-8 -t UTF-16LE names.txt; } >names16.txt
    [ "$(stat -c %s names.txt)" -gt 1048576 ] || fail "names.txt is under 1 MiB"
    for input in names.txt names16.txt; do
        for format in jsonl grep; do
            same_on_eight --format "$format" "$input"
        done
        same_on_eight -c "$input"
    done
    # Each line's 10 mentions, 7 of them by name, each once.
    "$cli" scan -j 8 --format jsonl names.txt >eight
    [ "$(wc -l <eight)" = $((10 * 4000)) ] || fail "$(wc -l <eight) mentions, not $((10 * 4000))"
    names=$(grep -c '"by":"name"' eight)
    [ "$names" = $((7 * 4000)) ] || fail "$names mentions by name, not $((7 * 4000))" ;;
own_output)
    # Output appended to its own input is not read (it would grow until the disk is full), as
    # in grep: a message, exit code 2, and the other inputs scanned; named, walked by -r and as
    # standard input, on one thread and on several. A flood stops at 1 MiB (ulimit -f).
    # (Under Wine standard output redirected to a file is a handle of its own kind, which
    # tells no file: a Windows console or file is what the check is for.)
    case "$cli" in *-emulated) echo "ok $case_name (not under an emulator)"; exit 0 ;; esac
    cd "$work" || exit 1
    ulimit -f 2048
    mkdir tree
    printf 'E330\n' >tree/a.txt
    for jobs in 1 4; do
        printf 'E102\n' >f.txt
        timeout 60 "$cli" scan -j "$jobs" --format codes f.txt tree/a.txt >>f.txt 2>err; code=$?
        expect_code 2
        [ "$(cat f.txt)" = $'E102\n330' ] || fail "-j $jobs: f.txt holds $(head -c 100 f.txt)"
        grep -qxF "korvena-cli: f.txt: input file is also the output" err || fail "$(cat err)"
        timeout 60 "$cli" scan -j "$jobs" --format codes - <f.txt >>f.txt 2>err; code=$?
        expect_code 2
        grep -qF -- "-: input file is also the output" err || fail "standard input: $(cat err)"
        timeout 60 "$cli" scan -j "$jobs" -r --format codes tree >tree/out.txt 2>err; code=$?
        expect_code 2
        [ "$(cat tree/out.txt)" = 330 ] || fail "-r: $(head -c 100 tree/out.txt)"
        grep -qF "tree/out.txt: input file is also the output" err || fail "-r: $(cat err)"
    done
    # A summary writes no more for more input: the file is read.
    printf 'E102\n' >f.txt
    "$cli" scan -c f.txt >>f.txt 2>err
    [ "$(cat f.txt)" = $'E102\n1' ] && [ ! -s err ] || fail "-c: $(cat f.txt err)" ;;
few_handles)
    # Files read ahead hold no more handles than the limit allows, and a file that finds none
    # left (those the shell passed on count against it) waits for one: no file is lost. (The
    # limit is the host's, which an emulator needs handles of its own under.)
    case "$cli" in *-emulated) echo "ok $case_name (not under an emulator)"; exit 0 ;; esac
    cd "$work" || exit 1
    mkdir tree
    for n in $(seq 100 399); do printf 'E%d\n' "$n" >"tree/$n.txt"; done
    "$cli" scan -j 1 --format grep -r tree >one
    "$cli" scan -j 1 -c -r tree >one-c
    # The sanitizers test memory through a pipe: without a handle left they report errors.
    starved="$(printf 'exec %d<one; ' {3..17})"
    grep -q __asan_init "$cli" && starved=
    for jobs in 4 16; do
        for inherited in '' ${starved:+"$starved"}; do
            bash -c "ulimit -n 20; $inherited"$'\n''exec "$@"' - "$cli" scan -j "$jobs" \
                --format grep -r tree >many 2>err; code=$?
            expect_code 0
            cmp -s one many && [ ! -s err ] || fail "-j $jobs ${inherited:+, handles passed on}: $(head -2 err)"
            bash -c "ulimit -n 20; $inherited"$'\n''exec "$@"' - "$cli" scan -j "$jobs" \
                -c -r tree >many 2>err
            cmp -s one-c many && [ ! -s err ] || fail "-c -j $jobs${inherited:+, handles passed on}: $(head -2 err)"
        done
    done
    # Where handles are plenty the workers open the files; one that finds none left is read
    # in its turn, once the others have given theirs back.
    if [ -n "$starved" ]; then
        bash -c "ulimit -n 100; $(printf 'exec %d<one; ' {3..96})"$'\n''exec "$@"' - "$cli" scan -j 4 \
            --format grep -r tree >many 2>err
        cmp -s one many && [ ! -s err ] || fail "-j 4 with 3 handles left: $(head -2 err)"
    fi
    # Within the limit, no open fails for want of a handle at all.
    if command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
        ASAN_OPTIONS=detect_leaks=0 bash -c 'ulimit -n 20; exec "$@"' - strace -f -qq -e trace=openat,open -e status=failed \
            -o trace "$cli" scan -j 16 -c -r tree >many 2>/dev/null
        if grep -qE 'EMFILE|ENFILE' trace; then fail "handles ran out: $(grep -m1 EMFILE trace)"; fi
    fi ;;
many_files)
    # Many small files on several threads: the output of one thread, in few system calls a
    # file (open, its size, one read, close) and few wake-ups, the workers taking them by the
    # batch.
    cd "$work" || exit 1
    mkdir tree
    for n in $(seq 1000 1399); do printf 'Состав: E%d, соль\n' $((n % 500 + 100)) >"tree/$n.txt"; done
    printf 'E160\0\001\002\003\000\000E211' >tree/1100.txt
    printf '\xc5\xd1\xee\xeb\xfc E330\n' >tree/1200.txt
    for format in grep codes jsonl; do
        "$cli" scan -j 1 --format "$format" -r tree >one
        "$cli" scan -j 4 --format "$format" -r tree >four
        cmp -s one four || fail "$format: -j 4 prints otherwise"
    done
    if [[ $cli != *-emulated ]] && command -v strace >/dev/null && strace -o /dev/null true 2>/dev/null; then
        # What the program (and a sanitizer's run time) does whatever the files is measured on
        # a tree of one file, and left out.
        mkdir lone && cp tree/1000.txt lone/
        calls() { awk -v names="$1" 'BEGIN { n = split(names, list, ","); for (i = 1; i <= n; ++i) want[list[i]] = 1 }
            ($NF in want) { sum += $4 } END { print sum + 0 }' "$2"; }
        file_calls=openat,open,read,pread64,newfstatat,fstat,statx,lseek,close
        ASAN_OPTIONS=detect_leaks=0 strace -f -qq -c -o lone-calls "$cli" scan -j 4 -c -r lone >/dev/null
        ASAN_OPTIONS=detect_leaks=0 strace -f -qq -c -o calls "$cli" scan -j 4 -c -r tree >/dev/null
        files=$(($(calls "$file_calls" calls) - $(calls "$file_calls" lone-calls)))
        [ "$files" -le $((399 * 4 + 100)) ] || fail "$files system calls on 399 more files"
        futex=$(calls futex calls)
        [ "$futex" -lt $((400 * 3)) ] || fail "$futex futex calls for 400 files"
    fi ;;
recursive)
    cd "$work" || exit 1
    mkdir -p tree/b tree/.hidden tree/a
    printf 'E330\n' >tree/a/one.txt
    printf 'E102\n' >"tree/b/with space.txt"
    printf 'E110\n' >tree/.hidden/secret.txt
    printf 'E123\n' >tree/.dotfile
    printf 'E160\0\001\002\003\000\000E211' >tree/b/program.bin
    { printf '\xff\xfe'; printf 'E415\n' | iconv -t UTF-16LE; } >tree/b/utf16.txt
    # A picture is a binary file to a walk, with the NULs of one or without.
    printf '\x89PNG\r\n\x1a\nE950' >tree/b/label.png
    printf 'E415\n' | iconv -t UTF-16LE >tree/b/utf16-no-mark.txt
    run scan -r -l tree
    expect_code 0; expect_no_err
    expect_out $'tree/a/one.txt\ntree/b/utf16-no-mark.txt\ntree/b/utf16.txt\ntree/b/with space.txt\n'
    # Without a folder, -r reads the current one; a hidden or binary file named is read.
    cd tree || exit 1
    run scan -r --format codes
    expect_code 0; expect_out $'330\n415\n102\n'
    for jobs in 1 4; do
        run scan -r -j "$jobs" --format codes
        expect_code 0; expect_out $'330\n415\n102\n'
    done
    run scan --format codes .dotfile b/program.bin
    expect_code 0; expect_out $'123\n160\n211\n'
    # Without -r a folder is an unreadable file.
    run scan a
    expect_code 2; expect_err "a: cannot be read: Is a directory" ;;
show_standard_input)
    printf '102\n  e 160D \r\n\n0102\n' >"$work/codes"
    run show --format codes 330 - 123 <"$work/codes"
    expect_code 1; expect_out $'330\n102\n160d\n123\n'
    expect_err '"0102" is no additive code'
    # Each line is answered as it comes: the first report is out while the pipe stays open.
    mkfifo "$work/pipe"
    exec 3<>"$work/pipe"
    { printf '102\n'; read -t 30 -r -n 1 _ <&3 || echo late >"$work/late"; printf '330\n'; } |
        "$cli" show - | { IFS= read -r first; printf 'x' >&3; cat >/dev/null; echo "$first"; } >"$work/first"
    exec 3>&-
    [ ! -e "$work/late" ] && [ "$(cat "$work/first")" = "Пищевая добавка E-102" ] ||
        fail "show - waited for its input's end"
    # A line of any length is read in a little memory and named by its start alone. (Wine and
    # the sanitizers cannot start under a limit of the address space: there the line is
    # shorter, unlimited.)
    limit=100000 size=300000000
    (ulimit -v $limit; "$cli" show 102 >/dev/null 2>&1) || limit=unlimited size=1000000
    (ulimit -v $limit; head -c $size /dev/zero | tr '\0' 7 | "$cli" show - >"$work/out" 2>"$work/err")
    code=$?; err=$(cat "$work/err")
    expect_code 1
    [ "$(wc -c <"$work/err")" -lt 200 ] || fail "the whole line quoted: $(head -c 200 "$work/err")"
    expect_err '"77777777777777777777777777777777…" is no additive code'
    # The codes scan finds, looked up again.
    out=$(printf 'E-110, e 102' | "$cli" scan --format codes | "$cli" show --format codes -)
    [ "$out" = $'110\n102' ] || fail "scan into show: $out" ;;
charsets)
    # An 8-bit Cyrillic locale: arguments are read in its charset, output written in it.
    # (Windows has no such locales: its arguments come as UTF-16, a console gets UTF-16.)
    case "$cli" in *-emulated) echo "ok $case_name (no locale charsets on Windows)"; exit 0 ;; esac
    LC_ALL=ru_RU.CP1251 run show --brief "$(printf 'Е-102' | iconv -t CP1251)"
    expect_code 0
    [ "$(iconv -f CP1251 <"$work/out")" = "${r102%$'\n'}" ] || fail "CP1251: $(iconv -f CP1251 <"$work/out")"
    printf 'Е-102\n' | iconv -t CP1251 >"$work/codes"
    LC_ALL=ru_RU.CP1251 run show --format codes - <"$work/codes"
    expect_code 0; expect_out $'102\n'
    LC_ALL=ru_RU.KOI8-R run show --brief 0102 330
    [ "$(iconv -f KOI8-R <"$work/out")" = "${r330%$'\n'}" ] || fail "KOI8-R output: $out"
    [ "$(iconv -f KOI8-R <"$work/err")" = "korvena-cli: <<0102>> -- не код пищевой добавки" ] ||
        fail "KOI8-R messages: $(iconv -f KOI8-R <"$work/err")"
    # The facts' names in the locale's charset too.
    LC_ALL=ru_RU.KOI8-R run show 330
    iconv -f KOI8-R <"$work/out" >"$work/facts"
    grep -qxF "Название: Лимонная кислота" "$work/facts" || fail "KOI8-R facts: $(cat "$work/facts")"
    # A file named in the locale's charset opens under that name and is printed in it.
    name=$(printf 'состав.txt' | iconv -t KOI8-R)
    printf 'Е330' | iconv -t KOI8-R >"$work/$name"
    (cd "$work" && LC_ALL=ru_RU.KOI8-R "$cli" scan -l --encoding KOI8-R "$name") >"$work/out"
    [ "$(iconv -f KOI8-R <"$work/out")" = "состав.txt" ] || fail "KOI8-R file name: $(cat -v "$work/out")"
    # JSON stays UTF-8, as JSON is; a UTF-8 locale changes nothing.
    LC_ALL=ru_RU.KOI8-R run show --format json 102
    grep -qF '"title": "Пищевая добавка E-102"' "$work/out" || fail "JSON under KOI8-R: $out"
    LC_ALL=ru_RU.UTF-8 run show 102
    expect_out "$r102$f102ru" ;;
out_of_memory)
    # Memory running out ends the program with one message and exit status 2, not an abort:
    # the JSON array's mentions of 8 MB of text outgrow a limit that the codes format keeps to.
    yes 'E330 E102 E110 E211' | head -c 8000000 >"$work/many.txt"
    (ulimit -v 30000 && exec "$cli" scan --format codes "$work/many.txt") >/dev/null 2>"$work/err"
    code=$?
    [ "$code" = 0 ] || fail "the codes format under the limit: exit code $code, $(cat "$work/err")"
    (ulimit -v 30000 && exec "$cli" scan --format json "$work/many.txt") >/dev/null 2>"$work/err"
    code=$?
    [ "$code" = 2 ] || fail "exit code $code"
    [ "$(cat "$work/err")" = "korvena-cli: out of memory" ] || fail "message: $(cat "$work/err")" ;;
slow_input)
    # Each mention is out as soon as its line is in: the second line is only written once the
    # first line's report has been read back. Bytes choosing their charset, with a mark, or
    # named by --encoding alike.
    mkfifo "$work/in" "$work/out.fifo"
    for variant in "plain|" "mark|\xef\xbb\xbf" "named|" "utf16|\xff\xfe"; do
        name=${variant%%|*}
        set --
        [ "$name" = named ] && set -- --encoding KOI8-R
        [ "$name" = utf16 ] && set -- --encoding UTF-16LE
        "$cli" scan --format codes "$@" <"$work/in" >"$work/out.fifo" 2>"$work/err" &
        exec 3>"$work/in" 4<"$work/out.fifo"
        encode() { if [ "$name" = utf16 ]; then iconv -t UTF-16LE; else cat; fi; }
        printf "${variant#*|}" >&3
        printf 'E330\n' | encode >&3
        first= second=
        IFS= read -r -t 60 first <&4 || fail "$name: no answer before the input ends"
        printf 'E102 \n' | encode >&3
        IFS= read -r -t 60 second <&4 || fail "$name: no answer to the second line"
        exec 3>&- 4<&-
        wait
        [ "$first|$second" = "330|102" ] || fail "$name: answers $first|$second"
    done
    # Once the reader has gone the scan stops, even when it has nothing new to write. (Wine
    # gives the program the shell's pipe, which no Windows call can ask about its reader.)
    case "$cli" in *-emulated) [ "$failures" = 0 ] || exit 1; echo "ok $case_name"; exit 0 ;; esac
    timeout 60 sh -c "yes 'Е330, E211' | \"$cli\" scan --format codes | head -1" >"$work/out"
    code=$?
    [ "$code" = 0 ] || fail "the scan did not stop when its reader went: exit code $code"
    [ "$(cat "$work/out")" = 330 ] || fail "first line: $(cat "$work/out")" ;;
closed_output)
    # A reader that goes away ends the output quietly.
    "$cli" list 2>"$work/err" | head -1 >"$work/out"
    code=${PIPESTATUS[0]}
    [ "$code" = 0 ] || fail "the program ends by itself, not by a signal: exit code $code"
    [ "$(cut -f1-5 "$work/out")" = $'code\ttitle\tcategory\tstatus1\tstatus2' ] || fail "first line"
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
    LC_ALL=ru_RU.UTF-8 run show 0102 102
    expect_code 1; expect_out "$r102$f102ru"; expect_err "«0102» — не код пищевой добавки"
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
    LC_ALL=C run show 0102
    expect_err '"0102" is no additive code' ;;
*)
    echo "no case $case_name"; exit 2 ;;
esac
[ "$failures" = 0 ] || exit 1
echo "ok $case_name"
