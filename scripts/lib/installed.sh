# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts: checks on an installed tool.

# The install tree holds the tool and its manual page, and nothing else.
check_install_tree() {
    local stage=${1:?check_install_tree STAGE} files
    files=$(cd "$stage" && find . \( -type f -o -type l \) | sort | tr '\n' ' ')
    if [ "$files" != "./usr/bin/quorvik ./usr/share/man/man1/quorvik.1 " ]; then
        echo "${0##*/}: the install tree holds more or less than the tool and its manual page: $files" >&2
        return 1
    fi
    echo "installed: usr/bin/quorvik usr/share/man/man1/quorvik.1, nothing else"
}

# The binary's stack is not executable; no GNU_STACK header means it is.
check_stack() {
    local stack
    stack=$(mips-linux-gnu-readelf -lW "${1:?check_stack BINARY}" | grep GNU_STACK) || stack="no GNU_STACK header"
    case $stack in
    *RWE* | "no GNU_STACK header")
        echo "${0##*/}: the stack of $1 is executable: $stack" >&2
        return 1
        ;;
    esac
    echo "stack: not executable"
}
