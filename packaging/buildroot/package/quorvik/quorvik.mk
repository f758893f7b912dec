################################################################################
#
# quorvik
#
################################################################################

# SPDX-License-Identifier: MIT

# The committed tree of the checkout this external tree is in (packaging/
# buildroot of it), fetched from its own repository like any git package:
# the tracked files of HEAD's commit, never the work tree. The version is
# that commit, so that each commit has its own tarball in DL_DIR and in
# legal-info, and a version bump is one commit.
QUORVIK_SITE = $(realpath $(BR2_EXTERNAL_QUORVIK_PATH)/../..)
QUORVIK_SITE_METHOD = git
QUORVIK_VERSION = $(shell git -C $(QUORVIK_SITE) rev-parse --verify HEAD)
QUORVIK_LICENSE = MIT
QUORVIK_LICENSE_FILES = LICENSE

# A tarball a commit: its hash cannot be known in advance. LICENSE's is.
BR_NO_CHECK_HASH_FOR += $(QUORVIK_SOURCE)

ifeq ($(BR2_PACKAGE_QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP),y)
# With C++ enabled, the toolchain puts libstdc++ into the target; quorvik
# needs the C library alone. Each filesystem image's copy of the target,
# overlays and post-build scripts applied, loses it when nothing needs it.
define QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP
	$(QUORVIK_PKGDIR)/remove-unneeded-libstdcpp $(TARGET_READELF) $(TARGET_DIR)
endef
QUORVIK_ROOTFS_PRE_CMD_HOOKS += QUORVIK_REMOVE_UNNEEDED_LIBSTDCPP
endif

$(eval $(cmake-package))
