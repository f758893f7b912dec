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

# The recipe is skipped alone, with the reason, rather than halting the parse
# of every recipe at the fetcher's git ls-remote: when QUORVIK_CHECKOUT is no
# quorvik checkout whose HEAD git reads as the fetcher does (a copy of the
# recipe elsewhere, or a .git of another owner), or when SRCREV, set in a
# bbappend, is not a whole commit.
python () {
    import re
    import subprocess
    srcrev = d.getVar('SRCREV')
    if srcrev != 'AUTOINC' and not re.fullmatch('[0-9a-f]{40}|[0-9a-f]{64}', srcrev or ''):
        raise bb.parse.SkipRecipe("quorvik: SRCREV '%s' is not a whole commit, 40 hex digits" % srcrev)
    if '${QUORVIK_CHECKOUT}' not in (d.getVar('SRC_URI', False) or ''):
        return
    checkout = d.getVar('QUORVIK_CHECKOUT')
    for command in (['git', 'ls-remote', 'file://' + checkout, 'HEAD'],
                    ['git', '--git-dir', checkout + '/.git', 'cat-file', '-e',
                     'HEAD:packaging/yocto/meta-quorvik/conf/layer.conf']):
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            raise bb.parse.SkipRecipe(
                "quorvik: %s is not a quorvik checkout whose HEAD git can read (QUORVIK_CHECKOUT, five folders "
                "above %s): git says: %s; a copy of the recipe sets QUORVIK_CHECKOUT or SRC_URI, and a checkout "
                "of another owner is named a safe.directory as %s/.git" % (checkout, d.getVar('THISDIR'),
                " ".join(run.stdout.split()), checkout.rstrip('/')))
}

FILES:${PN} = "${bindir}/quorvik"
FILES:${PN}-doc = "${mandir}/man1/quorvik.1"
