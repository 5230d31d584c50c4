// SPDX-License-Identifier: MIT
// The real program started where it cannot open a window: it says why in one line on standard
// error and ends with exit code 1, without Qt's page of advice and without an abort.
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// A display number no X server on this machine answers on.
QString unusedDisplay()
{
    for (int number = 49;; ++number) {
        if (!QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) &&
            !QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

// Waits for the program to end and checks its one line on standard error.
void expectOneLine(QProcess &program, const QString &reason)
{
    QVERIFY2(program.state() == QProcess::NotRunning || program.waitForFinished(30000),
             "the program is still waiting");
    const QString errors = QString::fromLocal8Bit(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit); // no abort, no core
    QCOMPARE(program.exitCode(), 1);
    const QRegularExpression oneLine(QRegularExpression::anchoredPattern(
        QStringLiteral("korvena: cannot open a window: %1\n").arg(reason)));
    QVERIFY2(oneLine.match(errors).hasMatch(), qPrintable(errors));
    QVERIFY(!errors.contains(QLatin1String("Reinstalling")));
    QVERIFY(program.readAllStandardOutput().isEmpty());
}

} // namespace

class NoWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void saysWhyInOneLine_data()
    {
        // Variables to set; those given an empty value are removed.
        QTest::addColumn<QStringList>("environment");
        // Started by xvfb-run on an X server of its own, which admits only clients with its
        // key; the variables are then set for the program alone.
        QTest::addColumn<bool>("ownServer");
        QTest::addColumn<QString>("reason");
        const QString display = unusedDisplay();
        const QStringList noPlatform = {
            "QT_QPA_PLATFORM=", "WAYLAND_DISPLAY=", "XDG_SESSION_TYPE="};
        QTest::newRow("noDisplay") << noPlatform + QStringList{"DISPLAY="} << false
                                   << "could not connect to display \\(DISPLAY is not set\\)";
        QTest::newRow("unreachableDisplay")
            << noPlatform + QStringList{"DISPLAY=" + display} << false
            << "could not connect to display " + QRegularExpression::escape(display);
        // The libraries themselves write to standard error in these two, past Qt's messages;
        // what they say is the telling part.
        QTest::newRow("unauthorisedDisplay")
            << QStringList{"XAUTHORITY=/dev/null"} << true
            << "could not connect to display :[0-9]+: authorization required.*";
        QTest::newRow("waylandWithoutRuntimeFolder")
            << QStringList{"QT_QPA_PLATFORM=wayland", "XDG_RUNTIME_DIR="} << false
            << ".*wl_display.*: XDG_RUNTIME_DIR is invalid.*";
        QTest::newRow("waylandWithoutCompositor")
            << QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=korvena-nobody"} << false
            << ".*wl_display.*";
        QTest::newRow("missingPlugin") << QStringList{"QT_QPA_PLATFORM=nonesuch"} << false
                                       << "could not find the Qt platform plugin \"nonesuch\"";
    }

    void saysWhyInOneLine()
    {
        QFETCH(QStringList, environment);
        QFETCH(bool, ownServer);
        QFETCH(QString, reason);
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        QStringList command = {QStringLiteral(KORVENA_PROGRAM), QStringLiteral("--anything")};
        // xvfb-run keeps its key in a file of ours, so its exit status is the program's alone
        // (it fails with 5 when its own folder of the key cannot be removed).
        QTemporaryDir keys;
        QVERIFY(keys.isValid());
        if (ownServer) {
            command =
                QStringList{QStringLiteral("xvfb-run"), QStringLiteral("-a"), QStringLiteral("-f"),
                            keys.filePath(QStringLiteral("key")), QStringLiteral("env")} +
                environment + command;
        } else {
            for (const QString &setting : environment) {
                const QString name = setting.section(QLatin1Char('='), 0, 0);
                const QString value = setting.section(QLatin1Char('='), 1);
                if (value.isEmpty())
                    variables.remove(name);
                else
                    variables.insert(name, value);
            }
        }
        QProcess program;
        program.setProcessEnvironment(variables);
        program.start(command.takeFirst(), command);
        expectOneLine(program, reason);
    }

    // An X server that takes the connection but never answers (here one that is stopped) does
    // not hold the start for ever: after a few seconds the program says so.
    void stoppedServerIsNotWaitedForEver()
    {
        QProcess server;
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                              QStringLiteral("-noreset")});
        QVERIFY(server.waitForStarted());
        // The server writes its display's number once it is ready.
        QVERIFY(server.waitForReadyRead(10000));
        QString display = QString::fromLatin1(server.readAllStandardOutput()).trimmed();
        QVERIFY(!display.isEmpty());
        display.prepend(QLatin1Char(':'));
        const auto serverId = static_cast<pid_t>(server.processId());
        QCOMPARE(::kill(serverId, SIGSTOP), 0);

        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"})
            variables.remove(QString::fromLatin1(name));
        variables.insert(QStringLiteral("DISPLAY"), display);
        QProcess program;
        program.setProcessEnvironment(variables);
        program.start(QStringLiteral(KORVENA_PROGRAM), {QStringLiteral("--anything")});
        QElapsedTimer waited;
        waited.start();
        program.waitForFinished(30000);
        const qint64 seconds = waited.elapsed() / 1000;
        if (program.state() != QProcess::NotRunning)
            program.kill();
        ::kill(serverId, SIGCONT);
        server.terminate();
        server.waitForFinished();
        QVERIFY2(seconds < 15, qPrintable(QString::number(seconds)));
        expectOneLine(program, QStringLiteral("the display %1 does not answer")
                                   .arg(QRegularExpression::escape(display)));
    }
};

QTEST_GUILESS_MAIN(NoWindowTest)

#include "no_window_test.moc"
