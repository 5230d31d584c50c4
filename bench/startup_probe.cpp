// SPDX-License-Identifier: MIT
// Korvena exactly as it starts, built to quit once the main window has first been painted: the
// start-up benchmark times this against bare windows of Qt and GTK. The application object is
// started here before WinMain, only to watch for that first paint; WinMain's own Initialize
// then finds it running.
#include "forms.h"

#include <QApplication>
#include <QEvent>
#include <QMetaObject>

namespace {

class QuitAfterFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget *>(watched)->window() == Application->MainForm() && !m_quitting) {
            m_quitting = true;
            // Queued: the paint under way, and the flush to the screen, complete first.
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_quitting = false;
};

} // namespace

int main(int argc, char **argv)
{
    vcl::TApplication application(argc, argv);
    Application = &application;
    application.Initialize();
    QuitAfterFirstPaint probe;
    qApp->installEventFilter(&probe);
    const int result = WinMain(nullptr, nullptr, nullptr, SW_SHOWNORMAL);
    Application = nullptr;
    return result;
}
