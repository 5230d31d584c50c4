// SPDX-License-Identifier: MIT
// The controls: made from the form's description as native windows (EDIT, LISTBOX, STATIC,
// BUTTON) in the order the keyboard reaches them, their colours, the pictures the form paints
// under them, the tooltip of a cut list line, and the form API's operations on them. Texts
// cross to Win32 as UTF-16.
#include "vcl/win32/platform.h"

#include <algorithm>
#include <commctrl.h>

namespace vcl {

std::wstring Widen(std::string_view text)
{
    if (text.empty())
        return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Narrow(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size,
                        nullptr, nullptr);
    return narrow;
}

std::wstring detail::windowText(HWND window)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A caption with '&' doubled: menus and labels would take a lone one for a mnemonic.
std::wstring detail::literal(std::string_view text)
{
    std::wstring wide = Widen(text);
    std::wstring out;
    for (wchar_t c : wide) {
        out += c;
        if (c == L'&')
            out += L'&';
    }
    return out;
}

COLORREF ColorToRGB(TColor colour)
{
    switch (colour) {
    case TColor::clBtnFace:
        return GetSysColor(COLOR_BTNFACE);
    case TColor::clWindowText:
        return GetSysColor(COLOR_WINDOWTEXT);
    // The classic desktop's caption text, white on a dark caption bar, is what the labels' boxes
    // were designed in. Windows 10 and later report black for it, which would leave a black
    // label on a black box.
    case TColor::clCaptionText:
    case TColor::clWhite:
        return RGB(255, 255, 255);
    case TColor::clBlack:
        return RGB(0, 0, 0);
    case TColor::clRed:
        return RGB(255, 0, 0);
    case TColor::clGreen:
        return RGB(0, 128, 0);
    }
    return RGB(0, 0, 0);
}

TControl::~TControl() = default;

TImage::~TImage()
{
    if (normal_)
        DeleteObject(normal_);
    if (dense_)
        DeleteObject(dense_);
}

TControl *TForm::findControl(std::string_view name) const
{
    for (const auto &control : controls_) {
        if (name == control->Design().name)
            return control.get();
    }
    return nullptr;
}

TControl *TForm::controlOf(HWND window) const
{
    for (const auto &control : controls_) {
        if (control->handle_ && control->handle_ == window)
            return control.get();
    }
    return nullptr;
}

HBRUSH TForm::brushFor(TColor colour)
{
    if (auto found = brushes_.find(colour); found != brushes_.end())
        return found->second;
    HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
    brushes_.emplace(colour, brush);
    return brush;
}

void TForm::createControls()
{
    for (const auto &item : design_->controls) {
        std::unique_ptr<TControl> control;
        switch (item.kind) {
        case design::Kind::Edit:
            control = std::make_unique<TEdit>(item);
            break;
        case design::Kind::ListBox:
            control = std::make_unique<TListBox>(item);
            break;
        case design::Kind::Memo: {
            auto memo = std::make_unique<TMemo>(item);
            memo->HeldText = item.text;
            control = std::move(memo);
            break;
        }
        case design::Kind::Label:
            control = std::make_unique<TLabel>(item);
            break;
        case design::Kind::Button:
            control = std::make_unique<TButton>(item);
            break;
        case design::Kind::Image: {
            auto image = std::make_unique<TImage>(item);
            if (*item.picture) {
                const auto load = [](const std::string &name) {
                    return static_cast<HBITMAP>(LoadImageW(detail::instance(), Widen(name).c_str(),
                                                           IMAGE_BITMAP, 0, 0,
                                                           LR_CREATEDIBSECTION));
                };
                image->normal_ = load(item.picture);
                image->dense_ = load(std::string(item.picture) + "_2X");
                if (!image->normal_)
                    throw Exception(std::string("No picture ") + item.picture);
            }
            control = std::move(image);
            break;
        }
        }
        controls_.push_back(std::move(control));
    }

    // Windows are created in the order the keyboard reaches them: each control of the tab order
    // with the label that names it just before it, where screen readers look for its name; the
    // others after them in reading order, line by line (by their bottom edge, so that a larger
    // text on the line of a smaller one is read with it) and from the left.
    std::vector<TControl *> order;
    for (const auto &control : controls_) {
        if (control->Design().tabOrder >= 0)
            order.push_back(control.get());
    }
    std::stable_sort(order.begin(), order.end(), [](const TControl *a, const TControl *b) {
        return a->Design().tabOrder < b->Design().tabOrder;
    });
    std::vector<TControl *> created;
    const auto add = [&created](TControl *control) {
        if (std::find(created.begin(), created.end(), control) == created.end())
            created.push_back(control);
    };
    for (TControl *control : order) {
        for (const auto &label : controls_) {
            if (label->Design().kind == design::Kind::Label &&
                std::string_view(label->Design().buddy) == control->Design().name)
                add(label.get());
        }
        add(control);
    }
    std::vector<TControl *> rest;
    for (const auto &control : controls_) {
        if (control->Design().kind != design::Kind::Image)
            rest.push_back(control.get());
    }
    std::stable_sort(rest.begin(), rest.end(), [](const TControl *a, const TControl *b) {
        const design::Rect &p = a->Design().bounds;
        const design::Rect &q = b->Design().bounds;
        return std::make_pair(p.top + p.height, p.left) < std::make_pair(q.top + q.height, q.left);
    });
    for (TControl *control : rest)
        add(control);
    // The first button is the form's default: Return and Enter press it.
    for (TControl *control : created) {
        if (control->Design().kind == design::Kind::Button) {
            defaultButton_ = control;
            break;
        }
    }
    UINT id = detail::kFirstControlId;
    for (TControl *control : created)
        createControl(*control, id++);

    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                               detail::instance(), nullptr);
    for (const auto &control : controls_) {
        if (control->Design().kind != design::Kind::ListBox || !tooltip_)
            continue;
        TOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS | TTF_TRANSPARENT;
        tool.hwnd = handle_;
        tool.uId = reinterpret_cast<UINT_PTR>(control->handle_);
        tool.lpszText = LPSTR_TEXTCALLBACKW;
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SetWindowSubclass(control->handle_, &listProcedure, 1, reinterpret_cast<DWORD_PTR>(this));
    }
}

void TForm::createControl(TControl &control, DWORD id)
{
    const design::Control &item = control.Design();
    const wchar_t *windowClass = nullptr;
    DWORD style = WS_CHILD | (item.visible ? WS_VISIBLE : 0);
    DWORD extended = 0;
    std::wstring text = Widen(item.text);
    switch (item.kind) {
    case design::Kind::Edit:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT;
        extended = WS_EX_CLIENTEDGE;
        break;
    case design::Kind::ListBox:
        // No horizontal bar and no integral height: a long line is cut at the edge (its tooltip
        // shows it whole) and the list keeps its designed height.
        windowClass = L"LISTBOX";
        style |= WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
        extended = WS_EX_CLIENTEDGE;
        break;
    case design::Kind::Memo:
        windowClass = L"EDIT";
        style |= WS_TABSTOP | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN;
        extended = WS_EX_CLIENTEDGE;
        text.clear(); // held by the memo while hidden
        break;
    case design::Kind::Label:
        windowClass = L"STATIC";
        style |= SS_LEFT | SS_NOPREFIX;
        break;
    case design::Kind::Button:
        windowClass = L"BUTTON";
        style |= WS_TABSTOP | (&control == defaultButton_ ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        text = detail::literal(item.text);
        break;
    case design::Kind::Image:
        return;
    }
    control.handle_ = CreateWindowExW(extended, windowClass, text.c_str(), style, item.bounds.left,
                                      item.bounds.top, item.bounds.width, item.bounds.height,
                                      handle_, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                      detail::instance(), nullptr);
    if (!control.handle_)
        throw Exception(std::string("The control ") + item.name + " could not be created");
    if (item.kind == design::Kind::Edit) {
        SendMessageW(control.handle_, EM_SETLIMITTEXT, TEdit::kMaxLength, 0);
        detail::pasteByTheRule(control.handle_);
    }
}

// A list line cut at the list's edge shows whole as the tooltip of the line under the pointer.
void TForm::showCutLine(HWND list, LPARAM position)
{
    const LRESULT hit = SendMessageW(list, LB_ITEMFROMPOINT, 0, position);
    const int item = HIWORD(hit) ? -1 : static_cast<int>(LOWORD(hit));
    if (item == tipItem_)
        return;
    tipItem_ = item;
    tipText_.clear();
    if (item >= 0) {
        const auto length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
        std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(item),
                     reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<std::size_t>(length));
        RECT client{};
        GetClientRect(list, &client);
        HDC dc = GetDC(list);
        HGDIOBJ before =
            SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
        SIZE extent{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, before);
        ReleaseDC(list, dc);
        if (extent.cx + 2 > client.right) // the list leaves a pixel or two before the text
            tipText_ = std::move(text);
    }
    // A tooltip with no text is never shown; one that had a text is taken down.
    SendMessageW(tooltip_, TTM_POP, 0, 0);
    SendMessageW(tooltip_, TTM_ACTIVATE, tipText_.empty() ? FALSE : TRUE, 0);
}

LRESULT CALLBACK TForm::listProcedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                      DWORD_PTR data)
{
    if (message == WM_MOUSEMOVE)
        reinterpret_cast<TForm *>(data)->showCutLine(window, l);
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, &listProcedure, id);
    return DefSubclassProc(window, message, w, l);
}

void TForm::paint(HDC dc)
{
    RECT client{};
    GetClientRect(handle_, &client);
    FillRect(dc, &client, brushFor(TColor::clBtnFace));
    for (const auto &control : controls_) {
        auto *image = dynamic_cast<TImage *>(control.get());
        if (!image || !image->normal_ || !image->Design().visible)
            continue;
        const design::Control &item = image->Design();
        RECT area = item.alignClient ? client
                                     : RECT{scaled(item.bounds.left), scaled(item.bounds.top),
                                            scaled(item.bounds.left + item.bounds.width),
                                            scaled(item.bounds.top + item.bounds.height)};
        // Above 96 dots per inch the picture is drawn from its high-density variant, scaled to
        // the density (at 192 exactly one to one), so it stays as sharp as the screen allows.
        HBITMAP bitmap = image->normal_;
        int factor = 1;
        if (dpi_ > 96 && image->dense_) {
            bitmap = image->dense_;
            factor = 2;
        }
        BITMAP info{};
        GetObjectW(bitmap, sizeof info, &info);
        const int width = MulDiv(info.bmWidth, static_cast<int>(dpi_), 96 * factor);
        const int height = MulDiv(info.bmHeight, static_cast<int>(dpi_), 96 * factor);
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ before = SelectObject(source, bitmap);
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
        if (width == info.bmWidth && height == info.bmHeight) {
            BitBlt(dc, area.left, area.top, width, height, source, 0, 0, SRCCOPY);
        } else {
            SetStretchBltMode(dc, HALFTONE);
            SetBrushOrgEx(dc, 0, 0, nullptr);
            StretchBlt(dc, area.left, area.top, width, height, source, 0, 0, info.bmWidth,
                       info.bmHeight, SRCCOPY);
        }
        RestoreDC(dc, saved);
        SelectObject(source, before);
        DeleteDC(source);
    }
}

// The operations of the form API on the controls.

std::string EditText(const TEdit &edit)
{
    return Narrow(detail::windowText(edit.Handle()));
}

void SetOnChange(TEdit &edit, std::function<void()> handler)
{
    edit.OnChange = std::move(handler);
}

void ReplaceItems(TListBox &list, std::span<const std::string_view> lines)
{
    HWND handle = list.Handle();
    SendMessageW(handle, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle, LB_RESETCONTENT, 0, 0);
    for (const std::string_view line : lines)
        SendMessageW(handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(line).c_str()));
    SendMessageW(handle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle, nullptr, TRUE);
}

void AddItem(TListBox &list, std::string_view line)
{
    const LRESULT added =
        SendMessageW(list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(line).c_str()));
    if (added == LB_ERR || added == LB_ERRSPACE)
        throw EOutOfMemory();
}

std::string MemoText(const TMemo &memo)
{
    if (!IsWindowVisible(memo.Handle()))
        return memo.HeldText;
    return Narrow(detail::windowText(memo.Handle()));
}

void SetMemoText(TMemo &memo, std::string_view text)
{
    memo.HeldText = std::string(text);
    if (IsWindowVisible(memo.Handle()))
        SetWindowTextW(memo.Handle(), Widen(text).c_str());
}

void SetOnClick(TButton &button, std::function<void()> handler)
{
    button.OnClick = std::move(handler);
}

} // namespace vcl
