# SPDX-License-Identifier: MIT
# Stand-in for OpenWrt's include/package.mk. BuildPackage reads the
# package's fields as OpenWrt's does, but fails on an empty SECTION,
# CATEGORY, TITLE or URL, and makes four targets of the package's own
# macros:
#   values     prints the package's variables, one NAME=VALUE a line
#   download   PKG_SOURCE into DL_DIR from the local mirrors (DOWNLOAD_MIRROR,
#              as CONFIG_LOCALMIRROR), then PKG_SOURCE_URL, checked against
#              PKG_HASH as scripts/download.pl checks it (./download)
#   prepare    the download, then Build/Prepare: the package's own, or by
#              default the tarball unpacked in PKG_BUILD_DIR/.., as
#              include/unpack.mk unpacks a .tar.gz; with USE_SOURCE_DIR,
#              PKG_BUILD_DIR made a symlink to it, as OpenWrt does
#   install    runs Package/NAME/install into $(DESTINATION)
PKG_BUILD_DIR?=$(BUILD_DIR)/$(PKG_NAME)-$(PKG_VERSION)
PKG_INSTALL_DIR?=$(PKG_BUILD_DIR)/ipkg-install
DL_DIR?=$(TOPDIR)/dl
DOWNLOAD_MIRROR?=

define Package/Default
  SECTION:=
  CATEGORY:=
  TITLE:=
  URL:=
  DEPENDS:=
endef

ifdef USE_SOURCE_DIR
define Build/Prepare/Default
	rm -rf $(PKG_BUILD_DIR)
	$(if $(wildcard $(USE_SOURCE_DIR)/*),,@echo "Error: USE_SOURCE_DIR=$(USE_SOURCE_DIR) path not found"; false)
	ln -snf $(USE_SOURCE_DIR) $(PKG_BUILD_DIR)
	touch $(PKG_BUILD_DIR)/.source_dir
endef
else
define Build/Prepare/Default
	mkdir -p $(PKG_BUILD_DIR)
	gzip -dc $(DL_DIR)/$(PKG_SOURCE) | tar -C $(PKG_BUILD_DIR)/.. -xf -
endef
endif
Build/Prepare=$(call Build/Prepare/Default,)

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
	@:$$(foreach name,PKG_SOURCE_PROTO PKG_SOURCE_URL PKG_SOURCE_VERSION PKG_SOURCE PKG_HASH PKG_MIRROR_HASH PKG_ASLR_PIE_REGULAR,$$(info $$(name)=$$(if $$(filter undefined,$$(origin $$(name))),,$$($$(name)))))
	@:$$(foreach name,CMAKE_OPTIONS CMAKE_HOST_OPTIONS,$$(info $$(name)=$$(origin $$(name)) $$(value $$(name))))
download:
	$(if $(value USE_SOURCE_DIR),,$(TOPDIR)/download '$(DL_DIR)' '$(PKG_SOURCE)' '$(PKG_HASH)' $(subst ;, ,$(DOWNLOAD_MIRROR)) $(PKG_SOURCE_URL))
prepare: download
	$$(Build/Prepare)
install:
	$$(call Package/$(1)/install,$$(DESTINATION))
endef
