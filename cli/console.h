// SPDX-License-Identifier: MIT
//
// What korvena-cli needs of the system it runs on: its arguments, its inputs, the folders it
// walks and its two output streams. POSIX builds implement it in console_posix.cpp, Windows
// builds in console_win32.cpp; CMake compiles exactly one of them. Everything passed in or out
// is UTF-8: on POSIX the locale's charset is turned into UTF-8 and back at this boundary.
#pragma once

#include "search/files.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::cli {

// Called first in main. Prepares the process (POSIX: a closed pipe gives EPIPE instead of
// killing the program; Windows: standard input reads bytes unchanged, console output mode) and
// returns the command-line arguments as UTF-8, the program's name first.
std::vector<std::string> StartUp(int argc, char **argv);

// Opens a file, named in UTF-8, for reading its bytes unchanged, on any thread. On failure returns
// nullptr with errno set; a folder fails here or at its first read, with EISDIR.
std::FILE *OpenInput(const std::string &name);

// Whether the stream reads the file standard output writes to (standard output a regular
// file, the same file): a scan of it would read what it writes itself, growing without end.
bool ReadsTheOutput(std::FILE *stream);

// Standard input, reading bytes unchanged.
std::FILE *StandardInput();

// Text typed or piped in the locale's charset (the codes of `show -`), as UTF-8; bytes the
// charset lacks stay as they are. Windows: the bytes unchanged.
std::string FromLocale(std::string text);

// Whether standard output's reader has gone (a pipe whose reading end is closed), asked without
// writing anything, so that a scan with nothing new to write still stops once nobody reads.
bool OutputGone();

using search::EntryKind;
using search::FolderEntry;

// The entries of a folder, "." and ".." left out; false with errno set when it cannot be read.
bool ListFolder(const std::string &folder, std::vector<FolderEntry> &entries);
bool IsFolder(const std::string &name);

// The cores this process may run on (those its affinity allows), at least 1: how many threads
// read at once unless -j says otherwise.
unsigned AvailableCores();

// How many inputs may be held open at once, at least 1: the process's limit of open files,
// less those kept for the rest of the program (its standard streams, a folder being listed,
// the recognition's models, the next file opened).
std::size_t MostInputsOpen();

// Whether standard output is a terminal that shows colours (Windows: a console that takes the
// ANSI sequences, which this turns on).
bool OutputIsColorTerminal();

// Output after this call is UTF-8 whatever the locale's charset (JSON is UTF-8 by definition).
void KeepOutputUtf8();

enum class WriteStatus
{
    Written, // all bytes accepted (possibly still buffered)
    Closed,  // the reader went away (a closed pipe): stop writing, say nothing
    Failed,  // any other failure; errno tells which
};

// Writes UTF-8 text to standard output, buffered. Once the result is not Written, later calls
// write nothing and return the same result. POSIX: in the locale's charset (the bytes as they
// are under a UTF-8 or the C locale). Windows: a console gets the text as UTF-16 through the
// console API, so Cyrillic shows right; a file or pipe gets the UTF-8 bytes.
WriteStatus WriteOut(std::string_view text);

// Writes out what WriteOut buffered; the same results as WriteOut.
WriteStatus FlushOut();

// Writes a message to standard error at once, unbuffered, in the same way as WriteOut writes
// to standard output; failures are ignored, since there is nowhere left to report them.
void WriteErr(std::string_view text);

} // namespace korvena::cli
