# SPDX-License-Identifier: MIT
# Stand-in for OpenWrt's include/package.mk. BuildPackage reads the
# package's fields as OpenWrt's does, but fails on an empty SECTION,
# CATEGORY, TITLE or URL, and makes three targets of the package's own
# macros:
#   values     prints the package's variables, one NAME=VALUE a line
#   prepare    runs Build/Prepare: the package's own, or by default the
#              download and unpack of a git source (include/download.mk):
#              PKG_SOURCE_URL cloned, PKG_SOURCE_VERSION checked out, its
#              git archive in the folder PKG_SOURCE_SUBDIR unpacked in
#              PKG_BUILD_DIR/.., as include/unpack.mk unpacks a tarball
#   install    runs Package/NAME/install into $(DESTINATION)
PKG_BUILD_DIR?=$(BUILD_DIR)/$(PKG_NAME)-$(PKG_VERSION)
PKG_SOURCE_SUBDIR?=$(PKG_NAME)-$(PKG_VERSION)
PKG_INSTALL_DIR?=$(PKG_BUILD_DIR)/ipkg-install
DL_DIR?=$(TOPDIR)/dl
# include/download.mk's
gen_sha256sum = $(shell sha256sum $(DL_DIR)/$(1) | cut -d ' ' -f 1)

define Package/Default
  SECTION:=
  CATEGORY:=
  TITLE:=
  URL:=
  DEPENDS:=
endef

define Build/Prepare/Default
	$(if $(filter git,$(PKG_SOURCE_PROTO)),,$(error Build/Prepare/Default: no git source))
	rm -rf $(DL_DIR)/$(PKG_NAME) && mkdir -p $(DL_DIR) $(PKG_BUILD_DIR)
	git clone -q $(PKG_SOURCE_URL) $(DL_DIR)/$(PKG_NAME)
	git -C $(DL_DIR)/$(PKG_NAME) checkout -q $(PKG_SOURCE_VERSION)
	git -C $(DL_DIR)/$(PKG_NAME) archive --format=tar --prefix=$(PKG_SOURCE_SUBDIR)/ HEAD | tar -C $(PKG_BUILD_DIR)/.. -xf -
endef
Build/Prepare=$(Build/Prepare/Default)

openwrt_values:=PKG_NAME PKG_VERSION PKG_RELEASE PKG_BUILD_DIR PKG_LICENSE PKG_LICENSE_FILES \
	PKG_MAINTAINER PKG_INSTALL SECTION CATEGORY TITLE URL DEPENDS

define BuildPackage
$(eval $(Package/Default))
$(eval $(Package/$(1)))
$(foreach field,SECTION CATEGORY TITLE URL,$(if $($(field)),,$(error Package/$(1) sets no $(field))))
$(foreach macro,Package/$(1)/description Package/$(1)/install,\
	$(if $(value $(macro)),,$(error $(macro) is not defined)))
values:
	@:$$(foreach name,$(openwrt_values),$$(info $$(name)=$$($$(name))))
	@:$$(foreach name,PKG_SOURCE_PROTO PKG_SOURCE_URL PKG_SOURCE_VERSION PKG_SOURCE PKG_MIRROR_HASH PKG_ASLR_PIE_REGULAR,$$(info $$(name)=$$(if $$(filter undefined,$$(origin $$(name))),,$$($$(name)))))
	@:$$(foreach name,CMAKE_OPTIONS CMAKE_HOST_OPTIONS,$$(info $$(name)=$$(origin $$(name)) $$(value $$(name))))
prepare:
	$$(Build/Prepare)
install:
	$$(call Package/$(1)/install,$$(DESTINATION))
endef
