# SPDX-License-Identifier: MIT
# Cross build for a device of the table of targets (targets.txt), named by
# QUORVIK_TARGET, with Debian's glibc cross compiler for it (the table's
# cross_package). Programs built here run under the target's qemu-user
# emulator against the cross libraries, /usr/PREFIX.
#   cmake --toolchain cmake/linux-gnu.cmake -DQUORVIK_TARGET=mipsel ...
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
if(NOT QUORVIK_TARGET)
  message(FATAL_ERROR "cmake/linux-gnu.cmake needs QUORVIK_TARGET, a target of ${QUORVIK_TARGETS_FILE}")
endif()
# try_compile's projects read this file again, and need the target too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVIK_TARGET)

quorvik_target_field(${QUORVIK_TARGET} prefix prefix)
quorvik_target_field(${QUORVIK_TARGET} processor processor)
quorvik_target_field(${QUORVIK_TARGET} qemu_user qemu_user)

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${processor})

set(QUORVIK_GLIBC_SYSROOT /usr/${prefix})
set(CMAKE_C_COMPILER ${prefix}-gcc)
set(CMAKE_CXX_COMPILER ${prefix}-g++)

set(CMAKE_FIND_ROOT_PATH ${QUORVIK_GLIBC_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_program(QUORVIK_QEMU_USER ${qemu_user})
if(NOT QUORVIK_QEMU_USER)
  set(QUORVIK_QEMU_USER ${qemu_user})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVIK_QEMU_USER} -L ${QUORVIK_GLIBC_SYSROOT})
