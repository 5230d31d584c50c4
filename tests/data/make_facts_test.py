#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The facts file and the script that makes it.

    make_facts_test.py SCRIPT COMMITTED_FILE [UPSTREAM_TAXONOMY]

A small taxonomy of the quirks the real one has gives the rows it must; the upstream taxonomy,
when it is at hand, gives the committed file byte for byte, twice. Exit status 77: skipped.
"""

import os
import subprocess
import sys
import tempfile

SKIPPED = 77

# Each quirk of the taxonomy, in an entry of its own.
QUIRKS = """\
# a comment
stopwords:en: of

synonyms:en:colour, color

en:E330, Citric acid
ru:E330, Лимонная кислота, Бензилоранж, Цитраты, Кислота лимонная
uk:E330, лимонна кислота
de:E330, Citronensäure
e_number:en:330
efsa_evaluation_date:en: 2013/04/09
efsa_evaluation_url:en: http://dx.doi.org/10.2903/j.efsa.2013.3152
efsa_evaluation:en: An opinion
additives_classes:en: en:antioxidant, en:sequestrant
vegan:en:yes
vegetarian:en:yes
wikidata:en:Q159683

en:Exxx, Exxx food additive
ru:Exxx, Не добавка
e_number:en:330
vegan:en:no

en:E102, Tartrazine, Yellow 5
ru:E102, Тартразин, Е102
efsa_evaluation_date:en:2009-11-12
efsa_evaluation_adi:en: 7.5 #a comment on the value
efsa_evaluation_overexposure_risk:en:en:moderate
efsa_evaluation_exposure_mean_greater_than_adi:en: en:children, en:toddlers
vegan:en:maybe

<en:E479
en:E479b, Thermally oxidised soya bean oil
vegan:en:no

en:E105, E105 food additive
fr:E105, E105 additif alimentaire
vegan:en:yes

en:E201, Sodium sorbate, sodium (E\\,E)-hexa-2\\,4-dienoate
ru:E201, Sodium sorbate, C6H7NaO2, сорбат натрия, натрия сорбат
efsa_evaluation_adi_established:en: en:no
"""

# The rows the quirks must give, by code and column.
EXPECTED = [
    ("330", "name_en", "Citric acid"),
    # the class word and the dye are refused; the names of languages without a column are not kept
    ("330", "name_ru", "Лимонная кислота|Кислота лимонная"),
    ("330", "name_uk", "лимонна кислота"),
    ("330", "name_de", "Citronensäure"),
    ("330", "efsa_date", "2013-04-09"),
    ("330", "classes", "antioxidant,sequestrant"),
    ("330", "vegan", "yes"),
    ("330", "wikidata", "Q159683"),
    # Exxx's e_number 330 and its vegan "no" do not reach E330
    ("330", "name_kk", ""),
    ("102", "name_ru", "Тартразин"),
    ("102", "name_en", "Tartrazine|Yellow 5"),
    ("102", "efsa_date", "2009-11-12"),
    ("102", "efsa_adi", "7.5"),
    ("102", "efsa_adi_established", "yes"),
    ("102", "efsa_overexposure_risk", "moderate"),
    ("102", "efsa_exposed_groups", "children,toddlers"),
    ("102", "vegan", "maybe"),
    ("201", "name_en", "Sodium sorbate|sodium (E,E)-hexa-2,4-dienoate"),
    ("201", "efsa_adi_established", "no"),
    # the first name in Cyrillic is the Russian name; the others keep their order after it
    ("201", "name_ru", "сорбат натрия|натрия сорбат|Sodium sorbate|C6H7NaO2"),
    ("201", "efsa_adi", ""),
    # the sub-entry E479b makes no row of its own and leaves E479 empty
    ("479", "name_en", ""),
    # the taxonomy's placeholder names nothing; the entry's facts stay
    ("105", "name_en", ""),
    ("105", "vegan", "yes"),
    ("479", "vegan", ""),
    ("100", "name_en", ""),
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(script, taxonomy, output):
    return subprocess.run(
        [sys.executable, script, taxonomy, "-o", output],
        check=True, capture_output=True, text=True).stdout


def rows(path):
    with open(path, encoding="utf-8") as data:
        lines = [line.rstrip("\n") for line in data if not line.startswith("#")]
    columns = lines[0].split("\t")
    table = {}
    for line in lines[1:]:
        fields = line.split("\t")
        check(len(fields) == len(columns), f"a row of {len(fields)} fields: {line!r}")
        table[fields[0]] = dict(zip(columns, fields))
    return table


def main():
    script, committed = sys.argv[1], sys.argv[2]
    upstream = sys.argv[3] if len(sys.argv) > 3 else ""
    with tempfile.TemporaryDirectory() as folder:
        quirks = os.path.join(folder, "quirks.txt")
        with open(quirks, "w", encoding="utf-8") as out:
            out.write(QUIRKS)
        made = os.path.join(folder, "quirks.tsv")
        coverage = run(script, quirks, made)
        table = rows(made)
        check(len(table) == 693, f"{len(table)} rows, not one a catalogue code")
        check("479b" not in table, "a row for the sub-entry E479b")
        for code, column, value in EXPECTED:
            got = table.get(code, {}).get(column)
            check(got == value, f"{code} {column}: {got!r}, not {value!r}")
        check("with an entry: 4" in coverage, f"coverage: {coverage}")
        check("names in ru: 3" in coverage, f"coverage: {coverage}")
        check("made YYYY-MM-DD: 1\n" in coverage, f"coverage: {coverage}")

        with open(committed, encoding="utf-8") as data:
            header = data.read(2000)
        for needed in ("Open Food Facts", "ODbL", "DbCL", "0003dddc260758b3eb199f965309ca375a9da401"):
            check(needed in header, f"the committed file's header lacks {needed!r}")

        if not upstream or not os.path.isfile(upstream):
            for failure in failures:
                print(f"FAIL: {failure}")
            if failures:
                return 1
            print(f"SKIPPED: the upstream taxonomy is not at hand ({upstream or 'none given'});"
                  " the committed file is not checked against it")
            return SKIPPED
        first, second = os.path.join(folder, "1.tsv"), os.path.join(folder, "2.tsv")
        run(script, upstream, first)
        run(script, upstream, second)
        with open(first, "rb") as a, open(second, "rb") as b, open(committed, "rb") as c:
            one, two, kept = a.read(), b.read(), c.read()
        check(one == two, "two runs on the same taxonomy made different bytes")
        check(one == kept, "the committed file is not what the script makes of the taxonomy")
    for failure in failures:
        print(f"FAIL: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
