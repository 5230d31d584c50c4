// SPDX-License-Identifier: MIT
// A file scanned in pieces on several threads: the mentions of the whole, at their lines and
// columns, whatever the text; each byte searched for a split point once, however far apart
// the points are; and a file cut short while read gives what is there, without an error.
#include "scan/utf8.h"
#include "search/pieces.h"
#include "search/pool.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace korvena;
using search::FoundText;
using search::PiecedFile;
using search::Units;

constexpr std::uint64_t kPiece = 16 * 1024;

struct File
{
    std::FILE *stream = std::tmpfile();
    explicit File(const std::string &bytes)
    {
        if (stream) {
            std::fwrite(bytes.data(), 1, bytes.size(), stream);
            std::fflush(stream);
        }
    }
    ~File()
    {
        if (stream)
            std::fclose(stream);
    }
};

std::vector<std::string> mentionsOf(const FoundText &found, const scan::PiecePlace &place)
{
    std::vector<std::string> mentions;
    std::string code, charset;
    for (const search::FoundMention &mention : found.mentions) {
        const search::Mention out =
            search::ToPrint(found, mention, "", place, false, code, charset);
        mentions.push_back(std::string(out.code) + "@" + std::to_string(*out.line) + ":" +
                           std::to_string(*out.column) +
                           (out.kind == scan::MentionKind::Name ? " by name" : ""));
    }
    return mentions;
}

// Every piece of `file` handed to the pool's workers, in order.
std::vector<std::future<FoundText>> startPieces(search::WorkerPool &pool, PiecedFile &file,
                                                const search::Keeping &keeping)
{
    std::vector<std::future<FoundText>> pieces;
    for (std::uint64_t piece = 0; piece < file.pieces; ++piece)
        pieces.push_back(
            pool.add([&file, piece, &keeping] { return ScanPiece(file, piece, "", keeping); }));
    return pieces;
}

// The mentions of every piece, scanned on `threads` threads, and the errors they met.
std::vector<std::string> scanInPieces(PiecedFile &file, unsigned threads, int &error)
{
    const search::Keeping keeping;
    search::WorkerPool pool(threads);
    std::vector<std::future<FoundText>> pieces = startPieces(pool, file, keeping);
    std::vector<std::string> mentions;
    error = 0;
    for (std::uint64_t piece = 0; piece < file.pieces; ++piece) {
        const FoundText found = pieces[piece].get();
        error = error ? error : found.error;
        for (std::string &mention : mentionsOf(found, file.placeOf(piece)))
            mentions.push_back(std::move(mention));
    }
    return mentions;
}

// The mentions of the text scanned whole, in one scanner.
std::vector<std::string> scanWhole(std::string_view text)
{
    std::vector<std::string> mentions;
    scan::TextScanner scanner([&](const scan::Mention &m) {
        mentions.push_back((m.record ? std::string(m.record->code) : m.code.text()) + "@" +
                           std::to_string(m.line) + ":" + std::to_string(m.column) +
                           (m.kind == scan::MentionKind::Name ? " by name" : ""));
    });
    scanner.feed({reinterpret_cast<const unsigned char *>(text.data()), text.size()});
    scanner.finish();
    return mentions;
}

std::string repeated(std::string_view text, std::size_t size)
{
    std::string bytes;
    while (bytes.size() < size)
        bytes += text;
    return bytes;
}

std::string utf16le(std::string_view ascii)
{
    std::string bytes = "\xFF\xFE";
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

TEST(Pieces, EachByteIsSearchedForASplitPointOnce)
{
    struct Row
    {
        const char *what;
        std::string text;
        Units units;
    };
    // A piece keeps a few thousand mentions: one in a KiB keeps them all.
    const std::string stretch = repeated(repeated("сахар;соль.", 1000) + " (E330);", 3 << 20);
    const std::vector<Row> rows = {
        {"one line without a split point", stretch, Units::Bytes},
        {"split points a MiB apart",
         repeated(stretch.substr(0, 1 << 20) + "\nмука, E211\n", 3 << 20), Units::Bytes},
        {"UTF-16 without a split point", utf16le(repeated(repeated("x;", 1000) + "E330 ", 1 << 20)),
         Units::Utf16LE},
        {"a label", repeated("Состав: вода, сахар, Е330,\nкраситель E-110, е 102.\n", 1 << 20),
         Units::Bytes},
    };
    for (const Row &row : rows) {
        const File file(row.text);
        ASSERT_NE(file.stream, nullptr);
        const std::vector<std::string> whole = scanWhole(row.text);
        ASSERT_GT(whole.size(), 1000u) << row.what;
        for (const unsigned threads : {1u, 4u}) {
            PiecedFile pieced(file.stream, 0, row.text.size(), kPiece, row.units);
            int error = 0;
            EXPECT_EQ(scanInPieces(pieced, threads, error), whole) << row.what;
            EXPECT_EQ(error, 0) << row.what;
            // The text once (twice at most, the windows growing where no point is near), and a
            // window a boundary where the points are near.
            EXPECT_LE(pieced.searchedBytes(), 2 * row.text.size() + pieced.pieces * 4100)
                << row.what << " on " << threads << " threads";
        }
        // The boundaries asked from the last: each search ends where the one after it began.
        PiecedFile pieced(file.stream, 0, row.text.size(), kPiece, row.units);
        std::vector<std::uint64_t> points;
        for (std::uint64_t boundary = pieced.pieces; boundary-- > 0;) {
            int error = 0;
            points.push_back(pieced.splitPoint(boundary, error));
            EXPECT_EQ(error, 0);
        }
        std::reverse(points.begin(), points.end());
        PiecedFile inOrder(file.stream, 0, row.text.size(), kPiece, row.units);
        for (std::uint64_t boundary = 0; boundary < pieced.pieces; ++boundary) {
            int error = 0;
            EXPECT_EQ(points[boundary], inOrder.splitPoint(boundary, error)) << row.what;
        }
        EXPECT_LE(pieced.searchedBytes(), 2 * row.text.size() + pieced.pieces * 4100) << row.what;
    }
}

TEST(Pieces, NoSplitPointNearGivesTheRestToOnePiece)
{
    // A long stretch with no split point after a first few lines: read once more by about the
    // bound at most, and still the mentions of the whole, however many threads ask.
    const std::string text = "Состав: вода, Е330\nмука, E211\n" +
                             repeated(repeated("сахар;соль.", 1000) + " (E330);", 3 << 20) +
                             "\nмука, E102\n";
    const File file(text);
    ASSERT_NE(file.stream, nullptr);
    const std::vector<std::string> whole = scanWhole(text);
    constexpr std::uint64_t kBound = 64 * 1024;
    for (const unsigned threads : {1u, 4u}) {
        PiecedFile pieced(file.stream, 0, text.size(), kPiece, Units::Bytes, kBound);
        int error = 0;
        EXPECT_EQ(scanInPieces(pieced, threads, error), whole);
        EXPECT_EQ(error, 0);
        // The windows double as they go: the last may pass the bound by as much again.
        EXPECT_LE(pieced.searchedBytes(), 2 * kBound + 2 * kPiece) << threads << " threads";
        EXPECT_EQ(pieced.splitPoint(2, error), text.size());
    }
}

TEST(Pieces, TheFirstSplitPointIsFound)
{
    // Far from the start, where whole blocks are passed at once, and near it; every start.
    const std::string far(70, 'x');
    const std::string texts[] = {
        "abc, def",
        far + "abc, def" + far,
        far + ",x,,  y" + far,
        far + "\nEgg\nINS\nsalt\n" + far,
        far + "\nЕда\nхлеб\n" + far,
        far + "\n1, 2, 3" + far + ",",
        far + far + "\n",
        far + "\n" + far + "\nb" + far,
    };
    for (const std::string &text : texts) {
        const std::span bytes(reinterpret_cast<const unsigned char *>(text.data()), text.size());
        for (std::size_t from = 0; from <= text.size(); ++from) {
            std::size_t first = std::max<std::size_t>(from, 1);
            while (first < text.size() && !scan::IsSplitPoint(bytes, first))
                ++first;
            EXPECT_EQ(scan::FindSplitPoint(bytes, from), first) << text << " from " << from;
        }
    }
}

TEST(Pieces, NamesOverLineBreaksAreFoundOnceOnAnyThreads)
{
    // Names broken over a line, names and numbers either side of a line break, names that
    // hold ", ": the cuts fall between them, never inside.
    const std::string line =
        "Состав: сахар.\nлимонная\nкислота, соль, лимон-\nная кислота; E330\nлимонная кислота, "
        "вода, E202 (\nкалия сорбат), citric\r\nacid, вода, E330\n\ncitric acid, мука, "
        "L-Glutamic acid, monosodium salt, мука.\nC.I.\nFood Red 1, хлеб, Calcium Phosphate,\n"
        "Tribasic, хлеб.\r\n";
    std::string text;
    std::size_t lines = 0;
    for (; text.size() < 40 * kPiece; ++lines)
        text += std::string(lines % 7, ' ') + line; // the cuts at every place of the line
    // Each line's nine mentions, six of them by name.
    const std::vector<std::string> whole = scanWhole(text);
    ASSERT_EQ(whole.size(), 9 * lines);
    ASSERT_EQ(std::count_if(whole.begin(), whole.end(),
                            [](const std::string &m) { return m.ends_with(" by name"); }),
              static_cast<std::ptrdiff_t>(6 * lines));
    std::string units = "\xFF\xFE";
    std::u32string points;
    ASSERT_TRUE(scan::FromUtf8(text, points));
    for (const char32_t c : points) {
        units += static_cast<char>(c & 0xFF);
        units += static_cast<char>(c >> 8);
    }
    for (const auto &[bytes, order] : {std::pair{&text, Units::Bytes}, {&units, Units::Utf16LE}}) {
        const File file(*bytes);
        ASSERT_NE(file.stream, nullptr);
        for (const unsigned threads : {1u, 4u}) {
            PiecedFile pieced(file.stream, 0, bytes->size(), kPiece, order);
            int error = 0;
            EXPECT_EQ(scanInPieces(pieced, threads, error), whole) << threads << " threads";
            EXPECT_EQ(error, 0);
            EXPECT_GT(pieced.pieces, 30u);
        }
    }
}

TEST(Pieces, APointAcrossTheEndOfAWindowIsFound)
{
    // The bytes a point's rule reads (the stop, a CR, the line feed; the space and a letter of
    // two bytes) split between two windows of the search: the point the whole text has.
    const std::string points[] = {".\r\nхлеб", ";\nвода", ", хлеб", ", bread", ".\nbread"};
    for (const std::string &point : points) {
        // Around the first window's start and its end.
        for (std::size_t shift = 0; shift < 32; ++shift) {
            for (const bool utf16 : {false, true}) {
                const std::size_t before = kPiece - 8 + shift % 16 + (shift >= 16 ? 4096 : 0);
                std::string text = repeated("x;", before).substr(0, before) + point + "x;x.\nxyz";
                if (utf16) {
                    std::u32string letters;
                    ASSERT_TRUE(scan::FromUtf8(text, letters));
                    text.clear();
                    for (const char32_t c : letters) {
                        text += static_cast<char>(c & 0xFF);
                        text += static_cast<char>(c >> 8);
                    }
                }
                const File file(text);
                ASSERT_NE(file.stream, nullptr);
                const std::span bytes(reinterpret_cast<const unsigned char *>(text.data()),
                                      text.size());
                const std::size_t at = (utf16 ? 2 : 1) * kPiece;
                const std::size_t expected = utf16 ? scan::FindSplitPoint16(bytes, at, false)
                                                   : scan::FindSplitPoint(bytes, at);
                ASSERT_LT(expected, text.size()) << point << " " << shift;
                PiecedFile pieced(file.stream, 0, text.size(), at,
                                  utf16 ? Units::Utf16LE : Units::Bytes);
                int error = 0;
                EXPECT_EQ(pieced.splitPoint(1, error), expected)
                    << point << " shifted " << shift << (utf16 ? " in UTF-16" : "");
            }
        }
    }
}

TEST(Pieces, APlaceAdvancesOverLinesOfAnyLength)
{
    // Bytes fed in two parts, a CR LF split between them among the cases: the lines and the
    // characters after the last line break.
    const std::string line(100, 'x');
    const struct
    {
        std::string first, second;
        std::uint64_t lines, columns;
        bool broken;
    } rows[] = {
        {"abc\r", "\nxyz", 1, 3, true},        {line + "\r", "\n" + line, 1, 100, true},
        {line, "сахар" + line, 0, 205, false}, {"a\n", line + "ё", 1, 101, true},
        {line + "\r", line, 1, 100, true},
    };
    for (const auto &row : rows) {
        scan::PiecePlace place;
        const auto span = [](const std::string &text) {
            return std::span(reinterpret_cast<const unsigned char *>(text.data()), text.size());
        };
        place.advance(span(row.first), false);
        place.advance(span(row.second), row.first.back() == '\r');
        EXPECT_EQ(place.lines, row.lines) << row.second;
        EXPECT_EQ(place.columns, row.columns) << row.second;
        EXPECT_EQ(place.broken, row.broken) << row.second;
    }
}

TEST(Pieces, AFileCutShortGivesWhatIsThere)
{
    // The size was taken before the file shrank: the pieces past its new end read nothing.
    const std::string text =
        repeated("Состав: вода, сахар, Е330,\nкраситель E-110, е 102.\n", 300 * 1024);
    const File file(text);
    ASSERT_NE(file.stream, nullptr);
    const std::vector<std::string> whole = scanWhole(text);
    for (const std::uint64_t lost : {1u, 100u, 5000u, 70000u, 200000u}) {
        PiecedFile pieced(file.stream, 0, text.size() + lost, kPiece);
        int error = 0;
        EXPECT_EQ(scanInPieces(pieced, 4, error), whole) << lost;
        EXPECT_EQ(error, 0) << lost;
    }
}

TEST(Pieces, ASmallFileIsReadToItsEnd)
{
    // Its size was taken before it grew, or before it shrank: what is there is read.
    const std::string text =
        repeated("Состав: вода, сахар, Е330,\nкраситель E-110, е 102.\n", 3000);
    const std::vector<std::string> whole = scanWhole(text);
    for (const std::uint64_t size :
         {std::uint64_t{0}, std::uint64_t{10}, text.size() - 1, text.size(), text.size() + 1000}) {
        const File file(text);
        ASSERT_NE(file.stream, nullptr);
        std::rewind(file.stream);
        const FoundText found =
            search::ScanSmallFile(file.stream, size, "", search::Keeping{}, true);
        EXPECT_EQ(found.error, 0) << size;
        EXPECT_EQ(mentionsOf(found, {}), whole) << size;
    }
}

} // namespace

namespace {

// The charset of that name among the 8-bit ones.
const scan::ByteCharset &byteCharset(std::string_view name)
{
    for (const scan::ByteCharset &charset : scan::ByteCharsets())
        if (charset.name == name)
            return charset;
    ADD_FAILURE() << name;
    return scan::ByteCharsets()[0];
}

// UTF-8 written in an 8-bit charset (every character of the text is one of it).
std::string encoded(std::string_view utf8, const scan::ByteCharset &charset)
{
    std::u32string points;
    EXPECT_TRUE(scan::FromUtf8(utf8, points));
    std::string bytes;
    for (const char32_t c : points) {
        if (c < 0x80) {
            bytes += static_cast<char>(c);
            continue;
        }
        const auto at = std::find(charset.upper.begin(), charset.upper.end(), c);
        EXPECT_NE(at, charset.upper.end()) << static_cast<unsigned>(c);
        bytes += static_cast<char>(0x80 + (at - charset.upper.begin()));
    }
    return bytes;
}

// The mentions of every piece with the charset each was read in, on `threads` threads; a
// piece that kept too many to keep is scanned again, as it is printed, from its start.
std::vector<std::string> scanInPiecesWithCharsets(PiecedFile &file, std::string_view text,
                                                  unsigned threads)
{
    search::Keeping keeping;
    keeping.charsets = true;
    search::WorkerPool pool(threads);
    std::vector<std::future<FoundText>> pieces = startPieces(pool, file, keeping);
    std::vector<std::string> mentions;
    std::string code, charset;
    for (std::uint64_t piece = 0; piece < file.pieces; ++piece) {
        const FoundText found = pieces[piece].get();
        EXPECT_EQ(found.error, 0);
        EXPECT_TRUE(found.readAsTheText) << "piece " << piece;
        const scan::PiecePlace place = file.placeOf(piece);
        if (!found.complete) {
            const scan::TextScanner *reading = nullptr;
            // On into the next piece's first line, as the piece was scanned.
            const bool followed = found.end < text.size();
            scan::TextScanner scanner([&](const scan::Mention &m) {
                if (followed && m.line > found.place.lines)
                    return;
                const std::string read = reading->charset();
                mentions.push_back(
                    (m.record ? std::string(m.record->code) : m.code.text()) + "@" +
                    std::to_string(place.lines + m.line) + ":" +
                    std::to_string(m.column + (m.line == 1 ? place.columns : 0)) + ":" +
                    std::to_string(m.byteColumn + (m.line == 1 ? place.byteColumns : 0)) + " " +
                    std::string(search::CharsetAfter(place, read, charset)));
            });
            reading = &scanner;
            if (piece > 0)
                scanner.presetByteCharset(*file.byteCharset());
            const std::string_view bytes = text.substr(found.start, found.end - found.start);
            scanner.feed({reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size()});
            if (followed) {
                const std::vector<unsigned char> after = search::LinesAfter(file, found.end);
                scanner.feed(after);
            }
            scanner.finish();
            continue;
        }
        for (const search::FoundMention &mention : found.mentions) {
            const search::Mention out =
                search::ToPrint(found, mention, "", place, true, code, charset);
            mentions.push_back(std::string(out.code) + "@" + std::to_string(*out.line) + ":" +
                               std::to_string(*out.column) + ":" + std::to_string(*out.byteColumn) +
                               " " + std::string(out.charset));
        }
    }
    return mentions;
}

std::vector<std::string> scanWholeWithCharsets(std::string_view text)
{
    std::vector<std::string> mentions;
    const scan::TextScanner *reading = nullptr;
    scan::TextScanner scanner([&](const scan::Mention &m) {
        mentions.push_back((m.record ? std::string(m.record->code) : m.code.text()) + "@" +
                           std::to_string(m.line) + ":" + std::to_string(m.column) + ":" +
                           std::to_string(m.byteColumn) + " " + reading->charset());
    });
    reading = &scanner;
    scanner.feed({reinterpret_cast<const unsigned char *>(text.data()), text.size()});
    scanner.finish();
    return mentions;
}

} // namespace

TEST(Pieces, AnEightBitTextIsCutOnlyAtALetterOfEitherReading)
{
    // After a stop and a line feed only (never at ", "), and only at a letter that may start a
    // piece however its line is read: in the charset, and as UTF-8 where its bytes may be.
    const struct
    {
        std::string_view charset;
        std::string text; // the point is after the line feed
        bool point;
    } rows[] = {
        {"CP1251", "x.\n\xC1x", true},         // Б
        {"CP1251", "x.\n\xC0x", true},         // А
        {"CP1251", "x.\n\xFFx", true},         // я
        {"CP1251", "x.\n\xC5x", false},        // Е
        {"CP1251", "x.\n\xE5x", false},        // е
        {"CP1251", "x.\n\xD1\xEE", true},      // "Со": no UTF-8 here
        {"CP1251", "x.\n\xD1\x80", true},      // "СЂ", UTF-8's "р"
        {"CP1251", "x.\n\xD0\x95", false},     // "Р•", UTF-8's "Е"
        {"CP1251", "x.\n\xC3\xA9", false},     // "Г©", UTF-8's "é"
        {"CP1251", "x.\n\xE0\xA0\x80", false}, // a character of three bytes
        {"CP1251", "x.\n\xB8x", false},        // ё: no letter a piece starts with
        {"KOI8-R", "x.\n\xE5x", false},        // Е
        {"KOI8-R", "x.\n\xC5x", false},        // е
        {"KOI8-R", "x.\n\xC1x", true},         // а
        {"KOI8-R", "x.\n\xF3\xCF", true},      // "Со"
        {"KOI8-R", "x.\n\x80x", false},        // box drawing
        {"CP866", "x.\n\x85x", false},         // Е
        {"CP866", "x.\n\xA5x", false},         // е
        {"CP866", "x.\n\x80x", true},          // А
        {"CP866", "x.\n\xE0\xE1", true},       // "рс": no UTF-8 here
        {"CP1251", "x,\r\n\xC1x", true},       // CR LF
        {"CP1251", "x;\nWater", true},         {"CP1251", "x!\nIns", false}, // I starts a mention
        {"CP1251", "x?\nsalt", false},                                       // s goes on a name
        {"CP1251", "xx\n\xC1x", false},                                      // no stop
        {"CP1251", "x,  \xC1x", false}, // ", " is no point here
        {"CP1251", "x.\n\xC1", false},  // the letter's end is not known
    };
    for (const auto &row : rows) {
        const scan::ByteCharset &charset = byteCharset(row.charset);
        const std::span bytes(reinterpret_cast<const unsigned char *>(row.text.data()),
                              row.text.size());
        const std::size_t at =
            row.text.find('\n') == std::string::npos ? 3 : row.text.find('\n') + 1;
        EXPECT_EQ(scan::IsSplitPoint8(bytes, at, charset), row.point)
            << row.charset << " " << row.text;
        EXPECT_EQ(scan::FindSplitPoint8(bytes, 0, charset), row.point ? at : bytes.size())
            << row.charset << " " << row.text;
    }
}

TEST(Pieces, AnEightBitTextInPiecesGivesTheMentionsOfTheWhole)
{
    // Lines UTF-8 by chance ("(Е 150)" with a no-break space), lines of UTF-8 among the 8-bit
    // ones (the charset named "UTF-8+..." from the first on), names over a line break, a line
    // longer than 64 KiB, and at the start lines that choose the charset anew, as lines of
    // capitals do, until 64 KiB of 8-bit lines fix it.
    const std::string block =
        "Состав: сорбат калия, вода, E330.\nсорбат\nкалия; бензоат натрия E211.\n"
        "Аскорбиновая кислота, яблоко, хлеб (Е\u00a0150), хлеб.\n(е\u00a0202), соль Е\n211!\r\n"
        "Бензоат натрия, сахар, е 102?\nюг; чай, Е-110, Ж.\nхлеб, сорбат калия, E202.\n";
    const std::string utf8 = "рис, сорбат калия E202, лимонная кислота.\n";
    for (const std::string_view name : {"CP1251", "KOI8-R", "CP866"}) {
        const scan::ByteCharset &charset = byteCharset(name);
        std::string text = repeated("\xC5 102.\n", 4000) + repeated("Water, E330.\n", 16000);
        const std::string eight = encoded(block, charset);
        for (std::size_t n = 1; n <= 1500; ++n) {
            text += std::string(n % 5, ' ') + eight; // the cuts at every place of a block
            if (n % 300 == 0)
                text += utf8;
            if (n == 700)
                text += repeated(encoded("Сахар E", charset), 80 * 1024) + "\n";
        }
        const File file(text);
        ASSERT_NE(file.stream, nullptr);
        std::uint64_t headEnd = 0;
        int error = 0;
        const scan::ByteCharset *fixed = search::FixedByteCharset(
            file.stream, 0, text.size(), search::kFarthestCharsetSearch, headEnd, error);
        ASSERT_EQ(fixed, &charset) << name;
        EXPECT_GE(headEnd, 64u * 1024) << name;
        EXPECT_EQ(error, 0);
        const std::vector<std::string> whole = scanWholeWithCharsets(text);
        ASSERT_GT(whole.size(), 1500u * 13) << name;
        for (const unsigned threads : {1u, 4u}) {
            PiecedFile pieced(file.stream, 0, text.size(), kPiece);
            pieced.readAs8Bit(*fixed, headEnd);
            const std::vector<std::string> pieces = scanInPiecesWithCharsets(pieced, text, threads);
            const auto differ =
                std::mismatch(pieces.begin(), pieces.end(), whole.begin(), whole.end());
            EXPECT_TRUE(differ.first == pieces.end() && differ.second == whole.end())
                << name << ", " << threads
                << " threads: " << (differ.first == pieces.end() ? "none" : *differ.first)
                << " against " << (differ.second == whole.end() ? "none" : *differ.second) << " of "
                << whole.size();
            // Cut after the head, every piece from a line's start.
            int searchError = 0;
            std::size_t cuts = 0;
            for (std::uint64_t piece = 1; piece < pieced.pieces; ++piece) {
                const std::uint64_t point = pieced.splitPoint(piece, searchError);
                EXPECT_GE(point, headEnd);
                if (point < text.size()) {
                    EXPECT_EQ(text[point - 1], '\n');
                    ++cuts;
                }
            }
            EXPECT_GT(cuts, 10u) << name;
        }
    }
}

TEST(Pieces, AMentionAtAPiecesEndIsNamedAsAfterTheNextLine)
{
    // A name at the end of a piece is decided with the bytes after it: in the whole, the next
    // line's, the text's first of UTF-8, after which its charset is named "UTF-8+CP1251".
    const scan::ByteCharset &charset = byteCharset("CP1251");
    for (const std::string_view last : {" сорбат калия.\n", " хлеб, E330.\n", " Е 202.\n"}) {
        std::string text = repeated(encoded("Состав: вода, сахар.\n", charset), 70 * 1024);
        text += repeated(encoded(" вода.\n", charset), 40 * 1024); // no point here
        text += encoded(last, charset);
        text += "рис, лимонная кислота E330.\n"; // the first point after two boundaries
        text += repeated(encoded("Бензоат натрия, E211.\n", charset), 300 * 1024);
        const File file(text);
        ASSERT_NE(file.stream, nullptr);
        std::uint64_t headEnd = 0;
        int error = 0;
        const scan::ByteCharset *fixed = search::FixedByteCharset(
            file.stream, 0, text.size(), search::kFarthestCharsetSearch, headEnd, error);
        ASSERT_EQ(fixed, &charset);
        const std::vector<std::string> whole = scanWholeWithCharsets(text);
        PiecedFile pieced(file.stream, 0, text.size(), kPiece);
        pieced.readAs8Bit(*fixed, headEnd);
        EXPECT_EQ(scanInPiecesWithCharsets(pieced, text, 4), whole) << last;
        EXPECT_EQ(pieced.splitPoint(6, error), text.find("рис")) << last;
    }
}

TEST(Pieces, AnEightBitCharsetIsFixedOnlyBy64KiBOfItsLines)
{
    // UTF-8 with a few 8-bit lines, or 8-bit lines too few within the bytes read: none.
    const std::string few = repeated("вода, E330.\n", 300000) + "\xC1\xE5\xEB\xEE\xEA.\n";
    const std::string late =
        repeated("water, E330.\n", 400000) + repeated("\xC1\xE5\xEB.\n", 50000);
    const std::string cp1251 = repeated("\xD1\xEE\xF1\xF2\xE0\xE2: \xE2\xEE\xE4\xE0.\n", 200000);
    for (const auto &[text, fixed] : {std::pair{&few, false}, {&late, false}, {&cp1251, true}}) {
        const File file(*text);
        ASSERT_NE(file.stream, nullptr);
        std::uint64_t headEnd = 0;
        int error = 0;
        const scan::ByteCharset *charset = search::FixedByteCharset(
            file.stream, 0, text->size(), search::kFarthestCharsetSearch, headEnd, error);
        EXPECT_EQ(charset != nullptr, fixed) << text->size();
        if (charset) {
            EXPECT_EQ(charset->name, "CP1251");
        }
    }
}
