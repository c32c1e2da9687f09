#include "ui/display_check.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <xcb/xcb.h>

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
    // The fatal message only says that no platform plugin could start; the first warning says why.
    QString reason = message.section(QLatin1Char('\n'), 0, 0).trimmed();
    if (!held.empty())
        reason = held.front().message.section(QLatin1Char('\n'), 0, 0).trimmed();
    std::fprintf(stderr, "cannot open a display: %s\n", qPrintable(reason));
    std::fflush(stderr);
    _exit(255);
}
}  // namespace

void chooseX11UnlessTold() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

std::optional<std::string> displayProblem() {
    if (!qgetenv("QT_QPA_PLATFORM").startsWith("xcb"))
        return std::nullopt;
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

void watchStartUp() { previousHandler = qInstallMessageHandler(reportFatalStartUp); }

void stopWatchingStartUp() {
    qInstallMessageHandler(previousHandler);
    // The platform started: what Qt had to say on the way goes out as it would have.
    for (const HeldMessage& m : held) {
        const QByteArray category = m.category.toUtf8();
        const QMessageLogContext context(nullptr, 0, nullptr, category.isEmpty() ? "default" : category.constData());
        qt_message_output(m.type, context, m.message);
    }
    held.clear();
}

}  // namespace feecalc::ui
