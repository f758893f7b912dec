#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that scripts/check-presets catches CMakePresets.json and targets.txt
# parting. Each fault is planted alone in a copy of the checkout:
#   - a target without its glibc preset, or without its static preset;
#   - a preset whose target or C library is not its row's;
#   - a preset of a target that the table does not have;
#   - a test preset that runs another target's build;
#   - a new row without its presets.
#   tests/lint/planted_preset_faults.sh
set -euo pipefail

# shellcheck source=plant.sh # sets plant_root
. "$(dirname "$0")/plant.sh"

faults=(
    "the arm configure preset renamed" CMakePresets.json
    's|"name": "arm",|"name": "armhf",|'
    "the target arm has no configure preset arm && configure preset armhf names a target"

    "the mipsel preset built for another target" CMakePresets.json
    '/"name": "mipsel",/,/QUORVIK_TARGET/ s|"QUORVIK_TARGET": "mipsel"|"QUORVIK_TARGET": "mips"|'
    "configure preset mipsel: .cacheVariables.QUORVIK_TARGET is 'mips', the table wants 'mipsel'"

    "the aarch64-musl preset against uClibc-ng" CMakePresets.json
    '/"name": "aarch64-musl",/,/QUORVIK_LIBC/ s|"QUORVIK_LIBC": "musl"|"QUORVIK_LIBC": "uclibc-ng"|'
    "configure preset aarch64-musl: .cacheVariables.QUORVIK_LIBC is 'uclibc-ng', the table wants 'musl'"

    "the arm-uclibc preset with the glibc toolchain file" CMakePresets.json
    '/"name": "arm-uclibc",/,/toolchainFile/ s|linux-static\.cmake|linux-gnu.cmake|'
    "configure preset arm-uclibc: .toolchainFile"

    "a preset of a target that has no row" CMakePresets.json
    '/"name": "aarch64-uclibc",/,$ { s|aarch64-uclibc|riscv64-uclibc|; s|"QUORVIK_TARGET": "aarch64"|"QUORVIK_TARGET": "riscv64"| }'
    "configure preset riscv64-uclibc: QUORVIK_TARGET riscv64 is no target"

    "the mipsel test preset runs the mips build" CMakePresets.json
    '/"testPresets"/,$ s|"configurePreset": "mipsel"|"configurePreset": "mips"|'
    "test preset mipsel: .configurePreset is 'mips', the table wants 'mipsel'"

    "the mips static presets lost their build preset" CMakePresets.json
    '/"buildPresets"/,/"testPresets"/ s|"name": "mips-musl",|"name": "mips-static",|'
    "the target mips has no build preset mips-musl"

    "a new row without its presets" targets.txt
    '/^mipsel /{p;s/^mipsel /mips64 /}'
    "the target mips64 has no configure preset mips64 && no configure preset mips64-musl"
)

plant_faults planted_preset_faults scripts/check-presets "${faults[@]}"
