#include "qt/app/startup.h"

#include <new>

#include <QApplication>
#include <QWindow>

#include "calc/float_env.h"
#include "qt/app/application.h"
#include "qt/desktop/taskbar.h"
#include "qt/window/main_window.h"

namespace feecalc::ui {

int runCalculator(const WindowDescription& description) {
    clearFatalError();
    try {
        // Step 2: the window description.
        if (const auto problem = descriptionProblem(description))
            return reportFatalError(QStringLiteral("计算器窗口的描述有误（%1），程序无法启动。")
                                        .arg(QString::fromStdString(*problem)));
        // Step 3: the arithmetic the fee rules rely on, for the rest of the run.
        feecalc::resetFloatingPoint();
        // Step 4: the window, complete before it is first shown.
        MainWindow window(description);
        keepOffTaskbar(window);
        window.show();
        if (!window.windowHandle() || !window.windowHandle()->handle())
            return reportFatalError(QStringLiteral("无法创建计算器窗口，程序无法启动。"));
        if (fatalErrorReported())  // memory ran out while the window was being shown
            return kFatalExitCode;
        // Step 5: the event loop, until the window is closed.
        return QApplication::exec();
    } catch (const std::bad_alloc&) {
        return reportFatalError(outOfMemoryMessage());
    }
}

}  // namespace feecalc::ui
