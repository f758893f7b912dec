# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts: installs the Debian packages named that are
# missing (as root, or through sudo), and fails when any is still missing.
#   install_packages NAME...

missing_packages() {
    local package
    for package in "$@"; do
        dpkg-query -W -f='${db:Status-Status}\n' "$package" 2>/dev/null | grep -qx installed ||
            echo "$package"
    done
}

install_packages() {
    local missing
    missing=$(missing_packages "$@" | tr '\n' ' ')
    [ -z "${missing// /}" ] && return 0
    echo "== installing: $missing"
    local run_as_root=()
    if [ "$(id -u)" -ne 0 ]; then
        if sudo -n true 2>/dev/null; then
            run_as_root=(sudo -n)
        else
            echo "${0##*/}: missing packages and no root to install them: $missing" >&2
            exit 1
        fi
    fi
    "${run_as_root[@]}" apt-get update -qq
    # shellcheck disable=SC2086 # the packages' names, one word each
    DEBIAN_FRONTEND=noninteractive "${run_as_root[@]}" apt-get install -y -qq --no-install-recommends $missing
    missing=$(missing_packages "$@" | tr '\n' ' ')
    if [ -n "${missing// /}" ]; then
        echo "${0##*/}: still missing after install: $missing" >&2
        exit 1
    fi
}
