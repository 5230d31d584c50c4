// SPDX-License-Identifier: MIT
//
// The searcher as a sink sees it: the events of every input, in the order of the inputs, the
// same on one worker and on many, for small texts, texts cut into pieces, UTF-16, folders
// walked, files missing and the output's own file.
#include "search/input.h"
#include "search/searcher.h"

#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace korvena;

// Files held in memory, each opened as a temporary file of its bytes.
class MemoryFiles final : public search::Files
{
public:
    std::map<std::string, std::string> files; // by name; "tree/a.txt" is in the folder "tree"
    // The bytes standard output's file opens with: a stream that opens so reads it.
    std::string output;

    std::FILE *open(const std::string &name) override
    {
        const auto found = files.find(name);
        if (found == files.end()) {
            errno = ENOENT;
            return nullptr;
        }
        std::FILE *stream = std::tmpfile();
        std::fwrite(found->second.data(), 1, found->second.size(), stream);
        std::fflush(stream);
        std::rewind(stream);
        return stream;
    }
    std::FILE *standardInput() override { return stdin; }
    bool readsTheOutput(std::FILE *stream) override
    {
        // Read where the search reads next: at the start (on Windows a read at an offset
        // moves the stream, so it is put back).
        std::string head(output.size(), '\0');
        const long long got =
            search::ReadAt(stream, 0, reinterpret_cast<unsigned char *>(head.data()), head.size());
        std::fseek(stream, 0, SEEK_SET);
        return got == static_cast<long long>(head.size()) && head == output;
    }
    bool list(const std::string &folder, std::vector<search::FolderEntry> &entries) override
    {
        for (const auto &[name, bytes] : files) {
            if (name.starts_with(folder + "/"))
                entries.push_back({name.substr(folder.size() + 1), search::EntryKind::File,
                                   name[folder.size() + 1] == '.'});
        }
        return true;
    }
    bool isFolder(const std::string &name) override
    {
        for (const auto &[file, bytes] : files) {
            if (file.starts_with(name + "/"))
                return true;
        }
        return false;
    }
    std::size_t mostOpen() override { return 256; }
    unsigned cores() override { return 4; }
};

// Each event as a line.
class Events final : public search::Sink
{
public:
    std::vector<std::string> lines;

    search::Next mention(const search::Mention &mention) override
    {
        found_ = true;
        lines.push_back(std::string(mention.file) + ":" + std::to_string(*mention.line) + ":" +
                        std::to_string(*mention.column) + " " + std::string(mention.number));
        return search::Next::More;
    }
    search::Next printed(std::string_view) override { return search::Next::More; }
    void endInput(std::string_view input) override { lines.push_back("end " + std::string(input)); }
    void unreadable(std::string_view input, const search::Unreadable &reason) override
    {
        const bool output = reason.why == search::Unreadable::Why::IsTheOutput;
        lines.push_back("unreadable " + std::string(input) +
                        (output ? " output" : " " + std::to_string(reason.error)));
    }
    void finish() override { lines.push_back("finish"); }
};

std::string utf16le(std::string_view ascii)
{
    std::string units = "\xFF\xFE";
    for (const char c : ascii)
        units += {c, '\0'};
    return units;
}

std::vector<std::string> search(MemoryFiles &files, search::Settings settings, unsigned jobs)
{
    settings.jobs = jobs;
    Events events;
    search::Searcher(settings, files, events).run();
    return events.lines;
}

TEST(Searcher, ReportsEveryInputInItsOrderOnAnyNumberOfWorkers)
{
    MemoryFiles files;
    files.files["a.txt"] = "Состав: E330\n";
    files.files["self.txt"] = "standard output: E100\n";
    files.output = "standard output:";
    // Big enough to be cut into pieces: a mention every 997 lines.
    std::string big;
    std::vector<std::string> bigMentions;
    for (int line = 1; line <= 60000; ++line) {
        const bool mention = line % 997 == 0;
        big += mention ? "water, E102 and salt\n" : "water, sugar and salt\n";
        if (mention)
            bigMentions.push_back("big.txt:" + std::to_string(line) + ":8 102");
    }
    files.files["big.txt"] = big;
    files.files["wide.txt"] = utf16le("x\nE211 y\n");
    files.files["tree/b.txt"] = "E415";
    files.files["tree/.hidden.txt"] = "E120";
    files.files["tree/c.bin"] = std::string("E160\0\001\002\003\000\000", 10);
    files.files["tree/d.txt"] = "e-950\n";

    search::Settings settings;
    settings.inputs = {"a.txt", "missing.txt", "self.txt", "big.txt", "tree", "wide.txt"};
    settings.recursive = true;
    std::vector<std::string> expected = {"a.txt:1:9 330", "end a.txt",
                                         "unreadable missing.txt " + std::to_string(ENOENT),
                                         "unreadable self.txt output"};
    expected.insert(expected.end(), bigMentions.begin(), bigMentions.end());
    expected.insert(expected.end(), {"end big.txt", "tree/b.txt:1:1 415", "end tree/b.txt",
                                     "end tree/c.bin", "tree/d.txt:1:1 950", "end tree/d.txt",
                                     "wide.txt:2:1 211", "end wide.txt", "finish"});
    for (const unsigned jobs : {1u, 2u, 8u}) {
        SCOPED_TRACE(jobs);
        EXPECT_EQ(search(files, settings, jobs), expected);
    }
}

} // namespace
