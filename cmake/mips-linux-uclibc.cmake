# SPDX-License-Identifier: MIT
# Static device binary against uClibc-ng (scripts/sysroot uclibc-ng).
set(QUORVIK_LIBC uclibc-ng)
include(${CMAKE_CURRENT_LIST_DIR}/mips-linux-static.cmake)
