// How the calculator ends after a fatal error, whether before the toolkit is up (no display) or
// after (an error box).
#pragma once

namespace feecalc::ui {

// The exit code after a fatal error: all eight bits a parent sees set, which a signed byte reads as -1.
inline constexpr int kFatalExitCode = 255;

}  // namespace feecalc::ui
