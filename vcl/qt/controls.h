// SPDX-License-Identifier: MIT
//
// The controls forms are built from, as thin classes over Qt widgets. Windowed controls (edit,
// list box, memo, button) are Qt widgets as they are, with the defaults of the form library.
// In the form library, graphic controls (label, image) are drawn on their form, beneath every
// windowed control. Qt has no such controls, so here they are widgets too, stacked under the
// windowed ones by hand (see stackAsGraphicControl); otherwise a picture made later would cover
// the field.
#pragma once

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vcl {

using TMainMenu = QMenuBar;
using TMenuItem = QAction;
using TPopupMenu = QMenu;

// A push button, clicked by Return and Enter as by Space when it has the focus.
class TButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr) : QPushButton(parent) {}

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// A one-line edit that holds up to kMaxLength characters; typing stops there and a longer paste
// keeps its beginning. Qt's line edit lays out and shapes its whole text on every change and on
// every blink of the cursor, so a line of a mebibyte would keep a core busy while the window sits
// idle and take most of a second per key. Up to this length a key costs a few milliseconds and an
// idle field next to nothing, and it is still far more than any line a user types. A form may give
// it a font without fallback faces (cheaper to start with); as soon as its text holds a character
// that face lacks, the edit turns fallback on, so that every character is drawn. Text that arrives
// by paste or drop keeps its first line only, as in a one-line edit of the form library's home
// platform: a line copied with its line break gives that line, not an invisible break at its end.
// Typed or set text is taken as it is.
class TEdit : public QLineEdit
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 4096;

    explicit TEdit(QWidget *parent = nullptr);

public slots:
    // In place of QLineEdit::paste. The standard context menu calls its paste slot by name, so
    // its Paste comes here too.
    void paste();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void drawEveryCharacter(const QString &text);
};

// A list of one-line items, unsorted. ItemHeight fixes the height of every item; it starts at
// the form library's 16, so a form whose lines stand closer has to say so. Lines wider
// than the list are cut at its right edge, as the form library's list box does: there is never
// a horizontal scroll bar, and a vertical one only when the lines do not fit the height. A screen
// reader is told of every line added and of the list emptied.
class TListBox : public QListWidget
{
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ itemHeight WRITE setItemHeight)
public:
    explicit TListBox(QWidget *parent = nullptr);
    int itemHeight() const { return itemHeight_; }
    void setItemHeight(int height);

    void reset() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    int itemHeight_ = 16;
};

// A multi-line edit whose text is read and written whole. While the memo is hidden its text is
// only held, and goes into the edit's document when the memo is shown: laying out a document
// nobody sees is most of what setting a memo's text costs.
class TMemo : public QPlainTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QString Text READ text WRITE setText)
public:
    explicit TMemo(QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &text);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString heldText_;
    bool holding_ = false;
};

// A label on an opaque box of its Color, text in FontColor, as wide as its text (AutoSize).
// FontHeight is the form library's Font.Height (see FontWithHeight).
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(int FontHeight READ fontHeight WRITE setFontHeight)
    Q_PROPERTY(QString Color READ color WRITE setColor)
    Q_PROPERTY(QString FontColor READ fontColor WRITE setFontColor)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
public:
    explicit TLabel(QWidget *parent = nullptr);
    int fontHeight() const { return -font().pixelSize(); }
    void setFontHeight(int height);
    QString color() const { return color_; }
    void setColor(const QString &name);
    QString fontColor() const { return fontColor_; }
    void setFontColor(const QString &name);
    bool autoSize() const { return autoSize_; }
    void setAutoSize(bool on);

protected:
    bool event(QEvent *event) override;

private:
    void fitToText();
    QString color_;
    QString fontColor_;
    bool autoSize_ = true;
};

// A picture at its own size, never scaled: a background is designed for one size, and a larger
// window shows the form's face beside it rather than a stretched picture, a smaller one cuts it.
// With Align "alClient" the control always fills its parent. Picture names the image file; on a
// high-density screen its "@2x" variant, where there is one, is drawn in its place.
class TImage : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Align READ align WRITE setAlign)
    Q_PROPERTY(QString Picture READ picture WRITE setPicture)
public:
    explicit TImage(QWidget *parent = nullptr);
    QString align() const { return align_; }
    void setAlign(const QString &align);
    QString picture() const { return picture_; }
    void setPicture(const QString &fileName);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString align_ = QStringLiteral("alNone");
    QString picture_;
};

} // namespace vcl
