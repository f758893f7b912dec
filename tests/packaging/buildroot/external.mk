# SPDX-License-Identifier: MIT
# Stand-in for the part of Buildroot that reads an external tree's .mk
# files. cmake-package names the package after the folder of the .mk that
# calls it, as Buildroot does, and makes these targets:
#   values          prints the package's variables, one NAME=VALUE a line
#   print-NAME      prints what NAME expands to, as a hook's command is run
#   install-target  runs the package's target install step as Buildroot
#                   does: in its build folder, BUILD_DIR/NAME-VERSION
#                   (VERSION "custom" with an override), the
#                   POST_INSTALL_TARGET_HOOKS, then the folder's stamp
#   source          the download of the package's tarball, SOURCE (by
#                   default NAME-VERSION.tar.gz), into DL_DIR/NAME, from
#                   BR2_PRIMARY_SITE (its NAME folder, then itself), the
#                   package's SITE, then BR2_BACKUP_SITE, each checked
#                   against the package's NAME.hash (dl-wrapper)
#   extract         the tarball unpacked into the build folder, its top
#                   folder stripped, as Buildroot extracts a tarball
BUILD_DIR ?= build
DL_DIR ?= dl
BR_NO_CHECK_HASH_FOR ?=
BR2_PRIMARY_SITE ?=
BR2_BACKUP_SITE ?=
here := $(dir $(lastword $(MAKEFILE_LIST)))
define cmake-package
$(eval pkgdir:=$(patsubst %/,%,$(dir $(lastword $(MAKEFILE_LIST)))))
$(eval pkgname:=$(notdir $(pkgdir)))
$(eval pkg:=$(shell echo $(pkgname) | tr a-z- A-Z_))
$(eval $(pkg)_DIR:=$(BUILD_DIR)/$(pkgname)-$(if $(value $(pkg)_OVERRIDE_SRCDIR),custom,$($(pkg)_VERSION)))
$(eval $(pkg)_SOURCE?=$(pkgname)-$($(pkg)_VERSION).tar.gz)
$(eval $(pkg)_DOWNLOAD_URIS:=$(if $(BR2_PRIMARY_SITE),$(BR2_PRIMARY_SITE)/$(pkgname) $(BR2_PRIMARY_SITE)) \
	$($(pkg)_SITE) $(if $(BR2_BACKUP_SITE),$(BR2_BACKUP_SITE)/$(pkgname) $(BR2_BACKUP_SITE)))
values:
	@:$$(foreach name,$$(filter $(pkg)_% HOST_$(pkg)_%,$$(.VARIABLES)),$$(if $$(filter file,$$(origin $$(name))),$$(info $$(name)=$$($$(name)))))
	@:$$(info PACKAGE=$(pkg) $(pkgdir))
	@:$$(info BR_NO_CHECK_HASH_FOR=$$(BR_NO_CHECK_HASH_FOR))
install-target: $($(pkg)_DIR)/.stamp_target_installed
$($(pkg)_DIR)/.stamp_target_installed:
	mkdir -p $$(@D)
	$$(foreach hook,$$($(pkg)_POST_INSTALL_TARGET_HOOKS),$$(call $$(hook))$$(sep))
	touch $$@
source:
	BR_NO_CHECK_HASH_FOR='$$(BR_NO_CHECK_HASH_FOR)' $(here)dl-wrapper '$(DL_DIR)/$(pkgname)/$$($(pkg)_SOURCE)' \
		'$(pkgdir)/$(pkgname).hash' $$($(pkg)_DOWNLOAD_URIS)
extract: source
	mkdir -p $($(pkg)_DIR)
	gzip -d -c '$(DL_DIR)/$(pkgname)/$$($(pkg)_SOURCE)' | tar --strip-components=1 -C $($(pkg)_DIR) -xf -
endef
define sep


endef

print-%:
	@:$(info $($*))

include $(BR2_EXTERNAL_QUORVIK_PATH)/external.mk
