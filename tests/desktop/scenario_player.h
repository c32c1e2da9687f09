// Plays the scenarios of scenarios.h on a calculator window by real X input (xdotool), whichever
// program shows it: the Qt program, or the Windows program under Wine. Text goes in as typed keys
// or through the clipboard, held by xclip; boxes are read as a clerk copies them, empty ones too.
// Failures are reported to GoogleTest.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tests/desktop/scenarios.h"
#include "tests/desktop/x11_desk.h"
#include "tests/desktop/x11_session.h"

namespace feecalc::scenarios {

// Binds every character the scenarios type that the keyboard map lacks (full-width digits) to a
// key code nobody uses, for good. xdotool would otherwise bind one for each key it sends and put
// the map back at once: Wine reads the map again when it hears of the change, by which time the
// character may be gone, and the key is lost. Call it before the program starts.
void mapTypedCharacters(const x11::Connection& x, std::span<const Scenario> scenarios);

class ScenarioPlayer {
public:
    // folder: where the texts xclip serves are written.
    ScenarioPlayer(const x11::Desk& desk, std::filesystem::path folder);
    ~ScenarioPlayer();
    ScenarioPlayer(const ScenarioPlayer&) = delete;
    ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

    // Plays the steps and returns the texts its Read steps gave, in their order.
    std::vector<std::string> play(const Scenario& scenario);

    // The text of a box, empty or not: a click into it, End, a marker typed (a minus sign and the
    // read's number, which the deed-tax box takes too), select all, copy; then End and Backspace
    // take the marker away. The program has handled all input before by the time the copy arrives.
    std::string read(std::string_view box);
    // The same for the box that has the focus, named box, without a click: the keys wait in the
    // program's queue while something holds it up (a move of the window) and go on after it.
    std::string readFocused(std::string_view box);

    // Makes the clipboard hold text, served by an xclip of the player's own, and waits until it does.
    void holdInClipboard(std::string_view text);

private:

    const x11::Desk& desk_;
    std::filesystem::path folder_;
    std::vector<std::unique_ptr<x11::Child>> xclips_;
    int reads_ = 0;
};

}  // namespace feecalc::scenarios
