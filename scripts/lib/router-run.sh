#!/bin/sh
# SPDX-License-Identifier: MIT
# A run of scripts/router on the router, started by router-supervisor.sh
# in a mount namespace of its own (the run's BusyBox's unshare -m) and run
# by the router's own /bin/sh:
#   sh router-run.sh DIR ROUTER_PATH
# DIR is the run's folder, which holds everything it copied; ROUTER_PATH the
# PATH that the router gave the SSH session.
#
# In this namespace, and only here:
#   - DIR is mounted over /tmp, so that whatever the suites write to /tmp
#     (the drivers' temporary folders, the stand-ins' store, the table's
#     files) is in DIR, and everything the run copied is at a fixed path,
#     the one the drivers have compiled in;
#   - each of the router's own set, commit and get is covered by a
#     stand-in, besides the stand-ins first on PATH.
# Each suite runs in a network namespace of its own with only a loopback
# (unshare -n), in which 127.0.0.1:38100 is free and the router's own WSC
# daemon cannot be reached; the run checks both before the suite starts.
# Nothing is mounted or changed outside these namespaces, and they end
# with the run's last process. Each suite's exit status goes to
# results/statuses; the run's own is 0 only when every suite's was.
dir=$1
router_path=$2
bb=$dir/bin/busybox

readlink "/proc/$$/ns/mnt" >"$dir/mntns"
# Mounts made here never reach the router's own namespace.
"$bb" mount --make-rprivate / || exit 1
"$bb" mount --bind "$dir" /tmp || exit 1
cd /tmp || exit 1
# From here on, everything is at its path under /tmp.
bb=/tmp/bin/busybox
results=/tmp/results
mkdir -p "$results"
# shellcheck source=/dev/null # written by scripts/router for each run
. /tmp/plan

# The router's own configuration commands, wherever its PATH and the usual
# folders have them: the cover is a stand-in too.
: >"$results/covered"
for name in set commit get; do
    for folder in $(echo "$router_path" | tr ':' ' ') /usr/sbin /sbin /usr/bin /bin; do
        [ -f "$folder/$name" ] || continue
        grep -qxF "$folder/$name" "$results/covered" && continue
        "$bb" mount --bind "/tmp/cover/$name" "$folder/$name" || exit 1
        echo "$folder/$name" >>"$results/covered"
    done
done
# The stand-ins first, then the run's BusyBox applets (the table needs
# applets a router's BusyBox may lack), then the router's own PATH. The
# shells are the router's: /bin/sh runs the tool's settings line and the
# table.
PATH=/tmp/standins/bin:/tmp/bin:$router_path
export PATH

root_net=$(readlink /proc/1/ns/net)
run_status=0
# shellcheck disable=SC2154 # suites, bound_*, the filters: set by the plan
for suite in $suites; do
    echo "$suite" >"$results/suite"
    if [ -z "$root_net" ]; then
        echo "suite $suite: the router's own network namespace (/proc/1/ns/net) could not be read: not run" \
            >"$results/$suite.refused"
        echo "$suite 3" >>"$results/statuses"
        run_status=1
        continue
    fi
    eval "bound=\$bound_$suite"
    "$bb" timeout "$bound" "$bb" unshare -n -- /bin/sh /tmp/router-suite.sh "$suite" "$root_net"
    status=$?
    echo "$suite $status" >>"$results/statuses"
    [ "$status" -eq 0 ] || run_status=1
    # A suite that a signal ended says so, unless it said why itself.
    if [ "$status" -gt 128 ] && [ ! -f "$results/$suite.refused" ] && [ ! -f "$results/$suite.killed" ]; then
        echo "suite $suite: its shell, or the run's BusyBox that started it, was killed by signal" \
            "$((status - 128)) (SIG$(kill -l "$((status - 128))"))" >"$results/$suite.killed"
    fi
done
echo >"$results/suite"
exit "$run_status"
