// SPDX-License-Identifier: MIT
#include "vcl/qt/platform_start.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#ifdef __linux__
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace vcl {
namespace {

struct StartState
{
    std::mutex lock;
    QtMessageHandler previous = nullptr;
    QByteArray program;
    // The first message of each kind, most telling first: the platform plugin's own ("could
    // not connect to display :49"), any other, the plugin loader's ("could not find the
    // plugin").
    QString platformSaid;
    QByteArray platformCategory;
    QString otherSaid;
    QString loaderSaid;
    // Qt's messages, held to be passed on once the start has succeeded.
    struct Message
    {
        QtMsgType type;
        QByteArray file, function, category;
        int line;
        QString text;
    };
    std::vector<Message> messages;
    // While what the libraries write is held: the real standard error, and where it goes
    // meanwhile.
    int realStderr = -1;
    int held = -1;
};

StartState &state()
{
    static StartState started;
    return started;
}

#ifdef __linux__
bool writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}
#endif

// Native libraries (Xlib, libwayland) write straight to standard error, past Qt's messages.
void holdStandardError()
{
#ifdef __linux__
    StartState &s = state();
    const int held = memfd_create("start-output", MFD_CLOEXEC);
    if (held < 0)
        return;
    const int real = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (real < 0 || dup2(held, STDERR_FILENO) < 0) {
        if (real >= 0)
            close(real);
        close(held);
        return;
    }
    s.realStderr = real;
    s.held = held;
#endif
}

void releaseStandardError(bool passOn)
{
#ifdef __linux__
    StartState &s = state();
    if (s.held < 0)
        return;
    std::fflush(stderr);
    dup2(s.realStderr, STDERR_FILENO);
    close(s.realStderr);
    if (passOn) {
        char buffer[4096];
        off_t at = 0;
        ssize_t got;
        while ((got = pread(s.held, buffer, sizeof buffer, at)) > 0 &&
               writeAll(STDERR_FILENO, buffer, static_cast<std::size_t>(got)))
            at += got;
    }
    close(s.held);
    s.held = s.realStderr = -1;
#else
    (void)passOn;
#endif
}

// The first line the libraries wrote, where they often say more than Qt ("Authorization
// required", "XDG_RUNTIME_DIR is invalid").
QString firstHeldLine()
{
#ifdef __linux__
    StartState &s = state();
    if (s.held < 0)
        return {};
    char buffer[1024];
    const ssize_t got = pread(s.held, buffer, sizeof buffer, 0);
    if (got <= 0)
        return {};
    const QStringList lines =
        QString::fromLocal8Bit(buffer, got).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        if (!line.trimmed().isEmpty())
            return line.trimmed();
#endif
    return {};
}

// One clause of the line: no trailing full stop, no capital where a sentence went on.
QString asClause(QString text)
{
    text = text.trimmed();
    if (text.startsWith(QLatin1String("error: "), Qt::CaseInsensitive))
        text.remove(0, 7);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower())
        text[0] = text[0].toLower();
    return text;
}

QString reasonFor(const QString &fatal)
{
    StartState &s = state();
    QString reason = !s.platformSaid.isEmpty() ? s.platformSaid
                     : !s.otherSaid.isEmpty()  ? s.otherSaid
                                               : s.loaderSaid;
    if (reason.isEmpty()) {
        // Qt's own summary, without its advice.
        reason = fatal.section(QLatin1Char('\n'), 0, 0);
        const qsizetype sentenceEnd = reason.indexOf(QLatin1String(". "));
        if (sentenceEnd >= 0)
            reason.truncate(sentenceEnd);
    }
    reason = asClause(reason);
    // The folder Qt names when none was given is no help.
    reason.remove(QLatin1String(" in \"\""));
    if (s.platformCategory == "qt.qpa.xcb" && qEnvironmentVariableIsEmpty("DISPLAY"))
        reason += QLatin1String(" (DISPLAY is not set)");
    if (const QString native = firstHeldLine(); !native.isEmpty())
        reason += QLatin1String(": ") + asClause(native);
    return reason;
}

[[noreturn]] void failStart(const QString &fatal)
{
    StartState &s = state();
    std::lock_guard guard(s.lock);
    QByteArray name = s.program;
    if (const qsizetype slash = name.lastIndexOf('/'); slash >= 0)
        name.remove(0, slash + 1);
    const QByteArray line =
        name + ": cannot open a window: " + reasonFor(fatal).toLocal8Bit() + '\n';
    releaseStandardError(false);
    std::fwrite(line.constData(), 1, static_cast<std::size_t>(line.size()), stderr);
    std::fflush(stderr);
    // Not exit(): the half-built application object must not be torn down.
    std::_Exit(EXIT_FAILURE);
}

#ifdef __linux__
// How long an X server may take to answer a new client. Qt waits for the answer for ever, and a
// server that is stopped (or hung, or behind a dead link) still takes the connection itself.
constexpr int kDisplayAnswerMilliseconds = 5000;

// Whether Qt is going to open the X display named by DISPLAY.
bool startsOnX11()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty())
        return platform == "xcb" || platform.startsWith("xcb:");
    return !(qgetenv("XDG_SESSION_TYPE") == "wayland" &&
             qEnvironmentVariableIsSet("WAYLAND_DISPLAY"));
}

// A socket connected to the X server DISPLAY names, or -1 where there is none (Qt then says so
// itself). Local displays listen on an abstract socket and on a file; others on TCP.
int connectToDisplay(const QByteArray &display)
{
    const qsizetype colon = display.lastIndexOf(':');
    if (colon < 0)
        return -1;
    const QByteArray host = display.left(colon);
    bool isNumber = false;
    const int number = display.mid(colon + 1).split('.').value(0).toInt(&isNumber);
    if (!isNumber || number < 0 || host.contains('/'))
        return -1;
    if (host.isEmpty() || host == "unix") {
        const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
        for (const bool abstract : {true, false}) {
            const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return -1;
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const std::size_t offset = abstract ? 1 : 0;
            std::memcpy(address.sun_path + offset, path.constData(), std::size_t(path.size()));
            const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + offset +
                                          std::size_t(path.size()) + (abstract ? 0 : 1));
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) == 0)
                return fd;
            close(fd);
        }
        return -1;
    }
    if (host != "localhost" && host != "127.0.0.1")
        return -1; // a remote display: its name needs a resolver, which may wait itself
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0)
        return fd;
    close(fd);
    return -1;
}

// Sends the opening of the X protocol (no authorisation) and waits for the server's first
// bytes: whatever it answers, refusal included, it is there, and Qt goes on to open it properly.
bool displayAnswers(int fd)
{
    const unsigned char setup[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    if (!writeAll(fd, reinterpret_cast<const char *>(setup), sizeof setup))
        return true; // a closed connection is Qt's to report
    pollfd reply{fd, POLLIN, 0};
    int ready;
    while ((ready = poll(&reply, 1, kDisplayAnswerMilliseconds)) < 0 && errno == EINTR) {
    }
    return ready != 0;
}
#endif

void onMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    StartState &s = state();
    if (type == QtFatalMsg)
        failStart(message);
    std::lock_guard guard(s.lock);
    s.messages.push_back({type, QByteArray(context.file), QByteArray(context.function),
                          QByteArray(context.category), context.line, message});
    if (type != QtDebugMsg) {
        const char *category = context.category ? context.category : "";
        if (std::strcmp(category, "qt.qpa.plugin") == 0) {
            if (s.loaderSaid.isEmpty())
                s.loaderSaid = message;
        } else if (std::strncmp(category, "qt.qpa.", 7) == 0) {
            if (s.platformSaid.isEmpty()) {
                s.platformSaid = message;
                s.platformCategory = category;
            }
        } else if (s.otherSaid.isEmpty()) {
            s.otherSaid = message;
        }
    }
}

} // namespace

PlatformStart::PlatformStart(const char *programPath)
{
    StartState &s = state();
    s.program = programPath && *programPath ? QByteArray(programPath) : QByteArray("application");
    holdStandardError();
    s.previous = qInstallMessageHandler(onMessage);
#ifdef __linux__
    const QByteArray display = qgetenv("DISPLAY");
    if (startsOnX11() && !display.isEmpty()) {
        if (const int fd = connectToDisplay(display); fd >= 0) {
            const bool answers = displayAnswers(fd);
            close(fd);
            if (!answers)
                failStart(QStringLiteral("the display %1 does not answer")
                              .arg(QString::fromLocal8Bit(display)));
        }
    }
#endif
}

PlatformStart::~PlatformStart()
{
    StartState &s = state();
    qInstallMessageHandler(s.previous);
    std::vector<StartState::Message> messages;
    {
        std::lock_guard guard(s.lock);
        releaseStandardError(true);
        messages.swap(s.messages);
    }
    for (const StartState::Message &message : messages) {
        const auto text = [](const QByteArray &held) {
            return held.isNull() ? nullptr : held.constData();
        };
        const QMessageLogContext context(text(message.file), message.line, text(message.function),
                                         text(message.category));
        s.previous(message.type, context, message.text);
    }
    std::lock_guard guard(s.lock);
    s.platformSaid.clear();
    s.platformCategory.clear();
    s.otherSaid.clear();
    s.loaderSaid.clear();
}

} // namespace vcl
