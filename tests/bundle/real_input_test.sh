#!/usr/bin/env bash
# The project's real-input tests on another build of the program, such as the bundle's under
# /opt/apps: the worked examples, the drag and Esc (RealInput), the clerk's sessions under openbox
# (the scenario table), the window-manager table, and Chinese input with fcitx 5 Pinyin. BUILD is a
# build tree of the project that holds the test programs.
# Usage: tests/bundle/real_input_test.sh BUILD PROGRAM
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:?usage: tests/bundle/real_input_test.sh BUILD PROGRAM}
program=${2:?usage: tests/bundle/real_input_test.sh BUILD PROGRAM}
source tests/environment.sh

"$build/tests/desktop/x11_input_tests" "$program"
FEECALC_PROGRAM=$program "$build/tests/desktop/scenario_tests" --gtest_filter=-*WindowsProgram*
FEECALC_PROGRAM=$program "$build/tests/desktop/window_manager_tests"
tests/bundle/fcitx5_pinyin_test.sh "$program"
