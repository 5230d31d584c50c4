// SPDX-License-Identifier: MIT
//
// Reads and drives Korvena's window from a second process, through window messages only, as a
// screen reader or automation tool would: one command per line on standard input, its answer on
// standard output (UTF-8), ending in a line "." so the driver knows the answer is whole.
//
//   wait                       until the main window is there and shown
//   items                      the report list's lines
//   field                      the entry field's text
//   type TEXT                  sets the field's text (WM_SETTEXT, which raises EN_CHANGE)
//   focus                      the control with the keyboard focus, the active window, menu mode
//   state                      main window enabled, about box shown
//   client main|about          the client area in screen coordinates: x y width height
//   about                      the about box's labels and button, in reading order
//   errorbox [wait]            waits for the error box: its caption and message; then presses Ok
//                              (with "wait", only waits for it)
//   windows                    the program's visible top-level windows, with their captions
//   owner main|about           the caption of the window's owner
//   move about X Y             moves the about box's frame to X Y, as a user dragging it would
//   awareness                  the main window's DPI awareness, as its manifest set it
//   itemheight                 the report list's item height in pixels
//   close main|about           the window's close box (WM_CLOSE)
//   labels                     each about-box label: its text, then x y width height on screen
//   limit                      the most characters the field takes
//   paste N                    puts N digits on the clipboard and pastes them into the field
//   fieldlength                the number of characters in the field
//   iconic                     1 while the main window is minimised (itself or with its owner)
//   tooltip                    the text of the program's tooltip on screen, if one is shown
//   icons EXE                  the sizes of the program's icon resource MAINICON
#include "cli/wide_win32.h"

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <string>
#include <vector>
#include <windows.h>

namespace {

const wchar_t kMainCaption[] = L" Индексы пищевых ингредиентов.";
const wchar_t kAboutCaption[] = L"О программе \"Korvena\"";

using korvena::cli::Utf8FromWide;
using korvena::cli::WideFromUtf8;

std::wstring textOf(HWND window)
{
    wchar_t buffer[4096] = {};
    SendMessageW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer));
    return buffer;
}

std::wstring classOf(HWND window)
{
    wchar_t buffer[256] = {};
    GetClassNameW(window, buffer, 256);
    return buffer;
}

HWND mainWindow()
{
    return FindWindowW(L"vclTForm", kMainCaption);
}

HWND aboutBox()
{
    return FindWindowW(L"vclTForm", kAboutCaption);
}

std::vector<HWND> children(HWND parent)
{
    std::vector<HWND> found;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        found.push_back(child);
    return found;
}

// The controls by what they are: the field is the one-line edit, the memo the multi-line one.
HWND control(HWND form, const wchar_t *windowClass, bool multiLine = false)
{
    for (HWND child : children(form)) {
        const bool isMulti = (GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE) != 0;
        if (_wcsicmp(classOf(child).c_str(), windowClass) == 0 &&
            (_wcsicmp(windowClass, L"Edit") != 0 || isMulti == multiLine))
            return child;
    }
    return nullptr;
}

std::string nameOf(HWND window)
{
    if (!window)
        return "none";
    HWND main = mainWindow();
    HWND about = aboutBox();
    if (window == main)
        return "main";
    if (window == about)
        return "about";
    if (window == control(main, L"Edit"))
        return "Edit1";
    if (window == control(main, L"ListBox"))
        return "ListBox1";
    if (window == control(main, L"Edit", true))
        return "Memo1";
    if (about && window == control(about, L"Button"))
        return "Button1";
    return Utf8FromWide(classOf(window)) + ":" + Utf8FromWide(textOf(window));
}

void say(const std::string &line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void client(HWND window)
{
    RECT area{};
    GetClientRect(window, &area);
    POINT corner{0, 0};
    ClientToScreen(window, &corner);
    say(std::to_string(corner.x) + " " + std::to_string(corner.y) + " " +
        std::to_string(area.right) + " " + std::to_string(area.bottom));
}

struct ProcessWindows
{
    DWORD process;
    std::vector<HWND> windows;
};

BOOL CALLBACK collect(HWND window, LPARAM data)
{
    auto *found = reinterpret_cast<ProcessWindows *>(data);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == found->process)
        found->windows.push_back(window);
    return TRUE;
}

void command(const std::string &line)
{
    const std::string verb = line.substr(0, line.find(' '));
    const std::string argument = line.size() > verb.size() ? line.substr(verb.size() + 1) : "";
    HWND main = mainWindow();
    if (verb == "wait") {
        for (int tries = 0; tries < 200 && !(main && IsWindowVisible(main)); ++tries) {
            Sleep(50);
            main = mainWindow();
        }
        say(main && IsWindowVisible(main) ? "ok" : "no window");
    } else if (verb == "items") {
        HWND list = control(main, L"ListBox");
        const auto count = SendMessageW(list, LB_GETCOUNT, 0, 0);
        for (LRESULT item = 0; item < count; ++item) {
            wchar_t buffer[4096] = {};
            SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(buffer));
            say(Utf8FromWide(buffer));
        }
    } else if (verb == "field") {
        say(Utf8FromWide(textOf(control(main, L"Edit"))));
    } else if (verb == "type") {
        const std::wstring text = WideFromUtf8(argument);
        SendMessageW(control(main, L"Edit"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    } else if (verb == "focus") {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info);
        say("focus " + nameOf(info.hwndFocus) + " active " + nameOf(info.hwndActive) + " menu " +
            ((info.flags & GUI_INMENUMODE) ? "1" : "0"));
    } else if (verb == "state") {
        HWND about = aboutBox();
        say(std::string("main enabled ") + (IsWindowEnabled(main) ? "1" : "0") + " about shown " +
            (about && IsWindowVisible(about) ? "1" : "0"));
    } else if (verb == "client") {
        client(argument == "about" ? aboutBox() : main);
    } else if (verb == "about") {
        for (HWND child : children(aboutBox()))
            say(Utf8FromWide(classOf(child)) + " " + Utf8FromWide(textOf(child)));
    } else if (verb == "errorbox") {
        HWND box = nullptr;
        for (int tries = 0; tries < 200 && !box; ++tries) {
            box = FindWindowW(L"#32770", nullptr);
            if (!box)
                Sleep(50);
        }
        if (!box) {
            say("no error box");
        } else if (argument == "wait") {
            Sleep(200); // for its texts
        } else {
            say("caption " + Utf8FromWide(textOf(box)));
            for (HWND child : children(box)) {
                if (classOf(child) == L"Static" && !textOf(child).empty())
                    say("text " + Utf8FromWide(textOf(child)));
            }
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        }
    } else if (verb == "windows") {
        DWORD process = 0;
        GetWindowThreadProcessId(main ? main : FindWindowW(L"#32770", nullptr), &process);
        ProcessWindows found{process, {}};
        EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
        for (HWND window : found.windows) {
            if (IsWindowVisible(window))
                say(Utf8FromWide(classOf(window)) + " [" + Utf8FromWide(textOf(window)) + "]");
        }
    } else if (verb == "owner") {
        HWND window = argument == "about" ? aboutBox() : main;
        say(Utf8FromWide(textOf(GetWindow(window, GW_OWNER))));
    } else if (verb == "move") {
        int x = 0;
        int y = 0;
        std::sscanf(argument.c_str(), "about %d %d", &x, &y);
        SetWindowPos(aboutBox(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (verb == "tooltip") {
        DWORD process = 0;
        GetWindowThreadProcessId(main, &process);
        ProcessWindows found{process, {}};
        EnumWindows(collect, reinterpret_cast<LPARAM>(&found));
        for (HWND window : found.windows) {
            if (IsWindowVisible(window) && classOf(window) == L"tooltips_class32")
                say(Utf8FromWide(textOf(window)));
        }
    } else if (verb == "icons") {
        // The icon group: a 6-byte header, then 14 bytes per image, width and height first
        // (0 meaning 256).
        HMODULE program = LoadLibraryExW(WideFromUtf8(argument).c_str(), nullptr,
                                         LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        HRSRC group = program ? FindResourceW(program, L"MAINICON", MAKEINTRESOURCEW(14)) : nullptr;
        const auto *bytes =
            group ? static_cast<const unsigned char *>(LockResource(LoadResource(program, group)))
                  : nullptr;
        std::string sizes;
        for (int image = 0; bytes && image < bytes[4]; ++image) {
            const unsigned char *entry = bytes + 6 + 14 * image;
            sizes += (sizes.empty() ? "" : " ") + std::to_string(entry[0] ? entry[0] : 256) + "x" +
                     std::to_string(entry[1] ? entry[1] : 256);
        }
        say(sizes.empty() ? "no icon" : sizes);
    } else if (verb == "awareness") {
        const DPI_AWARENESS_CONTEXT context = GetWindowDpiAwarenessContext(main);
        say(AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2)
                ? "per monitor v2"
            : AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE)
                ? "per monitor"
                : "other");
    } else if (verb == "itemheight") {
        say(std::to_string(SendMessageW(control(main, L"ListBox"), LB_GETITEMHEIGHT, 0, 0)));
    } else if (verb == "labels") {
        for (HWND child : children(aboutBox())) {
            if (classOf(child) != L"Static")
                continue;
            RECT area{};
            GetWindowRect(child, &area);
            say(Utf8FromWide(textOf(child)) + "\t" + std::to_string(area.left) + " " +
                std::to_string(area.top) + " " + std::to_string(area.right - area.left) + " " +
                std::to_string(area.bottom - area.top));
        }
    } else if (verb == "limit") {
        say(std::to_string(SendMessageW(control(main, L"Edit"), EM_GETLIMITTEXT, 0, 0)));
    } else if (verb == "paste") {
        const std::wstring digits(static_cast<std::size_t>(std::stoi(argument)), L'7');
        HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (digits.size() + 1) * sizeof(wchar_t));
        auto *copy = static_cast<wchar_t *>(GlobalLock(memory));
        std::copy(digits.c_str(), digits.c_str() + digits.size() + 1, copy);
        GlobalUnlock(memory);
        // The clipboard takes data only from an owner window.
        static HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                            nullptr, nullptr);
        if (OpenClipboard(owner)) {
            EmptyClipboard();
            SetClipboardData(CF_UNICODETEXT, memory);
            CloseClipboard();
        }
        SendMessageW(control(main, L"Edit"), WM_PASTE, 0, 0);
    } else if (verb == "fieldlength") {
        say(std::to_string(SendMessageW(control(main, L"Edit"), WM_GETTEXTLENGTH, 0, 0)));
    } else if (verb == "iconic") {
        HWND owner = GetWindow(main, GW_OWNER);
        const bool iconic = !IsWindowVisible(main) || IsIconic(main) || (owner && IsIconic(owner));
        say(iconic ? "iconic 1" : "iconic 0");
    } else if (verb == "close") {
        PostMessageW(argument == "about" ? aboutBox() : main, WM_CLOSE, 0, 0);
        Sleep(100);
    } else {
        say("unknown command " + verb);
    }
}

} // namespace

int main()
{
    _setmode(_fileno(stdout), _O_BINARY); // lines end in LF alone, whatever reads them
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "exit")
            break;
        command(line);
        say(".");
        std::fflush(stdout);
    }
    return 0;
}
