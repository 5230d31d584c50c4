// SPDX-License-Identifier: MIT
//
// The form layer's exception class and the entry-point types. A program on this layer defines
// WinMain; on Linux and macOS the layer's own main() calls it, on Windows it is the entry point.
#pragma once

#include <QString>
#include <exception>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
using HINSTANCE = void *;
using LPSTR = char *;
#define WINAPI
inline constexpr int SW_SHOWNORMAL = 1;
#endif

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int show);

namespace vcl {

// The base of every error the layer raises and shows in its error box.
class Exception : public std::exception
{
public:
    explicit Exception(QString message);
    const QString &Message() const { return message_; }
    const char *what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

// Raised in place of std::bad_alloc where the layer creates forms and handles events.
class EOutOfMemory : public Exception
{
public:
    EOutOfMemory();
};

} // namespace vcl
