# shellcheck shell=sh disable=SC2034  # read by the scripts that source this
# The environment the program runs in under test and under scripts/run, kept here alone. Sourced by
# scripts/test, scripts/run and debian/tests/real-input; read by tests/CMakeLists.txt, which hands
# it to the tests' own environment and to the X harness and the start-up benchmark. Plain
# NAME=VALUE lines (a value may be in single quotes), then the exports.

# A session bus address where nothing answers, so that neither Qt nor the D-Bus library starts a
# bus of its own (dbus-launch) for a run.
DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent
# The virtual X server: its screen, and its arguments beside the screen and the display: no TCP,
# and a black root window, which tells a painted window from one not painted yet.
FEECALC_XVFB_SCREEN=1024x768x24
FEECALC_XVFB_ARGUMENTS='-nolisten tcp -br'

export DBUS_SESSION_BUS_ADDRESS
