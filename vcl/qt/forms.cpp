// SPDX-License-Identifier: MIT
#include "vcl/qt/forms.h"

#include "vcl/qt/graphics.h"
#include "vcl/qt/platform_start.h"
#include "vcl/qt/qt_translations.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFont>
#include <QIcon>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWindow>
#include <algorithm>

vcl::TApplication *Application = nullptr;

namespace vcl {
namespace {

void show(const Exception &exception)
{
    if (Application)
        Application->ShowException(&exception);
}

// Fusion, with the menu bar's current item highlighted. Fusion highlights a bar item only while
// its menu is open; items that are commands have no menu, so the item under the mouse or with
// the keyboard focus was never marked.
class FormStyle : public QProxyStyle
{
public:
    explicit FormStyle(QStyle *base) : QProxyStyle(base) {}

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (element == CE_MenuBarItem && (option->state & State_Selected)) {
            if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option)) {
                QStyleOptionMenuItem current = *item;
                current.state |= State_Sunken;
                QProxyStyle::drawControl(element, &current, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// The menu bar's keyboard mode (F10 or a lone Alt) starts on its first item. Qt starts it on
// the item the pointer rests on, if any, so that "F10, Right, Return" would run whatever lay
// beyond that item. The pointer's mark is taken away as the bar gets the keyboard focus, just
// before Qt picks the item to start on; a later move of the pointer marks an item again.
class MenuKeyboardStart : public QObject
{
public:
    explicit MenuKeyboardStart(QMenuBar *bar) : QObject(bar) { bar->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn &&
            static_cast<QFocusEvent *>(event)->reason() == Qt::MenuBarFocusReason) {
            QEvent pointerGone(QEvent::Leave);
            QCoreApplication::sendEvent(watched, &pointerGone);
        }
        return false;
    }
};

// Screen readers meet a form as the window system does: a form shown modally is a dialog, not
// a frame. A dialog's client area gives its controls in reading order, line by line from the
// top and left to right on a line, whatever order its description created them in; a main
// window's keeps Qt's order, in which its background picture comes first.
bool isDialog(const QWidget *form)
{
    return form->windowType() == Qt::Dialog || form->windowModality() != Qt::NonModal;
}

class FormAccessible : public QAccessibleWidget
{
public:
    explicit FormAccessible(QWidget *form) : QAccessibleWidget(form, QAccessible::Window) {}

    QAccessible::Role role() const override
    {
        return isDialog(widget()) ? QAccessible::Dialog : QAccessible::Window;
    }
};

class ClientAreaAccessible : public QAccessibleWidget
{
public:
    explicit ClientAreaAccessible(QWidget *area) : QAccessibleWidget(area, QAccessible::Client) {}

    QAccessibleInterface *child(int index) const override
    {
        const std::vector<QAccessibleInterface *> children = ordered();
        return index >= 0 && std::size_t(index) < children.size() ? children[std::size_t(index)]
                                                                  : nullptr;
    }

    int indexOfChild(const QAccessibleInterface *child) const override
    {
        const std::vector<QAccessibleInterface *> children = ordered();
        const auto found = std::find(children.begin(), children.end(), child);
        return found == children.end() ? -1 : int(found - children.begin());
    }

private:
    std::vector<QAccessibleInterface *> ordered() const
    {
        std::vector<QAccessibleInterface *> children;
        for (int index = 0; index < QAccessibleWidget::childCount(); ++index)
            if (QAccessibleInterface *child = QAccessibleWidget::child(index))
                children.push_back(child);
        if (!isDialog(widget()->window()))
            return children;
        const auto place = [](const QAccessibleInterface *child) { return child->rect(); };
        std::stable_sort(children.begin(), children.end(), [&](auto *a, auto *b) {
            return place(a).center().y() < place(b).center().y();
        });
        // A control whose middle lies within the height of the line's first control is on
        // that line.
        for (auto line = children.begin(); line != children.end();) {
            const QRect first = place(*line);
            const auto end = std::find_if(std::next(line), children.end(), [&](auto *child) {
                return place(child).center().y() > first.bottom();
            });
            std::stable_sort(line, end,
                             [&](auto *a, auto *b) { return place(a).left() < place(b).left(); });
            line = end;
        }
        return children;
    }
};

QAccessibleInterface *formAccessible(const QString &className, QObject *object)
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget)
        return nullptr;
    if (className == u"vcl::TForm")
        return new FormAccessible(widget);
    auto *form = qobject_cast<QMainWindow *>(widget->parentWidget());
    if (className == u"QWidget" && form && qobject_cast<TForm *>(form) &&
        form->centralWidget() == widget)
        return new ClientAreaAccessible(widget);
    return nullptr;
}

// The program's icon is the resource MAINICON.png; Qt's icon adds its MAINICON@2x.png by itself
// on a high-density screen. (Named with its type: a name without one would have Qt read the
// file's type from its contents first, through the whole MIME database.)
QIcon applicationIcon()
{
    return QIcon(QStringLiteral(":/MAINICON.png"));
}

} // namespace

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

// ---- TForm ---------------------------------------------------------------------------------

TForm::TForm(QWidget *parent) : QMainWindow(parent)
{
    auto *menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
    connect(menuKey, &QShortcut::activated, this, &TForm::focusMenuBar);
}

void TForm::showEvent(QShowEvent *event)
{
    // Focused controls always show their focus mark, not only once Tab has been pressed (Qt
    // marks a window so only after Tab or a shortcut).
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (auto *bar = qobject_cast<QMenuBar *>(menuWidget());
        bar && !bar->property("vclKeyboardStart").toBool()) {
        new MenuKeyboardStart(bar);
        bar->setProperty("vclKeyboardStart", true);
    }
    QMainWindow::showEvent(event);
}

TForm::~TForm() = default;

int TForm::clientWidth() const
{
    return width();
}

void TForm::setClientWidth(int width)
{
    fitClientArea({width, clientHeight()});
}

int TForm::clientHeight() const
{
    return height() - menuBarHeight_;
}

void TForm::setClientHeight(int height)
{
    fitClientArea({clientWidth(), height});
}

void TForm::setFontHeight(int height)
{
    // Set from inside QObject::setProperty while the form is built, where nothing may be thrown:
    // a height the layer cannot give is a fault of the form description, logged and passed over.
    try {
        setFont(FontWithHeight(font(), height));
    } catch (const Exception &) {
        qWarning("%s: FontHeight '%d' is unknown; the default is kept", qPrintable(objectName()),
                 height);
    }
}

// A menu bar is at least as high as designed, and higher when its font needs it.
int TForm::menuBarHeight() const
{
    const QWidget *bar = menuWidget();
    if (!bar || bar->isHidden())
        return 0;
    return qBound(bar->minimumHeight(), bar->sizeHint().height(), bar->maximumHeight());
}

void TForm::fitClientArea(QSize client)
{
    menuBarHeight_ = menuBarHeight();
    resize(client.width(), client.height() + menuBarHeight_);
}

bool TForm::event(QEvent *event)
{
    // The menu bar arrives after the form's own properties, and its font may change later:
    // whenever the height it needs changes, the window follows and the client area stays.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Polish) {
        if (menuBarHeight() != menuBarHeight_)
            fitClientArea({clientWidth(), clientHeight()});
    }
    return QMainWindow::event(event);
}

int TForm::ShowModal()
{
    if (modalLoop_ || isVisible())
        throw Exception("Cannot make a visible window modal");
    auto *owner = qobject_cast<TForm *>(QApplication::activeWindow());
    if (!owner || owner == this)
        owner = Application ? Application->MainForm() : nullptr;
    if (owner == this)
        owner = nullptr;

    // A menu bar that ran the command from the keyboard leaves its keyboard mode first, which
    // gives the focus back to the control that had it.
    if (auto *bar = qobject_cast<QMenuBar *>(QApplication::focusWidget())) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(bar, &escape);
    }
    const QPointer<QWidget> focused = QApplication::focusWidget();

    // The other forms are disabled, as the form library does it, and so are their menu
    // items, which accessibility actions would otherwise still run: no command of theirs can
    // run from any source until this form is closed.
    std::vector<QPointer<QObject>> disabled;
    const auto disable = [&disabled](auto *object) {
        if (object->isEnabled()) {
            object->setEnabled(false);
            disabled.emplace_back(object);
        }
    };
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window == this || !qobject_cast<TForm *>(window) || !window->isVisible())
            continue;
        disable(window);
        for (QAction *item : window->findChildren<QAction *>())
            disable(item);
    }

    // A dialog to the window system, so that it is transient for its owner (WM_TRANSIENT_FOR on
    // X11), with the border icons of a form kept.
    const Qt::WindowFlags dialog = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint;
    if (windowFlags() != dialog)
        setWindowFlags(dialog);
    setWindowModality(Qt::ApplicationModal);
    winId(); // the native window, to name its owner before it is mapped
    windowHandle()->setTransientParent(owner ? owner->windowHandle() : nullptr);
    QEventLoop loop;
    modalLoop_ = &loop;
    show();
    raise();
    activateWindow();
    loop.exec(QEventLoop::DialogExec);
    modalLoop_ = nullptr;
    // Owned only while shown: a hidden window still transient for its owner can keep the
    // activation from going back to the owner.
    windowHandle()->setTransientParent(nullptr);

    for (const QPointer<QObject> &object : disabled) {
        if (auto *window = qobject_cast<QWidget *>(object))
            window->setEnabled(true);
        else if (auto *item = qobject_cast<QAction *>(object))
            item->setEnabled(true);
    }
    if (owner) {
        owner->raise();
        owner->activateWindow();
    }
    if (focused)
        focused->setFocus(Qt::ActiveWindowFocusReason);
    return 2; // the form was closed, not given a result
}

void TForm::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    if (!event->isAccepted())
        return;
    if (modalLoop_)
        modalLoop_->quit();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

// A hide from the program ends a modal showing; one from the window system (minimising) does
// not: the form is still there for the user to restore.
void TForm::hideEvent(QHideEvent *event)
{
    QMainWindow::hideEvent(event);
    if (modalLoop_ && !event->spontaneous())
        modalLoop_->quit();
}

// F10 puts the focus on the menu bar as a lone Alt does: the bar's own keyboard mode, in which
// the arrows move, Return runs the item and Escape gives the focus back. Qt enters that mode
// only on Alt, so the window is handed the events of a lone Alt, on the road real keys take.
void TForm::focusMenuBar()
{
    auto *bar = qobject_cast<QMenuBar *>(menuWidget());
    if (!bar || !bar->isVisible() || !windowHandle())
        return;
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(windowHandle(), &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(windowHandle(), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(windowHandle(), &release);
}

// ---- TApplication --------------------------------------------------------------------------

TApplication::TitleProperty &TApplication::TitleProperty::operator=(std::string_view title)
{
    application_.title_ = std::string(title);
    // The application name gives the windows their class; it is never appended to captions.
    QCoreApplication::setApplicationName(
        QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size())));
    return *this;
}

TApplication::TitleProperty::operator std::string() const
{
    return application_.title_;
}

TApplication::TApplication(int argc, char **argv)
{
    // Qt sees the program's name alone: the user's arguments are the program's, and it has none.
    static char fallbackName[] = "application";
    argv_ = {argc > 0 && argv[0] ? argv[0] : fallbackName, nullptr};
}

TApplication::~TApplication()
{
    forms_.clear();
    mainForm_ = nullptr;
}

void TApplication::Initialize()
{
    if (qt_ || QCoreApplication::instance())
        return;
    // Forms designed in the standard face get the one that stands in for it here.
    const QString standardFace = QStringLiteral("MS Sans Serif");
    if (standardFace != QStringLiteral(VCL_STANDARD_FACE))
        QFont::insertSubstitution(standardFace, QStringLiteral(VCL_STANDARD_FACE));
    // A plain QApplication, with no catch in notify(): the handlers catch at their own boundary
    // (guarded), and an exception Qt itself raises leaves Qt in a state it gives no promise for
    // except leaving the event loop, which is what letting it pass does.
    {
        const PlatformStart start(argv_[0]);
        qt_ = std::make_unique<QApplication>(argc_, argv_.data());
        installQtTranslations(*qt_);
    }
    // The form library's default font, the standard face with characters 11 pixels high, is the
    // application's too: controls lay out their first text in it before their form's font
    // reaches them. Without fallback faces, like the forms' fonts (see TEdit).
    QFont standard(QStringLiteral(VCL_STANDARD_FACE));
    standard.setPixelSize(11);
    standard.setStyleStrategy(QFont::NoFontMerging);
    QApplication::setFont(standard);
    QApplication::setQuitOnLastWindowClosed(false);
    // One look everywhere, whatever the desktop's theme: forms are laid out to the pixel and
    // coloured for one light scheme. Every role of the palette is set, so a platform theme's
    // palette (a dark one too, and again when the desktop's theme changes) fills in none.
    if (QStyle *style = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(new FormStyle(style));
    QApplication::setPalette(StandardPalette());
    QApplication::setWindowIcon(applicationIcon());
    QAccessible::installFactory(formAccessible);
}

void TApplication::adopt(std::unique_ptr<TForm> form)
{
    forms_.push_back(std::move(form));
    if (!mainForm_)
        mainForm_ = forms_.back().get();
}

void TApplication::Run()
{
    if (!mainForm_)
        return;
    mainForm_->show();
    QApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::quit();
}

void TApplication::ShowException(const Exception *exception)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title_),
                    QString::fromStdString(exception->Message()), QMessageBox::Ok);
    box.exec();
}

} // namespace vcl
