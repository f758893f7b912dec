# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/sysroot and scripts/guest-parts: the cache of the parts
# built from Debian's sources (the C libraries' sysroots and the booted
# guest's kernel, BusyBox and bash). Each part is built by its recipe,
# scripts/parts/NAME, and kept in the cache under a key made of everything
# that goes into it: the recipe's text (with the pinned source versions),
# the repo files it reads, the installed versions of the packages it builds
# from or with, and the keys of the parts it builds on. A run whose keys all
# match asks apt nothing.
#   part_get NAME [ARGUMENT...]   sets part_dir to the part's folder in the cache
# The cache is ${QUORVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvik}:
# outside the work tree, so that the clones on one machine share it.

# A failure inside $(...) stops the script too.
shopt -s inherit_errexit

parts_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$parts_root/scripts/lib/packages.sh"

parts_cache() {
    echo "${QUORVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvik}"
}

# What each part is made from: the repo files besides its recipe, the
# packages it needs installed, those of them whose versions go into it, and
# the parts it builds on. "cross" stands for the cross compiler's packages.
part_inputs() {
    part_files=() part_packages=(gcc-mips-linux-gnu make) part_versions=(cross) part_needs=()
    case $1 in
    musl)
        part_files=(scripts/lib/apt-source.sh)
        part_packages+=(dpkg-dev xz-utils)
        ;;
    uclibc-ng)
        part_packages+=(uclibc-source linux-libc-dev-mips-cross xz-utils)
        part_versions+=(uclibc-source linux-libc-dev-mips-cross)
        ;;
    kernel)
        part_files=(scripts/lib/kconfig.sh tests/device/kernel.config)
        part_packages+=(linux-source-6.1 flex bison bc xz-utils gcc libc6-dev)
        # usr/gen_init_cpio is built for this machine.
        part_versions+=(linux-source-6.1 gcc libc6-dev)
        ;;
    busybox)
        part_files=(scripts/lib/apt-source.sh scripts/lib/kconfig.sh scripts/lib/mips.sh tests/device/busybox.config
            tests/device/busybox-hush.config tests/device/busybox-r2-allow)
        part_packages+=(dpkg-dev xz-utils bzip2 linux-libc-dev-mips-cross)
        part_versions+=(linux-libc-dev-mips-cross)
        part_needs=(musl)
        ;;
    bash)
        part_files=(scripts/lib/apt-source.sh)
        part_packages+=(dpkg-dev xz-utils)
        part_needs=(musl)
        ;;
    kernel-net)
        part_files=(scripts/lib/kconfig.sh tests/device/kernel.config tests/router/kernel.config)
        part_packages+=(linux-source-6.1 flex bison bc xz-utils gcc libc6-dev)
        part_versions+=(linux-source-6.1 gcc libc6-dev)
        ;;
    dropbear)
        part_files=(scripts/lib/apt-source.sh scripts/lib/mips.sh tests/router/dropbear-options.h)
        part_packages+=(dpkg-dev xz-utils bzip2)
        part_needs=(musl)
        ;;
    *)
        echo "${0##*/}: no part $1" >&2
        return 1
        ;;
    esac
}

# package VERSION of each package named, or "package not installed".
package_versions() {
    local package version
    for package in "$@"; do
        version=$(dpkg-query -W -f='${Version}' "$package" 2>/dev/null) || version="not installed"
        echo "package $package $version"
    done
}

# The cross compiler's packages: the one named, and those that own the
# compiler, the assembler and linker, and libgcc, whatever their version.
cross_versions() {
    local files owners
    files=("$(readlink -f "$(command -v mips-linux-gnu-gcc)")"
        "$(readlink -f "$(command -v mips-linux-gnu-ld)")"
        "$(readlink -f "$(mips-linux-gnu-gcc -print-libgcc-file-name)")")
    owners=$(dpkg-query -S "${files[@]}" | sed 's/:.*//' | sort -u)
    # shellcheck disable=SC2086 # the packages' names, one word each
    package_versions gcc-mips-linux-gnu $owners
}

# The key's text: one line for each thing that goes into the part.
part_key_text() {
    local name=$1 file version need
    part_inputs "$name"
    echo "part $name"
    for file in "scripts/parts/$name" "${part_files[@]}"; do
        echo "file $file $(sha256sum <"$parts_root/$file" | cut -d' ' -f1)"
    done
    for version in "${part_versions[@]}"; do
        if [ "$version" = cross ]; then
            cross_versions
        else
            package_versions "$version"
        fi
    done
    for need in "${part_needs[@]}"; do
        echo "needs $need $(part_key "$need")"
    done
}

part_key() {
    part_key_text "$1" | sha256sum | cut -d' ' -f1
}

# Makes sure the part is in the cache, building it when it is not, and sets
# part_dir to its folder there. A build runs the recipe as a process of its
# own, with -e and pipefail, so that it stops at its first failing step; its
# log goes to build/parts/NAME.log, and its tail is printed when it fails.
# The recipe gets an empty folder to fill, a scratch folder, the number of
# jobs and the ARGUMENTs; the part enters the cache only whole.
part_get() {
    local name=$1 need
    shift
    part_inputs "$name"
    local needs=("${part_needs[@]}")
    install_packages "${part_packages[@]}"
    for need in "${needs[@]}"; do
        part_inputs "$need"
        install_packages "${part_packages[@]}"
    done
    local key cache
    key=$(part_key "$name")
    cache=$(parts_cache)/$name
    part_dir=$cache/$key
    if [ -d "$part_dir" ]; then
        echo "$name: cache hit (${key:0:12}, $part_dir)"
        return 0
    fi
    echo "$name: not in the cache (${key:0:12}), building"
    local work=$parts_root/build/parts/$name log=$parts_root/build/parts/$name.log new start
    rm -rf "$work"
    mkdir -p "$work" "$cache"
    new=$(mktemp -d "$cache/.new-$key.XXXXXX")
    chmod 755 "$new"
    start=$SECONDS
    if ! bash -euo pipefail "$parts_root/scripts/parts/$name" "$new" "$work" "$(nproc)" "$@" >"$log" 2>&1; then
        rm -rf "$new"
        tail -n 40 "$log"
        echo "${0##*/}: building $name failed; the log is $log" >&2
        exit 1
    fi
    part_key_text "$name" >"$new/.inputs"
    echo "$new" >"$new/.built-in"
    # Whole or not at all; when another run stored it meanwhile, that one stays.
    mv -T "$new" "$part_dir" 2>/dev/null || rm -rf "$new"
    rm -rf "$work"
    echo "$name: built in $((SECONDS - start)) s, kept in $part_dir"
}
