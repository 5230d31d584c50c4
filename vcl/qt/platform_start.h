// SPDX-License-Identifier: MIT
//
// Opening the platform's GUI, for the application object alone. When Qt cannot open a window
// (no display, an unreachable one, a platform plugin that will not load) it prints a page of
// advice and aborts, leaving a core file where those are enabled; an X server that takes the
// connection and never answers it holds Qt for ever, so the X display is asked first, and given
// a few seconds to answer. While a PlatformStart lives,
// such a start instead prints one line, "PROGRAM: cannot open a window: REASON", and ends the
// process with exit code 1, as command-line programs do. What Qt and the libraries under it
// print meanwhile is held back and passed on once the start has succeeded.
#pragma once

namespace vcl {

class PlatformStart
{
public:
    // programPath names the program in the line (argv[0]; its folder is left out).
    explicit PlatformStart(const char *programPath);
    ~PlatformStart();
    PlatformStart(const PlatformStart &) = delete;
    PlatformStart &operator=(const PlatformStart &) = delete;
};

} // namespace vcl
