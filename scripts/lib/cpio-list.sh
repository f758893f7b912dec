# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that make a guest's root filesystem: the list that
# the kernel's usr/gen_init_cpio reads, one entry a line, each folder before
# what is in it and each path once.
#   cpio_list_start LIST    starts LIST afresh
#   cpio_dir PATH           the folder and those above it (mode 755)
#   cpio_file PATH HOST_FILE [MODE]
#   cpio_link PATH TARGET   a symbolic link, unless PATH is listed already
#   cpio_node PATH MODE TYPE MAJOR MINOR

declare -A cpio_listed=()
cpio_list_start() {
    cpio_list=${1:?cpio_list_start LIST}
    cpio_listed=()
    : >"$cpio_list"
}
cpio_dir() {
    local path=${1:?cpio_dir PATH [MODE]}
    [ "$path" = / ] || [ -n "${cpio_listed[$path]:-}" ] && return 0
    cpio_dir "$(dirname "$path")"
    cpio_listed[$path]=1
    echo "dir $path ${2:-755} 0 0" >>"$cpio_list"
}
cpio_file() {
    : "${1:?cpio_file PATH HOST_FILE [MODE]}" "${2:?cpio_file PATH HOST_FILE [MODE]}"
    cpio_dir "$(dirname "$1")"
    cpio_listed[$1]=1
    echo "file $1 $2 ${3:-755} 0 0" >>"$cpio_list"
}
cpio_link() {
    : "${1:?cpio_link PATH TARGET}" "${2:?cpio_link PATH TARGET}"
    [ -n "${cpio_listed[$1]:-}" ] && return 0
    cpio_dir "$(dirname "$1")"
    cpio_listed[$1]=1
    echo "slink $1 $2 777 0 0" >>"$cpio_list"
}
cpio_node() {
    : "${5:?cpio_node PATH MODE TYPE MAJOR MINOR}"
    cpio_dir "$(dirname "$1")"
    cpio_listed[$1]=1
    echo "nod $1 $2 0 0 $3 $4 $5" >>"$cpio_list"
}
