# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts that run suites side by side: each run gets a
# network namespace of its own, with lo up, so that no two share
# 127.0.0.1:38100 and none touches the machine's own. Root makes the
# namespace directly; anyone else needs a user namespace too.
#   in_own_network COMMAND [ARGUMENT...]
in_own_network() {
    : "${1:?in_own_network COMMAND [ARGUMENT...]}"
    local unshare=(unshare -n)
    [ "$(id -u)" -eq 0 ] || unshare=(unshare -rn)
    "${unshare[@]}" bash -c 'ip link set lo up && exec "$@"' in_own_network "$@"
}
