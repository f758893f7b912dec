# SPDX-License-Identifier: MIT
# Stand-in for the part of Buildroot that reads an external tree's .mk
# files. cmake-package names the package after the folder of the .mk that
# calls it, as Buildroot does, and makes the target "values", which prints
# the package's variables, one NAME=VALUE a line; print-NAME prints what
# NAME expands to, as a hook's command is run.
define cmake-package
$(eval pkgdir:=$(patsubst %/,%,$(dir $(lastword $(MAKEFILE_LIST)))))
$(eval pkg:=$(shell echo $(notdir $(pkgdir)) | tr a-z- A-Z_))
values:
	@:$$(foreach name,$$(filter $(pkg)_% HOST_$(pkg)_%,$$(.VARIABLES)),$$(if $$(filter file,$$(origin $$(name))),$$(info $$(name)=$$($$(name)))))
	@:$$(info PACKAGE=$(pkg) $(pkgdir))
endef

print-%:
	@:$(info $($*))

include $(BR2_EXTERNAL_QUORVIK_PATH)/external.mk
