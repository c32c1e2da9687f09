/*
 * Keeps the process-wide fatal-error state: a memory reserve taken when Application is built and
 * released first in reportFatalError, so the message box has room to be built, and flags for an
 * open box and for a reported error. Application::notify turns a std::bad_alloc from any event
 * into such a report.
 */
#include "qt/app/application.h"

#include <memory>
#include <new>

#include <QMessageBox>

#include "qt/qt_compat.h"
#include "qt/widgets/fonts.h"
#include "qt/window/accessibility.h"

namespace feecalc::ui {

namespace {
// Address space only: the pages are never touched, so the reserve costs no resident memory.
constexpr std::size_t kReserveBytes = std::size_t{1} << 20;
std::unique_ptr<char[]> reserve;
bool reporting = false;
bool reported = false;
}  // namespace

int reportFatalError(const QString& message) {
    reserve.reset();
    // A second error while the box is still open cannot show a box of its own, so it ends the
    // process here.
    if (reporting)
        endWithFatalLineMadeBy([&message] { return "fatal error: " + message.toStdString(); },
                               "fatal error: out of memory");
    reporting = true;
    reported = true;
    QMessageBox box(QMessageBox::Critical, QStringLiteral("二手房过户税费计算器"), message, QMessageBox::Ok);
    box.exec();
    // Only reporting clears when the box closes; reported stays set until clearFatalError.
    reporting = false;
    QCoreApplication::exit(kFatalExitCode);
    return kFatalExitCode;
}

bool fatalErrorReported() { return reported; }

void clearFatalError() { reported = false; }

QString outOfMemoryMessage() { return QStringLiteral("内存不足，计算器无法继续运行。"); }

Application::Application(int& argc, char** argv) : QApplication(scaleAsQt6Before(argc), argv) {
    reserve.reset(new (std::nothrow) char[kReserveBytes]);
    useDefaultGuiFont();
    installAccessibleFactory();
}

Application::~Application() { reserve.reset(); }

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::bad_alloc&) {
        reportFatalError(outOfMemoryMessage());
        return false;
    }
}

}  // namespace feecalc::ui
