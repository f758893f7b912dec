#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and installs quorvik as a Buildroot cmake-package does
# (package/pkg-cmake.mk), with Debian's MIPS cross compiler behind a
# stand-in for Buildroot's toolchain wrapper, and a toolchain file made as
# Buildroot makes its own.
#   buildroot.sh SOURCE WORK    builds in WORK/build, installs into WORK/stage
set -euo pipefail
source_dir=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
sysroot=/usr/mips-linux-gnu

# The host folder of the "SDK": the wrapped compilers, the toolchain file and
# the platform module beside it.
host=$work/host
mkdir -p "$host/bin" "$host/share/buildroot/Platform"
for compiler in gcc g++; do
    cp "$here/buildroot/toolchain-wrapper" "$host/bin/mips-linux-gnu-$compiler"
    chmod +x "$host/bin/mips-linux-gnu-$compiler"
done
cp "$here/buildroot/Platform/Buildroot.cmake" "$host/share/buildroot/Platform/"
flags="-D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -Os -g0 -D_FORTIFY_SOURCE=1"
sed -e "s|@HOST@|$host|g" -e "s|@SYSROOT@|$sysroot|g" -e "s|@FLAGS@|$flags|g" \
    "$here/buildroot/toolchainfile.cmake.in" >"$host/share/buildroot/toolchainfile.cmake"

mkdir -p "$work/build"
cd "$work/build"
cmake "$source_dir" -G "Unix Makefiles" \
    -DCMAKE_TOOLCHAIN_FILE="$host/share/buildroot/toolchainfile.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_COLOR_MAKEFILE=OFF \
    -DBUILD_DOC=OFF -DBUILD_DOCS=OFF -DBUILD_EXAMPLE=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TEST=OFF -DBUILD_TESTS=OFF -DBUILD_TESTING=OFF -DBUILD_SHARED_LIBS=ON
make -j "$(nproc)"
make DESTDIR="$work/stage" install/fast
