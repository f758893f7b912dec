#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that scripts/check-shell catches an unquoted expansion that splits
# a path with a space. Each fault is planted alone in a copy of the
# checkout:
#   - in a script found by its #! line;
#   - in a sourced file found by its name.
#   tests/lint/planted_shell_faults.sh
set -euo pipefail

# shellcheck source=plant.sh # sets plant_root
. "$(dirname "$0")/plant.sh"

# What is planted, in which file, with which sed -E program, and what the
# check's messages must hold (each of the texts between " && ").
# shellcheck disable=SC2016 # the $(…) are the planted code's own
faults=(
    "the checkout found through an unquoted \$(dirname)" scripts/check
    's|^root=\$\(cd "\$\(dirname "\$0"\)/\.\." && pwd\)$|root=$(cd $(dirname "$0")/.. \&\& pwd)|'
    "In scripts/check line && SC2046 (warning): Quote this to prevent word splitting"

    "the cache's checkout found through an unquoted \$(dirname), in a sourced file" scripts/lib/parts.sh
    's|^parts_root=\$\(cd "\$\(dirname "\$\{BASH_SOURCE\[0\]\}"\)/\.\./\.\." && pwd\)$|parts_root=$(cd $(dirname "${BASH_SOURCE[0]}")/../.. \&\& pwd)|'
    "In scripts/lib/parts.sh line && SC2046 (warning): Quote this to prevent word splitting"
)

# The check of the planted files alone: the whole checkout's is the stage's.
planted_files() {
    "$plant_root/scripts/check-shell" "$1" scripts/check scripts/lib/parts.sh
}
plant_faults planted_shell_faults planted_files "${faults[@]}"
