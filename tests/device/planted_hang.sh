#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that a hang on the booted board is reported where it is. In a copy
# of the guest's scripts, the shell table gets a first case that waits,
# with no bound, on a FIFO nobody writes. It is booted on two cores: 4Kc,
# which runs the table, and 24Kc, which runs none.
#   tests/device/planted_hang.sh [BINARY]    default build/mips-musl/quorvik
# It checks that scripts/device:
#   - fails the 4Kc boot with the watchdog's report: the case, and the
#     process that waits on the FIFO, with its state, wchan and kernel
#     stack;
#   - passes the 24Kc boot;
#   - does not boot 24Kf, which is left out;
#   - fails a --cores that leaves no boot at all.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
binary=${1:-$root/build/mips-musl/quorvik}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cp "$root"/tests/device/*.sh "$work/"
table=$work/shell_table.sh
# shellcheck disable=SC2016 # the planted case's own expansions
sed -i -e "s/^cases='usage_texts /cases='waits_on_a_fifo usage_texts /" \
    -e '/^# --- the run/i case_waits_on_a_fifo() {\n    mkfifo "$case_dir/nobody-writes"\n    cat "$case_dir/nobody-writes"\n}\n' \
    "$table"
grep -q '^case_waits_on_a_fifo()' "$table" && grep -q "^cases='waits_on_a_fifo " "$table" ||
    { echo "planted_hang: the case was not planted; has shell_table.sh changed?" >&2; exit 1; }

bound=10
status=0
"$root/scripts/device" --bound "table=$bound" --cores "4Kc 24Kc" --guest-scripts "$work" "$binary" >"$work/report" 2>&1 || status=$?
sed 's/^/   /' "$work/report" | sed -n '/== device: booting/,$p'

faults=0
expect() { # expect WHAT PATTERN: an extended regular expression of a report line
    if grep -qE -- "$2" "$work/report"; then
        echo "  ok: $1"
    else
        echo "planted_hang: the report does not show $1" >&2
        faults=$((faults + 1))
    fi
}
[ "$status" -eq 1 ] || { echo "planted_hang: scripts/device ended with $status, not 1" >&2; faults=$((faults + 1)); }
expect "the 4Kc boot failed by the watchdog, naming the case" \
    "^  4Kc +FAIL: the guest's watchdog found a HANG in suite table: case waits_on_a_fifo has run for [0-9]+ s, over its bound of $bound s$"
expect "the process that waits, its state and wchan" \
    '^        process [0-9]+ \(parent [0-9]+\) state S wchan wait_for_partner: cat /tmp/quorvik-table\.[^ ]*/waits_on_a_fifo/nobody-writes $'
expect "its kernel stack, where it opens the FIFO" '^            .*fifo_open'
expect "the 24Kc boot, which runs no table, passed" '^  24Kc +unit ([0-9]+)/\1 +shells ([0-9]+)/\2 +e2e ([0-9]+)/\3 '
if grep -qE '^  24Kf ' "$work/report"; then
    echo "planted_hang: 24Kf booted, which --cores left out" >&2
    faults=$((faults + 1))
else
    echo "  ok: no 24Kf boot: --cores left it out"
fi
# A --cores that leaves no boot fails, rather than passing on nothing.
status=0
"$root/scripts/device" --cores 1004Kf "$binary" >"$work/none" 2>&1 || status=$?
if [ "$status" -eq 2 ] && grep -q '^device: no boot is left to run' "$work/none"; then
    echo "  ok: --cores with no core of the board fails, booting nothing"
else
    echo "planted_hang: --cores with no core of the board ended with $status:" >&2
    tail -n 3 "$work/none" >&2
    faults=$((faults + 1))
fi
if [ "$faults" -ne 0 ]; then
    exit 1
fi
echo "planted_hang: the planted hang is reported with its case, its process, wchan and stack"
