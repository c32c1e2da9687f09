// The calculator's start and end: one window, exit code 0 when it is closed, 255 after a
// fatal error, 255 with one line on stderr when no display can be opened, the display breaks the
// connection, or memory runs out before the toolkit is up.
#include <new>
#include <optional>

#include "qt/app/application.h"
#include "qt/app/screen_fit.h"
#include "qt/app/startup.h"
#include "qt/desktop/display_check.h"
#include "qt/desktop/process_end.h"
#include "qt/desktop/runtime_folder.h"

namespace {
int run(int argc, char** argv) {
    feecalc::ui::choosePlatform();
    feecalc::ui::watchStartUp();
    try {
        std::optional<feecalc::ui::Application> app(std::in_place, argc, argv);
        // Qt reads its scale once, as the application object is built.
        if (feecalc::ui::scaleDownToFitPrimaryScreen()) {
            app.reset();
            app.emplace(argc, argv);
        }
        feecalc::ui::stopWatchingStartUp();
        return feecalc::ui::runCalculator();
    } catch (const std::bad_alloc&) {
        // Without the toolkit no box can be shown; what Qt said on the way goes out first.
        feecalc::ui::stopWatchingStartUp();
        feecalc::ui::endWithFatalLine("out of memory: the calculator cannot start");
    }
}
}  // namespace

int main(int argc, char** argv) {
    // The folder goes however the process ends, as long as it can still act (process_end.h).
    feecalc::ui::usePrivateRuntimeFolderIfNeeded();
    return run(argc, argv);
}
