// SPDX-License-Identifier: MIT
#include "ocr/repair.h"

#include "scan/classes.h"
#include "scan/utf8.h"

#include <array>
#include <optional>

namespace korvena::ocr {
namespace {

// Where in a code a look-alike stands, and so what it is read as there.
enum class Place
{
    Prefix,    // before the number: read as E
    Separator, // between the prefix and the number: read as a hyphen
    Digit,     // in the number
    Suffix,    // the letter after the number
};

struct LookAlike
{
    Place place;
    char32_t seen; // what recognition gave
    char32_t meant;
};

// What recognition gives for the characters of a code, seen on label photos; each is read as
// what it looks like only in its place, so "З" stays a Cyrillic letter in a word.
constexpr std::array kLookAlikes = std::to_array<LookAlike>({
    {Place::Prefix, U'£', U'E'},    {Place::Prefix, U'€', U'E'},    {Place::Prefix, U'¢', U'E'},
    {Place::Prefix, U'F', U'E'},    {Place::Prefix, U'@', U'E'},    {Place::Prefix, U'$', U'E'},
    {Place::Prefix, U'&', U'E'},    {Place::Prefix, U'É', U'E'},    {Place::Prefix, U'È', U'E'},
    {Place::Prefix, U'Ё', U'Е'},    {Place::Prefix, U'Є', U'Е'},    {Place::Prefix, U'ε', U'e'},
    {Place::Prefix, U'Σ', U'E'},    {Place::Prefix, U'∈', U'E'},    {Place::Separator, U'.', U'-'},
    {Place::Separator, U',', U'-'}, {Place::Separator, U':', U'-'}, {Place::Separator, U'·', U'-'},
    {Place::Separator, U'_', U'-'}, {Place::Separator, U'~', U'-'}, {Place::Separator, U'—', U'-'},
    {Place::Separator, U'–', U'-'}, {Place::Separator, U'‐', U'-'}, {Place::Separator, U'-', U'-'},
    {Place::Digit, U'З', U'3'},     {Place::Digit, U'з', U'3'},     {Place::Digit, U'О', U'0'},
    {Place::Digit, U'о', U'0'},     {Place::Digit, U'O', U'0'},     {Place::Digit, U'o', U'0'},
    {Place::Digit, U'D', U'0'},     {Place::Digit, U'/', U'7'},     {Place::Digit, U'?', U'7'},
    {Place::Digit, U']', U'1'},     {Place::Digit, U'[', U'1'},     {Place::Digit, U'|', U'1'},
    {Place::Digit, U'l', U'1'},     {Place::Digit, U'I', U'1'},     {Place::Digit, U'!', U'1'},
    {Place::Digit, U'S', U'5'},     {Place::Digit, U'B', U'8'},     {Place::Digit, U'б', U'6'},
    {Place::Digit, U'Б', U'6'},     {Place::Digit, U'G', U'6'},     {Place::Digit, U'g', U'9'},
    {Place::Digit, U'q', U'9'},     {Place::Digit, U'Z', U'2'},     {Place::Digit, U'z', U'2'},
    {Place::Digit, U'Ч', U'4'},     {Place::Digit, U'ч', U'4'},     {Place::Suffix, U'а', U'a'},
    {Place::Suffix, U'А', U'a'},    {Place::Suffix, U'В', U'b'},    {Place::Suffix, U'ь', U'b'},
    {Place::Suffix, U'с', U'c'},    {Place::Suffix, U'С', U'c'},    {Place::Suffix, U'е', U'e'},
    {Place::Suffix, U'Е', U'e'},    {Place::Suffix, U'і', U'i'},    {Place::Suffix, U'І', U'i'},
});

// The units of a quantity: a number followed by one is a weight, a volume, energy or a share,
// never a code, whatever stands before it.
// The English pass reads the Cyrillic г as r, the Russian one the Latin g as д.
constexpr std::array<std::u32string_view, 29> kUnits = {
    U"г",  U"кг", U"мг", U"мкг", U"мл", U"л",    U"ккал", U"кДж", U"МЕ", U"g",
    U"kg", U"mg", U"µg", U"mcg", U"ml", U"kcal", U"kJ",   U"IU",  U"%",  U"G",
    U"MG", U"KG", U"r",  U"kr",  U"mr", U"Mr",   U"д",    U"кд",  U"мд"};

// The estimated-quantity sign, which recognition reads as e: an E before a quantity becomes it.
constexpr char32_t kEstimated = U'\u212E';

std::optional<char32_t> lookAlike(Place place, char32_t c)
{
    for (const LookAlike &entry : kLookAlikes) {
        if (entry.place == place && entry.seen == c)
            return entry.meant;
    }
    return std::nullopt;
}

bool isDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

bool isRealPrefix(char32_t c)
{
    return c == U'E' || c == U'e' || c == U'Е' || c == U'е';
}

bool isLatinLetter(char32_t c)
{
    return (c | 0x20) >= U'a' && (c | 0x20) <= U'z';
}

class Repairer
{
public:
    explicit Repairer(const std::vector<Cell> &in) : in_(in) {}

    std::vector<Cell> run()
    {
        std::size_t i = 0;
        while (i < in_.size()) {
            const bool wordStart = i == 0 || !scan::IsLetterOrDigit(in_[i - 1].c);
            if (wordStart && code(i))
                continue; // code() moved i past what it wrote
            out_.push_back(in_[i++]);
        }
        return std::move(out_);
    }

private:
    char32_t at(std::size_t i) const { return i < in_.size() ? in_[i].c : U'\0'; }

    // Whether a unit of kUnits stands at i, as a word of its own.
    bool unitAt(std::size_t i) const
    {
        for (const auto unit : kUnits) {
            std::size_t k = 0;
            while (k < unit.size() && at(i + k) == unit[k])
                ++k;
            if (k == unit.size() && !scan::IsLetterOrDigit(at(i + k)))
                return true;
        }
        return false;
    }

    // A code starting at `start`, a word's first code point: written repaired to out_ with
    // `start` moved past it; false, with nothing written, when none starts there.
    bool code(std::size_t &start)
    {
        const char32_t first = at(start);
        const auto prefixLike = lookAlike(Place::Prefix, first);
        if (!isRealPrefix(first) && !prefixLike)
            return false;
        std::size_t i = start + 1;

        // The separator: spaces and at most one mark, a line break among them joining the
        // number to its prefix.
        std::size_t spaces = 0, marks = 0, breaks = 0;
        for (;; ++i) {
            const char32_t c = at(i);
            if (c == U' ')
                ++spaces;
            else if (c == U'\n')
                ++breaks;
            else if (lookAlike(Place::Separator, c) && marks == 0 && breaks == 0)
                ++marks;
            else
                break;
        }
        if (breaks > 1 || spaces > 2)
            return false;

        // The number: three or four digits or their look-alikes, once split by a space after
        // its first one or two ("E 3 30").
        std::u32string digits;
        std::vector<std::size_t> from;
        std::size_t real = 0;
        bool split = false;
        for (;;) {
            const char32_t c = at(i);
            // A fourth digit must be one: "E500g" is a weight.
            const auto digit = isDigit(c)          ? std::optional(c)
                               : digits.size() < 3 ? lookAlike(Place::Digit, c)
                                                   : std::nullopt;
            if (digit && digits.size() < 4) {
                real += isDigit(c);
                digits += *digit;
                from.push_back(i++);
                continue;
            }
            if (c == U' ' && !split && !digits.empty() && digits.size() < 3 && isDigit(at(i + 1))) {
                split = true;
                ++i;
                continue;
            }
            break;
        }
        if (digits.size() < 3 || (split && digits.size() != 3) || real == 0 || digits[0] == U'0')
            return false;
        if (prefixLike && real != digits.size())
            return false;

        // The letter after the number, and then the word must end.
        std::optional<char32_t> suffix;
        std::size_t suffixAt = i;
        if (isLatinLetter(at(i)))
            suffix = at(i++);
        else if (const auto latin = lookAlike(Place::Suffix, at(i)))
            suffix = latin, ++i;
        if (scan::IsLetterOrDigit(at(i)))
            return false;

        // A quantity, as in "e 500 g": its E becomes the estimated sign, the rest stays.
        std::size_t after = i;
        while ((at(after) == U' ' || at(after) == U'\n') && after < i + 2)
            ++after;
        const bool quantity = unitAt(after) || (suffix && unitAt(suffixAt));
        if (quantity) {
            out_.push_back({kEstimated, in_[start].word});
            start += 1;
            return true;
        }

        out_.push_back({prefixLike.value_or(first), in_[start].word});
        // One space stays; any other separator becomes the hyphen; across a line break the
        // number joins its prefix.
        if (breaks == 0 && spaces + marks > 0)
            out_.push_back({marks == 0 && spaces == 1 ? U' ' : U'-', in_[start + 1].word});
        for (std::size_t k = 0; k < digits.size(); ++k)
            out_.push_back({digits[k], in_[from[k]].word});
        if (suffix)
            out_.push_back({*suffix, in_[suffixAt].word});
        start = i;
        return true;
    }

    const std::vector<Cell> &in_;
    std::vector<Cell> out_;
};

} // namespace

std::vector<Cell> Repair(const std::vector<Cell> &text)
{
    return Repairer(text).run();
}

std::string RepairUtf8(std::string_view text)
{
    std::u32string points;
    scan::FromUtf8(text, points);
    std::vector<Cell> cells;
    int word = 0;
    for (const char32_t c : points) {
        const bool space = c == U' ' || c == U'\n';
        cells.push_back({c, space ? -1 : word});
        word += space;
    }
    std::u32string repaired;
    for (const Cell &cell : Repair(cells))
        repaired += cell.c;
    return scan::ToUtf8(repaired);
}

} // namespace korvena::ocr
