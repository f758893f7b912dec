################################################################################
#
# quorvik
#
################################################################################

# SPDX-License-Identifier: MIT

# The release: its source tarball, quorvik-$(QUORVIK_VERSION).tar.gz, from
# the project's site or a mirror (BR2_PRIMARY_SITE, BR2_BACKUP_SITE),
# checked against quorvik.hash. scripts/release writes the version and the
# hash.
QUORVIK_VERSION = 1.1.0
QUORVIK_SITE = https://quorvik.invalid
QUORVIK_LICENSE = MIT
QUORVIK_LICENSE_FILES = LICENSE

ifeq ($(BR2_PACKAGE_QUORVIK),y)
ifneq ($(value QUORVIK_OVERRIDE_SRCDIR),)
# An override builds the folder it names, as it is: refuse one that is not a
# quorvik source, whose CMakeLists.txt declares no project(quorvik).
ifeq ($(shell grep -qE '^project\(quorvik[ )]' '$(QUORVIK_OVERRIDE_SRCDIR)/CMakeLists.txt' 2>/dev/null && echo quorvik),)
$(error quorvik: QUORVIK_OVERRIDE_SRCDIR = $(QUORVIK_OVERRIDE_SRCDIR) is no quorvik source: its CMakeLists.txt declares no project(quorvik))
endif
# With an override, legal-info would archive the whole work tree, untracked
# files and build/ included, as quorvik-custom.tar.gz, and its manifest
# would name quorvik-custom-git4.tar.gz.
ifneq ($(filter legal-info quorvik-legal-info quorvik-all-legal-info,$(MAKECMDGOALS)),)
$(error quorvik: no legal-info with QUORVIK_OVERRIDE_SRCDIR = $(QUORVIK_OVERRIDE_SRCDIR): it would archive that work tree, not the release; remove the QUORVIK_OVERRIDE_SRCDIR lines from local.mk first)
endif
endif
endif

# Each version builds in a folder of its own (build/quorvik-<version>, and
# build/quorvik-custom with an override), and Buildroot installs the build
# of a folder once. The other folders forget that they were installed, so
# that going back to a version built before, or from the override to the
# release, installs that build again.
define QUORVIK_FORGET_OTHER_INSTALLS
	for dir in $(BUILD_DIR)/quorvik-*/; do \
		version=$${dir%/}; version=$${version##*/quorvik-}; \
		if [ "$${dir%/}" != "$(@D)" ] && \
			echo "$$version" | grep -qxE 'custom|[0-9]+(\.[0-9]+)*|[0-9a-f]{40}|[0-9a-f]{64}'; then \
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
