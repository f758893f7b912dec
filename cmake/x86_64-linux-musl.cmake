# SPDX-License-Identifier: MIT
# Static binary for this machine (x86-64) against Debian's musl (packages
# musl-dev and musl-tools), with the machine's own compilers: what a static
# device binary costs, measured where callgrind runs.
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)

set(QUORVIK_LIBC_INCLUDE /usr/include/x86_64-linux-musl)
set(QUORVIK_LIBC_LIB /usr/lib/x86_64-linux-musl)
set(QUORVIK_LIBC_SETUP "install Debian's musl-dev and musl-tools")
include(${CMAKE_CURRENT_LIST_DIR}/static-libc.cmake)
