#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The floating-point scan (scripts/lib/fpu.sh) must catch every kind of
# instruction that a core without an FPU traps on, under a kernel without
# an FPU emulator. For each target whose tools are soft-float, small static
# programs are built hard-float, each holding one kind. Run by
# scripts/check.
#   tests/build/planted_fpu_faults.sh
# It checks that:
#   - each such program is refused, and the scan names the function and
#     the instruction;
#   - a program that computes with doubles, built as the tools are
#     (tools_flags, against the tools sysroot), passes.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/fpu.sh"
. "$root/scripts/lib/tools.sh"
. "$root/tests/build/planted_scan.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0 cases=0

# Each case: name, the instruction the scan must name, and the C source,
# whose planted() holds it: one of each major opcode that the scan reads.
plants=(
    "a double add (COP1)|add.d|double planted(double a, double b) { return a + b; }"
    "a move to the FPU (COP1)|mtc1|void planted(int x) { __asm__ volatile(\"mtc1 %0, \$f2\" : : \"r\"(x)); }"
    "a single load (LWC1)|lwc1|void planted(float *p) { __asm__ volatile(\"lwc1 \$f2, 0(%0)\" : : \"r\"(p)); }"
    "a double load (LDC1)|ldc1|void planted(double *p) { __asm__ volatile(\"ldc1 \$f2, 0(%0)\" : : \"r\"(p)); }"
    "a single store (SWC1)|swc1|void planted(float *p) { __asm__ volatile(\"swc1 \$f2, 0(%0)\" : : \"r\"(p)); }"
    "a double store (SDC1)|sdc1|void planted(double *p) { __asm__ volatile(\"sdc1 \$f2, 0(%0)\" : : \"r\"(p)); }"
    "an indexed load (COP1X)|lwxc1|void planted(float *p, int i) { __asm__ volatile(\".set push\\n.set mips32r2\\nlwxc1 \$f2, %1(%0)\\n.set pop\" : : \"r\"(p), \"r\"(i)); }"
    "a move on the FP condition (MOVCI)|movt|int planted(int a, int b) { __asm__ volatile(\"movt %0, %1, \$fcc0\" : \"+r\"(a) : \"r\"(b)); return a; }"
)

for target in $(targets); do
    [ "$(target_field "$target" tools_float)" = soft ] || continue
    for entry in "${plants[@]}"; do
        IFS='|' read -r name instruction source <<<"$entry"
        binary=$work/$target-${instruction//./_}
        planted_program "$target" "-march=mips32 -mhard-float" "$source" "$binary"
        cases=$((cases + 1))
        planted_caught fpu_check "$target" "$binary" "$name" planted "$instruction" || failed=1
    done
    # As the tools are built: doubles computed by the soft-float helpers.
    binary=$work/$target-tools
    printf '%s\n' '#include <stdlib.h>' \
        'int main(int argc, char **argv) { return (int)(atof(argv[argc - 1]) * 2.5 + 0.5 / argc); }' >"$binary.c"
    tools_compile "$target" "$binary" "$binary.c"
    if ! fpu_check "$binary" "$target" >"$binary.out" 2>&1; then
        echo "FAIL: $target: a program built as the tools are did not pass the floating-point scan:"
        sed 's/^/    /' "$binary.out"
        failed=1
    fi
done
[ "$cases" -gt 0 ] || { echo "planted fpu faults: no target of the table has soft-float tools" >&2; exit 1; }
[ "$failed" -eq 0 ] || exit 1
echo "planted fpu faults: all $cases caught; programs built as the tools are pass"
