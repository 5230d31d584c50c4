// SPDX-License-Identifier: MIT
//
// What an additive is, and who says so: the facts Open Food Facts' additives taxonomy gives for
// a catalogue code (names, function classes, vegan and vegetarian, the EFSA evaluation, the
// Wikidata id). They come from data/additives.tsv, built into the program, so there is no file
// to find at run time. The facts are a database under the ODbL of their own (data/LICENSE): every
// place that prints one names the source, FactsSource().
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvena {

// The languages of the names, in the order of AdditiveFacts::names.
enum class FactsLanguage : std::size_t
{
    Russian = 0,
    English = 1,
    Ukrainian = 2,
    Kazakh = 3,
    Belarusian = 4,
    German = 5,
};
inline constexpr std::size_t kFactsLanguageCount = 6;
// The ISO 639-1 codes of the languages, in the same order ("ru", "en", ...).
extern const std::array<std::string_view, kFactsLanguageCount> kFactsLanguageCodes;

// EFSA's evaluation as the source gives it: the title is the source's own (it may be an
// opinion on another use of the substance), the date as YYYY-MM-DD, the ADI in mg per kg of
// body weight a day as written. Empty fields: the source says nothing.
struct EfsaEvaluation
{
    std::string_view date;
    std::string_view url;
    std::string_view title;
    std::string_view adi;
    std::string_view adiEstablished;             // "yes", "no" or empty
    std::string_view overexposureRisk;           // "no", "moderate", "high" or empty
    std::vector<std::string_view> exposedGroups; // "children", "toddlers"; "no-group": none
};

struct AdditiveFacts
{
    std::string_view code; // the catalogue's code, "330", "160d"
    // Each language's names: the name first, then its synonyms; empty where the source has none.
    std::array<std::vector<std::string_view>, kFactsLanguageCount> names;
    std::vector<std::string_view> classes; // the source's class ids: "antioxidant", "colour"
    std::string_view vegan;                // "yes", "no", "maybe" or empty
    std::string_view vegetarian;
    EfsaEvaluation efsa;
    std::string_view wikidata; // "Q159683" or empty

    std::span<const std::string_view> namesIn(FactsLanguage language) const
    {
        return names[static_cast<std::size_t>(language)];
    }
};

// The facts of a catalogue code, matched byte for byte as FindRecord matches it; nullptr for a
// code the source has no entry for, and for a text that is no catalogue code.
const AdditiveFacts *FindFacts(std::string_view code);

// A name as names are compared: lower case (Latin, Latin-1 and Cyrillic letters), ё as е, and
// without blanks, hyphens and dashes, so that "Моно- и диглицериды", "моно-и диглицериды" and
// "МОНО И ДИГЛИЦЕРИДЫ" are one. Bytes that are no UTF-8 stay as they are.
std::string FoldName(std::string_view name);

// The additives one of whose names, in any language of the source, synonyms included, folds as
// `name` does; in catalogue order, each once. Empty for a text that folds to nothing.
std::vector<const AdditiveFacts *> FindFactsByName(std::string_view name);

// Every code the source has an entry for, in catalogue order.
std::span<const AdditiveFacts> AllFacts();

// The source line printed with the facts.
inline constexpr std::string_view kFactsSource = "Open Food Facts, ODbL";
// The source in full, for --version and the like: the taxonomy, its commit and its licence.
inline constexpr std::string_view kFactsSourceLong =
    "Open Food Facts additives taxonomy (https://world.openfoodfacts.org), "
    "under the Open Database License 1.0, its contents under the Database Contents License 1.0";

// The names of the facts' fields, in the order of the data file's columns after the code:
// "name_ru", ..., "wikidata". Tables of the facts use them as their column names.
std::span<const std::string_view> FactsColumns();

// The data file as built into the program, header lines included.
std::string_view FactsData();

} // namespace korvena
