// SPDX-License-Identifier: MIT
//
// What korvena-cli needs of the system it runs on: its arguments, its input files and its two
// output streams. POSIX builds implement it in console_posix.cpp, Windows builds in
// console_win32.cpp; CMake compiles exactly one of them. Everything passed in or out is UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace korvena::cli {

// Called first in main. Prepares the process (POSIX: a closed pipe gives EPIPE instead of
// killing the program; Windows: standard input reads bytes unchanged, console output mode) and
// returns the command-line arguments as UTF-8, the program's name first.
std::vector<std::string> StartUp(int argc, char **argv);

// Opens a file, named in UTF-8, for reading its bytes unchanged. On failure returns nullptr with
// errno set. A directory may open here and fail on the first read instead; the caller handles
// both the same way.
std::FILE *OpenInput(const std::string &name);

// Standard input, reading bytes unchanged.
std::FILE *StandardInput();

enum class WriteStatus
{
    Written, // all bytes accepted (possibly still buffered)
    Closed,  // the reader went away (a closed pipe): stop writing, say nothing
    Failed,  // any other failure; errno tells which
};

// Writes UTF-8 text to standard output, buffered. Once the result is not Written, later calls
// write nothing and return the same result. POSIX: the bytes as they are. Windows: a console
// gets the text as UTF-16 through the console API, so Cyrillic shows right; a file or pipe gets
// the UTF-8 bytes.
WriteStatus WriteOut(std::string_view text);

// Writes out what WriteOut buffered; the same results as WriteOut.
WriteStatus FlushOut();

// Writes a message to standard error at once, unbuffered, in the same way as WriteOut writes
// to standard output; failures are ignored, since there is nowhere left to report them.
void WriteErr(std::string_view text);

} // namespace korvena::cli
