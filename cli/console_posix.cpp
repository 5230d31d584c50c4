// SPDX-License-Identifier: MIT
// The system on POSIX: arguments and file names are already UTF-8 bytes, and so is the output.
#include "console.h"

#include <cerrno>
#include <csignal>

namespace korvena::cli {
namespace {

WriteStatus outStatus = WriteStatus::Written;
int outError = 0;

WriteStatus failed()
{
    outError = errno;
    outStatus = outError == EPIPE ? WriteStatus::Closed : WriteStatus::Failed;
    return outStatus;
}

WriteStatus current()
{
    errno = outError;
    return outStatus;
}

} // namespace

std::vector<std::string> StartUp(int argc, char **argv)
{
    // A reader that goes away (`korvena-cli list | head -1`) makes writes fail with EPIPE,
    // which ends the output quietly, instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    static char buffer[64 * 1024];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return std::vector<std::string>(argv, argv + argc);
}

std::FILE *OpenInput(const std::string &name)
{
    return std::fopen(name.c_str(), "rb");
}

std::FILE *StandardInput()
{
    return stdin;
}

WriteStatus WriteOut(std::string_view text)
{
    if (outStatus != WriteStatus::Written)
        return current();
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size())
        return failed();
    return outStatus;
}

WriteStatus FlushOut()
{
    if (outStatus != WriteStatus::Written)
        return current();
    if (std::fflush(stdout) != 0)
        return failed();
    return outStatus;
}

void WriteErr(std::string_view text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace korvena::cli
