#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/benchmark must fail on every kind of budget it holds the binaries
# to. It runs with a copy of targets.txt whose budgets no binary can meet:
# a static binary of 1 KiB and 3 system calls, and a glibc binary no larger
# and at most half as slow as the yardstick. It expects what the benchmark
# measures to be built.
#   tests/build/planted_budgets.sh
# It checks that the benchmark:
#   - fails;
#   - names each missed budget of every target.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/targets.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The table, each budget column of every target set to the planted value.
awk -F'|' -v OFS='|' '
    BEGIN { split("musl_bytes=1024 uclibc_bytes=1024 syscalls=3 size_ratio=1.000 instruction_ratio=0.500", pairs, " ")
            for (i in pairs) { split(pairs[i], kv, "="); planted[kv[1]] = kv[2] } }
    /^[[:space:]]*#/ || /^[[:space:]]*$/ { print; next }
    !header { header = 1; for (i = 1; i <= NF; i++) { name = $i; gsub(/[[:space:]]/, "", name); if (name in planted) at[i] = planted[name] } print; next }
    { for (i in at) $i = " " at[i] " "; print }' "$targets_file" >"$work/targets.txt"

if "$root/scripts/benchmark" --table "$work/targets.txt" >"$work/log" 2>&1; then
    cat "$work/log"
    echo "planted_budgets: the benchmark passed budgets that no binary meets" >&2
    exit 1
fi
missed=0
for target in $(targets); do
    expected=("$target-glibc is [0-9.]+ times the yardstick's stripped size; the budget is 1.000"
        "$target-glibc takes [0-9.]+ times the yardstick's instructions; the budget is 0.500")
    for libc in $(target_libcs "$target"); do
        expected+=("$target-$libc is [0-9]+ bytes stripped; the budget is 1024"
            "$target-$libc makes [0-9]+ system calls in a send run; the budget is 3")
    done
    for text in "${expected[@]}"; do
        if grep -Eq "^FAIL: $text" "$work/log"; then
            echo "caught: $(grep -E "^FAIL: $text" "$work/log" | sed 's/^FAIL: //')"
        else
            echo "planted_budgets: NOT CAUGHT: $text" >&2
            missed=$((missed + 1))
        fi
    done
done
if [ "$missed" -gt 0 ]; then
    grep '^FAIL' "$work/log" >&2 || tail -n 20 "$work/log" >&2
    exit 1
fi
echo "planted budgets: every missed budget of every target named, and the benchmark failed"
