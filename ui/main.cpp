// The calculator's start and end: one window, exit code 0 when it is closed, -1 (255) after a
// fatal error, 255 with one line on stderr when no display can be opened.
#include <cstdio>

#include "ui/application.h"
#include "ui/display_check.h"
#include "ui/startup.h"

int main(int argc, char** argv) {
    feecalc::ui::chooseX11UnlessTold();
    if (const auto problem = feecalc::ui::displayProblem()) {
        std::fprintf(stderr, "cannot open a display: %s\n", problem->c_str());
        return 255;
    }
    feecalc::ui::watchStartUp();
    feecalc::ui::Application app(argc, argv);
    feecalc::ui::stopWatchingStartUp();
    return feecalc::ui::runCalculator();
}
