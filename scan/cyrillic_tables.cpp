// SPDX-License-Identifier: MIT
#include "cyrillic_tables.h"

#include <algorithm>
#include <string>

namespace korvena::scan {
namespace {

#include "cyrillic_tables.inc"

class TableConverter final : public Converter
{
public:
    explicit TableConverter(const char16_t (&table)[256]) : table_(table) {}

    Result convert(std::span<const unsigned char> in, std::span<char32_t> out, bool) override
    {
        // A byte is always a whole character: nothing waits for more.
        const std::size_t count = std::min(in.size(), out.size());
        for (std::size_t k = 0; k < count; ++k)
            out[k] = table_[in[k]];
        // Each byte yields one code point, so both counts are equal: 100 bytes with room for 64
        // return {64, 64}, and the caller passes the other 36 again.
        return {count, count};
    }

private:
    // Refers to a table at namespace scope, which outlives every converter; a table passed in from
    // a shorter-lived object would dangle.
    const char16_t (&table_)[256];
};

} // namespace

std::unique_ptr<Converter> OpenCyrillicTable(std::string_view name)
{
    const std::string key = FoldedEncodingName(name);
    // Keys must be written already folded, upper case without '-' or '_', since the comparison is
    // exact: "koi8_r" arrives as "KOI8R".
    const struct
    {
        const char *key;
        const char16_t (&table)[256];
    } names[] = {{"CP1251", kCp1251},      {"WINDOWS1251", kCp1251},
                 {"KOI8R", kKoi8R},        {"KOI8U", kKoi8U},
                 {"CP866", kCp866},        {"IBM866", kCp866},
                 {"866", kCp866},          {"ISO88595", kIso8859_5},
                 {"CYRILLIC", kIso8859_5}, {"MACCYRILLIC", kMacCyrillic}};
    for (const auto &entry : names) {
        if (key == entry.key)
            return std::make_unique<TableConverter>(entry.table);
    }
    return nullptr;
}

} // namespace korvena::scan
