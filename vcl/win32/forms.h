// SPDX-License-Identifier: MIT
//
// The form layer on the Win32 API. A form is a top-level window of the layer's own class, built
// from its description (generated from the .ui file at build time) with native child controls:
// EDIT, LISTBOX, STATIC and BUTTON, so that the system's keyboard handling and accessibility
// apply to them as to any Windows program. Pictures are no windows: the form paints them as its
// background, and the labels stand above them. Every text crosses to Win32 as UTF-16 (the W
// functions), whatever the system's ANSI code page.
//
// The application object owns a window of its own that owns every form: its caption is the
// application's title, which the taskbar button shows, while the main window keeps its own
// caption. Geometry and fonts are designed at 96 dots per inch and scaled to the dots per inch
// of the monitor a form is on (the program is per-monitor aware by its manifest).
#pragma once

#include "vcl/guarded.h"
#include "vcl/sysutils.h"

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace vcl {

enum class TColor
{
    clBtnFace,
    clWindowText,
    clCaptionText,
    clBlack,
    clWhite,
    clRed,
    clGreen
};
COLORREF ColorToRGB(TColor colour);

// A form as its description gives it; made by the generator, read by TForm::build.
namespace design {
enum class Kind
{
    Edit,
    ListBox,
    Memo,
    Label,
    Button,
    Image
};
struct Rect
{
    int left, top, width, height;
};
struct Font
{
    const char *face;
    int height; // the form library's Font.Height: negative, the characters' height in pixels
    bool bold;
    bool underline;
};
struct Control
{
    Kind kind;
    const char *name;
    Rect bounds;
    const char *text;
    Font font;
    TColor color;
    TColor fontColor;
    bool visible;
    int tabOrder; // -1: not a tab stop
    int itemHeight;
    bool alignClient;
    const char *picture; // resource name of the bitmap; NAME_2X is its high-density variant
    const char *buddy;
    const char *accessibleName;
    bool autoSize;
};
struct MenuItem
{
    const char *name;
    const char *caption;
};
struct Form
{
    const char *name;
    const char *caption;
    int left, top, clientWidth, clientHeight;
    Font font;
    std::span<const Control> controls;
    std::span<const MenuItem> menu;
};
} // namespace design

class TForm;

class TControl
{
public:
    explicit TControl(const design::Control &design) : design_(design) {}
    virtual ~TControl();
    TControl(const TControl &) = delete;
    TControl &operator=(const TControl &) = delete;
    HWND Handle() const { return handle_; }
    const design::Control &Design() const { return design_; }

private:
    friend class TForm;
    const design::Control &design_;
    HWND handle_ = nullptr;
    HFONT font_ = nullptr; // owned by the form's font cache
};

// A one-line edit that holds up to kMaxLength characters, as on the Qt back end: typing stops
// there and a longer paste keeps its beginning. The system's EDIT lays out its whole line on
// every change (Wine's takes minutes over a paste of a mebibyte).
class TEdit : public TControl
{
public:
    static constexpr int kMaxLength = 4096;
    using TControl::TControl;
    std::function<void()> OnChange;
};

class TListBox : public TControl
{
public:
    using TControl::TControl;
};

// Holds its text while hidden: the control gets it only when shown (a hidden multi-line edit
// that lays out text nobody sees is cost for nothing, and some text layouts fail on it).
class TMemo : public TControl
{
public:
    using TControl::TControl;
    std::string HeldText;
};

class TLabel : public TControl
{
public:
    using TControl::TControl;
};

class TButton : public TControl
{
public:
    using TControl::TControl;
    std::function<void()> OnClick;
};

// Painted by its form under every control, at the picture's natural size from the top-left
// corner, cut at the control's edges; never scaled except by the screen's density.
class TImage : public TControl
{
public:
    using TControl::TControl;
    ~TImage() override;

private:
    friend class TForm;
    HBITMAP normal_ = nullptr;
    HBITMAP dense_ = nullptr;
};

class TMenuItem
{
public:
    explicit TMenuItem(const design::MenuItem &design, UINT id) : design_(design), id_(id) {}
    const design::MenuItem &Design() const { return design_; }
    UINT Id() const { return id_; }
    std::function<void()> OnClick;

private:
    const design::MenuItem &design_;
    UINT id_;
};

class TForm
{
public:
    TForm();
    virtual ~TForm();
    TForm(const TForm &) = delete;
    TForm &operator=(const TForm &) = delete;

    // Shows the form and returns once it has been closed. Meanwhile every other form is
    // disabled; afterwards the focus goes back to the control that had it.
    int ShowModal();
    void Close();

    HWND Handle() const { return handle_; }

    // Creates the window from the description, hidden; its menu and controls are made as the
    // window is created (WM_CREATE), and what goes wrong there is raised here.
    void build(const design::Form &description);
    template <typename Control>
    Control &control(const char *name)
    {
        if (auto *found = dynamic_cast<Control *>(findControl(name)))
            return *found;
        throw Exception(std::string("No control ") + name);
    }
    TMenuItem &menuItem(const char *name);

    // For the application object: a key message that is the form's to handle as a dialog's.
    bool dialogMessage(MSG &message);

private:
    // The window class and its messages (window.cpp).
    static void registerClass();
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void create();
    void command(WPARAM w, LPARAM l);
    LRESULT notify(NMHDR *header);
    // The controls (controls.cpp).
    static LRESULT CALLBACK listProcedure(HWND window, UINT message, WPARAM w, LPARAM l,
                                          UINT_PTR id, DWORD_PTR data);
    void createControls();
    void createControl(TControl &control, DWORD owner);
    TControl *findControl(std::string_view name) const;
    TControl *controlOf(HWND window) const;
    void showCutLine(HWND list, LPARAM position);
    HBRUSH brushFor(TColor colour);
    void paint(HDC dc);
    // The menu (menu.cpp).
    void createMenu();
    bool menuCommand(UINT id);
    // Layout and density (layout.cpp).
    void layOut(UINT dpi);
    void layOutControls(UINT dpi);
    void fitClientArea();
    void fitWrappedMenuBar();
    void dpiChanged(UINT dpi, const RECT &suggested);
    int labelWidth(const TControl &label, HFONT font) const;
    HFONT fontFor(const design::Font &font);
    int scaled(int value) const;

    HWND handle_ = nullptr;
    HWND tooltip_ = nullptr;
    const design::Form *design_ = nullptr;
    std::vector<std::unique_ptr<TControl>> controls_;
    std::vector<std::unique_ptr<TMenuItem>> menu_;
    std::map<std::tuple<std::string, int, bool, bool>, HFONT> fonts_;
    std::map<TColor, HBRUSH> brushes_;
    UINT dpi_ = 96;
    HWND lastFocus_ = nullptr;
    TControl *defaultButton_ = nullptr;
    int tipItem_ = -1;
    std::wstring tipText_;
    bool modal_ = false;
    bool modalDone_ = false;
    std::exception_ptr createFailure_; // raised in WM_CREATE, rethrown by build
};

class TApplication
{
public:
    // The application title: the caption of the taskbar button and of the error boxes.
    class TitleProperty
    {
    public:
        explicit TitleProperty(TApplication &application) : application_(application) {}
        TitleProperty &operator=(std::string_view title);
        operator std::string() const { return application_.title_; }

    private:
        TApplication &application_;
    };

    // The command line is not the layer's: the arguments are the program's.
    TApplication(int argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Starts the GUI: the application's window. Once: later calls do nothing.
    void Initialize();

    // Creates a form of the pointer's class, hidden, and stores it there. The application owns it.
    // The GUI is started first, if the program has not done so.
    template <typename Form>
    void CreateForm(Form **reference)
    {
        Initialize();
        std::unique_ptr<Form> form;
        try {
            form = std::make_unique<Form>();
        } catch (const std::bad_alloc &) {
            throw EOutOfMemory();
        }
        Form *created = form.get();
        adopt(std::move(form));
        *reference = created;
    }

    TForm *MainForm() const { return mainForm_; }
    // The window that owns every form and stands for the application on the taskbar: this back
    // end's native handle, as a form's Handle() is.
    HWND Handle() const { return handle_; }

    // Shows the main form and runs the message loop until the main form has been closed.
    void Run();
    void Terminate();

    // The error box: the exception's message, captioned with the title.
    void ShowException(const Exception *exception);

    TitleProperty Title{*this};

private:
    friend class TForm; // a modal form runs the loop itself, over the other forms

    // Takes and dispatches one message; false once the loop is to end.
    bool ProcessMessage();
    const std::vector<std::unique_ptr<TForm>> &Forms() const { return forms_; }
    static void registerClass();
    LRESULT handle(UINT message, WPARAM w, LPARAM l);
    void adopt(std::unique_ptr<TForm> form);
    void handOnActivation();
    void hideForms();
    void restoreForms();

    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
    std::string title_;
    HWND handle_ = nullptr;
    std::vector<HWND> hiddenWhileMinimized_;
    int exitCode_ = 0;
    bool terminated_ = false;

    friend class TitleProperty;
};

// UTF-8 to UTF-16 and back, for the W functions.
std::wstring Widen(std::string_view text);
std::string Narrow(std::wstring_view text);

} // namespace vcl

// The one application object, there before WinMain is entered.
extern vcl::TApplication *Application;
