# SPDX-License-Identifier: MIT
# A static device binary for the target QUORVIK_TARGET of the table of
# targets (targets.txt) against the C library QUORVIK_LIBC (musl or
# uclibc-ng), which scripts/sysroot LIBC TARGET built into
# build/sysroot/TARGET/LIBC, with Debian's cross compiler for the target.
# Everything is built for the oldest core of the target's family (the
# table's floor_flags), so that the binary runs on every such Linux device
# whatever its C library. It runs under the target's qemu-user emulator on
# that core (oldest_core), with no sysroot.
#   cmake --toolchain cmake/linux-static.cmake -DQUORVIK_TARGET=arm -DQUORVIK_LIBC=musl ...
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
quorvik_toolchain_target(linux-static.cmake)
if(NOT QUORVIK_LIBC)
  message(FATAL_ERROR "cmake/linux-static.cmake needs QUORVIK_LIBC, one of the libcs of ${QUORVIK_TARGET} in ${QUORVIK_TARGETS_FILE}")
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUORVIK_LIBC)

quorvik_target_field(${QUORVIK_TARGET} libcs libcs)
string(REPLACE " " ";" libcs "${libcs}")
if(NOT QUORVIK_LIBC IN_LIST libcs)
  message(FATAL_ERROR "the target ${QUORVIK_TARGET} has no static ${QUORVIK_LIBC} binary in ${QUORVIK_TARGETS_FILE}")
endif()
quorvik_target_field(${QUORVIK_TARGET} qemu_user qemu_user)
quorvik_target_field(${QUORVIK_TARGET} oldest_core oldest_core)
quorvik_target_field(${QUORVIK_TARGET} floor_flags floor_flags)
quorvik_target_field(${QUORVIK_TARGET} static_ldflags static_ldflags)

get_filename_component(sysroot ${CMAKE_CURRENT_LIST_DIR}/../build/sysroot/${QUORVIK_TARGET}/${QUORVIK_LIBC} ABSOLUTE)
quorvik_cross_toolchain(${sysroot})
set(QUORVIK_LIBC_INCLUDE ${sysroot}/include)
set(QUORVIK_LIBC_LIB ${sysroot}/lib)
set(QUORVIK_LIBC_SETUP "run scripts/sysroot ${QUORVIK_LIBC} ${QUORVIK_TARGET}")
set(QUORVIK_LIBC_FLAGS ${floor_flags})
set(QUORVIK_LIBC_LINK_FLAGS ${static_ldflags})
include(${CMAKE_CURRENT_LIST_DIR}/static-libc.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu_user} -cpu ${oldest_core})
