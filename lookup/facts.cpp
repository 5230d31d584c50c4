// SPDX-License-Identifier: MIT
#include "lookup/facts.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace korvena {

extern const unsigned char kFactsFile[];
extern const std::size_t kFactsFile_size;

const std::array<std::string_view, kFactsLanguageCount> kFactsLanguageCodes = {"ru", "en", "uk",
                                                                               "kk", "be", "de"};

namespace {

// The columns of the data file, in its order (tools/make-facts.py writes them).
constexpr std::string_view kColumns = "code\tname_ru\tname_en\tname_uk\tname_kk\tname_be\tname_de\t"
                                      "classes\t"
                                      "vegan\tvegetarian\tefsa_date\tefsa_url\tefsa_title\t"
                                      "efsa_adi\tefsa_adi_established\tefsa_overexposure_risk\t"
                                      "efsa_exposed_groups\twikidata";
constexpr std::size_t kColumnCount = 18;

// The parts between separators, empty ones included; none of an empty text.
std::vector<std::string_view> split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    if (text.empty())
        return parts;
    for (;;) {
        const auto end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

[[noreturn]] void broken(std::string_view why, std::string_view line)
{
    throw std::logic_error("the built-in additive facts are broken: " + std::string(why) + ": " +
                           std::string(line.substr(0, 40)));
}

AdditiveFacts readRow(std::string_view line)
{
    const std::vector<std::string_view> fields = split(line, '\t');
    if (fields.size() != kColumnCount)
        broken("a row of another number of fields", line);
    AdditiveFacts facts;
    facts.code = fields[0];
    for (std::size_t i = 0; i < kFactsLanguageCount; ++i)
        facts.names[i] = split(fields[1 + i], '|');
    facts.classes = split(fields[7], ',');
    facts.vegan = fields[8];
    facts.vegetarian = fields[9];
    facts.efsa.date = fields[10];
    facts.efsa.url = fields[11];
    facts.efsa.title = fields[12];
    facts.efsa.adi = fields[13];
    facts.efsa.adiEstablished = fields[14];
    facts.efsa.overexposureRisk = fields[15];
    facts.efsa.exposedGroups = split(fields[16], ',');
    facts.wikidata = fields[17];
    return facts;
}

bool hasEntry(std::string_view line)
{
    return line.find_first_not_of('\t', line.find('\t')) != std::string_view::npos;
}

// Rows of codes with an entry, in file order; the rows of codes without one are left out.
std::vector<AdditiveFacts> readFacts()
{
    std::vector<AdditiveFacts> all;
    bool header = false;
    for (const std::string_view line : split(FactsData(), '\n')) {
        if (line.empty() || line.front() == '#') // the header, and the end of the last line
            continue;
        if (!header) {
            if (line != kColumns)
                broken("unknown columns", line);
            header = true;
            continue;
        }
        // That every code is the catalogue's, in its order, the tests check once.
        if (hasEntry(line))
            all.push_back(readRow(line));
    }
    return all;
}

const std::vector<AdditiveFacts> &facts()
{
    static const std::vector<AdditiveFacts> all = readFacts();
    return all;
}

// The code point at the start of `text` and its length in bytes; a byte that starts no UTF-8
// character of two or three bytes is taken alone, as its own value.
std::pair<char32_t, std::size_t> firstCharacter(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const auto continues = [&](std::size_t i) {
        return i < text.size() && (byte(i) & 0xC0) == 0x80;
    };
    if ((byte(0) & 0xE0) == 0xC0 && continues(1))
        return {char32_t(byte(0) & 0x1F) << 6 | char32_t(byte(1) & 0x3F), 2};
    if ((byte(0) & 0xF0) == 0xE0 && continues(1) && continues(2))
        return {char32_t(byte(0) & 0x0F) << 12 | char32_t(byte(1) & 0x3F) << 6 |
                    char32_t(byte(2) & 0x3F),
                3};
    return {byte(0), 1};
}

char32_t lowered(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
        (c >= 0x0410 && c <= 0x042F))
        return c + 0x20;
    if (c >= 0x0400 && c <= 0x040F)
        return c + 0x50;
    // The letters of Ukrainian, Belarusian and Kazakh beyond Russian's come in pairs, capital
    // first: at the even code point (Ґ, Ғ, Қ, Ң, Ү, Ұ, Һ, Ә, Ө), at the odd one in U+04C1..U+04CE.
    const bool evenPairs = (c >= 0x0460 && c <= 0x0481) || (c >= 0x048A && c <= 0x04BF) ||
                           (c >= 0x04D0 && c <= 0x04FF);
    if ((evenPairs && c % 2 == 0) || (c >= 0x04C1 && c <= 0x04CE && c % 2 == 1))
        return c + 1;
    return c;
}

bool folded(char32_t c)
{
    return c == U' ' || c == U'\t' || c == U'-' || c == 0xA0 || (c >= 0x2010 && c <= 0x2015) ||
           c == 0x2212;
}

void appendUtf8(std::string &text, char32_t c)
{
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string FoldName(std::string_view name)
{
    std::string text;
    while (!name.empty()) {
        const auto [c, size] = firstCharacter(name);
        const std::string_view bytes = name.substr(0, size);
        name.remove_prefix(size);
        if (folded(c))
            continue;
        const char32_t lower = lowered(c) == 0x0451 ? char32_t(0x0435) : lowered(c); // ё as е
        if (size == 1 && c >= 0x80)
            text += bytes; // no UTF-8: as it is
        else
            appendUtf8(text, lower);
    }
    return text;
}

std::vector<const AdditiveFacts *> FindFactsByName(std::string_view name)
{
    std::vector<const AdditiveFacts *> found;
    const std::string wanted = FoldName(name);
    if (wanted.empty())
        return found;
    for (const AdditiveFacts &entry : facts()) {
        for (const auto &names : entry.names) {
            const auto same = [&](std::string_view one) { return FoldName(one) == wanted; };
            if (std::any_of(names.begin(), names.end(), same)) {
                found.push_back(&entry);
                break;
            }
        }
    }
    return found;
}

std::span<const std::string_view> FactsColumns()
{
    static const std::vector<std::string_view> names = [] {
        auto all = split(kColumns, '\t');
        all.erase(all.begin()); // the code
        return all;
    }();
    return names;
}

std::string_view FactsData()
{
    return {reinterpret_cast<const char *>(kFactsFile), kFactsFile_size};
}

std::span<const AdditiveFacts> AllFacts()
{
    return facts();
}

const AdditiveFacts *FindFacts(std::string_view code)
{
    for (const AdditiveFacts &entry : facts()) {
        if (entry.code == code)
            return &entry;
    }
    return nullptr;
}

} // namespace korvena
