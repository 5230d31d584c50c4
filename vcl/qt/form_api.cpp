// SPDX-License-Identifier: MIT
// The operations of the form API on the Qt controls.
#include "vcl/vcl.h"

#include <QGuiApplication>
#include <QStringList>

namespace vcl {
namespace {

// The length goes along because a view need not end in NUL; a NUL inside the text is kept, and
// malformed bytes become U+FFFD.
QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string toUtf8(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

std::string EditText(const TEdit &edit)
{
    return toUtf8(edit.text());
}

// The handlers run inside Qt's signal code, so each runs guarded: what it throws is shown.
void SetOnChange(TEdit &edit, std::function<void()> handler)
{
    // Fires for changes made by the program as well as by typing. The edit is also the context
    // object, so the connection ends with it; a second call adds a handler beside the first.
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     [handler = std::move(handler)] { guarded(handler); });
}

void ReplaceItems(TListBox &list, std::span<const std::string_view> lines)
{
    QStringList items;
    items.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string_view line : lines)
        items.append(fromUtf8(line));
    // Clearing comes after the conversion, and the new lines go in as one insertion, so
    // rowsInserted runs once for the whole batch.
    list.clear();
    list.addItems(items);
}

void AddItem(TListBox &list, std::string_view line)
{
    list.addItem(fromUtf8(line));
}

std::string MemoText(const TMemo &memo)
{
    return toUtf8(memo.text());
}

void SetMemoText(TMemo &memo, std::string_view text)
{
    memo.setText(fromUtf8(text));
}

void SetOnClick(TMenuItem &item, std::function<void()> handler)
{
    // A disabled action does not emit triggered, which is how ShowModal keeps the other forms'
    // commands from running.
    QObject::connect(&item, &QAction::triggered, &item,
                     [handler = std::move(handler)] { guarded(handler); });
}

void SetOnClick(TButton &button, std::function<void()> handler)
{
    QObject::connect(&button, &QPushButton::clicked, &button,
                     [handler = std::move(handler)] { guarded(handler); });
}

void SetApplicationId(TApplication &, const char *id)
{
    // Qt keeps this name statically, so the application object is not needed.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(id));
}

} // namespace vcl
