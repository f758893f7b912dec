# SPDX-License-Identifier: MIT
# Static device binary against musl (scripts/sysroot musl).
set(QUORVIK_LIBC musl)
include(${CMAKE_CURRENT_LIST_DIR}/mips-linux-static.cmake)
