# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/check-packages: the release the packages name, and the
# checks of it. read_release finds it: CHANGELOG.md's newest dated section,
# the commit that dated it, and its tarball, remade here
# (scripts/packages/tarball.sh) into a mirror folder beside a copy with one
# byte changed, and unpacked; the packages' checks take their release from
# there, with LICENSE's hashes.
# shellcheck disable=SC2154 # tree, work, here, version: set by scripts/check-packages

read_release() {
    read -r release_version release_date <<<"$(release_section "$tree/CHANGELOG.md" 2>/dev/null)" || true
    release='' tarball='' tarball_sha256='' released='' license_sha256='' license_md5=''
    # shellcheck disable=SC2034 # read by the checks of each package
    released_files=0 mirror=$work/mirror mirror_changed=$work/mirror-changed
    [ -n "$release_version" ] || return 0
    release=$(release_commit "$tree" "$release_version" "$release_date" 2>"$work/release.log") || { release=; return 0; }
    tarball=$(release_tarball "$tree" "$release" "$mirror" 2>>"$work/release.log") || { tarball=; return 0; }
    tarball_sha256=$(sha256sum "$tarball" | cut -d ' ' -f 1)
    mkdir -p "$mirror_changed" "$work/released"
    cp "$tarball" "$mirror_changed/"
    # One byte changed, the gzip header's OS, so that it still unpacks: only
    # its hash tells it from the release's.
    printf '\013' | dd of="$mirror_changed/${tarball##*/}" bs=1 seek=9 conv=notrunc status=none
    tar -xzf "$tarball" -C "$work/released"
    released=$work/released/quorvik-$release_version
    # shellcheck disable=SC2034 # read by the checks of each package
    license_sha256=$(sha256sum "$released/LICENSE" | cut -d ' ' -f 1) license_md5=$(md5sum "$released/LICENSE" | cut -d ' ' -f 1)
    # shellcheck disable=SC2034 # read by the checks of each package
    released_files=$(find "$released" -type f -o -type l | wc -l)
}
# release_needed: what a check needs to compare with the release.
release_needed() { [ -n "$tarball_sha256" ] || not_run "the release's tarball is not known"; }

# same_as_released WHO FOLDER: a fault unless the source a package got is
# the release's tarball, unpacked.
same_as_released() {
    [ -d "$2" ] || { fault "$1: got no source in $2"; return 0; }
    if ! diff -rq --no-dereference "$released" "$2" >"$work/source.diff" 2>&1; then
        fault "$1: the source is not the release's:" "$(head -n 6 "$work/source.diff" |
            sed -e "s|$released|the release|g" -e "s|$2|source|g" | tr '\n' ' ')"
    fi
}

# hash_checked WHO FETCH SOURCE REFUSAL LOG: what a system's download of
# the release must do. FETCH MIRROR HASH downloads the tarball from the
# folder MIRROR and unpacks it into SOURCE, saying what it did in LOG, with
# the package's hash (HASH "theirs") or another one ("another"). From the
# mirror it gives the release's files; a tarball with one byte changed, and
# the tarball with another hash, are refused, saying REFUSAL.
hash_checked() {
    local who=${1:?hash_checked WHO FETCH SOURCE REFUSAL LOG} fetch=$2 source=$3 refusal=$4 log=$5
    if "$fetch" "$mirror" theirs; then
        same_as_released "$who" "$source"
    else
        fault "$who: the download of the release from a mirror failed: $(tr '\n' ' ' <"$log")"
    fi
    if "$fetch" "$mirror_changed" theirs || ! grep -qF -- "$refusal" "$log"; then
        fault "$who: a tarball with one byte changed was not refused: $(tr '\n' ' ' <"$log")"
    fi
    if "$fetch" "$mirror" another || ! grep -qF -- "$refusal" "$log"; then
        fault "$who: the release's tarball was not refused with another hash: $(tr '\n' ' ' <"$log")"
    fi
}

# team_repository FOLDER: a team's own repository, once, whose
# CMakeLists.txt declares a project of its own.
team_repository() {
    [ ! -d "${1:?team_repository FOLDER}/.git" ] || return 0
    mkdir -p "$1"
    printf 'cmake_minimum_required(VERSION 3.25)\nproject(teamtool VERSION 2.0 LANGUAGES C)\n' >"$1/CMakeLists.txt"
    git -C "$1" init -q
    git -C "$1" add CMakeLists.txt
    git -C "$1" -c user.name=team -c user.email=team@quorvik.invalid commit -q -m "the team's own"
}

# CHANGELOG.md names the release: an "## [Unreleased]" section first, then
# the newest release with its date, which is project()'s version.
check_release_versions() {
    local first
    first=$(grep -m 1 '^## ' "$tree/CHANGELOG.md" 2>/dev/null || true)
    [ "$first" = "## [Unreleased]" ] || fault "CHANGELOG.md: the first section is '$first', not '## [Unreleased]'"
    if [ -z "$release_version" ]; then
        fault "CHANGELOG.md: no section '## [X.Y.Z] - YYYY-MM-DD': no release"
    elif [ "$release_version" != "$version" ]; then
        fault "CMakeLists.txt: project()'s version $version is not the newest release's in CHANGELOG.md, $release_version"
    fi
    passed "CHANGELOG.md: the newest release is $release_version of $release_date, project()'s version"
}

# The release commit: the first of HEAD's first-parent history that dated
# the release's section, with project()'s version.
check_release_commit() {
    [ -n "$release_version" ] || not_run "CHANGELOG.md names no release" || return 1
    [ -n "$release" ] || { fault "CHANGELOG.md: $release_version: $(tr '\n' ' ' <"$work/release.log")"; return 1; }
    [ "$(project_version "$(git -C "$tree" show "$release:CMakeLists.txt")")" = "$release_version" ] ||
        fault "$release, the commit that dated $release_version in CHANGELOG.md, has not that version in project()"
    passed "the release commit of $release_version: $release, the first of HEAD's history to date its section"
}

# The release's tarball, made from its commit alone: the commit's files
# under quorvik-VERSION/, but packaging/ where the commit's .gitattributes
# leaves it out; the same bytes from two clones at other paths, under other
# umasks, time zones and git configurations.
check_release_tarball() {
    [ -n "$release" ] || not_run "no release commit" || return 1
    [ -n "$tarball" ] || { fault "the release's tarball: $(tr '\n' ' ' <"$work/release.log")"; return 1; }
    local clone status left_out='^$' but=
    # What the commit's .gitattributes leaves out of the tarball.
    if grep -qx '/packaging export-ignore' < <(git -C "$tree" show "$release:.gitattributes" 2>/dev/null); then
        left_out='^packaging/' but=" but packaging/"
    fi
    diff <(git -C "$tree" ls-tree -r --name-only "$release" | grep -v "$left_out" | sort) \
        <(tar -tzf "$tarball" | grep -v '/$' | sed "s|^quorvik-$release_version/||" | sort) >"$work/tarball.diff" ||
        fault "${tarball##*/}: not the files of $release but those its .gitattributes leaves out (< the commit's only, > the tarball's only):" \
            "$(head -n 6 "$work/tarball.diff" | tr '\n' ' ')"
    [ -z "$(tar -tzf "$tarball" | grep -v "^quorvik-$release_version/" || true)" ] ||
        fault "${tarball##*/}: files outside quorvik-$release_version/"
    # Two clones that would make another tarball, were they asked: a clone's
    # own configuration and attributes, the user's, a umask, a time zone.
    printf '[core]\n\tautocrlf = true\n[tar]\n\tumask = 0\n' >"$work/gitconfig"
    for clone in "$work/a clone/of quorvik" "$work/other"; do
        git clone -q --no-hardlinks "$tree" "$clone"
        git -C "$clone" config tar.umask 0077
        printf '* export-subst\n/packaging -export-ignore\n' >"$clone/.git/info/attributes"
    done
    status=0
    (umask 077 && TZ=Pacific/Kiritimati GIT_CONFIG_GLOBAL=$work/gitconfig \
        release_tarball "$work/a clone/of quorvik" "$release" "$work/again 1" >/dev/null) || status=1
    (umask 002 && TZ=America/St_Johns LC_ALL=C release_tarball "$work/other" "$release" "$work/again-2" >/dev/null) || status=1
    if [ "$status" -ne 0 ] || ! cmp -s "$tarball" "$work/again 1/${tarball##*/}" || ! cmp -s "$tarball" "$work/again-2/${tarball##*/}"; then
        fault "${tarball##*/}: not the same bytes from two other clones, umasks and time zones: $(sha256sum "$work/again 1/${tarball##*/}" \
            "$work/again-2/${tarball##*/}" 2>&1 | cut -d ' ' -f 1 | tr '\n' ' ')"
    fi
    passed "${tarball##*/}: the $(tar -tzf "$tarball" | grep -vc '/$') files of $release$but; the same bytes from two other clones, paths, umasks, time zones and git configurations; sha256 $tarball_sha256"
}

# The bump to the next release, made by scripts/release in a clone: one
# commit, and an upgrade for each system: Buildroot builds it in a folder
# of its own, opkg and apk order it after this one, Yocto's PV is later.
check_release_bump() {
    release_needed || return 1
    local clone=$work/bump next commits changed br_before br_after ow_before ow_after pv_after recipe
    next=${version%.*}.$((${version##*.} + 1))
    git clone -q --no-hardlinks "$tree" "$clone"
    export GIT_AUTHOR_NAME=check GIT_AUTHOR_EMAIL=check@quorvik.invalid GIT_COMMITTER_NAME=check GIT_COMMITTER_EMAIL=check@quorvik.invalid
    sed -i "s/^## \\[Unreleased\\]\$/&\\n\\n### Fixed\\n\\n- What the next release mends./" "$clone/CHANGELOG.md"
    git -C "$clone" commit -q -a -m "an entry for $next"
    commits=$(git -C "$clone" rev-list --count HEAD)
    if ! (cd "$clone" && "$here/scripts/release" "$next") >"$work/bump.log" 2>&1; then
        fault "scripts/release $next failed: $(tr '\n' ' ' <"$work/bump.log")"
        return 1
    fi
    [ "$(git -C "$clone" rev-list --count HEAD)" -eq $((commits + 1)) ] || fault "scripts/release $next: not one commit"
    changed=$(git -C "$clone" diff --name-only HEAD^ HEAD | grep -vE '^(CMakeLists\.txt|CHANGELOG\.md|packaging/.*)$' || true)
    [ -z "$changed" ] || fault "scripts/release $next: changed $changed too"
    br_before=$(br_make_in "$tree/$br" values 2>&1 | sed -n 's/^QUORVIK_DIR=//p')
    br_after=$(br_make_in "$clone/$br" values 2>&1 | sed -n 's/^QUORVIK_DIR=//p')
    [ -n "$br_after" ] && [ "$br_after" != "$br_before" ] ||
        fault "$br_pkg/quorvik.mk: after the bump to $next, the build folder is '$br_after', not a new one: Buildroot would not build it"
    openwrt_version() { # FOLDER: VERSION-rRELEASE of the Makefile there
        make -s --no-print-directory -C "$1" TOPDIR="$stubs/openwrt" BUILD_DIR="$work/openwrt-build" values 2>&1 |
            sed -n 's/^PKG_VERSION=//p; s/^PKG_RELEASE=/-r/p' | tr -d '\n'
    }
    ow_before=$(openwrt_version "$tree/$openwrt")
    ow_after=$(openwrt_version "$clone/$openwrt")
    dpkg --compare-versions "$ow_after" gt "$ow_before" 2>/dev/null ||
        fault "$openwrt/Makefile: after the bump to $next, '$ow_after' is no upgrade of '$ow_before' for opkg and apk"
    recipe=$(cd "$clone" && compgen -G "$layer/recipes-connectivity/quorvik/quorvik_*.bb" || true)
    pv_after=${recipe##*/quorvik_}
    pv_after=${pv_after%.bb}
    [ "$(wc -w <<<"$recipe")" -eq 1 ] && [ "$pv_after" = "$next" ] && dpkg --compare-versions "$pv_after" gt "$version" ||
        fault "$layer: after the bump to $next, the recipes are '$recipe', not one quorvik_$next.bb"
    passed "the bump to $next: one commit; a new build folder for Buildroot, $ow_before then $ow_after for opkg and apk, PV $version then $pv_after for Yocto"
}
