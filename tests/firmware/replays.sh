# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/firmware-builds and scripts/check-packages: the replays
# of the firmware build systems, one a release, each replayed by
# tests/firmware/SYSTEM.sh (the name up to its _, the release after it, in
# FIRMWARE_RELEASE) for every target whose row of targets.txt has the
# column named here.
#   openwrt            OpenWrt 24.10's include/cmake.mk
#   openwrt_main       OpenWrt main's, which the next release takes
#   buildroot          Buildroot 2026.08
#   yocto              OpenEmbedded-Core master (blacksail)
#   yocto_scarthgap    OpenEmbedded-Core scarthgap (5.0 LTS), as it is
#                      without a distro of its own (nodistro)
# shellcheck disable=SC2034 # read by the scripts that source this
replay_names=(openwrt openwrt_main buildroot yocto yocto_scarthgap)

# replay_column NAME: the column of targets.txt that the replay needs.
replay_column() {
    case ${1:?replay_column NAME} in
    openwrt | openwrt_main) echo openwrt_arch ;;
    buildroot) echo buildroot_flags ;;
    yocto | yocto_scarthgap) echo yocto_cc_arch ;;
    *) return 1 ;;
    esac
}
