# SPDX-License-Identifier: MIT
# Cross build for a device of the table of targets (targets.txt), named by
# QUORVIK_TARGET, with Debian's glibc cross compiler for it (the table's
# cross_package). Programs built here run under the target's qemu-user
# emulator against the cross libraries, /usr/PREFIX.
#   cmake --toolchain cmake/linux-gnu.cmake -DQUORVIK_TARGET=mipsel ...
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
quorvik_toolchain_target(linux-gnu.cmake)

quorvik_target_field(${QUORVIK_TARGET} prefix prefix)
quorvik_target_field(${QUORVIK_TARGET} qemu_user qemu_user)
set(QUORVIK_GLIBC_SYSROOT /usr/${prefix})
quorvik_cross_toolchain(${QUORVIK_GLIBC_SYSROOT})

find_program(QUORVIK_QEMU_USER ${qemu_user})
if(NOT QUORVIK_QEMU_USER)
  set(QUORVIK_QEMU_USER ${qemu_user})
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${QUORVIK_QEMU_USER} -L ${QUORVIK_GLIBC_SYSROOT})
