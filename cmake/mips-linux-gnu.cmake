# SPDX-License-Identifier: MIT
# Cross build for the device: 32-bit MIPS, big-endian, with Debian's cross
# compiler (g++-mips-linux-gnu). Programs built here run under qemu-mips
# (qemu-user) against the cross libraries.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR mips)

set(QUORVIK_MIPS_SYSROOT /usr/mips-linux-gnu)
set(CMAKE_C_COMPILER mips-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER mips-linux-gnu-g++)

set(CMAKE_FIND_ROOT_PATH ${QUORVIK_MIPS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORVIK_QEMU_MIPS qemu-mips)
if(NOT QUORVIK_QEMU_MIPS)
  set(QUORVIK_QEMU_MIPS qemu-mips)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVIK_QEMU_MIPS} -L ${QUORVIK_MIPS_SYSROOT})
