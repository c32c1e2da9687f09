// The application object, and the fatal errors that end the program.
#pragma once

#include <QApplication>
#include <QString>

#include "qt/desktop/process_end.h"

namespace feecalc::ui {

// Tells the user of a fatal error in a modal box with the error icon and one OK button, then
// makes every running event loop end with kFatalExitCode. Returns kFatalExitCode. A second fatal
// error while the box is open cannot be shown: it writes one line on stderr and ends the process
// at once with the same code (endWithFatalLine).
int reportFatalError(const QString& message);

// Returns true once reportFatalError has run since the last clearFatalError: the program must end
// with kFatalExitCode.
bool fatalErrorReported();
void clearFatalError();

// The QApplication of the calculator. Its font is the window's default GUI font from the start
// (useDefaultGuiFont), in every locale, so that no control and no dialog draws with Qt's own
// choice. The calculator's accessible objects are in place before any widget exists
// (installAccessibleFactory). A std::bad_alloc that escapes an event handler or a slot is a fatal error: the box is
// shown and the event loop ends with kFatalExitCode. A small reserve of memory is held from the
// start and given back before the box is built.
class Application : public QApplication {
public:
    Application(int& argc, char** argv);
    ~Application() override;

    bool notify(QObject* receiver, QEvent* event) override;
};

// The message of a fatal error for memory that cannot be obtained.
QString outOfMemoryMessage();

}  // namespace feecalc::ui
