// SPDX-License-Identifier: MIT
//
// Reading an input stream into the scanner. Each read returns what has arrived, so a slow
// pipe's lines are scanned, and their mentions reported, as they come.
#pragma once

#include "scanner.h"

#include <cstdio>
#include <functional>

namespace korvena::cli {

// Reads a stream to its end, at most `readSize` bytes at a time, feeding the scanner, and
// finishes the scan. `afterRead` runs after every read; returning false stops the reading
// there (the scan is then not finished). Returns false on a read error, with errno set; what
// was read before the error is scanned to its end.
bool ScanStream(std::FILE *stream, scan::TextScanner &scanner, std::size_t readSize,
                const std::function<bool()> &afterRead);

} // namespace korvena::cli
