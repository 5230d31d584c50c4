// SPDX-License-Identifier: MIT
// Messages on Windows, which has no gettext: the Russian catalogue that msgfmt compiles for
// POSIX travels inside the program as a resource (messages.rc), and is read here in the same
// .mo layout gettext reads. It is used when the user's language of the Windows interface is
// Russian; otherwise the messages stay English.
#include "cli/messages.h"

#include <cstdint>
#include <cstring>
#include <windows.h>

namespace korvena::cli {
namespace {

const unsigned char *catalogue = nullptr;
std::size_t catalogueSize = 0;

// The 32-bit word at `at` (the catalogue is little-endian, as msgfmt writes it here); 0 outside.
std::uint32_t word(std::size_t at)
{
    if (at > catalogueSize || catalogueSize - at < 4)
        return 0;
    return static_cast<std::uint32_t>(catalogue[at]) |
           static_cast<std::uint32_t>(catalogue[at + 1]) << 8 |
           static_cast<std::uint32_t>(catalogue[at + 2]) << 16 |
           static_cast<std::uint32_t>(catalogue[at + 3]) << 24;
}

// The string of entry `index` of the table at `table`, or nullptr when it lies outside.
const char *entry(std::uint32_t table, std::uint32_t index, std::size_t &length)
{
    const std::size_t at = std::size_t{table} + std::size_t{index} * 8;
    length = word(at);
    const std::size_t offset = word(at + 4);
    if (offset >= catalogueSize || catalogueSize - offset <= length)
        return nullptr; // the terminating NUL must be inside too
    return reinterpret_cast<const char *>(catalogue + offset);
}

} // namespace

namespace {

// The Russian catalogue from the program's resource; false where it has none.
bool loadRussian()
{
    HRSRC resource = FindResourceW(nullptr, L"KORVENA_CLI_RU", MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = resource ? LoadResource(nullptr, resource) : nullptr;
    const void *data = loaded ? LockResource(loaded) : nullptr;
    if (!data)
        return false;
    catalogue = static_cast<const unsigned char *>(data);
    catalogueSize = SizeofResource(nullptr, resource);
    if (word(0) != 0x950412DE) { // no catalogue msgfmt wrote
        catalogue = nullptr;
        catalogueSize = 0;
        return false;
    }
    return true;
}

} // namespace

void InitMessages()
{
    if (PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_RUSSIAN)
        loadRussian();
}

bool UseMessageLanguage(const char *language)
{
    catalogue = nullptr;
    catalogueSize = 0;
    if (std::strcmp(language, "ru") == 0)
        return loadRussian() && std::strcmp(tr("en"), "ru") == 0;
    return std::strcmp(language, "en") == 0;
}

const char *tr(const char *english)
{
    if (!catalogue)
        return english;
    const std::size_t wanted = std::strlen(english);
    const std::uint32_t count = word(8);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::size_t length = 0;
        const char *original = entry(word(12), i, length);
        if (!original)
            break;
        if (length != wanted || std::memcmp(original, english, length) != 0)
            continue;
        const char *translation = entry(word(16), i, length);
        return translation && length > 0 ? translation : english;
    }
    return english;
}

} // namespace korvena::cli
