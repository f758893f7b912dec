#!/bin/sh
# SPDX-License-Identifier: MIT
# The one long SSH session of a run of scripts/router, run by the router's
# own /bin/sh: it makes the run's folder, runs the run when the host says
# "go", and removes the folder when the host closes the session. Its
# standard input is the host's: end of file there, whatever ended it (the
# run's end, Ctrl-C, scripts/router killed, the SSH connection dropped),
# ends every process of the run and removes the folder, and so does a
# hang-up or a write to a session that is gone. So the router cleans up by
# itself, with no word from the host.
#   sh -c "$(cat router-supervisor.sh)" supervisor PARENT
# It prints "folder DIR" first, "alive" every 5 s while the run runs (so
# that the host hears a router that went silent), "finished STATUS" when
# the run ends, and "removed DIR" last; before the run, "killed TOOL SIGNAL
# NAME" for each copied tool that a signal kills as soon as it runs (an
# instruction that the core or its kernel lacks: SIGILL), and then the run
# does not start.
#
# Every process of the run is in the run's mount namespace, made for it by
# router-run.sh, and no process of the router's is: that is how they are
# found, orphans too, without a PID namespace. The run itself is in the
# foreground, and the watch of the session's input in the background: a
# command started with & has SIGINT and SIGQUIT ignored, which a shell
# cannot undo, and the suites' signal cases need them as the caller had
# them.
parent=$1
dir=$(mktemp -d "$parent/quorvik-run.XXXXXX") || {
    echo "error no folder could be made in $parent"
    exit 1
}
echo "folder $dir"

# Ends every process in the run's mount namespace, in at most about 18 s,
# within the 20 s that the host waits for "removed".
end_run() {
    # The namespace's name, written first thing by the run; a run that
    # started a moment ago may not have written it yet.
    tries=0
    while [ ! -s "$dir/mntns" ] && [ "$tries" -lt 3 ]; do
        sleep 1
        tries=$((tries + 1))
    done
    namespace=
    [ ! -s "$dir/mntns" ] || read -r namespace <"$dir/mntns"
    tries=0
    while [ -n "$namespace" ] && [ "$tries" -lt 15 ]; do
        pids=
        for entry in /proc/[0-9]*; do
            [ "$(readlink "$entry/ns/mnt" 2>/dev/null)" != "$namespace" ] || pids="$pids ${entry#/proc/}"
        done
        [ -n "$pids" ] || break
        # shellcheck disable=SC2086 # one PID a word
        kill -KILL $pids 2>/dev/null
        sleep 1
        tries=$((tries + 1))
    done
}

cleanup() {
    trap '' HUP INT TERM PIPE
    [ -z "${beat:-}" ] || kill "$beat" 2>/dev/null
    [ -z "${watch:-}" ] || kill "$watch" 2>/dev/null
    [ -z "${watch:-}" ] || end_run
    rm -rf "$dir"
    echo "removed $dir"
    exit 0
}
trap cleanup HUP INT TERM PIPE

# Runs each copied tool once, as briefly as it runs.
tools_run() {
    killed=
    for tool in bin/signals_default bin/busybox bin/busybox-hush bin/bash drivers/unit_tests drivers/e2e_tests; do
        [ -f "$dir/$tool" ] || continue
        case $tool in
        bin/signals_default) "$dir/$tool" ;;
        bin/busybox) "$dir/$tool" true ;;
        bin/busybox-hush | bin/bash) "$dir/$tool" -c true ;;
        drivers/*) "$dir/$tool" --gtest_list_tests ;;
        esac </dev/null >/dev/null 2>&1
        status=$?
        if [ "$status" -gt 128 ]; then
            echo "killed $tool $((status - 128)) $(kill -l "$((status - 128))" 2>/dev/null)"
            killed=yes
        fi
    done
    [ -z "$killed" ]
}

watch=
beat=
if read -r line && [ "$line" = go ] && tools_run; then
    # The watch reads the session's input through another descriptor: a
    # command started with & has its standard input from /dev/null.
    exec 3<&0
    (
        trap - HUP INT TERM PIPE
        while read -r line <&3; do :; done
        end_run
    ) &
    watch=$!
    (
        trap - HUP INT TERM PIPE
        while sleep 5 >/dev/null 2>&1; do
            echo alive || exit 0
        done
    ) 3<&- &
    beat=$!
    # The run's own output goes to its folder, never to the session, which
    # may be gone. Its signals are at their defaults, whatever the SSH
    # server's shell left ignored.
    "$dir/bin/signals_default" "$dir/bin/busybox" unshare -m -- /bin/sh "$dir/router-run.sh" "$dir" "$PATH" \
        </dev/null >"$dir/run.log" 2>&1 3<&-
    status=$?
    kill "$beat" 2>/dev/null
    beat=
    echo "finished $status"
    # Until the host closes the session.
    wait "$watch"
    watch=
fi
cleanup
