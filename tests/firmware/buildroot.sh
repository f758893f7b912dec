#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and installs quorvik as Buildroot builds its package
# (packaging/buildroot): the release's tarball, fetched from a mirror and
# checked against the package's hash (QUORVIK_RELEASE: the tarball of the
# checkout's HEAD in mirror/, the packages that name it in packaging/, as
# scripts/firmware-builds makes them), extracted into the package's build
# folder and built there, in-source, as a
# cmake-package is (package/pkg-cmake.mk), with Debian's cross compiler for
# TARGET behind a stand-in for Buildroot's toolchain wrapper and a toolchain
# file with the settings of Buildroot's own. The target's are the table's:
# the flags the wrapper adds (buildroot_flags) and CMake's processor
# (buildroot_processor); the toolchain's name in the host folder is
# Buildroot's, its tuple with "buildroot" for the vendor. legal-info's copy
# of the source is the download itself, in legal-info/sources/.
#   QUORVIK_RELEASE=FOLDER buildroot.sh CHECKOUT WORK TARGET
#                                        builds in WORK/build, installs into
#                                        WORK/stage, legal-info in WORK/legal-info
set -euo pipefail
# CHECKOUT, $1, is where QUORVIK_RELEASE was made from.
work=$2
target=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/targets.sh"

prefix=$(target_field "$target" prefix)
processor=$(target_field "$target" buildroot_processor)
wrapper_flags=$(target_field "$target" buildroot_flags)
[ -n "$processor" ] && [ -n "$wrapper_flags" ] || { echo "buildroot.sh: $target has no Buildroot configuration" >&2; exit 2; }
gnu_target=${prefix/-linux/-buildroot-linux}

# The host folder: the wrapped compilers, the sysroot beside them (the
# toolchain's libraries, as Buildroot copies them), the toolchain file and
# the platform module beside it.
host=$work/host
sysroot=$host/$gnu_target/sysroot
mkdir -p "$host/bin" "$host/share/buildroot/Platform" "$sysroot/usr"
ln -s "/usr/$prefix/lib" "$sysroot/lib"
# As Buildroot installs an external toolchain: its compilers and the tools
# named like them (gcc-ar-12 too, which CMake then takes as its archiver and
# which fails with the compiler's flags: no LTO) through the wrapper, every
# other tool a symlink.
sed -e "s|@SYSROOT@|$gnu_target/sysroot|" -e "s|@FLAGS@|$wrapper_flags|" \
    "$here/buildroot/toolchain-wrapper" >"$host/bin/toolchain-wrapper"
chmod +x "$host/bin/toolchain-wrapper"
for tool in /usr/bin/"$prefix"-*; do
    name=${tool##*/}
    case ${name#"$prefix"-} in
    gcc | g++ | cpp | gcc-[0-9]* | g++-[0-9]* | gcc-ar-[0-9]* | gcc-nm-[0-9]* | gcc-ranlib-[0-9]*)
        ln -s toolchain-wrapper "$host/bin/$name" ;;
    *) ln -s "$tool" "$host/bin/$name" ;;
    esac
done
cp "$here/buildroot/Platform/Buildroot.cmake" "$host/share/buildroot/Platform/"
flags="-D_LARGEFILE_SOURCE -D_LARGEFILE64_SOURCE -D_FILE_OFFSET_BITS=64 -O2 -g0 -D_FORTIFY_SOURCE=1"
sed -e "s|@FLAGS@|$flags|g" -e "s|@PROCESSOR@|$processor|" -e "s|@TARGET@|$gnu_target|" -e "s|@PREFIX@|$prefix|" \
    "$here/buildroot/toolchainfile.cmake.in" >"$host/share/buildroot/toolchainfile.cmake"

# The download: QUORVIK_VERSION's tarball from the mirror in RELEASE
# (BR2_PRIMARY_SITE=file://RELEASE/mirror, tried first), checked against
# quorvik.hash as support/download/check-hash checks it, into DL_DIR/quorvik.
# legal-info copies it to legal-info/sources/.
package=$QUORVIK_RELEASE/packaging/buildroot/package/quorvik
version=$(sed -n 's/^QUORVIK_VERSION = //p' "$package/quorvik.mk")
basename=quorvik-$version
mkdir -p "$work/dl/quorvik"
cp "$QUORVIK_RELEASE/mirror/$basename.tar.gz" "$work/dl/quorvik/$basename.tar.gz.tmp"
read -r _ hash _ < <(grep -E "^sha256  [0-9a-f]{64}  $basename\.tar\.gz\$" "$package/quorvik.hash")
got=$(sha256sum "$work/dl/quorvik/$basename.tar.gz.tmp" | cut -d ' ' -f 1)
if [ "$got" != "$hash" ]; then
    echo "ERROR: $basename.tar.gz has wrong sha256 hash:" >&2
    echo "ERROR: expected: $hash" >&2
    echo "ERROR: got     : $got" >&2
    exit 1
fi
echo "$basename.tar.gz: OK (sha256: $got)"
mv "$work/dl/quorvik/$basename.tar.gz.tmp" "$work/dl/quorvik/$basename.tar.gz"
mkdir -p "$work/legal-info/sources/$basename"
cp "$work/dl/quorvik/$basename.tar.gz" "$work/legal-info/sources/$basename/"

# The wrapper says what it runs, as the real one did for the logs of
# tests/firmware/real/.
export BR2_DEBUG_WRAPPER=1
mkdir -p "$work/build"
gzip -d -c "$work/dl/quorvik/$basename.tar.gz" | tar --strip-components=1 -C "$work/build" -xf -
build=$work/build/
path="$host/bin:$host/sbin:$PATH"
(cd "$build" && rm -f CMakeCache.txt && PATH=$path /usr/bin/cmake "$build" -G"Unix Makefiles" \
    -DCMAKE_MAKE_PROGRAM="/usr/bin/make" \
    -DCMAKE_TOOLCHAIN_FILE="$host/share/buildroot/toolchainfile.cmake" \
    -DCMAKE_INSTALL_PREFIX="/usr" -DCMAKE_INSTALL_RUNSTATEDIR="/run" -DCMAKE_COLOR_MAKEFILE=OFF \
    -DBUILD_DOC=OFF -DBUILD_DOCS=OFF -DBUILD_EXAMPLE=OFF -DBUILD_EXAMPLES=OFF \
    -DBUILD_TEST=OFF -DBUILD_TESTS=OFF -DBUILD_TESTING=OFF -DBUILD_SHARED_LIBS=ON)
GIT_DIR=. PATH=$path /usr/bin/cmake --build "$build" -j$(($(nproc) + 1)) --
GIT_DIR=. PATH=$path DESTDIR="$work/stage" /usr/bin/cmake --install "$build"
