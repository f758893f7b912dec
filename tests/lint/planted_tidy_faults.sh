#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that scripts/tidy's cache never hides a warning. The unplanted copy
# is analysed and kept in a cache of this test's own. Then, with that cache,
# each of these must fail:
#   - a warning planted in a header that the file includes;
#   - a warning planted in the file itself.
# Each copy is at another path, which the keys leave out, so the cache
# would answer if the key missed the change.
#   tests/lint/planted_tidy_faults.sh
set -euo pipefail

# shellcheck source=plant.sh # sets plant_root, plant_work
. "$(dirname "$0")/plant.sh"
QUORVIK_CACHE=$plant_work/cache
export QUORVIK_CACHE

# A build folder of the copy's own: the one copied with it is the base's.
tidy_main() {
    rm -rf "$1/build"
    cmake -S "$1" -B "$1/build/sanitize" --preset sanitize >/dev/null &&
        "$1/scripts/tidy" "$1/build/sanitize" cli/main.cpp
}

planted='inline int planted_fault(int value) { if (value) return 1; return 0; }'
faults=(
    "a warning in a header that the file includes" cli/run.hpp
    "\$a $planted"
    "== clang-tidy: cli/main.cpp && tidy: clang-tidy found the above"

    "a warning in the file itself" cli/main.cpp
    "\$a $planted"
    "== clang-tidy: cli/main.cpp && tidy: clang-tidy found the above"
)

plant_faults planted_tidy_faults tidy_main "${faults[@]}"
