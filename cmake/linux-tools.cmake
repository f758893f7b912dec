# SPDX-License-Identifier: MIT
# The test tools that scripts/router copies to a router of QUORVIK_TARGET of
# the table of targets (targets.txt), and what its networked guest runs:
# static programs built for the family's oldest core, so that one set runs
# on every router of the target. Where the table's tools_float is soft,
# against build/sysroot/TARGET/tools (scripts/sysroot tools TARGET): musl,
# and its own libgcc and libstdc++, which hold no floating-point
# instruction, with the table's tools_flags (the floor and its float ABI).
# Where it is hard, against Debian's glibc and libstdc++ of the target,
# which are built for the floor, with the compiler's own defaults, which
# are the floor's too (as the target's glibc preset builds, whose compiles
# ccache then serves). They run under the target's qemu-user emulator on
# that core.
#   cmake --toolchain cmake/linux-tools.cmake -DQUORVIK_TARGET=mipsel ...
include(${CMAKE_CURRENT_LIST_DIR}/targets.cmake)
quorvik_toolchain_target(linux-tools.cmake)

quorvik_target_field(${QUORVIK_TARGET} prefix prefix)
quorvik_target_field(${QUORVIK_TARGET} qemu_user qemu_user)
quorvik_target_field(${QUORVIK_TARGET} oldest_core oldest_core)
quorvik_target_field(${QUORVIK_TARGET} tools_flags tools_flags)
quorvik_target_field(${QUORVIK_TARGET} tools_float tools_float)
quorvik_target_field(${QUORVIK_TARGET} static_ldflags static_ldflags)

if(tools_float STREQUAL "soft")
  get_filename_component(sysroot ${CMAKE_CURRENT_LIST_DIR}/../build/sysroot/${QUORVIK_TARGET}/tools ABSOLUTE)
  quorvik_cross_toolchain(${sysroot})
  set(QUORVIK_LIBC_INCLUDE ${sysroot}/include)
  set(QUORVIK_LIBC_LIB ${sysroot}/lib)
  set(QUORVIK_LIBC_CXX ${sysroot})
  set(QUORVIK_LIBC_SETUP "run scripts/sysroot tools ${QUORVIK_TARGET}")
  set(QUORVIK_LIBC_FLAGS ${tools_flags})
  set(QUORVIK_LIBC_LINK_FLAGS ${static_ldflags})
  include(${CMAKE_CURRENT_LIST_DIR}/static-libc.cmake)
elseif(tools_float STREQUAL "hard")
  quorvik_cross_toolchain(/usr/${prefix})
  set(CMAKE_EXE_LINKER_FLAGS_INIT "${static_ldflags} -static")
else()
  message(FATAL_ERROR "${QUORVIK_TARGETS_FILE}: tools_float of ${QUORVIK_TARGET} is '${tools_float}', not soft or hard")
endif()

set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu_user} -cpu ${oldest_core})
