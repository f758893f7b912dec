# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/sysroot, scripts/guest-parts and scripts/benchmark: the
# cache of the parts built from Debian's sources. A part is built for a
# target of targets.txt (the C libraries' sysroots, and the booted guest's
# kernel, BusyBox and bash), or for this machine (qemu-insn, the
# benchmark's instruction counter, whose TARGET is host).
#   part_get NAME TARGET [ARGUMENT...]   sets part_dir to the part's folder in the cache
# Each part is built by its recipe, scripts/parts/NAME, and kept in the
# cache under a key made of everything that goes into it:
#   - the target's row of the table;
#   - the recipe's text, with the pinned source versions;
#   - the repository files it reads;
#   - the installed versions of the packages it builds from or with;
#   - the keys of the parts it builds on.
# A run whose keys all match asks apt nothing. The cache is
# ${QUORVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvik}: outside the
# work tree, so that the clones on one machine share it.

# A failure inside $(...) stops the script too.
shopt -s inherit_errexit

parts_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$parts_root/scripts/lib/packages.sh"
. "$parts_root/scripts/lib/targets.sh"
. "$parts_root/scripts/lib/progress.sh"
# shellcheck source=tools.sh # tools_sysroot
. "$parts_root/scripts/lib/tools.sh"

parts_cache() {
    echo "${QUORVIK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quorvik}"
}

# What each part is made from, for a target: the columns of the target's
# row that its recipe reads, the repo files besides its recipe, the
# packages it needs installed, those of them whose versions go into it, and
# the parts it builds on. "cross" stands for the cross compiler's packages.
part_inputs() {
    local name=${1:?part_inputs NAME TARGET} target=${2:?part_inputs NAME TARGET} prefix headers fragment
    # A part for this machine, whatever the target: its TARGET is host.
    if [ "$name" = qemu-insn ]; then
        part_columns=() part_files=(scripts/lib/apt-source.sh) part_needs=()
        part_packages=(qemu-user dpkg-dev xz-utils gcc libc6-dev libglib2.0-dev pkg-config)
        part_versions=(qemu-user gcc libglib2.0-dev)
        return 0
    fi
    prefix=$(target_field "$target" prefix)
    headers=linux-libc-dev-$(target_field "$target" debian_arch)-cross
    part_columns=(prefix floor_flags) part_files=() part_packages=("gcc-$prefix" make) part_versions=(cross) part_needs=()
    case $name in
    musl)
        part_files+=(scripts/lib/apt-source.sh)
        part_packages+=(dpkg-dev xz-utils)
        ;;
    tools)
        part_columns+=(family endian tools_flags tools_float static_ldflags qemu_user oldest_core floor_as)
        part_files+=(scripts/parts/musl scripts/lib/apt-source.sh scripts/lib/floor.sh scripts/lib/mips.sh
            scripts/lib/fpu.sh)
        part_packages+=(dpkg-dev xz-utils "$(target_field "$target" cross_package)" qemu-user)
        # Its libstdc++ is built by the C++ compiler, and its proofs run
        # under qemu-user. With the static binaries' flags, it takes their
        # musl.
        part_versions+=("g++-12-$prefix" qemu-user)
        [ "$(target_field "$target" tools_flags)" != "$(target_field "$target" floor_flags)" ] || part_needs=(musl)
        ;;
    uclibc-ng)
        part_columns+=(family endian debian_arch)
        part_packages+=(uclibc-source "$headers" xz-utils)
        part_versions+=(uclibc-source "$headers")
        ;;
    kernel)
        part_columns=(prefix kernel_arch kernel_image kernel_fragments nofpu_core)
        part_files+=(scripts/lib/kconfig.sh)
        for fragment in $(target_field "$target" kernel_fragments); do
            part_files+=("tests/device/$fragment")
        done
        part_packages+=(linux-source-6.1 flex bison bc xz-utils gcc libc6-dev)
        # usr/gen_init_cpio is built for this machine.
        part_versions+=(linux-source-6.1 gcc libc6-dev)
        # And, with a nofpu_core, the board's kernel without floating-point
        # support, for the networked guest on a core without an FPU.
        [ -z "$(target_field "$target" nofpu_core)" ] || part_files+=(tests/router/kernel-nofpu.config)
        ;;
    busybox)
        part_columns+=(family tools_flags tools_float oldest_core floor_as debian_arch)
        part_files+=(scripts/lib/apt-source.sh scripts/lib/kconfig.sh scripts/lib/mips.sh scripts/lib/floor.sh
            scripts/lib/fpu.sh tests/device/busybox.config tests/device/busybox-hush.config)
        [ ! -f "$parts_root/$(floor_allow_list "$target")" ] || part_files+=("$(floor_allow_list "$target")")
        part_packages+=(dpkg-dev xz-utils bzip2 "$headers")
        part_versions+=("$headers")
        part_needs=(tools)
        ;;
    bash)
        part_columns+=(family tools_flags tools_float oldest_core floor_as)
        part_files+=(scripts/lib/apt-source.sh scripts/lib/mips.sh scripts/lib/floor.sh scripts/lib/fpu.sh)
        [ ! -f "$parts_root/$(floor_allow_list "$target")" ] || part_files+=("$(floor_allow_list "$target")")
        part_packages+=(dpkg-dev xz-utils)
        part_needs=(tools)
        ;;
    dropbear)
        part_columns+=(family tools_flags tools_float oldest_core floor_as)
        part_files+=(scripts/lib/apt-source.sh scripts/lib/mips.sh scripts/lib/floor.sh scripts/lib/fpu.sh
            tests/router/dropbear-options.h)
        [ ! -f "$parts_root/$(floor_allow_list "$target")" ] || part_files+=("$(floor_allow_list "$target")")
        part_packages+=(dpkg-dev xz-utils bzip2)
        part_needs=(tools)
        ;;
    *)
        echo "${0##*/}: no part $name" >&2
        return 1
        ;;
    esac
}

# The parts that the checks build for a target: its sysroots, its tools,
# its booted board's kernels, BusyBox and bash, and the networked guest's
# dropbear.
#   target_parts TARGET
target_parts() {
    target_libcs "${1:?target_parts TARGET}"
    printf '%s\n' tools kernel busybox bash dropbear
}

# The allow-list of the instructions beyond the floor that the guest's
# programs of a target may hold, where its family has one.
floor_allow_list() {
    echo "tests/device/floor-allow-$(target_field "${1:?floor_allow_list TARGET}" family)"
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
    local prefix=${1:?cross_versions PREFIX} files owners
    files=("$(readlink -f "$(command -v "$prefix-gcc")")"
        "$(readlink -f "$(command -v "$prefix-ld")")"
        "$(readlink -f "$("$prefix-gcc" -print-libgcc-file-name)")")
    owners=$(dpkg-query -S "${files[@]}" | sed 's/:.*//' | sort -u)
    # shellcheck disable=SC2086 # the packages' names, one word each
    package_versions "gcc-$prefix" $owners
}

# The key's text: one line for each thing that goes into the part.
part_key_text() {
    local name=${1:?part_key_text NAME TARGET} target=${2:?part_key_text NAME TARGET} column file version need
    part_inputs "$name" "$target"
    echo "part $name"
    echo "target $target"
    for column in "${part_columns[@]}"; do
        echo "column $column $(target_field "$target" "$column")"
    done
    for file in "scripts/parts/$name" "${part_files[@]}"; do
        echo "file $file $(sha256sum <"$parts_root/$file" | cut -d' ' -f1)"
    done
    for version in "${part_versions[@]}"; do
        if [ "$version" = cross ]; then
            cross_versions "$(target_field "$target" prefix)"
        else
            package_versions "$version"
        fi
    done
    for need in "${part_needs[@]}"; do
        echo "needs $need $(part_key "$need" "$target")"
    done
}

part_key() {
    part_key_text "${1:?part_key NAME TARGET}" "${2:?part_key NAME TARGET}" | sha256sum | cut -d' ' -f1
}

# Makes sure the part is in the cache, building it when it is not, and sets
# part_dir to its folder there. A build runs the recipe as a process of its
# own, with -e and pipefail, so that it stops at its first failing step; its
# log goes to build/parts/TARGET/NAME.log, and its tail is printed when it
# fails. The recipe gets an empty folder to fill, a scratch folder, the
# number of jobs, the target and the ARGUMENTs; the part enters the cache
# only whole.
part_get() {
    local name=${1:?part_get NAME TARGET [ARGUMENT...]} target=${2:?part_get NAME TARGET [ARGUMENT...]} need
    shift 2
    part_inputs "$name" "$target"
    local needs=("${part_needs[@]}")
    install_packages "${part_packages[@]}"
    for need in "${needs[@]}"; do
        part_inputs "$need" "$target"
        install_packages "${part_packages[@]}"
    done
    local key cache
    key=$(part_key "$name" "$target")
    cache=$(parts_cache)/$name
    part_dir=$cache/$key
    if [ -d "$part_dir" ]; then
        echo "$name ($target): cache hit (${key:0:12}, $part_dir)"
        return 0
    fi
    # Runs side by side that need the same part build it once: one builds,
    # in the checkout's work folder, the others wait for it and take it.
    local lock
    mkdir -p "$cache" "$parts_root/build/parts/$target"
    exec {lock}>"$parts_root/build/parts/$target/$name.lock"
    if ! flock -n "$lock"; then
        progress_line "wait for $name for $target, which a run beside this one is building"
        flock "$lock"
    fi
    if [ -d "$part_dir" ]; then
        exec {lock}>&-
        echo "$name ($target): cache hit (${key:0:12}, $part_dir), built by a run beside this one"
        return 0
    fi
    echo "$name ($target): not in the cache (${key:0:12}), building"
    local work=$parts_root/build/parts/$target/$name log=$parts_root/build/parts/$target/$name.log new start
    rm -rf "$work"
    mkdir -p "$work"
    new=$(mktemp -d "$cache/.new-$key.XXXXXX")
    chmod 755 "$new"
    start=$SECONDS
    progress_start "$name for $target" "$log"
    if ! bash -euo pipefail "$parts_root/scripts/parts/$name" "$new" "$work" "$(nproc)" "$target" "$@" >"$log" 2>&1; then
        progress_end "$name for $target" "$start" 1 "$log"
        rm -rf "$new"
        tail -n 40 "$log" >&2
        echo "${0##*/}: building $name for $target failed; the log is $log" >&2
        exit 1
    fi
    part_key_text "$name" "$target" >"$new/.inputs"
    echo "$new" >"$new/.built-in"
    # Whole or not at all; when another run stored it meanwhile, that one stays.
    mv -T "$new" "$part_dir" 2>/dev/null || rm -rf "$new"
    rm -rf "$work"
    exec {lock}>&-
    progress_end "$name for $target" "$start" 0
    echo "$name ($target): built in $((SECONDS - start)) s, kept in $part_dir"
}

# A program of the guests and of a run on a router, built against the
# target's tools sysroot (scripts/sysroot tools), which it provides, with
# the family's allow-list where it has one: sets part_dir, as part_get.
#   part_get_tool NAME TARGET
part_get_tool() {
    local name=${1:?part_get_tool NAME TARGET} target=${2:?part_get_tool NAME TARGET} allow=() floor_allow
    tools_sysroot "$target"
    floor_allow=$parts_root/$(floor_allow_list "$target")
    [ ! -f "$floor_allow" ] || allow=("$floor_allow")
    part_get "$name" "$target" "$parts_root/build/sysroot/$target/tools" "${allow[@]}"
}

# The guests' shells and a run's: sets busybox_part (busybox,
# busybox-hush) and bash_part.
#   part_get_guest_programs TARGET
part_get_guest_programs() {
    local target=${1:?part_get_guest_programs TARGET}
    part_get_tool bash "$target"
    # shellcheck disable=SC2034 # read by the script that sources this
    bash_part=$part_dir
    part_get_tool busybox "$target"
    # shellcheck disable=SC2034 # as bash_part
    busybox_part=$part_dir
}
