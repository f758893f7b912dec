#!/bin/sh
# SPDX-License-Identifier: MIT
# One suite of a run of scripts/router, run by router-run.sh inside the
# run's mount namespace and a network namespace of the suite's own, by the
# router's own /bin/sh:
#   sh router-suite.sh SUITE ROUTER_NET
# ROUTER_NET names the router's own network namespace (its init's): a suite
# that finds itself there, or 127.0.0.1:38100 bound, does not run.
suite=$1
router_net=$2
results=/tmp/results
# shellcheck source=/dev/null # written by scripts/router for each run
. /tmp/plan

here=$(readlink /proc/self/ns/net)
if [ -z "$here" ]; then
    echo "suite $suite: its own network namespace (/proc/self/ns/net) could not be read: not run" >"$results/$suite.refused"
    exit 3
fi
if [ "$here" = "$router_net" ]; then
    echo "suite $suite: in the router's own network namespace ($here): not run" >"$results/$suite.refused"
    exit 3
fi
if grep -qiE '^ *[0-9]+: (0100007F|7F000001|00000000):94D4 ' /proc/net/udp; then
    echo "suite $suite: 127.0.0.1:38100 is bound in its network namespace: not run" >"$results/$suite.refused"
    exit 3
fi
/tmp/bin/busybox ip link set lo up || exit 3

# shellcheck disable=SC2154 # the filters: set by the plan
case $suite in
unit)
    tool=drivers/unit_tests
    /tmp/drivers/unit_tests --gtest_output="xml:$results/unit.xml" >"$results/unit.log" 2>&1
    ;;
shells | e2e)
    tool=drivers/e2e_tests
    eval "filter=\$${suite}_filter"
    /tmp/drivers/e2e_tests --gtest_output="xml:$results/$suite.xml" --gtest_filter="$filter" \
        /tmp/sut/quorvik >"$results/$suite.log" 2>&1
    ;;
table)
    tool="the table's /bin/sh"
    # shellcheck disable=SC2154 # table_cases: set by the plan
    QUORVIK_CASES=$table_cases QUORVIK_WSC_DAEMON=/tmp/standins/wsc_daemon QUORVIK_STANDINS=/tmp/standins \
        QUORVIK_HUSH=/tmp/bin/busybox-hush /bin/sh /tmp/tests/device/shell_table.sh /tmp/sut/quorvik \
        >"$results/table.txt" 2>&1
    ;;
esac
status=$?
# A tool that a signal killed: an instruction that the core or its kernel
# lacks is SIGILL.
if [ "$status" -gt 128 ]; then
    echo "suite $suite: $tool was killed by signal $((status - 128)) (SIG$(kill -l "$((status - 128))"))" \
        >"$results/$suite.killed"
fi
exit "$status"
