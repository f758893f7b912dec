# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Sourced by the planted-instruction tests (planted_floor_faults.sh,
# planted_fpu_faults.sh): a small static program built with the flags of
# the fault, and the check that a scan refuses it, naming the instruction.
#   planted_program TARGET FLAGS SOURCE OUTPUT
#   planted_caught SCAN TARGET BINARY NAME FUNCTION INSTRUCTION
# planted_caught prints a line "caught: ..." or "FAIL: ..." and returns 1 on
# the second.

planted_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
. "$planted_root/scripts/lib/targets.sh"

# A static program with SOURCE's planted() and a main that calls nothing,
# built against the target's musl sysroot with FLAGS.
planted_program() {
    local usage='planted_program TARGET FLAGS SOURCE OUTPUT'
    local target=${1:?$usage} flags=${2:?$usage} source=${3:?$usage} output=${4:?$usage} prefix sysroot
    prefix=$(target_field "$target" prefix)
    sysroot=$planted_root/build/sysroot/$target/musl
    [ -f "$sysroot/lib/musl-gcc.specs" ] || "$planted_root/scripts/sysroot" musl "$target" >/dev/null
    printf '%s\n%s\n' "$source" 'int main(void) { return 0; }' >"$output.c"
    # shellcheck disable=SC2086 # the flags, words of their own
    "$prefix-gcc" -specs "$sysroot/lib/musl-gcc.specs" -static -O2 $flags -fno-pie -no-pie \
        -Wno-builtin-declaration-mismatch -o "$output" "$output.c"
}

# The scan (floor_check or fpu_check) must fail on BINARY and name
# INSTRUCTION in FUNCTION.
planted_caught() {
    local usage='planted_caught SCAN TARGET BINARY NAME FUNCTION INSTRUCTION'
    local scan=${1:?$usage} target=${2:?$usage} binary=${3:?$usage} name=${4:?$usage}
    local function=${5:?$usage} instruction=${6:?$usage}
    if "$scan" "$binary" "$target" >"$binary.out" 2>&1; then
        echo "FAIL: $target: $name ($instruction) passed the scan ($scan)"
        return 1
    fi
    if ! grep -Eq "^ +$function( .*)? ${instruction//./\\.}( |\$)" "$binary.out"; then
        echo "FAIL: $target: $name: the scan ($scan) did not name $instruction in $function:"
        sed 's/^/    /' "$binary.out"
        return 1
    fi
    echo "caught: $target: $name: $(grep -E "^ +$function " "$binary.out" | sed 's/^ *//')"
}
