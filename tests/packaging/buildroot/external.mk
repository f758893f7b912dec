# SPDX-License-Identifier: MIT
# Stand-in for the part of Buildroot that reads an external tree's .mk
# files. cmake-package names the package after the folder of the .mk that
# calls it, as Buildroot does, and makes the target "values", which prints
# the package's variables, one NAME=VALUE a line; print-NAME prints what
# NAME expands to, as a hook's command is run; install-target runs the
# package's target install step as Buildroot does: in its build folder,
# BUILD_DIR/NAME-VERSION (VERSION "custom" with an override), the
# POST_INSTALL_TARGET_HOOKS, then the folder's stamp.
BUILD_DIR ?= build
define cmake-package
$(eval pkgdir:=$(patsubst %/,%,$(dir $(lastword $(MAKEFILE_LIST)))))
$(eval pkgname:=$(notdir $(pkgdir)))
$(eval pkg:=$(shell echo $(pkgname) | tr a-z- A-Z_))
$(eval $(pkg)_DIR:=$(BUILD_DIR)/$(pkgname)-$(if $(value $(pkg)_OVERRIDE_SRCDIR),custom,$($(pkg)_VERSION)))
values:
	@:$$(foreach name,$$(filter $(pkg)_% HOST_$(pkg)_%,$$(.VARIABLES)),$$(if $$(filter file,$$(origin $$(name))),$$(info $$(name)=$$($$(name)))))
	@:$$(info PACKAGE=$(pkg) $(pkgdir))
install-target: $($(pkg)_DIR)/.stamp_target_installed
$($(pkg)_DIR)/.stamp_target_installed:
	mkdir -p $$(@D)
	$$(foreach hook,$$($(pkg)_POST_INSTALL_TARGET_HOOKS),$$(call $$(hook))$$(sep))
	touch $$@
endef
define sep


endef

print-%:
	@:$(info $($*))

include $(BR2_EXTERNAL_QUORVIK_PATH)/external.mk
