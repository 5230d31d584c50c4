// SPDX-License-Identifier: MIT
// The application object: its window, which stands for the program on the taskbar and owns
// every form, the message loop and the error box.
#include "vcl/win32/platform.h"

#include <new>

vcl::TApplication *Application = nullptr;

namespace vcl {
namespace {

constexpr wchar_t kApplicationClass[] = L"vclTApplication";

} // namespace

void detail::show(const Exception &exception)
{
    if (Application)
        Application->ShowException(&exception);
}

void showHandlerException() noexcept
{
    try {
        throw;
    } catch (const Exception &exception) {
        detail::show(exception);
    } catch (const std::bad_alloc &) {
        detail::show(EOutOfMemory());
    } catch (const std::exception &exception) {
        detail::show(Exception(exception.what()));
    }
}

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

void TApplication::registerClass()
{
    static bool registered = false;
    if (registered)
        return;
    detail::registerClass(
        kApplicationClass,
        &detail::objectProcedure<TApplication, &TApplication::handle_, &TApplication::handle>, 0);
    registered = true;
}

void TApplication::Initialize()
{
    if (handle_)
        return;
    registerClass();
    // A window of no size in the middle of the screen: only its taskbar button is seen. The
    // object is bound to it as it is created (WM_NCCREATE), so it sees every message.
    CreateWindowExW(0, kApplicationClass, Widen(title_).c_str(),
                    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX,
                    GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0,
                    nullptr, nullptr, detail::instance(), this);
    if (!handle_)
        throw Exception("The application window could not be created");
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

LRESULT TApplication::handle(UINT message, WPARAM w, LPARAM l)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(w) != WA_INACTIVE)
            handOnActivation();
        return 0;
    case WM_SYSCOMMAND:
        if ((w & 0xFFF0) == SC_RESTORE) {
            const LRESULT result = DefWindowProcW(handle_, message, w, l);
            handOnActivation();
            return result;
        }
        break;
    case WM_SIZE:
        if (w == SIZE_MINIMIZED)
            hideForms();
        else if (w == SIZE_RESTORED)
            restoreForms();
        return 0;
    case WM_CLOSE:
        if (mainForm_)
            mainForm_->Close();
        return 0;
    case WM_GETMINMAXINFO: // no least size for a caption: the window stays of no size
        reinterpret_cast<MINMAXINFO *>(l)->ptMinTrackSize = POINT{0, 0};
        return 0;
    default:
        break;
    }
    return DefWindowProcW(handle_, message, w, l);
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

// Windows matches a program's windows to its Start-menu entry by the program's path as long as
// neither names an explicit AppUserModelID. The installer's shortcut cannot carry one (NSIS has
// no means for it), so the program names none either: an id of its own would put its windows on
// a taskbar button apart from the pinned entry.
void SetApplicationId(TApplication &, const char *) {}

} // namespace vcl
