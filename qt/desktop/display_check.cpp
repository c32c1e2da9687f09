#include "qt/desktop/display_check.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <xcb/xcb.h>

#include "qt/desktop/harmless_lines.h"
#include "qt/desktop/process_end.h"
#include "qt/desktop/runtime_folder.h"
#include "qt/desktop/wayland_connection.h"

namespace feecalc::ui {

namespace {
// The number of a display on this machine (":0", ":0.1", "unix:0"); nothing for another host's.
std::optional<int> localDisplayNumber(const std::string& display) {
    const std::size_t colon = display.rfind(':');
    if (colon == std::string::npos || (colon != 0 && display.compare(0, colon, "unix") != 0))
        return std::nullopt;
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos || number.size() > 6)
        return std::nullopt;
    return std::stoi(number);
}

// Whether something takes connections at a local display's socket, where libxcb looks for it:
// in Linux's abstract namespace, then in the file system.
bool localServerListens(int number) {
    const std::string path = "/tmp/.X11-unix/X" + std::to_string(number);
    for (const bool abstract : {true, false}) {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
        const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + 1);
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const bool listens = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        if (fd >= 0)
            close(fd);
        if (listens)
            return true;
    }
    return false;
}

std::string describe(int error, const std::string& display) {
    switch (error) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "\"" + display + "\" is not a display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return display + " has no such screen";
    case XCB_CONN_ERROR:
        // libxcb says the same of a server that is not there and of one that refused the
        // connection (for want of its cookie, as for a program started by root on a user's
        // display): a server on this machine is told apart by its socket.
        if (const auto number = localDisplayNumber(display))
            return localServerListens(*number) ? "the X server at " + display + " refused the connection"
                                               : "no X server answers at " + display;
        return "the X server at " + display + " could not be reached or refused the connection";
    default:
        return "the connection to the X server at " + display + " failed (libxcb error " + std::to_string(error) + ")";
    }
}

// Why Qt's X11 platform could not start, or nothing when a connection opens now after all. Asked
// only once Qt has failed, so it never stands between a check and Qt's own connection.
std::optional<std::string> x11Problem() {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "DISPLAY is not set";
    xcb_connection_t* connection = xcb_connect(display, nullptr);
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    if (error == 0)
        return std::nullopt;
    return describe(error, display);
}

// The socket WAYLAND_DISPLAY names, as the Wayland library finds it: a full path as it is, a name
// in the runtime folder.
QByteArray waylandSocketPath(const QByteArray& display) {
    return display.startsWith('/') ? display : qgetenv("XDG_RUNTIME_DIR") + '/' + display;
}

// Whether a compositor takes a connection at the socket WAYLAND_DISPLAY names.
bool waylandAnswers(const QByteArray& display) {
    const QByteArray path = waylandSocketPath(display);
    sockaddr_un address {};
    if (path.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers = fd >= 0 && connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        close(fd);
    return answers;
}

std::string waylandProblem() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return "the Wayland socket handed over does not answer";
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return "WAYLAND_DISPLAY is not set";
    if (waylandAnswers(display))
        return "the Wayland compositor at " + display.toStdString() + " hung up";
    return "no Wayland compositor answers at " + display.toStdString();
}

// Qt's messages while its platform starts: warnings come first and a fatal message may follow.
struct HeldMessage {
    QtMsgType type;
    QString category, message;
    std::string line;  // as Qt would write it on stderr
};

// All that the watch of Qt's start keeps, set by watchStartUp. Messages may come from Qt's
// threads too, and one may end the start-up while another ends the watch: the lock lets one of
// them decide, and the other wait for its lines to be written.
struct StartUpWatch {
    std::recursive_mutex lock;
    bool watching = false;
    std::vector<HeldMessage> held;
    QtMessageHandler passOnTo = nullptr;  // the handler before the watch's: Qt's own
    // The descriptor WAYLAND_SOCKET hands over, kept before Qt's Wayland library takes it and
    // unsets the variable; -1 where none is.
    int handedOverWaylandSocket = -1;
};
StartUpWatch watch;

// Why Qt's Wayland connection is of no use, where the compositor hung up on it while Qt started.
// Qt 6.4 goes on then with a fake screen and no compositor object, and the first window would
// crash the process, unless Qt's thread that reads the connection ends it first.
std::optional<std::string> waylandHungUp() {
    if (watch.handedOverWaylandSocket >= 0)
        return peerHungUp(watch.handedOverWaylandSocket)
                   ? std::optional<std::string>("the Wayland compositor of the socket handed over hung up")
                   : std::nullopt;
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty() || !hungUpConnectionTo(waylandSocketPath(display).toStdString()))
        return std::nullopt;
    return "the Wayland compositor at " + display.toStdString() + " hung up";
}

bool waylandNamed() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
}

QStringList platformsAskedFor() {
    return QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

// Why no display could be opened, for each platform tried, joined by ", and ". The fatal message
// only says that no platform plugin could start; the first warning says why for a platform this
// program knows nothing of.
std::string displayProblems(QString firstWarning) {
    {
        const std::lock_guard lock(watch.lock);
        if (!watch.held.empty())
            firstWarning = watch.held.front().message;
    }
    firstWarning = firstWarning.section(QLatin1Char('\n'), 0, 0).trimmed();
    QStringList reasons;
    for (const QString& platform : platformsAskedFor()) {
        const QString name = platform.section(QLatin1Char(':'), 0, 0);
        std::optional<std::string> reason;
        if (name == QLatin1String("xcb"))
            reason = x11Problem();
        else if (name.startsWith(QLatin1String("wayland")))
            reason = waylandProblem();
        const QString text = reason ? QString::fromStdString(*reason) : firstWarning;
        if (!reasons.contains(text))
            reasons.append(text);
    }
    if (reasons.isEmpty())
        reasons.append(firstWarning);
    if (const auto refused = refusedWaylandSocket())
        reasons.append(QString::fromStdString(*refused));
    return reasons.join(QLatin1String(", and ")).toStdString();
}

// Qt's own words where a display's connection breaks, which it says just before it ends the
// process, with exit() or with _exit(), from whichever thread saw it: the only notice Qt gives in
// time, with no category of its own. These two lines are the only ones of Qt's this program reads.
enum class Broken { No, X11, Wayland };
Broken connectionBroke(const QString& message) {
    if (message.startsWith(QLatin1String("The X11 connection broke")))
        return Broken::X11;
    if (message.startsWith(QLatin1String("The Wayland connection ")))
        return Broken::Wayland;
    return Broken::No;
}

// Why the display broke the connection, for the platform Qt had taken.
std::string brokenDisplay() {
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return "the X server at " + qgetenv("DISPLAY").toStdString() + " hung up";
    if (platform.startsWith(QLatin1String("wayland")))
        return waylandProblem();
    return displayProblems({});
}

// Once the platform is up, Qt's line that the connection broke is the last the process can act on:
// Qt's own end follows, in some versions with _exit(), which runs no clean-up. It ends here with
// the fatal exit code, the private runtime folder removed. Where Qt is told to reconnect to a
// compositor that restarts, the line is only passed on. Qt's harmless lines go no further.
void watchForBrokenConnection(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (isHarmlessQtLine(context, message))
        return;
    const Broken broken = connectionBroke(message);
    const bool reconnects = broken == Broken::Wayland && qEnvironmentVariableIsSet("QT_WAYLAND_RECONNECT");
    if (broken != Broken::No && !reconnects) {
        const std::lock_guard lock(watch.lock);  // the held lines go out first
        endWithFatalLineMadeBy([&] { return qFormatLogMessage(type, context, message).toStdString(); },
                               "the display's connection broke");
    }
    watch.passOnTo(type, context, message);
}

// Ends the start-up cut short by the display: what Qt said on the way goes out, then the lines
// last() makes, the last saying why, with the fatal exit code. Called with watch.lock held.
template <typename Last>
[[noreturn]] void endStartUp(Last last) {
    endWithFatalLineMadeBy(
        [&last] {
            std::string lines;
            for (const HeldMessage& m : watch.held)
                lines += m.line + '\n';
            return lines + last();
        },
        "cannot open a display");
}

void reportFatalStartUp(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const std::lock_guard lock(watch.lock);
    if (!watch.watching) {  // the watch ended on another thread as this message came
        watchForBrokenConnection(type, context, message);
        return;
    }
    if (type == QtFatalMsg)
        endWithFatalLineMadeBy([&message] { return "cannot open a display: " + displayProblems(message); },
                               "cannot open a display");
    const std::string line = qFormatLogMessage(type, context, message).toStdString();
    if (connectionBroke(message) != Broken::No)
        endStartUp([&line] { return line + "\ncannot open a display: " + brokenDisplay(); });
    watch.held.push_back({type, QString::fromUtf8(context.category), message, line});
}

// Qt may also call exit() without a word while its platform starts.
void endStartUpCutShort() {
    const std::lock_guard lock(watch.lock);
    if (watch.watching)
        endStartUp([] { return "cannot open a display: " + brokenDisplay(); });
}
}  // namespace

void choosePlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", waylandNamed() ? "xcb;wayland" : "xcb");
}

void watchStartUp() {
    static const bool hooked = std::atexit(endStartUpCutShort) == 0;
    (void)hooked;
    bool handedOver = false;
    const int socket = qgetenv("WAYLAND_SOCKET").toInt(&handedOver, 10);
    watch.handedOverWaylandSocket = handedOver && socket >= 0 ? socket : -1;
    watch.watching = true;
    watch.passOnTo = qInstallMessageHandler(reportFatalStartUp);
}

void stopWatchingStartUp() {
    const std::lock_guard lock(watch.lock);
    if (!watch.watching)
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        if (const std::optional<std::string> problem = waylandHungUp())
            endStartUp([&problem] { return "cannot open a display: " + *problem; });
    qInstallMessageHandler(watchForBrokenConnection);
    watch.watching = false;
    // The platform started: what Qt had to say on the way goes out as it would have, except that
    // a missing X display is no news once Wayland, the second choice after X11, has taken over.
    const QStringList asked = platformsAskedFor();
    const bool fellBack = !asked.isEmpty() && asked.front() == QLatin1String("xcb") &&
                          QGuiApplication::platformName() != QLatin1String("xcb");
    std::vector<HeldMessage> messages;
    messages.swap(watch.held);
    for (const HeldMessage& m : messages) {
        if (fellBack && (m.category.startsWith(QLatin1String("qt.qpa.xcb")) || m.category == QLatin1String("qt.qpa.plugin")))
            continue;
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? "default" : category.constData());
        qt_message_output(m.type, context, m.message);
    }
}

}  // namespace feecalc::ui
