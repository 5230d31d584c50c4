#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turn Open Food Facts' additives taxonomy into Korvena's additive facts file.

    tools/make-facts.py TAXONOMY [--catalogue lookup/catalogue.cpp] [-o data/additives.tsv]

TAXONOMY is `taxonomies/additives.txt` of openfoodfacts/openfoodfacts-server (or a copy of it).
The output has one row for each of the catalogue's codes, in catalogue order, with the facts of
the taxonomy's entry whose own id is that code (en:E330 for 330, en:E160d for 160d); a code the
taxonomy has no entry for keeps its row with every field empty. The same input always gives the
same bytes. The coverage goes to standard output.

How the taxonomy is read (see data/upstream/README.md for the file's format):
- entries are matched by their id, never by their `e_number` property (the entry en:Exxx
  carries e_number 999);
- EFSA dates come as 2010-09-06 and 2010/07/26; both are written as 2010-09-06;
- entries for numbers the catalogue lacks, and sub-entries such as E479b under a code the
  taxonomy lacks, are counted but not written: the file holds the catalogue's codes only.
"""

import argparse
import hashlib
import os
import re
import sys

# The upstream commit the project's copy of the taxonomy was taken from.
UPSTREAM_COMMIT = "0003dddc260758b3eb199f965309ca375a9da401"
UPSTREAM_FILE = "openfoodfacts/openfoodfacts-server taxonomies/additives.txt"

LANGUAGES = ("ru", "en", "uk", "kk", "be", "de")
CYRILLIC_LANGUAGES = ("ru", "uk", "kk", "be")
CYRILLIC = re.compile("[\u0400-\u04ff]")

COLUMNS = (
    "code",
    "name_ru",
    "name_en",
    "name_uk",
    "name_kk",
    "name_be",
    "name_de",
    "classes",
    "vegan",
    "vegetarian",
    "efsa_date",
    "efsa_url",
    "efsa_title",
    "efsa_adi",
    "efsa_adi_established",
    "efsa_overexposure_risk",
    "efsa_exposed_groups",
    "wikidata",
)

# Property name in the taxonomy -> column; each value is "en:yes" or a plain text.
PROPERTIES = {
    "additives_classes": "classes",
    "vegan": "vegan",
    "vegetarian": "vegetarian",
    "efsa_evaluation_date": "efsa_date",
    "efsa_evaluation_url": "efsa_url",
    "efsa_evaluation": "efsa_title",
    "efsa_evaluation_adi": "efsa_adi",
    "efsa_evaluation_adi_established": "efsa_adi_established",
    "efsa_evaluation_overexposure_risk": "efsa_overexposure_risk",
    "efsa_evaluation_exposure_mean_greater_than_adi": "efsa_exposed_groups",
    "wikidata": "wikidata",
}

# Columns whose values are lists of the taxonomy's ids; written without "en:", joined by ",".
ID_LISTS = {"classes", "efsa_exposed_groups"}
# Columns holding one of the taxonomy's ids (en:yes, en:high).
IDS = {"vegan", "vegetarian", "efsa_adi_established", "efsa_overexposure_risk"}

NAME_SEPARATOR = "|"

# Synonyms the taxonomy gives that the project refuses, with the reason: a name here must never
# stand for the code it is listed under.
REFUSED = {
    ("330", "ru", "Бензилоранж"): "a dye, not citric acid",
    ("330", "ru", "Цитраты"): "the class of citrates, E331 to E333",
    ("330", "de", "Zitrat"): "the class of citrates, E331 to E333",
    ("330", "de", "Citrate"): "the class of citrates, E331 to E333",
    ("330", "de", "Citrat"): "the class of citrates, E331 to E333",
}
# The name the taxonomy gives an entry it has no name for ("E105 food additive") names nothing.
PLACEHOLDER = re.compile(r"E\d+[a-z]*(\([ivx]+\))? food additive", re.IGNORECASE)


def fail(message):
    sys.exit(f"make-facts: {message}")


def catalogue_codes(catalogue_path):
    """The catalogue's codes in order, expanded from kCatalogueOrder of catalogue.cpp."""
    with open(catalogue_path, encoding="utf-8") as source:
        text = source.read()
    found = re.search(r"kCatalogueOrder\s*=\s*((?:\s*\"[^\"]*\")+)", text)
    if not found:
        fail(f"no kCatalogueOrder in {catalogue_path}")
    order = "".join(re.findall(r"\"([^\"]*)\"", found.group(1)))
    codes = []
    for token in order.split():
        if re.fullmatch(r"\d+-\d+", token):
            first, last = (int(part) for part in token.split("-"))
            codes.extend(str(number) for number in range(first, last + 1))
        else:
            codes.append(token)
    return codes


def split_names(text):
    """The comma-separated names of a line; "\\," is a comma inside a name."""
    names = re.split(r"(?<!\\),", text)
    return [name.replace("\\,", ",").strip() for name in names]


def clean(value):
    """A field's text on one line: no tabs, no line breaks, no runs of blanks."""
    return " ".join(value.split())


def read_entries(taxonomy_path):
    """The taxonomy's entries: {id: {"names": {lang: [names]}, "properties": {name: value}}}."""
    with open(taxonomy_path, encoding="utf-8") as source:
        text = source.read()
    entries = {}
    for block in re.split(r"\n\s*\n", text):
        lines = [line.strip() for line in block.split("\n")]
        lines = [line for line in lines if line and not line.startswith("#")]
        lines = [line for line in lines if not line.startswith("<")]
        if not lines:
            continue
        head = lines[0]
        if head.startswith(("stopwords:", "synonyms:")):
            continue
        entry_id = head.split(",", 1)[0].strip()
        if not re.fullmatch(r"[a-z]{2}:.+", entry_id):
            continue
        entry = entries.setdefault(entry_id, {"names": {}, "properties": {}})
        for line in lines:
            prop = re.fullmatch(r"([a-z_0-9]+):en:\s*(.*)", line)
            language = re.fullmatch(r"([a-z]{2}):(.*)", line)
            # A property line has a word of more than two letters, or of letters and "_",
            # before ":en:"; a names line has a language code of two letters.
            if prop and (len(prop.group(1)) > 2 or "_" in prop.group(1)):
                entry["properties"].setdefault(prop.group(1), prop.group(2))
                continue
            if language:
                lang = language.group(1)
                names = split_names(language.group(2))
                entry["names"].setdefault(lang, []).extend(names)
    return entries


def names_field(names, code, lang):
    """The names of one language, first name first: the E-number, refused names and repeats
    left out."""
    numbers = {f"{e}{dash}{code}".casefold() for e in ("e", "е") for dash in ("", "-", " ")}
    out = []
    for name in names:
        name = clean(name)
        if not name or name.casefold() in numbers or (code, lang, name) in REFUSED:
            continue
        if PLACEHOLDER.fullmatch(name):
            continue
        if NAME_SEPARATOR in name:
            name = name.replace(NAME_SEPARATOR, "")
        if name and name not in out:
            out.append(name)
    # A Russian line may start with a name in Latin letters ("Acid sorbic" on E200's): the first
    # name in Cyrillic is the name, the others (formulas, Latin names) follow it as synonyms.
    if lang in CYRILLIC_LANGUAGES:
        out.sort(key=lambda name: not CYRILLIC.search(name))
    return NAME_SEPARATOR.join(out)


def strip_id(value):
    value = value.strip()
    return value[3:] if value.startswith("en:") else value


def property_field(column, value):
    value = value.split("#", 1)[0]  # a trailing comment ("300 #not the ADI of E150a alone")
    value = clean(value)
    if column in ID_LISTS:
        parts = [strip_id(part) for part in value.split(",")]
        return ",".join(part for part in parts if part)
    if column in IDS:
        return strip_id(value)
    if column == "efsa_date":
        date = re.fullmatch(r"(\d{4})[-/](\d{2})[-/](\d{2})", value)
        if value and not date:
            fail(f"an EFSA date in neither form: {value!r}")
        return "-".join(date.groups()) if date else ""
    return value


def row_fields(code, entry):
    fields = {column: "" for column in COLUMNS}
    fields["code"] = code
    if entry is None:
        return fields
    for lang in LANGUAGES:
        fields[f"name_{lang}"] = names_field(entry["names"].get(lang, []), code, lang)
    for name, value in entry["properties"].items():
        column = PROPERTIES.get(name)
        if column:
            fields[column] = property_field(column, value)
    # An ADI given is an ADI set; the taxonomy says "no" where EFSA set none.
    if fields["efsa_adi"] and not fields["efsa_adi_established"]:
        fields["efsa_adi_established"] = "yes"
    return fields


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(here)
    parser = argparse.ArgumentParser(description=__doc__.split("\n", 1)[0])
    parser.add_argument("taxonomy", help="Open Food Facts' taxonomies/additives.txt")
    parser.add_argument("--catalogue", default=os.path.join(root, "lookup", "catalogue.cpp"))
    parser.add_argument("-o", "--output", default=os.path.join(root, "data", "additives.tsv"))
    args = parser.parse_args()

    with open(args.taxonomy, "rb") as source:
        checksum = hashlib.sha256(source.read()).hexdigest()
    codes = catalogue_codes(args.catalogue)
    entries = read_entries(args.taxonomy)

    lines = [
        "# Korvena's additive facts, made by tools/make-facts.py from Open Food Facts' additives"
        " taxonomy.",
        f"# Source: {UPSTREAM_FILE} at commit {UPSTREAM_COMMIT} (a copy; its sha256 {checksum}).",
        "# Licence: Open Database License (ODbL) 1.0 for the database, Database Contents License"
        " (DbCL) 1.0 for its contents; see data/LICENSE.",
        "# Attribution: Open Food Facts, https://world.openfoodfacts.org, ODbL.",
        "# One row a catalogue code, fields separated by tabs; names first name first, then"
        " synonyms, separated by |.",
        "\t".join(COLUMNS),
    ]
    rows = [row_fields(code, entries.get(f"en:E{code}")) for code in codes]
    lines.extend("\t".join(row[column] for column in COLUMNS) for row in rows)
    data = ("\n".join(lines) + "\n").encode("utf-8")
    with open(args.output, "wb") as out:
        out.write(data)

    catalogue = set(codes)
    additive_ids = [
        entry_id
        for entry_id in entries
        if re.fullmatch(r"en:E\d+[a-z]?(\([ivx]+\))?", entry_id)
    ]
    with_entry = [row for row, code in zip(rows, codes) if f"en:E{code}" in entries]
    outside = sorted(
        (entry_id for entry_id in additive_ids if entry_id[4:] not in catalogue),
        key=lambda entry_id: (int(re.match(r"\d+", entry_id[4:]).group()), entry_id),
    )
    print(f"catalogue codes: {len(codes)}, with an entry: {len(with_entry)}")
    for lang in LANGUAGES:
        count = sum(1 for row in with_entry if row[f"name_{lang}"])
        print(f"  names in {lang}: {count}")
    for column in COLUMNS[len(LANGUAGES) + 1 :]:
        count = sum(1 for row in with_entry if row[column])
        print(f"  {column}: {count}")
    print(
        f"entries of the taxonomy not in the catalogue (sub-entries and other numbers, not"
        f" written): {len(outside)}"
    )
    junk = [entry_id for entry_id in entries if entry_id.startswith("en:E") and entry_id not in additive_ids]
    if junk:
        print(f"entries whose id is no E-number (skipped, whatever their e_number): {' '.join(junk)}")
    slashed = sum(
        1
        for code in codes
        if "/" in entries.get(f"en:E{code}", {"properties": {}})["properties"].get(
            "efsa_evaluation_date", ""
        )
    )
    print(f"EFSA dates written YYYY/MM/DD upstream, made YYYY-MM-DD: {slashed}")
    print(f"synonyms refused: {len(REFUSED)} ({', '.join(name for _, _, name in REFUSED)})")
    print(f"written: {args.output}")


if __name__ == "__main__":
    main()
