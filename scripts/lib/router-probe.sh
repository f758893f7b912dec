#!/bin/sh
# SPDX-License-Identifier: MIT
# What scripts/router asks a router before it copies anything, run there by
# the router's own /bin/sh, sent as the command of one SSH session: it
# reads, and writes nothing. One line "KEY VALUE" a fact.
#   sh -c "$(cat router-probe.sh)" probe PARENT LOADER "OPTION..."
# PARENT is the folder that the run's folder would be made in, LOADER the
# binary's loader (or nothing): whether the router has it; the OPTIONs are
# kernel options of floating-point support (CONFIG_MIPS_FP_SUPPORT, ...):
# whether the kernel has each, where it says (/proc/config.gz). POSIX sh and
# the applets of a stock BusyBox; what the run needs of them is looked for
# first, with the shell's own command -v, and named where it is missing.
parent=$1
loader=$2
options=$3

# What the run needs on the router besides its own /bin/sh: this probe, the
# run's folder and its removal (router-supervisor.sh), the first page of
# /bin/busybox, and the copy (tar, or cat with mkdir, ln and chmod).
for tool in dd mktemp df uname sed readlink id tr grep rm sleep tar cat mkdir ln chmod; do
    command -v "$tool" >/dev/null 2>&1 && echo "tool_$tool yes" || echo "tool_$tool no"
done

echo "kernel $(uname -r)"
echo "machine $(uname -m)"
# The first core's model and ISA, as MIPS ("cpu model", "isa") and ARM
# ("model name", "CPU architecture", or AArch64's "CPU part") name them;
# the lines appear once a core, and the host takes the first of each. And
# what the kernel says the core has: MIPS's "Options implemented" (fpu,
# where the kernel uses an FPU), ARM's and AArch64's "Features" (vfp, fp).
sed -n -e 's/^cpu model[[:space:]]*: */cpu_model /p' -e 's/^model name[[:space:]]*: */cpu_model /p' \
    -e 's/^isa[[:space:]]*: */isa /p' -e 's/^CPU architecture[[:space:]]*: */isa /p' \
    -e 's/^CPU part[[:space:]]*: */cpu_part /p' \
    -e 's/^Options implemented[[:space:]]*: */cpu_flags /p' -e 's/^Features[[:space:]]*: */cpu_flags /p' /proc/cpuinfo
if [ -r /proc/config.gz ] && command -v zcat >/dev/null 2>&1; then
    for option in $options; do
        if zcat /proc/config.gz | grep -q "^$option=y"; then
            echo "kernel_$option yes"
        else
            echo "kernel_$option no"
        fi
    done
fi
for file in /bin/busybox /bin/sh; do
    if [ -f "$file" ]; then
        echo "elf_file $file"
        break
    fi
done
[ ! -h /bin/sh ] || echo "sh_link $(readlink /bin/sh)"
# What runs as /bin/sh: each shell names itself in a variable of its own;
# BusyBox ash in none, but BusyBox says it is BusyBox.
echo "sh_says $(/bin/sh -c 'echo "${BASH_VERSION:+bash $BASH_VERSION}${HUSH_VERSION:+hush $HUSH_VERSION}${KSH_VERSION:-}${ZSH_VERSION:+zsh $ZSH_VERSION}"' 2>/dev/null)"
if [ -x /bin/busybox ]; then
    echo "busybox $(/bin/busybox 2>&1 | sed -n '1s/ multi-call binary.*//p')"
fi
for file in /lib/ld-musl-* /lib/ld-uClibc* /lib/ld.so.1 /lib/ld-linux*; do
    [ ! -e "$file" ] || echo "loader_file $file"
done
[ -z "$loader" ] || { [ -e "$loader" ] && echo "has_loader yes" || echo "has_loader no"; }
echo "uid $(id -u)"
if [ -d "$parent" ] && [ -w "$parent" ]; then
    # BusyBox df: Filesystem 1K-blocks Used Available Use% Mounted on.
    # shellcheck disable=SC2046 # the fields of df's one line
    set -- $(df -k "$parent" 2>/dev/null | sed -n '$p')
    echo "parent_free_kb ${4:-unknown}"
    echo "parent_fs ${6:-unknown} ${1:-}"
else
    echo "parent_free_kb none"
fi
while read -r key value _; do
    case $key in
    MemAvailable: | MemFree:) echo "${key%:} $value" ;;
    esac
done </proc/meminfo
for kind in net mnt; do
    [ -e "/proc/self/ns/$kind" ] && echo "ns_$kind yes" || echo "ns_$kind no"
done
if command -v unshare >/dev/null 2>&1; then
    unshare -n true 2>/dev/null && echo "unshare_net yes" || echo "unshare_net no"
    unshare -m true 2>/dev/null && echo "unshare_mnt yes" || echo "unshare_mnt no"
else
    echo "unshare none"
fi
# The WSC daemon's port, bound by anything on the router: 127.0.0.1 (as
# the kernel prints it on either byte order) or any address, port 0x94D4.
if grep -qiE '^ *[0-9]+: (0100007F|7F000001|00000000):94D4 ' /proc/net/udp 2>/dev/null; then
    echo "wsc_port bound"
else
    echo "wsc_port free"
fi
echo "path $PATH"
for name in set commit get; do
    found=
    for folder in $(echo "$PATH" | tr ':' ' ') /usr/sbin /sbin /usr/bin /bin; do
        if [ -f "$folder/$name" ] && [ -x "$folder/$name" ]; then
            case " $found " in
            *" $folder/$name "*) ;;
            *) found="${found:+$found }$folder/$name" ;;
            esac
        fi
    done
    echo "command_$name ${found:-none}"
done
