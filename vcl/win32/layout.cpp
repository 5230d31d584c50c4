// SPDX-License-Identifier: MIT
// Layout and density: a form is designed at 96 dots per inch; its geometry and fonts are scaled
// to the density of the monitor it is on, and again when it moves to another (WM_DPICHANGED).
#include "vcl/win32/platform.h"

#include <algorithm>
#include <cstdlib>

namespace vcl {
namespace {

// The per-monitor density functions came with Windows 10 1607. Looked up at run time, so that
// the program still starts on earlier systems, where every window has the system's density.
template <typename Function>
Function *user32Function(const char *name)
{
    // Through the generic function type, which converts to any other without a warning.
    return reinterpret_cast<Function *>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), name)));
}

UINT systemDpi()
{
    static const auto forSystem = user32Function<UINT WINAPI()>("GetDpiForSystem");
    if (forSystem)
        return forSystem();
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

} // namespace

UINT detail::windowDpi(HWND window)
{
    static const auto forWindow = user32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
    const UINT dpi = window && forWindow ? forWindow(window) : systemDpi();
    return dpi ? dpi : 96;
}

// Without the function, the system's frame.
void detail::adjustFrame(RECT &frame, DWORD style, bool menu, DWORD extended, UINT dpi)
{
    static const auto forDpi =
        user32Function<BOOL WINAPI(RECT *, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (forDpi)
        forDpi(&frame, style, menu, extended, dpi);
    else
        AdjustWindowRectEx(&frame, style, menu, extended);
}

int TForm::scaled(int value) const
{
    return MulDiv(value, static_cast<int>(dpi_), 96);
}

HFONT TForm::fontFor(const design::Font &font)
{
    const int height = -scaled(std::abs(font.height));
    const auto key = std::make_tuple(std::string(font.face), height, font.bold, font.underline);
    if (auto found = fonts_.find(key); found != fonts_.end())
        return found->second;
    // DEFAULT_CHARSET with UTF-16 texts: the face's Cyrillic is used whatever the system's
    // ANSI code page.
    HFONT made = CreateFontW(height, 0, 0, 0, font.bold ? FW_BOLD : FW_NORMAL, FALSE,
                             font.underline ? TRUE : FALSE, FALSE, DEFAULT_CHARSET, OUT_TT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                             Widen(font.face).c_str());
    if (!made)
        throw Exception(std::string("The font ") + font.face + " could not be made");
    fonts_.emplace(key, made);
    return made;
}

// The width of a label that sizes itself to its text in the font it is drawn in: measured as the
// label draws it (DrawText, with whatever face stands in for a character the font lacks), with
// the last letter's overhang beyond its advance (a bold or italic face's) and the slack a
// dialog's static text keeps, four dialog units (the font's average character width), as far as
// the next control on its line leaves room. Text is not always drawn as wide as it measures:
// Wine draws "E-mail: korvena@example.org" in Tahoma at 14 pixels (120 dots per inch) 4 pixels
// wider, and a face that stands in for a missing one differs more.
int TForm::labelWidth(const TControl &label, HFONT font) const
{
    const std::wstring text = Widen(label.Design().text);
    HDC dc = GetDC(label.handle_);
    HGDIOBJ before = SelectObject(dc, font);
    RECT measured{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
    int overhang = 0;
    ABC last{};
    if (!text.empty() && GetCharABCWidthsW(dc, text.back(), text.back(), &last) && last.abcC < 0)
        overhang = -last.abcC;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, before);
    ReleaseDC(label.handle_, dc);
    const int needed = measured.right - measured.left + overhang;
    const design::Rect &own = label.Design().bounds;
    int room = needed + metrics.tmAveCharWidth;
    for (const auto &other : controls_) {
        const design::Rect &next = other->Design().bounds;
        if (other.get() != &label && other->handle_ && next.left > own.left &&
            next.top < own.top + own.height && own.top < next.top + next.height)
            room = std::min(room, scaled(next.left) - scaled(own.left));
    }
    return std::max(needed, room);
}

// Places the window and its controls for the density: geometry and fonts as designed at 96 dots
// per inch, scaled. The client area keeps its designed size, whatever the frame and menu take.
void TForm::layOut(UINT dpi)
{
    layOutControls(dpi);
    fitClientArea();
    fitWrappedMenuBar();
    InvalidateRect(handle_, nullptr, TRUE);
}

void TForm::layOutControls(UINT dpi)
{
    dpi_ = dpi;
    std::map<std::tuple<std::string, int, bool, bool>, HFONT> old;
    old.swap(fonts_);
    for (const auto &control : controls_) {
        const design::Control &item = control->Design();
        if (!control->handle_)
            continue;
        HFONT font = fontFor(item.font);
        control->font_ = font;
        SendMessageW(control->handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        int width = scaled(item.bounds.width);
        if (item.kind == design::Kind::Label && item.autoSize)
            width = labelWidth(*control, font);
        SetWindowPos(control->handle_, nullptr, scaled(item.bounds.left), scaled(item.bounds.top),
                     width, scaled(item.bounds.height), SWP_NOZORDER | SWP_NOACTIVATE);
        if (item.kind == design::Kind::ListBox && item.itemHeight > 0)
            SendMessageW(control->handle_, LB_SETITEMHEIGHT, 0, scaled(item.itemHeight));
    }
    for (auto &[key, font] : old)
        DeleteObject(font);
}

// The window's frame around the designed client area, scaled.
void TForm::fitClientArea()
{
    RECT frame{0, 0, scaled(design_->clientWidth), scaled(design_->clientHeight)};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE));
    const DWORD extended = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE));
    detail::adjustFrame(frame, style, GetMenu(handle_) != nullptr, extended, dpi_);
    SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
}

// A menu bar that wraps onto a second line at this width takes client height: grow by it.
void TForm::fitWrappedMenuBar()
{
    RECT client{};
    GetClientRect(handle_, &client);
    const int missing = scaled(design_->clientHeight) - (client.bottom - client.top);
    if (missing > 0) {
        RECT outer{};
        GetWindowRect(handle_, &outer);
        SetWindowPos(handle_, nullptr, 0, 0, outer.right - outer.left,
                     outer.bottom - outer.top + missing,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    }
}

// Moved to a monitor of another density, the window takes the place and size Windows suggests
// for it there (so that it does not jump or flicker between the two monitors), and its
// controls and fonts are scaled to the new density.
void TForm::dpiChanged(UINT dpi, const RECT &suggested)
{
    layOutControls(dpi);
    SetWindowPos(handle_, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    fitWrappedMenuBar();
    InvalidateRect(handle_, nullptr, TRUE);
}

} // namespace vcl
