// SPDX-License-Identifier: MIT
#include "controls.h"

#include "graphics.h"
#include "sysutils.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <limits>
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

class FixedHeightDelegate : public QStyledItemDelegate
{
public:
    explicit FixedHeightDelegate(TListBox *list) : QStyledItemDelegate(list), m_list(list) {}
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), m_list->itemHeight()};
    }

private:
    const TListBox *m_list;
};

} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    setMaxLength(std::numeric_limits<int>::max());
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
    setItemDelegate(new FixedHeightDelegate(this));
    setUniformItemSizes(true);
    setSortingEnabled(false);
}

void TListBox::setItemHeight(int height)
{
    m_itemHeight = height;
    doItemsLayout();
}

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent) {}

QString TMemo::text() const
{
    return m_holding ? m_heldText : toPlainText();
}

void TMemo::setText(const QString &text)
{
    if (isVisible()) {
        setPlainText(text);
        return;
    }
    m_heldText = text;
    m_holding = true;
    emit textChanged();
}

void TMemo::showEvent(QShowEvent *event)
{
    if (m_holding) {
        m_holding = false;
        setPlainText(std::exchange(m_heldText, QString()));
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
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ColorByName(name));
    setPalette(colours);
    m_color = name;
}

void TLabel::setFontColor(const QString &name)
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, ColorByName(name));
    setPalette(colours);
    m_fontColor = name;
}

void TLabel::setAutoSize(bool on)
{
    m_autoSize = on;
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
    if (m_autoSize)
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
    if (align != u"alNone" && align != u"alClient")
        throw Exception(QStringLiteral("'%1' is not a supported alignment").arg(align));
    m_align = align;
    if (QWidget *parent = parentWidget()) {
        parent->removeEventFilter(this);
        if (m_align == u"alClient") {
            parent->installEventFilter(this);
            setGeometry(parent->rect());
        }
    }
}

void TImage::setPicture(const QString &fileName)
{
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap;
    if (ratio > 1.0) {
        const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
        QString dense = fileName;
        dense.insert(dot < 0 ? dense.size() : dot, QStringLiteral("@2x"));
        if (pixmap.load(dense))
            pixmap.setDevicePixelRatio(2.0);
    }
    if (pixmap.isNull() && !pixmap.load(fileName))
        throw Exception(QStringLiteral("Cannot load the picture %1").arg(fileName));
    setPixmap(pixmap);
    m_picture = fileName;
}

bool TImage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QLabel::eventFilter(watched, event);
}

} // namespace vcl
