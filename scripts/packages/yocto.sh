# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/check-packages: the checks of the Yocto layer,
# packaging/yocto/meta-quorvik, and its recipe.
# shellcheck disable=SC2154 # tree, work, stubs, the packages' paths and project()'s values: set by scripts/check-packages

# BitBake's syntax, for the lines a layer.conf and this recipe hold:
# assignments with a quoted value, inherit, include, require and functions;
# a line ending in a backslash goes on on the next. Prints NAME TAB OPERATOR
# TAB VALUE for each assignment, "inherit TAB CLASSES", "function TAB NAME",
# and "fault TAB TEXT".
bitbake_lines() {
    awk -v file="$1" '
        function report(line, message) { printf "fault\t%s:%d: %s\n", file, line, message }
        function take(text, line, name, operator, value) {
            if (text ~ /^[ \t]*(#|$)/) return
            if (text ~ /^inherit( +[A-Za-z0-9_-]+)+ *$/) { sub(/^inherit +/, "", text); print "inherit\t" text; return }
            if (text ~ /^(include|require) +[^ ]+ *$/) return
            if (!match(text, /^(export +)?[A-Za-z0-9_${}+.~\/-]+(:[A-Za-z0-9_${}+.~-]+)*(\[[A-Za-z0-9_-]+\])? *(\?\?=|\?=|:=|\+=|=\+|\.=|=\.|=) *("([^"\\]|\\.)*"|\047[^\047]*\047) *$/)) {
                report(line, "not a BitBake assignment, inherit, include or require: " text); return
            }
            sub(/^export +/, "", text)
            name = text; sub(/ *(\?\?=|\?=|:=|\+=|=\+|\.=|=\.|=).*/, "", name)
            operator = substr(text, length(name) + 1); sub(/^ */, "", operator)
            value = operator; sub(/^(\?\?=|\?=|:=|\+=|=\+|\.=|=\.|=) */, "", value)
            sub(/ *("|\047).*/, "", operator)
            sub(/^("|\047)/, "", value); sub(/("|\047) *$/, "", value)
            base = name; sub(/:.*/, "", base)
            if (base ~ /_\$\{/ || base ~ /_(append|prepend|remove)(_|$)/ || base ~ /_(pn|class|task|virtclass)-/)
                report(line, "old override syntax " name ": BitBake takes \":\" since honister, as in FILES:${PN}")
            printf "%s\t%s\t%s\n", name, operator, value
        }
        # A function, shell or python, is its name (python-anon for an
        # anonymous one); its body, up to a "}" alone, is not read.
        body { if (/^}[ \t]*$/) body = 0; next }
        joined == "" && /^(python +)?[A-Za-z0-9_${}:-]* *\(\) *\{[ \t]*$/ {
            name = $0; sub(/ *\(\).*/, "", name); sub(/^python +/, "", name)
            printf "function\t%s\n", (name == "" ? "python-anon" : name)
            body = 1; next
        }
        {
            if (joined == "") start = NR
            if (/\\$/) { joined = joined substr($0, 1, length($0) - 1); next }
            take(joined $0, start); joined = ""
        }
        END {
            if (body) report(NR, "a function without its closing }")
            if (joined != "") take(joined, start)
        }' "$tree/$1"
}
# bb_value LINES NAME: the value of NAME's last assignment.
bb_value() { awk -F '\t' -v name="$2" '$1 == name { value = $3 } END { print value }' "$1"; }
bb_faults() { sed -n 's/^fault\t//p' "$1"; }
# The layer's one recipe, or a fault naming what is there.
yocto_one_recipe() {
    [ "${#recipes[@]}" -eq 1 ] && [[ ${recipes[0]} == $layer/recipes-connectivity/quorvik/quorvik_*.bb ]] && return 0
    fault "$layer: not one recipe recipes-connectivity/quorvik/quorvik_VERSION.bb, but: ${recipes[*]:-none}"
    return 1
}

check_yocto_layer_conf() {
    local pair compatible series found=() pattern
    [ -f "$tree/$conf" ] || { fault "$conf: missing"; return 1; }
    bitbake_lines "$conf" >"$work/layer.conf"
    while IFS= read -r line; do fault "$line"; done < <(bb_faults "$work/layer.conf")
    # shellcheck disable=SC2016 # BitBake's own ${…}
    for pair in 'BBPATH	.=	:${LAYERDIR}' 'BBFILE_COLLECTIONS	+=	quorvik' \
        'BBFILE_PATTERN_quorvik	=	^${LAYERDIR}/' 'LAYERDEPENDS_quorvik	=	core'; do
        grep -qxF "$pair" "$work/layer.conf" || fault "$conf: no ${pair//	/ }"
    done
    [[ $(bb_value "$work/layer.conf" BBFILE_PRIORITY_quorvik) =~ ^[0-9]+$ ]] ||
        fault "$conf: BBFILE_PRIORITY_quorvik is not a number"
    compatible=" $(bb_value "$work/layer.conf" LAYERSERIES_COMPAT_quorvik) "
    for series in scarthgap wrynose blacksail; do
        [[ $compatible == *" $series "* ]] || fault "$conf: LAYERSERIES_COMPAT_quorvik does not name $series"
    done
    # Which recipes BBFILES finds, with LAYERDIR the layer.
    for pattern in $(bb_value "$work/layer.conf" BBFILES); do
        # shellcheck disable=SC2016 # BitBake's own ${…}
        mapfile -t -O "${#found[@]}" found < <(compgen -G "${pattern//'${LAYERDIR}'/$tree/$layer}" || true)
    done
    if [ "${#recipes[@]}" -eq 0 ] ||
        [ "$(printf '%s\n' "${found[@]#"$tree"/}" | sort)" != "$(printf '%s\n' "${recipes[@]}")" ]; then
        fault "$conf: BBFILES finds '${found[*]#"$tree"/}', not the layer's recipes '${recipes[*]}'"
    fi
    passed "layer.conf: BitBake's syntax, the collection, its dependency and series, BBFILES finds the recipe"
}

# The recipe: BitBake's syntax, its version, homepage, license and the
# release's LICENSE md5, files, the release's tarball from the homepage with
# its sha256, no git source and no externalsrc.
check_yocto_recipe() {
    yocto_one_recipe || return 1
    release_needed || return 1
    local recipe=${recipes[0]} recipe_version name pair got classes line
    recipe_version=${recipe##*/quorvik_}
    recipe_version=${recipe_version%.bb}
    [ "$recipe_version" = "$version" ] ||
        fault "$recipe: the recipe's version $recipe_version is not the version of project(), $version"
    bitbake_lines "$recipe" >"$work/recipe"
    while IFS= read -r line; do fault "$line"; done < <(bb_faults "$work/recipe")
    for name in SUMMARY DESCRIPTION; do
        [ -n "$(bb_value "$work/recipe" "$name")" ] || fault "$recipe: no $name"
    done
    # shellcheck disable=SC2016 # BitBake's own ${…}
    for pair in HOMEPAGE="$homepage" SECTION=net LICENSE=MIT LIC_FILES_CHKSUM="file://LICENSE;md5=$license_md5" \
        'FILES:${PN}=${bindir}/quorvik' SRC_URI="${homepage%/}/quorvik-\${PV}.tar.gz" \
        "SRC_URI[sha256sum]=$tarball_sha256"; do
        got=$(bb_value "$work/recipe" "${pair%%=*}")
        [ "$got" = "${pair#*=}" ] || fault "$recipe: ${pair%%=*} is '$got', not '${pair#*=}'"
    done
    # shellcheck disable=SC2016 # BitBake's own ${…}
    [[ " $(bb_value "$work/recipe" 'FILES:${PN}-doc') " == *' ${mandir}'* ]] ||
        fault "$recipe: the manual page is not in \${PN}-doc"
    classes=" $(awk -F '\t' '$1 == "inherit" { printf "%s ", $2 }' "$work/recipe")"
    [[ $classes == *" cmake "* ]] || fault "$recipe: no inherit cmake"
    [[ $classes != *" externalsrc "* ]] ||
        fault "$recipe: inherits externalsrc: it builds the work tree where it is, untracked files and edits too," \
            "and writes into the checkout and its .git; that is devtool's or local.conf's way of working on the code"
    # S and UNPACKDIR are where the tarball's quorvik-VERSION/ is unpacked by
    # default in every series; UNPACKDIR came after scarthgap.
    for name in S UNPACKDIR EXTERNALSRC SRCREV PV BB_STRICT_CHECKSUM; do
        ! grep -qP "^$name\t" "$work/recipe" || fault "$recipe: sets $name, which the recipe must leave alone"
    done
    passed "recipe: BitBake's syntax, version, homepage, license and its md5, files, the release's tarball and its sha256, no externalsrc"
}

# BitBake's fetch of the release from a team's mirror (PREMIRRORS to a
# file:// folder here, as with BB_NO_NETWORK), checked against
# SRC_URI[sha256sum], and do_unpack: the release's files. A tarball with one
# byte changed, and the recipe with another sha256, are refused.
check_yocto_fetch() {
    yocto_one_recipe || return 1
    release_needed || return 1
    local recipe=${recipes[0]} src_uri sha256 md5 strict
    bitbake_lines "$recipe" >"$work/recipe"
    # shellcheck disable=SC2016 # BitBake's own ${PV}
    src_uri=$(bb_value "$work/recipe" SRC_URI | sed "s/\${PV}/$version/g; s/\${BP}/quorvik-$version/g")
    sha256=$(bb_value "$work/recipe" 'SRC_URI[sha256sum]')
    md5=$(bb_value "$work/recipe" 'SRC_URI[md5sum]')
    # OE-Core's default, unless the recipe sets its own.
    strict=$(bb_value "$work/recipe" BB_STRICT_CHECKSUM)
    yocto_fetch() { # yocto_fetch MIRROR theirs|another: do_fetch and do_unpack, in folders of their own
        local checksum=$sha256
        [ "$2" = theirs ] || checksum=$(printf '%064d' 0)
        rm -rf "$work/yocto-dl" "$work/yocto-unpack"
        /usr/bin/python3 "$stubs/yocto/fetch.py" "$src_uri" "$checksum" "$md5" "https://.*/.* file://$1/" "${strict:-1}" \
            "$work/yocto-dl" "$work/yocto-unpack" >"$work/yocto-fetch" 2>&1
    }
    hash_checked "$recipe (do_fetch, do_unpack)" yocto_fetch "$work/yocto-unpack/quorvik-$version" \
        "Checksum mismatch!" "$work/yocto-fetch"
    passed "the fetch from a mirror is the release's $released_files files, and nothing else; a tarball with one byte changed, or another sha256, is refused"
}

# The recipe's anonymous python, run as BitBake runs it at parse time
# (tests/packaging/yocto/anonymous.py): with externalsrc, it must skip the
# recipe alone, with the reason, when EXTERNALSRC is no quorvik source, and
# let it be parsed otherwise; a copy of the recipe in a team's own layer
# parses as this one does.
check_yocto_parse_skips() {
    yocto_one_recipe || return 1
    local recipe=${recipes[0]} parsed text i copy
    team_repository "$work/team"
    copy=$work/team/meta-team/recipes-connectivity/quorvik
    mkdir -p "$copy"
    cp "$tree/$recipe" "$copy/"
    local yocto_cases=(
        # the recipe                    EXTERNALSRC             what the parse gives
        "$tree/$recipe"                 ""                      "parsed"
        "$copy/${recipe##*/}"           ""                      "parsed"
        "$tree/$recipe"                 "$tree"                 "parsed"
        "$tree/$recipe"                 "$work/team"            "skipped: quorvik: EXTERNALSRC $work/team is no quorvik source"
        "$copy/${recipe##*/}"           "$work/no-such-folder"  "skipped: quorvik: EXTERNALSRC $work/no-such-folder (No such file or directory) is no quorvik source"
    )
    for ((i = 0; i < ${#yocto_cases[@]}; i += 3)); do
        parsed=$(/usr/bin/python3 "$stubs/yocto/anonymous.py" "${yocto_cases[i]}" EXTERNALSRC="${yocto_cases[i + 1]}" \
            THISDIR="${yocto_cases[i]%/*}" 2>&1)
        while IFS= read -r text; do
            [[ $parsed == *"$text"* ]] ||
                fault "$recipe: at ${yocto_cases[i]#"$work"/} with EXTERNALSRC '${yocto_cases[i + 1]#"$work"/}', the parse gives '$parsed', not '$text'"
        done <<<"${yocto_cases[i + 2]// && /$'\n'}"
    done
    passed "recipe: parsed in this layer and in a team's; skipped alone, with the reason, for an EXTERNALSRC that is no quorvik source"
}

# yocto-check-layer's test of a README (a maintainer, patches, an address)
# and of SECURITY.md (the file, and an address in it).
check_yocto_maintainer() {
    local readme=$tree/$layer/README.md
    if [ -f "$readme" ]; then
        if ! grep -qi maintainer "$readme" || ! grep -qi patch "$readme" || ! grep -qF "$contact" "$readme"; then
            fault "$layer/README.md: does not name the maintainer, where patches go, and $contact"
        fi
    fi
    grep -qxF "Contact: $contact" "$tree/$layer/SECURITY.md" 2>/dev/null ||
        fault "$layer/SECURITY.md: no line 'Contact: $contact' (yocto-check-layer wants the file and an address in it)"
    passed "README and SECURITY.md: the maintainer, where patches go, and $contact"
}

# The README's clean-up after externalsrc, run in a clone that holds what the
# real externalsrc wrote (tests/firmware/real/yocto-externalsrc.written)
# beside an untracked file and an exclude line of the user's own: it must
# remove each path and line of the list, and nothing else.
check_yocto_externalsrc_cleanup() {
    local readme=$tree/$layer/README.md written=$tree/tests/firmware/real/yocto-externalsrc.written
    local cleanup line left gone
    cleanup=$(awk '/^```/ { block = !block; next } block && /^cd \/path\/to\/quorvik$/ { taking = 1 }
        taking && block { print }
        taking && !block { exit }' "$readme" 2>/dev/null)
    if [ -z "$cleanup" ]; then
        fault "$layer/README.md: no block from 'cd /path/to/quorvik' that removes what externalsrc wrote"
        return 1
    fi
    if ! grep -q '^[^#]' "$written" 2>/dev/null; then
        fault "tests/firmware/real/yocto-externalsrc.written: missing, or lists nothing"
        return 1
    fi
    git clone -q "$tree" "$work/externalsrc"
    echo "mine" >"$work/externalsrc/notes-of-mine.txt"
    echo "/notes-of-mine.txt" >>"$work/externalsrc/.git/info/exclude"
    while IFS= read -r line; do
        case $line in
        '#'* | '') ;;
        'exclude '*) echo "${line#exclude }" >>"$work/externalsrc/.git/info/exclude" ;;
        oe-*) ln -s "$work" "$work/externalsrc/$line" ;;
        *) echo "written by externalsrc" >"$work/externalsrc/$line" ;;
        esac
    done <"$written"
    (cd "$work" && bash -c "${cleanup//\/path\/to\/quorvik/$work/externalsrc}") >"$work/externalsrc.log" 2>&1 ||
        fault "$layer/README.md: its clean-up after externalsrc failed: $(tr '\n' ' ' <"$work/externalsrc.log")"
    left=$(while IFS= read -r line; do
        case $line in
        '#'* | '') ;;
        'exclude '*)
            if grep -qxF -- "${line#exclude }" "$work/externalsrc/.git/info/exclude"; then
                echo "the exclude line ${line#exclude }"
            fi
            ;;
        *) [ ! -e "$work/externalsrc/$line" ] && [ ! -L "$work/externalsrc/$line" ] || echo "$line" ;;
        esac
    done <"$written" | tr '\n' ' ')
    [ -z "$left" ] || fault "$layer/README.md: its clean-up leaves what externalsrc wrote: $left"
    gone=
    [ -f "$work/externalsrc/notes-of-mine.txt" ] || gone+=" notes-of-mine.txt"
    grep -qxF /notes-of-mine.txt "$work/externalsrc/.git/info/exclude" || gone+=" the exclude line /notes-of-mine.txt"
    [ -z "$gone" ] || fault "$layer/README.md: its clean-up after externalsrc removes the user's own:$gone"
    passed "README: the clean-up after externalsrc removes what it wrote, and nothing of the user's"
}
