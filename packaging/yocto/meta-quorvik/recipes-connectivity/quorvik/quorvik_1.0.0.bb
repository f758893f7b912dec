# SPDX-License-Identifier: MIT
SUMMARY = "Hands one wireless setting to the WSC daemon"
DESCRIPTION = "quorvik sends the WSC config message '<option word> <value>' \
to the WSC daemon on 127.0.0.1 port 38100, and stores and commits the four \
network settings through the device's own set, commit and get commands. It \
links the C library alone."
HOMEPAGE = "https://quorvik.invalid/"
SECTION = "net"

LICENSE = "MIT"
LIC_FILES_CHKSUM = "file://LICENSE;md5=b58332e05865fc97c95d9c0f95a106a8"

# The source is the committed tree of the checkout this layer is in, five
# folders up from this recipe, fetched from its own repository at HEAD's
# commit like any git recipe: the tracked files, never the work tree. The
# package's version carries the commit. destsuffix puts it where S is by
# default in every series the layer supports.
QUORVIK_CHECKOUT := "${@os.path.realpath('${THISDIR}/../../../../..')}"
SRC_URI = "git://${QUORVIK_CHECKOUT};protocol=file;usehead=1;destsuffix=${BP}"
SRCREV = "${AUTOREV}"
PV .= "+git"

inherit cmake

FILES:${PN} = "${bindir}/quorvik"
FILES:${PN}-doc = "${mandir}/man1/quorvik.1"
