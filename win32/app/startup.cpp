#include "win32/app/startup.h"

#include <new>
#include <string>

#include "calc/float_env.h"
#include "win32/app/fatal_error.h"
#include "win32/platform/wide_text.h"
#include "win32/window/main_window.h"

namespace feecalc::win32 {

namespace {
std::wstring brokenDescriptionMessage(const std::string& problem) {
    std::wstring message(kBrokenDescriptionMessage);
    message.replace(message.find(L"%s"), 2, wideText(problem));
    return message;
}

// Takes each message from the queue and dispatches it; the window sees each key press for itself
// or its controls first. Returns the quit request's exit code.
int runMessageLoop(MainWindow& window) {
    MSG message;
    BOOL got;
    while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0) {
        if (got == -1)
            return kFatalExitCode;
        if (window.takeKey(message, heldModifiers()))
            continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return static_cast<int>(message.wParam);
}
}  // namespace

int runCalculator(const feecalc::ui::WindowDescription& description) {
    clearOutOfMemory();
    try {
        // Step 1: the window description.
        if (const auto problem = feecalc::ui::descriptionProblem(description))
            return reportFatalError(brokenDescriptionMessage(*problem));
        // Step 2: the arithmetic the fee rules rely on, for the rest of the run.
        feecalc::resetFloatingPoint();
        // Step 3: the window, complete before it is first shown.
        const auto window = MainWindow::create(description, GetModuleHandleW(nullptr));
        if (!window)
            return reportFatalError(kNoWindowMessage);
        window->show();
        // Step 4: the message loop, until the window is closed or memory runs out in a callback.
        const int exitCode = runMessageLoop(*window);
        if (outOfMemoryNoted())
            return reportFatalError(kOutOfMemoryMessage);
        return exitCode;
    } catch (const std::bad_alloc&) {
        return reportFatalError(kOutOfMemoryMessage);
    }
}

}  // namespace feecalc::win32
