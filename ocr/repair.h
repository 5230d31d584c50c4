// SPDX-License-Identifier: MIT
//
// Repairs of what recognition gets wrong around an additive code, before the mention rules read
// the text: letters and signs that look like an E before a number, letters that look like
// digits after an E, a misread separator or a number split by a space, an E at a line's end
// with its digits on the next line, a Cyrillic letter after the number; and an E before a
// weight ("e 500 g", the estimated-quantity sign; "Vitamin E 100 mg") kept from reading as a
// code. Every repair is a row of one table (repair.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvena::ocr {

// One code point of recognised text and the index of the word it came from (-1 for the spaces
// and line feeds between words), so that what the rules find leads back to its words' boxes.
struct Cell
{
    char32_t c;
    int word;
};

// Lines are separated by U'\n'.
std::vector<Cell> Repair(const std::vector<Cell> &text);

// The same on UTF-8 text, every code point of one word; for tests and tools.
std::string RepairUtf8(std::string_view text);

} // namespace korvena::ocr
