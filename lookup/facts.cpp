// SPDX-License-Identifier: MIT
#include "facts.h"

#include "catalogue.h"

#include <stdexcept>
#include <string>

namespace korvena {

extern const unsigned char kFactsFile[];
extern const std::size_t kFactsFile_size;

const std::array<std::string_view, kFactsLanguageCount> kFactsLanguageCodes = {"ru", "en", "uk",
                                                                               "kk", "be"};

namespace {

// The columns of the data file, in its order (tools/make-facts.py writes them).
constexpr std::string_view kColumns = "code\tname_ru\tname_en\tname_uk\tname_kk\tname_be\tclasses\t"
                                      "vegan\tvegetarian\tefsa_date\tefsa_url\tefsa_title\t"
                                      "efsa_adi\tefsa_adi_established\tefsa_overexposure_risk\t"
                                      "efsa_exposed_groups\twikidata";
constexpr std::size_t kColumnCount = 17;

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
    facts.classes = split(fields[6], ',');
    facts.vegan = fields[7];
    facts.vegetarian = fields[8];
    facts.efsa.date = fields[9];
    facts.efsa.url = fields[10];
    facts.efsa.title = fields[11];
    facts.efsa.adi = fields[12];
    facts.efsa.adiEstablished = fields[13];
    facts.efsa.overexposureRisk = fields[14];
    facts.efsa.exposedGroups = split(fields[15], ',');
    facts.wikidata = fields[16];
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
        if (!FindRecord(readRow(line).code))
            broken("a code the catalogue lacks", line);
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

} // namespace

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
