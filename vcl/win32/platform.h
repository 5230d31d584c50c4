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

// Registers a window class of the layer: the arrow cursor, the program's icon, the procedure,
// and extra bytes for each window.
void registerClass(const wchar_t *name, WNDPROC procedure, int extraBytes);

// The exception in the application's error box, if there is an application.
void show(const Exception &exception);

// The dots per inch of the monitor the window is on (of the system without a window).
UINT windowDpi(HWND window);

// The frame around a client area at a density.
void adjustFrame(RECT &frame, DWORD style, bool menu, DWORD extended, UINT dpi);

std::wstring windowText(HWND window);

// Has a one-line EDIT take what is pasted into it as the Qt back end's field does: its first
// line that holds anything, without NUL (edit_paste.cpp).
void pasteByTheRule(HWND edit);

// The window procedure of a class of the layer's own: the object a window stands for is stored
// from the pointer CreateWindowExW passes on, at WM_NCCREATE, the first message that can carry
// it; from then on the object gets every message and knows its window (Handle), until
// WM_NCDESTROY, the last. The few messages before WM_NCCREATE are the system's.
template <typename Object, HWND Object::*Handle, LRESULT (Object::*Handler)(UINT, WPARAM, LPARAM)>
LRESULT CALLBACK objectProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    if (message == WM_NCCREATE) {
        auto *created =
            static_cast<Object *>(reinterpret_cast<const CREATESTRUCTW *>(l)->lpCreateParams);
        created->*Handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    auto *object = reinterpret_cast<Object *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!object)
        return DefWindowProcW(window, message, w, l);
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        object->*Handle = nullptr;
        return DefWindowProcW(window, message, w, l);
    }
    return (object->*Handler)(message, w, l);
}

// A caption with '&' doubled: menus and labels would take a lone one for a mnemonic.
std::wstring literal(std::string_view text);

} // namespace vcl::detail
