// SPDX-License-Identifier: MIT
// The form layer on Win32 inside one process, on a small form of its own: the window bound to
// its form from its creation, a failure while it is created, a change of density, the field's
// limit, and what a paste brings into the field. Run under Wine on a private X server (run.sh,
// table "layer").
#include "form_api.h"
#include "paste_cases.h"
#include "vcl/vcl.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace {

using namespace vcl;

constexpr design::Font kFont{"Tahoma", -11, false, false};

constexpr design::Control control(design::Kind kind, const char *name, design::Rect bounds,
                                  int tabOrder, const char *picture = "")
{
    return {kind,
            name,
            bounds,
            "",
            kFont,
            TColor::clBtnFace,
            TColor::clWindowText,
            true,
            tabOrder,
            16,
            false,
            picture,
            "",
            "",
            false};
}

const design::Control kControls[] = {
    control(design::Kind::Edit, "Edit1", {8, 8, 120, 21}, 0),
    control(design::Kind::ListBox, "ListBox1", {8, 40, 200, 100}, 1),
};
const design::MenuItem kMenu[] = {{"Help1", "Help"}};
const design::Form kForm{"TTestForm", "Layer test", 100, 100, 300, 200, kFont, kControls, kMenu};

// A picture the program has no resource for: the form cannot be made.
const design::Control kBrokenControls[] = {
    control(design::Kind::Edit, "Edit1", {8, 8, 120, 21}, 0),
    control(design::Kind::Image, "Image1", {0, 0, 300, 200}, -1, "NO_SUCH_PICTURE"),
};
const design::Form kBrokenForm{"TBrokenForm", "Broken form",   100, 100, 300, 200,
                               kFont,         kBrokenControls, {}};

class TestForm : public TForm
{
public:
    explicit TestForm(const design::Form &description) { build(description); }
    HWND edit() { return control<TEdit>("Edit1").Handle(); }
};

class Layer : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static TApplication application(0, nullptr);
        Application = &application;
        application.Title = "Layer test";
        application.Initialize();
    }
};

// The title crosses the form API as UTF-8 both ways, and is the caption of the application's
// window, which the taskbar button shows.
TEST_F(Layer, TheTitleIsUtf8)
{
    Application->Title = "Корвена";
    const std::string title = Application->Title;
    wchar_t caption[64] = {};
    GetWindowTextW(Application->Handle(), caption, 64);
    Application->Title = "Layer test";
    EXPECT_EQ(title, "Корвена");
    EXPECT_STREQ(caption, L"Корвена");
}

// The window procedure that runs is the class's own, with the object stored from WM_NCCREATE
// on: no window of the layer is subclassed after it is made.
TEST_F(Layer, WindowsRunTheirClassProcedureBoundToTheirObject)
{
    TestForm form(kForm);
    const struct
    {
        const char *name;
        HWND window;
        const void *object;
    } windows[] = {{"form", form.Handle(), &form},
                   {"application", Application->Handle(), Application}};
    for (const auto &row : windows) {
        SCOPED_TRACE(row.name);
        ASSERT_NE(row.window, nullptr);
        const LONG_PTR procedure = GetWindowLongPtrW(row.window, GWLP_WNDPROC);
        EXPECT_EQ(procedure, static_cast<LONG_PTR>(GetClassLongPtrW(row.window, GCLP_WNDPROC)));
        EXPECT_NE(procedure, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
        EXPECT_EQ(GetWindowLongPtrW(row.window, GWLP_USERDATA),
                  reinterpret_cast<LONG_PTR>(row.object));
    }
    // The menu and the controls were made while the window was created.
    EXPECT_NE(GetMenu(form.Handle()), nullptr);
    EXPECT_EQ(GetParent(form.edit()), form.Handle());
}

// What fails while the window is created (WM_CREATE) comes out of build as the layer's
// exception, and no half-made window is left.
TEST_F(Layer, AFailureWhileTheWindowIsCreatedIsRaisedByBuild)
{
    try {
        TestForm form(kBrokenForm);
        ADD_FAILURE() << "the form was made";
    } catch (const Exception &exception) {
        EXPECT_EQ(exception.Message(), "No picture NO_SUCH_PICTURE");
    }
    EXPECT_EQ(FindWindowW(L"vclTForm", L"Broken form"), nullptr);
    TestForm after(kForm); // and the next form is made as usual
    EXPECT_NE(after.Handle(), nullptr);
}

// Moved to a monitor of another density, the window takes the rectangle Windows suggests, and
// the controls are scaled to the density. A rectangle too short for the client area (a menu bar
// wrapped at the new width) grows by what is missing, and only in height.
TEST_F(Layer, ANewDensityTakesTheSuggestedRectangle)
{
    TestForm form(kForm);
    const struct
    {
        UINT dpi;
        RECT suggested;
        bool roomy;
    } rows[] = {
        {144, {40, 50, 40 + 477, 50 + 400}, true},
        {192, {-900, 60, -900 + 640, 60 + 520}, true},
        {96, {10, 20, 10 + 318, 20 + 290}, true},
        {144, {30, 30, 30 + 470, 30 + 100}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.dpi << (row.roomy ? " roomy" : " short"));
        RECT suggested = row.suggested;
        SendMessageW(form.Handle(), WM_DPICHANGED, MAKEWPARAM(row.dpi, row.dpi),
                     reinterpret_cast<LPARAM>(&suggested));
        const int scale = static_cast<int>(row.dpi);
        RECT window{};
        GetWindowRect(form.Handle(), &window);
        EXPECT_EQ(window.left, row.suggested.left);
        EXPECT_EQ(window.top, row.suggested.top);
        EXPECT_EQ(window.right, row.suggested.right);
        if (row.roomy) {
            EXPECT_EQ(window.bottom, row.suggested.bottom);
        } else {
            RECT client{};
            GetClientRect(form.Handle(), &client);
            EXPECT_EQ(client.bottom, MulDiv(200, scale, 96));
        }
        RECT edit{};
        GetWindowRect(form.edit(), &edit);
        MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT *>(&edit), 2);
        EXPECT_EQ(edit.left, MulDiv(8, scale, 96));
        EXPECT_EQ(edit.right - edit.left, MulDiv(120, scale, 96));
        EXPECT_EQ(edit.bottom - edit.top, MulDiv(21, scale, 96));
    }
}

void putOnClipboard(HWND owner, const std::wstring &text)
{
    ASSERT_TRUE(OpenClipboard(owner));
    EmptyClipboard();
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto *copy = static_cast<wchar_t *>(GlobalLock(memory));
    std::copy(text.c_str(), text.c_str() + text.size() + 1, copy);
    GlobalUnlock(memory);
    SetClipboardData(CF_UNICODETEXT, memory);
    CloseClipboard();
}

// The field holds 4,096 characters as on Qt: a longer paste keeps its beginning, and typing
// stops at the limit.
TEST_F(Layer, TheFieldHoldsItsLimitPastedOrTyped)
{
    TestForm form(kForm);
    HWND edit = form.edit();
    EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), TEdit::kMaxLength);
    const struct
    {
        const char *name;
        std::size_t pasted;
        int typed;
        std::size_t kept;
    } rows[] = {
        {"short", 100, 1, 101},
        {"one short of the limit", TEdit::kMaxLength - 1, 2, TEdit::kMaxLength},
        {"at the limit", TEdit::kMaxLength, 1, TEdit::kMaxLength},
        {"past the limit", 5000, 0, TEdit::kMaxLength},
        {"a mebibyte", std::size_t(1) << 20, 1, TEdit::kMaxLength},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SetWindowTextW(edit, L"");
        putOnClipboard(form.Handle(), std::wstring(row.pasted, L'1'));
        SendMessageW(edit, WM_PASTE, 0, 0);
        for (int key = 0; key < row.typed; ++key)
            SendMessageW(edit, WM_CHAR, L'2', 0);
        const std::string text = EditText(form.control<TEdit>("Edit1"));
        EXPECT_EQ(text.size(), row.kept);
        EXPECT_EQ(text.substr(0, std::min(row.pasted, row.kept)),
                  std::string(std::min(row.pasted, row.kept), '1'));
    }
}

std::wstring fieldText(HWND edit)
{
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(
        static_cast<std::size_t>(GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return text;
}

enum class PasteWay
{
    Message, // WM_PASTE, as the context menu's Paste sends it
    CtrlV,
    ShiftInsert
};

void pasteBy(PasteWay way, HWND edit)
{
    switch (way) {
    case PasteWay::Message:
        SendMessageW(edit, WM_PASTE, 0, 0);
        break;
    case PasteWay::CtrlV:
        SendMessageW(edit, WM_CHAR, 0x16, 0);
        break;
    case PasteWay::ShiftInsert: {
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        BYTE held[256];
        std::copy(std::begin(keys), std::end(keys), std::begin(held));
        held[VK_SHIFT] = held[VK_LSHIFT] = 0x80;
        SetKeyboardState(held);
        SendMessageW(edit, WM_KEYDOWN, VK_INSERT, 1);
        SendMessageW(edit, WM_KEYUP, VK_INSERT, 0xC0000001);
        SetKeyboardState(keys);
        break;
    }
    }
}

// A paste keeps its first line that holds anything, without NUL, as on Qt: in place of the
// selection, within the limit, and undone as one step. The system's EDIT alone would end the
// text at its first NUL or line break.
TEST_F(Layer, APasteKeepsItsFirstLineWithoutNul)
{
    static_assert(TEdit::kMaxLength == korvena::testing::kFieldLimit);
    TestForm form(kForm);
    HWND edit = form.edit();
    int changes = 0;
    form.control<TEdit>("Edit1").OnChange = [&changes] { ++changes; };
    const struct
    {
        const char *name;
        PasteWay way;
    } ways[] = {{"WM_PASTE", PasteWay::Message},
                {"Ctrl+V", PasteWay::CtrlV},
                {"Shift+Insert", PasteWay::ShiftInsert}};
    for (const auto &way : ways) {
        for (const auto &row : korvena::testing::pasteCases()) {
            SCOPED_TRACE(testing::Message() << way.name << ": " << row.name);
            const std::wstring before(row.before.begin(), row.before.end());
            const std::wstring after(row.after.begin(), row.after.end());
            SetWindowTextW(edit, before.c_str());
            SendMessageW(edit, EM_SETSEL, row.selectionStart,
                         static_cast<LPARAM>(row.selectionEnd));
            putOnClipboard(form.Handle(), std::wstring(row.pasted.begin(), row.pasted.end()));
            changes = 0;
            pasteBy(way.way, edit);
            EXPECT_TRUE(fieldText(edit) == after) << Narrow(fieldText(edit)).substr(0, 80);
            EXPECT_EQ(changes > 0, after != before);
            // The caret stands after what came in.
            DWORD start = 0;
            DWORD end = 0;
            SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                         reinterpret_cast<LPARAM>(&end));
            const std::size_t staying = before.size() - (row.selectionEnd - row.selectionStart);
            if (after != before) {
                EXPECT_EQ(end, row.selectionStart + after.size() - staying);
            }
            SendMessageW(edit, WM_UNDO, 0, 0);
            EXPECT_TRUE(fieldText(edit) == before)
                << "after undo: " << Narrow(fieldText(edit)).substr(0, 80);
        }
    }
}

// The paste is undone by itself, not together with what was typed before it.
TEST_F(Layer, APasteIsUndoneByItself)
{
    TestForm form(kForm);
    HWND edit = form.edit();
    SetWindowTextW(edit, L"");
    for (const wchar_t typed : {L'1', L'9'})
        SendMessageW(edit, WM_CHAR, typed, 0);
    putOnClipboard(form.Handle(), L"02\r\n");
    SendMessageW(edit, WM_PASTE, 0, 0);
    EXPECT_EQ(fieldText(edit), L"1902");
    SendMessageW(edit, WM_UNDO, 0, 0);
    EXPECT_EQ(fieldText(edit), L"19");
}

} // namespace
