// SPDX-License-Identifier: MIT
//
// Label pictures in a search: read by the workers of the pool (each thread with its own
// recogniser, opened at its first picture), their mentions in the sink's record.
#pragma once

#include "ocr/label.h"
#include "search/sink.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

namespace korvena::search {

// The most bytes a picture may have, from a file or a pipe alike: a photo of a label is a few
// MiB; beyond this it is refused as too large, before it fills the memory.
inline constexpr std::size_t kMostPictureBytes = 64 * 1024 * 1024;

// What a picture gave.
struct PictureResult
{
    enum class Outcome
    {
        Read,    // its mentions are in `mentions` (none when the label has none)
        Unclear, // too unclear to read; `mentions` holds what was read all the same
        Failed,  // not read: `reason` says why
    };
    Outcome outcome = Outcome::Read;
    Unreadable reason;
    std::vector<ocr::LabelMention> mentions; // their boxes within the picture
};

// The recognisers of the threads that read pictures: one a thread, opened at its first
// picture, kept for the next (a failure to open one is kept too, so that it is not tried again
// for every picture), and closed with this object.
class PictureReaders
{
public:
    PictureReaders();
    ~PictureReaders();
    PictureReaders(const PictureReaders &) = delete;
    PictureReaders &operator=(const PictureReaders &) = delete;

    // Reads a picture with the calling thread's recogniser. ocr::LoadRecognition() is called
    // first, on the searcher's thread.
    PictureResult read(std::span<const unsigned char> bytes);

private:
    struct Reader;
    std::mutex lock_;
    std::map<std::thread::id, Reader> readers_; // a node stays where it is while others come
};

// A picture's mention as the sink takes it, of the input `name`, its confidence from 0 to 1 in
// thousandths; it points into the arguments (`code` holds the code as read).
Mention PrintedMention(std::string_view name, const ocr::LabelMention &mention, std::string &code);

} // namespace korvena::search
