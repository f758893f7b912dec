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
# Build/Prepare and its install step in $work/openwrt-n, its values in
# $work/openwrt-values, and the status of that read.
openwrt_read() {
    if [ ! -f "$work/openwrt-read.status" ]; then
        local status=0
        mkdir -p "$work/openwrt/feeds" "$work/openwrt/package/feeds/quorvik"
        ln -s "$tree/packaging/openwrt" "$work/openwrt/feeds/quorvik"
        ln -s ../../../feeds/quorvik/quorvik "$work/openwrt/package/feeds/quorvik/quorvik"
        "${openwrt_make[@]}" -n values prepare install >"$work/openwrt-n" 2>&1 || status=$?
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

# The package's version, license, maintainer, URL, DEPENDS, git source at
# HEAD and PIE opt-in, as make reads them.
check_openwrt_make() {
    [ -f "$makefile" ] || { fault "$openwrt/Makefile: missing"; return 1; }
    local said pair name
    if ! openwrt_read; then
        # The warnings and errors, or all that make said when there is none.
        said=$(grep -E 'warning|\*\*\*' "$work/openwrt-n" || cat "$work/openwrt-n")
        fault "$openwrt/Makefile: make -n with OpenWrt's stand-ins: $(tr '\n' ' ' <<<"$said")"
        return 1
    fi
    ok "make -n: the Makefile read with the stand-ins, Build/Prepare and the install step expanded"
    for pair in PKG_NAME=quorvik PKG_VERSION="$version" PKG_LICENSE=MIT PKG_LICENSE_FILES=LICENSE \
        PKG_INSTALL=1 URL="$homepage"; do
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
    [ "$(openwrt_value PKG_SOURCE_PROTO)" = git ] ||
        fault "$openwrt/Makefile: PKG_SOURCE_PROTO is '$(openwrt_value PKG_SOURCE_PROTO)', not git"
    [ "$(realpath -m "$(openwrt_value PKG_SOURCE_URL)")" = "$tree" ] ||
        fault "$openwrt/Makefile: PKG_SOURCE_URL '$(openwrt_value PKG_SOURCE_URL)' is not the tree the feed is in"
    [ "$(openwrt_value PKG_SOURCE_VERSION)" = "$head" ] ||
        fault "$openwrt/Makefile: PKG_SOURCE_VERSION '$(openwrt_value PKG_SOURCE_VERSION)' is not HEAD's commit, $head"
    [ "$(openwrt_value PKG_ASLR_PIE_REGULAR)" = 1 ] ||
        fault "$openwrt/Makefile: no PKG_ASLR_PIE_REGULAR:=1: OpenWrt's compiler makes it PIE only on that opt-in"
    passed "make: the package's version, license, maintainer, URL, DEPENDS, git source at HEAD and PIE opt-in"
}

# A later commit is a later package version, as opkg compares them (its
# comparison is dpkg's, and apk orders -rN the same way): the release counts
# HEAD's commits. The commit's tarball, once in dl/, has its own hash for
# PKG_MIRROR_HASH, so that a second compile of the same commit fetches and
# rebuilds nothing; before, none, so that the download clones the checkout
# and asks no mirror.
check_openwrt_release() {
    openwrt_needs_make || return 1
    local kept earlier later
    [ "$(openwrt_value PKG_RELEASE)" = "$(git -C "$tree" rev-list --count HEAD)" ] ||
        fault "$openwrt/Makefile: PKG_RELEASE '$(openwrt_value PKG_RELEASE)' is not the number of commits of HEAD"
    [ "$(openwrt_value PKG_SOURCE)" = "quorvik-$version-$head.tar.zst" ] ||
        fault "$openwrt/Makefile: PKG_SOURCE '$(openwrt_value PKG_SOURCE)' is not named after the commit, quorvik-$version-$head.tar.zst"
    [ -z "$(openwrt_value PKG_MIRROR_HASH)" ] ||
        fault "$openwrt/Makefile: PKG_MIRROR_HASH is '$(openwrt_value PKG_MIRROR_HASH)' with no tarball in dl/: the download asks mirrors first"
    mkdir -p "$work/openwrt/dl"
    echo "a kept tarball" >"$work/openwrt/dl/quorvik-$version-$head.tar.zst"
    kept=$("${openwrt_make[@]}" -s values | sed -n 's/^PKG_MIRROR_HASH=//p')
    [ "$kept" = "$(sha256sum <"$work/openwrt/dl/quorvik-$version-$head.tar.zst" | cut -d ' ' -f 1)" ] ||
        fault "$openwrt/Makefile: PKG_MIRROR_HASH is '$kept' with the commit's tarball in dl/, not its hash: every compile fetches the commit again and rebuilds"
    rm "$work/openwrt/dl/quorvik-$version-$head.tar.zst"
    git clone -q "$tree" "$work/openwrt-later"
    cp "$makefile" "$work/openwrt-later/$openwrt/Makefile"
    git -C "$work/openwrt-later" -c user.name=check -c user.email=check@quorvik.invalid commit -q -a --allow-empty -m later
    openwrt_later() { # NAME: its value with the Makefile in the later commit
        make -s --no-print-directory -C "$work/openwrt-later/$openwrt" TOPDIR="$stubs/openwrt" \
            BUILD_DIR="$work/openwrt/build_dir" values 2>&1 | sed -n "s/^$1=//p"
    }
    earlier=$(openwrt_value PKG_VERSION)-r$(openwrt_value PKG_RELEASE)
    later=$(openwrt_later PKG_VERSION)-r$(openwrt_later PKG_RELEASE)
    dpkg --compare-versions "$later" gt "$earlier" 2>/dev/null ||
        fault "$openwrt/Makefile: the package of a later commit, '$later', is no upgrade of HEAD's, '$earlier'"
    [ "$(openwrt_later PKG_BUILD_DIR)" != "$(openwrt_value PKG_BUILD_DIR)" ] ||
        fault "$openwrt/Makefile: HEAD and a later commit share the build folder $(openwrt_value PKG_BUILD_DIR):" \
            "going back to a commit whose tarball is in dl/ would package the last one built"
    passed "make: the release counts HEAD's commits, $earlier then $later for a later commit; the tarball and build folder named after the commit, the tarball kept"
}

# Refused when make reads it, with git's reason: the Makefile copied where
# three folders up is no git repository, into another repository (a feed of
# a team's own, OpenWrt's own package/), or into a shallow clone, whose
# commits cannot be counted.
check_openwrt_refuses_copies() {
    openwrt_needs_make || return 1
    local copy text i
    mkdir -p "$work/openwrt-alone/feed/x" "$work/openwrt-tree/package/network"
    git init -q "$work/openwrt-tree"
    git -C "$work/openwrt-tree" -c user.name=check -c user.email=check@quorvik.invalid commit -q --allow-empty -m openwrt
    git clone -q --depth 1 "file://$tree" "$work/openwrt-shallow"
    local openwrt_refusals=(
        # the Makefile's folder                     what the refusal says
        "$work/openwrt-alone/feed/x/quorvik"         "cannot read HEAD's commit of the checkout $work/openwrt-alone && not a git repository"
        "$work/openwrt-tree/package/network/quorvik" "cannot read HEAD's commit of the checkout $work/openwrt-tree && does not exist in 'HEAD'"
        "$work/openwrt-shallow/$openwrt"            "$work/openwrt-shallow is a shallow clone && fetch --unshallow"
    )
    for ((i = 0; i < ${#openwrt_refusals[@]}; i += 2)); do
        copy=${openwrt_refusals[i]}
        mkdir -p "$copy"
        cp "$makefile" "$copy/Makefile"
        if GIT_CEILING_DIRECTORIES=$work make -s --no-print-directory -C "$copy" TOPDIR="$stubs/openwrt" \
            BUILD_DIR="$work/openwrt/build_dir" values >"$work/openwrt-refused" 2>&1; then
            fault "$openwrt/Makefile: copied to ${copy#"$work"/}, make went on: $(grep -E '^PKG_(SOURCE_VERSION|RELEASE)=' "$work/openwrt-refused" | tr '\n' ' ')"
            continue
        fi
        while IFS= read -r text; do
            grep -qF -- "$text" "$work/openwrt-refused" ||
                fault "$openwrt/Makefile: copied to ${copy#"$work"/}, make stopped without '$text': $(tr '\n' ' ' <"$work/openwrt-refused")"
        done <<<"${openwrt_refusals[i + 1]// && /$'\n'}"
    done
    passed "make stops, with git's reason, for a copy outside a quorvik checkout and in a shallow clone"
}

# What the download and Build/Prepare put in the build folder: HEAD's
# committed tree.
check_openwrt_source() {
    openwrt_needs_make || return 1
    if ! "${openwrt_make[@]}" -s prepare >"$work/openwrt-prepare" 2>&1; then
        fault "$openwrt/Makefile: Build/Prepare failed: $(tr '\n' ' ' <"$work/openwrt-prepare")"
    fi
    same_as_committed "$openwrt/Makefile (download and Build/Prepare)" "$(openwrt_value PKG_BUILD_DIR)"
    passed "$openwrt/Makefile (download and Build/Prepare): the source is HEAD's committed tree, its $head_files tracked files, and nothing else"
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
# openwrt-mips.source-dir) beside a file and a folder of the user's own and
# the ignored build/: it must remove every path of the list, and nothing
# else.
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
    mkdir -p "$work/source-dir/notes" "$work/source-dir/build/host"
    echo "mine" >"$work/source-dir/notes/draft.md"
    echo "mine" >"$work/source-dir/quorvik.conf"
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
    gone=$(for path in notes/draft.md quorvik.conf build/host/CMakeCache.txt; do
        [ -e "$work/source-dir/$path" ] || echo "$path"
    done | tr '\n' ' ')
    [ -z "$gone" ] || fault "packaging/openwrt/README.md: its clean-up removes the user's own $gone"
    passed "README: the clean-up after USE_SOURCE_DIR removes its $(grep -c '^[^#]' "$written") files, and nothing of the user's"
}

# The size the README gives the commit's tarball in dl/, within a tenth of
# the first OpenWrt replay's, which packs it as OpenWrt does.
check_openwrt_tarball_size() {
    local target tarball
    for target in $(targets); do
        [ -z "$(target_field "$target" openwrt_arch)" ] || break
    done
    tarball=$(compgen -G "$firmware/openwrt-$target/dl/quorvik-*.tar.zst" | head -n 1 || true)
    if [ -z "$tarball" ]; then
        fault "no tarball in $firmware/openwrt-$target/dl: run scripts/firmware-builds openwrt-$target first"
        return 1
    fi
    readme_size_near "the commit's tarball" packaging/openwrt/README.md 'tar\.zst`' "$tarball"
}
