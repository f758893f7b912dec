#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that scripts/check-packages catches what it is there for. The copy
# is the files the packages are checked against, in a git repository of
# its own, released there by scripts/release as the next version. Beside
# them are a build/ folder, an untracked file and an uncommitted edit,
# which no package may build. The unplanted copy must pass. Then each
# defect below is planted alone in a fresh copy, and the check must fail
# with the messages named. The copy holds the OpenWrt replay's install and
# what the replays ran, in its build/firmware, as the check needs.
#   tests/packaging/planted_defects.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
export QUORVIK_OPENWRT_STAGE=${QUORVIK_OPENWRT_STAGE:-$root/build/firmware/openwrt/stage}
# shellcheck source=../lint/plant.sh # sets plant_work
. "$root/tests/lint/plant.sh"
work=$plant_work

br=packaging/buildroot/package/quorvik
makefile=packaging/openwrt/quorvik/Makefile
recipe="packaging/yocto/meta-quorvik/recipes-connectivity/quorvik/quorvik_*.bb"
libstdcpp=$br/remove-unneeded-libstdcpp
yocto_readme=packaging/yocto/meta-quorvik/README.md

# The base is released by scripts/release as the next version after
# project()'s, so that its packages name a release of its own history.
current=$(sed -nE 's/^project\(quorvik VERSION ([0-9]+\.[0-9]+)\.([0-9]+).*/\1 \2/p' "$root/CMakeLists.txt")
next=${current% *}.$((${current#* } + 1))

# What is planted, in which file, with which sed -E program, and what the
# check's messages must hold (each of the texts between " && ").
# shellcheck disable=SC2016 # the ${…} and $(…) are the packages' own
defects=(
    "the version changed in CMake only" CMakeLists.txt
    's/(project\(quorvik VERSION )[0-9.]+/\19.9.9/'
    "PKG_VERSION is '$next', not '9.9.9' && the recipe's version $next is not && project()'s version 9.9.9 is not the newest release's"

    "the release's section in CHANGELOG.md undated" CHANGELOG.md
    '0,/^## \[[0-9]/s/^(## \[[0-9.]+\]) - [0-9-]+$/\1/'
    "project()'s version $next is not the newest release's in CHANGELOG.md"

    "CHANGELOG.md without its Unreleased section" CHANGELOG.md
    '/^## \[Unreleased\]$/d'
    "the first section is '## [$next] - && not '## [Unreleased]'"

    "the tarball's hash changed in Buildroot's quorvik.hash" "$br/quorvik.hash"
    's/^(sha256  )[0-9a-f]{8}(.*\.tar\.gz)$/\1deadbeef\2/'
    "the hash of the release's tarball differs && the download of the release from a mirror failed"

    "the tarball's hash changed in OpenWrt's PKG_HASH" "$makefile"
    's/^(PKG_HASH:=)[0-9a-f]{8}/\1deadbeef/'
    "PKG_HASH is 'deadbeef && the download of the release from a mirror failed"

    "the tarball's sha256 changed in the Yocto recipe" "$recipe"
    's/^(SRC_URI\[sha256sum\] = ")[0-9a-f]{8}/\1deadbeef/'
    "SRC_URI[sha256sum] is 'deadbeef && the download of the release from a mirror failed"

    "LICENSE's hash changed in Buildroot's quorvik.hash" "$br/quorvik.hash"
    's/^(sha256  )[0-9a-f]{8}([0-9a-f]{56}  LICENSE)$/\1deadbeef\2/'
    "the hash of the release's LICENSE differs"

    "LICENSE's md5 changed in the Yocto recipe" "$recipe"
    's/(LICENSE;md5=)[0-9a-f]{8}/\1deadbeef/'
    "LIC_FILES_CHKSUM is 'file://LICENSE;md5=deadbeef"

    "Buildroot's package not checking the tarball's hash" "$br/quorvik.mk"
    's/^(QUORVIK_LICENSE = .*)$/\1\nBR_NO_CHECK_HASH_FOR += $(QUORVIK_SOURCE)/'
    "BR_NO_CHECK_HASH_FOR names the tarball"

    "OpenWrt's package skipping the tarball's hash" "$makefile"
    's/^PKG_HASH:=.*/PKG_HASH:=skip/'
    "PKG_HASH is 'skip', not && a tarball with one byte changed was not refused"

    "the Yocto recipe without its sha256, the strict check off" "$recipe"
    's/^SRC_URI\[sha256sum\] = .*/BB_STRICT_CHECKSUM = "0"/'
    "sets BB_STRICT_CHECKSUM && a tarball with one byte changed was not refused"

    "a Config.in line indented with spaces" "$br/Config.in"
    's/^\tdepends on BR2_INSTALL_LIBSTDCPP$/        depends on BR2_INSTALL_LIBSTDCPP/'
    "indented with spaces: Buildroot wants one tab"

    "a help line over 72 columns" "$br/Config.in"
    '/^\thelp$/{n;s/$/ and more/}'
    "help text 81 columns wide, over 72 (a tab counts as 8)"

    "ifdef in Buildroot's package" "$br/quorvik.mk"
    's/^ifneq \(\$\(value QUORVIK_OVERRIDE_SRCDIR\),\)$/ifdef QUORVIK_OVERRIDE_SRCDIR/'
    "use ifeq (\$(SYMBOL),y) instead of ifdef SYMBOL"

    "FILES_\${PN}, the old override syntax" "$recipe"
    's/^FILES:\$\{PN\} =/FILES_${PN} =/'
    'old override syntax FILES_${PN}'

    "+libstdcpp in DEPENDS" "$makefile"
    's/^(  URL:=.*)$/\1\n  DEPENDS:=+libstdcpp/'
    "+libstdcpp in DEPENDS"

    "no \$(eval \$(cmake-package))" "$br/quorvik.mk"
    '/^\$\(eval \$\(cmake-package\)\)$/d'
    'does not end in $(eval $(cmake-package)) && make with Buildroot'"'"'s stand-in failed'

    "a CMake argument of Buildroot's package" "$br/quorvik.mk"
    's/^(QUORVIK_LICENSE = .*)$/\1\nQUORVIK_CONF_OPTS = -DQUORVIK_WERROR=ON/'
    "own: QUORVIK_CONF_OPTS = -DQUORVIK_WERROR=ON && own: QUORVIK_CONF_OPTS=-DQUORVIK_WERROR=ON"

    "a CMake argument of OpenWrt's package" "$makefile"
    's/^(include \$\(INCLUDE_DIR\)\/cmake\.mk)$/\1\nCMAKE_OPTIONS += -DQUORVIK_WERROR=ON/'
    "own: CMAKE_OPTIONS += -DQUORVIK_WERROR=ON && own: CMAKE_OPTIONS file -DQUORVIK_WERROR=ON"

    "a CMake argument of the Yocto recipe" "$recipe"
    's/^(inherit cmake)$/\1\nEXTRA_OECMAKE = "-DQUORVIK_WERROR=ON"/'
    "a CMake argument of the package's own: EXTRA_OECMAKE"

    "another homepage in the recipe" "$recipe"
    's|^HOMEPAGE = .*|HOMEPAGE = "https://quorvik.example/"|'
    "HOMEPAGE is 'https://quorvik.example/' && not on the homepage's host"

    "another contact in OpenWrt's maintainer" "$makefile"
    's/<security@/<maintainers@/'
    "PKG_MAINTAINER is not && is not the contact"

    "Buildroot's package building the checkout's work tree, untracked files and edits too" "$br/quorvik.mk"
    's|^QUORVIK_SITE = .*|QUORVIK_SITE = $(realpath $(BR2_EXTERNAL_QUORVIK_PATH)/../..)\nQUORVIK_SITE_METHOD = local|'
    "is not the homepage && QUORVIK_SITE_METHOD is 'local'"

    "OpenWrt's package copying the checkout's work tree, untracked files and edits too" "$makefile"
    's/^(define Package\/quorvik\/install)$/define Build\/Prepare\n\tmkdir -p $(PKG_BUILD_DIR)\n\ttar -C $(CURDIR)\/..\/..\/.. --exclude=.\/build --exclude=.\/.git -cf - . | tar -C $(PKG_BUILD_DIR) -xf -\nendef\n\n\1/'
    "(download, Build/Prepare): the source is not the release's && untracked-probe.txt"

    "the Yocto recipe inheriting externalsrc" "$recipe"
    's/^(inherit cmake)$/inherit externalsrc\nEXTERNALSRC := "${THISDIR}\/..\/..\/..\/..\/.."\n\1/'
    "inherits externalsrc && sets EXTERNALSRC"

    "OpenWrt's package without its PIE opt-in" "$makefile"
    '/^PKG_ASLR_PIE_REGULAR:=1$/d'
    "no PKG_ASLR_PIE_REGULAR:=1"

    "the libstdc++ hook removing the library that a program needs" "$libstdcpp"
    's/^if \[ -n "\$needing" \]; then$/if false; then/'
    "libstdc++ removed where a program needs it"

    "the Yocto replay for mips run without _TIME_BITS=64" build/firmware/yocto-mips/ran
    's/ -D_TIME_BITS=64//g'
    "the real yocto build's -D_TIME_BITS=64 not in what the replay for mips ran"

    "the OpenWrt replay for aarch64 run with -fpic, not rules.mk's -fPIC" build/firmware/openwrt-aarch64/ran
    's/-fPIC/-fpic/g'
    "the real openwrt build's -fPIC not in what the replay for aarch64 ran"

    "the real log of a target's Buildroot build emptied" tests/firmware/real/buildroot-arm.words
    '/^[^#]/d'
    "tests/firmware/real/buildroot-arm.words: holds no word"

    "OpenWrt's package only for the MIPS targets" "$makefile"
    's/^(  URL:=.*)$/\1\n  DEPENDS:=@(mips||mipsel)/'
    "names an architecture or a target's flag, 'mips' && 'mipsel'"

    "the Yocto recipe for qemumips alone" "$recipe"
    's/^(inherit cmake)$/COMPATIBLE_MACHINE = "qemumips"\n\1/'
    "names an architecture or a target's flag, 'COMPATIBLE_MACHINE'"

    "Buildroot's package with an ARM flag of its own" "$br/quorvik.mk"
    's/^(QUORVIK_LICENSE = .*)$/\1\nQUORVIK_CONF_ENV = CXXFLAGS="-mthumb"/'
    "names an architecture or a target's flag, '-mthumb'"

    "OpenWrt's install step installing the manual page too" "$makefile"
    's/^(\t\$\(INSTALL_BIN\) .*)$/\1\n\t$(INSTALL_DIR) $(1)\/usr\/share\/man\/man1\n\t$(INSTALL_DATA) $(PKG_INSTALL_DIR)\/usr\/share\/man\/man1\/quorvik.1 $(1)\/usr\/share\/man\/man1\//'
    "installs 'usr/bin/quorvik usr/share/man/man1/quorvik.1 ', not usr/bin/quorvik alone"

    "the comment without its MMU dependency" "$br/Config.in"
    '/^comment/,${/BR2_USE_MMU/d}'
    "not both the package and its comment && with no symbol set: the package n, its comment y; wanted n, n"

    "Buildroot's override of a folder that is no quorvik source" "$br/quorvik.mk"
    '/^\$\(error quorvik: QUORVIK_OVERRIDE_SRCDIR = .* is no quorvik source/d'
    "QUORVIK_OVERRIDE_SRCDIR team, no quorvik source, not refused && QUORVIK_OVERRIDE_SRCDIR no-such-folder, no quorvik source, not refused"

    "Buildroot's legal-info archiving the override's work tree" "$br/quorvik.mk"
    '/^\$\(error quorvik: no legal-info/d'
    "legal-info with QUORVIK_OVERRIDE_SRCDIR not refused"

    "Buildroot's other versions' builds never installed again" "$br/quorvik.mk"
    '/^QUORVIK_POST_INSTALL_TARGET_HOOKS/d'
    "after the target install, the folders installed are && after the target install with an override && a version built before would not install again"

    "the size of Buildroot's legal-info tarball left as it was" packaging/buildroot/README.md
    's/tarball \(about [0-9]+ KB\)/tarball (about 120 KB)/'
    "says legal-info's tarball is about 120 KB; the replay's is"

    "OpenWrt's USE_SOURCE_DIR of a folder that is no quorvik source" "$makefile"
    's/ >&2; false; \}$/ >\&2; true; }/'
    "USE_SOURCE_DIR team-source-dir, no quorvik source, not refused && OpenWrt wrote into the team's folder"

    "OpenWrt's clean-up after USE_SOURCE_DIR removing every untracked file" packaging/openwrt/README.md
    '/^git -C \/path\/to\/quorvik clean/,/ quorvik$/c git -C /path/to/quorvik clean -f -d'
    "its clean-up removes the user's own notes/draft.md quorvik.conf"

    "OpenWrt's clean-up after USE_SOURCE_DIR naming ipkg-* for its two folders" packaging/openwrt/README.md
    "s/ ipkg-install ipkg-mips_24kc / 'ipkg-*' /"
    "its clean-up removes the user's own ipkg-notes.txt ipkg-mine/list"

    "the Yocto clean-up after externalsrc matching exclude lines without their slash" "$yocto_readme"
    's#\^/oe-#^oe-#g'
    "its clean-up leaves what externalsrc wrote: the exclude line /oe-workdir the exclude line /oe-logs"

    "the Yocto clean-up after externalsrc removing every exclude line that starts with a slash" "$yocto_readme"
    's#\\\|\^/oe-workdir\$\|d; \\\|\^/oe-logs\$\|d#\\|^/|d#'
    "its clean-up after externalsrc removes the user's own: the exclude line /notes-of-mine.txt"

    "OpenWrt's clean-up after USE_SOURCE_DIR leaving .pkgdir" packaging/openwrt/README.md
    's/ \.source_dir \.pkgdir / .source_dir /'
    "its clean-up leaves what USE_SOURCE_DIR wrote: .pkgdir/quorvik.installed"

    "the OpenWrt replay's find root ending in /usr, not the toolchain's root" build/firmware/openwrt-mips/ran
    "s|;/usr/mips-linux-gnu'|;/usr'|g"
    "the real openwrt build's -DCMAKE_FIND_ROOT_PATH=*/usr;/usr/mips-linux-gnu not in what the replay for mips ran"

    "the OpenWrt main replay without BUILD_TESTING=OFF" build/firmware/openwrt_main-arm/ran
    's/-DBUILD_TESTING=OFF//g'
    "the real openwrt_main build's -DBUILD_TESTING=OFF not in what the replay for arm ran"

    "the scarthgap replay spelling MIPS's byte order as master does" build/firmware/yocto_scarthgap-mips/ran
    's/-meb/-EB/g'
    "the real yocto_scarthgap build's -meb not in what the replay for mips ran"

    "the Yocto recipe parsed with an EXTERNALSRC that is no quorvik source" "$recipe"
    's/^    if not quorvik:$/    if False:/'
    "with EXTERNALSRC 'team', the parse gives 'parsed', not 'skipped: quorvik: EXTERNALSRC"

    "scarthgap left out of the layer's series" packaging/yocto/meta-quorvik/conf/layer.conf
    's/"scarthgap /"/'
    "does not name scarthgap"
)

# The files the check reads, committed in a repository of their own and
# released there; then a build/ folder, an untracked file and an
# uncommitted edit that no package may take in.
base=$work/base
mkdir -p "$base"
(cd "$root" && cp -a --parents CMakeLists.txt CHANGELOG.md LICENSE SECURITY.md .gitignore .gitattributes targets.txt \
    packaging tests/firmware "$base")
export GIT_AUTHOR_NAME=planted GIT_AUTHOR_EMAIL=planted@quorvik.invalid GIT_COMMITTER_NAME=planted \
    GIT_COMMITTER_EMAIL=planted@quorvik.invalid
# Something to release, as right after a release there is nothing.
sed -i 's/^## \[Unreleased\]$/&\n\n### Fixed\n\n- What the next release mends./' "$base/CHANGELOG.md"
git -C "$base" init -q
git -C "$base" add -A
git -C "$base" commit -q -m "the files checked"
(cd "$base" && "$root/scripts/release" "$next" >/dev/null)
mkdir -p "$base/build/host"
echo "a build tree's file" >"$base/build/host/CMakeCache.txt"
# What the replays ran, Buildroot's legal-info and the downloads, from the
# real runs of scripts/firmware-builds.
firmware=${QUORVIK_FIRMWARE_BUILDS:-$root/build/firmware}
for ran in "$firmware"/*-*/ran; do
    [ -f "$ran" ] || continue
    replay=${ran%/ran}
    mkdir -p "$base/build/firmware/${replay##*/}"
    cp "$ran" "$base/build/firmware/${replay##*/}/ran"
    [ ! -d "$replay/legal-info" ] || cp -a "$replay/legal-info" "$base/build/firmware/${replay##*/}/"
    for tarball in "$replay"/dl/*.tar.gz; do
        [ ! -f "$tarball" ] || { mkdir -p "$base/build/firmware/${replay##*/}/dl" && cp "$tarball" "$_/"; }
    done
done
# The check reads the copy's own, where the replays' faults are planted.
unset QUORVIK_FIRMWARE_BUILDS
echo "not committed" >"$base/untracked-probe.txt"
echo "# an edit not committed" >>"$base/.gitignore"

plant_in planted_defects "$root/scripts/check-packages" "$base" "${defects[@]}"
