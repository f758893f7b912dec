# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the scripts: the floating-point instructions in a binary of a
# target whose tools are soft-float (targets.txt: tools_float soft), which
# must hold none: a router core without an FPU, under a kernel without an
# FPU emulator (as OpenWrt builds its MIPS kernels), gets SIGILL at the
# first one.
#   fpu_functions BINARY TARGET  prints "FUNCTION INSTRUCTION..." for each
#                                function that holds such instructions
#   fpu_check BINARY TARGET      fails, naming them, when there are any
# MIPS: every instruction of coprocessor 1, told by its major opcode rather
# than by a list of names: COP1 (arithmetic, moves, compares, conversions,
# branches on the FP condition codes), COP1X (indexed loads and stores,
# multiply-add), LWC1, LDC1, SWC1, SDC1, and MOVCI (movf and movt, which
# read the FP condition codes).

fpu_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
. "$fpu_lib/targets.sh"

fpu_functions() {
    local - binary=${1:?fpu_functions BINARY TARGET} target=${2:?fpu_functions BINARY TARGET} family held
    family=$(target_field "$target" family) || return 1
    if [ "$family" != mips ]; then
        echo "${0##*/}: no floating-point scan for the family $family of $target" >&2
        return 1
    fi
    # A file that cannot be disassembled, or holds no instruction, is no
    # file that passed.
    set -o pipefail
    held=$("$(target_field "$target" prefix)-objdump" -d "$binary" | awk '
        # The value of a byte written as two hex digits.
        function byte(text) { return 16 * (index(hex, substr(text, 1, 1)) - 1) + index(hex, substr(text, 2, 1)) - 1 }
        BEGIN { hex = "0123456789abcdef" }
        /^[0-9a-f]+ <.*>:$/ { name = substr($2, 2, length($2) - 3); next }
        # objdump prints the instruction word, in either byte order; only
        # words whose first digit is 0, 4 or c to f can be of these opcodes.
        $1 ~ /^[0-9a-f]+:$/ && length($2) == 8 && $2 ~ /^[0-9a-f]+$/ {
            instructions++
            if ($2 !~ /^[04c-f]/) next
            major = int(byte(substr($2, 1, 2)) / 4)
            function_field = byte(substr($2, 7, 2)) % 64
            if (major == 17 || major == 19 || major == 49 || major == 53 || major == 57 || major == 61 ||
                (major == 0 && function_field == 1)) {
                if (!seen[name, $3]++) held[name] = held[name] " " $3
            }
        }
        END {
            if (!instructions) { print "fpu: no instruction to scan" > "/dev/stderr"; exit 2 }
            for (name in held) print name held[name]
        }') || return 1
    [ -z "$held" ] || sort <<<"$held"
}

fpu_check() {
    local binary=${1:?fpu_check BINARY TARGET} target=${2:?fpu_check BINARY TARGET} held
    held=$(fpu_functions "$binary" "$target") || return 1
    if [ -n "$held" ]; then
        echo "${0##*/}: $binary holds floating-point instructions, which a core without an FPU traps on:" >&2
        sed 's/^/  /' <<<"$held" >&2
        return 1
    fi
}
