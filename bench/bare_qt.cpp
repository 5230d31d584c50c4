// SPDX-License-Identifier: MIT
// The yardstick for Korvena's start-up: a bare Qt Widgets window with one line edit and one
// list, quitting once it has first been painted.
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaObject>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class QuitAfterFirstPaint : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_quitting) {
            m_quitting = true;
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
    QApplication app(argc, argv);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QListWidget);
    QuitAfterFirstPaint probe;
    app.installEventFilter(&probe);
    window.show();
    return QApplication::exec();
}
