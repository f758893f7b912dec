#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and installs quorvik as OpenWrt builds its package
# (packaging/openwrt, include/download.mk and include/cmake.mk) for the
# package arch of TARGET (targets.txt: openwrt_arch, for mips an ath79
# target, mips_24kc) with an external glibc toolchain: the release's
# tarball, fetched from a local mirror and checked against PKG_HASH
# (QUORVIK_RELEASE: the tarball of the checkout's HEAD in mirror/, the
# packages that name it in packaging/, as scripts/firmware-builds makes
# them), unpacked into the package's build folder and built there,
# in-source, with Ninja. The target's flags
# are the table's: openwrt_cflags where OpenWrt's CONFIG_TARGET_OPTIMIZATION
# goes (with the cpu and fpu that OpenWrt's own arm compiler is configured
# with written out), openwrt_mode where package.mk puts MIPS16 (in CFLAGS
# and again in CXXFLAGS); -fPIC for the arches that rules.mk names, -fpic
# for the others; CMake's processor is OpenWrt's ARCH, the package arch up
# to its first _. The compiler is a stand-in for OpenWrt's own, which does
# not default to PIE: the package's PKG_ASLR_PIE_REGULAR:=1 (or the
# environment's PKG_ASLR_PIE_REGULAR) adds what include/hardening.mk adds for
# it under the default "Regular" PIE option, with a stand-in for its
# hardened-ld-pie.specs. The toolchain's root is Debian's /usr/PREFIX, as an
# external toolchain's (CONFIG_TOOLCHAIN_ROOT), its include and library
# folders those of the root. FIRMWARE_RELEASE=main replays main's
# include/cmake.mk, which the next release takes: the toolchain's include
# folders (TARGET_CPPFLAGS) in CFLAGS and CXXFLAGS, programs never looked for
# in the find root, and BUILD_TESTING off.
#   QUORVIK_RELEASE=FOLDER openwrt.sh CHECKOUT WORK TARGET
#                                      builds in WORK/build, installs into WORK/stage
set -euo pipefail
# CHECKOUT, $1, is where QUORVIK_RELEASE was made from.
work=$2
target=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/targets.sh"

prefix=$(target_field "$target" prefix)
package_arch=$(target_field "$target" openwrt_arch)
arch=${package_arch%%_*}
optimization=$(target_field "$target" openwrt_cflags)
mode=$(target_field "$target" openwrt_mode)
[ -n "$package_arch" ] && [ -n "$optimization" ] || { echo "openwrt.sh: $target has no OpenWrt package arch" >&2; exit 2; }
# What each release's include/cmake.mk passes beside the rest.
toolchain_root=/usr/$prefix
case ${FIRMWARE_RELEASE:-24.10} in
24.10) cppflags='' program_mode=BOTH testing=() ;;
main) cppflags=" -I$toolchain_root/include " program_mode=NEVER testing=(-DBUILD_TESTING=OFF) ;;
*) echo "openwrt.sh: no OpenWrt release ${FIRMWARE_RELEASE}" >&2; exit 2 ;;
esac
# rules.mk's FPIC.
case $arch in
aarch64 | aarch64_be | powerpc) fpic="-DPIC -fPIC" ;;
*) fpic="-DPIC -fpic" ;;
esac

toolchain=$work/toolchain
mkdir -p "$toolchain/bin" "$work/staging_dir/target/usr"
for compiler in gcc g++; do
    cp "$here/openwrt/gcc" "$toolchain/bin/$prefix-$compiler"
done
cp "$here/openwrt/hardened-ld-pie.specs" "$toolchain/"

# The download: PKG_SOURCE from the local mirror in RELEASE
# (CONFIG_LOCALMIRROR="file://RELEASE/mirror", tried first), checked against
# PKG_HASH as scripts/download.pl checks it, into dl/; then unpacked where
# PKG_BUILD_DIR is, as include/unpack.mk unpacks a .tar.gz, and configured,
# built and installed there.
makefile=$QUORVIK_RELEASE/packaging/openwrt/quorvik/Makefile
version=$(sed -n 's/^PKG_VERSION:=//p' "$makefile")
hash=$(sed -n 's/^PKG_HASH:=//p' "$makefile")
source=quorvik-$version.tar.gz
mkdir -p "$work/dl"
echo "Copying $source from $QUORVIK_RELEASE/mirror/$source"
cp "$QUORVIK_RELEASE/mirror/$source" "$work/dl/$source.dl"
got=$(sha256sum "$work/dl/$source.dl" | cut -d ' ' -f 1)
if [ "$got" != "$hash" ]; then
    echo "Hash of the downloaded file does not match (file: $got, requested: $hash) - deleting download." >&2
    exit 1
fi
mv "$work/dl/$source.dl" "$work/dl/$source"
build=$work/build
mkdir -p "$work/unpack"
gzip -dc "$work/dl/$source" | tar -C "$work/unpack" -xf -
mv "$work/unpack/quorvik-$version" "$build"

pie_regular=${PKG_ASLR_PIE_REGULAR-$(sed -n 's/^PKG_ASLR_PIE_REGULAR:=//p' "$makefile")}
pic='' pie_ldflags=''
if [ "$pie_regular" = 1 ]; then
    pic=" $fpic"
    pie_ldflags=" $fpic -specs=$toolchain/hardened-ld-pie.specs"
fi
cflags="$optimization -fno-caller-saves -fno-plt${mode:+ $mode} -Wformat -Werror=format-security$pic -fstack-protector -D_FORTIFY_SOURCE=1 -Wl,-z,now -Wl,-z,relro"
ldflags="-L$toolchain_root/lib -fuse-ld=bfd$pie_ldflags -znow -zrelro"
staging=$work/staging_dir/target
export PATH="$toolchain/bin:$PATH"
(cd "$build" &&
    CFLAGS="$cflags $cppflags" CXXFLAGS="$cflags${mode:+ $mode} $cppflags" LDFLAGS="$ldflags " \
        cmake --no-warn-unused-cli \
        -DCMAKE_SYSTEM_NAME=Linux -DCMAKE_SYSTEM_VERSION=1 -DCMAKE_SYSTEM_PROCESSOR="$arch" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS_RELEASE="-DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" \
        -DCMAKE_C_COMPILER_LAUNCHER="" -DCMAKE_C_COMPILER="$toolchain/bin/$prefix-gcc" \
        -DCMAKE_CXX_COMPILER_LAUNCHER="" -DCMAKE_CXX_COMPILER="$toolchain/bin/$prefix-g++" \
        -DCMAKE_ASM_COMPILER_LAUNCHER="" -DCMAKE_ASM_COMPILER="$toolchain/bin/$prefix-gcc" \
        -DCMAKE_EXE_LINKER_FLAGS:STRING="$ldflags" \
        -DCMAKE_MODULE_LINKER_FLAGS:STRING="$ldflags -Wl,-Bsymbolic-functions" \
        -DCMAKE_SHARED_LINKER_FLAGS:STRING="$ldflags -Wl,-Bsymbolic-functions" \
        -DCMAKE_AR="/usr/bin/$prefix-gcc-ar" -DCMAKE_NM="/usr/bin/$prefix-gcc-nm" \
        -DCMAKE_RANLIB="/usr/bin/$prefix-gcc-ranlib" \
        -DCMAKE_FIND_ROOT_PATH="$staging/usr;$toolchain_root" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=$program_mode \
        -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
        -DCMAKE_STRIP=: -DCMAKE_INSTALL_PREFIX=/usr -DDL_LIBRARY="$staging" -DCMAKE_PREFIX_PATH="$staging" \
        -DCMAKE_SKIP_RPATH=TRUE -DCMAKE_EXPORT_PACKAGE_REGISTRY=FALSE -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=TRUE \
        -DCMAKE_FIND_USE_PACKAGE_REGISTRY=FALSE -DCMAKE_FIND_PACKAGE_NO_PACKAGE_REGISTRY=TRUE \
        -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=FALSE -DCMAKE_FIND_PACKAGE_NO_SYSTEM_PACKAGE_REGISTRY=TRUE \
        ${testing[@]+"${testing[@]}"} -DCMAKE_GENERATOR="Ninja" "$build")
MAKEFLAGS="" ninja -j1 -C "$build"
DESTDIR="$work/stage" MAKEFLAGS="" ninja -j1 -C "$build" install
