# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/check-packages: the checks of the Buildroot external
# tree, packaging/buildroot, its package in package/quorvik/.
# shellcheck disable=SC2154 # tree, work, stubs, the packages' paths and project()'s values: set by scripts/check-packages

# make with the stand-in of Buildroot's cmake-package, the package selected,
# in the external tree of FOLDER.
br_make=(make -s --no-print-directory --warn-undefined-variables -f "$stubs/buildroot/external.mk"
    BR2_PACKAGE_QUORVIK=y BUILD_DIR="$work/buildroot-build")
br_make_in() { "${br_make[@]}" BR2_EXTERNAL_QUORVIK_PATH="${1:?br_make_in FOLDER [ARGUMENT...]}" "${@:2}"; }

# The package's variables as make reads them, once: $work/br-values, and
# the status of that read.
br_read() {
    if [ ! -f "$work/br-values.status" ]; then
        local status=0
        br_make_in "$tree/$br" BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP= values >"$work/br-values" 2>&1 || status=$?
        [ "$status" -ne 0 ] || ! grep -q 'warning' "$work/br-values" || status=1
        echo "$status" >"$work/br-values.status"
    fi
    [ "$(cat "$work/br-values.status")" -eq 0 ]
}
br_value() { sed -n "s/^$1=//p" "$work/br-values"; }
br_needs_make() { br_read || not_run "make cannot read $br_pkg/quorvik.mk"; }

check_buildroot_external_desc() {
    grep -qx 'name: QUORVIK' "$tree/$br/external.desc" 2>/dev/null ||
        fault "$br/external.desc: no line 'name: QUORVIK'"
    passed "external.desc: name: QUORVIK"
}

# Buildroot's indentation rules for Config.in (utils/check-package): the
# attributes one tab in, help text one tab and two spaces in and at most 72
# columns wide, a tab counting as 8, but for a line that is a URL alone.
check_buildroot_config_style() {
    local config
    for config in $br/Config.in $br_pkg/Config.in; do
        [ -f "$tree/$config" ] || { fault "$config: missing"; continue; }
        awk -v file="$config" '
            function width(text, i, columns) {
                columns = 0
                for (i = 1; i <= length(text); i++)
                    columns = substr(text, i, 1) == "\t" ? int(columns / 8) * 8 + 8 : columns + 1
                return columns
            }
            function report(message) { printf "%s:%d: %s\n", file, NR, message }
            BEGIN {
                split("bool default depends help imply int hex prompt range select string option", names)
                for (i in names) indented[names[i]] = 1
                split("choice comment config endchoice endif endmenu if menu menuconfig source", names)
                for (i in names) unindented[names[i]] = 1
            }
            /^$/ { next }
            help && /^[ \t]/ {
                if ($0 !~ /^\t  /)
                    report("help text not indented with one tab and two spaces")
                else if (width($0) > 72 && $0 !~ /^\t  (https?|git):\/\/[^ ]*$/)
                    report("help text " width($0) " columns wide, over 72 (a tab counts as 8)")
                next
            }
            { help = 0 }
            /^#/ { next }
            /^ / { report("indented with spaces: Buildroot wants one tab") }
            $1 in indented {
                if (substr($0, 1, length($1) + 1) != "\t" $1)
                    report("\"" $1 "\" should be indented with one tab")
                if ($1 == "help") help = 1
                next
            }
            $1 in unindented {
                if (substr($0, 1, length($1)) != $1) report("\"" $1 "\" should not be indented")
                next
            }
            { report("not a Kconfig line: " $0) }' "$tree/$config"
    done >"$work/config-lint"
    lines_as_faults "$work/config-lint"
    passed "Config.in: Buildroot's indentation, help text within 72 columns"
}

# The lines the package's Config.in must hold.
check_buildroot_config_lines() {
    local config_in=$tree/$br_pkg/Config.in line
    [ -f "$config_in" ] || { fault "$br_pkg/Config.in: missing"; return 1; }
    for line in 'config BR2_PACKAGE_QUORVIK' $'\tbool "quorvik"' $'\tdepends on BR2_INSTALL_LIBSTDCPP' \
        $'\tselect BR2_HOST_CMAKE_AT_LEAST_3_25' 'comment "quorvik needs a toolchain w/ C++"' \
        $'\tdepends on !BR2_INSTALL_LIBSTDCPP' $'\t  '"$homepage"; do
        grep -qxF -- "$line" "$config_in" || fault "$br_pkg/Config.in: no line '${line#$'\t'}'"
    done
    [ "$(grep -cxF $'\tdepends on BR2_USE_MMU # fork()' "$config_in")" -eq 2 ] ||
        fault "$br_pkg/Config.in: not both the package and its comment 'depends on BR2_USE_MMU # fork()'"
    passed "Config.in: the package, its dependencies, its comment and the homepage"
}

# The Kconfig parser of Linux, which Buildroot's is, on the tree's Config.in
# under a stand-in of Buildroot's: it must parse it without a warning, offer
# the package and select CMake 3.25 only with C++ and an MMU, and show the
# comment only with an MMU and no C++.
check_buildroot_kconfig() {
    local kconfig_cases=(
        # the target's symbols          quorvik  comment
        "BR2_USE_MMU BR2_INSTALL_LIBSTDCPP y n"
        "BR2_USE_MMU                      n y"
        "BR2_INSTALL_LIBSTDCPP            n n"
        "-                                n n"
    )
    local case fields want_package want_comment symbols symbol got_package got_comment run=0
    for case in "${kconfig_cases[@]}"; do
        read -r -a fields <<<"$case"
        want_package=${fields[-2]} want_comment=${fields[-1]}
        symbols=("${fields[@]:0:${#fields[@]}-2}")
        : >"$work/.config"
        for symbol in "${symbols[@]}" BR2_PACKAGE_QUORVIK; do
            [ "$symbol" = - ] || echo "$symbol=y" >>"$work/.config"
        done
        if ! CONFIG_='' BR2_EXTERNAL_QUORVIK_PATH="$tree/$br" KCONFIG_CONFIG="$work/.config" \
            kconfig-conf -s --olddefconfig "$stubs/buildroot/Config.in" >"$work/kconfig.log" 2>&1 ||
            [ -s "$work/kconfig.log" ]; then
            fault "$br: Kconfig: $(tr '\n' ' ' <"$work/kconfig.log")"
            break
        fi
        got_package=n got_comment=n
        grep -qx 'BR2_PACKAGE_QUORVIK=y' "$work/.config" && got_package=y
        grep -qx '# quorvik needs a toolchain w/ C++' "$work/.config" && got_comment=y
        if [ "$got_package" = y ] && ! grep -qx 'BR2_HOST_CMAKE_AT_LEAST_3_25=y' "$work/.config"; then
            fault "$br_pkg/Config.in: quorvik selected, but not BR2_HOST_CMAKE_AT_LEAST_3_25"
        fi
        [ "$got_package/$got_comment" = "$want_package/$want_comment" ] ||
            fault "$br_pkg/Config.in: with ${symbols[*]/#-/no symbol} set: the package $got_package, its comment $got_comment;" \
                "wanted $want_package, $want_comment"
        run=$((run + 1))
    done
    passed "Kconfig: Config.in parsed, the package and its comment in $run toolchain and MMU cases"
}

# The .mk: the header, the package's prefix, $(…) not ${…}, ifeq not
# ifdef, and last the eval, as utils/check-package wants.
check_buildroot_mk_style() {
    local mk=$tree/$br_pkg/quorvik.mk
    [ -f "$mk" ] || { fault "$br_pkg/quorvik.mk: missing"; return 1; }
    awk -v file="$br_pkg/quorvik.mk" -v hashes="$(printf '#%.0s' {1..80})" '
        function report(message) { printf "%s:%d: %s\n", file, NR, message }
        (NR == 1 || NR == 5) && $0 != hashes { report("the header wants 80 hashes here") }
        (NR == 2 || NR == 4) && $0 != "#" { report("the header wants a lone # here") }
        NR == 3 && $0 != "# quorvik" { report("the header wants \"# quorvik\" here") }
        NR == 6 && $0 != "" { report("an empty line after the header") }
        /^ / { report("indented with spaces: Buildroot wants tabs") }
        /(^|[^$])\$\{[A-Za-z0-9_]+\}/ { report("${…}: Buildroot writes $(…)") }
        /^ifdef / { report("use ifeq ($(SYMBOL),y) instead of ifdef SYMBOL") }
        /^ifndef / { report("use ifneq ($(SYMBOL),y) instead of ifndef SYMBOL") }
        /^[A-Za-z0-9_.-]+[ \t]*[+:?]?=/ {
            name = $0; sub(/[ \t]*[+:?]?=.*/, "", name)
            if (name !~ /^(HOST_)?QUORVIK_/)
                report(name " does not start with the package prefix QUORVIK_")
        }
        /./ { last = $0 }
        END { if (last != "$(eval $(cmake-package))") report("does not end in $(eval $(cmake-package))") }
    ' "$mk" >"$work/mk-lint"
    lines_as_faults "$work/mk-lint"
    passed "quorvik.mk: the header, the prefix, \$(…), ifeq, the eval"
}

# The .mk as make reads it, through external.mk, with a stand-in for
# Buildroot's cmake-package: the release (project()'s version, from the
# homepage, with the default download method), its license, no CMake
# argument and no filesystem hook of its own, and its tarball's hash
# checked.
check_buildroot_make() {
    local pair
    if ! br_read; then
        fault "$br_pkg/quorvik.mk: make with Buildroot's stand-in failed (no \$(eval \$(cmake-package))?):" \
            "$(tr '\n' ' ' <"$work/br-values")"
        return 1
    fi
    [ "$(br_value PACKAGE)" = "QUORVIK $tree/$br_pkg" ] ||
        fault "$br: cmake-package called for $(br_value PACKAGE), not by $br_pkg/quorvik.mk"
    [ "$(br_value QUORVIK_VERSION)" = "$version" ] ||
        fault "$br_pkg/quorvik.mk: QUORVIK_VERSION '$(br_value QUORVIK_VERSION)' is not project()'s version, $version"
    [ "$(br_value QUORVIK_SITE)" = "${homepage%/}" ] ||
        fault "$br_pkg/quorvik.mk: QUORVIK_SITE '$(br_value QUORVIK_SITE)' is not the homepage, ${homepage%/}"
    [ -z "$(br_value QUORVIK_SITE_METHOD)" ] ||
        fault "$br_pkg/quorvik.mk: QUORVIK_SITE_METHOD is '$(br_value QUORVIK_SITE_METHOD)': the release is a tarball on the site"
    [ "$(br_value QUORVIK_SOURCE)" = "quorvik-$version.tar.gz" ] ||
        fault "$br_pkg/quorvik.mk: the tarball is '$(br_value QUORVIK_SOURCE)', not the release's, quorvik-$version.tar.gz"
    for pair in LICENSE=MIT LICENSE_FILES=LICENSE; do
        [ "$(br_value "QUORVIK_${pair%%=*}")" = "${pair#*=}" ] ||
            fault "$br_pkg/quorvik.mk: QUORVIK_${pair%%=*} is not ${pair#*=}"
    done
    if grep -qE '^(HOST_)?QUORVIK_CONF_OPTS=' "$work/br-values"; then
        fault "$br_pkg/quorvik.mk: a CMake argument of the package's own: $(grep -E '_CONF_OPTS=' "$work/br-values")"
    fi
    [ -z "$(br_value QUORVIK_ROOTFS_PRE_CMD_HOOKS)" ] ||
        fault "$br_pkg/quorvik.mk: a filesystem hook without BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP"
    [[ " $(br_value BR_NO_CHECK_HASH_FOR) " != *" $(br_value QUORVIK_SOURCE) "* ]] ||
        fault "$br_pkg/quorvik.mk: BR_NO_CHECK_HASH_FOR names the tarball, $(br_value QUORVIK_SOURCE)"
    passed "make: quorvik.mk read: the release $version, from ${homepage%/}, its license, its hash checked"
}

# A copy of the package in a team's own external tree, in the team's own
# repository, is the release: the same version, site and tarball, whatever
# is around it.
check_buildroot_copies() {
    br_needs_make || return 1
    local copy=$work/team/br-external name
    team_repository "$work/team"
    mkdir -p "$copy/package"
    cp -a "$tree/$br_pkg" "$copy/package/"
    cp "$tree/$br/external.mk" "$tree/$br/Config.in" "$tree/$br/external.desc" "$copy/"
    if ! br_make_in "$copy" BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP= values >"$work/br-copy" 2>&1; then
        fault "$br_pkg: copied into a team's external tree, make fails: $(tr '\n' ' ' <"$work/br-copy")"
        return 1
    fi
    for name in QUORVIK_VERSION QUORVIK_SITE QUORVIK_SITE_METHOD QUORVIK_SOURCE; do
        [ "$(sed -n "s/^$name=//p" "$work/br-copy")" = "$(br_value "$name")" ] ||
            fault "$br_pkg: copied into a team's external tree, $name is '$(sed -n "s/^$name=//p" "$work/br-copy")', not '$(br_value "$name")'"
    done
    passed "a copy in a team's own external tree and repository is the same release, from the same site"
}

# QUORVIK_OVERRIDE_SRCDIR builds the folder it names: make stops for one
# that is not a quorvik source (the team's own, a missing folder), and at
# legal-info with any override; a quorvik checkout builds.
check_buildroot_override() {
    br_needs_make || return 1
    local folder
    team_repository "$work/team"
    for folder in "$work/team" "$work/no-such-folder"; do
        if br_make_in "$tree/$br" QUORVIK_OVERRIDE_SRCDIR="$folder" values >"$work/br-refused" 2>&1 ||
            ! grep -qF "QUORVIK_OVERRIDE_SRCDIR = $folder is no quorvik source" "$work/br-refused"; then
            fault "$br_pkg/quorvik.mk: QUORVIK_OVERRIDE_SRCDIR ${folder#"$work"/}, no quorvik source, not refused: $(tr '\n' ' ' <"$work/br-refused")"
        fi
    done
    if ! br_make_in "$tree/$br" QUORVIK_OVERRIDE_SRCDIR="$tree" values >"$work/br-refused" 2>&1; then
        fault "$br_pkg/quorvik.mk: make with QUORVIK_OVERRIDE_SRCDIR a quorvik checkout refused: $(tr '\n' ' ' <"$work/br-refused")"
    fi
    if br_make_in "$tree/$br" QUORVIK_OVERRIDE_SRCDIR="$tree" legal-info >"$work/br-refused" 2>&1 ||
        ! grep -qF "no legal-info with QUORVIK_OVERRIDE_SRCDIR = $tree" "$work/br-refused"; then
        fault "$br_pkg/quorvik.mk: legal-info with QUORVIK_OVERRIDE_SRCDIR not refused: $(tr '\n' ' ' <"$work/br-refused")"
    fi
    passed "make stops for an override that is no quorvik source, and at legal-info with an override; a checkout builds"
}

# Each version builds in a folder of its own, and Buildroot installs the
# build of a folder once: the target install step makes the other
# versions' folders and the override's install again when they come back
# (and leaves another package's folder alone), with and without an override.
check_buildroot_installs_again() {
    br_needs_make || return 1
    local dir override want
    for dir in quorvik-0.9.0 quorvik-custom quorvik-tools-1.0 "quorvik-$version"; do
        mkdir -p "$work/buildroot-build/$dir"
        touch "$work/buildroot-build/$dir/.stamp_target_installed"
    done
    rm "$work/buildroot-build/quorvik-$version/.stamp_target_installed"
    stamps() { (cd "$work/buildroot-build" && find . -name .stamp_target_installed | sed 's|^\./||; s|/.*||' | sort | tr '\n' ' '); }
    for override in '' "$tree"; do
        [ -z "$override" ] && want="quorvik-$version quorvik-tools-1.0 " || want="quorvik-custom quorvik-tools-1.0 "
        if ! br_make_in "$tree/$br" BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP= ${override:+QUORVIK_OVERRIDE_SRCDIR="$override"} \
            install-target >"$work/br-install" 2>&1; then
            fault "$br_pkg/quorvik.mk: the target install step failed: $(tr '\n' ' ' <"$work/br-install")"
        elif [ "$(stamps)" != "$want" ]; then
            fault "$br_pkg/quorvik.mk: after the target install${override:+ with an override}, the folders installed are '$(stamps)', not '$want':" \
                "a version built before would not install again"
        fi
    done
    passed "the target install step makes every other version's build install again when it comes back"
}

# Buildroot's download of the release from a team's mirror
# (BR2_PRIMARY_SITE, a file:// folder here), each download checked against
# quorvik.hash, and its extract: the release's files. A tarball with one
# byte changed, and the package with another hash, are refused.
check_buildroot_download() {
    br_needs_make || return 1
    release_needed || return 1
    cp -a "$tree/$br" "$work/br-another-hash"
    sed -i -E "s/^(sha256  )[0-9a-f]{64}(  quorvik-)/\1$(printf '%064d' 0)\2/" "$work/br-another-hash/package/quorvik/quorvik.hash"
    br_download() { # br_download MIRROR theirs|another: make source and extract, in a build folder of its own
        local folder=$tree/$br
        [ "$2" = theirs ] || folder=$work/br-another-hash
        rm -rf "$work/br-dl" "$work/br-build"
        br_make_in "$folder" BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP= DL_DIR="$work/br-dl" \
            BUILD_DIR="$work/br-build" BR2_PRIMARY_SITE="file://$1" source extract >"$work/br-download" 2>&1
    }
    hash_checked "$br_pkg/quorvik.mk (source, extract)" br_download "$work/br-build/quorvik-$version" \
        "quorvik-$version.tar.gz has wrong sha256 hash" "$work/br-download"
    passed "the download from a mirror is the release's $released_files files, and nothing else; a tarball with one byte changed, or another hash, is refused"
}

# The libstdc++ option: its hook on each filesystem image's copy of the
# target, run on two targets, one whose only C++ program is quorvik and one
# with a program that needs libstdc++.
check_buildroot_libstdcpp() {
    br_needs_make || return 1
    local hook script target
    br_make_in "$tree/$br" BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP=y values >"$work/br-values-y" 2>&1 || true
    hook=$(sed -n 's/^QUORVIK_ROOTFS_PRE_CMD_HOOKS=//p' "$work/br-values-y")
    script=$tree/$br_pkg/remove-unneeded-libstdcpp
    if [ "${hook# }" != QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP ] ||
        ! br_make_in "$tree/$br" BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP=y QUORVIK_PKGDIR="$tree/$br_pkg/" \
            TARGET_READELF=mips-linux-gnu-readelf TARGET_DIR=TARGET print-QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP \
            >"$work/br-hook" 2>&1 ||
        [ "$(tr -s '\t ' '  ' <"$work/br-hook")" != " $tree/$br_pkg//remove-unneeded-libstdcpp mips-linux-gnu-readelf TARGET" ]; then
        fault "$br_pkg/quorvik.mk: with the option, QUORVIK_ROOTFS_PRE_CMD_HOOKS is '$hook', its command '$(cat "$work/br-hook")'," \
            "not QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP running remove-unneeded-libstdcpp READELF TARGET_DIR"
        return 1
    fi
    if [ ! -x "$script" ]; then
        fault "$br_pkg/remove-unneeded-libstdcpp: missing or not executable"
        return 1
    fi
    printf '#include <cstdio>\nint main() { std::puts("c"); }\n' >"$work/c.cpp"
    printf '#include <iostream>\nint main() { std::cout << "c++\\n"; }\n' >"$work/cxx.cpp"
    for target in alone with-cxx; do
        mkdir -p "$work/$target/lib" "$work/$target/usr/bin"
        : >"$work/$target/lib/libstdc++.so.6.0.30"
        ln -s libstdc++.so.6.0.30 "$work/$target/lib/libstdc++.so.6"
        mips-linux-gnu-g++ -O1 "$work/c.cpp" -o "$work/$target/usr/bin/quorvik"
    done
    mips-linux-gnu-g++ -O1 "$work/cxx.cpp" -o "$work/with-cxx/usr/bin/cxx-program"
    for target in alone with-cxx; do
        "$script" mips-linux-gnu-readelf "$work/$target" >"$work/$target.log" 2>&1 ||
            fault "$br_pkg/remove-unneeded-libstdcpp failed on $target: $(cat "$work/$target.log")"
    done
    [ -z "$(find "$work/alone/lib" -mindepth 1)" ] ||
        fault "$br_pkg/remove-unneeded-libstdcpp: libstdc++ kept where no ELF file needs it: $(cat "$work/alone.log")"
    [ "$(find "$work/with-cxx/lib" -mindepth 1 -printf '%f\n' | sort | paste -sd ' ' -)" = "libstdc++.so.6 libstdc++.so.6.0.30" ] ||
        fault "$br_pkg/remove-unneeded-libstdcpp: libstdc++ removed where a program needs it: $(cat "$work/with-cxx.log")"
    passed "libstdc++ option: removed from an image that does not need it, kept where a program does"
}

# The .hash: Buildroot's form, the release tarball's sha256 and LICENSE's.
check_buildroot_hash() {
    release_needed || return 1
    local hash_file=$tree/$br_pkg/quorvik.hash line
    [ -f "$hash_file" ] || { fault "$br_pkg/quorvik.hash: missing"; return 1; }
    while IFS= read -r line; do
        [[ -z $line || $line == '#'* ]] && continue
        [[ $line =~ ^(md5|sha1|sha224|sha256|sha384|sha512)\ \ [0-9a-f]+\ \ [^\ ]+$ ]] ||
            fault "$br_pkg/quorvik.hash: not 'TYPE  HASH  FILE' with two spaces: $line"
    done <"$hash_file"
    grep -qxF "sha256  $tarball_sha256  quorvik-$version.tar.gz" "$hash_file" ||
        fault "$br_pkg/quorvik.hash: no 'sha256  $tarball_sha256  quorvik-$version.tar.gz': the hash of the release's tarball differs"
    grep -qxF "sha256  $license_sha256  LICENSE" "$hash_file" ||
        fault "$br_pkg/quorvik.hash: no 'sha256  $license_sha256  LICENSE': the hash of the release's LICENSE differs"
    passed "quorvik.hash: the sha256 of the release's tarball and of its LICENSE"
}

# The size the README gives legal-info's tarball, within a tenth of the
# first Buildroot replay's (scripts/firmware-builds), which packs it as
# Buildroot does.
check_buildroot_legal_info_size() {
    readme_size_near "legal-info's tarball" "$br/README.md" tarball buildroot buildroot_flags \
        "legal-info/sources/quorvik-*/quorvik-*.tar.gz"
}
