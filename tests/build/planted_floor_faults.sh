#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The instruction-floor scans (scripts/lib/floor.sh) must catch what an
# older core of the family traps on. For each family, small static programs
# are built with a newer architecture's flags, each holding one kind of
# instruction beyond the floor. Run by scripts/check.
#   tests/build/planted_floor_faults.sh
# It checks that:
#   - each such program is refused, and the scan names the function and
#     the instruction;
#   - the same program, built with the floor's own flags, passes, on every
#     target.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/scripts/lib/floor.sh"
. "$root/tests/build/planted_scan.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# Each case: target, name, the compiler's flags, the function and the
# instruction the scan must name, and the C source, whose planted() holds
# the instruction or calls the function that does.
cases=(
    "mips|the release-2 byte swap|-march=mips32r2|planted|wsbh|unsigned planted(unsigned x) { return __builtin_bswap32(x); }"
    "mipsel|the release-2 bit-field extract|-march=mips32r2|planted|ext|unsigned planted(unsigned x) { return (x >> 7) & 0x1fu; }"
    "arm|an ARMv8 load-acquire|-march=armv8-a+simd -mthumb|planted|lda|int planted(int *p) { return __atomic_load_n(p, __ATOMIC_ACQUIRE); }"
    "arm|an ARMv8 CRC32|-march=armv8-a+crc+simd -mthumb|planted|crc32b|unsigned planted(unsigned c, unsigned char b) { return __builtin_arm_crc32b(c, b); }"
    "arm|an integer divide, which Cortex-A9 lacks|-march=armv7ve+fp -mthumb|planted|sdiv|int planted(int a, int b) { return a / b; }"
    "arm|a NEON vector add|-march=armv7-a -mfpu=neon -mthumb -O3|planted|vadd.i32|void planted(int *restrict a, const int *restrict b) { for (int i = 0; i < 64; i++) a[i] += b[i]; }"
    "aarch64|an LSE atomic add|-march=armv8.1-a|planted|ldadd|int planted(int *p) { return __atomic_fetch_add(p, 1, __ATOMIC_RELAXED); }"
    "aarch64|an LSE compare and swap|-march=armv8.1-a|planted|cas|int planted(int *p, int e) { return __atomic_compare_exchange_n(p, &e, 1, 0, __ATOMIC_RELAXED, __ATOMIC_RELAXED); }"
    "aarch64|the outline atomics' LSE path|-march=armv8-a -moutline-atomics|__aarch64_swp4_relax|swp|int planted(int *p) { return __atomic_exchange_n(p, 1, __ATOMIC_RELAXED); }"
    "aarch64|a CRC32|-march=armv8-a+crc|planted|crc32b|unsigned planted(unsigned c, unsigned char b) { return __builtin_aarch64_crc32b(c, b); }"
    "aarch64|a dot product|-march=armv8.2-a+dotprod -O3|planted|sdot|int planted(const signed char *a, const signed char *b) { int s = 0; for (int i = 0; i < 64; i++) s += a[i] * b[i]; return s; }"
    "aarch64|a pointer authentication outside the hint space|-march=armv8.3-a -mbranch-protection=pac-ret|planted|retaa|int planted(int (*f)(int)) { return f(1) + 1; }"
)

for entry in "${cases[@]}"; do
    IFS='|' read -r target name flags function instruction source <<<"$entry"
    binary=$work/$target-${instruction//./_}
    planted_program "$target" "$flags" "$source" "$binary"
    planted_caught floor_check "$target" "$binary" "$name, built with $flags" "$function" "$instruction" || failed=1
done

# The same programs built for the floor itself pass.
for target in $(targets); do
    binary=$work/$target-floor
    planted_program "$target" "$(target_field "$target" floor_flags)" \
        'int planted(int *p) { return __atomic_fetch_add(p, 1, __ATOMIC_RELAXED); }' "$binary"
    if ! floor_check "$binary" "$target" >"$binary.out" 2>&1; then
        echo "FAIL: $target: a program built for the floor did not pass its scan:"
        sed 's/^/    /' "$binary.out"
        failed=1
    fi
done
[ "$failed" -eq 0 ] || exit 1
echo "planted floor faults: all ${#cases[@]} caught; the floor's own programs pass on $(targets | tr '\n' ' ')"
