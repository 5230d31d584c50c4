// SPDX-License-Identifier: MIT
//
// Label pictures in a scan: told from texts by their first bytes, read on several threads (one
// picture a thread, each with its own recogniser), and handed back in the order they came, so
// that the output follows the arguments.
#pragma once

#include "cli/formats.h"

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvena::cli {

// Whether the first bytes of an input open a picture. `more`: more bytes may follow, and the
// answer is "not yet known" (false with `undecided` set) when they could still become one.
bool OpensPicture(std::span<const unsigned char> head, bool more, bool *undecided = nullptr);

struct PictureMention
{
    std::string text; // as read, UTF-8
    std::string code; // as read: "330", "1442"
    const AdditiveRecord *record;
    Box box;
    double confidence; // 0 to 1
};

// What a picture gave.
struct PictureResult
{
    enum class Outcome
    {
        Read,          // its mentions are in `mentions` (none when the label has none)
        Unclear,       // too unclear to read; `mentions` holds what was read all the same
        NoRecognition, // this build reads no pictures
        Failed,        // the models are missing or the bytes are no picture; `reason` says
    };
    std::string name;
    Outcome outcome = Outcome::Read;
    std::string reason; // in the user's language
    std::vector<PictureMention> mentions;
};

// A picture's mention as the printers take it; it points into both arguments.
MentionOut PrintedMention(const PictureResult &picture, const PictureMention &mention);

class PictureReader
{
public:
    // `jobs`: how many pictures are read at once.
    explicit PictureReader(unsigned jobs);
    ~PictureReader();
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    // Queues a picture for reading.
    void add(std::string name, std::vector<unsigned char> bytes);
    // How many pictures are queued or being read.
    std::size_t pending() const;
    // Whether so many wait that the next should not be read into memory before one is done.
    bool full() const;
    // The result of the picture queued first among those pending, once it is read.
    PictureResult next();

private:
    struct Pool;
    std::unique_ptr<Pool> pool_;
};

// Reads the first bytes of a stream, as many as the first read gives and more only while they
// could still open a picture or are fewer than `least` (a file's size, say, read in one go),
// so that a slow pipe's first line is not held back. False on a read error, with errno set.
bool ReadHead(std::FILE *stream, std::vector<unsigned char> &head, std::size_t least = 0);

// Reads a stream to its end, after what `bytes` holds. False on a read error, with errno set.
bool ReadAll(std::FILE *stream, std::vector<unsigned char> &bytes);

} // namespace korvena::cli
