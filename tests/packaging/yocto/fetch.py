#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Stand-in for BitBake's fetcher and unpacker for a recipe's one tarball, as
do_fetch and do_unpack run them with BB_NO_NETWORK: the file of SRC_URI is
looked for through PREMIRRORS (each "REGEX REPLACEMENT" pair; a file://
replacement is a folder), then at SRC_URI itself (a file:// URL only: any
other needs the network), and each file found is checked against the
recipe's checksums, SRC_URI[sha256sum] and SRC_URI[md5sum]: one that does not
match is a mirror's checksum failure, and the next place is tried; no
checksum at all is an error when BB_STRICT_CHECKSUM is "1", as OE-Core sets
it. The file then goes to DL_DIR and is unpacked in UNPACKDIR.
  fetch.py SRC_URI SHA256 MD5 PREMIRRORS BB_STRICT_CHECKSUM DL_DIR UNPACKDIR
"""
import hashlib
import os
import re
import shutil
import subprocess
import sys


def checksum_failure(path, sha256, md5):
    """None when the file matches; else what BitBake says of it."""
    data = open(path, "rb").read()
    for name, expected, got in (("sha256", sha256, hashlib.sha256(data).hexdigest()),
                                ("md5", md5, hashlib.md5(data).hexdigest())):
        if expected and expected != got:
            return "Checksum mismatch!\nFile: '%s' has %s checksum '%s' when '%s' was expected" % (
                path, name, got, expected)
    return None


def main():
    url, sha256, md5, premirrors, strict, dl_dir, unpackdir = sys.argv[1:]
    name = url.rsplit("/", 1)[-1]
    if not sha256 and not md5 and strict == "1":
        sys.exit("ERROR: Fetcher failure for URL: '%s'. No checksum specified for '%s', please add at least "
                 "one to the recipe:\nSRC_URI[sha256sum] = \"...\"" % (url, name))
    places = []
    words = premirrors.split()
    for regex, replacement in zip(words[0::2], words[1::2]):
        if re.match(regex, url):
            places.append(replacement.rstrip("/") + "/" + name)
    places.append(url)
    os.makedirs(dl_dir, exist_ok=True)
    local = os.path.join(dl_dir, name)
    for place in places:
        if not place.startswith("file://"):
            print("WARNING: Network access disabled through BB_NO_NETWORK but access requested with %s" % place)
            continue
        path = place[len("file://"):]
        if not os.path.isfile(path):
            continue
        failure = checksum_failure(path, sha256, md5)
        if failure:
            print("WARNING: Mirror checksum failure for url %s (original url: %s)\nCleaning and trying again.\n%s"
                  % (place, url, failure))
            continue
        shutil.copyfile(path, local)
        break
    else:
        sys.exit("ERROR: Fetcher failure for URL: '%s'. Unable to fetch URL from any source." % url)
    os.makedirs(unpackdir, exist_ok=True)
    subprocess.run(["tar", "-xzf", local, "-C", unpackdir], check=True)
    print("fetched and unpacked %s" % name)


if __name__ == "__main__":
    main()
