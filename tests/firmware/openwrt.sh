#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and installs quorvik as an OpenWrt package build does
# (include/cmake.mk), for an ath79 (mips_24kc) target, with Debian's MIPS
# cross compiler in the SDK's place: no toolchain file, the target's flags
# in the environment, everything else on the cmake command line.
#   openwrt.sh SOURCE WORK    builds in WORK/build, installs into WORK/stage
set -euo pipefail
source_dir=$1
work=$2
sysroot=/usr/mips-linux-gnu

export CFLAGS="-Os -pipe -mno-branch-likely -mips32r2 -mtune=24kc -fno-caller-saves -fno-plt -mips16 -minterlink-mips16 -Wformat -Werror=format-security -fstack-protector -D_FORTIFY_SOURCE=1"
export CXXFLAGS=$CFLAGS
export LDFLAGS="-znow -zrelro"

mkdir -p "$work/build"
cd "$work/build"
cmake --no-warn-unused-cli \
    -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_VERSION=1 -DCMAKE_SYSTEM_PROCESSOR=mips \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG \
    -DCMAKE_C_COMPILER=mips-linux-gnu-gcc -DCMAKE_CXX_COMPILER=mips-linux-gnu-g++ \
    "-DCMAKE_EXE_LINKER_FLAGS:STRING=$LDFLAGS" \
    -DCMAKE_FIND_ROOT_PATH="$sysroot" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
    -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
    -DCMAKE_STRIP=: -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_RPATH=TRUE -DBUILD_TESTING=OFF \
    -DCMAKE_GENERATOR=Ninja \
    "$source_dir"
ninja
DESTDIR="$work/stage" ninja install
