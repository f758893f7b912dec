# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the recipes (scripts/parts/): fetches Debian source packages
# through an apt set-up of its own, in DIR/apt: its own source list (deb-src
# of the machine's suites), package lists and cache, so that the machine's
# own package lists are never touched. Unpacks them in DIR.
#   apt_source DIR PACKAGE=VERSION...

apt_source() {
    local dir=${1:?apt_source DIR PACKAGE=VERSION...} apt=$1/apt source
    shift
    mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
    for source in /etc/apt/sources.list.d/*.sources; do
        [ -f "$source" ] || continue
        sed 's/^Types:.*/Types: deb-src/' "$source" >"$apt/sources.list.d/${source##*/}"
    done
    local options=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache" -o APT::Sandbox::User=root)
    apt-get "${options[@]}" update -qq
    (cd "$dir" && apt-get "${options[@]}" source -qq "$@")
}
