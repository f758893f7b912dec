#!/bin/sh
# SPDX-License-Identifier: MIT
# The booted guest's watchdog, started in the background by /init and run
# by BusyBox ash.
#   sh watchdog.sh PLAN LOGS
# Once a second it looks at the suite that is running ($logs/suite) and at
# the last progress line of its log. It writes a heartbeat line to the
# device that the plan names (the board's second serial port, or a virtio
# console), which the host reads:
#   UPTIME SUITE SECONDS_ON_THIS_STEP WHAT
# A step is one case, or the time after a case until the next begins.
#
# A step that runs past its suite's bound (bound_SUITE in the plan) is a
# hang. Then the watchdog:
#   - prints what every process is doing (command line, state, wchan and
#     kernel stack) and which case was running, to the console and to
#     $logs/hang.txt;
#   - copies the logs to the results share;
#   - powers the board off.
# It also records how long each case took, in $logs/cases.txt: a line
# "SUITE SECONDS CASE" a case.
# Everything it reads is in memory: /proc, and PLAN and LOGS on tmpfs. So a
# hang in the 9p share does not stop it. It touches the share only after
# it has reported.

plan=$1
logs=$2
# shellcheck source=/dev/null # written by scripts/device for each boot
. "$plan"

uptime_seconds() {
    read -r up _ </proc/uptime
    echo "${up%.*}"
}

# The last progress line of a suite's log: a GoogleTest case starting or
# ending, or a shell table case starting or ending.
progress_line() {
    case $1 in
    unit | shells | e2e)
        grep -E '^\[ (RUN      |      OK |  FAILED  )\] [^ ]+' "$logs/$1.log" 2>/dev/null | tail -n 1
        ;;
    table) grep -E '^(running|ok|not ok) ' "$logs/table.txt" 2>/dev/null | tail -n 1 ;;
    esac
}

# The case a progress line names, and whether it is running.
case_of() {
    case $1 in
    '[ RUN      ] '*) step=${1#*] } running=yes ;;
    'running '*) step=${1#running } running=yes ;;
    '[       OK ] '* | '[  FAILED  ] '*) step=${1#*] } step=${step%% *} running='' ;;
    'ok '* | 'not ok '*) step=${1#*ok } step=${step%%:*} running='' ;;
    *) step='' running='' ;;
    esac
}

process_report() {
    for dir in /proc/[0-9]*; do
        pid=${dir#/proc/}
        stat=$(cat "$dir/stat" 2>/dev/null) || continue
        comm=${stat#*(}
        comm=${comm%)*}
        # shellcheck disable=SC2086 # the fields after the command name
        set -- ${stat##*) }
        # Not the watchdog, nor what it runs to read /proc.
        [ "$pid" != $$ ] && [ "$2" != $$ ] || continue
        command_line=$(tr '\0' ' ' <"$dir/cmdline" 2>/dev/null)
        echo "process $pid (parent $2) state $1 wchan $(cat "$dir/wchan" 2>/dev/null): ${command_line:-[$comm]}"
        sed 's/^/    /' "$dir/stack" 2>/dev/null
    done
}

report_hang() {
    {
        echo "HANG in suite $suite: $1"
        # A board starved by its host looks less often than once a second,
        # and its time goes elsewhere than to the processes.
        echo "the watchdog looked $looks times in those $elapsed s"
        echo "uptime $(cat /proc/uptime), load $(cat /proc/loadavg)"
        echo "$(head -n 1 /proc/stat) (user nice system idle iowait irq softirq, in ticks)"
        sed -n 's/^ *\([0-9A-Za-z]*\): *\([0-9]*\) .* \([^ ]*\)$/interrupts \1 \3: \2/p' /proc/interrupts
        process_report
    } >"$logs/hang.txt" 2>&1
    sed 's/^/quorvik-guest: /' "$logs/hang.txt" >/dev/console
    # The share may be what hangs: bounded, and last.
    timeout 20 cp "$logs"/* /results/ 2>/dev/null
    echo "quorvik-guest: hang reported; powering off" >/dev/console
    sync &
    sleep 2
    poweroff -f
}

: >"$logs/cases.txt"
last=
looks=0
since=$(uptime_seconds)
while :; do
    now=$(uptime_seconds)
    suite=
    [ -f "$logs/suite" ] && read -r suite <"$logs/suite"
    line=$(progress_line "$suite")
    looks=$((looks + 1))
    if [ "$suite $line" != "$last" ]; then
        # The step that just ended was a case: how long it ran.
        case_of "${last#* }"
        [ -z "$running" ] || echo "${last%% *} $((now - since)) $step" >>"$logs/cases.txt"
        last="$suite $line"
        since=$now
        looks=1
    fi
    case_of "$line"
    if [ -n "$running" ]; then
        what="case $step"
    elif [ -n "$step" ]; then
        what="after case $step"
    else
        what="before its first case"
    fi
    elapsed=$((now - since))
    bound=60
    eval "bound=\${bound_$suite:-$bound}"
    echo "$now $suite $elapsed $what" >"${heartbeat:-/dev/ttyS1}"
    if [ "$elapsed" -gt "$bound" ]; then
        report_hang "$what has run for $elapsed s, over its bound of $bound s"
    fi
    sleep 1
done
