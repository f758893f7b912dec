# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts: building what a router gets and what the guests
# run, besides the binary under test, for a target of targets.txt: static,
# with the table's tools_flags, against the target's tools sysroot
# (scripts/sysroot tools, which these provide) or, for the GoogleTest
# drivers where the tools are hard-float, Debian's glibc
# (cmake/linux-tools.cmake).
#   tools_compile TARGET OUTPUT SOURCE      a C program of one file
#   tools_configure TARGET BUILD [ARGUMENT...]
#                                           a CMake build of the project in
#                                           BUILD (configured once, as a
#                                           build configures itself again
#                                           when the project changes; a
#                                           folder configured otherwise is
#                                           made anew)

tools_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$tools_root/scripts/lib/targets.sh"

# The target's tools sysroot, made or found once a process.
declare -A tools_sysroot_ready=()
tools_sysroot() {
    local target=${1:?tools_sysroot TARGET}
    [ -n "${tools_sysroot_ready[$target]:-}" ] && return 0
    "$tools_root/scripts/sysroot" tools "$target" >/dev/null || return 1
    tools_sysroot_ready[$target]=1
}

tools_compile() {
    local target=${1:?tools_compile TARGET OUTPUT SOURCE} output=${2:?tools_compile TARGET OUTPUT SOURCE}
    local source=${3:?tools_compile TARGET OUTPUT SOURCE} flags ldflags
    tools_sysroot "$target" || return 1
    read -r -a flags <<<"$(target_field "$target" tools_flags)"
    read -r -a ldflags <<<"$(target_field "$target" static_ldflags)"
    "$(target_field "$target" prefix)-gcc" -specs "$tools_root/build/sysroot/$target/tools/lib/musl-gcc.specs" \
        "${flags[@]}" "${ldflags[@]}" -static -no-pie -fno-pie -std=gnu11 -Os -Wall -Wextra -Werror \
        -o "$output" "$source"
}

tools_configure() {
    local target=${1:?tools_configure TARGET BUILD [ARGUMENT...]} build=${2:?tools_configure TARGET BUILD [ARGUMENT...]}
    local toolchain=$tools_root/cmake/linux-tools.cmake
    shift 2
    tools_sysroot "$target" || return 1
    grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$toolchain" "$build/CMakeCache.txt" 2>/dev/null &&
        grep -qxF "QUORVIK_TARGET:UNINITIALIZED=$target" "$build/CMakeCache.txt" && return 0
    rm -rf "$build"
    cmake -S "$tools_root" -B "$build" --toolchain "$toolchain" -DQUORVIK_TARGET="$target" \
        -DCMAKE_BUILD_TYPE=MinSizeRel "$@"
}
