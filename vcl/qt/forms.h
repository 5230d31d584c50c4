// SPDX-License-Identifier: MIT
//
// Forms and the application object. A form is a top-level window built from its stored
// description (a Qt Designer file) and shown by the application object: the first form created
// is the main form, whose closing ends the program. Every event handler runs its body through
// guarded(), which shows what the body throws in the application's error box and returns, so
// that the program carries on and no exception ever unwinds through the Qt code that called the
// handler (Qt gives no guarantee for that).
#pragma once

#include "vcl/guarded.h"
#include "vcl/sysutils.h"

#include <QMainWindow>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QApplication;
class QEventLoop;

namespace vcl {

// The client area is the window without its frame and menu bar. Its designed size stays when the
// menu bar needs more height than designed (a taller menu face): the window grows instead.
class TForm : public QMainWindow
{
    Q_OBJECT
    // The designed position of the window's outer frame.
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int ClientWidth READ clientWidth WRITE setClientWidth)
    Q_PROPERTY(int ClientHeight READ clientHeight WRITE setClientHeight)
    // The form library's Font.Height (see FontWithHeight); controls without a font of their own
    // take the form's.
    Q_PROPERTY(int FontHeight READ fontHeight WRITE setFontHeight)
public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    int left() const { return frameGeometry().x(); }
    void setLeft(int left) { move(left, frameGeometry().y()); }
    int top() const { return frameGeometry().y(); }
    void setTop(int top) { move(frameGeometry().x(), top); }
    int clientWidth() const;
    void setClientWidth(int width);
    int clientHeight() const;
    void setClientHeight(int height);
    int fontHeight() const { return -font().pixelSize(); }
    void setFontHeight(int height);

    // Shows the form and returns once it has been closed (not when it is only minimised). The
    // form belongs to the active form, or the main form: it stays above it and is minimised with
    // it. Meanwhile every other form is disabled, so nothing can run their commands, and
    // afterwards the focus goes back to the control that had it.
    int ShowModal();
    void Close() { close(); }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int menuBarHeight() const;
    void focusMenuBar();
    void fitClientArea(QSize client);

    QEventLoop *modalLoop_ = nullptr;
    int menuBarHeight_ = 0; // as the window's height last allowed for
};

class TApplication
{
public:
    // The application title: caption of the error boxes and the program's window class.
    class TitleProperty
    {
    public:
        explicit TitleProperty(TApplication &application) : application_(application) {}
        TitleProperty &operator=(std::string_view title);
        operator std::string() const;

    private:
        TApplication &application_;
    };

    TApplication(int argc, char **argv);
    ~TApplication();
    TApplication(const TApplication &) = delete;
    TApplication &operator=(const TApplication &) = delete;

    // Starts the platform's GUI; the command line is not handed to it. Once: later calls do
    // nothing.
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

    // Shows the main form and runs the event loop until the main form has been closed.
    void Run();
    void Terminate();

    // The error box: the exception's message, captioned with the title.
    void ShowException(const Exception *exception);

    TitleProperty Title{*this};

private:
    void adopt(std::unique_ptr<TForm> form);

    std::unique_ptr<QApplication> qt_;
    std::vector<std::unique_ptr<TForm>> forms_;
    TForm *mainForm_ = nullptr;
    std::string title_;
    int argc_ = 1;
    std::vector<char *> argv_;

    friend class TitleProperty;
};

} // namespace vcl

// The one application object, there before WinMain is entered.
extern vcl::TApplication *Application;
