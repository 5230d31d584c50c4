// SPDX-License-Identifier: MIT
#include "vcl/win32/forms.h"

#include <algorithm>
#include <commctrl.h>
#include <cstdlib>

// Puts forms on the screen as Win32 windows: a stored description becomes a top-level window with
// native child controls, and the window's messages come back as calls of the bound handlers.
// build() creates everything at its designed size, then layOut() scales it, and does so again when
// the density changes. Run() and ShowModal() both pump messages through ProcessMessage(), which
// offers a form's messages to dialog keyboard handling before dispatching them to handle(). Fonts
// and brushes are cached per form and freed with it. Window classes must exist before any window,
// so build() and Initialize() both register them first.
vcl::TApplication *Application = nullptr;

namespace vcl {
namespace {

constexpr wchar_t kFormClass[] = L"vclTForm";
constexpr wchar_t kApplicationClass[] = L"vclTApplication";
// Control ids start above the dialog ids IDOK (1) and IDCANCEL (2), so the Escape command is not
// mistaken for a control's.
constexpr UINT kFirstControlId = 100;
constexpr UINT kFirstMenuId = 1000;

HINSTANCE instance()
{
    return GetModuleHandleW(nullptr);
}

// Without an application object there is no error box, and the exception is dropped silently.
void show(const Exception &exception)
{
    if (Application)
        Application->ShowException(&exception);
}

HICON icon(int size)
{
    return static_cast<HICON>(
        LoadImageW(instance(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void registerClasses()
{
    // Both build() and Initialize() come here, whichever is first. The flag is set only after both
    // classes are registered, so a failed attempt is not remembered as done.
    static bool registered = false;
    if (registered)
        return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    form.hInstance = instance();
    form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    form.hIcon = icon(GetSystemMetrics(SM_CXICON));
    form.hIconSm = icon(GetSystemMetrics(SM_CXSMICON));
    form.lpszClassName = kFormClass;
    form.cbWndExtra = DLGWINDOWEXTRA; // IsDialogMessage keeps a dialog's state there
    // Both classes start with the default procedure. The real one is put on each window after its
    // creation, so messages sent during creation do not reach form code.
    form.lpfnWndProc = DefWindowProcW;
    WNDCLASSEXW application = form;
    application.lpszClassName = kApplicationClass;
    application.cbWndExtra = 0;
    if (!RegisterClassExW(&form) || !RegisterClassExW(&application))
        throw Exception("The window classes could not be registered");
    registered = true;
}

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

UINT windowDpi(HWND window)
{
    static const auto forWindow = user32Function<UINT WINAPI(HWND)>("GetDpiForWindow");
    const UINT dpi = window && forWindow ? forWindow(window) : systemDpi();
    return dpi ? dpi : 96;
}

// The frame around a client area at a density; without the function, the system's frame.
void adjustFrame(RECT &frame, DWORD style, bool menu, DWORD extended, UINT dpi)
{
    static const auto forDpi =
        user32Function<BOOL WINAPI(RECT *, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    if (forDpi)
        forDpi(&frame, style, menu, extended, dpi);
    else
        AdjustWindowRectEx(&frame, style, menu, extended);
}

std::wstring windowText(HWND window)
{
    // The length excludes the terminator but the buffer must hold it: "abc" needs 4 characters.
    // The reported length may also be larger than the text, so the count actually copied decides
    // the final size.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// A caption with '&' doubled: menus and labels would take a lone one for a mnemonic.
std::wstring literal(std::string_view text)
{
    // For example, "Save & Close" becomes "Save && Close", which is drawn with a single '&'.
    std::wstring wide = Widen(text);
    std::wstring out;
    for (wchar_t c : wide) {
        out += c;
        if (c == L'&')
            out += L'&';
    }
    return out;
}

} // namespace

// Asks for the size first, then converts into a string of exactly that size. The length is passed
// explicitly, so the view needs no terminator and none is counted. Empty text returns early
// because the API treats a length of 0 as an error. With flags 0, invalid UTF-8 turns into
// replacement characters instead of failing.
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

// The reverse of Widen(), with the same two calls. The sizes differ between the encodings: a
// single UTF-16 unit such as U+00E9 becomes two bytes.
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

// Call it only while an exception is being handled: the bare throw raises that exception again to
// sort it by type, and with none active it would end the program. The std::exception clause must
// stay last, or it would take std::bad_alloc before its own clause could.
void showHandlerException() noexcept
{
    try {
        throw;
    } catch (const Exception &exception) {
        show(exception);
    } catch (const std::bad_alloc &) {
        show(EOutOfMemory());
    } catch (const std::exception &exception) {
        show(Exception(exception.what()));
    }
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
    // Reached only by a value outside the enumeration, since each named colour returns above.
    return RGB(0, 0, 0);
}

// ---- controls ------------------------------------------------------------------------------

TControl::~TControl() = default;

TImage::~TImage()
{
    if (normal_)
        DeleteObject(normal_);
    if (dense_)
        DeleteObject(dense_);
}

// ---- TForm ---------------------------------------------------------------------------------

TForm::TForm() = default;

TForm::~TForm()
{
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    for (auto &[key, font] : fonts_)
        DeleteObject(font);
    for (auto &[key, brush] : brushes_)
        DeleteObject(brush);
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

TMenuItem &TForm::menuItem(const char *name)
{
    for (const auto &item : menu_) {
        if (std::string_view(name) == item->Design().name)
            return *item;
    }
    throw Exception(std::string("No menu item ") + name);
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

HBRUSH TForm::brushFor(TColor colour)
{
    if (auto found = brushes_.find(colour); found != brushes_.end())
        return found->second;
    HBRUSH brush = CreateSolidBrush(ColorToRGB(colour));
    brushes_.emplace(colour, brush);
    return brush;
}

void TForm::build(const design::Form &description)
{
    if (handle_)
        throw Exception("A form is built once");
    registerClasses();
    design_ = &description;
    // The main form belongs to the application's window, every later form to the main form:
    // owned windows stay above their owner, go with it when it is minimised and have no
    // taskbar button of their own.
    HWND owner = nullptr;
    if (Application) {
        owner = Application->MainForm() ? Application->MainForm()->Handle() : Application->Handle();
    }
    // The later forms are shown modally (the about box): framed as a dialog, as a native one is,
    // with no sizing border and no minimise or maximise box. Window managers tell a dialog from
    // a window by that frame (Wine maps it to _NET_WM_WINDOW_TYPE_DIALOG), and give a dialog of
    // the active window the focus when it is shown, where a second window of a program that has
    // no taskbar button of its own would wait for a click.
    const bool dialog = Application && Application->MainForm();
    const DWORD style =
        (dialog ? WS_POPUP | WS_CAPTION | WS_SYSMENU : WS_OVERLAPPEDWINDOW) | WS_CLIPCHILDREN;
    const DWORD extended = WS_EX_CONTROLPARENT | (dialog ? WS_EX_DLGMODALFRAME : 0);
    handle_ = CreateWindowExW(extended, kFormClass, Widen(description.caption).c_str(), style,
                              description.left, description.top, description.clientWidth,
                              description.clientHeight, owner, nullptr, instance(), nullptr);
    if (!handle_)
        throw Exception(std::string("The window ") + description.name + " could not be created");
    SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProcedure));

    if (!description.menu.empty()) {
        HMENU bar = CreateMenu();
        for (const auto &item : description.menu) {
            const UINT id = kFirstMenuId + static_cast<UINT>(menu_.size());
            menu_.push_back(std::make_unique<TMenuItem>(item, id));
            AppendMenuW(bar, MF_STRING, id, literal(item.caption).c_str());
        }
        SetMenu(handle_, bar);
    }

    for (const auto &item : description.controls) {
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
                    return static_cast<HBITMAP>(LoadImageW(
                        instance(), Widen(name).c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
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
    UINT id = kFirstControlId;
    for (TControl *control : created)
        createControl(*control, id++);

    tooltip_ =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                        WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr, instance(), nullptr);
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
    layOut(windowDpi(handle_));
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
        text = literal(item.text);
        break;
    case design::Kind::Image:
        return;
    }
    control.handle_ =
        CreateWindowExW(extended, windowClass, text.c_str(), style, item.bounds.left,
                        item.bounds.top, item.bounds.width, item.bounds.height, handle_,
                        reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), instance(), nullptr);
    if (!control.handle_)
        throw Exception(std::string("The control ") + item.name + " could not be created");
    if (item.kind == design::Kind::Edit)
        SendMessageW(control.handle_, EM_SETLIMITTEXT, TEdit::kMaxLength, 0);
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

    RECT frame{0, 0, scaled(design_->clientWidth), scaled(design_->clientHeight)};
    const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_STYLE));
    const DWORD extended = static_cast<DWORD>(GetWindowLongPtrW(handle_, GWL_EXSTYLE));
    adjustFrame(frame, style, GetMenu(handle_) != nullptr, extended, dpi);
    SetWindowPos(handle_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
    // A menu bar that wraps onto a second line at this width takes client height: grow by it.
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
    InvalidateRect(handle_, nullptr, TRUE);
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

void TForm::command(WPARAM w, LPARAM l)
{
    const UINT id = LOWORD(w);
    const UINT code = HIWORD(w);
    if (id == IDCANCEL && l == 0) { // Escape, which ends a modal form as it would a dialog
        if (modal_)
            Close();
        return;
    }
    if (l == 0 && code == 0) { // a menu item
        for (const auto &item : menu_) {
            if (item->Id() == id && item->OnClick)
                guarded(item->OnClick);
        }
        return;
    }
    TControl *control = controlOf(reinterpret_cast<HWND>(l));
    if (!control)
        return;
    if (auto *edit = dynamic_cast<TEdit *>(control); edit && code == EN_CHANGE && edit->OnChange)
        guarded(edit->OnChange);
    if (auto *button = dynamic_cast<TButton *>(control);
        button && code == BN_CLICKED && button->OnClick)
        guarded(button->OnClick);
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

LRESULT TForm::notify(NMHDR *header)
{
    if (header->hwndFrom == tooltip_ && header->code == TTN_GETDISPINFOW) {
        auto *info = reinterpret_cast<NMTTDISPINFOW *>(header);
        info->szText[0] = L'\0';
        info->lpszText = tipText_.empty() ? info->szText : tipText_.data();
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, 2000);
    }
    return 0;
}

LRESULT CALLBACK TForm::listProcedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                                      DWORD_PTR data)
{
    // The mouse position is passed on unchanged, as LB_ITEMFROMPOINT expects client coordinates
    // packed the same way. The message still goes to the list afterwards.
    if (message == WM_MOUSEMOVE)
        reinterpret_cast<TForm *>(data)->showCutLine(window, l);
    // A subclass has to be removed before its window is gone, and this is the last message the
    // window gets.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, &listProcedure, id);
    return DefSubclassProc(window, message, w, l);
}

bool TForm::dialogMessage(MSG &message)
{
    return handle_ && IsDialogMessageW(handle_, &message);
}

int TForm::ShowModal()
{
    if (modal_ || IsWindowVisible(handle_))
        throw Exception("Cannot make a visible window modal");
    HWND focused = GetFocus();
    std::vector<HWND> disabled;
    for (const auto &form : Application->Forms()) {
        HWND other = form->Handle();
        if (form.get() != this && IsWindowVisible(other) && IsWindowEnabled(other)) {
            EnableWindow(other, FALSE);
            disabled.push_back(other);
        }
    }
    modal_ = true;
    modalDone_ = false;
    ShowWindow(handle_, SW_SHOWNORMAL);
    SetForegroundWindow(handle_);
    while (!modalDone_ && Application->ProcessMessage()) {
    }
    // The other forms are enabled and the one that was active is activated before this form
    // hides, so that the activation goes straight back to it, never to another program.
    for (HWND other : disabled)
        EnableWindow(other, TRUE);
    if (!focused || !IsWindow(focused))
        focused = nullptr;
    SetActiveWindow(focused ? GetAncestor(focused, GA_ROOT) : GetWindow(handle_, GW_OWNER));
    ShowWindow(handle_, SW_HIDE);
    modal_ = false;
    if (focused)
        SetFocus(focused);
    return 2; // the form was closed, not given a result
}

void TForm::Close()
{
    if (modal_) {
        modalDone_ = true;
        return;
    }
    if (Application && Application->MainForm() == this) {
        ShowWindow(handle_, SW_HIDE);
        Application->Terminate();
        return;
    }
    ShowWindow(handle_, SW_HIDE);
}

LRESULT CALLBACK TForm::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    // Null before the form is attached in build() and again once its destructor has started; the
    // default procedure serves the window then.
    auto *form = reinterpret_cast<TForm *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!form)
        return DefWindowProcW(window, message, w, l);
    return form->handle(message, w, l);
}

LRESULT TForm::handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paintStruct;
        HDC dc = BeginPaint(handle_, &paintStruct);
        paint(dc);
        EndPaint(handle_, &paintStruct);
        return 0;
    }
    case WM_CTLCOLORSTATIC: {
        auto *label = dynamic_cast<TLabel *>(controlOf(reinterpret_cast<HWND>(l)));
        if (!label)
            break;
        HDC dc = reinterpret_cast<HDC>(w);
        SetTextColor(dc, ColorToRGB(label->Design().fontColor));
        SetBkColor(dc, ColorToRGB(label->Design().color));
        SetBkMode(dc, OPAQUE);
        return reinterpret_cast<LRESULT>(brushFor(label->Design().color));
    }
    case WM_COMMAND:
        command(w, l);
        return 0;
    case WM_NOTIFY:
        return notify(reinterpret_cast<NMHDR *>(l));
    case DM_GETDEFID:
        if (defaultButton_)
            return MAKELRESULT(GetDlgCtrlID(defaultButton_->handle_), DC_HASDEFID);
        return 0;
    case WM_ACTIVATE:
        // The focus goes back where it was when the form is active again.
        if (LOWORD(w) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(handle_, focus))
                lastFocus_ = focus;
        } else {
            HWND target = lastFocus_ && IsWindow(lastFocus_) ? lastFocus_ : nullptr;
            if (!target)
                target = GetNextDlgTabItem(handle_, nullptr, FALSE);
            if (target)
                SetFocus(target);
        }
        return 0;
    case WM_SYSCOMMAND:
        // The main form is minimised with the application's window, which then keeps the
        // taskbar button; restoring that brings the forms back.
        if ((w & 0xFFF0) == SC_MINIMIZE && Application && Application->MainForm() == this) {
            ShowWindow(Application->Handle(), SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_CLOSE:
        guarded([this] { Close(); });
        return 0;
    case WM_DPICHANGED: {
        layOut(HIWORD(w));
        const auto *suggested = reinterpret_cast<const RECT *>(l);
        SetWindowPos(handle_, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOSIZE);
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(handle_, message, w, l);
}

// ---- TApplication --------------------------------------------------------------------------

TApplication::TitleProperty &TApplication::TitleProperty::operator=(std::string_view title)
{
    application_.title_ = std::string(title);
    if (application_.handle_)
        SetWindowTextW(application_.handle_, Widen(title).c_str());
    return *this;
}

TApplication::TApplication(int, char **) {}

TApplication::~TApplication()
{
    // Owned forms go before their owners.
    while (!forms_.empty())
        forms_.pop_back();
    if (handle_)
        DestroyWindow(handle_);
}

void TApplication::Initialize()
{
    if (handle_)
        return;
    registerClasses();
    // A window of no size in the middle of the screen: only its taskbar button is seen.
    handle_ = CreateWindowExW(0, kApplicationClass, Widen(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                              GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2,
                              0, 0, nullptr, nullptr, instance(), nullptr);
    if (!handle_)
        throw Exception("The application window could not be created");
    SetWindowLongPtrW(handle_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&windowProcedure));
}

// The application's window has no size and takes no keys: chosen or restored on the taskbar it
// hands the activation, and with it the focus, to the form the user last worked in (the about box
// while it shows, the main form otherwise). Restoring shows the forms again only after the
// window itself is active, so the hand-over is made again once the restore is done.
void TApplication::handOnActivation()
{
    if (!handle_ || IsIconic(handle_))
        return;
    const auto usable = [](HWND form) {
        return form && IsWindowVisible(form) && IsWindowEnabled(form) && !IsIconic(form);
    };
    HWND target = GetLastActivePopup(handle_);
    if (target == handle_ || !usable(target)) {
        target = nullptr;
        for (const auto &form : forms_) {
            if (usable(form->Handle()))
                target = form->Handle();
        }
    }
    if (target && GetActiveWindow() != target)
        SetForegroundWindow(target);
}

// Minimised, the application's window takes the main form with it (it owns it). A form shown
// above the main form is hidden until the restore: left shown, it would stay minimised on its
// own in the window manager (which minimises a dialog with its window) while Windows counts it
// as shown, and the restore would bring back a disabled main form and no dialog.
void TApplication::hideForms()
{
    for (const auto &form : forms_) {
        if (form.get() != mainForm_ && IsWindowVisible(form->Handle())) {
            ShowWindow(form->Handle(), SW_HIDE);
            hiddenWhileMinimized_.push_back(form->Handle());
        }
    }
}

void TApplication::restoreForms()
{
    for (HWND form : hiddenWhileMinimized_) {
        if (IsWindow(form))
            ShowWindow(form, SW_SHOWNORMAL);
    }
    hiddenWhileMinimized_.clear();
}

LRESULT CALLBACK TApplication::windowProcedure(HWND window, UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE && Application)
            Application->handOnActivation();
        return 0;
    case WM_SYSCOMMAND:
        if ((w & 0xFFF0) == SC_RESTORE && Application) {
            const LRESULT result = DefWindowProcW(window, message, w, l);
            Application->handOnActivation();
            return result;
        }
        return DefWindowProcW(window, message, w, l);
    case WM_SIZE:
        if (Application && w == SIZE_MINIMIZED)
            Application->hideForms();
        else if (Application && w == SIZE_RESTORED)
            Application->restoreForms();
        return 0;
    case WM_CLOSE:
        if (Application && Application->MainForm())
            Application->MainForm()->Close();
        return 0;
    case WM_GETMINMAXINFO: // no least size for a caption: the window stays of no size
        reinterpret_cast<MINMAXINFO *>(l)->ptMinTrackSize = POINT{0, 0};
        return 0;
    default:
        return DefWindowProcW(window, message, w, l);
    }
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    forms_.push_back(std::move(form));
    if (!mainForm_)
        mainForm_ = forms_.back().get();
}

bool TApplication::ProcessMessage()
{
    if (terminated_)
        return false;
    MSG message;
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        terminated_ = true;
        return false;
    }
    HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    for (const auto &form : forms_) {
        if (root && form->Handle() == root && form->dialogMessage(message))
            return true;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
    return true;
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    ShowWindow(handle_, SW_SHOWNORMAL);
    ShowWindow(mainForm_->Handle(), SW_SHOWNORMAL);
    UpdateWindow(mainForm_->Handle());
    while (ProcessMessage()) {
    }
}

void TApplication::Terminate()
{
    // Only asks for the end: the loops stop when ProcessMessage() receives the quit message, and
    // the current handler runs on to its end first.
    PostQuitMessage(0);
}

void TApplication::ShowException(const Exception *exception)
{
    HWND owner = GetActiveWindow();
    if (!owner)
        owner = handle_;
    MessageBoxW(owner, Widen(exception->Message()).c_str(), Widen(title_).c_str(),
                MB_OK | MB_ICONERROR);
}

// ---- the operations of the form API -------------------------------------------------------

std::string EditText(const TEdit &edit)
{
    return Narrow(windowText(edit.Handle()));
}

void SetOnChange(TEdit &edit, std::function<void()> handler)
{
    edit.OnChange = std::move(handler);
}

void ReplaceItems(TListBox &list, std::span<const std::string_view> lines)
{
    HWND handle = list.Handle();
    // Drawing is switched off while the list is emptied and filled, so it does not redraw for each
    // line. It must be switched on again before the list is invalidated, or the new lines would
    // not appear.
    SendMessageW(handle, WM_SETREDRAW, FALSE, 0);
    SendMessageW(handle, LB_RESETCONTENT, 0, 0);
    for (const std::string_view line : lines)
        SendMessageW(handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(line).c_str()));
    SendMessageW(handle, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(handle, nullptr, TRUE);
}

void AddItem(TListBox &list, std::string_view line)
{
    // The list is not sorted, so the line goes to the end. The widened text lives until the call
    // returns, and the list keeps its own copy.
    const LRESULT added =
        SendMessageW(list.Handle(), LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(line).c_str()));
    if (added == LB_ERR || added == LB_ERRSPACE)
        throw EOutOfMemory();
}

std::string MemoText(const TMemo &memo)
{
    if (!IsWindowVisible(memo.Handle()))
        return memo.HeldText;
    return Narrow(windowText(memo.Handle()));
}

void SetMemoText(TMemo &memo, std::string_view text)
{
    memo.HeldText = std::string(text);
    if (IsWindowVisible(memo.Handle()))
        SetWindowTextW(memo.Handle(), Widen(text).c_str());
}

void SetOnClick(TMenuItem &item, std::function<void()> handler)
{
    item.OnClick = std::move(handler);
}

void SetOnClick(TButton &button, std::function<void()> handler)
{
    button.OnClick = std::move(handler);
}

// Windows matches a program's windows to its Start-menu entry by the program's path as long as
// neither names an explicit AppUserModelID. The installer's shortcut cannot carry one (NSIS has
// no means for it), so the program names none either: an id of its own would put its windows on
// a taskbar button apart from the pinned entry.
void SetApplicationId(TApplication &, const char *) {}

} // namespace vcl
