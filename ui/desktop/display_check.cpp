#include "ui/desktop/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QGuiApplication>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <xcb/xcb.h>

#include "ui/desktop/fatal_exit_code.h"
#include "ui/desktop/runtime_folder.h"

namespace feecalc::ui {

namespace {
std::string describe(int error, const std::string& display) {
    switch (error) {
    case XCB_CONN_CLOSED_PARSE_ERR:
        return "\"" + display + "\" is not a display name";
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return display + " has no such screen";
    case XCB_CONN_ERROR:
        return "no X server answers at " + display;
    default:
        return "the X server at " + display + " refused the connection";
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

std::string waylandProblem() {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_SOCKET"))
        return "the Wayland socket handed over does not answer";
    const QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty())
        return "WAYLAND_DISPLAY is not set";
    return "no Wayland compositor answers at " + display.toStdString();
}

bool waylandNamed() {
    return !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET");
}

// Whether the platform list is this program's own choice, X11 then Wayland.
bool chosenHere = false;

QtMessageHandler previousHandler = nullptr;

// Qt's messages while its platform starts: warnings come first and a fatal message may follow.
struct HeldMessage {
    QtMsgType type;
    QString category, message;
};
std::vector<HeldMessage> held;

void reportFatalStartUp(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        held.push_back({type, QString::fromUtf8(context.category), message});
        return;
    }
    // The fatal message only says that no platform plugin could start; the first warning says why
    // for a platform this program knows nothing of.
    QString firstWarning = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!held.empty())
        firstWarning = held.front().message.section(QLatin1Char('\n'), 0, 0).trimmed();
    QStringList reasons;
    const QStringList platforms = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& platform : platforms) {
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
    std::fprintf(stderr, "cannot open a display: %s\n", qPrintable(reasons.join(QLatin1String(", and "))));
    std::fflush(stderr);
    removePrivateRuntimeFolder();
    _exit(kFatalExitCode);
}
}  // namespace

void choosePlatform() {
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return;
    qputenv("QT_QPA_PLATFORM", waylandNamed() ? "xcb;wayland" : "xcb");
    chosenHere = true;
}

void watchStartUp() { previousHandler = qInstallMessageHandler(reportFatalStartUp); }

void stopWatchingStartUp() {
    qInstallMessageHandler(previousHandler);
    // The platform started: what Qt had to say on the way goes out as it would have, except that
    // a missing X display is no news once Wayland, this program's second choice, has taken over.
    const bool fellBack = chosenHere && QGuiApplication::platformName() != QLatin1String("xcb");
    for (const HeldMessage& m : held) {
        if (fellBack && (m.category.startsWith(QLatin1String("qt.qpa.xcb")) || m.category == QLatin1String("qt.qpa.plugin")))
            continue;
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? "default" : category.constData());
        qt_message_output(m.type, context, m.message);
    }
    held.clear();
}

}  // namespace feecalc::ui
