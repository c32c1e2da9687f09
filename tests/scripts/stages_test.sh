#!/usr/bin/env bash
# scripts/lib/stages.sh under Ctrl+C: a run of three stages whose second sends SIGINT to the whole
# process group, as a terminal does, must print the table of the two stages run and exit 130,
# without starting the third. A run whose stages all pass exits 0; one with a failed stage runs
# the rest and exits 1.
# Usage: stages_test.sh SOURCE_DIR
set -euo pipefail
stages=$1/scripts/lib/stages.sh
# shellcheck source=tests/checks.sh
source "${BASH_SOURCE[0]%/*}/../checks.sh"

# Runs the stages given as shell commands in a session of its own, so that a SIGINT to its process
# group reaches nothing else; prints its output, then its exit code.
run() {
    local script="set -euo pipefail; source '$stages'"
    local command
    for command in "$@"; do
        script+="; stage '$command' bash -c '$command'"
    done
    script+="; stage_report"
    local status=0
    setsid bash -c "$script" 2>&1 || status=$?
    echo "exit $status"
}

# case | stages | lines the output must hold | lines it must not hold
cases=(
    "Ctrl+C|true;kill -INT 0;echo third|^true +passed;^kill -INT 0 +interrupted;^exit 130$|third"
    "a failure|false;true|^false +failed \\(1\\);^true +passed;^exit 1$|"
    "all pass|true;true|^exit 0$|failed"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name commands wanted unwanted <<<"$row"
    IFS=';' read -r -a list <<<"$commands"
    output=$(run "${list[@]}")
    IFS=';' read -r -a patterns <<<"$wanted"
    for pattern in "${patterns[@]}"; do
        grep -Eq "$pattern" <<<"$output" || fail "$name: no line matching \"$pattern\" in:"$'\n'"$output"
    done
    if [ -n "$unwanted" ] && grep -Eq "$unwanted" <<<"$output"; then
        fail "$name: the output matches \"$unwanted\":"$'\n'"$output"
    fi
done
checks_passed || exit 1
echo "stages: the table is printed and the exit code kept, on Ctrl+C too"
