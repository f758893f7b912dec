# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the planted-fault tests in tests/lint/: shows that one check of
# the checkout catches what it is there for.
#   plant_faults TEST-NAME CHECK [NAME FILE SED-PROGRAM EXPECTED]...
# The checkout's tracked and new files are copied into a git work tree of
# their own, at a path with a space in it. CHECK is run with the copy's root
# as its argument. Each fault is planted in FILE (relative to the checkout)
# by the sed -E program. EXPECTED is the texts, between " && ", that the
# check's messages must hold.
# It checks that:
#   - the unplanted copy passes the check;
#   - each fault, planted alone in a fresh copy, fails the check with the
#     messages named.
# tests/packaging/planted_defects.sh, whose copy is made otherwise, uses
# plant_in alone.

plant_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
plant_work=$(mktemp -d)
trap 'rm -rf "$plant_work"' EXIT

plant_faults() {
    local test=$1 check=$2 base="$plant_work/a checkout/base"
    mkdir -p "$base"
    (cd "$plant_root" && git ls-files -z --cached --others --exclude-standard |
        while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done |
        tar --null -T - -cf -) | tar -C "$base" -xf -
    git -C "$base" init -q
    git -C "$base" add -A
    plant_in "$test" "$check" "$base" "${@:3}"
}

# plant_in TEST-NAME CHECK BASE [NAME FILE SED-PROGRAM EXPECTED]...: the
# same in a copy made already, BASE; FILE may be a glob, which names the
# first file it matches in BASE. The planted copies are checked side by
# side, as many at a time as the machine has cores, each in a folder of
# its own; what each shows is printed in order.
plant_in() {
    local test=$1 check=$2 base=$3
    local faults=("${@:4}")
    local log=$plant_work/log

    echo "-- the copy as it is"
    if ! "$check" "$base" >"$log" 2>&1; then
        cat "$log"
        echo "$test: the unplanted copy fails the check" >&2
        exit 1
    fi
    tail -n 1 "$log"

    # Each copy planted first, one at a time: a program that changes
    # nothing ends the test before any check runs.
    local i name file program copy
    for ((i = 0; i < ${#faults[@]}; i += 4)); do
        name=${faults[i]} file=${faults[i + 1]} program=${faults[i + 2]}
        copy=${base%/*}/copy-$i
        rm -rf "$copy"
        cp -a "$base" "$copy"
        file=$(cd "$copy" && compgen -G "$file" | head -n 1) || true
        if [ -z "$file" ] || [ ! -f "$copy/$file" ]; then
            echo "$test: $name: no file ${faults[i + 1]}" >&2
            exit 1
        fi
        sed -E -i -e "$program" "$copy/$file"
        if cmp -s "$base/$file" "$copy/$file"; then
            echo "$test: $name: the sed program changed nothing in $file" >&2
            exit 1
        fi
        echo "$file" >"$plant_work/planted-$i"
    done
    for ((i = 0; i < ${#faults[@]}; i += 4)); do
        while [ "$(jobs -rp | wc -l)" -ge "$(nproc)" ]; do
            wait -n || true
        done
        ("$check" "${base%/*}/copy-$i" >"$plant_work/log-$i" 2>&1 || touch "$plant_work/failed-$i") &
    done
    wait

    local missed=0 expected caught text
    for ((i = 0; i < ${#faults[@]}; i += 4)); do
        name=${faults[i]} expected=${faults[i + 3]} log=$plant_work/log-$i
        echo "-- planted: $name ($(cat "$plant_work/planted-$i"))"
        rm -rf "${base%/*}/copy-$i"
        if [ ! -f "$plant_work/failed-$i" ]; then
            echo "$test: NOT CAUGHT: $name" >&2
            missed=$((missed + 1))
            continue
        fi
        caught=yes
        while IFS= read -r text; do
            if grep -qF -- "$text" "$log"; then
                grep -F -- "$text" "$log" | head -n 2 | sed 's/^/   /'
            else
                echo "$test: $name: the check failed, but without '$text':" >&2
                sed 's/^/   /' "$log" >&2
                caught=no
            fi
        done <<<"${expected// && /$'\n'}"
        [ "$caught" = yes ] || missed=$((missed + 1))
    done

    local count=$((${#faults[@]} / 4))
    if [ "$missed" -gt 0 ]; then
        echo "$test: $missed of $count planted faults not caught as they should be" >&2
        exit 1
    fi
    echo "$test: the copy passes, and each of the $count planted faults is caught"
}
