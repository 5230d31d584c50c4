// SPDX-License-Identifier: MIT
// What a paste brings into the field. A one-line EDIT of the system's ends the clipboard's text
// at its first NUL and at its first line break, so "1\0" "02" would come in as "1" and
// "\r\n102" as nothing. So the field takes WM_PASTE (and Shift+Insert) itself, by the
// rule the Qt back end follows (vcl/paste_text.h): the first line that holds anything, without
// NUL, cut to the room the limit leaves once the selection is gone, in place of the selection,
// as one step that the field's undo takes back.
#include "vcl/paste_text.h"
#include "vcl/win32/platform.h"

#include <commctrl.h>
#include <cstring>
#include <string>

namespace vcl {
namespace {

// Closes the clipboard and unlocks its block on every way out, an exception's too.
struct OpenClipboardScope
{
    bool open;
    explicit OpenClipboardScope(HWND owner) : open(OpenClipboard(owner) != FALSE) {}
    ~OpenClipboardScope()
    {
        if (open)
            CloseClipboard();
    }
    OpenClipboardScope(const OpenClipboardScope &) = delete;
    OpenClipboardScope &operator=(const OpenClipboardScope &) = delete;
};

struct LockedBlock
{
    HANDLE block;
    const void *data;
    explicit LockedBlock(HANDLE handle) : block(handle), data(handle ? GlobalLock(handle) : nullptr)
    {}
    ~LockedBlock()
    {
        if (data)
            GlobalUnlock(block);
    }
    LockedBlock(const LockedBlock &) = delete;
    LockedBlock &operator=(const LockedBlock &) = delete;
};

// The clipboard's text with the NULs inside it: the whole block up to its last NUL, the
// terminator (a block may be larger than what was put in it, and is then padded with NULs).
std::u16string clipboardText(HWND owner)
{
    std::u16string text;
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT))
        return text;
    const OpenClipboardScope clipboard(owner);
    if (!clipboard.open)
        return text;
    const LockedBlock locked(GetClipboardData(CF_UNICODETEXT));
    if (!locked.data)
        return text;
    text.resize(GlobalSize(locked.block) / sizeof(char16_t));
    std::memcpy(text.data(), locked.data, text.size() * sizeof(char16_t));
    if (const auto terminator = text.rfind(u'\0'); terminator != std::u16string::npos)
        text.resize(terminator);
    return text;
}

void paste(HWND edit)
{
    if (GetWindowLongPtrW(edit, GWL_STYLE) & ES_READONLY)
        return;
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    // The EDIT would cut at its limit too, but only after laying out the whole text.
    const std::u16string kept = pasteReplacement(
        clipboardText(edit), static_cast<std::size_t>(GetWindowTextLengthW(edit)), end - start,
        static_cast<std::size_t>(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0)));
    if (kept.empty() && start == end)
        return;
    const std::wstring wide(kept.begin(), kept.end());
    // The EDIT would join a paste to the typing just before it in one undo step.
    SendMessageW(edit, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(wide.c_str()));
}

LRESULT CALLBACK editProcedure(HWND window, UINT message, WPARAM w, LPARAM l, UINT_PTR id,
                               DWORD_PTR)
{
    switch (message) {
    case WM_PASTE:
        guarded([window] { paste(window); });
        return 0;
    case WM_KEYDOWN:
        // Shift+Insert: Wine's EDIT pastes it without a WM_PASTE.
        if (w == VK_INSERT && GetKeyState(VK_SHIFT) < 0 && GetKeyState(VK_CONTROL) >= 0 &&
            GetKeyState(VK_MENU) >= 0) {
            guarded([window] { paste(window); });
            return 0;
        }
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, &editProcedure, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, w, l);
}

} // namespace

void detail::pasteByTheRule(HWND edit)
{
    SetWindowSubclass(edit, &editProcedure, 1, 0);
}

} // namespace vcl
