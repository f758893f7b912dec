# SPDX-License-Identifier: MIT
# Stand-in for OpenWrt's include/cmake.mk. It sets no CMAKE_OPTIONS: a
# package's own arguments would be all the variable holds.
