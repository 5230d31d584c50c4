// SPDX-License-Identifier: MIT
// How text comes into a TEdit from outside: the clipboard (keys, the context menu, the paste
// slot), the X11 selection (the middle button) and drops. A text with line breaks is cut to
// its first line, and NUL characters are left out; otherwise each comes in as in Qt's own edit.
#include "vcl/qt/controls.h"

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

// What a one-line edit takes of a text from outside: its first line, without NUL. A NUL shows
// as nothing at all, so "\0" "102" would look like a code and silently be none.
bool needsCleaning(const QString &text)
{
    return hasLineBreak(text) || text.contains(QChar(u'\0'));
}

QString cleaned(const QString &text)
{
    QString kept = hasLineBreak(text) ? firstLine(text) : text;
    kept.remove(QChar(u'\0'));
    return kept;
}

// Ends the edit's current undo step, so that what follows is undone by itself. Qt's edit ends
// one whenever its cursor moves; the cursor goes one place and comes back, the selection with it.
void endUndoStep(QLineEdit &edit)
{
    const bool mark = edit.hasSelectedText();
    if (edit.cursorPosition() > 0) {
        edit.cursorBackward(mark);
        edit.cursorForward(mark);
    } else if (!edit.text().isEmpty()) {
        edit.cursorForward(mark);
        edit.cursorBackward(mark);
    }
}

// A paste as Qt's edit makes it, one undo step of its own, of the text read once: an X11
// selection owner serves every read anew, and a large text slowly.
void bringIn(QLineEdit &edit, const QString &text)
{
    const QString kept = cleaned(text);
    if (kept.isEmpty() && !edit.hasSelectedText())
        return;
    endUndoStep(edit);
    edit.insert(kept);
    endUndoStep(edit);
}

} // namespace

void TEdit::paste()
{
    if (!isReadOnly())
        bringIn(*this, QGuiApplication::clipboard()->text());
}

void TEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        // Ctrl+Shift+Insert pastes the X11 selection, as in Qt's own edit.
        const bool selection = clipboard->supportsSelection() && event->key() == Qt::Key_Insert &&
                               event->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        bringIn(*this, clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        deselect();
        bringIn(*this, clipboard->text(QClipboard::Selection));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::dropEvent(QDropEvent *event)
{
    const QMimeData *dropped = event->mimeData();
    const QString text = dropped ? dropped->text() : QString();
    if (!needsCleaning(text)) {
        QLineEdit::dropEvent(event);
        return;
    }
    // Qt's edit places the text where it was dropped; it is given what it may take to place.
    QMimeData line;
    line.setText(cleaned(text));
    QDropEvent trimmed(event->position(), event->possibleActions(), &line, event->buttons(),
                       event->modifiers(), event->type());
    trimmed.setDropAction(event->dropAction());
    QLineEdit::dropEvent(&trimmed);
    event->setDropAction(trimmed.dropAction());
    event->setAccepted(trimmed.isAccepted());
}

} // namespace vcl
