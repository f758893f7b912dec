# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by tests/router/run_against_guest.sh: the networked guest that
# plays a router for scripts/router, on the board of any target of
# targets.txt under its qemu-system emulator (Malta for both MIPS, virt for
# arm and aarch64: the table's board, console, kernel image and virtio).
#   guest_prepare OUT TARGET [KERNEL [ATTACK...]]
#                            its parts (from the cache: the board's own
#                            kernel, or with KERNEL nofpu the same without
#                            floating point), keys and rootfs.cpio, in OUT;
#                            with ATTACKs, the hostile router: an account of
#                            each name, whose login shell is
#                            tests/router/hostile-router, and the bait it
#                            points at, in OUT/bait
#   guest_boot OUT CORE DIR [QEMU_WORD...]
#                            boots the guest that OUT holds on CORE; DIR gets
#                            ssh_config, port, labgrid.yaml (the words go to
#                            qemu: a device more, say)
#   guest_ssh DIR COMMAND    runs COMMAND on it as root
#   guest_stop DIR           ends qemu
#
# Its one device of our own is the virtio network card. On virt, virtio
# goes over MMIO, each transport on an interrupt of its own. On Malta it is
# at PCI slot 18: INTA of slot 18 is PCI A, which the PIIX4 routes to IRQ
# 10, and nothing else there is active. qemu's Malta leaves the PIIX4's
# i8259 edge-triggered, and two active devices on one line lose an
# interrupt sooner or later (scripts/device says more): so the guest has no
# 9p share at all, and everything it needs is in its initramfs; what the
# host wants from it comes over SSH. guest_boot fails a boot whose
# /proc/interrupts shows the card on a line with another device. qemu's
# user-mode network is restricted (restrict=on): the guest reaches nothing
# outside qemu, and the host reaches its port 22 through a port of
# 127.0.0.1 that the host's kernel picks, read back from qemu's monitor, so
# that runs side by side never collide.

guest_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
# shellcheck source=../../scripts/lib/parts.sh # sets part_dir
. "$guest_root/scripts/lib/parts.sh"
. "$guest_root/scripts/lib/cpio-list.sh"
. "$guest_root/scripts/lib/tools.sh"

guest_build() { # guest_build LOG COMMAND...: a build step, its log's tail on failure
    local log=${1:?guest_build LOG COMMAND...}
    shift
    if ! "$@" >>"$log" 2>&1; then
        tail -n 30 "$log" >&2
        echo "guest: $* failed; the log is $log" >&2
        return 1
    fi
}

guest_prepare() {
    local usage="guest_prepare OUT TARGET [KERNEL [ATTACK...]]"
    local out=${1:?$usage} target=${2:?$usage} kind=${3:-} kernel busybox dropbear applet qemu_user image
    shift 2
    [ $# -eq 0 ] || shift
    [ "$kind" != board ] || kind=''
    local attacks=("$@")
    mkdir -p "$out"
    out=$(cd "$out" && pwd)
    qemu_user=$(target_field "$target" qemu_user)
    image=$(target_field "$target" kernel_image)
    part_get kernel "$target"
    kernel=$part_dir
    [ -f "$kernel/${image##*/}${kind:+-$kind}" ] || { echo "guest: no ${kind:-board} kernel for $target" >&2; return 1; }
    part_get_guest_programs "$target"
    busybox=$busybox_part
    part_get_tool dropbear "$target"
    dropbear=$part_dir
    # The router's own WSC daemon is the stand-in, which prints every
    # datagram it receives.
    guest_build "$out/build.log" tools_configure "$target" "$out/standins" -DBUILD_TESTING=OFF \
        -DQUORVIK_BUILD_STANDINS=ON || return 1
    guest_build "$out/build.log" cmake --build "$out/standins" --target wsc_daemon || return 1

    # Keys made for this run, never kept in the tree: the client's, whose
    # public half the guest authorises, and the guest's host key, whose
    # public half the client's known_hosts holds.
    rm -rf "$out/keys"
    mkdir -m 700 "$out/keys"
    ssh-keygen -q -t ed25519 -N '' -C quorvik-router-test -f "$out/keys/id_ed25519"
    "$qemu_user" "$dropbear/dropbearmulti" dropbearkey -t ed25519 -f "$out/keys/host_key" >/dev/null 2>&1
    "$qemu_user" "$dropbear/dropbearmulti" dropbearkey -y -f "$out/keys/host_key" |
        grep '^ssh-ed25519 ' | cut -d' ' -f1,2 >"$out/keys/host_key.pub"
    [ -s "$out/keys/host_key.pub" ] || { echo "guest: no host key was made" >&2; return 1; }

    cpio_list_start "$out/rootfs.list"
    cpio_node /dev/console 600 c 5 1
    local folder
    for folder in /proc /sys /tmp /records /etc/dropbear; do
        cpio_dir "$folder"
    done
    cpio_dir /root 700
    cpio_dir /root/.ssh 700
    # As on OpenWrt: what a router keeps in /var is in /tmp.
    cpio_link /var /tmp
    cpio_file /init "$guest_root/tests/router/init"
    cpio_file /bin/busybox "$busybox/busybox"
    for applet in $("$qemu_user" "$busybox/busybox" --list-full); do
        cpio_link "/$applet" /bin/busybox
    done
    cpio_file /usr/sbin/dropbearmulti "$dropbear/dropbearmulti"
    cpio_link /usr/sbin/dropbear dropbearmulti
    cpio_link /usr/sbin/dropbearkey dropbearmulti
    cpio_file /usr/sbin/wsc_daemon "$out/standins/standins/wsc_daemon"
    local name
    for name in set commit get; do
        cpio_file "/usr/sbin/$name" "$guest_root/tests/router/recording-command"
    done
    cpio_file /etc/dropbear/dropbear_ed25519_host_key "$out/keys/host_key" 600
    cpio_file /root/.ssh/authorized_keys "$out/keys/id_ed25519.pub" 600
    printf 'root:x:0:0:root:/root:/bin/sh\n' >"$out/passwd"
    printf 'root:x:0:\n' >"$out/group"
    [ ${#attacks[@]} -eq 0 ] || guest_hostile "$out" "${attacks[@]}" || return 1
    cpio_file /etc/passwd "$out/passwd" 644
    cpio_file /etc/group "$out/group" 644
    "$kernel/gen_init_cpio" "$out/rootfs.list" >"$out/rootfs.cpio"
    printf '%s\n' "$target" >"$out/target"
    printf '%s\n' "$kernel/${image##*/}${kind:+-$kind}" >"$out/kernel"
}

# The hostile router's accounts, each root with the hostile login shell and
# root's authorised key, and their crafted results; the host's bait: a
# folder with files in it and a file, which the crafted links point at.
guest_hostile() { # guest_hostile OUT ATTACK...
    local out=${1:?guest_hostile OUT ATTACK...} attack cases
    shift
    rm -rf "$out/bait" "$out/hostile"
    mkdir -p "$out/bait/folder" "$out/hostile"
    echo "the host's own file" >"$out/bait/folder/kept"
    echo "a secret of the host's" >"$out/bait/secret"
    mapfile -t cases < <(sh "$guest_root/tests/device/shell_table.sh" --list)
    /usr/bin/python3 "$guest_root/tests/router/hostile_streams.py" "$out/hostile" "$out/bait/folder" "$out/bait/secret" \
        "${cases[@]}" || return 1
    cpio_file /usr/lib/hostile/router "$guest_root/tests/router/hostile-router"
    for attack in "$out"/hostile/*.tar; do
        cpio_file "/usr/lib/hostile/${attack##*/}" "$attack" 644
    done
    printf '/bin/sh\n/usr/lib/hostile/router\n' >"$out/shells"
    cpio_file /etc/shells "$out/shells" 644
    for attack in "$@"; do
        echo "$attack:x:0:0:hostile router:/root:/usr/lib/hostile/router" >>"$out/passwd"
    done
}

# What qemu's monitor answers to one command.
guest_monitor() { # guest_monitor DIR COMMAND
    printf '%s\n' "${2:?guest_monitor DIR COMMAND}" >"${1:?guest_monitor DIR COMMAND}/monitor.in"
    timeout 3 cat "$1/monitor.out" | sed -e 's/\x1b\[[0-9]*[A-Z]//g' -e 's/\r//g' || true
}

guest_ssh() { # guest_ssh DIR COMMAND
    local dir=${1:?guest_ssh DIR COMMAND}
    shift
    ssh -F "$dir/ssh_config" -o ConnectTimeout=20 router-guest "$@"
}

# qemu's words for the board's network card, by how its virtio attaches.
guest_card() { # guest_card TARGET
    case $(target_field "${1:?guest_card TARGET}" virtio) in
    pci) printf '%s\n' -vga none -device virtio-net-pci,netdev=net,addr=0x12,romfile= ;;
    mmio) printf '%s\n' -device virtio-net-device,netdev=net ;;
    *)
        echo "guest: no network card known for the virtio of $1" >&2
        return 1
        ;;
    esac
}

guest_boot() {
    local usage="guest_boot OUT CORE DIR [QEMU_WORD...]"
    local out=${1:?$usage} core=${2:?$usage} dir port='' tries=0 target card
    rm -rf "${3:?$usage}"
    mkdir -p "$3"
    dir=$(cd "$3" && pwd)
    shift 3
    target=$(cat "$out/target")
    mapfile -t card < <(guest_card "$target")
    [ ${#card[@]} -gt 0 ] || return 1
    mkfifo "$dir/monitor.in" "$dir/monitor.out"
    "$(target_field "$target" qemu_system)" -M "$(target_field "$target" board)" -cpu "$core" -m 256 \
        -display none -nic none -no-reboot -monitor "pipe:$dir/monitor" -serial "file:$dir/console.log" \
        -kernel "$(cat "$out/kernel")" -initrd "$out/rootfs.cpio" \
        -append "console=$(target_field "$target" console) panic=-1" \
        -netdev user,id=net,restrict=on,hostfwd=tcp:127.0.0.1:0-10.0.2.15:22 "${card[@]}" "$@" \
        </dev/null >"$dir/qemu.log" 2>&1 &
    echo "$!" >"$dir/qemu.pid"
    while [ -z "$port" ] && [ "$tries" -lt 20 ] && kill -0 "$(cat "$dir/qemu.pid")" 2>/dev/null; do
        port=$(guest_monitor "$dir" 'info usernet' | awk '/HOST_FORWARD/ { print $4; exit }')
        tries=$((tries + 1))
    done
    if ! [[ $port =~ ^[0-9]+$ ]]; then
        echo "guest: qemu forwards no port to the guest's port 22: $(cat "$dir/qemu.log")" >&2
        return 1
    fi
    echo "$port" >"$dir/port"
    echo "[127.0.0.1]:$port $(cat "$out/keys/host_key.pub")" >"$dir/known_hosts"
    cat >"$dir/ssh_config" <<CONFIG
Host router-guest 127.0.0.1
    HostName 127.0.0.1
    Port $port
    User root
    IdentityFile $out/keys/id_ed25519
    IdentitiesOnly yes
    IdentityAgent none
    UserKnownHostsFile $dir/known_hosts
    StrictHostKeyChecking yes
    BatchMode yes
    # The checks' many short sessions share one connection: the guest's
    # key exchange is slow, emulated. scripts/router names its own.
    ControlMaster auto
    ControlPath $dir/control
    ControlPersist 30
CONFIG
    # The guest as a labgrid target: the NetworkService it is reached at and
    # the driver that reaches it.
    cat >"$dir/labgrid.yaml" <<ENVIRONMENT
targets:
  main:
    resources:
      NetworkService:
        address: 127.0.0.1
        port: $port
        username: root
    drivers:
      SSHDriver:
        keyfile: $out/keys/id_ed25519
ENVIRONMENT
    local started=$SECONDS
    until guest_ssh "$dir" true 2>"$dir/ssh.log"; do
        if ! kill -0 "$(cat "$dir/qemu.pid")" 2>/dev/null || [ $((SECONDS - started)) -gt 120 ]; then
            echo "guest: no SSH login on $target $core within $((SECONDS - started)) s; $(tail -n 1 "$dir/ssh.log")" >&2
            tail -n 20 "$dir/console.log" >&2
            return 1
        fi
        sleep 1
    done
    # One device a line: the card's line holds nothing else.
    guest_ssh "$dir" cat /proc/interrupts >"$dir/interrupts"
    local shared
    shared=$(awk '/(virtio|eth)[0-9]/ && /,/' "$dir/interrupts")
    if [ -n "$shared" ]; then
        echo "guest: the network card is not alone on its interrupt line, on which this board loses interrupts:" \
            "$(tr -s ' ' <<<"$shared")" >&2
        return 1
    fi
    grep -qE 'virtio[0-9]+' "$dir/interrupts" ||
        { echo "guest: no virtio device in its /proc/interrupts" >&2; return 1; }
    echo "guest: $target on $core up in $((SECONDS - started)) s, its port 22 at 127.0.0.1:$port"
}

guest_stop() {
    local pid dir=${1:?guest_stop DIR}
    [ ! -S "$dir/control" ] || ssh -F "$dir/ssh_config" -O exit router-guest >/dev/null 2>&1 || true
    pid=$(cat "$dir/qemu.pid" 2>/dev/null) || return 0
    kill "$pid" 2>/dev/null || true
    { wait "$pid" || true; } 2>/dev/null
    rm -f "$dir/qemu.pid" "$dir/monitor.in" "$dir/monitor.out"
}
