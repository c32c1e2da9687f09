// The clerk's sessions that every build of the calculator is driven through by real input, as data:
// each row a session from a freshly opened window, a list of steps (boxes filled by typing or by
// pasting, options clicked or right-pressed, the button pressed, boxes read back). A driver plays
// the steps on a program and gives the texts it read; scenario_model.h works out from the library
// what they must be. The worked examples and the overflow also carry their figures written out,
// the fixed reference the library itself is held to.
#pragma once

#include <cstdint>
#include <ostream>
#include <span>
#include <string_view>

namespace feecalc::scenarios {

enum class Action : std::uint8_t {
    Type,              // the text typed into the box that has the focus
    ClickAndType,      // a click into the box, then the text typed key by key
    TabAndType,        // Tab (`presses` times, once for 0) from the focused control to the box; then the text typed
    Paste,             // the clipboard holding the text (another client owns it); a click into the box, Ctrl+V
    Click,             // a left click on the control
    RightPress,        // a right click on the control
    ShiftTabsAndSpace, // Shift+Tab `presses` times from the focused control, which reaches it; the space bar
    Read,              // the box's text as a clerk copies it: a click into it, select all, copy
};

struct Step {
    Action action;
    std::string_view control;
    std::string_view text = {};  // typed or pasted
    int presses = 0;             // of Tab or Shift+Tab
};

// A figure of a row with a written reference.
struct Figure {
    std::string_view box;
    std::string_view text;
};

struct Scenario {
    std::string_view name;  // letters, digits and underscores: it names a test
    std::span<const Step> steps;
    // The texts every Read step must give, in the order of those steps; empty where only the
    // library says what they are.
    std::span<const Figure> reference;
};

extern const std::span<const Scenario> kScenarios;

// Names the scenario in test reports.
inline void PrintTo(const Scenario& scenario, std::ostream* out) { *out << scenario.name; }

}  // namespace feecalc::scenarios
