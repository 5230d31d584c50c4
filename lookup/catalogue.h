// SPDX-License-Identifier: MIT
//
// The additive catalogue: every code Korvena reports on, with the title, category and status of
// its report, and the two vocabularies that turn a category or a status into report lines.
// All of it is constant data that the compiler builds and checks (see catalogue.cpp), so start-up
// has nothing to load and nothing to get wrong. Texts are UTF-8, as the window shows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace korvena {

// The numeric values are fixed: the selectors of the report hold them as plain integers.
enum class AdditiveCategory : std::int32_t
{
    Colourant = 0,
    Preservative = 1,
    Antioxidant = 2,
    Stabiliser = 3,
    Emulsifier = 4,
    FlavourEnhancer = 5,
    Antifoam = 6,
    CitrusRedColourant = 7,
    FormaldehydePreservative = 8,
};

enum class AdditiveStatus : std::int32_t
{
    Permitted = 0,
    Dangerous = 1,
    NotPermittedUntested = 2,
    Suspicious = 3,
    Forbidden = 4,
    ForbiddenVeryDangerous = 5,
    Carcinogenic = 6,
    CarcinogenicUntested = 7,
    IntestinalUpset = 8,
    RaisesBloodPressure = 9,
    StrongAllergen = 10,
    LiverKidneyHarm = 11,
    SkinHarm = 12,
    IntestinalUpsetUntested = 13,
    SkinHarmUntested = 14,
    StrongAllergenUntested = 15,
};

inline constexpr std::int32_t kCategoryCount = 9;
inline constexpr std::int32_t kStatusCount = 16;

struct AdditiveRecord
{
    std::string_view code;  // as the user types it: "102", "160d"; compared byte for byte
    std::string_view title; // kTitlePrefix followed by code
    AdditiveCategory category;
    AdditiveStatus status;
};

inline constexpr std::size_t kCatalogueSize = 693;
inline constexpr std::string_view kTitlePrefix = "Пищевая добавка E-";

// All records in catalogue order, the order in which the look-up walks them.
extern const std::array<AdditiveRecord, kCatalogueSize> CatalogueTable;

// The report line of a category; no line for a value outside 0..8 (-1, "none", included).
std::optional<std::string_view> CategoryLine(std::int32_t value);

// The one or two report lines of a status, first line first; empty for a value outside 0..15.
std::span<const std::string_view> StatusLines(std::int32_t value);

// The record whose code equals the text exactly, byte for byte, found by walking the catalogue
// from its first record; nullptr when no code is that text.
const AdditiveRecord *FindRecord(std::string_view code);

// The record of the code of `number` and `letter` (0 for none), by an index built once: the
// lettered code's own record where the catalogue has it, else the record of the number itself
// (the family of a lettered code it lacks); nullptr when it has neither.
const AdditiveRecord *FindCode(unsigned number, char letter = 0);

// Whether the catalogue has the lettered code of `number` and `letter` ("160" and 'a').
bool IsLetteredCode(unsigned number, char letter);

// The lines of a record's report, as the window's list shows them: the title, the category line
// and the one or two status lines.
struct ReportLines
{
    std::array<std::string_view, 4> lines;
    std::size_t count;

    // Views into this object, so never of a temporary one.
    std::span<const std::string_view> view() const & { return {lines.data(), count}; }
    std::span<const std::string_view> statusLines() const & { return view().subspan(2); }
    void view() const && = delete;
    void statusLines() const && = delete;
};
ReportLines RecordReportLines(const AdditiveRecord &record);

} // namespace korvena
