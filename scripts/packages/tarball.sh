# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/release, scripts/check-packages and
# scripts/firmware-builds: the release's source tarball, which commit a
# release is, and the packages' lines that name a release.
#
# The tarball of a commit, quorvik-VERSION.tar.gz (VERSION that of the
# commit's project()), is the tar that git archive writes for the commit,
# its files under quorvik-VERSION/, less its first record, the pax header
# that names the commit; then gzip -n. So it holds the commit's files in
# git's order, each dated the commit's time, with no name or time of its
# own: the same bytes from any clone, at any path, under any umask, time
# zone or git configuration. The commit's .gitattributes leaves packaging/
# out (export-ignore): the packages hold the tarball's hash, so the
# tarball holds neither them nor the commit's id.
#   release_tarball REPOSITORY COMMIT FOLDER    writes FOLDER/quorvik-VERSION.tar.gz
#                                               and prints its path
#   project_version TEXT                        the VERSION of the project() in TEXT
#   release_commit REPOSITORY VERSION [DATE]    the release commit of VERSION
#   release_section CHANGELOG                   "VERSION DATE" of its newest release
#   write_release PACKAGING VERSION SHA256 LICENSE
#                                               the packages' lines for a release

project_version() {
    tr '\n' ' ' <<<"${1:?project_version TEXT}" | grep -oE 'project\([^)]*\)' | head -n 1 |
        sed -nE 's/.* VERSION ([0-9]+(\.[0-9]+)*).*/\1/p'
}

release_tarball() {
    local repository=${1:?release_tarball REPOSITORY COMMIT FOLDER} commit=${2:?release_tarball REPOSITORY COMMIT FOLDER}
    local folder=${3:?release_tarball REPOSITORY COMMIT FOLDER} objects version scratch size skip
    objects=$(git -C "$repository" rev-parse --path-format=absolute --git-path objects) || return 1
    commit=$(git -C "$repository" rev-parse --verify -q "$commit^{commit}") || {
        echo "release_tarball: $2 is no commit of $repository" >&2
        return 1
    }
    version=$(project_version "$(git -C "$repository" show "$commit:CMakeLists.txt")")
    [ -n "$version" ] || { echo "release_tarball: $commit has no project() with a VERSION" >&2; return 1; }
    # A git folder of its own that borrows the repository's objects: none of
    # the clone's configuration, attributes or replaced objects, nor the
    # caller's environment, reaches the archive.
    scratch=$(mktemp -d)
    git init -q --bare --template= "$scratch/git" &&
        echo "$objects" >"$scratch/git/objects/info/alternates" &&
        env -i PATH="$PATH" HOME="$scratch" GIT_CONFIG_NOSYSTEM=1 GIT_CONFIG_GLOBAL=/dev/null \
            GIT_NO_REPLACE_OBJECTS=1 git --git-dir="$scratch/git" -c core.autocrlf=false -c core.eol=lf \
            -c tar.umask=022 archive --format=tar --prefix="quorvik-$version/" "$commit" >"$scratch/tar" || {
        rm -rf "$scratch"
        echo "release_tarball: git archive of $commit failed" >&2
        return 1
    }
    # The first record is the pax global header, "comment=COMMIT": its
    # header block, then its data in whole blocks.
    if [ "$(head -c 17 "$scratch/tar")" != pax_global_header ] ||
        [ "$(dd if="$scratch/tar" bs=1 skip=156 count=1 status=none)" != g ]; then
        rm -rf "$scratch"
        echo "release_tarball: git archive of $commit does not start with its pax header" >&2
        return 1
    fi
    size=$(dd if="$scratch/tar" bs=1 skip=124 count=11 status=none)
    skip=$((512 + (8#$size + 511) / 512 * 512))
    mkdir -p "$folder"
    tail -c +$((skip + 1)) "$scratch/tar" | gzip -9 -n >"$folder/quorvik-$version.tar.gz"
    rm -rf "$scratch"
    echo "$folder/quorvik-$version.tar.gz"
}

# The newest release that CHANGELOG names: its first "## [VERSION] - DATE".
release_section() {
    sed -nE 's/^## \[([0-9]+(\.[0-9]+)*)\] - ([0-9]{4}-[0-9]{2}-[0-9]{2})$/\1 \3/p' "${1:?release_section CHANGELOG}" |
        head -n 1
}

# The release commit of VERSION: the first commit of HEAD's first-parent
# history whose CHANGELOG.md has the line "## [VERSION] - DATE" (any DATE
# when none is given), the commit that dated the section.
release_commit() {
    local repository=${1:?release_commit REPOSITORY VERSION [DATE]} version=${2:?release_commit REPOSITORY VERSION [DATE]}
    local date='[0-9]{4}-[0-9]{2}-[0-9]{2}' pattern commit found=
    [ -z "${3:-}" ] || date=$3
    pattern="^## \\[${version//./\\.}\\] - $date\$"
    for commit in $(git -C "$repository" log --first-parent --format=%H -G"$pattern" -- CHANGELOG.md); do
        grep -qE "$pattern" < <(git -C "$repository" show "$commit:CHANGELOG.md" 2>/dev/null) && found=$commit
    done
    [ -n "$found" ] || { echo "release_commit: no commit of $repository dates the section '## [$version] - ${3:-DATE}'" >&2; return 1; }
    echo "$found"
}

# The packages' lines that name a release: its version, the tarball's
# sha256 and LICENSE's hashes (the file LICENSE), in the packages of
# PACKAGING; the Yocto recipe takes the version's name.
write_release() {
    local packaging=${1:?write_release PACKAGING VERSION SHA256 LICENSE} version=${2:?write_release PACKAGING VERSION SHA256 LICENSE}
    local sha256=${3:?write_release PACKAGING VERSION SHA256 LICENSE} license=${4:?write_release PACKAGING VERSION SHA256 LICENSE}
    local mk=$packaging/buildroot/package/quorvik/quorvik.mk hash=$packaging/buildroot/package/quorvik/quorvik.hash
    local makefile=$packaging/openwrt/quorvik/Makefile recipes recipe license_sha256 license_md5
    license_sha256=$(sha256sum <"$license" | cut -d ' ' -f 1)
    license_md5=$(md5sum <"$license" | cut -d ' ' -f 1)
    sed -i -E "s/^QUORVIK_VERSION = .*/QUORVIK_VERSION = $version/" "$mk"
    sed -i -E -e "s/^sha256  [0-9a-f]{64}  quorvik-.*\\.tar\\.gz$/sha256  $sha256  quorvik-$version.tar.gz/" \
        -e "s/^sha256  [0-9a-f]{64}  LICENSE$/sha256  $license_sha256  LICENSE/" "$hash"
    sed -i -E -e "s/^PKG_VERSION:=.*/PKG_VERSION:=$version/" -e "s/^PKG_RELEASE:=.*/PKG_RELEASE:=1/" \
        -e "s/^PKG_HASH:=.*/PKG_HASH:=$sha256/" "$makefile"
    recipes=("$packaging"/yocto/meta-quorvik/recipes-connectivity/quorvik/quorvik_*.bb)
    [ "${#recipes[@]}" -eq 1 ] && [ -f "${recipes[0]}" ] || {
        echo "write_release: not one recipe in $packaging/yocto/meta-quorvik/recipes-connectivity/quorvik" >&2
        return 1
    }
    recipe=${recipes[0]%/*}/quorvik_$version.bb
    [ "${recipes[0]}" = "$recipe" ] || mv "${recipes[0]}" "$recipe"
    sed -i -E -e "s/^SRC_URI\\[sha256sum\\] = .*/SRC_URI[sha256sum] = \"$sha256\"/" \
        -e "s/^(LIC_FILES_CHKSUM = \"file:\\/\\/LICENSE;md5=)[0-9a-f]{32}\"/\\1$license_md5\"/" "$recipe"
}
