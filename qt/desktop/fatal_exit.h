// How the calculator ends after a fatal error, whether before the toolkit is up (no display) or
// after (an error box).
#pragma once

#include <string_view>

namespace feecalc::ui {

// The exit code after a fatal error: all eight bits a parent sees set, which a signed byte reads as -1.
inline constexpr int kFatalExitCode = 255;

// Writes text and a newline on stderr (lines held back before the last may lead it), removes the
// private runtime folder and ends the process at once with kFatalExitCode, running no exit
// handler and no destructor. A reader of stderr that has gone away (a closed pipe) loses the text
// but changes neither the exit code nor the clean-up: SIGPIPE is ignored from here on.
[[noreturn]] void endWithFatalLine(std::string_view text);

}  // namespace feecalc::ui
