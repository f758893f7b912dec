# SPDX-License-Identifier: MIT
# Shared by cmake/mips-linux-musl.cmake and cmake/mips-linux-uclibc.cmake:
# a static device binary for MIPS32 release 1 and later, big-endian, against
# the C library that scripts/sysroot QUORVIK_LIBC built: cmake/linux-static.cmake
# for the target mips.
set(QUORVIK_TARGET mips)
include(${CMAKE_CURRENT_LIST_DIR}/linux-static.cmake)
