// SPDX-License-Identifier: MIT
//
// Event handlers run inside the platform's own code (Qt's signals, a window procedure), which
// gives no promise for an exception unwinding through it; so every handler runs guarded.
#pragma once

#include <utility>

namespace vcl {

// Shows the exception being handled in the application's error box: a layer Exception with its
// message, std::bad_alloc as EOutOfMemory, any other std::exception with its what(). Only for
// use inside a catch block; each back end shows it in its own error box.
void showHandlerException() noexcept;

// Runs an event handler's body; what it throws is shown and goes no further. An exception of a
// type that is no std::exception is no error this layer can report: it ends the program here,
// which is still better than unwinding through the platform's code.
template <typename Body>
void guarded(Body &&body) noexcept
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        showHandlerException();
    }
}

} // namespace vcl
