#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and installs quorvik as a Yocto recipe does (cmake.bbclass): a
# generated toolchain.cmake, no build type, no BUILD_TESTING, Ninja, with
# Debian's MIPS cross compiler in the SDK's place and / standing for the
# native sysroot.
#   yocto.sh SOURCE WORK    builds in WORK/build, installs into WORK/stage
set -euo pipefail
source_dir=$1
work=$2
sysroot=/usr/mips-linux-gnu

arch_flags="-meb -mabi=32 -mhard-float -march=mips32r2"
cflags="$arch_flags -O2 -pipe -g -feliminate-unused-debug-types -fstack-protector-strong -D_FORTIFY_SOURCE=2 -Wformat -Wformat-security -Werror=format-security"
cxxflags="$cflags -fvisibility-inlines-hidden"
ldflags="$arch_flags -Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed -Wl,-z,relro,-z,now"

mkdir -p "$work/build"
cat >"$work/toolchain.cmake" <<TOOLCHAIN
set( CMAKE_SYSTEM_NAME Linux )
set( CMAKE_SYSTEM_PROCESSOR mips )
set( CMAKE_C_COMPILER /usr/bin/mips-linux-gnu-gcc )
set( CMAKE_CXX_COMPILER /usr/bin/mips-linux-gnu-g++ )
find_program( CMAKE_AR mips-linux-gnu-gcc-ar DOC "Archiver" REQUIRED )

set( CMAKE_C_FLAGS "$cflags" CACHE STRING "CFLAGS" )
set( CMAKE_CXX_FLAGS "$cxxflags" CACHE STRING "CXXFLAGS" )
set( CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CFLAGS for release" )
set( CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CXXFLAGS for release" )
set( CMAKE_C_LINK_FLAGS "$ldflags" CACHE STRING "LDFLAGS" )
set( CMAKE_CXX_LINK_FLAGS "$cxxflags $ldflags" CACHE STRING "LDFLAGS" )

set( CMAKE_FIND_ROOT_PATH $sysroot / )
set( CMAKE_FIND_ROOT_PATH_MODE_PROGRAM ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY )
set( CMAKE_PROGRAM_PATH "/" )
TOOLCHAIN

cmake -G Ninja -DCMAKE_MAKE_PROGRAM=ninja \
    -DCMAKE_INSTALL_PREFIX:PATH=/usr -DCMAKE_INSTALL_BINDIR:PATH=bin \
    -DCMAKE_INSTALL_LIBDIR:PATH=lib -DCMAKE_INSTALL_SYSCONFDIR:PATH=/etc \
    -DCMAKE_INSTALL_DATAROOTDIR:PATH=share \
    -DCMAKE_TOOLCHAIN_FILE="$work/toolchain.cmake" \
    -DCMAKE_NO_SYSTEM_FROM_IMPORTED=1 -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON \
    -DFETCHCONTENT_FULLY_DISCONNECTED=ON -Wno-dev \
    -S "$source_dir" -B "$work/build"
cmake --build "$work/build"
DESTDIR="$work/stage" cmake --build "$work/build" --target install
