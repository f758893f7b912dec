# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/device and scripts/router: the suites that a booted
# board and a router run, and which of a run's named cases passed. The
# GoogleTest XML of the unit, shells and end-to-end suites, and the shell
# table's "ok NAME" and "not ok NAME" lines. Every expected case must pass;
# nothing counts as skipped. A case reported failed anywhere fails, and so
# does a case reported twice.
#   result_suites        the suites, in the order a run runs them; each has
#                        its expected cases by name
#   case_bound[SUITE]    the seconds one case of it may take (a case takes a
#                        few seconds on a 24Kc)
#   suites_pattern [SUITE...]
#                        the regular expression of a list of the suites named
#                        (default: result_suites), for an option's check
#   expected_cases DIR UNIT_DRIVER E2E_DRIVER TABLE EMULATOR...
#                        writes DIR/expected-SUITE for each suite: the
#                        drivers' cases as the emulator lists them, less the
#                        end-to-end cases of tests/device/not-in-guest, and
#                        the table's (TABLE, the expected-table of a run
#                        that takes a part of the table)
#   not_in_guest_filter  the GoogleTest filter of those end-to-end cases
#   reported_tests SUITE FILE
#                        each case that FILE reports: "pass NAME", "fail
#                        NAME", or "other NAME" (skipped, not run)
#   check_suite RESULTS EXPECTED SUITE
#                        prints PASSED/EXPECTED, or what is missing, failed
#                        or reported twice (and then fails); a results file
#                        that is a link is none

result_suites=(unit shells e2e table)
# shellcheck disable=SC2034 # read by the scripts that source this
declare -A case_bound=([unit]=30 [shells]=120 [e2e]=120 [table]=120)
results_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

suites_pattern() {
    local names=("$@")
    [ $# -gt 0 ] || names=("${result_suites[@]}")
    local IFS='|'
    echo "^((${names[*]})( |\$))+\$"
}

# The cases of tests/device/not-in-guest, one a line.
not_in_guest() {
    sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$results_root/tests/device/not-in-guest" | awk '{ print $1 }'
}

# A GoogleTest driver's cases, SUITE.NAME a line, as it lists them under
# the emulator.
gtest_cases() { # gtest_cases DRIVER EMULATOR...
    local driver=${1:?gtest_cases DRIVER EMULATOR...}
    shift
    "$@" "$driver" --gtest_list_tests | awk '/^[^ ]/ { suite = $1; next } /^  / { print suite $1 }'
}

not_in_guest_filter() {
    not_in_guest | paste -sd: -
}

expected_cases() {
    local usage="expected_cases DIR UNIT_DRIVER E2E_DRIVER TABLE EMULATOR..."
    local dir=${1:?$usage} unit=${2:?$usage} e2e=${3:?$usage} table=${4:?$usage} name suite
    shift 4
    [ $# -gt 0 ] || { echo "$usage" >&2; return 2; }
    gtest_cases "$unit" "$@" >"$dir/expected-unit"
    gtest_cases "$e2e" "$@" >"$dir/expected-e2e-all"
    for name in $(not_in_guest); do
        grep -qxF "$name" "$dir/expected-e2e-all" ||
            { echo "${0##*/}: tests/device/not-in-guest names $name, which the suite does not have" >&2; return 1; }
    done
    grep -vxF -f <(not_in_guest) "$dir/expected-e2e-all" >"$dir/expected-guest" || true
    grep '^Shells/' "$dir/expected-guest" >"$dir/expected-shells" || true
    grep -v '^Shells/' "$dir/expected-guest" >"$dir/expected-e2e" || true
    cp "$table" "$dir/expected-table"
    for suite in "${result_suites[@]}"; do
        [ -s "$dir/expected-$suite" ] || { echo "${0##*/}: no $suite case is expected" >&2; return 1; }
    done
}

reported_tests() {
    local suite=${1:?reported_tests SUITE FILE} file=${2:?reported_tests SUITE FILE}
    if [ "$suite" = table ]; then
        sed -n -e 's/^ok \([^ ]*\)$/pass \1/p' -e 's/^not ok \([^ :]*\).*/fail \1/p' "$file"
        return
    fi
    # A failure's text is CDATA, which may hold anything, a tag included.
    awk '
        function report() {
            print (bad ? "fail " : good ? "pass " : "other ") current
            current = ""
        }
        in_text {
            if (!/\]\]>/) next
            in_text = 0
            sub(/.*\]\]>/, "")
        }
        /^ *<testcase / {
            name = $0; sub(/.* name="/, "", name); sub(/".*/, "", name)
            suite = $0; sub(/.* classname="/, "", suite); sub(/".*/, "", suite)
            current = suite "." name
            good = /status="run"/ && /result="completed"/
            bad = 0
            if (/\/>[[:space:]]*$/) report()
            next
        }
        current != "" && /<(failure|error)/ { bad = 1 }
        current != "" && /<skipped/ { good = 0 }
        /<!\[CDATA\[/ && !/\]\]>/ { in_text = 1; next }
        current != "" && /<\/testcase>/ { report() }
    ' "$file"
}

check_suite() {
    local usage="check_suite RESULTS EXPECTED SUITE"
    local results=${1:?$usage} expected=${2:?$usage} suite=${3:?$usage} file reports twice failed missing said=''
    case $suite in
    table) file=$results/table.txt ;;
    *) file=$results/$suite.xml ;;
    esac
    if [ ! -f "$file" ] || [ -h "$file" ]; then
        echo "no ${file##*/}"
        return 1
    fi
    reports=$(reported_tests "$suite" "$file")
    twice=$(awk '{ print $2 }' <<<"$reports" | sort | uniq -d | paste -sd' ')
    failed=$(awk '$1 == "fail" { print $2 }' <<<"$reports" | sort -u | paste -sd' ')
    missing=$(grep -vxF -f <(awk '$1 == "pass" { print $2 }' <<<"$reports") "$expected" || true)
    [ -z "$twice" ] || said+="reported twice: $twice; "
    [ -z "$failed" ] || said+="reported failed: $failed; "
    [ -z "$missing" ] || said+="$(wc -l <<<"$missing") of $(wc -l <"$expected") did not pass: $(tr '\n' ' ' <<<"$missing")"
    if [ -n "$said" ]; then
        echo "${said%; }"
        return 1
    fi
    echo "$(wc -l <"$expected")/$(wc -l <"$expected")"
}
