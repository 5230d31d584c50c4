// SPDX-License-Identifier: MIT
//
// The search's own parts: what an input's head is taken for, the byte-order mark and picture
// signatures it rests on, and the pool whose jobs begin in the order given.
#include "ocr/picture.h"
#include "scan/sniff.h"
#include "search/pool.h"
#include "search/sniff.h"

#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace korvena;
using search::HeadKind;

std::span<const unsigned char> bytes(std::string_view text)
{
    return {reinterpret_cast<const unsigned char *>(text.data()), text.size()};
}

// A BMP file's first 18 bytes: "BM", the file's size and offset, then the size of the header
// that follows (40).
const std::string kBmp = std::string("BM\x36\x00\x0c\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14) +
                         std::string("\x28\x00\x00\x00", 4);

TEST(Sniff, TellsWhatAHeadOpens)
{
    struct Row
    {
        std::string head;
        HeadKind kind;
        std::string_view picture;
    };
    const Row rows[] = {
        {"Состав: E330\n", HeadKind::Text, ""},
        {"", HeadKind::Text, ""},
        {"\xEF\xBB\xBF"
         "E330",
         HeadKind::Text, ""},
        {std::string("\xFF\xFE"
                     "E\0003\000",
                     6),
         HeadKind::Utf16LE, ""},
        {std::string("\xFE\xFF\0E\0003", 6), HeadKind::Utf16BE, ""},
        // A NUL on both sides of a pair is no text; on one side only it is UTF-16 unmarked.
        {std::string("E3\0\0\x01"
                     "0",
                     6),
         HeadKind::Binary, ""},
        {std::string("E\0003\0003\0000\0", 8), HeadKind::Text, ""},
        {std::string("\0E\0003\0003", 6), HeadKind::Text, ""},
        // A mark says UTF-16 whatever NULs follow.
        {std::string("\xFF\xFE\0\0\0\x01", 6), HeadKind::Utf16LE, ""},
        {"\x89PNG\r\n\x1a\n....", HeadKind::Picture, "PNG"},
        {"\xff\xd8\xff\xe0", HeadKind::Picture, "JPEG"},
        {std::string("RIFF\0\0\0\0WEBPVP8 ", 16), HeadKind::Picture, "WebP"},
        {kBmp, HeadKind::Picture, "BMP"},
        {std::string("II*\0\x08\0\0\0", 8), HeadKind::Picture, "TIFF"},
        {std::string("MM\0*\0\0\0\x08", 8), HeadKind::Picture, "TIFF"},
        // A text may start with the letters of a TIFF signature.
        {"MMM E330", HeadKind::Text, ""},
        {"II* E330", HeadKind::Text, ""},
        // "BM" without a BMP header's size after it is a text's start.
        {"BMW 330 and E330 in one line", HeadKind::Text, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.head));
        const search::Head head = search::Sniff(bytes(row.head));
        EXPECT_EQ(head.kind, row.kind);
        EXPECT_EQ(head.picture, row.picture);
        EXPECT_FALSE(head.undecided);
        if (row.kind != HeadKind::Picture) {
            EXPECT_EQ(head.binary, row.kind == HeadKind::Binary);
        }
    }
    // A picture with the NULs of no text is binary as well.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    EXPECT_TRUE(search::Sniff(bytes(png)).binary);
    EXPECT_EQ(search::Sniff(bytes(png)).kind, HeadKind::Picture);
}

TEST(Sniff, IsUndecidedWhileMoreBytesCouldMakeAPicture)
{
    struct Row
    {
        std::string head;
        bool undecided;
    };
    const Row rows[] = {
        {"", true},
        {"\x89P", true},
        {"\x89PNG\r\n", true},
        {"\xff\xd8", true},
        {"RIF", true},
        {std::string("RIFF\0\0\0\0WE", 10), true},
        {std::string("RIFF\0\0\0\0WAVE", 12), false},
        {"BM", true},
        {"II*", true},
        {"MM", true},
        {"MMM", false},
        {"\x89PNGx", false},
        {"E330", false},
        {"Bx", false},
        // 18 bytes tell: "BM" and no header size is a text.
        {"BM and more text..", false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.head));
        EXPECT_EQ(search::Sniff(bytes(row.head), true).undecided, row.undecided);
        EXPECT_EQ(ocr::MayBecomePicture(bytes(row.head)), row.undecided);
        // With nothing more to come, nothing is undecided.
        EXPECT_FALSE(search::Sniff(bytes(row.head), false).undecided);
    }
}

TEST(Sniff, TellsAByteOrderMarkAndOneThatMayStillCome)
{
    struct Row
    {
        std::string head;
        scan::Mark mark;
        bool mayBecome;
    };
    const Row rows[] = {
        {"\xEF\xBB\xBF"
         "abc",
         scan::Mark::Utf8, false},
        {"\xFF\xFE", scan::Mark::Utf16LE, false},
        {"\xFE\xFF"
         "a",
         scan::Mark::Utf16BE, false},
        {"\xEF\xBB", scan::Mark::None, true},
        {"\xEF", scan::Mark::None, true},
        {"\xFF", scan::Mark::None, true},
        {"", scan::Mark::None, true},
        {"\xEF\xBB"
         "a",
         scan::Mark::None, false},
        {"\xFE\xFE", scan::Mark::None, false},
        {"E330", scan::Mark::None, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.head));
        EXPECT_EQ(scan::ByteOrderMark(bytes(row.head)), row.mark);
        EXPECT_EQ(scan::MayBecomeMark(bytes(row.head)), row.mayBecome);
    }
    EXPECT_EQ(scan::MarkLength(scan::Mark::Utf8), 3u);
    EXPECT_EQ(scan::MarkLength(scan::Mark::Utf16BE), 2u);
    EXPECT_EQ(scan::MarkLength(scan::Mark::None), 0u);
}

TEST(Sniff, KeepsUtf16ThatMayBeFromPieces)
{
    EXPECT_TRUE(search::MayBeUtf16(bytes(std::string("E\0003\0", 4))));
    EXPECT_TRUE(search::MayBeUtf16(bytes("\xFF\xFE")));
    EXPECT_TRUE(search::MayBeUtf16(bytes("\xFE\xFF")));
    EXPECT_FALSE(search::MayBeUtf16(bytes("\xFF")));
    EXPECT_FALSE(search::MayBeUtf16(bytes("Состав: E330")));
}

// Jobs begin in the order given, and each result comes back through its own future whatever
// finishes first.
TEST(Pool, BeginsJobsInOrderAndGivesEachItsResult)
{
    for (const unsigned threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        search::WorkerPool pool(threads);
        std::mutex lock;
        std::vector<int> begun;
        std::vector<std::future<int>> results;
        for (int job = 0; job < 64; ++job) {
            results.push_back(pool.add([&, job] {
                {
                    const std::lock_guard<std::mutex> held(lock);
                    begun.push_back(job);
                }
                // The early jobs take longest, so that later ones end first.
                std::this_thread::sleep_for(std::chrono::microseconds(64 - job));
                return job * job;
            }));
        }
        std::vector<std::string> texts;
        for (int job = 0; job < 64; ++job)
            EXPECT_EQ(results[static_cast<std::size_t>(job)].get(), job * job);
        if (threads == 1) {
            for (int job = 0; job < 64; ++job)
                EXPECT_EQ(begun[static_cast<std::size_t>(job)], job);
        }
        EXPECT_EQ(begun.size(), 64u);
    }
}

TEST(Pool, TakesResultsOfAnyType)
{
    search::WorkerPool pool(2);
    std::future<std::string> text = pool.add([] { return std::string("E330"); });
    std::future<void> none = pool.add([] {});
    EXPECT_EQ(text.get(), "E330");
    none.get();
}

} // namespace
