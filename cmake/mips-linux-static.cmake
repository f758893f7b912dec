# SPDX-License-Identifier: MIT
# Shared by cmake/mips-linux-musl.cmake and cmake/mips-linux-uclibc.cmake:
# a static device binary for MIPS32 release 1 and later, big-endian, that
# runs on any such Linux whatever its C library, built with Debian's cross
# compiler against the C library that scripts/sysroot QUORVIK_LIBC built.
# It runs under qemu-mips on a release-1 core, with no sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)
set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)

get_filename_component(sysroot ${CMAKE_CURRENT_LIST_DIR}/../build/sysroot/${QUORVIK_LIBC} ABSOLUTE)
set(QUORVIK_LIBC_INCLUDE ${sysroot}/include)
set(QUORVIK_LIBC_LIB ${sysroot}/lib)
set(QUORVIK_LIBC_SETUP "run scripts/sysroot ${QUORVIK_LIBC}")
set(QUORVIK_LIBC_FLAGS -march=mips32)
include(${CMAKE_CURRENT_LIST_DIR}/static-libc.cmake)

set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-mips -cpu 4Kc)
