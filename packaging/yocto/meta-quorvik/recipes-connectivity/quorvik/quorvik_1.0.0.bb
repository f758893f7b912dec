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

# The source is the checkout this layer is in, five folders up from this
# recipe. externalsrc builds it where it is, in a build folder of the
# recipe's own, so neither the checkout's build/ nor its .git is taken in.
inherit externalsrc
EXTERNALSRC := "${@os.path.realpath('${THISDIR}/../../../../..')}"

inherit cmake

FILES:${PN} = "${bindir}/quorvik"
FILES:${PN}-doc = "${mandir}/man1/quorvik.1"
