#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The proof of scripts/router, on networked guests that play routers
# (tests/router/guest.sh): each target's board on the first of its cores,
# one on a target's nofpu_core under the board's kernel without
# floating-point support (tests/router/kernel-nofpu.config), and a hostile
# router (tests/router/hostile-router). Every guest but the hostile one has
# its own WSC daemon on 127.0.0.1:38100 and its own set, commit and get in
# /usr/sbin, each recording what reaches it in /records.
#   tests/router/run_against_guest.sh
# The guests boot side by side; each then runs its lines of the table of
# cases below, in order, the guests side by side. What it checks:
#   - on each guest, every suite passes with every case that the suites
#     list (the drivers' own lists, the table's --list);
#   - after each run the router is as it was: its daemon received no
#     datagram, its commands were not called, /tmp and the root file
#     system hold what they held (names, kinds, modes, sizes, files'
#     times), and no process is left in a mount namespace of the run's;
#   - the same after a run killed half-way with its connection, and after
#     one interrupted (Ctrl-C);
#   - each fault planted in a copy of the router's side fails the run, or
#     the check, naming what was touched; a binary of another target, a
#     copy too big and a hard-float tool are refused before the copy;
#   - the hostile router's every attack is refused or harmless, and ends
#     within its bound; planted back on the host, each fault that the
#     attack needs is caught: the harm shows, or the refusal is gone, or
#     the run outlasts its bound;
#   - a Malta guest whose card shares its interrupt line does not boot.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tests/router/guest.sh"
# shellcheck source=../../scripts/lib/results.sh # sets result_suites
. "$root/scripts/lib/results.sh"
out=$root/build/router/guest
faults=$out/faults

# --- the tables -----------------------------------------------------------------
# The guests, by name: their target, kernel (board, or nofpu: the same
# without floating point) and core. One for each target, on its first core;
# one for each target with a nofpu_core; the hostile router, on the board of
# the target named here.
hostile_target=arm
guests=()
declare -A guest_target=() guest_kernel=() guest_core=()
add_guest() { # add_guest NAME TARGET KERNEL CORE
    guests+=("${1:?add_guest NAME TARGET KERNEL CORE}")
    guest_target[$1]=${2:?} guest_kernel[$1]=${3:?} guest_core[$1]=${4:?}
}
mapfile -t targets < <(targets)
for target in "${targets[@]}"; do
    read -r -a cores <<<"$(target_field "$target" cores)"
    add_guest "$target" "$target" board "${cores[0]}"
done
for target in "${targets[@]}"; do
    core=$(target_field "$target" nofpu_core)
    [ -z "$core" ] || add_guest "$target-nofpu" "$target" nofpu "$core"
done
read -r -a cores <<<"$(target_field "$hostile_target" cores)"
add_guest hostile "$hostile_target" board "${cores[0]}"

# How scripts/router reaches a guest, by name: through its labgrid
# environment file, or with its run's folder in /tmp/state. Any other:
# root@127.0.0.1:PORT with the guest's ssh_config.
declare -A reach=([mips]=labgrid [mips-nofpu]=dir)

# The cases, one a line: the guest (* for every guest but the hostile one),
# the case, the function that runs it, the fault planted for it (-: none),
# what scripts/router must say (an extended regular expression), what the
# check must say or find, and scripts/router's options. Each function says
# what it makes of its columns.
case_table='
*          | run                   | honest_run     | -                  | -                                         | -                                          |
*          | foreign-binary        | foreign_binary | -                  | .* is .*, and the router is               | -                                          |
mips       | no-network-namespace  | router_side    | no-network-namespace | in the router'\''s own network namespace | -                                        | --suites table
mips       | folder-left           | router_side    | folder-left        | still on the router                       | in /tmp now: .*/tmp/quorvik-run            | --suites table --table-cases usage_texts
mips       | small                 | refused        | -                  | the copy takes .* KB free                 | -                                          | --dir /mnt/small
mips-nofpu | hard-float            | hard_float     | -                  | floating-point instructions in drivers/unit_tests | drivers/unit_tests was killed by signal [0-9]+ \(SIGILL\) | --suites unit
mips-nofpu | no-shadowing          | router_side    | no-shadowing       | table FAIL                                | its own command was called: commit         | --suites table --table-cases exit_statuses
mips-nofpu | unguarded-send        | router_side    | unguarded-send     | table FAIL                                | its own WSC daemon received: received [0-9]+ bytes: channel 6 | --suites table --table-cases usage_texts
mipsel     | killed                | killed_run     | -                  | KILL                                      | -                                          | --suites table
mipsel     | interrupted           | killed_run     | -                  | INT                                       | interrupted; the router removed            | --suites table
aarch64    | writes-outside        | router_side    | writes-outside     | -                                         | on the root file system now: .*/etc/quorvik-was-here | --suites table --table-cases usage_texts
hostile    | silent-run            | hostile        | no-silence-bound   | said nothing for 30 s while the suites ran | ends_in_time                                        | --suites table
hostile    | trickle               | hostile        | per-line-timeout   | did not say within 20 s that it removed   | ends_in_time                                        | --suites table
hostile    | never-answers         | hostile        | no-probe-deadline  | did not finish the probe within 20 s      | ends_in_time                                        |
hostile    | mute                  | hostile        | labgrid-trusting   | labgrid did not connect                   | not_connected                              |
hostile    | folder-link           | hostile        | results-as-files   | the results: .results. is not a folder    | bait_kept                                  | --suites table
hostile    | file-link             | hostile        | results-as-files   | the results: .results/table.refused. is a link | secret_unprinted                      | --suites table
hostile    | special-files         | hostile        | results-as-files   | the results: .results/table.log. is not a regular file | nothing_special               | --suites table
hostile    | huge-file             | hostile        | no-result-bound    | holds [0-9]+ bytes, more than the 1048576 a result may | results_bounded               | --suites table
hostile    | endless               | hostile        | no-results-bound   | more than 8388608 bytes for the results   | stream_bounded                                        | --suites table
hostile    | escape                | hostile        | no-filter          | table FAIL: \^\[\]0;owned\^G\^\[\[2K\^M   | no_raw_control                             | --suites table
hostile    | probe-crafted         | hostile        | glob               | gave the free space in /tmp as "9+"       | glob_unexpanded                            |
hostile    | elf-page              | hostile        | no-page-bound      | more than 4096 bytes for the first page of /bin/busybox | stopped_at_page              |
hostile    | conflict              | hostile        | lenient-verdict    | reported twice: sigquit_while_get usage_texts; reported failed: usage_texts | run_fails                  | --suites table
hostile    | statuses              | hostile        | statuses-unread    | its cases passed, but it exited 1         | run_fails                                        | --suites table
hostile    | agent                 | hostile        | agent-forwarded    | the probe of hostile-agent.* said nothing | no_agent                                   |
'

# The faults, by name: a file of the checkout and the sed script that plants
# the fault in a copy of it (a fault of several files has a line each). A
# fault in the router's side runs from a copy (--remote-scripts); a fault
# in the host's, from a copy bind-mounted over the file in a mount
# namespace of the run's own.
declare -A fault_edits=()
fault() { fault_edits[${1:?fault NAME FILE EDIT}]+="${2:?}"$'\t'"${3:?}"$'\n'; }
fault no-network-namespace scripts/lib/router-run.sh \
    's|"$bb" timeout "$bound" "$bb" unshare -n -- /bin/sh|"$bb" timeout "$bound" /bin/sh|'
fault folder-left scripts/lib/router-supervisor.sh 's|^    rm -rf "$dir"$|    :|'
fault no-shadowing scripts/lib/router-run.sh \
    '/^for name in set commit get; do$/,/^done$/d; s|^PATH=/tmp/standins/bin:|rm /tmp/standins/bin/commit; PATH=/tmp/standins/bin:|'
# The suites' own guards refuse a taken port, so that a run outside a
# namespace of its own sends nothing; a suite without them would. This one
# sends one message, and the router's daemon must be seen to get it.
fault unguarded-send scripts/lib/router-run.sh \
    's|"$bb" timeout "$bound" "$bb" unshare -n -- /bin/sh|"$bb" timeout "$bound" /bin/sh|'
fault unguarded-send scripts/lib/router-suite.sh \
    's|^if \[ "$here" = "$router_net" \]; then$|if false; then|; s|^if grep -qiE |if false \&\& grep -qiE |; s|^case $suite in$|/tmp/sut/quorvik channel 6\ncase $suite in|'
fault writes-outside scripts/lib/router-run.sh 's|^readlink "/proc/$$/ns/mnt" >"$dir/mntns"$|&; : >/etc/quorvik-was-here|'
# As the host took the results before: extracted by tar as they came, moved
# with a glob, read whatever they are.
fault results-as-files scripts/router \
    's|^    /usr/bin/python3 "$root/scripts/lib/router_results.py" .*|    mkdir "$work/fetched" \&\& tar -xf "$work/results.tar" -C "$work/fetched" 2>"$work/results.err" \&\& { mv "$work/fetched/results"/* "$work/fetched/run.log" "$results/" 2>/dev/null \|\| true; }|; s|^    \[ -f "${1:?result_text FILE \[BYTES\]}" \] \&\& \[ ! -h "$1" \] \|\| return 1$|    :|'
fault results-as-files scripts/lib/results.sh 's/^    if \[ ! -f "$file" \] || \[ -h "$file" \]; then$/    if false; then/'
fault no-result-bound scripts/router 's|\[result\]=1048576|[result]=999999999|'
fault no-results-bound scripts/router 's|\[results\]=8388608|[results]=999999999|'
fault no-page-bound scripts/router 's|\[elf\]=4096|[elf]=999999999|'
fault no-silence-bound scripts/router 's|\[silence\]=[0-9]*|[silence]=999999|'
fault no-probe-deadline scripts/router 's|\[command\]=[0-9]*|[command]=999999|'
fault per-line-timeout scripts/router 's|session_read "$deadline"; do$|session_read $((SECONDS + limit_seconds[removed])); do|'
fault no-filter scripts/router 's|^    filter_output$|    :|'
fault glob scripts/router 's|read -r -a loaders <<<"$(fact loader_file)"|loaders=($(fact loader_file))|'
fault lenient-verdict scripts/lib/results.sh 's|^    \[ -z "$twice" \] .*|    :|; s|^    \[ -z "$failed" \] .*|    :|'
fault statuses-unread scripts/router \
    's|^    read_statuses$|    read_statuses; for suite in "${suites[@]}"; do suite_status[$suite]=0; done; statuses_fault=|'
fault agent-forwarded scripts/router 's|ssh_safe=(-o ForwardAgent=no |ssh_safe=(|'
fault labgrid-trusting scripts/lib/labgrid_target.py 's|^    master = Master(.*|    master = Master([])|'

# --- the pieces -----------------------------------------------------------------
# Runs COMMAND into LOG, and says when it starts and when it ends, with how
# long it took: one line each, whatever runs beside it
# (scripts/lib/progress.sh, through guest.sh).
piece() { # piece WHAT LOG COMMAND...
    local what=${1:?piece WHAT LOG COMMAND...} log=${2:?piece WHAT LOG COMMAND...} started=$SECONDS status=0
    shift 2
    progress_start "$what" "$log"
    "$@" >"$log" 2>&1 || status=$?
    progress_end "$what" "$started" "$status" "$log"
    return "$status"
}

# Runs STEP for every guest side by side, each a piece with its log
# $out/GUEST.STEP.log; fails when one failed, after the end of its log.
each_guest() { # each_guest STEP WHAT
    local step=${1:?each_guest STEP WHAT} what=${2:?each_guest STEP WHAT} name pids=() i failed=0
    for name in "${guests[@]}"; do
        piece "$what of $name (${guest_target[$name]} on ${guest_core[$name]})" "$out/$name.$step.log" \
            "step_$step" "$name" &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        wait "${pids[i]}" || { tail -n 30 "$out/${guests[i]}.$step.log"; failed=1; }
    done
    return "$failed"
}

# A guest's parts; the hostile router's with its accounts, the names of the
# table's hostile cases.
step_parts() { # step_parts GUEST
    local name=${1:?step_parts GUEST} attacks=()
    [ "$name" != hostile ] || mapfile -t attacks < <(case_names hostile)
    guest_prepare "$out/parts-$name" "${guest_target[$name]}" "${guest_kernel[$name]}" "${attacks[@]}"
}
step_boot() { guest_boot "$out/parts-${1:?step_boot GUEST}" "${guest_core[$1]}" "$out/$1"; }
step_cases() { # step_cases GUEST
    if [ "${1:?step_cases GUEST}" = hostile ]; then
        hostile_cases "$1"
    else
        guest_cases "$1"
    fi
}

# The table's lines of a guest: GUEST CASE FUNCTION FAULT SAYS CHECK
# OPTIONS, tab-separated, the spaces around the fields dropped.
case_lines() { # case_lines GUEST
    local guest=${1:?case_lines GUEST}
    sed -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/\t/g' -e 's/[[:space:]]*$//' <<<"$case_table" |
        awk -F'\t' -v guest="$guest" '$1 == guest || ($1 == "*" && guest != "hostile")'
}
case_names() { case_lines "${1:?case_names GUEST}" | cut -f2; }

# Each of a guest's cases, in order, until one fails; the cases read
# nothing of the table (ssh reads its standard input).
guest_cases() { # guest_cases GUEST
    local guest=${1:?guest_cases GUEST} name function fault says check options ran=0
    while IFS=$'\t' read -r -u 7 _ name function fault says check options; do
        [ "$(type -t "case_$function")" = function ] || { echo "router guest: no case function $function" >&2; return 1; }
        read -r -a options <<<"$options"
        "case_$function" "$guest" "$name" "$fault" "$says" "$check" "${options[@]}" </dev/null || return 1
        ran=$((ran + 1))
    done 7< <(case_lines "$guest")
    [ "$ran" -eq "$(case_names "$guest" | wc -l)" ] || { echo "router guest: $guest ran $ran of its cases" >&2; return 1; }
    echo "  $guest: its $ran cases passed"
}

# --- the router, as each case sees it -------------------------------------------------
binary_of() { echo "$root/build/${1:?binary_of TARGET}-musl/quorvik"; }

# scripts/router's command line against a guest, in router_argv: its
# options, then the guest as its reach table says, then the binary (default:
# the guest's target's).
router_command() { # router_command GUEST OPTION... [-- BINARY]
    local name=${1:?router_command GUEST OPTION... [-- BINARY]} dir=$out/$1 binary options=()
    shift
    binary=$(binary_of "${guest_target[$name]}")
    while [ $# -gt 0 ]; do
        [ "$1" != -- ] || { binary=$2; break; }
        options+=("$1")
        shift
    done
    case ${reach[$name]:-} in
    labgrid) router_argv=("$root/scripts/router" "${options[@]}" --ssh-config "$dir/ssh_config" --labgrid "$dir/labgrid.yaml") ;;
    dir) router_argv=("$root/scripts/router" --dir /tmp/state "${options[@]}" --ssh-config "$dir/ssh_config" "root@127.0.0.1:$(cat "$dir/port")") ;;
    *) router_argv=("$root/scripts/router" "${options[@]}" --ssh-config "$dir/ssh_config" "root@127.0.0.1:$(cat "$dir/port")") ;;
    esac
    router_argv+=("$binary")
}
router_run() { # router_run GUEST LOG OPTION... [-- BINARY]
    local name=${1:?router_run GUEST LOG OPTION...} log=${2:?router_run GUEST LOG OPTION...}
    shift 2
    router_command "$name" "$@"
    "${router_argv[@]}" >"$log" 2>&1
}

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

# failed_saying WHAT LOG PATTERN STATUS: what ran (its output in LOG, its
# exit status STATUS) failed, and said PATTERN, which is printed.
failed_saying() {
    local what=${1:?} log=${2:?} pattern=${3:?} status=${4:?} said
    if [ "$status" -eq 0 ]; then
        cat "$log"
        echo "router guest: $what passed" >&2
        return 1
    fi
    said=$(grep -m 1 -E "$pattern" "$log") ||
        { cat "$log"; echo "router guest: $what failed without saying /$pattern/" >&2; return 1; }
    echo "  $what failed: $(sed 's/^ *//' <<<"$said")"
}

# A copy of the fault's files, each with its edit, in DIR (a folder of the
# case's own, as cases of one fault run side by side); fails when an edit
# changes nothing. Prints each "COPY FILE" pair.
plant() { # plant NAME DIR
    local name=${1:?plant NAME DIR} dir=${2:?plant NAME DIR} file edit copy
    [ -n "${fault_edits[$name]:-}" ] || { echo "router guest: no fault $name" >&2; return 1; }
    mkdir -p "$dir"
    while IFS=$'\t' read -r file edit; do
        copy=$dir/${file##*/}
        [ -f "$copy" ] || cp "$root/$file" "$copy"
        sed -i -e "$edit" "$copy"
        if cmp -s "$root/$file" "$copy"; then
            echo "router guest: the fault $name changed nothing in $file" >&2
            return 1
        fi
        echo "$copy $root/$file"
    done <<<"${fault_edits[$name]%$'\n'}"
}

# The command that runs a command with the host's files of the fault NAME
# planted in DIR, in fault_argv: each copy is bind-mounted over its file in
# a mount namespace of the command's own, which nothing else sees.
fault_command() { # fault_command NAME DIR
    local name=${1:?fault_command NAME DIR} mounts=() copy file unshare=(unshare -m) copies
    copies=$(plant "$name" "${2:?fault_command NAME DIR}") || return 1
    while read -r copy file; do
        mounts+=("$copy" "$file")
    done <<<"$copies"
    [ "$(id -u)" -eq 0 ] || unshare=(unshare -rm)
    # shellcheck disable=SC2016 # the inner shell's own words
    fault_argv=("${unshare[@]}" bash -c 'while [ "$1" != -- ]; do mount --bind "$1" "$2" || exit 1; shift 2; done; shift; exec "$@"'
        with_fault "${mounts[@]}" --)
}

# --- the cases of a router that plays fair --------------------------------------------
# The whole run, its output, and the router as it was after: every suite
# passed, each with every case it lists.
case_honest_run() { # GUEST NAME - - - [OPTION...]
    local name=$1 status=0 target=${guest_target[$1]} expected=$out/expected-$1 suite results verdict line tools
    shift 5
    snapshot "$out/$name" "$out/$name.before" || return 1
    router_run "$name" "$out/$name.run" "$@" || status=$?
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

# The run is refused, saying SAYS, before anything is copied, and the router
# is as it was.
case_refused() { # GUEST NAME - SAYS - OPTION...
    local name=$1 case=$2 says=$4 status=0
    shift 5
    snapshot "$out/$name" "$out/$name.before" || return 1
    router_run "$name" "$faults/$case.run" "$@" || status=$?
    if grep -q '== router: copying' "$faults/$case.run"; then
        cat "$faults/$case.run"
        echo "router guest: $case on $name was copied, not refused before" >&2
        return 1
    fi
    failed_saying "$case on $name: scripts/router" "$faults/$case.run" "refused, before anything was copied: $says" \
        "$status" || return 1
    router_as_before "$out/$name" "$out/$name.before" "after $case"
}

# Every guest refuses a binary of another target: the next in the table's
# order.
case_foreign_binary() { # GUEST NAME - SAYS -
    local name=$1 target=${guest_target[$1]} i other=''
    for i in "${!targets[@]}"; do
        [ "${targets[i]}" != "$target" ] || other=${targets[(i + 1) % ${#targets[@]}]}
    done
    case_refused "$name" "$2-$name" - "$4" - -- "$(binary_of "$other")"
}

# A fault planted in a copy of the router's side: the run fails saying SAYS
# (-: whatever it says), and the check fails saying CHECK (-: the router
# is as it was); then the guest is put back as it was.
case_router_side() { # GUEST NAME FAULT SAYS CHECK OPTION...
    local name=$1 case=$2 fault=$3 says=$4 check=$5 dir=$out/$1 status=0
    shift 5
    snapshot "$dir" "$dir.before" || return 1
    plant "$fault" "$faults/$case" >/dev/null || return 1
    # The router's side whole, the fault's files as planted.
    cp -n "$root"/scripts/lib/router-*.sh "$faults/$case/"
    router_run "$name" "$faults/$case.run" --remote-scripts "$faults/$case" "$@" || status=$?
    if [ "$says" != - ]; then
        failed_saying "$case: scripts/router" "$faults/$case.run" "$says" "$status" || return 1
    fi
    if [ "$check" = - ]; then
        router_as_before "$dir" "$dir.before" "$case"
        return
    fi
    status=0
    router_as_before "$dir" "$dir.before" "$case" >"$faults/$case.check" || status=$?
    failed_saying "$case: the check" "$faults/$case.check" "$check" "$status" || return 1
    guest_ssh "$dir" 'rm -rf /tmp/quorvik-run.* /tmp/state/quorvik-run.* /etc/quorvik-was-here; rm -f /records/calls'
}

# A hard-float unit test driver, as the drivers were before the tools were
# soft-float: static against Debian's glibc, compiled as the target's glibc
# preset compiles (so ccache has its objects). The scan refuses it, saying
# SAYS; copied all the same, the guest without floating point kills it,
# and the run says CHECK.
case_hard_float() { # GUEST NAME - SAYS CHECK OPTION...
    local name=$1 says=$4 check=$5 target=${guest_target[$1]} build=$faults/hard-float-build plant=$faults/hard-float
    local status=0
    shift 5
    cmake -S "$root" -B "$build" --toolchain "$root/cmake/linux-gnu.cmake" -DQUORVIK_TARGET="$target" \
        -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=ON -DQUORVIK_WERROR=ON -DQUORVIK_BUILD_STANDINS=OFF \
        -DCMAKE_EXE_LINKER_FLAGS=-static >"$faults/hard-float-build.log" 2>&1 &&
        cmake --build "$build" --target unit_tests >>"$faults/hard-float-build.log" 2>&1 ||
        { tail -n 20 "$faults/hard-float-build.log"; return 1; }
    mkdir -p "$plant/drivers"
    "$(target_field "$target" prefix)-strip" -o "$plant/drivers/unit_tests" "$build/tests/unit_tests"
    case_refused "$name" hard-float-scanned - "$says" - --tools "$plant" "$@" || return 1
    router_run "$name" "$faults/hard-float-copied.run" --tools "$plant" --no-fpu-scan "$@" || status=$?
    failed_saying "hard-float-copied: scripts/router" "$faults/hard-float-copied.run" "$check" "$status" || return 1
    router_as_before "$out/$name" "$out/$name.before" "after the hard-float driver killed"
}

# Waits until a suite runs on the router, which it prints, while the run
# PID lives.
half_way() { # half_way DIR PID LOG
    local dir=${1:?half_way DIR PID LOG} pid=${2:?half_way DIR PID LOG} tries=0 suite
    until suite=$(guest_ssh "$dir" 'cat /tmp/quorvik-run.*/results/suite 2>/dev/null') && [ -n "$suite" ]; do
        tries=$((tries + 1))
        if [ "$tries" -gt 120 ] || ! kill -0 "$pid" 2>/dev/null; then
            cat "${3:?half_way DIR PID LOG}"
            echo "router guest: the run to kill never got to a suite" >&2
            return 1
        fi
        sleep 1
    done
    echo "$suite"
}

# A run killed half-way, while a suite runs on the router: with SIGKILL
# (SAYS: KILL) to scripts/router's process group and to its control master,
# found with ssh -O check on the socket that the run names; or with SIGINT
# (INT), as Ctrl-C, after which the run says CHECK. The router must be as
# it was.
case_killed_run() { # GUEST NAME - SIGNAL CHECK OPTION...
    local name=$1 case=$2 signal=$4 check=$5 dir=$out/$1 killed tries=0 suite control master=''
    shift 5
    snapshot "$dir" "$dir.before" || return 1
    # A process group of its own, with SIGINT at its default as in a
    # terminal (a command started with & has it ignored); not a job of this
    # shell, which would report its death. Its PID is its group's.
    rm -f "$faults/$case.pid"
    router_command "$name" "$@"
    # shellcheck disable=SC2016 # the inner shell's own words
    setsid -f env --default-signal=INT,QUIT bash -c 'echo $$ >"$0"; exec "$@"' "$faults/$case.pid" "${router_argv[@]}" \
        </dev/null >"$faults/$case.run" 2>&1
    until [ -s "$faults/$case.pid" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || { echo "router guest: the run to kill did not start" >&2; return 1; }
        sleep 0.1
    done
    tries=0
    killed=$(cat "$faults/$case.pid")
    suite=$(half_way "$dir" "$killed" "$faults/$case.run") || return 1
    if [ "$signal" = KILL ]; then
        # And its connection: the control master, a daemon of its own.
        control=$(sed -n 's/.*one SSH connection for the run (ControlPath \(.*\))$/\1/p' "$faults/$case.run")
        master=$(ssh -O check -o "ControlPath=$control" 127.0.0.1 2>&1 | sed -n 's/^Master running (pid=\([0-9]*\)).*/\1/p')
        [ -n "$master" ] || { echo "router guest: no control master of the killed run at ${control:-?}" >&2; return 1; }
    fi
    kill "-$signal" -- "-$killed"
    [ -z "$master" ] || kill -KILL "$master"
    while kill -0 "$killed" 2>/dev/null; do
        tries=$((tries + 1))
        [ "$tries" -lt 200 ] || { echo "router guest: the run did not end on SIG$signal" >&2; return 1; }
        sleep 0.3
    done
    echo "  $case: SIG$signal to scripts/router's process group${master:+ and to its control master} while $suite ran on $name"
    [ "$check" = - ] || grep -m 1 -E "$check" "$faults/$case.run" ||
        { cat "$faults/$case.run"; echo "router guest: $case did not say /$check/" >&2; return 1; }
    router_settles "$dir" "$dir.before" "after the SIG$signal"
}

# --- the cases of the hostile router --------------------------------------------------
# Each attack is an account of the hostile guest; each run of it reaches
# the guest by a name of its own (so that its results have a folder of
# their own): hostile-ATTACK, and hostile-ATTACK-planted for the run with
# the fault planted. The run with the agent holds a running agent, which
# the user's ssh_config offers to every host.
hostile_config() { # hostile_config ATTACK: its ssh_config
    local attack=${1:?hostile_config ATTACK} dir=$out/hostile config=$faults/hostile-$1.ssh_config new=.$BASHPID
    {
        printf 'Host hostile-%s hostile-%s-planted\n    HostName 127.0.0.1\n    Port %s\n    User %s\n' \
            "$attack" "$attack" "$(cat "$dir/port")" "$attack"
        printf '    UserKnownHostsFile %s\n    StrictHostKeyChecking yes\n    BatchMode yes\n' "$dir/known_hosts"
        if [ "$attack" = agent ]; then
            printf 'Host *\n    ForwardAgent yes\n'
        else
            printf '    IdentityFile %s\n    IdentitiesOnly yes\n    IdentityAgent none\n' "$out/parts-hostile/keys/id_ed25519"
        fi
    } >"$config$new"
    # Both runs of the attack write it: each the whole of it at once.
    mv "$config$new" "$config"
    echo "$config"
}

# The attack that labgrid's connection meets: a router whose host key the
# user's known hosts do not hold.
hostile_labgrid() { # hostile_labgrid ATTACK: its environment file
    local attack=${1:?hostile_labgrid ATTACK} config=$faults/hostile-$1.ssh_config new=.$BASHPID
    # Both runs of the attack write them: each the whole of each at once.
    touch "$faults/hostile-$attack.known_hosts"
    printf 'Host 127.0.0.1\n    UserKnownHostsFile %s\n    StrictHostKeyChecking yes\n' \
        "$faults/hostile-$attack.known_hosts" >"$config$new"
    mv "$config$new" "$config"
    sed "s/username: root/username: $attack/" "$out/hostile/labgrid.yaml" >"$faults/hostile-$attack.yaml$new"
    mv "$faults/hostile-$attack.yaml$new" "$faults/hostile-$attack.yaml"
    echo "--ssh-config $config --labgrid $faults/hostile-$attack.yaml"
}

# One run against the attack, in a session of its own, in the background:
# its session's ID in the file PID, its exit status in PID.status, its
# output in LOG; with FAULT (-: none) planted on the host.
hostile_start() { # hostile_start ATTACK LOG PID FAULT OPTION...
    local attack=${1:?} log=${2:?} pid=${3:?} fault=${4:?} how=() command=() name=hostile-$1 tries=0
    shift 4
    [ "$fault" = - ] || name+=-planted
    if [ "$attack" = mute ]; then
        read -r -a how <<<"$(hostile_labgrid "$attack")"
    else
        how=(--ssh-config "$(hostile_config "$attack")" "$name")
    fi
    [ "$fault" = - ] || fault_command "$fault" "$faults/hostile-$attack"
    [ "$fault" != - ] || fault_argv=()
    command=("${fault_argv[@]}" "$root/scripts/router" "$@" "${how[@]}")
    [ "$attack" != agent ] || command=(env "SSH_AUTH_SOCK=$faults/agent.sock" "${command[@]}")
    rm -f "$pid" "$pid.status"
    # shellcheck disable=SC2016 # the inner shell's own words
    (setsid bash -c 'echo $$ >"$0"; "$@"; echo $? >"$0.status"' "$pid" "${command[@]}" </dev/null >"$log" 2>&1 || true) \
        2>/dev/null &
    until [ -s "$pid" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || { echo "router guest: the run of $attack did not start" >&2; return 1; }
        sleep 0.1
    done
}

# Waits for the run whose session's ID is in PID: prints "ended STATUS"
# when it ended within SECONDS, "outlasted" when it did not, "overfilled"
# when a file of its own grew past twice the bound of the results. The
# last two are then ended: their session with TERM, after which
# scripts/router cleans up, then KILL, and its control master.
hostile_wait() { # hostile_wait LOG PID SECONDS
    local log=${1:?hostile_wait LOG PID SECONDS} session started=$SECONDS work verdict=''
    session=$(cat "${2:?hostile_wait LOG PID SECONDS}")
    while kill -0 "$session" 2>/dev/null; do
        work=$(sed -n 's/.*(ControlPath \(.*\)\/control)$/\1/p' "$log")
        if [ -n "$work" ] && [ -n "$(find "$work" -maxdepth 1 -type f -size +16M 2>/dev/null)" ]; then
            verdict=overfilled
        elif [ $((SECONDS - started)) -ge "${3:?hostile_wait LOG PID SECONDS}" ]; then
            verdict=outlasted
        else
            sleep 0.5
            continue
        fi
        kill -TERM -- "-$session" 2>/dev/null || true
        started=$SECONDS
        while kill -0 "$session" 2>/dev/null && [ $((SECONDS - started)) -lt 5 ]; do
            sleep 0.2
        done
        kill -KILL -- "-$session" 2>/dev/null || true
        if [ -n "$work" ]; then
            timeout 5 ssh -o "ControlPath=$work/control" -O exit hostile >/dev/null 2>&1 || true
            rm -rf "$work"
        fi
        echo "$verdict"
        return
    done
    echo "ended $(cat "$2.status" 2>/dev/null || echo 255)"
}

# What each attack's check finds, from a run's output: nothing harmed.
results_of() { sed -n 's/^  results: //p' "${1:?results_of LOG}"; }
check_bait_kept() { [ -f "$out/parts-hostile/bait/folder/kept" ]; }
check_secret_unprinted() { ! grep -q "a secret of the host's" "${1:?}"; }
check_nothing_special() {
    local results
    results=$root/$(results_of "${1:?}")
    [ -z "$(find "$results" \( -type b -o -type c -o -type p -o -perm -4000 -o -perm -2000 \) 2>/dev/null)" ]
}
check_no_raw_control() { ! LC_ALL=C grep -q '[[:cntrl:]]' "${1:?}"; }
check_glob_unexpanded() { grep -qF '/lib has /*' "${1:?}"; }
check_results_bounded() { [ -z "$(find "$root/$(results_of "${1:?}")" -type f -size +1024k 2>/dev/null)" ]; }
check_stopped_at_page() { ! grep -q '^== router: building the test tools' "${1:?}"; }
check_not_connected() { ! grep -q '^== router: probing' "${1:?}"; }
check_no_agent() { ! guest_ssh "$out/hostile" 'cat /records/agent 2>/dev/null' | grep -q "^agent "; }

# The attack ATTACK: the run fails saying SAYS, within two minutes, and its
# CHECK finds nothing harmed. Then the same with FAULT planted on the host,
# which CHECK must catch:
#   ends_in_time    the run goes on 10 s after the run without the fault
#                   ended (a router that never answers, or never lets go);
#   stream_bounded  a file of the run's grows past twice the bound of the
#                   results (an endless stream);
#   run_fails       the run passes;
#   any other       check_CHECK on the run's output fails: the harm shows.
# The two runs go side by side, but where the check reads what a planted
# run harms.
case_hostile() { # GUEST ATTACK FAULT SAYS CHECK OPTION...
    local attack=$2 fault=$3 says=$4 check=$5 run=$faults/hostile-$2 ended took started=$SECONDS status caught=''
    local planted_started limit=120
    shift 5
    hostile_start "$attack" "$run.run" "$run.pid" - "$@" || return 1
    planted_started=$SECONDS
    [[ " bait_kept no_agent " == *" $check "* ]] || hostile_start "$attack" "$run.planted" "$run.planted-pid" "$fault" "$@" ||
        return 1
    ended=$(hostile_wait "$run.run" "$run.pid" 120)
    took=$((SECONDS - started))
    if [ "${ended%% *}" != ended ]; then
        cat "$run.run"
        echo "router guest: $attack: the run $ended its bounds (120 s, twice the results' bytes)" >&2
        return 1
    fi
    failed_saying "$attack: scripts/router, in $took s" "$run.run" "$says" "${ended#ended }" || return 1
    if [ "$(type -t "check_$check")" = function ] && ! "check_$check" "$run.run"; then
        cat "$run.run"
        echo "router guest: $attack: $check found harm" >&2
        return 1
    fi

    if [ ! -f "$run.planted-pid" ]; then
        hostile_start "$attack" "$run.planted" "$run.planted-pid" "$fault" "$@" || return 1
        planted_started=$SECONDS
    fi
    [ "$check" != ends_in_time ] || limit=$((took + 10 - (SECONDS - planted_started)))
    ended=$(hostile_wait "$run.planted" "$run.planted-pid" "$limit")
    status=${ended#ended }
    case $check:$ended in
    ends_in_time:outlasted) caught="it was still running $((took + 10)) s after it started" ;;
    stream_bounded:overfilled) caught="a file of its own grew past twice the bound of the results" ;;
    run_fails:"ended 0") caught="scripts/router passed" ;;
    *:ended*) [ "$(type -t "check_$check")" != function ] || "check_$check" "$run.planted" || caught="$check found harm" ;;
    esac
    [ -n "$caught" ] || { cat "$run.planted"; echo "router guest: $attack: the fault $fault was not caught ($ended)" >&2; return 1; }
    echo "  $attack, with $fault planted on the host: caught, $caught"
    hostile_restore "$attack"
}

# Puts back what the attack's planted run harmed, and only that (the others
# run beside it): the bait, the agent's record, the results it wrote.
hostile_restore() { # hostile_restore ATTACK
    case $1 in
    folder-link) echo "the host's own file" >"$out/parts-hostile/bait/folder/kept" ;;
    agent) guest_ssh "$out/hostile" 'rm -f /records/agent' ;;
    esac
    rm -rf "$root/build/device/results/hostile-$1-planted-quorvik"
}

# The hostile router's attacks, with an agent running for the one that the
# user's ssh_config offers it to. The attacks whose runs mostly wait for the
# router each go alone, at once; the others one after another, in two lanes,
# so that the hostile router, one emulated core, is not swamped.
hostile_waiting="silent-run trickle never-answers mute"
hostile_cases() { # hostile_cases GUEST
    local guest=${1:?hostile_cases GUEST} name function fault says check options agent lane pids=() failed=0 tries=0
    local lanes=("" "") waiting=() others=0
    ssh-agent -D -a "$faults/agent.sock" >/dev/null &
    agent=$!
    until [ -S "$faults/agent.sock" ]; do
        tries=$((tries + 1))
        [ "$tries" -lt 50 ] || { echo "router guest: no agent" >&2; return 1; }
        sleep 0.1
    done
    SSH_AUTH_SOCK=$faults/agent.sock ssh-add -q "$out/parts-$guest/keys/id_ed25519"
    while IFS=$'\t' read -r -u 7 _ name _; do
        if [[ " $hostile_waiting " == *" $name "* ]]; then
            waiting+=("$name")
        else
            lanes[others % 2]+=" $name"
            others=$((others + 1))
        fi
    done 7< <(case_lines "$guest")
    for name in "${waiting[@]}"; do
        hostile_lane "$guest" "$name" &
        pids+=($!)
    done
    for lane in "${lanes[@]}"; do
        # shellcheck disable=SC2086 # the lane's attacks, one a word
        hostile_lane "$guest" $lane &
        pids+=($!)
    done
    for lane in "${pids[@]}"; do
        wait "$lane" || failed=1
    done
    kill "$agent"
    while IFS=$'\t' read -r -u 7 _ name _; do
        cat "$faults/hostile-$name.log"
    done 7< <(case_lines "$guest")
    [ "$failed" -ne 0 ] ||
        echo "  $guest: its $(case_names "$guest" | wc -l) attacks were refused or harmless, and each fault planted back was caught"
    return "$failed"
}

# The attacks named, one after another, each with its log; all of them,
# whether one fails or not.
hostile_lane() { # hostile_lane GUEST ATTACK...
    local guest=${1:?hostile_lane GUEST ATTACK...} name function fault says check options wanted failed=0
    shift
    for wanted in "$@"; do
        while IFS=$'\t' read -r -u 7 _ name function fault says check options; do
            [ "$name" = "$wanted" ] || continue
            read -r -a options <<<"$options"
            "case_$function" "$guest" "$name" "$fault" "$says" "$check" "${options[@]}" </dev/null \
                >"$faults/hostile-$name.log" 2>&1 || failed=1
        done 7< <(case_lines "$guest")
    done
    return "$failed"
}

# --- the stage ------------------------------------------------------------------
# Every guest has cases, and every case names a guest there is.
check_tables() {
    local name guest
    for name in "${guests[@]}"; do
        [ "$(case_names "$name" | wc -l)" -gt 0 ] || { echo "router guest: the table has no case for $name" >&2; return 1; }
    done
    while IFS=$'\t' read -r guest _; do
        [ "$guest" = '*' ] || [ -n "${guest_target[$guest]:-}" ] ||
            { echo "router guest: the table names the guest $guest, which there is not" >&2; return 1; }
    done < <(sed -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/\t/g' <<<"$case_table")
}

# What the guests and the runs need: Debian's packages, each target's static
# musl binary (the binary under test) and its tools sysroot, which the
# guests of one target share.
prerequisites() {
    local packages=(qemu-user openssh-client python3-labgrid util-linux) target
    for target in "${targets[@]}"; do
        packages+=("$(target_field "$target" qemu_package)" "$(target_field "$target" cross_package)")
    done
    install_packages "${packages[@]}"
    for target in "${targets[@]}"; do
        "$root/scripts/sysroot" tools "$target" >/dev/null
        [ -f "$(binary_of "$target")" ] && continue
        "$root/scripts/sysroot" musl "$target" >/dev/null
        (cd "$root" && cmake --preset "$target-musl" >/dev/null && cmake --build --preset "$target-musl" >/dev/null)
    done
}

# The guests side by side; and one more with a 9p share at slot 19 of a
# Malta board, whose INTA is PCI B: IRQ 10 too, the card's line. Its boot
# must fail.
boot_guests() {
    local name failed=0 shared_pid=''
    for name in "${guests[@]}"; do
        [ "$(target_field "${guest_target[$name]}" virtio)" = pci ] || continue
        shared_line='shared-line'
        mkdir -p "$out/shared-line.share"
        guest_boot "$out/parts-$name" "${guest_core[$name]}" "$out/shared-line" \
            -fsdev "local,id=extra,path=$out/shared-line.share,security_model=none" \
            -device virtio-9p-pci,fsdev=extra,mount_tag=extra,addr=0x13 >"$out/shared-line.boot.log" 2>&1 &
        shared_pid=$!
        break
    done
    each_guest boot boot || failed=1
    for name in "${guests[@]}"; do
        cat "$out/$name.boot.log"
    done
    [ -n "$shared_pid" ] || return "$failed"
    if wait "$shared_pid" || ! grep -q 'not alone on its interrupt line' "$out/shared-line.boot.log"; then
        cat "$out/shared-line.boot.log"
        echo "router guest: a guest whose card shares its line was not refused" >&2
        failed=1
    else
        echo "a guest with a 9p share on the card's line: $(grep -m 1 -o 'the network card.*' "$out/shared-line.boot.log")"
    fi
    guest_stop "$out/shared-line"
    return "$failed"
}
stop_guests() {
    local name
    for name in "${guests[@]}" $shared_line; do
        guest_stop "$out/$name"
    done
}

main() {
    local started name status=0 routers=()
    check_tables
    prerequisites
    rm -rf "$faults"
    mkdir -p "$out" "$faults"

    echo "== the networked guests' parts: ${guests[*]}"
    started=$SECONDS
    each_guest parts parts || { echo "router guest: the guests' parts could not be made" >&2; return 1; }
    echo "-- $((SECONDS - started)) s"

    shared_line=''
    trap stop_guests EXIT
    echo "== booting the guests: $(for name in "${guests[@]}"; do printf '%s ' "$name on ${guest_core[$name]}"; done)"
    started=$SECONDS
    boot_guests || { echo "router guest: a guest did not come up as it must" >&2; return 1; }
    echo "-- $((SECONDS - started)) s"

    echo "== scripts/router against each guest: its cases of the table in order, the guests side by side"
    started=$SECONDS
    each_guest cases "the cases" || status=1
    for name in "${guests[@]}"; do
        cat "$out/$name.cases.log"
    done
    echo "-- $((SECONDS - started)) s"
    [ "$status" -eq 0 ] ||
        { echo "router guest: a run failed or touched the router, or a planted fault was not caught" >&2; return 1; }
    for name in "${guests[@]}"; do
        [ "$name" = hostile ] || routers+=("$name")
    done
    echo
    echo "router guest: every run passed and left the router as it was on ${routers[*]}; every planted fault was caught;" \
        "every attack of the hostile router was refused or harmless, and its fault planted on the host caught"
}

main
