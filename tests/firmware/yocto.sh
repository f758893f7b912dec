#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and installs quorvik as OpenEmbedded-Core (master, blacksail) builds
# its recipe (packaging/yocto/meta-quorvik) for TARGET's machine (qemumips,
# qemuarm, qemuarm64): the release's tarball, fetched through PREMIRRORS
# from a mirror and checked against SRC_URI[sha256sum] (QUORVIK_RELEASE: the
# tarball of the checkout's HEAD in mirror/, the packages that name it in
# packaging/, as scripts/firmware-builds makes them), unpacked into S,
# configured out of tree in B (cmake.bbclass) with the generated
# toolchain.cmake and the task's environment, built with Ninja and
# installed with cmake --install. The machine's are the table's: the head of
# TARGET_CC_ARCH (yocto_cc_arch: the tune's flags and, on a 32-bit machine,
# the 64-bit time flags) and CMake's processor, TARGET_ARCH (processor).
# Debian's cross compiler for TARGET stands in for the SDK's, behind the
# names in recipe-sysroot-native, and the sysroot holds the toolchain's
# libraries. FIRMWARE_RELEASE=scarthgap replays scarthgap (5.0 LTS) without
# a distro of its own (nodistro, whose defaultsetup.conf takes in no
# security_flags.inc): no hardening flags, MIPS's byte order spelt -meb and
# -mel, -feliminate-unused-debug-types, the macro and debug prefix maps in
# place of the file prefix maps and in the link flags too, S beside B in the
# work folder, no CMAKE_CROSSCOMPILING.
#   QUORVIK_RELEASE=FOLDER yocto.sh CHECKOUT WORK TARGET
#                                    builds in WORK/build, installs into WORK/stage
set -euo pipefail
# CHECKOUT, $1, is where QUORVIK_RELEASE was made from.
work=$2
target=$3
. "$(dirname "$0")/../../scripts/lib/targets.sh"

prefix=$(target_field "$target" prefix)
processor=$(target_field "$target" processor)
tune=$(target_field "$target" yocto_cc_arch)
[ -n "$tune" ] || { echo "yocto.sh: $target has no Yocto machine" >&2; exit 2; }

recipe=$(compgen -G "$QUORVIK_RELEASE/packaging/yocto/meta-quorvik/recipes-connectivity/quorvik/quorvik_*.bb")
pv=${recipe##*/quorvik_}
pv=${pv%.bb}
b=$work/build
sysroot=$work/recipe-sysroot
native=$work/recipe-sysroot-native
release=${FIRMWARE_RELEASE:-master}
case $release in
master) unpackdir=$work/sources ;;
scarthgap) unpackdir=$work tune=$(sed -e 's/\(^\| \)-EB\( \|$\)/\1-meb\2/; s/\(^\| \)-EL\( \|$\)/\1-mel\2/' <<<"$tune") ;;
*) echo "yocto.sh: no OE-Core release $release" >&2; exit 2 ;;
esac
s=$unpackdir/quorvik-$pv
mkdir -p "$b" "$sysroot/usr" "$native/usr/bin/$prefix"
ln -s "/usr/$prefix/lib" "$sysroot/lib"
for tool in gcc g++ gcc-ar gcc-nm gcc-ranlib ld as strip objcopy readelf; do
    ln -s "/usr/bin/$prefix-$tool" "$native/usr/bin/$prefix/$prefix-$tool"
done

# do_fetch and do_unpack: SRC_URI's tarball through PREMIRRORS, from the
# mirror in RELEASE, checked against SRC_URI[sha256sum], into DL_DIR; then
# unpacked in UNPACKDIR, where it is quorvik-PV/, S.
sha256=$(sed -n 's/^SRC_URI\[sha256sum\] = "\(.*\)"$/\1/p' "$recipe")
mkdir -p "$work/downloads" "$unpackdir"
cp "$QUORVIK_RELEASE/mirror/quorvik-$pv.tar.gz" "$work/downloads/"
got=$(sha256sum "$work/downloads/quorvik-$pv.tar.gz" | cut -d ' ' -f 1)
if [ "$got" != "$sha256" ]; then
    echo "Checksum mismatch! File: '$work/downloads/quorvik-$pv.tar.gz' has sha256 checksum '$got' when '$sha256' was expected" >&2
    exit 1
fi
tar -xzf "$work/downloads/quorvik-$pv.tar.gz" -C "$unpackdir"

# The flags of bitbake -e quorvik, but for -fcanon-prefix-map before the
# prefix maps: OE-Core's gcc 13 and later have it, Debian's gcc 12 does not,
# and it changes only how the debug information's paths are written.
case $release in
master)
    cc_arch=" $tune -fstack-protector-strong  -O2 -D_FORTIFY_SOURCE=2 -Wformat -Wformat-security -Werror=format-security"
    prefix_map=" -ffile-prefix-map=$s=/usr/src/debug/quorvik/$pv  -ffile-prefix-map=$b=/usr/src/debug/quorvik/$pv  -ffile-prefix-map=$sysroot=  -ffile-prefix-map=$native= "
    optimization="-O2 -g $prefix_map -pipe"
    ldflags="-Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed -Wl,-z,relro,-z,now"
    crosscompiling="set( CMAKE_CROSSCOMPILING TRUE )"
    find_root_extra="$work/scripts $work/hosttools"
    library_path="/usr/lib /usr/lib"
    ;;
scarthgap)
    cc_arch=" $tune"
    prefix_map="  -fmacro-prefix-map=$s=/usr/src/debug/quorvik/$pv  -fdebug-prefix-map=$s=/usr/src/debug/quorvik/$pv  -fmacro-prefix-map=$b=/usr/src/debug/quorvik/$pv  -fdebug-prefix-map=$b=/usr/src/debug/quorvik/$pv  -fdebug-prefix-map=$sysroot=  -fmacro-prefix-map=$sysroot=  -fdebug-prefix-map=$native= "
    optimization="-O2 -pipe -g -feliminate-unused-debug-types $prefix_map"
    ldflags="-Wl,-O1 -Wl,--hash-style=gnu -Wl,--as-needed $prefix_map"
    crosscompiling=""
    find_root_extra="$work/hosttools"
    library_path="/usr/lib /lib"
    ;;
esac
c_flags="$cc_arch  --sysroot=$sysroot  $optimization"
cxx_flags="$c_flags -fvisibility-inlines-hidden"

cat >"$work/toolchain.cmake" <<TOOLCHAIN
$crosscompiling
set( CMAKE_SYSTEM_NAME Linux )
set( CMAKE_SYSTEM_PROCESSOR $processor )
set( CMAKE_C_COMPILER $prefix-gcc )
set( CMAKE_CXX_COMPILER $prefix-g++ )
set( CMAKE_C_COMPILER_LAUNCHER  )
set( CMAKE_CXX_COMPILER_LAUNCHER  )
set( CMAKE_ASM_COMPILER $prefix-gcc )
find_program( CMAKE_AR $prefix-gcc-ar DOC "Archiver" REQUIRED )

set( CMAKE_C_FLAGS "$c_flags" CACHE STRING "CFLAGS" )
set( CMAKE_CXX_FLAGS "$cxx_flags" CACHE STRING "CXXFLAGS" )
set( CMAKE_ASM_FLAGS "$c_flags" CACHE STRING "ASM FLAGS" )
set( CMAKE_C_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CFLAGS for release" )
set( CMAKE_CXX_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional CXXFLAGS for release" )
set( CMAKE_ASM_FLAGS_RELEASE "-DNDEBUG" CACHE STRING "Additional ASM FLAGS for release" )
set( CMAKE_C_LINK_FLAGS "$cc_arch  --sysroot=$sysroot  $ldflags" CACHE STRING "LDFLAGS" )
set( CMAKE_CXX_LINK_FLAGS "$cxx_flags $ldflags" CACHE STRING "LDFLAGS" )

set( CMAKE_FIND_ROOT_PATH $sysroot $native     $find_root_extra )
set( CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_PROGRAM ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY )
set( CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY )
set( CMAKE_PROGRAM_PATH "/" )

set( CMAKE_SYSROOT "$sysroot" )
set( ENV{QT_CONF_PATH} $work/qt.conf )
set( CMAKE_INSTALL_RPATH  )
set( CMAKE_BUILD_RPATH_USE_ORIGIN ON )
list(APPEND CMAKE_MODULE_PATH "$sysroot/usr/share/cmake/Modules/")
set( CMAKE_LIBRARY_PATH $library_path)
list(APPEND CMAKE_C_IMPLICIT_INCLUDE_DIRECTORIES /usr/include)
list(APPEND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES /usr/include)
TOOLCHAIN

# The task's environment, as bitbake exports it.
export PATH="$native/usr/bin/$prefix:$PATH"
export CC="$prefix-gcc $cc_arch --sysroot=$sysroot" CXX="$prefix-g++ $cc_arch --sysroot=$sysroot"
export CFLAGS=" $optimization" CXXFLAGS=" $optimization -fvisibility-inlines-hidden" CPPFLAGS="" LDFLAGS="$ldflags"

# do_configure, do_compile, do_install.
cd "$b"
cmake \
    -G 'Ninja' -DCMAKE_MAKE_PROGRAM=ninja \
    "$s" \
    -DCMAKE_INSTALL_PREFIX:PATH=/usr -DCMAKE_INSTALL_BINDIR:PATH=bin -DCMAKE_INSTALL_SBINDIR:PATH=sbin \
    -DCMAKE_INSTALL_LIBEXECDIR:PATH=libexec -DCMAKE_INSTALL_SYSCONFDIR:PATH=/etc \
    -DCMAKE_INSTALL_SHAREDSTATEDIR:PATH=../com -DCMAKE_INSTALL_LOCALSTATEDIR:PATH=/var \
    -DCMAKE_INSTALL_LIBDIR:PATH=lib -DCMAKE_INSTALL_INCLUDEDIR:PATH=include \
    -DCMAKE_INSTALL_DATAROOTDIR:PATH=share -DPYTHON_EXECUTABLE:PATH=/usr/bin/python3 \
    -DPython_EXECUTABLE:PATH=/usr/bin/python3 -DPython3_EXECUTABLE:PATH=/usr/bin/python3 -DLIB_SUFFIX= \
    -DCMAKE_INSTALL_SO_NO_EXE=0 -DCMAKE_TOOLCHAIN_FILE:FILEPATH="$work/toolchain.cmake" \
    -DCMAKE_NO_SYSTEM_FROM_IMPORTED=1 -DCMAKE_EXPORT_NO_PACKAGE_REGISTRY=ON \
    -DFETCHCONTENT_FULLY_DISCONNECTED=ON -DCMAKE_EXPORT_COMPILE_COMMANDS:BOOL=ON \
    -Wno-dev
VERBOSE=1 cmake --build "$b" --target all --
DESTDIR="$work/stage" VERBOSE=1 cmake --install "$b"
