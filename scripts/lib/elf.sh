# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/router: what an ELF file's header says, read with the
# host's readelf (which reads any architecture's), from a whole file or
# from its first page alone (the router's /bin/busybox as dd sent it).
#   elf_read FILE    sets elf_arch ("32-bit big-endian MIPS R3000": the
#                    class, byte order and machine, which must match for a
#                    binary to run) and elf_interp (the loader, or nothing
#                    for a static file); fails for a file that is not ELF

elf_read() {
    local header class data machine
    : "${1:?elf_read FILE}"
    elf_arch='' elf_interp=''
    header=$(LC_ALL=C readelf -hW "$1" 2>/dev/null) || return 1
    class=$(sed -n 's/^ *Class: *ELF\([0-9]*\)$/\1/p' <<<"$header")
    data=$(sed -n 's/^ *Data: *.*\(little\|big\) endian$/\1/p' <<<"$header")
    machine=$(sed -n 's/^ *Machine: *//p' <<<"$header")
    [ -n "$class" ] && [ -n "$data" ] && [ -n "$machine" ] || return 1
    # shellcheck disable=SC2034 # read by the script that sources this
    elf_arch="$class-bit $data-endian $machine"
    # shellcheck disable=SC2034 # as elf_arch
    elf_interp=$(LC_ALL=C readelf -lW "$1" 2>/dev/null |
        sed -n 's/.*Requesting program interpreter: \(.*\)\]$/\1/p')
    return 0
}
