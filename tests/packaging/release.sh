#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that scripts/release makes a release in one commit, in clones of
# this checkout's HEAD, and that the release holds. The CHANGELOG the
# release dates is the checkout's own.
#
# What it checks:
#   - the release refuses, changing nothing: a VERSION that is not X.Y.Z or
#     not later than project()'s, uncommitted changes, an empty
#     "## [Unreleased]", a version the CHANGELOG has already, a checkout
#     that is not quorvik's;
#   - the release is one commit of CMakeLists.txt, CHANGELOG.md and the
#     packages, and CHANGELOG.md names the release before and its commit;
#   - scripts/check-packages passes right after it, with the replays of
#     this checkout;
#   - scripts/release --tarball in a clone of the release, at another path
#     and umask, remakes the tarball byte for byte, the packages' sha256;
#   - the tarball builds with the tests, as the host preset builds them;
#   - planted: a release that leaves OpenWrt's hash as it was fails
#     check-packages; a checkout whose .gitattributes keeps packaging/ in
#     the tarball makes the release fail.
#   tests/packaging/release.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/packages/tarball.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export GIT_AUTHOR_NAME=release GIT_AUTHOR_EMAIL=release@quorvik.invalid GIT_COMMITTER_NAME=release \
    GIT_COMMITTER_EMAIL=release@quorvik.invalid
export QUORVIK_FIRMWARE_BUILDS=${QUORVIK_FIRMWARE_BUILDS:-$root/build/firmware}
export QUORVIK_OPENWRT_STAGE=${QUORVIK_OPENWRT_STAGE:-$QUORVIK_FIRMWARE_BUILDS/openwrt/stage}
failed=0
fail() {
    echo "release.sh: $*" >&2
    failed=1
}

current=$(project_version "$(git -C "$root" show HEAD:CMakeLists.txt)")
next=${current%.*}.$((${current##*.} + 1))

# clone NAME [REPOSITORY]: a clone of HEAD, or of REPOSITORY, in the work
# folder. make, and so check-packages, takes no space in a path; the
# others have one.
clone() {
    git clone -q --no-hardlinks "${2:-$root}" "$work/${1:?clone NAME [REPOSITORY]}"
    echo "$work/$1"
}
# releasable NAME: a clone with something to release, as right after a
# release there is nothing.
releasable() {
    local checkout
    checkout=$(clone "${1:?releasable NAME}")
    sed -i 's/^## \[Unreleased\]$/&\n\n### Fixed\n\n- What the next release mends./' "$checkout/CHANGELOG.md"
    git -C "$checkout" commit -q -a -m "an entry for $next"
    echo "$checkout"
}
# refused WHO CHECKOUT TEXT VERSION: scripts/release VERSION fails there,
# saying TEXT, and leaves HEAD and the work tree as they were.
refused() {
    local who=$1 checkout=$2 text=$3 before
    before=$(git -C "$checkout" rev-parse HEAD)$(git -C "$checkout" status --porcelain)
    if (cd "$checkout" && "$root/scripts/release" "$4") >"$work/refused.log" 2>&1; then
        fail "$who: scripts/release $4 went on"
    elif ! grep -qF -- "$text" "$work/refused.log"; then
        fail "$who: scripts/release $4 stopped without '$text': $(tr '\n' ' ' <"$work/refused.log")"
    elif [ "$(git -C "$checkout" rev-parse HEAD)$(git -C "$checkout" status --porcelain)" != "$before" ]; then
        fail "$who: scripts/release $4 was refused, but changed the checkout"
    else
        echo "  ok: $who: refused, '$text'"
    fi
}

echo "-- refusals"
checkout=$(clone "refusals of a/checkout")
refused "not X.Y.Z" "$checkout" "is not X.Y.Z" "${next%.*}"
refused "not later" "$checkout" "is not later than project()'s version, $current" "$current"
echo "# an edit" >>"$checkout/LICENSE"
refused "uncommitted changes" "$checkout" "uncommitted changes" "$next"
git -C "$checkout" checkout -q LICENSE
awk '/^## \[Unreleased\]$/ { print; print ""; skipping = 1; next } skipping && /^## / { skipping = 0 } !skipping' \
    "$checkout/CHANGELOG.md" >"$work/changelog" && cp "$work/changelog" "$checkout/CHANGELOG.md"
git -C "$checkout" commit -q -a --allow-empty -m "nothing unreleased"
refused "an empty Unreleased section" "$checkout" "'## [Unreleased]' section is empty" "$next"
git -C "$checkout" reset -q --hard HEAD^
sed -i "s/^## \\[Unreleased\\]\$/&\\n\\n## [$next] - 2000-01-01/" "$checkout/CHANGELOG.md"
git -C "$checkout" commit -q -a -m "a section of $next"
refused "a version the CHANGELOG has" "$checkout" "has a section for $next already" "$next"
mkdir -p "$work/team"
printf 'project(teamtool VERSION 2.0)\n' >"$work/team/CMakeLists.txt"
git -C "$work/team" init -q && git -C "$work/team" add -A && git -C "$work/team" commit -q -m team
refused "another project" "$work/team" "is no quorvik checkout" "$next"

echo "-- the release of $next"
checkout=$(releasable release)
head=$(git -C "$checkout" rev-parse HEAD)
if ! (cd "$checkout" && "$root/scripts/release" "$next") >"$work/release.log" 2>&1; then
    cat "$work/release.log"
    fail "scripts/release $next failed"
    exit 1
fi
release=$(git -C "$checkout" rev-parse HEAD)
[ "$(git -C "$checkout" rev-parse HEAD^)" = "$head" ] || fail "scripts/release $next: not one commit on HEAD"
changed=$(git -C "$checkout" diff --name-status -M HEAD^ HEAD | awk '{ print $NF }' | sort | tr '\n' ' ')
recipe_folder=packaging/yocto/meta-quorvik/recipes-connectivity/quorvik
want="CHANGELOG.md CMakeLists.txt packaging/buildroot/package/quorvik/quorvik.hash packaging/buildroot/package/quorvik/quorvik.mk packaging/openwrt/quorvik/Makefile $recipe_folder/quorvik_$next.bb "
[ "$changed" = "$want" ] || fail "scripts/release $next changed '$changed', not '$want'"
read -r previous previous_date <<<"$(release_section "$root/CHANGELOG.md")"
previous_commit=$(release_commit "$root" "$previous" "$previous_date")
heading="## [$next] - $(TZ=UTC git -C "$checkout" log -1 --format=%cd --date=format-local:%Y-%m-%d HEAD)"
since="Changes since $previous, whose release commit is $previous_commit."
[ "$(grep -A 4 -xF '## [Unreleased]' "$checkout/CHANGELOG.md" | tr '\n' '|')" = "## [Unreleased]||$heading||$since|" ] ||
    fail "CHANGELOG.md after the release: $(grep -A 4 -xF '## [Unreleased]' "$checkout/CHANGELOG.md" | tr '\n' '|')"
[ -z "$(git -C "$checkout" status --porcelain)" ] || fail "scripts/release $next left changes: $(git -C "$checkout" status --porcelain)"
echo "  ok: one commit, $release, of $changed; CHANGELOG.md: '$heading', '$since'"
tarball=$checkout/build/release/quorvik-$next.tar.gz
sha256=$(sha256sum "$tarball" | cut -d ' ' -f 1)

if "$root/scripts/check-packages" "$checkout" >"$work/check.log" 2>&1; then
    echo "  ok: scripts/check-packages right after it: $(tail -n 1 "$work/check.log")"
else
    grep -v '^  ok' "$work/check.log"
    fail "scripts/check-packages fails right after the release"
fi

other=$(clone "another clone/of it" "$checkout")
if (cd "$other" && umask 077 && TZ=Asia/Kathmandu "$root/scripts/release" --tarball "$release") >"$work/again.log" 2>&1 &&
    cmp -s "$tarball" "$other/build/release/quorvik-$next.tar.gz"; then
    echo "  ok: scripts/release --tarball $release in a clone of it: the same bytes, sha256 $sha256"
else
    fail "scripts/release --tarball in a clone of the release: not the same bytes: $(tr '\n' ' ' <"$work/again.log")"
fi
grep -qF "PKG_HASH:=$sha256" "$checkout/packaging/openwrt/quorvik/Makefile" ||
    fail "the packages do not name the tarball's sha256, $sha256"

# The host preset in the unpacked tarball, its compiler through ccache where
# a check set it: the build and the tests' build are the checkout's, so the
# cache serves them.
mkdir -p "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
source=$work/unpacked/quorvik-$next
if (cd "$source" && CCACHE_BASEDIR=$source cmake --preset host >"$work/build.log" 2>&1 &&
    CCACHE_BASEDIR=$source cmake --build --preset host -j "$(nproc)" >>"$work/build.log" 2>&1); then
    echo "  ok: the tarball builds with its tests (the host preset, BUILD_TESTING on): $(find "$source/build/host" -type f -perm -u+x -name '*_tests' | wc -l) test programs"
else
    tail -n 20 "$work/build.log"
    fail "the tarball does not build with its tests"
fi

echo "-- planted"
# A release that leaves OpenWrt's hash as it was.
mkdir -p "$work/planted/scripts/packages"
cp "$root/scripts/release" "$work/planted/scripts/"
sed 's/ -e "s\/^PKG_HASH:=\.\*\/PKG_HASH:=$sha256\/"//' "$root/scripts/packages/tarball.sh" >"$work/planted/scripts/packages/tarball.sh"
if cmp -s "$root/scripts/packages/tarball.sh" "$work/planted/scripts/packages/tarball.sh"; then
    fail "planted: the sed program changed nothing in scripts/packages/tarball.sh"
fi
checkout=$(releasable planted-hash)
if ! (cd "$checkout" && "$work/planted/scripts/release" "$next") >"$work/planted.log" 2>&1; then
    fail "planted: the release that leaves OpenWrt's hash failed itself: $(tr '\n' ' ' <"$work/planted.log")"
elif "$root/scripts/check-packages" "$checkout" >"$work/check.log" 2>&1 ||
    ! grep -qF "PKG_HASH is '" "$work/check.log"; then
    fail "planted: check-packages did not catch a release that left OpenWrt's hash: $(grep -v '^  ok' "$work/check.log" | tr '\n' ' ')"
else
    echo "  ok: a release that leaves OpenWrt's hash fails check-packages: $(grep -F "PKG_HASH is '" "$work/check.log" | head -n 1 | cut -c 1-120)"
fi
# A checkout whose tarball keeps the packages, which hold its hash.
checkout=$(releasable "planted attributes")
git -C "$checkout" rm -q .gitattributes
git -C "$checkout" commit -q -m "the packages in the tarball"
if (cd "$checkout" && "$root/scripts/release" "$next") >"$work/planted.log" 2>&1 ||
    ! grep -qF "is not the one the packages name" "$work/planted.log"; then
    fail "planted: a release whose tarball holds the packages went on: $(tr '\n' ' ' <"$work/planted.log")"
else
    echo "  ok: a release whose tarball holds the packages fails: $(grep -F 'is not the one' "$work/planted.log" | cut -c 1-120)"
fi

[ "$failed" -eq 0 ] || exit 1
echo "release: scripts/release $next makes one commit, and the release holds"
