// SPDX-License-Identifier: MIT
// Reading streams into the scanner: any read size gives the same mentions, and a line's
// mentions are reported once that line has been read, while the writer still holds the pipe.
#include "scan/utf8.h"
#include "search/input.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
namespace {
int pipe(int ends[2])
{
    return _pipe(ends, 4096, _O_BINARY);
}
long write(int fd, const void *data, std::size_t size)
{
    return _write(fd, data, static_cast<unsigned>(size));
}
int close(int fd)
{
    return _close(fd);
}
std::FILE *fdopen(int fd, const char *mode)
{
    return _fdopen(fd, mode);
}
} // namespace
#endif

namespace {

using namespace korvena;

std::string label(std::size_t size)
{
    std::string text;
    while (text.size() < size)
        text += "Состав: сахар, Е330, краситель E-110,\r\nконсервант е 211; E1442.\n";
    return text;
}

// ASCII text in UTF-16LE.
std::string utf16le(std::string_view ascii)
{
    std::string bytes;
    for (const char c : ascii) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

std::vector<std::string> scanFile(std::FILE *file, std::size_t readSize)
{
    std::vector<std::string> found;
    scan::TextScanner scanner([&](const scan::Mention &m) {
        found.push_back(m.code.text() + "@" + std::to_string(m.line) + ":" +
                        std::to_string(m.column));
    });
    EXPECT_TRUE(search::ScanStream(file, scanner, readSize, [] { return true; }));
    return found;
}

TEST(Input, AnyReadSizeGivesTheSameMentions)
{
    const std::string bytes = label(200 * 1024);
    std::FILE *file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fflush(file);
    const auto readAll = [&](std::size_t readSize) {
        std::rewind(file);
        return scanFile(file, readSize);
    };
    const auto whole = readAll(bytes.size() + 1);
    ASSERT_GT(whole.size(), 8000u);
    EXPECT_EQ(whole.front(), "330@1:16");
    EXPECT_EQ(readAll(3), whole);
    EXPECT_EQ(readAll(1000), whole);
    std::fclose(file);
}

TEST(Input, ALineIsReportedOnceItHasCome)
{
    // The writer sends a line and waits: its mention must be out before the next line comes.
    // Without a charset given, in UTF-16 with its mark and without one, and in Windows-1251.
    const std::vector<std::pair<std::string, std::string>> lines = {
        {"E330\n", "E102\n"},
        {"\xEF\xBB\xBF"
         "E330\n",
         "E102\n"},
        {"\xC5"
         "330 \xF1\xEE\xEA\n",
         "\xC5"
         "102\n"},
        {"\xFF\xFE" + utf16le("E330\n"), utf16le("E102\n")},
        {utf16le("E330\n"), utf16le("E102\n")},
    };
    for (const auto &row : lines) {
        const std::string &first = row.first; // captured below, which a binding cannot be
        const std::string &second = row.second;
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        ASSERT_EQ(write(ends[1], first.data(), first.size()), static_cast<long>(first.size()));
        std::FILE *reading = fdopen(ends[0], "rb");
        ASSERT_NE(reading, nullptr);
        std::vector<std::string> found;
        scan::TextScanner scanner([&](const scan::Mention &m) { found.push_back(m.code.text()); });
        int reads = 0;
        const bool read = search::ScanStream(reading, scanner, 64 * 1024, [&] {
            if (++reads == 1) {
                EXPECT_EQ(found, std::vector<std::string>{"330"}) << first;
                write(ends[1], second.data(), second.size());
                close(ends[1]);
            }
            return true;
        });
        EXPECT_TRUE(read);
        EXPECT_EQ(found, (std::vector<std::string>{"330", "102"})) << first;
        std::fclose(reading);
    }
}

} // namespace
