################################################################################
#
# quorvik
#
################################################################################

# SPDX-License-Identifier: MIT

# The same version as project() in CMakeLists.txt; scripts/check-packages
# fails when they differ.
QUORVIK_VERSION = 1.0.0
# The checkout this tree is in, packaging/buildroot of it.
QUORVIK_SITE = $(BR2_EXTERNAL_QUORVIK_PATH)/../..
QUORVIK_SITE_METHOD = local
# The tracked files, not the checkout's own build trees (build/) or .git.
QUORVIK_OVERRIDE_SRCDIR_RSYNC_EXCLUSIONS = --exclude /build --exclude /.git
QUORVIK_LICENSE = MIT
QUORVIK_LICENSE_FILES = LICENSE

$(eval $(cmake-package))
