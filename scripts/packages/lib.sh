# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # tree: set by scripts/check-packages; version, homepage, contact: read by the checks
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
#   run_checks LIST     each check of LIST, under its group's heading (an
#                       item "-- HEADING"); fails when one did not pass
#   read_project        project()'s version and homepage, SECURITY.md's
#                       contact: stops when one is missing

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

run_checks() {
    local check count=0
    failed_checks=()
    for check in "$@"; do
        case $check in
        --*) echo "$check" ;;
        *)
            count=$((count + 1))
            run_check "$check"
            ;;
        esac
    done
    if [ ${#failed_checks[@]} -gt 0 ]; then
        echo "check-packages: ${#failed_checks[@]} of $count checks failed: ${failed_checks[*]}" >&2
        return 1
    fi
    echo "  $count checks passed"
}

# The one place of each value: project() and SECURITY.md's contact line;
# and the tree must be the top of a git work tree, whose history holds the
# releases.
read_project() {
    local project_call
    project_call=$(tr '\n' ' ' <"$tree/CMakeLists.txt" | grep -oE 'project\([^)]*\)' | head -n 1 || true)
    version=$(sed -nE 's/.* VERSION ([0-9]+(\.[0-9]+)*).*/\1/p' <<<"$project_call")
    homepage=$(sed -nE 's/.* HOMEPAGE_URL "([^"]*)".*/\1/p' <<<"$project_call")
    contact=$(sed -n 's/^Contact: *//p' "$tree/SECURITY.md" 2>/dev/null || true)
    if [ -z "$version" ] || [ -z "$homepage" ]; then
        echo "check-packages: CMakeLists.txt: no project() with VERSION and HOMEPAGE_URL" >&2
        exit 1
    fi
    if ! grep -qxE '[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]+' <<<"$contact"; then
        echo "check-packages: SECURITY.md: no 'Contact: ADDRESS' line with one e-mail address" >&2
        exit 1
    fi
    homepage_host=$(sed -nE 's|^[a-z]+://([^/]+).*|\1|p' <<<"$homepage")
    if [ "$(git -C "$tree" rev-parse --show-toplevel 2>/dev/null)" != "$tree" ] ||
        ! git -C "$tree" rev-parse --verify -q HEAD >/dev/null; then
        echo "check-packages: $tree is not the top of a git work tree with a commit: its releases are unknown" >&2
        exit 1
    fi
}
