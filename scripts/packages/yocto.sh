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

# The recipe: BitBake's syntax, version, homepage, license and its md5,
# files, git source at HEAD, no externalsrc.
check_yocto_recipe() {
    yocto_one_recipe || return 1
    local recipe=${recipes[0]} recipe_version name pair got classes checkout srcrev line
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
        'FILES:${PN}=${bindir}/quorvik'; do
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
    # QUORVIK_CHECKOUT, from the recipe's own folder, is the tree the layer is
    # in; the recipe fetches its HEAD like any git recipe.
    checkout=$(bb_value "$work/recipe" QUORVIK_CHECKOUT)
    if [[ $checkout =~ ^\$\{@os\.path\.realpath\(\'\$\{THISDIR\}(/[./]*)\'\)\}$ ]] &&
        [ "$(realpath -m "$tree/${recipe%/*}${BASH_REMATCH[1]}")" = "$tree" ]; then
        grep -qP '^QUORVIK_CHECKOUT\t:=\t' "$work/recipe" ||
            fault "$recipe: QUORVIK_CHECKOUT is not set with :=, when THISDIR is the recipe's"
    else
        fault "$recipe: QUORVIK_CHECKOUT '$checkout' is not \${@os.path.realpath('\${THISDIR}/…')} of the tree the layer is in"
    fi
    # shellcheck disable=SC2016 # BitBake's own ${…}
    for pair in 'SRC_URI=git://${QUORVIK_CHECKOUT};protocol=file;usehead=1;destsuffix=${BP}' 'SRCREV=${AUTOREV}'; do
        got=$(bb_value "$work/recipe" "${pair%%=*}")
        [ "$got" = "${pair#*=}" ] || fault "$recipe: ${pair%%=*} is '$got', not '${pair#*=}'"
    done
    # S is where destsuffix puts the source in every series; UNPACKDIR came
    # after scarthgap.
    for name in S UNPACKDIR EXTERNALSRC; do
        ! grep -qP "^$name\t" "$work/recipe" || fault "$recipe: sets $name, which the recipe must leave alone"
    done
    # The fetcher's AUTOREV with usehead=1: the commit HEAD names, cloned.
    srcrev=$(git ls-remote "file://$tree" HEAD | awk '$2 == "HEAD" { print $1 }')
    [ "$srcrev" = "$head" ] || fault "$recipe: AUTOREV with usehead=1 finds '$srcrev', not HEAD's commit $head"
    git clone -q -n "$tree" "$work/yocto-source" && git -C "$work/yocto-source" checkout -q "$srcrev" &&
        same_as_committed "$recipe (SRC_URI at AUTOREV)" "$work/yocto-source"
    passed "recipe: BitBake's syntax, version, homepage, license and its md5, files, git source at HEAD (its $head_files tracked files, and nothing else), no externalsrc"
}

# The recipe's anonymous python, run as BitBake runs it at parse time
# (tests/packaging/yocto/anonymous.py): it must skip the recipe alone, with
# the reason, where the fetcher would halt the parse of every recipe, and
# let it be parsed otherwise.
check_yocto_parse_skips() {
    yocto_one_recipe || return 1
    local recipe=${recipes[0]} src_uri parsed text i
    bitbake_lines "$recipe" >"$work/recipe"
    mkdir -p "$work/yocto-alone"
    git init -q "$work/yocto-other"
    git -C "$work/yocto-other" -c user.name=check -c user.email=check@quorvik.invalid commit -q --allow-empty -m other
    src_uri=$(bb_value "$work/recipe" SRC_URI)
    local yocto_cases=(
        # QUORVIK_CHECKOUT      SRCREV as BitBake expands it     what the parse gives
        "$tree"                 AUTOINC                          "parsed"
        "$tree"                 "$head"                          "parsed"
        "$work/yocto-alone"     AUTOINC                          "skipped: quorvik: $work/yocto-alone is not a quorvik checkout whose HEAD git can read && does not appear to be a git repository"
        "$work/yocto-other"     AUTOINC                          "skipped: quorvik: $work/yocto-other is not a quorvik checkout whose HEAD git can read"
        "$tree"                 "<the release commit: 40 hex digits>" "skipped: quorvik: SRCREV '<the release commit: 40 hex digits>' is not a whole commit"
        "$tree"                 "${head:0:12}"                   "skipped: quorvik: SRCREV '${head:0:12}' is not a whole commit"
    )
    for ((i = 0; i < ${#yocto_cases[@]}; i += 3)); do
        parsed=$(GIT_CEILING_DIRECTORIES=$work /usr/bin/python3 "$stubs/yocto/anonymous.py" "$tree/$recipe" \
            QUORVIK_CHECKOUT="${yocto_cases[i]}" SRC_URI="$src_uri" SRCREV="${yocto_cases[i + 1]}" \
            THISDIR="$tree/${recipe%/*}" 2>&1)
        while IFS= read -r text; do
            [[ $parsed == *"$text"* ]] ||
                fault "$recipe: with QUORVIK_CHECKOUT ${yocto_cases[i]#"$work"/} and SRCREV ${yocto_cases[i + 1]}, the parse gives '$parsed', not '$text'"
        done <<<"${yocto_cases[i + 2]// && /$'\n'}"
    done
    passed "recipe: skipped alone, with git's reason, for a checkout git cannot read and a SRCREV that is no whole commit"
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
