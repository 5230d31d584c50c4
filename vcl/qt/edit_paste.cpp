// SPDX-License-Identifier: MIT
// How text comes into a TEdit from outside: the clipboard (keys, the context menu, the paste
// slot), the X11 selection (the middle button) and drops. Each keeps its first line that holds
// anything, without NUL, by the rule the Win32 back end follows too (vcl/paste_text.h);
// otherwise each comes in as in Qt's own edit.
#include "vcl/paste_text.h"
#include "vcl/qt/controls.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <string>
#include <string_view>

namespace vcl {
namespace {

std::u16string_view utf16(const QString &text)
{
    return {QStringView(text).utf16(), static_cast<std::size_t>(text.size())};
}

bool needsCleaning(const QString &text)
{
    return pasteNeedsCleaning(utf16(text));
}

// Taken as the code units they are: QString::fromUtf16 would drop a byte-order mark.
QString cleaned(const QString &text)
{
    const std::u16string kept = pastedLine(utf16(text));
    return QString(reinterpret_cast<const QChar *>(kept.data()),
                   static_cast<qsizetype>(kept.size()));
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
