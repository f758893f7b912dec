#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The proof that scripts/router runs every suite on a router of every
# target of targets.txt and leaves it exactly as it was, on the networked
# guest (tests/router/guest.sh), which plays a router: its own WSC daemon
# on 127.0.0.1:38100 and its own set, commit and get in /usr/sbin, each
# recording what reaches it in /records.
#   tests/router/run_against_guest.sh
#
# A guest on each target's board, on the first of its cores (the family's
# oldest), and, for a target with a nofpu_core, one more on that core with
# the board's kernel without floating-point support
# (tests/router/kernel-nofpu.config): a core without an FPU under a kernel
# without an FPU emulator. scripts/router runs against each at once with the
# target's static musl binary (against the first through the guest's labgrid
# environment file, against the one without floating point with --dir
# /tmp/state, against the others as root@127.0.0.1:PORT), and every suite
# must pass with every case that the suites list (the drivers' own lists,
# the table's --list). After each run the router must be as it was: its
# daemon received no datagram, its commands were not called, /tmp and the
# root file system hold what they held before (names, kinds, modes, sizes;
# a file's time too), and no process is left in a mount namespace of the
# run's. The same after a run killed half-way with its connection (SIGKILL
# to scripts/router's process group and its control master) and after one
# interrupted (SIGINT, Ctrl-C). A Malta guest whose card shares its
# interrupt line must fail to boot. Then each fault planted in a copy of
# the router's side must fail the run, and the check, with a message naming
# what was touched:
#   - a run that runs its suites in the router's own network namespace;
#   - one that does so with a suite that sends, unguarded;
#   - a run that neither covers the router's commands nor shadows commit;
#   - a run that leaves its folder behind;
#   - a run that writes a file outside its folder;
# and these are refused before anything is copied: a copy too big for the
# folder it would go to, on every guest a binary of another target, and a
# hard-float driver (the scan of scripts/lib/fpu.sh), which, copied all the
# same (--no-fpu-scan), the guest without floating point kills with SIGILL,
# and the run says so.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/router/guest.sh"
# shellcheck source=../../scripts/lib/results.sh # sets result_suites
. "$root/scripts/lib/results.sh"
out=$root/build/router/guest
mapfile -t targets < <(targets)
packages=(qemu-user openssh-client python3-labgrid util-linux)
for target in "${targets[@]}"; do
    packages+=("$(target_field "$target" qemu_package)" "$(target_field "$target" cross_package)")
done
install_packages "${packages[@]}"

# The guests: NAME, its target, its kernel (the board's, or nofpu: the same
# without floating point) and its core, in the table's order; the first is
# reached through labgrid, the one without floating point with its run's
# folder in /tmp/state.
guests=()
declare -A guest_target=() guest_kernel=() guest_core=()
add_guest() { # add_guest NAME TARGET KIND CORE
    guests+=("$1")
    guest_target[$1]=$2 guest_kernel[$1]=$3 guest_core[$1]=$4
}
for target in "${targets[@]}"; do
    read -r -a cores <<<"$(target_field "$target" cores)"
    add_guest "$target" "$target" '' "${cores[0]}"
done
for target in "${targets[@]}"; do
    core=$(target_field "$target" nofpu_core)
    [ -z "$core" ] || add_guest "$target-nofpu" "$target" nofpu "$core"
done
labgrid_guest=${guests[0]}
dir_guest=
for name in "${guests[@]}"; do
    [ "${guest_kernel[$name]}" != nofpu ] || { dir_guest=$name; break; }
done
[ -n "$dir_guest" ] || dir_guest=${guests[1]}

# Each target's static musl binary, the binary under test.
binary_of() { echo "$root/build/${1:?binary_of TARGET}-musl/quorvik"; }
for target in "${targets[@]}"; do
    [ -f "$(binary_of "$target")" ] && continue
    "$root/scripts/sysroot" musl "$target" >/dev/null
    (cd "$root" && cmake --preset "$target-musl" >/dev/null && cmake --build --preset "$target-musl" >/dev/null)
done

echo "== the networked guests' parts: ${guests[*]}"
started=$SECONDS
failed=0
pids=()
mkdir -p "$out"
for name in "${guests[@]}"; do
    guest_prepare "$out/parts-$name" "${guest_target[$name]}" "${guest_kernel[$name]}" >"$out/parts-$name.log" 2>&1 &
    pids+=($!)
done
for i in "${!pids[@]}"; do
    wait "${pids[i]}" || { tail -n 20 "$out/parts-${guests[i]}.log"; failed=1; }
done
[ "$failed" -eq 0 ] || { echo "router guest: the guests' parts could not be made" >&2; exit 1; }
echo "-- $((SECONDS - started)) s"
shared_line=
trap 'for name in "${guests[@]}" $shared_line; do guest_stop "$out/$name"; done' EXIT

echo "== booting the guests: $(for name in "${guests[@]}"; do printf '%s ' "$name on ${guest_core[$name]}"; done)"
started=$SECONDS
pids=()
for name in "${guests[@]}"; do
    guest_boot "$out/parts-$name" "${guest_core[$name]}" "$out/$name" >"$out/$name.boot" 2>&1 &
    pids+=($!)
done
# And one with a 9p share at slot 19 of a Malta board, whose INTA is PCI B:
# IRQ 10 too, the card's line. Its boot must fail.
for name in "${guests[@]}"; do
    [ "$(target_field "${guest_target[$name]}" virtio)" = pci ] || continue
    shared_line='shared-line'
    mkdir -p "$out/shared-line.share"
    guest_boot "$out/parts-$name" "${guest_core[$name]}" "$out/shared-line" \
        -fsdev "local,id=extra,path=$out/shared-line.share,security_model=none" \
        -device virtio-9p-pci,fsdev=extra,mount_tag=extra,addr=0x13 >"$out/shared-line.boot" 2>&1 &
    shared_pid=$!
    break
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
for name in "${guests[@]}"; do
    cat "$out/$name.boot"
done
if [ -n "$shared_line" ]; then
    if wait "$shared_pid" || ! grep -q 'not alone on its interrupt line' "$out/shared-line.boot"; then
        cat "$out/shared-line.boot"
        echo "router guest: a guest whose card shares its line was not refused" >&2
        failed=1
    else
        echo "a guest with a 9p share on the card's line: $(grep -m 1 -o 'the network card.*' "$out/shared-line.boot")"
    fi
    guest_stop "$out/shared-line"
fi
echo "-- $((SECONDS - started)) s"
[ "$failed" -eq 0 ] || { echo "router guest: a guest did not come up" >&2; exit 1; }

# What the router holds that a run must leave as it was.
snapshot() { # snapshot DIR FILE
    guest_ssh "$1" 'cd /records && for file in *; do [ -f "$file" ] && sed "s|^|$file: |" "$file"; done
        # Each folder by name and mode (its time changes with what is made
        # in it and removed again), anything else as ls -l shows it, to the
        # second. In a few processes: the guest is slow to fork.
        list() { # list KIND FOLDER
            { find "$2" -xdev -type d -exec ls -ld {} + | sed "s/^\([^ ]*\) .* \(\/.*\)$/\1 \2/"
                find "$2" -xdev ! -type d -exec ls -ld --full-time {} +; } 2>/dev/null | sort -k 9 | sed "s|^|$1 |"
        }
        list tmp /tmp
        list root /
        own=$(readlink /proc/1/ns/mnt)
        for entry in /proc/[0-9]*; do
            ns=$(readlink "$entry/ns/mnt" 2>/dev/null) || continue
            [ "$ns" = "$own" ] || echo "process ${entry#/proc/} in $ns: $(tr "\0" " " <"$entry/cmdline")"
        done' >"$2"
    # A listing that lists nothing would see no change.
    grep -q '^tmp d[^ ]* /tmp$' "$2" && grep -q '^tmp -[^ ]* .* /tmp/state/wireless$' "$2" &&
        grep -q '^root -[^ ]* .* /bin/busybox$' "$2" ||
        { echo "router guest: the listing of the guest's files in $2 lacks what it must have" >&2; return 1; }
}

# Fails, naming each, when the router differs from what it was before.
router_as_before() { # router_as_before DIR BEFORE WHAT
    local after=$1/after touched
    snapshot "$1" "$after" || return 1
    touched=$(diff "$2" "$after" | sed -n 's/^> //p')
    if [ -z "$touched" ] && diff -q "$2" "$after" >/dev/null; then
        echo "  $3: the router is as it was: no datagram for its daemon, no call of its commands, /tmp and the root file system as before, no process of the run left"
        return 0
    fi
    echo "  $3: the router was touched:"
    diff "$2" "$after" | sed -n -e 's/^> wsc_daemon.log: /    its own WSC daemon received: /p' \
        -e 's/^> calls: /    its own command was called: /p' \
        -e 's/^> tmp /    in \/tmp now: /p' -e 's/^< tmp /    gone from \/tmp: /p' \
        -e 's/^> root /    on the root file system now: /p' -e 's/^< root /    gone from the root file system: /p' \
        -e 's/^> process /    a process of the run is left: /p'
    return 1
}

# Waits, bounded, until the router is as it was: a router that cleans up by
# itself takes a moment after its session ends.
router_settles() { # router_settles DIR BEFORE WHAT
    local tries=0
    until router_as_before "$@" >/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 30 ] || { router_as_before "$@" || true; return 1; }
        sleep 2
    done
    router_as_before "$@"
}

router_run() { # router_run GUEST LOG OPTION... [-- BINARY]: scripts/router against that guest
    local name=$1 log=$2 dir=$out/$1 binary
    shift 2
    binary=$(binary_of "${guest_target[$name]}")
    local options=()
    while [ $# -gt 0 ]; do
        if [ "$1" = -- ]; then
            binary=$2
            break
        fi
        options+=("$1")
        shift
    done
    if [ "$name" = "$labgrid_guest" ]; then
        "$root/scripts/router" "${options[@]}" --labgrid "$dir/labgrid.yaml" "$binary" >"$log" 2>&1
    elif [ "$name" = "$dir_guest" ]; then
        # Its run's folder in another folder than /tmp.
        "$root/scripts/router" --dir /tmp/state "${options[@]}" --ssh-config "$dir/ssh_config" \
            "root@127.0.0.1:$(cat "$dir/port")" "$binary" >"$log" 2>&1
    else
        "$root/scripts/router" "${options[@]}" --ssh-config "$dir/ssh_config" "root@127.0.0.1:$(cat "$dir/port")" \
            "$binary" >"$log" 2>&1
    fi
}

# The whole run on one guest, its output, and the router as it was after:
# every suite passed, each with every case it lists.
main_run() { # main_run GUEST
    local name=$1 status=0 target=${guest_target[$1]} expected=$out/expected-$1 suite results verdict line tools
    snapshot "$out/$name" "$out/$name.before" || return 1
    router_run "$name" "$out/$name.run" || status=$?
    echo "-- $name on ${guest_core[$name]} (scripts/router exited $status)"
    cat "$out/$name.run"
    [ "$status" -eq 0 ] || return 1
    router_settles "$out/$name" "$out/$name.before" "after the run on $name" || return 1
    mkdir -p "$expected"
    tools=$root/build/router/tools-$target/build/tests
    expected_cases "$expected" "$tools/unit_tests" "$tools/e2e_tests" <(sh "$root/tests/device/shell_table.sh" --list) \
        "$(target_field "$target" qemu_user)" -cpu "$(target_field "$target" oldest_core)" || return 1
    results=$root/$(sed -n 's/^  results: //p' "$out/$name.run")
    line=
    for suite in "${result_suites[@]}"; do
        verdict=$(check_suite "$results" "$expected/expected-$suite" "$suite") ||
            { echo "router guest: $suite on $name: $verdict" >&2; return 1; }
        line+="  $suite $verdict"
    done
    grep -qxF " $line" "$out/$name.run" ||
        { echo "router guest: the report on $name is not '$line', as the suites' own lists have it" >&2; return 1; }
    echo "  every case that the suites list passed on $name:$line"
}

# --- a run killed half-way, and the planted faults, on one guest each at once

faults=$out/faults
rm -rf "$faults"
mkdir -p "$faults"

killed_run() { # killed_run GUEST SIGNAL WHAT: WHAT says what SIGNAL stands for
    local name=$1 signal=$2 what=$3 dir=$out/$1 killed tries=0 suite control master
    snapshot "$dir" "$dir.before" || return 1
    # A process group of its own, with SIGINT at its default as in a
    # terminal (a command started with & has it ignored); not a job of this
    # shell, which would report its death. Its PID is its group's.
    rm -f "$faults/killed.pid"
    setsid -f env --default-signal=INT,QUIT bash -c "echo \$\$ >'$faults/killed.pid'; $(declare -f router_run binary_of);
        $(declare -p guest_target); out='$out' root='$root' labgrid_guest='$labgrid_guest' dir_guest='$dir_guest';
        router_run $name '$faults/killed.run' --suites table" </dev/null
    until [ -s "$faults/killed.pid" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || { echo "router guest: the run to kill did not start" >&2; return 1; }
        sleep 0.1
    done
    tries=0
    killed=$(cat "$faults/killed.pid")
    # Half-way: a suite is running on the router.
    until suite=$(guest_ssh "$dir" 'cat /tmp/quorvik-run.*/results/suite 2>/dev/null') && [ -n "$suite" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 120 ] || ! kill -0 "$killed" 2>/dev/null; then
            cat "$faults/killed.run"
            echo "router guest: the run to kill never got to a suite" >&2
            return 1
        fi
        sleep 1
    done
    if [ "$signal" = KILL ]; then
        # And its connection: the control master, a daemon of its own, as
        # ssh -O check names it for the socket that the run says it uses.
        control=$(sed -n 's/.*one SSH connection for the run (ControlPath \(.*\))$/\1/p' "$faults/killed.run")
        master=$(ssh -O check -o "ControlPath=$control" 127.0.0.1 2>&1 | sed -n 's/^Master running (pid=\([0-9]*\)).*/\1/p')
        [ -n "$master" ] || { echo "router guest: no control master of the killed run at ${control:-?}" >&2; return 1; }
    fi
    kill "-$signal" -- "-$killed"
    [ "$signal" != KILL ] || kill -KILL "$master"
    while kill -0 "$killed" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || { echo "router guest: the run did not end on SIG$signal" >&2; return 1; }
        sleep 0.3
    done
    echo "  $what while $suite ran on $name"
    router_settles "$dir" "$dir.before" "after the SIG$signal"
}
killed_runs() { # killed_runs GUEST
    killed_run "$1" KILL "killed scripts/router and dropped its SSH connection (SIGKILL to its process group and to its control master)" &&
        killed_run "$1" INT "Ctrl-C (SIGINT to scripts/router's process group)" &&
        grep -m 1 'interrupted; the router removed' "$faults/killed.run"
}

# plant NAME FILE SED_SCRIPT [FILE SED_SCRIPT]...: a copy of the router's
# side with one fault, made of the changes given.
plant() {
    local name=$1
    shift
    mkdir -p "$faults/$name"
    cp "$root"/scripts/lib/router-*.sh "$faults/$name/"
    while [ $# -gt 0 ]; do
        sed -i -e "$2" "$faults/$name/$1"
        if cmp -s "$root/scripts/lib/$1" "$faults/$name/$1"; then
            echo "router guest: the fault $name changed nothing in $1" >&2
            return 1
        fi
        shift 2
    done
}

# failed_saying WHAT LOG PATTERN STATUS: what ran (its output in LOG, its
# exit status STATUS) failed, and said PATTERN, which is printed.
failed_saying() {
    local what=$1 log=$2 pattern=$3 status=$4 said
    if [ "$status" -eq 0 ]; then
        cat "$log"
        echo "router guest: $what passed" >&2
        return 1
    fi
    said=$(grep -m 1 -E "$pattern" "$log") ||
        { cat "$log"; echo "router guest: $what failed without saying /$pattern/" >&2; return 1; }
    echo "  $what failed: $(sed 's/^ *//' <<<"$said")"
}

# caught GUEST NAME PATTERN OPTION...: the run with the fault NAME failed,
# and said PATTERN.
caught() {
    local name=$1 fault=$2 pattern=$3 status=0
    shift 3
    router_run "$name" "$faults/$fault.run" --remote-scripts "$faults/$fault" "$@" || status=$?
    failed_saying "$fault: scripts/router" "$faults/$fault.run" "$pattern" "$status"
}

# refused_before_copying GUEST FAULT PATTERN OPTION...: the run is refused,
# saying PATTERN, before anything is copied.
refused_before_copying() {
    local name=$1 fault=$2 pattern=$3 status=0
    shift 3
    router_run "$name" "$faults/$fault.run" "$@" || status=$?
    if grep -q '== router: copying' "$faults/$fault.run"; then
        cat "$faults/$fault.run"
        echo "router guest: $fault on $name was copied, not refused before" >&2
        return 1
    fi
    failed_saying "$fault on $name: scripts/router" "$faults/$fault.run" "refused, before anything was copied: $pattern" \
        "$status"
}

# touched GUEST NAME PATTERN: the check fails after the fault NAME, and says
# PATTERN; then the guest is put back as it was.
touched() {
    local dir=$out/$1 name=$2 pattern=$3 status=0
    router_as_before "$dir" "$dir.before" "$name" >"$faults/$name.check" || status=$?
    failed_saying "$name: the check" "$faults/$name.check" "$pattern" "$status" || return 1
    guest_ssh "$dir" 'rm -rf /tmp/quorvik-run.* /tmp/state/quorvik-run.*; rm -f /records/calls'
}

# Every guest refuses a binary of another target: the next in the table's
# order.
foreign_binary() { # foreign_binary GUEST
    local name=$1 target=${guest_target[$1]} i other
    for i in "${!targets[@]}"; do
        [ "${targets[i]}" = "$target" ] && other=${targets[(i + 1) % ${#targets[@]}]}
    done
    snapshot "$out/$name" "$out/$name.before" || return 1
    refused_before_copying "$name" "foreign-binary-$name" ".* is .*, and the router is " -- "$(binary_of "$other")" ||
        return 1
    router_as_before "$out/$name" "$out/$name.before" "after the binary of $other"
}

faults_network_and_folder() { # GUEST: the network namespace, the folder, a copy too big
    local name=$1 dir=$out/$1
    snapshot "$dir" "$dir.before" || return 1
    plant no-network-namespace router-run.sh \
        's|"$bb" timeout "$bound" "$bb" unshare -n -- /bin/sh|"$bb" timeout "$bound" /bin/sh|' || return 1
    caught "$name" no-network-namespace "in the router's own network namespace" --suites table || return 1
    router_as_before "$dir" "$dir.before" "no-network-namespace" || return 1

    plant folder-left router-supervisor.sh 's|^    rm -rf "$dir"$|    :|' || return 1
    caught "$name" folder-left 'still on the router' --suites table --table-cases usage_texts || return 1
    touched "$name" folder-left 'in /tmp now: .*/tmp/quorvik-run' || return 1

    refused_before_copying "$name" small 'the copy takes .* KB free' --dir /mnt/small || return 1
    router_as_before "$dir" "$dir.before" "after the copy too big"
}

faults_shadowing() { # GUEST: the shadowing of the router's commands
    local name=$1
    snapshot "$out/$name" "$out/$name.before" || return 1
    plant no-shadowing router-run.sh \
        '/^for name in set commit get; do$/,/^done$/d; s|^PATH=/tmp/standins/bin:|rm /tmp/standins/bin/commit; PATH=/tmp/standins/bin:|' ||
        return 1
    caught "$name" no-shadowing 'table FAIL' --suites table --table-cases exit_statuses || return 1
    touched "$name" no-shadowing 'its own command was called: commit' || return 1

    # The suites' own guards refuse a taken port, so that a run outside a
    # namespace of its own sends nothing; a suite without them would. This
    # one sends one message, and the router's daemon must be seen to get it.
    plant unguarded-send router-run.sh \
        's|"$bb" timeout "$bound" "$bb" unshare -n -- /bin/sh|"$bb" timeout "$bound" /bin/sh|' \
        router-suite.sh 's|^if \[ "$here" = "$router_net" \]; then$|if false; then|; s|^if grep -qiE |if false \&\& grep -qiE |; s|^case $suite in$|/tmp/sut/quorvik channel 6\ncase $suite in|' ||
        return 1
    caught "$name" unguarded-send 'table FAIL' --suites table --table-cases usage_texts || return 1
    touched "$name" unguarded-send 'its own WSC daemon received: received [0-9]+ bytes: channel 6'
}

faults_writes_outside() { # GUEST: a write outside the folder
    local name=$1
    snapshot "$out/$name" "$out/$name.before" || return 1
    plant writes-outside router-run.sh 's|^readlink "/proc/$$/ns/mnt" >"$dir/mntns"$|&; : >/etc/quorvik-was-here|' ||
        return 1
    router_run "$name" "$faults/writes-outside.run" --remote-scripts "$faults/writes-outside" --suites table \
        --table-cases usage_texts || true
    touched "$name" writes-outside 'on the root file system now: .*/etc/quorvik-was-here' || return 1
    guest_ssh "$out/$name" 'rm -f /etc/quorvik-was-here'
}

# A hard-float unit test driver, as the drivers were before the tools were
# soft-float: static against Debian's glibc, compiled as the target's glibc
# preset compiles (so ccache has its objects). The scan refuses it; copied
# all the same, the guest without floating point kills it with SIGILL, and
# the run names it.
faults_hard_float() { # GUEST
    local name=$1 target=${guest_target[$1]} build=$faults/hard-float-build plant=$faults/hard-float
    snapshot "$out/$name" "$out/$name.before" || return 1
    cmake -S "$root" -B "$build" --toolchain "$root/cmake/linux-gnu.cmake" -DQUORVIK_TARGET="$target" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=ON -DQUORVIK_WERROR=ON -DQUORVIK_BUILD_STANDINS=OFF \
        -DCMAKE_EXE_LINKER_FLAGS=-static >"$faults/hard-float-build.log" 2>&1 &&
        cmake --build "$build" --target unit_tests >>"$faults/hard-float-build.log" 2>&1 ||
        { tail -n 20 "$faults/hard-float-build.log"; return 1; }
    mkdir -p "$plant/drivers"
    "$(target_field "$target" prefix)-strip" -o "$plant/drivers/unit_tests" "$build/tests/unit_tests"
    refused_before_copying "$name" hard-float-scanned 'floating-point instructions in drivers/unit_tests' \
        --tools "$plant" --suites unit || return 1
    router_as_before "$out/$name" "$out/$name.before" "after the hard-float driver refused" || return 1
    local status=0
    router_run "$name" "$faults/hard-float-copied.run" --tools "$plant" --no-fpu-scan --suites unit || status=$?
    failed_saying "hard-float-copied: scripts/router" "$faults/hard-float-copied.run" \
        "drivers/unit_tests was killed by signal [0-9]+ \(SIGILL\)" "$status" || return 1
    router_as_before "$out/$name" "$out/$name.before" "after the hard-float driver killed"
}

# Each guest goes on as soon as its own run has passed, with what the plan
# gives it; the faults are spread over the guests, so that they run side
# by side.
declare -A plans=()
for name in "${guests[@]}"; do
    plans[$name]="main_run $name && foreign_binary $name"
done
plans[$labgrid_guest]+=" && faults_network_and_folder $labgrid_guest"
plans[$dir_guest]+=" && faults_hard_float $dir_guest && faults_shadowing $dir_guest"
[ ${#guests[@]} -lt 3 ] || plans[${guests[1]}]+=" && killed_runs ${guests[1]}"
plans[${guests[${#guests[@]} - 2]}]+=" && faults_writes_outside ${guests[${#guests[@]} - 2]}"
echo "== scripts/router against each guest; then, on each, a binary of another target, and a run interrupted half-way or faults planted in a copy of the router's side"
started=$SECONDS
pids=()
for name in "${guests[@]}"; do
    (eval "${plans[$name]}") >"$out/$name.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
for name in "${guests[@]}"; do
    cat "$out/$name.log"
done
echo "-- $((SECONDS - started)) s"
[ "$failed" -eq 0 ] ||
    { echo "router guest: a run failed or touched the router, or a planted fault was not caught" >&2; exit 1; }
echo
echo "router guest: every run passed and left the router as it was on ${guests[*]}; every planted fault was caught"
