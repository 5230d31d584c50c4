// SPDX-License-Identifier: MIT
// The system on POSIX: arguments, file names and the output are bytes in the locale's charset.
// Under a UTF-8 locale (or the C locale, which names no charset worth converting to) they pass
// as they are; under an 8-bit one (ru_RU.CP1251, ru_RU.KOI8-R) they are converted with iconv.
#include "cli/console.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace korvena::cli {
namespace {

WriteStatus outStatus = WriteStatus::Written;
int outError = 0;
bool outputWatched = false;
// Standard output's file, when it is a regular file.
std::optional<std::pair<dev_t, ino_t>> outputFile;

// The conversions between UTF-8 and the locale's charset; (iconv_t)-1 when it is UTF-8.
iconv_t toUtf8 = reinterpret_cast<iconv_t>(-1);
iconv_t fromUtf8 = reinterpret_cast<iconv_t>(-1);
bool outputConverted = false;

bool converting()
{
    return toUtf8 != reinterpret_cast<iconv_t>(-1) && fromUtf8 != reinterpret_cast<iconv_t>(-1);
}

// Converts all of `text`; nothing when a byte has no character in the target. Towards the
// locale, a character it lacks becomes '?' instead (after iconv's transliteration tried).
std::optional<std::string> convert(iconv_t conversion, std::string_view text, bool lenient)
{
    // Workers open files too: one conversion at a time.
    static std::mutex converting;
    const std::lock_guard<std::mutex> held(converting);
    iconv(conversion, nullptr, nullptr, nullptr, nullptr);
    std::string result;
    char *in = const_cast<char *>(text.data());
    std::size_t inLeft = text.size();
    char chunk[4096];
    while (inLeft > 0) {
        char *out = chunk;
        std::size_t outLeft = sizeof chunk;
        const std::size_t done = iconv(conversion, &in, &inLeft, &out, &outLeft);
        result.append(chunk, static_cast<std::size_t>(out - chunk));
        if (done != static_cast<std::size_t>(-1) || errno == E2BIG)
            continue;
        if (!lenient)
            return std::nullopt;
        // A character the charset lacks, or a bad UTF-8 byte: one '?' for the whole character.
        result += '?';
        do {
            ++in;
            --inLeft;
        } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
    }
    return result;
}

// A name from the system in UTF-8; a name with bytes the charset lacks stays as it is.
std::string fromSystem(std::string name)
{
    if (!converting())
        return name;
    auto converted = convert(toUtf8, name, false);
    return converted ? *converted : name;
}

std::string toSystem(const std::string &name)
{
    if (!converting())
        return name;
    auto converted = convert(fromUtf8, name, false);
    return converted ? *converted : name;
}

std::string toTerminal(std::string_view text)
{
    return *convert(fromUtf8, text, true);
}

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

// The locale's charset, read without making the locale the program's own: character classes
// and numbers stay the C library's defaults.
std::string localeCharset()
{
    const locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (user == static_cast<locale_t>(0))
        return {};
    std::string charset = nl_langinfo_l(CODESET, user);
    freelocale(user);
    return charset;
}

} // namespace

std::vector<std::string> StartUp(int argc, char **argv)
{
    // A reader that goes away (`korvena-cli list | head -1`) makes writes fail with EPIPE,
    // which ends the output quietly, instead of killing the program with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    static char buffer[64 * 1024];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);

    // Only a pipe or a socket tells that its reader has gone; a file or a terminal never does.
    struct stat info;
    outputWatched =
        fstat(STDOUT_FILENO, &info) == 0 && (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode));
    if (S_ISREG(info.st_mode))
        outputFile = {info.st_dev, info.st_ino};

    const std::string charset = localeCharset();
    if (!charset.empty() && charset != "UTF-8" && charset != "ANSI_X3.4-1968") {
        toUtf8 = iconv_open("UTF-8", charset.c_str());
        fromUtf8 = iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
        outputConverted = converting();
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(fromSystem(argv[i]));
    return arguments;
}

std::FILE *OpenInput(const std::string &name)
{
    // A folder opens, and its first read fails with EISDIR.
    return std::fopen(toSystem(name).c_str(), "rb");
}

bool ReadsTheOutput(std::FILE *stream)
{
    struct stat info;
    return outputFile && fstat(fileno(stream), &info) == 0 &&
           std::pair(info.st_dev, info.st_ino) == *outputFile;
}

std::FILE *StandardInput()
{
    return stdin;
}

std::string FromLocale(std::string text)
{
    return fromSystem(std::move(text));
}

bool OutputGone()
{
    // A pipe whose reader has gone reports POLLERR on its writing end.
    pollfd output = {STDOUT_FILENO, 0, 0};
    return outputWatched && poll(&output, 1, 0) > 0 && (output.revents & (POLLERR | POLLHUP)) != 0;
}

bool ListFolder(const std::string &folder, std::vector<FolderEntry> &entries)
{
    const std::string system = toSystem(folder);
    DIR *listing = opendir(system.c_str());
    if (!listing)
        return false;
    while (const dirent *entry = readdir(listing)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // The listing tells the kind on most file systems; on the others it is asked.
        EntryKind kind = entry->d_type == DT_REG   ? EntryKind::File
                         : entry->d_type == DT_DIR ? EntryKind::Folder
                                                   : EntryKind::Other;
        struct stat info;
        if (entry->d_type == DT_UNKNOWN &&
            fstatat(dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISREG(info.st_mode))
                kind = EntryKind::File;
            else if (S_ISDIR(info.st_mode))
                kind = EntryKind::Folder;
        }
        entries.push_back({fromSystem(name), kind, name.starts_with('.')});
    }
    closedir(listing);
    return true;
}

bool IsFolder(const std::string &name)
{
    struct stat info;
    return stat(toSystem(name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

unsigned AvailableCores()
{
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0)
        return static_cast<unsigned>(CPU_COUNT(&allowed));
#endif
    return std::max(std::thread::hardware_concurrency(), 1u);
}

std::size_t MostInputsOpen()
{
    constexpr rlim_t kept = 16;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 1u << 20;
    return static_cast<std::size_t>(limit.rlim_cur > kept ? limit.rlim_cur - kept : 1);
}

bool OutputIsColorTerminal()
{
    return isatty(STDOUT_FILENO) != 0;
}

void KeepOutputUtf8()
{
    outputConverted = false;
}

WriteStatus WriteOut(std::string_view text)
{
    if (outStatus != WriteStatus::Written)
        return current();
    std::string converted;
    if (outputConverted) {
        converted = toTerminal(text);
        text = converted;
    }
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
    std::string converted;
    if (converting()) {
        converted = toTerminal(text);
        text = converted;
    }
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

} // namespace korvena::cli
