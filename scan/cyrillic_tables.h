// SPDX-License-Identifier: MIT
//
// The 8-bit Cyrillic charsets read through tables of our own, one code point for each of the
// 256 bytes: Windows-1251, KOI8-R, KOI8-U, CP866, ISO-8859-5 and Mac Cyrillic. A table is one
// load a byte where iconv is a call, and it reads alike on every platform. The tables come from
// the C library's iconv (tools/cyrillic-tables.py); other charsets still go to the platform.
#pragma once

#include "converter.h"

#include <memory>
#include <string_view>

namespace korvena::scan {

// The table converter for a charset's name in any spelling iconv accepts ("cp1251",
// "windows-1251", "KOI8_R", "IBM866"), nullptr for any other charset.
std::unique_ptr<Converter> OpenCyrillicTable(std::string_view name);

} // namespace korvena::scan
