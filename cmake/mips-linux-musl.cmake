# SPDX-License-Identifier: MIT
# Static device binary against musl (scripts/sysroot musl).
set(QUORVIK_LIBC musl)
# musl does not define glibc's version test, which the C++ library's
# headers use: it is no glibc of any version.
set(QUORVIK_LIBC_FLAGS "'-D__GLIBC_PREREQ(major,minor)=0'")
include(${CMAKE_CURRENT_LIST_DIR}/mips-linux-static.cmake)
