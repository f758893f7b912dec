#!/bin/sh
# SPDX-License-Identifier: MIT
# A table of cases for one quorvik binary, run natively by a device's own
# BusyBox ash, where no GoogleTest program can run: a release-1 core has no
# glibc. Each case starts with a line "running NAME", and ends with one
# "ok NAME" or "not ok NAME: what differed". The status is 0 only when
# every case run passed.
#   sh tests/device/shell_table.sh --list
#   QUORVIK_WSC_DAEMON=.../wsc_daemon QUORVIK_HUSH=.../busybox-hush \
#       sh tests/device/shell_table.sh BINARY
# The variables:
#   QUORVIK_STANDINS     the stand-ins' folder (default: the repository's,
#                        beside tests/)
#   QUORVIK_HUSH         a BusyBox whose sh is hush, which
#                        hostile_settings_hush binds over /bin/sh; that
#                        case fails without it
#   QUORVIK_CASES        the names of the cases to run (default: all)
#
# It needs nothing but the stand-ins, the stand-in WSC daemon and these
# BusyBox applets: sh (ash), cat, chmod, cmp, env, grep, kill, ls, mkdir,
# mktemp, mount, mv, od (with -t: CONFIG_DESKTOP), readlink (-f), rm, sed,
# sleep, tail, timeout, tr, true, unshare, wc. The kernel needs network and
# mount namespaces.
#
# On a device, its own daemon and its own set are never touched:
#   - it refuses to start when 127.0.0.1:38100 is taken;
#   - it puts the stand-ins first on PATH.
# Every run of the tool is bounded by timeout, and every wait by a count.
# So a faulty tool fails a case, and never hangs the table.
# Run it in the foreground. A table started with & has SIGINT and SIGQUIT
# ignored, which ash cannot undo, and the two signal cases then fail.

cases='usage_texts pin_length_check passphrase_length_check input_too_long
send_byte_exact hostile_settings_ash hostile_settings_hush failed_send
exit_statuses sigint_while_get sigquit_while_get'

if [ "${1:-}" = --list ]; then
    for name in $cases; do
        echo "$name"
    done
    exit 0
fi
if [ $# -ne 1 ] || [ ! -f "$1" ] || [ ! -x "$1" ]; then
    echo "usage: shell_table.sh --list | BINARY" >&2
    exit 2
fi
for name in ${QUORVIK_CASES:-}; do
    known=
    for case_name in $cases; do
        [ "$case_name" != "$name" ] || known=yes
    done
    if [ -z "$known" ]; then
        echo "shell_table: no case $name" >&2
        exit 2
    fi
done

# As /proc/PID/exe names it: no symbolic link in it.
binary=$(readlink -f "$1")
case $0 in
*/*) here=${0%/*} ;;
*) here=. ;;
esac
here=$(cd "$here" && pwd)
. "$here/lib.sh"
standins=$(cd "${QUORVIK_STANDINS:-$here/../../standins}" && pwd) || exit 2
if [ ! -x "$standins/bin/set" ] || [ ! -x "$standins/bin/get" ]; then
    echo "shell_table: no stand-ins in $standins" >&2
    exit 2
fi

limit=30 # seconds that any one run of the tool may take

tmp=$(mktemp -d "${TMPDIR:-/tmp}/quorvik-table.XXXXXX") || exit 2
trap 'stop_daemon; rm -rf "$tmp"' EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
# A tool killed by SIGQUIT (a fault) leaves no core behind.
# shellcheck disable=SC3045 # not POSIX, but BusyBox ash has it; a shell without it fails here quietly
ulimit -c 0 2>/dev/null
unset QUORVIK_STANDIN_FAIL

# The shell that runs the table; a hush exports its version, which must not
# reach the lines of the ash case.
table_shell=$(readlink "/proc/$$/exe")
table_is_hush=${HUSH_VERSION:+yes}
unset HUSH_VERSION 2>/dev/null

# Overrides of single stand-ins go first, then the stand-ins.
mkdir "$tmp/override"
PATH=$tmp/override:$standins/bin:$PATH
QUORVIK_TABLE_LIB=$here/lib.sh
QUORVIK_TABLE_BINARY=$binary
QUORVIK_TABLE_STANDINS=$standins
export PATH QUORVIK_TABLE_LIB QUORVIK_TABLE_BINARY QUORVIK_TABLE_STANDINS

daemon_out=$tmp/daemon.out
start_daemon "$daemon_out" || exit 2
daemon_lost=

# Root makes namespaces directly; anyone else needs a user namespace too.
ns_user=
if ! unshare -n true 2>/dev/null && unshare -r -n true 2>/dev/null; then
    ns_user=-r
fi

# --- what the cases use -------------------------------------------------

# Standard input as the WSC daemon prints a datagram: printable ASCII as it
# is, a backslash as \\, any other byte as \xNN.
# No awk: on a release-1 core BusyBox awk dies of SIGILL as soon as it turns
# a number into text (Debian's libgcc converts it with release-2 code).
escaped() {
    for byte in $(od -An -v -tu1); do
        if [ "$byte" -eq 92 ]; then
            printf '\\\\'
        elif [ "$byte" -ge 32 ] && [ "$byte" -lt 127 ]; then
            # The byte's octal digits by arithmetic: a command substitution
            # for each byte forks a shell, slow on an emulated core.
            printf "\\$((byte / 64 * 100 + byte / 8 % 8 * 10 + byte % 8))"
        else
            printf '\\x%02x' "$byte"
        fi
    done
}

# A file's bytes so, for the messages; a missing file shows as nothing.
shown() {
    cat "$1" 2>/dev/null | escaped
}

# The arguments of a run, for the messages: [pin][1234567].
describe() {
    for argument in "$@"; do
        if [ "${#argument}" -gt 40 ]; then
            printf '[%s... (%s bytes)]' "$(printf '%.12s' "$argument" | escaped)" "${#argument}"
        else
            printf '[%s]' "$(printf '%s' "$argument" | escaped)"
        fi
    done
}

fail() {
    failures="${failures:+$failures; }${row:+$row: }$*"
}

repeat() {
    repeated=
    count=0
    while [ "$count" -lt "$2" ]; do
        repeated=$repeated$1
        count=$((count + 1))
    done
    printf '%s' "$repeated"
}

# How a run is started. Each execs the tool (or what runs it) in place, so
# that the tool is a foreground child of the table.
wrap_direct() {
    exec timeout -s KILL "$limit" "$binary" "$@"
}
# A network namespace of its own: lo is down and has no address.
wrap_no_network() {
    exec timeout -s KILL "$limit" unshare $ns_user -n "$binary" "$@"
}
# A mount namespace of its own, with $line_shell bound over /bin/sh.
wrap_bound_shell() {
    exec timeout -s KILL "$limit" unshare $ns_user -m \
        sh -c 'mount --bind "$0" /bin/sh && exec "$@"' "$line_shell" "$binary" "$@"
}
# A mount namespace of its own, where /bin/sh cannot be executed.
wrap_no_shell() {
    exec timeout -s KILL "$limit" unshare $ns_user -m \
        sh -c 'mount --bind /dev/null /bin/sh && exec "$@"' sh "$binary" "$@"
}

# run_tool HOW ARGUMENT...: one run of the tool with a store and a working
# folder of its own; sets status, and run to the folder that holds out, err,
# store/ and work/. The tool writes nothing to standard error, ever.
run_tool() {
    how=$1
    shift
    row=$(describe "$@")
    runs=$((runs + 1))
    run=$case_dir/$runs
    mkdir -p "$run/store" "$run/work"
    QUORVIK_STANDIN_STORE=$run/store
    export QUORVIK_STANDIN_STORE
    (cd "$run/work" && "wrap_$how" "$@") </dev/null >"$run/out" 2>"$run/err"
    status=$?
    [ ! -s "$run/err" ] || fail "wrote to standard error: $(shown "$run/err")"
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, not $1"
}

# expect_out FORMAT [ARGUMENT...]: what the run printed, as printf makes it.
expect_out() {
    # shellcheck disable=SC2059 # the format is the caller's
    printf "$@" >"$run/want_out"
    cmp -s "$run/want_out" "$run/out" ||
        fail "printed \"$(shown "$run/out")\", not \"$(shown "$run/want_out")\""
}

expect_no_calls() {
    [ ! -s "$run/store/calls" ] ||
        fail "the stand-ins were called: $(shown "$run/store/calls")"
}

# The calls file of one settings line, byte for byte (standins/lib/store.sh).
expect_settings_calls() {
    printf '%s\0' set 2 "$1" "$2" commit 0 get 1 "$1" >"$run/want_calls"
    cmp -s "$run/want_calls" "$run/store/calls" ||
        fail "the stand-ins recorded \"$(shown "$run/store/calls")\", not \"$(shown "$run/want_calls")\""
}

expect_current() {
    printf '%s' "$2" >"$run/want_current"
    cmp -s "$run/want_current" "$run/store/current/$1" ||
        fail "$1 is \"$(shown "$run/store/current/$1")\" in the store, not \"$(shown "$run/want_current")\""
}

# A value that could run something tries to create a file where it runs.
expect_nothing_ran() {
    [ -z "$(ls -A "$run/work")" ] || fail "something ran: $(ls -A "$run/work" | escaped)"
}

# expect_datagram MESSAGE, or expect_datagram_line LINE as the daemon
# prints it: the datagrams that the case's runs must deliver, in order.
expect_datagram() {
    expect_datagram_line "received $(($(printf '%s' "$1" | wc -c))) bytes: $(printf '%s' "$1" | escaped)"
}
expect_datagram_line() {
    printf '%s\n' "$1" >>"$case_dir/datagrams"
}

# wait_for_line FILE LINE, bounded.
wait_for_line() {
    tries=0
    until grep -qxF "$2" "$1"; do
        tries=$((tries + 1))
        [ "$tries" -le 30 ] || return 1
        [ "$tries" -lt 20 ] || sleep 1
    done
}

# What the daemon printed during the case must be exactly what the case
# expected. Loopback delivers at once, but the daemon prints in its own
# time: a marker message sent last tells when all has been printed, and
# that nothing came that was not expected.
check_datagrams() {
    row=
    if [ -n "$daemon_lost" ]; then
        fail "the daemon's datagrams cannot be checked: an earlier marker never arrived"
        return
    fi
    QUORVIK_STANDIN_STORE=$case_dir/marker-store
    export QUORVIK_STANDIN_STORE
    (exec timeout -s KILL "$limit" "$binary" marker "$case_name") </dev/null >/dev/null 2>&1
    expect_datagram "marker $case_name"
    if ! wait_for_line "$daemon_out" "$(tail -n 1 "$case_dir/datagrams")"; then
        daemon_lost=yes
        fail "the daemon never received the marker \"marker $case_name\" that this table sent through the tool"
    fi
    sed -n "$((seen + 1)),\$p" "$daemon_out" >"$case_dir/received"
    cmp -s "$case_dir/datagrams" "$case_dir/received" ||
        fail "the daemon printed \"$(shown "$case_dir/received")\", not \"$(shown "$case_dir/datagrams")\""
}

# Whether a SigIgn mask (/proc/PID/status, hexadecimal) has signal $2 (a
# name) ignored.
mask_ignores() {
    mask=$1
    number=$(kill -l "$2")
    digits=$(((number - 1) / 4))
    while [ "$digits" -gt 0 ]; do
        mask=${mask%?}
        digits=$((digits - 1))
    done
    [ $((0x${mask#"${mask%?}"} >> ((number - 1) % 4) & 1)) -eq 1 ]
}
# The SigIgn mask that a command run in the foreground here starts with
# (the shell itself ignores SIGQUIT, but not for its commands).
foreground_sigign() {
    sed -n 's/^SigIgn:[[:space:]]*//p' /proc/self/status
}

# --- the cases ------------------------------------------------------------

pin_usage='Usage: brandelmox [pin]\n exapmle: quorvik pin 40961735\n'
passphrase_usage='Usage: brandelmox [passphrase]\n exapmle: quorvik passphrase 40961735\n'
ssid_usage='Usage: brandelmox [ssid]\n exapmle: quorvik ssid 40961735\n'
authentication_usage='Usage: brandelmox [authentication]\n exapmle: quorvik authentication wpa\n'
cipher_usage='Usage: brandelmox [cipher]\n exapmle: quorvik cipher TKIP\n'
all_usage=$pin_usage$passphrase_usage$ssid_usage$authentication_usage$cipher_usage
pin_check='Invalid pin entered, pin length must be 8!\n'
passphrase_check='Invalid passphrase entered, passphrase length must be at least 8!\n'
too_long='Invalid input entered, input too long!\n'

# early_end PRINTED STATUS ARGUMENT...: a run that ends before sending.
early_end() {
    printed=$1
    want=$2
    shift 2
    run_tool direct "$@"
    expect_status "$want"
    expect_out "$printed"
    expect_no_calls
}

# send_only ARGUMENT...: a run that sends its message and nothing else.
send_only() {
    run_tool direct "$@"
    expect_status 0
    expect_out ''
    expect_no_calls
}

# settings_run HOW WORD VALUE: sent, then stored, committed and got.
settings_run() {
    run_tool "$1" "$2" "$3"
    setting=$(printf '%s' "$2" | tr A-Z a-z)
    expect_status 0
    expect_out '%s\n' "$3"
    expect_settings_calls "$setting" "$3"
    expect_current "$setting" "$3"
    expect_nothing_ran
    expect_datagram "$2 $3"
}

case_usage_texts() {
    early_end "$pin_usage" 0 pin
    early_end "$pin_usage" 0 PIN
    early_end "$passphrase_usage" 0 passphrase
    early_end "$ssid_usage" 0 ssid
    early_end "$authentication_usage" 0 Authentication
    early_end "$cipher_usage" 0 cipher
    early_end "$all_usage" 1
    early_end "$all_usage" 1 pins
    early_end "$all_usage" 1 channel
}

case_pin_length_check() {
    early_end "$pin_check" 0 pin 1234567
    early_end "$pin_check" 0 pin 123456789
    early_end "$pin_check" 0 PIN ''
    send_only pin 12345678
    expect_datagram 'pin 12345678'
}

case_passphrase_length_check() {
    early_end "$passphrase_check" 0 passphrase 1234567
    early_end "$passphrase_check" 0 PassPhrase ''
    settings_run direct passphrase 12345678
}

# The message and the settings line are each at most 127 bytes; the ssid
# line's frame is 31 of them.
case_input_too_long() {
    send_only channel "$(repeat c 119)"
    expect_datagram "channel $(repeat c 119)"
    early_end "$too_long" 1 channel "$(repeat c 120)"
    settings_run direct ssid "$(repeat s 96)"
    early_end "$too_long" 1 ssid "$(repeat s 97)"
}

# The daemon's lines are written out here as it prints them, not composed
# by the table's own escaping.
case_send_byte_exact() {
    send_only pin 12345678
    expect_datagram_line 'received 12 bytes: pin 12345678'
    send_only channel ''
    expect_datagram_line 'received 8 bytes: channel '
    send_only PIN 'a b' extra
    expect_datagram_line 'received 7 bytes: PIN a b'
    send_only SSID "$(printf 'Home\tNet\\\001\377')" extra
    expect_datagram_line 'received 16 bytes: SSID Home\x09Net\\\x01\xff'
    send_only cipher "a;b 'c' \$(x)" more
    expect_datagram_line "received 19 bytes: cipher a;b 'c' \$(x)"
}

# each_hostile_value COMMAND...: runs COMMAND with each value that a shell
# would treat specially if it were not quoted.
each_hostile_value() {
    "$@" "it's"
    "$@" "'"
    "$@" "''"
    "$@" "a' ; touch closing_quote ; '"
    "$@" "a'\\''; touch escaped_quote; '"
    "$@" '$(touch dollar_paren)'
    "$@" "'\$(touch quote_dollar)'"
    "$@" '`touch backquote`'
    "$@" 'a;touch semicolon'
    "$@" 'a && touch and_list | touch pipe'
    "$@" '"$(touch in_double_quotes)"'
    "$@" 'My Home Net'
    "$@" '  spaces  around  '
    "$@" ''
    "$@" "$(printf 'a\ntouch newline')"
    "$@" "$(printf 'tab\there')"
    "$@" '$HOME ${IFS} $0 $$ * ? [a-z] ~'
    "$@" 'a\'
    "$@" '#not a comment'
    "$@" '> redirected < input 2>&1'
}

# hostile_settings SHELL_BINARY: the rows, with SHELL_BINARY bound over
# /bin/sh. A commit in front of the stand-in's records whether the shell
# that ran it is that binary, and whether it is hush (hush exports
# HUSH_VERSION, which the table unset for itself).
hostile_settings() {
    line_shell=$1
    QUORVIK_TABLE_LINE_SHELL=$1
    export QUORVIK_TABLE_LINE_SHELL
    cat >"$tmp/override/commit" <<'EOF'
#!/bin/sh
if cmp -s "/proc/$PPID/exe" "$QUORVIK_TABLE_LINE_SHELL"; then
    echo "shell: the one bound"
else
    echo "shell: $(readlink "/proc/$PPID/exe"), not the one bound"
fi >>"$QUORVIK_STANDIN_STORE/shell"
echo "hush: ${HUSH_VERSION:+yes}" >>"$QUORVIK_STANDIN_STORE/shell"
exec "$QUORVIK_TABLE_STANDINS/bin/commit" "$@"
EOF
    chmod +x "$tmp/override/commit"
    each_hostile_value hostile_row
}
hostile_row() {
    settings_run bound_shell ssid "$1"
    printf 'shell: the one bound\nhush: %s\n' "$hush" >"$run/want_shell"
    cmp -s "$run/want_shell" "$run/store/shell" ||
        fail "the line's shell: $(shown "$run/store/shell")"
}

# The table's own shell, bound over /bin/sh: it must be BusyBox ash.
case_hostile_settings_ash() {
    # A fixed string, in the binary with its NUL bytes taken out: BusyBox
    # grep -F stops a line at a NUL, and with a pattern instead it scans
    # the megabyte through the C library's regex, which takes half a
    # minute on an emulated core.
    if ! tr -d '\000' <"$table_shell" | grep -qF 'BusyBox v' || [ -n "$table_is_hush" ]; then
        fail "the table must be run by BusyBox ash, not $table_shell${table_is_hush:+ (hush)}"
        return
    fi
    hush=
    hostile_settings "$table_shell"
}

case_hostile_settings_hush() {
    if [ -z "${QUORVIK_HUSH:-}" ] || [ ! -x "$QUORVIK_HUSH" ]; then
        fail "QUORVIK_HUSH must name a BusyBox whose sh is hush"
        return
    fi
    hush=yes
    hostile_settings "$QUORVIK_HUSH"
}

# failed_row PRINTED ARGUMENT...: lo is down and has no address, so the
# send fails; a pin or pass phrase is not shown, only its word.
failed_row() {
    printed=$1
    shift
    run_tool no_network "$@"
    expect_status 255
    expect_out '%s\n' "Failed to send WSC config message: $printed"
    expect_no_calls
}
case_failed_send() {
    failed_row 'ssid HomeNet' ssid HomeNet
    failed_row 'SSID Home Net' SSID 'Home Net'
    failed_row 'channel 6' channel 6
    failed_row pin pin 12345678
    failed_row PIN PIN 1 extra
    failed_row PassPhrase PassPhrase 'secret phrase'
}

case_exit_statuses() {
    # get's status is the run's.
    QUORVIK_STANDIN_FAIL=get:5
    export QUORVIK_STANDIN_FAIL
    run_tool direct cipher CCMP
    expect_status 5
    expect_out ''
    expect_settings_calls cipher CCMP
    expect_datagram 'cipher CCMP'
    unset QUORVIK_STANDIN_FAIL

    # A shell killed by signal N: 128+N, with this kernel's N. get kills the
    # shell that runs the line: its parent, or itself where the shell exec'd
    # it as the line's last command.
    cat >"$tmp/override/get" <<'EOF'
#!/bin/sh
. "$QUORVIK_TABLE_LIB"
tool=$(nearest_tool_ancestor $$ "$QUORVIK_TABLE_BINARY")
if [ "$(lib_parent_of $$)" = "$tool" ]; then
    kill -USR1 $$
else
    kill -USR1 "$PPID"
fi
EOF
    chmod +x "$tmp/override/get"
    run_tool direct ssid HomeNet
    expect_status $((128 + $(kill -l USR1)))
    expect_out ''
    printf '%s\0' set 2 ssid HomeNet commit 0 >"$run/want_calls"
    cmp -s "$run/want_calls" "$run/store/calls" ||
        fail "the stand-ins recorded \"$(shown "$run/store/calls")\""
    expect_datagram 'ssid HomeNet'
    rm -f "$tmp/override/get"

    # No shell could be run: 127, after the send.
    run_tool no_shell ssid HomeNet
    expect_status 127
    expect_out ''
    expect_no_calls
    expect_datagram 'ssid HomeNet'
}

# While get runs, the tool is sent SIGINT or SIGQUIT: it must go on
# waiting and end with get's status. get finds the tool among its
# ancestors, signals it, records that it did, and then finishes. commit
# records whether the signal is ignored in a command it runs, which it must
# not be: the line's shell gets the caller's dispositions back. The record
# is made by a command that is not the last of commit's script, in commit
# and not in get: BusyBox ash runs its own process, and the last command of
# a -c line or a script, with SIGQUIT ignored.
signal_while_get() {
    if mask_ignores "$(foreground_sigign)" "$1"; then
        fail "SIG$1 is ignored where the table runs (was it started with &?), so the tool's own handling cannot show"
        return
    fi
    QUORVIK_TABLE_SIGNAL=$1
    QUORVIK_STANDIN_FAIL=get:7
    export QUORVIK_TABLE_SIGNAL QUORVIK_STANDIN_FAIL
    cat >"$tmp/override/get" <<'EOF'
#!/bin/sh
. "$QUORVIK_TABLE_LIB"
record=$QUORVIK_STANDIN_STORE/signal
if tool=$(nearest_tool_ancestor $$ "$QUORVIK_TABLE_BINARY"); then
    if kill -"$QUORVIK_TABLE_SIGNAL" "$tool"; then
        echo "sent SIG$QUORVIK_TABLE_SIGNAL to the tool" >>"$record"
    else
        echo "could not signal the tool, process $tool" >>"$record"
    fi
else
    echo "the tool is not among get's ancestors" >>"$record"
fi
exec "$QUORVIK_TABLE_STANDINS/bin/get" "$@"
EOF
    cat >"$tmp/override/commit" <<'EOF'
#!/bin/sh
sed -n 's/^SigIgn:[[:space:]]*/SigIgn in commit: /p' /proc/self/status >>"$QUORVIK_STANDIN_STORE/signal-mask"
exec "$QUORVIK_TABLE_STANDINS/bin/commit" "$@"
EOF
    chmod +x "$tmp/override/get" "$tmp/override/commit"
    run_tool direct ssid HomeNet
    unset QUORVIK_STANDIN_FAIL
    expect_status 7
    expect_out ''
    expect_settings_calls ssid HomeNet
    expect_datagram 'ssid HomeNet'
    sent=$(sed -n 1p "$run/store/signal" 2>/dev/null)
    [ "$sent" = "sent SIG$1 to the tool" ] || fail "get's record: ${sent:-nothing}"
    commit_mask=$(sed -n 's/^SigIgn in commit: //p' "$run/store/signal-mask" 2>/dev/null)
    if [ -z "$commit_mask" ]; then
        fail "commit recorded no SigIgn"
    elif mask_ignores "$commit_mask" "$1"; then
        fail "SIG$1 is ignored in commit: the tool left it ignored for the line's shell"
    fi
}
case_sigint_while_get() {
    signal_while_get INT
}
case_sigquit_while_get() {
    signal_while_get QUIT
}

# --- the run ---------------------------------------------------------------

all_passed=yes
for case_name in ${QUORVIK_CASES:-$cases}; do
    case_dir=$tmp/$case_name
    mkdir "$case_dir"
    : >"$case_dir/datagrams"
    rm -f "$tmp/override/"*
    failures=
    row=
    runs=0
    seen=$(wc -l <"$daemon_out")
    echo "running $case_name"
    "case_$case_name"
    check_datagrams
    if [ -z "$failures" ]; then
        echo "ok $case_name"
    else
        echo "not ok $case_name: $failures"
        all_passed=no
    fi
    rm -rf "$case_dir"
done
[ "$all_passed" = yes ]
