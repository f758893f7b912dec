# SPDX-License-Identifier: MIT
# Buildroot names its own system; it is Linux.
include(Platform/Linux)
