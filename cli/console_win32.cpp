// SPDX-License-Identifier: MIT
// The system on Windows: the arguments come as UTF-16 from the command line and file names go
// back to the system as UTF-16. Output to a console is written as UTF-16 through the console
// API, so Cyrillic shows right whatever the console's code page; output to a file or a pipe is
// the UTF-8 bytes unchanged.
#include "cli/console.h"
#include "cli/wide_win32.h"
#include "scan/utf8_bytes.h"

#include <bit>
#include <cerrno>
#include <fcntl.h>
#include <io.h>
#include <windows.h> // with shellapi.h's CommandLineToArgvW

namespace korvena::cli {
namespace {

// The length of the longest start of `text` that ends on a whole UTF-8 character; a console
// write must not split one, so the rest waits for the next write.
std::size_t wholeCharacters(std::string_view text)
{
    std::size_t end = text.size();
    std::size_t back = 0;
    while (back < 4 && back < end &&
           (static_cast<unsigned char>(text[end - 1 - back]) & 0xC0) == 0x80)
        ++back;
    if (back < end) {
        const auto lead = static_cast<unsigned char>(text[end - 1 - back]);
        const std::size_t length = lead >= 0xC0 ? scan::CharacterLength(lead) : 1;
        if (length > back + 1)
            return end - 1 - back; // the last character is unfinished
    }
    return end;
}

// One output stream: a console or anything else, told apart once at start-up.
class Stream
{
public:
    void open(DWORD which)
    {
        handle_ = GetStdHandle(which);
        DWORD mode = 0;
        console_ = handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE &&
                   GetConsoleMode(handle_, &mode) != 0;
    }

    // Writes all of `text`; the result as WriteStatus, with errno set on failure.
    WriteStatus write(std::string_view text)
    {
        if (console_) {
            const std::wstring wide = WideFromUtf8(text);
            return writeAll(wide.data(), wide.size() * sizeof(wchar_t));
        }
        return writeAll(text.data(), text.size());
    }

    bool console() const { return console_; }
    HANDLE handle() const { return handle_; }

private:
    WriteStatus writeAll(const void *data, std::size_t bytes)
    {
        const char *next = static_cast<const char *>(data);
        while (bytes > 0) {
            const DWORD chunk = bytes > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes);
            DWORD done = 0;
            BOOL ok = 0;
            if (console_) {
                ok = WriteConsoleW(handle_, next, chunk / sizeof(wchar_t), &done, nullptr);
                done *= sizeof(wchar_t);
            } else {
                ok = WriteFile(handle_, next, chunk, &done, nullptr);
            }
            if (!ok || done == 0)
                return failure(GetLastError());
            next += done;
            bytes -= done;
        }
        return WriteStatus::Written;
    }

    static WriteStatus failure(DWORD error)
    {
        // The reader went away: Windows says so in one of these, Wine in the last.
        if (error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
            error == ERROR_PIPE_NOT_CONNECTED) {
            errno = EPIPE;
            return WriteStatus::Closed;
        }
        errno = error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
        return WriteStatus::Failed;
    }

    HANDLE handle_ = INVALID_HANDLE_VALUE;
    bool console_ = false;
};

Stream out;
Stream err;
std::string outBuffer;
WriteStatus outStatus = WriteStatus::Written;
int outError = 0;
constexpr std::size_t kBufferSize = 64 * 1024;

WriteStatus current()
{
    errno = outError;
    return outStatus;
}

// Writes the buffer's whole characters; an unfinished last one stays for the next time.
WriteStatus drain()
{
    const std::size_t whole = out.console() ? wholeCharacters(outBuffer) : outBuffer.size();
    const WriteStatus status = out.write(std::string_view(outBuffer).substr(0, whole));
    outBuffer.erase(0, whole);
    if (status != WriteStatus::Written) {
        outError = errno;
        outStatus = status;
    }
    return status;
}

} // namespace

std::vector<std::string> StartUp(int argc, char **argv)
{
    // The bytes of standard input as they are, without the C library's newline translation.
    _setmode(_fileno(stdin), _O_BINARY);
    out.open(STD_OUTPUT_HANDLE);
    err.open(STD_ERROR_HANDLE);
    outBuffer.reserve(kBufferSize);

    // argv is in the ANSI code page, which cannot hold every name; the UTF-16 command line can.
    std::vector<std::string> arguments;
    int count = 0;
    if (wchar_t **wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        for (int i = 0; i < count; ++i)
            arguments.push_back(Utf8FromWide(wide[i]));
        LocalFree(wide);
    } else {
        arguments.assign(argv, argv + argc);
    }
    return arguments;
}

std::FILE *OpenInput(const std::string &name)
{
    const std::wstring wide = WideFromUtf8(name);
    // Windows refuses to open a folder with "permission denied"; say what it is instead.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        errno = EISDIR;
        return nullptr;
    }
    return _wfopen(wide.c_str(), L"rb");
}

bool ReadsTheOutput(std::FILE *stream)
{
    // A file is its volume and its index on it.
    const auto input = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    BY_HANDLE_FILE_INFORMATION read{}, written{};
    return input != INVALID_HANDLE_VALUE && GetFileType(out.handle()) == FILE_TYPE_DISK &&
           GetFileInformationByHandle(input, &read) &&
           GetFileInformationByHandle(out.handle(), &written) &&
           read.dwVolumeSerialNumber == written.dwVolumeSerialNumber &&
           read.nFileIndexHigh == written.nFileIndexHigh &&
           read.nFileIndexLow == written.nFileIndexLow;
}

std::FILE *StandardInput()
{
    return stdin;
}

std::string FromLocale(std::string text)
{
    return text;
}

bool OutputGone()
{
    // A pipe tells that its reader has gone only when written to: an empty write asks it.
    if (GetFileType(out.handle()) != FILE_TYPE_PIPE)
        return false;
    DWORD written = 0;
    if (WriteFile(out.handle(), "", 0, &written, nullptr))
        return false;
    const DWORD error = GetLastError();
    return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ||
           error == ERROR_PIPE_NOT_CONNECTED;
}

bool ListFolder(const std::string &folder, std::vector<FolderEntry> &entries)
{
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW((WideFromUtf8(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
        return false;
    }
    do {
        const std::string name = Utf8FromWide(found.cFileName);
        if (name == "." || name == "..")
            continue;
        const DWORD attributes = found.dwFileAttributes;
        EntryKind kind = EntryKind::File;
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
            kind = EntryKind::Other; // links and junctions, which a walk does not follow
        else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
            kind = EntryKind::Folder;
        entries.push_back(
            {name, kind, name.starts_with('.') || (attributes & FILE_ATTRIBUTE_HIDDEN) != 0});
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return true;
}

bool IsFolder(const std::string &name)
{
    const DWORD attributes = GetFileAttributesW(WideFromUtf8(name).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

unsigned AvailableCores()
{
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
        return static_cast<unsigned>(std::popcount(static_cast<unsigned long long>(process)));
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

std::size_t MostInputsOpen()
{
    // The C runtime's streams are what runs out (512 by default), not the system's handles.
    constexpr int kept = 16;
    const int streams = _getmaxstdio();
    return static_cast<std::size_t>(streams > kept ? streams - kept : 1);
}

bool OutputIsColorTerminal()
{
    DWORD mode = 0;
    return out.console() && GetConsoleMode(out.handle(), &mode) &&
           SetConsoleMode(out.handle(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void KeepOutputUtf8()
{
    // Files and pipes get UTF-8 already, and a console its text as UTF-16.
}

WriteStatus WriteOut(std::string_view text)
{
    if (outStatus != WriteStatus::Written)
        return current();
    outBuffer.append(text);
    if (outBuffer.size() >= kBufferSize)
        return drain();
    return outStatus;
}

WriteStatus FlushOut()
{
    if (outStatus != WriteStatus::Written)
        return current();
    return drain();
}

void WriteErr(std::string_view text)
{
    err.write(text);
}

} // namespace korvena::cli
