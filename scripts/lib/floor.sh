# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts: the instructions of a binary beyond the floor of
# its target's family (targets.txt: the oldest core that routers use), on
# which the oldest cores trap.
#   floor_beyond BINARY TARGET   prints "FUNCTION INSTRUCTION..." for each
#                                function that holds such instructions
#   floor_check BINARY TARGET [ALLOW]
#                                fails, naming them, when there are any but
#                                those that the allow-list ALLOW names
#                                (lines "FUNCTION INSTRUCTION...", and
#                                comments that say why each is never run
#                                on a core that lacks it)
# MIPS: the release-2 instructions of scripts/lib/mips.sh. arm and aarch64:
# every instruction is assembled again with the floor's assembler flags
# (the table's floor_as); what the assembler refuses there is beyond the
# floor, whatever its kind, so no list of instructions has to be kept: an
# ARMv8 AArch32 instruction (lda, stl, crc32, aes, sha, vsel, vmaxnm...),
# an integer divide (which Cortex-A9 lacks), NEON or VFPv4, an LSE atomic
# (cas, ldadd, swp, stadd...), CRC32, the dot product, the pointer
# authentication outside the hint space (ldraa, braa, retaa, pacga...). The
# binary must keep its symbols: the ARM disassembler tells Thumb from ARM
# code and code from data by them. An instruction that the disassembler
# cannot decode counts as beyond the floor.

floor_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$floor_lib/targets.sh"
. "$floor_lib/mips.sh"

# The disassembly as assembler source, one statement a line, with a comment
# line "# FUNCTION MNEMONIC" before each: the target of a branch, an adr or
# a literal load becomes a label just after it (within reach of any of
# them), the IT instructions are left to the assembler (-mimplicit-it), a
# hint-space instruction (a no-op on cores that lack it) becomes the hint
# it is, and the data in the code is left out.
floor_source() {
    local disassembly=${1:?floor_source DISASSEMBLY FAMILY} family=${2:?floor_source DISASSEMBLY FAMILY}
    awk -F'\t' -v family="$family" '
        /^<.*>:$/ { name = substr($0, 2, length($0) - 3); next }
        NF < 3 || $1 != "" { next }
        {
            raw = $2; gsub(/ +$/, "", raw)
            mnemonic = $3; operands = $4; comment = $5
            sub(/[ \t]*(@|\/\/|;).*$/, "", operands)
            # A VFP constant, which the disassembly gives as its encoding
            # and then, in the comment, as its value.
            if (family == "arm" && mnemonic ~ /^vmov\.f(32|64)$/ && operands ~ /#[0-9]+$/) {
                n = split(comment, words, " ")
                sub(/#[0-9]+$/, "#" words[n], operands)
            }
            if (mnemonic ~ /^\.(word|short|byte)$/) next
            if (mnemonic == "" || mnemonic ~ /^[.;@<]/) {
                print "# " name " undecodable:" raw
                print ".error \"undecodable " raw "\""
                next
            }
            if (family == "arm" && mnemonic ~ /^it[te]*$/) next
            # The coprocessor operands as the assembler reads them.
            if (family == "arm" && mnemonic ~ /^(mrc|mcr|mrrc|mcrr|cdp|ldc|stc)/) {
                sub(/^/, "p", operands)
                gsub(/cr/, "c", operands)
                gsub(/[{}]/, "", operands)
            }
            print "# " name " " mnemonic
            if (family == "aarch64" && raw ~ /^d5032[0-9a-f][13579bdf]f$/) {
                print ".inst 0x" raw
                next
            }
            mode = ""
            if (family == "arm") mode = (length(raw) == 8 ? ".arm; " : ".thumb; ")
            line = mode mnemonic " " operands
            if (sub(/<[^>]*>$/, "2f", line)) line = line "; .balign 4; .space 4; 2:"
            print line
        }' "$disassembly"
}

floor_beyond() {
    local binary=${1:?floor_beyond BINARY TARGET} target=${2:?floor_beyond BINARY TARGET} family source errors
    family=$(target_field "$target" family) || return 2
    "$(target_field "$target" prefix)-objdump" -f "$binary" >/dev/null || return 2
    if [ "$family" = mips ]; then
        mips_r2_functions "$binary"
        return 0
    fi
    source=$(mktemp)
    # A binary that cannot be disassembled, or holds no instruction, is no
    # binary that passed.
    if ! "$(target_field "$target" prefix)-objdump" -d --no-addresses -w "$binary" >"$source.dis"; then
        rm -f "$source" "$source.dis"
        return 2
    fi
    {
        [ "$family" != arm ] || echo ".syntax unified"
        floor_source "$source.dis" "$family"
    } >"$source"
    rm -f "$source.dis"
    if ! grep -q '^# ' "$source"; then
        echo "${0##*/}: $binary holds no instruction to scan" >&2
        rm -f "$source"
        return 2
    fi
    local as_flags
    read -r -a as_flags <<<"$(target_field "$target" floor_as)"
    [ "$family" != arm ] || as_flags+=(-mimplicit-it=always)
    if errors=$("$(target_field "$target" prefix)-as" "${as_flags[@]}" -o /dev/null "$source" 2>&1); then
        rm -f "$source"
        return 0
    fi
    # Each error names its line; the comment line before it says whose it is.
    awk -v errors="$errors" '
        BEGIN {
            n = split(errors, lines, "\n")
            for (i = 1; i <= n; i++) {
                number = lines[i]
                if (sub(/^[^:]*:/, "", number) && number ~ /^[0-9]+: Error: /) {
                    sub(/:.*/, "", number)
                    wanted[number + 0] = 1
                    found++
                }
            }
            if (!found) { print "floor: the assembler failed without naming a line:\n" errors > "/dev/stderr"; failed = 1; exit 2 }
        }
        /^# / { who = $2; what = $3; next }
        FNR in wanted { if (!seen[who, what]++) held[who] = held[who] " " what }
        END { if (failed) exit 2; for (who in held) print who held[who] }' "$source" | sort
    local status=${PIPESTATUS[0]}
    rm -f "$source"
    return "$status"
}

floor_check() {
    local binary=${1:?floor_check BINARY TARGET [ALLOW]} target=${2:?floor_check BINARY TARGET [ALLOW]}
    local allow=${3:-/dev/null} beyond
    beyond=$(floor_beyond "$binary" "$target") || return 1
    # What the allow-list names for a function is taken off its line.
    beyond=$(awk -v allow="$allow" 'FILENAME == allow { sub(/#.*/, ""); for (i = 2; i <= NF; i++) allowed[$1, $i] = 1; next }
        { line = $1; for (i = 2; i <= NF; i++) if (!(($1, $i) in allowed)) line = line " " $i
          if (line != $1) print line }' "$allow" - <<<"$beyond")
    if [ -n "$beyond" ]; then
        echo "${0##*/}: $binary holds instructions beyond the floor of $target ($(target_field "$target" oldest_core)) in:" >&2
        sed 's/^/  /' <<<"$beyond" >&2
        return 1
    fi
    echo "$binary: no instruction beyond the floor of $target ($(target_field "$target" oldest_core))"
}
