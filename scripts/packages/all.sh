# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by scripts/check-packages: the checks that hold for every package,
# and what the packages' checks share.
# shellcheck disable=SC2154 # tree, work, the packages' paths and project()'s values: set by scripts/check-packages

# Each package says in its README how to add it.
check_readmes() {
    local readme
    for readme in $br/README.md packaging/openwrt/README.md $layer/README.md; do
        [ -s "$tree/$readme" ] || fault "$readme: missing; each package says in it how to add it"
    done
    passed "each package has its README"
}

# Trailing white space and more than one empty line in a row, in every file
# of the packages.
check_blank_lines() {
    local file
    while IFS= read -r -d '' file; do
        awk -v file="${file#"$tree"/}" '
            /[ \t]$/ { printf "%s:%d: trailing white space\n", file, NR }
            /^$/ { if (++empty == 2) printf "%s:%d: more than one empty line\n", file, NR; next }
            { empty = 0 }' "$file"
    done < <(find "$tree/packaging" -type f -print0 | sort -z) >"$work/blank"
    lines_as_faults "$work/blank"
    passed "no trailing white space, no two empty lines in a row"
}

# Every flag and variable the real system logged for a target is in what its
# replay for that target ran (scripts/firmware-builds keeps it in
# NAME-TARGET/ran): tests/firmware/real/NAME-TARGET.words for each replay
# (tests/firmware/replays.sh) and each target that it builds for, as
# targets.txt says. A word is found as it is; a * in it stands for any
# text, such as the part of a path that differs between machines.
check_replays_ran_real_words() {
    local name column target words ran replay missing word pattern checked=0
    for name in "${replay_names[@]}"; do
        column=$(replay_column "$name")
        for target in $(targets); do
            [ -n "$(target_field "$target" "$column")" ] || continue
            words=$tree/tests/firmware/real/$name-$target.words
            ran=$firmware/$name-$target/ran
            if [ ! -f "$words" ]; then
                fault "tests/firmware/real/$name-$target.words: missing: no real $name log for $target, whose row has $column"
                continue
            fi
            if [ ! -f "$ran" ]; then
                fault "no $ran: run scripts/firmware-builds $name-$target first"
                continue
            fi
            if ! grep -q '^[^#]' "$words"; then
                fault "tests/firmware/real/$name-$target.words: holds no word"
                continue
            fi
            replay=$(tr -d "\"'" <"$ran")
            missing=()
            while IFS= read -r word; do
                [[ -z $word || $word == '#'* ]] && continue
                pattern=${word//\\/\\\\}
                pattern=${pattern//\?/\\?}
                pattern=${pattern//\[/\\[}
                pattern=${pattern//\(/\\(}
                # shellcheck disable=SC2053 # the word is a pattern: its * matches any text
                [[ $replay == *$pattern* ]] || missing+=("$word")
            done <"$words"
            [ ${#missing[@]} -eq 0 ] ||
                fault "tests/firmware/${name%%_*}.sh: the real $name build's ${missing[*]} not in what the replay for $target ran"
            checked=$((checked + 1))
        done
    done
    passed "each of the $checked replays ran every flag and variable of its real build's logged commands"
}

# No CMake argument of a package's own: the replays test what the packages
# pass only while they pass none.
check_no_cmake_arguments() {
    local file line
    for file in $br/external.mk $br_pkg/quorvik.mk $openwrt/Makefile $conf ${recipes[@]+"${recipes[@]}"}; do
        [ -f "$tree/$file" ] || continue
        { grep -nvE '^[[:space:]]*#' "$tree/$file" || true; } |
            { grep -E '(QUORVIK_CONF_OPTS|CMAKE_OPTIONS|EXTRA_OECMAKE|OECMAKE_[A-Z_]*|-D[A-Za-z_][A-Za-z0-9_]*=)' || true; } |
            while IFS= read -r line; do
                echo "$file:${line%%:*}: a CMake argument of the package's own: ${line#*:}"
            done
    done >"$work/arguments"
    lines_as_faults "$work/arguments"
    passed "no CMake argument of a package's own"
}

# No package names an architecture, a target of the table, a target's
# tuple, package arch or processor, or a compiler flag of a machine: each
# builds every target as it is (the replays build each from the same
# files). The READMEs are prose about them, and are left out.
check_no_architecture() {
    local table_words=() target column word arch_words machine_flags build_system_words file rel match
    for target in $(targets); do
        for column in target family prefix debian_arch processor openwrt_arch buildroot_processor; do
            for word in $(target_field "$target" "$column"); do
                table_words+=("$word")
            done
        done
    done
    arch_words="mips(el|64|64el)?|arm(hf|el|eb|64)?|aarch64(_be)?|thumb|x86(_64)?|amd64|i[3-6]86|powerpc(64)?|ppc(64)?|riscv(32|64)?|cortex-?[a-z][0-9]*|neon|vfp[a-z0-9-]*|$(printf '%s\n' "${table_words[@]}" | sort -u | sed 's/[.+]/\\&/g' | paste -sd '|' -)"
    machine_flags="-(march|mcpu|mtune|mfpu|mabi|mfloat-abi|mthumb|marm|mips[0-9a-z]*|minterlink|mhard-float|msoft-float|mbranch|mnan|mfp(32|64|xx)|EB|EL)(?=[=\\s\"']|\$)"
    build_system_words='COMPATIBLE_(MACHINE|HOST)|PACKAGE_ARCH|TUNE_[A-Z_]+|TARGET_ARCH|MACHINE_FEATURES|BR2_(ARCH|ARM_|MIPS_|mips|arm|aarch64|x86|i386|powerpc|riscv|cortex)|@TARGET_|CONFIG_(TARGET_|ARCH|CPU_TYPE)|CPU_TYPE'
    while IFS= read -r -d '' file; do
        rel=${file#"$tree"/}
        case $rel in */README.md) continue ;; esac
        {
            grep -nowiE "($arch_words)" "$file" || true
            grep -noP -- "$machine_flags" "$file" || true
            grep -noE -- "$build_system_words" "$file" || true
        } | while IFS= read -r match; do
            echo "$rel:${match%%:*}: names an architecture or a target's flag, '${match#*:}': a package builds every target as it is"
        done
    done < <(find "$tree/packaging" -type f -print0 | sort -z) >"$work/arch"
    lines_as_faults "$work/arch"
    passed "no package names an architecture, a target or a target's flag"
}

# Every URL of a server on the homepage's host, every address the contact.
check_urls_and_addresses() {
    local file rel match url
    while IFS= read -r -d '' file; do
        rel=${file#"$tree"/}
        { grep -noE '(https?|git|ftp|ssh|svn)://[^ "'\''<>)`;]+' "$file" || true; } | while IFS= read -r match; do
            url=${match#*:}
            [[ $url =~ ^[a-z0-9+.-]+://$homepage_host(/|$) ]] ||
                echo "$rel:${match%%:*}: the URL $url is not on the homepage's host, $homepage_host"
        done
        { grep -noE '[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]+' "$file" || true; } | while IFS= read -r match; do
            [ "${match#*:}" = "$contact" ] || echo "$rel:${match%%:*}: the address ${match#*:} is not the contact, $contact"
        done
    done < <(find "$tree/packaging" "$tree/SECURITY.md" -type f -print0 | sort -z) >"$work/homes"
    lines_as_faults "$work/homes"
    passed "every URL on $homepage_host, every address $contact"
}

# readme_size_near WHO README PATTERN REPLAY COLUMN GLOB, the last line of
# a check: the size the README gives a tarball ('PATTERN (about N KB)')
# within a tenth of that of the file GLOB in the replay REPLAY for the first
# target whose row has COLUMN (scripts/firmware-builds), which packs it as
# its system does.
readme_size_near() {
    local who=$1 readme=$2 pattern=$3 replay=$4 column=$5 glob=$6 target tarball readme_kb replay_kb
    for target in $(targets); do
        [ -z "$(target_field "$target" "$column")" ] || break
    done
    tarball=$(compgen -G "$firmware/$replay-$target/$glob" | head -n 1 || true)
    if [ -z "$tarball" ]; then
        fault "no $who in $firmware/$replay-$target: run scripts/firmware-builds $replay-$target first"
        return 1
    fi
    readme_kb=$(tr '\n' ' ' <"$tree/$readme" 2>/dev/null | grep -oE "$pattern \\(about [0-9]+ KB\\)" | grep -oE '[0-9]+' || true)
    if [ -z "$readme_kb" ]; then
        fault "$readme: does not give the size of $who as '${pattern//\\/} (about N KB)'"
        return 1
    fi
    replay_kb=$(($(stat -c %s "$tarball") / 1024))
    [ $((10 * (readme_kb > replay_kb ? readme_kb - replay_kb : replay_kb - readme_kb))) -le "$replay_kb" ] ||
        fault "$readme: says $who is about $readme_kb KB; the replay's is $replay_kb KB"
    passed "README: $who about $readme_kb KB, the replay's $replay_kb KB"
}
