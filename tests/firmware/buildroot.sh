#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds and installs quorvik as Buildroot builds its git package
# (packaging/buildroot): the committed tree at HEAD, fetched from the
# checkout's repository into a git cache and packed as Buildroot packs a git
# download (the tracked files, byte for byte Buildroot's tarball), extracted
# into the package's build folder and built there, in-source, as a
# cmake-package is (package/pkg-cmake.mk), with Debian's cross compiler for
# TARGET behind a stand-in for Buildroot's toolchain wrapper and a toolchain
# file with the settings of Buildroot's own. The target's are the table's:
# the flags the wrapper adds (buildroot_flags) and CMake's processor
# (buildroot_processor); the toolchain's name in the host folder is
# Buildroot's, its tuple with "buildroot" for the vendor. legal-info's copy
# of the source is the download itself, in legal-info/sources/.
#   buildroot.sh CHECKOUT WORK TARGET    builds in WORK/build, installs into
#                                        WORK/stage, legal-info in WORK/legal-info
set -euo pipefail
checkout=$1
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

# The download: QUORVIK_VERSION is HEAD's commit, the tarball
# quorvik-VERSION-git4.tar.gz, packed as support/download/helpers' mk_tar_gz
# packs it: the files alone, sorted, a POSIX tarball with owner 0 and the
# commit's date, its modes made go=u,go-w. Made twice, in two caches, to show
# that a commit always gives the same bytes.
version=$(git -C "$checkout" rev-parse --verify HEAD)
basename=quorvik-$version
download() {
    local cache=$1/git date
    mkdir -p "$cache"
    git -C "$cache" init -q .
    git -C "$cache" remote add origin "$checkout"
    git -C "$cache" fetch -q origin
    git -C "$cache" fetch -q origin -t -f
    git -C "$cache" checkout -f -q "$version"
    git -C "$cache" clean -ffdxq
    date=$(date -d "$(git -C "$cache" log -1 --pretty=format:%ci)" -u +%Y-%m-%dT%H:%M:%S+00:00)
    (cd "$cache" && find . -not -type d -and -not \( -false -or -path './.git/*' \) | LC_ALL=C sort >../list &&
        tar cf - --transform="s#^\./#$basename/#S" --numeric-owner --owner=0 --group=0 --mtime="$date" \
            --format=posix --pax-option="delete=atime,delete=ctime,delete=mtime,exthdr.name=%d/PaxHeaders/%f,exthdr.mtime={$date}" \
            --mode='go=u,go-w' -T ../list | gzip -6 -n) >"$1/$basename-git4.tar.gz"
}
download "$work/dl/quorvik"
download "$work/dl-again/quorvik"
mkdir -p "$work/legal-info/sources/$basename"
cp "$work/dl/quorvik/$basename-git4.tar.gz" "$work/legal-info/sources/$basename/"

# The wrapper says what it runs, as the real one did for the logs of
# tests/firmware/real/.
export BR2_DEBUG_WRAPPER=1
mkdir -p "$work/build"
gzip -d -c "$work/dl/quorvik/$basename-git4.tar.gz" | tar --strip-components=1 -C "$work/build" -xf -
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
