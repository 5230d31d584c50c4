// SPDX-License-Identifier: MIT
// Drives the decoder and the mention scanner with arbitrary bytes, checking what must always
// hold: every mention lies in the decoded text exactly where it is reported; the mentions are
// exactly those a slow reading of the rule finds (an expression for the spelling, the context
// by hand), naming the same codes; feeding the bytes in pieces gives the same mentions as one
// read; and the scan on UTF-8 bytes, with every vector kernel and the scalar one, gives the
// mentions of the scan of decoded code points, whether it decides candidates on the bytes or
// decodes each for the rules; what the decoder hands to the scan on bytes, with every level of
// vector instructions and in pieces of every size, is the UTF-8 of the code points it decodes
// (for the platform's charsets, the code points themselves); and a text of UTF-8 cut at its
// split points gives, piece by piece, the mentions of the whole; at the end of a line longer than
// the decoder decides at once, the scan on bytes still gives the mentions of the code points.
// Names are found on the bytes alone: there the mentions of numbers are those of the code
// points, and the names among them, with their kind, the same whole, in pieces and cut at the
// split points; each name stands where it is reported and names what its text names.
// Input: one byte choosing the encoding, one the piece size, then the text.
#include "lookup/catalogue.h"
#include "scan/byte_rules.h"
#include "scan/classes.h"
#include "scan/decoder.h"
#include "scan/names.h"
#include "scan/scanner.h"
#include "scan/simd_blocks.h"
#include "scan/split.h"
#include "scan/transcode.h"
#include "scan/utf8.h"
#include "scan_helpers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace korvena;
using namespace korvena::scan;
using korvena::scantest::Collect;
using korvena::scantest::decode;
using korvena::scantest::Handed;

void require(bool holds)
{
    if (!holds)
        std::abort();
}

struct Hit
{
    const AdditiveRecord *record;
    std::uint64_t line;
    std::uint64_t column;
    std::uint64_t byteColumn;
    std::u32string text;
    std::string code;    // as read
    std::string charset; // as the scanner tells it at the mention
    MentionKind kind;
    bool operator==(const Hit &) const = default;
};

// The mentions of numbers among them: those the scan of code points finds too.
std::vector<Hit> numbersOf(std::vector<Hit> hits)
{
    std::erase_if(hits, [](const Hit &hit) { return hit.kind == MentionKind::Name; });
    return hits;
}

// The encoding forced, nullptr when the bytes choose.
const char *encodingFor(std::uint8_t choice)
{
    static const char *const kForced[] = {nullptr,      "UTF-16LE", "CP1251", "UTF-8",
                                          "UTF-16BE",   "UTF-16",   "KOI8-R", "CP866",
                                          "ISO-8859-5", "CP1252"}; // the last the platform's
    return kForced[choice % std::size(kForced)];
}

std::unique_ptr<Converter> converterFor(std::uint8_t choice)
{
    const char *name = encodingFor(choice);
    return name ? OpenEncoding(name) : nullptr;
}

std::vector<Hit> scanPieces(std::span<const unsigned char> bytes, std::uint8_t choice,
                            std::size_t piece, bool onBytes = true, std::string *charset = nullptr)
{
    std::vector<Hit> hits;
    const TextScanner *reading = nullptr;
    TextScanner scanner(
        [&](const Mention &m) {
            // The charset at each mention is the decoder's promise to the scan on bytes, which
            // every charset with a table of ours goes to. Decoded whole, the scan of code points
            // reports what waits for the next line once more lines have been decoded, so its
            // charset there depends on how the bytes came.
            hits.push_back({m.record, m.line, m.column, m.byteColumn, std::u32string(m.text),
                            m.code.text(), onBytes ? reading->charset() : std::string(), m.kind});
        },
        converterFor(choice));
    reading = &scanner;
    if (!onBytes)
        scanner.decodeEverything();
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        scanner.feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    scanner.finish();
    if (charset)
        *charset = scanner.charset();
    return hits;
}

// The mentions of an 8-bit text, or of a piece of one from a line's start with its charset
// preset, fed `piece` bytes at a time; the charset its lines fixed and its name at the end of
// them. The bytes `after` (the next piece's first line) are read after them, and their
// mentions, on lines after the piece's `lines`, left out.
std::vector<Hit> scanEightBit(std::span<const unsigned char> bytes, const ByteCharset *preset,
                              std::size_t piece, const ByteCharset *&fixed,
                              std::string *charset = nullptr,
                              std::span<const unsigned char> after = {},
                              std::uint64_t lines = UINT64_MAX)
{
    std::vector<Hit> hits;
    const TextScanner *reading = nullptr;
    TextScanner scanner([&](const Mention &m) {
        if (m.line <= lines)
            hits.push_back({m.record, m.line, m.column, m.byteColumn, std::u32string(m.text),
                            m.code.text(), reading->charset(), m.kind});
    });
    reading = &scanner;
    if (preset)
        scanner.presetByteCharset(*preset);
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        scanner.feed(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    fixed = scanner.fixedByteCharset();
    if (charset)
        *charset = scanner.charset();
    scanner.feed(after);
    scanner.finish();
    return hits;
}

// The mentions of code points handed straight to the scanner, no decoder before it.
std::vector<Hit> scanCodePoints(std::u32string_view text)
{
    std::vector<Hit> hits;
    MentionScanner scanner([&](const Mention &m) {
        hits.push_back({m.record, m.line, m.column, m.byteColumn, std::u32string(m.text),
                        m.code.text(), std::string(), m.kind});
    });
    while (!text.empty()) {
        const std::span<char32_t> space = scanner.space();
        const std::size_t count = std::min(space.size(), text.size());
        std::copy_n(text.begin(), count, space.begin());
        scanner.commit(count);
        text.remove_prefix(count);
    }
    scanner.finish();
    return hits;
}

// ---- The rule, read slowly and on its own: an expression for the spelling, the rest by hand --

// Blanks, dashes and line breaks, as the rule lists them.
constexpr std::wstring_view kBlanks = L" \t\u00A0\u00AD\u200B\u200C\u200D\u202F\u205F\u2060\u3000"
                                      L"\uFEFF\u2000\u2001\u2002\u2003\u2004\u2005\u2006\u2007"
                                      L"\u2008\u2009\u200A";
constexpr std::wstring_view kDashes = L"-\u2010\u2011\u2012\u2013\u2014\u2015\u2212\uFE63\uFF0D";

bool in(std::wstring_view set, char32_t c)
{
    return set.find(static_cast<wchar_t>(c)) != std::wstring_view::npos;
}

// Prefix (INS perhaps with "No." after), gap of four at most, three or four digits: the
// spelling alone; what follows the digits is read by hand.
const std::wregex &spelling()
{
    // kDashes starts with '-', which in a class must be escaped.
    static const std::wregex expression(std::wstring(L"(?:[EeЕеＥｅ]|[Ii][Nn][Ss](?:[") +
                                        std::wstring(kBlanks) + L"]{1,2}[Nn][Oo]\\.?)?)([" +
                                        std::wstring(kBlanks) + L"\\" + std::wstring(kDashes) +
                                        L"\r\n]{0,4})([0-9０-９]{3,4})(?![0-9０-９])");
    return expression;
}

// The Latin letter a suffix letter reads as, 0 for none.
char suffixOf(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'))
        return static_cast<char>(c | 0x20);
    if (c >= U'Ａ' && c <= U'Ｚ')
        return static_cast<char>('a' + (c - U'Ａ'));
    if (c >= U'ａ' && c <= U'ｚ')
        return static_cast<char>('a' + (c - U'ａ'));
    for (const auto &[cyrillic, latin] : {std::pair{U'а', 'a'},
                                          {U'А', 'a'},
                                          {U'с', 'c'},
                                          {U'С', 'c'},
                                          {U'д', 'd'},
                                          {U'Д', 'd'},
                                          {U'е', 'e'},
                                          {U'Е', 'e'}})
        if (c == cyrillic)
            return latin;
    return 0;
}

char32_t lowered(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я') ||
        (c >= U'À' && c <= U'Þ' && c != U'×'))
        return c + 32;
    if (c >= U'Ѐ' && c <= U'Џ')
        return c + 80;
    return c == U'Ә' ? U'ә' : c;
}

struct SlowText
{
    const std::u32string &text;

    char32_t at(std::size_t p) const { return p < text.size() ? text[p] : 0; }

    bool joins(std::size_t p) const
    {
        const char32_t c = at(p);
        return IsLetterOrDigit(c) || c == U'@' || c == U'_' ||
               (c == U'.' && IsLetterOrDigit(at(p + 1)));
    }

    // The lower-case word of letters and digits that starts at p, up to `most` long.
    std::u32string wordAt(std::size_t p, std::size_t most) const
    {
        std::u32string word;
        while (word.size() < most && IsLetterOrDigit(at(p + word.size())))
            word += lowered(at(p + word.size()));
        return word;
    }

    bool unitAfter(std::size_t p) const
    {
        for (std::size_t blanks = 0; blanks < 2 && in(kBlanks, at(p)) && at(p) != U'\u00AD';
             ++blanks)
            ++p;
        if (at(p) == U'%')
            return true;
        const std::u32string word = wordAt(p, 5);
        for (const char32_t *unit :
             {U"iu", U"ме", U"mg", U"мг",   U"mcg",  U"мкг", U"µg",  U"μg", U"g",  U"г",  U"kg",
              U"кг", U"ml", U"мл", U"kcal", U"ккал", U"kj",  U"кдж", U"ui", U"ie", U"мо", U"ед"})
            if (word == unit)
                return true;
        // Two letters with a dot between: I.E., j.m., m.j.
        if (word.size() != 1 || at(p + 1) != U'.' || !IsLetterOrDigit(at(p + 2)) ||
            IsLetterOrDigit(at(p + 3)))
            return false;
        const std::u32string dotted = word + U'.' + lowered(at(p + 2));
        return dotted == U"i.e" || dotted == U"j.m" || dotted == U"m.j";
    }

    // A vitamin's name a blank or line break before (no colon), or a lot's (a colon allowed).
    bool quantityBefore(std::size_t start) const
    {
        std::size_t p = start;
        bool colon = false;
        while (start - p < 3 && p > 0 &&
               (in(kBlanks, text[p - 1]) || text[p - 1] == U'\n' || text[p - 1] == U'\r' ||
                text[p - 1] == U':')) {
            colon = colon || text[p - 1] == U':';
            --p;
        }
        if (p == start)
            return false;
        std::size_t first = p;
        while (first > 0 && IsLetterOrDigit(text[first - 1]))
            --first;
        if (p - first == 0 || p - first >= 12)
            return false;
        const std::u32string word = wordAt(first, 12);
        for (const std::u32string_view stem :
             {U"vitamin", U"witamin", U"vitamín", U"витамин", U"вітамін", U"дәрумен"})
            if (!colon && word.starts_with(stem))
                return true;
        for (const std::u32string_view lot :
             {U"lot", U"lote", U"lotto", U"batch", U"charge", U"partia", U"partii", U"партия",
              U"партии", U"партія", U"партії", U"партида"})
            if (word == lot)
                return true;
        return false;
    }

    // The length of the Roman numeral at p, 0 for none: in brackets i to v, without ii, iii,
    // iv; і stands for i.
    std::size_t numeralAt(std::size_t p, bool bracketed) const
    {
        const std::size_t from = p + (bracketed ? 1 : 0);
        if (bracketed && at(p) != U'(')
            return 0;
        std::string read;
        while (read.size() < 4 &&
               (at(from + read.size()) == U'i' || at(from + read.size()) == U'і' ||
                at(from + read.size()) == U'v'))
            read += at(from + read.size()) == U'v' ? 'v' : 'i';
        if (bracketed && at(from + read.size()) != U')')
            return 0;
        const bool known = read == "ii" || read == "iii" || read == "iv" ||
                           (bracketed && (read == "i" || read == "v"));
        return known ? read.size() + (bracketed ? 2 : 0) : 0;
    }

    bool freeBefore(std::size_t start) const
    {
        if (start == 0)
            return true;
        const char32_t c = text[start - 1];
        return !IsLetterOrDigit(c) && c != U'@' && c != U'_' &&
               !(c == U'.' && start >= 2 && IsLetterOrDigit(text[start - 2]));
    }

    // The length of the mention at `start`, 0 for none, and the code it names ("" for none).
    std::size_t mentionAt(std::size_t start, std::string &code) const
    {
        if (!freeBefore(start) || quantityBefore(start))
            return 0;
        std::wstring wide;
        for (std::size_t k = start; k < std::min(text.size(), start + 24); ++k)
            wide += static_cast<wchar_t>(text[k]);
        std::wsmatch parts;
        if (!std::regex_search(wide, parts, spelling(), std::regex_constants::match_continuous))
            return 0;
        // The gap: one dash and one line break (CR LF is one) at most.
        const std::wstring gap = parts[1].str();
        std::size_t dashes = 0;
        std::size_t breaks = 0;
        for (std::size_t k = 0; k < gap.size(); ++k) {
            dashes += in(kDashes, static_cast<char32_t>(gap[k]));
            breaks += (gap[k] == L'\n' && !(k > 0 && gap[k - 1] == L'\r')) || gap[k] == L'\r';
        }
        const std::wstring digits = parts[2].str();
        if (dashes > 1 || breaks > 1 || digits[0] == L'0' || digits[0] == L'０')
            return 0;
        unsigned number = 0;
        for (const wchar_t d : digits)
            number = number * 10 + static_cast<unsigned>(d >= L'０' ? d - L'０' : d - L'0');
        const std::string plain = std::to_string(number);
        std::size_t length = static_cast<std::size_t>(parts.length(0));
        std::string letter;
        const std::size_t bare = numeralAt(start + length, false);
        if (bare && !joins(start + length + bare)) {
            length += bare;
        } else {
            if (const char c = suffixOf(at(start + length))) {
                letter = c;
                ++length;
            } else if (in(kBlanks, at(start + length))) {
                // A letter a blank apart, alone, of a lettered code the catalogue has.
                const char apart = suffixOf(at(start + length + 1));
                if (apart && !joins(start + length + 2) &&
                    FindRecord(plain + std::string(1, apart))) {
                    letter = apart;
                    length += 2;
                }
            }
            const std::size_t numeral = numeralAt(start + length, true);
            if (numeral && !joins(start + length + numeral))
                length += numeral;
        }
        if (joins(start + length) || unitAfter(start + length))
            return 0;
        code = !letter.empty() && FindRecord(plain + letter)
                   ? plain + letter
                   : (FindRecord(plain) ? plain : "?" + plain + letter);
        return length;
    }
};

// Every mention of the text, found the slow way: at each position the mention the rule reads
// there, then on after it.
std::vector<std::pair<std::size_t, std::size_t>> slowMentions(const std::u32string &text,
                                                              std::vector<std::string> &codes)
{
    std::vector<std::pair<std::size_t, std::size_t>> found;
    const SlowText slow{text};
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::string code;
        if (const std::size_t length = slow.mentionAt(pos, code)) {
            found.emplace_back(pos, length);
            codes.push_back(code);
            pos += length;
        } else {
            ++pos;
        }
    }
    return found;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t choice = data[0];
    const std::size_t piece = 1 + data[1] % 97;
    const std::span<const unsigned char> bytes(data + 2, size - 2);

    // The scan of code points, whole and in pieces, and the scan on bytes: the same mentions,
    // and on bytes the same charset at each however the bytes come.
    const std::vector<Hit> codePoints = scanPieces(bytes, choice, bytes.size() + 1, false);
    require(scanPieces(bytes, choice, piece, false) == codePoints);
    require(numbersOf(codePoints) == codePoints);
    const std::vector<Hit> whole = scanPieces(bytes, choice, bytes.size() + 1);
    std::vector<Hit> uncharset = whole;
    for (Hit &hit : uncharset)
        hit.charset.clear();
    require(numbersOf(uncharset) == codePoints);
    // Each kernel, with the candidates decided on the bytes where they can be and with all of
    // them decoded for the rules.
    for (const bool onBytes : {true, false}) {
        SetConfirmsOnBytes(onBytes);
        for (const BlockKernel &kernel : AvailableKernels()) {
            SetActiveKernel(kernel);
            require(scanPieces(bytes, choice, piece) == whole);
            require(scanPieces(bytes, choice, bytes.size() + 1) == whole);
        }
    }
    SetConfirmsOnBytes(true);
    SetActiveKernel(AvailableKernels().front());

    // The same text after blanks that make its first line longer than the decoder decides at
    // once, the end of its first 64 KiB among the text's first bytes, for the charset the bytes
    // choose: the long line's path (its end searched for, its pieces checked and handed on)
    // gives on bytes, with each kernel, whole and in pieces, the mentions of the code points;
    // and a text of UTF-8 the mentions of its code points scanned straight, with no decoder.
    // The blanks join no word to the text.
    if (!encodingFor(choice)) {
        std::vector<unsigned char> longLine(Decoder::kWindow - 1 - piece % 32, ' ');
        longLine.insert(longLine.end(), bytes.begin(), bytes.end());
        const std::vector<Hit> reference = scanPieces(longLine, choice, longLine.size() + 1, false);
        std::u32string points;
        if (FromUtf8({reinterpret_cast<const char *>(longLine.data()), longLine.size()}, points))
            require(reference == scanCodePoints(points));
        std::optional<std::vector<Hit>> first;
        for (const BlockKernel &kernel : AvailableKernels()) {
            SetActiveKernel(kernel);
            for (const std::size_t pieces : {longLine.size() + 1, std::size_t{4096} + piece}) {
                std::vector<Hit> onBytes = scanPieces(longLine, choice, pieces);
                for (Hit &hit : onBytes)
                    hit.charset.clear();
                require(numbersOf(onBytes) == reference);
                if (!first)
                    first = onBytes;
                require(onBytes == *first);
            }
        }
        SetActiveKernel(AvailableKernels().front());
    }

    // What goes to the scan on bytes: the code points' UTF-8, or nothing and the code points.
    const std::string_view text(reinterpret_cast<const char *>(bytes.data()), bytes.size());
    const char *forced = encodingFor(choice);
    const Handed reference = decode(text, forced, 0, text.size() + 1, false);
    const bool platform = forced && !OpenEncoding(forced)->utf8Writer();
    for (const TranscodeLevel level : AvailableTranscodeLevels()) {
        SetTranscodeLevel(level);
        require(scanPieces(bytes, choice, piece) == whole);
        // The input's own piece size (each from 1 to 97 in turn over the inputs), a byte and
        // two at a time, and all at once.
        for (const std::size_t pieces : {piece, std::size_t{1}, std::size_t{2}, text.size() + 1}) {
            const Handed handed = decode(text, forced, 0, pieces, true);
            require(!handed.misused && handed.ended != platform);
            require(handed.charset == reference.charset);
            require(handed.bytes == (platform ? "" : ToUtf8(reference.codePoints)));
            require(handed.codePoints == (platform ? reference.codePoints : U""));
        }
    }
    SetTranscodeLevel(AvailableTranscodeLevels().front());

    // The decoded text, to find each mention where it is reported.
    Collect decoded;
    Decoder decoder(decoded, converterFor(choice));
    decoder.feed(bytes);
    decoder.finish();
    std::vector<std::pair<std::size_t, std::size_t>> reported;
    std::vector<std::size_t> lineStarts = {0};
    for (std::size_t k = 0; k < decoded.text.size(); ++k) {
        // A line ends at LF, CR, or CR LF.
        if (decoded.text[k] == U'\r' && k + 1 < decoded.text.size() && decoded.text[k + 1] == U'\n')
            ++k;
        if (decoded.text[k] == U'\n' || decoded.text[k] == U'\r')
            lineStarts.push_back(k + 1);
    }

    std::vector<std::string> codes;
    const auto expected = slowMentions(decoded.text, codes);
    for (const Hit &hit : whole) {
        require(hit.record == nullptr ||
                (hit.record >= CatalogueTable.data() &&
                 hit.record < CatalogueTable.data() + CatalogueTable.size()));
        require(hit.line >= 1 && hit.line <= lineStarts.size() && hit.column >= 1);
        const std::size_t start = lineStarts[hit.line - 1] + hit.column - 1;
        require(start + hit.text.size() <= decoded.text.size());
        require(decoded.text.compare(start, hit.text.size(), hit.text) == 0);
        // The byte column: the bytes of the line's UTF-8 before the prefix, plus one.
        std::uint64_t before = 0;
        for (std::size_t k = lineStarts[hit.line - 1]; k < start; ++k)
            before += Utf8Length(decoded.text[k]);
        require(hit.byteColumn == before + 1);
        if (hit.kind == MentionKind::Name)
            require(hit.record != nullptr && FindNameInText(ToUtf8(hit.text)) == hit.record);
        else
            reported.emplace_back(start, hit.text.size());
    }
    // No mention of a number is missed, none is made up, each names what the slow reading names.
    require(reported == expected);
    const std::vector<Hit> numbers = numbersOf(whole);
    for (std::size_t k = 0; k < numbers.size(); ++k) {
        const Hit &hit = numbers[k];
        require(codes[k] == (hit.record ? std::string(hit.record->code) : "?" + hit.code));
    }

    // A text read as UTF-8 cut at its split points: the pieces scanned apart, each read as
    // UTF-8 too, their lines and columns put after those of the pieces before, give the
    // mentions of the whole.
    std::string charset;
    if (!encodingFor(choice) &&
        (scanPieces(bytes, choice, bytes.size() + 1, true, &charset), charset == "UTF-8")) {
        std::vector<Hit> pieces;
        PiecePlace place;
        bool utf8 = true;
        for (std::size_t start = 0; start < bytes.size() && utf8;) {
            const std::size_t end = FindSplitPoint(bytes, start + 1);
            const auto part = bytes.subspan(start, end - start);
            for (Hit hit : scanPieces(part, choice, piece, true, &charset)) {
                if (hit.line == 1) {
                    hit.column += place.columns;
                    hit.byteColumn += place.byteColumns;
                }
                hit.line += place.lines;
                pieces.push_back(hit);
            }
            utf8 = charset == "UTF-8";
            PiecePlace after;
            const bool mark = start == 0 && part.size() >= 3 && part[0] == 0xEF &&
                              part[1] == 0xBB && part[2] == 0xBF;
            after.advance(part.subspan(mark ? 3 : 0), start > 0 && bytes[start - 1] == '\r');
            place = place.then(after);
            start = end;
        }
        require(!utf8 || pieces == whole);
    }

    // The same bytes after 64 KiB of lines of an 8-bit charset that fix it (which one the
    // choice tells), cut where an 8-bit text is cut past those lines: each piece after the
    // first read with the charset preset, its lines and columns after those of the pieces
    // before, and its charset named as of both after lines of UTF-8 before it, gives the
    // mentions of the whole.
    if (!encodingFor(choice)) {
        const ByteCharset &chosen = ByteCharsets()[(choice / 10) % kByteCharsetCount];
        std::vector<unsigned char> eightBit;
        std::u32string line;
        require(FromUtf8("Состав: вода, сахар, соль.\n", line));
        for (const char32_t c : line) {
            const auto at = std::find(chosen.upper.begin(), chosen.upper.end(), c);
            eightBit.push_back(
                c < 0x80 ? static_cast<unsigned char>(c)
                         : static_cast<unsigned char>(0x80 + (at - chosen.upper.begin())));
        }
        std::vector<unsigned char> headed;
        while (headed.size() <= Decoder::kWindow)
            headed.insert(headed.end(), eightBit.begin(), eightBit.end());
        const std::size_t head = headed.size();
        headed.insert(headed.end(), bytes.begin(), bytes.end());
        const ByteCharset *fixed = nullptr;
        const std::vector<Hit> eightWhole = scanEightBit(headed, nullptr, headed.size() + 1, fixed);
        require(fixed != nullptr);
        std::vector<Hit> pieces;
        PiecePlace place;
        for (std::size_t start = 0; start < headed.size();) {
            const std::size_t end = FindSplitPoint8(headed, std::max(start + 1, head), *fixed);
            const auto part = std::span<const unsigned char>(headed).subspan(start, end - start);
            const ByteCharset *read = nullptr;
            std::string name;
            // The lines after, to the first split point 256 bytes on or more, or as many whole
            // lines as 64 KiB hold (a long line's first 64 KiB), or the text's end.
            const auto rest = std::span<const unsigned char>(headed).subspan(end);
            const auto window = rest.first(std::min(rest.size(), Decoder::kWindow));
            std::size_t ahead = FindSplitPoint8(window, 256, *fixed);
            if (ahead == window.size() && window.size() == Decoder::kWindow) {
                const auto feed = std::find(window.rbegin(), window.rend(), '\n');
                ahead = feed == window.rend() ? window.size()
                                              : static_cast<std::size_t>(window.rend() - feed);
            }
            const auto next = window.first(ahead);
            PiecePlace after;
            after.advance(part, start > 0 && headed[start - 1] == '\r');
            for (Hit hit : scanEightBit(part, start > 0 ? fixed : nullptr, piece, read, &name, next,
                                        end < headed.size() ? after.lines : UINT64_MAX)) {
                if (hit.line == 1) {
                    hit.column += place.columns;
                    hit.byteColumn += place.byteColumns;
                }
                hit.line += place.lines;
                if (place.utf8Lines && !hit.charset.starts_with("UTF-"))
                    hit.charset = "UTF-8+" + hit.charset;
                pieces.push_back(hit);
            }
            require(read == fixed);
            after.utf8Lines = name.starts_with("UTF-8+");
            place = place.then(after);
            start = end;
        }
        require(pieces == eightWhole);
    }
    return 0;
}
