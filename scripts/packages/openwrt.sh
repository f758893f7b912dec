# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/check-packages: the checks of the OpenWrt feed,
# packaging/openwrt, its package in quorvik/.
# shellcheck disable=SC2154 # tree, work, stubs, stage, the packages' paths and project()'s values: set by scripts/check-packages

# As OpenWrt runs it: make in the package's folder reached through the
# feed's symlinks (feeds/NAME, then package/feeds/NAME/PACKAGE), which
# openwrt_read makes.
openwrt_make=(make --no-print-directory --warn-undefined-variables -C "$work/openwrt/package/feeds/quorvik/quorvik"
    TOPDIR="$stubs/openwrt" BUILD_DIR="$work/openwrt/build_dir" DL_DIR="$work/openwrt/dl" PKG_INSTALL_DIR="$stage"
    DESTINATION="$work/openwrt/root")
makefile=$tree/$openwrt/Makefile

# The Makefile read with the stand-ins, once: make -n of its values, its
# download, Build/Prepare and install step in $work/openwrt-n, its values
# in $work/openwrt-values, and the status of that read.
openwrt_read() {
    if [ ! -f "$work/openwrt-read.status" ]; then
        local status=0
        mkdir -p "$work/openwrt/feeds" "$work/openwrt/package/feeds/quorvik"
        ln -s "$tree/packaging/openwrt" "$work/openwrt/feeds/quorvik"
        ln -s ../../../feeds/quorvik/quorvik "$work/openwrt/package/feeds/quorvik/quorvik"
        "${openwrt_make[@]}" -n values download prepare install >"$work/openwrt-n" 2>&1 || status=$?
        [ "$status" -ne 0 ] || ! grep -q 'warning' "$work/openwrt-n" || status=1
        [ "$status" -ne 0 ] || "${openwrt_make[@]}" -s values >"$work/openwrt-values" || status=$?
        echo "$status" >"$work/openwrt-read.status"
    fi
    [ "$(cat "$work/openwrt-read.status")" -eq 0 ]
}
openwrt_value() { sed -n "s/^$1=//p" "$work/openwrt-values"; }
openwrt_needs_make() { openwrt_read || not_run "make cannot read $openwrt/Makefile with OpenWrt's stand-ins"; }

check_openwrt_style() {
    [ -f "$makefile" ] || { fault "$openwrt/Makefile: missing"; return 1; }
    awk -v file="$openwrt/Makefile" '
        function report(message) { printf "%s:%d: %s\n", file, NR, message }
        /^define / { macro = $2; recipe = macro ~ /^Build\// || macro ~ /^Package\/[^\/]+\/install$/; next }
        /^endef/ { macro = ""; next }
        recipe && macro != "" && /./ && !/^\t/ { report("a line of " macro " not indented with a tab") }
        macro != "" || /^#/ || /^$/ { next }
        !first { first = 1; if ($0 != "include $(TOPDIR)/rules.mk") report("the first line is not include $(TOPDIR)/rules.mk") }
        $0 == "include $(INCLUDE_DIR)/package.mk" { package = NR }
        $0 == "include $(INCLUDE_DIR)/cmake.mk" { cmake = NR }
        { last = $0 }
        END {
            if (!package || !cmake || cmake < package)
                report("no include $(INCLUDE_DIR)/package.mk, then include $(INCLUDE_DIR)/cmake.mk")
            if (last != "$(eval $(call BuildPackage,quorvik))")
                report("does not end in $(eval $(call BuildPackage,quorvik))")
        }' "$makefile" >"$work/openwrt-lint"
    lines_as_faults "$work/openwrt-lint"
    passed "Makefile: rules.mk first, package.mk and cmake.mk, the recipes' tabs"
}

# The package's version, license, maintainer, URL, DEPENDS, the release's
# tarball from the homepage with its hash, and the PIE opt-in, as make
# reads them.
check_openwrt_make() {
    [ -f "$makefile" ] || { fault "$openwrt/Makefile: missing"; return 1; }
    release_needed || return 1
    local said pair name
    if ! openwrt_read; then
        # The warnings and errors, or all that make said when there is none.
        said=$(grep -E 'warning|\*\*\*' "$work/openwrt-n" || cat "$work/openwrt-n")
        fault "$openwrt/Makefile: make -n with OpenWrt's stand-ins: $(tr '\n' ' ' <<<"$said")"
        return 1
    fi
    ok "make -n: the Makefile read with the stand-ins, the download, Build/Prepare and the install step expanded"
    for pair in PKG_NAME=quorvik PKG_VERSION="$version" PKG_LICENSE=MIT PKG_LICENSE_FILES=LICENSE \
        PKG_INSTALL=1 URL="$homepage" PKG_SOURCE="quorvik-$version.tar.gz" PKG_SOURCE_URL="$homepage" \
        PKG_HASH="$tarball_sha256" PKG_SOURCE_PROTO= PKG_SOURCE_VERSION= PKG_MIRROR_HASH=; do
        [ "$(openwrt_value "${pair%%=*}")" = "${pair#*=}" ] ||
            fault "$openwrt/Makefile: ${pair%%=*} is '$(openwrt_value "${pair%%=*}")', not '${pair#*=}'"
    done
    [[ $(openwrt_value PKG_RELEASE) =~ ^[1-9][0-9]*$ ]] || fault "$openwrt/Makefile: PKG_RELEASE is not a number"
    [[ $(openwrt_value PKG_MAINTAINER) == ?*" <$contact>" ]] ||
        fault "$openwrt/Makefile: PKG_MAINTAINER is not 'NAME <$contact>'"
    if [[ $(openwrt_value DEPENDS) == *libstdcpp* ]]; then
        fault "$openwrt/Makefile: +libstdcpp in DEPENDS: the tool links the C library alone"
    fi
    for name in CMAKE_OPTIONS CMAKE_HOST_OPTIONS; do
        [ "$(openwrt_value "$name")" = "undefined " ] ||
            fault "$openwrt/Makefile: a CMake argument of the package's own: $name $(openwrt_value "$name")"
    done
    [ "$(openwrt_value PKG_ASLR_PIE_REGULAR)" = 1 ] ||
        fault "$openwrt/Makefile: no PKG_ASLR_PIE_REGULAR:=1: OpenWrt's compiler makes it PIE only on that opt-in"
    passed "make: the release $version from $homepage with its tarball's hash, license, maintainer, URL, DEPENDS and PIE opt-in"
}

# OpenWrt's download of the release from a team's local mirror (a file://
# folder here), checked against PKG_HASH, and Build/Prepare's unpack: the
# release's files. A tarball with one byte changed, and the package with
# another hash, are refused. The same from a copy of the Makefile in a
# team's own feed, in the team's own repository, and in OpenWrt's package/.
check_openwrt_download() {
    openwrt_needs_make || return 1
    release_needed || return 1
    local where folder
    team_repository "$work/team"
    mkdir -p "$work/team/feed/quorvik" "$work/openwrt-tree/package/network/quorvik"
    cp "$makefile" "$work/team/feed/quorvik/Makefile"
    cp "$makefile" "$work/openwrt-tree/package/network/quorvik/Makefile"
    for where in "the feed:$work/openwrt/package/feeds/quorvik/quorvik" "a team's feed:$work/team/feed/quorvik" \
        "OpenWrt's package/:$work/openwrt-tree/package/network/quorvik"; do
        folder=${where#*:}
        if openwrt_download "$folder" "file://$mirror"; then
            same_as_released "$openwrt/Makefile in ${where%%:*} (download, Build/Prepare)" "$work/openwrt-build/quorvik-$version"
        else
            fault "$openwrt/Makefile in ${where%%:*}: the download of the release from a mirror failed: $(tr '\n' ' ' <"$work/openwrt-download")"
        fi
    done
    mkdir -p "$work/team/another-hash/quorvik"
    sed -E "s/^PKG_HASH:=.*/PKG_HASH:=$(printf '%064d' 0)/" "$makefile" >"$work/team/another-hash/quorvik/Makefile"
    openwrt_fetch() { # openwrt_fetch MIRROR theirs|another: the download from the team's feed
        local folder=$work/team/feed/quorvik
        [ "$2" = theirs ] || folder=$work/team/another-hash/quorvik
        openwrt_download "$folder" "file://$1"
    }
    hash_checked "$openwrt/Makefile (download, Build/Prepare)" openwrt_fetch "$work/openwrt-build/quorvik-$version" \
        "Hash of the downloaded file does not match" "$work/openwrt-download"
    passed "the download from a mirror is the release's $released_files files, and nothing else, from the feed, a team's feed and OpenWrt's package/; a tarball with one byte changed, or another hash, is refused"
}
# openwrt_download FOLDER MIRROR [VARIABLE=VALUE...]: make download and
# prepare in FOLDER, into a dl/ and build_dir of their own.
openwrt_download() {
    rm -rf "$work/openwrt-dl" "$work/openwrt-build"
    mkdir -p "$work/openwrt-build"
    make -s --no-print-directory -C "${1:?openwrt_download FOLDER MIRROR}" TOPDIR="$stubs/openwrt" \
        BUILD_DIR="$work/openwrt-build" DL_DIR="$work/openwrt-dl" DOWNLOAD_MIRROR="${2:?openwrt_download FOLDER MIRROR}" \
        "${@:3}" download prepare >"$work/openwrt-download" 2>&1
}

# USE_SOURCE_DIR builds the folder it names, where it is: Build/Prepare stops
# for one that is not a quorvik source (the team's own, a missing folder)
# before OpenWrt writes into it; a quorvik checkout is linked.
check_openwrt_source_dir() {
    openwrt_needs_make || return 1
    local folder feed=$work/openwrt/package/feeds/quorvik/quorvik
    team_repository "$work/team-source-dir"
    for folder in "$work/team-source-dir" "$work/no-such-folder"; do
        if openwrt_download "$feed" "file://$mirror" USE_SOURCE_DIR="$folder" ||
            ! grep -qF "quorvik: USE_SOURCE_DIR=$folder is no quorvik source" "$work/openwrt-download"; then
            fault "$openwrt/Makefile: USE_SOURCE_DIR ${folder#"$work"/}, no quorvik source, not refused: $(tr '\n' ' ' <"$work/openwrt-download")"
        fi
    done
    [ -z "$(git -C "$work/team-source-dir" status --porcelain --ignored)" ] ||
        fault "$openwrt/Makefile: USE_SOURCE_DIR refused, but OpenWrt wrote into the team's folder: $(git -C "$work/team-source-dir" status --porcelain --ignored | tr '\n' ' ')"
    git clone -q "$tree" "$work/openwrt-checkout"
    if ! openwrt_download "$feed" "file://$mirror" USE_SOURCE_DIR="$work/openwrt-checkout"; then
        fault "$openwrt/Makefile: USE_SOURCE_DIR a quorvik checkout refused: $(tr '\n' ' ' <"$work/openwrt-download")"
    elif [ "$(readlink "$work/openwrt-build/quorvik-$version")" != "$work/openwrt-checkout" ]; then
        fault "$openwrt/Makefile: with USE_SOURCE_DIR, the build folder is not a link to the checkout"
    fi
    passed "Build/Prepare stops for a USE_SOURCE_DIR that is no quorvik source, and writes nothing there; a checkout is linked"
}

# The install step, run on the OpenWrt replay's install: usr/bin/quorvik
# alone, which needs the C library alone.
check_openwrt_install() {
    openwrt_needs_make || return 1
    local installed needed
    if [ ! -x "$stage/usr/bin/quorvik" ]; then
        fault "no OpenWrt replay install in $stage: run scripts/firmware-builds openwrt first"
        return 1
    fi
    mkdir -p "$work/openwrt/root"
    if ! "${openwrt_make[@]}" -s install >"$work/openwrt-install" 2>&1; then
        fault "$openwrt/Makefile: Package/quorvik/install failed: $(tr '\n' ' ' <"$work/openwrt-install")"
    fi
    installed=$(cd "$work/openwrt/root" && find . \( -type f -o -type l \) -printf '%P\n' | sort | tr '\n' ' ')
    if [ "$installed" != "usr/bin/quorvik " ]; then
        fault "$openwrt/Makefile: Package/quorvik/install installs '$installed', not usr/bin/quorvik alone"
    elif ! cmp -s "$stage/usr/bin/quorvik" "$work/openwrt/root/usr/bin/quorvik" ||
        [ ! -x "$work/openwrt/root/usr/bin/quorvik" ]; then
        fault "$openwrt/Makefile: the usr/bin/quorvik installed is not the replay's, executable"
    else
        ok "Package/quorvik/install on the replay's install: usr/bin/quorvik alone"
    fi
    needed=$(mips-linux-gnu-readelf -d "$stage/usr/bin/quorvik" |
        sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | sort | tr '\n' ' ')
    [ "$needed" = "ld.so.1 libc.so.6 " ] ||
        fault "the OpenWrt replay's binary needs $needed, not the C library alone"
    passed "readelf -d: the replay's binary needs ${needed}alone: the C library, no libstdc++"
}

# The README's clean-up after USE_SOURCE_DIR, run in a clone that holds what
# the real OpenWrt wrote into the checkout (tests/firmware/real/
# openwrt-mips.source-dir) beside files and folders of the user's own, two
# of them named ipkg-*, and the ignored build/: it must remove every path of
# the list, and nothing else.
check_openwrt_source_dir_cleanup() {
    local readme=$tree/packaging/openwrt/README.md written=$tree/tests/firmware/real/openwrt-mips.source-dir
    local cleanup path left gone
    cleanup=$(awk '/^```/ { block = !block; next }
        block && /git -C \/path\/to\/quorvik clean/ { taking = 1 }
        taking { print; if (!/\\$/) exit }' "$readme" 2>/dev/null)
    if [ -z "$cleanup" ]; then
        fault "packaging/openwrt/README.md: no 'git -C /path/to/quorvik clean' that removes what USE_SOURCE_DIR wrote"
        return 1
    fi
    if ! grep -q '^[^#]' "$written" 2>/dev/null; then
        fault "tests/firmware/real/openwrt-mips.source-dir: missing, or lists no path"
        return 1
    fi
    git clone -q "$tree" "$work/source-dir"
    mkdir -p "$work/source-dir/notes" "$work/source-dir/build/host" "$work/source-dir/ipkg-mine"
    echo "mine" >"$work/source-dir/notes/draft.md"
    echo "mine" >"$work/source-dir/quorvik.conf"
    echo "mine" >"$work/source-dir/ipkg-notes.txt"
    echo "mine" >"$work/source-dir/ipkg-mine/list"
    echo "a build of mine" >"$work/source-dir/build/host/CMakeCache.txt"
    while IFS= read -r path; do
        [[ -z $path || $path == '#'* ]] && continue
        mkdir -p "$work/source-dir/$(dirname "$path")"
        echo "written by the build" >"$work/source-dir/$path"
    done <"$written"
    (cd "$work" && bash -c "${cleanup//\/path\/to\/quorvik/$work/source-dir}") >"$work/cleanup.log" 2>&1 ||
        fault "packaging/openwrt/README.md: its clean-up failed: $(tr '\n' ' ' <"$work/cleanup.log")"
    left=$(while IFS= read -r path; do
        [[ -z $path || $path == '#'* ]] || [ ! -e "$work/source-dir/$path" ] || echo "$path"
    done <"$written" | head -n 5 | tr '\n' ' ')
    [ -z "$left" ] || fault "packaging/openwrt/README.md: its clean-up leaves what USE_SOURCE_DIR wrote: $left"
    gone=$(for path in notes/draft.md quorvik.conf build/host/CMakeCache.txt ipkg-notes.txt ipkg-mine/list; do
        [ -e "$work/source-dir/$path" ] || echo "$path"
    done | tr '\n' ' ')
    [ -z "$gone" ] || fault "packaging/openwrt/README.md: its clean-up removes the user's own $gone"
    passed "README: the clean-up after USE_SOURCE_DIR removes its $(grep -c '^[^#]' "$written") files, and nothing of the user's"
}

# The size the README gives the release's tarball in dl/, within a tenth of
# the first OpenWrt replay's.
check_openwrt_tarball_size() {
    readme_size_near "the release's tarball in dl/" packaging/openwrt/README.md 'tar\.gz`' openwrt openwrt_arch \
        "dl/quorvik-*.tar.gz"
}
