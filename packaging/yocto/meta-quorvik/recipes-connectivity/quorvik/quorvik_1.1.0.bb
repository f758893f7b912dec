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

# The release: its source tarball from the project's site or a mirror
# (PREMIRRORS), checked against its sha256. scripts/release names the
# recipe after the version and writes the hash.
SRC_URI = "https://quorvik.invalid/quorvik-${PV}.tar.gz"
SRC_URI[sha256sum] = "b92adda7da4db8bbeb1b9caafa0bb2384c0e45cfc71e274f3be97e5b1a51fbcc"

inherit cmake

# externalsrc (or devtool modify) builds the folder EXTERNALSRC names, where
# it is: skip the recipe alone, with the reason, when that folder is not a
# quorvik source, whose CMakeLists.txt declares no project(quorvik).
python () {
    import os
    import re
    source = d.getVar('EXTERNALSRC')
    if not source:
        return
    try:
        with open(os.path.join(source, 'CMakeLists.txt'), encoding='utf-8') as cmake:
            quorvik = any(re.match(r'project\(quorvik[ )]', line) for line in cmake)
    except OSError as error:
        quorvik, source = False, '%s (%s)' % (source, error.strerror)
    if not quorvik:
        raise bb.parse.SkipRecipe("quorvik: EXTERNALSRC %s is no quorvik source: its CMakeLists.txt "
                                  "declares no project(quorvik)" % source)
}

FILES:${PN} = "${bindir}/quorvik"
FILES:${PN}-doc = "${mandir}/man1/quorvik.1"
