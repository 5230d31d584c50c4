// SPDX-License-Identifier: MIT
// What the files of the Win32 back end share and the form API does not show: the module, the
// ids of controls and menu items, the density of a window, and texts for the W functions.
#pragma once

#include "vcl/win32/forms.h"

#include <string>
#include <string_view>

namespace vcl::detail {

inline constexpr UINT kFirstControlId = 100;
inline constexpr UINT kFirstMenuId = 1000;

inline HINSTANCE instance()
{
    return GetModuleHandleW(nullptr);
}

// The program's icon, MAINICON, at a size.
HICON icon(int size);

// The exception in the application's error box, if there is an application.
void show(const Exception &exception);

// The dots per inch of the monitor the window is on (of the system without a window).
UINT windowDpi(HWND window);

// The frame around a client area at a density.
void adjustFrame(RECT &frame, DWORD style, bool menu, DWORD extended, UINT dpi);

std::wstring windowText(HWND window);

// A caption with '&' doubled: menus and labels would take a lone one for a mnemonic.
std::wstring literal(std::string_view text);

} // namespace vcl::detail
