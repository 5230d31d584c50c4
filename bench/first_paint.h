// SPDX-License-Identifier: MIT
// Ends a start-up benchmark's program once a window has first been painted.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QWidget>
#include <functional>
#include <utility>

class QuitAfterFirstPaint : public QObject
{
public:
    // Quits once a widget of a window that isWatched accepts has received its first paint.
    explicit QuitAfterFirstPaint(std::function<bool(const QWidget *window)> isWatched)
        : m_isWatched(std::move(isWatched))
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!m_quitting && event->type() == QEvent::Paint && watched->isWidgetType() &&
            m_isWatched(static_cast<QWidget *>(watched)->window())) {
            m_quitting = true;
            // Queued: the paint under way, and the flush to the screen, complete first.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<bool(const QWidget *)> m_isWatched;
    bool m_quitting = false;
};
