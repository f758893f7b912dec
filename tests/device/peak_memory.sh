#!/bin/sh
# SPDX-License-Identifier: MIT
# The peak resident set (VmHWM) of one quorvik binary alone, in KB, on the
# machine it runs on. It prints two lines: "send KB", for a send-only run,
# and "settings KB", for a run that also stores, commits and gets a
# setting.
#   QUORVIK_WSC_DAEMON=.../wsc_daemon QUORVIK_PEAK_RSS=.../peak_rss \
#       sh tests/device/peak_memory.sh BINARY
# QUORVIK_STANDINS is as for shell_table.sh. It needs the stand-ins, the
# stand-in daemon, peak_rss (tests/device/peak_rss.c) and the applets that
# shell_table.sh names. It refuses to start when 127.0.0.1:38100 is taken,
# and puts the stand-ins first on PATH.
#
# A send-only run has no child, and no moment at which it waits: peak_rss
# runs it and reads its VmHWM as it exits. In a settings run, the figure of
# a wait (time -v) would be the largest of the tool and the shell it waited
# for. So there the stand-in get reads VmHWM from the tool's own /proc
# entry, while the tool waits.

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

[ -x "${QUORVIK_PEAK_RSS:-}" ] || failed "QUORVIK_PEAK_RSS must name peak_rss"

# The received line, bounded: the run was a real send.
expect_received() {
    tries=0
    until grep -qxF "$1" "$daemon_out"; do
        tries=$((tries + 1))
        [ "$tries" -le 30 ] || failed "the daemon did not print \"$1\": $(cat "$daemon_out")"
        [ "$tries" -lt 20 ] || sleep 1
    done
}

(cd "$tmp/work" && exec timeout -s KILL "$limit" "$QUORVIK_PEAK_RSS" "$binary" pin 12345678) \
    </dev/null >"$tmp/out" 2>"$tmp/peak"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$tmp/out" ] ||
    failed "the send run ended with status $status and printed: $(cat "$tmp/out" "$tmp/peak")"
send_kb=$(sed -n 's/^peak resident: \([0-9]*\) kB$/\1/p' "$tmp/peak")
[ -n "$send_kb" ] || failed "peak_rss gave no figure: $(cat "$tmp/peak")"
expect_received 'received 12 bytes: pin 12345678'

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
