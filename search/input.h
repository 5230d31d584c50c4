// SPDX-License-Identifier: MIT
//
// Reading an input stream into the scanner. Each read returns what has arrived, so a slow
// pipe's lines are scanned, and their mentions reported, as they come.
#pragma once

#include "scan/scanner.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <span>
#include <vector>

namespace korvena::search {

// Reads a stream to its end, at most `readSize` bytes at a time, feeding the scanner, and
// finishes the scan. `afterRead` runs after every read; returning false stops the reading
// there (the scan is then not finished). Returns false on a read error, with errno set; what
// was read before the error is scanned to its end.
// `head`: bytes of the stream read before, scanned first.
bool ScanStream(std::FILE *stream, scan::TextScanner &scanner, std::size_t readSize,
                const std::function<bool()> &afterRead, std::span<const unsigned char> head = {});

// One read of the stream's descriptor: what is there, up to `size` bytes, without waiting for
// more (the C library's fread would wait to fill its buffer). 0 at the end, -1 on an error.
long ReadSome(std::FILE *stream, unsigned char *buffer, std::size_t size);

// Where the stream's descriptor stands in its file, and the size of that file, when it is a
// regular file, which can be read anywhere and again; false for a pipe, a terminal or a device,
// which are read once, in order. `opened`: the stream was just opened, so it stands at 0.
bool RegularFile(std::FILE *stream, std::uint64_t &position, std::uint64_t &size,
                 bool opened = false);

// Puts the stream's descriptor at `position` of its regular file, where the next read starts;
// false where it cannot be put there. (ReadAt moves it on Windows, whose reads at an offset
// leave the file's pointer after what they read.)
bool SeekTo(std::FILE *stream, std::uint64_t position);

// Reads up to `size` bytes at `offset` of the stream's file without moving the stream, safely
// from several threads at once: the count read (less only at the end), or -1 with errno set.
long long ReadAt(std::FILE *stream, std::uint64_t offset, unsigned char *buffer, std::size_t size);

// Reads the first bytes of a stream, as many as the first read gives and more only while they
// could still open a picture or are fewer than `least` (a file's size, say, read in one go),
// so that a slow pipe's first line is not held back. False on a read error, with errno set.
bool ReadHead(std::FILE *stream, std::vector<unsigned char> &head, std::size_t least = 0);

// Reads a stream to its end, after what `bytes` holds, up to `most` bytes in all. False on a
// read error, with errno set; EFBIG when the stream holds more than `most`.
bool ReadAll(std::FILE *stream, std::vector<unsigned char> &bytes,
             std::size_t most = std::numeric_limits<std::size_t>::max());

} // namespace korvena::search
