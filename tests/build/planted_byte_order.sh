#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A fault of byte order must fail the end-to-end suite wherever the byte
# order is little. Two faults are planted, each in a copy of the sources:
# the port sent unconverted (no htons), and the address (no htonl).
#   tests/build/planted_byte_order.sh [--boot]
# Each is built for every target of targets.txt, with the static presets'
# toolchain (cmake/linux-static.cmake, against musl: no sysroot at run
# time), and for this machine. The whole suite runs against each planted
# binary under the target's qemu-user emulator, on the oldest core of its
# family. Each run is in a network namespace of its own, where the
# unconverted address, 1.0.0.127, is unreachable, and nothing is sent
# anywhere.
#
# It checks that:
#   - on a little-endian target and on this machine, each plant fails, with
#     the case that checks the datagram the daemon gets among the failing
#     ones;
#   - on a big-endian target, each passes: a conversion changes nothing
#     there, so that byte order cannot catch the fault, which is why the
#     others must;
#   - with --boot, the port plant of each little-endian target fails that
#     case in scripts/device too, on the first core of its board that runs
#     the end-to-end suite (the first of the table's glibc_cores).
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/targets.sh"
boot=0
case ${1:-} in
--boot) boot=1 ;;
"") ;;
*) echo "usage: tests/build/planted_byte_order.sh [--boot]" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
jobs=$(nproc)

# The plants: name, and the sed program on wsc/config_message.cpp.
plants=(
    "port|s/htons\(CONFIG_MESSAGE_PORT\)/CONFIG_MESSAGE_PORT/"
    "address|s/htonl\(INADDR_LOOPBACK\)/INADDR_LOOPBACK/"
)
# The case that gets the datagrams a send-only run sends and checks them.
catching=Tool.SendsTheMessageAloneForThePinForOtherWordsAndWithExtraArguments

# A network namespace of its own for each run.
. "$root/scripts/lib/own-network.sh"

# This machine's byte order, as the table says a target's.
if [ "$(printf '\001\000' | od -A n -t u2 | tr -d ' ')" = 1 ]; then
    host_endian=little
else
    host_endian=big
fi

# The suite, built once for this machine before any run (scripts/e2e's
# build; the runs side by side below run its driver as scripts/e2e does).
[ -f "$root/build/host/CMakeCache.txt" ] || (cd "$root" && cmake --preset host >/dev/null)
cmake --build "$root/build/host" --target e2e_tests -j "$jobs" >/dev/null

# The copies of the sources, tracked and new files, one a plant.
for plant in "${plants[@]}"; do
    name=${plant%%|*}
    mkdir -p "$work/$name/source"
    (cd "$root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -C "$work/$name/source" -xf -
    sed -E -i -e "${plant#*|}" "$work/$name/source/wsc/config_message.cpp"
    if cmp -s "$root/wsc/config_message.cpp" "$work/$name/source/wsc/config_message.cpp"; then
        echo "planted_byte_order: the $name plant changed nothing in wsc/config_message.cpp" >&2
        exit 1
    fi
done

# build PLANT TARGET: the tool alone, from the planted copy; host is this
# machine, with its own compiler.
build() {
    local plant=$1 target=$2 dir=$work/$1/build-$2 options=()
    if [ "$target" != host ]; then
        options=(--toolchain "$root/cmake/linux-static.cmake" -DQUORVIK_TARGET="$target" -DQUORVIK_LIBC=musl)
    fi
    if ! { cmake -S "$work/$plant/source" -B "$dir" "${options[@]}" -DCMAKE_BUILD_TYPE=MinSizeRel \
        -DBUILD_TESTING=OFF -DQUORVIK_WERROR=ON && cmake --build "$dir" --target quorvik -j 1; } \
        >"$dir.log" 2>&1; then
        tail -n 20 "$dir.log"
        echo "planted_byte_order: the $plant plant did not build for $target; the log is $dir.log" >&2
        exit 1
    fi
    echo "$dir/quorvik"
}

# The runs: every plant on every target, built first, side by side, then
# run side by side, as many at a time as the machine has cores; each run's
# log and status go to the plant's folder.
runs=()
for target in $(targets) host; do
    [ "$target" = host ] || "$root/scripts/sysroot" musl "$target" >/dev/null
    for plant in "${plants[@]}"; do
        name=${plant%%|*}
        while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
            wait -n || true
        done
        (build "$name" "$target" >"$work/$name/binary-$target") &
        runs+=("$name|$target|$work/$name/build-$target/quorvik")
    done
done
wait
for run in "${runs[@]}"; do
    IFS='|' read -r name target binary <<<"$run"
    if [ "$(cat "$work/$name/binary-$target")" != "$binary" ]; then
        cat "$work/$name/binary-$target"
        exit 1
    fi
done
run_suite() { # run_suite PLANT TARGET BINARY
    local emulator=() status=0
    [ "$2" = host ] ||
        emulator=("$(target_field "$2" qemu_user)" -cpu "$(target_field "$2" oldest_core)")
    in_own_network "$root/build/host/tests/e2e_tests" --gtest_brief=1 "$3" "${emulator[@]}" >"$work/$1/e2e-$2.log" 2>&1 ||
        status=$?
    echo "$status" >"$work/$1/e2e-$2.status"
}
for run in "${runs[@]}"; do
    IFS='|' read -r name target binary <<<"$run"
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    run_suite "$name" "$target" "$binary" &
done
wait

failed=0
booted=()
for run in "${runs[@]}"; do
    IFS='|' read -r name target binary <<<"$run"
    if [ "$target" = host ]; then
        endian=$host_endian
    else
        endian=$(target_field "$target" endian)
    fi
    log=$work/$name/e2e-$target.log
    status=$(cat "$work/$name/e2e-$target.status")
    cases=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_./]*\)\( (.*)\)\{0,1\}$/\1/p' "$log" | sort -u | tr '\n' ' ')
    what="$target ($endian-endian), the $name sent unconverted"
    if [ "$endian" = little ]; then
        if [ "$status" -eq 0 ]; then
            echo "FAIL: $what: the suite passed"
            failed=1
        elif [[ " $cases" != *" $catching "* ]]; then
            echo "FAIL: $what: the suite failed, but $catching is not among the failing cases: ${cases:-none named}"
            tail -n 20 "$log"
            failed=1
        else
            echo "caught: $what: $catching, and in all: $cases"
        fi
    elif [ "$status" -ne 0 ]; then
        echo "FAIL: $what: the suite failed where the byte order makes the conversion nothing: ${cases:-none named}"
        tail -n 20 "$log"
        failed=1
    else
        echo "not caught, as it cannot be: $what: $(grep -E '^\[  PASSED  \]' "$log" | head -n 1)"
    fi
    [ "$target" = host ] || booted+=("$endian|$name|$target|$binary")
done
[ "$failed" -eq 0 ] || exit 1
echo "planted byte order: each plant caught on every little-endian target and on this machine, by $catching"

[ "$boot" = 1 ] || exit 0
# On the booted boards: the port plant of each little-endian target, all in
# one run of scripts/device with the end-to-end suite alone, on the first
# core of each board that runs it. Each binary's part of its report must
# name the catching case as failed on the core it booted on. (The address plant fails by the same conversion; qemu-user has
# shown it above, and a boot costs far more than a run under emulation.)
planted=() first_cores=()
for entry in "${booted[@]}"; do
    IFS='|' read -r endian name target binary <<<"$entry"
    if [ "$endian" = little ] && [ "$name" = port ]; then
        planted+=("$binary")
        read -r -a glibc_cores <<<"$(target_field "$target" glibc_cores)"
        first_cores+=("${glibc_cores[0]}")
    fi
done
report=$work/device.log
status=0
"$root/scripts/device" --suites e2e --cores "${first_cores[*]}" "${planted[@]}" >"$report" 2>&1 || status=$?
if [ "$status" -eq 0 ]; then
    echo "FAIL: every planted binary passed on the booted boards"
    failed=1
fi
for binary in "${planted[@]}"; do
    # The binary's part of the report: from the line that names it to the
    # blank line after it.
    part=$(awk -v path="$binary" 'index($0, ": " path ",") { on = 1 } on && /^$/ { exit } on' "$report")
    rows=$(grep -c '^  [^ ]' <<<"$part" || true)
    caught=$(grep -c " e2e FAIL: .* $catching" <<<"$part" || true)
    if [ "$rows" -eq 0 ] || [ "$caught" -ne "$rows" ]; then
        echo "FAIL: $binary: $catching not failed on every core it booted on:"
        echo "${part:-(not in the report)}"
        failed=1
    else
        echo "caught, booted: $(head -n 1 <<<"$part" | cut -d, -f1-2): $catching failed on $(grep '^  [^ ]' <<<"$part" | awk '{ print $1 }' | paste -sd ' ')"
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "the report is:"
    cat "$report"
    exit 1
fi
echo "planted byte order, booted: the port plant caught by $catching on every little-endian board"
