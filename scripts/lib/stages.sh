# shellcheck shell=bash
# Runs named stages one after another, each to its end even after an earlier one failed, and
# reports them in a table at the end; sourced by scripts/test and .ci/run.
stage_names=()
stage_results=()
stage_seconds=()

# Ctrl+C (SIGINT to the whole process group) or a TERM to this shell ends the whole run once the
# stage running has ended: the table is printed and the run exits with the signal's status, 130 or
# 143. Without these traps bash would die of the SIGINT its stage died of, before any table.
stage_signal_status=0
trap 'stage_signal_status=130' INT
trap 'stage_signal_status=143' TERM

# Runs COMMAND with errexit on, in a subshell of its own (where INT and TERM end it as usual), as
# the stage NAME.
# Usage: stage NAME COMMAND [ARG...]
stage() {
    local name=$1
    shift
    local start=$SECONDS status
    echo "== $name"
    set +e
    (
        trap - INT TERM
        set -e
        "$@"
    )
    status=$?
    set -e
    [ "$stage_signal_status" -eq 0 ] || status=$stage_signal_status
    stage_names+=("$name")
    stage_seconds+=($((SECONDS - start)))
    if [ "$status" -eq 0 ]; then
        stage_results+=(passed)
    elif [ "$stage_signal_status" -ne 0 ]; then
        stage_results+=(interrupted)
        echo "== $name interrupted" >&2
    else
        stage_results+=("failed ($status)")
        echo "== $name failed with exit code $status" >&2
    fi
    if [ "$status" -eq 130 ] || [ "$status" -eq 143 ]; then
        stage_report || true
        exit "$status"
    fi
}

# Prints every stage run so far with its result and time; returns 1 when any failed.
stage_report() {
    local i failed=0
    echo
    printf '%-36s %-12s %8s\n' stage result seconds
    for i in "${!stage_names[@]}"; do
        printf '%-36s %-12s %8s\n' "${stage_names[i]}" "${stage_results[i]}" "${stage_seconds[i]}"
        [ "${stage_results[i]}" = passed ] || failed=1
    done
    return "$failed"
}
