# SPDX-License-Identifier: MIT
# Cross build for the device: 32-bit MIPS, big-endian, with Debian's cross
# compiler (g++-mips-linux-gnu): cmake/linux-gnu.cmake for the target mips.
# Programs built here run under qemu-mips (qemu-user) against the cross
# libraries.
set(QUORVIK_TARGET mips)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu.cmake)
