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
# The checkout's top, HEAD's commit and this file in it, read once.
QUORVIK_GIT_READ = git -C '$(QUORVIK_SITE)' rev-parse --show-toplevel HEAD \
	HEAD:packaging/buildroot/package/quorvik/quorvik.mk
QUORVIK_GIT := $(shell $(QUORVIK_GIT_READ) 2>/dev/null; echo "git-status=$$?")
QUORVIK_VERSION = $(word 2,$(QUORVIK_GIT))
QUORVIK_LICENSE = MIT
QUORVIK_LICENSE_FILES = LICENSE

# A version that is not HEAD's commit would build something else, or nothing
# (an empty version), and leave quorvik out of legal-info: stop instead.
ifeq ($(BR2_PACKAGE_QUORVIK),y)
ifneq ($(lastword $(QUORVIK_GIT)),git-status=0)
$(error quorvik: cannot read HEAD's commit of the checkout $(QUORVIK_SITE), two folders above $(BR2_EXTERNAL_QUORVIK_PATH): git says: $(shell $(QUORVIK_GIT_READ) 2>&1 >/dev/null))
endif
ifneq ($(firstword $(QUORVIK_GIT)),$(QUORVIK_SITE))
$(error quorvik: $(BR2_EXTERNAL_QUORVIK_PATH) is not packaging/buildroot of a quorvik checkout: two folders above it is $(QUORVIK_SITE), inside the git work tree $(firstword $(QUORVIK_GIT)))
endif
# HEAD as the download's git fetch will read it, which git refuses for a
# .git of another owner even where the checkout itself is a safe.directory:
# stop now rather than fall back to a mirror after a "corrupted git cache".
QUORVIK_FETCH_READ := $(shell git ls-remote '$(QUORVIK_SITE)' HEAD 2>&1 >/dev/null; echo "git-status=$$?")
ifneq ($(lastword $(QUORVIK_FETCH_READ)),git-status=0)
$(error quorvik: the download cannot fetch from the checkout $(QUORVIK_SITE): git says: $(filter-out git-status=%,$(QUORVIK_FETCH_READ))$(if $(findstring dubious ownership,$(QUORVIK_FETCH_READ)), (name both $(QUORVIK_SITE) and $(QUORVIK_SITE)/.git a safe.directory)))
endif
# With an override, legal-info would archive the whole work tree, untracked
# files and build/ included, as quorvik-custom.tar.gz, and its manifest
# would name quorvik-custom-git4.tar.gz.
ifdef QUORVIK_OVERRIDE_SRCDIR
ifneq ($(filter legal-info quorvik-legal-info quorvik-all-legal-info,$(MAKECMDGOALS)),)
$(error quorvik: no legal-info with QUORVIK_OVERRIDE_SRCDIR = $(QUORVIK_OVERRIDE_SRCDIR): it would archive that work tree, not a commit; remove the QUORVIK_OVERRIDE_SRCDIR lines from local.mk first)
endif
endif
endif

# A tarball a commit: its hash cannot be known in advance. LICENSE's is.
BR_NO_CHECK_HASH_FOR += $(QUORVIK_SOURCE)

# Each commit builds in a folder of its own (build/quorvik-<commit>, and
# build/quorvik-custom with an override), and Buildroot installs the build
# of a folder once. The other folders forget that they were installed, so
# that going back to a commit built before, or from the override to the
# committed tree, installs that build again.
define QUORVIK_FORGET_OTHER_INSTALLS
	for dir in $(BUILD_DIR)/quorvik-*/; do \
		version=$${dir%/}; version=$${version##*/quorvik-}; \
		if [ "$${dir%/}" != "$(@D)" ] && \
			echo "$$version" | grep -qxE 'custom|[0-9a-f]{40}|[0-9a-f]{64}'; then \
			rm -f "$$dir.stamp_target_installed"; \
		fi; \
	done
endef
QUORVIK_POST_INSTALL_TARGET_HOOKS += QUORVIK_FORGET_OTHER_INSTALLS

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
