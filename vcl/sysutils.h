// SPDX-License-Identifier: MIT
//
// The form layer's exception classes and the entry-point types, one definition for every back
// end: messages are UTF-8, as every text of the form API is. A program on this layer defines
// WinMain; on Linux and macOS the layer's own main() calls it, on Windows it is the entry point.
#pragma once

#include <exception>
#include <string>
#include <utility>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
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
    explicit Exception(std::string message) : message_(std::move(message)) {}
    const std::string &Message() const { return message_; }
    const char *what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Raised in place of std::bad_alloc where the layer creates forms and handles events.
class EOutOfMemory : public Exception
{
public:
    EOutOfMemory() : Exception("Out of memory") {}
};

} // namespace vcl
