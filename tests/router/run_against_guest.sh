#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The proof that scripts/router leaves a router exactly as it was, on the
# networked guest (tests/router/guest.sh), which plays a router: its own
# WSC daemon on 127.0.0.1:38100 and its own set, commit and get in
# /usr/sbin, each recording what reaches it in /records.
#   tests/router/run_against_guest.sh [BINARY]     (default build/mips-musl/quorvik)
#
# A guest on each core, 4Kc, 24Kc and 24Kf; scripts/router runs against
# each at once, against the 4Kc through the guest's labgrid environment
# file, against the others as root@127.0.0.1:PORT. After each run the
# router must be as it was: its daemon received no datagram, its commands
# were not called, /tmp and the root file system hold what they held before
# (names, kinds, modes, sizes; a file's time too), and no process is left in
# a mount namespace of the run's. The same after a run killed half-way with
# its connection (SIGKILL to scripts/router's process group and its control
# master) and after one interrupted (SIGINT, Ctrl-C). A guest whose card
# shares its interrupt line must fail to boot. Then each fault planted in a
# copy of the router's side must fail the run, and the check, with a
# message naming what was touched:
#   - a run that runs its suites in the router's own network namespace;
#   - one that does so with a suite that sends, unguarded;
#   - a run that neither covers the router's commands nor shadows commit;
#   - a run that leaves its folder behind;
#   - a run that writes a file outside its folder;
# and these are refused before anything is copied: a copy too big for the
# folder it would go to, a binary of the other byte order.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/router/guest.sh"
out=$root/build/router/guest
install_packages qemu-system-mips qemu-user openssh-client python3-labgrid util-linux
binary=${1:-$root/build/mips-musl/quorvik}
if [ ! -f "$binary" ]; then
    "$root/scripts/sysroot" musl >/dev/null
    (cd "$root" && cmake --preset mips-musl >/dev/null && cmake --build --preset mips-musl >/dev/null)
fi
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")

echo "== the networked guest's parts"
guest_prepare "$out"
echo "-- $SECONDS s"
cores=(4Kc 24Kc 24Kf)
trap 'for core in "${cores[@]}"; do guest_stop "$out/$core"; done' EXIT

echo "== booting a guest on each of ${cores[*]}"
started=$SECONDS
pids=()
for core in "${cores[@]}"; do
    guest_boot "$core" "$out/$core" >"$out/$core.boot" 2>&1 &
    pids+=($!)
done
# And one with a 9p share at slot 19, whose INTA is PCI B: IRQ 10 too, the
# card's line. Its boot must fail.
mkdir -p "$out/shared-line.share"
guest_boot 24Kf "$out/shared-line" -fsdev "local,id=extra,path=$out/shared-line.share,security_model=none" \
    -device virtio-9p-pci,fsdev=extra,mount_tag=extra,addr=0x13 >"$out/shared-line.boot" 2>&1 &
shared_pid=$!
failed=0
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
for core in "${cores[@]}"; do
    cat "$out/$core.boot"
done
if wait "$shared_pid" || ! grep -q 'not alone on its interrupt line' "$out/shared-line.boot"; then
    cat "$out/shared-line.boot"
    echo "router guest: a guest whose card shares its line was not refused" >&2
    failed=1
else
    echo "a guest with a 9p share on the card's line: $(grep -m 1 -o 'the network card.*' "$out/shared-line.boot")"
fi
guest_stop "$out/shared-line"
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

router_run() { # router_run CORE LOG OPTION...: scripts/router against that guest
    local core=$1 log=$2
    shift 2
    local dir=$out/$core
    if [ "$core" = 4Kc ]; then
        "$root/scripts/router" "$@" --labgrid "$dir/labgrid.yaml" "$binary" >"$log" 2>&1
    elif [ "$core" = 24Kc ]; then
        # Its run's folder in another folder than /tmp.
        "$root/scripts/router" --dir /tmp/state "$@" --ssh-config "$dir/ssh_config" \
            "root@127.0.0.1:$(cat "$dir/port")" "$binary" >"$log" 2>&1
    else
        "$root/scripts/router" "$@" --ssh-config "$dir/ssh_config" "root@127.0.0.1:$(cat "$dir/port")" \
            "$binary" >"$log" 2>&1
    fi
}

# The whole run on one guest, its output, and the router as it was after.
main_run() { # main_run CORE
    local core=$1 status=0
    snapshot "$out/$core" "$out/$core.before" || return 1
    router_run "$core" "$out/$core.run" || status=$?
    echo "-- $core (scripts/router exited $status)"
    cat "$out/$core.run"
    [ "$status" -eq 0 ] || return 1
    router_settles "$out/$core" "$out/$core.before" "after the run on $core" || return 1
    # Each core ran what it can: the table on all, the drivers on release 2.
    if [ "$core" = 4Kc ]; then
        grep -q '^ *table 11/11$' "$out/4Kc.run" || { echo "router guest: the table did not pass alone on the 4Kc" >&2; return 1; }
    else
        grep -qE '^ *unit [0-9]+/[0-9]+  shells [0-9]+/[0-9]+  e2e [0-9]+/[0-9]+  table 11/11$' "$out/$core.run" ||
            { echo "router guest: not every suite passed on the $core" >&2; return 1; }
    fi
}

# --- a run killed half-way, and the planted faults, on one guest each at once

faults=$out/faults
rm -rf "$faults"
mkdir -p "$faults"

killed_run() { # killed_run SIGNAL WHAT: on the 24Kf, WHAT saying what SIGNAL stands for
    local signal=$1 what=$2 dir=$out/24Kf killed tries=0 suite
    snapshot "$dir" "$dir.before" || return 1
    # A process group of its own, with SIGINT at its default as in a
    # terminal (a command started with & has it ignored); not a job of this
    # shell, which would report its death. Its PID is its group's.
    rm -f "$faults/killed.pid"
    setsid -f env --default-signal=INT,QUIT bash -c "echo \$\$ >'$faults/killed.pid'; $(declare -f router_run);
        out='$out' root='$root' binary='$binary'; router_run 24Kf '$faults/killed.run' --suites table" </dev/null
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
    kill "-$signal" -- "-$killed"
    if [ "$signal" = KILL ]; then
        # And its connection: the control master, a daemon of its own,
        # found by the guest's port.
        local entry command_line master=
        for entry in /proc/[0-9]*; do
            command_line=$({ tr '\0' ' ' <"$entry/cmdline"; } 2>/dev/null) || continue
            case $command_line in
            "ssh "*"-p $(cat "$dir/port") "*"ControlMaster=yes"*) master=${entry#/proc/} ;;
            esac
        done
        [ -n "$master" ] || { echo "router guest: no control master of the killed run was found" >&2; return 1; }
        kill -KILL "$master"
    fi
    while kill -0 "$killed" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || { echo "router guest: the run did not end on SIG$signal" >&2; return 1; }
        sleep 0.3
    done
    echo "  $what while $suite ran on the 24Kf"
    router_settles "$dir" "$dir.before" "after the SIG$signal"
}
killed_runs() {
    killed_run KILL "killed scripts/router and dropped its SSH connection (SIGKILL to its process group and to its control master)" &&
        killed_run INT "Ctrl-C (SIGINT to scripts/router's process group)" &&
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

# caught CORE NAME PATTERN OPTION...: the run with the fault NAME failed,
# and said PATTERN.
caught() {
    local core=$1 name=$2 pattern=$3 status=0
    shift 3
    router_run "$core" "$faults/$name.run" --remote-scripts "$faults/$name" "$@" || status=$?
    failed_saying "$name: scripts/router" "$faults/$name.run" "$pattern" "$status"
}

# touched CORE NAME PATTERN: the check fails after the fault NAME, and says
# PATTERN; then the guest is put back as it was.
touched() {
    local dir=$out/$1 name=$2 pattern=$3 status=0
    router_as_before "$dir" "$dir.before" "$name" >"$faults/$name.check" || status=$?
    failed_saying "$name: the check" "$faults/$name.check" "$pattern" "$status" || return 1
    guest_ssh "$dir" 'rm -rf /tmp/quorvik-run.*; rm -f /records/calls'
}

faults_4kc() { # the network namespace, the folder, the byte order: on the 4Kc
    local dir=$out/4Kc status=0
    snapshot "$dir" "$dir.before" || return 1
    plant no-network-namespace router-run.sh \
        's|"$bb" timeout "$bound" "$bb" unshare -n -- /bin/sh|"$bb" timeout "$bound" /bin/sh|' || return 1
    caught 4Kc no-network-namespace "in the router's own network namespace" --suites table || return 1
    router_as_before "$dir" "$dir.before" "no-network-namespace" || return 1

    plant folder-left router-supervisor.sh 's|^    rm -rf "$dir"$|    :|' || return 1
    caught 4Kc folder-left 'still on the router' --suites table --table-cases usage_texts || return 1
    touched 4Kc folder-left 'in /tmp now: .*/tmp/quorvik-run' || return 1

    status=0
    "$root/scripts/router" --dir /mnt/small --labgrid "$dir/labgrid.yaml" "$binary" >"$faults/small.run" 2>&1 || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'refused, before anything was copied: the copy takes' "$faults/small.run"; then
        cat "$faults/small.run"
        echo "router guest: a copy that /mnt/small cannot hold was not refused" >&2
        return 1
    fi
    echo "  a folder too small: scripts/router $(grep -m 1 -o 'refused.*' "$faults/small.run")"

    # The same binary with a little-endian MIPS header: the byte order's
    # byte, and the machine's two bytes (8, MIPS) in that order.
    cp "$binary" "$faults/little-endian"
    printf '\001' | dd of="$faults/little-endian" bs=1 seek=5 conv=notrunc status=none
    printf '\010\000' | dd of="$faults/little-endian" bs=1 seek=18 conv=notrunc status=none
    "$root/scripts/router" --labgrid "$dir/labgrid.yaml" "$faults/little-endian" \
        >"$faults/little-endian.run" 2>&1 || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'refused, before anything was copied' "$faults/little-endian.run" ||
        grep -q '== router: copying' "$faults/little-endian.run"; then
        cat "$faults/little-endian.run"
        echo "router guest: a little-endian binary was not refused before copying" >&2
        return 1
    fi
    echo "  little-endian binary: scripts/router $(grep -m 1 -o 'refused.*' "$faults/little-endian.run")"
    router_as_before "$dir" "$dir.before" "after the refused binary"
}

faults_24kc() { # the shadowing: on the 24Kc
    snapshot "$out/24Kc" "$out/24Kc.before" || return 1
    plant no-shadowing router-run.sh \
        '/^for name in set commit get; do$/,/^done$/d; s|^PATH=/tmp/standins/bin:|rm /tmp/standins/bin/commit; PATH=/tmp/standins/bin:|' ||
        return 1
    caught 24Kc no-shadowing 'table FAIL' --suites table --table-cases exit_statuses || return 1
    touched 24Kc no-shadowing 'its own command was called: commit' || return 1

    # The suites' own guards refuse a taken port, so that a run outside a
    # namespace of its own sends nothing; a suite without them would. This
    # one sends one message, and the router's daemon must be seen to get it.
    plant unguarded-send router-run.sh \
        's|"$bb" timeout "$bound" "$bb" unshare -n -- /bin/sh|"$bb" timeout "$bound" /bin/sh|' \
        router-suite.sh 's|^if \[ "$here" = "$router_net" \]; then$|if false; then|; s|^if grep -qiE |if false \&\& grep -qiE |; s|^case $suite in$|/tmp/sut/quorvik channel 6\ncase $suite in|' ||
        return 1
    caught 24Kc unguarded-send 'table FAIL' --suites table --table-cases usage_texts || return 1
    touched 24Kc unguarded-send 'its own WSC daemon received: received [0-9]+ bytes: channel 6'
}

faults_24kf() { # a write outside the folder: on the 24Kf
    snapshot "$out/24Kf" "$out/24Kf.before" || return 1
    plant writes-outside router-run.sh 's|^readlink "/proc/$$/ns/mnt" >"$dir/mntns"$|&; : >/etc/quorvik-was-here|' ||
        return 1
    router_run 24Kf "$faults/writes-outside.run" --remote-scripts "$faults/writes-outside" --suites table \
        --table-cases usage_texts || true
    touched 24Kf writes-outside 'on the root file system now: .*/etc/quorvik-was-here' || return 1
    guest_ssh "$out/24Kf" 'rm -f /etc/quorvik-was-here'
}

# Each guest goes on as soon as its own run has passed: the 4Kc and the
# 24Kc to their planted faults, the 24Kf to the runs interrupted half-way.
echo "== scripts/router against each guest; then, on each, a run interrupted half-way or faults planted in a copy of the router's side"
started=$SECONDS
pipeline_4Kc() { main_run 4Kc && faults_4kc; }
pipeline_24Kc() { main_run 24Kc && faults_24kc; }
pipeline_24Kf() { main_run 24Kf && killed_runs && faults_24kf; }
pids=()
for core in "${cores[@]}"; do
    "pipeline_$core" >"$out/$core.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do
    wait "$pid" || failed=1
done
for core in "${cores[@]}"; do
    cat "$out/$core.log"
done
echo "-- $((SECONDS - started)) s"
[ "$failed" -eq 0 ] ||
    { echo "router guest: a run failed or touched the router, or a planted fault was not caught" >&2; exit 1; }
echo
echo "router guest: every run passed and left the router as it was; every planted fault was caught"
