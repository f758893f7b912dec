# SPDX-License-Identifier: MIT
# shellcheck shell=sh
# Sourced by shell_table.sh, peak_memory.sh and the stand-in overrides they
# write: POSIX sh and BusyBox applets only (grep, kill, readlink, sleep), as
# a device's /bin/sh may be ash or hush. No "local": hush may lack it, so
# every variable here starts with lib_.

# The parent of process $1.
lib_parent_of() {
    while read -r lib_key lib_value; do
        if [ "$lib_key" = PPid: ]; then
            echo "$lib_value"
            return 0
        fi
    done <"/proc/$1/status"
    return 1
}

# The nearest ancestor of process $1 (not $1 itself) whose executable is
# $2, a path with no link in it (readlink -f): the tool under test, seen
# from a stand-in that the tool's shell runs. The shell may have exec'd the
# stand-in as its last command, so the tool may be the parent or further up.
nearest_tool_ancestor() {
    lib_pid=$1
    lib_steps=0
    while [ "$lib_steps" -lt 64 ]; do
        lib_pid=$(lib_parent_of "$lib_pid") || return 1
        [ "$lib_pid" -gt 1 ] || return 1
        if [ "$(readlink "/proc/$lib_pid/exe")" = "$2" ]; then
            echo "$lib_pid"
            return 0
        fi
        lib_steps=$((lib_steps + 1))
    done
    return 1
}

# Starts the stand-in WSC daemon ($QUORVIK_WSC_DAEMON) with its output in
# $1, and waits, bounded, until it listens. Fails when it cannot bind
# 127.0.0.1:38100: something else has the port, which on a device is its
# own daemon, and then nothing may run. Sets daemon_pid.
start_daemon() {
    daemon_pid=
    if [ ! -x "${QUORVIK_WSC_DAEMON:-}" ]; then
        echo "QUORVIK_WSC_DAEMON must name the stand-in daemon (wsc_daemon)" >&2
        return 1
    fi
    # The file exists before the daemon starts, so that it is never read
    # before the background job has opened it.
    : >"$1"
    "$QUORVIK_WSC_DAEMON" >"$1" 2>&1 &
    lib_daemon=$!
    lib_tries=0
    until grep -qx 'listening on 127.0.0.1:38100' "$1"; do
        if ! kill -0 "$lib_daemon" 2>/dev/null || [ "$lib_tries" -ge 40 ]; then
            kill "$lib_daemon" 2>/dev/null
            wait "$lib_daemon" 2>/dev/null
            echo "127.0.0.1:38100 is taken, or the stand-in daemon could not listen: $(cat "$1")" >&2
            echo "refusing to run, so that the device's own daemon and set are never touched" >&2
            return 1
        fi
        lib_tries=$((lib_tries + 1))
        # Most of the time it listens at once; sleep only when it does not.
        [ "$lib_tries" -lt 20 ] || sleep 1
    done
    daemon_pid=$lib_daemon
}

stop_daemon() {
    if [ -n "${daemon_pid:-}" ]; then
        kill "$daemon_pid" 2>/dev/null
        wait "$daemon_pid" 2>/dev/null
        daemon_pid=
    fi
    return 0
}
