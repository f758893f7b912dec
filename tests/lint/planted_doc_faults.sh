#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that scripts/check-docs catches each of these, planted alone in a
# copy of the checkout:
#   - a broken link;
#   - a path that is not in the tree: in the docs, in a package's README and
#     in the manual page;
#   - a layout table that names a folder twice, or leaves one out.
# The unplanted copy must pass, with its example paths
# (rootfs/usr/bin/quorvik, build/..., /path/to/...).
#   tests/lint/planted_doc_faults.sh
set -euo pipefail

# shellcheck source=plant.sh # sets plant_root
. "$(dirname "$0")/plant.sh"

# What is planted, in which file, with which sed -E program, and what the
# check's messages must hold (each of the texts between " && ").
faults=(
    "a README link to a page of docs/ that is not there" README.md
    's|\(docs/checks\.md\)|(docs/check.md)|'
    "check-docs: README.md: && link docs/check.md: not in the tree"

    "a path in the docs misspelt" docs/booted-board.md
    's|tests/device/kernel\.config|tests/device/kernel.conf|'
    "check-docs: docs/booted-board.md: && tests/device/kernel.conf: not in the tree"

    "a package's README naming a replay by a wrong name" packaging/openwrt/README.md
    's|tests/firmware/openwrt\.sh|tests/firmware/open-wrt.sh|'
    "check-docs: packaging/openwrt/README.md: && tests/firmware/open-wrt.sh: not in the tree"

    "a path in the manual page that is not there" man/quorvik.1
    '/^\.Sh SEE ALSO$/a .Pa scripts/check\\-all'
    "check-docs: man/quorvik.1: && scripts/check-all: not in the tree"

    "the layout's scripts/ row twice" docs/layout.md
    '/^\| `scripts\/` \|/p'
    "docs/layout.md: && scripts/ has a second row"

    "a folder with no row in the layout" docs/layout.md
    '/^\| `wsc\/` \|/d'
    "docs/layout.md: no row for wsc/"
)

plant_faults planted_doc_faults "$plant_root/scripts/check-docs" "${faults[@]}"
