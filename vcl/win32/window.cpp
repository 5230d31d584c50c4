// SPDX-License-Identifier: MIT
// The forms' window class and its messages. The class is registered with the form's own window
// procedure, and the form is bound to its window as the window is created (WM_NCCREATE, from
// the pointer CreateWindowExW passes on), so every message from the first reaches it: the menu
// and the controls are made on WM_CREATE, as a window of any Windows program makes its own.
#include "vcl/win32/platform.h"

#include <commctrl.h>
#include <utility>

namespace vcl {
namespace {

constexpr wchar_t kFormClass[] = L"vclTForm";

} // namespace

HICON detail::icon(int size)
{
    return static_cast<HICON>(
        LoadImageW(instance(), L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

void detail::registerClass(const wchar_t *name, WNDPROC procedure, int extraBytes)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.hInstance = instance();
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hIcon = icon(GetSystemMetrics(SM_CXICON));
    windowClass.hIconSm = icon(GetSystemMetrics(SM_CXSMICON));
    windowClass.lpszClassName = name;
    windowClass.cbWndExtra = extraBytes;
    windowClass.lpfnWndProc = procedure;
    if (!RegisterClassExW(&windowClass))
        throw Exception("The window classes could not be registered");
}

void TForm::registerClass()
{
    static bool registered = false;
    if (registered)
        return;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // DLGWINDOWEXTRA: IsDialogMessage keeps a dialog's state there.
    detail::registerClass(kFormClass,
                          &detail::objectProcedure<TForm, &TForm::handle_, &TForm::handle>,
                          DLGWINDOWEXTRA);
    registered = true;
}

TForm::TForm() = default;

TForm::~TForm()
{
    // The window goes without its object: what it is sent while it is destroyed is the
    // system's to handle.
    if (handle_) {
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
    for (auto &[key, font] : fonts_)
        DeleteObject(font);
    for (auto &[key, brush] : brushes_)
        DeleteObject(brush);
}

void TForm::build(const design::Form &description)
{
    if (handle_)
        throw Exception("A form is built once");
    registerClass();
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
    const HWND made =
        CreateWindowExW(extended, kFormClass, Widen(description.caption).c_str(), style,
                        description.left, description.top, description.clientWidth,
                        description.clientHeight, owner, nullptr, detail::instance(), this);
    if (!made) {
        // WM_CREATE failed and the window is gone; what failed is raised here, out of the
        // system's code.
        if (createFailure_)
            std::rethrow_exception(std::exchange(createFailure_, nullptr));
        throw Exception(std::string("The window ") + description.name + " could not be created");
    }
    layOut(detail::windowDpi(handle_));
}

// WM_CREATE: the menu bar and the controls, in the window being created.
void TForm::create()
{
    createMenu();
    createControls();
}

LRESULT TForm::handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_CREATE:
        // Nothing may unwind through CreateWindowExW: the failure is kept for build, and -1
        // has the window destroyed.
        try {
            create();
            return 0;
        } catch (...) {
            createFailure_ = std::current_exception();
            return -1;
        }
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
    case WM_DPICHANGED:
        dpiChanged(HIWORD(w), *reinterpret_cast<const RECT *>(l));
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, w, l);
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
        menuCommand(id);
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

} // namespace vcl
