# SPDX-License-Identifier: MIT
# Stand-in for OpenWrt's include/package.mk. BuildPackage reads the
# package's fields as OpenWrt's does, but fails on an empty SECTION,
# CATEGORY, TITLE or URL, and makes three targets of the package's own
# macros:
#   values     prints the package's variables, one NAME=VALUE a line
#   prepare    runs Build/Prepare
#   install    runs Package/NAME/install into $(DESTINATION)
PKG_BUILD_DIR?=$(BUILD_DIR)/$(PKG_NAME)-$(PKG_VERSION)
PKG_INSTALL_DIR?=$(PKG_BUILD_DIR)/ipkg-install

define Package/Default
  SECTION:=
  CATEGORY:=
  TITLE:=
  URL:=
  DEPENDS:=
endef

openwrt_values:=PKG_NAME PKG_VERSION PKG_RELEASE PKG_LICENSE PKG_LICENSE_FILES \
	PKG_MAINTAINER PKG_INSTALL SECTION CATEGORY TITLE URL DEPENDS

define BuildPackage
$(eval $(Package/Default))
$(eval $(Package/$(1)))
$(foreach field,SECTION CATEGORY TITLE URL,$(if $($(field)),,$(error Package/$(1) sets no $(field))))
$(foreach macro,Package/$(1)/description Package/$(1)/install Build/Prepare,\
	$(if $(value $(macro)),,$(error $(macro) is not defined)))
values:
	@:$$(foreach name,$(openwrt_values),$$(info $$(name)=$$($$(name))))
	@:$$(foreach name,CMAKE_OPTIONS CMAKE_HOST_OPTIONS,$$(info $$(name)=$$(origin $$(name)) $$(value $$(name))))
prepare:
	$$(Build/Prepare)
install:
	$$(call Package/$(1)/install,$$(DESTINATION))
endef
