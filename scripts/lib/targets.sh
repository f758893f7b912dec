# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts: the table of targets, targets.txt at the top of the
# tree (its header says the format and the columns).
#   targets                       the targets' names, one a line, in the table's order
#   target_field TARGET COLUMN    the field, its words separated by one space
#   target_libcs TARGET           its static binaries' C libraries, one a line
#   target_of_elf FILE            the target whose machine and byte order FILE has
#   target_glibc TARGET           its glibc sysroot, /usr/PREFIX
# Each fails, saying why, on a target or a column that the table does not have.

targets_file=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/targets.txt

# The table without its comments, fields trimmed, one | between them; the
# first line is the header.
targets_table() {
    sed -e '/^[[:space:]]*#/d' -e '/^[[:space:]]*$/d' -e 's/[[:space:]]*|[[:space:]]*/|/g' \
        -e 's/^[[:space:]]*//' -e 's/[[:space:]]*$//' -e 's/[[:space:]][[:space:]]*/ /g' "$targets_file"
}

targets() {
    targets_table | awk -F'|' 'NR > 1 { print $1 }'
}

target_field() {
    local target=${1:?target_field TARGET COLUMN} column=${2:?target_field TARGET COLUMN} value
    value=$(targets_table | awk -F'|' -v target="$target" -v column="$column" '
        NR == 1 { for (i = 1; i <= NF; i++) if ($i == column) at = i; next }
        $1 == target { found = 1; if (at) print $at }
        END { if (!at) exit 2; if (!found) exit 3 }') || {
        case $? in
        2) echo "${0##*/}: $targets_file has no column $column" >&2 ;;
        *) echo "${0##*/}: $targets_file has no target $target (it has: $(targets | tr '\n' ' '))" >&2 ;;
        esac
        return 1
    }
    [ "$value" = - ] && value=
    printf '%s\n' "$value"
}

target_libcs() {
    local libcs
    libcs=$(target_field "${1:?target_libcs TARGET}" libcs) || return 1
    printf '%s\n' $libcs
}

target_glibc() {
    local prefix
    prefix=$(target_field "${1:?target_glibc TARGET}" prefix) || return 1
    echo "/usr/$prefix"
}

# From the ELF header itself: EI_DATA (byte 5) and e_machine (bytes 18 and
# 19, in the file's byte order), so that no target's binutils are needed.
target_of_elf() {
    local bytes endian machine target
    bytes=$(od -A n -t u1 -N 20 "${1:?target_of_elf FILE}" 2>/dev/null | tr -s ' \n' '  ')
    read -r -a bytes <<<"$bytes"
    if [ "${#bytes[@]}" -lt 20 ] || [ "${bytes[0]}" != 127 ] || [ "${bytes[1]}" != 69 ]; then
        echo "${0##*/}: $1 is not an ELF file" >&2
        return 1
    fi
    case ${bytes[5]} in
    1) endian=little machine=$((bytes[18] + 256 * bytes[19])) ;;
    2) endian=big machine=$((bytes[19] + 256 * bytes[18])) ;;
    *)
        echo "${0##*/}: $1 has no byte order in its ELF header" >&2
        return 1
        ;;
    esac
    for target in $(targets); do
        if [ "$(target_field "$target" elf_machine)" = "$machine" ] &&
            [ "$(target_field "$target" endian)" = "$endian" ]; then
            echo "$target"
            return 0
        fi
    done
    echo "${0##*/}: $1 is for machine $machine, $endian-endian, which no target of $targets_file is" >&2
    return 1
}
