# shellcheck shell=bash
# What a test script of many checks shares: fail says which check failed and counts it, so that
# the script goes on to its other checks and says everything that is wrong in one run; the script
# ends with `checks_passed || exit 1`.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
checks_passed() { [ "$failures" -eq 0 ]; }
