// SPDX-License-Identifier: MIT
//
// The catalogue is written the way a reader checks it against the published lists: the order of
// the codes, the categories and the statuses each as a short text of codes and ranges. The
// compiler expands them into the 693 records; the static_asserts below refuse a table whose lists
// do not add up, so a typing slip in a list fails the build instead of silently changing a report.
#include "lookup/catalogue.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvena {
namespace {

// ---- The data -------------------------------------------------------------------------------
//
// A code list is a blank-separated sequence of codes; "a-b" stands for every plain numeric code
// from a to b, both included. Ranges are read as numbers, so a lettered code (160d), which has no
// number, is written out by name wherever it belongs.

constexpr std::string_view kCatalogueOrder =
    "100-160 160d 160f 161-182 200-699 900-999 924b 943a 943b 1000 1001 1105 1503 1521";

template <typename Value>
struct Assignment
{
    Value value;
    std::string_view codes;
};

// The last row that holds a code decides its category, so an exception follows its rule.
constexpr Assignment<AdditiveCategory> kCategories[] = {
    {AdditiveCategory::Colourant, "100-182 160d 160f"},
    {AdditiveCategory::CitrusRedColourant, "121"},
    {AdditiveCategory::Preservative, "200-299"},
    {AdditiveCategory::FormaldehydePreservative, "240"},
    {AdditiveCategory::Antioxidant, "300-399"},
    {AdditiveCategory::Stabiliser, "400-499"},
    {AdditiveCategory::Emulsifier, "500-599"},
    {AdditiveCategory::FlavourEnhancer, "600-699"},
    {AdditiveCategory::Antifoam, "900-999 924b 943a 943b 1000 1001 1105 1503 1521"},
};

// A code named in no row is Permitted. No code may stand in two rows (checked below).
constexpr Assignment<AdditiveStatus> kStatuses[] = {
    {AdditiveStatus::Dangerous, "102 110 120 124"},
    {AdditiveStatus::NotPermittedUntested,
     "103 107 125 127 128 140 153-155 160d 160f 166 173-175 180 182 "
     "209 218 219 225 227 228 233 237 241 263 264 282 283 "
     "302 303 305 308-310 314 317 318 323-325 328 329 343-345 349-352 355-357 359 365-368 370 "
     "375 381 384 387-390 399 "
     "403 408 409 418 419 429-436 441-444 446 467 474 476-480 482-489 491-496 "
     "505 512 519 521-523 535 537 538 541 542 550 554-557 559 560 574 576 577 580 "
     "622-625 628 629 632-635 640 "
     "906 908-911 913 916-919 922 923 925 926 929 944-946 957 959 924b 943a 943b 1000 1001 "
     "1105 1503 1521"},
    {AdditiveStatus::Suspicious, "104 122 141 150 171"},
    {AdditiveStatus::Forbidden, "105 111 121 126 130 152"},
    {AdditiveStatus::ForbiddenVeryDangerous, "123"},
    {AdditiveStatus::Carcinogenic, "131 142 210-212 330"},
    {AdditiveStatus::CarcinogenicUntested, "213-217 239"},
    {AdditiveStatus::IntestinalUpset, "221-224 338-341 407 450 461 466"},
    {AdditiveStatus::RaisesBloodPressure, "250 251"},
    {AdditiveStatus::LiverKidneyHarm, "320-322"},
    {AdditiveStatus::IntestinalUpsetUntested, "226 462 463 465"},
    {AdditiveStatus::SkinHarmUntested, "230-232 238"},
    {AdditiveStatus::StrongAllergenUntested, "311-313"},
};

constexpr std::array<std::string_view, kCategoryCount> kCategoryLines = {
    "Краситель.",
    "Консервант.",
    "Антиокислитель.",
    "Стабилизатор.",
    "Эмульгатор.",
    "Усилитель вкуса и аромата.",
    "Пеногаситель.",
    "Краситель цитрусовый красный.",
    "консервант формальдегид.",
};

constexpr std::string_view kUntestedTail = "нию в связи с незавершенностью комплекса испытаний.";

struct StatusText
{
    std::array<std::string_view, 2> lines;
    std::size_t count;
};

constexpr std::array<StatusText, kStatusCount> kStatusTexts = {{
    {{"Разрешена к применению."}, 1},
    {{"Опасная пищевая добавка."}, 1},
    {{"Не разрешена к применению в России в связи", "с незавершенностью комплекса испытаний."}, 2},
    {{"Подозрительная пищевая добавка."}, 1},
    {{"Запрещенная пищевая добавка."}, 1},
    {{"Запрещенная пищевая добавка", "Очень опасная!"}, 2},
    {{"Вызывает раковые заболевания."}, 1},
    {{"Вызывает раковые заболевания.Не разрешена к примене-", kUntestedTail}, 2},
    {{"Вызывает растройство кишечника."}, 1},
    {{"Повышает давление."}, 1},
    {{"Сильный аллерген."}, 1},
    {{"Ухудшает работу печени и почек."}, 1},
    {{"Вредна для кожи."}, 1},
    {{"Вызывает растройство кишечника.Не разрешена к примене-", kUntestedTail}, 2},
    {{"Вредна для кожи.Не разрешена к примене-", kUntestedTail}, 2},
    {{"Сильный аллерген.Не разрешена к примене-", kUntestedTail}, 2},
}};

// ---- Reading the code lists ------------------------------------------------------------------

constexpr bool isPlainNumber(std::string_view text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr int toNumber(std::string_view digits)
{
    int value = 0;
    for (char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// One entry of a code list: a named code, or the numeric range first..last.
struct CodeItem
{
    std::string_view name; // empty for a range
    int first = 0;
    int last = -1;
};

template <typename Visit>
constexpr void forEachItem(std::string_view list, Visit visit)
{
    while (!list.empty()) {
        const auto start = list.find_first_not_of(' ');
        if (start == std::string_view::npos)
            break;
        list.remove_prefix(start);
        const auto token = list.substr(0, list.find(' '));
        list.remove_prefix(token.size());
        if (const auto dash = token.find('-'); dash != std::string_view::npos)
            visit(CodeItem{{}, toNumber(token.substr(0, dash)), toNumber(token.substr(dash + 1))});
        else if (isPlainNumber(token))
            visit(CodeItem{{}, toNumber(token), toNumber(token)});
        else
            visit(CodeItem{token});
    }
}

constexpr int digitCount(int number)
{
    int count = 1;
    while (number >= 10) {
        number /= 10;
        ++count;
    }
    return count;
}

// ---- Expanding the catalogue order into title texts --------------------------------------------

constexpr std::size_t codeCount()
{
    std::size_t count = 0;
    forEachItem(kCatalogueOrder, [&](const CodeItem &item) {
        count += item.name.empty() ? static_cast<std::size_t>(item.last - item.first + 1) : 1;
    });
    return count;
}

constexpr std::size_t textSize()
{
    std::size_t size = 0;
    forEachItem(kCatalogueOrder, [&](const CodeItem &item) {
        if (!item.name.empty()) {
            size += kTitlePrefix.size() + item.name.size();
            return;
        }
        for (int number = item.first; number <= item.last; ++number)
            size += kTitlePrefix.size() + static_cast<std::size_t>(digitCount(number));
    });
    return size;
}

static_assert(codeCount() == kCatalogueSize, "the catalogue order must name 693 codes");

// Every title, one after the other; each record's code is the tail of its own title.
struct TitleTexts
{
    std::array<char, textSize()> chars{};
    std::array<std::size_t, kCatalogueSize> sizes{};
};

constexpr TitleTexts buildTitles()
{
    TitleTexts texts;
    std::size_t at = 0;
    std::size_t record = 0;
    auto put = [&](std::string_view code) {
        std::copy(kTitlePrefix.begin(), kTitlePrefix.end(), texts.chars.begin() + at);
        std::copy(code.begin(), code.end(), texts.chars.begin() + at + kTitlePrefix.size());
        texts.sizes[record++] = kTitlePrefix.size() + code.size();
        at += kTitlePrefix.size() + code.size();
    };
    forEachItem(kCatalogueOrder, [&](const CodeItem &item) {
        if (!item.name.empty()) {
            put(item.name);
            return;
        }
        for (int number = item.first; number <= item.last; ++number) {
            char digits[4] = {};
            const int count = digitCount(number);
            for (int i = count - 1, rest = number; i >= 0; --i, rest /= 10)
                digits[i] = static_cast<char>('0' + rest % 10);
            put(std::string_view(digits, static_cast<std::size_t>(count)));
        }
    });
    return texts;
}

constexpr TitleTexts kTitles = buildTitles();

// The plain numeric value of each record's code, or -1 for a lettered one.
constexpr std::array<int, kCatalogueSize> buildNumbers()
{
    std::array<int, kCatalogueSize> numbers{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kCatalogueSize; ++i) {
        const auto code = std::string_view(kTitles.chars.data() + at, kTitles.sizes[i])
                              .substr(kTitlePrefix.size());
        numbers[i] = isPlainNumber(code) ? toNumber(code) : -1;
        at += kTitles.sizes[i];
    }
    return numbers;
}

constexpr std::array<int, kCatalogueSize> kNumbers = buildNumbers();

constexpr bool itemHoldsRecord(const CodeItem &item, const AdditiveRecord &record, int number)
{
    return item.name.empty() ? number >= item.first && number <= item.last
                             : item.name == record.code;
}

// Calls visit(record index) for every record a row's code list holds.
template <typename Visit>
constexpr void forEachHeld(const std::array<AdditiveRecord, kCatalogueSize> &table,
                           std::string_view codes, Visit visit)
{
    forEachItem(codes, [&](const CodeItem &item) {
        for (std::size_t i = 0; i < kCatalogueSize; ++i)
            if (itemHoldsRecord(item, table[i], kNumbers[i]))
                visit(i);
    });
}

constexpr std::array<AdditiveRecord, kCatalogueSize> buildTable()
{
    std::array<AdditiveRecord, kCatalogueSize> table{};
    std::size_t at = 0;
    for (std::size_t i = 0; i < kCatalogueSize; ++i) {
        const std::string_view title(kTitles.chars.data() + at, kTitles.sizes[i]);
        // No code lies outside the category rows: the sentinel cannot survive (checked below).
        table[i] = {title.substr(kTitlePrefix.size()), title, AdditiveCategory{-1},
                    AdditiveStatus::Permitted};
        at += kTitles.sizes[i];
    }
    for (const auto &row : kCategories)
        forEachHeld(table, row.codes, [&](std::size_t i) { table[i].category = row.value; });
    for (const auto &row : kStatuses)
        forEachHeld(table, row.codes, [&](std::size_t i) { table[i].status = row.value; });
    return table;
}

// ---- What the lists promise ------------------------------------------------------------------

constexpr std::array<AdditiveRecord, kCatalogueSize> kTable = buildTable();

constexpr bool codesAreUnique()
{
    std::array<bool, 10000> seenNumber{};
    for (std::size_t i = 0; i < kCatalogueSize; ++i) {
        if (kNumbers[i] < 0) {
            for (std::size_t j = i + 1; j < kCatalogueSize; ++j)
                if (kTable[i].code == kTable[j].code)
                    return false;
        } else if (std::exchange(seenNumber[static_cast<std::size_t>(kNumbers[i])], true)) {
            return false;
        }
    }
    return true;
}

constexpr bool everyCodeHasCategory()
{
    return std::none_of(kTable.begin(), kTable.end(), [](const AdditiveRecord &record) {
        return record.category == AdditiveCategory{-1};
    });
}

// Every code a category or status row names is in the catalogue: a misspelt code would
// otherwise be ignored without a word.
template <typename Value, std::size_t N>
constexpr bool rowsNameOnlyCatalogueCodes(const Assignment<Value> (&rows)[N])
{
    bool known = true;
    for (const auto &row : rows)
        forEachItem(row.codes, [&](const CodeItem &item) {
            bool any = false;
            for (std::size_t i = 0; i < kCatalogueSize; ++i)
                any = any || itemHoldsRecord(item, kTable[i], kNumbers[i]);
            known = known && any;
        });
    return known;
}

constexpr bool statusRowsAreDisjoint()
{
    std::array<int, kCatalogueSize> rows{};
    for (const auto &row : kStatuses)
        forEachHeld(kTable, row.codes, [&](std::size_t i) { ++rows[i]; });
    return std::all_of(rows.begin(), rows.end(), [](int count) { return count <= 1; });
}

static_assert(codesAreUnique(), "every code occurs exactly once");
static_assert(everyCodeHasCategory(), "every code has a category");
static_assert(rowsNameOnlyCatalogueCodes(kCategories), "a category row names an unknown code");
static_assert(rowsNameOnlyCatalogueCodes(kStatuses), "a status row names an unknown code");
static_assert(statusRowsAreDisjoint(), "a code stands in two status rows");

} // namespace

const std::array<AdditiveRecord, kCatalogueSize> CatalogueTable = kTable;

std::optional<std::string_view> CategoryLine(std::int32_t value)
{
    if (value < 0 || value >= kCategoryCount)
        return std::nullopt;
    return kCategoryLines[static_cast<std::size_t>(value)];
}

std::span<const std::string_view> StatusLines(std::int32_t value)
{
    if (value < 0 || value >= kStatusCount)
        return {};
    const auto &text = kStatusTexts[static_cast<std::size_t>(value)];
    return {text.lines.data(), text.count};
}

namespace {

// The catalogue's records by code: an array by number for the codes without a letter, a short
// list of the lettered ones.
struct CodeIndex
{
    std::array<std::int16_t, 10000> plain; // record index by number, -1 for none
    struct Lettered
    {
        unsigned number;
        char letter;
        std::int16_t record;
    };
    std::vector<Lettered> lettered;
};

const CodeIndex &codeIndex()
{
    static const CodeIndex index = [] {
        CodeIndex built;
        built.plain.fill(-1);
        for (std::size_t r = 0; r < CatalogueTable.size(); ++r) {
            unsigned number = 0;
            char letter = 0;
            for (const char c : CatalogueTable[r].code) {
                if (c >= '0' && c <= '9')
                    number = number * 10 + static_cast<unsigned>(c - '0');
                else
                    letter = c;
            }
            const auto record = static_cast<std::int16_t>(r);
            if (letter)
                built.lettered.push_back({number, letter, record});
            else
                built.plain[number] = record;
        }
        return built;
    }();
    return index;
}

} // namespace

const AdditiveRecord *FindCode(unsigned number, char letter)
{
    const CodeIndex &index = codeIndex();
    if (number >= index.plain.size())
        return nullptr;
    // Most mentions have no letter: the lettered codes are not looked through for them.
    if (letter) {
        for (const auto &entry : index.lettered) {
            if (entry.number == number && entry.letter == letter)
                return &CatalogueTable[static_cast<std::size_t>(entry.record)];
        }
    }
    const std::int16_t plain = index.plain[number];
    return plain < 0 ? nullptr : &CatalogueTable[static_cast<std::size_t>(plain)];
}

bool IsLetteredCode(unsigned number, char letter)
{
    for (const auto &entry : codeIndex().lettered) {
        if (entry.number == number && entry.letter == letter)
            return true;
    }
    return false;
}

const AdditiveRecord *FindRecord(std::string_view code)
{
    for (const AdditiveRecord &record : CatalogueTable) {
        if (record.code == code)
            return &record;
    }
    return nullptr;
}

ReportLines RecordReportLines(const AdditiveRecord &record)
{
    ReportLines report{{record.title}, 1};
    if (const auto category = CategoryLine(static_cast<std::int32_t>(record.category)))
        report.lines[report.count++] = *category;
    for (const auto line : StatusLines(static_cast<std::int32_t>(record.status)))
        report.lines[report.count++] = line;
    return report;
}

} // namespace korvena
