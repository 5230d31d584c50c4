// SPDX-License-Identifier: MIT
#include "vcl/qt/controls.h"

#include "vcl/qt/graphics.h"
#include "vcl/sysutils.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace vcl {
namespace {

bool isGraphicControl(const QObject *object)
{
    return object->property("vclGraphicControl").toBool();
}

// Just under the first windowed sibling, that is above every graphic control made before: the
// windowed controls of a form stay on top whatever order its .ui file creates them in.
void stackAsGraphicControl(QWidget *control)
{
    control->setProperty("vclGraphicControl", true);
    QWidget *parent = control->parentWidget();
    if (!parent)
        return;
    for (QObject *sibling : parent->children()) { // bottom to top
        auto *widget = qobject_cast<QWidget *>(sibling);
        if (widget && widget != control && !widget->isWindow() && !isGraphicControl(widget)) {
            control->stackUnder(widget);
            return;
        }
    }
}

// The setters below run inside QObject::setProperty while a form is built, where an exception
// must not pass. A name the layer does not know is a fault of the form description: the
// control keeps its default and the fault is logged (a test builds every form and fails on it).
void warnUnknown(const QObject *control, const char *property, const QString &value)
{
    qWarning("%s: %s '%s' is unknown; the default is kept", qPrintable(control->objectName()),
             property, qPrintable(value));
}

bool setNamedColour(QWidget *control, QPalette::ColorRole role, const char *property,
                    const QString &name)
{
    QColor colour;
    try {
        colour = ColorByName(name);
    } catch (const Exception &) {
        warnUnknown(control, property, name);
        return false;
    }
    QPalette colours = control->palette();
    colours.setColor(role, colour);
    control->setPalette(colours);
    return true;
}

// Items as the form library's list box draws them: every one ItemHeight high and as wide as the
// list, so a long line is cut at the right edge (no ellipsis, no horizontal scrolling). A cut
// line shows in full as its tooltip.
class ListBoxDelegate : public QStyledItemDelegate
{
public:
    explicit ListBoxDelegate(TListBox *list) : QStyledItemDelegate(list), list_(list) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {1, list_->itemHeight()};
    }

    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        if (isCut(item, view))
            QToolTip::showText(event->globalPos(), item.text, view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }

    // Whether the item's text is wider than the room the style gives it inside the item.
    static bool isCut(const QStyleOptionViewItem &item, const QWidget *view)
    {
        const QStyle *style = view->style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &item, view) + 1;
        const QRect room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, view);
        return item.fontMetrics.horizontalAdvance(item.text) > room.width() - 2 * margin;
    }

private:
    const TListBox *list_;
};

} // namespace

void TButton::keyPressEvent(QKeyEvent *event)
{
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(kMaxLength);
    connect(this, &QLineEdit::textChanged, this, &TEdit::drawEveryCharacter);
}

void TEdit::drawEveryCharacter(const QString &text)
{
    if (!(font().styleStrategy() & QFont::NoFontMerging))
        return;
    const QFontMetrics metrics(font());
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar unit = text[at];
        // Printable ASCII is in every face a form would use; a long pasted text of digits is
        // then checked in a single quick pass.
        if (unit.unicode() >= 0x20 && unit.unicode() < 0x7F)
            continue;
        char32_t character = unit.unicode();
        if (unit.isHighSurrogate() && at + 1 < text.size() && text[at + 1].isLowSurrogate())
            character = QChar::surrogateToUcs4(unit, text[++at]);
        if (!metrics.inFontUcs4(character)) {
            QFont merging = font();
            merging.setStyleStrategy(
                QFont::StyleStrategy(merging.styleStrategy() & ~QFont::NoFontMerging));
            setFont(merging);
            return;
        }
    }
}

TListBox::TListBox(QWidget *parent) : QListWidget(parent)
{
    setItemDelegate(new ListBoxDelegate(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(true);
    setSortingEnabled(false);
}

// A focused list with no current line marks where its first line would be, so that the focus
// can be seen in an empty list too.
void TListBox::paintEvent(QPaintEvent *event)
{
    QListWidget::paintEvent(event);
    if (!hasFocus() || currentIndex().isValid())
        return;
    QPainter painter(viewport());
    QStyleOptionFocusRect mark;
    mark.initFrom(this);
    mark.rect = QRect(0, 0, viewport()->width(), itemHeight_);
    mark.backgroundColor = palette().color(QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &mark, &painter, this);
}

// Qt tells screen readers of an item view's changes only as a change of its table model, and only
// when one was running as the items came; each line added is announced as a new child of the
// list, and an emptied list as one whose children changed.
void TListBox::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListWidget::rowsInserted(parent, start, end);
    for (int row = start; row <= end; ++row) {
        QAccessibleEvent added(this, QAccessible::ObjectCreated);
        added.setChild(row);
        QAccessible::updateAccessibility(&added);
    }
}

void TListBox::reset()
{
    QListWidget::reset();
    QAccessibleEvent emptied(this, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&emptied);
}

void TListBox::setItemHeight(int height)
{
    itemHeight_ = height;
    doItemsLayout();
}

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) {}

QString TMemo::text() const
{
    return holding_ ? heldText_ : toPlainText();
}

void TMemo::setText(const QString &text)
{
    if (isVisible()) {
        setPlainText(text);
        return;
    }
    heldText_ = text;
    holding_ = true;
    emit textChanged();
}

void TMemo::showEvent(QShowEvent *event)
{
    if (holding_) {
        holding_ = false;
        setPlainText(std::exchange(heldText_, QString()));
    }
    QPlainTextEdit::showEvent(event);
}

TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setAutoFillBackground(true);
    stackAsGraphicControl(this);
}

void TLabel::setColor(const QString &name)
{
    if (setNamedColour(this, QPalette::Window, "Color", name))
        color_ = name;
}

void TLabel::setFontColor(const QString &name)
{
    if (setNamedColour(this, QPalette::WindowText, "FontColor", name))
        fontColor_ = name;
}

void TLabel::setFontHeight(int height)
{
    try {
        setFont(FontWithHeight(font(), height));
    } catch (const Exception &) {
        warnUnknown(this, "FontHeight", QString::number(height));
    }
}

void TLabel::setAutoSize(bool on)
{
    autoSize_ = on;
    fitToText();
}

bool TLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    // The text is set after the geometry when a form is built, so the width follows when the
    // label is shown. Measuring earlier would load the label's font for a form that may never
    // be shown, which is most of what building a hidden form costs.
    if (event->type() == QEvent::Show ||
        (event->type() == QEvent::FontChange && testAttribute(Qt::WA_WState_Visible)))
        fitToText();
    return handled;
}

void TLabel::fitToText()
{
    if (autoSize_)
        resize(fontMetrics().horizontalAdvance(text()), height());
}

TImage::TImage(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setScaledContents(false);
    stackAsGraphicControl(this);
}

void TImage::setAlign(const QString &align)
{
    if (align != u"alNone" && align != u"alClient") {
        warnUnknown(this, "Align", align);
        return;
    }
    align_ = align;
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    // alClient: the picture fills its parent through a layout with no margins, which manages
    // the picture alone; the parent's other controls keep their designed places. The picture
    // asks for no size of its own, so a smaller window cuts it instead of growing to it.
    if (align_ == u"alClient" && !parent->layout()) {
        auto *fill = new QVBoxLayout(parent);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->setSizeConstraint(QLayout::SetNoConstraint);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        fill->addWidget(this);
        setGeometry(parent->rect());
    } else if (align_ != u"alClient" && parent->layout()) {
        parent->layout()->removeWidget(this);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
}

// Qt's icon finds the picture's "@2x" variant by itself where the screen is dense enough for it,
// and hands out the drawing for the density with its pixel ratio set.
void TImage::setPicture(const QString &fileName)
{
    const QIcon icon(fileName);
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty()) {
        warnUnknown(this, "Picture", fileName);
        return;
    }
    // The smallest drawing is the picture at its own size; the others are its dense variants.
    const QSize natural = *std::min_element(sizes.begin(), sizes.end(), [](QSize a, QSize b) {
        return a.width() * a.height() < b.width() * b.height();
    });
    setPixmap(icon.pixmap(natural, devicePixelRatioF()));
    picture_ = fileName;
}

// A picture looks the same on a disabled form (under a modal one): Qt would draw it greyed.
void TImage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, pixmap());
}

} // namespace vcl
