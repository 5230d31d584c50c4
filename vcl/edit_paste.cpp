// SPDX-License-Identifier: MIT
// How text comes into a TEdit from outside: the clipboard (keys, the context menu, the paste
// slot), the X11 selection (the middle button) and drops. Text without a line break goes the
// way of Qt's own edit; only a text with one is cut to its first line here.
#include "controls.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <algorithm>

namespace vcl {
namespace {

// Every character after which a line must end (LF, VT, FF, CR, NEL, LS, PS).
bool isLineBreak(QChar character)
{
    switch (character.unicode()) {
    case u'\n':
    case u'\v':
    case u'\f':
    case u'\r':
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

bool hasLineBreak(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), isLineBreak);
}

// The first line that holds anything: breaks before it (a selection begun at the end of the
// line above) are passed over, and everything from the break after it is left out.
QString firstLine(const QString &text)
{
    const auto begin = std::find_if_not(text.cbegin(), text.cend(), isLineBreak);
    const auto end = std::find_if(begin, text.cend(), isLineBreak);
    return text.sliced(begin - text.cbegin(), end - begin);
}

} // namespace

void TEdit::paste()
{
    const QString text = QGuiApplication::clipboard()->text();
    if (!hasLineBreak(text))
        QLineEdit::paste();
    else if (!isReadOnly())
        insert(firstLine(text));
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Ctrl+Shift+Insert pastes the X11 selection, as in Qt's own edit.
        const bool selection = clipboard->supportsSelection() && event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        const QString text =
            clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard);
        if (hasLineBreak(text)) {
            insert(firstLine(text));
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        const QString text = clipboard->text(QClipboard::Selection);
        if (hasLineBreak(text)) {
            deselect();
            insert(firstLine(text));
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *dropped = event->mimeData();
    if (!dropped || !hasLineBreak(dropped->text())) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Qt's edit places the text where it was dropped; it is given the first line to place.
    QMimeData line;
    line.setText(firstLine(dropped->text()));
    QDropEvent trimmed(event->position(), event->possibleActions(), &line, event->buttons(),
                       event->modifiers(), event->type());
    trimmed.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&trimmed);
    event->setDropAction(trimmed.dropAction());
    event->setAccepted(trimmed.isAccepted());
}

} // namespace vcl
