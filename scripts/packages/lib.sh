# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/check-packages: how a check reports, and how the checks
# are run. Each check is a function that runs in a subshell of its own, so
# that its faults are its own: it reports each with fault, and ends with
# passed, which prints its ok line and returns its verdict.
#   fault MESSAGE       one fault of the running check, on stderr
#   passed MESSAGE      the last line of a check: ok MESSAGE when it found
#                       no fault; its status is the check's verdict
#   not_run REASON      a check that cannot run, as what it needs failed
#   run_check NAME      runs the check NAME, and adds it to failed_checks
#                       when it does not pass

fault() {
    echo "check-packages: $*" >&2
    check_faults=$((check_faults + 1))
}
ok() { echo "  ok: $*"; }
passed() {
    [ "$check_faults" -eq 0 ] || return 1
    ok "$@"
}
not_run() {
    echo "  not run: $*"
    return 1
}

# The check in a subshell with -e, so that a command that fails where it
# should not ends the check as failed; its faults are counted in it alone.
# Called as a command of its own, never in a condition, where -e would be
# off in the subshell too: a check that does not pass is added to the list
# failed_checks.
run_check() {
    local status
    set +e
    (
        set -e
        check_faults=0
        "${1:?run_check NAME}"
    )
    status=$?
    set -e
    if [ "$status" -ne 0 ]; then
        echo "check-packages: $1: failed" >&2
        failed_checks+=("$1")
    fi
}

# lines_as_faults FILE: each line of FILE, a fault.
lines_as_faults() {
    local line
    while IFS= read -r line; do fault "$line"; done <"${1:?lines_as_faults FILE}"
}
