#!/bin/sh
# SPDX-License-Identifier: MIT
# The peak resident set (VmHWM) of one quorvik binary alone, in KB, on the
# machine it runs on: two lines, "send KB" (a send-only run) and "settings
# KB" (a run that also stores, commits and gets a setting).
#   QUORVIK_WSC_DAEMON=.../wsc_daemon sh tests/device/peak_memory.sh BINARY
# QUORVIK_STANDINS as for shell_table.sh. It needs the stand-ins, the
# stand-in daemon and BusyBox (busybox time, and the applets that
# shell_table.sh names), refuses to start when 127.0.0.1:38100 is taken, and
# puts the stand-ins first on PATH.
#
# In a settings run, time -v would report the largest of the tool and the
# shell it waited for; there the stand-in get reads VmHWM from the tool's
# own /proc entry while the tool waits. A send-only run has no child and no
# moment at which it waits, so there BusyBox's time -v gives the figure, with
# two things of BusyBox's own to know:
# - it prints Linux's maximum resident set, which is in KB already,
#   multiplied by the page size in KB, as if it counted pages: the figure is
#   divided back here;
# - it vforks, and the kernel counts the memory that a process had before
#   its exec, which is BusyBox's own: the figure is never below BusyBox's
#   resident set. A note on standard error gives that of a run of BusyBox's
#   true, measured the same way; a tool whose figure is not above it is at
#   most that large.

if [ $# -ne 1 ] || [ ! -f "$1" ] || [ ! -x "$1" ]; then
    echo "usage: peak_memory.sh BINARY" >&2
    exit 2
fi
binary=$(readlink -f "$1")
case $0 in
*/*) here=${0%/*} ;;
*) here=. ;;
esac
here=$(cd "$here" && pwd)
. "$here/lib.sh"
standins=$(cd "${QUORVIK_STANDINS:-$here/../../standins}" && pwd) || exit 2
limit=30 # seconds that any one run may take

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-peak.XXXXXX") || exit 2
trap 'stop_daemon; rm -rf "$tmp"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
unset QUORVIK_STANDIN_FAIL

mkdir "$tmp/override" "$tmp/store" "$tmp/work"
PATH=$tmp/override:$standins/bin:$PATH
QUORVIK_STANDIN_STORE=$tmp/store
QUORVIK_PEAK_LIB=$here/lib.sh
QUORVIK_PEAK_BINARY=$binary
QUORVIK_PEAK_STANDINS=$standins
QUORVIK_PEAK_RECORD=$tmp/settings_kb
export PATH QUORVIK_STANDIN_STORE QUORVIK_PEAK_LIB QUORVIK_PEAK_BINARY QUORVIK_PEAK_STANDINS \
    QUORVIK_PEAK_RECORD

daemon_out=$tmp/daemon.out
start_daemon "$daemon_out" || exit 2

failed() {
    echo "peak_memory: $*" >&2
    exit 1
}

# The page size in KB, from the daemon while it waits in recv: its virtual
# size in KB over the same in pages.
read -r daemon_pages _ <"/proc/$daemon_pid/statm"
daemon_kb=$(sed -n 's/^VmSize:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$daemon_pid/status")
if [ -z "$daemon_kb" ] || [ "$daemon_pages" -le 0 ] || [ $((daemon_kb % daemon_pages)) -ne 0 ]; then
    failed "cannot tell the page size: $daemon_kb KB in $daemon_pages pages"
fi
page_kb=$((daemon_kb / daemon_pages))

# busybox_time_kb COMMAND...: the maximum resident set of a run, in KB.
# timeout bounds time itself: between it and the tool it would add its own
# resident set to what the tool's process is counted.
busybox_time_kb() {
    timeout -s KILL "$limit" busybox time -v -o "$tmp/time" "$@" </dev/null >"$tmp/out" 2>&1
    run_status=$?
    [ "$run_status" -eq 0 ] || failed "$* ended with status $run_status: $(cat "$tmp/out")"
    figure=$(sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): \([0-9]*\)$/\1/p' "$tmp/time")
    [ -n "$figure" ] || failed "busybox time -v gave no maximum resident set size: $(cat "$tmp/time")"
    echo $((figure / page_kb))
}

# The received line, bounded: the run was a real send.
expect_received() {
    tries=0
    until grep -qxF "$1" "$daemon_out"; do
        tries=$((tries + 1))
        [ "$tries" -le 30 ] || failed "the daemon did not print \"$1\": $(cat "$daemon_out")"
        [ "$tries" -lt 20 ] || sleep 1
    done
}

send_kb=$(cd "$tmp/work" && busybox_time_kb "$binary" pin 12345678) || exit 1
[ ! -s "$tmp/out" ] || failed "the send run printed: $(cat "$tmp/out")"
expect_received 'received 12 bytes: pin 12345678'
floor_kb=$(busybox_time_kb true) || exit 1

cat >"$tmp/override/get" <<'EOF'
#!/bin/sh
. "$QUORVIK_PEAK_LIB"
if tool=$(nearest_tool_ancestor $$ "$QUORVIK_PEAK_BINARY"); then
    sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB$/\1/p' "/proc/$tool/status" >"$QUORVIK_PEAK_RECORD"
fi
exec "$QUORVIK_PEAK_STANDINS/bin/get" "$@"
EOF
chmod +x "$tmp/override/get"
(cd "$tmp/work" && exec timeout -s KILL "$limit" "$binary" ssid HomeNet) </dev/null >"$tmp/out" 2>&1
status=$?
if [ "$status" -ne 0 ] || [ "$(cat "$tmp/out")" != HomeNet ]; then
    failed "the settings run ended with status $status and printed: $(cat "$tmp/out")"
fi
expect_received 'received 12 bytes: ssid HomeNet'
settings_kb=$(cat "$tmp/settings_kb" 2>/dev/null)
case $settings_kb in
'' | *[!0-9]*) failed "get found no VmHWM of the tool: ${settings_kb:-no record}" ;;
esac

echo "send $send_kb"
echo "settings $settings_kb"
echo "peak_memory: send is time -v's figure, never below BusyBox's own: $floor_kb KB for a run of true" >&2
