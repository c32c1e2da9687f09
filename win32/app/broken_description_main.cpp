// A test program, never installed: the calculator started with a window description that has a
// handler for a control that does not exist, so that the tests see its fatal error box and its
// exit code -1 under real input.
#include <array>

#include <windows.h>

#include "win32/app/fatal_error.h"
#include "win32/app/startup.h"

namespace {
void doNothing(feecalc::ui::CalculatorWindow&, const feecalc::ui::EventArgs&) {}

constexpr std::array kBrokenHandlers = {
    feecalc::ui::Handler{"按钮2", feecalc::ui::ControlEvent::Clicked, doNothing},
};
}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    feecalc::win32::holdMemoryReserve();
    feecalc::ui::WindowDescription broken = feecalc::ui::kCalculatorWindow;
    broken.handlers = kBrokenHandlers;
    return feecalc::win32::runCalculator(broken);
}
